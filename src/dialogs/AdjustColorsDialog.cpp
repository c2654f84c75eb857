#include "dialogs/AdjustColorsDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vtl {

namespace {

constexpr int PreviewWidth = 360;
constexpr int PreviewHeight = 270;

QSlider *MakeSlider(QWidget *parent, const char *name, int minimum, int maximum, int value)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QString::fromLatin1(name));
    slider->setRange(minimum, maximum);
    slider->setValue(value);
    slider->setMinimumWidth(200);
    return slider;
}

// The selection at the preview's scale.
TPictureArea ScaledArea(const TPictureArea &area, double scale)
{
    if (area.IsEmpty())
        return {};
    const QRectF b = area.Bounds;
    const QRect bounds =
        QRectF(b.left() * scale, b.top() * scale, b.width() * scale, b.height() * scale).toAlignedRect();
    TPictureArea scaled{bounds.isEmpty() ? QRect(bounds.topLeft(), QSize(1, 1)) : bounds, QImage()};
    if (!area.Mask.isNull())
        scaled.Mask = area.Mask.scaled(scaled.Bounds.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return scaled;
}

} // namespace

TAdjustColorsDialog::TAdjustColorsDialog(QWidget *parent, const QImage &picture, const TPictureArea &area,
                                         TAdjustPage page)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgAdjustColors"));
    setWindowTitle(page == TAdjustPage::Colors ? QStringLiteral("Adjust Colors") : QStringLiteral("Effects"));
    FBase = picture.scaled(PreviewWidth, PreviewHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_RGB32);
    const double scale = picture.width() > 0 ? double(FBase.width()) / picture.width() : 1.0;
    FArea = ScaledArea(area, scale);

    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    Pages = new QTabWidget(this);
    left->addWidget(Pages);

    auto *colours = new QWidget(Pages);
    auto *form = new QFormLayout(colours);
    sldBrightness = MakeSlider(colours, "sldBrightness", -100, 100, 0);
    sldContrast = MakeSlider(colours, "sldContrast", -100, 100, 0);
    sldHue = MakeSlider(colours, "sldHue", -180, 180, 0);
    sldSaturation = MakeSlider(colours, "sldSaturation", -100, 100, 0);
    sldGamma = MakeSlider(colours, "sldGamma", 10, 500, 100);
    chkEqualize = new QCheckBox(QStringLiteral("Equalize"), colours);
    chkEqualize->setObjectName(QStringLiteral("chkEqualize"));
    chkEqualize->setToolTip(QStringLiteral("Spread the brightness evenly over the whole range"));
    form->addRow(QStringLiteral("Brightness:"), sldBrightness);
    form->addRow(QStringLiteral("Contrast:"), sldContrast);
    form->addRow(QStringLiteral("Hue:"), sldHue);
    form->addRow(QStringLiteral("Saturation:"), sldSaturation);
    form->addRow(QStringLiteral("Gamma:"), sldGamma);
    form->addRow(chkEqualize);
    Pages->addTab(colours, QStringLiteral("Colors"));

    auto *effects = new QWidget(Pages);
    auto *effectsForm = new QFormLayout(effects);
    sldBlur = MakeSlider(effects, "sldBlur", 0, 20, 0);
    sldSharpen = MakeSlider(effects, "sldSharpen", 0, 10, 0);
    effectsForm->addRow(QStringLiteral("Blur:"), sldBlur);
    effectsForm->addRow(QStringLiteral("Sharpen:"), sldSharpen);
    Pages->addTab(effects, QStringLiteral("Effects"));
    Pages->setCurrentIndex(page == TAdjustPage::Colors ? 0 : 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *reset = buttons->addButton(QStringLiteral("Reset"), QDialogButtonBox::ResetRole);
    reset->setObjectName(QStringLiteral("btnReset"));
    left->addWidget(buttons);
    layout->addLayout(left);

    lblPreview = new QLabel(this);
    lblPreview->setObjectName(QStringLiteral("lblPreview"));
    lblPreview->setFixedSize(PreviewWidth, PreviewHeight);
    lblPreview->setAlignment(Qt::AlignCenter);
    lblPreview->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(lblPreview);

    for (QSlider *slider : {sldBrightness, sldContrast, sldHue, sldSaturation, sldGamma, sldBlur, sldSharpen})
        connect(slider, &QSlider::valueChanged, this, &TAdjustColorsDialog::UpdatePreview);
    connect(chkEqualize, &QCheckBox::toggled, this, &TAdjustColorsDialog::UpdatePreview);
    connect(reset, &QPushButton::clicked, this, &TAdjustColorsDialog::Reset);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    UpdatePreview();
}

TColorAdjustment TAdjustColorsDialog::Adjustment() const
{
    TColorAdjustment a;
    a.Brightness = sldBrightness->value();
    a.Contrast = sldContrast->value();
    a.Hue = sldHue->value();
    a.Saturation = sldSaturation->value();
    a.Gamma = sldGamma->value() / 100.0;
    a.Equalize = chkEqualize->isChecked();
    a.BlurRadius = sldBlur->value();
    a.Sharpen = sldSharpen->value();
    return a;
}

void TAdjustColorsDialog::Reset()
{
    for (QSlider *slider : {sldBrightness, sldContrast, sldHue, sldSaturation, sldBlur, sldSharpen})
        slider->setValue(0);
    sldGamma->setValue(100);
    chkEqualize->setChecked(false);
}

void TAdjustColorsDialog::UpdatePreview()
{
    FPreview = FBase;
    AdjustPicture(FPreview, Adjustment(), FArea);
    lblPreview->setPixmap(QPixmap::fromImage(FPreview));
}

} // namespace vtl
