/*
 * Checks how TBurnOptionsModel turns stored settings, the allowed write modes and the drive's
 * speeds into burn and erase options, and then back into a record to store. A TStarBurnSettings
 * goes into the constructor, PrepareSettings builds the speed list, the test changes the public
 * selection fields, and GetBurnOptions, GetEraseOptions or SavedSettings gives the result. No
 * drive is needed, because modes, speeds and disc type are passed in as plain values.
 */
#include "burning/BurnOptionsModel.h"
#include "model/Globals.h"

#include <gtest/gtest.h>

namespace vtl {
namespace {

class BurnOptionsModelTest : public ::testing::Test
{
protected:
    // With all four modes allowed, the results depend on the speeds and the stored record, not on
    // what a drive can do.
    const TWriteModes AllModes{true, true, true, true};
};

TEST_F(BurnOptionsModelTest, TheFastestSpeedIsStoredAsTheFastest)
{
    TStarBurnSettings stored;
    // An empty text stands for the fastest speed, so the test starts from it whatever the record's
    // default is.
    stored.DiskBurnSpeed.clear();
    TBurnOptionsModel model(stored);
    model.PrepareSettings(AllModes, {2770, 5540, 11080}, DISC_TYPE_DVDR);
    ASSERT_EQ(model.SpeedEntries.size(), 3);
    EXPECT_EQ(model.SelectedSpeed, 2); // nothing stored: the fastest
    // A slower speed is stored by its text and chosen again.
    model.SelectedSpeed = 0;
    stored = model.SavedSettings();
    // The factor in the text is the rate divided by 1385: 2770 / 1385 gives 2.0.
    EXPECT_EQ(stored.DiskBurnSpeed, QStringLiteral("2.0x or 2770 KB/sec"));
    TBurnOptionsModel again(stored);
    again.PrepareSettings(AllModes, {2770, 5540, 11080}, DISC_TYPE_DVDR);
    // The second model gets back to entry 0 from the text alone, so the entries must be worded the
    // same way each time they are built.
    EXPECT_EQ(again.SelectedSpeed, 0);
    EXPECT_EQ(again.GetBurnOptions().SpeedInKB, 2770);
    // Going back to the fastest stores the fastest.
    again.SelectedSpeed = 2;
    stored = again.SavedSettings();
    EXPECT_TRUE(stored.DiskBurnSpeed.isEmpty());
    TBurnOptionsModel third(stored);
    // The added speed shows why the text is left empty: a stored "8.0x or 11080 KB/sec" would name
    // index 2, while the empty text follows the new fastest to index 3.
    third.PrepareSettings(AllModes, {2770, 5540, 11080, 16620}, DISC_TYPE_DVDR);
    EXPECT_EQ(third.SelectedSpeed, 3);
}

TEST_F(BurnOptionsModelTest, WithoutSpeedsTheFastestIsUsed)
{
    TStarBurnSettings stored;
    // With no speeds this text has no entry to match, so the model must fall back to its single
    // entry.
    stored.DiskBurnSpeed = QStringLiteral("8.0x or 11080 KB/sec");
    TBurnOptionsModel model(stored);
    model.PrepareSettings(AllModes, {}, DISC_TYPE_CDR);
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
    // Finalize decides MultiSession only with Track at Once: false gives a multi-session disc in
    // the second row but not in the third. FromFile swaps each mode for its File counterpart.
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
        // The fields are set without PrepareSettings, so GetBurnOptions has to work from them
        // alone.
        model.Modes.Checked = c.Checked;
        model.FromFile = c.FromFile;
        model.Finalize = c.Finalize;
        const TsbBurnOptions options = model.GetBurnOptions();
        EXPECT_EQ(options.BurnMode, c.BurnMode) << c.Checked << c.FromFile;
        EXPECT_EQ(options.MultiSession, c.MultiSession) << c.Checked;
    }
    // Closing with Session at Once leaves the stored multi-session choice alone.
    TStarBurnSettings stored;
    stored.DiskBurnMultiSession = true;
    TBurnOptionsModel model(stored);
    model.Modes.Checked = wmSessionAtOnce;
    model.Finalize = true;
    const TStarBurnSettings saved = model.SavedSettings();
    EXPECT_TRUE(saved.DiskBurnMultiSession);
    EXPECT_EQ(saved.DiskBurnMode, wmSessionAtOnce);
}

TEST_F(BurnOptionsModelTest, TheGivenRecordIsTheStartAndTheProgramsSettingsAreLeftAlone)
{
    const TStarBurnSettings program = AppSettings().StarBurnSettings;
    TStarBurnSettings stored;
    stored.DiskBurnMode = wmDiskAtOncePQ;
    stored.DiskBurnMultiSession = true;
    // Negated so that the record differs from the program's own setting; a model reading
    // AppSettings instead would give the wrong PerformOPC.
    stored.DiskBurnPerformOPC = !program.DiskBurnPerformOPC;
    stored.DiskBurnQuickErase = false;
    stored.DiskBurnExtraDrives = QStringLiteral("/dev/sr7");
    TBurnOptionsModel model(stored);
    model.LoadSettings();
    EXPECT_EQ(model.Modes.Checked, wmDiskAtOncePQ);
    // Finalize is the reverse of the stored multi-session choice, in loading here and in saving
    // below.
    EXPECT_FALSE(model.Finalize);
    model.PrepareSettings(AllModes, {2770, 5540}, DISC_TYPE_DVDR);
    EXPECT_EQ(model.GetBurnOptions().PerformOPC, stored.DiskBurnPerformOPC);
    // Quick erase is stored but Full is asked for, so a stored false becomes true.
    EXPECT_TRUE(model.GetEraseOptions().Full);
    model.Modes.Checked = wmTrackAtOnce;
    model.Finalize = true;
    model.SelectedSpeed = 0;
    const TStarBurnSettings saved = model.SavedSettings();
    EXPECT_EQ(saved.DiskBurnMode, wmTrackAtOnce);
    EXPECT_FALSE(saved.DiskBurnMultiSession);
    EXPECT_EQ(saved.DiskBurnSpeed, QStringLiteral("2.0x or 2770 KB/sec"));
    EXPECT_EQ(saved.DiskBurnExtraDrives, stored.DiskBurnExtraDrives) << "the other values stay";
    EXPECT_EQ(AppSettings().StarBurnSettings, program);
}

TEST_F(BurnOptionsModelTest, PreparingLogsTheModesAndSpeedsBetweenItsStartAndEnd)
{
    TStarBurnSettings stored;
    stored.DiskBurnSpeed = QStringLiteral("2.0x or 2770 KB/sec");
    TBurnOptionsModel model(stored);
    QStringList lines;
    model.Log = [&](const QString &routine, const QString &message) { lines << routine + ": " + message; };
    model.PrepareSettings(AllModes, {2770, 5540}, DISC_TYPE_DVDR);
    // The added speeds are taken from the model, so their place in the log is checked here and not
    // their wording. The stored speed is chosen only after the list has been counted.
    const QStringList expected = {
        "PrepareSettings: Start",
        "ValidateWriteModes: Start, Burn Mode: 0",
        "ValidateWriteModes: End, Burn Mode: 0",
        "PrepareSettings: Prepare speeds",
        "PrepareSettings: Add Speed: " + model.SpeedEntries.at(0),
        "PrepareSettings: Add Speed: " + model.SpeedEntries.at(1),
        "PrepareSettings: Speed Count: 2",
        "PrepareSettings: Set Speed: 2.0x or 2770 KB/sec",
        "PrepareSettings: End",
    };
    EXPECT_EQ(lines, expected);
}

} // namespace
} // namespace vtl
