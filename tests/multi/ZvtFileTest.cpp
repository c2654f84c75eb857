// The multi-slideshow project file and the records of its slideshows: the round trip, the dates, the
// currency of prepared videos and the rules by which a prepared video may be deleted.
#include "MultiFixtures.h"

#include "multi/ZvtFile.h"
#include "platform/IniFiles.h"
#include "utility/Routine.h"

#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>

namespace vtl::test {
namespace {

// Saves and loads multi-slideshow project files and checks what survives, what is corrected and
// what is refused. Slideshow data travels through TZvtSlideshowRecords: WriteZvtSlideshow stores a
// record under its file, TZvtFile carries settings, list and records to and from disk, and
// ReadZvtSlideshow fetches a record back. Many tests write the ini text by hand, to feed in values
// that a save would not produce. The rest work on a record alone and check when its prepared video
// still counts as current and when the file may be deleted. Prepared builds such a record with a
// small dummy video on disk.
class ZvtFileTest : public MultiTest
{
protected:
    // A record for the file with a prepared video of the format, built at the quality.
    TZvtSlideshow Prepared(const QString &file, TTVFormat format, int quality,
                           const QString &chapters = "00:00:00.00")
    {
        TZvtSlideshow record = InitZvtSlideshow();
        // The file name has to be set first, because the default video name is formed from it and
        // the format.
        record.FileName = file;
        const QString video = GetDefaultDVDVideoFilename(record, format, places);
        // A real file is written, since the rules for current videos and for deletion depend on
        // what exists on disk.
        writeAll(video, "mpeg");
        SetDVDVideo(record, format, video, quality, chapters, places);
        return record;
    }
};

TEST_F(ZvtFileTest, SettingsAndSlideshowsComeBackInOrderWithTheirTitlesAndVideos)
{
    const QString trip = Project("Trip", 2, "Our trip", 75, 40);
    const QString beach = Project("Beach", 1, "Beach", 20, 11);
    TZvtSlideshowRecords records;
    TZvtSlideshow a = Prepared(trip, TTVFormat::PALWide, 2, "00:00:00.00,00:00:05.00");
    // Differs from the title in the project file, so reading it back shows that the stored title
    // wins.
    a.Title = "Trip title";
    a.FinishAction = TZvtFinishAction::zfaNextSlideshow;
    WriteZvtSlideshow(records, trip, a, places);
    // Unlike the first record, this one is read from the project itself and so brings its title,
    // length and size along.
    TZvtSlideshow b = ReadProjectEntry(beach);
    b.FinishAction = TZvtFinishAction::zfaReplay;
    WriteZvtSlideshow(records, beach, b, places);

    TZvtSettings settings;
    settings.MultishowName = "Holidays";
    settings.Format = TZvtDiscFormat::zdfDVDAndPC;
    settings.VideoFormat = TTVFormat::PALWide;
    settings.VideoQuality = 2;
    settings.SelectedDVDMenuThemeFile = "/menus/Ocean.kvg";
    settings.BackgroundImage = "/pics/b.jpg";
    settings.BackgroundImageCrop = TZvtCrop::zcBottom;
    settings.MusicFilename = "/music/m.mp3";
    settings.AddPlayAll = true;
    settings.AddExit = false;
    settings.MenuMatchesSlideshowList = true;
    const QString file = path("Holidays.zvt");
    QString error;
    // The list names beach first although trip was recorded first, so the order on loading must
    // come from the list and not from the records.
    ASSERT_TRUE(TZvtFile(file).Save(settings, {beach, trip}, records, places, error)) << error.toStdString();

    // Fresh objects receive the load, so nothing set above can slip through to the comparisons.
    TZvtSettings read;
    QStringList shows;
    TZvtSlideshowRecords back;
    TZvtFile(file).Load(read, shows, back, places);
    EXPECT_EQ(read.MultishowName, "Holidays");
    EXPECT_EQ(read.Format, TZvtDiscFormat::zdfDVDAndPC);
    EXPECT_EQ(read.VideoFormat, TTVFormat::PALWide);
    EXPECT_EQ(read.VideoQuality, 2);
    EXPECT_EQ(read.SelectedDVDMenuThemeFile, "/menus/Ocean.kvg");
    EXPECT_EQ(read.BackgroundImage, "/pics/b.jpg");
    EXPECT_EQ(read.BackgroundImageCrop, TZvtCrop::zcBottom);
    EXPECT_EQ(read.MusicFilename, "/music/m.mp3");
    EXPECT_TRUE(read.AddPlayAll);
    EXPECT_FALSE(read.AddExit);
    EXPECT_TRUE(read.MenuMatchesSlideshowList);
    EXPECT_EQ(shows, (QStringList{beach, trip}));

    const TZvtSlideshow b2 = ReadZvtSlideshow(back, beach);
    EXPECT_EQ(b2.Title, "Beach");
    EXPECT_EQ(b2.FinishAction, TZvtFinishAction::zfaReplay);
    EXPECT_EQ(b2.Length, 20);
    EXPECT_EQ(b2.Size, 11);
    TZvtSlideshow a2 = ReadZvtSlideshow(back, trip);
    EXPECT_EQ(a2.Title, "Trip title");
    EXPECT_EQ(a2.FinishAction, TZvtFinishAction::zfaNextSlideshow);
    EXPECT_EQ(a2.Length, 75) << "a project's length comes from the project";
    // 3 is the stored number of PALWide, the format the video was prepared in.
    EXPECT_EQ(a2.DVDVideoActiveFormat, 3);
    EXPECT_EQ(a2.DVDVideoQuality, 2);
    // The default name is the project's base name followed by the format, in the videos folder.
    EXPECT_EQ(GetDVDVideoFilename(a2, TTVFormat::PALWide, places), path("videos/Trip PAL Wide.mpeg"));
    EXPECT_EQ(GetDVDVideoChapters(a2, TTVFormat::PALWide), "00:00:00.00,00:00:05.00");
    // Dates count in days and the stored text stops at whole seconds, so the fraction of a second
    // is lost. One second, 1 / SecsPerDay, is the tolerance.
    EXPECT_NEAR(GetDVDVideoBuildDate(a2, TTVFormat::PALWide), a.DVDVideoBuildDate, 1.0 / SecsPerDay);
}

TEST_F(ZvtFileTest, BuildDatesAreWrittenAsIsoAndOlderLocalFormsAreRead)
{
    // The milliseconds are zero because the text form has no place for them.
    const TDateTime date = EncodeDateTime(2024, 3, 4, 13, 14, 15, 0);
    EXPECT_EQ(ZvtDateToText(date), "2024-03-04T13:14:15");
    // The same moment in ISO form, with a space instead of the T, and with the day first. Text
    // that is no date, or no text at all, gives 0, which stands for no date.
    const struct
    {
        const char *text;
        TDateTime expected;
    } cases[] = {
        {"2024-03-04T13:14:15", date},
        {"2024-03-04 13:14:15", date},
        {"04.03.2024 13:14:15", date},
        {"not a date", 0},
        {"", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The tolerance is in days: 1e-9 of a day is less than a tenth of a millisecond, so a date
        // wrong by one second fails.
        EXPECT_NEAR(ZvtTextToDate(QString::fromUtf8(c.text)), c.expected, 1e-9);
    }
}

TEST_F(ZvtFileTest, ASlideshowListedTwiceIsReadOnceSoRemovingItDeletesNoOtherVideo)
{
    const QString trip = Project("Trip");
    // The same project under other spellings of its path.
    const QFileInfo info(trip);
    // "/./" and "//" lead to the same file but differ as text, so comparing the plain strings
    // would miss them.
    const QString dotted = info.absolutePath() + "/./" + info.fileName();
    const QString doubled = info.absolutePath() + "//" + info.fileName();
    // Five sections are announced: the first spelling, the same path in capitals, an entry with no
    // file name, and the two other spellings. Only the first may remain, since two entries for one
    // slideshow would share one video and removing one would take it from the other.
    writeAll(path("twice.zvt"), QStringLiteral("[Settings]\r\nSlideshowsCount=5\r\n"
                                               "[Slideshow 1]\r\nFileName=%1\r\nTitle=First\r\n"
                                               "[Slideshow 2]\r\nFileName=%2\r\nTitle=Second\r\n"
                                               "[Slideshow 3]\r\nFileName=\r\n"
                                               "[Slideshow 4]\r\nFileName=%3\r\nTitle=Third\r\n"
                                               "[Slideshow 5]\r\nFileName=%4\r\nTitle=Fourth\r\n")
                                    .arg(trip, trip.toUpper(), dotted, doubled)
                                    .toUtf8());
    TZvtSettings settings;
    QStringList shows;
    TZvtSlideshowRecords records;
    TZvtFile(path("twice.zvt")).Load(settings, shows, records, places);
    EXPECT_EQ(shows, QStringList{trip});
    // The first entry keeps its data, and the titles of the later duplicates do not overwrite it.
    EXPECT_EQ(ReadZvtSlideshow(records, trip).Title, "First");
}

// Each TV format is stored as its number and read back as itself.
TEST_F(ZvtFileTest, TheTVFormatIsStoredAsItsCode)
{
    const struct
    {
        TTVFormat format;
        const char *text;
    } cases[] = {
        {TTVFormat::NTSC, "0"}, {TTVFormat::PAL, "1"}, {TTVFormat::NTSCWide, "2"}, {TTVFormat::PALWide, "3"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString file = path("format.zvt");
        TZvtSettings settings;
        settings.VideoFormat = c.format;
        TZvtSlideshowRecords records;
        QString error;
        ASSERT_TRUE(TZvtFile(file).Save(settings, {}, records, places, error)) << error.toStdString();
        // Read as text rather than as a number, so the comparison is with exactly what the file
        // holds.
        EXPECT_EQ(TMemIniFile(file).ReadString(QStringLiteral("Settings"), QStringLiteral("VideoFormat"),
                                               QString()),
                  QString::fromUtf8(c.text));
        TZvtSettings read;
        // Starts from a format other than the expected one, so a load that left the field alone
        // would fail. NTSC starts from PALWide, the other three start from NTSC.
        read.VideoFormat = TTVFormat::NTSC == c.format ? TTVFormat::PALWide : TTVFormat::NTSC;
        QStringList shows;
        TZvtFile(file).Load(read, shows, records, places);
        EXPECT_EQ(read.VideoFormat, c.format);
    }
}

TEST_F(ZvtFileTest, TVFormatCodesNoneOfTheFourNameReadAsPALAndNoPreparedVideo)
{
    const QString trip = Project("Trip");
    const QString video = path("videos/Trip.mpeg");
    // The video exists for all the cases, so only the format code can make the difference.
    writeAll(video, "mpeg");
    // 3 is PALWide, while 7 and -1 name no format.
    const struct
    {
        int code;
        bool prepared;
    } cases[] = {{3, true}, {7, false}, {-1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // The code goes into both the settings and the slideshow, as %1 stands in two places. The
        // later call with two arguments then fills the remaining %2 and %3 with the slideshow and
        // its video.
        writeAll(path("codes.zvt"),
                 QStringLiteral("[Settings]\r\nVideoFormat=%1\r\nSlideshowsCount=1\r\n"
                                "[Slideshow 1]\r\nFileName=%2\r\nDVDVideoActiveFormat=%1\r\n"
                                "DVDVideoFilename=%3\r\nDVDVideoBuildDate=2024-03-04T13:14:15\r\n")
                     .arg(c.code)
                     .arg(trip, video)
                     .toUtf8());
        TZvtSettings settings;
        QStringList shows;
        TZvtSlideshowRecords records;
        TZvtFile(path("codes.zvt")).Load(settings, shows, records, places);
        // A code without a format falls back to PAL for the settings.
        EXPECT_EQ(settings.TVFormat(), c.prepared ? TTVFormat::PALWide : TTVFormat::PAL);
        const TZvtSlideshow record = ReadZvtSlideshow(records, trip);
        if (c.prepared) {
            EXPECT_EQ(record.DVDVideoFilename, video);
        }
        // A build date other than 0 means that a video is prepared. For code 3 that holds for
        // PALWide alone, and for an unknown code it holds for none of the four, so the fallback to
        // PAL does not claim the video.
        for (const TTVFormat format :
             {TTVFormat::NTSC, TTVFormat::PAL, TTVFormat::NTSCWide, TTVFormat::PALWide})
            EXPECT_EQ(GetDVDVideoBuildDate(record, format) != 0, c.prepared && format == TTVFormat::PALWide);
    }
}

TEST_F(ZvtFileTest, AFailedSaveLeavesTheOldFileAndSaysSo)
{
    const QString file = path("Show.zvt");
    const QByteArray before = "[Settings]\r\nMultishowName=Old\r\n";
    writeAll(file, before);
    TZvtSettings settings;
    // 8000 letters make the file larger than the 4096 bytes allowed below, so the save cannot be
    // completed.
    settings.MultishowName = QString(8000, u'N');
    TZvtSlideshowRecords records;
    QString error;
    // A file system that refuses the file in full (a full disk): size limits hold for root too.
    struct rlimit old
    {};
    // The present limits are kept so that they can be put back after the save.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the limit raises SIGXFSZ, which by default ends the process. When it is ignored
    // the write fails with an error instead, and the save can report it.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = old;
    // Only the soft limit is lowered. The hard limit stays, so the process can raise the soft one
    // again without special rights.
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool saved = TZvtFile(file).Save(settings, {}, records, places, error);
    // Restored right after the save and before any expectation, because the limit applies to the
    // whole process and would disturb every later write.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.isEmpty());
    // The old project must survive unchanged, byte for byte.
    EXPECT_EQ(readAll(file), before);
    // The pattern also matches names with something after .zvt, and hidden files are included, so
    // a partly written file left beside the project would show up.
    EXPECT_EQ(QDir(tempDir.path()).entryList({"*.zvt*"}, QDir::Files | QDir::Hidden),
              QStringList{"Show.zvt"});
}

TEST_F(ZvtFileTest, DiscFormatCropAndFinishActionsKeepTheirNumbersThroughALoadAndASave)
{
    const QString trip = Project("Trip");
    // Formats 5, 12 and 99 come back as they were, while 7 and -1 are saved as 12. Crop and finish
    // numbers are kept even when they name no known value, such as crop -3 and finish action 200
    // in the last row.
    const struct
    {
        int format;      // as the file holds it
        int formatSaved; // as a save writes it back
        int crop;        // held and written back alike
        int finish;      // held and written back alike
    } cases[] = {{5, 5, 0, 0}, {12, 12, 1, 1}, {99, 99, 2, 2}, {7, 12, 5, 7}, {-1, 12, -3, 200}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        const QString file = path("codes.zvt");
        // Written by hand, because the settings type offers no direct way to ask for numbers
        // outside its named values.
        writeAll(file,
                 QStringLiteral("[Settings]\r\nFormat=%1\r\nBackgroundImageCrop=%2\r\nSlideshowsCount=1\r\n"
                                "[Slideshow 1]\r\nFileName=%3\r\nFinishAction=%4\r\n")
                     .arg(c.format)
                     .arg(c.crop)
                     .arg(trip)
                     .arg(c.finish)
                     .toUtf8());
        TZvtSettings settings;
        QStringList shows;
        TZvtSlideshowRecords records;
        TZvtFile(file).Load(settings, shows, records, places);
        QString error;
        // Saves over the same file straight after loading, so any change in a number comes from
        // the load and save themselves.
        ASSERT_TRUE(TZvtFile(file).Save(settings, shows, records, places, error)) << error.toStdString();
        const TMemIniFile saved(file);
        // The default is an empty string, so a key that was not written fails the comparison
        // instead of passing as some number.
        EXPECT_EQ(saved.ReadString("Settings", "Format", ""), QString::number(c.formatSaved));
        EXPECT_EQ(saved.ReadString("Settings", "BackgroundImageCrop", ""), QString::number(c.crop));
        EXPECT_EQ(saved.ReadString("Slideshow 1", "FinishAction", ""), QString::number(c.finish));
    }
}

TEST_F(ZvtFileTest, SavingKeepsSectionsOfALongerOlderFileAndReadingStopsAtTheCount)
{
    const QString a = Project("A");
    const QString b = Project("B");
    const QString file = path("Show.zvt");
    // The second section lies beyond the count of 1, as when a longer list was shortened.
    writeAll(file, QStringLiteral("[Settings]\r\nSlideshowsCount=1\r\n[Slideshow 1]\r\nFileName=%1\r\n"
                                  "[Slideshow 2]\r\nFileName=%2\r\nFinishAction=2\r\n")
                       .arg(a, b)
                       .toUtf8());
    TZvtSettings settings;
    QStringList shows;
    TZvtSlideshowRecords records;
    TZvtFile(file).Load(settings, shows, records, places);
    // Loading goes by SlideshowsCount, so the second section is ignored although it is complete.
    EXPECT_EQ(shows, QStringList{a});
    EXPECT_EQ(ReadZvtSlideshow(records, a).FinishAction, TZvtFinishAction::zfaReturnToMenu)
        << "no key gives return to menu";
    QString error;
    // The save writes one slideshow into a file that has sections for two. It updates the existing
    // file and does not start from an empty one.
    ASSERT_TRUE(TZvtFile(file).Save(settings, shows, records, places, error));
    TMemIniFile ini(file);
    // The section beyond the count is still there with its file name.
    EXPECT_EQ(ini.ReadString("Slideshow 2", "FileName", ""), b);
}

TEST_F(ZvtFileTest, AProjectWithoutFramesCannotBeOpened)
{
    // A project file that exists but has no photos, so opening fails because of its contents and
    // not because the file is missing.
    const QString empty = Project("Empty", 0);
    writeAll(path("e.zvt"),
             QStringLiteral("[Settings]\r\nSlideshowsCount=1\r\n[Slideshow 1]\r\nFileName=%1\r\n")
                 .arg(empty)
                 .toUtf8());
    TZvtSettings settings;
    QStringList shows;
    TZvtSlideshowRecords records;
    try {
        // Load throws for such a slideshow instead of leaving it out of the list.
        TZvtFile(path("e.zvt")).Load(settings, shows, records, places);
        // Reached only if nothing was thrown. Without it a load that succeeds would pass
        // unnoticed.
        FAIL() << "no error";
    } catch (const EError &e) {
        EXPECT_EQ(e.Message(), "The project does not contain any images or videos.");
    }
}

TEST_F(ZvtFileTest, APreparedVideoIsCurrentByQualityEditDateAndExistence)
{
    const QString trip = Project("Trip");
    // A video serves requests up to the quality it was built at: quality 2 is good enough for 1,
    // but quality 1 is not for 2. In the last case the quality matches and the later edit alone
    // makes the video stale.
    struct Case
    {
        const char *name;
        int builtQuality;
        int askedQuality;
        bool editAfter;
        bool current;
    } cases[] = {
        {"quality 2 serves 1", 2, 1, false, true},
        {"quality 1 is stale for 2", 1, 2, false, false},
        {"same quality", 1, 1, false, true},
        {"project edited after the build", 1, 1, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so every case has a video file and a fresh build date.
        TZvtSlideshow record = Prepared(trip, TTVFormat::PAL, c.builtQuality);
        if (c.editAfter) {
            // Saved a minute after the build.
            const TProjectClock old = SetProjectClock([] { return Now() + 1.0 / MinsPerDay; });
            TVtlProjectContents contents;
            TVtlFrameRecords frames;
            // Loaded and saved without any change, just to give the project a later edit date. The
            // clock set one minute ahead makes it later than the build without waiting.
            contents = LoadVtlProjectFile(trip, frames, nullptr).Value();
            SaveVtlProjectFile(trip, contents, frames, nullptr);
            // The clock is put back before the check, so the shifted time affects only the save.
            SetProjectClock(old);
        }
        EXPECT_EQ(IsDVDVideoCurrent(record, TTVFormat::PAL, c.askedQuality, places), c.current);
    }
    // A vanished video: nothing prepared is stale only when a file has the default name.
    TZvtSlideshow record = Prepared(trip, TTVFormat::PAL, 1);
    // The record now names a video that does not exist.
    record.DVDVideoFilename = path("videos/elsewhere.mpeg");
    // Prepared wrote a file under the default name, and it has to go as well before nothing is
    // left to be stale.
    QFile::remove(GetDefaultDVDVideoFilename(record, TTVFormat::PAL, places));
    EXPECT_TRUE(IsDVDVideoCurrent(record, TTVFormat::PAL, 1, places));
    // A file under the default name now exists, but the record does not describe it, so it cannot
    // be taken as current.
    writeAll(GetDefaultDVDVideoFilename(record, TTVFormat::PAL, places), "old");
    EXPECT_FALSE(IsDVDVideoCurrent(record, TTVFormat::PAL, 1, places));
    // A recorded video that vanished reads back with the default name and no date.
    TZvtSlideshowRecords records;
    TZvtSlideshow gone = Prepared(trip, TTVFormat::NTSCWide, 1);
    // The default file is deleted and the record then pointed at another missing one, so neither
    // name leads to a video.
    QFile::remove(gone.DVDVideoFilename);
    gone.DVDVideoFilename = path("videos/gone.mpeg");
    WriteZvtSlideshow(records, trip, gone, places);
    const TZvtSlideshow back = ReadZvtSlideshow(records, trip);
    // The lost name is replaced by the default for the record's format, and the date is dropped
    // with it, so the slideshow reads as not prepared.
    EXPECT_EQ(back.DVDVideoFilename, path("videos/Trip NTSC Wide.mpeg"));
    EXPECT_EQ(back.DVDVideoBuildDate, 0);
}

TEST_F(ZvtFileTest, APreparedVideoIsDeletedOnlyInsideItsFoldersAndNeverTheSlideshowItself)
{
    QDir().mkpath(path("mine"));
    const QString own = path("mine/own.mpg");
    writeAll(own, "users video");
    // A file is deleted only if it is a video, lies in the videos or output folder and is not the
    // slideshow itself. The last case begins with the videos folder as text, but its .. leads into
    // mine, so the real location must decide.
    const struct
    {
        const char *name;
        QString video;
        QString source;
        bool deleted;
    } cases[] = {
        {"in the videos folder", path("videos/Trip PAL.mpeg"), path("Trip.vtl"), true},
        {"in the output folder", path("out/Trip PAL.mpg"), path("Trip.vtl"), true},
        {"outside both folders", path("mine/Trip PAL.mpeg"), path("Trip.vtl"), false},
        {"not a video", path("videos/notes.txt"), path("Trip.vtl"), false},
        {"the slideshow itself", path("videos/clip.mpg"), path("videos/clip.mpg"), false},
        {"reached through ..", path("videos/../mine/x.mpeg"), path("Trip.vtl"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Written before the call, so a missing file afterwards means that ClearDVDVideo deleted
        // it.
        writeAll(c.video, "video");
        TZvtSlideshow record = InitZvtSlideshow();
        record.FileName = c.source;
        SetDVDVideoFilename(record, TTVFormat::PAL, c.video);
        ClearDVDVideo(record, TTVFormat::PAL, places);
        EXPECT_EQ(!QFileInfo::exists(c.video), c.deleted);
        // The record forgets the video in every case, even when the file itself has to stay.
        EXPECT_TRUE(record.DVDVideoFilename.isEmpty());
    }
    // No record named this file, so clearing the others must not have touched its folder.
    EXPECT_TRUE(QFileInfo::exists(own));
}

TEST_F(ZvtFileTest, ACustomMenuForAnotherFormatIsNotClearedByAnEmptyName)
{
    writeAll(path("custom.kvg"), "[PageInfo]\r\n");
    TZvtFilenameForFormat menu;
    SetFilenameForFormat(menu, TTVFormat::PALWide, path("custom.kvg"));
    // The menu holds one name together with the format it belongs to. An empty name for PAL does
    // not match the PALWide entry and so leaves it in place.
    SetFilenameForFormat(menu, TTVFormat::PAL, QString());
    EXPECT_EQ(GetFilenameForFormat(menu, TTVFormat::PALWide), path("custom.kvg"));
    // Asking for a format other than the stored one gives an empty name, not the file meant for
    // the other format.
    EXPECT_EQ(GetFilenameForFormat(menu, TTVFormat::PAL), QString());
    // The extension is recognised in capitals too, and the file does not have to exist.
    EXPECT_TRUE(IsZvtFile("/a/B.ZVT"));
    EXPECT_FALSE(IsZvtFile("/a/b.vtl"));
    EXPECT_EQ(GetPlayAllMenuEntry(), "-1: Play All");
    EXPECT_EQ(GetExitMenuEntry(), "-2: Exit");
}

} // namespace
} // namespace vtl::test
