// What the preview draws over its picture: the current frame's caption, the project's logo while the
// preview runs, and the preview's timing note. The view hands its painter and rectangle over.
#pragma once

#include <QSize>
#include <QString>
#include <functional>

#include "model/ProjectTypes.h"
#include "output/LogoPainter.h"

class QPainter;
class QRect;

namespace vtl {

// The drawing workaround modes of the "FlashDebugging" setting, in their stored numbers; Alt+Ctrl+F
// steps through them.
enum class TFlashFixMode : int
{
    Off = 0,
    KeepLoads = 1,   // the preview's picture loads report no progress
    KeepCaption = 2, // the caption stays when the preview asks to drop it
    NoOverlay = 3,   // nothing is drawn over the preview
    All = 4,         // all three
};

// The setting's mode; a stored number out of range is Off.
[[nodiscard]] TFlashFixMode FlashFixMode();
// The mode after mode, back to Off after All.
[[nodiscard]] TFlashFixMode NextFlashFixMode(TFlashFixMode mode);
[[nodiscard]] bool FlashFixKeepsLoads(TFlashFixMode mode);
[[nodiscard]] bool FlashFixKeepsCaption(TFlashFixMode mode);
[[nodiscard]] bool FlashFixDrawsNoOverlay(TFlashFixMode mode);

// The two layers of the overlay: over the picture (moving with it) and over the screen (standing still).
enum class TOverlayLayer
{
    Picture,
    Screen
};

class TPreviewOverlay
{
public:
    // The caption of the current frame.
    void SetPreviewCaption(const QString &caption) { FPreviewCaption = caption; }
    [[nodiscard]] const QString &PreviewCaption() const { return FPreviewCaption; }
    // The preview's notes.
    QString FFrameTimingText;
    QString FTimingSlipText;
    // Logged once per logo that cannot be drawn.
    std::function<void(const QString &message)> OnLogoError;

    // The caption is dropped, except in the drawing workaround modes 2 and 4.
    void DisableFrameCaption();

    struct TState
    {
        bool PreviewRunning = false;
        bool TransitionRunning = false;
        QSize ViewSize;
    };
    // Paints the overlay for the project (nothing in the drawing workaround modes 3 and 4): both layers.
    void Paint(QPainter &canvas, const QRect &rect, const TVtlProject &project, const TState &state);
    // One layer.
    void Paint(QPainter &canvas, const QRect &rect, const TVtlProject &project, const TState &state,
               TOverlayLayer layer);
    // What belongs to the frame's picture and leaves with it through a transition: its caption.
    void PaintOverPicture(QPainter &canvas, const QRect &rect, const TVtlProject &project,
                          const TState &state);
    // What stands in its place over whatever the screen shows, once, while pictures move under it: the
    // logo while the preview runs, and the timing note.
    void PaintOverScreen(QPainter &canvas, const QRect &rect, const TVtlProject &project,
                         const TState &state);
    // The caption alone: nothing for an empty text or while a transition runs.
    void DrawPreviewCaption(QPainter &canvas, const QRect &rect, const TVtlProject &project,
                            const TState &state, const QString &text);

    const TLogoPainter &Logo() const { return FLogo; }

private:
    QString FPreviewCaption;
    TLogoPainter FLogo;
};

} // namespace vtl
