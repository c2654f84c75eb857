// The main window's settings: first-start defaults of everything the reader fills, a write and a
// read in a fresh process, nonsense in the store, the window placement and the reader's rules.
#include "SettingsTestSupport.h"

#include "model/MainSettings.h"
#include "platform/Dialogs.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"
#include "utility/FileRoutine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>

namespace vtl::test {
namespace {

// The values of the main window and the project record, as GlobalDefaultTexts.
const std::vector<ValueDefault> &MainDefaultTexts()
{
    using enum Kind;
    // Texts stand here as the store holds them, and the kind decides which garbage a value is fed
    // later. A font style has three places for bold, italic and underline, so "B--" is bold alone.
    // DefaultSlideshowDelay and DefaultDisplayTime need equal texts, because the writer stores the
    // one DefaultDelay of the project under both names.
    static const std::vector<ValueDefault> table = {
        {"DefaultSlideshowDelay", Int, "5"},
        {"DefaultDisplayTime", Int, "5"},
        {"UISkin", Int, "3"},
        {"UIStyle", Int, "0"},
        {"SlideshowAlwaysFromStart", Bool, "True"},
        {"DefaultCaptionType", Int, "0"},
        {"DefaultCaptionCustomText", String, "%Filename%, %FileDate%"},
        {"DefaultCaptionPosition", Int, "1"},
        {"DefaultCaptionHideExt", Bool, "False"},
        {"DefaultCaptionDateLong", Bool, "False"},
        {"DefaultCaptionFontStyle", Style, "---"},
        {"DefaultCaptionFontName", String, "Tahoma"},
        {"DefaultCaptionFontSize", Int, "18"},
        {"DefaultCaptionFontColor", Color, "clRed"},
        {"DefaultCaptionShadowColor", Color, "clWhite"},
        {"DefaultCaptionShadowStyle", Int, "0"},
        {"DefaultCaptionBackgroundColor", Color, "clNone"},
        {"DefaultCaptionMargin", Int, "3"},
        {"AutoCropPercent", Int, "0"},
        {"DefaultVideoFolder", String, ""},
        {"DefaultImagesFolder", String, ""},
        {"DebugResetSlideshow", Bool, "False"},
        {"ShowDlgProgress", Bool, "True"},
        {"ShowCroppingInPreview", Bool, "False"},
        {"ShowMotionEffectInPreview", Bool, "False"},
        {"CanUndoLastEdit", Bool, "True"},
        {"PowerPointFrameCreationSize", Point, "0,0"},
        {"PrinterOutputDPI", Int, "3"},
        {"JPEGThumbnails", Bool, "False"},
        {"DiskCacheMaxCount", Int, "500"},
        {"AddFilmStripToVideos", Bool, "True"},
        {"ThumbnailWidth", Int, "112"},
        {"ThumbnailHeight", Int, "84"},
        {"LargeThumbnailWidth", Int, "352"},
        {"LargeThumbnailHeight", Int, "264"},
        {"FilenameTextWidth", Int, "0"},
        {"ThumbnailTextWidth", Int, "0"},
        {"ThumbQualityHigh", Bool, "True"},
        {"ThreadedThumbnailing", Bool, "True"},
        {"HideFileExt", Bool, "True"},
        {"ThumbMode", Int, "2"},
        {"ShowSlideshowSettingsPanel", Bool, "True"},
        {"DefaultFontName", String, "Arial"},
        {"DefaultFontSize", Int, "32"},
        {"DefaultFontColor", Color, "clRed"},
        {"DefaultFontStyle", Style, "B--"},
    };
    return table;
}

// Every value of both tables.
std::vector<ValueDefault> AllDefaultTexts()
{
    // The main table is a shared constant, so the global values are appended to a copy.
    std::vector<ValueDefault> all = MainDefaultTexts();
    all.insert(all.end(), GlobalDefaultTexts().begin(), GlobalDefaultTexts().end());
    return all;
}

// Fixture of the tests below: it gathers warnings from the hook and texts from message boxes in
// one list, so a single check on messages covers both ways of speaking to the user.
class MainSettingsTest : public SettingsTest
{
protected:
    // Answers every message box with the answer and keeps the texts.
    TScopedMessageHandler Answer(int answer)
    {
        // The answer is captured by value, as the parameter is gone by the time a box is shown.
        // The handler works while the returned object lives, so each test holds it in a local.
        return TScopedMessageHandler([this, answer](const TMessageRequest &request) {
            messages << request.Text;
            return answer;
        });
    }

    // The window's hooks as far as warnings go: each warning is a message the user sees.
    TMainSettingsHooks Told()
    {
        // Hooks that a test does not set keep their default state, so the reader and the writer
        // have to cope without them.
        TMainSettingsHooks hooks;
        hooks.ShowWarning = [this](const QString &text) { messages << text; };
        return hooks;
    }

    QStringList messages;
    // Reader and writer work on this record through the reference given to TMainSettings. Tests
    // that read several times declare their own project, so that values from an earlier read
    // cannot pass for new ones.
    TVtlProject project;
};

TEST_F(MainSettingsTest, FirstStartGivesEveryDefault)
{
    const auto handler = Answer(mrNone);
    TMainSettings settings(project, Told());
    // Nothing has been stored yet, so each value has to come from the reader's own default, and
    // doing so must not raise a warning.
    settings.readreg();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();

    // What a first start holds, seen through the store: every value written back is the default.
    UseStore(QStringLiteral("written"));
    // Writing into a second store means that what is read back below was put there by the writer.
    settings.writereg();
    for (const ValueDefault &value : AllDefaultTexts())
        EXPECT_EQ(Read(QString::fromUtf8(value.Name)).toStdString(), value.Text) << value.Name;

    // The values that depend on the machine.
    EXPECT_EQ(AppSettings().BurnDefaults.TVFormat, IsPALLocale() ? 1 : 0);
    // The default TV format follows the locale, 1 for PAL and 0 otherwise, so it cannot stand in
    // the fixed tables.
    EXPECT_EQ(Read(QStringLiteral("TVFormat")), IsPALLocale() ? QStringLiteral("1") : QStringLiteral("0"));
    EXPECT_EQ(AppSettings().TemporaryFolder, GetTempFolder());
    EXPECT_EQ(Read(QStringLiteral("TemporaryFolder")), QString()); // this run's folder is never stored
    EXPECT_EQ(settings.FDefaultMusicFolder, GetMyMusicFolder());
    EXPECT_EQ(settings.FDefaultSaveProjectFolder, GetDefaultSlideshowFolder());
    EXPECT_EQ(settings.FDefaultLoadProjectFolder, GetDefaultSlideshowFolder());
    EXPECT_EQ(settings.LastProject, QString());
    EXPECT_EQ(Read(QStringLiteral("AutoAdjustOrientation")), QStringLiteral("False"));
    EXPECT_EQ(Read(QStringLiteral("Version")), TMainSettings::VersionText());
    EXPECT_TRUE(AppSettings().ViewerDefaults.PlayMusic);
    EXPECT_FALSE(AppSettings().ViewerDefaults.HighQualitySlideshow);
    EXPECT_EQ(AppSettings().DefaultPhotoWithTextRevealEffect.Transition, 5);
    EXPECT_FALSE(AppSettings().DefaultPhotoWithTextRevealEffect.Enabled);
    for (int tip = 0; tip < UsageTipCount; ++tip) {
        EXPECT_TRUE(settings.TipEnabled[tip]) << tip;
        // The tips are kept in a sub-key of their own and need the longer key to be read.
        EXPECT_EQ(
            Read(QStringLiteral("Warning_%1_Visible").arg(tip), VtlRegistryKey + QStringLiteral("\\Warning")),
            QStringLiteral("True"));
    }

    // The window centred at 80 % of the screen (without screens given: one of 1024x768).
    const QRect area = TScreenFacts().PrimaryArea;
    EXPECT_FALSE(settings.FWindowMaximized);
    // On a screen of 1024x768 the height is 614, from 614.4. The width is only bounded, at 819
    // here, because the placement may choose a narrower window than 80 % of the screen.
    EXPECT_EQ(settings.FWindowBounds.height(), qRound(area.height() * 0.8));
    EXPECT_LE(settings.FWindowBounds.width(), qRound(area.width() * 0.8));
    // One pixel of play is allowed, since halving odd sizes in whole numbers can shift the centre.
    EXPECT_NEAR(settings.FWindowBounds.center().x(), area.center().x(), 1);
    EXPECT_NEAR(settings.FWindowBounds.center().y(), area.center().y(), 1);
    // The image panel takes a quarter of the window up to 500 pixels, a cap that is reached from a
    // window width of 2000.
    EXPECT_EQ(settings.FImagePanelWidth, std::min(qRound(settings.FWindowBounds.width() * 0.25), 500));
}

TEST_F(MainSettingsTest, EveryValueSurvivesAWriteAndAReadInAFreshProcess)
{
    const auto handler = Answer(mrYes);
    // The stored texts come from OtherText and not from the table's defaults: with defaults in the
    // store, a value the reader skipped would go unnoticed.
    WriteStore(AllDefaultTexts(), OtherText);
    // Values outside the tables, with texts that need no adjusting on any screen.
    const std::vector<std::pair<QString, QString>> others = {
        {QStringLiteral("TVFormat"), QStringLiteral("3")},
        {QStringLiteral("Version"), TMainSettings::VersionText()},
        {QStringLiteral("LastProject"), QStringLiteral("/shows/trip.vtl")},
        {QStringLiteral("DefaultMusicFolder"), QStringLiteral("/music/mine")},
        {QStringLiteral("DefaultLoadProjectFolder"), QStringLiteral("/shows/load")},
        {QStringLiteral("DefaultSaveProjectFolder"), QStringLiteral("/shows/save")},
        {QStringLiteral("TemporaryFolder"), QStringLiteral("/scratch/")},
        {QStringLiteral("SourceFileCopyingImages"), QStringLiteral("True")},
        {QStringLiteral("SourceFileCopyingVideos"), QStringLiteral("False")},
        {QStringLiteral("SourceFileCopyingMusic"), QStringLiteral("True")},
        {QStringLiteral("SourceFileCopyingRemovable"), QStringLiteral("False")},
        {QStringLiteral("MainWindowMaximized"), QStringLiteral("True")},
        {QStringLiteral("MainWindowSizeLeft"), QStringLiteral("10")},
        {QStringLiteral("MainWindowSizeTop"), QStringLiteral("20")},
        {QStringLiteral("MainWindowSizeWidth"), QStringLiteral("800")},
        {QStringLiteral("MainWindowSizeHeight"), QStringLiteral("200")},
        {QStringLiteral("ImagePanelwidth"), QStringLiteral("120")},
        {QStringLiteral("FileGridWidth"), QStringLiteral("150")},
    };
    // These values already satisfy the reader's rules, so they come back letter for letter: the
    // window is 800 wide, above the least width of 730, the file grid is above 100, and the
    // temporary folder ends in the slash the reader would add.
    WriteStore(others);
    // This tip stays off only because the current version is stored above. With another version or
    // none, the reader would turn all tips on again.
    WriteStore({{QStringLiteral("Warning_3_Visible"), QStringLiteral("False")}},
               VtlRegistryKey + QStringLiteral("\\Warning"));

    // Read and write back with fresh objects in this process: the records keep every value.
    {
        TVtlProject first;
        TMainSettings settings(first, Told());
        settings.readreg();
        // These are copies, not references: the shared record is reset further down and must still
        // be comparable with what was read first.
        const TBurnDefaults burn = AppSettings().BurnDefaults;
        const TAdvancedOptions advanced = AppSettings().AdvancedOptions;
        const TVtlViewerSettings viewer = AppSettings().ViewerDefaults;
        const TShapeStyle shape = AppSettings().DefaultShapeStyle;
        const TRevealSettings reveal = AppSettings().DefaultRevealEffect;
        const TFrameCaptions captions = first.FrameCaptions;
        // Two spot checks that the first read took the stored values. Without them, two reads that
        // both gave defaults would compare equal.
        EXPECT_EQ(burn.TVFormat, 3);
        EXPECT_EQ(advanced.LimitInMemoryBitmapSize, 2);
        settings.writereg();

        // AppSettings() outlives the first settings object, so it is put back to the defaults
        // here. Otherwise the second read could skip a value and still find the right one left
        // over.
        SetDefaultGlobalSettings();
        TVtlProject second;
        TMainSettings again(second, Told());
        again.readreg();
        EXPECT_EQ(AppSettings().BurnDefaults, burn);
        EXPECT_EQ(AppSettings().AdvancedOptions, advanced);
        EXPECT_EQ(AppSettings().ViewerDefaults, viewer);
        EXPECT_EQ(AppSettings().DefaultShapeStyle, shape);
        EXPECT_EQ(AppSettings().DefaultRevealEffect, reveal);
        EXPECT_EQ(second.FrameCaptions, captions);
        // The first settings object is still in scope, so its own fields can be compared directly,
        // without copies.
        EXPECT_EQ(again.ThumbGrid, settings.ThumbGrid);
        EXPECT_EQ(again.FDefaultTextFont, settings.FDefaultTextFont);
    }

    // A fresh process reads the store and writes what it read into a second store.
    QProcess child;
    // The child gets the store to read and the store to write. By now the first one holds what
    // this process wrote back, so a value lost in that write shows up here as well.
    child.start(
        QStringLiteral(VTL_SETTINGS_ROUND_TRIP),
        {QStringLiteral("all"), StoreFile(QStringLiteral("config")), StoreFile(QStringLiteral("second"))});
    // The exit code means something only after the process has ended, so the wait is asserted
    // first. The child's error output is fetched just when the code is not 0.
    ASSERT_TRUE(child.waitForFinished(ConditionWaitMs));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();

    // From here on Read looks into the store that the child has written.
    UseStore(QStringLiteral("second"));
    for (const ValueDefault &value : AllDefaultTexts())
        EXPECT_EQ(Read(QString::fromUtf8(value.Name)), OtherText(value)) << value.Name;
    for (const auto &[name, text] : others)
        EXPECT_EQ(Read(name), text) << name.toStdString();
    EXPECT_EQ(Read(QStringLiteral("Warning_3_Visible"), VtlRegistryKey + QStringLiteral("\\Warning")),
              QStringLiteral("False"));
}

TEST_F(MainSettingsTest, GarbageInEveryValueReadsAsTheDefaults)
{
    const auto handler = Answer(mrYes);
    // Two rounds give a value different nonsense: the index starts at the round's number, so each
    // value moves on to the next text of its kind. With three texts, the first value gets text 0
    // and then text 1.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        UseStore(QStringLiteral("garbage%1").arg(round));
        int index = round;
        // The index is captured by reference and counts on over all values, whatever their kind.
        // The remainder keeps it inside the list, which therefore must not be empty.
        WriteStore(AllDefaultTexts(), [&](const ValueDefault &value) {
            const QStringList garbage = GarbageTexts(value.ValueKind);
            return garbage[index++ % garbage.size()];
        });
        std::vector<std::pair<QString, QString>> others;
        // Values that depend on the machine or the screen have no fixed default in the tables.
        // They all get the same nonsense and are checked by rule at the end of the round.
        for (const char *name :
             {"TVFormat", "MainWindowSizeLeft", "MainWindowSizeTop", "MainWindowSizeWidth",
              "MainWindowSizeHeight", "MainWindowMaximized", "ImagePanelwidth", "FileGridWidth",
              "LastSiteVisit", "SourceFileCopyingImages", "LimitInMemoryBitmapSize"})
            others.emplace_back(QString::fromUtf8(name), QStringLiteral("%garbage,1,2,3"));
        WriteStore(others);

        // A new project in each round, so that the second cannot pass on values the first has put
        // there.
        TVtlProject fresh;
        TMainSettings settings(fresh, Told());
        settings.readreg();
        // The writer gets an empty-handed store of its own name: the garbage stays behind in the
        // other one and cannot be mistaken for output.
        UseStore(QStringLiteral("written%1").arg(round));
        settings.writereg();
        for (const ValueDefault &value : AllDefaultTexts()) {
            if (value.ValueKind == Kind::String)
                continue; // any text is a valid string
            EXPECT_EQ(Read(QString::fromUtf8(value.Name)).toStdString(), value.Text) << value.Name;
        }
        EXPECT_EQ(AppSettings().BurnDefaults.TVFormat, IsPALLocale() ? 1 : 0);
        // The exact placement depends on the screen, so the test asks only that some part of the
        // window can be seen and that the file grid keeps its least width of 100.
        EXPECT_TRUE(TScreenFacts().PrimaryArea.intersects(settings.FWindowBounds));
        EXPECT_GE(settings.FileGridWidth, 100);
    }
}

TEST_F(MainSettingsTest, StoredWindowIsClampedIntoTheScreens)
{
    // A primary screen with a panel at the top and a second screen to its right.
    TScreenFacts screens;
    screens.PrimaryGeometry = QRect(0, 0, 1280, 1024);
    screens.PrimaryArea = QRect(0, 24, 1280, 1000);
    // The second area starts at the top edge, unlike the primary one, which begins 24 pixels down.
    // A clamp that used the wrong screen would give other numbers.
    screens.Areas = {screens.PrimaryArea, QRect(1280, 0, 800, 600)};
    const QRect area = screens.PrimaryArea;
    struct Case
    {
        QRect Stored;
        QRect Expected;
    };
    // The edges are sums because QRect::right() and bottom() give the last pixel inside, 1279 and
    // 1023 here, one less than needed.
    const int right = area.left() + area.width();
    const int bottom = area.top() + area.height();
    // The corner stays at least 100 pixels inside the right and bottom edges: 5000 becomes 1280 -
    // 100 = 1180, and on the second screen 2000,550 becomes 1980,500. A corner on no screen goes
    // to the primary one. The size is held between 150x100 and the area, so 20x20 grows and
    // 99999x99999 shrinks to 1280x1000.
    for (const Case &c : {
             Case{QRect(5000, 10, 300, 200), QRect(right - 100, area.top(), 300, 200)},
             Case{QRect(-400, -300, 300, 200), QRect(area.left(), area.top(), 300, 200)},
             Case{QRect(10, 5000, 20, 20), QRect(10, bottom - 100, 150, 100)},
             Case{QRect(0, 0, 99999, 99999), QRect(0, area.top(), area.width(), area.height())},
             Case{QRect(1300, 10, 300, 200), QRect(1300, 10, 300, 200)},
             Case{QRect(1900, 500, 300, 200), QRect(1900, 500, 300, 200)},
             Case{QRect(2000, 550, 300, 200), QRect(1980, 500, 300, 200)},
         })
        EXPECT_EQ(TMainSettings::ClampWindowBounds(screens, c.Stored), c.Expected)
            << c.Stored.x() << "," << c.Stored.y();

    // Through the reader; safe mode ignores the stored placement.
    Write(QStringLiteral("MainWindowSizeLeft"), QStringLiteral("5000"));
    Write(QStringLiteral("MainWindowSizeTop"), QStringLiteral("10"));
    Write(QStringLiteral("MainWindowSizeWidth"), QStringLiteral("300"));
    Write(QStringLiteral("MainWindowSizeHeight"), QStringLiteral("200"));
    Write(QStringLiteral("MainWindowMaximized"), QStringLiteral("True"));
    // A width of -1 is not usable, so the reader works the panel out from the window instead.
    Write(QStringLiteral("ImagePanelwidth"), QStringLiteral("-1"));
    const auto handler = Answer(mrNone);
    TMainSettingsHooks placed = Told();
    // The hook refers to the local record, which therefore has to outlive the settings object that
    // calls it.
    placed.Screens = [&] { return screens; };
    TMainSettings settings(project, placed);
    settings.readreg();
    // Too narrow for the preview side and the grid: the designed width.
    EXPECT_EQ(settings.FWindowBounds, QRect(right - 100, area.top(), 750, 200));
    // The maximized state is kept beside the normal bounds, so the window has a size to return to.
    EXPECT_TRUE(settings.FWindowMaximized);
    // A quarter of the widened window: 750 * 0.25 = 187.5, rounded to 188. The stored width of 300
    // would have given 75, so the panel is worked out after the widening.
    EXPECT_EQ(settings.FImagePanelWidth, 188);

    bool safe = true;
    TMainSettingsHooks hooks = Told();
    // The flag is captured by reference, so the same object can read once in safe mode and once
    // without it.
    hooks.IsSafeMode = [&] { return safe; };
    hooks.Screens = [&] { return screens; };
    TMainSettings safeSettings(project, hooks);
    Write(QStringLiteral("LastProject"), QStringLiteral("/shows/last.vtl"));
    Write(QStringLiteral("DisplayStartUpDialog"), QStringLiteral("False"));
    // In safe mode the reader returns no project to open, although one is stored.
    EXPECT_EQ(safeSettings.readreg(), QString());
    EXPECT_FALSE(safeSettings.FWindowMaximized);
    int left = 0, top = 0, width = 0, height = 0;
    // The expected bounds come from the same function a first start relies on, given the same
    // screens. The stored position and the maximized state must leave no trace.
    TMainSettings::GetDefaultWindowPlacement(screens, left, top, width, height);
    EXPECT_EQ(safeSettings.FWindowBounds, QRect(left, top, width, height));
    // The start dialog is forced on although the store says False.
    EXPECT_TRUE(AppSettings().DisplayStartUpDialog);
    safe = false;
    // The second read finds the stored project and the stored dialog switch again, which shows
    // that reading in safe mode did not overwrite them.
    EXPECT_EQ(safeSettings.readreg(), QStringLiteral("/shows/last.vtl"));
    EXPECT_FALSE(AppSettings().DisplayStartUpDialog);
}

// Covers both sides of the least width at two resolutions, for stored windows and for the default
// placement.
TEST_F(MainSettingsTest, AWindowTooNarrowForThePreviewSideOpensAtTheDesignedWidth)
{
    // The preview side is 580 pixels wide at 96 pixels per inch: a window needs 150 more.
    struct Case
    {
        int Stored; // 0: nothing stored, the default placement
        QSize Screen;
        double Dpi;
        int Expected;
    };
    // The limit is 580 * Dpi / 96 + 150. At 96 that is 730, so 729 opens at 750 and 730 stays. At
    // 144 it is 870 + 150 = 1020, so 1000 falls to 750, as the designed width is not scaled. The
    // last default is 1296, one and a half times its height of 864, and not 80 % of 1920.
    for (const Case &c : {
             Case{600, {1920, 1080}, 96, 750},
             Case{729, {1920, 1080}, 96, 750},
             Case{730, {1920, 1080}, 96, 730},
             Case{1000, {1920, 1080}, 96, 1000},
             Case{1000, {1920, 1080}, 144, 750},
             Case{1020, {1920, 1080}, 144, 1020},
             Case{0, {800, 600}, 96, 750},
             Case{0, {1920, 1080}, 96, 1296},
         }) {
        SCOPED_TRACE(
            QStringLiteral("%1 on %2 at %3").arg(c.Stored).arg(c.Screen.width()).arg(c.Dpi).toStdString());
        // Each case has a store of its own, since the cases with 0 need one without any placement.
        // The resolution is part of the name because 1000 on the same screen is tried at both.
        UseStore(QStringLiteral("narrow%1-%2-%3").arg(c.Stored).arg(c.Screen.width()).arg(c.Dpi));
        if (c.Stored > 0) {
            Write(QStringLiteral("MainWindowSizeLeft"), QStringLiteral("10"));
            Write(QStringLiteral("MainWindowSizeTop"), QStringLiteral("10"));
            Write(QStringLiteral("MainWindowSizeWidth"), QString::number(c.Stored));
            Write(QStringLiteral("MainWindowSizeHeight"), QStringLiteral("500"));
        }
        TScreenFacts screens;
        // Without panels the usable area equals the whole screen, which keeps the clamping out of
        // the result.
        screens.PrimaryGeometry = screens.PrimaryArea = QRect(QPoint(0, 0), c.Screen);
        screens.Areas = {screens.PrimaryArea};
        // The resolution is part of the screen facts, so a case can set it without regard to the
        // display the test runs on.
        screens.LogicalDpi = c.Dpi;
        const auto handler = Answer(mrNone);
        TMainSettingsHooks hooks = Told();
        hooks.Screens = [&] { return screens; };
        TVtlProject fresh;
        TMainSettings settings(fresh, hooks);
        settings.readreg();
        EXPECT_EQ(settings.FWindowBounds.width(), c.Expected);
    }
}

// One read covers many rules at once. The store deliberately has no version, which makes the
// reader treat the start as the first of a new version; the write in the middle stores the
// version, and the second read then follows the other path.
TEST_F(MainSettingsTest, ReaderRules)
{
    // The later of the two display-time values wins; the writer keeps both in step.
    Write(QStringLiteral("DefaultSlideshowDelay"), QStringLiteral("7"));
    Write(QStringLiteral("DefaultDisplayTime"), QStringLiteral("9"));
    // An empty template reads as the plain one and is written as "None".
    Write(QStringLiteral("DefaultTemplate"), QStringLiteral(""));
    // A temporary folder the user chose is kept.
    Write(QStringLiteral("TemporaryFolder"), path(QStringLiteral("tmp")));
    // A save folder stored empty follows the last project.
    Write(QStringLiteral("LastProject"), QStringLiteral("/shows/trip/trip.vtl"));
    // No save folder is stored here, and both folders end up as the last project's, /shows/trip,
    // even though this one is given. The round trip above stores both and gets both back.
    Write(QStringLiteral("DefaultLoadProjectFolder"), QStringLiteral("/elsewhere"));
    Write(QStringLiteral("Warning_4_Visible"), QStringLiteral("False"),
          VtlRegistryKey + QStringLiteral("\\Warning"));
    // A style number that is none of the five styles gives the first.
    Write(QStringLiteral("UIStyle"), QStringLiteral("5"));
    // Any letter in a place of a font style sets that style.
    Write(QStringLiteral("DefaultFontStyle"), QStringLiteral("XYZ"));
    // The places are bold, italic and underline. The dash leaves bold off, the small letter sets
    // italic, and the question mark sets underline, so the mark need not be a letter.
    Write(QStringLiteral("DefaultCaptionFontStyle"), QStringLiteral("-i?"));

    int workFilesDeleted = 0;
    const auto handler = Answer(mrNone);
    TMainSettingsHooks hooks = Told();
    // Counting the calls tells a clean-up on the first read from a repeated one on the second.
    hooks.DeleteWorkFiles = [&] { ++workFilesDeleted; };
    TMainSettings settings(project, hooks);
    settings.readreg();
    EXPECT_EQ(project.DefaultDelay, 9);
    EXPECT_EQ(settings.UIStyle, 0);
    EXPECT_EQ(settings.FDefaultTextFont.Style, fsBold | fsItalic | fsUnderline);
    EXPECT_EQ(project.FrameCaptions.CaptionFontStyle, fsItalic | fsUnderline);
    EXPECT_EQ(AppSettings().DefaultTemplate, QStringLiteral("Plain (Black)"));
    // The reader adds the closing slash, and the writer stores the folder with it.
    EXPECT_EQ(AppSettings().TemporaryFolder, path(QStringLiteral("tmp")) + QLatin1Char('/'));
    EXPECT_EQ(settings.FDefaultSaveProjectFolder, QStringLiteral("/shows/trip"));
    EXPECT_EQ(settings.FDefaultLoadProjectFolder, QStringLiteral("/shows/trip"));
    // No version stored: a new version cleans up and shows every tip again.
    EXPECT_EQ(workFilesDeleted, 1);
    // The stored False for this tip is overruled, because no version was stored with it.
    EXPECT_TRUE(settings.TipEnabled[4]);

    // These changes differ from what was read, so the checks below cannot be met by texts already
    // in the store.
    project.DefaultDelay = 6;
    AppSettings().DefaultTemplate.clear();
    settings.TipEnabled[4] = false;
    settings.writereg();
    // Before, the two names held 7 and 9. One value written under both brings them back in step.
    EXPECT_EQ(Read(QStringLiteral("DefaultSlideshowDelay")), QStringLiteral("6"));
    EXPECT_EQ(Read(QStringLiteral("DefaultDisplayTime")), QStringLiteral("6"));
    EXPECT_EQ(Read(QStringLiteral("DefaultTemplate")), QStringLiteral("None"));
    EXPECT_EQ(Read(QStringLiteral("TemporaryFolder")), path(QStringLiteral("tmp")) + QLatin1Char('/'));

    // The same version keeps the tips as stored.
    settings.readreg();
    // The count is still 1: the write has stored the current version, so the second read neither
    // cleans up nor touches the tips.
    EXPECT_EQ(workFilesDeleted, 1);
    EXPECT_FALSE(settings.TipEnabled[4]);
    // "None" is taken as it stands. Only an empty template turns into the plain one, so a write
    // and a read do not give an empty template back.
    EXPECT_EQ(AppSettings().DefaultTemplate, QStringLiteral("None"));
}

// The grid's sizes outside their range read as the defaults, and are written back so; the edges hold.
TEST_F(MainSettingsTest, GridSettingsOutsideTheirRangeReadAsTheDefaults)
{
    // Each row is a value, its stored text and the text expected after a read and a write. A
    // number out of range falls back to the default and is not clamped: 10000 gives 264, not 9999.
    // The last four rows are edges that hold: 9999 and 1 for thumbnail sizes, 0 for the disk cache
    // and 5 for the mode.
    const struct
    {
        const char *Name;
        const char *Stored;
        const char *Read;
    } cases[] = {
        {"ThumbnailWidth", "100000", "112"},  {"ThumbnailHeight", "0", "84"},
        {"LargeThumbnailWidth", "-3", "352"}, {"LargeThumbnailHeight", "10000", "264"},
        {"FilenameTextWidth", "-1", "0"},     {"ThumbnailTextWidth", "2147483647", "0"},
        {"DiskCacheMaxCount", "-500", "500"}, {"ThumbMode", "6", "2"},
        {"ThumbnailWidth", "9999", "9999"},   {"ThumbnailHeight", "1", "1"},
        {"DiskCacheMaxCount", "0", "0"},      {"ThumbMode", "5", "5"},
    };
    const auto handler = Answer(mrYes);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Name) + "=" + c.Stored);
        const QString name = QString::fromUtf8(c.Name);
        // All cases use the same two store names. That is enough, since a case looks only at the
        // one name it has just stored.
        UseStore(QStringLiteral("read"));
        Write(name, QString::fromUtf8(c.Stored));
        TVtlProject fresh;
        TMainSettings settings(fresh, Told());
        settings.readreg();
        UseStore(QStringLiteral("written"));
        settings.writereg();
        EXPECT_EQ(Read(name).toStdString(), c.Read);
    }
}

TEST_F(MainSettingsTest, WriterStoresEverythingInOneWrite)
{
    const auto handler = Answer(mrOk);
    const QString store = TRegistry::StoreFileName();
    // A value the writer knows nothing about. It has to survive, so the writer must add to the
    // file's content and not replace it.
    Write(QStringLiteral("Earlier"), QStringLiteral("kept"));
    // Taken after the write above, so any difference seen from here on is the writer's doing.
    const TFileStamp before = TFileStamp::Of(store);
    // Half-way through the writer (the program folder and the tips are written): the file holds
    // none of it yet, and the store is locked against the other program.
    int midway = 0;
    TMainSettingsHooks hooks = Told();
    // The hook serves as a window into the middle of the write: the writer calls it between its
    // own values.
    hooks.SaveRecentProjects = [&](const QString &, const QString &) {
        ++midway;
        EXPECT_EQ(TFileStamp::Of(store), before);
        EXPECT_TRUE(QFileInfo::exists(store + QStringLiteral(".lock")));
    };
    TMainSettings settings(project, hooks);
    settings.TipEnabled[2] = false;
    settings.writereg();
    // Without this count the test would pass if the hook were not called, as the checks inside it
    // would not have run.
    EXPECT_EQ(midway, 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    // The lock lasts just as long as the write; one left behind would shut out the next writer.
    EXPECT_FALSE(QFileInfo::exists(store + QStringLiteral(".lock")));

    // The file is opened directly, so the checks see what reached the disk and not what an open
    // store might still hold in memory.
    TMemIniFile file(store);
    EXPECT_EQ(file.ReadString(VtlRegistryKey, QStringLiteral("Earlier"), QString()), QStringLiteral("kept"));
    EXPECT_EQ(file.ReadString(VtlRegistryKey, QStringLiteral("Version"), QString()),
              TMainSettings::VersionText());
    EXPECT_EQ(file.ReadString(VtlRegistryKey + QStringLiteral("\\Warning"),
                              QStringLiteral("Warning_2_Visible"), QString()),
              QStringLiteral("False"));
    // The program folder goes into a common key outside the settings' own one, in the same single
    // write.
    EXPECT_EQ(file.ReadString(QStringLiteral("SOFTWARE\\Morvik\\Common"), QStringLiteral("DVDVantelo_Path"),
                              QString()),
              GetAppFolder());
}

// Setting OwnKey splits reading from writing: values are read from the authoring program's key,
// while the writer is confined to the key named here.
TEST_F(MainSettingsTest, PlayerFormReadsTheAuthorsKeyAndWritesOnlyItsOwn)
{
    const auto handler = Answer(mrOk);
    const QString store = TRegistry::StoreFileName();
    // The authoring program's values are read, its key is never created or written.
    TMainSettingsHooks hooks = Told();
    // Loads and saves share one counter, as the player is to do neither.
    int recentReads = 0;
    hooks.LoadRecentProjects = [&](const QString &, const QString &) { ++recentReads; };
    hooks.SaveRecentProjects = [&](const QString &, const QString &) { ++recentReads; };
    {
        TMainSettings settings(project, hooks);
        // Set before the first read, so that both the reader and the writer work with the player's
        // key.
        settings.OwnKey = QStringLiteral("SOFTWARE\\Morvik\\VTL Viewer");
        EXPECT_TRUE(settings.readreg().isEmpty());
        settings.writereg();
    }
    TMemIniFile file(store);
    QStringList sections;
    file.ReadSections(sections);
    // The complete list of sections is compared, so any other group fails the test, be it the
    // authoring key, the tips or the common key.
    EXPECT_EQ(sections, QStringList{QStringLiteral("SOFTWARE\\Morvik\\VTL Viewer")});
    EXPECT_EQ(recentReads, 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();

    // A stored authoring value is taken; the player's writes stay in its own group.
    Write(QStringLiteral("ViewerSlideshowLoopingMode"), QStringLiteral("2"));
    {
        TMainSettings settings(project, hooks);
        settings.OwnKey = QStringLiteral("SOFTWARE\\Morvik\\VTL Viewer");
        (void)settings.readreg();
        // The player's own group exists by now from the first block, and still the authoring value
        // of 2 is the one that counts.
        EXPECT_EQ(AppSettings().ViewerDefaults.SlideshowLooping, 2);
        // A number unlike the one read, so the two groups can be told apart afterwards.
        AppSettings().ViewerDefaults.SlideshowLooping = 4;
        settings.writereg();
    }
    // Opened anew, because the first object was loaded before these writes.
    TMemIniFile after(store);
    EXPECT_EQ(after.ReadString(VtlRegistryKey, QStringLiteral("ViewerSlideshowLoopingMode"), QString()),
              QStringLiteral("2"));
    EXPECT_EQ(after.ReadString(QStringLiteral("SOFTWARE\\Morvik\\VTL Viewer"),
                               QStringLiteral("ViewerSlideshowLoopingMode"), QString()),
              QStringLiteral("4"));
    // Writing the authoring value above created that key, but the player has still not added the
    // tips beneath it.
    EXPECT_FALSE(after.SectionExists(VtlRegistryKey + QStringLiteral("\\Warning")));
}

TEST_F(MainSettingsTest, FailedWriteWarnsOnceAndFreesTheStore)
{
    const auto handler = Answer(mrOk);
    const QString store = TRegistry::StoreFileName();
    TMainSettingsHooks hooks = Told();
    bool block = true;
    // A folder takes the place of the store file while the writer runs: the file cannot be written.
    hooks.SaveRecentProjects = [&](const QString &, const QString &) {
        if (block)
            QDir().mkpath(store);
    };
    TMainSettings settings(project, hooks);
    settings.writereg();
    // The whole list is compared: one failed save gives one warning, however many values were in
    // it.
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("Error encountered writing your settings to the registry!")});
    // The lock has to go on the failing path too, or the retry below would find the store taken.
    EXPECT_FALSE(QFileInfo::exists(store + QStringLiteral(".lock")));

    // The store is free: the next write goes through.
    ASSERT_TRUE(QDir(store).removeRecursively());
    block = false;
    settings.writereg();
    // Still the one message from the failed write; the second attempt added none.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(Read(QStringLiteral("Version")), TMainSettings::VersionText());
}

TEST_F(MainSettingsTest, DebugLoggingIsConfirmedAtStart)
{
    // Both switches are stored anew in each round, so the second answer also starts with logging
    // on.
    for (const int answer : {mrYes, mrNo}) {
        Write(QStringLiteral("MCLDebugLogging"), QStringLiteral("True"));
        Write(QStringLiteral("AdvancedDebugLogging"), QStringLiteral("True"));
        messages.clear();
        int splashHidden = 0;
        const auto handler = Answer(answer);
        TMainSettingsHooks hooks = Told();
        // The splash screen would have to make way for a question. It is counted to show that
        // reading alone does not hide it.
        hooks.HideSplash = [&] { ++splashHidden; };
        TMainSettings settings(project, hooks);
        settings.readreg();
        // Reading asks nothing: the question is left to the program.
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_EQ(splashHidden, 0);
        // The reader only leaves a note that the question is open. Until it is answered, the
        // switches stay as stored, which the next line checks.
        ASSERT_TRUE(settings.Questions().KeepDebugLogging);
        EXPECT_TRUE(AppSettings().LoggingSettings.MCLDebugLogging);
        settings.AnswerKeepDebugLogging(answer == mrYes);
        // An answer settles the question whichever way it goes. Yes leaves both switches on, no
        // turns both off.
        EXPECT_FALSE(settings.Questions().KeepDebugLogging);
        EXPECT_EQ(AppSettings().LoggingSettings.MCLDebugLogging, answer == mrYes);
        EXPECT_EQ(AppSettings().LoggingSettings.AdvancedDebugLogging, answer == mrYes);
    }
}

// With the burner's logging on, a start deletes its debug log one time in five.
TEST_F(MainSettingsTest, BurnerDebugLogStartsAfreshNowAndThen)
{
    Write(QStringLiteral("SBExtraLogging"), QStringLiteral("True"));
    const auto handler = Answer(mrNone);
    TMainSettings settings(project, Told());
    int starts = 0;
    int deleted = 0;
    // Two hundred starts keep the log with a chance of 0.8^200: never, for a test.
    for (; starts < 200 && deleted == 0; ++starts) {
        const QString log = GetLogFileName(AppSettings().LoggingSettings, 3);
        QFile file(log);
        // The log is created again before each read, so a missing file afterwards can only mean
        // that this start removed it. It is closed first, as an open file cannot be deleted on
        // every platform.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << log.toStdString();
        file.close();
        settings.readreg();
        // Deleting the log must not switch the logging off: with the switch cleared, later starts
        // would have nothing to delete.
        ASSERT_TRUE(AppSettings().LoggingSettings.SBExtraLogging);
        deleted += QFileInfo::exists(log) ? 0 : 1;
    }
    EXPECT_EQ(deleted, 1) << "after " << starts << " starts";
    // The switch sits in the settings shared by the whole process and would otherwise stay on
    // after this test.
    DisableDebugLogging(AppSettings().LoggingSettings);
}

TEST_F(MainSettingsTest, SiteVisitReminderAfterHalfAYear)
{
    // Whole days: the conversion cuts off any part of a day, matching the stored form.
    const int today = static_cast<int>(Date());
    struct Case
    {
        QString Stored;
        bool Asked;
        QString Kept;
    };
    // With nothing stored, or a text that is no number, the count starts today and nobody is
    // asked. Ten days ago is kept as it is. Two hundred days ago raises the question, and after
    // the answer no date is left, so the next start would begin counting as in the first case.
    for (const Case &c : {Case{QString(), false, QString::number(today)},
                          Case{QStringLiteral("soon"), false, QString::number(today)},
                          Case{QString::number(today - 10), false, QString::number(today - 10)},
                          Case{QString::number(today - 200), true, QString()}}) {
        Write(QStringLiteral("LastSiteVisit"), c.Stored);
        messages.clear();
        int opened = 0;
        const auto handler = Answer(mrYes);
        TMainSettingsHooks hooks = Told();
        // The page may open only through the answer, not while reading, so the calls are counted.
        hooks.OpenMakerWebSite = [&] { ++opened; };
        TMainSettings settings(project, hooks);
        settings.readreg();
        EXPECT_EQ(settings.Questions().VisitMakerSite, c.Asked) << c.Stored.toStdString();
        EXPECT_TRUE(messages.isEmpty());
        // The answer is given only where a question is open, in the order the program itself has
        // to keep.
        if (settings.Questions().VisitMakerSite)
            settings.AnswerVisitMakerSite(true);
        EXPECT_EQ(opened, c.Asked ? 1 : 0) << c.Stored.toStdString();
        // Checked after the answer, because in the last case it is the final state of the stored
        // date that matters.
        EXPECT_EQ(Read(QStringLiteral("LastSiteVisit")), c.Kept);
    }
}

} // namespace
} // namespace vtl::test
