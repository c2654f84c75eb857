#include "burning/BurnOptionsModel.h"
#include "model/Globals.h"

#include <gtest/gtest.h>

namespace vtl {
namespace {

class BurnOptionsModelTest : public ::testing::Test
{
protected:
    void SetUp() override { saved = StarBurnSettings; }
    void TearDown() override { StarBurnSettings = saved; }
    TStarBurnSettings saved;
};

TEST_F(BurnOptionsModelTest, TheFastestSpeedIsStoredAsTheFastest)
{
    StarBurnSettings.DiskBurnSpeed.clear();
    TBurnOptionsModel model;
    model.PrepareSettings({2770, 5540, 11080}, DISC_TYPE_DVDR);
    ASSERT_EQ(model.SpeedEntries.size(), 3);
    EXPECT_EQ(model.SelectedSpeed, 2); // nothing stored: the fastest
    // A slower speed is stored by its text and chosen again.
    model.SelectedSpeed = 0;
    model.SaveSettings();
    EXPECT_EQ(StarBurnSettings.DiskBurnSpeed, QStringLiteral("2.0x or 2770 KB/sec"));
    TBurnOptionsModel again;
    again.PrepareSettings({2770, 5540, 11080}, DISC_TYPE_DVDR);
    EXPECT_EQ(again.SelectedSpeed, 0);
    EXPECT_EQ(again.GetBurnOptions().SpeedInKB, 2770);
    // Going back to the fastest stores the fastest.
    again.SelectedSpeed = 2;
    again.SaveSettings();
    EXPECT_TRUE(StarBurnSettings.DiskBurnSpeed.isEmpty());
    TBurnOptionsModel third;
    third.PrepareSettings({2770, 5540, 11080, 16620}, DISC_TYPE_DVDR);
    EXPECT_EQ(third.SelectedSpeed, 3);
}

TEST_F(BurnOptionsModelTest, WithoutSpeedsTheFastestIsUsed)
{
    StarBurnSettings.DiskBurnSpeed = QStringLiteral("8.0x or 11080 KB/sec");
    TBurnOptionsModel model;
    model.PrepareSettings({}, DISC_TYPE_CDR);
    EXPECT_EQ(model.SpeedEntries, QStringList{QStringLiteral("Max (Fastest)")});
    const TsbBurnOptions burn = model.GetBurnOptions();
    EXPECT_EQ(burn.SpeedFactor, 0);
    EXPECT_EQ(burn.SpeedInKB, 65535);
    const TsbEraseOptions erase = model.GetEraseOptions();
    EXPECT_EQ(erase.SpeedFactor, 0);
    EXPECT_EQ(erase.SpeedInKB, 65535);
    EXPECT_TRUE(erase.TimerProgress);
}

TEST_F(BurnOptionsModelTest, ModesGiveBurnModes)
{
    struct Case
    {
        int Checked;
        bool FromFile;
        bool Finalize;
        TBurnMode BurnMode;
        bool MultiSession;
    };
    const Case cases[] = {
        {wmTrackAtOnce, false, true, TBurnMode::TrackAtOnce, false},
        {wmTrackAtOnce, false, false, TBurnMode::TrackAtOnce, true},
        {wmSessionAtOnce, false, false, TBurnMode::SessionAtOnce,
         false}, // finalizing only with Track at Once
        {wmDiskAtOncePQ, false, true, TBurnMode::DiskAtOncePQ, false},
        {wmDiskAtOnceRaw, false, true, TBurnMode::DiskAtOnceRaw, false},
        {wmTrackAtOnce, true, true, TBurnMode::FileTrackAtOnce, false},
        {wmSessionAtOnce, true, true, TBurnMode::FileSessionAtOnce, false},
        {wmDiskAtOncePQ, true, true, TBurnMode::FileDiskAtOncePQ, false},
        {wmDiskAtOnceRaw, true, true, TBurnMode::FileDiskAtOnceRaw, false},
    };
    for (const Case &c : cases) {
        TBurnOptionsModel model;
        model.Modes.Checked = c.Checked;
        model.FromFile = c.FromFile;
        model.Finalize = c.Finalize;
        const TsbBurnOptions options = model.GetBurnOptions();
        EXPECT_EQ(options.BurnMode, c.BurnMode) << c.Checked << c.FromFile;
        EXPECT_EQ(options.MultiSession, c.MultiSession) << c.Checked;
    }
    // Closing with Session at Once leaves the stored multi-session choice alone.
    StarBurnSettings.DiskBurnMultiSession = true;
    TBurnOptionsModel model;
    model.Modes.Checked = wmSessionAtOnce;
    model.Finalize = true;
    model.SaveSettings();
    EXPECT_TRUE(StarBurnSettings.DiskBurnMultiSession);
    EXPECT_EQ(StarBurnSettings.DiskBurnMode, wmSessionAtOnce);
}

} // namespace
} // namespace vtl
