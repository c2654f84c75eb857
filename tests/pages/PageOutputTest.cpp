// Pages in the outputs: a slideshow with a menu page authored as a DVD folder by the creation job (read
// back with lsdvd and dvdunauthor), the menu's spumux step on its own, and a title frame in a video.
#include "BurnDiskTestSupport.h"
#include "PageFixtures.h"

#include "output/CreationJob.h"
#include "output/DVDAuthor.h"
#include "output/VideoRenderer.h"
#include "pages/MenuSubpictures.h"
#include "pages/PageDVDMenu.h"
#include "pages/PageFile.h"
#include "pages/PageRenderHost.h"
#include "pages/PageServices.h"
#include "platform/Dialogs.h"
#include "platform/MclConversion.h"
#include "render/MotionEffectGlobals.h"
#include "render/TransitionEffects.h"

#include <QProcess>
#include <QRegularExpression>

namespace vtl::test {
namespace {

// A picture a test looked at, kept where VTL_TEST_SHOTS names a folder.
void SaveShot(const QImage &shot, const QString &name)
{
    // Without the variable nothing is written, so a normal run leaves no pictures behind.
    if (!qEnvironmentVariableIsEmpty("VTL_TEST_SHOTS"))
        shot.save(qEnvironmentVariable("VTL_TEST_SHOTS") + u'/' + name);
}

// Refuses every video soundtrack and hands out a new page renderer on each call, which the caller
// then owns.
class TMusicHost : public TFakeHost
{
public:
    bool CanUseVideoSoundtrack(const QStringList &, TOutputFormat) override { return false; }
    std::unique_ptr<TVideoRenderHost> CreateRenderHost() override
    {
        return std::make_unique<TPageRenderHost>();
    }
};

// The job is given pointers to the host and the records, so these are members of the fixture: they
// outlive the job, which each test holds as a local variable.
class PageOutputTest : public BurnDiskTest
{
protected:
    QString MenuPage(int buttons = 3)
    {
        TPageSurface page(720, 576);
        FillMenuPage(page, MakeJpeg(tempDir.path(), 9, {800, 600}, QColor(30, 90, 160)), buttons);
        // The name is the same on each call, so a second call in one test overwrites the page of
        // the first.
        const QString file = path(QStringLiteral("menu.kvg"));
        SavePageFile(page, file);
        return file;
    }

    // Stills a, b, c with chapters at b and c: three chapters; or the given frames.
    std::unique_ptr<TBurnDiskJob> Job(const QString &output, TTVFormat tvFormat, int format = 4,
                                      QStringList show = {})
    {
        // A list passed in needs at least three entries, because the second and the third are used
        // below as the chapter frames.
        frames = show.isEmpty() ? QStringList{Photo("a.jpg", 1), Photo("b.jpg", 2), Photo("c.jpg", 3)} : show;
        tone = path("tone.wav");
        writeToneWav(tone, 2.0);
        // The order matters to the tests: the log is started first, the dialog is prepared with
        // the project, the request gets its formats and its output, and FormShow comes last and
        // must open on the format page.
        auto job = std::make_unique<TBurnDiskJob>(&musicHost, &view);
        job->StartSlideshowLog();
        EXPECT_TRUE(job->PrepareDialog(TBurnJobSetup{TBurnJobMode::Project,
                                                     QStringLiteral("Burning project: x"),
                                                     tvFormat,
                                                     TSlideshowFormat::DVD,
                                                     QString(),
                                                     1,
                                                     {frames.at(1), frames.at(2)},
                                                     {tone},
                                                     &records,
                                                     frames,
                                                     ShortShowProject(),
                                                     QStringLiteral("Trip")}));
        job->Request().SetSelectedSlideshowFormat(StoredFormat(format));
        job->Request().SetTVFormat(tvFormat);
        job->Request().SetFrameRate();
        job->Request().Pages().SaveToFileEnabled = true;
        job->Request().Pages().SaveToFile = true;
        // A folder for a DVD and a file name for a video; the tests pass either one here.
        job->Request().Pages().OutputFile = output;
        EXPECT_EQ(job->FormShow(), TWizardPage::wpFormat);
        return job;
    }

    TMusicHost musicHost;
    TVtlFrameRecords records;
    QStringList frames;
    QString tone;
};

// Runs the whole creation for PAL and NTSC and then takes the finished disc apart with outside
// tools, so the checks rest on what is in the folder and not on what the job reports.
TEST_F(PageOutputTest, TheDiscStartsInTheMenuWhoseButtonsPlayTheSlideshowAndItsChapters)
{
    for (const TTVFormat tvFormat : {TTVFormat::PAL, TTVFormat::NTSC}) {
        SCOPED_TRACE(TVFormatCode(tvFormat));
        // Each TV format gets its own folder, so the second disc is not mixed with the files of
        // the first.
        const QString folder = path(IsPALFormat(tvFormat) ? "pal" : "ntsc") + u'/';
        auto job = Job(folder, tvFormat);
        TVideoRenderer renderer(*job);
        TCreationJob creation(*job, renderer);
        TPageDVDMenu menu(MenuPage());
        // The creation is given a pointer to the menu, so it is set before Run and the menu has to
        // live until Run has returned.
        creation.SetDVDMenu(&menu);
        const TCreationResult result = creation.Run();
        ASSERT_EQ(result.Processing, TProcessingResult::OK)
            << Boxes.join(" | ").toStdString() << LogLines(*job).join("\n").toStdString();

        // lsdvd: the slideshow's title with its chapters.
        const TDVDFacts dvd = ReadDVD(folder);
        EXPECT_EQ(dvd.Titles, 1);
        // One chapter for the start of the show and one each for the frames b and c.
        EXPECT_EQ(dvd.Chapters.size(), 3);

        // dvdunauthor: the first play goes to the menu, one button per linked entry with its command,
        // and the title returns to the menu.
        const QString back = path(QStringLiteral("back%1").arg(TVFormatCode(tvFormat)));
        // dvdunauthor writes its files into the working directory, which has to exist before the
        // process starts. Naming it after the TV format keeps the two results apart.
        QDir().mkpath(back);
        QProcess un;
        un.setWorkingDirectory(back);
        un.start(QStringLiteral("dvdunauthor"), {folder});
        // Gives up after a minute. A tool that cannot be started fails here as well, before its
        // exit code is looked at.
        ASSERT_TRUE(un.waitForFinished(60000));
        ASSERT_EQ(un.exitCode(), 0) << un.readAllStandardError().toStdString();
        const QString xml = QString::fromUtf8(readAll(back + QStringLiteral("/dvdauthor.xml")));
        ASSERT_FALSE(xml.isEmpty());
        EXPECT_TRUE(xml.contains(QRegularExpression(QStringLiteral("<fpc>\\s*jump titleset 1 menu"))))
            << xml.toStdString();
        // The second group holds the command of the button. It may be spread over lines and
        // indented in the XML, so simplified() reduces it to single spaces before the comparison.
        const QRegularExpression button(QStringLiteral("<button name=\"(\\d+)\">\\s*([^<]*)</button>"));
        QStringList commands;
        for (auto it = button.globalMatch(xml); it.hasNext();)
            commands << it.next().captured(2).simplified();
        // The slideshow is a single title, so link n of the page becomes chapter n of title 1
        // here. The matches are taken in the order of the file, so the order of the buttons is
        // checked too.
        EXPECT_EQ(commands, (QStringList{QStringLiteral("jump title 1 chapter 1;"),
                                         QStringLiteral("jump title 1 chapter 2;"),
                                         QStringLiteral("jump title 1 chapter 3;")}))
            << xml.toStdString();
        EXPECT_TRUE(xml.contains(QRegularExpression(QStringLiteral("<post>\\s*call menu"))))
            << xml.toStdString();
    }
}

// Follows the menu through its steps: the page is rendered to a picture, the picture is encoded as
// a still video, and spumux then adds the overlays described by the XML that belongs to the
// picture. Each step must succeed before the next one can use its file.
TEST_F(PageOutputTest, SpumuxMultiplexesTheMenuOverlays)
{
    TPageRenderInput input;
    input.PageFile = MenuPage();
    input.TVFormat = TTVFormat::PAL;
    const QString image = path("menu.png");
    const TPageRenderResult page = RenderPageForOutput(input, image, NoQuestionHost());
    ASSERT_TRUE(page.Ok) << page.Error.toStdString();
    QImage picture;
    ASSERT_TRUE(picture.load(image));
    QString error;
    const QString still = path("still.mpg");
    ASSERT_TRUE(EncodeMenuVideo(picture, still, TTVFormat::PAL, 0.5, error)) << error.toStdString();
    const QString output = path("menu.mpg");
    // The output already exists with other content, so the run has to replace it. Five bytes would
    // not pass the size check below.
    writeAll(output, "stale");
    QStringList log;
    ASSERT_TRUE(MultiplexDVDMenu(still, GetMenuXMLFileName(image), output, TTVFormat::PAL,
                                 [&](const QString &t) { log << t; }))
        << log.join("\n").toStdString();
    // The output holds the still video and the overlays, so it must be larger than the video
    // alone.
    EXPECT_GT(QFileInfo(output).size(), QFileInfo(still).size());
    // The subpicture stream is in the output.
    QString probe;
    // ffprobe prints the codec name of each stream; dvd_subtitle is its name for DVD subpictures.
    ASSERT_EQ(runTool("ffprobe",
                      {"-v", "error", "-show_entries", "stream=codec_name", "-of", "csv=p=0", output}, probe),
              0);
    EXPECT_TRUE(probe.contains(QStringLiteral("dvd_subtitle"))) << probe.toStdString();

    // A failing run leaves no output behind.
    writeAll(path("bad.xml"), "<subpictures>");
    // Emptied so that the lines checked below can come from the failing run alone. The output of
    // the good run is still there at this point, so its absence afterwards shows that the failure
    // removed it.
    log.clear();
    EXPECT_FALSE(MultiplexDVDMenu(still, path("bad.xml"), output, TTVFormat::PAL,
                                  [&](const QString &t) { log << t; }));
    EXPECT_FALSE(QFileInfo::exists(output));
    // Shows that the tool was found, so the failure comes from the XML with its unclosed element
    // and not from a missing spumux.
    EXPECT_TRUE(log.contains(QStringLiteral("Spumux Exists? True"))) << log.join("\n").toStdString();
}

// Compares one frame of the finished video with the page renderer's own picture. Encoding changes
// single pixels, so the text is compared by the number of pixels near its colour and the
// background at a few points.
TEST_F(PageOutputTest, AVideoShowsTheTitleFrameAsThePageRendersIt)
{
    TPageSurface page(720, 576);
    // Both ends of the background have the same colour, so the page has a flat background that can
    // be probed anywhere outside the text.
    page.Style.BackgroundColor1 = page.Style.BackgroundColor2 = 0x402010;
    TVtlLabel title;
    title.Caption = QStringLiteral("The End");
    title.Font = QFont(QStringLiteral("DejaVu Sans"));
    title.Font.setPointSize(60);
    title.Font.setBold(true);
    title.FontColor = FixtureTextColor;
    title.Alignment = taCenter;
    page.Add(std::move(title)).SetBounds(QRect(60, 200, 600, 140));
    const QString pageFile = path("title.kvg");
    SavePageFile(page, pageFile);

    const QString output = path("show.mp4");
    auto job = Job(output, TTVFormat::PAL, 17, {Photo("a.jpg", 1), pageFile, Photo("c.jpg", 3)});
    // The video has the size of the page surface, so positions on the page are also positions in
    // the frame.
    job->Request().Pages().CustomVideoSize = QSize(720, 576);
    TVideoRenderer renderer(*job);
    TCreationJob creation(*job, renderer);
    const TCreationResult result = creation.Run();
    ASSERT_EQ(result.Processing, TProcessingResult::OK)
        << Boxes.join(" | ").toStdString() << LogLines(*job).join("\n").toStdString();

    // Fade 1 s, a 1 s, transition 1 s, then the title alone from 3 to 4 s.
    const QString still = path("frame.png");
    QString out;
    // Seeks to 3.5 s, the middle of the second in which the title stands alone, so that neither
    // transition reaches into the frame.
    ASSERT_EQ(
        runTool("ffmpeg", {"-v", "error", "-y", "-ss", "3.5", "-i", output, "-frames:v", "1", still}, out), 0)
        << out.toStdString();
    QImage frame;
    ASSERT_TRUE(frame.load(still));
    frame = frame.convertToFormat(QImage::Format_RGB32).scaled(720, 576);

    TPageRenderInput input;
    input.PageFile = pageFile;
    QImage expected;
    QImage full;
    ASSERT_TRUE(
        RenderPageToBitmap(input, TTitlePageMode::Plain, expected, full, {.Size = QSize(720, 576)}).Ok);
    const QRgb text = ColorToQColor(FixtureTextColor).rgb();
    // Looks through the 600 by 140 box of the title. A difference of up to 59 in each channel is
    // let through, because video stores colour more coarsely than brightness and the edges of
    // letters shift.
    const auto count = [&](const QImage &image) {
        int n = 0;
        for (int y = 200; y < 340; ++y)
            for (int x = 60; x < 660; ++x) {
                const QRgb p = image.pixel(x, y);
                n += std::abs(qRed(p) - qRed(text)) < 60 && std::abs(qGreen(p) - qGreen(text)) < 60 &&
                     std::abs(qBlue(p) - qBlue(text)) < 60;
            }
        return n;
    };
    const int want = count(expected);
    // Without this an expected picture with no text would agree with a frame with no text, 0
    // against 0.
    ASSERT_GT(want, 2000);
    // With 10000 text pixels expected, 8500 to 11500 are accepted.
    EXPECT_NEAR(count(frame), want, want * 0.15);
    // The page's background colour where there is no text.
    for (const QPoint p : {QPoint(30, 30), QPoint(690, 540), QPoint(360, 450)}) {
        const QRgb got = frame.pixel(p);
        const QRgb ref = expected.pixel(p);
        EXPECT_LT(std::abs(qRed(got) - qRed(ref)) + std::abs(qGreen(got) - qGreen(ref)) +
                      std::abs(qBlue(got) - qBlue(ref)),
                  30)
            << p.x() << "," << p.y();
    }
}

// A title page revealed with a transparent transition: only the page's objects move in, over the
// page's first picture; the background stays where it is in every step. The first and the last of
// the transparent transitions (ids 249 and 258, engine types 250 and 259).
TEST_F(PageOutputTest, ATransparentRevealMovesOnlyThePagesObjectsInTheVideo)
{
    // A horizontal gradient shows any move of the whole page; a red shape comes in with the reveal.
    TPageSurface page(720, 576);
    page.Style.BackgroundColor1 = 0x000000;
    page.Style.BackgroundColor2 = 0xFFFFFF;
    // Runs from left to right. Over 720 pixels and 255 levels a shift of about 28 pixels changes
    // each channel by 10, which adds up to the limit of 30 used below.
    page.Style.GradientDirection = 1;
    const QRect shapeRect(400, 200, 120, 100);
    TQShape shape;
    shape.SetShape(jstRectangle);
    shape.SetPen(TQShapePen{FixtureShapeColor, 1, Qt::SolidLine});
    shape.SetBrush(TQShapeBrush{FixtureShapeColor, Qt::SolidPattern});
    shape.SetBounds(shapeRect);
    // EndOnly keeps the shape out of the picture before the reveal and puts it in the finished
    // one, which makes it the object that moves in.
    page.Add(std::move(shape)).SetRevealEffectMode(TRevealMode::EndOnly);
    const QString pageFile = path("reveal.kvg");
    SavePageFile(page, pageFile);

    const auto isRed = [](QRgb p) { return qRed(p) > 180 && qGreen(p) < 80 && qBlue(p) < 80; };
    const auto redIn = [&](const QImage &image, const QRect &area) {
        int n = 0;
        // The bottom and right of a QRect are its last row and column, so both loops include them.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += isRed(image.pixel(x, y));
        return n;
    };
    struct TCase
    {
        int Transition;
        const char *Name;
    };
    for (const TCase c : {TCase{249, "slide in from the left"}, TCase{258, "zoom from the centre"}}) {
        SCOPED_TRACE(c.Name);
        // The effect is stored under the name of the page file. It is set before the job is made,
        // and the second case replaces the effect of the first.
        records.SetEffectID(pageFile, RevealMotionEffect(c.Transition));
        auto job =
            Job(path("show.mp4"), TTVFormat::PAL, 17, {Photo("a.jpg", 1), pageFile, Photo("c.jpg", 3)});
        job->Request().Pages().CustomVideoSize = QSize(720, 576);
        // Declared before the renderer, which keeps a pointer to it, so that it is destroyed after
        // the renderer.
        TPageRenderHost pages;
        TVideoRenderer renderer(*job, &pages);
        // The test pulls the pictures from the renderer itself, one per call, so they are checked
        // without the losses of a video encoder.
        renderer.ResetWalk(false);
        QList<QImage> steps;
        // Ends the loop if the source never reports that it has finished.
        for (int guard = 0; guard < 3000; ++guard) {
            TMclSource source;
            // A picture counts as a step when its call added an item and that item is R. Without
            // the size check, a call that adds nothing would be counted again because of an older
            // R.
            const qsizetype before = renderer.SourceItems().size();
            renderer.VideoSourceCBF(&source);
            if (source.Kind == TMclSource::TKind::Finished)
                break;
            if (renderer.SourceItems().size() > before && renderer.SourceItems().last() == u"R")
                steps << source.Picture.convertToFormat(QImage::Format_RGB32);
        }
        ASSERT_GT(steps.size(), 10) << renderer.SourceItems().join("").toStdString();
        ASSERT_EQ(steps.first().size(), QSize(720, 576));

        TPageRenderInput input;
        input.PageFile = pageFile;
        QImage initial;
        QImage finished;
        ASSERT_TRUE(
            RenderPageToBitmap(input, TTitlePageMode::Reveal, initial, finished, {.Size = QSize(720, 576)})
                .Ok);
        // The premise of the checks below: the shape is missing at first and fills most of its 120
        // by 100 pixels, 12000 in all, at the end.
        ASSERT_EQ(redIn(initial, shapeRect), 0);
        ASSERT_GT(redIn(finished, shapeRect), 10000);
        // Away from the shape and from where it passes, every step shows the page's own background.
        for (const QImage &step : steps)
            for (const QPoint p : {QPoint(20, 20), QPoint(700, 40), QPoint(360, 520), QPoint(600, 450)}) {
                const QRgb got = step.pixel(p);
                const QRgb want = initial.pixel(p);
                ASSERT_LT(std::abs(qRed(got) - qRed(want)) + std::abs(qGreen(got) - qGreen(want)) +
                              std::abs(qBlue(got) - qBlue(want)),
                          30)
                    << p.x() << "," << p.y();
            }
        // Halfway the shape is on its way: red shows, but not yet where the shape ends.
        const QImage &middle = steps.at(steps.size() / 3);
        SaveShot(middle, QStringLiteral("reveal-video-%1.png").arg(c.Transition));
        const int moving = redIn(middle, QRect(0, 0, 720, 576));
        EXPECT_GT(moving, 500);
        // The shape is taken as not yet arrived when less than nine tenths of its final red is in
        // place. With 12000 red pixels at the end, that is fewer than 10800.
        EXPECT_LT(redIn(middle, shapeRect), redIn(finished, shapeRect) * 9 / 10);
        if (c.Transition == 249) {
            // The area is the strip beside the shape from the left edge to column 399. The zoom
            // grows from the centre, so this check is made for the slide alone.
            EXPECT_GT(redIn(middle, QRect(0, shapeRect.top(), shapeRect.left(), shapeRect.height())), 500)
                << "the shape slides in from the left";
        }
        // The reveal ends on the finished page.
        EXPECT_GT(redIn(steps.last(), shapeRect), redIn(finished, shapeRect) * 9 / 10);
    }
    // The bitmap outlives the test, so a tiny one takes its place and the last picture is not
    // carried over to later tests.
    WorkBitmap() = QImage(1, 1, QImage::Format_RGB32);
}

} // namespace
} // namespace vtl::test
