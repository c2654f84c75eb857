/*
 * These tests pin down the lookup tables behind the slideshow and project output formats: frame
 * sizes, names, kinds, groups, size estimates and stored codes. Most of them walk a table of cases
 * and compare each row with what the format functions return, tracing the row so that a failure
 * names it. The sizes depend on two pieces of program-wide state, the installed output services
 * with their TV pixel switch and the selected program role. The fixtures set both before a test
 * body runs and put them back afterwards, so one test's choice does not reach the next.
 */
#include "output/OutputFormats.h"
#include "BurnDiskTestSupport.h"
#include "model/ProgramRole.h"
#include "output/OutputServicesHost.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

using namespace vtl;
using vtl::test::StoredFormat;

namespace {

// Services whose TV pixels switch the test sets.
struct TAdjustingServices : TOutputServicesHost
{
    // Off by default. GoogleTest builds a new fixture object for each test, so a test that turns
    // this on cannot affect the others.
    bool Adjust = false;
    // The size functions ask the installed services for this at each call, which lets a test flip
    // Adjust between two calls without installing the services again.
    bool AdjustDVDResolutionForTVPixels() const override { return Adjust; }
};

class OutputFormatsTest : public ::testing::Test
{
protected:
    // Installs a pointer to a member of the fixture, so the pointer is good only while this test's
    // fixture object lives.
    void SetUp() override { SetOutputServices(&services); }
    // The services go away with the fixture, so the global pointer has to be cleared first or it
    // would dangle into the next test.
    void TearDown() override { SetOutputServices(nullptr); }
    TAdjustingServices services;
};

// The TV format of a stored code, for the tables below.
TTVFormat TV(int code)
{
    // The cast checks nothing, so callers keep to 0 to 3. In the tables below the odd codes give
    // the PAL heights and 2 and 3 are the widescreen ones: for a DVD, 2 shows as 853x480 and 3 as
    // 1024x576.
    return static_cast<TTVFormat>(code);
}

// A number that no output format has, as an unchecked cast could make one.
const TOutputFormat NoSuchFormat = static_cast<TOutputFormat>(9);

// The default custom size is what code 17 gives back in the table below, as do codes 10 and 11
// when the encoded size is asked for.
QSize FrameSize(int code, int tv, bool encoded, QSize custom = QSize(1280, 720))
{
    // The 1x1 start value is a marker. Codes 5 and 100 expect it back unchanged, which shows that
    // these formats have no frame size to store.
    QSize size(1, 1);
    GetSlideshowFormatFrameSize(StoredFormat(code), TV(tv), encoded, size, custom);
    return size;
}

TEST_F(OutputFormatsTest, FrameSizesByCodeAndTVFormat)
{
    struct Case
    {
        int code, tv;
        bool encoded;
        QSize expected;
    };
    // Display widths follow from the height and the picture shape: code 1 on PAL is encoded at
    // 480x576 but shown at 576 * 4 / 3 = 768 wide, and code 4 on tv 2 at 480 * 16 / 9 = 853.3, cut
    // to 853. Code 4 on tv 0 is shown at its full 720x480 here, because the TV pixel switch is
    // off.
    const Case cases[] = {
        {0, 1, true, {352, 288}},   {0, 0, false, {320, 240}},   {0, 1, false, {384, 288}},
        {0, 3, false, {512, 288}},  {10, 1, false, {384, 288}},  {10, 0, true, {1280, 720}},
        {1, 1, true, {480, 576}},   {1, 1, false, {768, 576}},   {1, 0, false, {640, 480}},
        {1, 0, true, {480, 480}},   {4, 3, true, {720, 576}},    {4, 3, false, {1024, 576}},
        {4, 2, false, {853, 480}},  {4, 0, false, {720, 480}},   {2, 1, false, {720, 576}},
        {6, 0, true, {720, 480}},   {11, 3, false, {1024, 576}}, {11, 0, false, {640, 480}},
        {11, 1, true, {1280, 720}}, {17, 3, false, {1280, 720}}, {17, 1, true, {1280, 720}},
        {5, 1, false, {1, 1}},      {100, 0, true, {1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " tv " << c.tv << " encoded " << c.encoded);
        EXPECT_EQ(FrameSize(c.code, c.tv, c.encoded), c.expected);
    }
}

TEST_F(OutputFormatsTest, AdjustedDVDResolutionForTVPixels)
{
    services.Adjust = true;
    // With the switch on, the DVD display height is 540 for PAL and NTSC alike, and the width
    // alone carries the shape: 960 / 540 is 16:9 and 720 / 540 is 4:3.
    EXPECT_EQ(FrameSize(4, 3, false), QSize(960, 540));
    EXPECT_EQ(FrameSize(4, 1, false), QSize(720, 540));
    EXPECT_EQ(FrameSize(4, 0, false), QSize(720, 540));
    EXPECT_EQ(FrameSize(4, 1, true), QSize(720, 576)); // the encoded size never changes
    QSize size;
    // The switch is still on here. The false asks for the NTSC frame, hence 480 lines, and a DVD
    // needs no custom size, so an empty one will do.
    GetSlideshowFormatEncodedSize(TSlideshowFormat::DVD, false, QSize(), size);
    EXPECT_EQ(size, QSize(720, 480));
}

// The DVD video of a show on a disc of several (the DVD's MPEG video, the DVD video of DVD + PC) is
// composed as the DVD itself is, and encoded at the DVD frame: a circle stays a circle.
TEST_F(OutputFormatsTest, DVDVideoOfAMultishowDiscIsComposedAsTheDVD)
{
    for (const bool adjusted : {true, false}) {
        services.Adjust = adjusted;
        for (const int code : {12, 99}) {
            for (const int tv : {0, 1, 2, 3}) {
                SCOPED_TRACE(testing::Message()
                             << "code " << code << " tv " << tv << " adjusted " << adjusted);
                const QSize encodedDVD = FrameSize(4, tv, true);
                // The odd TV codes, 1 and 3, are the PAL ones, so the remainder gives the PAL
                // flag. For tv 3 the custom size comes out as 720x576, the same as the DVD's
                // encoded frame.
                const QSize custom = CustomVideoSizeFor(StoredFormat(code), tv % 2 == 1, {}, {});
                EXPECT_EQ(custom, encodedDVD);
                // The custom size passed in is the encoded frame, yet the composed size must
                // follow the DVD's display size. For tv 3 that is 1024x576, or 960x540 with the
                // switch on, and not 720x576.
                EXPECT_EQ(FrameSize(code, tv, false, custom), FrameSize(4, tv, false));
                EXPECT_EQ(FrameSize(code, tv, true, custom), encodedDVD);
            }
        }
    }
}

TEST(SlideshowFormatNames, NamesByCode)
{
    struct TCase
    {
        int Code;
        bool Wide;
        const char *Name;
    };
    // The wide flag changes only the names of the DVD discs: codes 4, 6 and 99 gain the word,
    // while 5 and 12 are also asked as wide and keep their plain names. Codes 9 and 29 belong to
    // no format and read as Unknown instead of throwing.
    const TCase cases[] = {{0, false, "VCD"},
                           {4, true, "Widescreen DVD"},
                           {5, true, "PC"},
                           {6, true, "Widescreen DVD + PC"},
                           {10, false, "VCD-MPEG"},
                           {11, false, "SVCD-MPEG"},
                           {12, true, "DVD-MPEG"},
                           {17, false, "MPEG-4"},
                           {28, false, "WMV 9 (VC-1)"},
                           {99, true, "Widescreen DVD + PC"},
                           {100, false, "Adobe PDF"},
                           {199, false, "HD-MPEG"},
                           {9, false, "Unknown"},
                           {29, false, "Unknown"}};
    for (const TCase &c : cases)
        EXPECT_EQ(GetSlideshowFormatName(StoredFormat(c.Code), c.Wide), QString::fromLatin1(c.Name))
            << c.Code;
}

TEST_F(OutputFormatsTest, KindsAndUnknownCodes)
{
    for (int code : {0, 3, 6, 100, 101})
        EXPECT_EQ(GetSlideshowFormatKind(StoredFormat(code)), TSlideshowFormatKind::DiscOrOther) << code;
    for (int code : {7, 8, 10, 14, 99, 199})
        EXPECT_EQ(GetSlideshowFormatKind(StoredFormat(code)), TSlideshowFormatKind::MPEGVideoFile) << code;
    for (int code : {15, 20, 28})
        EXPECT_EQ(GetSlideshowFormatKind(StoredFormat(code)), TSlideshowFormatKind::OtherVideoFile) << code;
    // Unlike the name lookup, the kind lookup refuses a code it does not know. The try block is
    // used so that the message, with the number in it, can be checked as well as the type.
    try {
        (void)GetSlideshowFormatKind(StoredFormat(9));
        // Reached only when nothing was thrown; FAIL records the failure and leaves the test.
        FAIL() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Unknown format: 9");
    }
}

// The groups of slideshow formats the job, the renderer and the wizard branch on.
TEST(SlideshowFormatGroups, EachCodeBelongsToItsGroups)
{
    struct Case
    {
        TSlideshowFormat Code;
        bool DVDDisc;
        bool DVDVideo;
        bool VideoFileList;
        bool CustomSize;
    };
    // The groups overlap. In these rows a DVD disc also counts as DVD video, and a format with a
    // custom size is also in the video file list, but not the other way round: DVDMPEG is DVD
    // video and a listed file without being a disc, and DVDPCVideo is DVD video only. The
    // unassigned codes 9 and 29 fall in no group and must not throw.
    const Case cases[] = {
        {TSlideshowFormat::VCD, false, false, false, false},
        {TSlideshowFormat::XSVCD, false, false, false, false},
        {TSlideshowFormat::DVD, true, true, false, false},
        {TSlideshowFormat::PC, false, false, false, false},
        {TSlideshowFormat::DVDPC, true, true, false, false},
        {TSlideshowFormat::YouTube, false, false, false, false},
        {TSlideshowFormat::OtherVideoFile, false, false, false, false},
        {StoredFormat(9), false, false, false, false},
        {TSlideshowFormat::VCDMPEG, false, false, true, false},
        {TSlideshowFormat::DVDMPEG, false, true, true, false},
        {TSlideshowFormat::YouTubeMPEG2, false, false, true, false},
        {TSlideshowFormat::MPEG1, false, false, true, true},
        {TSlideshowFormat::WMV9Advanced, false, false, true, true},
        {StoredFormat(29), false, false, false, false},
        {TSlideshowFormat::DVDPCVideo, false, true, false, false},
        {TSlideshowFormat::PDF, false, false, false, false},
        {TSlideshowFormat::Images, false, false, false, false},
        {TSlideshowFormat::HDMPEG, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(SlideshowFormatCode(c.Code));
        EXPECT_EQ(IsDVDDiscFormat(c.Code), c.DVDDisc);
        EXPECT_EQ(IsDVDVideoFormat(c.Code), c.DVDVideo);
        EXPECT_EQ(IsVideoFileFormat(c.Code), c.VideoFileList);
        EXPECT_EQ(HasCustomVideoSize(c.Code), c.CustomSize);
    }
}

// The burning and saving of DVD and DVD + PC discs author a DVD; no other output does.
TEST(SlideshowFormatGroups, DVDDiscActionsMakeDVDVideo)
{
    using A = TOutputAction;
    for (const A action : {A::BurnDVD, A::SaveDVD, A::BurnDVDPC, A::SaveDVDPC})
        EXPECT_TRUE(MakesDVDVideo(action)) << static_cast<int>(action);
    for (const A action : {A::BurnVCD, A::BurnVideo, A::SaveVideo, A::BurnPC, A::SavePC, A::SaveVideoPC,
                           A::BurnPDF, A::SavePDF, A::BurnImages, A::SaveImages})
        EXPECT_FALSE(MakesDVDVideo(action)) << static_cast<int>(action);
}

TEST_F(OutputFormatsTest, SizeEstimates)
{
    // This agrees with the MPEG2 rate below: 774 for each second, times 3600 seconds, divided by
    // 1024, is 2721.09, which gives 2721.
    EXPECT_EQ(EstimateDVDSizeMB(3600), 2721);
    // The estimate grows in step with the length: 172 for one unit makes 1720 for ten. A
    // fractional length counts too, as 320 * 1.5 = 480 for YouTubeMPEG2.
    EXPECT_EQ(EstimateVideoSize(TSlideshowFormat::VCD, 10), 1720);
    EXPECT_EQ(EstimateVideoSize(TSlideshowFormat::SVCDMPEG, 2), 690);
    EXPECT_EQ(EstimateVideoSize(TSlideshowFormat::YouTubeMPEG2, 1.5f), 480);
    EXPECT_EQ(EstimateVideoSize(TSlideshowFormat::HDMPEG, 1), 1420);
    EXPECT_EQ(EstimateVideoSize(TSlideshowFormat::AVIDivX, 1), 114);
    EXPECT_EQ(EstimateVideoSize(TSlideshowFormat::AVIXviD, 1), 104);
    EXPECT_EQ(EstimateVideoSize(TSlideshowFormat::WMV9, 10), 900);
    EXPECT_EQ(EstimateVideoSize(TSlideshowFormat::MPEG2, 1), 774);
    // A length of 1024 cancels the division by 1024, so the per-second rate itself comes back: 172
    // here and 345 for SVCD, half of the 690 expected above for a length of 2.
    EXPECT_EQ(EstimateVCDSizeMB(1024), 172);
    EXPECT_EQ(EstimateSVCDSizeMB(1024), 345);
    // These codes have no estimate and throw, so a caller must not ask for one. Code 99 is among
    // them although its kind is an MPEG video file.
    for (int code : {5, 6, 99, 100, 101})
        EXPECT_THROW(EstimateVideoSize(StoredFormat(code), 1), Exception) << code;
}

TEST_F(OutputFormatsTest, ProjectOutputFormats)
{
    const struct
    {
        TOutputFormat format;
        int code;
        const char *name;
        const char *caption;
        bool screen;
    } formats[] = {
        {TOutputFormat::None, -1, "x", "None", false},
        {TOutputFormat::VCD, 0, "VCD", "VCD", false},
        {TOutputFormat::SVCD, 1, "SVCD", "SVCD", false},
        {TOutputFormat::DVD, 2, "DVD", "DVD (or XVCD/XSVCD)", false},
        {TOutputFormat::WidescreenDVD, 3, "Widescreen DVD", "Widescreen DVD", false},
        {TOutputFormat::Screen, 4, "Screen", "Computer Screen (4:3)", true},
        {NoSuchFormat, 9, "x", "None", false},
    };
    for (const auto &f : formats) {
        SCOPED_TRACE(f.code);
        EXPECT_EQ(OutputFormatCode(f.format), f.code);
        // The second argument is the text for a format without a name, so None and the unknown 9
        // give back x. The caption takes no such text and reads None for both.
        EXPECT_EQ(GetOutputFormatName(f.format, "x"), f.name);
        EXPECT_EQ(GetOutputFormatCaption(f.format), f.caption);
        EXPECT_EQ(IsScreenOutputFormat(f.format), f.screen);
    }
    EXPECT_EQ(GetOutputFormatName(NoSuchFormat, "Default"), "Default");
    // The menus list the five formats in their stored order.
    int code = 0;
    // Counting up while walking the list checks both the order and the absence of gaps: the codes
    // must be 0, 1, 2, 3 and 4. None, with code -1, is not in the list.
    for (const TOutputFormat format : OutputFormats)
        EXPECT_EQ(OutputFormatCode(format), code++);
    EXPECT_EQ(code, 5);

    const struct
    {
        TOutputFormat format;
        bool pal;
        QSize size;
    } sizes[] = {{TOutputFormat::VCD, true, {384, 288}},
                 {TOutputFormat::SVCD, false, {640, 480}},
                 {TOutputFormat::DVD, true, {720, 576}},
                 {TOutputFormat::None, true, {720, 576}},
                 {NoSuchFormat, false, {720, 480}},
                 {TOutputFormat::WidescreenDVD, true, {1024, 576}},
                 {TOutputFormat::WidescreenDVD, false, {853, 480}},
                 {TOutputFormat::Screen, true, {1024, 768}}};
    for (const auto &s : sizes) {
        SCOPED_TRACE(OutputFormatCode(s.format));
        // A default QSize is -1 by -1, which matches no row, so the function has to store a size
        // each time. None and the unknown 9 are expected to get the DVD's size, 576 lines for PAL
        // and 480 for NTSC.
        QSize size;
        GetOutputFormatFrameSize(s.format, s.pal, size);
        EXPECT_EQ(size, s.size);
    }
    EXPECT_FLOAT_EQ(GetOutputFormatAspectRatio(TOutputFormat::Screen, true), 1024.0f / 768.0f);
    EXPECT_FLOAT_EQ(GetDVDDisplayAspectRatio(TTVFormat::PALWide), 1024.0f / 576.0f);
    QSize dvd;
    GetDVDDisplaySize(TTVFormat::NTSCWide, dvd);
    EXPECT_EQ(dvd, QSize(853, 480));
    // Only the missing choice turns into DVD; a real format such as SVCD passes through.
    EXPECT_EQ(FormatOrDVD(TOutputFormat::None), TOutputFormat::DVD);
    EXPECT_EQ(FormatOrDVD(TOutputFormat::SVCD), TOutputFormat::SVCD);
}

// A stored design format reads as its name; any number beyond -1 to 4 gives the caller's fallback.
TEST_F(OutputFormatsTest, OutputFormatCodesReadAsTheirNames)
{
    // The rows include the numbers just outside each end, -2 and 5, where the fallback must take
    // over.
    const struct
    {
        int code;
        TOutputFormat format;
    } cases[] = {
        {-2, TOutputFormat::DVD},     {-1, TOutputFormat::None}, {0, TOutputFormat::VCD},
        {1, TOutputFormat::SVCD},     {2, TOutputFormat::DVD},   {3, TOutputFormat::WidescreenDVD},
        {4, TOutputFormat::Screen},   {5, TOutputFormat::DVD},   {6, TOutputFormat::DVD},
        {-32768, TOutputFormat::DVD},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // DVD is also the fallback used below, so a row expecting DVD holds a real code only when
        // the number is 2. Code 5 expects DVD through the fallback and must be reported as no
        // code, while -1 expects None and is a real one.
        EXPECT_EQ(IsOutputFormatCode(c.code), c.format != TOutputFormat::DVD || c.code == 2);
        EXPECT_EQ(OutputFormatFromCode(c.code, TOutputFormat::DVD), c.format);
    }
    // A second fallback shows that the answer for an unknown number comes from the caller and is
    // not fixed to DVD.
    EXPECT_EQ(OutputFormatFromCode(7, TOutputFormat::None), TOutputFormat::None);
}

// The player's tables: every project format and the DVD display are the screen's 1024x768, and DVD
// frames are composed for the TV set's pixels whatever the setting says. Names and encoded sizes stay.
class PlayerOutputFormatsTest : public OutputFormatsTest
{
protected:
    // Overriding hides the base version, so it has to be called here; without it no services would
    // be installed for the size functions.
    void SetUp() override
    {
        OutputFormatsTest::SetUp();
        SelectProgramRole(TProgramRole::Player);
    }
    void TearDown() override
    {
        // The role holds for the whole process, so it must go back to Authoring or later tests in
        // the same run would get the player's sizes. The steps undo SetUp in reverse order.
        SelectProgramRole(TProgramRole::Authoring);
        OutputFormatsTest::TearDown();
    }
};

TEST_F(PlayerOutputFormatsTest, EveryProjectFormatIsTheScreen)
{
    // None and the unknown number are included because the player's answer must not depend on the
    // format at all, nor on the PAL flag.
    for (TOutputFormat format :
         {TOutputFormat::None, TOutputFormat::VCD, TOutputFormat::SVCD, TOutputFormat::DVD,
          TOutputFormat::WidescreenDVD, TOutputFormat::Screen, NoSuchFormat}) {
        for (bool pal : {false, true}) {
            SCOPED_TRACE(testing::Message() << "format " << OutputFormatCode(format) << " pal " << pal);
            QSize size;
            GetOutputFormatFrameSize(format, pal, size);
            EXPECT_EQ(size, QSize(1024, 768));
            EXPECT_FLOAT_EQ(GetOutputFormatAspectRatio(format, pal), 1024.0f / 768.0f);
        }
    }
    for (TTVFormat tv : {TTVFormat::NTSC, TTVFormat::PAL, TTVFormat::NTSCWide, TTVFormat::PALWide}) {
        QSize size;
        GetDVDDisplaySize(tv, size);
        EXPECT_EQ(size, QSize(1024, 768)) << TVFormatCode(tv);
        EXPECT_FLOAT_EQ(GetDVDDisplayAspectRatio(tv), 1024.0f / 768.0f) << TVFormatCode(tv);
    }
    EXPECT_EQ(GetOutputFormatName(TOutputFormat::WidescreenDVD, "x"), "Widescreen DVD");
    EXPECT_EQ(GetOutputFormatCaption(TOutputFormat::WidescreenDVD), "Widescreen DVD");
}

TEST_F(PlayerOutputFormatsTest, DisplaySizesAsIfAdjustedForTVPixels)
{
    // Off on purpose: the 540-line sizes expected below can then come only from the player role.
    services.Adjust = false;
    struct Case
    {
        int code, tv;
        QSize expected;
    };
    // Codes 2, 3, 4 and 6 get the adjusted sizes. Code 2 on PAL is the clearest case: 720x576 in
    // the authoring table above, 720x540 here. Code 17 returns the custom size passed in the loop.
    const Case cases[] = {
        {4, 0, {720, 540}},
        {4, 1, {720, 540}},
        {4, 2, {960, 540}},
        {4, 3, {960, 540}},
        {2, 1, {720, 540}},
        {3, 0, {720, 540}},
        {6, 2, {960, 540}},
        // Not DVD-class: as in the authoring program (SVCD for NTSC too).
        {0, 0, {320, 240}},
        {1, 0, {640, 480}},
        {11, 0, {640, 480}},
        {17, 3, {1280, 720}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " tv " << c.tv);
        QSize size;
        GetSlideshowFormatDisplaySize(StoredFormat(c.code), TV(c.tv), QSize(1280, 720), size);
        EXPECT_EQ(size, c.expected);
    }
    // The encoded frames never change; SVCD for NTSC stays 480x480.
    EXPECT_EQ(FrameSize(4, 1, true), QSize(720, 576));
    EXPECT_EQ(FrameSize(1, 0, true), QSize(480, 480));
}

TEST_F(OutputFormatsTest, AuthoringRoleKeepsTheFormatsOwnSizes)
{
    // Going to the player and back is the point of the test: it shows that selecting Authoring
    // undoes what the player role changed, rather than only that the starting state is right.
    SelectProgramRole(TProgramRole::Player);
    SelectProgramRole(TProgramRole::Authoring);
    QSize size;
    // A leftover player table would give 1024x768 here, and 720x540 for the PAL DVD below.
    GetOutputFormatFrameSize(TOutputFormat::WidescreenDVD, true, size);
    EXPECT_EQ(size, QSize(1024, 576));
    GetSlideshowFormatDisplaySize(TSlideshowFormat::DVD, TTVFormat::PAL, QSize(), size);
    EXPECT_EQ(size, QSize(720, 576));
}

} // namespace
