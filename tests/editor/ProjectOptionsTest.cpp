// The slideshow properties without their window: selection strings, the background, zoom and playback
// tables, the play-list check, "Use as Default..." read back from the settings file, the order of OK's
// checks, and which files removing, adding and cancelling may touch.
#include "SessionTestSupport.h"

#include "editor/ProjectOptions.h"
#include "model/IniUtils.h"
#include "platform/IniFiles.h"
#include "utility/FileRoutine.h"

#include <QDir>

namespace vtl::test {
namespace {

// A check list as the window fills it: category headers between the ids.
std::vector<TCheckListEntry> GroupedList(int count)
{
    std::vector<TCheckListEntry> entries;
    for (int id = 0; id < count; ++id) {
        // Id 0 already gets a header, so the first entry is a header, and each further twenty ids
        // bring another. Positions in the list therefore run ahead of the ids: id 20 sits at index
        // 22, behind two headers.
        if (id % 20 == 0)
            entries.push_back({QStringLiteral(">Group %1").arg(id / 20), true});
        entries.push_back({QString::number(id), false});
    }
    return entries;
}

// Writes a string of 0 and 1 into the ticks and reads it back, for both lengths. Character n
// belongs to the entry whose text is n, not to the nth row, which the headers between the ids
// would expose.
TEST(ProjectOptionsTables, SelectionStringsRoundTripWithHeadersSkipped)
{
    for (const int length : {TransitionSelectionLength, MotionSelectionLength}) {
        QString selection(length, u'0');
        for (int id = 0; id < length; id += 3)
            selection[id] = u'1';
        // The last id is ticked as well, so a conversion that stops one id early cannot pass.
        selection[length - 1] = u'1';
        std::vector<TCheckListEntry> entries = GroupedList(length);
        SelectionToCheckedEntries(entries, selection);
        // Headers keep their tick and are not read back.
        EXPECT_TRUE(entries.front().Checked);
        const QString back = CheckedEntriesToSelection(entries, length);
        EXPECT_EQ(back.size(), length);
        EXPECT_EQ(back, selection) << length;
    }
    // A short string unticks the ids beyond it.
    std::vector<TCheckListEntry> entries = GroupedList(MotionSelectionLength);
    // Everything starts ticked here. The entries of GroupedList begin unticked, so without this
    // step a conversion that ignored the ids beyond the string would look right.
    for (TCheckListEntry &e : entries)
        e.Checked = true;
    SelectionToCheckedEntries(entries, QStringLiteral("11"));
    EXPECT_EQ(CheckedEntriesToSelection(entries, MotionSelectionLength),
              QStringLiteral("11") + QString(MotionSelectionLength - 2, u'0'));
}

// Gives each test a blank project in a session of its own, with its work folder and a table of
// made-up sound lengths, so no real audio has to be decoded.
class ProjectOptionsTest : public OneSessionTest
{
protected:
    void SetUp() override
    {
        OneSessionTest::SetUp();
        projectFile = path(QStringLiteral("Show.vtl"));
        session->Files().ResetProjectToBlank(projectFile, false, QStringLiteral("Show"));
        // Asked for after the reset, once the project file is set. The tests append bare file
        // names to this path, so it has to end with a separator.
        work = session->Files().GetWorkFolder(true);
    }
    // Stretched times that can always be computed.
    static bool StretchAnything() { return true; }
    TProjectOptionsHooks FixedLengths()
    {
        TProjectOptionsHooks hooks;
        // The table is looked up at the time of the call, so a test may fill it after making the
        // hooks. An entry that is not listed gives -1, which the play-list check treats as a sound
        // it cannot read. The lambda holds the fixture's pointer and must not outlive it.
        hooks.AudioLength = [this](const QString &entry) { return lengths.value(entry, -1.0f); };
        return hooks;
    }
    QString projectFile;
    QString work;
    QHash<QString, float> lengths;
};

TEST_F(ProjectOptionsTest, BackgroundMapsToStylesAndBack)
{
    // The file has to exist on disk, because that is what separates a texture background from one
    // that falls back to its colours.
    const QString texture = Touch(QStringLiteral("tex.jpg"));
    struct Case
    {
        // What the project holds, the style the window shows for it, and what OK would write back.
        // The stored and written values differ in just one row, the one with the deleted texture.
        TVtlBackground Stored;
        TBackgroundStyle Style;
        TVtlBackground Written;
    };
    // Without a texture the two colours decide: equal ones give a single colour, different ones a
    // gradient. The word BLURRED_IMAGE in the texture field is a marker and needs no file of that
    // name.
    const Case cases[] = {
        {MakeBackground(0x112233, 0x112233, {}), TBackgroundStyle::SingleColor,
         MakeBackground(0x112233, 0x112233, {})},
        {MakeBackground(0x112233, 0x445566, {}), TBackgroundStyle::ColorGradient,
         MakeBackground(0x112233, 0x445566, {})},
        {MakeBackground(1, 1, texture), TBackgroundStyle::TextureFile, MakeBackground(1, 1, texture)},
        // A deleted texture falls back to its colours.
        {MakeBackground(1, 2, path(QStringLiteral("gone.jpg"))), TBackgroundStyle::ColorGradient,
         MakeBackground(1, 2, {})},
        {MakeBackground(5, 5, QStringLiteral("BLURRED_IMAGE")), TBackgroundStyle::BlurCurrentImage,
         MakeBackground(5, 5, QStringLiteral("BLURRED_IMAGE"))},
    };
    for (const Case &c : cases) {
        const TProjectBackgroundChoice choice = BackgroundToChoice(c.Stored);
        EXPECT_EQ(choice.Style, c.Style) << c.Stored.BGTextureFile.toStdString();
        EXPECT_EQ(ChoiceToBackground(choice), c.Written);
    }
    // A single colour writes the first colour twice, whatever the second colour control holds.
    EXPECT_EQ(ChoiceToBackground({TBackgroundStyle::SingleColor, 7, 9, QStringLiteral("x")}),
              MakeBackground(7, 7, {}));
}

TEST(ProjectOptionsTables, ZoomLevels)
{
    const std::pair<int, TZoomLevelChoice> cases[] = {{10, TZoomLevelChoice::Minimal},
                                                      {20, TZoomLevelChoice::Standard},
                                                      {40, TZoomLevelChoice::Extreme},
                                                      {33, TZoomLevelChoice::Custom},
                                                      {1, TZoomLevelChoice::Custom}};
    for (const auto &[level, choice] : cases) {
        EXPECT_EQ(ZoomLevelToChoice(level), choice) << level;
        // The second argument is the value of the custom field. For 33 the choice is Custom, and
        // this argument is what brings 33 back; 10, 20 and 40 have a choice of their own.
        EXPECT_EQ(ChoiceToZoomLevel(choice, level), level);
    }
    // "Custom" with 20 stores 20, which shows as "Standard" the next time.
    EXPECT_EQ(ZoomLevelToChoice(ChoiceToZoomLevel(TZoomLevelChoice::Custom, 20)), TZoomLevelChoice::Standard);
}

// Runs the decision as a plain table, without a window or a session. Each row gives the inputs and
// the chosen mode, then the mode to store, whether stretching was refused with a message, and
// whether the stretched times still have to be computed.
TEST(ProjectOptionsTables, MusicPlaybackDecisions)
{
    using M = TMusicPlaybackMode;
    struct Case
    {
        bool Panel, VideoSound, OnlyVideos, Empty, Frames;
        M Chosen;
        M Mode;
        bool Refused, Check;
    };
    // The check is wanted when the resulting mode is still Stretch and there are frames to
    // stretch: the second row asks for it, the third has no frames and does not. The fourth row
    // has an empty play list, which turns PlayOnce into Loop.
    const Case cases[] = {
        {false, false, false, false, true, M::PlayOnce, M::PlayOnce, false, false},
        {false, false, false, false, true, M::Stretch, M::Stretch, false, true},
        {false, false, false, false, false, M::Stretch, M::Stretch, false, false},
        {false, false, false, true, true, M::PlayOnce, M::Loop, false, false},
        // The video soundtrack with stretching: 1 without a message.
        {true, true, false, false, true, M::Stretch, M::Loop, false, false},
        // Music replacing the soundtrack of a video-only project cannot stretch.
        {true, false, true, false, true, M::Stretch, M::Loop, true, false},
        {true, false, true, false, true, M::PlayOnce, M::PlayOnce, false, false},
        // Without the panel the video choice does not count.
        {false, true, true, false, true, M::Stretch, M::Stretch, false, true},
    };
    for (const Case &c : cases) {
        // The braces fill the input by position, so the order of these six values must follow the
        // order of its fields.
        const TMusicPlaybackDecision d =
            DecideMusicPlayback({c.Panel, c.VideoSound, c.OnlyVideos, c.Empty, c.Frames, c.Chosen});
        EXPECT_EQ(d.Mode, c.Mode);
        EXPECT_EQ(d.StretchRefusedForVideos, c.Refused);
        EXPECT_EQ(d.NeedsStretchCheck, c.Check);
    }
}

TEST_F(ProjectOptionsTest, MusicListDropsWhatCannotBeReadAndKeepsUnreachableFolders)
{
    const QString good = Touch(QStringLiteral("a.mp3"));
    // A file of zero bytes exists but holds nothing, and gets the message about an invalid file,
    // not the one about a missing file.
    const QString empty = Touch(QStringLiteral("empty.wav"), QByteArray());
    // This file and bad.ogg exist but have no entry in the length table, so their length is -1.
    // The extension then picks the message: one for MP3, another for other formats.
    const QString badMp3 = Touch(QStringLiteral("bad.mp3"));
    const QString badOgg = Touch(QStringLiteral("bad.ogg"));
    const QString gone = path(QStringLiteral("gone.mp3"));
    // The folder below /media does not exist, as when a removable disk is unplugged. Such an entry
    // stays in the list and is reported apart, since the file may come back with the disk.
    const QString stick = QStringLiteral("/media/no-such-stick-here/song.mp3");
    lengths[good] = 61.4f;
    lengths[QStringLiteral("Silence~10")] = 10;
    // Two bad entries stand side by side and another is the last, so removing while walking the
    // list must neither skip the next entry nor run past the end.
    QStringList list{good, gone, empty, QStringLiteral("Silence~10"), badMp3, stick, badOgg};
    ScriptedMessages messages;
    const TMusicListCheck check = ValidateMusicList(list, FixedLengths().AudioLength, MessageBoxHost());
    // 61.4 seconds of music and 10 of silence make 71.4, reported as 71 whole seconds. The entries
    // without a valid length add nothing, though one of them stays in the list.
    EXPECT_EQ(check.TotalSeconds, 71);
    EXPECT_EQ(check.Removed, (QStringList{gone, empty, badMp3, badOgg}));
    EXPECT_EQ(check.Unreachable, QStringList{stick});
    EXPECT_EQ(list, (QStringList{good, QStringLiteral("Silence~10"), stick}));
    // One message for each removed file, in list order. The unreachable entry is kept without a
    // word.
    ASSERT_EQ(messages.Texts.size(), 4);
    EXPECT_EQ(
        messages.Texts[0],
        QStringLiteral("The file, %1, cannot be found.  It will be removed from your playlist.").arg(gone));
    EXPECT_EQ(messages.Texts[1],
              QStringLiteral("The file, %1, is invalid.  It will be removed from your playlist.").arg(empty));
    EXPECT_EQ(messages.Texts[2],
              QStringLiteral("DVD Vantelo is unable to read the file, %1.  It may be corrupted "
                             "or a non-standard MP3 format.  \r\n\r\nIt will be removed from your "
                             "playlist.")
                  .arg(badMp3));
    EXPECT_EQ(
        messages.Texts[3],
        QStringLiteral("The file, %1, is not a compatible format.  Music files need to be in WAV or standard "
                       "MP3 format.\r\n\r\nIt will be removed from your playlist.")
            .arg(badOgg));
}

// Sets up four mistakes on four pages at once, then mends them one by one. Each OK must report the
// first mistake left, name its page and leave the project untouched.
TEST_F(ProjectOptionsTest, OKChecksInOrderAndChangesNothingWhenRefused)
{
    TProjectOptions options(*session, StretchAnything, FixedLengths());
    options.Load(false);
    // A reference into the dialog's state, so the edits below reach the next Confirm without
    // loading again. Load has to come first, as it fills this state from the project.
    TProjectOptionsState &s = options.State();
    // A full copy to compare with after each refusal. The new title is a valid edit, so it would
    // show up here if a refused OK stored part of the state.
    const TVtlProject before = session->Project();
    s.Project.Title = QStringLiteral("Changed");
    s.Background.Style = TBackgroundStyle::TextureFile;
    s.Background.TextureFile.clear();
    s.Project.FrameCaptions.CaptionType = 3;
    s.Project.FrameCaptions.CaptionCustomText.clear();
    s.TransitionsOn = true;
    s.TransitionSelection = QString(TransitionSelectionLength, u'0');
    s.MotionOn = true;
    s.MotionSelection = QString(MotionSelectionLength, u'0');

    struct Step
    {
        int Page;
        QString Text;
    };
    const Step steps[] = {
        {poGeneral, QStringLiteral("You have not specified a background texture file.")},
        {poFrameCaptions, QStringLiteral("You have not specified your custom frame caption.")},
        {poTransitions, QStringLiteral("You have not selected any transition effects.")},
        {poImageMotion, QStringLiteral("You have not selected any image effects.")},
    };
    for (const Step &step : steps) {
        // Made anew for each step, so the list of texts holds the message of this Confirm alone
        // and a second message would fail the comparison.
        ScriptedMessages messages;
        const std::optional<TOptionsRefusal> refusal = options.Confirm();
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->Page, step.Page);
        EXPECT_EQ(messages.Texts, QStringList{step.Text});
        EXPECT_EQ(session->Project(), before);
        // Mend this one; the next check speaks.
        if (step.Page == poGeneral)
            s.Background.Style = TBackgroundStyle::SingleColor;
        else if (step.Page == poFrameCaptions)
            s.Project.FrameCaptions.CaptionCustomText = QStringLiteral("%Filename%");
        else if (step.Page == poTransitions)
            s.TransitionSelection[7] = u'1';
    }
    // The image motion page is still wrong at this point, yet the background message must be the
    // one that appears, because the general page is checked first. A file name that is set but
    // does not exist has its own text, unlike an empty one.
    s.Background.Style = TBackgroundStyle::TextureFile;
    s.Background.TextureFile = path(QStringLiteral("nope.jpg"));
    ScriptedMessages messages;
    ASSERT_TRUE(options.Confirm());
    EXPECT_EQ(messages.Texts,
              QStringList{QStringLiteral("The specified background texture file could not be found.")});

    s.Background.Style = TBackgroundStyle::SingleColor;
    s.MotionSelection[3] = u'1';
    // Confirm returns the refusal, so an empty result, which tests as false, means that OK went
    // through.
    EXPECT_FALSE(options.Confirm());
    EXPECT_EQ(session->Project().Title, QStringLiteral("Changed"));
    // The stored string keeps one character for each effect, ticked or not, so the position of a 1
    // is the id: the tick set at 7 is found at 7.
    EXPECT_EQ(session->Project().Transitions.size(), TransitionSelectionLength);
    EXPECT_EQ(session->Project().Transitions.indexOf(u'1'), 7);
    // OK also remembers the selection in the program's settings, apart from the project.
    EXPECT_EQ(AppSettings().CurrentTransitionSelection, session->Project().Transitions);
    EXPECT_EQ(session->Project().MotionEffects.indexOf(u'1'), 3);
    EXPECT_TRUE(session->Files().ProjectChanged());
}

TEST_F(ProjectOptionsTest, TransitionsOffStoreEmptyAndFadeZero)
{
    session->Project().Transitions.clear();
    // A value that differs from the project's, to show that OK with transitions off leaves the
    // remembered selection alone instead of clearing it.
    AppSettings().CurrentTransitionSelection = QStringLiteral("0101");
    TProjectOptions options(*session, StretchAnything, FixedLengths());
    options.Load(false);
    EXPECT_FALSE(options.State().TransitionsOn);
    // The index in the list is not the stored number: 3 is loaded here and OK stores 0.
    EXPECT_EQ(options.State().FadeIndex, 3);
    ASSERT_FALSE(options.Confirm());
    EXPECT_TRUE(session->Project().Transitions.isEmpty());
    EXPECT_EQ(session->Project().SlideshowFadeInOut, 0);
    EXPECT_EQ(AppSettings().CurrentTransitionSelection, QStringLiteral("0101"));
}

TEST_F(ProjectOptionsTest, UseAsDefaultPerPageIsReadBackFromTheSettingsFile)
{
    TProjectOptions options(*session, StretchAnything, FixedLengths());
    options.Load(false);
    TProjectOptionsState &s = options.State();
    // The two colours differ, so the page writes both of them and the new project below gets a
    // gradient.
    s.Background = {TBackgroundStyle::ColorGradient, 0x0000FF, 0x00FF00, {}};
    s.MotionOn = false;
    s.TransitionsOn = false;
    s.FadeIndex = 2;
    s.Project.TransitionDuration = 4;
    s.Project.FadeInOutDuration = 6;
    s.Project.WordTransitionText = QStringLiteral("\"Hi\"");
    s.Project.WordTransitionStyle = TFontStyles(fsItalic);
    s.Project.FrameCaptions.CaptionType = 3;
    s.Project.FrameCaptions.CaptionCustomText = QStringLiteral("%FileDate%");
    s.Project.FrameCaptions.CaptionPosition = 5;
    s.Music = {QStringLiteral("Silence~4")};
    // Every page is written by its own call and must succeed. The loop counts through the page
    // constants, so it relies on them being consecutive from the general page to the frame
    // captions.
    for (int page = poGeneral; page <= poFrameCaptions; ++page)
        EXPECT_TRUE(options.WriteDefaults(page)) << page;

    // Created after the writes, because it reads the file when it is constructed. The values
    // checked below therefore come from the disk and not from settings held in memory.
    TMemIniFile ini(path(QStringLiteral("registry.ini")));
    const QString key = QStringLiteral("SOFTWARE\\Morvik\\DVD Vantelo");
    EXPECT_EQ(ini.ReadString(key, QStringLiteral("DefaultBackgroundBeginColor"), {}),
              ColorToString(0x0000FF));
    EXPECT_EQ(ini.ReadString(key, QStringLiteral("DefaultBackgroundEndColor"), {}), ColorToString(0x00FF00));
    // Effects that are switched off are stored as a word. The new project further down turns it
    // into an empty selection, not into the text "off".
    EXPECT_EQ(ini.ReadString(key, QStringLiteral("DefaultMotionEffectsSelection"), {}),
              QStringLiteral("off"));
    EXPECT_EQ(ini.ReadString(key, QStringLiteral("DefaultTransitionSelection"), {}), QStringLiteral("off"));
    EXPECT_EQ(ini.ReadString(key, QStringLiteral("DefaultSlideshowFadeInOut"), {}), QStringLiteral("2"));
    EXPECT_EQ(ini.ReadString(key, QStringLiteral("DefaultTransitionDuration"), {}), QStringLiteral("4"));
    // The style is stored as text with a fixed place for each letter, here with italic alone set.
    EXPECT_EQ(ini.ReadString(key, QStringLiteral("WordTransitionStyle"), {}), QStringLiteral("-I-"));
    EXPECT_EQ(ini.ReadString(key, QStringLiteral("DefaultFrameCaptionType"), {}), QStringLiteral("3"));
    EXPECT_EQ(ini.ReadString(key, QStringLiteral("DefaultFrameCaptionCustomText"), {}),
              QStringLiteral("%FileDate%"));
    EXPECT_EQ(ini.ReadString(key, QStringLiteral("DefaultFrameCaptionPosition"), {}), QStringLiteral("5"));
    // The default play list is a text file of its own in the application data folder, not a value
    // in the settings file. Trimming drops the line end.
    EXPECT_EQ(QString::fromUtf8(readAll(session->Folders().GetFolder(TFolderKind::AppData) +
                                        QStringLiteral("DefaultMusicList.kdt")))
                  .trimmed(),
              QStringLiteral("Silence~4"));

    // A new project takes them: effects off stay off.
    session->Files().ResetProjectToBlank(path(QStringLiteral("Next.vtl")), false, QStringLiteral("Next"));
    const TVtlProject &p = session->Project();
    EXPECT_TRUE(p.MotionEffects.isEmpty());
    EXPECT_TRUE(p.Transitions.isEmpty());
    EXPECT_EQ(p.SlideshowFadeInOut, 2);
    EXPECT_EQ(p.TransitionDuration, 4);
    EXPECT_EQ(p.FadeInOutDuration, 6);
    EXPECT_EQ(p.Background, MakeBackground(0x0000FF, 0x00FF00, {}));
    EXPECT_EQ(p.FrameCaptions.CaptionType, 3);
    EXPECT_EQ(p.FrameCaptions.CaptionPosition, 5);
}

TEST_F(ProjectOptionsTest, UseAsDefaultWithNothingTickedWritesNothing)
{
    TProjectOptions options(*session, StretchAnything, FixedLengths());
    options.Load(false);
    // Switched on with nothing ticked is not the same as switched off: the test above stores "off"
    // and succeeds, while this state is refused.
    options.State().TransitionsOn = true;
    options.State().TransitionSelection = QString(TransitionSelectionLength, u'0');
    options.State().MotionOn = true;
    options.State().MotionSelection = QString(MotionSelectionLength, u'0');
    ScriptedMessages messages;
    EXPECT_FALSE(options.WriteDefaults(poTransitions));
    EXPECT_FALSE(options.WriteDefaults(poImageMotion));
    // Both calls fail but there is a single text: the transitions page refuses silently, the image
    // motion page with a message.
    EXPECT_EQ(messages.Texts, QStringList{QStringLiteral("You have not selected any image effects.")});
    TMemIniFile ini(path(QStringLiteral("registry.ini")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("SOFTWARE\\Morvik\\DVD Vantelo"),
                                 QStringLiteral("DefaultTransitionSelection")));
}

TEST_F(ProjectOptionsTest, RemovedFilesGoOnlyOnOKAndOnlyInsideTheWorkFolder)
{
    // Deleting files taken off the list depends on this setting. It belongs to the whole program,
    // so the test switches it off again at its end.
    AppSettings().AdvancedOptions.DeleteRemovedProjectFiles = true;
    const QString inside = work + QStringLiteral("in.mp3");
    writeAll(inside, "x");
    const QString outside = Touch(QStringLiteral("out.mp3"));
    // A link inside the work folder that points outside it.
    const QString link = work + QStringLiteral("link.mp3");
    // Its path lies in the work folder but its target does not, so comparing the path alone would
    // take it for a project file.
    QFile::link(outside, link);
    lengths[inside] = lengths[outside] = lengths[link] = 5;
    session->MusicList() = {inside, outside, link};

    {
        TProjectOptions options(*session, StretchAnything, FixedLengths());
        options.Load(false);
        options.RemoveMusic({0, 1, 2});
        EXPECT_TRUE(options.State().Music.isEmpty());
        // Removing changed the dialog's own list at once, but the files and the session's list
        // wait for OK. After Discard all three entries are still in the session.
        options.Discard();
    }
    EXPECT_TRUE(QFile::exists(inside));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_EQ(session->MusicList().size(), 3);

    TProjectOptions options(*session, StretchAnything, FixedLengths());
    options.Load(false);
    options.RemoveMusic({0, 1, 2});
    ASSERT_FALSE(options.Confirm());
    EXPECT_FALSE(QFile::exists(inside));
    EXPECT_TRUE(QFile::exists(outside));
    // Asks about the link itself, since a plain existence check would follow it to its target.
    // Both the link and the file outside have to survive.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(session->MusicList().isEmpty());
    AppSettings().AdvancedOptions.DeleteRemovedProjectFiles = false;
}

TEST_F(ProjectOptionsTest, CopiesOfACancelledDialogAreRemovedAndAStaleCancelIsForgotten)
{
    AppSettings().SourceFileCopying.Music = true;
    const QString song = Touch(QStringLiteral("music/song.mp3"));
    const QString copy = work + QStringLiteral("song.mp3");
    lengths[song] = lengths[copy] = 30;
    // Left over from earlier work.
    session->Progress().CancelProgress();
    {
        TProjectOptions options(*session, StretchAnything, FixedLengths());
        options.Load(false);
        options.AddSoundFiles({song});
        // With copying switched on the play list names the copy in the work folder, not the file
        // that was picked.
        EXPECT_EQ(options.State().Music, QStringList{copy});
        EXPECT_TRUE(QFile::exists(copy));
        options.Discard();
    }
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_TRUE(QFile::exists(song));

    TProjectOptions options(*session, StretchAnything, FixedLengths());
    options.Load(false);
    // The same song gets the same name again, because Discard removed the first copy and the name
    // is free.
    options.AddSoundFiles({song});
    ASSERT_FALSE(options.Confirm());
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_EQ(session->MusicList(), QStringList{copy});
    EXPECT_EQ(session->Project().BackgroundMusicLength, 30);
}

// A recording or a grabbed track is the only copy there is: no answer of the dialog removes it, while a
// copy of a file found elsewhere still goes with Cancel.
TEST_F(ProjectOptionsTest, MadeSoundsStayWhateverTheDialogsAnswer)
{
    AppSettings().SourceFileCopying.Music = true;
    const QString song = Touch(QStringLiteral("music/tune.mp3"));
    const QString copy = work + QStringLiteral("tune.mp3");
    lengths[song] = lengths[copy] = 12;
    // The three ways a dialog can end. Destroyed calls neither Discard nor Confirm, so the
    // destructor has to clean up.
    enum class TEnd
    {
        Cancel,
        Destroyed,
        OK
    };
    for (const TEnd end : {TEnd::Cancel, TEnd::Destroyed, TEnd::OK}) {
        SCOPED_TRACE(static_cast<int>(end));
        session->MusicList().clear();
        QString made;
        {
            TProjectOptionsHooks hooks = FixedLengths();
            // Returns the name unchanged inside the work folder, so the path of the recording is
            // predictable and no search for a free name is involved.
            hooks.UniqueWorkFilename = [this](const QString &name) { return work + name; };
            TProjectOptions options(*session, StretchAnything, std::move(hooks));
            options.Load(false);
            made = options.RecordingFileName();
            ASSERT_TRUE(made.startsWith(work)) << made.toStdString();
            // RecordingFileName hands out a name; the test writes the file itself, in place of a
            // recorder, before it is added.
            writeAll(made, "RIFF recorded narration");
            lengths[made] = 6;
            // Adding it this way, and not through AddSoundFiles, is what marks the file as one to
            // keep. Both end up in the same list, in the order they were added.
            options.AddMadeSound(made);
            options.AddSoundFiles({song});
            EXPECT_EQ(options.State().Music, (QStringList{made, copy}));
            if (end == TEnd::Cancel) {
                options.Discard();
            } else if (end == TEnd::OK) {
                ASSERT_FALSE(options.Confirm());
            }
        }
        EXPECT_TRUE(QFile::exists(made));
        EXPECT_EQ(readAll(made), QByteArray("RIFF recorded narration"));
        // The copy stays after OK alone; Cancel and plain destruction both remove it, as the
        // original still exists elsewhere.
        EXPECT_EQ(QFile::exists(copy), end == TEnd::OK);
        EXPECT_TRUE(QFile::exists(song));
        // Clears both names for the next pass, so a leftover file cannot make its checks pass or
        // change the name of the copy.
        QFile::remove(made);
        QFile::remove(copy);
    }
}

TEST_F(ProjectOptionsTest, DuplicatesAskButSilenceNever)
{
    QStringList list{QStringLiteral("/m/a.mp3"), QStringLiteral("Silence~5")};
    // The answers are used in order: No for the first question, Yes for the second.
    ScriptedMessages messages({mrNo, mrYes});
    // The name differs from the listed one in case alone and still counts as a duplicate.
    EXPECT_FALSE(AddFileToPlaylist(list, QStringLiteral("/m/A.mp3"), MessageBoxHost()));
    EXPECT_EQ(list.size(), 2);
    // The result is false after No and after Yes, so it does not tell whether the file was added;
    // the size of the list does.
    EXPECT_FALSE(AddFileToPlaylist(list, QStringLiteral("/m/a.mp3"), MessageBoxHost()));
    EXPECT_EQ(list.size(), 3);
    EXPECT_FALSE(AddFileToPlaylist(list, QStringLiteral("Silence~5"), MessageBoxHost()));
    EXPECT_EQ(list.size(), 4);
    // The repeated silence was added without a question, so the count stays at two.
    EXPECT_EQ(messages.Texts.size(), 2);
    EXPECT_EQ(
        messages.Texts[0],
        QStringLiteral("The file, A.mp3, is already in your playlist.  Are you sure you want to add it?"));
}

} // namespace
} // namespace vtl::test
