/*
 * Builds a tabbed dialog whose controls together describe one picture adjustment, and shows its
 * effect on a copy fitted to the preview. The constructor creates the pages of both commands and
 * hides those the chosen command does not use, because Adjustment() reads controls from every
 * page. A changed control leads to UpdatePreview(), which collects the values, applies them to a
 * fresh copy of FBase and then brings the FFT page up to date. ChoosePreset() and Reset() set many
 * controls with their signals blocked and refresh once at the end. Tab order and combo box order
 * both matter, since their indices are used as enum values.
 */
#include "dialogs/AdjustColorsDialog.h"

#include "platform/Graphics.h"
#include "utility/widgets/ColorComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>
#include <vector>

namespace vtl {

namespace {

// These two bound the area that FBase is fitted into and also fix the size of the preview label,
// so an ungrown preview is shown pixel for pixel.
constexpr int PreviewWidth = 360;
constexpr int PreviewHeight = 270;
constexpr int SpectrumSize = 200;

QSlider *MakeSlider(QWidget *parent, const char *name, int minimum, int maximum, int value)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QString::fromLatin1(name));
    // The range has to come before the value, because Qt clamps a value to the current range. With
    // the default range of 0 to 99, a gamma start of 100 would become 99.
    slider->setRange(minimum, maximum);
    slider->setValue(value);
    slider->setMinimumWidth(200);
    return slider;
}

// A row of form: a slider with its label and an optional hint.
QSlider *AddSliderRow(QFormLayout *form, const QString &label, const char *name, int minimum, int maximum,
                      int value, const QString &hint = {})
{
    // The form was installed on its page by AddFormPage(), so parentWidget() is that page, which
    // then owns the slider.
    QSlider *slider = MakeSlider(form->parentWidget(), name, minimum, maximum, value);
    if (!hint.isEmpty())
        slider->setToolTip(hint);
    form->addRow(label, slider);
    return slider;
}

// A new page of labelled rows.
QFormLayout *AddFormPage(QTabWidget *pages, const QString &title)
{
    auto *page = new QWidget(pages);
    auto *form = new QFormLayout(page);
    pages->addTab(page, title);
    return form;
}

// The user filter's ready-made kernels (name, weights, divisor, bias); "Custom" keeps what is typed.
struct TFilterPreset
{
    const char *Name;
    TUserFilter Filter;
};

// Weights run row by row through the 3x3 square. The Soften weights add up to 9 and are divided by
// 9, and those of Sharpen add up to 5 - 4 = 1, so an even area keeps its brightness. The weights
// of Find Edges and Relief add up to 0, which leaves an even area at the bias: 0 for the first,
// 128 for the second. The position here is also the index in cmbFilterPreset.
const std::array<TFilterPreset, 6> FilterPresets{{
    {"Custom", {}},
    {"Soften", {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 9, 0}},
    {"Sharpen", {{0, -1, 0, -1, 5, -1, 0, -1, 0}, 1, 0}},
    {"Find Edges", {{-1, -1, -1, -1, 8, -1, -1, -1, -1}, 1, 0}},
    {"Emboss", {{-2, -1, 0, -1, 1, 1, 0, 1, 2}, 1, 0}},
    {"Relief", {{-1, -1, 0, -1, 0, 1, 0, 1, 1}, 1, 128}},
}};

// The selection at the preview's scale.
TPictureArea ScaledArea(const TPictureArea &area, double scale)
{
    // An empty selection has to leave here, or the one-pixel minimum below would turn it into a
    // real one.
    if (area.IsEmpty())
        return {};
    const QRectF b = area.Bounds;
    // Rounds outwards so that partly covered pixels stay selected. At scale 0.36, a left edge of
    // 10 and a width of 50 give 3.6 to 21.6, which becomes 3 to 22, a width of 19.
    const QRect bounds =
        QRectF(b.left() * scale, b.top() * scale, b.width() * scale, b.height() * scale).toAlignedRect();
    TPictureArea scaled{bounds.isEmpty() ? QRect(bounds.topLeft(), QSize(1, 1)) : bounds, QImage()};
    // The mask is stretched to the rounded bounds rather than by the scale, so that both have
    // exactly the same size. The fast transformation picks existing mask values and does not blend
    // neighbours.
    if (!area.Mask.isNull())
        scaled.Mask = area.Mask.scaled(scaled.Bounds.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return scaled;
}

} // namespace

// The order of work matters here: FBase, FScale and FArea first, then all the pages, then the
// signal connections, and the first preview last. Starting values set while the pages are built
// therefore trigger no refresh.
TAdjustColorsDialog::TAdjustColorsDialog(QWidget *parent, const QImage &picture, const TPictureArea &area,
                                         TAdjustPage page)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgAdjustColors"));
    setWindowTitle(page == TAdjustPage::Colors ? QStringLiteral("Adjust Colors") : QStringLiteral("Effects"));
    // Fits the picture into the preview while keeping its proportions, so 2000x1000 becomes
    // 360x180. A picture smaller than the preview is enlarged. RGB32 carries no alpha channel.
    FBase = picture.scaled(PreviewWidth, PreviewHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_RGB32);
    // For the 2000x1000 picture this is 360 / 2000 = 0.18. A picture without width gets 1.0
    // instead of a division by zero.
    FScale = picture.width() > 0 ? double(FBase.width()) / picture.width() : 1.0;
    FArea = ScaledArea(area, FScale);

    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    Pages = new QTabWidget(this);
    Pages->setUsesScrollButtons(false);
    left->addWidget(Pages);

    auto *colours = new QWidget(Pages);
    auto *form = new QFormLayout(colours);
    sldBrightness = MakeSlider(colours, "sldBrightness", -100, 100, 0);
    sldContrast = MakeSlider(colours, "sldContrast", -100, 100, 0);
    sldHue = MakeSlider(colours, "sldHue", -180, 180, 0);
    sldSaturation = MakeSlider(colours, "sldSaturation", -100, 100, 0);
    // The slider holds whole numbers, so 10 to 500 stands for a gamma of 0.1 to 5.0, and the start
    // of 100 is 1.0.
    sldGamma = MakeSlider(colours, "sldGamma", 10, 500, 100);
    chkEqualize = new QCheckBox(QStringLiteral("Equalize"), colours);
    chkEqualize->setObjectName(QStringLiteral("chkEqualize"));
    chkEqualize->setToolTip(QStringLiteral("Spread the brightness evenly over the whole range"));
    form->addRow(QStringLiteral("Brightness:"), sldBrightness);
    form->addRow(QStringLiteral("Contrast:"), sldContrast);
    form->addRow(QStringLiteral("Hue:"), sldHue);
    form->addRow(QStringLiteral("Saturation:"), sldSaturation);
    form->addRow(QStringLiteral("Gamma:"), sldGamma);
    sldRed = MakeSlider(colours, "sldRed", -100, 100, 0);
    sldGreen = MakeSlider(colours, "sldGreen", -100, 100, 0);
    sldBlue = MakeSlider(colours, "sldBlue", -100, 100, 0);
    form->addRow(QStringLiteral("Red:"), sldRed);
    form->addRow(QStringLiteral("Green:"), sldGreen);
    form->addRow(QStringLiteral("Blue:"), sldBlue);
    chkAutoEnhance = new QCheckBox(QStringLiteral("Auto-Enhance"), colours);
    chkAutoEnhance->setObjectName(QStringLiteral("chkAutoEnhance"));
    chkAutoEnhance->setToolTip(QStringLiteral("Stretch each color over the whole range"));
    form->addRow(chkAutoEnhance);
    form->addRow(chkEqualize);
    Pages->addTab(colours, QStringLiteral("Colors"));

    auto *effects = new QWidget(Pages);
    auto *effectsForm = new QFormLayout(effects);
    sldBlur = MakeSlider(effects, "sldBlur", 0, 20, 0);
    sldSharpen = MakeSlider(effects, "sldSharpen", 0, 10, 0);
    effectsForm->addRow(QStringLiteral("Blur:"), sldBlur);
    effectsForm->addRow(QStringLiteral("Sharpen:"), sldSharpen);
    // The doubled ampersand is shown as one; a single one would mark a keyboard shortcut.
    Pages->addTab(effects, QStringLiteral("Blur && Sharpen"));
    // The order of these three calls fixes the tab indices that TEffectPage names: the colour page
    // is 0, blur 1, these effect pages 2 to 6, the shadow 7 and FFT 8. A page inserted anywhere
    // needs the same place in the enum.
    AddEffectPages();
    AddSoftShadowPage();
    AddFFTPage();
    // Each command shows its own pages only.
    for (int i = 0; i < Pages->count(); ++i)
        Pages->setTabVisible(i, (i == 0 || i == pgFFT) == (page == TAdjustPage::Colors));
    // Opens the first page that the loop above left visible for this command.
    Pages->setCurrentIndex(page == TAdjustPage::Colors ? 0 : int(pgBlurSharpen));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *reset = buttons->addButton(QStringLiteral("Reset"), QDialogButtonBox::ResetRole);
    reset->setObjectName(QStringLiteral("btnReset"));
    left->addWidget(buttons);
    layout->addLayout(left);

    lblPreview = new QLabel(this);
    lblPreview->setObjectName(QStringLiteral("lblPreview"));
    // The fixed size keeps the layout still when the pixmap is smaller than the label or changes
    // its proportions.
    lblPreview->setFixedSize(PreviewWidth, PreviewHeight);
    lblPreview->setAlignment(Qt::AlignCenter);
    lblPreview->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(lblPreview);

    // Sliders, check boxes and spin boxes are found by type, so a new one on any page is connected
    // without being listed, provided it is created before this point.
    for (QSlider *slider : findChildren<QSlider *>())
        connect(slider, &QSlider::valueChanged, this, &TAdjustColorsDialog::UpdatePreview);
    for (QCheckBox *box : findChildren<QCheckBox *>())
        connect(box, &QCheckBox::toggled, this, &TAdjustColorsDialog::UpdatePreview);
    for (QSpinBox *box : findChildren<QSpinBox *>())
        connect(box, &QSpinBox::valueChanged, this, &TAdjustColorsDialog::UpdatePreview);
    // Combo boxes are listed one by one because cmbFilterPreset must not be among them: it goes to
    // ChoosePreset(), which fills the kernel first and refreshes afterwards.
    for (QComboBox *box : {cmbMorph, cmbShadowDirection, cmbFFTFilter})
        connect(box, &QComboBox::currentIndexChanged, this, &TAdjustColorsDialog::UpdatePreview);
    for (TColorComboBox *box : {cmbShadowColor, cmbShadowBackground})
        connect(box, &TColorComboBox::OnChange, this, &TAdjustColorsDialog::UpdatePreview);
    connect(cmbFilterPreset, &QComboBox::currentIndexChanged, this, &TAdjustColorsDialog::ChoosePreset);
    connect(reset, &QPushButton::clicked, this, &TAdjustColorsDialog::Reset);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // No signal has reached the dialog yet, so the first preview, the enabled state of the FFT
    // boxes and the spectrum are produced here.
    UpdatePreview();
}

// Gathers the current state of the controls on visible and hidden pages alike. It is called for
// every refresh as well as for the final result, so it applies no preview scale; UpdatePreview()
// and UpdateFFTControls() convert the FFT sizes themselves.
TColorAdjustment TAdjustColorsDialog::Adjustment() const
{
    TColorAdjustment a;
    a.Brightness = sldBrightness->value();
    a.Contrast = sldContrast->value();
    a.Hue = sldHue->value();
    a.Saturation = sldSaturation->value();
    // A slider value of 250 becomes 2.5.
    a.Gamma = sldGamma->value() / 100.0;
    a.Equalize = chkEqualize->isChecked();
    a.BlurRadius = sldBlur->value();
    a.Sharpen = sldSharpen->value();
    a.Red = sldRed->value();
    a.Green = sldGreen->value();
    a.Blue = sldBlue->value();
    a.AutoEnhance = chkAutoEnhance->isChecked();
    // The weights come from the spin boxes and never from the preset combo box, so hand-edited
    // values count even while a preset's name is shown.
    for (size_t i = 0; i < spnKernel.size(); ++i)
        a.UserFilter.Kernel[i] = spnKernel[i]->value();
    a.UserFilter.Divisor = spnDivisor->value();
    a.UserFilter.Bias = spnBias->value();
    a.BumpMap = {sldBumpDepth->value(), sldLightAngle->value()};
    a.Lens = {sldRefraction->value(), sldLensSize->value()};
    a.Wave = {sldAmplitude->value(), sldWavelength->value(), sldPhase->value(), chkReflective->isChecked()};
    // The index is cast directly to the kind, which ties the item order in cmbMorph to the enum.
    // The same holds for cmbFFTFilter below.
    a.Morph = {static_cast<TMorphKind>(cmbMorph->currentIndex()), sldMorphRadius->value()};
    a.SoftShadow.Radius = sldShadowRadius->value();
    a.SoftShadow.Offset = sldShadowOffset->value();
    a.SoftShadow.Direction = cmbShadowDirection->currentIndex();
    a.SoftShadow.Intensity = sldShadowIntensity->value();
    a.SoftShadow.Shadow = ColorToQColor(cmbShadowColor->ColorValue()).rgb();
    a.SoftShadow.Background = ColorToQColor(cmbShadowBackground->ColorValue()).rgb();
    a.FFT = {static_cast<TFFTFilterKind>(cmbFFTFilter->currentIndex()), double(spnFFTSmall->value()),
             double(spnFFTLarge->value())};
    return a;
}

// Refreshes explicitly, so the preview is right whether or not SetColorValue() raises OnChange.
// Reset() leaves this combo box alone, so the colour survives it.
void TAdjustColorsDialog::SetShadowBackground(const QColor &colour)
{
    cmbShadowBackground->SetColorValue(QColorToColor(colour));
    UpdatePreview();
}

void TAdjustColorsDialog::AddSoftShadowPage()
{
    // A default-constructed filter supplies the starting values, and Reset() takes most of its
    // shadow values from the same defaults, so both follow a change made there.
    const TSoftShadowFilter none;
    QFormLayout *form = AddFormPage(Pages, QStringLiteral("Soft Shadow"));
    QWidget *page = form->parentWidget();
    sldShadowRadius =
        AddSliderRow(form, QStringLiteral("Softness:"), "sldShadowRadius", 0, 10, none.Radius,
                     QStringLiteral("How far the shadow's edge is blurred (percent of the picture's size; "
                                    "0 = no shadow)"));
    sldShadowOffset = AddSliderRow(form, QStringLiteral("Distance:"), "sldShadowOffset", 0, 10, none.Offset,
                                   QStringLiteral("How far the shadow falls from the picture (percent of "
                                                  "the picture's size)"));
    cmbShadowDirection = new QComboBox(page);
    cmbShadowDirection->setObjectName(QStringLiteral("cmbShadowDirection"));
    // In the order of TSoftShadowFilter::Direction.
    cmbShadowDirection->addItems({QStringLiteral("Bottom right"), QStringLiteral("Bottom left"),
                                  QStringLiteral("Top right"), QStringLiteral("Top left")});
    form->addRow(QStringLiteral("Direction:"), cmbShadowDirection);
    sldShadowIntensity =
        AddSliderRow(form, QStringLiteral("Intensity:"), "sldShadowIntensity", 0, 100, none.Intensity);
    cmbShadowColor = new TColorComboBox(page);
    cmbShadowColor->setObjectName(QStringLiteral("cmbShadowColor"));
    cmbShadowColor->SetColorValue(QColorToColor(QColor::fromRgb(none.Shadow)));
    form->addRow(QStringLiteral("Shadow color:"), cmbShadowColor);
    cmbShadowBackground = new TColorComboBox(page);
    cmbShadowBackground->setObjectName(QStringLiteral("cmbShadowBackground"));
    cmbShadowBackground->SetColorValue(QColorToColor(QColor::fromRgb(none.Background)));
    cmbShadowBackground->setToolTip(QStringLiteral("The color around the picture and under its shadow"));
    form->addRow(QStringLiteral("Background:"), cmbShadowBackground);
}

// Lays out the filter's controls beside the spectrum. This page needs its own horizontal layout,
// which is why it does not use AddFormPage().
void TAdjustColorsDialog::AddFFTPage()
{
    const TFFTFilter none;
    auto *page = new QWidget(Pages);
    auto *layout = new QHBoxLayout(page);
    auto *form = new QFormLayout;
    cmbFFTFilter = new QComboBox(page);
    cmbFFTFilter->setObjectName(QStringLiteral("cmbFFTFilter"));
    // In the order of TFFTFilterKind.
    cmbFFTFilter->addItems({QStringLiteral("None"), QStringLiteral("Low pass (smooth)"),
                            QStringLiteral("High pass (keep fine details)"),
                            QStringLiteral("Band stop (remove a pattern)"), QStringLiteral("Band pass")});
    form->addRow(QStringLiteral("Filter:"), cmbFFTFilter);
    const auto addSize = [&](const char *name, const QString &label, double value, const QString &hint) {
        auto *box = new QSpinBox(page);
        box->setObjectName(QString::fromLatin1(name));
        // Set before the value, as a spin box would otherwise clamp it to its default maximum of
        // 99.
        box->setRange(2, 10000);
        box->setSuffix(QStringLiteral(" pixels"));
        // Drops any fraction of the default size. Reset() uses the same cast, so it returns to
        // exactly this number.
        box->setValue(static_cast<int>(value));
        box->setToolTip(hint);
        form->addRow(label, box);
        return box;
    };
    spnFFTSmall = addSize("spnFFTSmall", QStringLiteral("Smallest detail:"), none.SmallDetail,
                          QStringLiteral("Low pass: finer details are removed; band: where the band starts"));
    spnFFTLarge =
        addSize("spnFFTLarge", QStringLiteral("Largest detail:"), none.LargeDetail,
                QStringLiteral("High pass: coarser details are removed; band: where the band ends"));
    layout->addLayout(form);
    lblSpectrum = new QLabel(page);
    lblSpectrum->setObjectName(QStringLiteral("lblSpectrum"));
    lblSpectrum->setFixedSize(SpectrumSize, SpectrumSize);
    lblSpectrum->setToolTip(
        QStringLiteral("The picture's spectrum: coarse details in the middle, fine ones at "
                       "the edges; what the filter removes is shaded blue"));
    layout->addWidget(lblSpectrum, 0, Qt::AlignTop);
    Pages->addTab(page, QStringLiteral("FFT"));
}

// Runs at the end of each UpdatePreview(). It enables only the sizes the chosen filter uses and
// redraws the spectrum when needed.
void TAdjustColorsDialog::UpdateFFTControls()
{
    const auto kind = static_cast<TFFTFilterKind>(cmbFFTFilter->currentIndex());
    // Low pass uses only the smallest detail, high pass only the largest, and the two band filters
    // use both as the ends of the band.
    spnFFTSmall->setEnabled(kind != TFFTFilterKind::None && kind != TFFTFilterKind::HighPass);
    spnFFTLarge->setEnabled(kind != TFFTFilterKind::None && kind != TFFTFilterKind::LowPass);
    // Only Adjust Colors shows the page; the spectrum is drawn again when the filter changes.
    const TFFTFilter filter = Adjustment().FFT.Scaled(FScale);
    // FShownSpectrum starts empty and an empty optional differs from any filter, so the first
    // visible refresh always draws. Later changes to other controls skip the work, because the
    // spectrum is made from FBase and does not depend on them.
    if (Pages->isTabVisible(pgFFT) && FShownSpectrum != filter) {
        lblSpectrum->setPixmap(QPixmap::fromImage(FFTSpectrumPicture(FBase, filter, SpectrumSize)));
        FShownSpectrum = filter;
    }
}

// Adds the user filter, bump map, lens, wave and morph pages in exactly the order of TEffectPage.
// Their controls are plain children of the pages, and the constructor connects them afterwards.
void TAdjustColorsDialog::AddEffectPages()
{
    auto *user = new QWidget(Pages);
    auto *userLayout = new QVBoxLayout(user);
    cmbFilterPreset = new QComboBox(user);
    cmbFilterPreset->setObjectName(QStringLiteral("cmbFilterPreset"));
    for (const TFilterPreset &preset : FilterPresets)
        cmbFilterPreset->addItem(QString::fromLatin1(preset.Name));
    auto *presetRow = new QFormLayout;
    presetRow->addRow(QStringLiteral("Filter:"), cmbFilterPreset);
    userLayout->addLayout(presetRow);
    auto *grid = new QGridLayout;
    // Places the weights row by row, matching the presets: index 5 goes to row 1, column 2.
    for (size_t i = 0; i < spnKernel.size(); ++i) {
        auto *box = new QSpinBox(user);
        box->setObjectName(QStringLiteral("spnKernel%1").arg(i));
        box->setRange(-99, 99);
        // A centre weight of 1 among zeros, with divisor 1 and bias 0, gives each pixel back
        // unchanged, so the filter starts without effect.
        box->setValue(i == 4 ? 1 : 0);
        spnKernel[i] = box;
        grid->addWidget(box, int(i / 3), int(i % 3));
    }
    userLayout->addLayout(grid);
    auto *userForm = new QFormLayout;
    spnDivisor = new QSpinBox(user);
    spnDivisor->setObjectName(QStringLiteral("spnDivisor"));
    spnDivisor->setRange(0, 999);
    spnDivisor->setValue(1);
    spnDivisor->setToolTip(QStringLiteral("The sum is divided by this (0: by the sum of the weights)"));
    spnBias = new QSpinBox(user);
    spnBias->setObjectName(QStringLiteral("spnBias"));
    spnBias->setRange(-255, 255);
    userForm->addRow(QStringLiteral("Divisor:"), spnDivisor);
    userForm->addRow(QStringLiteral("Bias:"), spnBias);
    userLayout->addLayout(userForm);
    userLayout->addStretch();
    Pages->addTab(user, QStringLiteral("User Filter"));

    QFormLayout *bump = AddFormPage(Pages, QStringLiteral("Bump Map"));
    sldBumpDepth = AddSliderRow(bump, QStringLiteral("Depth:"), "sldBumpDepth", 0, 100, 0);
    // By the hint's own directions, the start of 135 degrees lies halfway between top and left.
    sldLightAngle = AddSliderRow(bump, QStringLiteral("Light direction:"), "sldLightAngle", 0, 359, 135,
                                 QStringLiteral("Where the light comes from (degrees, 0 = right, 90 = top)"));

    QFormLayout *lens = AddFormPage(Pages, QStringLiteral("Lens"));
    sldRefraction = AddSliderRow(lens, QStringLiteral("Refraction:"), "sldRefraction", 0, 100, 0);
    sldLensSize =
        AddSliderRow(lens, QStringLiteral("Size:"), "sldLensSize", 10, 100, 80,
                     QStringLiteral("The lens's diameter in percent of the picture's shorter side"));

    QFormLayout *wave = AddFormPage(Pages, QStringLiteral("Wave"));
    sldAmplitude = AddSliderRow(wave, QStringLiteral("Amplitude:"), "sldAmplitude", 0, 20, 0);
    sldWavelength = AddSliderRow(wave, QStringLiteral("Wavelength:"), "sldWavelength", 2, 100, 25);
    sldPhase = AddSliderRow(wave, QStringLiteral("Phase:"), "sldPhase", 0, 359, 0);
    chkReflective = new QCheckBox(QStringLiteral("Reflective"), wave->parentWidget());
    chkReflective->setObjectName(QStringLiteral("chkReflective"));
    chkReflective->setToolTip(
        QStringLiteral("Mirror the picture at its edges instead of repeating the edge"));
    wave->addRow(chkReflective);

    QFormLayout *morph = AddFormPage(Pages, QStringLiteral("Morph Filters"));
    cmbMorph = new QComboBox(morph->parentWidget());
    cmbMorph->setObjectName(QStringLiteral("cmbMorph"));
    // In the order of TMorphKind.
    cmbMorph->addItems({QStringLiteral("None"), QStringLiteral("Maximum"), QStringLiteral("Minimum"),
                        QStringLiteral("Opening"), QStringLiteral("Closing")});
    morph->addRow(QStringLiteral("Filter:"), cmbMorph);
    // The size starts at 1 because this effect is switched off by the "None" item and not by a
    // zero size.
    sldMorphRadius = AddSliderRow(morph, QStringLiteral("Size:"), "sldMorphRadius", 1, 10, 1);
}

void TAdjustColorsDialog::ChoosePreset(int index)
{
    // Index 0 is "Custom", whose empty filter must not overwrite what has been typed; -1 means
    // that nothing is selected.
    if (index <= 0 || index >= int(FilterPresets.size()))
        return;
    const TUserFilter &filter = FilterPresets[static_cast<size_t>(index)].Filter;
    // Eleven spin boxes are about to change, and each would otherwise refresh the preview with a
    // half-filled kernel. The blockers last until the function returns, so the single refresh is
    // the direct call below.
    const QSignalBlocker blockDivisor(spnDivisor), blockBias(spnBias);
    for (size_t i = 0; i < spnKernel.size(); ++i) {
        const QSignalBlocker block(spnKernel[i]);
        spnKernel[i]->setValue(filter.Kernel[i]);
    }
    spnDivisor->setValue(filter.Divisor);
    spnBias->setValue(filter.Bias);
    UpdatePreview();
}

void TAdjustColorsDialog::Reset()
{
    // Every control back to the value that changes nothing, with one preview at the end.
    const TColorAdjustment none;
    {
        // Holds one blocker for every widget in the dialog. They are released together at the end
        // of the inner scope, so the controls send signals again before the refresh.
        std::vector<std::unique_ptr<QSignalBlocker>> blockers;
        for (QObject *child : findChildren<QWidget *>())
            blockers.push_back(std::make_unique<QSignalBlocker>(child));
        // Zero turns these effects off. Settings that only shape an effect, such as sldLightAngle,
        // sldLensSize and sldWavelength, are not touched and keep their positions.
        for (QSlider *slider :
             {sldBrightness, sldContrast, sldHue, sldSaturation, sldBlur, sldSharpen, sldRed, sldGreen,
              sldBlue, sldBumpDepth, sldRefraction, sldAmplitude, sldShadowRadius})
            slider->setValue(0);
        sldShadowOffset->setValue(none.SoftShadow.Offset);
        sldShadowIntensity->setValue(none.SoftShadow.Intensity);
        cmbShadowDirection->setCurrentIndex(none.SoftShadow.Direction);
        cmbShadowColor->SetColorValue(QColorToColor(QColor::fromRgb(none.SoftShadow.Shadow)));
        cmbFFTFilter->setCurrentIndex(0);
        spnFFTSmall->setValue(static_cast<int>(none.FFT.SmallDetail));
        spnFFTLarge->setValue(static_cast<int>(none.FFT.LargeDetail));
        sldGamma->setValue(100);
        chkEqualize->setChecked(false);
        chkAutoEnhance->setChecked(false);
        for (size_t i = 0; i < spnKernel.size(); ++i)
            spnKernel[i]->setValue(none.UserFilter.Kernel[i]);
        spnDivisor->setValue(none.UserFilter.Divisor);
        spnBias->setValue(none.UserFilter.Bias);
        cmbFilterPreset->setCurrentIndex(0);
        cmbMorph->setCurrentIndex(0);
    }
    UpdatePreview();
}

// Recomputes the whole preview from the controls on each call, so it can be called at any time
// once the pages and lblPreview exist.
void TAdjustColorsDialog::UpdatePreview()
{
    TColorAdjustment adjustment = Adjustment();
    // The sizes are entered in pixels of the full picture, whereas the filter here works on FBase,
    // so they are converted to its scale.
    adjustment.FFT = adjustment.FFT.Scaled(FScale);
    // Starting again from the untouched base keeps successive changes from piling up. Qt shares
    // the pixels until one copy is written to, so FBase stays as it was.
    FPreview = FBase;
    AdjustPicture(FPreview, adjustment, FArea);
    // A picture grown by its shadow is shown whole.
    const QImage shown =
        FPreview.width() > PreviewWidth || FPreview.height() > PreviewHeight
            ? FPreview.scaled(PreviewWidth, PreviewHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : FPreview;
    // Only the label gets the reduced copy; FPreview keeps the size that AdjustPicture() gave it.
    lblPreview->setPixmap(QPixmap::fromImage(shown));
    UpdateFFTControls();
}

} // namespace vtl
