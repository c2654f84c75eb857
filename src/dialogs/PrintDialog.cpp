#include "dialogs/PrintDialog.h"

#include "dialogs/DialogButtons.h"

#include "model/ProjectTypes.h"
#include "platform/Dialogs.h"
#include "render/IEFunctions.h"
#include "render/widgets/IEPrinting.h"
#include "utility/SystemRoutine.h"
#include "utility/widgets/BitBtn.h"
#include "utility/widgets/ListRoutine.h"
#include "utility/widgets/MessageBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace vtl {

// The white page and the picture on it.
class TPrintPreviewPanel : public QWidget
{
public:
    explicit TPrintPreviewPanel(QWidget *parent)
        : QWidget(parent)
    {
        setMinimumSize(220, 220);
    }
    TPrintPreviewLayout Layout;
    QImage Picture;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        if (Layout.Page.isEmpty())
            return;
        p.fillRect(Layout.Page.translated(2, 2), Qt::darkGray);
        p.fillRect(Layout.Page, Qt::white);
        p.setPen(Qt::gray);
        p.drawRect(Layout.Page.adjusted(0, 0, -1, -1));
        if (!Picture.isNull() && !Layout.Picture.isEmpty()) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(Layout.Picture.translated(Layout.Page.topLeft() + QPoint(3, 3)), Picture);
        }
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (OnResize)
            OnResize();
    }

public:
    std::function<void()> OnResize;
};

namespace {

const QStringList ColorNames = {QStringLiteral("Black"),  QStringLiteral("White"), QStringLiteral("Gray"),
                                QStringLiteral("Silver"), QStringLiteral("Navy"),  QStringLiteral("Maroon")};
const QList<QColor> Colors = {Qt::black,     Qt::white,         Qt::gray,
                              Qt::lightGray, QColor(0, 0, 128), QColor(128, 0, 0)};

QComboBox *ColorCombo(QWidget *parent, int index)
{
    auto *combo = new QComboBox(parent);
    combo->addItems(ColorNames);
    combo->setCurrentIndex(index);
    return combo;
}

} // namespace

// ---- Thumbnail sheet options ----

TdlgPrintThumbOptions::TdlgPrintThumbOptions(const QString &heading, QWidget *owner)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Thumbnail Sheet Options"));
    auto *form = new QFormLayout(this);
    edtheader = new QLineEdit(heading, this);
    form->addRow(QStringLiteral("Heading:"), edtheader);
    chkAddPageNumber = new QCheckBox(QStringLiteral("Add page number to heading"), this);
    chkAddPageNumber->setChecked(true);
    form->addRow(chkAddPageNumber);
    chkHeadingSize = new QCheckBox(QStringLiteral("Custom Size:"), this);
    spnHeadingSize = new QSpinBox(this);
    spnHeadingSize->setRange(12, 144);
    spnHeadingSize->setSingleStep(2);
    spnHeadingSize->setValue(48);
    spnHeadingSize->setEnabled(false);
    form->addRow(chkHeadingSize, spnHeadingSize);
    cmbFileNameType = new QComboBox(this);
    cmbFileNameType->addItems({QStringLiteral("Frame Number"), QStringLiteral("Filename"),
                               QStringLiteral("Both"), QStringLiteral("None")});
    form->addRow(QStringLiteral("Frame names:"), cmbFileNameType);
    cmbFilenameFontSize = new QComboBox(this);
    cmbFilenameFontSize->addItems({QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Large"),
                                   QStringLiteral("Custom")});
    cmbFilenameFontSize->setCurrentIndex(1);
    spnFilenameSize = new QSpinBox(this);
    spnFilenameSize->setRange(6, 144);
    spnFilenameSize->setSingleStep(2);
    spnFilenameSize->setValue(14);
    spnFilenameSize->hide();
    form->addRow(cmbFilenameFontSize, spnFilenameSize);
    chkHideFilenameExt = new QCheckBox(QStringLiteral("Hide Filename extensions"), this);
    chkHideFilenameExt->setEnabled(false);
    form->addRow(chkHideFilenameExt);
    chkBorder = new QCheckBox(QStringLiteral("Add thumbnail borders:"), this);
    chkBorder->setChecked(true);
    cmbBorder = ColorCombo(this, 0);
    form->addRow(chkBorder, cmbBorder);
    chkAddShadow = new QCheckBox(QStringLiteral("Add shadow effects:"), this);
    chkAddShadow->setChecked(true);
    form->addRow(chkAddShadow);
    cmbTextColor = ColorCombo(this, 0);
    form->addRow(QStringLiteral("Text Color:"), cmbTextColor);
    cmbBGColor = ColorCombo(this, 1);
    form->addRow(QStringLiteral("Background:"), cmbBGColor);
    btnPreview = new QPushButton(QStringLiteral("Preview"), this);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setDefault(true);
    form->addRow(btnPreview, btnClose);

    connect(chkHeadingSize, &QCheckBox::toggled, spnHeadingSize, &QWidget::setEnabled);
    connect(chkBorder, &QCheckBox::toggled, cmbBorder, &QWidget::setEnabled);
    connect(cmbFilenameFontSize, &QComboBox::currentIndexChanged, this,
            [this](int index) { spnFilenameSize->setVisible(index == 3); });
    connect(cmbFileNameType, &QComboBox::currentIndexChanged, this,
            [this](int index) { chkHideFilenameExt->setEnabled(index == 1 || index == 2); });
    connect(btnPreview, &QPushButton::clicked, this, [this] {
        if (OnPreview)
            OnPreview(this);
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

TThumbSheetOptions TdlgPrintThumbOptions::Options() const
{
    TThumbSheetOptions o;
    o.Heading = edtheader->text();
    o.AddPageNumber = chkAddPageNumber->isChecked();
    o.CustomHeadingSize = chkHeadingSize->isChecked();
    o.HeadingSize = spnHeadingSize->value();
    o.NameType = static_cast<TSheetNameType>(cmbFileNameType->currentIndex());
    o.NameSize = static_cast<TSheetNameSize>(cmbFilenameFontSize->currentIndex());
    o.CustomNameSize = spnFilenameSize->value();
    o.HideFilenameExt = chkHideFilenameExt->isEnabled() && chkHideFilenameExt->isChecked();
    o.Border = chkBorder->isChecked();
    o.BorderColor = Colors.value(cmbBorder->currentIndex());
    o.Shadow = chkAddShadow->isChecked();
    o.TextColor = Colors.value(cmbTextColor->currentIndex());
    o.Background = Colors.value(cmbBGColor->currentIndex(), Qt::white);
    return o;
}

// ---- Sheet preview ----

TdlgPrintThumbPreview::TdlgPrintThumbPreview(const QImage &picture, const QString &caption, QWidget *owner)
    : QDialog(owner)
{
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    ImageView1 = new QLabel(this);
    QImage shown = picture;
    const QScreen *screen = QApplication::primaryScreen();
    const QSize work = screen ? screen->availableGeometry().size() : QSize(1024, 768);
    if (shown.width() > work.width() - 10 || shown.height() > work.height() - 10)
        shown = shown.scaled(shown.size() / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    ImageView1->setPixmap(QPixmap::fromImage(shown));
    layout->addWidget(ImageView1);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
}

void TdlgPrintThumbPreview::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter)
        accept();
    else
        QDialog::keyReleaseEvent(event);
}

// ---- The print dialog ----

TdlgPrinter::TdlgPrinter(QPrinter &printer, TIEFunctions &functions, TPrintFrameSource &source,
                         const QImage &picture, QWidget *owner)
    : QDialog(owner)
    , FPrinter(printer)
    , FFunctions(functions)
    , FSource(source)
    , FPreviewPicture(picture)
{
    setWindowTitle(QStringLiteral("Print Slideshow"));
    EnsurePrinterPage(FPrinter);
    FSavedOrientation = FPrinter.pageLayout().orientation();
    ThumbOptions = new TdlgPrintThumbOptions(source.SlideshowTitle(), this);
    ThumbOptions->OnPreview = [this](QWidget *owner) { ShowThumbnailSheetPreview(owner); };

    auto *main = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *form = new QFormLayout;
    // The installed printers, and a PDF file always: the choice is the printer the job uses.
    PrintersCombo = new QComboBox(this);
    PrintersCombo->setObjectName(QStringLiteral("PrintersCombo"));
    PrintersCombo->addItem(PdfPrinterCaption, QString());
    for (const QString &name : QPrinterInfo::availablePrinterNames())
        PrintersCombo->addItem(name, name);
    if (FPrinter.outputFormat() != QPrinter::PdfFormat)
        if (const int index = PrintersCombo->findData(FPrinter.printerName()); index > 0)
            PrintersCombo->setCurrentIndex(index);
    SelectPrinter(PrintersCombo->currentIndex());
    // Each printer is drawn with the printer mark before its name, in rows as high as the font needs.
    const int markSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    const QImage mark =
        QIcon::fromTheme(QStringLiteral("printer"), style()->standardIcon(QStyle::SP_ComputerIcon))
            .pixmap(markSize, markSize)
            .toImage();
    SetOwnerDraw(*PrintersCombo, [this, mark](const TOwnerDrawItem &item) {
        DrawListItemBitmap(PrintersCombo, item.Canvas, item.Rect, PrintersCombo->itemText(item.Index), mark);
    });
    FixComboItemHeight(*PrintersCombo);
    connect(PrintersCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        SelectPrinter(index);
        UpdatePrintPosition();
    });
    btnSetup = new QPushButton(QStringLiteral("Properties"), this);
    auto *printerRow = new QHBoxLayout;
    printerRow->addWidget(PrintersCombo, 1);
    printerRow->addWidget(btnSetup);
    form->addRow(QStringLiteral("Printer:"), printerRow);
    cmbPrintWhat = new QComboBox(this);
    cmbPrintWhat->addItems({QStringLiteral("Print selected frame(s)"), QStringLiteral("Print slideshow")});
    form->addRow(cmbPrintWhat);
    spnCopies = new QSpinBox(this);
    spnCopies->setRange(1, 999);
    form->addRow(QStringLiteral("Copies:"), spnCopies);
    cmbPrintSize = new QComboBox(this);
    cmbPrintSize->addItems(PrintSizeItems());
    form->addRow(QStringLiteral("Print size:"), cmbPrintSize);
    lblPrintX = new QLabel(QStringLiteral("Width:"), this);
    lblPrintY = new QLabel(QStringLiteral("Height:"), this);
    spnPrintX = new QSpinBox(this);
    spnPrintY = new QSpinBox(this);
    for (QSpinBox *spin : {spnPrintX, spnPrintY})
        spin->setRange(1, 20);
    auto *xy = new QHBoxLayout;
    xy->addWidget(lblPrintX);
    xy->addWidget(spnPrintX);
    xy->addWidget(lblPrintY);
    xy->addWidget(spnPrintY);
    xy->addStretch();
    form->addRow(xy);
    chkAutoOrient = new QCheckBox(QStringLiteral("Automatically choose best orientation"), this);
    form->addRow(chkAutoOrient);
    chkAddFilename = new QCheckBox(QStringLiteral("Print filename above photo"), this);
    form->addRow(chkAddFilename);
    btnThumbSheetOptions = new QPushButton(QStringLiteral("Advanced..."), this);
    btnThumbSheetOptions->hide();
    form->addRow(btnThumbSheetOptions);
    cmbOutputQuality = new QComboBox(this);
    cmbOutputQuality->addItems(GetPrinterDPIList());
    form->addRow(QStringLiteral("Output quality:"), cmbOutputQuality);
    lblPageMargin = new QLabel(QStringLiteral("Page margin:"), this);
    spnHorzBorder = new QSpinBox(this);
    spnHorzBorder->setRange(0, 20);
    lblPerc1 = new QLabel(QStringLiteral("%"), this);
    auto *margin = new QHBoxLayout;
    margin->addWidget(spnHorzBorder);
    margin->addWidget(lblPerc1);
    margin->addStretch();
    form->addRow(lblPageMargin, margin);
    left->addLayout(form);
    left->addStretch();
    left->addLayout(CreateOKCancelRow(
        this, OKbtn, Cancelbtn,
        {.OKResult = mrNone, .OKName = QStringLiteral("OKbtn"), .CancelName = QStringLiteral("Cancelbtn")}));
    main->addLayout(left);

    grpPreview = new QGroupBox(QStringLiteral("Preview"), this);
    auto *preview = new QVBoxLayout(grpPreview);
    pnlPreview = new TPrintPreviewPanel(grpPreview);
    lblPrintSize = new QLabel(grpPreview);
    btnThumbSheetPreview = new QPushButton(QStringLiteral("Preview"), grpPreview);
    btnThumbSheetPreview->hide();
    preview->addWidget(pnlPreview, 1);
    preview->addWidget(lblPrintSize);
    preview->addWidget(btnThumbSheetPreview);
    main->addWidget(grpPreview, 1);

    // The saved choices; the quality defaults to the component's.
    FSettings = LoadPrintSettings(FFunctions.Options.PrinterOutputDPI);
    cmbPrintSize->setCurrentIndex(FSettings.PrintSize);
    spnPrintX->setValue(FSettings.PrintX);
    spnPrintY->setValue(FSettings.PrintY);
    chkAutoOrient->setChecked(FSettings.AutoOrient);
    chkAddFilename->setChecked(FSettings.AddFilename);
    cmbOutputQuality->setCurrentIndex(FSettings.OutputQuality);
    spnHorzBorder->setValue(FSettings.PageMargin);
    if (!FPreviewPicture.isNull())
        pnlPreview->Picture =
            FPreviewPicture.scaled(QSize(600, 600), Qt::KeepAspectRatio, Qt::SmoothTransformation);

    connect(cmbPrintWhat, &QComboBox::currentIndexChanged, this, &TdlgPrinter::UpdateControls);
    connect(cmbPrintSize, &QComboBox::currentIndexChanged, this, &TdlgPrinter::UpdateControls);
    for (QSpinBox *spin : {spnPrintX, spnPrintY, spnHorzBorder})
        connect(spin, &QSpinBox::valueChanged, this, &TdlgPrinter::UpdatePrintPosition);
    connect(chkAutoOrient, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            ResetPrintOrientation();
        UpdatePrintPosition();
    });
    // Shift+click runs the printer choice; a plain click the chosen printer's page settings.
    connect(btnSetup, &QPushButton::clicked, this, [this] {
        if (IsShiftDown())
            ShowPrinterSetup();
        else
            ShowDocumentProperties();
    });
    connect(btnThumbSheetOptions, &QPushButton::clicked, this, [this] { ThumbOptions->exec(); });
    connect(btnThumbSheetPreview, &QPushButton::clicked, this, [this] { ShowThumbnailSheetPreview(this); });
    connect(OKbtn, &QPushButton::clicked, this, [this] {
        if (OKbtnClick())
            accept();
    });
    pnlPreview->OnResize = [this] { UpdatePrintPosition(); };
    UpdateControls();
}

TdlgPrinter::~TdlgPrinter() = default;

TPrintSize TdlgPrinter::SelectedPrintSize() const
{
    return static_cast<TPrintSize>(std::max(0, cmbPrintSize->currentIndex()));
}

QPoint TdlgPrinter::SelectedPrintSizeDims() const
{
    return vtl::SelectedPrintSizeDims(SelectedPrintSize(), spnPrintX->value(), spnPrintY->value());
}

bool TdlgPrinter::IsPrintWholeSlideshow() const
{
    return !cmbPrintWhat->isEnabled() || cmbPrintWhat->currentIndex() == 1;
}

void TdlgPrinter::SelectPrintWhat(bool whole)
{
    cmbPrintWhat->setCurrentIndex(whole ? 1 : 0);
}

void TdlgPrinter::UpdateControls()
{
    const TPrintSize size = SelectedPrintSize();
    const bool poster = size == TPrintSize::Poster;
    const bool thumbs = size == TPrintSize::Thumbnails;
    const bool video = FPreviewPicture.isNull();
    for (QWidget *w :
         std::initializer_list<QWidget *>{lblPageMargin, spnHorzBorder, lblPerc1, chkAddFilename})
        w->setEnabled(!poster);
    btnThumbSheetOptions->setVisible(thumbs);
    chkAutoOrient->setVisible(!thumbs);
    const bool printWhat = !video && !thumbs;
    if (printWhat != FPrintWhatEnabled || !printWhat) {
        const QSignalBlocker block(cmbPrintWhat);
        cmbPrintWhat->setCurrentIndex(printWhat ? 0 : 1);
    }
    FPrintWhatEnabled = printWhat;
    cmbPrintWhat->setEnabled(printWhat);
    int selected = 0;
    for (int i = 0; i < FSource.FrameCount(); ++i)
        selected += FSource.IsFrameSelected(i) ? 1 : 0;
    chkAutoOrient->setEnabled(!poster && !IsPrintWholeSlideshow() && selected == 1);
    const bool preview = !poster && !thumbs && !video;
    grpPreview->setEnabled(preview || thumbs);
    lblPrintSize->setEnabled(preview);
    btnThumbSheetPreview->setVisible(thumbs);
    const bool spins = size == TPrintSize::Custom || poster || thumbs;
    for (QWidget *w : std::initializer_list<QWidget *>{spnPrintX, spnPrintY, lblPrintX, lblPrintY})
        w->setEnabled(spins);
    if (thumbs) {
        lblPrintX->setText(QStringLiteral("Horizontal:"));
        lblPrintX->setToolTip(QStringLiteral("Specify the number of photo thumbnails across the page"));
        lblPrintY->setText(QStringLiteral("Vertical:"));
        lblPrintY->setToolTip(QStringLiteral("Specify the number of photo thumbnails down the page"));
        ResetPrintOrientation();
    } else if (poster) {
        lblPrintX->setText(QStringLiteral("Pages Wide:"));
        lblPrintX->setToolTip(QStringLiteral("Number of pages wide of printed image"));
        lblPrintY->setText(QStringLiteral("High:"));
        lblPrintY->setToolTip(QStringLiteral("Number of pages high of printed image"));
        ResetPrintOrientation();
    } else {
        lblPrintX->setText(QStringLiteral("Width:"));
        lblPrintX->setToolTip(QStringLiteral("Width of the printed image (Inches)"));
        lblPrintY->setText(QStringLiteral("Height:"));
        lblPrintY->setToolTip(QStringLiteral("Height of the printed image (Inches)"));
    }
    UpdatePrintPosition();
}

void TdlgPrinter::UpdatePrintPosition()
{
    const TPrintSize size = SelectedPrintSize();
    if (!grpPreview->isEnabled() || !ShowPagePreview || size == TPrintSize::Thumbnails ||
        FPreviewPicture.isNull()) {
        FPreview = {};
        pnlPreview->Layout = {};
        lblPrintSize->clear();
        pnlPreview->update();
        return;
    }
    if (chkAutoOrient->isVisible() && chkAutoOrient->isEnabled() && chkAutoOrient->isChecked())
        SetBestLayout();
    else
        ResetPrintOrientation();
    EnsurePrinterPage(FPrinter);
    const int dpi = FPrinter.resolution();
    const QSize page = FPrinter.pageLayout().fullRectPixels(dpi).size();
    FPreview = CalcPrintPreview(pnlPreview->size(), page, dpi, FPreviewPicture.size(), size,
                                SelectedPrintSizeDims(), spnHorzBorder->value());
    pnlPreview->Layout = FPreview;
    lblPrintSize->setText(FPreview.SizeText);
    pnlPreview->update();
}

void TdlgPrinter::SetBestLayout()
{
    const TPrintSize size = SelectedPrintSize();
    if (size == TPrintSize::Poster || size == TPrintSize::Thumbnails) {
        ResetPrintOrientation();
        return;
    }
    QSize page = FPrinter.pageLayout().fullRectPixels(std::max(1, FPrinter.resolution())).size();
    if (page.width() > page.height())
        page.transpose();
    FPrinter.setPageOrientation(BestLayoutIsLandscape(page, FPreviewPicture.size(), spnHorzBorder->value())
                                    ? QPageLayout::Landscape
                                    : QPageLayout::Portrait);
}

void TdlgPrinter::ResetPrintOrientation()
{
    FPrinter.setPageOrientation(FSavedOrientation);
}

void TdlgPrinter::ShowDocumentProperties()
{
    const QPageLayout::Orientation before = FPrinter.pageLayout().orientation();
    QPageSetupDialog setup(&FPrinter, this);
    setup.setObjectName(QStringLiteral("dlgPrinterProperties"));
    (void)setup.exec();
    if (FPrinter.pageLayout().orientation() != before)
        FSavedOrientation = FPrinter.pageLayout().orientation();
    UpdatePrintPosition();
}

void TdlgPrinter::ShowPrinterSetup()
{
    QPrintDialog setup(&FPrinter, this);
    setup.setObjectName(QStringLiteral("dlgPrinterSetup"));
    setup.setOptions(QAbstractPrintDialog::PrintToFile);
    if (setup.exec() == QDialog::Accepted) {
        // The combo box follows the printer the system dialog chose.
        const int index = FPrinter.outputFormat() == QPrinter::PdfFormat
                              ? PrintersCombo->findData(QString())
                              : PrintersCombo->findData(FPrinter.printerName());
        if (index >= 0) {
            const QSignalBlocker block(PrintersCombo);
            PrintersCombo->setCurrentIndex(index);
        }
    }
    FSavedOrientation = FPrinter.pageLayout().orientation();
    UpdatePrintPosition();
}

TPrintSettings TdlgPrinter::CurrentSettings() const
{
    TPrintSettings s = FSettings;
    s.PrintSize = cmbPrintSize->currentIndex();
    s.PrintX = spnPrintX->value();
    s.PrintY = spnPrintY->value();
    s.AutoOrient = chkAutoOrient->isChecked();
    s.AddFilename = chkAddFilename->isChecked();
    s.OutputQuality = cmbOutputQuality->currentIndex();
    s.PageMargin = spnHorzBorder->value();
    return s;
}

void TdlgPrinter::SelectPrinter(int index)
{
    const QString name = PrintersCombo->itemData(index).toString();
    // Setting the format again would forget the file name already chosen.
    if (name.isEmpty()) {
        if (FPrinter.outputFormat() != QPrinter::PdfFormat)
            FPrinter.setOutputFormat(QPrinter::PdfFormat);
        return;
    }
    if (FPrinter.outputFormat() != QPrinter::NativeFormat)
        FPrinter.setOutputFormat(QPrinter::NativeFormat);
    FPrinter.setPrinterName(name);
}

bool TdlgPrinter::OKbtnClick()
{
    if (FPrinter.outputFormat() == QPrinter::NativeFormat &&
        QPrinterInfo::availablePrinterNames().isEmpty()) {
        MessageDlg(QStringLiteral("No printer is installed.  Please install a printer and try again."),
                   TMsgDlgType::mtWarning, mbOK);
        return false;
    }
    // A PDF file without a name is asked for, and forgotten again after this job, so the next print
    // asks anew instead of writing over it.
    bool asked = false;
    if (FPrinter.outputFormat() == QPrinter::PdfFormat && FPrinter.outputFileName().isEmpty()) {
        QString file;
        if (!FSource.AskPdfFileName(file) || file.isEmpty())
            return false;
        FPrinter.setOutputFileName(file);
        asked = true;
    }
    const bool printed = Print();
    if (asked) {
        // Clearing the name puts Qt's printer back on native printing where a printer is installed:
        // the PDF file stays the chosen printer.
        FPrinter.setOutputFileName(QString());
        SelectPrinter(PrintersCombo->currentIndex());
    }
    return printed;
}

bool TdlgPrinter::Print()
{
    FFunctions.Options.PrinterOutputDPI = cmbOutputQuality->currentIndex();
    if (chkAutoOrient->isChecked())
        SetBestLayout();
    FPrinter.setCopyCount(1);
    if (SelectedPrintSize() == TPrintSize::Thumbnails) {
        const TThumbSheetLayout layout{spnPrintX->value(), spnPrintY->value(), spnHorzBorder->value(),
                                       chkAddFilename->isChecked(), cmbOutputQuality->currentIndex()};
        // A cancelled job keeps the dialog open, as a stopped one does.
        return PrintThumbnailSheets(FPrinter, FFunctions, FSource, ThumbOptions->Options(), layout).Done;
    }
    TFramePrintOptions options;
    options.Size = SelectedPrintSize();
    options.PrintX = spnPrintX->value();
    options.PrintY = spnPrintY->value();
    options.Copies = spnCopies->value();
    options.MarginPercent = spnHorzBorder->value();
    options.AddFilename = chkAddFilename->isChecked();
    if (options.AddFilename) {
        // The templates as used are what is kept.
        if (FSettings.DescriptionFormat.isEmpty())
            FSettings.DescriptionFormat = DefaultDescriptionFormat();
        if (FSettings.FilenameFormat.isEmpty())
            FSettings.FilenameFormat = DefaultFilenameFormat();
    }
    options.FilenameFormat = FSettings.FilenameFormat;
    options.DescriptionFormat = FSettings.DescriptionFormat;
    options.SelectedOnly = !IsPrintWholeSlideshow();
    return PrintFrames(FPrinter, FFunctions, FSource, options).Outcome != TPrintOutcome::Failed;
}

void TdlgPrinter::ShowThumbnailSheetPreview(QWidget *owner)
{
    const TThumbSheetLayout layout{spnPrintX->value(), spnPrintY->value(), spnHorzBorder->value(),
                                   chkAddFilename->isChecked(), 0};
    const QScreen *screen = QApplication::primaryScreen();
    const QSize box = screen ? screen->availableGeometry().size() * 0.66 : QSize(800, 600);
    QImage sheet;
    // A cancel, or No to a thumbnail's error, ends the preview before its window opens.
    if (!PrintThumbnailSheets(FPrinter, FFunctions, FSource, ThumbOptions->Options(), layout, &sheet, box)
             .Done)
        return;
    const int pageWidth =
        std::max(1, FPrinter.pageLayout().fullRectPixels(FPrinter.resolution()).width() / 3);
    TdlgPrintThumbPreview preview(sheet,
                                  QStringLiteral("Preview of First Thumbnail Sheet (Scaled to %1%)")
                                      .arg(sheet.width() * 100 / pageWidth),
                                  owner);
    preview.exec();
}

void TdlgPrinter::done(int result)
{
    ResetPrintOrientation();
    SavePrintSettings(CurrentSettings());
    QDialog::done(result);
}

} // namespace vtl
