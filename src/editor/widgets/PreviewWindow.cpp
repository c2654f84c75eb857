/*
 * Puts the preview playback's pictures on an image view and hands what the view cannot do, such as
 * video and music, to callbacks set by the window. A frame change has a fixed order:
 * PrepareTransition readies the view on the old picture and locks painting, LoadPicture puts in
 * the new one, and StartTransition or StartMotion releases the locks and starts the effect.
 * StartReveal goes through a similar sequence in one call, from two picture files. ViewSize is the
 * common measure for loading and for cropping.
 */
#include "editor/widgets/PreviewWindow.h"

#include "model/Globals.h"
#include "platform/Graphics.h"
#include "render/IEFunctions.h"
#include "render/MotionEffects.h"
#include "render/TransitionEffects.h"
#include "render/widgets/ImageView.h"
#include "utility/Rounding.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSignalBlocker>
#include <algorithm>

namespace vtl {

TPreviewImageView::TPreviewImageView(TImageView &view, QLabel &frameLabel)
    : FView(view)
    , FLabel(frameLabel)
{}

bool TPreviewImageView::ReadPicture(const QString &file, double scale, QImage &picture, QString &error)
{
    // The target is the view's size times scale, rounded, with at least one pixel each way. At the
    // 16 pixel floor of ViewSize a scale of 0.01 gives 0.16, which rounds to 0 and is raised to 1.
    const QSize size = ViewSize();
    const int w = std::max(1, static_cast<int>(Round(size.width() * scale)));
    const int h = std::max(1, static_cast<int>(Round(size.height() * scale)));
    TIEFunctions functions;
    // The loader's own message is preferred; the general text below stands in when error is still
    // empty. The callback holds error by reference, which works because functions ends with this
    // call.
    functions.OnErrorLog = [&error](TIEFunctions *, const QString &message) { error = message; };
    if (!functions.LoadBitmap(picture, file, false, true, w, h) || picture.isNull()) {
        if (error.isEmpty())
            error = QStringLiteral("Load Error");
        return false;
    }
    return true;
}

// Reads into a local picture first, so a failed load leaves the view with the picture it had. The
// motion effect does not influence the loaded size here.
bool TPreviewImageView::LoadPicture(const QString &file, const TCurrentMotionEffectRecord &effect,
                                    double scale, QString &error)
{
    (void)effect;
    QImage picture;
    if (!ReadPicture(file, scale, picture, error))
        return false;
    FView.SetImage(picture);
    return true;
}

// Must come before the new picture is loaded: the lock keeps that picture from being painted ahead
// of the effect that is to bring it in.
void TPreviewImageView::PrepareTransition()
{
    FView.PrepareTransition();
    FView.LockUpdate();
}

bool TPreviewImageView::StartTransition(const TPreviewTransition &transition)
{
    // The engine's shared settings are set right before every run.
    PanZoomStationaryFraction = 0;
    ApplyTransitionLook(transition.Look);
    FView.ReleaseUpdateLocks(false);
    return FView.RunTransition(static_cast<TIETransitionType>(transition.Type), transition.DurationMs);
}

// Unlike the transitions, a motion carries its settings in the run itself, including the
// stationary share. The locks go before playing starts, since a locked view would not show the
// movement.
bool TPreviewImageView::StartMotion(const TCurrentMotionEffectRecord &effect, const TRect &displayRect,
                                    int autoCropPercent, int durationMs)
{
    TMotionEffectRun run;
    run.Effect.Kind = effect.Kind;
    run.Effect.CustomStart = effect.CustomStartRect;
    run.Effect.CustomEnd = effect.CustomEndRect;
    run.Effect.DisplayRect = displayRect;
    run.Effect.Crop = autoCropPercent;
    run.Effect.ZoomInLevel = MotionEffectZoomInLevel;
    run.DurationMs = durationMs;
    run.PercentStationary = effect.PercentStationary;
    FView.ReleaseUpdateLocks(false);
    return FView.PlayMotionEffect(run);
}

bool TPreviewImageView::StartReveal(int transitionType, const QString &startImage, const QString &file,
                                    int durationMs)
{
    QString error;
    QImage start;
    QImage target;
    // Both files are read before the view is touched, so if either fails the shown picture stays
    // and no run starts. The error text is dropped; the caller learns of the failure from the
    // result alone.
    if (!ReadPicture(startImage, 1.0, start, error) || !ReadPicture(file, 1.0, target, error))
        return false;
    // The order gives the direction: the view is prepared while it holds start and then receives
    // target, so the run leads from the first to the second.
    FView.SetImage(start);
    FView.PrepareTransition();
    FView.SetImage(target);
    PanZoomStationaryFraction = 0;
    AlternativeTransitions = false;
    FView.ReleaseUpdateLocks(false);
    // Very short runs are lengthened to 10 ms, so a duration of 0 still gives the engine a
    // positive time.
    return FView.RunTransition(static_cast<TIETransitionType>(transitionType), std::max(durationMs, 10));
}

void TPreviewImageView::StopTransition()
{
    FView.StopTransition();
}

bool TPreviewImageView::TransitionRunning() const
{
    return FView.TransitionRunning();
}

QSize TPreviewImageView::ViewSize() const
{
    // A collapsed viewport still yields a usable size for loading and cropping: 0 x 300 is
    // reported as 16 x 300.
    return FView.viewport()->size().expandedTo(QSize(16, 16));
}

void TPreviewImageView::ShowDisplayRect(const TRect &rect, int autoCropPercent)
{
    const QImage &picture = FView.Image();
    if (picture.isNull())
        return;
    const int w = picture.width();
    const int h = picture.height();
    // The rectangle is in thousandths of the picture, so it holds for whatever size was loaded: on
    // a picture 1920 wide, Left 250 and Right 750 become pixels 480 and 1440. Integer division
    // drops fractions, so a very narrow rectangle on a small picture can end up empty.
    TRect pixels{rect.Left * w / 1000, rect.Top * h / 1000, rect.Right * w / 1000, rect.Bottom * h / 1000};
    // An empty rectangle falls back to the automatic crop, if a percentage is given. When there is
    // still no area after that, the whole picture is fitted.
    if ((pixels.Width() <= 0 || pixels.Height() <= 0) && autoCropPercent > 0) {
        const QSize size = ViewSize();
        GetZoomRect(w, h, size.width(), size.height(), autoCropPercent, pixels);
    }
    if (pixels.Width() <= 0 || pixels.Height() <= 0)
        FView.Fit();
    else
        FView.ZoomToRect(pixels);
}

void TPreviewImageView::ClearView(TColor background)
{
    FView.SetBackgroundColor(ColorToQColor(background));
    FView.Clear();
}

void TPreviewImageView::LockPaint()
{
    FView.LockUpdate();
}

void TPreviewImageView::UnlockPaint()
{
    FView.UnlockUpdate(true);
}

void TPreviewImageView::ReleasePaintLocks()
{
    FView.ReleaseUpdateLocks(true);
}

void TPreviewImageView::SetHighQuality(bool high)
{
    FView.SetZoomFilter(high ? rfLanczos3 : rfFastLinear);
}

void TPreviewImageView::SetFrameLabel(const QString &text, const QString &hint)
{
    FLabel.setText(text);
    // Replacing works in place, hence the copy of the constant hint.
    FLabel.setToolTip(QString(hint).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TPreviewImageView::OverlayTextsChanged()
{
    FView.OverlayChanged();
}

void TPreviewImageView::SetCursorHidden(bool hidden)
{
    if (hidden)
        FView.viewport()->setCursor(Qt::BlankCursor);
    else
        FView.viewport()->unsetCursor();
}

void TPreviewImageView::Beep()
{
    QApplication::beep();
}

bool TPreviewImageView::ShowVideo(const QString &file, bool play)
{
    return OnShowVideo && OnShowVideo(file, play);
}

void TPreviewImageView::HideMediaPanel()
{
    if (OnHideMediaPanel)
        OnHideMediaPanel();
}

TPreviewActionHooks::TPreviewActionHooks(QAction &previewAction)
    : FAction(previewAction)
{}

void TPreviewActionHooks::SetPreviewActionChecked(bool checked)
{
    // Setting the check mark from here must not look like the user's click: with signals blocked,
    // receivers of the action's toggled signal are not run.
    const QSignalBlocker block(FAction);
    FAction.setChecked(checked);
}

void TPreviewActionHooks::PlayBackgroundMusic(double fromSeconds)
{
    if (OnPlayBackgroundMusic)
        OnPlayBackgroundMusic(fromSeconds);
}

void TPreviewActionHooks::StopBackgroundMusic()
{
    if (OnStopBackgroundMusic)
        OnStopBackgroundMusic();
}

} // namespace vtl
