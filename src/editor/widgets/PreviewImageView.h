// The preview's picture view in the main window: the preview playback drives the image view through
// this adapter (pictures loaded at the view's size, transitions, motion and reveal effects, the paint
// lock) and the frame label above it.
#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "editor/PointerTrail.h"
#include "editor/Preview.h"
#include "render/MotionEffects.h"

class QAction;
class QLabel;
class QThreadPool;
class QTimer;

namespace vtl {

class TImageView;

class TPreviewImageView : public TPreviewHost
{
public:
    // Neither is owned; both outlive the adapter.
    TPreviewImageView(TImageView &view, QLabel &frameLabel);
    ~TPreviewImageView() override;
    TPreviewImageView(const TPreviewImageView &) = delete;
    TPreviewImageView &operator=(const TPreviewImageView &) = delete;

    bool LoadPicture(const QString &file, const TCurrentMotionEffectRecord &effect, double scale,
                     QString &error) override;
    // Reads on the worker thread; the answer comes through the event loop.
    void LoadPictureQueued(const QString &file, const TCurrentMotionEffectRecord &effect, double scale,
                           TPictureLoaded done) override;
    void DropPicture() override;
    void LoadPictureAhead(const QString &file, double scale) override;
    void PrepareTransition() override;
    bool StartTransition(const TPreviewTransition &transition) override;
    void ShowMotionStart(const TCurrentMotionEffectRecord &effect, const TRect &displayRect,
                         int autoCropPercent) override;
    bool StartMotion(const TCurrentMotionEffectRecord &effect, const TRect &displayRect, int autoCropPercent,
                     int durationMs) override;
    bool StartReveal(int transitionType, const QString &startImage, const QString &file,
                     int durationMs) override;
    void StopTransition() override;
    void PauseTransition(bool paused) override;
    bool TransitionRunning() const override;
    QSize ViewSize() const override;
    void ShowDisplayRect(const TRect &rect, int autoCropPercent) override;
    void ClearView(TColor background) override;
    void LockPaint() override;
    void UnlockPaint() override;
    void ReleasePaintLocks() override;
    void SetHighQuality(bool high) override;
    void SetFrameLabel(const QString &text, const QString &hint) override;
    void OverlayTextsChanged() override;
    // Hidden, the pointer comes back once the mouse moves more than PointerShowDistance pixels over the
    // view from where it first moved after hiding.
    void SetCursorHidden(bool hidden) override;
    void Beep() override;
    bool ShowVideo(const QString &file, bool play) override;
    void HideMediaPanel() override;

    // The picture asked for ahead has been read (or none was asked for).
    [[nodiscard]] bool PictureAheadReady() const;
    // A queued load waits for its picture.
    [[nodiscard]] bool PictureLoadPending() const { return FPending.has_value(); }

    // The media panel that plays video frames (none until the window sets them).
    std::function<bool(const QString &file, bool play)> OnShowVideo;
    std::function<void()> OnHideMediaPanel;
    // While a queued load waits for its picture this is called at short intervals with the estimated
    // percentage done; false abandons the load, which then fails.
    std::function<bool(int percent)> OnLoadProgress;

private:
    struct TPictureRead
    {
        QImage Picture; // null when the file could not be read
        QString Error;
    };
    // A picture being read on the worker thread, and what it was asked for.
    struct TPictureJob
    {
        QString File;
        QSize Size;
        QDateTime Modified;
        qint64 Bytes = 0;
        std::shared_future<TPictureRead> Read;
        // Set when the read is no longer wanted: it ends early.
        std::atomic<bool> Stop{false};

        // Asked for file at size, and the file has not changed since.
        [[nodiscard]] bool IsFor(const QString &file, QSize size, const QFileInfo &info) const
        {
            return File == file && Size == size && Modified == info.lastModified() && Bytes == info.size();
        }
        [[nodiscard]] bool Ready() const
        {
            return Read.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        }
    };
    using TPictureJobPtr = std::shared_ptr<TPictureJob>;
    // A queued load: the read it waits for and whom it answers.
    struct TPendingLoad
    {
        TPictureJobPtr Job;
        TPictureLoaded Done;
        std::chrono::steady_clock::time_point Started;
    };

    // Starts reading file at size on the worker thread; its end reaches ReadFinished.
    TPictureJobPtr StartRead(const QString &file, QSize size);
    // A read ended (on the GUI thread): a queued load waiting for it shows its picture and answers.
    void ReadFinished(const TPictureJobPtr &job);
    // The read ahead when it is for file at size; the read ahead is given up either way.
    TPictureJobPtr TakeAhead(const QString &file, QSize size);
    // Reports the pending load's progress to OnLoadProgress, and abandons it when told.
    void ReportLoadProgress();
    // Shows what a read gave; false with error when it gave nothing.
    bool ShowRead(const TPictureRead &read, QString &error);

    // The view's size times scale.
    QSize PictureSize(double scale) const;
    // The picture file at size (JPEG decoded at the reduction that covers it). Touches nothing but its
    // arguments: safe on a worker thread.
    static TPictureRead ReadPicture(const QString &file, QSize size);

    // A motion run with its rectangles worked out when the frame was shown, and the picture they are for.
    struct TMotionStart
    {
        TMotionEffectRun Run;
        qint64 PictureKey = 0;
    };

    TImageView &FView;
    QLabel &FLabel;
    bool FCursorHidden = false;
    TPointerTrail FPointerTrail;
    TPictureJobPtr FAhead;
    std::optional<TPendingLoad> FPending;
    std::optional<TMotionStart> FMotionStart;
    std::unique_ptr<QTimer> FProgressTimer; // runs while a queued load waits
    // Receives the worker's reports; those still queued are dropped when the adapter goes.
    std::unique_ptr<QObject> FReports;
    std::unique_ptr<QThreadPool> FPool; // one thread; stops and waits for its read when the adapter goes
};

// The preview's hand-overs to the window: the preview action follows the run.
class TPreviewActionHooks : public TPreviewWindowHost
{
public:
    explicit TPreviewActionHooks(QAction &previewAction);
    void SetPreviewActionChecked(bool checked) override;
    void PlayBackgroundMusic(double fromSeconds) override;
    void StopBackgroundMusic() override;

    // The window's background music (none until it sets them).
    std::function<void(double)> OnPlayBackgroundMusic;
    std::function<void()> OnStopBackgroundMusic;
    void EnableHideAllMode(bool on) override
    {
        if (OnEnableHideAllMode)
            OnEnableHideAllMode(on);
    }
    // The window's hide-all switch.
    std::function<void(bool on)> OnEnableHideAllMode;
    bool CalculateStretchedTimes() override
    {
        return OnCalculateStretchedTimes ? OnCalculateStretchedTimes() : true;
    }
    void ApplyRecordedTimes(const QStringList &times) override
    {
        if (OnApplyRecordedTimes)
            OnApplyRecordedTimes(times);
    }
    void PauseMediaPlayers(bool paused, bool alsoMusic) override
    {
        if (OnPauseMediaPlayers)
            OnPauseMediaPlayers(paused, alsoMusic);
    }
    // The preview commands: stretching, recorded times, the media players in a pause.
    std::function<bool()> OnCalculateStretchedTimes;
    std::function<void(const QStringList &times)> OnApplyRecordedTimes;
    std::function<void(bool paused, bool alsoMusic)> OnPauseMediaPlayers;
    void FrameLoadStarted() override
    {
        if (OnFrameLoadStarted)
            OnFrameLoadStarted();
    }
    void FrameInfoUpdated() override
    {
        if (OnFrameInfoUpdated)
            OnFrameInfoUpdated();
    }
    // The frame panel and the preview's caption.
    std::function<void()> OnFrameLoadStarted;
    std::function<void()> OnFrameInfoUpdated;
    bool LoadRevealTransparency(const QString &frameFile, QSize viewSize) override
    {
        return OnLoadRevealTransparency && OnLoadRevealTransparency(frameFile, viewSize);
    }
    // The player's transparency pictures of the pages of a PC slideshow.
    std::function<bool(const QString &frameFile, QSize viewSize)> OnLoadRevealTransparency;
    void PreviewStateChanged() override
    {
        if (OnPreviewStateChanged)
            OnPreviewStateChanged();
    }
    // A frame was shown, or the run stopped.
    std::function<void()> OnPreviewStateChanged;
    bool HoldsRunEnd() const override { return HoldRunEnd; }
    // The window decides what follows a run's end; the run holds there meanwhile (the player).
    bool HoldRunEnd = false;

private:
    QAction &FAction;
};

} // namespace vtl
