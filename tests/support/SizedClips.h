// Small H.264 clips of flat colours with the picture sizes a test asks for, made by the ffmpeg tool: a
// stream may change its size part way, while its header states the size of its first part.
#pragma once

#include "MediaTestSupport.h"
#include "TestSupport.h"

#include <QFile>
#include <QList>
#include <QSize>
#include <QString>
#include <gtest/gtest.h>

namespace vtl::test {

struct TClipPart
{
    QSize Size;
    int Frames = 1;
};

// An MP4 clip at 25 frames per second of the parts one after the other in one stream (each part a
// colour of its own, starting with a key frame and its own headers). True when ffmpeg made it.
inline bool MakeSizedClip(const QString &path, const QList<TClipPart> &parts)
{
    static const char *const colours[] = {"blue", "red", "green", "yellow"};
    QByteArray stream;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString piece = path + QString(".part%1.h264").arg(i);
        const QString source = QString("color=c=%1:s=%2x%3:r=25")
                                   .arg(colours[i % 4])
                                   .arg(parts[i].Size.width())
                                   .arg(parts[i].Size.height());
        QString out;
        if (runTool("ffmpeg",
                    {"-v", "error", "-y", "-f", "lavfi", "-i", source, "-frames:v",
                     QString::number(parts[i].Frames), "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
                     "yuv420p", "-f", "h264", piece},
                    out, 120000) != 0) {
            ADD_FAILURE() << out.toStdString();
            return false;
        }
        stream += readAll(piece);
        QFile::remove(piece);
    }
    const QString joined = path + ".h264";
    writeAll(joined, stream);
    QString out;
    const int rc =
        runTool("ffmpeg", {"-v", "error", "-y", "-r", "25", "-f", "h264", "-i", joined, "-c", "copy", path},
                out, 120000);
    QFile::remove(joined);
    EXPECT_EQ(rc, 0) << out.toStdString();
    return rc == 0;
}

} // namespace vtl::test
