/*
 * Moves the renderer from frame to frame, with a one-pixel black picture standing for an empty
 * one.
 */
#include "output/BurnRunState.h"

namespace vtl {

bool TBurnRunState::IsEmptyBitmap(const QImage &bitmap)
{
    return bitmap.width() < 2 || bitmap.height() < 2;
}

void TBurnRunState::ClearBitmap(QImage &bitmap)
{
    bitmap = QImage(1, 1, QImage::Format_RGB32);
    bitmap.fill(0);
}

void TBurnRunState::AdvanceToNextFrame(const QImage &bitmap)
{
    ++CurrentFrameIndex;
    FrameStep = -1;
    // A deep copy, so later painting cannot alter it.
    PreviousBitmap = bitmap.copy();
    ClearBitmap(CurrentBitmap);
}

} // namespace vtl
