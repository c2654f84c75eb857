// The sound list of a video: soundtracks, music up to the show's length, loops, silence, tracks that
// cannot be used, and the music going on across the segments of a show.
#include "output/RenderAudioList.h"
#include "AnsweringHost.h"
#include "MediaTestSupport.h"
#include "TestSupport.h"
#include "platform/Dialogs.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <string>

namespace vtl::test {
namespace {

class RenderAudioListTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        writeToneWav(path("two.wav"), 2.0);
        writeToneWav(path("three.wav"), 3.0);
        writeToneWav(path("clip.wav"), 3.0);
        writeAll(path("bad.mp3"), QByteArray(300, 'x'));
    }

    // Names of the test's files as paths; anything else ("Silence~3") as it stands.
    QStringList Paths(const QStringList &names) const
    {
        QStringList out;
        for (const QString &name : names)
            out << (name.contains(u'.') ? path(name) : name);
        return out;
    }

    // The list as file names, one second of silence as "-", in one line.
    static std::string Names(const TRenderAudioList &list)
    {
        QStringList out;
        for (const QString &file : list.Files())
            out << (file == QStringLiteral("Silence~1") ? QStringLiteral("-") : QFileInfo(file).fileName());
        return out.join(QStringLiteral(", ")).toStdString();
    }
    static std::string Line(const QStringList &names)
    {
        return names.join(QStringLiteral(", ")).toStdString();
    }

    TAnsweringHost questions;
    QStringList log;
    TRenderAudioList list{questions, [this](const QString &, const QString &text) { log << text; }};
};

TEST_F(RenderAudioListTest, FillsTheShowWithSoundtracksMusicAndSilence)
{
    struct TCase
    {
        const char *Name;
        QStringList Soundtracks; // used when not empty
        QStringList Music;
        float Length;
        bool Loop;
        QStringList Files;
        float Total;
    };
    const TCase cases[] = {
        {"music over several frames", {}, {"two.wav", "three.wav"}, 4, false, {"two.wav", "three.wav"}, 5},
        {"a show shorter than the music", {}, {"three.wav", "two.wav"}, 2, false, {"three.wav"}, 3},
        {"music over, silence to the end", {}, {"two.wav"}, 4, false, {"two.wav", "-", "-"}, 4},
        {"music round again", {}, {"two.wav"}, 5, true, {"two.wav", "two.wav", "two.wav"}, 6},
        {"a silence name counts its seconds", {}, {"Silence~3"}, 2, false, {"-", "-", "-"}, 3},
        {"no music: silence", {}, {}, 2, false, {"-", "-"}, 2},
        {"the clips' sound before the music",
         {"clip.wav"},
         {"two.wav"},
         4,
         false,
         {"clip.wav", "two.wav"},
         5},
        {"the clips' sound over the whole show", {"clip.wav"}, {"two.wav"}, 2, true, {"clip.wav"}, 3},
        // With soundtracks the sound may end before the show: no silence is added.
        {"the clips' sound alone", {"clip.wav"}, {}, 6, false, {"clip.wav"}, 3},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        list.RestartMusic();
        const QStringList music = Paths(c.Music);
        ASSERT_TRUE(list.Build({.MusicFiles = &music,
                                .UseVideoSoundtracks = !c.Soundtracks.isEmpty(),
                                .Soundtracks = Paths(c.Soundtracks),
                                .SlideshowLength = c.Length,
                                .LoopMusic = c.Loop}));
        EXPECT_EQ(Names(list), Line(c.Files));
        EXPECT_NEAR(list.Total(), c.Total, 0.05);
        EXPECT_TRUE(questions.Texts.isEmpty()) << questions.Texts.join(" | ").toStdString();
    }
}

TEST_F(RenderAudioListTest, MusicThatCannotBeUsedIsNamedOrEndsTheRun)
{
    struct TCase
    {
        const char *Name;
        QStringList Music;
        bool Loop;
        int Answer;
        bool Built;
        QStringList Files;
        QString Box; // the start of the one box asked
    };
    const QString leftOut = QStringLiteral("The following background tracks could not be added");
    const TCase cases[] = {
        {"a track left out", {"bad.mp3", "two.wav"}, false, mrOk, true, {"two.wav"}, leftOut},
        {"a track left out, cancelled", {"bad.mp3", "two.wav"}, false, mrCancel, false, {"two.wav"}, leftOut},
        // A whole pass that adds nothing never loops for ever.
        {"nothing usable", {"bad.mp3"}, true, mrOk, false, {}, "The music file, bad.mp3, could not be used"},
        {"nothing usable of several",
         {"bad.mp3", "bad.mp3"},
         false,
         mrOk,
         false,
         {},
         "None of the music files that you specified are of a compatible format."},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        list.RestartMusic();
        questions.Texts.clear();
        questions.Answer = c.Answer;
        const QStringList music = Paths(c.Music);
        EXPECT_EQ(list.Build({.MusicFiles = &music,
                              .UseVideoSoundtracks = false,
                              .Soundtracks = {},
                              .SlideshowLength = 2,
                              .LoopMusic = c.Loop}),
                  c.Built);
        EXPECT_EQ(Names(list), Line(c.Files));
        ASSERT_EQ(questions.Texts.size(), 1);
        EXPECT_TRUE(questions.Texts.first().startsWith(c.Box)) << questions.Texts.first().toStdString();
    }
    // The log names the file left out.
    EXPECT_TRUE(log.contains(QStringLiteral("Non-supported audio file: ") + path("bad.mp3")));
}

// Each segment of a show cut at its clips takes the music on from the track after the last one used.
TEST_F(RenderAudioListTest, SegmentsGoOnWithTheNextTrack)
{
    struct TCase
    {
        const char *Name;
        bool Loop;
        QList<QStringList> Segments; // the list of each segment in turn
    };
    const TCase cases[] = {
        {"once", false, {{"two.wav"}, {"three.wav"}, {"-"}}},
        {"looping", true, {{"two.wav"}, {"three.wav"}, {"two.wav"}}},
    };
    const QStringList music = Paths({"two.wav", "three.wav"});
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        list.RestartMusic();
        for (const QStringList &segment : c.Segments) {
            ASSERT_TRUE(list.Build({.MusicFiles = &music,
                                    .UseVideoSoundtracks = false,
                                    .Soundtracks = {},
                                    .SlideshowLength = 1,
                                    .LoopMusic = c.Loop}));
            EXPECT_EQ(Names(list), Line(segment));
        }
    }
    // A new show starts with the first track again.
    list.RestartMusic();
    ASSERT_TRUE(list.Build({.MusicFiles = &music,
                            .UseVideoSoundtracks = false,
                            .Soundtracks = {},
                            .SlideshowLength = 1,
                            .LoopMusic = false}));
    EXPECT_EQ(Names(list), "two.wav");
}

TEST_F(RenderAudioListTest, ASingleVideoHandsOutItsSources)
{
    list.BuildForSourceVideos(QStringLiteral("/v/a.mp4\r\n/v/b.mp4\r\n"));
    EXPECT_EQ(list.Files(), QStringList({"/v/a.mp4", "/v/b.mp4"}));
    EXPECT_EQ(list.Total(), 1.0f);
    EXPECT_EQ(list.FileAt(1), "/v/b.mp4");
    EXPECT_EQ(list.FileAt(2), QString());
    EXPECT_EQ(list.FileAt(-1), QString());
    list.Clear();
    EXPECT_TRUE(list.Files().isEmpty());
    EXPECT_EQ(list.Total(), 0.0f);
}

} // namespace
} // namespace vtl::test
