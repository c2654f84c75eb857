#include "burning/DiscTypes.h"
#include "burning/Devices.h"

#include <gtest/gtest.h>

namespace vtl {
namespace {

TEST(DiscTypesTest, NamesAndTests)
{
    struct Case
    {
        std::int32_t Type;
        const char *Name;
        bool Writable, Rewritable, DVD, CD;
    };
    const Case cases[] = {
        {DISC_TYPE_UNKNOWN, "No media", false, false, false, false},
        {DISC_TYPE_CDROM, "CD-ROM", false, false, false, true},
        {DISC_TYPE_CDR, "CD-R", true, false, false, true},
        {DISC_TYPE_CDRW, "CD-RW", true, true, false, true},
        {DISC_TYPE_DVDROM, "DVD-ROM", false, false, true, false},
        {DISC_TYPE_DVDR, "DVD-R", true, false, true, false},
        {DISC_TYPE_DVDRWSR, "DVD-RW SR (Sequential Recording)", true, true, true, false},
        {DISC_TYPE_DVDPLUSRW, "DVD+RW", true, true, true, false},
        {DISC_TYPE_DDCDROM, "DD (Double Density) CD-ROM", false, false, false, true},
        {DISC_TYPE_DVDPLUSR, "DVD+R", true, false, true, false},
        {DISC_TYPE_NO_MEDIA, "No disk", false, false, false, false},
        {DISC_TYPE_DVDPLUSR_DL, "DVD+R DL", true, false, true, false},
        {DISC_TYPE_BDROM, "BD-ROM", false, false, false, false},
        {DISC_TYPE_DVDR_DL, "DVD-R DL", true, false, true, false},
        {DISC_TYPE_BDR, "BD-R", true, false, false, false},
        {DISC_TYPE_HDDVDROM, "HD DVD-ROM", false, false, false, false},
        {DISC_TYPE_HDDVDR, "HD DVD-R", true, false, false, false},
        {DISC_TYPE_IMAGE_FILE, "Disc image file", true, false, true, false},
        {99, "", false, false, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GetDiscTypeName(c.Type), QString::fromLatin1(c.Name)) << c.Type;
        EXPECT_EQ(IsWritableDiscType(c.Type), c.Writable) << c.Type;
        EXPECT_EQ(IsRewritableDiscType(c.Type), c.Rewritable) << c.Type;
        EXPECT_EQ(IsDVDDiscType(c.Type), c.DVD) << c.Type;
        EXPECT_EQ(IsCDDiscType(c.Type), c.CD) << c.Type;
    }
}

TEST(DiscTypesTest, EveryWriterIsListed)
{
    TsbDeviceItem reader;
    EXPECT_FALSE(reader.CanWrite());
    TsbDeviceItem dvdOnly;
    dvdOnly.WriteDVDPlusR = true;
    EXPECT_TRUE(dvdOnly.CanWrite());
    EXPECT_TRUE(dvdOnly.WritesDiscType(DISC_TYPE_DVDPLUSR));
    EXPECT_FALSE(dvdOnly.WritesDiscType(DISC_TYPE_CDR));
    TsbDeviceItem file;
    file.IsFile = true;
    EXPECT_TRUE(file.CanWrite());
    EXPECT_TRUE(file.WritesDiscType(DISC_TYPE_IMAGE_FILE));
}

TEST(DiscTypesTest, ProfilesGiveDiscTypes)
{
    EXPECT_EQ(DiscTypeFromProfile(0x09, false), DISC_TYPE_CDR);
    EXPECT_EQ(DiscTypeFromProfile(0x15, false), DISC_TYPE_DVDR_DL);
    EXPECT_EQ(DiscTypeFromProfile(0x2b, false), DISC_TYPE_DVDPLUSR_DL);
    EXPECT_EQ(DiscTypeFromProfile(0x40, false), DISC_TYPE_BDROM);
    EXPECT_EQ(DiscTypeFromProfile(0xffff, false), DISC_TYPE_IMAGE_FILE);
    EXPECT_EQ(DiscTypeFromProfile(0, true), DISC_TYPE_NO_MEDIA);
    EXPECT_EQ(DiscTypeFromProfile(0x999, false), DISC_TYPE_UNKNOWN);
}

TEST(DiscTypesTest, DiscSpace)
{
    // A blank CD-R: all free.
    TsbDiscSpace blank = GetDiscSpace(true, 0, 359847, {});
    EXPECT_EQ(blank, (TsbDiscSpace{359847LL * 2048, 359847LL * 2048, 0, 359847, false}));
    // An appendable disc.
    TsbDiscSpace part = GetDiscSpace(true, 1000, 500, {});
    EXPECT_EQ(part, (TsbDiscSpace{500 * 2048, 1500 * 2048, 1000 * 2048, 1500, true}));
    // A closed CD with one data track.
    TsbDiscSpace closed = GetDiscSpace(false, 0, 0, {{0, 100000, false, 2048}});
    EXPECT_EQ(closed, (TsbDiscSpace{0, 100000LL * 2048, 100000LL * 2048, 100000, true}));
    // An audio track counts as a full disc.
    bool audio = false;
    TsbDiscSpace music = GetDiscSpace(false, 0, 0, {{0, 100, false, 2048}, {100, 2000, true, 2352}}, &audio);
    EXPECT_TRUE(audio);
    EXPECT_EQ(music.Blocks, 292634);
    EXPECT_EQ(music.CapacityBytes, 292634LL * 2352);
}

TEST(DiscTypesTest, SpeedListsAndTexts)
{
    TsbDiscSpeedList cd;
    // 16x and 24x; a table speed that falls back to the same factor adds nothing.
    cd.SetSpeeds({2816, 2820, 4224}, DISC_TYPE_CDR);
    ASSERT_EQ(cd.Items.size(), 2u);
    EXPECT_EQ(cd.Texts(), (QStringList{QStringLiteral("16.0x or 2816 KB/sec"),
                                       QStringLiteral("24.0x or 4224 KB/sec (Max)")}));
    EXPECT_NE(cd.FindSpeed(24), nullptr);
    EXPECT_EQ(cd.FindSpeed(8), nullptr);
    // DVD-R DL speaks DVD units.
    TsbDiscSpeedList dl;
    dl.SetSpeeds({2770, 5540}, DISC_TYPE_DVDR_DL);
    EXPECT_EQ(dl.Texts(), (QStringList{QStringLiteral("2.0x or 2770 KB/sec"),
                                       QStringLiteral("4.0x or 5540 KB/sec (Max)")}));
    // A speed of 0 counts as 1x.
    EXPECT_EQ(SpeedFactor(0, DISC_TYPE_CDR), 1);
    EXPECT_EQ(SpeedFactor(0, DISC_TYPE_DVDR), 1);

    struct Display
    {
        const char *Entry, *Shown;
    };
    const Display displays[] = {{"8.0x or 11080 KB/sec", "8x"},
                                {"16.0x or 22160 KB/sec (Max)", "16x (Max)"},
                                {"Max (Fastest)", "Max (Fastest)"}};
    for (const Display &d : displays)
        EXPECT_EQ(SpeedDisplayText(QString::fromLatin1(d.Entry)), QString::fromLatin1(d.Shown));
}

TEST(DiscTypesTest, WriteModeRules)
{
    struct Case
    {
        TWriteModes Drive;
        std::int32_t Disc;
        int Checked;
        TWriteModes Enabled;
        int CheckedAfter;
    };
    const Case cases[] = {
        // A DVD in a drive with every mode: only Track at Once.
        {{true, true, true, true},
         DISC_TYPE_DVDR,
         wmDiskAtOncePQ,
         {true, false, false, false},
         wmTrackAtOnce},
        // A CD, only the two Disk at Once modes: Raw.
        {{false, false, true, true},
         DISC_TYPE_CDR,
         wmTrackAtOnce,
         {false, false, true, true},
         wmDiskAtOnceRaw},
        // Session at Once alone: Track at Once enabled and checked.
        {{false, true, false, false},
         DISC_TYPE_CDR,
         wmSessionAtOnce,
         {true, true, false, false},
         wmTrackAtOnce},
        // No modes at all.
        {{false, false, false, false},
         DISC_TYPE_CDR,
         wmDiskAtOnceRaw,
         {true, false, false, false},
         wmTrackAtOnce},
        // Everything on a CD: the choice stays.
        {{true, true, true, true}, DISC_TYPE_CDR, wmSessionAtOnce, {true, true, true, true}, wmSessionAtOnce},
        // A stored mode the drive lacks moves to one it has.
        {{true, false, true, false},
         DISC_TYPE_CDR,
         wmSessionAtOnce,
         {true, false, true, false},
         wmTrackAtOnce},
    };
    for (const Case &c : cases) {
        const TWriteModeChoice choice = ValidateWriteModes(c.Drive, c.Disc, c.Checked);
        EXPECT_EQ(choice.Enabled, c.Enabled);
        EXPECT_EQ(choice.Checked, c.CheckedAfter);
    }
}

TEST(DiscTypesTest, EraseTimerInterval)
{
    // A full erase of a 700 MB disc at 1,408 KB/s.
    EXPECT_EQ(EraseTimerInterval(true, 734003200, DISC_TYPE_CDRW, 1408), 5090);
    // Quick erases assume 45 MB (CD) and 450 MB (DVD).
    EXPECT_EQ(EraseTimerInterval(false, 0, DISC_TYPE_CDRW, 1408), 327);
    EXPECT_EQ(EraseTimerInterval(false, 0, DISC_TYPE_DVDPLUSRW, 5540), 831);
    // A drive reporting 0 counts as 1x: no division by zero.
    EXPECT_EQ(EraseTimerInterval(false, 0, DISC_TYPE_CDRW, 0), 2618);
}

} // namespace
} // namespace vtl
