/*
 * Checks the services that turn a page file into names, pictures, masks and DVD menu files. Each
 * rendering test writes a page into the test's temp folder, calls the service with it, then loads
 * the written files back and compares sizes, pixels or text. Many checks first plant something
 * recognisable, such as a stale file, a marker pixel or a 1x1 work bitmap, so that a service which
 * did nothing cannot pass. Application settings, the work bitmap and the override cursor are
 * shared by the whole process, so a test that changes them has to leave them usable for the next
 * one.
 */
#include "AnsweringHost.h"
#include "PageFixtures.h"
#include "SettingsScope.h"

#include "model/Globals.h"
#include "output/BurnDiskJob.h"
#include "output/BurnJobLog.h"
#include "pages/MenuSubpictures.h"
#include "pages/PageFile.h"
#include "pages/PageRenderHost.h"
#include "pages/PageServices.h"
#include "platform/Dialogs.h"
#include "render/TransitionEffects.h"
#include "utility/FileRoutine.h"
#include "utility/LogFile.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QThread>

using namespace vtl;
using namespace vtl::test;

namespace {

TEST(PageServiceNames, DerivedPictureNames)
{
    struct Case
    {
        QString got, expected;
    };
    // A page name goes through its preview name before a suffix is added, while a .jpg name takes
    // the suffix directly: Title.kvg gives Title_Preview_Initial.jpg but a.jpg gives
    // a_Initial.jpg. Screen and None drop the format and TV parts. The value 9 lies outside the
    // named formats and still has to yield a name. The folder p.d holds a dot that must not be
    // taken for the start of an extension.
    const Case cases[] = {
        {GetPagePreviewFileName("/p/Title.kvg"), "/p/Title_Preview.jpg"},
        {GetPageTempImageFileName("/p/Title.kvg"), "/p/Title_Temp.jpg"},
        {GetInitialImageFileName("/p/Title.kvg"), "/p/Title_Preview_Initial.jpg"},
        {GetInitialImageFileName("/p/a.jpg"), "/p/a_Initial.jpg"},
        {GetTransparencyFileName("/p/Title.kvg"), "/p/Title_Preview_Trans.bmp"},
        {GetTransparencyFileName("/p/a.jpg"), "/p/a_Trans.bmp"},
        {BuildPageImageFileName("/p/Title.kvg", TOutputFormat::WidescreenDVD, 1),
         "/p/Title_Widescreen DVD_PAL_Preview.jpg"},
        {BuildPageImageFileName("/p/Title.kvg", TOutputFormat::VCD, 0), "/p/Title_VCD_NTSC_Preview.jpg"},
        {BuildPageImageFileName("/p/Title.kvg", TOutputFormat::Screen, 1), "/p/Title_Preview.jpg"},
        {BuildPageImageFileName("/p/Title.kvg", TOutputFormat::None, 0), "/p/Title_Preview.jpg"},
        {BuildPageImageFileName("/p/Title.kvg", static_cast<TOutputFormat>(9), 0),
         "/p/Title_None_NTSC_Preview.jpg"},
        {GetMenuHighlightFileName("/p/menu.jpg"), "/p/menu_High.png"},
        {GetMenuSelectFileName("/p/menu.jpg"), "/p/menu_Sel.png"},
        {GetMenuXMLFileName("/p/menu.jpg"), "/p/menu.xml"},
        {GetPagePreviewFileName("/p.d/Title"), "/p.d/Title_Preview.jpg"},
        {PageAlignmentToCode(0), "L"},
        {PageAlignmentToCode(1), "C"},
        {PageAlignmentToCode(2), "R"},
        {PageAlignmentToCode(3), "0"},
        {GetSlideshowSectionName(0), "Slideshow_1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.expected);
}

// Pages are real files in the temp folder, because the services under test take a path and read
// the page themselves.
class PageServicesTest : public TempDirTest
{
protected:
    // Stores the text exactly as given, so a test can write just the sections and keys it is
    // about, and returns the full path for the services.
    QString WritePage(const QString &name, const QString &text)
    {
        const QString file = path(name);
        writeAll(file, text.toUtf8());
        return file;
    }
    // Builds the page in memory, fills it over a generated 800x600 photo and saves it. The name is
    // fixed, so a second call in the same test writes to the same path; tests that loop over sizes
    // or formats finish with one page before asking for the next.
    QString MenuPage(QSize size = QSize(720, 576))
    {
        TPageSurface page(size.width(), size.height());
        FillMenuPage(page, MakeJpeg(tempDir.path(), 1, {800, 600}, QColor(30, 90, 160)));
        const QString file = path(QStringLiteral("menu.kvg"));
        SavePageFile(page, file);
        return file;
    }
    // A title page frame of 400x300 with no crop, margins or background.
    static TTitlePageRequest TitlePage(const QString &file, TTitlePageMode mode)
    {
        return {.File = file,
                .Mode = mode,
                .AutoCropPercent = 0,
                .DisplayRect = {},
                .Margins = {},
                .Background = {},
                .Size = QSize(400, 300)};
    }
    // A page picture of 320x256 drawn straight, at quality 90.
    static TPageImageOptions PageImage(bool withInitial)
    {
        return {.WithInitial = withInitial,
                .Direct = true,
                .Background = {},
                .VertMargin = 0,
                .HorzMargin = 0,
                .Quality = 90,
                .Size = QSize(320, 256)};
    }
};

TEST_F(PageServicesTest, SourcePhotoOfAPage)
{
    const QString page = WritePage("p.kvg", "[PageInfo]\nItems=0\n");
    // With no source photo recorded the second argument decides the answer: false gives an empty
    // string, true falls back to the page file itself.
    EXPECT_EQ(GetPageSourceFile(page, false), QString());
    EXPECT_EQ(GetPageSourceFile(page, true), page);
    // A photo that moved with the page is found beside it.
    writeAll(path("photo.jpg"), "x");
    // The recorded folder /gone does not hold the photo, so just the file name can lead to the
    // copy in the page's own folder.
    const QString moved =
        WritePage("q.kvg", "[PageInfo]\nItems=0\n[Page_Style]\nSourceFile=/gone/photo.jpg\n");
    EXPECT_EQ(GetPageSourceFile(moved, false), path("photo.jpg"));
    QString source;
    EXPECT_TRUE(IsPlainPhotoPage(moved, &source));
    // The new source is written into the page file: the two queries after it get nothing but the
    // path and still have to see the photo.
    SetPageSourceFile(page, path("photo.jpg"));
    EXPECT_EQ(GetPageSourceFile(page, false), path("photo.jpg"));
    // The test never wrote a BackgroundFile key to this page, yet its source photo is reported as
    // the background.
    EXPECT_EQ(GetPageBackgroundFile(page), path("photo.jpg"));
}

TEST_F(PageServicesTest, BackgroundFileExpandsOnlyALeadingProgramMark)
{
    QString app = GetAppFolder();
    // Trailing slashes go, so that appending "/Textures/x.jpg" gives exactly one slash at the
    // joint, whichever way the folder is reported.
    while (app.endsWith(u'/'))
        app.chop(1);
    // The file holds %\Textures\x.jpg with single backslashes. The lookup has to replace the mark
    // with the program folder and also turn the backslashes into slashes.
    const QString a = WritePage("a.kvg", "[Page_Style]\nBackgroundFile=%\\Textures\\x.jpg\n");
    EXPECT_EQ(GetPageBackgroundFile(a), app + "/Textures/x.jpg");
    // Here the percent sign is part of a file name, and the path must come back unchanged.
    const QString b = WritePage("b.kvg", "[Page_Style]\nBackgroundFile=/photos/100%_sun.jpg\n");
    EXPECT_EQ(GetPageBackgroundFile(b), "/photos/100%_sun.jpg");
    // A page that does not exist gives an empty string.
    EXPECT_EQ(GetPageBackgroundFile(path("none.kvg")), QString());
}

TEST_F(PageServicesTest, DeletingAPageDeletesItsSourcePhotoOnlyInsideTheWorkFolder)
{
    // A reference into the shared settings, so each assignment below changes what the deletion
    // code reads. The guard puts the old value back however the test ends.
    bool &deleteRemoved = AppSettings().AdvancedOptions.DeleteRemovedProjectFiles;
    const bool kept = deleteRemoved;
    const auto restore = qScopeGuard([&] { deleteRemoved = kept; });
    // The setting to delete removed project files decides on a work-folder photo.
    for (const bool setting : {false, true}) {
        deleteRemoved = setting;
        // Everything is created anew in each round, since the round before deleted both pages and
        // their pictures.
        QDir().mkpath(path("work"));
        writeAll(path("work/inside.jpg"), "x");
        writeAll(path("outside.jpg"), "x");
        const QString inner =
            WritePage("inner.kvg", "[Page_Style]\nSourceFile=" + path("work/inside.jpg") + "\n");
        const QString outer =
            WritePage("outer.kvg", "[Page_Style]\nSourceFile=" + path("outside.jpg") + "\n");
        // The outer page also gets a preview and a DVD picture. They are derived from the page, so
        // they must go with it even though its source photo stays.
        writeAll(GetPagePreviewFileName(outer), "x");
        writeAll(GetPageImageFileName(outer, TOutputFormat::DVD, 1), "x");
        DeletePageImageFiles(inner, true, path("work"));
        DeletePageImageFiles(outer, true, path("work"));
        // With the setting off the photo in the work folder survives, with it on the photo is
        // gone. The photo outside the folder stays in both rounds.
        EXPECT_EQ(QFileInfo::exists(path("work/inside.jpg")), !setting);
        EXPECT_TRUE(QFileInfo::exists(path("outside.jpg")));
        EXPECT_FALSE(QFileInfo::exists(inner));
        EXPECT_FALSE(QFileInfo::exists(outer));
        EXPECT_FALSE(QFileInfo::exists(GetPagePreviewFileName(outer)));
        EXPECT_FALSE(QFileInfo::exists(GetPageImageFileName(outer, TOutputFormat::DVD, 1)));
    }
}

// A small picture of a page drawn four times larger and reduced is the renderer's supersampled one.
TEST_F(PageServicesTest, ASupersampledPagePictureIsDrawnLargerAndReduced)
{
    TPageRenderInput input;
    input.PageFile = MenuPage({720, 576});
    input.Supersampling = 4;
    // The page is 5:4, so in a 133x100 box the height is the limit: 100 * 720 / 576 = 125, which
    // gives the 125x100 used for the reference below.
    ASSERT_TRUE(RenderPageInBox(input, path("small.jpg"), QSize(133, 100), 90).Ok);
    TPageSurface page(720, 576);
    // The reference is drawn straight from the renderer and never saved, so it carries no JPEG
    // loss.
    ASSERT_TRUE(LoadPageFile(page, input.PageFile, {}, NoQuestionHost()));
    TPageRenderer renderer(page);
    TPageRenderOptions options;
    options.Width = 125;
    options.Height = 100;
    // Read from the settings instead of being fixed, so the reference follows the preview quality
    // in force during the test.
    options.HighQuality = AppSettings().AdvancedOptions.SlideshowPreviewQuality != 0;
    options.Supersampling = 4;
    const QImage expected = renderer.RenderToBitmap(options);
    QImage rendered;
    ASSERT_TRUE(rendered.load(path("small.jpg")));
    ASSERT_EQ(rendered.size(), expected.size());
    // Nothing but the sampling differs between the two references, so the comparison at the end
    // can be decided by nothing else.
    options.Supersampling = 1;
    const QImage plain = renderer.RenderToBitmap(options);
    // Told apart by their distance from each: JPEG changes a few levels, a single sample many more.
    const auto distance = [](const QImage &a, const QImage &b) {
        // Adds up the grey differences of all pixels. The loops run over the first picture's size,
        // so both pictures must be equally large; the size check above ensures that for the saved
        // one.
        qint64 sum = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
        return sum;
    };
    // Comparing two distances avoids a fixed limit, which would depend on how much the JPEG
    // encoder alters.
    EXPECT_LT(distance(rendered, expected), distance(rendered, plain));
}

TEST_F(PageServicesTest, RenderPageInBoxKeepsThePagesShape)
{
    struct Case
    {
        QSize Page, Box, Expected;
    };
    // The tighter side sets the scale. In the first case the width does: 576 * 600 / 720 = 480. In
    // the second 576 * 720 / 1024 = 405. The third grows by 2.5, from 720x540 to 1800x1350, so a
    // page is also enlarged to fill its box.
    const Case cases[] = {
        {{720, 576}, {600, 600}, {600, 480}},
        {{1024, 576}, {720, 540}, {720, 405}}, // a widescreen page on a 4:3 thumbnail cell
        {{720, 540}, {1800, 1800}, {1800, 1350}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Page.width() << "x" << c.Page.height());
        TPageRenderInput input;
        input.PageFile = MenuPage(c.Page);
        const QString image = path("boxed.jpg");
        const TPageRenderResult result = RenderPageInBox(input, image, c.Box);
        ASSERT_TRUE(result.Ok) << result.Error.toStdString();
        QImage rendered;
        ASSERT_TRUE(rendered.load(image));
        EXPECT_EQ(rendered.size(), c.Expected);
    }
    // A missing page is reported through Ok, not by an exception or a blank picture passed off as
    // a success.
    TPageRenderInput missing;
    missing.PageFile = path("missing.kvg");
    EXPECT_FALSE(RenderPageInBox(missing, path("none.jpg"), QSize(720, 540)).Ok);
}

// A page's own picture (at the page image size) keeps the page's proportions, whatever the screen's:
// the sunset's ground, a band across the whole page, runs across the whole picture under a gradient
// that is just as wide.
TEST_F(PageServicesTest, APagesOwnPictureHasThePagesShapeAndItsBandsSpanIt)
{
    // The shipped sunset style laid out on an upright page, a shape no screen has.
    QString text = QString::fromUtf8(readAll(QStringLiteral(VTL_SHIPPED_DATA "/Templates/Sunset.kvg")));
    // If the template had another width, the replacement below would silently change nothing and
    // the page would keep its landscape shape; this stops the test first.
    ASSERT_TRUE(text.contains(QStringLiteral("PageDesignWidth=720")));
    text.replace(QStringLiteral("PageDesignWidth=720"), QStringLiteral("PageDesignWidth=480"));
    text.replace(QStringLiteral("PageDesignHeight=576"), QStringLiteral("PageDesignHeight=640"));
    const QString page = path(QStringLiteral("Upright.kvg"));
    writeAll(page, text.toUtf8());
    TPageRenderInput input;
    input.PageFile = page;
    const QString image = GetPagePreviewFileName(page);
    // Zero width and height leave the size to RenderPage. The picture is then expected to be the
    // page's shape fitted into GetPageImageSize().
    const TPageRenderResult result = RenderPage(input, image, TPageRenderRequest::Page, 0, 0);
    ASSERT_TRUE(result.Ok) << result.Error.toStdString();
    QImage rendered;
    ASSERT_TRUE(rendered.load(image));
    rendered = rendered.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(rendered.size(), QSize(480, 640).scaled(GetPageImageSize(), Qt::KeepAspectRatio));
    // The upright page is 3:4, so in 900x600 the height is the limit and the width becomes 600 * 3
    // / 4 = 450. With no page to read the shape from, the next check expects the box itself.
    EXPECT_EQ(PagePictureSize(page, QSize(900, 600)), QSize(450, 600));
    EXPECT_EQ(PagePictureSize(path(QStringLiteral("missing.kvg")), QSize(900, 600)), QSize(900, 600));

    const QColor ground(0x20, 0x00, 0x30);
    // Allows 16 levels per channel, since the picture has been through JPEG and the ground colour
    // does not come back exactly.
    const auto near = [](QRgb pixel, const QColor &colour) {
        return std::abs(qRed(pixel) - colour.red()) <= 16 && std::abs(qGreen(pixel) - colour.green()) <= 16 &&
               std::abs(qBlue(pixel) - colour.blue()) <= 16;
    };
    // One row near the bottom, inside the ground, and one near the top, inside the sky. As
    // fractions of the height they hit the same parts at any screen size; in a picture 640 high
    // they are rows 620 and 32.
    const int groundRow = rendered.height() * 97 / 100;
    const int skyRow = rendered.height() * 5 / 100;
    int groundColumns = 0;
    int skyColumns = 0;
    // Counts the columns that show the ground in the lower row and those that do not show it in
    // the upper one. A band narrower than the page would lower the first count, a ground reaching
    // too high the second.
    for (int x = 0; x < rendered.width(); ++x) {
        groundColumns += near(rendered.pixel(x, groundRow), ground) ? 1 : 0;
        skyColumns += near(rendered.pixel(x, skyRow), ground) ? 0 : 1;
    }
    // A pixel's rounding at the edge aside.
    EXPECT_GE(groundColumns, rendered.width() - 2) << "the ground does not span the picture";
    EXPECT_EQ(skyColumns, rendered.width());
}

TEST_F(PageServicesTest, RenderPageReportsItsResultAndLeavesNoStalePicture)
{
    TPageRenderInput input;
    input.PageFile = MenuPage();
    const QString image = path("out.jpg");
    // Text that is no picture stands in the target's place, so the load below succeeds only if the
    // render replaced it.
    writeAll(image, "stale");
    const TPageRenderResult ok = RenderPage(input, image, TPageRenderRequest::PageAndInitial, 360, 288);
    EXPECT_TRUE(ok.Ok) << ok.Error.toStdString();
    QImage rendered;
    ASSERT_TRUE(rendered.load(image));
    EXPECT_EQ(rendered.size(), QSize(360, 288));
    // PageAndInitial writes a second picture, whose name is derived from the target: out.jpg gives
    // out_Initial.jpg.
    EXPECT_TRUE(QFileInfo::exists(GetInitialImageFileName(image))); // the title comes with the reveal

    // The old file must be gone after a failed render; otherwise a caller that looks only for the
    // file would show a picture of something else.
    writeAll(image, "stale");
    input.PageFile = path("missing.kvg");
    const TPageRenderResult failed = RenderPage(input, image, TPageRenderRequest::Page, 360, 288);
    EXPECT_FALSE(failed.Ok);
    EXPECT_FALSE(failed.Error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(image));
}

// A render shows the wait cursor until it ends, also while it reports a failure.
TEST_F(PageServicesTest, ARenderShowsTheWaitCursorWhileItRuns)
{
    TPageRenderInput input;
    input.PageFile = MenuPage();
    std::vector<const QCursor *> whileRendering;
    input.Log = [&](const QString &, const QString &) {
        whileRendering.push_back(QGuiApplication::overrideCursor());
    };
    // No override cursor may be set beforehand, or the final check could not tell whether the
    // render took its own one back.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The folder "gone" is never created, so the picture cannot be written and the render takes
    // its failing path.
    const TPageRenderResult failed =
        RenderPage(input, path("gone/out.jpg"), TPageRenderRequest::Page, 360, 288);
    EXPECT_FALSE(failed.Ok);
    ASSERT_FALSE(whileRendering.empty());
    for (const QCursor *cursor : whileRendering) {
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(cursor->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(PageServicesTest, TransparencyPictureIsReusedOnlyAtItsSizeAndWhileThePageIsUnchanged)
{
    TPageRenderInput input;
    input.PageFile = MenuPage();
    const QString mask = GetTransparencyFileName(input.PageFile);
    // No mask name is passed, so the mask lands under the name derived from the page, which the
    // test loads directly.
    ASSERT_TRUE(EnsurePageTransparencyImage(input, 200, 160));
    QImage first;
    ASSERT_TRUE(first.load(mask));
    EXPECT_EQ(first.size(), QSize(200, 160));

    // Same size, page unchanged: kept (a marker pixel survives).
    first.setPixel(0, 0, qRgb(1, 2, 3));
    // BMP stores the pixels without loss, so the marker colour can be compared exactly after
    // reloading.
    ASSERT_TRUE(first.save(mask, "BMP"));
    ASSERT_TRUE(EnsurePageTransparencyImage(input, 200, 160));
    QImage kept;
    ASSERT_TRUE(kept.load(mask));
    // The alpha bits are forced on because qRgb yields an opaque colour, and the comparison should
    // depend on red, green and blue alone.
    EXPECT_EQ(kept.pixel(0, 0) | 0xFF000000u, qRgb(1, 2, 3));

    // Another size: rendered again.
    ASSERT_TRUE(EnsurePageTransparencyImage(input, 100, 80));
    QImage other;
    ASSERT_TRUE(other.load(mask));
    EXPECT_EQ(other.size(), QSize(100, 80));

    // The page changed after the picture: rendered again at the same size.
    other.setPixel(0, 0, qRgb(1, 2, 3));
    ASSERT_TRUE(other.save(mask, "BMP"));
    QFile page(input.PageFile);
    ASSERT_TRUE(page.open(QIODevice::ReadWrite));
    // The page is dated five seconds after the mask instead of waiting between writes, so the
    // result does not hang on the file system's time resolution. The size is the same as before,
    // so the date alone can cause the new render.
    page.setFileTime(QFileInfo(mask).lastModified().addSecs(5), QFileDevice::FileModificationTime);
    page.close();
    ASSERT_TRUE(EnsurePageTransparencyImage(input, 100, 80));
    QImage again;
    ASSERT_TRUE(again.load(mask));
    EXPECT_NE(again.pixel(0, 0) | 0xFF000000u, qRgb(1, 2, 3));
}

TEST_F(PageServicesTest, PageImageSizeFollowsTheZoomLevel)
{
    const QSize screen = GetScreenDimensions();
    const TSettingsScope settings;
    struct Case
    {
        int zoom, quality, limit, percent;
    };
    // The size is the screen's enlarged by the zoom: 20 gives 120 percent. With quality and limit
    // both on, 20 gives 150 while 60 gives 160, so 150 percent acts as a lower bound there.
    // Quality without the limit leaves it at 120.
    for (const Case c :
         {Case{20, 0, 0, 120}, Case{20, 1, 1, 150}, Case{20, 1, 0, 120}, Case{60, 1, 1, 160}}) {
        AppSettings().MotionEffectZoomInLevel = c.zoom;
        AppSettings().AdvancedOptions.SlideshowPreviewQuality = c.quality;
        AppSettings().AdvancedOptions.LimitInMemoryBitmapSize = static_cast<std::uint8_t>(c.limit);
        const QSize size = GetPageImageSize();
        // Half a pixel of tolerance admits rounding to the nearest whole pixel and no more.
        EXPECT_NEAR(size.width(), screen.width() * c.percent / 100.0, 0.5) << c.zoom << c.quality << c.limit;
        EXPECT_NEAR(size.height(), screen.height() * c.percent / 100.0, 0.5);
    }
}

TEST_F(PageServicesTest, MenuForOutputWritesThePictureOverlaysAndSpumuxXML)
{
    for (const TTVFormat tvFormat : {TTVFormat::PAL, TTVFormat::NTSC}) {
        TPageRenderInput input;
        input.PageFile = MenuPage();
        input.TVFormat = tvFormat;
        // The format code in the name keeps the files of the two rounds apart, so the second
        // cannot pass on the first one's pictures.
        const QString image = path(QStringLiteral("menu%1.jpg").arg(TVFormatCode(tvFormat)));
        const TPageRenderResult result = RenderPageForOutput(input, image, NoQuestionHost());
        ASSERT_TRUE(result.Ok) << result.Error.toStdString();
        const int height = tvFormat == TTVFormat::PAL ? 576 : 480;
        // The page is 720x576 in both rounds. For NTSC the picture and both overlays must come out
        // 720x480, all alike, or the highlights would not lie over the buttons.
        for (const QString &file : {image, GetMenuHighlightFileName(image), GetMenuSelectFileName(image)}) {
            QImage picture;
            ASSERT_TRUE(picture.load(file)) << file.toStdString();
            EXPECT_EQ(picture.size(), QSize(720, height));
        }
        EXPECT_EQ(result.MenuCommands.count(QStringLiteral("jump title")), 3);
        const QString xml = QString::fromUtf8(readAll(GetMenuXMLFileName(image)));
        EXPECT_TRUE(
            xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><subpictures>")));
        // The button elements returned to the caller are the very text placed in the XML file.
        EXPECT_TRUE(xml.contains(result.MenuButtons));
        EXPECT_TRUE(xml.contains(QStringLiteral("transparent=\"010101\"")));
        EXPECT_TRUE(xml.contains(QStringLiteral("highlight=\"") + GetMenuHighlightFileName(image) + u'"'));
        for (const QString &line : result.MenuButtons.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            // Takes the text after y1=" up to the next quote, so y1="410" gives 410. A line
            // without the attribute gives 0 and passes.
            const int y1 = line.section(QStringLiteral("y1=\""), 1).section(u'"', 0, 0).toInt();
            // Buttons have to be scaled with the picture: a bottom edge left in page units could
            // lie below the 480 lines of an NTSC frame.
            EXPECT_LE(y1, height);
        }
    }
}

// A menu button linked beyond the slideshows of the disc is put to the user once. Yes leaves it out of
// every picture of the menu, so that each button shown can be selected on the disc; No stops the menu.
TEST_F(PageServicesTest, AMenuButtonBeyondTheSlideshowsIsAskedForAndThenLeftOutOfEveryPicture)
{
    const QString question =
        QStringLiteral("One of the buttons in your DVD menu points to slideshow that does "
                       "not exists (3).  Are you sure you want to continue?");
    // The third button ("Extras") links to slideshow 3 of 2; its white text lies in its rectangle.
    const QRect extras(300, 360, 180, 50);
    // The rectangle is in page units, which match the picture's pixels because this output is
    // 720x576 like the page. QRect's bottom and right are inclusive, so rows 360 to 409 and
    // columns 300 to 479 are counted. The threshold of 200 also accepts softened edges of the
    // text.
    const auto whitePixels = [&extras](const QImage &image) {
        int count = 0;
        for (int y = extras.top(); y <= extras.bottom(); ++y)
            for (int x = extras.left(); x <= extras.right(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                count += qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) > 200 ? 1 : 0;
            }
        return count;
    };
    for (const int answer : {mrYes, mrNo}) {
        TPageRenderInput input;
        input.PageFile = MenuPage();
        // Two slideshows with three linked buttons put exactly the third link out of range.
        input.SlideshowCount = 2;
        const QString image = path(QStringLiteral("menu%1.png").arg(answer));
        TAnsweringHost questions;
        questions.Answer = answer;
        const TPageRenderResult result = RenderPageForOutput(input, image, questions);
        // Comparing the whole list proves that the question came once, although the menu is drawn
        // into several pictures.
        EXPECT_EQ(questions.Texts, QStringList{question}) << answer;
        // The refusal ends the render with an error naming the slideshow, so there are no pictures
        // to look at in this round.
        if (answer == mrNo) {
            EXPECT_FALSE(result.Ok);
            EXPECT_EQ(result.Error,
                      QStringLiteral("DVD menu button links to slideshow that does not exists (3)"));
            continue;
        }
        ASSERT_TRUE(result.Ok) << result.Error.toStdString();
        // Commands and buttons must shrink together, two of each, since a button left without its
        // command would lead nowhere.
        EXPECT_EQ(result.MenuCommands.count(QStringLiteral("jump title")), 2);
        EXPECT_EQ(result.MenuButtons.count(QStringLiteral("<button ")), 2);
        QImage page;
        ASSERT_TRUE(page.load(image));
        // The size is checked first because the pixel count reads fixed coordinates, which must
        // lie inside the picture.
        ASSERT_EQ(page.size(), QSize(720, 576));
        EXPECT_EQ(whitePixels(page), 0);
        // The same page with room for every button shows the third one.
        input.SlideshowCount = 3;
        const QString whole = path(QStringLiteral("whole.png"));
        ASSERT_TRUE(RenderPageForOutput(input, whole, questions).Ok);
        ASSERT_TRUE(page.load(whole));
        // This is the counter-check for the zero above: it shows that the rectangle really covers
        // the button's text, so an empty count means the button was left out.
        EXPECT_GT(whitePixels(page), 20);
    }
}

TEST_F(PageServicesTest, HostsRenderPagesForTheRendererAndThePCSlideshow)
{
    const QString page = MenuPage();
    TPageRenderHost renderHost;
    QImage bitmap;
    QImage full;
    ASSERT_TRUE(renderHost.GenerateTitlePage(TitlePage(page, TTitlePageMode::Reveal), bitmap, full));
    EXPECT_EQ(bitmap.size(), QSize(400, 300));
    EXPECT_EQ(full.size(), QSize(400, 300));
    EXPECT_NE(bitmap, full); // the title comes with the reveal
    // A page that cannot be read makes the host return false, in the plain mode too.
    EXPECT_FALSE(
        renderHost.GenerateTitlePage(TitlePage(path("missing.kvg"), TTitlePageMode::Plain), bitmap, full));

    TPagePCSlideshowHost pcHost;
    const QString image = path("pc/page.jpg");
    QDir().mkpath(path("pc"));
    writeAll(image, "stale");
    ASSERT_TRUE(pcHost.CreateTitlePageImage(page, image, PageImage(true)));
    QImage written;
    ASSERT_TRUE(written.load(image));
    EXPECT_EQ(written.size(), QSize(320, 256));
    // The name comes from the host's own method, so the slideshow writer and the renderer have to
    // agree on where the initial picture lies.
    EXPECT_TRUE(QFileInfo::exists(pcHost.GetInitialImageFileName(image)));
    writeAll(image, "stale");
    // As with RenderPage, a failure must also remove the file that was there before.
    EXPECT_FALSE(pcHost.CreateTitlePageImage(path("missing.kvg"), image, PageImage(false)));
    EXPECT_FALSE(QFileInfo::exists(image));
    EXPECT_TRUE(pcHost.EnsurePageTransparencyImage(page, QSize(64, 48), path("pc/mask.bmp")));
    EXPECT_TRUE(QFileInfo::exists(path("pc/mask.bmp")));
}

// Counts the pixels of the transparency key colour and the others.
std::pair<int, int> KeyedPixels(const QImage &image)
{
    // The match is exact, including the opaque alpha that qRgb sets, so a blended edge pixel
    // counts as other. The two counts add up to width times height.
    int key = 0, other = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            (image.pixel(x, y) == qRgb(255, 0, 255) ? key : other) += 1;
    return {key, other};
}

TEST_F(PageServicesTest, ATransparentRevealGivesTheTransitionsThePagesMask)
{
    const QString page = MenuPage();
    // The work bitmap is shared, and the title call has no parameter for a mask. Shrinking it to
    // 1x1 first means a size of 400x300 afterwards can only come from that call.
    WorkBitmap() = QImage(1, 1, QImage::Format_RGB32);
    // The renderer's title frame with a transparent reveal (mode 2): the mask at the frame's size.
    TPageRenderHost renderHost;
    QImage bitmap;
    QImage full;
    ASSERT_TRUE(
        renderHost.GenerateTitlePage(TitlePage(page, TTitlePageMode::TransparentReveal), bitmap, full));
    ASSERT_EQ(WorkBitmap().size(), QSize(400, 300));
    auto [key, other] = KeyedPixels(WorkBitmap());
    // More than 60,000 of the 120,000 pixels must be the key colour, as the title covers just a
    // part of the page.
    EXPECT_GT(key, 400 * 300 / 2) << "the page around the title is not see-through";
    EXPECT_GT(other, 0) << "the title that comes with the reveal is missing";

    // The preview's mask: rendered, and when reused, read back into the work bitmap as well.
    const QString mask = path("mask.bmp");
    // The first round renders the mask file. The second finds it at the same size with the page
    // unchanged, so it takes the path that reuses the file; the reset at the top of each round
    // shows whether that path fills the work bitmap too.
    for (int round = 0; round < 2; ++round) {
        WorkBitmap() = QImage(1, 1, QImage::Format_RGB32);
        TPageRenderInput input;
        input.PageFile = page;
        ASSERT_TRUE(EnsurePageTransparencyImage(input, 200, 150, mask));
        EXPECT_EQ(WorkBitmap().size(), QSize(200, 150)) << round;
        std::tie(key, other) = KeyedPixels(WorkBitmap());
        EXPECT_GT(key, 0);
        EXPECT_GT(other, 0);
    }
    // Leaves a small bitmap behind so that no later test meets this page's mask.
    WorkBitmap() = QImage(1, 1, QImage::Format_RGB32);
}

TEST_F(PageServicesTest, SpumuxXMLWithoutButtons)
{
    const QString xml = path("a&b.xml");
    ASSERT_TRUE(SaveDVDMenuXMLFile(xml, QString(), path("a&b_High.png"), path("s.png")));
    const QString text = QString::fromUtf8(readAll(xml));
    // Without buttons the enclosing element is still written, holding only its indentation.
    EXPECT_TRUE(text.contains(QStringLiteral("autoorder=\"rows\">        </spu>")));
    // The ampersand is escaped in the XML text only; the file on disk keeps its plain name, which
    // is how it was just read.
    EXPECT_TRUE(text.contains(QStringLiteral("a&amp;b_High.png")));
    EXPECT_TRUE(text.contains(QStringLiteral("start=\"00:00:00.0\" end=\"00:00:00.0\"")));
    EXPECT_FALSE(text.contains(u'\n'));
}

// The menu's XML is written in the encoding the dvdauthor XML declares.
TEST_F(PageServicesTest, SpumuxXMLTakesTheXMLEncodingSetting)
{
    const TSettingsScope settings;
    AppSettings().XMLEncoding = QStringLiteral("ISO-8859-1");
    const QString xml = path("menu.xml");
    ASSERT_TRUE(
        SaveDVDMenuXMLFile(xml, QString(), path(QStringLiteral("caf\u00e9_High.png")), path("s.png")));
    // The raw bytes are compared without decoding, since the encoding is the point: é is the
    // single byte E9 in ISO-8859-1 but the pair C3 A9 in UTF-8.
    const QByteArray bytes = readAll(xml);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><subpictures>"));
    EXPECT_TRUE(bytes.contains("caf\xe9_High.png")) << bytes.toStdString();
    // A name the platform does not know gives UTF-8, declared as such.
    AppSettings().XMLEncoding = QStringLiteral("no-such-encoding");
    ASSERT_TRUE(SaveDVDMenuXMLFile(xml, QString(), path("h.png"), path("s.png")));
    EXPECT_TRUE(readAll(xml).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
}

TEST_F(PageServicesTest, ARunningBurnWizardLogsTheMenuXML)
{
    const TSettingsScope settings;
    AppSettings().LoggingSettings.LogCreation = true;
    // The log goes to the temp folder, so the text read at the end was written by this test.
    AppSettings().LoggingSettings.LogFileName = path("VanteloLog.txt");
    {
        TBurnDiskJob job;
        job.StartSlideshowLog();
        // SaveDVDMenuXMLFile gets no job as an argument. This scope is what makes the job known as
        // the running wizard, so it must surround the call, with the job's log already started.
        const TBurnWizardScope scope(&job);
        ASSERT_TRUE(SaveDVDMenuXMLFile(path("menu.xml"), QStringLiteral("<button name=\"1\"/>"),
                                       path("menu_High.png"), path("menu_Sel.png")));
        // The log is closed before it is read back, so its text is in the file by then.
        job.Log().SlideshowLog().Close();
    }
    const QString log = QString::fromUtf8(readAll(path("VanteloLog.txt")));
    EXPECT_TRUE(log.contains(QStringLiteral("[SaveDVDMenuXMLFile] <?xml"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("<button name=\"1\"/>")));
}

} // namespace
