/*
 * Checks how a slideshow project is saved to and loaded from its INI file. A project is held in
 * two objects, the contents (lists and settings) and the records with the overrides of single
 * frames, with an optional cache of media lengths as the third. Many tests save, load into fresh
 * objects and compare; others feed hand-written INI text to the readers to pin down defaults,
 * older forms, limits and broken input. Saves stamp the time from a replaceable clock, so tests
 * that compare dates or bytes fix it with a guard before the first save.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include "TestSupport.h"
#include "model/IniUtils.h"
#include "model/ProjectCaches.h"
#include "model/VanteloIO.h"
#include "platform/IniFiles.h"
#include "utility/FileRoutine.h"

namespace vtl {
namespace {

// Two different moments on whole seconds, so that comparing them after they have been written as
// text loses nothing.
const TDateTime FirstSave = EncodeDateTime(2024, 3, 1, 9, 30, 0, 0);
const TDateTime SecondSave = EncodeDateTime(2024, 3, 2, 18, 45, 10, 0);

// Fixes the time that saves stamp into the file.
class ClockGuard
{
public:
    // The installed clock reads Now at the moment of a save, so a test moves the time by assigning
    // to Now. It holds the address of the guard, which therefore must not be copied or moved; the
    // destructor puts the previous clock back.
    explicit ClockGuard(TDateTime when)
        : FPrevious(SetProjectClock([this] { return Now; }))
        , Now(when)
    {}
    ~ClockGuard() { SetProjectClock(FPrevious); }

private:
    TProjectClock FPrevious;

public:
    TDateTime Now;
};

// Gives each test a scratch folder, so files such as "Show.vtl" from different tests do not meet.
class VanteloIOTest : public test::TempDirTest
{
protected:
    // Writes the bytes as given, so a test decides about line ends itself, and returns the full
    // path for the loader.
    QString Write(const QString &name, const QByteArray &text)
    {
        const QString file = path(name);
        test::writeAll(file, text);
        return file;
    }

    QString Section(TCustomIniFile &ini, const QString &section)
    {
        QStringList lines;
        ini.ReadSectionValues(section, lines);
        return lines.join(u'\n');
    }

    // A project with frames of every kind, music, chapters and every setting away from its default.
    void MakeProject(TVtlProjectContents &contents, TVtlFrameRecords &frames,
                     TVtlMultimediaLengthCache &lengths)
    {
        // The work folder and the two media files are really created, while the photo names below
        // are just names.
        const QString work = path(QStringLiteral("Work"));
        QDir().mkpath(work);
        clip = path(QStringLiteral("clip.mp4"));
        song = path(QStringLiteral("song.mp3"));
        test::writeAll(clip, "video");
        test::writeAll(song, "audio");
        // The arguments are frame count, video length and audio length, with -1 for the video
        // length of the song. The values are exact in a float, so tests can compare them with ==.
        lengths.SetLengths(clip, 250, 10.0f, 10.5f);
        lengths.SetLengths(song, 0, -1, 183.25f);

        // The next two names differ only in the case of the extension. They are separate frames
        // with separate records, so a lookup that ignores case would mix up their captions.
        const QString photo = path(QStringLiteral("IMG 0001.jpg"));
        const QString upper = path(QStringLiteral("IMG 0001.JPG"));
        const QString page = path(QStringLiteral("Title.kvg"));
        // A name with what the file format finds hard: a real line break, the text "&#10;" that an
        // encoded break looks like, and the "|" that separates fields in the older one-line form.
        const QString odd = path(QStringLiteral("line\nbreak &#10; a|b name.png"));
        const QString plain = path(QStringLiteral("plain.jpg"));
        // The order fixes the numbers in the file, which start at 1: the title page is Image_1,
        // the photo Image_2 and the plain picture Image_6. FileLayoutOfFramesAndSettings relies on
        // them.
        contents.Frames = {page, photo, upper, clip, odd, plain};

        // After the name come caption, display time, motion effect, transition, display rectangle
        // and word transition text. This record sets them all; the others leave some at their
        // defaults, with -1 for no display time. The plain picture gets no record.
        frames.PutFileRecord(photo, MakeFileRecord(photo, QStringLiteral("Say \"cheese\"\r\nsecond line"), 7,
                                                   MakeFrameMotionEffect(46, Rect(0, 0, 1000, 1000),
                                                                         Rect(100, 100, 900, 900), 0.25f),
                                                   MakeFrameTransition(12, 2, false), Rect(10, 20, 990, 980),
                                                   QStringLiteral("~Wow~")));
        frames.AddFileRecord(upper, MakeFileRecord(upper, QStringLiteral("the other one"), -1,
                                                   MakeFrameMotionEffect(3, {}, {}, 0.3f),
                                                   MakeFrameTransition(-1, 4, true), {}, {}));
        frames.AddFileRecord(page, MakeFileRecord(page, {}, 12, MakeFrameMotionEffect(9005, {}, {}, 0),
                                                  MakeFrameTransition(-2, -1, false), {}, {}));
        frames.AddFileRecord(clip, MakeFileRecord(clip, QStringLiteral("&#38; literal"), -1,
                                                  MakeFrameMotionEffect(-2, {}, {}, 0),
                                                  MakeFrameTransition(248, -1, true), {}, {}));
        // The caption would open a [Settings] section of its own if its line breaks reached the
        // file unencoded.
        frames.AddFileRecord(odd, MakeFileRecord(odd, QStringLiteral("\n[Settings]\nTitle=Hacked"), -1, {},
                                                 {}, {}, QStringLiteral("word\rtext")));

        // "Silence~5" is an entry that names no file and has to come back as written.
        contents.Music = {song, QStringLiteral("Silence~5")};
        contents.Chapters = {photo, clip};

        TVtlProject &p = contents.Project;
        p.WorkFolder = work;
        p.Title = QStringLiteral("Summer\nin the hills");
        p.DefaultDelay = 6;
        // One character per effect, 28 + 18 = 46 here and 200 + 49 = 249 for the transitions.
        // These are the lengths to which the reader fills up shorter texts, so a full text comes
        // back unchanged.
        p.MotionEffects = QString(28, u'1') + QString(18, u'0');
        p.Transitions = QString(200, u'1') + QString(49, u'0');
        p.TransitionDuration = 3;
        p.Background = MakeBackground(0x00123456, 0x000000FF, QStringLiteral("BLURRED_IMAGE"));
        p.MusicPlayback = TMusicPlaybackMode::Stretch;
        p.LoopSlideshow = true;
        p.UseVideoSoundTrack = false;
        p.AutoCropPercent = 15;
        p.SlideshowFadeInOut = 1;
        p.FadeInOutDuration = 4;
        p.FrameCaptions.CaptionType = 3;
        p.FrameCaptions.CaptionCustomText = QStringLiteral("%Filename% \"%FileDate%\"");
        p.FrameCaptions.CaptionPosition = 5;
        p.FrameCaptions.CaptionHideExt = true;
        p.FrameCaptions.CaptionDateLong = true;
        p.FrameCaptions.CaptionFontName = QStringLiteral("DejaVu Sans");
        p.FrameCaptions.CaptionFontSize = 24;
        // A different combination from WordTransitionStyle below, so the layout test can tell
        // "-IU" from "BI-" and see which key got which style.
        p.FrameCaptions.CaptionFontStyle = fsItalic | fsUnderline;
        p.FrameCaptions.CaptionFontColor = 0x0000FF00;
        p.FrameCaptions.CaptionShadowStyle = 2;
        p.FrameCaptions.CaptionShadowColor = 0x00000000;
        p.FrameCaptions.CaptionBackgroundColor = 0x00202020;
        p.FrameCaptions.CaptionMargin = 6;
        p.Logo.LogoEnabled = true;
        p.Logo.LogoFilename = path(QStringLiteral("logo.png"));
        p.Logo.LogoPosition = 4;
        p.Logo.LogoSize = 50;
        p.BackgroundMusicLength = 183;
        p.AllowAlternativeTransitions = true;
        p.WordTransitionText = QStringLiteral("Hello World");
        p.WordTransitionFont = QStringLiteral("Liberation Sans");
        p.WordTransitionStyle = fsBold | fsItalic;
        p.SlideshowLength = 95;
        p.SlideshowSizeAsDVD = 120;
    }

    // Saves the project as "Show.vtl" and loads it back into fresh objects.
    void SaveAndLoad(const TVtlProjectContents &contents, TVtlFrameRecords &frames,
                     TVtlProjectContents &loaded, TVtlFrameRecords &loadedFrames)
    {
        // Passes no length cache, so media lengths take no part in this round trip. The caller
        // must hand in fresh objects, or values left in them could hide something the file lacks.
        const QString file = path(QStringLiteral("Show.vtl"));
        SaveVtlProjectFile(file, contents, frames, nullptr);
        loaded = LoadVtlProjectFile(file, loadedFrames, nullptr).Value();
    }

    // Filled by MakeProject and empty until then, so a test may use these paths after calling it.
    QString clip;
    QString song;
};

TEST_F(VanteloIOTest, WholeProjectReadsBackAndRewritesTheSameBytes)
{
    ClockGuard clock(FirstSave);
    TVtlProjectContents contents;
    TVtlFrameRecords frames;
    TVtlMultimediaLengthCache lengths;
    MakeProject(contents, frames, lengths);
    const QString first = path(QStringLiteral("Show.vtl"));
    SaveVtlProjectFile(first, contents, frames, &lengths);

    TVtlProjectContents loaded;
    TVtlFrameRecords loadedFrames;
    TVtlMultimediaLengthCache loadedLengths;
    loaded = LoadVtlProjectFile(first, loadedFrames, &loadedLengths).Value();

    EXPECT_EQ(loaded.Frames, contents.Frames);
    EXPECT_EQ(loaded.Music, contents.Music);
    EXPECT_EQ(loaded.Chapters, contents.Chapters);
    EXPECT_EQ(loaded.Project, contents.Project);
    // The plain picture is compared as well: it has no record on either side, and both lookups
    // must then give the same answer.
    for (const QString &frame : contents.Frames)
        EXPECT_EQ(loadedFrames.GetFileRecord(frame), frames.GetFileRecord(frame)) << frame.toStdString();
    EXPECT_EQ(loadedLengths.GetVideoLength(clip), 10.0f);
    EXPECT_EQ(loadedLengths.GetVideoFrameCount(clip), 250);
    EXPECT_EQ(loadedLengths.GetAudioLength(song), 183.25f);

    // Saving what was loaded must give the same bytes, which also catches a value that is read
    // correctly but written in another form. The fixed clock keeps the dates equal, and the second
    // name must leave no trace in the file.
    const QString second = path(QStringLiteral("Again.vtl"));
    SaveVtlProjectFile(second, loaded, loadedFrames, &loadedLengths);
    const QByteArray bytes = test::readAll(first);
    EXPECT_EQ(test::readAll(second), bytes);
    EXPECT_TRUE(bytes.startsWith("[Meta]\n") || bytes.startsWith("[Images]\n")) << bytes.left(40).constData();
}

// One photo at frames 1, 3 and 5, each with its own caption, display time and motion: every frame
// reads back its own settings, and a second save writes the same bytes.
TEST_F(VanteloIOTest, FramesOfOnePhotoKeepTheirOwnSettings)
{
    ClockGuard clock(FirstSave);
    const QString photo = QStringLiteral("/shows/harbour.jpg");
    TVtlProjectContents contents;
    SetDefaultProjectSettings(contents.Project);
    // Its own work folder, so that the copy saved under another name stores the same one.
    QDir().mkpath(path(QStringLiteral("work")));
    contents.Project.WorkFolder = path(QStringLiteral("work"));
    contents.Project.FrameCaptions.CaptionCustomText = DefaultCaptionCustomText;
    contents.Project.FrameCaptions.CaptionFontName = DefaultWordTransitionFont;
    contents.Frames = {photo, QStringLiteral("/shows/a.jpg"), photo, QStringLiteral("/shows/b.jpg"), photo};
    // One key per frame. The first occurrence of a file uses its plain name and the repeats get
    // keys of their own, so five frames give five different keys although three of them show the
    // same photo.
    const QStringList keys = FrameRecordKeys(contents.Frames);
    ASSERT_EQ(keys.at(0), photo);
    ASSERT_EQ(QSet<QString>(keys.cbegin(), keys.cend()).size(), 5);
    TVtlFrameRecords frames;
    for (int n = 0; n < 3; ++n) {
        // n = 0, 1, 2 picks positions 0, 2 and 4 of the list, which are frames 1, 3 and 5 with
        // display times 4, 5 and 6.
        const QString &key = keys.at(2 * n);
        frames.SetCaption(key, QStringLiteral("Visit %1").arg(n + 1));
        frames.SetDisplayTime(key, 4 + n);
        frames.SetMotionEffect(key, MakeFrameMotionEffect(3 + n, TRect(), TRect(), 0.25f));
    }
    const QString first = path(QStringLiteral("Repeats.vtl"));
    SaveVtlProjectFile(first, contents, frames, nullptr);

    TVtlProjectContents loaded;
    TVtlFrameRecords loadedFrames;
    loaded = LoadVtlProjectFile(first, loadedFrames, nullptr).Value();
    ASSERT_EQ(loaded.Frames, contents.Frames);
    // The keys made before the save are used on the loaded records, so this also shows that keys
    // depend on the order of frames and not on the objects.
    for (int n = 0; n < 3; ++n) {
        const QString &key = keys.at(2 * n);
        EXPECT_EQ(loadedFrames.GetCaption(key), QStringLiteral("Visit %1").arg(n + 1));
        EXPECT_EQ(loadedFrames.GetDisplayTime(key), 4 + n);
        EXPECT_EQ(loadedFrames.GetMotionEffectID(key), 3 + n);
    }
    const QString second = path(QStringLiteral("Again.vtl"));
    SaveVtlProjectFile(second, loaded, loadedFrames, nullptr);
    // Compared as text instead of bytes, so a mismatch is printed in readable form.
    EXPECT_EQ(QString::fromUtf8(test::readAll(second)).toStdString(),
              QString::fromUtf8(test::readAll(first)).toStdString());
    TMemIniFile ini(first);
    // Entries are filed under the number of the frame, not of the photo. Frame 5 is the third
    // visit, and frame 3 is the second with a display time of 4 + 1 = 5.
    EXPECT_EQ(ini.ReadString(SectionCaptions, QStringLiteral("Image_5"), QString()),
              EncodeIniText(QStringLiteral("Visit 3")));
    EXPECT_EQ(ini.ReadString(SectionIntervals, QStringLiteral("Image_3"), QString()), QStringLiteral("5"));
}

TEST_F(VanteloIOTest, FileLayoutOfFramesAndSettings)
{
    ClockGuard clock(FirstSave);
    TVtlProjectContents contents;
    TVtlFrameRecords frames;
    TVtlMultimediaLengthCache lengths;
    MakeProject(contents, frames, lengths);
    const QString file = path(QStringLiteral("Show.vtl"));
    SaveVtlProjectFile(file, contents, frames, nullptr);

    TMemIniFile ini(file);
    // The frame without overrides is one line in [Images] and nothing else.
    EXPECT_EQ(ini.ReadString(SectionImages, QStringLiteral("Image_6"), {}),
              path(QStringLiteral("plain.jpg")));
    for (const QString &section : {SectionCaptions, SectionIntervals, SectionMotionEffects,
                                   SectionTransitions, SectionDisplayRects, SectionWordTransitionText})
        EXPECT_FALSE(ini.ValueExists(section, QStringLiteral("Image_6"))) << section.toStdString();
    // Effect, start rectangle and end rectangle are parted by "/", and the stationary share
    // follows after "|".
    EXPECT_EQ(ini.ReadString(SectionMotionEffects, QStringLiteral("Image_2"), {}),
              QStringLiteral("46/0,0,1000,1000/100,100,900,900|0.25"));
    EXPECT_EQ(ini.ReadString(SectionTransitions, QStringLiteral("Image_2"), {}),
              QStringLiteral("12/2/False"));
    // The effect is -1, so there is none of the frame's own, yet the line is written because the
    // other two fields differ from their defaults.
    EXPECT_EQ(ini.ReadString(SectionTransitions, QStringLiteral("Image_3"), {}), QStringLiteral("-1/4/True"));
    EXPECT_EQ(ini.ReadString(SectionDisplayRects, QStringLiteral("Image_2"), {}),
              QStringLiteral("10,20,990,980"));
    EXPECT_EQ(ini.ReadString(SectionIntervals, QStringLiteral("Image_1"), {}), QStringLiteral("12"));
    // Texts are wrapped in one pair of tildes. "~Wow~" has tildes of its own and is stored as
    // "~~Wow~~", so the reader may strip just one from each end.
    EXPECT_EQ(ini.ReadString(SectionWordTransitionText, QStringLiteral("Image_2"), {}),
              QStringLiteral("~~Wow~~"));
    // Quotes become "&quot" without a semicolon, and carriage return and line feed become "&#13;"
    // and "&#10;", which keeps the caption on one line of the file.
    EXPECT_EQ(ini.ReadString(SectionCaptions, QStringLiteral("Image_2"), {}),
              QStringLiteral("~Say &quotcheese&quot&#13;&#10;second line~"));
    EXPECT_EQ(ini.ReadString(SectionImages, QStringLiteral("Count"), {}), QStringLiteral("6"));
    EXPECT_EQ(ini.ReadString(SectionMusic, QStringLiteral("Music_2"), {}), QStringLiteral("Silence~5"));
    EXPECT_EQ(ini.ReadString(SectionChapters, QStringLiteral("Count"), {}), QStringLiteral("2"));
    EXPECT_EQ(ini.ReadString(SectionSettings, QStringLiteral("Title"), {}),
              QStringLiteral("Summer&#10;in the hills"));
    EXPECT_EQ(ini.ReadString(SectionSettings, QStringLiteral("LogoEnabled"), {}), QStringLiteral("True"));
    // One place each for bold, italic and underline, with "-" where the style is off.
    EXPECT_EQ(ini.ReadString(SectionSettings, QStringLiteral("WordTransitionStyle"), {}),
              QStringLiteral("BI-"));
    EXPECT_EQ(ini.ReadString(SectionFrameCaptions, QStringLiteral("CaptionFontStyle"), {}),
              QStringLiteral("-IU"));
    EXPECT_EQ(ini.ReadString(SectionMeta, QStringLiteral("CreateDate"), {}), DateTimeToStr(FirstSave));
    // No media lengths without a cache, no sections only disc copies carry.
    QStringList sections;
    ini.ReadSections(sections);
    EXPECT_FALSE(sections.contains(QStringLiteral("Multimedia_Details")));
    EXPECT_FALSE(sections.contains(SectionMultimediaLength));
    EXPECT_FALSE(sections.contains(SectionViewer));
}

TEST_F(VanteloIOTest, SavingAgainKeepsCreateDateAndStampsEditDate)
{
    ClockGuard clock(FirstSave);
    TVtlProjectContents contents;
    TVtlFrameRecords frames;
    contents.Frames = {QStringLiteral("/p/a.jpg")};
    SetDefaultProjectSettings(contents.Project);
    const QString file = path(QStringLiteral("Show.vtl"));
    SaveVtlProjectFile(file, contents, frames, nullptr);
    const QStringList firstLines = QString::fromUtf8(test::readAll(file)).split(u'\n');
    clock.Now = SecondSave;
    // Nothing was loaded in between and the caller hands over no creation date, so the date that
    // is kept has to come from the file about to be overwritten.
    SaveVtlProjectFile(file, contents, frames, nullptr);

    // Line for line the same file, but for the edit date.
    const QStringList secondLines = QString::fromUtf8(test::readAll(file)).split(u'\n');
    // Must stop the test when it fails, because the loop below uses the same index for both lists.
    ASSERT_EQ(secondLines.size(), firstLines.size());
    for (qsizetype i = 0; i < firstLines.size(); ++i) {
        if (firstLines.at(i).startsWith(QStringLiteral("EditDate=")))
            continue;
        EXPECT_EQ(secondLines.at(i).toStdString(), firstLines.at(i).toStdString()) << "line " << i + 1;
    }
    TMemIniFile ini(file);
    EXPECT_EQ(ini.ReadString(SectionMeta, QStringLiteral("CreateDate"), {}), DateTimeToStr(FirstSave));
    EXPECT_EQ(ini.ReadString(SectionMeta, QStringLiteral("EditDate"), {}), DateTimeToStr(SecondSave));
    TVtlProjectSummary summary;
    ASSERT_TRUE(ReadProjectSummary(file, summary));
    EXPECT_DOUBLE_EQ(summary.EditDate, SecondSave);
    // The summary is read straight from the file, without frame records or a length cache.
    EXPECT_EQ(summary.ImageCount, 1);
    EXPECT_EQ(summary.MusicCount, 0);
    EXPECT_EQ(summary.Project.Title, QStringLiteral("My Slideshow"));
    // An empty chapter list leaves no chapter section.
    EXPECT_FALSE(ini.SectionExists(SectionChapters));
}

TEST_F(VanteloIOTest, OlderFormsAndAbsentKeysTakeTheReadersDefaults)
{
    // In the older form a picture line holds the name, display time, transition and caption. For
    // Image_1 these fields win over the separate [Captions] and [Intervals] entries. The caption
    // is all that follows the third "|", so it may contain one itself.
    const QString file = Write(QStringLiteral("old.vtl"), "[Images]\r\n"
                                                          "Count=2\r\n"
                                                          "Image_1=C:\\Shows\\a.jpg|7|12|Hello|there\r\n"
                                                          "Image_2=D:\\b.jpg|x|\r\n"
                                                          "[Captions]\r\n"
                                                          "Image_1=~ignored~\r\n"
                                                          "[Intervals]\r\n"
                                                          "Image_1=99\r\n"
                                                          "[Settings]\r\n"
                                                          "Transitions=1010101010\r\n"
                                                          "MotionEffects=0\r\n"
                                                          "LoopBGMusic=False\r\n"
                                                          "DefaultDelay=0\r\n"
                                                          "TransitionDuration=0\r\n"
                                                          "WordTransitionText=\r\n"
                                                          "WordTransitionStyle=B\r\n"
                                                          "LogoFilename=C:\\logo.png\r\n");
    TVtlProjectContents contents;
    TVtlFrameRecords frames;
    contents = LoadVtlProjectFile(file, frames, nullptr).Value();

    ASSERT_EQ(contents.Frames, QStringList({QStringLiteral("C:/Shows/a.jpg"), QStringLiteral("D:/b.jpg")}));
    TVtlFileRecord expected;
    expected.FileName = QStringLiteral("C:/Shows/a.jpg");
    expected.DisplayTime = 7;
    expected.Transition.Effect = 12;
    expected.Caption = QStringLiteral("Hello|there");
    EXPECT_EQ(frames.GetFileRecord(expected.FileName), expected);
    // The "x" is no number and the rest is empty, so Image_2 ends up with a record that holds just
    // its name.
    TVtlFileRecord second;
    second.FileName = QStringLiteral("D:/b.jpg");
    EXPECT_EQ(frames.GetFileRecord(second.FileName), second);

    const TVtlProject &p = contents.Project;
    // The file gives 10 characters and the reader fills up with "1", that is 10 + 239 = 249. The
    // motion effects go the same way: 1 + 45 = 46. Effects that an older file does not mention
    // thus count as switched on.
    EXPECT_EQ(p.Transitions.size(), 249);
    EXPECT_TRUE(p.Transitions.startsWith(QStringLiteral("1010101010")));
    EXPECT_EQ(p.Transitions.mid(10), QString(239, u'1'));
    EXPECT_EQ(p.MotionEffects, QStringLiteral("0") + QString(45, u'1'));
    EXPECT_EQ(p.MusicPlayback, TMusicPlaybackMode::PlayOnce);
    // A zero is not taken over: the delay falls back to 5 and the transition duration to 1. The
    // fade duration has no key in this file and follows the transition duration.
    EXPECT_EQ(p.DefaultDelay, 5);
    EXPECT_EQ(p.TransitionDuration, 1);
    EXPECT_EQ(p.FadeInOutDuration, 1);
    EXPECT_EQ(p.SlideshowFadeInOut, 2);
    EXPECT_TRUE(p.UseVideoSoundTrack);
    EXPECT_FALSE(p.LoopSlideshow);
    // An absent title reads as empty, while SetDefaultProjectSettings gives a new project the
    // title "My Slideshow". The defaults of the reader and those of a new project are separate
    // sets.
    EXPECT_EQ(p.Title, QString());
    EXPECT_EQ(p.WorkFolder, QString());
    EXPECT_EQ(p.Logo.LogoFilename, QStringLiteral("C:/logo.png"));
    EXPECT_EQ(p.Logo.LogoPosition, 2);
    EXPECT_EQ(p.Logo.LogoSize, 100);
    // The file names a logo but has no LogoEnabled key, and the logo still counts as switched on.
    EXPECT_TRUE(p.Logo.LogoEnabled);
    EXPECT_FALSE(p.AllowAlternativeTransitions);
    // The key is there with an empty value and is treated like an absent one.
    EXPECT_EQ(p.WordTransitionText, QStringLiteral("\":)\""));
    EXPECT_EQ(p.WordTransitionFont, QStringLiteral("Tahoma"));
    // "B" is shorter than the three places written today and is still read as bold.
    EXPECT_EQ(p.WordTransitionStyle, TFontStyles(fsBold));
    const TFrameCaptions &c = p.FrameCaptions;
    EXPECT_EQ(c.CaptionType, 0);
    EXPECT_EQ(c.CaptionCustomText, QStringLiteral("%Filename%, %FileDate%"));
    EXPECT_EQ(c.CaptionPosition, 1);
    EXPECT_EQ(c.CaptionFontStyle, TFontStyles());
    EXPECT_EQ(c.CaptionFontName, QStringLiteral("Tahoma"));
    EXPECT_EQ(c.CaptionFontSize, 18);
    EXPECT_EQ(c.CaptionFontColor, 0x000000FF);
    EXPECT_EQ(c.CaptionShadowColor, 0x00FFFFFF);
    EXPECT_EQ(c.CaptionBackgroundColor, clNone);
    EXPECT_EQ(c.CaptionMargin, 3);
    EXPECT_TRUE(contents.Music.isEmpty());
    EXPECT_TRUE(contents.Chapters.isEmpty());
}

TEST_F(VanteloIOTest, MusicPlaybackFallsBackToTheOlderKey)
{
    struct Case
    {
        const char *settings;
        TMusicPlaybackMode playback;
    };
    constexpr auto once = TMusicPlaybackMode::PlayOnce;
    constexpr auto loop = TMusicPlaybackMode::Loop;
    // A readable MusicPlayback wins over LoopBGMusic, so 2 gives Stretch although the older key
    // says False. Without it the older key decides. With neither, or with a MusicPlayback that is
    // no number or out of range, such as 7, the music loops.
    const Case cases[] = {{"", loop},
                          {"LoopBGMusic=False\n", once},
                          {"LoopBGMusic=True\n", loop},
                          {"MusicPlayback=2\nLoopBGMusic=False\n", TMusicPlaybackMode::Stretch},
                          {"MusicPlayback=0\n", once},
                          {"MusicPlayback=x\n", loop},
                          {"MusicPlayback=7\n", loop},
                          {"TransitionDuration=3\n", loop}};
    for (const Case &c : cases) {
        // A store without a file name, filled from lines in memory, so no file is involved. Each
        // case gets a new one, or keys of the case before would remain.
        TMemIniFile ini;
        QStringList lines =
            QString::fromLatin1("[Settings]\n%1").arg(QString::fromLatin1(c.settings)).split(u'\n');
        ini.SetStrings(lines);
        TVtlProject project;
        ReadProjectSettings(ini, QString(), project);
        EXPECT_EQ(project.MusicPlayback, c.playback) << c.settings;
    }
    TMemIniFile ini;
    ini.SetStrings({QStringLiteral("[Settings]"), QStringLiteral("TransitionDuration=3")});
    TVtlProject project;
    ReadProjectSettings(ini, QString(), project);
    // The absent fade duration takes the transition duration as it was read, here 3, and not a
    // fixed number.
    EXPECT_EQ(project.FadeInOutDuration, 3);
}

TEST_F(VanteloIOTest, FrameTextsParse)
{
    struct MotionCase
    {
        const char *text;
        TFrameMotionEffect effect;
    };
    // Parts are read one by one, and a bad part does not spoil the rest: a first rectangle with
    // three numbers becomes empty while the second is kept. "0,5" shows that a decimal comma is
    // accepted as 0.5. An effect that is no number becomes -1, and a missing or unreadable share
    // becomes 0.
    const MotionCase motions[] = {
        {"7", MakeFrameMotionEffect(7, {}, {}, 0)},
        {"46/0,0,1000,1000/100,100,900,900|0.25",
         MakeFrameMotionEffect(46, Rect(0, 0, 1000, 1000), Rect(100, 100, 900, 900), 0.25f)},
        {"46/0,0,1000/1,2,3,4", MakeFrameMotionEffect(46, {}, Rect(1, 2, 3, 4), 0)},
        {"-1|0,5", MakeFrameMotionEffect(-1, {}, {}, 0.5f)},
        {"x|y", MakeFrameMotionEffect(-1, {}, {}, 0)},
        {"", MakeFrameMotionEffect(-1, {}, {}, 0)},
    };
    for (const MotionCase &c : motions)
        EXPECT_EQ(TextToMotionEffect(QString::fromLatin1(c.text)), c.effect) << c.text;

    struct TransitionCase
    {
        const char *text;
        TFrameTransition transition;
    };
    // Missing or unreadable numbers become -1 and a missing flag is false. The flag does not have
    // to be the word "True": "yes" and "-1" count as true as well.
    const TransitionCase transitions[] = {
        {"12/2/False", MakeFrameTransition(12, 2, false)}, {"12/2/yes", MakeFrameTransition(12, 2, true)},
        {"12/2/-1", MakeFrameTransition(12, 2, true)},     {"5/3", MakeFrameTransition(5, 3, false)},
        {"5", MakeFrameTransition(5, -1, false)},          {"a/b/True", MakeFrameTransition(-1, -1, true)},
        {"", MakeFrameTransition(-1, -1, false)},
    };
    for (const TransitionCase &c : transitions)
        EXPECT_EQ(TextToTransition(QString::fromLatin1(c.text)), c.transition) << c.text;
}

TEST_F(VanteloIOTest, LineBreaksCannotAddKeys)
{
    ClockGuard clock(FirstSave);
    TVtlProjectContents contents;
    TVtlFrameRecords frames;
    const QString a = QStringLiteral("/p/a.jpg");
    contents.Frames = {a};
    // If the breaks were stored as they are, the following lines would set a new title and add a
    // second picture.
    frames.SetCaption(
        a, QStringLiteral("x\r\n[Settings]\r\nTitle=Hacked\r\n[Images]\nImage_2=/etc/passwd\nCount=2"));
    SetDefaultProjectSettings(contents.Project);
    contents.Project.Title = QStringLiteral("Real");
    TVtlProjectContents loaded;
    TVtlFrameRecords loadedFrames;
    SaveAndLoad(contents, frames, loaded, loadedFrames);
    EXPECT_EQ(loaded.Frames, QStringList({a}));
    EXPECT_EQ(loaded.Project.Title, QStringLiteral("Real"));
    // The breaks must not simply be dropped either: the whole caption has to come back.
    EXPECT_EQ(loadedFrames.GetCaption(a), frames.GetCaption(a));
    QStringList sections;
    TMemIniFile(path(QStringLiteral("Show.vtl"))).ReadSections(sections);
    // Counted in the section list, because a second [Settings] header could go unnoticed when
    // values are looked up by name.
    EXPECT_EQ(sections.count(QStringLiteral("Settings")), 1);
}

TEST_F(VanteloIOTest, FileWithABrokenCaptionLineLoadsWithoutHarm)
{
    // A real line break has cut the caption in two. The first half lacks its closing tilde, so it
    // is not unwrapped and keeps the opening one. The second half has no "=" and is no entry, and
    // reading goes on with the next section.
    const QString file = Write(QStringLiteral("broken.vtl"), "[Images]\n"
                                                             "Count=1\n"
                                                             "Image_1=/p/a.jpg\n"
                                                             "[Captions]\n"
                                                             "Image_1=~first half\n"
                                                             "second half~\n"
                                                             "[Settings]\n"
                                                             "Title=Trip\n");
    TVtlProjectContents contents;
    TVtlFrameRecords frames;
    contents = LoadVtlProjectFile(file, frames, nullptr).Value();
    EXPECT_EQ(contents.Frames, QStringList({QStringLiteral("/p/a.jpg")}));
    EXPECT_EQ(frames.GetCaption(QStringLiteral("/p/a.jpg")), QStringLiteral("~first half"));
    EXPECT_EQ(contents.Project.Title, QStringLiteral("Trip"));
}

TEST_F(VanteloIOTest, CountsAreBoundedByTheEntriesTheFileHolds)
{
    // The counts fit an int but are far above the number of entries, so a reader that reserved
    // space or added empty frames by the count would fail here.
    QByteArray text = "[Images]\nCount=2000000000\nImage_1=/p/a.jpg\nImage_2=/p/b.jpg\n"
                      "[Music]\nCount=999999999\nMusic_1=/m/a.mp3\n"
                      "[Chapters]\nCount=20000\n";
    for (int i = 1; i <= 12000; ++i)
        text += "Chapter_" + QByteArray::number(i) + "=/p/a.jpg\n";
    const QString file = Write(QStringLiteral("counts.vtl"), text);
    TVtlProjectContents contents;
    TVtlFrameRecords frames;
    contents = LoadVtlProjectFile(file, frames, nullptr).Value();
    EXPECT_EQ(contents.Frames.size(), 2);
    EXPECT_EQ(contents.Music, QStringList({QStringLiteral("/m/a.mp3")}));
    // Chapters have a limit of their own: of the 12000 entries, all within the stated count, the
    // first 10000 are read.
    EXPECT_EQ(contents.Chapters.size(), 10000);

    TMemIniFile ini;
    // Image_9 lies beyond the count of 5 and is left out, while "image_5" is found in spite of its
    // small letter. A negative count means no entries, although Music_1 is there.
    ini.SetStrings({QStringLiteral("[Images]"), QStringLiteral("Count=5"), QStringLiteral("Image_1=/a.jpg"),
                    QStringLiteral("image_5=/e.jpg"), QStringLiteral("Image_9=/i.jpg"),
                    QStringLiteral("[Music]"), QStringLiteral("Count=-3"), QStringLiteral("Music_1=/m.mp3")});
    int images = 0;
    int music = 0;
    ReadEntryCounts(ini, images, music);
    EXPECT_EQ(images, 2); // the entries within the count
    EXPECT_EQ(music, 0);
    TVtlProjectContents sparse;
    ReadVtlProject(ini, QString(), sparse, frames, nullptr);
    // The gap between entries 1 and 5 closes up: the fifth entry becomes the second frame.
    EXPECT_EQ(sparse.Frames, QStringList({QStringLiteral("/a.jpg"), QStringLiteral("/e.jpg")}));
}

// A huge count with entries far apart: only the entries that are there are read.
TEST_F(VanteloIOTest, ReadersVisitOnlyTheEntriesThatExist)
{
    // 2147483647 is the largest 32-bit int, so a loop up to the count would take two billion steps
    // and could run past the end of the type. "Image_01", "Image_$2" and "Image_x" must not count
    // as numbers, though a lenient conversion might take the first two for 1 and 2.
    const QString file = Write(QStringLiteral("sparse.vtl"), "[Images]\n"
                                                             "Count=2147483647\n"
                                                             "Image_2147483647=/p/z.jpg\n"
                                                             "Image_1=/p/a.jpg\n"
                                                             "Image_01=/p/leading-zero.jpg\n"
                                                             "Image_$2=/p/hex.jpg\n"
                                                             "Image_x=/p/x.jpg\n"
                                                             "[Captions]\n"
                                                             "Image_2147483647=~last~\n"
                                                             "[Music]\n"
                                                             "Count=2147483647\n"
                                                             "Music_1=/m/a.mp3\n"
                                                             "Music_2147483647=/m/z.mp3\n"
                                                             "[Chapters]\n"
                                                             "Count=2147483647\n"
                                                             "Chapter_1=/p/a.jpg\n"
                                                             "Chapter_10000=/p/z.jpg\n"
                                                             "Chapter_10001=/p/beyond.jpg\n");
    TVtlProjectContents contents;
    TVtlFrameRecords frames;
    contents = LoadVtlProjectFile(file, frames, nullptr).Value();
    // Sorted by entry number and not by position in the file, where the highest number stands
    // first.
    EXPECT_EQ(contents.Frames, QStringList({QStringLiteral("/p/a.jpg"), QStringLiteral("/p/z.jpg")}));
    // The caption is matched by the number in the file, although the picture has become the second
    // frame.
    EXPECT_EQ(frames.GetCaption(QStringLiteral("/p/z.jpg")), QStringLiteral("last"));
    EXPECT_EQ(contents.Music, QStringList({QStringLiteral("/m/a.mp3"), QStringLiteral("/m/z.mp3")}));
    // Chapter 10000 is the last one inside the limit, so 10001 is left out although the count
    // allows it.
    EXPECT_EQ(contents.Chapters, QStringList({QStringLiteral("/p/a.jpg"), QStringLiteral("/p/z.jpg")}));
    TVtlProjectSummary summary;
    ASSERT_TRUE(ReadProjectSummary(file, summary));
    EXPECT_EQ(summary.ImageCount, 2);
    EXPECT_EQ(summary.MusicCount, 2);
}

// On Linux "\" is an ordinary character of a name: a name that exists as written reads back as itself.
TEST_F(VanteloIOTest, BackslashOfExistingNamesIsKept)
{
    ClockGuard clock(FirstSave);
    const QString photo = path(QStringLiteral("a\\b.jpg"));
    const QString song = path(QStringLiteral("m\\song.mp3"));
    const QString logo = path(QStringLiteral("l\\logo.png"));
    const QString texture = path(QStringLiteral("t\\bg.jpg"));
    const QString work = path(QStringLiteral("w\\ork"));
    // The files have to exist before loading, because the reader looks at the disk to decide
    // whether a "\" belongs to the name.
    for (const QString &f : {photo, song, logo, texture})
        test::writeAll(f, "x");
    QDir().mkpath(work);
    TVtlProjectContents contents;
    TVtlFrameRecords frames;
    SetDefaultProjectSettings(contents.Project);
    contents.Frames = {photo};
    contents.Music = {song};
    contents.Chapters = {photo};
    contents.Project.Logo.LogoEnabled = true;
    contents.Project.Logo.LogoFilename = logo;
    contents.Project.Background.BGTextureFile = texture;
    contents.Project.WorkFolder = work;
    frames.SetCaption(photo, QStringLiteral("Caption of a\\b"));
    TVtlProjectContents loaded;
    TVtlFrameRecords loadedFrames;
    SaveAndLoad(contents, frames, loaded, loadedFrames);
    EXPECT_EQ(loaded.Frames, QStringList({photo}));
    EXPECT_EQ(loadedFrames.GetCaption(photo), QStringLiteral("Caption of a\\b"));
    EXPECT_EQ(loaded.Music, QStringList({song}));
    EXPECT_EQ(loaded.Chapters, QStringList({photo}));
    EXPECT_EQ(loaded.Project.Logo.LogoFilename, logo);
    EXPECT_EQ(loaded.Project.Background.BGTextureFile, texture);
    EXPECT_EQ(loaded.Project.WorkFolder, work);

    // A name made on Windows that does not exist here has its "\" turned into "/".
    TMemIniFile ini;
    // Neither path exists here, so the same reader treats "\" as a separator.
    ini.SetStrings({QStringLiteral("[Images]"), QStringLiteral("Count=1"),
                    QStringLiteral("Image_1=C:\\Shows\\x.jpg"), QStringLiteral("[Music]"),
                    QStringLiteral("Count=1"), QStringLiteral("Music_1=D:\\Music\\a.mp3")});
    TVtlProjectContents windows;
    ReadVtlProject(ini, QString(), windows, loadedFrames, nullptr);
    EXPECT_EQ(windows.Frames, QStringList({QStringLiteral("C:/Shows/x.jpg")}));
    EXPECT_EQ(windows.Music, QStringList({QStringLiteral("D:/Music/a.mp3")}));
}

// Blanks at the ends of a value survive the file; values written without the protection read as before.
TEST_F(VanteloIOTest, BlanksAtTheEndsOfValuesReadBackAsWritten)
{
    ClockGuard clock(FirstSave);
    TVtlProjectContents contents;
    TVtlFrameRecords frames;
    SetDefaultProjectSettings(contents.Project);
    const QString trailing = QStringLiteral("/p/photo.jpg ");
    // Blanks and a tab at either end are legal parts of a file name, yet an INI reader normally
    // trims them from a value.
    contents.Frames = {trailing, QStringLiteral("  /p/lead.jpg"), QStringLiteral("/p/tab.jpg\t")};
    contents.Music = {QStringLiteral("/m/song.mp3 ")};
    contents.Chapters = {trailing};
    contents.Project.Title = QStringLiteral("  padded title  ");
    contents.Project.WordTransitionText = QStringLiteral(" Hi ");
    contents.Project.FrameCaptions.CaptionCustomText = QStringLiteral("%Filename% ");
    frames.SetCaption(trailing, QStringLiteral("  spaced  "));
    TVtlProjectContents loaded;
    TVtlFrameRecords loadedFrames;
    SaveAndLoad(contents, frames, loaded, loadedFrames);
    EXPECT_EQ(loaded.Frames, contents.Frames);
    EXPECT_EQ(loaded.Music, contents.Music);
    EXPECT_EQ(loaded.Chapters, contents.Chapters);
    EXPECT_EQ(loaded.Project.Title, contents.Project.Title);
    EXPECT_EQ(loaded.Project.WordTransitionText, contents.Project.WordTransitionText);
    EXPECT_EQ(loaded.Project.FrameCaptions.CaptionCustomText,
              contents.Project.FrameCaptions.CaptionCustomText);
    EXPECT_EQ(loadedFrames.GetCaption(trailing), QStringLiteral("  spaced  "));
    // The name without the blank is a different file, and the caption must not have moved to it.
    EXPECT_EQ(loadedFrames.GetCaption(QStringLiteral("/p/photo.jpg")), QString());

    TMemIniFile older;
    // Values written without the protection still lose their outer blanks, so an older file reads
    // as "Trip" and not as "  Trip  ".
    older.SetStrings({QStringLiteral("[Settings]"), QStringLiteral("Title=  Trip  "),
                      QStringLiteral("[Images]"), QStringLiteral("Count=1"),
                      QStringLiteral("Image_1= /p/a.jpg ")});
    TVtlProjectContents old;
    ReadVtlProject(older, QString(), old, loadedFrames, nullptr);
    EXPECT_EQ(old.Project.Title, QStringLiteral("Trip"));
    EXPECT_EQ(old.Frames, QStringList({QStringLiteral("/p/a.jpg")}));
}

// The stationary share of a frame that keeps the project's motion effect is an override of its own.
TEST_F(VanteloIOTest, StationaryShareOfTheDefaultMotionSurvivesSaveAndLoad)
{
    ClockGuard clock(FirstSave);
    TVtlProjectContents contents;
    TVtlFrameRecords frames;
    SetDefaultProjectSettings(contents.Project);
    const QString photo = QStringLiteral("/p/a.jpg");
    contents.Frames = {photo};
    // Sets the share alone; the effect stays -1, which stands for the motion effect of the
    // project. A writer that looked at the effect number alone would take the frame for unchanged
    // and drop the 0.4.
    frames.SetEffectPercentStationary(photo, 0.4f);
    TVtlProjectContents loaded;
    TVtlFrameRecords loadedFrames;
    SaveAndLoad(contents, frames, loaded, loadedFrames);
    EXPECT_EQ(loadedFrames.GetMotionEffect(photo), MakeFrameMotionEffect(-1, {}, {}, 0.4f));
    EXPECT_EQ(loadedFrames.GetFileRecord(photo), frames.GetFileRecord(photo));
}

// Older versions wrote "EditDate" in the short local form of their machine.
TEST_F(VanteloIOTest, SummaryReadsEditDatesOfOlderVersions)
{
    // A QLocale made without arguments takes the current default, which is put back at the end so
    // that other tests do not run with the American one.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const std::pair<const char *, TDateTime> cases[] = {
        {"03/04/2021 13:14:15", EncodeDateTime(2021, 3, 4, 13, 14, 15, 0)},
        {"04.03.2021 13:14", EncodeDateTime(2021, 3, 4, 13, 14, 0, 0)},
        {"2021/03/04", EncodeDate(2021, 3, 4)},
        {"2021-03-04 13:14:15", EncodeDateTime(2021, 3, 4, 13, 14, 15, 0)},
        {"no date at all", 0},
        {"", 0},
    };
    for (const auto &[text, date] : cases) {
        const QString file =
            Write(QStringLiteral("dated.vtl"), QByteArray("[Meta]\nEditDate=") + text + "\n");
        TVtlProjectSummary summary;
        ASSERT_TRUE(ReadProjectSummary(file, summary));
        // Dates count in days, so 1e-9 allows about 0.00009 seconds. That is enough for rounding
        // and too little to hide a lost second.
        EXPECT_NEAR(summary.EditDate, date, 1e-9) << text;
    }
    QLocale::setDefault(saved);
}

TEST_F(VanteloIOTest, FailedSaveLeavesThePreviousProjectWhole)
{
    ClockGuard clock(FirstSave);
    TVtlProjectContents contents;
    TVtlFrameRecords frames;
    contents.Frames = {QStringLiteral("/p/a.jpg")};
    SetDefaultProjectSettings(contents.Project);
    const QString file = path(QStringLiteral("Show.vtl"));
    SaveVtlProjectFile(file, contents, frames, nullptr);
    const QByteArray before = test::readAll(file);

    // A much larger project that the file system refuses to take in full (a full disk): file size
    // limits hold for root too.
    for (int i = 0; i < 500; ++i)
        contents.Frames << QStringLiteral("/p/photo number %1 with a long name.jpg").arg(i);
    // An ordinary save comes first, so there is a good file to lose. The names added above take at
    // least 38 bytes each, or some 19000 for 500 of them, well over the limit of 4096 set below.
    struct rlimit old
    {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write fails with an error instead, and that is what the save has to deal with.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = old;
    // Lowers the soft limit and leaves the hard one, so the old value can be set again without
    // special rights.
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    bool raised = false;
    try {
        SaveVtlProjectFile(file, contents, frames, nullptr);
    } catch (const Exception &) {
        raised = true;
    }
    // Put back before the checks, since the limit holds for the whole process and would also hit
    // files that the tests write later.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(raised);
    EXPECT_EQ(test::readAll(file), before);
    // Lists hidden files as well, so a temporary file left over by the failed save would show up.
    EXPECT_EQ(QDir(tempDir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("Show.vtl")}));
    TVtlProjectContents loaded;
    TVtlFrameRecords loadedFrames;
    loaded = LoadVtlProjectFile(file, loadedFrames, nullptr).Value();
    EXPECT_EQ(loaded.Frames, QStringList({QStringLiteral("/p/a.jpg")}));
}

TEST_F(VanteloIOTest, SaveOntoAFolderFailsAndLeavesItAlone)
{
    const QString folder = path(QStringLiteral("Show.vtl"));
    QDir().mkpath(folder);
    test::writeAll(folder + QStringLiteral("/inside.txt"), "keep");
    TVtlProjectContents contents;
    TVtlFrameRecords frames;
    SetDefaultProjectSettings(contents.Project);
    // The target name is taken by a folder that is not empty. The save must report that and not
    // clear the folder away to make room.
    EXPECT_THROW(SaveVtlProjectFile(folder, contents, frames, nullptr), Exception);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(test::readAll(folder + QStringLiteral("/inside.txt")), QByteArray("keep"));
}

// A project that cannot be read gives the reason as its result, and adds no frames.
TEST_F(VanteloIOTest, AProjectThatCannotBeReadGivesItsReason)
{
    const QString folder = path(QStringLiteral("Show.vtl"));
    QDir().mkpath(folder);
    TVtlFrameRecords frames;
    // Starts out as a failure because it needs some value before the call. The checks on the error
    // text below show that the call really replaced it.
    TResult<TVtlProjectContents> loaded{TFailure{}};
    // Loading reports trouble through its result, whereas saving throws an Exception.
    EXPECT_NO_THROW(loaded = LoadVtlProjectFile(folder, frames, nullptr));
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(loaded.Error().contains(folder)) << loaded.Error().toStdString();
    // The records are filled through a reference, so a failed load could leave some behind even
    // without a result.
    EXPECT_EQ(frames.Count(), 0);
}

TEST_F(VanteloIOTest, DiscCopyLengthsAndViewerSectionKeys)
{
    TMemIniFile ini;
    TVtlFileRecord record;
    // The "=" is there because an INI line ends its key at that character, so a name used as it is
    // would be cut short.
    record.FileName = QStringLiteral("/v/a=b.mp4");
    // The index counts from 0, while the entry names in the file count from 1.
    WriteImageEntry(ini, 0, record, QStringLiteral("12.5"));
    WriteMusicEntry(ini, 0, QStringLiteral("/m/song.mp3"), QStringLiteral("180"));
    // Found by the file name without its folder: the length was stored for "/v/a=b.mp4" and is
    // asked for under "/other". This matters for a disc copy, whose files lie in another place.
    EXPECT_DOUBLE_EQ(ReadMultimediaLength(ini, QStringLiteral("/other/a=b.mp4")), 12.5);
    EXPECT_DOUBLE_EQ(ReadMultimediaLength(ini, QStringLiteral("/m/song.mp3")), 180);
    // -1 marks a length that is not known, which keeps it apart from a length of 0.
    EXPECT_EQ(ReadMultimediaLength(ini, QStringLiteral("/m/none.mp3")), -1);
    EXPECT_EQ(ReadMusicEntry(ini, 0), QStringLiteral("/m/song.mp3"));
}

TEST_F(VanteloIOTest, ViewerSectionKeysInOrder)
{
    TVtlViewerSettings viewer;
    viewer.SlideshowLooping = 2;
    viewer.SlideshowManualAdvanced = true;
    viewer.AccurateSlideshowTiming = true;
    viewer.AddDVDChapterButtons = true;
    viewer.ButtonSendEmailTo = QStringLiteral("me@example.org");
    viewer.ButtonWebPageTo = QStringLiteral("http://example.org/");
    viewer.MotionEffectMaxZoom = 150;
    viewer.VideoDisplaySize = 3;
    // Set here, but it has no key among the twelve expected below.
    viewer.PlayMusic = true;
    viewer.RandomPlayOrder = true;
    TMemIniFile ini;
    WriteViewerSettings(ini, viewer);

    QStringList keys;
    ini.ReadSection(SectionViewer, keys);
    const QStringList expected{QStringLiteral("SlideshowLooping"),
                               QStringLiteral("SlideshowManualAdvanced"),
                               QStringLiteral("SlideshowNavigationToolbar"),
                               QStringLiteral("AccurateSlideshowTiming"),
                               QStringLiteral("AddPrintingButton"),
                               QStringLiteral("AddDVDChapterButtons"),
                               QStringLiteral("MotionEffectMaxZoom"),
                               QStringLiteral("ButtonSendEmailTo"),
                               QStringLiteral("ButtonWebPageTo"),
                               QStringLiteral("VideoDisplaySize"),
                               QStringLiteral("HighQualitySlideshow"),
                               QStringLiteral("RandomPlayOrder")};
    // Compares the order as well as the names, so moving a write in WriteViewerSettings fails this
    // test.
    EXPECT_EQ(keys, expected);

    const std::pair<const char *, const char *> values[] = {
        {"SlideshowLooping", "2"},
        {"SlideshowManualAdvanced", "True"},
        {"SlideshowNavigationToolbar", "False"},
        {"AccurateSlideshowTiming", "True"},
        {"AddPrintingButton", "False"},
        {"AddDVDChapterButtons", "True"},
        {"MotionEffectMaxZoom", "150"},
        {"ButtonSendEmailTo", "me@example.org"},
        {"ButtonWebPageTo", "http://example.org/"},
        {"VideoDisplaySize", "3"},
        {"HighQualitySlideshow", "False"},
        {"RandomPlayOrder", "True"},
    };
    for (const auto &[key, value] : values)
        EXPECT_EQ(ini.ReadString(SectionViewer, QString::fromLatin1(key), {}), QString::fromLatin1(value))
            << key;
}

TEST_F(VanteloIOTest, ViewerTextWithALineBreakCannotAddKeys)
{
    TVtlViewerSettings viewer;
    viewer.ButtonWebPageTo = QStringLiteral("http://example.org\r\n[Settings]\r\nTitle=Hijacked");
    const QString file = path(QStringLiteral("Disc.vantelo"));
    {
        // Has to go through a real file: in memory the text is one value whatever it contains, and
        // a line break can do harm only when the lines are read again. The scope ends the writer
        // before the reader opens the file.
        TMemIniFile ini(file);
        WriteViewerSettings(ini, viewer);
        ini.UpdateFile();
    }
    TMemIniFile ini(file);
    EXPECT_FALSE(ini.ValueExists(SectionSettings, QStringLiteral("Title")));
    QStringList keys;
    ini.ReadSection(SectionViewer, keys);
    // The same twelve keys as in ViewerSectionKeysInOrder, so the rest of the address has not
    // become an entry of this section either.
    EXPECT_EQ(keys.size(), 12);
}

} // namespace
} // namespace vtl
