#include "editor/PreviewOverlay.h"

#include <QPainter>

#include "model/Globals.h"
#include "output/OutputFormats.h"
#include "utility/CanvasUtils.h"

namespace vtl {

void TPreviewOverlay::DisableFrameCaption()
{
    if (AppSettings().FlashDebugging == 2 || AppSettings().FlashDebugging == 4)
        return;
    FPreviewCaption.clear();
    FFrameTimingText.clear();
}

void TPreviewOverlay::DrawPreviewCaption(QPainter &canvas, const QRect &rect, const TVtlProject &project,
                                         const TState &state, const QString &text)
{
    if (text.isEmpty() || state.TransitionRunning)
        return;
    const TFrameCaptions &captions = project.FrameCaptions;
    const QRect area = GetPreviewCaptionArea(rect, state.ViewSize, captions.CaptionMargin);
    // Scaled to the view as the videos scale it to their frames: the same share of the picture.
    DrawCaption(canvas, area, false, OverlayScale(state.ViewSize), captions, text);
}

namespace {

// The drawing workaround modes 3 and 4 draw nothing over the picture.
bool OverlayOff()
{
    return AppSettings().FlashDebugging == 3 || AppSettings().FlashDebugging == 4;
}

} // namespace

void TPreviewOverlay::Paint(QPainter &canvas, const QRect &rect, const TVtlProject &project,
                            const TState &state)
{
    PaintOverPicture(canvas, rect, project, state);
    PaintOverScreen(canvas, rect, project, state);
}

void TPreviewOverlay::Paint(QPainter &canvas, const QRect &rect, const TVtlProject &project,
                            const TState &state, TOverlayLayer layer)
{
    if (layer == TOverlayLayer::Screen)
        PaintOverScreen(canvas, rect, project, state);
    else
        PaintOverPicture(canvas, rect, project, state);
}

void TPreviewOverlay::PaintOverPicture(QPainter &canvas, const QRect &rect, const TVtlProject &project,
                                       const TState &state)
{
    if (!OverlayOff())
        DrawPreviewCaption(canvas, rect, project, state, FPreviewCaption);
}

void TPreviewOverlay::PaintOverScreen(QPainter &canvas, const QRect &rect, const TVtlProject &project,
                                      const TState &state)
{
    if (OverlayOff() || !state.PreviewRunning)
        return;
    FLogo.OnError = OnLogoError;
    // In the frame's place within the view, as the videos draw it over their frames: a view of another
    // shape (a wide screen) never has it over the bars beside the picture.
    FLogo.Draw(canvas, GetOutputFrameArea(rect), project.FrameCaptions.CaptionMargin, project.Logo);
    if (AppSettings().AdvancedOptions.ShowFrameTimingAndSelectionRects && !FFrameTimingText.isEmpty()) {
        const TFrameCaptions &c = project.FrameCaptions;
        TCanvasTextOptions options;
        options.Alignment = TTextAlignment::Left;
        options.FontSize = 8;
        options.FontColour = c.CaptionFontColor;
        if (!c.CaptionFontName.isEmpty())
            options.FontName = c.CaptionFontName;
        options.ShadowColour = c.CaptionShadowColor;
        // Styles beyond a drop shadow and a border draw none, as on the captions.
        options.ShadowStyle = c.CaptionShadowStyle <= 2 ? static_cast<TTextShadowStyle>(c.CaptionShadowStyle)
                                                        : TTextShadowStyle::None;
        options.BackColour = clNone;
        DrawCanvasText(
            canvas,
            QRect(QPoint(rect.left() + 10, rect.bottom() - 30), QPoint(rect.right() - 100, rect.bottom())),
            options, FFrameTimingText + FTimingSlipText);
    }
}

} // namespace vtl
