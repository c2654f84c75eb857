/*
 * Shows the preview's pictures, transitions and motion effects in the image view, and reads
 * pictures on a single worker thread. A read is a shared job: LoadPictureAhead starts one early in
 * FAhead, and a later load takes it over if file and size still match, or reads anew. A queued
 * load waits in FPending until its report comes back through the event loop, where the picture is
 * shown and the caller's callback runs. Jobs no longer wanted are told to stop and their reports
 * are ignored.
 */
#include "editor/widgets/PreviewImageView.h"

#include "model/Globals.h"
#include "platform/DecodeStop.h"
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
#include <QTimer>
#include <algorithm>
#include <chrono>

namespace vtl {

TPreviewImageView::TPreviewImageView(TImageView &view, QLabel &frameLabel)
    : FView(view)
    , FLabel(frameLabel)
    , FProgressTimer(std::make_unique<QTimer>())
    , FReports(std::make_unique<QObject>())
    , FPool(std::make_unique<QThreadPool>())
{
    // One thread means reads run one after the other: a new read begins only when the one before
    // has ended, so unwanted reads are stopped early to free it.
    FPool->setMaxThreadCount(1);
    FProgressTimer->setInterval(30);
    // FReports is the receiver for the timer, the mouse and the worker's reports; once it is gone,
    // none of them can call into this object.
    QObject::connect(FProgressTimer.get(), &QTimer::timeout, FReports.get(),
                     [this] { ReportLoadProgress(); });
    // A hidden cursor returns only after the pointer has moved beyond the set distance, so a
    // slight jolt of the mouse leaves it hidden.
    QObject::connect(&FView, &TImageView::mouseMoved, FReports.get(), [this](QPoint at, Qt::MouseButtons) {
        if (FCursorHidden && FPointerTrail.MovedBeyond(at, PointerShowDistance))
            SetCursorHidden(false);
    });
}

TPreviewImageView::~TPreviewImageView()
{
    // A read that runs stops early: closing does not wait for a slow picture.
    if (FAhead)
        FAhead->Stop = true;
    if (FPending)
        FPending->Job->Stop = true;
    // Reads still in the queue are dropped, then the running one is waited for, because its code
    // uses this object and the receiver of its report.
    FPool->clear();
    FPool->waitForDone();
}

// The view size times the scale, with at least 1 pixel a side: 800 x 600 at 0.5 gives 400 x 300,
// and a scale of 0 gives 1 x 1.
QSize TPreviewImageView::PictureSize(double scale) const
{
    const QSize size = ViewSize();
    return {std::max(1, static_cast<int>(Round(size.width() * scale))),
            std::max(1, static_cast<int>(Round(size.height() * scale)))};
}

// Used on the calling thread and on the worker. A null picture is the sign of failure, and then
// the error text is not empty: a loader that gave no message gets "Load Error".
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

TPreviewImageView::TPictureJobPtr TPreviewImageView::StartRead(const QString &file, QSize size)
{
    const QFileInfo info(file);
    auto job = std::make_shared<TPictureJob>();
    job->File = file;
    job->Size = size;
    // Time and length are noted before the read begins, so a file changed afterwards can be told
    // from the one that was read.
    job->Modified = info.lastModified();
    job->Bytes = info.size();
    // The pool's function object must be copyable, which a promise is not, so it is held through a
    // shared pointer. The shared future lets the result be asked for more than once.
    auto done = std::make_shared<std::promise<TPictureRead>>();
    job->Read = done->get_future().share();
    QObject *reports = FReports.get();
    // The adapter waits for its worker before the reports' receiver goes.
    FPool->start([this, job, done, reports] {
        TPictureRead read;
        // A job stopped while it waited in the queue does not open its file, yet it still delivers
        // a result, because someone may be waiting on the future.
        if (job->Stop) {
            read.Error = QStringLiteral("Load Error");
        } else {
            // Makes the job's stop flag known to the decoding for as long as this block runs, so a
            // read can be broken off midway.
            const TDecodeStop stop(job->Stop);
            try {
                read = ReadPicture(job->File, job->Size);
            } catch (const std::exception &e) {
                read = TPictureRead{QImage(), QString::fromUtf8(e.what())};
            }
        }
        // The value is set before the report is posted, so ReadFinished gets it without waiting.
        // The queued call moves the work from the worker to the receiver's thread.
        done->set_value(std::move(read));
        QMetaObject::invokeMethod(
            reports, [this, job] { ReadFinished(job); }, Qt::QueuedConnection);
    });
    return job;
}

// A job may report twice, once from the worker and once from LoadPictureQueued. The first report
// clears FPending, so the second finds no match and does nothing.
void TPreviewImageView::ReadFinished(const TPictureJobPtr &job)
{
    if (!FPending || FPending->Job != job)
        return; // a read ahead, or one no longer wanted
    // The load is moved out and cleared before its callback runs, since the callback may queue the
    // next picture and fill FPending again.
    TPendingLoad pending = std::move(*FPending);
    FPending.reset();
    FProgressTimer->stop();
    QString error;
    const bool loaded = ShowRead(job->Read.get(), error);
    pending.Done(loaded, error);
}

// FAhead is empty afterwards in every case. A matching job is handed over even if it is still
// running; one for another file, size or file state is stopped, and the caller gets null.
TPreviewImageView::TPictureJobPtr TPreviewImageView::TakeAhead(const QString &file, QSize size)
{
    TPictureJobPtr ahead = std::move(FAhead);
    FAhead.reset();
    if (!ahead || ahead->IsFor(file, size, QFileInfo(file)))
        return ahead;
    ahead->Stop = true;
    return nullptr;
}

void TPreviewImageView::LoadPictureAhead(const QString &file, double scale)
{
    const QFileInfo info(file);
    const QSize size = PictureSize(scale);
    // The same request again (the show asks once more when the view may have changed size) keeps its read.
    if (FAhead && FAhead->IsFor(file, size, info))
        return;
    // A read no longer wanted ends unseen.
    if (FAhead)
        FAhead->Stop = true;
    FAhead = StartRead(file, size);
}

// With no read ahead there is nothing to wait for, so the answer is true.
bool TPreviewImageView::PictureAheadReady() const
{
    return !FAhead || FAhead->Ready();
}

namespace {

// What a read is assumed to get through per millisecond (decoding and scaling included), for the
// gauge's estimate, and the shortest time it is assumed to take.
constexpr qint64 EstimatedBytesPerMs = 20000;
// A file of 10,000,000 bytes is expected to take 500 ms; below 2,000,000 bytes the floor of 100 ms
// applies.
constexpr qint64 ShortestEstimateMs = 100;

} // namespace

void TPreviewImageView::ReportLoadProgress()
{
    if (!FPending || !OnLoadProgress) {
        FProgressTimer->stop();
        return;
    }
    // The local pointer keeps the job alive while the progress callback runs, which may drop or
    // replace the pending load.
    const TPictureJobPtr job = FPending->Job;
    const qint64 expectedMs = std::max(ShortestEstimateMs, job->Bytes / EstimatedBytesPerMs);
    // Progress is judged by time alone, not by bytes read: 250 ms into an expected 500 ms shows 50
    // percent, and a read that takes longer stays at 99.
    const qint64 elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - FPending->Started)
                                 .count();
    // Never full before the picture is there.
    const int percent = static_cast<int>(std::min<qint64>(99, elapsedMs * 100 / expectedMs));
    // A true answer means go on. A false one aborts the load, unless the callback has itself ended
    // or replaced it, in which case there is nothing left to abort.
    if (OnLoadProgress(percent) || !FPending || FPending->Job != job)
        return;
    TPendingLoad pending = std::move(*FPending);
    FPending.reset();
    FProgressTimer->stop();
    job->Stop = true;
    pending.Done(false, QStringLiteral("Load aborted"));
}

// On a failed read the view is not touched, so the picture shown before stays.
bool TPreviewImageView::ShowRead(const TPictureRead &read, QString &error)
{
    if (read.Picture.isNull()) {
        error = read.Error;
        return false;
    }
    FView.SetImage(read.Picture);
    return true;
}

bool TPreviewImageView::LoadPicture(const QString &file, const TCurrentMotionEffectRecord &effect,
                                    double scale, QString &error)
{
    (void)effect;
    // A queued load still waiting is given up first, or its late report would replace the picture
    // loaded here.
    DropPicture();
    const QSize size = PictureSize(scale);
    const TPictureJobPtr ahead = TakeAhead(file, size);
    // A read ahead that still runs is waited for, which blocks the caller; without one the file is
    // read on the calling thread.
    return ShowRead(ahead ? ahead->Read.get() : ReadPicture(file, size), error);
}

void TPreviewImageView::LoadPictureQueued(const QString &file, const TCurrentMotionEffectRecord &effect,
                                          double scale, TPictureLoaded done)
{
    (void)effect;
    DropPicture();
    const QSize size = PictureSize(scale);
    TPictureJobPtr job = TakeAhead(file, size);
    if (!job)
        job = StartRead(file, size);
    // The worker's report is queued to this thread, so it can't be handled before this call
    // returns and the pending load is in place. The callback therefore runs from the event loop,
    // not from within this method.
    FPending = TPendingLoad{job, std::move(done), std::chrono::steady_clock::now()};
    if (OnLoadProgress && !job->Ready())
        FProgressTimer->start();
    // A read ahead that has ended already reported its end: it answers now, through the event loop.
    if (job->Ready())
        QMetaObject::invokeMethod(
            FReports.get(), [this, job] { ReadFinished(job); }, Qt::QueuedConnection);
}

// The caller's callback is discarded without being called, so a dropped load gives no answer at
// all.
void TPreviewImageView::DropPicture()
{
    FProgressTimer->stop();
    if (!FPending)
        return;
    FPending->Job->Stop = true;
    FPending.reset();
}

// The current picture is kept as the transition's start, then painting is locked so that the next
// picture does not show until StartTransition releases the view.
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

// Covers what showing the start and playing the effect have in common; duration and given
// rectangles are added by StartMotion.
TMotionEffectRun MotionRunOf(const TCurrentMotionEffectRecord &effect, const TRect &displayRect,
                             int autoCropPercent)
{
    TMotionEffectRun run;
    run.Effect.Kind = effect.Kind;
    run.Effect.CustomStart = effect.CustomStartRect;
    run.Effect.CustomEnd = effect.CustomEndRect;
    run.Effect.DisplayRect = displayRect;
    run.Effect.Crop = autoCropPercent;
    run.Effect.ZoomInLevel = AppSettings().MotionEffectZoomInLevel;
    run.PercentStationary = effect.PercentStationary;
    return run;
}

} // namespace

void TPreviewImageView::ShowMotionStart(const TCurrentMotionEffectRecord &effect, const TRect &displayRect,
                                        int autoCropPercent)
{
    // Cleared first, so a failed preparation leaves no rectangles from an earlier frame. The
    // picture's cache key is stored with the run, as it changes when the view gets another image.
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
    // The stored start serves one run, whether it matched or not; a repeated effect works its
    // rectangles out anew.
    FMotionStart.reset();
    run.DurationMs = durationMs;
    FView.ReleaseUpdateLocks(false);
    return FView.PlayMotionEffect(run);
}

bool TPreviewImageView::StartReveal(int transitionType, const QString &startImage, const QString &file,
                                    int durationMs)
{
    // Both pictures are read before the view is touched, so a failure of either leaves the display
    // as it was. The order then matters: the start picture must be in the view when the transition
    // is prepared, and the target when it runs.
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

// At least 16 x 16, so a view not yet laid out still gives a usable size for reading and zooming.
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
    // The rectangle is in thousandths of the picture: 250, 100, 750, 900 on 2000 x 1000 pixels
    // becomes 500, 100, 1500, 900. Without a usable area the auto crop supplies one if its
    // percentage is above 0, and failing that the whole picture is fitted.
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
    // Cleared for a clip, the view lies under the media panel until the clip ends: it comes back with
    // the background, never with the picture shown before the clip.
    FView.SettleDisplay();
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
    FCursorHidden = hidden;
    if (hidden) {
        // Resetting the trail makes the distance count from the moment of hiding, not from earlier
        // movement.
        FPointerTrail.Reset();
        // On the view itself: its picture and the media panel over it inherit the cursor.
        FView.setCursor(Qt::BlankCursor);
    } else {
        FView.unsetCursor();
    }
}

void TPreviewImageView::Beep()
{
    QApplication::beep();
}

// Without a handler the answer is false, so the caller learns that no video was shown.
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
    // With signals blocked, setting the switch from the preview does not emit toggled, so the
    // change can't come back as a command.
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
