// "Adjust Colors" and "Effects" of the image editor: brightness, contrast, hue, saturation, gamma,
// channel shifts, automatic enhancement and equalisation; or blur, sharpening, a user-defined filter,
// bump map, lens, wave and the morphological filters. A live preview shows the picture (its selection
// only when one is drawn); the editor applies the adjustment after OK.
#pragma once

#include "render/PictureEffects.h"

#include <QDialog>
#include <QImage>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QSlider;
class QTabWidget;

namespace vtl {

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

    [[nodiscard]] TColorAdjustment Adjustment() const;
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
    QLabel *lblPreview = nullptr;

    // The pages of "Effects..." after the colour page, in order.
    enum TEffectPage
    {
        pgBlurSharpen = 1,
        pgUserFilter,
        pgBumpMap,
        pgLens,
        pgWave,
        pgMorph,
    };

private:
    void UpdatePreview();
    void AddEffectPages();
    void ChoosePreset(int index);

    QImage FBase;       // the picture scaled to the preview's size
    TPictureArea FArea; // the selection at that scale
    QImage FPreview;
};

} // namespace vtl
