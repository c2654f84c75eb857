#include "editor/widgets/PreviewImageView.h"

#include "model/Globals.h"
#include "platform/Graphics.h"
#include "render/IEFunctions.h"
#include "render/MotionEffects.h"
#include "render/TransitionEffects.h"
#include "render/widgets/ImageView.h"
#include "utility/Rounding.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QSignalBlocker>
#include <QThreadPool>
#include <algorithm>
#include <chrono>

namespace vtl {

TPreviewImageView::TPreviewImageView(TImageView &view, QLabel &frameLabel)
    : FView(view)
    , FLabel(frameLabel)
    , FPool(std::make_unique<QThreadPool>())
{
    FPool->setMaxThreadCount(1);
}

TPreviewImageView::~TPreviewImageView()
{
    FPool->clear();
}

QSize TPreviewImageView::PictureSize(double scale) const
{
    const QSize size = ViewSize();
    return {std::max(1, static_cast<int>(Round(size.width() * scale))),
            std::max(1, static_cast<int>(Round(size.height() * scale)))};
}

TPreviewImageView::TPictureRead TPreviewImageView::ReadPicture(const QString &file, QSize size)
{
    TPictureRead read;
    TIEFunctions functions;
    functions.OnErrorLog = [&read](TIEFunctions *, const QString &message) { read.Error = message; };
    if (!functions.LoadBitmap(read.Picture, file, false, true, size.width(), size.height()) ||
        read.Picture.isNull()) {
        read.Picture = QImage();
        if (read.Error.isEmpty())
            read.Error = QStringLiteral("Load Error");
    }
    return read;
}

std::future<TPreviewImageView::TPictureRead> TPreviewImageView::StartRead(const QString &file, QSize size)
{
    // A read not yet started is no longer wanted; one that runs ends unseen.
    FPool->clear();
    auto task = std::make_shared<std::packaged_task<TPictureRead()>>(
        [file, size] { return ReadPicture(file, size); });
    std::future<TPictureRead> read = task->get_future();
    FPool->start([task] { (*task)(); });
    return read;
}

void TPreviewImageView::LoadPictureAhead(const QString &file, double scale)
{
    const QFileInfo info(file);
    const QSize size = PictureSize(scale);
    // The same request again (the show asks once more when the view may have changed size) keeps its read.
    if (FAhead && FAhead->IsFor(file, size, info))
        return;
    FAhead = TPictureAhead{file, size, info.lastModified(), info.size(), StartRead(file, size)};
}

bool TPreviewImageView::PictureAheadReady() const
{
    return !FAhead || FAhead->Read.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::optional<std::future<TPreviewImageView::TPictureRead>>
TPreviewImageView::TakePictureAhead(const QString &file, QSize size)
{
    if (!FAhead)
        return std::nullopt;
    TPictureAhead ahead = std::move(*FAhead);
    FAhead.reset();
    if (!ahead.IsFor(file, size, QFileInfo(file)))
        return std::nullopt;
    return std::move(ahead.Read);
}

namespace {

// What a read is assumed to get through per millisecond (decoding and scaling included), for the
// gauge's estimate, and the shortest time it is assumed to take.
constexpr qint64 EstimatedBytesPerMs = 20000;
constexpr qint64 ShortestEstimateMs = 100;
// How long a read runs between progress reports.
constexpr std::chrono::milliseconds ProgressInterval(30);
const QString LoadAbortedText = QStringLiteral("Load aborted");

} // namespace

std::optional<TPreviewImageView::TPictureRead> TPreviewImageView::AwaitRead(std::future<TPictureRead> read,
                                                                            qint64 bytes)
{
    if (OnLoadProgress && read.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        if (!OnLoadProgress(0))
            return std::nullopt;
        const auto start = std::chrono::steady_clock::now();
        const qint64 expectedMs = std::max(ShortestEstimateMs, bytes / EstimatedBytesPerMs);
        while (read.wait_for(ProgressInterval) != std::future_status::ready) {
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start);
            // Never full before the picture is there.
            const int percent = static_cast<int>(std::min<qint64>(99, elapsed.count() * 100 / expectedMs));
            if (!OnLoadProgress(percent))
                return std::nullopt;
        }
    }
    try {
        return read.get();
    } catch (const std::future_error &) {
        // The read was dropped before it started.
        return std::nullopt;
    }
}

bool TPreviewImageView::LoadPicture(const QString &file, const TCurrentMotionEffectRecord &effect,
                                    double scale, QString &error)
{
    (void)effect;
    const QSize size = PictureSize(scale);
    std::optional<std::future<TPictureRead>> pending = TakePictureAhead(file, size);
    if (!pending)
        pending = StartRead(file, size);
    const std::optional<TPictureRead> read = AwaitRead(std::move(*pending), QFileInfo(file).size());
    if (!read) {
        error = LoadAbortedText;
        return false;
    }
    if (read->Picture.isNull()) {
        error = read->Error;
        return false;
    }
    FView.SetImage(read->Picture);
    return true;
}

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

namespace {

TMotionEffectRun MotionRunOf(const TCurrentMotionEffectRecord &effect, const TRect &displayRect,
                             int autoCropPercent)
{
    TMotionEffectRun run;
    run.Effect.Kind = effect.Kind;
    run.Effect.CustomStart = effect.CustomStartRect;
    run.Effect.CustomEnd = effect.CustomEndRect;
    run.Effect.DisplayRect = displayRect;
    run.Effect.Crop = autoCropPercent;
    run.Effect.ZoomInLevel = MotionEffectZoomInLevel;
    run.PercentStationary = effect.PercentStationary;
    return run;
}

} // namespace

void TPreviewImageView::ShowMotionStart(const TCurrentMotionEffectRecord &effect, const TRect &displayRect,
                                        int autoCropPercent)
{
    FMotionStart.reset();
    TMotionEffectRun run = MotionRunOf(effect, displayRect, autoCropPercent);
    if (FView.PrepareMotionEffect(run))
        FMotionStart = TMotionStart{run, FView.Image().cacheKey()};
}

bool TPreviewImageView::StartMotion(const TCurrentMotionEffectRecord &effect, const TRect &displayRect,
                                    int autoCropPercent, int durationMs)
{
    TMotionEffectRun run = MotionRunOf(effect, displayRect, autoCropPercent);
    // The rectangles the frame was shown with, while the view still shows that picture.
    if (FMotionStart && FMotionStart->PictureKey == FView.Image().cacheKey()) {
        run.RectsGiven = true;
        run.StartRect = FMotionStart->Run.StartRect;
        run.EndRect = FMotionStart->Run.EndRect;
    }
    FMotionStart.reset();
    run.DurationMs = durationMs;
    FView.ReleaseUpdateLocks(false);
    return FView.PlayMotionEffect(run);
}

bool TPreviewImageView::StartReveal(int transitionType, const QString &startImage, const QString &file,
                                    int durationMs)
{
    const QSize size = PictureSize(1.0);
    const TPictureRead start = ReadPicture(startImage, size);
    if (start.Picture.isNull())
        return false;
    const TPictureRead target = ReadPicture(file, size);
    if (target.Picture.isNull())
        return false;
    FView.SetImage(start.Picture);
    FView.PrepareTransition();
    FView.SetImage(target.Picture);
    PanZoomStationaryFraction = 0;
    AlternativeTransitions = false;
    FView.ReleaseUpdateLocks(false);
    return FView.RunTransition(static_cast<TIETransitionType>(transitionType), std::max(durationMs, 10));
}

void TPreviewImageView::StopTransition()
{
    FView.StopTransition();
}

void TPreviewImageView::PauseTransition(bool paused)
{
    FView.PauseTransition(paused);
}

bool TPreviewImageView::TransitionRunning() const
{
    return FView.TransitionRunning();
}

QSize TPreviewImageView::ViewSize() const
{
    return FView.viewport()->size().expandedTo(QSize(16, 16));
}

void TPreviewImageView::ShowDisplayRect(const TRect &rect, int autoCropPercent)
{
    const QImage &picture = FView.Image();
    if (picture.isNull())
        return;
    const int w = picture.width();
    const int h = picture.height();
    TRect pixels{rect.Left * w / 1000, rect.Top * h / 1000, rect.Right * w / 1000, rect.Bottom * h / 1000};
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
