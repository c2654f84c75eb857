// The live preview of a running conversion: the frames as they are encoded, at most one every 150 ms,
// made into small pictures and handed to whoever shows them through signals. Offer may be called from
// any thread (the encoder's); receivers connect with queued connections and get the pictures on their
// own thread, so no widget is ever touched by the encoder.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QSize>
#include <atomic>
#include <functional>
#include <mutex>

namespace vtl {

class TConversionPreview : public QObject
{
    Q_OBJECT

public:
    // Milliseconds that must pass after a shown frame before the next one is shown.
    static constexpr qint64 MinInterval = 150;

    explicit TConversionPreview(QObject *parent = nullptr);

    // A conversion starts: pictures of pictureSize for a window whose client is windowSize. Whether
    // they are shown stays as switched: the job's conversions share one switch.
    void Begin(QSize pictureSize, QSize windowSize);
    // One encoded frame: shown (true) when the preview is on, a conversion runs and more than
    // MinInterval passed since the last shown one. The frame fills the picture, over black.
    bool Offer(const QImage &frame);
    // The conversion has ended: no more frames; the window goes.
    void End();

    // Switched on or off (as the setting says when a job starts, by the wizard's menu, or off by the
    // user closing the window), for this conversion and the job's later ones.
    void SetOn(bool on);
    bool IsOn() const { return FOn.load(); }
    bool Running() const;

    // Milliseconds of a monotonic clock; tests give their own.
    std::function<qint64()> Clock;

Q_SIGNALS:
    void FrameReady(const QImage &picture, QSize windowSize);
    void Ended();

private:
    qint64 Now() const;

    std::atomic<bool> FOn{false};
    mutable std::mutex FMutex;
    bool FRunning = false;
    bool FShownOne = false;
    qint64 FLastShown = 0;
    QSize FPictureSize;
    QSize FWindowSize;
    QElapsedTimer FTimer;
};

} // namespace vtl
