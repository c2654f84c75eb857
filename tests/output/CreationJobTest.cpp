// The creation job end to end: a small project saved as a DVD folder (read back with lsdvd) and as an
// MP4 file (read back with ffprobe), the reuse of unchanged DVD files, and the job's endings on errors.
#include "BurnDiskTestSupport.h"
#include "MediaTestSupport.h"
#include "output/uCreationJob.h"
#include "output/uDVDAuthor.h"
#include "output/uVideoRender.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

namespace vtl::test {
namespace {

// Music plays through the clip: the slideshow is one conversion.
class TMusicHost : public TFakeHost
{
public:
    bool CanUseVideoSoundtrack(const QStringList &, int) override { return false; }
};

class CreationJobTest : public BurnDiskTest
{
protected:
    void TearDown() override
    {
        DVDAuthorProgram.clear();
        BurnDiskTest::TearDown();
    }

    // Stills a, b, c around a clip with music; chapters marked at b and c. Fade 1 + a 1 + transition 1
    // + b 1 + clip 1 + c 1 + fade 1: 7 seconds, chapters at 2 and 5 seconds.
    std::unique_ptr<TBurnDiskJob> Job(int format, int tvFormat, const QString &output)
    {
        if (frames.isEmpty()) {
            frames = {Photo("a.jpg", 1), Photo("b.jpg", 2), Clip("clip.mp4"), Photo("c.jpg", 3)};
            tone = path("tone.wav");
            writeToneWav(tone, 2.0);
        }
        const TVtlProject project = ShortShowProject();
        auto job = std::make_unique<TBurnDiskJob>(&musicHost, &view);
        job->StartSlideshowLog();
        EXPECT_TRUE(job->PrepareDialog(bjmProject, QStringLiteral("Burning project: x"), tvFormat, 4,
                                       QString(), 1, {frames.at(1), frames.at(3)}, {tone}, &records, frames,
                                       project, QStringLiteral("Trip")));
        job->SetSelectedSlideshowFormat(format);
        job->SetTVFormat(tvFormat);
        job->SetFrameRate();
        job->Pages().SaveToFileEnabled = true;
        job->Pages().SaveToFile = true;
        job->Pages().OutputFile = output;
        job->CalculateTotals(-1);
        return job;
    }

    TMusicHost musicHost;
    TVtlFrameRecords records;
    QStringList frames;
    QString tone;
};

struct TDVDFacts
{
    int Titles = 0;
    double Length = 0;
    QList<double> Chapters; // chapter lengths in seconds
};

TDVDFacts ReadDVD(const QString &folder)
{
    QString out;
    TDVDFacts facts;
    if (runTool("lsdvd", {"-c", folder}, out) != 0) {
        ADD_FAILURE() << out.toStdString();
        return facts;
    }
    const auto seconds = [](const QRegularExpressionMatch &m) {
        return m.captured(1).toDouble() * 3600 + m.captured(2).toDouble() * 60 + m.captured(3).toDouble();
    };
    QRegularExpression title(QStringLiteral("^Title: \\d+, Length: (\\d+):(\\d+):([\\d.]+)"));
    QRegularExpression chapter(QStringLiteral("Chapter: \\d+, Length: (\\d+):(\\d+):([\\d.]+)"));
    for (const QString &line : out.split(u'\n')) {
        const QRegularExpressionMatch t = title.match(line);
        if (t.hasMatch()) {
            ++facts.Titles;
            facts.Length = seconds(t);
        }
        const QRegularExpressionMatch c = chapter.match(line);
        if (c.hasMatch())
            facts.Chapters << seconds(c);
    }
    return facts;
}

TEST_F(CreationJobTest, SavesADVDFolderWithItsChaptersAndReusesIt)
{
    struct TCase
    {
        int TVFormat;
        const char *Folder;
        double Frame;
        const char *Chapters;
        QList<int> KeyFrames; // output frames where the chapters start
    };
    // NTSC frames 60 and 150 start at 2.002 and 5.005 seconds; the 25 fps clip lasts 30 of them.
    const TCase cases[] = {
        {1, "pal", 1.0 / 25, "chapters=\"00:00:00.00,00:00:02.00,00:00:05.00\"", {50, 125}},
        {0, "ntsc", 1001.0 / 30000, "chapters=\"00:00:00.00,00:00:02.01,00:00:05.01\"", {60, 150}}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Folder);
        const QString folder = path(c.Folder) + u'/';
        auto job = Job(4, c.TVFormat, folder);
        ASSERT_EQ(job->GetOutputAction(), oaSaveDVD);
        TVideoRenderer renderer(*job);
        TCreationJob creation(*job, renderer);
        TCreationResult result = creation.Run();
        ASSERT_EQ(result.Processing, 0) << Boxes.join(" | ").toStdString();
        EXPECT_TRUE(result.Finished);
        EXPECT_TRUE(result.SuccessText.startsWith("Your slideshow has been saved to the folder: "));
        EXPECT_EQ(renderer.ChapterFrames(), c.KeyFrames);
        const QString xml = QString::fromUtf8(readAll(job->DVDAuthorXMLFile));
        EXPECT_TRUE(xml.contains(c.Chapters)) << xml.toStdString();
        const TDVDFacts dvd = ReadDVD(folder);

        // lsdvd counts NTSC time in frames of 1/30 s.
        const double unit = c.TVFormat == 1 ? 1.0 : 1001.0 / 1000;
        EXPECT_EQ(dvd.Titles, 1);
        EXPECT_NEAR(dvd.Length * unit, 7.0, c.Frame + 0.01);
        ASSERT_EQ(dvd.Chapters.size(), 3);
        EXPECT_NEAR(dvd.Chapters.at(0) * unit, 2.0, c.Frame + 0.01);
        EXPECT_NEAR(dvd.Chapters.at(1) * unit, 3.0, c.Frame + 0.01);
        EXPECT_NEAR(dvd.Chapters.at(2) * unit, 2.0, c.Frame + 0.01);

        // The same job again: the DVD files are reused as they are.
        const QDateTime before = QFileInfo(folder + "VIDEO_TS/VIDEO_TS.IFO").lastModified();
        result = creation.Run();
        EXPECT_EQ(result.Processing, 0);
        const QString log = LogLines(*job).join('\n');
        EXPECT_TRUE(log.contains("Using previously generated DVD files: "));
        EXPECT_TRUE(log.contains("Slideshow Format: DVD (4)"));
        EXPECT_EQ(QFileInfo(folder + "VIDEO_TS/VIDEO_TS.IFO").lastModified(), before);
    }
}

TEST_F(CreationJobTest, SavesAnMP4File)
{
    const QString output = path("show.mp4");
    auto job = Job(17, 1, output);
    job->Pages().CustomVideoSize = QSize(320, 240);
    ASSERT_EQ(job->GetOutputAction(), oaSaveVideo);
    TVideoRenderer renderer(*job);
    TCreationJob creation(*job, renderer);
    const TCreationResult result = creation.Run();
    ASSERT_EQ(result.Processing, 0) << Boxes.join(" | ").toStdString();
    EXPECT_EQ(result.Link1, output);
    EXPECT_EQ(result.Link2, "/select, \"" + output + "\"");
    const TProbe probe = probeMedia(output);
    ASSERT_TRUE(probe.Ok);
    EXPECT_EQ(probe.FrameCount, 175);
    EXPECT_TRUE(probe.HasAudio);
}

TEST_F(CreationJobTest, AnExistingDVDFolderIsReplacedOnlyWhenTheUserAgrees)
{
    const QString folder = path("dvd/");
    QDir().mkpath(folder + "VIDEO_TS");
    writeAll(folder + "VIDEO_TS/VIDEO_TS.IFO", "old");
    writeAll(folder + "VIDEO_TS/VTS_01_0.IFO", "old");
    // "No": nothing is touched and the job ends as cancelled.
    Answers = {mrNo};
    auto job = Job(4, 1, folder);
    TVideoRenderer renderer(*job);
    TCreationResult result = TCreationJob(*job, renderer).Run();
    EXPECT_EQ(result.Processing, 1);
    EXPECT_EQ(readAll(folder + "VIDEO_TS/VIDEO_TS.IFO"), "old");
    // "Yes": the old files go first, so a dvdauthor that fails after writing one IFO is no success.
    const QString stub = path("stub-dvdauthor");
    writeAll(stub, ("#!/bin/sh\necho new > \"" + folder + "VIDEO_TS/VIDEO_TS.IFO\"\nexit 0\n").toUtf8());
    QFile::setPermissions(stub, QFile::permissions(stub) | QFileDevice::ExeOwner);
    DVDAuthorProgram = stub;
    Answers = {mrYes};
    job->SetOutputChanged(true);
    result = TCreationJob(*job, renderer).Run();
    EXPECT_EQ(result.Processing, 2);
    EXPECT_FALSE(QFile::exists(folder + "VIDEO_TS/VTS_01_0.IFO"));
}

TEST_F(CreationJobTest, FailuresEndTheJobWithAnError)
{
    // A failing dvdauthor: the job ends with an error, never half-way.
    DVDAuthorProgram = path("no-such-dvdauthor");
    auto job = Job(4, 1, path("out/"));
    TVideoRenderer renderer(*job);
    TCreationResult result = TCreationJob(*job, renderer).Run();
    EXPECT_EQ(result.Processing, 2);
    EXPECT_FALSE(result.Finished);
    EXPECT_TRUE(LogLines(*job).join('\n').contains("XML creation error: "));

    // The folder of the slideshow's own files, and a folder that cannot be made.
    DVDAuthorProgram.clear();
    for (const QString &folder : {path(""), path("file/dvd/")}) {
        writeAll(path("file"), "x");
        auto other = Job(4, 1, folder);
        TVideoRenderer otherRenderer(*other);
        Boxes.clear();
        result = TCreationJob(*other, otherRenderer).Run();
        EXPECT_EQ(result.Processing, 2) << folder.toStdString();
        EXPECT_EQ(Boxes.size(), 1);
    }

    // Burning without a burner: the completion reports the error.
    auto burn = Job(4, 1, QString());
    burn->Pages().SaveToFile = false;
    ASSERT_EQ(burn->GetOutputAction(), oaBurnDVD);
    TVideoRenderer burnRenderer(*burn);
    Boxes.clear();
    result = TCreationJob(*burn, burnRenderer).Run();
    EXPECT_EQ(result.CreationError, "No burner is available");
    EXPECT_TRUE(result.SuccessText.isEmpty());
    EXPECT_TRUE(Boxes.join('\n').contains("No burner is available"));
}

} // namespace
} // namespace vtl::test
