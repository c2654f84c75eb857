/*
 * Edits a page background and shows every change on the page's edit frame at once, so the page
 * itself is the main preview. The state lives in FChoice: a control's signal changes it, then
 * ToFrame writes it back into the controls through ShowChoice and on to the frame. FLoading is set
 * while the code fills the controls, so that their signals are not taken for edits by the user. OK
 * stores the choice as the default background, while Cancel puts back FSaved, the state taken when
 * the dialog was built.
 */
#include "dialogs/PageBackgroundDialog.h"

#include "dialogs/DialogButtons.h"
#include "model/Globals.h"
#include "pages/widgets/PageEditFrame.h"
#include "platform/Dialogs.h"
#include "render/IEFunctions.h"
#include "utility/FileRoutine.h"
#include "utility/ImageRoutine.h"
#include "utility/widgets/ColorComboBox.h"
#include "utility/widgets/DialogUtils.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vtl {

// The frame is held by reference and changed from the signal handlers, so it must outlive the
// dialog. The controls are built and filled first and connected last.
TdlgTitlePageBackground::TdlgTitlePageBackground(TfrmTitlePageEditor_EditFrame &frame, QString texturesFolder,
                                                 QWidget *parent)
    : QDialog(parent)
    , FFrame(frame)
    , FTexturesFolder(std::move(texturesFolder))
{
    setObjectName(QStringLiteral("dlgTitlePageBackground"));
    setWindowTitle(QStringLiteral("Background"));
    setAcceptDrops(true);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    rbColor = new QRadioButton(QStringLiteral("Color"), this);
    rbColor->setObjectName(QStringLiteral("rbColor"));
    rbTexture = new QRadioButton(QStringLiteral("Texture"), this);
    rbTexture->setObjectName(QStringLiteral("rbTexture"));
    form->addRow(rbColor);
    cmbBGStyle = new QComboBox(this);
    cmbBGStyle->setObjectName(QStringLiteral("cmbBGStyle"));
    cmbBGStyle->addItems(BackgroundStyleNames());
    form->addRow(QStringLiteral("Style:"), cmbBGStyle);
    clrColor1 = new TColorComboBox(this);
    clrColor1->setObjectName(QStringLiteral("clrColor1"));
    form->addRow(QStringLiteral("Color 1:"), clrColor1);
    clrColor2 = new TColorComboBox(this);
    clrColor2->setObjectName(QStringLiteral("clrColor2"));
    form->addRow(QStringLiteral("Color 2:"), clrColor2);
    form->addRow(rbTexture);
    auto *textureRow = new QHBoxLayout;
    edtTexture = new QLineEdit(this);
    edtTexture->setObjectName(QStringLiteral("edtTexture"));
    edtTexture->setReadOnly(true);
    auto *browse = new QPushButton(QStringLiteral("Browse..."), this);
    textureRow->addWidget(edtTexture);
    textureRow->addWidget(browse);
    form->addRow(textureRow);
    cmbImageDrawMethod = new QComboBox(this);
    cmbImageDrawMethod->setObjectName(QStringLiteral("cmbImageDrawMethod"));
    cmbImageDrawMethod->addItems(
        {QStringLiteral("Tile"), QStringLiteral("Stretch"), QStringLiteral("Center")});
    form->addRow(QStringLiteral("Layout:"), cmbImageDrawMethod);
    iePreview = new QWidget(this);
    iePreview->setObjectName(QStringLiteral("iePreview"));
    iePreview->setFixedSize(240, 120);
    // The preview is a plain QWidget without a class of its own; eventFilter catches its paint
    // events and draws it.
    iePreview->installEventFilter(this);
    form->addRow(iePreview);
    layout->addLayout(CreateOKCancelRow(this, {.Closing = TRowClosing::AcceptReject}));

    FChoice.Color1 = frame.BackgroundColor1;
    FChoice.Color2 = frame.BackgroundColor2;
    // Two equal colours count as the single colour style. Otherwise the style is the gradient
    // direction plus one, so direction 2 becomes style 3, and reject takes the one off again.
    FChoice.Style =
        frame.BackgroundColor1 == frame.BackgroundColor2 ? SingleColorStyle : frame.GradientDirection + 1;
    FChoice.TextureFile = frame.GetBackgroundFile();
    FChoice.Source = frame.ShowTexture() ? TBackgroundSource::Texture : TBackgroundSource::Color;
    FChoice.DrawMethod = frame.DrawMethod;
    // This copy must be taken before the first edit, since every edit goes straight to the frame
    // and reject has nothing else to restore from.
    FSaved = FChoice;
    ShowChoice();
    FLoading = false;

    // An unchanged colour ends here, which spares the frame a needless redraw.
    connect(clrColor1, &TColorComboBox::OnChange, this, [this] {
        if (FLoading || clrColor1->ColorValue() == FChoice.Color1)
            return;
        ChangeBackgroundColour(FChoice, TBackgroundColour::First, clrColor1->ColorValue());
        ToFrame();
    });
    connect(clrColor2, &TColorComboBox::OnChange, this, [this] {
        if (FLoading || clrColor2->ColorValue() == FChoice.Color2)
            return;
        ChangeBackgroundColour(FChoice, TBackgroundColour::Second, clrColor2->ColorValue());
        ToFrame();
    });
    connect(cmbBGStyle, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (FLoading)
            return;
        ChangeBackgroundStyle(FChoice, index);
        ToFrame();
    });
    connect(cmbImageDrawMethod, &QComboBox::currentIndexChanged, this, [this](int index) {
        const TTextureDrawMethod method = TextureDrawMethodFromCode(index, FChoice.DrawMethod);
        if (FLoading || method == FChoice.DrawMethod)
            return;
        ChangeBackgroundLayout(FChoice, method);
        ToFrame();
    });
    // One connection serves both radio buttons: they share a parent and exclude each other, so
    // choosing Texture also toggles rbColor, with on being false.
    connect(rbColor, &QRadioButton::toggled, this, [this](bool on) {
        if (FLoading)
            return;
        FChoice.Source = on ? TBackgroundSource::Color : TBackgroundSource::Texture;
        ToFrame();
    });
    connect(browse, &QPushButton::clicked, this, [this] {
        QString file;
        ShowOpenDialog(QStringLiteral("Select a Texture File"), PictureOpenFilter(), BrowseStart(), file,
                       QString());
        // An empty name means that no file was picked, and the present choice stays.
        if (!file.isEmpty())
            SetTextureFile(file);
    });
}

// Copies FChoice into the controls. Without FLoading, setting the style box would run its handler,
// which calls ToFrame and so this method again, while the later controls still show old values.
void TdlgTitlePageBackground::ShowChoice()
{
    const bool loading = FLoading;
    FLoading = true;
    rbColor->setChecked(FChoice.Source == TBackgroundSource::Color);
    rbTexture->setChecked(FChoice.Source == TBackgroundSource::Texture);
    cmbBGStyle->setCurrentIndex(FChoice.Style);
    clrColor1->SetColorValue(FChoice.Color1);
    clrColor2->SetColorValue(FChoice.Color2);
    edtTexture->setText(FChoice.TextureFile);
    cmbImageDrawMethod->setCurrentIndex(TextureDrawMethodCode(FChoice.DrawMethod));
    // The earlier value is put back, not simply false: during construction FLoading has to stay on
    // until the constructor itself clears it.
    FLoading = loading;
    LoadPreview();
}

// With a texture chosen this is the full name of the file, not its folder.
QString TdlgTitlePageBackground::BrowseStart() const
{
    return FChoice.TextureFile.isEmpty() ? FTexturesFolder : FChoice.TextureFile;
}

// Reads the picture only when the file name differs from the last one, so that colour and style
// edits cost no file access. The name is remembered before loading, so a file that cannot be read
// is not tried again on each edit. An empty name always goes on, to clear the picture.
void TdlgTitlePageBackground::LoadPreview()
{
    if (FPreviewFile == FChoice.TextureFile && !FPreviewFile.isEmpty())
        return;
    FPreviewFile = FChoice.TextureFile;
    // No file, or one that cannot be read, leaves the preview empty.
    FPreviewPicture = QImage();
    if (!FPreviewFile.isEmpty() && !LoadBitmapFromFile(FPreviewPicture, FPreviewFile))
        FPreviewPicture = QImage();
    iePreview->update();
}

// Draws the tiled texture over the base colour, with a thin border. Returning true ends the
// handling of the paint event; all other events go on to QDialog.
bool TdlgTitlePageBackground::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == iePreview && event->type() == QEvent::Paint) {
        QPainter painter(iePreview);
        painter.fillRect(iePreview->rect(), palette().color(QPalette::Base));
        if (!FPreviewPicture.isNull())
            painter.drawTiledPixmap(iePreview->rect(), QPixmap::fromImage(FPreviewPicture));
        painter.setPen(palette().color(QPalette::Mid));
        // A one pixel pen draws the right and bottom edges one pixel beyond the rectangle's size.
        // In the 240 x 120 preview the reduced rectangle puts them on column 239 and row 119,
        // which are still inside.
        painter.drawRect(iePreview->rect().adjusted(0, 0, -1, -1));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Every edit ends here. The controls are refreshed first, because one change can alter several
// parts of the choice: a dropped file also switches the source to Texture.
void TdlgTitlePageBackground::ToFrame()
{
    ShowChoice();
    FFrame.BackgroundColor1 = FChoice.Color1;
    FFrame.BackgroundColor2 = BackgroundSecondColour(FChoice);
    FFrame.GradientDirection = BackgroundGradientDirection(FChoice);
    FFrame.DrawMethod = FChoice.DrawMethod;
    if (FChoice.TextureFile != FFrame.GetBackgroundFile())
        FFrame.SetBackgroundFile(FChoice.TextureFile);
    // Texture may be selected before a file is chosen. The frame then goes on showing the colours,
    // and accept refuses to close in that state.
    const bool texture = FChoice.Source == TBackgroundSource::Texture && !FChoice.TextureFile.isEmpty();
    FFrame.SetShowTexture(texture);
    FFrame.RefreshBackground(true);
    FFrame.update();
}

// Choosing a file also selects the texture source, even if Color was active; an empty name goes
// back to the colours.
void TdlgTitlePageBackground::SetTextureFile(const QString &file)
{
    FChoice.TextureFile = file;
    FChoice.Source = file.isEmpty() ? TBackgroundSource::Color : TBackgroundSource::Texture;
    ToFrame();
}

// Any dragged URL is let in here; whether it yields a usable file is decided on the drop.
void TdlgTitlePageBackground::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TdlgTitlePageBackground::dropEvent(QDropEvent *event)
{
    QStringList files;
    // Only the first of several dropped files is used. The list is read only after GetDroppedFiles
    // has reported success, because first() needs at least one entry.
    if (GetDroppedFiles(event->mimeData(), files))
        SetTextureFile(files.first());
}

// The frame already carries the choice, so OK only has to store it as the default for title pages.
// A texture choice without a file gets a message and the dialog stays open.
void TdlgTitlePageBackground::accept()
{
    if (FChoice.Source == TBackgroundSource::Texture && FChoice.TextureFile.isEmpty()) {
        MessageDlg(QStringLiteral("You have not selected a texture file to use."), TMsgDlgType::mtInformation,
                   mbOK);
        return;
    }
    AppSettings().DefaultTitleBackground = DefaultBackgroundText(FChoice);
    QDialog::accept();
}

// Esc and the window's close button arrive here too, as QDialog turns both into a reject.
void TdlgTitlePageBackground::reject()
{
    FChoice = FSaved;
    // The picture first: a new one starts from the project's colour, the saved colours come after.
    FFrame.SetBackgroundFile(FSaved.TextureFile);
    FFrame.BackgroundColor1 = FSaved.Color1;
    FFrame.BackgroundColor2 = FSaved.Color2;
    FFrame.GradientDirection = FSaved.Style > 0 ? FSaved.Style - 1 : FFrame.GradientDirection;
    FFrame.DrawMethod = FSaved.DrawMethod;
    FFrame.SetShowTexture(FSaved.Source == TBackgroundSource::Texture);
    FFrame.update();
    QDialog::reject();
}

// Runs the dialog modally. The frame changes while it is open; the result only tells whether the
// changes were kept (true) or taken back (false).
bool RunBackgroundDialog(TfrmTitlePageEditor_EditFrame &frame, const QString &texturesFolder, QWidget *parent)
{
    TdlgTitlePageBackground dialog(frame, texturesFolder, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace vtl
