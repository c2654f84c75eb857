// "Adjust Colors" and "Effects" of the image editor: brightness, contrast, hue, saturation, gamma and
// equalisation, or blur and sharpening, with a live preview of the picture (its selection only when
// one is drawn). The editor applies the adjustment after OK.
#pragma once

#include "render/PictureEffects.h"

#include <QDialog>
#include <QImage>

class QCheckBox;
class QLabel;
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
    QLabel *lblPreview = nullptr;

private:
    void UpdatePreview();

    QImage FBase;       // the picture scaled to the preview's size
    TPictureArea FArea; // the selection at that scale
    QImage FPreview;
};

} // namespace vtl
