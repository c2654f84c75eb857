// A clip with two video streams of flat colours, made by the ffmpeg tool: stream 0 is red and not the
// file's default, stream 1 (the default, the one every view and output takes) has a colour and length
// of its own.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

namespace vtl::test {

struct TTwoStreamClip
{
    QSize FirstSize{64, 48}; // stream 0, red, not default
    double FirstSeconds = 2;
    QString SecondColour = QStringLiteral("blue"); // stream 1, the default: a colour name or 0xRRGGBB
    double SecondSeconds = 3;
    QSize SecondSize{64, 48};
    int Rate = 10;
    QStringList Codec = {"-c:v", "mpeg4", "-q:v", "2"};
};

// The ffmpeg arguments that write the clip to path (MP4, or Matroska by the name's extension).
inline QStringList TwoStreamClipArguments(const QString &path, const TTwoStreamClip &clip = {})
{
    const auto source = [&](const QString &colour, QSize size, double seconds) {
        return QStringLiteral("color=c=%1:s=%2x%3:r=%4:d=%5")
            .arg(colour)
            .arg(size.width())
            .arg(size.height())
            .arg(clip.Rate)
            .arg(seconds);
    };
    return QStringList{"-v",
                       "error",
                       "-y",
                       "-f",
                       "lavfi",
                       "-i",
                       source(QStringLiteral("red"), clip.FirstSize, clip.FirstSeconds),
                       "-f",
                       "lavfi",
                       "-i",
                       source(clip.SecondColour, clip.SecondSize, clip.SecondSeconds),
                       "-map",
                       "0:v",
                       "-map",
                       "1:v"}
           << clip.Codec << QStringList{"-pix_fmt", "yuv420p", "-disposition:v:0", "0", "-disposition:v:1",
                                        "default",  path};
}

} // namespace vtl::test
