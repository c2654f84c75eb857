// The media playback panel: plays one audio or video file (or a silence pseudo-file) and shows the
// video scaled into the panel, with the file name, position and errors as text over it. The playing
// logic is TMMDisplayCore; this widget paints, lays out its labels and answers the core's view hooks.
#pragma once

#include "output/MMDisplayCore.h"
#include "platform/Graphics.h"

#include <QFrame>
#include <functional>

class QLabel;
class QPainter;

namespace vtl {

class TMMDisplay2 : public QFrame, public TMMDisplayCore
{
public:
    explicit TMMDisplay2(QWidget *Parent = nullptr);
    ~TMMDisplay2() override;

    // The panel colour.
    TColor BackgroundColor() const { return FColor; }
    void SetBackgroundColor(TColor Value);
    // Paints the background as a vertical gradient from the panel colour to GradientColor2.
    bool DrawGradient() const { return FDrawGradient; }
    void SetDrawGradient(bool Value);
    TColor GradientColor2() const { return FGradientColor2; }
    void SetGradientColor2(TColor Value);

    // At every paint, over the colour and gradient, under the video: the painter, the panel's width and
    // height.
    std::function<void(QPainter &, int, int)> OnDrawBackground;
    // At every paint, over the video (captions): the painter, the panel's width and height.
    std::function<void(QPainter &, int, int)> OnDrawOverlay;
    std::function<void()> OnDblClick;

    // The labels over the panel (for the windows that place their own text beside them).
    QLabel *CaptionLabel() const { return FCaption; }
    QLabel *StatusLabel() const { return FStatus; }

protected:
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;

    QSize PanelSize() const override;
    QSize ScreenSize() const override;
    void CaptionChanged() override;
    void VideoLayoutChanged() override;
    void Invalidate() override;
    void Beep() override;
    std::unique_ptr<TMediaDevice> CreateDevice() override;

private:
    TColor FColor;
    bool FDrawGradient = false;
    TColor FGradientColor2;
    QLabel *FCaption = nullptr;
    QLabel *FStatus = nullptr;

    void LayoutLabels();
};

} // namespace vtl
