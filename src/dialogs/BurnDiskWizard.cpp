#include "dialogs/BurnDiskWizard.h"

#include "burning/DiscJobBurner.h"
#include "dialogs/PCSlideshowOptionsDialog.h"
#include "dialogs/PreviewConversionWindow.h"
#include "dialogs/PreviewVideoDialog.h"
#include "dialogs/TVFormatDialog.h"
#include "dialogs/TestSlideshowDialog.h"
#include "model/Globals.h"
#include "model/ProjectTypes.h"
#include "output/BurnWizardPages.h"
#include "output/ConversionPreview.h"
#include "output/CreationJob.h"
#include "output/PCSlideshowOutput.h"
#include "output/VideoRenderer.h"
#include "platform/Dialogs.h"
#include "utility/FileRoutine.h"
#include "utility/LogFile.h"
#include "utility/widgets/DialogUtils.h"
#include "utility/widgets/LinkLabel.h"
#include "utility/widgets/SpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <functional>
#include <utility>

namespace vtl {

namespace {

constexpr int ItemTextRole = Qt::UserRole + 1;

// The format list: headings in bold in the dark shadow colour, separators as an indented line, formats
// with their display names.
class TFormatListDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString text = index.data(ItemTextRole).toString();
        if (GetFormatItemCode(text) >= 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        painter->save();
        if (option.state & QStyle::State_Selected)
            painter->fillRect(option.rect, option.palette.highlight());
        const QColor shadow = option.palette.color(QPalette::Dark);
        if (IsFormatListSeparator(text)) {
            painter->setPen(shadow);
            const int y = option.rect.center().y();
            painter->drawLine(option.rect.left() + 22, y, option.rect.right() - 4, y);
        } else {
            QFont bold = option.font;
            bold.setBold(true);
            painter->setFont(bold);
            painter->setPen(option.state & QStyle::State_Selected ? option.palette.highlightedText().color()
                                                                  : shadow);
            painter->drawText(option.rect.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (IsFormatListSeparator(index.data(ItemTextRole).toString()))
            size.setHeight(std::max(6, size.height() / 2));
        return size;
    }
};

// Runs a handler, showing the error box of an exception that reaches it; the page stays.
void Guarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &e) {
        (void)MessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::mtError, mbOK);
    }
}

QLabel *InfoLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

QComboBox *Combo(QWidget *parent, const QString &name, const QStringList &items)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(items);
    return combo;
}

TQSpinEdit *Spin(QWidget *parent, const QString &name, int minimum, int maximum, int increment)
{
    auto *spin = new TQSpinEdit(parent);
    spin->setObjectName(name);
    spin->SetMinValue(minimum);
    spin->SetMaxValue(maximum);
    spin->SetIncrement(increment);
    return spin;
}

} // namespace

// ---- Browse dialogs ----

bool TBurnWizardBrowser::SelectFolder(QWidget *owner, const QString &caption, const QString &start,
                                      QString &folder)
{
    const QString chosen = QFileDialog::getExistingDirectory(owner, caption, start);
    if (chosen.isEmpty())
        return false;
    folder = chosen;
    return true;
}

bool TBurnWizardBrowser::SaveFile(QWidget *owner, const QString &filter, const QString &start, QString &file)
{
    auto dialog = CreateFileDialog(owner, QString(), filter, true);
    const QFileInfo info(start);
    dialog->setDirectory(info.absolutePath());
    dialog->selectFile(info.fileName());
    return ExecuteSaveDialogExt(*dialog, filter, file);
}

// ---- The window ----

TdlgBurnDisk::TdlgBurnDisk(QWidget *owner, TBurnWizardHost *host, TBurnWizardBrowser *browser,
                           TJobBurner *burner)
    : QDialog(owner)
    , FBurner(burner)
{
    FJob = std::make_unique<TBurnDiskJob>(host, this);
    FPages = std::make_unique<TBurnWizardPages>(*FJob);
    // The burner of the drives serves unless the caller brought its own.
    if (!FBurner) {
        FDiscBurner = std::make_unique<TDiscJobBurner>();
        FBurner = FDiscBurner.get();
        FPages->DeviceCheck = [burner = static_cast<TDiscJobBurner *>(FDiscBurner.get())](QString &reason) {
            return burner->ValidateSelectedDevice(reason);
        };
    }
    if (!browser) {
        FOwnBrowser = std::make_unique<TBurnWizardBrowser>();
        browser = FOwnBrowser.get();
    }
    FBrowser = browser;
    // The frames come from the conversion, which may run on another thread: queued, always.
    TConversionPreview &preview = FJob->ConversionPreview();
    connect(
        &preview, &TConversionPreview::FrameReady, this,
        [this](const QImage &picture, QSize clientSize) { ShowConversionFrame(picture, clientSize); },
        Qt::QueuedConnection);
    connect(
        &preview, &TConversionPreview::Ended, this, [this] { FreeConversionPreview(); },
        Qt::QueuedConnection);

    pgcWiz = new QStackedWidget(this);
    pgcWiz->setObjectName(QStringLiteral("pgcWiz"));
    pgcWiz->addWidget(CreateFormatPage());
    pgcWiz->addWidget(CreateSettingsPage());
    pgcWiz->addWidget(CreateDestinationPage());
    pgcWiz->addWidget(CreateGenerationPage());
    pgcWiz->addWidget(CreateCompletionPage());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pgcWiz);
    resize(640, 470);
    ShowStepCaption(1);
}

TdlgBurnDisk::~TdlgBurnDisk()
{
    // The job's view goes with the window: nothing may reach it afterwards.
    FConversionPreviewForm.reset();
    FRenderer.reset();
    FJob.reset();
}

QPushButton *TdlgBurnDisk::Button(const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QWidget *TdlgBurnDisk::ButtonRow(std::initializer_list<QPushButton *> left,
                                 std::initializer_list<QPushButton *> right)
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *button : left)
        layout->addWidget(button);
    layout->addStretch();
    for (QPushButton *button : right)
        layout->addWidget(button);
    return row;
}

QWidget *TdlgBurnDisk::CreateFormatPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tab_1"));
    auto *layout = new QVBoxLayout(page);
    auto *heading = new QLabel(QStringLiteral("Select the format of your slideshow:"), page);
    heading->setObjectName(QStringLiteral("lblTab1"));

    cmbOutputFormat_ = new QListWidget(page);
    cmbOutputFormat_->setObjectName(QStringLiteral("cmbOutputFormat_"));
    cmbOutputFormat_->setItemDelegate(new TFormatListDelegate(cmbOutputFormat_));
    for (const QString &text : FormatListItems()) {
        const int code = GetFormatItemCode(text);
        auto *item = new QListWidgetItem(code >= 0                     ? GetFormatDisplayName(code)
                                         : IsFormatListSeparator(text) ? QString()
                                                                       : text);
        item->setData(ItemTextRole, text);
        cmbOutputFormat_->addItem(item);
    }
    cmbOutputFormat_->setMinimumWidth(260);
    connect(cmbOutputFormat_, &QListWidget::currentRowChanged, this,
            [this] { Guarded([this] { cmbOutputFormat_Change(); }); });

    grpFormat = new QGroupBox(page);
    grpFormat->setObjectName(QStringLiteral("grpFormat"));
    auto *info = new QGridLayout(grpFormat);
    lblFormat = InfoLabel(grpFormat, QStringLiteral("lblFormat"));
    QFont bold = lblFormat->font();
    bold.setBold(true);
    lblFormat->setFont(bold);
    lblNotes = InfoLabel(grpFormat, QStringLiteral("lblNotes"));
    lblquality = InfoLabel(grpFormat, QStringLiteral("lblquality"));
    lblplayercompatibility = InfoLabel(grpFormat, QStringLiteral("lblplayercompatibility"));
    lblPCcompatiblity = InfoLabel(grpFormat, QStringLiteral("lblPCcompatiblity"));
    lblusabledisks = InfoLabel(grpFormat, QStringLiteral("lblusabledisks"));
    info->addWidget(lblFormat, 0, 0, 1, 2);
    info->addWidget(lblNotes, 1, 0, 1, 2);
    const std::pair<const char *, QLabel *> rows[] = {{"Quality:", lblquality},
                                                      {"DVD Players:", lblplayercompatibility},
                                                      {"Computers:", lblPCcompatiblity},
                                                      {"Disks:", lblusabledisks}};
    int row = 2;
    for (const auto &[caption, label] : rows) {
        info->addWidget(new QLabel(QString::fromLatin1(caption), grpFormat), row, 0, Qt::AlignTop);
        info->addWidget(label, row++, 1);
    }
    info->setRowStretch(row, 1);
    info->setColumnStretch(1, 1);

    lblDisplayTime = InfoLabel(page, QStringLiteral("lblDisplayTime"));
    lblDisplaySize = InfoLabel(page, QStringLiteral("lblDisplaySize"));

    auto *middle = new QHBoxLayout;
    middle->addWidget(cmbOutputFormat_, 1);
    middle->addWidget(grpFormat, 1);

    btnHelp1 = Button(QStringLiteral("btnHelp1"), QStringLiteral("Help"));
    btnPreview1 = Button(QStringLiteral("btnPreview1"), QStringLiteral("Test..."));
    btnPrevious1 = Button(QStringLiteral("btnPrevious1"), QStringLiteral("< Previous"));
    btnPrevious1->setEnabled(false);
    btnNext1 = Button(QStringLiteral("btnNext1"), QStringLiteral("Next >"));
    btnNext1->setDefault(true);
    btnCancel1 = Button(QStringLiteral("btnCancel1"), QStringLiteral("Cancel"));
    connect(btnNext1, &QPushButton::clicked, this, [this] { Guarded([this] { btnNext1Click(); }); });

    layout->addWidget(heading);
    layout->addLayout(middle, 1);
    layout->addWidget(lblDisplayTime);
    layout->addWidget(lblDisplaySize);
    layout->addWidget(ButtonRow({btnHelp1, btnPreview1}, {btnPrevious1, btnNext1, btnCancel1}));
    return page;
}

QWidget *TdlgBurnDisk::CreateSettingsPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tab_2"));
    auto *layout = new QVBoxLayout(page);

    lblDisplayOptions = new QLabel(QStringLiteral("Display Options"), page);
    lblDisplayOptions->setObjectName(QStringLiteral("lblDisplayOptions"));
    QFont bold = lblDisplayOptions->font();
    bold.setBold(true);
    lblDisplayOptions->setFont(bold);
    auto *display = new QGridLayout;
    lblOutputQuality = new QLabel(QStringLiteral("Quality:"), page);
    cmbOutputQuality = Combo(page, QStringLiteral("cmbOutputQuality"), OutputQualityItems());
    lblTVFormat = new QLabel(QStringLiteral("TV Format:"), page);
    edtTVFormat = new QLineEdit(page);
    edtTVFormat->setObjectName(QStringLiteral("edtTVFormat"));
    edtTVFormat->setReadOnly(true);
    btnTVFormat = Button(QStringLiteral("btnTVFormat"), QStringLiteral("Change..."));
    lblYouTubeSize = new QLabel(QStringLiteral("Video Size:"), page);
    cmbYouTubeSize = Combo(page, QStringLiteral("cmbYouTubeSize"), YouTubeSizeItems());
    display->addWidget(lblOutputQuality, 0, 0);
    display->addWidget(cmbOutputQuality, 0, 1, 1, 2);
    display->addWidget(lblTVFormat, 1, 0);
    display->addWidget(edtTVFormat, 1, 1);
    display->addWidget(btnTVFormat, 1, 2);
    display->addWidget(lblYouTubeSize, 2, 0);
    display->addWidget(cmbYouTubeSize, 2, 1, 1, 2);
    display->setColumnStretch(1, 1);

    pnlVideoFileOptions = new QGroupBox(QStringLiteral("Video File"), page);
    pnlVideoFileOptions->setObjectName(QStringLiteral("pnlVideoFileOptions"));
    auto *video = new QGridLayout(pnlVideoFileOptions);
    cmbVideoFileFormat =
        Combo(pnlVideoFileOptions, QStringLiteral("cmbVideoFileFormat"), VideoFileFormatItems());
    lblVideoFileFormat = new QLabel(QStringLiteral("Codec:"), pnlVideoFileOptions);
    lblVideoFileFormat->setObjectName(QStringLiteral("lblVideoFileFormat"));
    cmbVideoFileCodec =
        Combo(pnlVideoFileOptions, QStringLiteral("cmbVideoFileCodec"), VideoFileCodecItems());
    lblVideoFileSize = new QLabel(QStringLiteral("Size:"), pnlVideoFileOptions);
    spnVideoFileCustomX = Spin(pnlVideoFileOptions, QStringLiteral("spnVideoFileCustomX"), 16, 4096, 2);
    spnVideoFileCustomY = Spin(pnlVideoFileOptions, QStringLiteral("spnVideoFileCustomY"), 16, 4096, 2);
    video->addWidget(new QLabel(QStringLiteral("Format:"), pnlVideoFileOptions), 0, 0);
    video->addWidget(cmbVideoFileFormat, 0, 1, 1, 3);
    video->addWidget(lblVideoFileFormat, 1, 0);
    video->addWidget(cmbVideoFileCodec, 1, 1, 1, 3);
    video->addWidget(lblVideoFileSize, 2, 0);
    video->addWidget(spnVideoFileCustomX, 2, 1);
    video->addWidget(new QLabel(QStringLiteral("x"), pnlVideoFileOptions), 2, 2);
    video->addWidget(spnVideoFileCustomY, 2, 3);

    pnlImageSSOptions = new QGroupBox(QStringLiteral("PC Slideshow"), page);
    pnlImageSSOptions->setObjectName(QStringLiteral("pnlImageSSOptions"));
    auto *pc = new QVBoxLayout(pnlImageSSOptions);
    chkImageSSManualAdvance = new QCheckBox(QStringLiteral("Advance slides manually"), pnlImageSSOptions);
    chkImageSSManualAdvance->setObjectName(QStringLiteral("chkImageSSManualAdvance"));
    chkImageSSNavToolbar = new QCheckBox(QStringLiteral("Show navigation toolbar"), pnlImageSSOptions);
    chkImageSSNavToolbar->setObjectName(QStringLiteral("chkImageSSNavToolbar"));
    btnOtherPCSlideshowSettings =
        Button(QStringLiteral("btnOtherPCSlideshowSettings"), QStringLiteral("Other Settings..."));
    pc->addWidget(chkImageSSManualAdvance);
    pc->addWidget(chkImageSSNavToolbar);
    pc->addWidget(btnOtherPCSlideshowSettings, 0, Qt::AlignLeft);

    pnlPDFOptions = new QGroupBox(QStringLiteral("Page Options"), page);
    pnlPDFOptions->setObjectName(QStringLiteral("pnlPDFOptions"));
    auto *pdf = new QGridLayout(pnlPDFOptions);
    spnTitlePageDimsX = Spin(pnlPDFOptions, QStringLiteral("spnTitlePageDimsX"), 100, 10000, 10);
    spnTitlePageDimsY = Spin(pnlPDFOptions, QStringLiteral("spnTitlePageDimsY"), 100, 10000, 10);
    chkShrinkLargeImages =
        new QCheckBox(QStringLiteral("Also reduce large photos to this size"), pnlPDFOptions);
    chkShrinkLargeImages->setObjectName(QStringLiteral("chkShrinkLargeImages"));
    cmbPDFPaperSize = Combo(pnlPDFOptions, QStringLiteral("cmbPDFPaperSize"), PDFPaperSizeNames());
    cmbPDFPaperSize->setCurrentIndex(cmbPDFPaperSize->count() - 1);
    cmbPDFCompression = Combo(pnlPDFOptions, QStringLiteral("cmbPDFCompression"),
                              {QStringLiteral("None"), QStringLiteral("JPEG"), QStringLiteral("LZW")});
    cmbPDFCompression->setCurrentIndex(1);
    pdf->addWidget(new QLabel(QStringLiteral("Page size:"), pnlPDFOptions), 0, 0);
    pdf->addWidget(spnTitlePageDimsX, 0, 1);
    pdf->addWidget(new QLabel(QStringLiteral("x"), pnlPDFOptions), 0, 2);
    pdf->addWidget(spnTitlePageDimsY, 0, 3);
    pdf->addWidget(chkShrinkLargeImages, 1, 0, 1, 4);
    pdf->addWidget(new QLabel(QStringLiteral("Paper:"), pnlPDFOptions), 2, 0);
    pdf->addWidget(cmbPDFPaperSize, 2, 1, 1, 3);
    pdf->addWidget(new QLabel(QStringLiteral("Compression:"), pnlPDFOptions), 3, 0);
    pdf->addWidget(cmbPDFCompression, 3, 1, 1, 3);

    const auto changed = [this] { Guarded([this] { SlideshowControlChange(); }); };
    connect(cmbOutputQuality, &QComboBox::currentIndexChanged, this,
            [this] { Guarded([this] { cmbOutputQualityChange(); }); });
    connect(cmbVideoFileFormat, &QComboBox::currentIndexChanged, this,
            [this] { Guarded([this] { cmbVideoFileFormatChange(); }); });
    connect(cmbYouTubeSize, &QComboBox::currentIndexChanged, this,
            [this] { Guarded([this] { cmbVideoFileFormatChange(); }); });
    connect(cmbVideoFileCodec, &QComboBox::currentIndexChanged, this,
            [this] { Guarded([this] { cmbVideoFileCodecChange(); }); });
    connect(chkImageSSManualAdvance, &QCheckBox::toggled, this, [this](bool on) {
        chkImageSSNavToolbar->setEnabled(on);
        Guarded([this] { SlideshowControlChange(); });
    });
    for (QCheckBox *box : {chkImageSSNavToolbar, chkShrinkLargeImages})
        connect(box, &QCheckBox::toggled, this, changed);
    for (TQSpinEdit *spin : {spnVideoFileCustomX, spnVideoFileCustomY, spnTitlePageDimsX, spnTitlePageDimsY})
        connect(spin, &QLineEdit::textChanged, this, changed);
    for (QComboBox *combo : {cmbPDFPaperSize, cmbPDFCompression})
        connect(combo, &QComboBox::currentIndexChanged, this, changed);
    connect(btnTVFormat, &QPushButton::clicked, this, [this] { Guarded([this] { btnTVFormatClick(); }); });
    connect(btnOtherPCSlideshowSettings, &QPushButton::clicked, this,
            [this] { Guarded([this] { ShowPCSlideshowOptions(); }); });

    btnHelp2 = Button(QStringLiteral("btnHelp2"), QStringLiteral("Help"));
    btnPreview2 = Button(QStringLiteral("btnPreview2"), QStringLiteral("Test..."));
    btnPrevious2 = Button(QStringLiteral("btnPrevious2"), QStringLiteral("< Previous"));
    btnNext2 = Button(QStringLiteral("btnNext2"), QStringLiteral("Next >"));
    btnCancel2 = Button(QStringLiteral("btnCancel2"), QStringLiteral("Cancel"));
    connect(btnNext2, &QPushButton::clicked, this, [this] { Guarded([this] { btnNext2Click(); }); });
    connect(btnPrevious2, &QPushButton::clicked, this, [this] { ShowPage(1); });

    layout->addWidget(lblDisplayOptions);
    layout->addLayout(display);
    layout->addWidget(pnlVideoFileOptions);
    layout->addWidget(pnlImageSSOptions);
    layout->addWidget(pnlPDFOptions);
    layout->addStretch();
    layout->addWidget(ButtonRow({btnHelp2, btnPreview2}, {btnPrevious2, btnNext2, btnCancel2}));
    return page;
}

QWidget *TdlgBurnDisk::CreateDestinationPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tab_3"));
    auto *layout = new QVBoxLayout(page);

    rdbBurnToDisk = new QRadioButton(QStringLiteral("Burn directly to a DVD or CD"), page);
    rdbBurnToDisk->setObjectName(QStringLiteral("rdbBurnToDisk"));
    lblCDROM = new QLabel(QStringLiteral("Burner:"), page);
    lblCDROM->setObjectName(QStringLiteral("lblCDROM"));
    cmbBurner = new QComboBox(page);
    cmbBurner->setObjectName(QStringLiteral("cmbBurner"));
    bAdvance = Button(QStringLiteral("bAdvance"), QStringLiteral("Options..."));
    btnChangeTransport = Button(QStringLiteral("btnChangeTransport"), QStringLiteral("Try Other Drivers..."));
    btnChangeTransport->setVisible(false);
    lnkNoBurnerInfo = new TLinkLabel(QStringLiteral("My burner is not listed"), page);
    lnkNoBurnerInfo->setObjectName(QStringLiteral("lnkNoBurnerInfo"));
    auto *burner = new QGridLayout;
    burner->addWidget(lblCDROM, 0, 0);
    burner->addWidget(cmbBurner, 0, 1);
    burner->addWidget(bAdvance, 0, 2);
    burner->addWidget(btnChangeTransport, 1, 1, Qt::AlignLeft);
    burner->addWidget(lnkNoBurnerInfo, 1, 2);
    burner->setColumnStretch(1, 1);
    burner->setContentsMargins(24, 0, 0, 0);

    rdbSaveToFile = new QRadioButton(QStringLiteral("Save to Video file"), page);
    rdbSaveToFile->setObjectName(QStringLiteral("rdbSaveToFile"));
    lblSaveToFile = new QLabel(QStringLiteral("Filename:"), page);
    lblSaveToFile->setObjectName(QStringLiteral("lblSaveToFile"));
    edtOutputFile = new QLineEdit(page);
    edtOutputFile->setObjectName(QStringLiteral("edtOutputFile"));
    btnBrowse = Button(QStringLiteral("btnBrowse"), QStringLiteral("Browse..."));
    auto *save = new QGridLayout;
    save->addWidget(lblSaveToFile, 0, 0);
    save->addWidget(edtOutputFile, 0, 1);
    save->addWidget(btnBrowse, 0, 2);
    save->setColumnStretch(1, 1);
    save->setContentsMargins(24, 0, 0, 0);

    connect(rdbBurnToDisk, &QRadioButton::toggled, this, [this] { UpdateOutputControls(); });
    connect(rdbSaveToFile, &QRadioButton::toggled, this, [this] { UpdateOutputControls(); });
    connect(btnBrowse, &QPushButton::clicked, this, [this] { Guarded([this] { btnBrowseClick(); }); });
    connect(lnkNoBurnerInfo, &TLinkLabel::OnClick, this,
            [this] { WizardServices().ShowHelpTopic(FPages->HelpTopic()); });

    btnHelp3 = Button(QStringLiteral("btnHelp3"), QStringLiteral("Help"));
    btnPreview3 = Button(QStringLiteral("btnPreview3"), QStringLiteral("Test..."));
    btnPrevious3 = Button(QStringLiteral("btnPrevious3"), QStringLiteral("< Previous"));
    btnFinish3 = Button(QStringLiteral("btnFinish3"), QStringLiteral("Finish"));
    btnFinish3->setDefault(true);
    btnCancel3 = Button(QStringLiteral("btnCancel3"), QStringLiteral("Cancel"));
    connect(btnPrevious3, &QPushButton::clicked, this, [this] { btnPrevious3Click(); });

    layout->addWidget(rdbBurnToDisk);
    layout->addLayout(burner);
    layout->addSpacing(12);
    layout->addWidget(rdbSaveToFile);
    layout->addLayout(save);
    layout->addStretch();
    layout->addWidget(ButtonRow({btnHelp3, btnPreview3}, {btnPrevious3, btnFinish3, btnCancel3}));

    // The shared buttons of the pages.
    for (QPushButton *button : {btnPreview1, btnPreview2, btnPreview3})
        connect(button, &QPushButton::clicked, this, [this] { Guarded([this] { btnFinish3Click(true); }); });
    for (QPushButton *button : {btnCancel1, btnCancel2, btnCancel3})
        connect(button, &QPushButton::clicked, this, [this] { btnCancel1Click(); });
    for (QPushButton *button : {btnHelp1, btnHelp2, btnHelp3})
        connect(button, &QPushButton::clicked, this,
                [this] { WizardServices().ShowHelpTopic(FPages->HelpTopic()); });
    connect(btnFinish3, &QPushButton::clicked, this, [this] { Guarded([this] { btnFinish3Click(false); }); });
    return page;
}

QWidget *TdlgBurnDisk::CreateGenerationPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tab_4"));
    auto *layout = new QVBoxLayout(page);
    lblCurrentTask = new QLabel(page);
    lblCurrentTask->setObjectName(QStringLiteral("lblCurrentTask"));
    pbrCurrent = new QProgressBar(page);
    pbrCurrent->setObjectName(QStringLiteral("pbrCurrent"));
    pbrTotal = new QProgressBar(page);
    pbrTotal->setObjectName(QStringLiteral("pbrTotal"));
    memLog = new QPlainTextEdit(page);
    memLog->setObjectName(QStringLiteral("memLog"));
    memLog->setReadOnly(true);
    memLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    lblBuffer = new QLabel(QStringLiteral("Buffer:"), page);
    lblBuffer->setObjectName(QStringLiteral("lblBuffer"));
    pbrBuffer = new QProgressBar(page);
    pbrBuffer->setObjectName(QStringLiteral("pbrBuffer"));
    auto *buffer = new QHBoxLayout;
    buffer->addWidget(lblBuffer);
    buffer->addWidget(pbrBuffer, 1);

    btnBurnOptions = Button(QStringLiteral("btnBurnOptions"), QStringLiteral("Options"));
    popBurnOptions = new QMenu(this);
    popBurnOptions->setObjectName(QStringLiteral("popBurnOptions"));
    QAction *tbiShowConversion = popBurnOptions->addAction(QStringLiteral("Show Preview of Generation"));
    tbiShowConversion->setObjectName(QStringLiteral("tbiShowConversion"));
    QAction *tbiMoreBurnDetail = popBurnOptions->addAction(QStringLiteral("Display More Processing Detail"));
    tbiMoreBurnDetail->setObjectName(QStringLiteral("tbiMoreBurnDetail"));
    QAction *tbiShutdownOnCompletion =
        popBurnOptions->addAction(QStringLiteral("Shutdown PC after Burning Completes"));
    tbiShutdownOnCompletion->setObjectName(QStringLiteral("tbiShutdownOnCompletion"));
    for (QAction *action : popBurnOptions->actions())
        action->setCheckable(true);
    connect(popBurnOptions, &QMenu::aboutToShow, this, [=, this] {
        tbiShowConversion->setChecked(BurnDefaults.ShowConversionPreview);
        tbiMoreBurnDetail->setChecked(FJob->GetExtraBurnDetails());
        tbiShutdownOnCompletion->setChecked(FJob->ShutdownOnCompletion);
    });
    connect(tbiShowConversion, &QAction::triggered, this, [this] {
        BurnDefaults.ShowConversionPreview = !BurnDefaults.ShowConversionPreview;
        FJob->ConversionPreview().SetOn(BurnDefaults.ShowConversionPreview);
    });
    connect(tbiMoreBurnDetail, &QAction::triggered, this,
            [this] { FJob->SetExtraBurnDetails(!FJob->GetExtraBurnDetails()); });
    connect(tbiShutdownOnCompletion, &QAction::triggered, this,
            [this] { FJob->ShutdownOnCompletion = !FJob->ShutdownOnCompletion; });
    connect(btnBurnOptions, &QPushButton::clicked, this, [this] {
        popBurnOptions->popup(btnBurnOptions->mapToGlobal(QPoint(0, btnBurnOptions->height())));
    });

    LinkLabel1 = new TLinkLabel(QStringLiteral("E-mail Support"), page);
    LinkLabel1->setObjectName(QStringLiteral("LinkLabel1"));
    connect(LinkLabel1, &TLinkLabel::OnClick, this, [this] { LinkLabel1Click(); });
    btnPrevious4 = Button(QStringLiteral("btnPrevious4"), QStringLiteral("< Previous"));
    btnFinish4 = Button(QStringLiteral("btnFinish4"), QStringLiteral("Finish"));
    btnCancel4 = Button(QStringLiteral("btnCancel4"), QStringLiteral("Cancel"));
    connect(btnPrevious4, &QPushButton::clicked, this, [this] { btnPrevious4Click(); });
    connect(btnFinish4, &QPushButton::clicked, this, [this] { Guarded([this] { btnFinish3Click(false); }); });
    connect(btnCancel4, &QPushButton::clicked, this, [this] { Guarded([this] { btnCancel4Click(); }); });

    layout->addWidget(lblCurrentTask);
    layout->addWidget(pbrCurrent);
    layout->addWidget(new QLabel(QStringLiteral("Total:"), page));
    layout->addWidget(pbrTotal);
    layout->addWidget(memLog, 1);
    layout->addLayout(buffer);
    layout->addWidget(ButtonRow({btnBurnOptions}, {}));
    auto *links = ButtonRow({}, {btnPrevious4, btnFinish4, btnCancel4});
    static_cast<QHBoxLayout *>(links->layout())->insertWidget(0, LinkLabel1);
    layout->addWidget(links);
    ShowExtraBurnDetails(false);
    return page;
}

QWidget *TdlgBurnDisk::CreateCompletionPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tab_5"));
    auto *layout = new QVBoxLayout(page);
    lblSuccess = InfoLabel(page, QStringLiteral("lblSuccess"));
    lnkLaunch1 = new TLinkLabel(page);
    lnkLaunch1->setObjectName(QStringLiteral("lnkLaunch1"));
    lnkLaunch2 = new TLinkLabel(page);
    lnkLaunch2->setObjectName(QStringLiteral("lnkLaunch2"));
    LinkLabel2 = new TLinkLabel(QStringLiteral("E-mail Support"), page);
    LinkLabel2->setObjectName(QStringLiteral("LinkLabel2"));
    connect(LinkLabel2, &TLinkLabel::OnClick, this, [this] { LinkLabel1Click(); });
    connect(lnkLaunch1, &TLinkLabel::OnClick, this, [this] { lnkLaunchClick(lnkLaunch1); });
    connect(lnkLaunch2, &TLinkLabel::OnClick, this, [this] { lnkLaunchClick(lnkLaunch2); });

    btnPrevious5 = Button(QStringLiteral("btnPrevious5"), QStringLiteral("< Previous"));
    btnFinish5 = Button(QStringLiteral("btnFinish5"), QStringLiteral("Finish"));
    btnClose5 = Button(QStringLiteral("btnClose5"), QStringLiteral("Close"));
    btnClose5->setDefault(true);
    connect(btnPrevious5, &QPushButton::clicked, this, [this] { btnPrevious4Click(); });
    connect(btnFinish5, &QPushButton::clicked, this, [this] { Guarded([this] { btnFinish3Click(false); }); });
    connect(btnClose5, &QPushButton::clicked, this, [this] { done(mrOk); });

    layout->addWidget(lblSuccess);
    layout->addSpacing(12);
    layout->addWidget(lnkLaunch1);
    layout->addWidget(lnkLaunch2);
    layout->addStretch();
    auto *links = ButtonRow({}, {btnPrevious5, btnFinish5, btnClose5});
    static_cast<QHBoxLayout *>(links->layout())->insertWidget(0, LinkLabel2);
    layout->addWidget(links);
    return page;
}

// ---- Pages ----

void TdlgBurnDisk::ShowPage(int index)
{
    index = std::clamp(index, 1, 5);
    pgcWiz->setCurrentIndex(index - 1);
    PageShown(index);
}

int TdlgBurnDisk::ActivePage() const
{
    return pgcWiz->currentIndex() + 1;
}

void TdlgBurnDisk::ShowStepCaption(int step)
{
    setWindowTitle(QStringLiteral("Slideshow Burn Wizard - Step %1 of %2").arg(step).arg(3));
}

void TdlgBurnDisk::PageShown(int index)
{
    switch (index) {
    case 1:
        ShowStepCaption(1);
        cmbOutputFormat_->setFocus();
        break;
    case 2: {
        ShowStepCaption(2);
        const TSettingsPageState state = GetSettingsPageState(*FJob);
        pnlVideoFileOptions->setVisible(state.VideoFileOptions);
        lblYouTubeSize->setVisible(state.YouTubeSize);
        cmbYouTubeSize->setVisible(state.YouTubeSize);
        pnlImageSSOptions->setVisible(state.ImageSSOptions);
        pnlPDFOptions->setVisible(state.PDFOptions);
        cmbPDFPaperSize->setEnabled(state.PDFDetails);
        cmbPDFCompression->setEnabled(state.PDFDetails);
        for (QWidget *widget : std::initializer_list<QWidget *>{lblTVFormat, edtTVFormat, btnTVFormat})
            widget->setEnabled(state.TVFormat);
        lblOutputQuality->setEnabled(state.Quality);
        cmbOutputQuality->setEnabled(state.Quality);
        lblDisplayOptions->setEnabled(state.DisplayOptions);
        for (QWidget *widget :
             std::initializer_list<QWidget *>{spnVideoFileCustomX, spnVideoFileCustomY, lblVideoFileSize,
                                              cmbVideoFileCodec, lblVideoFileFormat})
            widget->setEnabled(state.CustomSize);
        chkImageSSNavToolbar->setEnabled(chkImageSSManualAdvance->isChecked());
        edtTVFormat->setText(GetTVFormatName(FJob->GetTVFormat()));
        btnPrevious2->setEnabled(FJob->GetMode() != bjmEmailVideo && FJob->GetMode() != bjmYouTubeVideo &&
                                 FJob->GetMode() != bjmPDF);
        break;
    }
    case 3:
        ShowStepCaption(3);
        btnPreview3->setVisible(FJob->GetMode() != bjmMultishowBurner);
        UpdateOutputControls();
        break;
    case 4:
        setWindowTitle(QStringLiteral("Slideshow Creation Wizard - Generating Slideshow"));
        btnBurnOptions->setVisible(!FJob->PreviewRun && FJob->GetMode() != bjmEmailVideo);
        ShowCloseButton(false);
        FJob->ClearProcessLog();
        memLog->clear();
        FJob->ResetProgress(QStringLiteral("Preparing..."));
        QTimer::singleShot(50, this, [this] { RunJob(); });
        break;
    case 5:
        setWindowTitle(QStringLiteral("Slideshow Creation Wizard - Generation Completed"));
        break;
    default:
        break;
    }
}

// ---- Controls and the job's choices ----

int TdlgBurnDisk::GetFormatListCode() const
{
    const QListWidgetItem *item = cmbOutputFormat_->currentItem();
    return item ? GetFormatItemCode(item->data(ItemTextRole).toString()) : -1;
}

void TdlgBurnDisk::SelectFormatListCode(int code)
{
    for (int i = 0; i < cmbOutputFormat_->count(); ++i)
        if (GetFormatItemCode(cmbOutputFormat_->item(i)->data(ItemTextRole).toString()) == code) {
            cmbOutputFormat_->setCurrentRow(i);
            return;
        }
}

bool TdlgBurnDisk::IsOtherVideoFileSelected() const
{
    return GetFormatListCode() == sfOtherVideoFile;
}

int TdlgBurnDisk::GetVideoFileFormatCode() const
{
    const int item = cmbVideoFileFormat->currentIndex();
    return item < 0 ? -1 : VideoFileFormatCodeOf(item, cmbVideoFileCodec->currentIndex());
}

void TdlgBurnDisk::SetVideoFileFormatCode(int code)
{
    int formatItem = -1;
    int codecItem = cmbVideoFileCodec->currentIndex();
    if (!VideoFileFormatItemsOf(code, formatItem, codecItem))
        return;
    {
        const QSignalBlocker blockFormat(cmbVideoFileFormat);
        const QSignalBlocker blockCodec(cmbVideoFileCodec);
        cmbVideoFileCodec->setCurrentIndex(codecItem);
        cmbVideoFileFormat->setCurrentIndex(formatItem);
    }
    cmbVideoFileFormatChange();
}

void TdlgBurnDisk::SetSelectedSlideshowFormat(int code)
{
    FJob->SetSelectedSlideshowFormat(code);
    WriteControls();
    cmbOutputFormat_Change();
}

void TdlgBurnDisk::SetSaveToFile(bool saveToFile)
{
    (saveToFile ? rdbSaveToFile : rdbBurnToDisk)->setChecked(true);
    FJob->Pages().SaveToFile = saveToFile;
}

void TdlgBurnDisk::SetOutputPath(const QString &path)
{
    edtOutputFile->setText(path);
    FJob->Pages().OutputFile = path;
}

void TdlgBurnDisk::SetTVFormat(int tvFormat)
{
    FJob->SetTVFormat(tvFormat);
    FJob->SetFrameRate();
    UpdateCustomVideoSize();
    edtTVFormat->setText(GetTVFormatName(FJob->GetTVFormat()));
}

void TdlgBurnDisk::WriteControls()
{
    const bool updating = FUpdating;
    FUpdating = true;
    const TBurnPageChoices &pages = FJob->Pages();
    {
        const QSignalBlocker block(cmbOutputFormat_);
        cmbOutputFormat_->setCurrentRow(-1);
        SelectFormatListCode(pages.FormatCode);
    }
    int formatItem = -1;
    int codecItem = std::max(0, cmbVideoFileCodec->currentIndex());
    if (!VideoFileFormatItemsOf(pages.VideoFileFormatCode, formatItem, codecItem))
        formatItem = -1;
    cmbVideoFileFormat->setCurrentIndex(formatItem);
    cmbVideoFileCodec->setCurrentIndex(codecItem);
    cmbOutputQuality->setCurrentIndex(std::clamp(pages.OutputQuality, 0, 3));
    cmbYouTubeSize->setCurrentIndex(std::clamp(pages.YouTubeSizeIndex, 0, 5));
    spnVideoFileCustomX->SetValue(pages.CustomVideoSize.width() > 0 ? pages.CustomVideoSize.width() : 320);
    spnVideoFileCustomY->SetValue(pages.CustomVideoSize.height() > 0 ? pages.CustomVideoSize.height() : 240);
    (pages.SaveToFile ? rdbSaveToFile : rdbBurnToDisk)->setChecked(true);
    edtOutputFile->setText(pages.OutputFile);
    spnTitlePageDimsX->SetValue(pages.TitlePageSize.width());
    spnTitlePageDimsY->SetValue(pages.TitlePageSize.height());
    chkShrinkLargeImages->setChecked(pages.ShrinkLargeImages);
    chkImageSSManualAdvance->setChecked(pages.ImageSSManualAdvance);
    chkImageSSNavToolbar->setChecked(pages.ImageSSNavToolbar);
    chkImageSSNavToolbar->setEnabled(pages.ImageSSManualAdvance);
    // A paper size the list does not hold means "Auto", its last item.
    const int paper = cmbPDFPaperSize->findText(pages.PDFPaperSize, Qt::MatchFixedString);
    cmbPDFPaperSize->setCurrentIndex(paper >= 0 ? paper : cmbPDFPaperSize->count() - 1);
    cmbPDFCompression->setCurrentIndex(std::clamp(pages.PDFCompression, 0, cmbPDFCompression->count() - 1));
    edtTVFormat->setText(GetTVFormatName(FJob->GetTVFormat()));
    FUpdating = updating;
}

void TdlgBurnDisk::ReadControls()
{
    TBurnPageChoices &pages = FJob->Pages();
    if (!FJob->IsSpecialMode())
        pages.FormatCode = GetFormatListCode();
    const int videoCode = GetVideoFileFormatCode();
    if (videoCode >= 0)
        pages.VideoFileFormatCode = videoCode;
    pages.OutputQuality = std::max(0, cmbOutputQuality->currentIndex());
    pages.YouTubeSizeIndex = std::max(0, cmbYouTubeSize->currentIndex());
    pages.YouTubeVideoSize = GetYouTubeVideoSize(pages.YouTubeSizeIndex);
    pages.CustomVideoSize = QSize(spnVideoFileCustomX->Value(), spnVideoFileCustomY->Value());
    pages.SaveToFile = rdbSaveToFile->isChecked();
    pages.OutputFile = edtOutputFile->text();
    pages.TitlePageSize = QSize(spnTitlePageDimsX->Value(), spnTitlePageDimsY->Value());
    pages.ShrinkLargeImages = chkShrinkLargeImages->isChecked();
    pages.ImageSSManualAdvance = chkImageSSManualAdvance->isChecked();
    pages.ImageSSNavToolbar = chkImageSSNavToolbar->isChecked();
    pages.PDFPaperSize = cmbPDFPaperSize->currentText();
    pages.PDFCompression = std::max(0, cmbPDFCompression->currentIndex());
}

void TdlgBurnDisk::FillFormatInfo()
{
    TFormatInfo info;
    const bool shown = GetFormatInfo(GetFormatListCode(), info);
    grpFormat->setVisible(shown);
    if (!shown)
        return;
    lblFormat->setText(info.Title);
    lblNotes->setText(info.Notes);
    lblquality->setText(info.Quality);
    lblplayercompatibility->setText(info.PlayerCompatibility);
    lblPCcompatiblity->setText(info.PCCompatibility);
    lblusabledisks->setText(info.UsableDisks);
}

void TdlgBurnDisk::UpdateOutputTarget()
{
    ReadControls();
    const TOutputTarget target = FPages->UpdateOutputTarget();
    if (!target.SaveToCaption.isEmpty())
        rdbSaveToFile->setText(target.SaveToCaption);
    if (!target.LabelCaption.isEmpty())
        lblSaveToFile->setText(target.LabelCaption);
    const QSignalBlocker block(edtOutputFile);
    edtOutputFile->setText(FJob->Pages().OutputFile);
}

void TdlgBurnDisk::UpdateOutputControls()
{
    const bool save = rdbSaveToFile->isChecked();
    for (QWidget *widget : std::initializer_list<QWidget *>{edtOutputFile, btnBrowse, lblSaveToFile})
        widget->setEnabled(save);
    for (QWidget *widget :
         std::initializer_list<QWidget *>{cmbBurner, lblCDROM, btnChangeTransport, lnkNoBurnerInfo})
        widget->setEnabled(!save);
    bAdvance->setEnabled(!save && cmbBurner->currentIndex() >= 0);
    FJob->Pages().SaveToFile = save;
}

void TdlgBurnDisk::UpdateCustomVideoSize()
{
    ReadControls();
    const TBurnPageChoices &pages = FJob->Pages();
    const QSize size = CustomVideoSizeFor(FJob->GetSelectedSlideshowFormat(), FJob->IsPALOutput(),
                                          pages.YouTubeVideoSize, pages.CustomVideoSize);
    const bool updating = FUpdating;
    FUpdating = true;
    spnVideoFileCustomX->SetValue(size.width());
    spnVideoFileCustomY->SetValue(size.height());
    FUpdating = updating;
    FJob->Pages().CustomVideoSize = size;
}

// ---- Change handlers ----

void TdlgBurnDisk::cmbOutputFormat_Change()
{
    if (FUpdating)
        return;
    ReadControls();
    FPages->FormatChanged();
    if (FJob->Pages().FormatCode == sfOtherVideoFile && cmbVideoFileFormat->currentIndex() < 0)
        SetVideoFileFormatCode(FJob->Pages().VideoFileFormatCode);
    UpdateOutputTarget();
    FillFormatInfo();
    FJob->SetFrameRate();
    FJob->CalculateTotals(-1);
}

void TdlgBurnDisk::cmbOutputQualityChange()
{
    if (FUpdating)
        return;
    ReadControls();
    FJob->SetOutputChanged(true);
    FJob->CalculateTotals(-1);
    if (FShownOnce && cmbOutputQuality->currentIndex() == 3)
        WizardServices().ShowUsageTip(
            1,
            QStringLiteral("The Alternate Encoder is much slower than the standard "
                           "encoder (up to ten times slower).  It is only recommended if "
                           "you are unsatisfied with the other quality options."),
            QStringLiteral("Conversion with Alternate Encoder"));
}

void TdlgBurnDisk::cmbVideoFileFormatChange()
{
    if (FUpdating)
        return;
    ReadControls();
    const int code = GetVideoFileFormatCode();
    {
        const QSignalBlocker block(cmbVideoFileCodec);
        cmbVideoFileCodec->setCurrentIndex(SelectCodecForFormat(code, cmbVideoFileCodec->currentIndex()));
    }
    UpdateCustomVideoSize();
    const bool custom = code >= 15 && code <= 28;
    for (QWidget *widget :
         std::initializer_list<QWidget *>{spnVideoFileCustomX, spnVideoFileCustomY, lblVideoFileSize,
                                          cmbVideoFileCodec, lblVideoFileFormat})
        widget->setEnabled(custom);
    FJob->SetOutputChanged(true);
    UpdateOutputTarget();
    FJob->CalculateTotals(-1);
}

void TdlgBurnDisk::cmbVideoFileCodecChange()
{
    if (FUpdating)
        return;
    ReadControls();
    FJob->SetOutputChanged(true);
    UpdateOutputTarget();
    FJob->CalculateTotals(-1);
}

void TdlgBurnDisk::SlideshowControlChange()
{
    if (FUpdating)
        return;
    ReadControls();
    FJob->SetOutputChanged(true);
}

// ---- Buttons ----

void TdlgBurnDisk::btnNext1Click()
{
    ReadControls();
    if (!FPages->Next1())
        return;
    WriteControls();
    ShowPage(2);
}

void TdlgBurnDisk::btnNext2Click()
{
    ReadControls();
    switch (FPages->Next2()) {
    case TNextStep::StartJob:
        btnFinish3Click(false);
        break;
    case TNextStep::DestinationPage:
        ShowPage(3);
        break;
    case TNextStep::Stay:
        break;
    }
}

void TdlgBurnDisk::btnPrevious3Click()
{
    const int result = FPages->Previous3();
    if (result != 0)
        done(result);
    else
        ShowPage(2);
}

void TdlgBurnDisk::btnPrevious4Click()
{
    if (FRunning)
        return;
    const int result = FPages->Previous4();
    if (result != 0)
        done(result);
    else
        ShowPage(3);
}

void TdlgBurnDisk::btnCancel1Click()
{
    done(mrCancel);
}

void TdlgBurnDisk::btnCancel4Click()
{
    if (FRunning && FCreation) {
        // The job decides: a conversion stops once the user agrees, a burn is asked to stop, any other
        // step (dvdauthor among them) stops at once; the window closes when the job has returned.
        const int result = FCreation->btnCancel4Click();
        if (result != mrNone)
            FCloseAfterRun = result;
        return;
    }
    if (FRunning) {
        FJob->LogOut(QStringLiteral("Unable to cancel..."), false, false);
        return;
    }
    FJob->LogCancel(QStringLiteral("Canceled dialog"));
    done(mrCancel);
}

void TdlgBurnDisk::btnFinish3Click(bool preview)
{
    if (FRunning)
        return;
    ReadControls();
    FStartPage = ActivePage();
    if (!FPages->CheckFinish(preview,
                             [this](TPreviewLength &choice) { return AskPreviewLength(this, choice); }))
        return;
    if (FJob->GetMode() == bjmMultishowBurner) {
        done(mrOk);
        return;
    }
    ShowPage(4);
}

void TdlgBurnDisk::btnBrowseClick()
{
    ReadControls();
    const int format = FJob->GetSelectedSlideshowFormat();
    QString chosen;
    if (IsFolderOutputFormat(format)) {
        if (!FBrowser->SelectFolder(this, QStringLiteral("Select a folder for your Slideshow Project"),
                                    edtOutputFile->text(), chosen))
            return;
        chosen = IncludeTrailingSlash(chosen);
        BurnDefaults.DefaultOutputFolder = chosen;
    } else {
        if (!FBrowser->SaveFile(this, GetOutputFileFilter(format), edtOutputFile->text(), chosen))
            return;
        if (QFileInfo(chosen).suffix().isEmpty())
            chosen += GetOutputFileExt(format);
        BurnDefaults.DefaultOutputFolder = IncludeTrailingSlash(QFileInfo(chosen).absolutePath());
    }
    SetOutputPath(chosen);
}

void TdlgBurnDisk::btnTVFormatClick()
{
    const int current = FJob->GetTVFormat();
    const int format = FJob->GetSelectedSlideshowFormat();
    const int answer = SelectTVFormat(this, current, format >= 0 && format < 4, FJob->IsDiscVideoFormat());
    if (answer == current)
        return;
    SetTVFormat(answer);
    FJob->SetOutputChanged(true);
    FJob->CalculateTotals(-1);
}

void TdlgBurnDisk::ShowPCSlideshowOptions()
{
    ReadControls();
    TPCSlideshowOptionValues values = ReadPCSlideshowOptions(*FJob);
    if (!ExecutePCSlideshowOptions(this, values))
        return;
    StorePCSlideshowOptions(*FJob, values);
    WriteControls();
}

void TdlgBurnDisk::lnkLaunchClick(const TLinkLabel *link)
{
    OpenJobResult(link->toolTip());
}

void TdlgBurnDisk::OpenJobResult(const QString &target)
{
    QString path = target;
    const QString select = QStringLiteral("/select, ");
    bool folderOfFile = false;
    if (path.startsWith(select)) {
        path = path.mid(select.size());
        if (path.size() >= 2 && path.startsWith(u'"') && path.endsWith(u'"'))
            path = path.mid(1, path.size() - 2);
        folderOfFile = true;
    }
    path = QDir::cleanPath(path);
    const QFileInfo info(path);
    // Only what exists on this machine is opened.
    if (path.isEmpty() || !info.exists()) {
        FJob->AddToLog(QStringLiteral("OpenResult"), QStringLiteral("Not found: ") + path);
        return;
    }
    if (folderOfFile)
        (void)OpenWithDefaultViewer(info.absolutePath());
    else if (info.isFile() && IsVideoFile(path))
        PlayVideoFile(this, path);
    else
        (void)OpenWithDefaultViewer(path);
}

void TdlgBurnDisk::LinkLabel1Click()
{
    // The log files go out complete: the summary written and the log closed first.
    FJob->WriteBurnSummary();
    FJob->SlideshowLog().Close();
    WizardServices().EmailDebugFiles();
}

// ---- The job ----

void TdlgBurnDisk::RunJob()
{
    if (FRunning || ActivePage() != 4)
        return;
    FRunning = true;
    btnPrevious4->setEnabled(false);
    btnFinish4->setEnabled(false);
    TCreationResult result;
    {
        const TBurnWizardScope scope(FJob.get());
        FRenderer = std::make_unique<TVideoRenderer>(*FJob);
        FCreation = std::make_unique<TCreationJob>(*FJob, *FRenderer, FBurner);
        FCloseAfterRun = 0;
        try {
            result = FCreation->Run();
        } catch (const std::exception &e) {
            // The job's own steps catch what they expect; anything else ends the run here.
            FJob->AddToLog(QStringLiteral("CreateSS"),
                           QStringLiteral("Unexpected error: ") + QString::fromUtf8(e.what()), true);
            (void)MessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::mtError, mbOK);
            FJob->JobState = jsIdle;
        }
        FCreation.reset();
        FRenderer.reset();
    }
    FRunning = false;
    btnPrevious4->setEnabled(true);
    btnFinish4->setEnabled(true);
    Q_EMIT JobEnded();

    if (FCloseAfterRun != 0) {
        done(std::exchange(FCloseAfterRun, 0));
        return;
    }
    if (result.ModalResult != 0) {
        done(result.ModalResult);
        return;
    }
    if (FJob->PreviewRun) {
        if (result.Processing == 0 && !FJob->Cancelled && !result.PreviewTarget.isEmpty())
            OpenJobResult(result.PreviewTarget);
        ShowPage(FStartPage);
        return;
    }
    if (!result.Finished)
        return;
    const int mode = FJob->GetMode();
    if (mode == bjmMultishowVideo || mode == bjmMultishowProject) {
        done(MultishowStepResult(*FJob, result));
        return;
    }
    if (mode == bjmEmailVideo) {
        // The job's completion has handed the video to the mail program.
        done(mrOk);
        return;
    }
    if (!result.SuccessText.isEmpty() && FJob->ShutdownOnCompletion) {
        FJob->AddToLog(QStringLiteral("Finish"), QStringLiteral("Requesting Shutdown"));
        done(mrShutDown);
        return;
    }
    if (result.SuccessText.isEmpty())
        return;
    lblSuccess->setText(result.SuccessText);
    lnkLaunch1->setText(result.Link1Text);
    lnkLaunch1->setToolTip(result.Link1);
    lnkLaunch1->setVisible(!result.Link1.isEmpty());
    lnkLaunch2->setText(result.Link2Text);
    lnkLaunch2->setToolTip(result.Link2);
    lnkLaunch2->setVisible(!result.Link2.isEmpty());
    ShowPage(5);
}

void TdlgBurnDisk::ShowConversionFrame(const QImage &picture, QSize clientSize)
{
    const TConversionPreview &preview = FJob->ConversionPreview();
    // A frame that arrives after the user closed the window, or after the conversion, opens nothing.
    if (!preview.IsOn() || !preview.Running())
        return;
    if (!FConversionPreviewForm)
        FConversionPreviewForm = std::make_unique<TdlgPreviewConversion>(this, FJob->ConversionPreview());
    FConversionPreviewForm->ShowAt(clientSize);
    FConversionPreviewForm->ShowPicture(picture);
}

void TdlgBurnDisk::FreeConversionPreview()
{
    FConversionPreviewForm.reset();
}

// ---- TBurnJobView ----

void TdlgBurnDisk::ShowProgress(const QString &caption, int currentPercent, int totalPosition,
                                int totalMaximum)
{
    lblCurrentTask->setText(caption);
    pbrCurrent->setRange(0, 100);
    pbrCurrent->setValue(std::clamp(currentPercent, 0, 100));
    pbrTotal->setRange(0, std::max(1, totalMaximum));
    pbrTotal->setValue(std::clamp(totalPosition, 0, std::max(1, totalMaximum)));
}

void TdlgBurnDisk::SetProgressBarState(int state)
{
    // Normal, error and paused bars differ by their highlight colour.
    QPalette palette = pbrTotal->style()->standardPalette();
    if (state == 2)
        palette.setColor(QPalette::Highlight, Qt::red);
    else if (state == 3)
        palette.setColor(QPalette::Highlight, QColor(0xE0, 0xC0, 0x00));
    pbrCurrent->setPalette(palette);
    pbrTotal->setPalette(palette);
}

void TdlgBurnDisk::SetApplicationTitle(const QString &title)
{
    if (QWidget *owner = parentWidget())
        owner->window()->setWindowTitle(title);
}

void TdlgBurnDisk::ProcessLogChanged(const QStringList &lines)
{
    memLog->setPlainText(lines.join(u'\n'));
    memLog->moveCursor(QTextCursor::End);
}

void TdlgBurnDisk::ProcessMessages()
{
    QCoreApplication::processEvents();
}

void TdlgBurnDisk::ShowLengthAndSize(const QString &displayTime, const QString &displaySize,
                                     bool sizeTooLarge)
{
    lblDisplayTime->setText(displayTime);
    lblDisplaySize->setText(displaySize);
    lblDisplaySize->setStyleSheet(sizeTooLarge ? QStringLiteral("color: red;") : QString());
}

void TdlgBurnDisk::ShowExtraBurnDetails(bool on)
{
    pbrBuffer->setVisible(on);
    lblBuffer->setVisible(on);
}

void TdlgBurnDisk::EnableBufferDisplay(bool on)
{
    pbrBuffer->setEnabled(on);
    lblBuffer->setEnabled(on);
}

void TdlgBurnDisk::ShowCloseButton(bool close)
{
    btnCancel4->setText(close ? QStringLiteral("Close") : QStringLiteral("Cancel"));
}

// ---- Showing and closing ----

void TdlgBurnDisk::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (FShownOnce)
        return;
    FShownOnce = true;
    const int page = FJob->FormShow();
    FPages->CheckVideoFileFormat();
    WriteControls();
    FUpdating = true;
    FillFormatInfo();
    FUpdating = false;
    UpdateOutputTarget();
    ShowPage(page);
}

void TdlgBurnDisk::done(int result)
{
    if (FRunning) {
        // The running job stays on the stack until it returns: the window cannot close under it.
        btnCancel4Click();
        return;
    }
    if (!FJob->FormClose(result))
        return;
    QDialog::done(result);
}

void TdlgBurnDisk::reject()
{
    if (ActivePage() == 4 || FRunning)
        btnCancel4Click();
    else
        btnCancel1Click();
}

} // namespace vtl
