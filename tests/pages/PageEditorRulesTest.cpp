/*
 * Checks the rules behind the page editor's dialogs without opening any of them: colour text, the
 * background choice, reveal modes and their preview timing, label style edits with cancel, and the
 * clip-art catalogue. The rules work on plain values or objects passed in, so most tests build a
 * state, make one change and compare the fields that should follow. The preview schedule gets its
 * time as an argument and runs without a real clock. The catalogue tests build a folder tree in a
 * temporary directory.
 */
#include "TestSupport.h"

#include "pages/BackgroundChoice.h"
#include "pages/ClipArtCatalog.h"
#include "pages/HTMLColor.h"
#include "pages/LabelStyleEdit.h"
#include "pages/RevealRules.h"

#include <QDir>

using namespace vtl;
using namespace vtl::test;

namespace {

TEST(HTMLColor, Table)
{
    struct Case
    {
        QString text;
        TColor colour;
    };
    // A TColor keeps red in its lowest byte, so the pairs of digits swap ends: #123456 is
    // 0x563412. Lower-case digits are read too.
    const Case cases[] = {
        {"#FF0000", clRed},   {"#00FF00", clLime},   {"#0000FF", clBlue},   {"#FFFFFF", clWhite},
        {"#000000", clBlack}, {"#123456", 0x563412}, {"#ff8000", 0x0080FF},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(HTMLColorToColor(c.text), c.colour) << c.text.toStdString();
        // Writing gives upper-case digits whatever the case read, hence the toUpper on the
        // expected text.
        EXPECT_EQ(ColorToHTMLColor(c.colour), c.text.toUpper());
    }
    // Several of these have the right length of seven, so length alone is not enough: a space or a
    // minus sign that a lenient number parser might take must also give clNone.
    for (const QString bad : {"#GG0000", "#12 456", "#-10000", "FF0000", "#FFF", ""})
        EXPECT_EQ(HTMLColorToColor(bad), clNone) << bad.toStdString();
    // A system colour is resolved before it is written.
    EXPECT_EQ(ColorToHTMLColor(clBtnFace), ColorToHTMLColor(ColorToRGB(clBtnFace)));
}

TEST(HTMLColor, WhiteMinusWorksOnResolvedColours)
{
    EXPECT_EQ(WhiteMinusColor(clWhite), clBlack);
    // Each channel is taken from 255: 0x10 gives 0xEF, 0x20 gives 0xDF and 0x30 gives 0xCF.
    EXPECT_EQ(WhiteMinusColor(0x102030), 0xEFDFCF);
    // No raw code arithmetic: clNone is not a colour and counts as black.
    EXPECT_EQ(WhiteMinusColor(clNone), clWhite);
    EXPECT_EQ(WhiteMinusColor(clBtnFace), 0xFFFFFF - ColorToRGB(clBtnFace));
}

TEST(BackgroundChoice, Rules)
{
    {
        SCOPED_TRACE("white and white with a gradient style: the second turns black");
        TBackgroundChoice c{TBackgroundSource::Color, SingleColorStyle, clWhite, clWhite, {},
                            TTextureDrawMethod::Tile};
        // A gradient from white to white would show nothing, so choosing the style also has to
        // change a colour.
        ChangeBackgroundStyle(c, 3);
        EXPECT_EQ(c.Style, 3);
        EXPECT_EQ(c.Color2, clBlack);
        // The direction is one less than the style index here, so style 3 gives direction 2.
        EXPECT_EQ(BackgroundGradientDirection(c), 2);
    }
    {
        SCOPED_TRACE("second colour equal to the first under a gradient: Single Color");
        TBackgroundChoice c{TBackgroundSource::Color, 2, clRed, clBlue, {}, TTextureDrawMethod::Tile};
        // The colour and the style are kept consistent from both sides: equal colours cannot stay
        // a gradient, and different ones, as in the next block, cannot stay a single colour.
        ChangeBackgroundColour(c, TBackgroundColour::Second, clRed);
        EXPECT_EQ(c.Style, SingleColorStyle);
        EXPECT_EQ(BackgroundStyleNames().at(c.Style), "Single Color");
    }
    {
        SCOPED_TRACE("different colours under Single Color: Vertical Gradient");
        TBackgroundChoice c{TBackgroundSource::Color, SingleColorStyle, clRed, clRed, {},
                            TTextureDrawMethod::Tile};
        ChangeBackgroundColour(c, TBackgroundColour::Second, clBlue);
        EXPECT_EQ(BackgroundStyleNames().at(c.Style), "Vertical Gradient");
    }
    {
        SCOPED_TRACE("first colour under Single Color: the second follows");
        // The source starts as Texture, so this also shows that picking a colour switches the
        // source back to Color.
        TBackgroundChoice c{TBackgroundSource::Texture, SingleColorStyle, clRed, clRed, {},
                            TTextureDrawMethod::Tile};
        ChangeBackgroundColour(c, TBackgroundColour::First, clGreen);
        EXPECT_EQ(c.Color2, clGreen);
        EXPECT_EQ(c.Source, TBackgroundSource::Color);
    }
    {
        SCOPED_TRACE("a layout chosen while Color is checked: Texture");
        TBackgroundChoice c{TBackgroundSource::Color, SingleColorStyle, clRed, clRed, "/t.jpg",
                            TTextureDrawMethod::Tile};
        ChangeBackgroundLayout(c, TTextureDrawMethod::Stretch);
        EXPECT_EQ(c.Source, TBackgroundSource::Texture);
        EXPECT_EQ(DefaultBackgroundText(c), "/t.jpg");
        // The text follows the source only: the same choice gives its file name under Texture and
        // its first colour as HTML text under Color.
        c.Source = TBackgroundSource::Color;
        EXPECT_EQ(DefaultBackgroundText(c), "#FF0000");
    }
}

TEST(RevealRules, EveryObjectStaysVisibleSomewhere)
{
    // Both toggles start from the same mode; start and end are the two separate results, not a
    // sequence.
    struct Case
    {
        TRevealMode mode;
        bool checked;
        TRevealMode start, end;
    };
    // Clearing the only box that is set moves the object to the other end: StartOnly with the
    // start box cleared becomes EndOnly. Setting the missing box gives Both.
    const Case cases[] = {
        {TRevealMode::Both, false, TRevealMode::EndOnly, TRevealMode::StartOnly},
        {TRevealMode::StartOnly, false, TRevealMode::EndOnly, TRevealMode::StartOnly},
        {TRevealMode::EndOnly, false, TRevealMode::EndOnly, TRevealMode::StartOnly},
        {TRevealMode::StartOnly, true, TRevealMode::StartOnly, TRevealMode::Both},
        {TRevealMode::EndOnly, true, TRevealMode::Both, TRevealMode::EndOnly},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ToggleShownAtStart(c.mode, c.checked), c.start);
        EXPECT_EQ(ToggleShownAtEnd(c.mode, c.checked), c.end);
    }
    // Three modes by two box states is every input, so the rule that an object shows at one end at
    // least is checked completely for both toggles.
    for (TRevealMode m : {TRevealMode::Both, TRevealMode::StartOnly, TRevealMode::EndOnly})
        for (bool checked : {false, true}) {
            const TRevealMode a = ToggleShownAtStart(m, checked), b = ToggleShownAtEnd(m, checked);
            EXPECT_TRUE(ShownAtStart(a) || ShownAtEnd(a));
            EXPECT_TRUE(ShownAtStart(b) || ShownAtEnd(b));
        }
}

TEST(RevealRules, PreviewTimingOnAManualClock)
{
    // Of 5 seconds a share of 0.2 is taken off, leaving 5 x 0.8 = 4 seconds of transition; with a
    // share of 0 the full 5000 ms remain.
    const TRevealPreviewTiming t = RevealPreviewTiming(5, 0.2);
    EXPECT_EQ(t.TransitionMs, 4000);
    EXPECT_EQ(t.RepeatMs, 6000);
    EXPECT_EQ(RevealPreviewTiming(5, 0).TransitionMs, 5000);

    TRevealPreviewSchedule schedule;
    std::vector<int> runs;
    schedule.OnRun = [&runs](int ms) { runs.push_back(ms); };
    // A request is not run at once but 125 ms later, so 1124 is one millisecond too early and 1125
    // is due.
    schedule.Request(1000);
    EXPECT_FALSE(schedule.Advance(1124, 5, 0.2));
    EXPECT_TRUE(schedule.Advance(1125, 5, 0.2));
    // The next run counts from the time of this one plus RepeatMs, so it falls at 7125. Both runs
    // hand the transition time, 4000, to OnRun, not the repeat time.
    EXPECT_EQ(schedule.DueAt(), 1125 + 6000);
    EXPECT_FALSE(schedule.Advance(7124, 5, 0.2));
    EXPECT_TRUE(schedule.Advance(7125, 5, 0.2));
    EXPECT_EQ(runs, (std::vector<int>{4000, 4000}));
    // Stopping drops the pending run, so even a time far past it starts nothing.
    schedule.Stop();
    EXPECT_FALSE(schedule.Advance(100000, 5, 0.2));
}

TEST(LabelStyleEdit, CancelRestoresEveryFieldAndEachButtonsOwnStyle)
{
    // The three buttons differ in font and colour, so a cancel that gave them all the same style
    // would be noticed.
    auto button = [](const QString &caption, const QString &fontName, TColor colour) {
        TVtlLabel l;
        l.SetLabelType(pltDVDButton);
        l.Caption = caption;
        l.Font = QFont(fontName);
        l.Font.setPointSize(20);
        l.FontColor = colour;
        return l;
    };
    TVtlLabel edited = button("Play", "DejaVu Sans", clWhite);
    edited.SetTextShadowStyle(_tssDropShadow);
    edited.SetTextShadowColor(clBlue);
    edited.SetTextAngle(15);
    edited.Bounds = QRect(10, 20, 100, 40);
    edited.DVDButtonLinkIndex = 2;
    TVtlLabel other1 = button("Scenes", "DejaVu Serif", clYellow);
    TVtlLabel other2 = button("Extras", "DejaVu Sans Mono", clAqua);
    other2.SetBackgroundColor(clNavy);
    // The styles are captured before the edit object exists and before any change, as they are the
    // reference for the comparison after Cancel.
    const TLabelStyle before = CaptureLabelStyle(edited);
    const TLabelStyle before1 = CaptureLabelStyle(other1);
    const TLabelStyle before2 = CaptureLabelStyle(other2);

    // The edited label is also in the list of all buttons, and it must come back right although it
    // is reached both ways.
    TLabelStyleEdit edit(edited, {&edited, &other1, &other2});
    TLabelStyle changed = before;
    changed.Font = QFont("DejaVu Serif Condensed");
    changed.FontColor = clRed;
    changed.BackgroundColor = clGreen;
    changed.Shadow = _tssTextOutline;
    changed.ShadowColor = clMaroon;
    changed.Angle = 90;
    // The second argument extends the style to every button in the list, which other1 confirms
    // below.
    edit.Apply(changed, true);
    // These changes go straight to the label and not through Apply, so Cancel can undo them only
    // from what the edit object recorded when it was made.
    edited.SetCaptionRaw("New//text");
    edited.Alignment = taRightJustify;
    edited.DVDButtonLinkIndex = -2;
    edited.Bounds = QRect(0, 0, 5, 5);
    EXPECT_EQ(CaptureLabelStyle(other1), changed);
    EXPECT_TRUE(edit.AppliedToAll());

    edit.Cancel();
    EXPECT_EQ(CaptureLabelStyle(edited), before);
    EXPECT_EQ(CaptureLabelStyle(other1), before1);
    EXPECT_EQ(CaptureLabelStyle(other2), before2);
    EXPECT_EQ(edited.Caption, "Play");
    EXPECT_EQ(edited.DVDButtonLinkIndex, 2);
    EXPECT_EQ(edited.Bounds, QRect(10, 20, 100, 40));
    // The alignment was never set by the test, so left is the label's default that Cancel has to
    // bring back.
    EXPECT_EQ(edited.Alignment, taLeftJustify);
}

class ClipArtCatalogTest : public TempDirTest
{};

// The tree holds one example of each thing to leave out: a picture in the root, a hidden folder, a
// metafile and a text file.
TEST_F(ClipArtCatalogTest, AllClipArtListsOnlyTheSubFoldersPictures)
{
    const QString root = path("ClipArt");
    QDir().mkpath(root + "/Animals/Birds");
    QDir().mkpath(root + "/Stars");
    QDir().mkpath(root + "/.hidden");
    const QImage image = FilledImage(8, 8, qRgb(255, 0, 0));
    image.save(root + "/loose.png");
    image.save(root + "/Animals/cat.png");
    image.save(root + "/Animals/Birds/owl.png");
    image.save(root + "/.hidden/secret.png");
    image.save(root + "/Stars/star.png");
    writeAll(root + "/Stars/star.wmf", "metafile");
    writeAll(root + "/Stars/notes.txt", "x");

    EXPECT_EQ(ClipArtCategories(root), (QStringList{"All Clip Art", "Animals", "Stars"}));
    EXPECT_EQ(
        ClipArtFiles(root, AllClipArtCategory),
        (QStringList{root + "/Animals/cat.png", root + "/Animals/Birds/owl.png", root + "/Stars/star.png"}));
    // A named category lists its own folder only, so the owl in Birds appears under All Clip Art
    // but not under Animals.
    EXPECT_EQ(ClipArtFiles(root, "Animals"), (QStringList{root + "/Animals/cat.png"}));
    // A category name that climbs out of the root gives nothing instead of listing a foreign
    // folder.
    EXPECT_TRUE(ClipArtFiles(root, "../..").isEmpty());
    // Without the root folder even the All Clip Art entry is left out.
    EXPECT_TRUE(ClipArtCategories(path("missing")).isEmpty());
}

// The pictures of all folders come mixed, in the natural order of their names: numbers by value.
TEST_F(ClipArtCatalogTest, AllClipArtIsInTheNaturalOrderOfTheFileNames)
{
    const QString root = path("ClipArt");
    QDir().mkpath(root + "/A");
    QDir().mkpath(root + "/B");
    const QImage image = FilledImage(8, 8, qRgb(0, 0, 255));
    // Plain byte order would put Zebra first and x10 before x2. The expected order ignores case
    // and compares 2 with 10 as numbers, across both folders.
    for (const char *file : {"/A/x10.png", "/A/Zebra.png", "/B/x2.png", "/B/apple.png"})
        image.save(root + file);
    EXPECT_EQ(
        ClipArtFiles(root, AllClipArtCategory),
        (QStringList{root + "/B/apple.png", root + "/B/x2.png", root + "/A/x10.png", root + "/A/Zebra.png"}));
}

} // namespace
