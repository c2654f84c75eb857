// "Adjust Colors" and "Effects" of the image editor: brightness, contrast, hue, saturation, gamma,
// channel shifts, automatic enhancement, equalisation and the frequency (FFT) filter with the
// picture's spectrum; or blur, sharpening, a user-defined filter, bump map, lens, wave, the
// morphological filters and a soft shadow. A live preview shows the picture (its selection only when
// one is drawn); the editor applies the adjustment after OK.
#pragma once

#include "render/PictureEffects.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QSlider;
class QTabWidget;

namespace vtl {

class TColorComboBox;

enum class TAdjustPage
{
    Colors,
    Effects,
};

class TAdjustColorsDialog : public QDialog
{
    Q_OBJECT

public:
    TAdjustColorsDialog(QWidget *parent, const QImage &picture, const TPictureArea &area, TAdjustPage page);

    // The adjustment for the whole picture (detail sizes in its pixels).
    [[nodiscard]] TColorAdjustment Adjustment() const;
    // The colour the soft shadow lies on, until the user picks another.
    void SetShadowBackground(const QColor &colour);
    // The preview as shown now.
    [[nodiscard]] const QImage &PreviewPicture() const { return FPreview; }
    void Reset();

    QTabWidget *Pages = nullptr;
    QSlider *sldBrightness = nullptr;
    QSlider *sldContrast = nullptr;
    QSlider *sldHue = nullptr;
    QSlider *sldSaturation = nullptr;
    QSlider *sldGamma = nullptr; // hundredths
    QCheckBox *chkEqualize = nullptr;
    QSlider *sldBlur = nullptr;
    QSlider *sldSharpen = nullptr;
    QSlider *sldRed = nullptr;
    QSlider *sldGreen = nullptr;
    QSlider *sldBlue = nullptr;
    QCheckBox *chkAutoEnhance = nullptr;
    QComboBox *cmbFilterPreset = nullptr;
    std::array<QSpinBox *, 9> spnKernel{};
    QSpinBox *spnDivisor = nullptr;
    QSpinBox *spnBias = nullptr;
    QSlider *sldBumpDepth = nullptr;
    QSlider *sldLightAngle = nullptr;
    QSlider *sldRefraction = nullptr;
    QSlider *sldLensSize = nullptr;
    QSlider *sldAmplitude = nullptr;
    QSlider *sldWavelength = nullptr;
    QSlider *sldPhase = nullptr;
    QCheckBox *chkReflective = nullptr;
    QComboBox *cmbMorph = nullptr;
    QSlider *sldMorphRadius = nullptr;
    QSlider *sldShadowRadius = nullptr;
    QSlider *sldShadowOffset = nullptr;
    QComboBox *cmbShadowDirection = nullptr;
    QSlider *sldShadowIntensity = nullptr;
    TColorComboBox *cmbShadowColor = nullptr;
    TColorComboBox *cmbShadowBackground = nullptr;
    QComboBox *cmbFFTFilter = nullptr; // in the order of TFFTFilterKind
    QSpinBox *spnFFTSmall = nullptr;   // pixels of the picture
    QSpinBox *spnFFTLarge = nullptr;
    QLabel *lblSpectrum = nullptr;
    QLabel *lblPreview = nullptr;

    // The pages after the colour page, in order: those of "Effects...", then the FFT page, which
    // "Adjust Colors..." shows beside the colour page.
    enum TEffectPage
    {
        pgBlurSharpen = 1,
        pgUserFilter,
        pgBumpMap,
        pgLens,
        pgWave,
        pgMorph,
        pgSoftShadow,
        pgFFT,
    };

private:
    void UpdatePreview();
    void AddEffectPages();
    void AddSoftShadowPage();
    void AddFFTPage();
    void UpdateFFTControls();
    void ChoosePreset(int index);

    QImage FBase;                             // the picture scaled to the preview's size
    double FScale = 1.0;                      // of FBase to the picture
    TPictureArea FArea;                       // the selection at that scale
    std::optional<TFFTFilter> FShownSpectrum; // the filter the spectrum shows
    QImage FPreview;
};

} // namespace vtl
