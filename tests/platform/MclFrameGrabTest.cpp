#include "ClipFiles.h"
#include "MediaTestSupport.h"
#include "TestSupport.h"
#include "platform/Mcl.h"
#include "platform/MclFileInfo.h"

#include <atomic>
#include <utility>

using namespace vtl;
using namespace vtl::test;

namespace {

class MclFrameGrabTest : public TempDirTest
{};

bool Near(QRgb pixel, QColor colour)
{
    return std::abs(qRed(pixel) - colour.red()) < 40 && std::abs(qGreen(pixel) - colour.green()) < 40 &&
           std::abs(qBlue(pixel) - colour.blue()) < 40;
}

} // namespace

// The frame shown at the asked time, fitted inside the box in its shape; a clip shorter than the time
// gives its first frame.
TEST_F(MclFrameGrabTest, FrameAtTimeFittedToTheBox)
{
    const QList<QColor> colours = {QColor(220, 30, 30), QColor(30, 200, 30), QColor(30, 30, 220)};
    for (const auto &[name, preset] :
         {std::pair{"clip.avi", int(MCL_PRESET_AVI_DIVX)}, std::pair{"clip.mp4", int(MCL_PRESET_MPEG4)}}) {
        SCOPED_TRACE(name);
        const QString clip = path(name);
        ASSERT_TRUE(MakeColourClip(clip, colours, 320, 240, preset));
        const struct
        {
            double Seconds;
            int MaxW, MaxH;
            QColor Expected;
            QSize Size;
        } cases[] = {
            {0.0, 0, 0, colours[0], {320, 240}},    {0.0, 100, 90, colours[0], {100, 75}},
            {1.2, 100, 90, colours[1], {100, 75}},  {2.5, 60, 200, colours[2], {60, 45}},
            {30.0, 100, 90, colours[0], {100, 75}}, {1.0, 1000, 1000, colours[1], {320, 240}},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.Seconds);
            QImage image;
            ASSERT_EQ(MclGrabFrame(clip, c.Seconds, c.MaxW, c.MaxH, image), MCL_OK)
                << MclGetErrorStr().toStdString();
            EXPECT_EQ(image.size(), c.Size);
            EXPECT_TRUE(Near(image.pixel(image.width() / 2, image.height() / 2), c.Expected));
        }
    }
}

TEST_F(MclFrameGrabTest, FilesWithoutFramesFail)
{
    writeToneWav(path("tone.wav"), 1);
    writeAll(path("broken.avi"), QByteArray("RIFF\x10\0\0\0AVI LIST", 16) + QByteArray(5000, '\x55'));
    const QString clip = path("clip.avi");
    ASSERT_TRUE(MakeColourClip(clip, {Qt::red}));
    QByteArray half = readAll(clip);
    half.truncate(half.size() / 3);
    writeAll(path("cut.avi"), half);
    for (const char *name : {"missing.avi", "tone.wav", "broken.avi"}) {
        SCOPED_TRACE(name);
        QImage image;
        EXPECT_EQ(MclGrabFrame(path(name), 1.0, 100, 90, image), MCL_ERR_READ_SOURCE);
        EXPECT_TRUE(image.isNull());
        EXPECT_EQ(MclGetError(), MCL_ERR_READ_SOURCE);
    }
    // A clip cut short still answers (a frame or an error), never hangs or crashes.
    QImage image;
    const int result = MclGrabFrame(path("cut.avi"), 1.0, 100, 90, image);
    EXPECT_TRUE(result == MCL_OK || result == MCL_ERR_READ_SOURCE);

    std::atomic<bool> abort{true};
    EXPECT_EQ(MclGrabFrame(clip, 0.0, 100, 90, image, &abort), MCL_ERR_ABORTED);
}

// A clip stored on its side with a turn in its display matrix (as phones record upright clips) gives its
// frame turned as players show it, fitted to the box in that shape; a turn of 180 keeps the shape.
TEST_F(MclFrameGrabTest, TurnedClipGivesItsFrameAsPlayersShowIt)
{
    const QList<QColor> colours = {QColor(220, 30, 30), QColor(30, 200, 30), QColor(30, 30, 220)};
    const QString stored = path("stored.mp4");
    ASSERT_TRUE(MakeColourClip(stored, colours, 320, 240, MCL_PRESET_MPEG4));
    const struct
    {
        int Rotate;
        QSize Size;
    } cases[] = {{90, {68, 90}}, {270, {68, 90}}, {180, {100, 75}}, {0, {100, 75}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Rotate);
        const QString turned = path(QStringLiteral("turned%1.mp4").arg(c.Rotate));
        QString out;
        ASSERT_EQ(runTool("ffmpeg",
                          {"-v", "error", "-y", "-i", stored, "-c", "copy", "-metadata:s:v:0",
                           QStringLiteral("rotate=%1").arg(c.Rotate), turned},
                          out),
                  0)
            << out.toStdString();
        QImage image;
        ASSERT_EQ(MclGrabFrame(turned, 0.0, 100, 90, image), MCL_OK) << MclGetErrorStr().toStdString();
        EXPECT_EQ(image.size(), c.Size);
        EXPECT_TRUE(Near(image.pixel(image.width() / 2, image.height() / 2), colours[0]));
    }
}
