// A slideshow with a menu page authored as a DVD folder by the creation job, read back with lsdvd and
// dvdunauthor; the menu's spumux step and the menu video on their own.
#include "BurnDiskTestSupport.h"
#include "PageFixtures.h"

#include "output/CreationJob.h"
#include "output/DVDAuthor.h"
#include "output/VideoRenderer.h"
#include "pages/MenuSubpictures.h"
#include "pages/PageDVDMenu.h"
#include "pages/PageFile.h"
#include "pages/PageServices.h"

#include <QProcess>
#include <QRegularExpression>

namespace vtl::test {
namespace {

// Refuses the video soundtrack whatever files and format it is asked about, so the jobs built here
// cannot take the sound from a video and are left with the tone file they are given.
class TMusicHost : public TFakeHost
{
public:
    bool CanUseVideoSoundtrack(const QStringList &, int) override { return false; }
};

class DVDMenuDiscTest : public BurnDiskTest
{
protected:
    // Writes the page to menu.kvg in the test's folder and returns its path. A second call
    // overwrites that file, so one page at a time exists. The page stays 720 by 576 even for the
    // NTSC disc, and the default of three buttons gives one to each chapter the job makes.
    QString MenuPage(int buttons = 3)
    {
        TPageSurface page(720, 576);
        FillMenuPage(page, MakeJpeg(tempDir.path(), 9, {800, 600}, QColor(30, 90, 160)), buttons);
        const QString file = path(QStringLiteral("menu.kvg"));
        SavePageFile(page, file);
        return file;
    }

    // Stills a, b, c with chapters at b and c: three chapters.
    std::unique_ptr<TBurnDiskJob> Job(const QString &output, int tvFormat)
    {
        // The stills, the tone and the records are fixture members because the job receives
        // pointers to the host, the view and the records, which have to live as long as it does.
        frames = {Photo("a.jpg", 1), Photo("b.jpg", 2), Photo("c.jpg", 3)};
        tone = path("tone.wav");
        writeToneWav(tone, 2.0);
        auto job = std::make_unique<TBurnDiskJob>(&musicHost, &view);
        job->StartSlideshowLog();
        // The list of b and c marks where new chapters begin. The start of the show opens the
        // first one by itself, so two entries give three chapters.
        EXPECT_TRUE(job->PrepareDialog(bjmProject, QStringLiteral("Burning project: x"), tvFormat, 4,
                                       QString(), 1, {frames.at(1), frames.at(2)}, {tone}, &records, frames,
                                       ShortShowProject(), QStringLiteral("Trip")));
        job->SetSelectedSlideshowFormat(4);
        // SetFrameRate takes no argument and works from what the job already holds, so the TV
        // format goes in before it.
        job->SetTVFormat(tvFormat);
        job->SetFrameRate();
        job->Pages().SaveToFileEnabled = true;
        job->Pages().SaveToFile = true;
        job->Pages().OutputFile = output;
        EXPECT_EQ(job->FormShow(), 1);
        return job;
    }

    TMusicHost musicHost;
    TVtlFrameRecords records;
    QStringList frames;
    QString tone;
};

TEST_F(DVDMenuDiscTest, TheDiscStartsInTheMenuWhoseButtonsPlayTheSlideshowAndItsChapters)
{
    // 1 is PAL and 0 is NTSC. Each disc gets its own folder, so the second run cannot be judged by
    // files of the first.
    for (const int tvFormat : {1, 0}) {
        SCOPED_TRACE(tvFormat);
        const QString folder = path(tvFormat == 1 ? "pal" : "ntsc") + u'/';
        auto job = Job(folder, tvFormat);
        TVideoRenderer renderer(*job);
        TCreationJob creation(*job, renderer);
        TPageDVDMenu menu(MenuPage());
        // The job keeps to the address of a local page, so the menu has to be set before Run and
        // stay in scope until it returns.
        creation.SetDVDMenu(&menu);
        const TCreationResult result = creation.Run();
        ASSERT_EQ(result.Processing, 0)
            << Boxes.join(" | ").toStdString() << LogLines(*job).join("\n").toStdString();

        // lsdvd: the slideshow's title with its chapters.
        const TDVDFacts dvd = ReadDVD(folder);
        EXPECT_EQ(dvd.Titles, 1);
        EXPECT_EQ(dvd.Chapters.size(), 3);

        // dvdunauthor: the first play goes to the menu, one button per linked entry with its command,
        // and the title returns to the menu.
        const QString back = path(QStringLiteral("back%1").arg(tvFormat));
        // dvdunauthor writes dvdauthor.xml and the extracted streams into its working directory,
        // hence a fresh directory for each format.
        QDir().mkpath(back);
        QProcess un;
        un.setWorkingDirectory(back);
        un.start(QStringLiteral("dvdunauthor"), {folder});
        ASSERT_TRUE(un.waitForFinished(60000));
        ASSERT_EQ(un.exitCode(), 0) << un.readAllStandardError().toStdString();
        const QString xml = QString::fromUtf8(readAll(back + QStringLiteral("/dvdauthor.xml")));
        ASSERT_FALSE(xml.isEmpty());
        EXPECT_TRUE(xml.contains(QRegularExpression(QStringLiteral("<fpc>\\s*jump titleset 1 menu"))))
            << xml.toStdString();
        // The second group takes everything up to the closing tag, and simplified() then folds the
        // tool's line breaks and indents, so only the command's words are compared.
        const QRegularExpression button(QStringLiteral("<button name=\"(\\d+)\">\\s*([^<]*)</button>"));
        QStringList commands;
        for (auto it = button.globalMatch(xml); it.hasNext();)
            commands << it.next().captured(2).simplified();
        // Matches come in document order, so the list also checks that the first button leads to
        // chapter 1, the second to chapter 2 and the third to chapter 3.
        EXPECT_EQ(commands, (QStringList{QStringLiteral("jump title 1 chapter 1;"),
                                         QStringLiteral("jump title 1 chapter 2;"),
                                         QStringLiteral("jump title 1 chapter 3;")}))
            << xml.toStdString();
        EXPECT_TRUE(xml.contains(QRegularExpression(QStringLiteral("<post>\\s*call menu"))))
            << xml.toStdString();
    }
}

TEST_F(DVDMenuDiscTest, SpumuxMultiplexesTheMenuOverlays)
{
    TPageRenderInput input;
    input.PageFile = MenuPage();
    input.TVFormat = 1;
    const QString image = path("menu.png");
    // Rendering has to come first: besides the picture it leaves the overlay description that
    // GetMenuXMLFileName finds from the picture's name.
    const TPageRenderResult page = RenderPageForOutput(input, image);
    ASSERT_TRUE(page.Ok) << page.Error.toStdString();
    QImage picture;
    ASSERT_TRUE(picture.load(image));
    QString error;
    const QString still = path("still.mpg");
    ASSERT_TRUE(EncodeMenuVideo(picture, still, 1, 0.5, error)) << error.toStdString();
    const QString output = path("menu.mpg");
    // A leftover file stands at the output path, so the run has to replace it rather than stop at
    // it or append to it.
    writeAll(output, "stale");
    QStringList log;
    ASSERT_TRUE(MultiplexDVDMenu(still, GetMenuXMLFileName(image), output, 1, [&](const QString &t) {
        log << t;
    })) << log.join("\n").toStdString();
    EXPECT_GT(QFileInfo(output).size(), QFileInfo(still).size());
    // The subpicture stream is in the output.
    QString probe;
    ASSERT_EQ(runTool("ffprobe",
                      {"-v", "error", "-show_entries", "stream=codec_name", "-of", "csv=p=0", output}, probe),
              0);
    EXPECT_TRUE(probe.contains(QStringLiteral("dvd_subtitle"))) << probe.toStdString();

    // A failing run leaves no output behind.
    writeAll(path("bad.xml"), "<subpictures>");
    // The XML has an unclosed element. The output of the good run above is still there, so the
    // next check shows that a failure removes even an earlier result.
    EXPECT_FALSE(MultiplexDVDMenu(still, path("bad.xml"), output, 1));
    EXPECT_FALSE(QFileInfo::exists(output));
}

} // namespace
} // namespace vtl::test
