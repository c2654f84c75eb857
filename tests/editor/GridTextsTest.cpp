// What the frame grid's cells say per display mode, the details view's columns, crop texts and chapter
// marks.
#include "SessionTestSupport.h"
#include "SettingsScope.h"

#include "editor/DetailsColumns.h"
#include "editor/GridTexts.h"
#include "render/MotionEffectGlobals.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace vtl::test {
namespace {

// Seconds are rounded to at most one decimal before the wording is chosen: 12.04 gives "12 sec",
// and 0.96 becomes 1 and so takes the singular "1 second". Zero gives an empty text, which callers
// can use as "no time to show".
TEST(GridTextsTest, DisplayTimeTexts)
{
    struct Case
    {
        double seconds;
        bool isDefault, longForm;
        QString expected;
    };
    const Case cases[] = {
        {1, false, true, "1 second"},    {2.5, false, true, "2.5 seconds"},      {7, false, false, "7 sec"},
        {5, true, false, "5 sec *"},     {5, true, true, "5 seconds (default)"}, {0, false, true, ""},
        {12.04, false, false, "12 sec"}, {0.96, false, true, "1 second"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatDisplayTimeText(c.seconds, c.isDefault, c.longForm), c.expected) << c.seconds;
}

// The frame index is zero-based, so index 2 reads "Frame 3". The start time is rounded to whole
// seconds: 64.6 becomes 65 and is written 1:05.
TEST(GridTextsTest, CellTextsPerDisplayMode)
{
    struct Case
    {
        int mode;
        QString time;
        bool showNames;
        TCellTexts expected;
    };
    const Case cases[] = {
        {2, "7 sec", false, {"Frame 3  (7 sec)", "", ""}},
        {2, "", false, {"Frame 3", "", ""}},
        {2, "7 sec", true, {"c.jpg  (7 sec)", "", ""}},
        {1, "5 sec *", false, {"Frame 3", "5 sec *", "Starts at 1:05"}},
        {3, "", true, {"c.jpg", "", "Starts at 1:05"}},
        {4, "7 sec", true, {"Frame 3", "c.jpg", "7 sec, Starts at 1:05"}},
        {4, "", false, {"Frame 3", "c.jpg", "Starts at 1:05"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        const TCellTexts t = GetThumbCellTexts(c.mode, 2, "c.jpg", c.time, 64.6, c.showNames);
        EXPECT_EQ(t.Caption, c.expected.Caption);
        EXPECT_EQ(t.Line1, c.expected.Line1);
        EXPECT_EQ(t.Line2, c.expected.Line2);
    }
}

// The display rectangle is in thousandths of the picture, so the shape judged is picture size
// times rectangle. Some formats lie close together, 352x240 at 1.467 and 720x480 at 1.5 for
// example, so the tolerance in GetCropFormat cannot be widened freely.
TEST(GridTextsTest, CropTable)
{
    struct Case
    {
        const char *name;
        int w, h;
        TRect display;
        QString expected;
    };
    const TRect whole{0, 0, 1000, 1000};
    const Case cases[] = {
        {"720x480", 720, 480, whole, "Cropped for DVD (NTSC)"},
        {"720x576", 720, 576, whole, "Cropped for DVD (PAL)"},
        {"16:9", 1600, 900, whole, "Cropped for Widescreen DVD"},
        {"4:3", 800, 600, whole, "Cropped for SVCD/Screen"},
        {"VCD NTSC 352x240", 352, 240, whole, "Cropped for VCD (NTSC)"},
        {"VCD PAL 352x288", 352, 288, whole, "Cropped for VCD (PAL)"},
        {"uncropped", 720, 480, TRect(), "Not Cropped"},
        {"square", 500, 500, whole, "Not Cropped"},
        {"half of a square picture", 1000, 1000, TRect{0, 0, 1000, 667}, "Cropped for DVD (NTSC)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TFrameCrop crop =
            GetCropFormat({.PictureWidth = c.w, .PictureHeight = c.h, .DisplayRect = c.display});
        EXPECT_EQ(GetCropFormatText(crop.Format, crop.Ntsc), c.expected);
    }
    // The custom effect's start rectangle is judged before the display rectangle.
    TFrameCropGeometry custom{
        .PictureWidth = 1600, .PictureHeight = 900, .MotionEffect = TMotionEffectId::Custom};
    // The whole 1600x900 picture is 16:9, while 450 thousandths of its width is 720 by 900, a
    // ratio of 0.8 that fits no format. The expected widescreen result can therefore only come
    // from the start rectangle.
    custom.StartRect = TRect{0, 0, 1000, 1000};
    custom.DisplayRect = TRect{0, 0, 450, 1000};
    EXPECT_EQ(GetCropFormat(custom).Format, TCropFormat::WidescreenDVD);
    // With an empty start rectangle the end rectangle is next in line. It is now the one at 0.8
    // and the display rectangle the one at 16:9, so NotCropped shows that the display rectangle
    // was not used.
    custom.StartRect = TRect();
    custom.EndRect = TRect{0, 0, 450, 1000};
    custom.DisplayRect = TRect{0, 0, 1000, 1000};
    EXPECT_EQ(GetCropFormat(custom).Format, TCropFormat::NotCropped);
}

class GridSessionTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        session = MakeSession();
        // Frames without a time of their own take this delay, which is where the "5 sec *" texts
        // in these tests come from.
        session->Project().DefaultDelay = 5;
    }
    std::unique_ptr<TMainSession> session;
};

TEST_F(GridSessionTest, ShowFilenameFillsTheDefaultTimeOnlyInSmallThumbnails)
{
    const TSettingsScope settings;
    // With file names switched off the caption turns into the frame number, although the file name
    // is what gets passed in.
    AppSettings().ShowFilenamesInGrid = false;
    session->Files().AppendFrame(path("a.jpg"));
    session->Files().AppendFrame(path("b.jpg"));
    session->Files().AppendFrame(path("c.jpg"));
    // Only c.jpg has its own time. b.jpg stays on the project's default, so the two differ in
    // whether mode 2 adds a time to the caption.
    session->FrameRecords().SetDisplayTime(path("c.jpg"), 7);

    // The three strings are passed in and rewritten in place. The placeholders x and y must be
    // gone after a mode that fills the lines.
    QString caption = "b.jpg", line1 = "x", line2 = "y";
    ThumbgridShowFilename(*session, 1, 1, path("b.jpg"), caption, line1, line2);
    EXPECT_EQ(caption, "Frame 2");
    EXPECT_EQ(line1, "5 sec *");
    EXPECT_TRUE(line2.startsWith("Starts at "));

    caption = "b.jpg";
    // Mode 2 leaves out a time that is merely the default, while mode 1 above showed it with the
    // asterisk.
    ThumbgridShowFilename(*session, 2, 1, path("b.jpg"), caption, line1, line2);
    EXPECT_EQ(caption, "Frame 2");
    caption = "c.jpg";
    ThumbgridShowFilename(*session, 2, 2, path("c.jpg"), caption, line1, line2);
    EXPECT_EQ(caption, "Frame 3  (7 sec)");

    caption = "c.jpg", line1 = "keep", line2 = "keep";
    // These two modes have no cell texts of their own, so the caller's caption and first line must
    // come back as they were.
    for (int mode : {0, 5}) {
        ThumbgridShowFilename(*session, mode, 2, path("c.jpg"), caption, line1, line2);
        EXPECT_EQ(caption, "c.jpg");
        EXPECT_EQ(line1, "keep");
    }
}

// Each layout entry is a column number and a width. The result keeps the order of the layout and
// not that of the numbers, as column 4 at the end shows.
TEST_F(GridSessionTest, HeadingRowAndFrameRowColumns)
{
    session->Files().AppendFrame(path("a.jpg"));
    // The video stands between a.jpg and b.jpg on purpose: it gives one row for the video itself
    // and one for the picture that follows it.
    session->Files().AppendFrame(path("v.avi"));
    session->Files().AppendFrame(path("b.jpg"));
    session->Files().AppendFrame(path("c.jpg"));
    session->Project().SlideshowFadeInOut = 3;
    session->Project().FrameCaptions.CaptionType = 4;
    TVtlFrameRecords &r = session->FrameRecords();
    r.SetCaption(path("c.jpg"), "Sunset");
    r.SetTransitionEffect(path("c.jpg"), 4);
    r.SetTransitionTime(path("c.jpg"), 3);
    r.SetMotionEffectID(path("c.jpg"), 2);

    // The malformed entry still yields a field, with empty text and width 0. Dropping it would
    // shift the columns after it, and the index 4 used for the transition below would point
    // elsewhere.
    QStringList layout{"0:40", "1:150", "3:80", "bad", "5:200", "7:100", "9:100", "4:90"};
    const TArrayTextFields heading =
        ThumbGridGetTextFields(*session, HeadingRowIndex, QString(), layout, false);
    QStringList texts;
    QList<int> widths;
    for (const TTextFieldRecord &f : heading)
        texts << f.Text, widths << f.Width;
    EXPECT_EQ(texts, QStringList({"Frame", "Filename", "Display Time", "", "Transition Effect", "Caption",
                                  "Folder", "Motion Effect"}));
    EXPECT_EQ(widths, QList<int>({40, 150, 80, 0, 200, 100, 100, 90}));

    const auto row = [&](int index, const QString &file) {
        QStringList out;
        for (const TTextFieldRecord &f : ThumbGridGetTextFields(*session, index, file, layout, true))
            out << f.Text;
        return out;
    };
    // No display time was set for c.jpg, hence the default with its asterisk. The file name column
    // drops the extension here.
    EXPECT_EQ(row(3, path("c.jpg")),
              QStringList({"4", "c", "5 sec *", "", GetTransitionName(4) + " for 3 Sec.", "Sunset",
                           path("") + "/", GetMotionEffectName(NamedMotionEffect(2))}));
    // Neither picture has a transition set, so the text depends on the position: the first frame
    // tells about the show's fade, and a frame behind a video says why it has none.
    EXPECT_EQ(row(0, path("a.jpg")).at(4), "Fade In");
    EXPECT_EQ(row(2, path("b.jpg")).at(4), "None (Follows Video)");
    // A video has no effect, transition or caption texts.
    const QStringList video = row(1, path("v.avi"));
    EXPECT_EQ(video.at(4), "");
    EXPECT_EQ(video.at(5), "");
    EXPECT_EQ(video.at(7), "");
    session->Project().SlideshowFadeInOut = 2;
    EXPECT_EQ(row(0, path("a.jpg")).at(4), "None");

    // An empty layout is filled in by the call with the standard columns, so the caller must pass
    // a list that can be changed and finds the columns used in it afterwards.
    QStringList empty;
    EXPECT_EQ(ThumbGridGetTextFields(*session, HeadingRowIndex, QString(), empty, false).size(), 6u);
    EXPECT_EQ(empty, BuildDetailsColumnList());
}

TEST_F(GridSessionTest, CaptionColumnShowsTheCaptionTheShowPutsOnTheFrame)
{
    session->Files().AppendFrame(path("c.jpg"));
    session->FrameRecords().SetCaption(path("c.jpg"), "Sunset");
    QStringList layout{"7:100"};
    struct Case
    {
        TCaptionType type;
        QString expected;
    };
    // While the show puts no captions on its frames, the column is empty: the frame's own caption
    // would show something the show never shows.
    for (const Case &c : {Case{TCaptionType::None, ""}, Case{TCaptionType::Own, "Sunset"},
                          Case{TCaptionType::FileName, "c.jpg"}}) {
        SCOPED_TRACE(CaptionTypeCode(c.type));
        session->Project().FrameCaptions.CaptionType = CaptionTypeCode(c.type);
        const TArrayTextFields row = ThumbGridGetTextFields(*session, 0, path("c.jpg"), layout, false);
        // Has to stop the test before row[0] is read, since indexing an empty result would be
        // undefined.
        ASSERT_EQ(row.size(), 1u);
        EXPECT_EQ(row[0].Text, c.expected);
    }
}

// The flag chooses between the cached text and a fresh one. After the display rectangle changes, a
// cached lookup goes on giving the old text until it is asked for without the cache.
TEST_F(GridSessionTest, CropRatioTextOfAPictureIsCached)
{
    const QString file = path("wide.png");
    ASSERT_TRUE(FilledImage(720, 480).save(file));
    session->Files().AppendFrame(file);
    // Clears an entry that may be left under this path, so the first lookup has to work out the
    // text and store it.
    FileInformationCache().Remove(file);
    EXPECT_EQ(GetCropRatioText(*session, file, true), "Not Cropped");
    session->FrameRecords().SetDisplayRect(file, TRect{0, 0, 1000, 1000});
    EXPECT_EQ(GetCropRatioText(*session, file, true), "Not Cropped"); // from the cache
    EXPECT_EQ(GetCropRatioText(*session, file, false), "Cropped for DVD (NTSC)");
    EXPECT_EQ(GetCropRatioText(*session, path("nothing.png"), false), "Unknown");
    FileInformationCache().Remove(file);
}

TEST(ChapterMarkTest, MarksPerDisplayMode)
{
    const QRect rect(0, 0, 60, 80);
    const auto draw = [&](int mode) {
        QImage image = FilledImage(60, 80);
        QPainter p(&image);
        DrawChapterMark(p, rect, mode, Qt::white);
        // Painting has to be finished before the image is returned, because an image must not be
        // handed on while a painter is still active on it.
        p.end();
        return image;
    };
    EXPECT_TRUE(InkBounds(draw(0)).isEmpty());

    const QImage thumbs = draw(2);
    const QRect ink = InkBounds(thumbs);
    // Left and right both at 0 mean a line one pixel wide along the left edge. It starts at 20, a
    // quarter of the height of 80, and runs to 59 or below.
    EXPECT_EQ(ink.left(), 0);
    EXPECT_EQ(ink.right(), 0);
    EXPECT_EQ(ink.top(), 20);
    EXPECT_GE(ink.bottom(), 59);

    const QImage strip = draw(4);
    // The thresholds pick out clearly red pixels only, so the black ones between the dots do not
    // count. The bounds still span the line, as they reach from the first dot to the last.
    const QRect red = PixelBounds(strip, [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 50; });
    EXPECT_EQ(red.top(), 0);
    EXPECT_EQ(red.bottom(), 0);
    EXPECT_GT(red.width(), 50);
    int dark = 0;
    for (int x = 0; x < 60; ++x)
        dark += strip.pixel(x, 0) == qRgb(0, 0, 0) ? 1 : 0;
    EXPECT_GT(dark, 0); // dotted over black
}

} // namespace
} // namespace vtl::test
