// Small video clips made through the media conversion library, for tests that read frames.
#pragma once

#include "platform/Mcl.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <functional>

namespace vtl::test {

// A video source that hands over one item (what Hand puts on the source), then finishes.
inline TMclVideoSourceFunc OneItem(std::function<void(TMclSource *)> hand)
{
    return [hand = std::move(hand), given = false](TMclSource *s) mutable {
        if (given)
            return MclSourceFinished(s);
        given = true;
        hand(s);
    };
}

// A clip of one second of each colour in turn, width x height, without sound: by default an AVI
// (MPEG-4 part 2). True when the library wrote it.
inline bool MakeColourClip(const QString &path, const QList<QColor> &colours, int width = 160,
                           int height = 120, int preset = MCL_PRESET_AVI_DIVX)
{
    const MclHandle h = MclCreate();
    MclSetFormatPreset(h, preset, 0);
    MclVideoSetFormat(h, width, height, 2147483647);
    MclVideoSetFileName(h, path);
    int given = 0;
    MclAssignVideoSource(h, [&](TMclSource *s) {
        if (given == colours.size())
            return MclSourceFinished(s);
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(colours[given++]);
        MclSourceSetDIB(s, picture);
        MclSourceSetFrameRate(s, 1.0);
    });
    const int result = MclConvert(h);
    MclFree(h);
    return result == MCL_OK;
}

} // namespace vtl::test
