// The state of a running burn wizard job: its stage, cancelling, the error, the answers given on the
// way, and the renderer's frame position with its work pictures.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

namespace vtl {

// Stages of a running job (JobState).
enum TJobState : std::uint8_t
{
    jsIdle = 0,
    jsPreparing = 1,
    jsConverting = 2,
    jsListingSegments = 3,
    jsJoiningSegments = 4,
    jsAuthoring = 5,
    jsErasing = 6,
    jsBurning = 7,
};

struct TBurnRunState
{
    std::uint8_t JobState = jsIdle;
    bool PreviewRun = false;
    bool Cancelled = false;
    QString CreationError;
    bool CanCancel = true;
    bool ShutdownOnCompletion = false;
    bool KeepBurnLog = false;
    bool LowSpaceWarned = false;
    // The output folder whose old project the user agreed at "Finish" to replace: the job does not ask
    // about it again. Empty when nobody was asked (a job run without the wizard asks itself).
    QString ConfirmedOutputFolder;
    // The last burn ended in a write error while burning in Track at Once: the owner keeps that for the
    // next wizard's suggestion.
    bool BurnWriteErrorInTrackAtOnce = false;

    // The renderer's frame position and work pictures.
    int CurrentFrameIndex = -1;
    int FrameStep = 0;
    QImage CurrentBitmap;
    QImage PreviousBitmap;
    static bool IsEmptyBitmap(const QImage &bitmap);
    static void ClearBitmap(QImage &bitmap);
    void AdvanceToNextFrame(const QImage &bitmap);
};

} // namespace vtl
