// Every frame of a clip is held to the picture-size bound, not only the size its header states: the
// size check of the players and the renderer's decoding stop at the first frame over it.
#include "ClipFiles.h"
#include "MediaTestSupport.h"
#include "SizedClips.h"
#include "TestSupport.h"
#include "platform/Mcl.h"
#include "platform/MclFileInfo.h"

#include <QTemporaryDir>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>

using namespace vtl;
using namespace vtl::test;

namespace {

// A second of 320 x 240, then two frames of 8208 x 8192 (just over the decoders' 8192 x 8192).
constexpr QSize Start(320, 240);
constexpr QSize OverDecoded(8208, 8192);
constexpr QSize AtDecoded(8192, 8192);
constexpr QSize OverPlayed(4112, 2160);
constexpr QSize AtPlayed(4096, 2160);

// The clips are made once for all tests of a process: a picture of 67 megapixels takes seconds.
class MclFrameSizeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Dir = std::make_unique<QTemporaryDir>(); }
    static void TearDownTestSuite() { Dir.reset(); }

    // The clip of the parts, made on first use.
    static QString Clip(const QString &name, const QList<TClipPart> &parts)
    {
        const QString file = Dir->filePath(name);
        if (!QFile::exists(file) && !MakeSizedClip(file, parts))
            return {};
        return file;
    }
    static QString Growing(QSize later)
    {
        return Clip(QString("grows-to-%1.mp4").arg(later.width()), {{Start, 25}, {later, 2}});
    }
    static QString Whole(QSize size)
    {
        return Clip(QString("whole-%1x%2.mp4").arg(size.width()).arg(size.height()), {{size, 2}});
    }

    static std::unique_ptr<QTemporaryDir> Dir;
};

std::unique_ptr<QTemporaryDir> MclFrameSizeTest::Dir;

// One conversion of a clip into a small MPEG-4 file, answering every error with Answer.
struct TClipRender
{
    int Answer = MCL_ACTION_STOP;
    QStringList Errors;
    int Frames = 0;

    int Run(const QString &clip, const QString &output)
    {
        const MclHandle h = MclCreate();
        MclAssignVideoSource(h, OneItem([&](TMclSource *s) { MclSourceSetFile(s, clip); }));
        MclAssignVideoFunc(h, [&](QImage &, int) { ++Frames; });
        MclAssignError(h, [&](int &action) {
            Errors << MclGetErrorStr();
            action = Answer;
        });
        MclSetFormatPreset(h, MCL_PRESET_MPEG4, 0);
        MclVideoSetFormat(h, 320, 240, 2147483647);
        MclVideoSetFileName(h, output);
        const int code = MclConvert(h);
        MclFree(h);
        return code;
    }
};

} // namespace

// The header states the first part's size; the check names the first frame over the bound, and passes
// a clip whose every frame is at the bound.
TEST_F(MclFrameSizeTest, EveryFrameIsHeldToTheBoundNotOnlyTheHeader)
{
    struct TCase
    {
        QString Clip;
        TMclPictureBound Bound;
        QString Refusal; // empty: none
    };
    const QString growsHuge = Growing(OverDecoded);
    const QString growsPast4K = Growing(OverPlayed);
    ASSERT_FALSE(growsHuge.isEmpty());
    ASSERT_FALSE(growsPast4K.isEmpty());
    // What the container states (ffprobe reads it without decoding).
    QString stated;
    ASSERT_EQ(runTool("ffprobe",
                      {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height", "-of",
                       "csv=p=0", growsHuge},
                      stated),
              0);
    EXPECT_EQ(stated.trimmed().toStdString(), "320,240");
    // Motion JPEG: its frames' headers are not parsed for sizes, so its frames are decoded.
    const QString jpegFrames = Dir->filePath("over-played.avi");
    QString made;
    ASSERT_EQ(runTool("ffmpeg",
                      {"-v", "error", "-y", "-f", "lavfi", "-i", "color=c=red:s=4112x2160:r=25", "-frames:v",
                       "2", "-c:v", "mjpeg", "-pix_fmt", "yuvj420p", jpegFrames},
                      made, 120000),
              0)
        << made.toStdString();
    const QList<TCase> cases = {
        {growsHuge, TMclPictureBound::Decoded,
         "the video picture (8208 x 8192) is larger than the 67.1 megapixels a clip may have"},
        {growsHuge, TMclPictureBound::Played,
         "the video picture (8208 x 8192) is larger than the 8.8 megapixels the player shows"},
        {growsPast4K, TMclPictureBound::Played,
         "the video picture (4112 x 2160) is larger than the 8.8 megapixels the player shows"},
        {growsPast4K, TMclPictureBound::Decoded, {}},
        {jpegFrames, TMclPictureBound::Played,
         "the video picture (4112 x 2160) is larger than the 8.8 megapixels the player shows"},
        {jpegFrames, TMclPictureBound::Decoded, {}},
        {Whole(AtDecoded), TMclPictureBound::Decoded, {}},
        {Whole(AtPlayed), TMclPictureBound::Played, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(QFileInfo(c.Clip).fileName().toStdString() +
                     (c.Bound == TMclPictureBound::Played ? " played" : " decoded"));
        const std::optional<QString> refusal = MclVideoSizeRefusal(c.Clip, c.Bound);
        EXPECT_EQ(refusal.value_or(QString()).toStdString(), c.Refusal.toStdString());
    }
}

// The renderer takes the clip's frames up to the first one over the bound and stops the clip there
// with the size's reason: going on keeps the second of 320 x 240, stopping ends the conversion.
TEST_F(MclFrameSizeTest, TheRendererStopsTheClipAtTheFirstFrameOverTheBound)
{
    const QString clip = Growing(OverDecoded);
    ASSERT_FALSE(clip.isEmpty());
    QTemporaryDir out;
    for (const int answer : {MCL_ACTION_CONTINUE, MCL_ACTION_STOP}) {
        SCOPED_TRACE(answer == MCL_ACTION_CONTINUE ? "continue" : "stop");
        TClipRender render;
        render.Answer = answer;
        const QString output = out.filePath(QString("out%1.mp4").arg(answer));
        const int code = render.Run(clip, output);
        ASSERT_EQ(render.Errors.size(), 1) << render.Errors.join('\n').toStdString();
        EXPECT_TRUE(render.Errors.first().contains("the video picture (8208 x 8192) is larger than the 67.1 "
                                                   "megapixels a clip may have"))
            << render.Errors.first().toStdString();
        if (answer == MCL_ACTION_CONTINUE) {
            EXPECT_EQ(code, MCL_OK) << MclGetErrorStr().toStdString();
            EXPECT_EQ(render.Frames, 25);
            EXPECT_EQ(probeMedia(output).FrameCount, 25);
        } else {
            EXPECT_EQ(code, MCL_ERR_PICTURE_TOO_LARGE);
            EXPECT_FALSE(QFile::exists(output));
        }
    }
}

// A long show's clips keep their verdicts: a clip read once is not read again, while it keeps its size
// and time, after hundreds of other files were checked.
TEST_F(MclFrameSizeTest, AVerdictStaysKnownAfterManyOtherFiles)
{
    QTemporaryDir own;
    const QString clip = own.filePath("grows.mp4");
    ASSERT_TRUE(QFile::copy(Growing(OverPlayed), clip));
    const std::optional<QString> refusal = MclVideoSizeRefusal(clip, TMclPictureBound::Played);
    ASSERT_TRUE(refusal.has_value());
    for (int i = 0; i < 600; ++i) {
        const QString other = own.filePath(QString("other%1.mp4").arg(i));
        writeAll(other, "not a clip");
        ASSERT_FALSE(MclVideoSizeRefusal(other, TMclPictureBound::Played).has_value());
    }
    // Zeros of the same length and time in its place: a read would find no picture in them.
    const QDateTime modified = QFileInfo(clip).lastModified();
    QFile file(clip);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(QByteArray(file.size(), '\0')), file.size());
    ASSERT_TRUE(file.flush());
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();
    ASSERT_EQ(QFileInfo(clip).lastModified(), modified);
    EXPECT_EQ(MclVideoSizeRefusal(clip, TMclPictureBound::Played), refusal);
}

// The watch reads a clip on its worker and tells its progress in steps while it reads; it ends with the
// same verdict as the whole read, and a verdict known from before is there at once.
TEST_F(MclFrameSizeTest, TheWatchTellsItsProgressAndItsVerdict)
{
    struct TCase
    {
        QString Clip;
        QString Refusal; // empty: none
    };
    const QList<TCase> cases = {
        {Clip("ten-seconds.mp4", {{Start, 250}}), {}},
        {Clip("grows-late.mp4", {{Start, 250}, {OverPlayed, 2}}),
         "the video picture (4112 x 2160) is larger than the 8.8 megapixels the player shows"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(QFileInfo(c.Clip).fileName().toStdString());
        ASSERT_FALSE(c.Clip.isEmpty());
        std::atomic<int> told{0};
        {
            TMclSizeWatch watch(c.Clip, TMclPictureBound::Played, [&] { ++told; });
            ASSERT_TRUE(WaitFor([&] { return watch.Finished(); }, 120000));
            EXPECT_EQ(watch.Refusal().value_or(QString()).toStdString(), c.Refusal.toStdString());
            EXPECT_EQ(std::isinf(watch.CheckedSeconds()), c.Refusal.isEmpty());
        }
        // A step each quarter of a second of the ten.
        EXPECT_GE(told.load(), 30);
        TMclSizeWatch again(c.Clip, TMclPictureBound::Played, [&] { ++told; });
        EXPECT_TRUE(again.Finished());
        EXPECT_EQ(again.Refusal().value_or(QString()).toStdString(), c.Refusal.toStdString());
    }
}

// A clip whose every frame is at the bound renders, within the memory the README states for it.
class MclFrameSizeBudgetTest : public MclFrameSizeTest
{};

TEST_F(MclFrameSizeBudgetTest, AClipAtTheBoundRendersWithinItsMemoryBudget)
{
    const QString clip = Whole(AtDecoded);
    ASSERT_FALSE(clip.isEmpty());
    QTemporaryDir out;
    TClipRender render;
    ASSERT_EQ(render.Run(clip, out.filePath("out.mp4")), MCL_OK) << MclGetErrorStr().toStdString();
    EXPECT_TRUE(render.Errors.isEmpty()) << render.Errors.join('\n').toStdString();
    EXPECT_EQ(render.Frames, 2);
    rusage use{};
    ASSERT_EQ(getrusage(RUSAGE_SELF, &use), 0);
    const long peakMiB = use.ru_maxrss / 1024;
    RecordProperty("PeakMiB", int(peakMiB));
    EXPECT_LT(peakMiB, 1536) << "peak " << peakMiB << " MiB";
}
