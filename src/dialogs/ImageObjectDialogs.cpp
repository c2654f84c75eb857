/*
 * Runs two dialogs that choose a picture for a page. The image dialog gathers a file, border,
 * rotation and aspect, and funnels each change into UpdatePreview, which keeps one TVtlImage up to
 * date; the event filter then paints that image on the sample widget. The clip-art dialog fills a
 * list from the chosen category, and the current row sets FChosen, which the preview shows and OK
 * confirms. Its constructor fills the controls before it connects their signals, because the
 * category handler clears FChosen. Window size, category mode and the last confirmed file live in
 * the application settings.
 */
#include "dialogs/ImageObjectDialogs.h"

#include "dialogs/DialogButtons.h"
#include "editor/MailAndHelp.h"
#include "model/Globals.h"
#include "pages/ClipArtCatalog.h"
#include "pages/ItemPictures.h"
#include "pages/PageImageLoading.h"
#include "platform/Dialogs.h"
#include "render/widgets/OpenImageDialog.h"
#include "utility/FileRoutine.h"
#include "utility/SystemRoutine.h"
#include "utility/VtlImage.h"
#include "utility/widgets/ColorComboBox.h"
#include "utility/widgets/DialogUtils.h"
#include "utility/widgets/ListRoutine.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace vtl {

namespace {

const QUrl ClipArtAddress(QStringLiteral("https://www.vantelo.org/clipart"));

} // namespace

// ---- Image ----

TdlgInsertImage::TdlgInsertImage(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgInsertImage"));
    setWindowTitle(QStringLiteral("Image"));
    auto *layout = new QVBoxLayout(this);
    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    // The panels and the sample are plain widgets without classes of their own, so the dialog
    // handles their events in eventFilter.
    pnlTop->installEventFilter(this);
    auto *form = new QFormLayout(pnlTop);
    form->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlTop);
    auto *fileRow = new QHBoxLayout;
    edtFilename = new QLineEdit(this);
    edtFilename->setObjectName(QStringLiteral("edtFilename"));
    edtFilename->setReadOnly(true);
    auto *browse = new QPushButton(QStringLiteral("Browse..."), this);
    fileRow->addWidget(edtFilename);
    fileRow->addWidget(browse);
    form->addRow(QStringLiteral("File:"), fileRow);
    chkBorder = new QCheckBox(QStringLiteral("Draw border around image"), this);
    form->addRow(chkBorder);
    spnframewidth = new QSpinBox(this);
    spnframewidth->setRange(1, 100);
    // Width and color start disabled to match the unchecked border box; its toggled handler below
    // switches them together.
    spnframewidth->setEnabled(false);
    form->addRow(QStringLiteral("Border width:"), spnframewidth);
    cmbFrameColor = new TColorComboBox(this);
    cmbFrameColor->setEnabled(false);
    form->addRow(QStringLiteral("Border color:"), cmbFrameColor);
    spnRotation = new QSpinBox(this);
    spnRotation->setRange(-180, 180);
    spnRotation->setSingleStep(45);
    form->addRow(QStringLiteral("Rotation:"), spnRotation);
    chkAspect = new QCheckBox(QStringLiteral("Maintain aspect ratio of image"), this);
    chkAspect->setChecked(true);
    form->addRow(chkAspect);
    pntSample = new QWidget(this);
    pntSample->setObjectName(QStringLiteral("pntSample"));
    pntSample->setMinimumSize(240, 180);
    pntSample->installEventFilter(this);
    layout->addWidget(pntSample, 1);
    tmrPreview = new QTimer(this);
    tmrPreview->setObjectName(QStringLiteral("tmrPreview"));
    tmrPreview->setInterval(750);
    // Single shot, so one burst of rotation changes ends in one call of UpdatePreview.
    tmrPreview->setSingleShot(true);
    connect(tmrPreview, &QTimer::timeout, this, &TdlgInsertImage::UpdatePreview);
    // The picture as loaded, at its own size over the sample, shown only as a developer aid (Ctrl and a
    // press on the top or bottom panel).
    imgHidden = new QLabel(this);
    imgHidden->setObjectName(QStringLiteral("imgHidden"));
    imgHidden->setAlignment(Qt::AlignCenter);
    imgHidden->setAutoFillBackground(true);
    imgHidden->hide();
    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->installEventFilter(this);
    auto *bottom = new QVBoxLayout(pnlBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addLayout(CreateOKCancelRow(this, {.Closing = TRowClosing::AcceptReject}));
    layout->addWidget(pnlBottom);
    connect(chkBorder, &QCheckBox::toggled, this, [this](bool on) {
        spnframewidth->setEnabled(on);
        cmbFrameColor->setEnabled(on);
        UpdatePreview();
    });
    connect(spnframewidth, &QSpinBox::valueChanged, this, [this] { UpdatePreview(); });
    connect(cmbFrameColor, &TColorComboBox::OnChange, this, [this] { UpdatePreview(); });
    connect(chkAspect, &QCheckBox::toggled, this, [this] { UpdatePreview(); });
    // Quick clicks on the rotation render once.
    connect(spnRotation, &QSpinBox::valueChanged, tmrPreview, qOverload<>(&QTimer::start));
    connect(browse, &QPushButton::clicked, this, [this] {
        QString file;
        if (ExecuteOpenImageDialog({.Title = QStringLiteral("Select an Image"), .FileName = FileName()},
                                   file))
            SetFileName(file);
    });
}

void TdlgInsertImage::SetFileName(const QString &file)
{
    edtFilename->setText(file);
    // A metafile is not rotated: the box is disabled but keeps its number, and UpdatePreview reads
    // a disabled box as 0. Choosing another kind of file afterwards brings the old number back
    // into use.
    spnRotation->setEnabled(!IsMetafile(file));
    UpdatePreview();
}

QString TdlgInsertImage::FileName() const
{
    return edtFilename->text();
}

void TdlgInsertImage::SetBorderWidth(int width)
{
    // Checking the box goes through its toggled handler, which enables the width and color boxes.
    // A width of 0 leaves the number in the spin box alone, and a width above 100 is cut to 100 by
    // the box's range.
    chkBorder->setChecked(width > 0);
    if (width > 0)
        spnframewidth->setValue(width);
}

int TdlgInsertImage::BorderWidth() const
{
    return chkBorder->isChecked() ? spnframewidth->value() : 0;
}

void TdlgInsertImage::UpdatePreview()
{
    // This call already covers whatever a pending rotation change was waiting for, so the timer
    // must not fire a second time.
    tmrPreview->stop();
    FImage.SetMaintainAspectRatio(chkAspect->isChecked());
    FImage.BorderWidth = BorderWidth();
    FImage.BorderColor = cmbFrameColor->ColorValue();
    const QString file = FileName();
    const int rotation = spnRotation->isEnabled() ? spnRotation->value() : 0;
    // Only a new file or a new rotation needs the picture read again; border and aspect are
    // applied when it is painted. Both values are recorded before the load, so a file that fails
    // gives its warning once and not again at each later change of the border.
    if (file != FLoadedFile || rotation != FLoadedRotation) {
        FLoadedFile = file;
        FLoadedRotation = rotation;
        // The old picture is dropped first, so an empty name or a failed load leaves the sample
        // blank instead of showing the previous file.
        FImage.Picture = QImage();
        FImage.OriginalBitmap = QImage();
        FImage.Rotation = rotation;
        QString error;
        if (!file.isEmpty() && !LoadPageImage(FImage, file, &error))
            MessageDlg(
                QStringLiteral("An error was encountered showing the preview for your image:\r\n\r\n") +
                    file + QStringLiteral("\r\n\r\n") + error,
                TMsgDlgType::mtWarning, mbOK);
    }
    pntSample->update();
    // The hidden view holds its own pixmap, so it has to be given the new picture while it is
    // showing.
    if (imgHidden->isVisible())
        ShowHiddenPicture();
}

void TdlgInsertImage::ShowHiddenPicture()
{
    // The label is in no layout, so it is placed over the sample by hand each time it is shown or
    // refreshed.
    imgHidden->setGeometry(pntSample->geometry());
    // At its own size, as it was loaded (the sample shows it fitted).
    imgHidden->setPixmap(FImage.Picture.isNull() ? QPixmap() : QPixmap::fromImage(FImage.Picture));
    imgHidden->raise();
    imgHidden->show();
}

bool TdlgInsertImage::eventFilter(QObject *watched, QEvent *event)
{
    // Painting on another widget is allowed here because the filter runs while that widget's paint
    // event is being delivered. Returning true ends the event, so the widget's own painting does
    // not follow.
    if (watched == pntSample && event->type() == QEvent::Paint) {
        QPainter painter(pntSample);
        if (!FileName().isEmpty() && !FImage.Picture.isNull())
            FImage.PaintTo(painter, pntSample->rect());
        return true;
    }
    if ((watched == pnlTop || watched == pnlBottom) && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->modifiers().testFlag(Qt::ControlModifier)) {
        ShowHiddenPicture();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TdlgInsertImage::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Takes in values set on the controls before the dialog was shown. When the file and rotation
    // have not changed since the last load, this only repaints.
    UpdatePreview();
}

void TdlgInsertImage::accept()
{
    // An empty name keeps the dialog open, so an accepted dialog has a file name. Whether the file
    // could be loaded is not asked here.
    if (FileName().isEmpty()) {
        MessageDlg(QStringLiteral("You have not selected an image"), TMsgDlgType::mtError, mbOK);
        return;
    }
    QDialog::accept();
}

// ---- Clip art ----

namespace {
// The picture of a clip-art item in the list, as every picture list of the page editor draws it.
constexpr QSize ClipArtThumbnailSize = ItemPictureShownSize;
} // namespace

// FChosen starts as the preset file, falls back to the file confirmed last time, and may end as
// the first file of the list. The order matters: the choice decides the category, the category
// decides the list, and the signals are connected after both are set.
TdlgInsertClipArt::TdlgInsertClipArt(const QString &clipArtFolder, const QString &presetFile, QWidget *parent)
    : QDialog(parent)
    , FFolder(clipArtFolder)
    , FPreset(presetFile)
    , FChosen(presetFile)
{
    setObjectName(QStringLiteral("dlgInsertClipArt"));
    setWindowTitle(QStringLiteral("Add Clip Art"));
    auto *layout = new QVBoxLayout(this);
    cmbCategory = new QComboBox(this);
    cmbCategory->setObjectName(QStringLiteral("cmbCategory"));
    // Each category beside a folder picture; each picture of the list by its thumbnail and name.
    FCategoryPicture = style()->standardIcon(QStyle::SP_DirIcon).pixmap(16, 16).toImage();
    // The drawing function runs at each paint and reads FCategoryPicture through the dialog, so
    // the picture has to stay a member.
    SetOwnerDraw(*cmbCategory, [this](const TOwnerDrawItem &item) {
        DrawListItemBitmap(item.Control, item.Canvas, item.Rect, item.Text, FCategoryPicture);
    });
    FixComboItemHeight(*cmbCategory);
    layout->addWidget(cmbCategory);
    auto *row = new QHBoxLayout;
    lstClipArt = new QListWidget(this);
    lstClipArt->setObjectName(QStringLiteral("lstClipArt"));
    // All rows share one height, which lets the view measure a single row instead of every file.
    lstClipArt->setUniformItemSizes(true);
    TOwnerDrawDelegate *pictures = SetOwnerDraw(*lstClipArt, [this](const TOwnerDrawItem &item) {
        // The row shows the bare file name, while the full path travels in the item's user data.
        // Code that needs the file must read it from there.
        const QString file = lstClipArt->item(item.Index)->data(Qt::UserRole).toString();
        DrawListItemBitmap(item.Control, item.Canvas, item.Rect, item.Text, Thumbnail(file));
    });
    // Four pixels more than the thumbnail keep the pictures of neighbouring rows apart.
    pictures->SetItemHeight(ClipArtThumbnailSize.height() + 4);
    row->addWidget(lstClipArt, 1);
    FPreview = new QLabel(this);
    FPreview->setObjectName(QStringLiteral("imgSample"));
    FPreview->setMinimumSize(160, 160);
    FPreview->setAlignment(Qt::AlignCenter);
    row->addWidget(FPreview);
    layout->addLayout(row);
    auto *other = new QPushButton(QStringLiteral("Other..."), this);
    other->setObjectName(QStringLiteral("btnOther"));
    lnkDownloadClipArt = new QLabel(QStringLiteral("<a href=\"clipart\">Download Clip Art</a>"), this);
    lnkDownloadClipArt->setObjectName(QStringLiteral("lnkDownloadClipArt"));
    connect(lnkDownloadClipArt, &QLabel::linkActivated, this,
            [] { (void)DesktopLauncher().OpenUrl(ClipArtAddress); });
    layout->addWidget(lnkDownloadClipArt, 0, Qt::AlignLeft);
    layout->addLayout(CreateOKCancelRow(this, {.Closing = TRowClosing::AcceptReject, .Leading = other}));

    // Each kept side of at least 80 replaces the default one; the window then fits the work area.
    resize(560, 400);
    const TPoint stored = AppSettings().InsertClipArtDialogSettings.InsertClipArtWindowSize;
    SetFormSizeCentered(*this, QSize(stored.X, stored.Y), 80, 80);
    // Without a preset the file confirmed last time becomes the choice, and with it the starting
    // category.
    if (FChosen.isEmpty())
        FChosen = AppSettings().InsertClipArtDialogSettings.DefaultClipArtFilename;
    const QStringList categories = ClipArtCategories(FFolder);
    if (categories.isEmpty())
        MessageDlg(QStringLiteral("Your Clip Art cannot be found.  Please reinstall DVD Vantelo"),
                   TMsgDlgType::mtError, mbOK);
    // The closed box shows the folder picture too.
    const QIcon folder(QPixmap::fromImage(FCategoryPicture));
    for (const QString &category : categories)
        cmbCategory->addItem(folder, category);
    // Opens on the full list when the dialog was last closed that way or when nothing is chosen;
    // otherwise on the category named like the folder that holds the chosen file.
    const QString wanted =
        AppSettings().InsertClipArtDialogSettings.InsertClipArtDialogShowAll || FChosen.isEmpty()
            ? AllClipArtCategory
            : ExtractFolderName(QFileInfo(FChosen).path());
    // A name that is not in the box gives -1, which becomes 0, the first entry.
    cmbCategory->setCurrentIndex(std::max(0, cmbCategory->findText(wanted)));
    FillFiles();
    // Connected after the first fill on purpose: this handler clears FChosen, which would lose the
    // preset or the remembered file while the box is being set up.
    connect(cmbCategory, &QComboBox::currentIndexChanged, this, [this] {
        FChosen.clear();
        FillFiles();
    });
    connect(lstClipArt, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        // The current item can become null while the list is emptied; the choice is then left for
        // FillFiles to settle.
        if (!item)
            return;
        FChosen = item->data(Qt::UserRole).toString();
        ShowPreview();
    });
    connect(lstClipArt, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    connect(other, &QPushButton::clicked, this, [this] {
        QString file;
        if (!ExecuteOpenImageDialog({.Title = QStringLiteral("Select an Image")}, file))
            return;
        FChosen = file;
        // Set on this path alone, so a file taken from the list leaves KeepAspect false.
        FKeepAspect = !IsMetafile(file);
        // Closes at once, past OK's checks, but through the dialog's own close, which keeps its size.
        done(QDialog::Accepted);
    });
}

// Rebuilds the list for the current category, selects a row and refreshes the preview. Called with
// FChosen set it tries to select that file; called with it cleared, as after a change of category,
// it takes the selected row as the new choice.
void TdlgInsertClipArt::FillFiles()
{
    const QString category = cmbCategory->currentText();
    QStringList files = ClipArtFiles(FFolder, category);
    // The preset may lie outside the collection. It is put at the top of the full list so that it
    // can still be seen and selected.
    if (category == AllClipArtCategory && !FPreset.isEmpty() && !files.contains(FPreset))
        files.prepend(FPreset);
    const QString select = category == AllClipArtCategory && !FPreset.isEmpty() ? FPreset : FChosen;
    // Clearing the list can run the handler for the current item, so the choice is held aside and
    // put back before a row is selected.
    const QString keep = FChosen;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every way out of the function, matching the one override above.
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    lstClipArt->clear();
    // Row 0 stays selected when the wanted file is not in this category.
    int selectRow = 0;
    for (int i = 0; i < files.size(); ++i) {
        auto *item = new QListWidgetItem(QFileInfo(files.at(i)).completeBaseName(), lstClipArt);
        item->setData(Qt::UserRole, files.at(i));
        if (files.at(i) == select)
            selectRow = i;
    }
    FChosen = keep;
    if (!files.isEmpty()) {
        lstClipArt->setCurrentRow(selectRow);
        // An empty choice takes the selected item.
        if (FChosen.isEmpty())
            FChosen = files.at(selectRow);
    }
    ShowPreview();
}

void TdlgInsertClipArt::ShowPreview()
{
    // Read as the page reads it: the picture's own loader, then the imaging component's.
    TVtlImage picture;
    QString error;
    // With no choice the label is simply emptied; a file that cannot be read also gives a warning.
    if (FChosen.isEmpty() || !LoadPageImage(picture, FChosen, &error)) {
        FPreview->clear();
        if (!FChosen.isEmpty())
            MessageDlg(
                QStringLiteral("An error was encountered showing the preview for your clip art:\r\n\r\n") +
                    FChosen + QStringLiteral("\r\n\r\n") + error,
                TMsgDlgType::mtWarning, mbOK);
        return;
    }
    // The picture is scaled up or down to fit the label with its proportions kept, so a 400 by 200
    // picture in a 160 by 160 label becomes 160 by 80.
    FPreview->setPixmap(
        QPixmap::fromImage(picture.Picture.scaled(FPreview->size().expandedTo(FPreview->minimumSize()),
                                                  Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Called from the list's painting, so files are read as their rows come into view and later paints
// are served from the cache, keyed by path.
QImage TdlgInsertClipArt::Thumbnail(const QString &file)
{
    QImage thumbnail;
    if (FThumbnails.GetBitmap(thumbnail, file))
        return thumbnail;
    // Read as the preview reads it: the picture at the item's height, centred on the list's colour; a
    // file that cannot be read keeps an empty item, tried once.
    thumbnail = QImage(ClipArtThumbnailSize, QImage::Format_RGB32);
    thumbnail.fill(lstClipArt->palette().color(QPalette::Base));
    TVtlImage picture;
    if (LoadPageImage(picture, file, nullptr) && !picture.Picture.isNull()) {
        const QImage fitted =
            picture.Picture.scaledToHeight(ClipArtThumbnailSize.height(), Qt::SmoothTransformation);
        // Only the height is fitted, so a wide picture loses equal strips at both sides. In a tile
        // of 60 by 60, a 200 by 100 picture becomes 120 by 60 and is drawn from x = -30.
        QPainter canvas(&thumbnail);
        canvas.drawImage((ClipArtThumbnailSize.width() - fitted.width()) / 2, 0, fitted);
    }
    // The blank tile of an unreadable file is stored too, which spares a new attempt while it
    // stays in the cache.
    FThumbnails.AddBitmap(thumbnail, file);
    return thumbnail;
}

QStringList TdlgInsertClipArt::ListedFiles() const
{
    // Paths are returned in the order of the rows, including a preset put at the top.
    QStringList list;
    for (int i = 0; i < lstClipArt->count(); ++i)
        list << lstClipArt->item(i)->data(Qt::UserRole).toString();
    return list;
}

void TdlgInsertClipArt::accept()
{
    if (FChosen.isEmpty()) {
        MessageDlg(QStringLiteral("You have not selected a file"), TMsgDlgType::mtError, mbOK);
        return;
    }
    // Remembered when the choice is confirmed with OK or a double click. The "Other..." button
    // goes straight to done and leaves this setting alone.
    AppSettings().InsertClipArtDialogSettings.DefaultClipArtFilename = FChosen;
    QDialog::accept();
}

// QDialog sends both accept and reject through done, so the size and the category mode are kept
// after Cancel as well.
void TdlgInsertClipArt::done(int result)
{
    AppSettings().InsertClipArtDialogSettings.InsertClipArtWindowSize = TPoint{width(), height()};
    // The first entry stands for the full list; an empty box, whose index is -1, counts as the
    // full list too.
    AppSettings().InsertClipArtDialogSettings.InsertClipArtDialogShowAll = cmbCategory->currentIndex() <= 0;
    QDialog::done(result);
}

} // namespace vtl
