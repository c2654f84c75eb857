// The transition into a frame, the one rule that the preview, the frame start times, the chapters, the
// renderer, the wizard's estimates and the stored slideshow length all follow: a frame's transition
// (its effect, time, alternative look and word) is the transition into that frame from the frame before
// it. The first frame comes in with the project's fade-in instead, and nothing runs into a video or out
// of one, nor for a frame set to no transition (or to a random one while the project allows none).
#pragma once

#include "model/ProjectTypes.h"
#include "render/TransitionEffects.h"

#include <QString>
#include <random>

namespace vtl {

struct TTransitionInto
{
    int Effect = -2; // the frame's transition id; -2 when none runs, -1 the project's random pick
    int Seconds = 0; // 0 when none runs
    bool ShowAlternative = false;
    QString WordText; // the frame's word, else the project's

    bool Runs() const { return Seconds > 0; }
};

// The transition into file, which follows previousFile (empty for the first frame); both are the frames'
// keys in records (FrameRecordKey). Records may be
// null (every frame takes the project's settings). A random transition (-1) takes the alternative look
// by a coin from random (the program's generator when none) when the project allows that.
[[nodiscard]] TTransitionInto GetTransitionInto(const QString &previousFile, const QString &file,
                                                TVtlFrameRecords *records, const TVtlProject &project,
                                                std::mt19937 *random = nullptr);

// The look a run of the transition takes: its alternative look and the word transitions' word with the
// project's font and style at the program's word size.
[[nodiscard]] TTransitionLook GetTransitionLook(const TTransitionInto &transition,
                                                const TVtlProject &project);

} // namespace vtl
