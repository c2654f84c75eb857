/*
 * Lets the user choose between a colour border, a textured border and a picture frame, and draws
 * the choice into a bitmap. One combo box decides the type, and its index doubles as the
 * TBorderType value; each change runs UpdateBorderControls, which swaps the controls sharing the
 * same grid cells. The list of frames is read from disk when the frame type is first chosen. On
 * OK, done holds the dialog open until the chosen type has its file. The caller then runs
 * ApplyBorder, which reads the widgets, so the dialog object must still exist at that point.
 */
#include "dialogs/AddBorderDialog.h"

#include "dialogs/DialogButtons.h"
#include "dialogs/PrintDialog.h"

#include "platform/Dialogs.h"
#include "render/IEFunctions.h"
#include "render/widgets/OpenImageDialog.h"
#include "utility/AviResource.h"
#include "utility/FileRoutine.h"
#include "utility/widgets/ColorComboBox.h"
#include "utility/widgets/DialogUtils.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vtl {

namespace {

// With fewer frames than this in the list, the link to download more is shown beside them.
constexpr int FewFrames = 8;
// The main window's pictures of the border types (a picture frame's also stands beside each frame).
constexpr int ColorBorderImage = 120;
constexpr int TexturedBorderImage = 60;
constexpr int PictureFrameImage = 119;
const QString MoreFramesAddress = QStringLiteral("https://www.vantelo.org/frames");
// The texture a textured border starts with; the shipped file decides its extension.
const QString DefaultTextureName = QStringLiteral("Marble");

// The pictures of folder the program reads (plug-in formats too, icons not) whose names match
// nameFilter, by name.
QStringList PictureFilesIn(const QString &folder, const QString &nameFilter)
{
    QStringList files;
    // An empty path would make QDir list the current directory, so it is answered with no files.
    if (folder.isEmpty())
        return files;
    // The name filter is applied by the directory listing and the picture formats by this mask
    // afterwards; a file has to pass both.
    const QString masks = GetImageFileExtensions(false, true);
    for (const QFileInfo &info : QDir(folder).entryInfoList({nameFilter}, QDir::Files, QDir::Name))
        if (FileMatchesExtList(info.fileName(), masks))
            files << info.absoluteFilePath();
    return files;
}

} // namespace

QString DefaultTextureFile(const QString &texturesFolder)
{
    // The list is sorted by name, so with both Marble.bmp and Marble.jpg in the folder the first
    // is taken.
    const QStringList files = PictureFilesIn(texturesFolder, DefaultTextureName + QStringLiteral(".*"));
    return files.isEmpty() ? QString() : files.constFirst();
}

QString PictureFrameCaption(const QString &file)
{
    // For "Oak-01.png" the base name is "Oak-01" and the caption "Oak". Only the last extension is
    // dropped, so "Old.Gold.png" gives "Old.Gold". A name that starts with a dash gives an empty
    // caption.
    const QString name = QFileInfo(file).completeBaseName();
    const qsizetype dash = name.indexOf(QLatin1Char('-'));
    return dash < 0 ? name : name.left(dash);
}

TAddBorderDialog::TAddBorderDialog(QWidget *parent, const QString &texturesFolder,
                                   const QString &framesFolder)
    : QDialog(parent)
    , FFramesFolder(framesFolder)
{
    setWindowTitle(QStringLiteral("Add Border to Photo"));
    KeepTitleWhole(*this);
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    // The items must stand in the order of TBorderType, because BorderType and SetBorderType cast
    // between index and enum value without a lookup.
    cmbBorderType = new QComboBox(this);
    // Each type with its picture from the main window's image list.
    cmbBorderType->addItem(MainImageListIcon(ColorBorderImage), QStringLiteral("Color border"));
    cmbBorderType->addItem(MainImageListIcon(TexturedBorderImage), QStringLiteral("Textured border"));
    cmbBorderType->addItem(MainImageListIcon(PictureFrameImage), QStringLiteral("Picture frame"));
    lblStyle = new QLabel(this);
    cmbColor = new TColorComboBox(this);
    cmbColor->SetHTMLcolor(QStringLiteral("#000000"));
    cmbColor->setToolTip(QStringLiteral("The color of the border"));
    edtTexturefilename = new QLineEdit(this);
    edtTexturefilename->setToolTip(QStringLiteral("The image file to use for your border"));
    btnOpen = new QPushButton(QStringLiteral("Browse..."), this);
    cmbPictureFrame = new QComboBox(this);
    btnViewFrame = new QPushButton(QStringLiteral("Preview..."), this);
    spnColorWidth = new QSpinBox(this);
    // The lower limit of 1 means ApplyBorder never gets a width of zero.
    spnColorWidth->setRange(1, 1000);
    spnColorWidth->setValue(10);
    spnColorWidth->setToolTip(QStringLiteral("The width (in pixels) of the border to be added"));
    lnkMoreFrames = new QLabel(QStringLiteral("<a href=\"more\">Download more frames</a>"), this);
    // The link's whole text, whatever the width the rest of the dialog asks for.
    lnkMoreFrames->setMinimumWidth(lnkMoreFrames->sizeHint().width());
    grid->addWidget(new QLabel(QStringLiteral("Type:"), this), 0, 0);
    grid->addWidget(cmbBorderType, 0, 1, 1, 2);
    grid->addWidget(lblStyle, 1, 0);
    // The colour box, the texture name and the frame list share one cell, and the two buttons
    // another. UpdateBorderControls must leave at most one visible in each, or they would be drawn
    // over one another.
    grid->addWidget(cmbColor, 1, 1);
    grid->addWidget(edtTexturefilename, 1, 1);
    grid->addWidget(cmbPictureFrame, 1, 1);
    grid->addWidget(btnOpen, 1, 2);
    grid->addWidget(btnViewFrame, 1, 2);
    lblWidth = new QLabel(QStringLiteral("Width:"), this);
    lblWidth->setObjectName(QStringLiteral("lblWidth"));
    grid->addWidget(lblWidth, 2, 0);
    grid->addWidget(spnColorWidth, 2, 1);
    grid->addWidget(lnkMoreFrames, 3, 1);
    layout->addLayout(grid);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Left empty when the folder holds no such texture; done then asks for a file before a
    // textured border is accepted.
    edtTexturefilename->setText(DefaultTextureFile(texturesFolder));
    connect(cmbBorderType, &QComboBox::currentIndexChanged, this, [this] { UpdateBorderControls(); });
    connect(btnOpen, &QPushButton::clicked, this, [this] {
        QString chosen;
        // The choice goes into a separate string, so cancelling the file dialog leaves the typed
        // name as it was.
        if (ExecuteOpenImageDialog({.FileName = edtTexturefilename->text()}, chosen))
            edtTexturefilename->setText(chosen);
    });
    connect(btnViewFrame, &QPushButton::clicked, this, [this] {
        const QString file = cmbPictureFrame->currentData().toString();
        TIEFunctions ie;
        QImage frame;
        // The path is empty when no frame is selected; testing it first avoids a load attempt and
        // leads to the same message as a failed load.
        if (file.isEmpty() || !ie.LoadBitmap(frame, file, false, true, 0, 0)) {
            MessageDlg(QStringLiteral("Error encountered displaying the preview"), TMsgDlgType::mtError,
                       mbOK);
            return;
        }
        // The sheet preview's window serves as a plain picture window.
        TdlgPrintThumbPreview preview(frame, QStringLiteral("Preview"), this);
        preview.exec();
    });
    // The link's own target, "more", is just a placeholder that makes the text clickable; the
    // address opened is the constant.
    connect(lnkMoreFrames, &QLabel::linkActivated, this,
            [] { LaunchDocument(MoreFramesAddress, MessageBoxHost()); });
    // The combo box has stood at index 0 since its first item was added, so this sends no change
    // signal. UpdateBorderControls is therefore called directly to set the first state.
    SetBorderType(TBorderType::Colour);
    UpdateBorderControls();
}

TBorderType TAddBorderDialog::BorderType() const
{
    return static_cast<TBorderType>(cmbBorderType->currentIndex());
}

void TAddBorderDialog::SetBorderType(TBorderType type)
{
    // A real change of index reaches UpdateBorderControls through the signal, so switching to the
    // frame type here may fill the list and show its error message.
    cmbBorderType->setCurrentIndex(static_cast<int>(type));
}

void TAddBorderDialog::FillFrames()
{
    // Each item carries the full path as its data, since the caption is shortened and several
    // files can share one. Preview and ApplyBorder read the path from there. If the folder yields
    // nothing the list stays empty, so the next change to this type searches and reports again.
    const QStringList files = PictureFilesIn(FFramesFolder, QStringLiteral("*"));
    for (const QString &file : files)
        cmbPictureFrame->addItem(MainImageListIcon(PictureFrameImage), PictureFrameCaption(file), file);
    if (files.isEmpty())
        MessageDlg(QStringLiteral("No picture frames files could be found.  Please reinstall DVD Vantelo."),
                   TMsgDlgType::mtError, mbOK);
    else
        cmbPictureFrame->setCurrentIndex(0);
}

void TAddBorderDialog::UpdateBorderControls()
{
    const TBorderType type = BorderType();
    const bool colour = type == TBorderType::Colour;
    const bool texture = type == TBorderType::Texture;
    const bool frame = type == TBorderType::PictureFrame;
    lblStyle->setText(colour    ? QStringLiteral("Color:")
                      : texture ? QStringLiteral("Filename:")
                                : QStringLiteral("Frame:"));
    cmbColor->setVisible(colour);
    edtTexturefilename->setVisible(texture);
    btnOpen->setVisible(texture);
    cmbPictureFrame->setVisible(frame);
    btnViewFrame->setVisible(frame);
    // A picture frame brings its own width.
    spnColorWidth->setVisible(!frame);
    lblWidth->setVisible(!frame);
    // Filled before the line below counts the frames; the other way round the download link would
    // be judged on an empty list. Later visits reuse the list.
    if (frame && cmbPictureFrame->count() == 0)
        FillFrames();
    lnkMoreFrames->setVisible(frame && cmbPictureFrame->count() < FewFrames);
}

void TAddBorderDialog::done(int result)
{
    // An index below 0 means that no frame was found. Cancel is not checked, so the user can leave
    // the dialog in that state.
    if (result == QDialog::Accepted && BorderType() == TBorderType::PictureFrame &&
        cmbPictureFrame->currentIndex() < 0) {
        MessageDlg(QStringLiteral("You have not selected a picture frame."), TMsgDlgType::mtInformation,
                   mbOK);
        // Returning without calling the base class keeps the dialog open for another choice.
        return;
    }
    // A textured border needs its texture: without it the border would come out in the hidden colour.
    if (result == QDialog::Accepted && BorderType() == TBorderType::Texture) {
        // Trimmed here exactly as in ApplyBorder, so the path that was checked is the one that
        // gets used. A folder fails the test as a missing file does.
        const QString texture = edtTexturefilename->text().trimmed();
        if (texture.isEmpty() || !QFileInfo(texture).isFile()) {
            MessageDlg(texture.isEmpty()
                           ? QStringLiteral("You have not selected a texture file.")
                           : QStringLiteral("The texture file, %1, could not be found.").arg(texture),
                       TMsgDlgType::mtInformation, mbOK);
            return;
        }
    }
    QDialog::done(result);
}

void TAddBorderDialog::ApplyBorder(QImage &bitmap) const
{
    TIEFunctions ie;
    // The width box keeps its value while hidden, but a picture frame makes no use of it.
    const int width = spnColorWidth->value();
    switch (BorderType()) {
    case TBorderType::Colour:
        ie.AddBorder(bitmap, width, false, QString(), cmbColor->ColorValue(), width);
        break;
    case TBorderType::Texture:
        ie.AddBorder(bitmap, width, false, edtTexturefilename->text().trimmed(), cmbColor->ColorValue(),
                     width);
        break;
    case TBorderType::PictureFrame:
        (void)ie.AddFrameImage(bitmap, cmbPictureFrame->currentData().toString(), -1);
        break;
    }
}

} // namespace vtl
