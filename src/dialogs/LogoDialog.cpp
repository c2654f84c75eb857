/*
 * Lets the user edit one logo setting through a modal dialog and see the result on a small sample
 * frame. EditLogo loads the caller's value into the controls, runs the dialog and reads the
 * controls back after OK. The controls themselves hold the state: the preview and the final result
 * both come from GetLogoDisplay, so they agree. A change of file, position or size redraws the
 * preview, and the first drawing waits until the dialog is shown. OK goes through a check of the
 * file that can keep the dialog open.
 */
#include "dialogs/LogoDialog.h"
#include "render/IEFunctions.h"
#include "utility/widgets/DialogUtils.h"

#include "dialogs/DialogButtons.h"
#include "editor/ProjectSubOptions.h"
#include "model/ProjectTypes.h"
#include "output/LogoPainter.h"
#include "platform/Dialogs.h"
#include "render/widgets/ImageView.h"
#include "render/widgets/OpenImageDialog.h"
#include "utility/widgets/BitBtn.h"
#include "utility/widgets/ListRoutine.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vtl {

TdlgLogo::TdlgLogo(QWidget *owner)
    : QDialog(owner)
    , FLogoPainter(std::make_unique<TLogoPainter>())
{
    setObjectName(QStringLiteral("dlgLogo"));
    setWindowTitle(QStringLiteral("Slideshow Logo"));
    auto *form = new QFormLayout;
    edtLogoFilename = new QLineEdit(this);
    edtLogoFilename->setObjectName(QStringLiteral("edtLogoFilename"));
    edtLogoFilename->setToolTip(QStringLiteral(
        "The image file to display (Note: The color of the bottom left pixel will be transparent)"));
    auto *browse = new QPushButton(QStringLiteral("Browse..."), this);
    browse->setObjectName(QStringLiteral("btnLogoFilename"));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(edtLogoFilename, 1);
    fileRow->addWidget(browse);
    form->addRow(QStringLiteral("Filename:"), fileRow);
    cmbLogoPosition = new QComboBox(this);
    cmbLogoPosition->setObjectName(QStringLiteral("cmbLogoPosition"));
    // The row number is what gets stored as LogoPosition, so the order of these texts carries
    // meaning: 0 is Top Left, 5 is Bottom Right. Reordering them would change what a stored logo
    // means.
    cmbLogoPosition->addItems({QStringLiteral("Top Left"), QStringLiteral("Top Center"),
                               QStringLiteral("Top Right"), QStringLiteral("Bottom Left"),
                               QStringLiteral("Bottom Center"), QStringLiteral("Bottom Right")});
    // Counted from 0, row 4 is Bottom Center.
    cmbLogoPosition->setCurrentIndex(4);
    form->addRow(QStringLiteral("Position:"), cmbLogoPosition);
    spnLogoSize = new QSpinBox(this);
    spnLogoSize->setObjectName(QStringLiteral("spnLogoSize"));
    spnLogoSize->setRange(1, 1000);
    spnLogoSize->setSingleStep(10);
    spnLogoSize->setValue(100);
    spnLogoSize->setSuffix(QStringLiteral(" %"));
    form->addRow(QStringLiteral("Logo Size:"), spnLogoSize);
    iePreview = new TImageView(this);
    iePreview->setObjectName(QStringLiteral("iePreview"));
    iePreview->SetBackgroundColor(QColor(113, 111, 100));
    iePreview->setMinimumSize(240, 160);
    form->addRow(QStringLiteral("Preview:"), iePreview);
    TsitBitBtn *ok = nullptr;
    TsitBitBtn *cancel = nullptr;
    QHBoxLayout *buttons = CreateOKCancelRow(this, ok, cancel);
    // OK checks the file first.
    ok->SetModalResult(mrNone);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The signals are connected after the starting values are set, so filling the controls above
    // calls no handler.
    connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(browse, &QPushButton::clicked, this, [this] { btnLogoFilenameClick(); });
    connect(edtLogoFilename, &QLineEdit::textChanged, this, [this] { UpdateLogoPreview(); });
    connect(spnLogoSize, &QSpinBox::valueChanged, this, [this] { UpdateLogoPreview(); });
    connect(cmbLogoPosition, &QComboBox::currentIndexChanged, this, [this] { UpdateLogoPreview(); });
}

// Defined here because the header only declares TLogoPainter, and the unique_ptr needs the
// complete type to delete it.
TdlgLogo::~TdlgLogo() = default;

void TdlgLogo::SetLogoDisplay(const TLogoDisplay &logo)
{
    // Each setter here may fire UpdateLogoPreview, which returns at once while the dialog is still
    // hidden. The spin box also limits the size to 1 to 1000, so a stored 1500 would come back
    // from GetLogoDisplay as 1000.
    SetComboIndexBounded(*cmbLogoPosition, logo.LogoPosition);
    // A logo never set up is shown at its own size, not at 1 %.
    spnLogoSize->setValue(logo.LogoSize > 0 ? logo.LogoSize : 100);
    edtLogoFilename->setText(logo.LogoFilename);
}

TLogoDisplay TdlgLogo::GetLogoDisplay() const
{
    TLogoDisplay logo;
    logo.LogoEnabled = true;
    logo.LogoFilename = edtLogoFilename->text();
    logo.LogoPosition = cmbLogoPosition->currentIndex();
    logo.LogoSize = spnLogoSize->value();
    return logo;
}

void TdlgLogo::UpdateLogoPreview()
{
    if (!isVisible())
        return;
    // A frame of the show in small: the logo at its position and size, as the show draws it on a
    // frame of the DVD size.
    QImage frame(720, 540, QImage::Format_RGB32);
    frame.fill(QColor(113, 111, 100));
    TLogoDisplay logo = GetLogoDisplay();
    // GetLogoDisplay reports the logo as enabled even with no file, so the preview decides by the
    // file name: an empty one leaves the plain background.
    logo.LogoEnabled = !logo.LogoFilename.isEmpty();
    if (logo.LogoEnabled) {
        // The painter lives in this block so that it has finished with the frame before the view
        // receives it.
        QPainter canvas(&frame);
        (void)FLogoPainter->Draw(canvas, frame.rect(), DefaultFrameCaptions().CaptionMargin, logo);
    }
    iePreview->SetImage(frame);
    iePreview->Fit();
}

void TdlgLogo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The changes made before showing drew nothing, so the first preview is drawn here, when
    // isVisible is already true.
    UpdateLogoPreview();
}

void TdlgLogo::btnOKClick()
{
    // An empty text means the file is accepted. Otherwise the text is shown and the dialog stays
    // open, which works because the button's own modal result is mrNone and only done closes it
    // with OK.
    const QString refusal = CheckLogoFile(edtLogoFilename->text());
    if (!refusal.isEmpty()) {
        MessageDlg(refusal, TMsgDlgType::mtInformation, mbOK);
        return;
    }
    done(mrOk);
}

void TdlgLogo::btnLogoFilenameClick()
{
    QString file;
    if (ExecuteOpenImageDialog(
            {.Title = QStringLiteral("Select a Texture File"), .FileName = edtLogoFilename->text()}, file))
        edtLogoFilename->setText(file);
}

bool EditLogo(QWidget *owner, TLogoDisplay &logo)
{
    TdlgLogo dialog(owner);
    dialog.SetLogoDisplay(logo);
    if (dialog.exec() != mrOk)
        return false;
    // Reached only after OK; on cancel the caller's logo keeps its old value.
    logo = dialog.GetLogoDisplay();
    return true;
}

} // namespace vtl
