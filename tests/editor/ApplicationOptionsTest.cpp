// The program options without their windows: the choice lists, checking before storing, and the
// values stored.
#include "TestSupport.h"

#include "editor/ApplicationOptions.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "model/ProjectTypes.h"

namespace vtl::test {
namespace {

// Checks the option logic on two levels: tables of cases for the plain conversion functions, and
// fixture tests that read the settings into an options struct, edit it, store it back and look at
// what the settings then hold. Stored values land in two places, the Settings member and the
// object returned by AppSettings(). The fixture, and with it Settings, is built anew for each
// test. AppSettings() is reached through a function and is not a fixture member, so tests set the
// values they depend on there.
class ApplicationOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Defaults come first, so the folder assigned next stands whatever SetDefaults writes.
        // That folder already ends in a slash, which lets a read followed by a store report no
        // folder change.
        Settings.SetDefaults();
        AppSettings().TemporaryFolder = QStringLiteral("/tmp/vtl-work/");
    }
    // Must stay above Settings: members are built in declaration order, and Settings is
    // constructed from Project.
    TVtlProject Project;
    TMainSettings Settings{Project};
};

TEST(ApplicationOptionChoices, ThumbnailSizes)
{
    // Width and height are matched in that order: 144x108 is VeryBig, but the same numbers turned
    // round, 108x144, count as Custom.
    const struct
    {
        QSize Size;
        TThumbSizeChoice Choice;
    } cases[] = {{{96, 72}, TThumbSizeChoice::Small},    {{112, 84}, TThumbSizeChoice::Medium},
                 {{128, 96}, TThumbSizeChoice::Big},     {{144, 108}, TThumbSizeChoice::VeryBig},
                 {{150, 100}, TThumbSizeChoice::Custom}, {{108, 144}, TThumbSizeChoice::Custom}};
    for (const auto &c : cases) {
        EXPECT_EQ(ThumbSizeChoice(c.Size), c.Choice) << c.Size.width() << "x" << c.Size.height();
        // Custom stands for many sizes, so there is no single size to convert it back to.
        if (c.Choice != TThumbSizeChoice::Custom) {
            EXPECT_EQ(ThumbSizeOfChoice(c.Choice), c.Size);
        }
    }
}

TEST(ApplicationOptionChoices, VideoDisplaySizes)
{
    const struct
    {
        int Value;
        TVideoSizeChoice Choice;
        // The value expected after a trip through the choice. Both 5 and 0 mean full screen and
        // come back as 0, while Custom hands back the number passed in, such as 150.
        int Stored;
    } cases[] = {{5, TVideoSizeChoice::FullScreen, 0},
                 {0, TVideoSizeChoice::FullScreen, 0},
                 {100, TVideoSizeChoice::Percent100, 100},
                 {200, TVideoSizeChoice::Percent200, 200},
                 {150, TVideoSizeChoice::Custom, 150}};
    for (const auto &c : cases) {
        EXPECT_EQ(VideoSizeChoice(c.Value), c.Choice) << c.Value;
        EXPECT_EQ(VideoDisplaySizeOfChoice(VideoSizeChoice(c.Value), c.Value), c.Stored) << c.Value;
    }
}

TEST(ApplicationOptionChoices, DiskCacheCounts)
{
    // The way back can lose the exact count: 750 falls under Typical and returns as 500. 537 lies
    // between those two, yet has its own choice, so a range test for Typical must not swallow it.
    const struct
    {
        int Count;
        TDiskCacheChoice Choice;
        int Stored;
    } cases[] = {{537, TDiskCacheChoice::NoPermanentStorage, 537},
                 {100, TDiskCacheChoice::Small, 100},
                 {500, TDiskCacheChoice::Typical, 500},
                 {750, TDiskCacheChoice::Typical, 500},
                 {2000, TDiskCacheChoice::Large, 2000},
                 {9999, TDiskCacheChoice::Unlimited, 9999}};
    for (const auto &c : cases) {
        EXPECT_EQ(DiskCacheChoice(c.Count), c.Choice) << c.Count;
        EXPECT_EQ(DiskCacheCountOfChoice(DiskCacheChoice(c.Count)), c.Stored) << c.Count;
    }
}

TEST_F(ApplicationOptionsTest, RefusedValuesAreNamed)
{
    // Safe area texts count only while the safe areas are shown, so "abc" passes in the first row.
    // Comma and point both work as decimal sign, whereas -1 and 31 are out of range. Network paths
    // are refused with either kind of slash.
    const struct
    {
        QString Folder;
        bool SafeAreas;
        QString Horz;
        QString Vert;
        QString Error;
    } cases[] = {
        {"/tmp/x/", false, "abc", "abc", ""},
        {"", false, "3.5", "3.5", "Please specify a valid temporary folder"},
        {"\\\\server\\share", false, "3.5", "3.5", "Please specify a valid temporary folder"},
        {"//server/share", false, "3.5", "3.5", "Please specify a valid temporary folder"},
        {"/tmp/x/", true, "4,5", "2.5", ""},
        {"/tmp/x/", true, "abc", "3.5", "You have not specified a valid safe area"},
        {"/tmp/x/", true, "3.5", "", "You have not specified a valid safe area"},
        {"/tmp/x/", true, "3.5", "31", "You have not specified a valid safe area"},
        {"/tmp/x/", true, "-1", "3", "You have not specified a valid safe area"},
    };
    for (const auto &c : cases) {
        // Read again for each row, so that nothing set by one row carries over to the next.
        TApplicationOptions options = ReadApplicationOptions(Settings);
        options.TemporaryFolder = c.Folder;
        options.ShowTVSafeAreas = c.SafeAreas;
        options.SafeAreaHorz = c.Horz;
        options.SafeAreaVert = c.Vert;
        EXPECT_EQ(CheckApplicationOptions(options), c.Error)
            << c.Folder.toStdString() << c.Horz.toStdString();
    }
}

TEST_F(ApplicationOptionsTest, ReadThenStoreChangesNothing)
{
    // Copies taken before storing, because the store writes into the same settings objects they
    // are compared with.
    const TThumbGridSettings grid = Settings.ThumbGrid;
    const TTVSafeAreaSettings safe = AppSettings().TVSafeAreaSettings;
    const TOptionsChanges changes = StoreApplicationOptions(ReadApplicationOptions(Settings), Settings);
    EXPECT_FALSE(changes.EffectListsChanged);
    EXPECT_FALSE(changes.GridTextsChanged);
    EXPECT_FALSE(changes.TemporaryFolderChanged);
    EXPECT_EQ(Settings.ThumbGrid, grid);
    EXPECT_EQ(AppSettings().TVSafeAreaSettings, safe);
    // This round trip holds only for a disk cache count that maps to itself; a count of 750 would
    // come back as 500.
    StoreAdvancedOptions(ReadAdvancedOptions(Settings), Settings);
    EXPECT_EQ(Settings.ThumbGrid, grid);
}

TEST_F(ApplicationOptionsTest, StoredValuesFollowTheChoices)
{
    TApplicationOptions options = ReadApplicationOptions(Settings);
    options.DownsizeLargePhotos = false;
    options.SnapToGrid = false;
    options.ShowTVSafeAreas = true;
    options.SafeAreaHorz = QStringLiteral("4,5");
    options.SafeAreaVert = QStringLiteral("6");
    // Given without the closing slash, which the store is expected to add: "/tmp/other" becomes
    // "/tmp/other/".
    options.TemporaryFolder = QStringLiteral("/tmp/other");
    // Flipped instead of set to a fixed value, so it differs from the current setting whatever the
    // default is; the change flags checked below rely on a real difference.
    options.ShowFileExtensions = !options.ShowFileExtensions;
    options.HideEffectsNotUsedInProject = !options.HideEffectsNotUsedInProject;
    options.AccuratePreviewTiming = !AppSettings().AccuratePreviewTiming;
    options.UsageTips = TUsageTipsState::AllOff;
    // Stops the test here if the options are refused, since the store is meant to follow a
    // successful check. Qt treats null and empty strings as equal.
    ASSERT_EQ(CheckApplicationOptions(options), QString());
    const TOptionsChanges changes = StoreApplicationOptions(options, Settings);
    EXPECT_TRUE(changes.EffectListsChanged);
    EXPECT_TRUE(changes.GridTextsChanged);
    EXPECT_TRUE(changes.TemporaryFolderChanged);
    EXPECT_EQ(AppSettings().DownsizeLargePhotos, 0);
    EXPECT_EQ(AppSettings().SnapDesignerToGrid, 0);
    EXPECT_FLOAT_EQ(AppSettings().TVSafeAreaSettings.HorzSafeArea, 4.5F);
    EXPECT_FLOAT_EQ(AppSettings().TVSafeAreaSettings.VertSafeArea, 6.0F);
    EXPECT_EQ(AppSettings().TemporaryFolder, QStringLiteral("/tmp/other/"));
    EXPECT_EQ(AppSettings().ViewerDefaults.AccurateSlideshowTiming, options.AccuratePreviewTiming);
    EXPECT_EQ(std::count(Settings.TipEnabled.begin(), Settings.TipEnabled.end(), true), 0);
}

TEST_F(ApplicationOptionsTest, MixedUsageTipsStayAsTheyAre)
{
    // Tips 0 to 9 are on and the others off. The state is Mixed only as long as UsageTipCount is
    // above 10.
    for (int tip = 0; tip < UsageTipCount; ++tip)
        Settings.TipEnabled[tip] = tip < 10;
    const TApplicationOptions options = ReadApplicationOptions(Settings);
    EXPECT_EQ(options.UsageTips, TUsageTipsState::Mixed);
    const auto before = Settings.TipEnabled;
    (void)StoreApplicationOptions(options, Settings);
    // Mixed gives no single on or off value to write to the tips, so the store has to leave each
    // one alone.
    EXPECT_EQ(Settings.TipEnabled, before);
}

TEST_F(ApplicationOptionsTest, AdvancedValues)
{
    Settings.ThumbGrid.DiskCacheMaxCacheCount = 750;
    // Zero means switched off, for the warning and for the margin. Reading then clears the flag
    // but still offers a usable number, 1000 MB and 3 percent.
    AppSettings().MinimumDiskSpaceWarning = 0;
    AppSettings().BurnDefaults.HorzMargin = 0;
    TAdvancedApplicationOptions options = ReadAdvancedOptions(Settings);
    EXPECT_EQ(options.DiskCache, TDiskCacheChoice::Typical);
    EXPECT_FALSE(options.MinDiskSpaceWarning);
    EXPECT_EQ(options.MinDiskSpaceMB, 1000);
    EXPECT_FALSE(options.VideoBorders);
    EXPECT_EQ(options.VideoBorderPercent, 3);
    // Storing unedited options still rounds the count from 750 to 500, but the offered 1000 MB is
    // not written while the warning is off.
    StoreAdvancedOptions(options, Settings);
    EXPECT_EQ(Settings.ThumbGrid.DiskCacheMaxCacheCount, 500);
    EXPECT_EQ(AppSettings().MinimumDiskSpaceWarning, 0);

    options.DiskCache = TDiskCacheChoice::Small;
    options.VideoBorders = true;
    options.VideoBorderPercent = 5;
    options.MemoryHandling = TMemoryHandling::ExtraMemory;
    options.DisableUndo = true;
    StoreAdvancedOptions(options, Settings);
    EXPECT_EQ(Settings.ThumbGrid.DiskCacheMaxCacheCount, 100);
    EXPECT_TRUE(Settings.ThumbGrid.JPEGThumbnails);
    // One border percentage supplies both margins.
    EXPECT_EQ(AppSettings().BurnDefaults.HorzMargin, 5);
    EXPECT_EQ(AppSettings().BurnDefaults.VertMargin, 5);
    EXPECT_EQ(AppSettings().AdvancedOptions.LimitInMemoryBitmapSize, 2);
    // The option is phrased the other way round from the setting: DisableUndo true is stored as
    // CanUndoLastEdit false.
    EXPECT_FALSE(Settings.CanUndoLastEdit);
}

} // namespace
} // namespace vtl::test
