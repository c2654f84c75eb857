/*
 * Builds title, photo and menu pages in a scratch folder and checks what ends up on disk: the page
 * file, read back as objects or ini values, and the preview picture, judged by its size and
 * pixels. The fixture fills the application settings and a page context first, and the tests hand
 * that context to the documents they create. The settings are shared state, so what a document
 * does can depend on the value they hold when it is started or loaded. The last tests run the
 * texture, page image and template tools directly on files.
 */
#include "TestSupport.h"

#include "model/Globals.h"
#include "pages/PageFile.h"
#include "pages/PageServices.h"
#include "pages/TemplateTools.h"
#include "pages/TextureDrawMethod.h"
#include "pages/TitlePageDocument.h"
#include "platform/Dialogs.h"
#include "platform/IniFiles.h"
#include "utility/Routine.h"

#include <QCursor>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QScopeGuard>

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>

using namespace vtl;
using namespace vtl::test;

namespace {

class TitlePageDocumentTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the path() calls below build on its scratch
        // folder.
        TempDirTest::SetUp();
        AppSettings().DefaultTitleBackground = "#FFFFFF";
        AppSettings().DefaultTemplate.clear();
        AppSettings().DefaultTextAlignment = 2;
        AppSettings().DefaultTextBackgroundColor = clNone;
        context.WorkFolder = path("work");
        context.TemplatesFolder = path("Templates");
        // Just the templates folder is made here. The work folder is left to the code under test,
        // which has to write its pages and textures there without help.
        QDir().mkpath(context.TemplatesFolder);
        // Pure red text on the white default background lets the pixel tests find the caption by
        // colour alone.
        context.TextFont = TPageDefaultFont{"DejaVu Sans", 32, clRed, fsBold};
    }
    // Some tests store a template name in the application settings, which outlive the fixture
    // object. Without the clearing, a name such as "Sunset" would reach whatever test runs next.
    void TearDown() override { AppSettings().DefaultTemplate.clear(); }
    // A menu page with one button, saved as name in the scratch folder.
    QString SaveMenuPage(const QString &name, const QString &button)
    {
        // The mode is set before the button is added and the page saved. The true passed to
        // AddText is what makes the text a button rather than a plain label.
        TTitlePageDocument menu(context, NoQuestionHost(), {720, 576});
        menu.Mode = TPageEditorMode::DVDMenu;
        menu.AddText(button, true);
        const QString file = path(name);
        menu.SavePage(file);
        return file;
    }
    // A member rather than a local, so that a test can still add a callback to it before it
    // creates the document that is to use it.
    TPageEditorContext context;
};

TEST_F(TitlePageDocumentTest, HiddenTitleFrameWritesAUniquePageAndItsPreviewWithOneCentredText)
{
    QStringList pages;
    // Two rounds with identical input and an empty page name: the call fills in the name, and the
    // second round must not overwrite the page of the first.
    for (int i = 0; i < 2; ++i) {
        TTitlePageDocument document(context, NoQuestionHost(), {720, 576});
        QString page;
        ASSERT_TRUE(EditTitleFrameHidden(document, page, QString(), "Hi"));
        EXPECT_TRUE(QFileInfo(page).isFile());
        EXPECT_EQ(QFileInfo(page).absolutePath(), QDir(context.WorkFolder).absolutePath());
        pages << page;
    }
    EXPECT_NE(pages[0], pages[1]);

    // The page is read into a bare surface of the same design size, so the checks see what the
    // file holds and not what the document still has in memory.
    TPageSurface read(720, 576);
    ASSERT_TRUE(LoadPageFile(read, pages[0], {}, NoQuestionHost()).Ok());
    ASSERT_EQ(read.Objects.size(), 1u);
    const TVtlLabel *label = read.Objects[0]->Label();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Caption, "Hi");
    EXPECT_EQ(label->RevealEffectMode, TRevealMode::EndOnly);

    const QImage preview(GetPagePreviewFileName(pages[0]));
    ASSERT_FALSE(preview.isNull());
    // The red text lies in the middle of the white page.
    const QRect ink =
        PixelBounds(preview, [](QRgb c) { return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90; });
    ASSERT_FALSE(ink.isEmpty());
    const QPoint centre = ink.center();
    // The tolerance grows with the picture: for one 720 pixels wide it is 36 pixels to either
    // side. The vertical check below allows twice that share, a tenth of the height.
    EXPECT_NEAR(centre.x(), preview.width() / 2, preview.width() / 20);
    EXPECT_NEAR(centre.y(), preview.height() / 2, preview.height() / 10);
}

// The preview picture written with a page keeps the page's proportions in the screen size, whatever
// the screen's shape.
TEST_F(TitlePageDocumentTest, ThePreviewPictureHasThePagesShape)
{
    // An upright page, so a preview that simply took the screen's shape would fail. On a 1920 x
    // 1080 screen the factor is 1080 / 640 = 1.6875, which gives 810 x 1080.
    TTitlePageDocument document(context, NoQuestionHost(), {480, 640});
    QString page;
    ASSERT_TRUE(EditTitleFrameHidden(document, page, QString(), "Hi"));
    const QImage preview(GetPagePreviewFileName(page));
    ASSERT_FALSE(preview.isNull());
    EXPECT_EQ(preview.size(), QSize(480, 640).scaled(GetScreenDimensions(), Qt::KeepAspectRatio));
}

// The preview picture of a page is written under the hourglass, drawn smoothly only at the highest
// preview quality: its tiled texture then blends its pixels, at the other qualities it keeps them.
TEST_F(TitlePageDocumentTest, ThePreviewPictureFollowsThePreviewQuality)
{
    // A texture of black and white pixels in turn, drawn twice its size.
    QImage texture(8, 8, QImage::Format_RGB32);
    // Neighbours differ both across and down, so smooth scaling has to mix black with white nearly
    // everywhere, while plain pixel doubling makes no new shade.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            texture.setPixel(x, y, ((x + y) % 2) ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    // PNG keeps the pixels exact. A lossy format would bring in greys of its own and spoil the
    // count.
    const QString textureFile = path("checker.png");
    ASSERT_TRUE(texture.save(textureFile));
    const int savedQuality = AppSettings().AdvancedOptions.SlideshowPreviewQuality;
    // The guard puts the setting back even when a failed ASSERT leaves the test early, so the
    // other tests do not run with a changed quality.
    const auto restore =
        qScopeGuard([&] { AppSettings().AdvancedOptions.SlideshowPreviewQuality = savedQuality; });
    // The share in percent of grey pixels, between the texture's black and white.
    const auto blended = [](const QImage &picture) {
        // Shades from 41 to 214 count as grey. The share is cut to a whole percent, so 50.9
        // becomes 50 and fails the "more than 50" check below, while 9.9 becomes 9 and passes
        // "less than 10".
        qint64 grey = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                grey += qGray(picture.pixel(x, y)) > 40 && qGray(picture.pixel(x, y)) < 215 ? 1 : 0;
        return int(grey * 100 / (qint64(picture.width()) * picture.height()));
    };
    const struct
    {
        int Quality;
        bool Smooth;
    } cases[] = {{0, false}, {1, false}, {2, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Quality);
        AppSettings().AdvancedOptions.SlideshowPreviewQuality = c.Quality;
        TTitlePageDocument document(context, NoQuestionHost(), {720, 576});
        // Started without a title, so there is no text whose softened edges would add grey pixels
        // at the plain qualities.
        document.StartTitleFrame(QString(), QString());
        document.Surface().Style.ShowTexture = true;
        document.Surface().Style.DrawMethod = TTextureDrawMethod::Tile;
        document.Surface().Style.BackgroundFile = textureFile;
        QList<int> cursors;
        // The cursor can only be observed while the picture is being written, so the log callback
        // samples it when the "Writing: " message arrives. A missing override is noted as -1,
        // which makes the comparison fail instead of passing unseen.
        document.Surface().Log = [&](const QString &, const QString &text) {
            if (text.startsWith("Writing: ")) {
                const QCursor *cursor = QGuiApplication::overrideCursor();
                cursors << (cursor ? int(cursor->shape()) : -1);
            }
        };
        const QString page = path(QStringLiteral("q%1.kvg").arg(c.Quality));
        // Twice the page's 720 x 576 in both directions, so one texture pixel covers a block of 2
        // x 2 picture pixels. At the same size there would be nothing to blend.
        document.WritePageImages(page, QSize(1440, 1152));
        EXPECT_EQ(cursors, QList<int>{int(Qt::WaitCursor)});
        // The override has to be taken off again after the writing, or the whole application would
        // go on showing the hourglass.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        const QImage preview(GetPagePreviewFileName(page));
        ASSERT_EQ(preview.size(), QSize(1440, 1152));
        const int share = blended(preview);
        if (c.Smooth)
            EXPECT_GT(share, 50);
        else
            EXPECT_LT(share, 10);
    }
}

// The picture of a photo page is the photo with its text, at the photo's size: the page's surface
// around the photo (a 4:3 design for a wide photo, or the other way round) is not part of it.
TEST_F(TitlePageDocumentTest, APhotoPagePreviewIsThePhotoWithoutBands)
{
    // With so little red in it, the photo can never pass for the red text searched for below.
    const QColor photoColour(30, 90, 160);
    // One photo is wider than the 4:3 page and one is narrower, so bands would appear at the top
    // and bottom in one case and at the sides in the other.
    const QSize photos[] = {{1280, 720}, {600, 800}};
    QDir().mkpath(path("photos"));
    int n = 0;
    for (const QSize photoSize : photos) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(photoSize.width()).arg(photoSize.height()).toStdString());
        const QString photo = MakeJpeg(path("photos"), ++n, photoSize, photoColour);
        TTitlePageDocument document(context, NoQuestionHost(), {720, 540});
        document.StartImageText(photo, "Hi");
        const QString page = path(QStringLiteral("photo%1.kvg").arg(n));
        // No size is passed here, unlike in the quality test, so the picture has to take its size
        // from the photo.
        document.WritePageImages(page);
        const QImage preview(GetPagePreviewFileName(page));
        ASSERT_FALSE(preview.isNull());
        const QSize limit = GetPageImageSize();
        // The photo is scaled down only if it exceeds the limit in both directions. With a limit
        // of 1024 x 768, for example, the 1280 x 720 photo would keep its size, because 720 is
        // below 768.
        const QSize expected = photoSize.width() > limit.width() && photoSize.height() > limit.height()
                                   ? photoSize.scaled(limit, Qt::KeepAspectRatio)
                                   : photoSize;
        EXPECT_EQ(preview.size(), expected);
        // Every edge of the picture is the photo's.
        const auto nearPhoto = [&](QRgb c) {
            // The margin of 24 per channel leaves room for JPEG loss. A white band is far outside
            // it: its red is 255 against the photo's 30.
            return std::abs(qRed(c) - photoColour.red()) < 24 &&
                   std::abs(qGreen(c) - photoColour.green()) < 24 &&
                   std::abs(qBlue(c) - photoColour.blue()) < 24;
        };
        // Counts wrong pixels along all four edges. Corners are counted twice, which does not
        // matter because the expected number is zero.
        int off = 0;
        for (int x = 0; x < preview.width(); ++x)
            off += !nearPhoto(preview.pixel(x, 0)) + !nearPhoto(preview.pixel(x, preview.height() - 1));
        for (int y = 0; y < preview.height(); ++y)
            off += !nearPhoto(preview.pixel(0, y)) + !nearPhoto(preview.pixel(preview.width() - 1, y));
        EXPECT_EQ(off, 0);
        // The text stays in the middle of the photo.
        const QRect ink =
            PixelBounds(preview, [](QRgb c) { return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90; });
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_NEAR(ink.center().x(), preview.width() / 2, preview.width() / 20);
        EXPECT_NEAR(ink.center().y(), preview.height() / 2, preview.height() / 20);
    }
}

TEST_F(TitlePageDocumentTest, NewTitleFrameWithoutTitleHasNoTextButMainTextIsMySlideshow)
{
    TTitlePageDocument document(context, NoQuestionHost());
    document.StartTitleFrame(QString(), QString());
    EXPECT_TRUE(document.Surface().Objects.empty());
    // MainText is filled although no label exists, so a non-empty MainText does not tell that the
    // page shows a title.
    EXPECT_EQ(document.MainText, "My Slideshow");
    EXPECT_EQ(document.Surface().Style.BackgroundColor1, clWhite);
}

// The document reports the default style template to its owner and leaves the settings alone: a
// template named for a new title frame, the template of a page read for editing without a photo.
TEST_F(TitlePageDocumentTest, TheDefaultTemplateGoesToTheOwner)
{
    // This document is made before the callback is set and gets its template name straight through
    // the style, so it adds nothing to the reported names.
    TTitlePageDocument source(context, NoQuestionHost());
    source.Surface().Style.Template = "Sunset";
    source.SavePage(path("styled.kvg"));
    // A value different from both reported names, so that any write to the setting would show.
    AppSettings().DefaultTemplate = "Stored";
    QStringList reported;
    context.DefaultTemplateChanged = [&reported](const QString &name) { reported << name; };

    TTitlePageDocument document(context, NoQuestionHost());
    document.StartTitleFrame("Evening", "Hi");
    ASSERT_TRUE(document.LoadPage(path("styled.kvg")));
    EXPECT_TRUE(document.LoadPage(path("styled.kvg"), nullptr, TPageReadMode::DesignSize));
    // Three calls but two reports: "Evening" from the new title frame and "Sunset" from the first
    // load. The load in DesignSize mode reports nothing.
    EXPECT_EQ(reported, QStringList({"Evening", "Sunset"}));
    EXPECT_EQ(AppSettings().DefaultTemplate, "Stored");
}

TEST_F(TitlePageDocumentTest, StyleNoneRemovesOnlyTemplateObjects)
{
    TTitlePageDocument source(context, NoQuestionHost());
    source.Surface().Style.BackgroundColor1 = source.Surface().Style.BackgroundColor2 = clNavy;
    source.AddText("From template", false);
    // The file name without its extension is the name by which the template is applied below.
    source.SavePage(context.TemplatesFolder + "/Blue.kvg");

    TTitlePageDocument document(context, NoQuestionHost());
    document.StartTitleFrame(QString(), "Mine");
    ASSERT_TRUE(document.ApplyStyleTemplate("Blue"));
    // The title's own label plus the one that came with the template.
    ASSERT_EQ(document.Surface().Objects.size(), 2u);
    EXPECT_EQ(document.Surface().Style.BackgroundColor1, clNavy);
    ASSERT_TRUE(document.ApplyStyleTemplate("None"));
    ASSERT_EQ(document.Surface().Objects.size(), 1u);
    // Which of the two labels goes depends on where it came from, so the page has to keep that
    // origin with its objects. The background falls back to the white of the settings as well.
    EXPECT_EQ(document.Surface().Objects[0]->Label()->Caption, "Mine");
    EXPECT_EQ(document.Surface().Style.BackgroundColor1, clWhite);
}

// A menu page names the style template in use, whether it is made from a menu template (which names
// none) or read again; a photo page names none.
TEST_F(TitlePageDocumentTest, AMenuPageNamesTheCurrentStyleTemplate)
{
    const QString templateFile = SaveMenuPage("Classic.kvg", "%Slideshow%");
    // The default "?" tells a key that is missing from one that is present but empty. Here the key
    // has to be there with no name in it.
    ASSERT_EQ(TMemIniFile(templateFile).ReadString("Page_Style", "Template", "?"), "");
    AppSettings().DefaultTemplate = "Sunset";

    TMenuPageBuild build;
    build.TemplateFile = templateFile;
    build.SlideshowCount = 1;
    // The entries go with the count above: one slideshow, one entry.
    build.SlideshowEntries = {"1: Summer"};
    std::unique_ptr<TTitlePageDocument> made = LoadMenuPageHidden(context, NoQuestionHost(), build);
    ASSERT_NE(made, nullptr);
    const QString menu = path("menu.kvg");
    made->SavePage(menu);
    EXPECT_EQ(TMemIniFile(menu).ReadString("Page_Style", "Template", "?"), "Sunset");

    // The menu just saved names "Sunset". Changing the setting before it is read again shows that
    // the current setting wins over the name in the file.
    AppSettings().DefaultTemplate = "Evening";
    build.PageFile = menu;
    std::unique_ptr<TTitlePageDocument> again = LoadMenuPageHidden(context, NoQuestionHost(), build);
    ASSERT_NE(again, nullptr);
    again->SavePage(menu);
    EXPECT_EQ(TMemIniFile(menu).ReadString("Page_Style", "Template", "?"), "Evening");

    QDir().mkpath(path("photos"));
    TTitlePageDocument photoPage(context, NoQuestionHost(), {720, 576});
    photoPage.StartImageText(MakeJpeg(path("photos"), 1, {320, 240}), "Hi");
    photoPage.SavePage(path("photo.kvg"));
    // The setting still holds "Evening" at this point, so the empty name comes from the kind of
    // page and not from an empty setting.
    EXPECT_EQ(TMemIniFile(path("photo.kvg")).ReadString("Page_Style", "Template", "?"), "");
}

TEST_F(TitlePageDocumentTest, MenuBuildTwiceNumbersTheSecondFile)
{
    TMenuPageBuild build;
    build.PageFile = SaveMenuPage("menu.kvg", "Play");
    build.TemporaryFolder = path("tmp");
    QDir().mkpath(build.TemporaryFolder);
    const QString first = BuildMenuPageHidden(context, NoQuestionHost(), build);
    // The request is unchanged, so the name "Slideshows" is already taken by the first build and
    // the second one gets the number.
    const QString second = BuildMenuPageHidden(context, NoQuestionHost(), build);
    EXPECT_EQ(QFileInfo(first).fileName(), "Slideshows.VanteloMenu");
    EXPECT_EQ(QFileInfo(second).fileName(), "Slideshows (2).VanteloMenu");
    const QImage picture(path("tmp/Slideshows (2).jpg"));
    // The picture shares the numbered name of its menu file and is twice the 720 x 576 design of
    // the page.
    EXPECT_EQ(picture.size(), QSize(1440, 1152));
}

TEST_F(TitlePageDocumentTest, ButtonChecks)
{
    TTitlePageDocument menu(context, NoQuestionHost());
    menu.Mode = TPageEditorMode::DVDMenu;
    EXPECT_EQ(menu.ButtonCount(), 0);
    // With two slideshows, links 1 and 2 are within range and link 3 is the first one beyond it.
    menu.Surface().SlideshowCount = 2;
    menu.AddText("One", true).Label()->DVDButtonLinkIndex = 1;
    EXPECT_EQ(menu.ButtonLinkingBeyondCount(), nullptr);
    menu.AddText("Three", true).Label()->DVDButtonLinkIndex = 3;
    ASSERT_NE(menu.ButtonLinkingBeyondCount(), nullptr);
    EXPECT_EQ(menu.ButtonLinkingBeyondCount()->Label()->Caption, "Three");
    // The button with the link out of range still counts as a button.
    EXPECT_EQ(menu.ButtonCount(), 2);
}

} // namespace

namespace {

TEST_F(TitlePageDocumentTest, TemplateTextureIsReusedOnlyWhileItsPictureIsUnchanged)
{
    const QString picture = path("Sky.jpg");
    ASSERT_TRUE(FilledImage(400, 200, qRgb(0, 0, 255)).save(picture));
    const QString folder = path("work");
    const QString texture = MakeTemplateTexture(picture, 1, {100, 100}, folder);
    // The name holds the picture's base name and the size, but nothing of its content. A changed
    // picture therefore leads to the same name, and the file times have to tell the difference.
    EXPECT_EQ(QFileInfo(texture).fileName(), "Sky_100_100_C_Texture.jpg");
    QImage made(texture);
    // The texture has exactly the requested size, although the 400 x 200 picture has another
    // shape.
    ASSERT_EQ(made.size(), QSize(100, 100));
    EXPECT_GT(qBlue(made.pixel(50, 50)), 200);

    // The same picture: the texture stays as it is.
    const QDateTime first = QFileInfo(texture).lastModified();
    EXPECT_EQ(MakeTemplateTexture(picture, 1, {100, 100}, folder), texture);
    EXPECT_EQ(QFileInfo(texture).lastModified(), first);

    // A changed picture of the same name: the texture is made again from it.
    QFile::remove(picture);
    ASSERT_TRUE(FilledImage(400, 200, qRgb(255, 0, 0)).save(picture));
    QFile f(picture);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Both files may be written within the same clock tick, so the picture is dated 60 seconds
    // after the texture to be clearly newer. QFile can set the time only while the file is open,
    // and ReadWrite keeps the content.
    ASSERT_TRUE(f.setFileTime(first.addSecs(60), QFileDevice::FileModificationTime));
    f.close();
    made = QImage(MakeTemplateTexture(picture, 1, {100, 100}, folder));
    EXPECT_GT(qRed(made.pixel(50, 50)), 200);

    EXPECT_THROW((void)MakeTemplateTexture(path("missing.jpg"), 0, {10, 10}, folder), EError);
}

} // namespace

namespace {

TEST_F(TitlePageDocumentTest, CreatePageImageRendersMenusAndLogsFailuresWithoutRaising)
{
    TTitlePageDocument menu(context, NoQuestionHost(), {720, 576});
    menu.AddText("Play", true).Label()->DVDButtonLinkIndex = LinkPlayAll;
    const QString page = path("menu.kvg");
    menu.SavePage(page);
    QStringList log;
    TPageImageRequest request;
    request.Input.PageFile = page;
    request.Input.SlideshowCount = 1;
    // Routine and text are joined into one string, so the check at the end can also tell which
    // routine reported the error.
    request.Input.Log = [&log](const QString &routine, const QString &text) { log << routine + ": " + text; };
    request.OutputFile = path("menu.jpg");
    request.Menu = true;
    const TPageRenderResult result = CreatePageImage(request, NoQuestionHost());
    ASSERT_TRUE(result.Ok) << result.Error.toStdString();
    EXPECT_TRUE(result.HasPlayAllButton);
    EXPECT_FALSE(result.MenuCommands.isEmpty());
    // Besides the requested picture, a menu request writes these two files, named after the output
    // file.
    EXPECT_TRUE(QFileInfo(path("menu_High.png")).isFile());
    EXPECT_TRUE(QFileInfo(path("menu.xml")).isFile());

    // Emptied so that the entries checked below come from the failing call alone.
    log.clear();
    request.Input.PageFile = path("missing.kvg");
    request.Menu = false;
    // The failure has to arrive as a result and not as an exception. The output file of the first
    // call still exists, so its presence would prove nothing here.
    EXPECT_FALSE(CreatePageImage(request, NoQuestionHost()).Ok);
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().startsWith("CreatePageImage: Error: "));
}

} // namespace

namespace {

TEST_F(TitlePageDocumentTest, TemplateToolsFixButtonFontsAndConvertMenus)
{
    const QString page = path("menu.kvg");
    // One label and two buttons, whose types are spelled "Button" and "BUTTON" to show that case
    // does not matter. The last button differs from the first in font, size and alignment, so
    // copied values can be recognised.
    writeAll(page,
             "[PageInfo]\r\nItems=3\r\n[Page_Style]\r\nTemplate=Old\r\nDefaultTextTop=40\r\n"
             "[Item_1]\r\nItemType=Label\r\nFontName=DejaVu Serif\r\nFontSize=40\r\nFontStyle=B--\r\n"
             "FontColor=clRed\r\n"
             "[Item_2]\r\nItemType=Button\r\nFontName=DejaVu Sans\r\nFontSize=20\r\nFontColor=clWhite\r\n"
             "FontStyle=---\r\nAlignment=2\r\n"
             "[Item_3]\r\nItemType=BUTTON\r\nFontName=Other\r\nFontSize=9\r\nFontColor=clBlue\r\n"
             "FontStyle=-I-\r\nAlignment=0\r\n");
    ASSERT_TRUE(FixMenuButtonFonts(page));
    TMemIniFile fixed(page);
    EXPECT_EQ(fixed.ReadString("Item_3", "FontName", ""), "DejaVu Sans");
    EXPECT_EQ(fixed.ReadString("Item_3", "FontSize", ""), "20");
    EXPECT_EQ(fixed.ReadString("Item_3", "Alignment", ""), "2");
    EXPECT_EQ(fixed.ReadString("Item_1", "FontName", ""), "DejaVu Serif");
    // The default "x" proves that the key was emptied and not removed. The template name "Old"
    // goes along with the font fix.
    EXPECT_EQ(fixed.ReadString("Page_Style", "Template", "x"), "");

    ASSERT_TRUE(ConvertMenuToTemplate(page));
    // A new reader is needed, because the one above holds the values it read before the
    // conversion.
    TMemIniFile converted(page);
    EXPECT_EQ(converted.ReadString("PageInfo", "Items", ""), "0");
    // The default font is taken from the label, DejaVu Serif at 40, and not from the buttons with
    // DejaVu Sans at 20.
    EXPECT_EQ(converted.ReadString("Default_Font", "DefaultFontName", ""), "DejaVu Serif");
    EXPECT_EQ(converted.ReadString("Default_Font", "DefaultFontSize", ""), "40");
    EXPECT_FALSE(converted.SectionExists("Item_1"));
    EXPECT_FALSE(converted.SectionExists("Item_3"));
    EXPECT_FALSE(FixMenuButtonFonts(path("missing.kvg")));
}

} // namespace
