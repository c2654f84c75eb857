/*
 * Thins out the frames of a running conversion and scales them to small pictures for whoever shows
 * them. Begin opens a run, Offer passes frames on, End closes it. FMutex guards the run's state;
 * the on/off switch is atomic and outlives the runs.
 */
#include "output/ConversionPreview.h"

#include <QPainter>

namespace vtl {

TConversionPreview::TConversionPreview(QObject *parent)
    : QObject(parent)
{
    FTimer.start();
}

qint64 TConversionPreview::Now() const
{
    return Clock ? Clock() : FTimer.elapsed();
}

void TConversionPreview::Begin(QSize pictureSize, QSize windowSize)
{
    const std::lock_guard lock(FMutex);
    FRunning = true;
    FShownOne = false;
    FPictureSize = pictureSize.expandedTo(QSize(1, 1));
    FWindowSize = windowSize.expandedTo(QSize(1, 1));
}

bool TConversionPreview::Offer(const QImage &frame)
{
    if (!FOn.load() || frame.isNull())
        return false;
    QSize size;
    QSize windowSize;
    {
        const std::lock_guard lock(FMutex);
        const qint64 now = Now();
        // After a frame shown at 1000 ms, one at 1150 is dropped and one at 1151 passes; FShownOne
        // lets the first through.
        if (!FRunning || (FShownOne && now - FLastShown <= MinInterval))
            return false;
        FShownOne = true;
        FLastShown = now;
        size = FPictureSize;
        windowSize = FWindowSize;
    }
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::black);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), size), frame);
    }
    // Emitted without the lock, so a directly connected receiver can call Running without a
    // deadlock.
    Q_EMIT FrameReady(picture, windowSize);
    return true;
}

void TConversionPreview::End()
{
    {
        const std::lock_guard lock(FMutex);
        if (!FRunning)
            return;
        FRunning = false;
    }
    Q_EMIT Ended();
}

void TConversionPreview::SetOn(bool on)
{
    FOn = on;
}

bool TConversionPreview::Running() const
{
    const std::lock_guard lock(FMutex);
    return FRunning;
}

} // namespace vtl
