/*
 * Lets the user choose a rotation or a flip for a photo and shows the result on a small copy. The
 * buttons and the angle box hold the choice, with just the background colour kept in a field.
 * Changes lead to UpdatePreview, which applies the values from Transform to a fresh copy of
 * FRestorePoint, so the picture passed in is not altered.
 */
#include "dialogs/RotateDialog.h"

#include "platform/Graphics.h"
#include "render/widgets/ImageView.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vtl {

namespace {

constexpr int RotatePreviewWidth = 220;

void ShowColour(QPushButton *button, const QColor &colour)
{
    QPixmap swatch(24, 12);
    swatch.fill(colour);
    button->setIcon(QIcon(swatch));
}

} // namespace

TRotateDialog::TRotateDialog(QWidget *parent, const QImage &picture, const QColor &background,
                             bool showPreview)
    : QDialog(parent)
    , FBackground(background)
{
    setWindowTitle(QStringLiteral("Transform Photo"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    rdbrotate = new QRadioButton(QStringLiteral("Rotate"), this);
    rdbrotate->setChecked(true);
    spnRotate = new QSpinBox(this);
    // A full turn either way is allowed, negative angles turning anticlockwise, and the arrows
    // move by quarter turns.
    spnRotate->setRange(-360, 360);
    spnRotate->setSingleStep(90);
    spnRotate->setValue(90);
    auto *degrees = new QPushButton(QStringLiteral("degrees clockwise"), this);
    degrees->setFlat(true);
    rdbFlipHorz = new QRadioButton(QStringLiteral("Flip horizontally"), this);
    rdbFlipVert = new QRadioButton(QStringLiteral("Flip vertically"), this);
    lblBGColor = new QLabel(QStringLiteral("Background color:"), this);
    cmbBGColor = new QPushButton(this);
    ShowColour(cmbBGColor, FBackground);
    grid->addWidget(rdbrotate, 0, 0);
    grid->addWidget(spnRotate, 0, 1);
    grid->addWidget(degrees, 0, 2);
    grid->addWidget(lblBGColor, 1, 1);
    grid->addWidget(cmbBGColor, 1, 2);
    grid->addWidget(rdbFlipHorz, 2, 0);
    grid->addWidget(rdbFlipVert, 3, 0);
    layout->addLayout(grid);
    auto *group = new QGroupBox(QStringLiteral("Preview"), this);
    auto *groupLayout = new QVBoxLayout(group);
    iePreview = new TImageView(group);
    iePreview->setMinimumSize(RotatePreviewWidth, RotatePreviewWidth * 3 / 4);
    iePreview->SetBackgroundColor(palette().button().color());
    groupLayout->addWidget(iePreview);
    layout->addWidget(group);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The preview works on a copy resampled to its width.
    iePreview->setVisible(showPreview);
    if (showPreview && !picture.isNull() && picture.width() > 0) {
        // The height keeps the picture's shape: 4000 by 3000 gives 3000 * 220 / 4000 = 165. A
        // strip of 5000 by 10 would give 0 and so a null image, hence the minimum of 1.
        const int h = std::max(1, picture.height() * RotatePreviewWidth / picture.width());
        FRestorePoint =
            picture.scaled(RotatePreviewWidth, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    for (QRadioButton *r : {rdbrotate, rdbFlipHorz, rdbFlipVert})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // A new choice toggles two buttons, one off and one on. Reacting just to the one
            // switched on draws the preview once.
            if (on)
                UpdatePreview();
        });
    auto selectRotate = [this] {
        // If Rotate was off, this already updates the preview through the toggled signal. The call
        // after it is needed for when Rotate was on and only the angle changed.
        rdbrotate->setChecked(true);
        UpdatePreview();
    };
    connect(spnRotate, &QSpinBox::valueChanged, this, selectRotate);
    connect(degrees, &QPushButton::clicked, this, selectRotate);
    connect(cmbBGColor, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(FBackground, this);
        // A cancelled colour dialog returns an invalid colour, which leaves the background as it
        // was.
        if (chosen.isValid())
            SetBackground(chosen);
    });
    UpdatePreview();
}

// A background is needed only where turning leaves bare corners: 45 % 90 is 45, so yes, while -270
// % 90 is 0, so no. Negative angles such as -45 leave a non-zero remainder too.
bool TRotateDialog::BackgroundEnabled() const
{
    return rdbrotate->isChecked() && spnRotate->value() % 90 != 0;
}

void TRotateDialog::SetBackground(const QColor &colour)
{
    FBackground = colour;
    ShowColour(cmbBGColor, colour);
    UpdatePreview();
}

// The three radio buttons share a parent and exclude each other, so one of the three flags is set.
// The angle and the background are filled in even for a flip.
TImageTransform TRotateDialog::Transform() const
{
    TImageTransform t;
    t.Rotate = rdbrotate->isChecked();
    t.Angle = spnRotate->value();
    t.Background = QColorToColor(FBackground);
    t.FlipHorizontal = rdbFlipHorz->isChecked();
    t.FlipVertical = rdbFlipVert->isChecked();
    return t;
}

void TRotateDialog::UpdatePreview()
{
    const bool enabled = BackgroundEnabled();
    lblBGColor->setEnabled(enabled);
    cmbBGColor->setEnabled(enabled);
    // The test is isVisibleTo because the constructor calls this before the dialog is shown, when
    // isVisible would still be false and the first preview would be missing.
    if (!iePreview->isVisibleTo(this) || FRestorePoint.isNull())
        return;
    iePreview->SetBackgroundColor(enabled ? FBackground : palette().button().color());
    // Starting from the unturned copy keeps changes from adding up: 90 followed by 180 shows 180
    // degrees, not 270.
    QImage preview = FRestorePoint;
    TIEFunctions ie;
    TImageTransform t = Transform();
    t.HighQuality = true;
    if (!enabled)
        t.Background = QColorToColor(palette().button().color());
    // If the transformation fails, the view keeps the picture it had.
    if (ie.TransformBitmap(preview, t))
        iePreview->SetImage(preview);
    iePreview->Fit();
}

} // namespace vtl
