/*
 * Draws pages through the page renderer in each of its kinds and checks the pixels and the DVD
 * button lists. The fixture fills a menu page, a test changes it if needed, and Render gives back
 * the picture of one kind. Areas with known contents are checked by counting the pixels near a
 * colour. The Select and Highlight kinds also leave the button rectangles and commands as text on
 * the page, so a test has to render one of them before it reads those lists. Other tests cover
 * page pictures, which are loaded from files, and the memory settings, which are global and are
 * put back afterwards.
 */
#include "AnsweringHost.h"
#include "PageFixtures.h"

#include "model/Globals.h"
#include "pages/MenuButtons.h"
#include "pages/PageFile.h"
#include "pages/PageImageLoading.h"
#include "pages/PageRenderer.h"
#include "platform/Dialogs.h"

#include <QPainter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

using namespace vtl;
using namespace vtl::test;

namespace {

// Sets the alpha to opaque, as Colours does, because a QRgb is compared with its alpha byte and
// equal colours would otherwise differ.
QRgb Rgb(TColor c)
{
    return ColorToQColor(c).rgb() | 0xFF000000u;
}

// Collects the distinct colours of the area, or of the whole picture when no area is given. This
// lets a test require that a picture has certain colours and no others, blended edges included.
QSet<QRgb> Colours(const QImage &image, const QRect &area = QRect())
{
    QSet<QRgb> set;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRect r = area.isNull() ? rgb.rect() : area.intersected(rgb.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            set.insert(rgb.pixel(x, y) | 0xFF000000u);
    return set;
}

// Compares each channel on its own. With a tolerance of 40, a grey of 128 is near 100, 160, 128
// but not near 128, 128, 170.
bool Near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Pixels of the area near the colour.
int CountNear(const QImage &image, const QRect &area, QRgb colour, int tolerance = 40)
{
    // The area is cut to the picture first, so parts that lie outside it are not counted and
    // pixel() is not asked for positions that do not exist.
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (Near(image.pixel(x, y), colour, tolerance))
                ++n;
    return n;
}

QRect Scaled(const QRect &r, double f)
{
    return QRect(int(r.left() * f), int(r.top() * f), int(r.width() * f), int(r.height() * f));
}

TEST(MenuButtons, ScaleTable)
{
    struct Case
    {
        TRect in;
        float fx, fy;
        int frameHeight;
        TRect out;
    };
    // Rows are widened to even numbers: a top of 37 goes up to 36 and a bottom of 101 down to 102.
    // Everything is then kept within 720 columns and the frame height, so 577 becomes 576 on PAL
    // and 500 becomes 480 on NTSC.
    const Case cases[] = {
        {{10, 37, 100, 101}, 1, 1, PALFrameHeight, {10, 36, 100, 102}},
        {{10, 20, 100, 577}, 1, 1, PALFrameHeight, {10, 20, 100, 576}},
        {{-3, -7, 725, 40}, 1, 1, PALFrameHeight, {0, 0, 720, 40}},
        {{10, 20, 100, 500}, 1, 1, NTSCFrameHeight, {10, 20, 100, 480}},
        {{10, 20, 100, 479}, 1, 1, NTSCFrameHeight, {10, 20, 100, 480}},
        {{5, 5, 15, 15}, 0.5f, 0.5f, PALFrameHeight, {2, 2, 8, 8}}, // 2.5 -> 2, 7.5 -> 8 (halves to even)
        {{100, 100, 300, 200}, 2, 2, PALFrameHeight, {200, 200, 600, 400}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ScaleDVDButtonRect(c.in, c.fx, c.fy, c.frameHeight), c.out)
            << c.in.Left << "," << c.in.Top << "," << c.in.Right << "," << c.in.Bottom;
}

TEST(MenuButtons, SpumuxAndDvdauthorLines)
{
    EXPECT_EQ(FormatSpumuxButton({10, 36, 100, 102}),
              QStringLiteral("<button x0=\"10\" y0=\"36\" x1=\"100\" y1=\"102\"/>"));
    struct Case
    {
        int link;
        bool playAll;
        QString text;
    };
    // Without a play-all button on the menu no command touches g4. With one, link -1 sets it to 1
    // and starts at title 1, and an ordinary link sets it to 0 so that an earlier choice does not
    // stay in force.
    const Case cases[] = {
        {3, false, QStringLiteral("<button> jump title 3 chapter  1; </button>")},
        {-1, true, QStringLiteral("<button>g4=1; jump title 1 chapter  1; </button>")},
        {3, true, QStringLiteral("<button>g4=0; jump title 3 chapter  1; </button>")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatDVDMenuButtonCommand(c.link, c.playAll), c.text) << c.link;
    EXPECT_TRUE(IsDiscButtonLink(1));
    EXPECT_TRUE(IsDiscButtonLink(-1));
    EXPECT_FALSE(IsDiscButtonLink(0));
    EXPECT_FALSE(IsDiscButtonLink(-2));
}

// The renderer refers to the page, so the page is declared first: members are built in this order
// and destroyed in the reverse one.
class PageRenderTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, because the photo is written into the test's temporary
        // folder.
        TempDirTest::SetUp();
        photo = MakeJpeg(tempDir.path(), 1, {800, 600}, QColor(30, 90, 160));
        FillMenuPage(page, photo);
    }
    QImage Render(TPageRenderKind kind, int w, int h)
    {
        TPageRenderOptions o;
        o.Width = w;
        o.Height = h;
        o.Kind = kind;
        // Above the 720 columns of a DVD frame the menu frame is given as well, for example 1440
        // by 1152 at double size.
        if (w > 720)
            o.MenuFrame = QSize(w, h);
        return renderer.RenderToBitmap(o);
    }
    QString photo;
    TPageSurface page{720, 576};
    TPageRenderer renderer{page};
};

// Draws the same menu page at one and two times its size and checks in each kind which of its
// parts are there: the photo, the shape, the title and the buttons.
TEST_F(PageRenderTest, EveryKindAtBothSizes)
{
    const QRgb photoColour = qRgb(30, 90, 160);
    const QRgb shape = Rgb(FixtureShapeColor);
    const QRgb text = Rgb(FixtureTextColor);
    const QRgb button = Rgb(FixtureButtonColor);
    for (const int scale : {1, 2}) {
        const int w = 720 * scale;
        const int h = 576 * scale;
        // Four pixels are taken off each side, so the edge of the shape stays outside and the
        // whole area can be required to have its colour.
        const QRect shapeArea = Scaled(FixtureShapeRect.adjusted(4, 4, -4, -4), scale);
        const QRect titleArea = Scaled(FixtureTitleRect, scale);
        const QRect buttonArea = Scaled(QRect(300, 200, 180, 210), scale);
        const QRect corner(0, 0, 20 * scale, 20 * scale);
        SCOPED_TRACE(w);

        const QImage page0 = Render(TPageRenderKind::Page, w, h);
        ASSERT_EQ(page0.size(), QSize(w, h));
        // The photo comes from a JPEG and is scaled, so its colour may be off by a few levels.
        EXPECT_EQ(CountNear(page0, corner, photoColour, 12), corner.width() * corner.height());
        EXPECT_EQ(CountNear(page0, shapeArea, shape, 2), shapeArea.width() * shapeArea.height());
        // The limits grow with the area: 100 text pixels at single size and 400 at double size.
        EXPECT_GT(CountNear(page0, titleArea, text, 10), 100 * scale * scale);
        EXPECT_GT(CountNear(page0, buttonArea, button, 10), 50 * scale * scale);

        const QImage initial = Render(TPageRenderKind::Initial, w, h);
        EXPECT_EQ(CountNear(initial, titleArea, text, 60), 0); // the title comes with the reveal
        EXPECT_EQ(CountNear(initial, shapeArea, shape, 2), shapeArea.width() * shapeArea.height());
        EXPECT_GT(CountNear(initial, buttonArea, button, 10), 50 * scale * scale);

        const QImage mask = Render(TPageRenderKind::Transparency, w, h);
        ASSERT_EQ(mask.size(), QSize(w, h));
        const QSet<QRgb> maskColours = Colours(mask);
        // Exactly two colours, so the letters in the mask have hard edges. The title is the one
        // object of this page that comes in with the reveal.
        EXPECT_EQ(maskColours, (QSet<QRgb>{Rgb(TransparencyKeyColor), text}));

        const QImage noButtons = Render(TPageRenderKind::NoButtons, w, h);
        // A check that nothing is there uses a wide tolerance, so even blended traces of a button
        // would be found. Checks that something is there use a narrow one.
        EXPECT_EQ(CountNear(noButtons, buttonArea, button, 60), 0);
        EXPECT_GT(CountNear(noButtons, titleArea, text, 10), 100 * scale * scale);
        EXPECT_EQ(CountNear(noButtons, shapeArea, shape, 2), shapeArea.width() * shapeArea.height());

        for (const TPageRenderKind kind : {TPageRenderKind::Select, TPageRenderKind::Highlight}) {
            const QImage overlay = Render(kind, w, h);
            ASSERT_EQ(overlay.size(), QSize(w, h));
            const QRgb mark =
                Rgb(kind == TPageRenderKind::Select ? FixtureSelectColor : FixtureHighlightColor);
            // The overlays too must be free of blended colours: black around the buttons, the
            // clear colour, and the one colour of the mark.
            EXPECT_EQ(Colours(overlay), (QSet<QRgb>{qRgb(0, 0, 0), Rgb(MenuOverlayClearColor), mark}));
            EXPECT_GT(CountNear(overlay, buttonArea, mark, 0), 100);
            EXPECT_EQ(CountNear(overlay, corner, qRgb(0, 0, 0), 0), corner.width() * corner.height());
            // The count stays at 3 although the overlays are drawn four times in this test, so
            // each drawing has to build the lists anew and not add to them.
            EXPECT_EQ(page.MenuButtonLines.count(QStringLiteral("<button x0=")), 3);
            EXPECT_EQ(page.MenuCommandLines,
                      QStringLiteral("<button> jump title 1 chapter  1; </button>\r\n"
                                     "<button> jump title 2 chapter  1; </button>\r\n"
                                     "<button> jump title 3 chapter  1; </button>\r\n"));
        }
    }
}

// Each reveal mode decides which pictures of the reveal an object is in: the page before it, the
// finished page (and the menu picture without buttons), and the mask of what comes in.
TEST_F(PageRenderTest, EachRevealModePutsAnObjectInItsPictures)
{
    // Removes the objects of the menu, so that the three shapes below are the whole content of the
    // page.
    page.Clear();
    struct Case
    {
        TRevealMode Mode;
        TColor Colour;
        bool Initial, Finished, Mask;
    };
    // The colours are TColor values, thus red, green and blue in this order. The mask holds what
    // comes in, which leaves EndOnly as the one mode that shows in it.
    const Case cases[] = {{TRevealMode::Both, 0x0000FF, true, true, false},
                          {TRevealMode::StartOnly, 0x00FF00, true, false, false},
                          {TRevealMode::EndOnly, 0xFF0000, false, true, true}};
    int left = 20;
    for (const Case &c : cases) {
        TQShape shape;
        shape.SetShape(jstRectangle);
        shape.SetPen(TQShapePen{c.Colour, 1, Qt::SolidLine});
        shape.SetBrush(TQShapeBrush{c.Colour, Qt::SolidPattern});
        shape.SetBounds(QRect(left, 100, 100, 100));
        page.Add(std::move(shape)).SetRevealEffectMode(c.Mode);
        left += 200;
    }
    struct Picture
    {
        TPageRenderKind Kind;
        // Points to the column of the case table that holds for this picture, so one loop can
        // check all four kinds.
        bool Case::*Shown;
    };
    const Picture pictures[] = {{TPageRenderKind::Initial, &Case::Initial},
                                {TPageRenderKind::Page, &Case::Finished},
                                {TPageRenderKind::NoButtons, &Case::Finished},
                                {TPageRenderKind::Transparency, &Case::Mask}};
    for (const Picture &p : pictures) {
        const QImage image = Render(p.Kind, 720, 576);
        left = 20;
        for (const Case &c : cases) {
            // Ten pixels inside the shape on every side. Its 6400 pixels must all have the colour
            // or none of them.
            const QRect inside(left + 10, 110, 80, 80);
            const int area = inside.width() * inside.height();
            EXPECT_EQ(CountNear(image, inside, Rgb(c.Colour), 2), c.*p.Shown ? area : 0)
                << "kind " << int(p.Kind) << ", mode " << RevealModeCode(c.Mode);
            left += 200;
        }
    }
}

TEST_F(PageRenderTest, ButtonRectanglesFollowTheButtonsAndRowsOrderThem)
{
    (void)Render(TPageRenderKind::Highlight, 720, 576);
    // The last line ends with a line break too, so the empty part after it has to be skipped.
    const QStringList lines = page.MenuButtonLines.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    const QRegularExpression re(QStringLiteral("x0=\"(\\d+)\" y0=\"(\\d+)\" x1=\"(\\d+)\" y1=\"(\\d+)\""));
    int lastTop = -1;
    for (const QString &line : lines) {
        const auto m = re.match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        const int x0 = m.captured(1).toInt();
        const int y0 = m.captured(2).toInt();
        const int x1 = m.captured(3).toInt();
        const int y1 = m.captured(4).toInt();
        // The buttons of the page stand in the columns 300 to 480, and a rectangle must not reach
        // beyond them.
        EXPECT_GE(x0, 300);
        EXPECT_LE(x1, 480);
        EXPECT_EQ(y0 % 2, 0);
        EXPECT_EQ(y1 % 2, 0);
        // Each rectangle starts below the top of the one before, so the list runs down the page.
        // The start value of -1 lets the first one be at row 0.
        EXPECT_GT(y0, lastTop);
        lastTop = y0;
    }
}

TEST(PagePositionOrder, RowsWithinFourPixelsGoByLeft)
{
    struct Case
    {
        int secondRowShift;
        QStringList order;
    };
    // Two rows: A and B on the first, C on the second shifted by some pixels.
    const Case cases[] = {
        {3, {QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}},
        {5, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}},
    };
    for (const Case &c : cases) {
        TPageSurface page(720, 576);
        auto add = [&](const char *caption, QRect r) {
            TVtlLabel label;
            label.Caption = QString::fromLatin1(caption);
            label.SetLabelType(pltDVDButton);
            page.Add(std::move(label)).SetBounds(r);
        };
        add("A", QRect(200, 100, 100, 40));
        add("B", QRect(400, 100, 100, 40));
        add("C", QRect(50, 100 + c.secondRowShift, 100, 40));
        QStringList order;
        for (const TPageObject *o : page.CollectPageObjects(true))
            order << o->Label()->Caption;
        EXPECT_EQ(order, c.order) << c.secondRowShift;
    }
}

TEST_F(PageRenderTest, ExitAndUnlinkedButtonsAreInNoPictureAndNoList)
{
    // The buttons start at index 2 of the page's objects, after the title and the shape.
    page.Objects[2]->Label()->DVDButtonLinkIndex = LinkExit; // "Play"
    page.Objects[3]->Label()->DVDButtonLinkIndex = LinkNone; // "Scenes"
    const QRect playArea(300, 200, 180, 50);
    const QImage page0 = Render(TPageRenderKind::Page, 720, 576);
    EXPECT_EQ(CountNear(page0, playArea, Rgb(FixtureButtonColor), 60), 0);
    (void)Render(TPageRenderKind::Select, 720, 576);
    // The button that is left keeps its own title 3; leaving out the others does not renumber it.
    EXPECT_EQ(page.MenuCommandLines, QStringLiteral("<button> jump title 3 chapter  1; </button>\r\n"));
    EXPECT_EQ(page.MenuButtonLines.count(QStringLiteral("<button")), 1);
}

// A PC menu draws its Exit button (the player ends with it); its overlays and button lists, which only
// a DVD has, still leave it out.
TEST_F(PageRenderTest, APCMenuDrawsItsExitButton)
{
    page.Objects[2]->Label()->DVDButtonLinkIndex = LinkExit; // "Play"
    const QRect playArea(300, 200, 180, 50);
    TPageRenderOptions o;
    o.Width = 720;
    o.Height = 576;
    // The option changes the picture of the page. The kind without buttons still leaves the Exit
    // button out, as the second count shows.
    o.DrawExitButton = true;
    o.Kind = TPageRenderKind::Page;
    EXPECT_GT(CountNear(renderer.RenderToBitmap(o), playArea, Rgb(FixtureButtonColor), 60), 50);
    o.Kind = TPageRenderKind::NoButtons;
    EXPECT_EQ(CountNear(renderer.RenderToBitmap(o), playArea, Rgb(FixtureButtonColor), 60), 0);
    o.Kind = TPageRenderKind::Select;
    (void)renderer.RenderToBitmap(o);
    EXPECT_FALSE(page.MenuButtonLines.isEmpty());
    EXPECT_FALSE(page.MenuCommandLines.contains(QStringLiteral("-2")));
    // The two buttons that remain are those linked to slideshows.
    EXPECT_EQ(page.MenuButtonLines.count(QStringLiteral("<button")), 2);
}

TEST_F(PageRenderTest, PlayAllSetsTheModeForEveryButtonAlsoThoseBeforeIt)
{
    page.Objects[3]->Label()->DVDButtonLinkIndex = LinkPlayAll; // the second button
    (void)Render(TPageRenderKind::Highlight, 720, 576);
    EXPECT_TRUE(page.HasPlayAllButton);
    // The first command already has g4=0 although the play-all button comes after it, so the page
    // has to be searched for that button before the first command is written.
    EXPECT_EQ(page.MenuCommandLines, QStringLiteral("<button>g4=0; jump title 1 chapter  1; </button>\r\n"
                                                    "<button>g4=1; jump title 1 chapter  1; </button>\r\n"
                                                    "<button>g4=0; jump title 3 chapter  1; </button>\r\n"));
}

TEST_F(PageRenderTest, ALinkBeyondTheSlideshowsIsLeftOutWithoutAnEditorAndRefusedWhenDeclined)
{
    // The third button is linked to slideshow 3, which is now one too many. Drawing the overlay
    // leaves it out and logs it instead of failing.
    page.SlideshowCount = 2;
    QStringList log;
    page.Log = [&](const QString &, const QString &text) { log << text; };
    (void)Render(TPageRenderKind::Select, 720, 576);
    EXPECT_EQ(page.MenuButtonLines.count(QStringLiteral("<button")), 2);
    EXPECT_TRUE(log.join(u'\n').contains(QStringLiteral("linked to slideshow 3 is left out")));

    const size_t objects = page.Objects.size();
    TAnsweringHost declining;
    declining.Answer = mrNo;
    // With an editor the user is asked once. The answer No ends the call with an exception, and
    // the page keeps its objects.
    EXPECT_THROW(LeaveOutUnselectableButtons(page, declining), EError);
    EXPECT_EQ(declining.Texts.size(), 1);
    EXPECT_EQ(page.Objects.size(), objects);
}

// A tiled background repeats its picture from the top-left corner, at the tile scale, to the edges.
TEST_F(PageRenderTest, ATiledBackgroundRepeatsItsPictureToTheEdges)
{
    // The left half of the tile is red and the right half blue, so the column tells which colour
    // to expect.
    QImage tile(40, 30, QImage::Format_RGB32);
    tile.fill(Qt::red);
    for (int y = 0; y < 30; ++y)
        for (int x = 20; x < 40; ++x)
            tile.setPixel(x, y, qRgb(0, 0, 255));
    const QString file = path(QStringLiteral("tile.png"));
    ASSERT_TRUE(tile.save(file));
    page.Style.ShowTexture = true;
    page.Style.BackgroundFile = file;
    page.Style.DrawMethod = TTextureDrawMethod::Tile;
    for (const double scale : {1.0, 0.5}) {
        SCOPED_TRACE(scale);
        // The canvas is not a multiple of the tile in either direction, so the tiles at the right
        // and bottom edges are cut: 130 columns hold three tiles of 40 and 10 pixels of a fourth.
        QImage canvas(130, 70, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        renderer.PaintPageBackground(painter, canvas.width(), canvas.height(), scale, false);
        painter.end();
        const int tw = int(40 * scale), th = int(30 * scale);
        for (int y = 0; y < canvas.height(); y += 3)
            for (int x = 0; x < canvas.width(); x += 3) {
                // At full scale column 45 is 5 pixels into the second tile and red. At half scale
                // the tile is 20 wide, so column 51 is 11 pixels into the third tile and blue.
                const QRgb expected = (x % tw) < tw / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255);
                ASSERT_TRUE(Near(canvas.pixel(x, y), expected, 60))
                    << x << "," << y << " (tile " << tw << "x" << th << ")";
            }
    }
}

TEST_F(PageRenderTest, MarginsComeFromTheirOwnSide)
{
    page.Style.ShowTexture = false;
    TPageRenderOptions o;
    // Width and height differ, so a horizontal margin wrongly taken from the height would be 40
    // pixels and not 80.
    o.Width = 800;
    o.Height = 400;
    o.HorzMarginPercent = 10;
    o.VertMarginPercent = 0;
    o.Direct = false;
    o.Background = MakeBackground(clBlack, clBlack, QString());
    const QImage image = renderer.RenderToBitmap(o);
    ASSERT_EQ(image.size(), QSize(800, 400));
    // The horizontal margin is 10% of the width: 80 pixels of black at each side.
    EXPECT_EQ(image.pixel(79, 200) | 0xFF000000u, qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(720, 200) | 0xFF000000u, qRgb(0, 0, 0));
}

} // namespace

TEST_F(PageRenderTest, ATurnedPictureIsDrawnTurnedWithTransparentCorners)
{
    const QString file = path(QStringLiteral("half.png"));
    ASSERT_TRUE(HalfRedHalfBlue().save(file));
    TPageSurface turned(720, 576);
    turned.Style.BackgroundColor1 = turned.Style.BackgroundColor2 = clWhite;
    for (const int rotation : {90, 45}) {
        SCOPED_TRACE(rotation);
        TVtlImage image;
        image.Rotation = rotation;
        ASSERT_TRUE(LoadPageImage(image, file));
        EXPECT_TRUE(image.Transparent);
        // The picture as loaded is kept unturned beside the turned one.
        EXPECT_EQ(image.OriginalBitmap.size(), QSize(80, 40));
        turned.Objects.clear();
        // Read before the picture is moved into the page. It is the turned size, so a quarter turn
        // of the 80 by 40 picture is drawn as 80 by 160.
        const QSize size = image.Picture.size();
        turned.Add(std::move(image)).SetBounds(QRect(100, 100, size.width() * 2, size.height() * 2));
        TPageRenderer turnedRenderer(turned);
        TPageRenderOptions o;
        o.Width = 720;
        o.Height = 576;
        const QImage out = turnedRenderer.RenderToBitmap(o);
        // The picture is drawn at twice its size from 100, 100, so half of the drawn size is one
        // picture size. After the quarter turn the centre is 140, 180.
        const QPoint centre(100 + size.width(), 100 + size.height());
        if (rotation == 90) {
            // Clockwise: the red left half on top, the blue right half below.
            EXPECT_EQ(QColor(out.pixel(centre + QPoint(0, -40))), QColor(Qt::red));
            EXPECT_EQ(QColor(out.pixel(centre + QPoint(0, 40))), QColor(Qt::blue));
        } else {
            // The uncovered corners show the page through.
            EXPECT_EQ(QColor(out.pixel(103, 103)), QColor(Qt::white));
            // An eighth of a turn clockwise brings the left half to the upper left and the right
            // half to the lower right of the centre.
            EXPECT_EQ(QColor(out.pixel(centre + QPoint(-20, -20))), QColor(Qt::red));
            EXPECT_EQ(QColor(out.pixel(centre + QPoint(20, 20))), QColor(Qt::blue));
        }
    }
    // A file nothing can read says so.
    const QString broken = path(QStringLiteral("broken.png"));
    // The name says PNG but the content is plain text, so loading has to fail on the content and
    // report the file.
    writeAll(broken, "not a picture");
    TVtlImage image;
    QString error;
    EXPECT_FALSE(LoadPageImage(image, broken, &error));
    EXPECT_EQ(error, QStringLiteral("Unable to load: ") + broken);
}

TEST_F(PageRenderTest, AnSvgPictureLoadsAsAPagePicture)
{
    const QString file = path(QStringLiteral("star.svg"));
    writeAll(file,
             "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"40\">"
             "<rect width=\"60\" height=\"40\" fill=\"#ff0000\"/></svg>\n");
    TVtlImage image;
    QString error;
    ASSERT_TRUE(LoadPageImage(image, file, &error)) << error.toStdString();
    // The picture takes its size in pixels from the width and height of the SVG.
    EXPECT_EQ(image.Picture.size(), QSize(60, 40));
    EXPECT_EQ(QColor(image.Picture.pixel(30, 20)), QColor(Qt::red));
}

namespace {

// A button read from a page file whose box is taller than its text draws its text centred in the box,
// on the line of its marker and its disc-menu highlight.
TEST_F(PageRenderTest, AButtonReadFromAPageDrawsItsTextCentredLikeItsHighlight)
{
    TPageSurface source(720, 576);
    source.Style.BackgroundColor1 = source.Style.BackgroundColor2 = clWhite;
    TVtlLabel label;
    label.Caption = QStringLiteral("Play");
    label.Font = QFont(QStringLiteral("Arial"));
    label.Font.setPointSize(24);
    label.FontColor = clBlack;
    label.Alignment = taCenter;
    label.SetLabelType(pltDVDButton);
    label.DVDButtonLinkIndex = 1;
    const QRect box(100, 100, 300, 200);
    source.Add(std::move(label)).SetBounds(box);
    const QString file = path(QStringLiteral("button.kvg"));
    // The button goes through a page file, because the test is about a label as it is after
    // loading and not as it was built here.
    SavePageFile(source, file);

    TPageSurface read(720, 576);
    ASSERT_TRUE(LoadPageFile(read, file, {}, NoQuestionHost()).Ok());
    ASSERT_EQ(read.Objects.size(), 1u);
    TPageRenderer reader(read);
    TPageRenderOptions o;
    o.Width = 720;
    o.Height = 576;
    const QImage picture = reader.RenderToBitmap(o);
    // The copy starts at the corner of the box, so the ink is measured from there and the expected
    // middle is row 100.
    const QRect ink = InkBounds(picture.copy(box));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.center().y(), box.height() / 2, 12);

    o.Kind = TPageRenderKind::Highlight;
    (void)reader.RenderToBitmap(o);
    const QRegularExpression re(QStringLiteral("y0=\"(\\d+)\" x1=\"\\d+\" y1=\"(\\d+)\""));
    const auto m = re.match(read.MenuButtonLines);
    ASSERT_TRUE(m.hasMatch()) << read.MenuButtonLines.toStdString();
    // The middle of the highlight is compared in page rows, where the box of 100 to 299 has its
    // centre at 199.
    EXPECT_NEAR((m.captured(1).toInt() + m.captured(2).toInt()) / 2, box.center().y(), 4);
}

} // namespace

namespace {

// A picture of one-pixel stripes drawn at half its size: resampled to that size while the bitmap memory
// is limited (the stripes blend to grey), stretched otherwise (each pixel one stripe or the other).
TEST_F(PageRenderTest, PicturesAreResampledToTheirDrawnSizeWhileMemoryIsLimited)
{
    const TAdvancedOptions stored = AppSettings().AdvancedOptions;
    // Puts the settings back however the test ends, also when a failed ASSERT leaves it early. The
    // settings are shared, so later tests would otherwise run with these values.
    const auto restore = qScopeGuard([&stored] { AppSettings().AdvancedOptions = stored; });
    QImage stripes(200, 200, QImage::Format_RGB32);
    for (int x = 0; x < stripes.width(); ++x)
        for (int y = 0; y < stripes.height(); ++y)
            stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    const QString file = path(QStringLiteral("stripes.png"));
    ASSERT_TRUE(stripes.save(file));
    TPageSurface surface(720, 576);
    TVtlImage image;
    ASSERT_TRUE(LoadPageImage(image, file));
    // The picture is loaded once, before the settings change, so the difference between the cases
    // has to arise while drawing.
    surface.Add(std::move(image)).SetBounds(QRect(100, 100, 100, 100));
    const auto drawnGrey = [&surface] {
        TPageRenderer stripesRenderer(surface);
        TPageRenderOptions o;
        o.Width = 720;
        o.Height = 576;
        const QImage out = stripesRenderer.RenderToBitmap(o);
        // Two neighbouring pixels must both be grey, within 88 to 168 in each channel. Black or
        // white stripes fail this.
        return Near(out.pixel(150, 150), qRgb(128, 128, 128), 40) &&
               Near(out.pixel(151, 150), qRgb(128, 128, 128), 40);
    };
    struct Case
    {
        int limit;
        int quality;
        bool grey;
    };
    // The last two cases have the same quality and differ in the limit, so it is the limit that
    // decides between resampling and stretching.
    for (const Case c : {Case{1, 0, true}, Case{2, 2, true}, Case{0, 2, false}}) {
        AppSettings().AdvancedOptions.LimitInMemoryBitmapSize = static_cast<std::uint8_t>(c.limit);
        AppSettings().AdvancedOptions.SlideshowPreviewQuality = c.quality;
        EXPECT_EQ(drawnGrey(), c.grey) << c.limit << " " << c.quality;
    }
    QImage bitmap = stripes;
    AppSettings().AdvancedOptions.LimitInMemoryBitmapSize = 1;
    // Changes the bitmap in place to exactly the size asked for, even where this alters its
    // proportions, as here from square to 60 by 50.
    ASSERT_TRUE(ResizeImageForPaint(bitmap, 60, 50));
    EXPECT_EQ(bitmap.size(), QSize(60, 50));
}

} // namespace
