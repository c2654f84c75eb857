/*
 * Draws the caption, the logo and the frame timing line over the shown picture in two layers: the
 * caption belongs to the picture layer, the logo and timing line to the screen layer. One Paint
 * draws both, picture layer first; the other draws the layer it is given. The flash-fix mode is
 * read from the settings at each use and can suppress both layers or keep the texts from being
 * cleared.
 */
#include "editor/PreviewOverlay.h"

#include <QPainter>

#include "model/Globals.h"
#include "model/ProgramRole.h"
#include "output/OutputFormats.h"
#include "render/CaptionDrawing.h"
#include "utility/CanvasUtils.h"

namespace vtl {

// A stored number outside the range from 0 to All, such as -1, reads as Off.
TFlashFixMode FlashFixMode()
{
    const int stored = AppSettings().FlashDebugging;
    return stored >= 0 && stored <= static_cast<int>(TFlashFixMode::All) ? static_cast<TFlashFixMode>(stored)
                                                                         : TFlashFixMode::Off;
}

// Steps by number and wraps from All to Off, so the modes need consecutive values with All last.
TFlashFixMode NextFlashFixMode(TFlashFixMode mode)
{
    return mode == TFlashFixMode::All ? TFlashFixMode::Off
                                      : static_cast<TFlashFixMode>(static_cast<int>(mode) + 1);
}

// All counts as each single mode, here and in the two tests that follow.
bool FlashFixKeepsLoads(TFlashFixMode mode)
{
    return mode == TFlashFixMode::KeepLoads || mode == TFlashFixMode::All;
}

bool FlashFixKeepsCaption(TFlashFixMode mode)
{
    return mode == TFlashFixMode::KeepCaption || mode == TFlashFixMode::All;
}

bool FlashFixDrawsNoOverlay(TFlashFixMode mode)
{
    return mode == TFlashFixMode::NoOverlay || mode == TFlashFixMode::All;
}

void TPreviewOverlay::DisableFrameCaption()
{
    if (FlashFixKeepsCaption(FlashFixMode()))
        return;
    FPreviewCaption.clear();
    FFrameTimingText.clear();
}

void TPreviewOverlay::DrawPreviewCaption(QPainter &canvas, const QRect &rect, const TVtlProject &project,
                                         const TState &state, const QString &text)
{
    // The caption is left out while a transition runs, but it does not need a running preview as
    // the screen layer does.
    if (text.isEmpty() || state.TransitionRunning)
        return;
    const TFrameCaptions &captions = project.FrameCaptions;
    const QRect area = PreviewCaptionArea(rect, state.ViewSize, captions.CaptionMargin);
    // Scaled to the view as the videos scale it to their frames: the same share of the picture.
    DrawCaption(canvas, area, false, OverlayScale(state.ViewSize), captions, text);
}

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
    if (!FlashFixDrawsNoOverlay(FlashFixMode()))
        DrawPreviewCaption(canvas, rect, project, state, FPreviewCaption);
}

void TPreviewOverlay::PaintOverScreen(QPainter &canvas, const QRect &rect, const TVtlProject &project,
                                      const TState &state)
{
    if (FlashFixDrawsNoOverlay(FlashFixMode()) || !state.PreviewRunning)
        return;
    // Handed over before each draw, so a handler changed between paints is the one called.
    FLogo.OnError = OnLogoError;
    // In the frame's place within the view, as the videos draw it over their frames: a view of another
    // shape (a wide screen) never has it over the bars beside the picture.
    FLogo.Draw(canvas, GetOutputFrameArea(rect), project.FrameCaptions.CaptionMargin, project.Logo);
    // The timing line is the authoring program's: the player draws the caption and the logo only.
    if (!IsPlayerRole() && AppSettings().AdvancedOptions.ShowFrameTimingAndSelectionRects &&
        !FFrameTimingText.isEmpty()) {
        const TFrameCaptions &c = project.FrameCaptions;
        TCanvasTextOptions options;
        options.Alignment = TTextAlignment::Left;
        options.FontSize = 8;
        options.FontColour = c.CaptionFontColor;
        // Without a caption font, the default name in TCanvasTextOptions stays.
        if (!c.CaptionFontName.isEmpty())
            options.FontName = c.CaptionFontName;
        options.ShadowColour = c.CaptionShadowColor;
        options.ShadowStyle = c.GetCaptionShadowStyle();
        options.BackColour = clNone;
        // Both corners belong to the box: for a view of 800 by 600 at the origin, it spans x 10 to
        // 699 and y 569 to 599.
        DrawCanvasText(
            canvas,
            QRect(QPoint(rect.left() + 10, rect.bottom() - 30), QPoint(rect.right() - 100, rect.bottom())),
            options, FFrameTimingText + FTimingSlipText);
    }
}

} // namespace vtl
