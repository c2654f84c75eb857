// The details panel's texts, durations and the window caption.
#include "editor/SlideshowDetails.h"
#include "editor/MainSession.h"
#include "output/OutputFormats.h"

#include <climits>
#include <gtest/gtest.h>

namespace vtl::test {
namespace {

// Plain values go into the formatting functions and the finished strings and flags are compared,
// with no session or window created. TSessionDetails::FormatMinSec pads the seconds to two digits
// but not the minutes. SetDetailsSizes fills the size part of a TSlideshowDetails, whereas
// MakeSlideshowDetails builds the whole record from a TSlideshowDetailsInput. MakeMainCaption
// picks among a status text, the project's path and its title. The tests share no state and may
// run in any order.
TEST(SlideshowDetailsTest, MinutesAndSeconds)
{
    EXPECT_EQ(TSessionDetails::FormatMinSec(65), QStringLiteral("1:05"));
    EXPECT_EQ(TSessionDetails::FormatMinSec(600), QStringLiteral("10:00"));
}

// The DVD limit of 4483 MB and the VCD limit of 650 MB still count as fitting, so each is tried at
// the limit and 1 MB above it.
TEST(SlideshowDetailsTest, SizesTurnRedAtTheirLimits)
{
    struct Case
    {
        int DVD;
        int VCD;
        bool ShowVCD;
        TSlideshowFormat VCDFormat;
        bool DVDRed;
        bool VCDRed;
        const char *VCDText;
    };
    // ShowVCD picks the name in the text, VCDFormat decides whether the 650 MB limit applies. So
    // 651 MB stays plain in the third row, whose format is DVD, and is red in the fourth, whose
    // text says SVCD.
    const Case cases[] = {
        {4483, 650, true, TSlideshowFormat::VCD, false, false, "650 MB (VCD Format)"},
        {4484, 651, true, TSlideshowFormat::VCD, true, true, "651 MB (VCD Format)"},
        {4484, 651, true, TSlideshowFormat::DVD, true, false, "651 MB (VCD Format)"},
        {4484, 651, false, TSlideshowFormat::VCD, true, true, "651 MB (SVCD Format)"},
        {0, 0, true, TSlideshowFormat::VCD, false, false, "<1 MB (VCD Format)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.DVD);
        TSlideshowDetails details;
        SetDetailsSizes(details, c.DVD, c.VCD, c.ShowVCD, c.VCDFormat);
        EXPECT_EQ(details.SizeDVDRed, c.DVDRed);
        EXPECT_EQ(details.SizeVCDRed, c.VCDRed);
        EXPECT_EQ(details.SizeVCDText, QString::fromUtf8(c.VCDText));
        EXPECT_EQ(details.SizeAsDVD, c.DVD);
    }
}

TEST(SlideshowDetailsTest, PanelTextsForEmptyAndFilledShows)
{
    TSlideshowDetailsInput empty;
    const TSlideshowDetails none = MakeSlideshowDetails(empty);
    EXPECT_EQ(none.TimeText, QStringLiteral("0 Sec."));
    EXPECT_EQ(none.SizeDVDText, QStringLiteral("0 MB (DVD Format)"));
    EXPECT_EQ(none.SizeVCDText, QStringLiteral("0 MB (VCD Format)"));
    EXPECT_EQ(none.FileCountLabel, QStringLiteral("Image Count:"));

    // Videos count as files too: 3 images and 2 videos give 5, and the label changes from images
    // to files. The 125 s are 2 * 60 + 5.
    TSlideshowDetailsInput input;
    input.ImageCount = 3;
    input.VideoCount = 2;
    input.LengthSeconds = 125;
    input.MusicPlayback = TMusicPlaybackMode::Stretch;
    const TSlideshowDetails filled = MakeSlideshowDetails(input);
    EXPECT_EQ(filled.FileCountLabel, QStringLiteral("File Count:"));
    EXPECT_EQ(filled.FileCountText, QStringLiteral("5  (2 Videos)"));
    EXPECT_EQ(filled.TimeText, QStringLiteral("2 min, 5 sec (Auto-stretch enabled)"));
    EXPECT_EQ(filled.SizeAsDVD, static_cast<int>(EstimateDVDSizeMB(125)));
    // A known stretched length takes the place of the general auto-stretch note.
    input.StretchedLengthText = QStringLiteral("3 min, 0 sec");
    input.VideoCount = 1;
    const TSlideshowDetails stretched = MakeSlideshowDetails(input);
    EXPECT_EQ(stretched.TimeText, QStringLiteral("2 min, 5 sec (Stretches to 3 min, 0 sec)"));
    EXPECT_EQ(stretched.FileCountText, QStringLiteral("4  (1 Video)"));
}

// A show whose stored times add up to more seconds than an int holds is long, not empty.
TEST(SlideshowDetailsTest, AnEndlessShowIsNoEmptyOne)
{
    // Both lengths are beyond INT_MAX, and converting such a double to int without a bound is
    // undefined in C++. The bounded value of 2147483647 s is 35791394 * 60 + 7.
    for (const double seconds : {2147483647.0 + 300, 1e300}) {
        SCOPED_TRACE(seconds);
        TSlideshowDetailsInput input;
        input.ImageCount = 2;
        input.LengthSeconds = seconds;
        const TSlideshowDetails details = MakeSlideshowDetails(input);
        EXPECT_EQ(details.LengthSeconds, INT_MAX);
        EXPECT_EQ(details.TimeText, QStringLiteral("35791394 min, 7 sec"));
        EXPECT_GT(details.SizeAsDVD, 0);
    }
}

TEST(SlideshowDetailsTest, MainCaption)
{
    // Without a project path the title is left out. With one, the file name is added in brackets
    // when the title differs from its base name, and it stands alone when the title is empty. A
    // status text replaces the whole caption.
    EXPECT_EQ(MakeMainCaption({}, {}, QStringLiteral("Trip")), QStringLiteral("DVD Vantelo"));
    EXPECT_EQ(MakeMainCaption({}, QStringLiteral("/p/Trip.vtl"), QStringLiteral("Trip")),
              QStringLiteral("DVD Vantelo - Trip"));
    EXPECT_EQ(MakeMainCaption({}, QStringLiteral("/p/Trip.vtl"), QStringLiteral("Holiday")),
              QStringLiteral("DVD Vantelo - Holiday (Trip.vtl)"));
    EXPECT_EQ(MakeMainCaption({}, QStringLiteral("/p/Trip.vtl"), {}),
              QStringLiteral("DVD Vantelo - Trip.vtl"));
    EXPECT_EQ(MakeMainCaption(QStringLiteral("Burning"), QStringLiteral("/p/Trip.vtl"), {}),
              QStringLiteral("Burning"));
}

} // namespace
} // namespace vtl::test
