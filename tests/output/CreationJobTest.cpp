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

// The clip keeps its own sound: the slideshow is made as separate videos.
class TSoundtrackHost : public TFakeHost
{
public:
    bool CanUseVideoSoundtrack(const QStringList &, int) override { return true; }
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
        return Job(format, tvFormat, output, ShortShowProject(), {});
    }
    // The same with its own project settings, music (none: the 2-second tone) and host.
    std::unique_ptr<TBurnDiskJob> Job(int format, int tvFormat, const QString &output,
                                      const TVtlProject &project, QStringList music,
                                      TBurnWizardHost *jobHost = nullptr, QStringList showFrames = {})
    {
        if (frames.isEmpty()) {
            frames = {Photo("a.jpg", 1), Photo("b.jpg", 2), Clip("clip.mp4"), Photo("c.jpg", 3)};
            tone = path("tone.wav");
            writeToneWav(tone, 2.0);
        }
        if (music.isEmpty())
            music = {tone};
        if (showFrames.isEmpty())
            showFrames = frames;
        auto job = std::make_unique<TBurnDiskJob>(jobHost ? jobHost : &musicHost, &view);
        job->StartSlideshowLog();
        EXPECT_TRUE(job->PrepareDialog(bjmProject, QStringLiteral("Burning project: x"), tvFormat, 4,
                                       QString(), 1, {frames.at(1), frames.at(3)}, music, &records,
                                       showFrames, project, QStringLiteral("Trip")));
        job->SetSelectedSlideshowFormat(format);
        job->SetTVFormat(tvFormat);
        job->SetFrameRate();
        job->Pages().SaveToFileEnabled = true;
        job->Pages().SaveToFile = true;
        job->Pages().OutputFile = output;
        EXPECT_EQ(job->FormShow(), 1);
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

        // Saved elsewhere next: the folder saved before is the user's and stays as it is.
        if (c.TVFormat == 1) {
            job->Pages().OutputFile = path("other") + u'/';
            job->SetOutputChanged(true);
            result = creation.Run();
            EXPECT_EQ(result.Processing, 0);
            EXPECT_EQ(ReadDVD(path("other")).Titles, 1);
            EXPECT_EQ(QFileInfo(folder + "VIDEO_TS/VIDEO_TS.IFO").lastModified(), before);
            EXPECT_EQ(ReadDVD(folder).Titles, 1);
        }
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

// "Other Video File" with the VCD and SVCD compliant MPEG formats: the disc players' own streams.
TEST_F(CreationJobTest, SavesVCDAndSVCDMPEGFiles)
{
    struct TCase
    {
        int Format;
        int TVFormat;
        const char *Name;
        const char *Codec;
        QSize Size;
        const char *Rate;
        int Frames;
    };
    const TCase cases[] = {
        {10, 1, "vcd.mpg", "mpeg1video", {352, 288}, "25/1", 175},
        {10, 0, "vcd-ntsc.mpg", "mpeg1video", {352, 240}, "30000/1001", 210},
        {11, 1, "svcd.mpg", "mpeg2video", {480, 576}, "25/1", 175},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString output = path(c.Name);
        auto job = Job(c.Format, c.TVFormat, output);
        job->Pages().CustomVideoSize = c.Size; // as the settings page sets it for these formats
        ASSERT_EQ(job->GetOutputAction(), oaSaveVideo);
        TVideoRenderer renderer(*job);
        const TCreationResult result = TCreationJob(*job, renderer).Run();
        ASSERT_EQ(result.Processing, 0) << Boxes.join(" | ").toStdString();
        EXPECT_TRUE(result.SuccessText.startsWith("Your MPEG video file has been saved to: "));
        const TProbe probe = probeMedia(output);
        ASSERT_TRUE(probe.Ok);
        EXPECT_EQ(probe.FormatName, "mpeg");
        EXPECT_EQ(probe.VideoCodec, c.Codec);
        EXPECT_EQ(QSize(probe.Width, probe.Height), c.Size);
        EXPECT_EQ(probe.FrameRate, c.Rate);
        EXPECT_EQ(probe.FrameCount, c.Frames);
        EXPECT_EQ(probe.FrameCount, job->GetOutputFrameCount());
        EXPECT_EQ(probe.AudioCodec, "mp2");
        EXPECT_EQ(probe.SampleRate, 44100);
        EXPECT_NEAR(probe.AudioSeconds, 7.0, 0.1);
        EXPECT_TRUE(LogLines(*job).join('\n').contains(QStringLiteral("Slideshow Format: %1 (%2)")
                                                           .arg(c.Format == 10 ? "VCD-MPEG" : "SVCD-MPEG")
                                                           .arg(c.Format)));
    }
}

// Music playback 2 stretches the pictures' times to the music before the video is made, once per
// job; music too short for it leaves the slideshow as it is, and a slideshow without pictures to
// stretch sends the wizard back to its caller.
TEST_F(CreationJobTest, StretchesTheSlideshowToItsMusic)
{
    TVtlProject project = ShortShowProject();
    project.MusicPlayback = 2;
    const QString longTone = path("long.wav");
    writeToneWav(longTone, 12.0);
    const QString shortTone = path("short.wav");
    writeToneWav(shortTone, 5.0);
    struct TCase
    {
        const char *Name;
        QString Music;
        int Frames;
        QStringList Times; // the display times of a, b, clip and c after the job
        bool Stretched;
        const char *Box; // asked on every run
    };
    // 5 seconds more over the three pictures: a and b get 2 more, c 1 more.
    const TCase cases[] = {{"long", longTone, 300, {"3", "3", "1", "2"}, true, nullptr},
                           {"short", shortTone, 175, {"1", "1", "1", "1"}, false, "not long enough"}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString output = path(QStringLiteral("%1.mp4").arg(c.Name));
        auto job = Job(17, 1, output, project, {c.Music});
        job->Pages().CustomVideoSize = QSize(160, 120);
        TVideoRenderer renderer(*job);
        TCreationJob creation(*job, renderer);
        Boxes.clear();
        TCreationResult result = creation.Run();
        ASSERT_EQ(result.Processing, 0) << Boxes.join(" | ").toStdString();
        EXPECT_EQ(job->FrameTimes(), c.Times);
        EXPECT_EQ(job->Stretched(), c.Stretched);
        if (c.Box)
            EXPECT_TRUE(Boxes.join('\n').contains(c.Box)) << Boxes.join('\n').toStdString();
        else
            EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join('\n').toStdString();
        TProbe probe = probeMedia(output);
        ASSERT_TRUE(probe.Ok);
        // A stretched slideshow holds its last picture until the music ends: one frame more at most.
        EXPECT_NEAR(probe.FrameCount, c.Frames, 1);
        EXPECT_NEAR(probe.AudioSeconds, c.Frames / 25.0, 0.1);

        // Again: the times are not stretched a second time.
        result = creation.Run();
        ASSERT_EQ(result.Processing, 0);
        EXPECT_EQ(job->FrameTimes(), c.Times);
        EXPECT_EQ(LogLines(*job).filter("Stretching slideshow to match music").size(), c.Stretched ? 1 : 2);
        probe = probeMedia(output);
        EXPECT_NEAR(probe.FrameCount, c.Frames, 1);
    }

    // Nothing but a video: nothing can be stretched, and the wizard goes back.
    auto job = Job(17, 1, path("clip-only.mp4"), project, {longTone}, nullptr, {frames.at(2)});
    job->Pages().CustomVideoSize = QSize(160, 120);
    TVideoRenderer renderer(*job);
    Boxes.clear();
    const TCreationResult result = TCreationJob(*job, renderer).Run();
    EXPECT_EQ(result.ModalResult, mrGoBack);
    EXPECT_EQ(result.Processing, -1);
    EXPECT_TRUE(Boxes.join('\n').contains("There are no images within your slideshow"));
    EXPECT_FALSE(QFile::exists(path("clip-only.mp4")));
}

// With the clip's own sound the pictures around it become videos of their own. On a DVD each is a
// title of its own, with the chapters of its frames, playing on into the next.
TEST_F(CreationJobTest, SeparateVideosBecomeDVDTitles)
{
    TVtlProject project = ShortShowProject();
    project.UseVideoSoundTrack = true;
    TSoundtrackHost soundtrackHost;
    const QString folder = path("dvd/");
    auto job = Job(4, 1, folder, project, {}, &soundtrackHost);
    ASSERT_TRUE(job->UseVideoSoundtrack());
    TVideoRenderer renderer(*job);
    const TCreationResult result = TCreationJob(*job, renderer).Run();
    ASSERT_EQ(result.Processing, 0) << Boxes.join(" | ").toStdString();
    const QStringList log = LogLines(*job);
    EXPECT_TRUE(log.contains("[CreateSS] Frame Conversion Type: 1"));
    EXPECT_TRUE(log.contains("[CreateSS] Calling CreateListOfVideos"));
    const QString xml = QString::fromUtf8(readAll(job->DVDAuthorXMLFile));
    EXPECT_EQ(xml.count("<pgc>"), 3) << xml.toStdString();
    EXPECT_TRUE(xml.contains("chapters=\"00:00:00.00,00:00:02.00\"")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<post>jump title 2; </post>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<post>jump title 3; </post>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<post>exit; </post>")) << xml.toStdString();

    QString out;
    ASSERT_EQ(runTool("lsdvd", {"-c", folder}, out), 0) << out.toStdString();
    // Fade, a, the transition and b; the clip; c and the fade.
    QRegularExpression title(QStringLiteral("Title: \\d+, Length: 00:00:([\\d.]+) Chapters: (\\d+)"));
    QList<double> lengths;
    QList<int> chapters;
    for (auto it = title.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        lengths << m.captured(1).toDouble();
        chapters << m.captured(2).toInt();
    }
    ASSERT_EQ(lengths.size(), 3) << out.toStdString();
    EXPECT_NEAR(lengths.at(0), 4.0, 0.05);
    EXPECT_NEAR(lengths.at(1), 1.0, 0.05);
    EXPECT_NEAR(lengths.at(2), 2.0, 0.05);
    EXPECT_EQ(chapters, QList<int>({2, 1, 1}));
}

// Outside a DVD the separate videos are joined into the one output file.
TEST_F(CreationJobTest, SeparateVideosAreJoinedIntoOneFile)
{
    TVtlProject project = ShortShowProject();
    project.UseVideoSoundTrack = true;
    TSoundtrackHost soundtrackHost;
    const QString output = path("joined.mp4");
    auto job = Job(17, 1, output, project, {}, &soundtrackHost);
    job->Pages().CustomVideoSize = QSize(160, 120);
    TVideoRenderer renderer(*job);
    const TCreationResult result = TCreationJob(*job, renderer).Run();
    ASSERT_EQ(result.Processing, 0) << Boxes.join(" | ").toStdString();
    const QStringList log = LogLines(*job);
    EXPECT_TRUE(log.contains("[CreateSS] Frame Conversion Type: 2"));
    const TProbe probe = probeMedia(output);
    ASSERT_TRUE(probe.Ok);
    EXPECT_EQ(probe.VideoCodec, "h264");
    EXPECT_NEAR(probe.FrameCount, 175, 1);
    EXPECT_NEAR(probe.AudioSeconds, 7.0, 0.15);
    // The separate videos were work files of the job: none is left.
    for (const QString &line : log.filter("Adding Video File: ")) {
        const QString file = line.section(": ", 1).section(" (", 0, 0);
        if (file != frames.at(2)) {
            EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
        }
    }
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
