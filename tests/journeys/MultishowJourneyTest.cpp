// The multi-slideshow wizard as its users walk it: Vantelo started on nothing, Home > Multi-Slideshow,
// a new multiple slideshow project named, two saved slideshows added from the recent projects, the
// menu taken as it comes and the disc built as a DVD folder; judged with lsdvd and ffmpeg.
#include "JourneyProjects.h"
#include "JourneySupport.h"
#include "JourneyWizard.h"

#include "pages/PageFile.h"
#include "pages/PageSurface.h"
#include "platform/Graphics.h"
#include "platform/IniFiles.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <algorithm>
#include <functional>
#include <tuple>
#include <utility>

namespace vtl::journey {
namespace {

// The main window's ribbon button "Multi-Slideshow" (Home).
const QPoint MainMultiSlideshow(300, 44);
// The wizard's "Next >" button, from its bottom right corner.
const QPoint MultishowNext(-139, -43);
// The options page's project name and quality.
const QPoint MultishowProjectName(289, 10);
const QPoint MultishowQuality(289, 94);
// The list page's "Add Slideshow..." button.
const QPoint MultishowAddSlideshow(409, 30);
// The list page's first slideshow.
const QPoint MultishowFirstSlideshow(64, 33);
const QString MultishowTitle = QStringLiteral("^Burn Multiple Slideshows to Disk");

// The rightmost column of dark (text) pixels of image in area; -1 for none.
int RightmostInk(const QImage &image, const QRect &area)
{
    const QRect inside = area & image.rect();
    for (int x = inside.right(); x >= inside.left(); --x)
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            if (qGray(image.pixel(x, y)) < 110)
                return x;
    return -1;
}

class MultishowJourney : public WizardJourney
{
protected:
    void SetUp() override
    {
        WizardJourney::SetUp();
        WriteSetting(QStringLiteral("DisableBurnerSupport"), QStringLiteral("True"));
    }

    // A saved project named name of count photos of seconds each, in a folder of its own; its file.
    QString WriteShow(const QString &name, int count, int seconds)
    {
        TJourneyProject project;
        project.Frames = CaptionedFrames(Path(name), count, seconds);
        const QString file = Path(name + QStringLiteral("/") + name + QStringLiteral(".vtl"));
        return WriteProject(file, project) ? file : QString();
    }

    // Waits until the wizard holds still and keeps that grab under name; whether it held still.
    bool KeepStillWizard(const QString &wizard, const QString &name)
    {
        const QImage grab = WaitForStillScreen(WindowGeometry(wizard), 500, 10000);
        if (!grab.isNull())
            KeepGrab(grab, name);
        return !grab.isNull();
    }

    // Waits for a box of the program (titled as the main window, but another window) and presses keys
    // in it.
    void AnswerProgramBox(const QString &mainWindow, const QString &keys)
    {
        const QString box = WaitForProgramBox(mainWindow, 20000);
        ASSERT_FALSE(box.isEmpty()) << "no box came: "
                                    << KeepGrab(GrabScreen(), QStringLiteral("no-box")).toStdString();
        ASSERT_TRUE(Key(keys, box));
        ASSERT_TRUE(
            WaitUntil([&] { return !FindWindows(QStringLiteral("^DVD Vantelo$")).contains(box); }, 10000))
            << "the box stayed: " << KeepGrab(GrabScreen(), QStringLiteral("box-stayed")).toStdString();
    }

    // Vantelo started on nothing, Home > Multi-Slideshow, a new project "Holidays" at the quickest
    // quality and both saved shows added from the recent projects: the wizard (wizard) on its slideshow
    // list, over the main window (window).
    void ListTwoShows(const QString &beach, const QString &hills, QString &window, QString &wizard)
    {
        ASSERT_FALSE(beach.isEmpty());
        ASSERT_FALSE(hills.isEmpty());
        // The user made both shows before: they head the recent projects.
        const QString recent = VanteloSettingsKey + QStringLiteral("\\MRUList");
        WriteSetting(QStringLiteral("MRU1"), beach, recent);
        WriteSetting(QStringLiteral("MRU2"), hills, recent);

        TJourneyProcess &vantelo = StartProgram(TJourneyProgram::Vantelo, {});
        ASSERT_TRUE(vantelo.Started());
        window = WaitForWindow(QStringLiteral("^DVD Vantelo"), ProgramWindowMs);
        ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
        ASSERT_TRUE(
            AnswerWindow(QStringLiteral("^Welcome to DVD Vantelo$"), QStringLiteral("Escape"), 20000));
        ASSERT_TRUE(WaitUntil(
            [&] { return FindWindows(QStringLiteral("^Welcome to DVD Vantelo$")).isEmpty(); }, 10000));
        const QImage start = WaitForStillScreen(WindowGeometry(window), 1000, 20000);
        ASSERT_FALSE(start.isNull());
        KeepGrab(start, QStringLiteral("main-window"));

        // Home > Multi-Slideshow, the ribbon's button, opens the wizard.
        ASSERT_TRUE(ClickInWindow(window, MainMultiSlideshow));
        wizard = WaitForWindow(MultishowTitle, 20000, WizardBoxes);
        ASSERT_FALSE(wizard.isEmpty())
            << "the multi-slideshow wizard did not open: "
            << KeepGrab(GrabScreen(), QStringLiteral("no-wizard")).toStdString() << "\n"
            << ProgramOutputs();
        ASSERT_TRUE(KeepStillWizard(wizard, QStringLiteral("multishow-intro")));
        // The introduction, then a new project (the first choice, taken as it comes).
        ASSERT_TRUE(ClickInWindow(wizard, MultishowNext));
        ASSERT_TRUE(KeepStillWizard(wizard, QStringLiteral("multishow-project")));
        ASSERT_TRUE(ClickInWindow(wizard, MultishowNext));
        ASSERT_FALSE(WaitForStillScreen(WindowGeometry(wizard), 500, 10000).isNull());
        // The project's name, and the quickest quality (the entry above "Standard").
        ASSERT_TRUE(ClickInWindow(wizard, MultishowProjectName));
        ASSERT_TRUE(TypeText(QStringLiteral("Holidays")));
        ASSERT_TRUE(ClickInWindow(wizard, MultishowQuality));
        ASSERT_FALSE(WaitForStillScreen(WindowGeometry(wizard), 500, 10000).isNull());
        ASSERT_TRUE(Key(QStringLiteral("Up")));
        ASSERT_TRUE(Key(QStringLiteral("Return")));
        ASSERT_TRUE(KeepStillWizard(wizard, QStringLiteral("multishow-options")));
        ASSERT_TRUE(ClickInWindow(wizard, MultishowNext));
        ASSERT_FALSE(WaitForStillScreen(WindowGeometry(wizard), 500, 10000).isNull());
        // "Add Slideshow..." offers the current slideshow, then the recent projects not yet in the list:
        // the first of them is taken, twice.
        for (int added = 0; added < 2; ++added) {
            ASSERT_TRUE(ClickInWindow(wizard, MultishowAddSlideshow));
            ASSERT_FALSE(WaitForStillScreen(WindowGeometry(wizard), 500, 10000).isNull());
            ASSERT_TRUE(Key(QStringLiteral("Down")));
            ASSERT_TRUE(Key(QStringLiteral("Down")));
            KeepGrab(GrabScreen(), QStringLiteral("multishow-add"));
            ASSERT_TRUE(Key(QStringLiteral("Return")));
            // The slideshow's files are checked, and the box saying they were all found is closed.
            ASSERT_NO_FATAL_FAILURE(AnswerProgramBox(window, QStringLiteral("Return")));
        }
        ASSERT_TRUE(KeepStillWizard(wizard, QStringLiteral("multishow-list")));
    }

    // The two saved shows put on a DVD folder through the wizard: Vantelo started on nothing, Home >
    // Multi-Slideshow, a new project "Holidays" at the quickest quality, both shows added from the
    // recent projects, the menu taken as it comes, and the disc saved to folder ("Holidays DVD"). The
    // program stays open, its main window in mainWindow when given.
    void BuildDVDOfTwoShows(const QString &beach, const QString &hills, QString &folder,
                            QString *mainWindow = nullptr)
    {
        folder = Path(QStringLiteral("Holidays DVD"));
        QString window;
        QString wizard;
        ASSERT_NO_FATAL_FAILURE(ListTwoShows(beach, hills, window, wizard));
        if (mainWindow)
            *mainWindow = window;
        ASSERT_TRUE(ClickInWindow(wizard, MultishowNext));
        ASSERT_TRUE(KeepStillWizard(wizard, QStringLiteral("multishow-menu")));
        // "Next >" on the menu page asks the burn wizard where the disc goes: a folder, typed in.
        ASSERT_TRUE(ClickInWindow(wizard, MultishowNext));
        const QString burn = WaitForWindow(QStringLiteral("Burn Wizard - Step 3"), 20000, WizardBoxes);
        ASSERT_FALSE(burn.isEmpty()) << "no burn wizard: "
                                     << KeepGrab(GrabScreen(), QStringLiteral("no-burn")).toStdString()
                                     << "\n"
                                     << ProgramOutputs();
        ASSERT_NO_FATAL_FAILURE(TypeDestination(burn, folder));
        ASSERT_NO_FATAL_FAILURE(FinishAndClose(burn, 100000));
        ASSERT_TRUE(WaitUntil([&] { return FindWindows(MultishowTitle).isEmpty(); }, 20000))
            << "the multi-slideshow wizard stayed open: "
            << KeepGrab(GrabScreen(), QStringLiteral("wizard-stayed")).toStdString();
    }

    // The prepared videos the saved multi-slideshow project records, in its list's order, with the
    // times they were written; the project is the one ".zvt" file under the programs' home.
    QList<std::pair<QString, QDateTime>> RecordedVideos()
    {
        QList<std::pair<QString, QDateTime>> videos;
        QDirIterator found(Home(), {QStringLiteral("*.zvt")}, QDir::Files, QDirIterator::Subdirectories);
        if (!found.hasNext())
            return videos;
        const TMemIniFile zvt(found.next());
        const int count = zvt.ReadInteger(QStringLiteral("Settings"), QStringLiteral("SlideshowsCount"), 0);
        for (int n = 1; n <= count; ++n) {
            const QString video = zvt.ReadString(QStringLiteral("Slideshow %1").arg(n),
                                                 QStringLiteral("DVDVideoFilename"), QString());
            videos.push_back({video, QFileInfo(video).lastModified()});
        }
        return videos;
    }

    // The wizard opened again from the main window on the project it remembers (page by page with
    // "Next >") and the disc built once more into folder. Whether the question about changed
    // slideshows came (answered Yes) is kept in asked.
    void BuildAgain(const QString &mainWindow, const QString &folder, bool &asked)
    {
        asked = false;
        ASSERT_TRUE(ClickInWindow(mainWindow, MainMultiSlideshow));
        const QString wizard = WaitForWindow(MultishowTitle, 20000, WizardBoxes);
        ASSERT_FALSE(wizard.isEmpty())
            << "the multi-slideshow wizard did not open again: "
            << KeepGrab(GrabScreen(), QStringLiteral("no-wizard-again")).toStdString();
        // The project page with the remembered project, the options, the list and the menu.
        for (const char *page : {"again-project", "again-options", "again-list", "again-menu"}) {
            ASSERT_TRUE(KeepStillWizard(wizard, QString::fromLatin1(page)));
            ASSERT_TRUE(ClickInWindow(wizard, MultishowNext));
        }
        // Either the burn wizard's destination page or a question of the program comes first.
        QString burn;
        QString box;
        ASSERT_TRUE(WaitUntil(
            [&] {
                burn = FindWindows(QStringLiteral("Burn Wizard - Step 3")).value(0);
                box = WaitForProgramBox(mainWindow, 0);
                return !burn.isEmpty() || !box.isEmpty();
            },
            60000))
            << "neither the burn wizard nor a question came: "
            << KeepGrab(GrabScreen(), QStringLiteral("nothing-came")).toStdString();
        if (burn.isEmpty()) {
            KeepGrab(GrabScreen(), QStringLiteral("again-question"));
            asked = true;
            ASSERT_TRUE(Key(QStringLiteral("y"), box));
            burn = WaitForWindow(QStringLiteral("Burn Wizard - Step 3"), 60000, WizardBoxes);
            ASSERT_FALSE(burn.isEmpty())
                << "no burn wizard after the question: "
                << KeepGrab(GrabScreen(), QStringLiteral("no-burn-again")).toStdString();
        }
        ASSERT_NO_FATAL_FAILURE(TypeDestination(burn, folder));
        ASSERT_NO_FATAL_FAILURE(FinishAndClose(burn, 100000));
        ASSERT_TRUE(WaitUntil([&] { return FindWindows(MultishowTitle).isEmpty(); }, 20000))
            << "the multi-slideshow wizard stayed open: "
            << KeepGrab(GrabScreen(), QStringLiteral("wizard-stayed-again")).toStdString();
    }
};

// Two saved shows put on a DVD folder behind a menu: the disc has a title of each show's length, in the
// list's order, and a menu whose picture shows the menu style's blue with the project's and the shows'
// names.
TEST_F(MultishowJourney, ADVDOfTwoShowsHasATitleForEachBehindAMenu)
{
    QString folder;
    ASSERT_NO_FATAL_FAILURE(BuildDVDOfTwoShows(WriteShow(QStringLiteral("Beach"), 2, 3),
                                               WriteShow(QStringLiteral("Hills"), 3, 5), folder));

    // A title for each show in the list's order: two photos of 3 s, then three of 5 s.
    QString listing;
    const QList<double> lengths = DvdTitleLengths(folder, listing);
    ASSERT_EQ(lengths.size(), 2) << listing.toStdString();
    EXPECT_GT(lengths.at(0), 4.0) << listing.toStdString();
    EXPECT_LT(lengths.at(0), 9.0) << listing.toStdString();
    EXPECT_GT(lengths.at(1), 12.0) << listing.toStdString();
    EXPECT_LT(lengths.at(1), 19.0) << listing.toStdString();

    // The menu: the titles' menu video of the disc, whose picture shows the style's blue and the white
    // of the project's name and the shows' names.
    const QString menu = QDir(folder).absoluteFilePath(QStringLiteral("VIDEO_TS/VTS_01_0.VOB"));
    ASSERT_TRUE(QFileInfo(menu).size() > 0)
        << QDir(folder + QStringLiteral("/VIDEO_TS")).entryList().join(u' ').toStdString();
    const QImage picture = VideoFrameAt(menu, 0.5);
    ASSERT_FALSE(picture.isNull());
    KeepGrab(picture, QStringLiteral("menu-picture"));
    const QRect leftThird(0, 0, picture.width() / 3, picture.height());
    const int blue = CountPixels(
        picture, leftThird, [](QRgb pixel) { return qBlue(pixel) > 60 && qBlue(pixel) > qRed(pixel) + 30; });
    EXPECT_GT(blue, leftThird.width() * leftThird.height() / 2)
        << "the menu's picture is not the style's blue";
    const QRect names(0, 0, picture.width(), picture.height() / 2);
    EXPECT_GT(CountColour(picture, names, QColor(255, 255, 255), 60), 400) << "the menu shows no names";

    // The menu's first frame is the picture over the DVD frame's full width and height, as the wizard's
    // preview shows it: no black bars beside it, above or below it. The background is a blue gradient,
    // darkest at the right, but never black.
    const QImage first = VideoFrameAt(menu, 0);
    ASSERT_FALSE(first.isNull());
    KeepGrab(first, QStringLiteral("menu-first-frame"));
    const auto black = [&first](int x, int y) { return NearColour(first.pixel(x, y), QColor(0, 0, 0), 12); };
    const auto column = [&](int x) { return black(x, first.height() / 4) && black(x, first.height() / 2); };
    const auto row = [&](int y) { return black(first.width() / 4, y) && black(first.width() / 2, y); };
    // The first and the last of count lines (columns or rows) that are not black.
    const auto drawn = [](int count, const std::function<bool(int)> &bar) {
        int from = 0;
        while (from < count && bar(from))
            ++from;
        int to = count - 1;
        while (to > from && bar(to))
            --to;
        return std::pair{from, to};
    };
    const auto [left, right] = drawn(first.width(), column);
    const auto [top, bottom] = drawn(first.height(), row);
    EXPECT_GE(right - left + 1, first.width() - 4)
        << "the menu's picture is " << right - left + 1 << " of " << first.width()
        << " pixels wide, between bars of " << left << " and " << first.width() - 1 - right;
    EXPECT_GE(bottom - top + 1, first.height() - 4)
        << "the menu's picture is " << bottom - top + 1 << " of " << first.height()
        << " pixels high, between bars of " << top << " and " << first.height() - 1 - bottom;
}

// The two-show DVD built again from the wizard with nothing changed reuses both shows' videos without
// asking; after one show was edited, the next build asks once and makes only that show's video again.
TEST_F(MultishowJourney, ASecondBuildReusesTheVideosAndAnEditedShowAloneIsMadeAgain)
{
    QString folder;
    QString window;
    const QString hills = WriteShow(QStringLiteral("Hills"), 2, 4);
    ASSERT_NO_FATAL_FAILURE(
        BuildDVDOfTwoShows(WriteShow(QStringLiteral("Beach"), 2, 2), hills, folder, &window));
    const QList<std::pair<QString, QDateTime>> made = RecordedVideos();
    ASSERT_EQ(made.size(), 2);
    for (const auto &[video, written] : made)
        ASSERT_TRUE(written.isValid()) << "no video recorded: " << video.toStdString();

    bool asked = false;
    const QString again = Path(QStringLiteral("Holidays DVD 2"));
    ASSERT_NO_FATAL_FAILURE(BuildAgain(window, again, asked));
    EXPECT_FALSE(asked) << "the build asked about changed slideshows";
    EXPECT_EQ(RecordedVideos(), made) << "a show's video was made again";
    QString listing;
    const QList<double> before = DvdTitleLengths(again, listing);
    ASSERT_EQ(before.size(), 2) << listing.toStdString();

    // Hills edited: its two photos shown for two seconds each now.
    ASSERT_EQ(WriteShow(QStringLiteral("Hills"), 2, 2), hills);
    const QString third = Path(QStringLiteral("Holidays DVD 3"));
    ASSERT_NO_FATAL_FAILURE(BuildAgain(window, third, asked));
    EXPECT_TRUE(asked) << "the build did not ask about the edited slideshow";
    const QList<std::pair<QString, QDateTime>> now = RecordedVideos();
    ASSERT_EQ(now.size(), 2);
    EXPECT_EQ(now.at(0), made.at(0)) << "Beach's video was made again";
    EXPECT_GT(now.at(1).second, made.at(1).second) << "Hills' video was not made again";
    const QList<double> lengths = DvdTitleLengths(third, listing);
    ASSERT_EQ(lengths.size(), 2) << listing.toStdString();
    // Hills is four seconds shorter, Beach as long as before.
    EXPECT_LT(lengths.at(1), before.at(1) - 2.0) << listing.toStdString();
    EXPECT_NEAR(lengths.at(0), before.at(0), 0.5) << listing.toStdString();
}

// Each show of a two-show DVD keeps its picture's shape as the DVD of one show does: a circle in the
// photo is a circle on the TV set (composed for the 4:3 set and scaled into the DVD frame), not
// squeezed to 89 % of its width between black bars.
TEST_F(MultishowJourney, TheShowsOfATwoShowDVDKeepTheirPicturesShape)
{
    QString folder;
    ASSERT_NO_FATAL_FAILURE(BuildDVDOfTwoShows(WriteCircleShow(Path(QStringLiteral("Beach/Beach.vtl")), 4),
                                               WriteCircleShow(Path(QStringLiteral("Hills/Hills.vtl")), 4),
                                               folder));

    QString listing;
    const QList<double> lengths = DvdTitleLengths(folder, listing);
    ASSERT_EQ(lengths.size(), 2) << listing.toStdString();
    // The first title, read where it stands still (both shows' videos are made alike; ffmpeg cannot seek
    // into the second title of the title set, whose timestamps start anew).
    ExpectCircleShape(
        VideoFrameAt(QDir(folder).absoluteFilePath(QStringLiteral("VIDEO_TS/VTS_01_1.VOB")), 2.0));
}

// A PC disc's menu in the player: the menu page as the disc build delivers it (its picture without the
// buttons, which the player draws): the Exit button is drawn as the show's button is, and a click on
// it ends the player.
TEST_F(MultishowJourney, ThePlayersMenuDrawsItsExitButtonWhichEndsThePlayer)
{
    const QString files = Path(QStringLiteral("Holidays PC/VTL_FILES"));
    ASSERT_TRUE(QDir().mkpath(files));
    const QSize pageSize(720, 576);
    const QRect showButton(100, 150, 260, 70);
    const QRect exitButton(400, 400, 260, 70);
    const QRect nothing(100, 400, 260, 70);
    const QColor background(20, 40, 120);
    TPageSurface page(pageSize.width(), pageSize.height());
    // The page's own background is the delivered picture's: the authoring program made that picture
    // from this page without its buttons.
    page.Style.BackgroundColor1 = QColorToColor(background);
    page.Style.BackgroundColor2 = QColorToColor(background);
    for (const auto &[caption, bounds, link] : {std::tuple{QStringLiteral("Beach"), showButton, 1},
                                                std::tuple{QStringLiteral("Exit"), exitButton, -2}}) {
        TVtlLabel label;
        label.Caption = caption;
        label.SetLabelType(pltDVDButton);
        label.DVDButtonLinkIndex = link;
        label.Font = QFont(QStringLiteral("DejaVu Sans"), 32, QFont::Bold);
        label.FontColor = QColorToColor(Qt::white);
        page.Add(std::move(label)).SetBounds(bounds);
    }
    const QString menu = files + QStringLiteral("/Slideshows.VanteloMenu");
    SavePageFile(page, menu);
    {
        TMemIniFile ini(menu);
        ini.WriteString(QStringLiteral("PageInfo"), QStringLiteral("Title"), QStringLiteral("Holidays"));
        ini.UpdateFile();
    }
    QImage picture(pageSize, QImage::Format_RGB32);
    picture.fill(background);
    ASSERT_TRUE(picture.save(files + QStringLiteral("/Slideshows.jpg"), "JPG", 95));

    TJourneyProcess &player = StartProgram(TJourneyProgram::VanteloViewer, {menu});
    ASSERT_TRUE(player.Started()) << ProgramOutputs();
    const QString window = WaitForWindow(QStringLiteral("^Holidays$"), ProgramWindowMs);
    ASSERT_FALSE(window.isEmpty()) << "the menu did not come: "
                                   << KeepGrab(GrabScreen(), QStringLiteral("no-menu")).toStdString() << "\n"
                                   << ProgramOutputs();
    const QRect shown = WindowGeometry(window);
    const QImage grab = WaitForStillScreen(shown, 500, 15000);
    ASSERT_FALSE(grab.isNull());
    KeepGrab(grab, QStringLiteral("menu"));
    // The page fitted into the window and centred, as the player shows it.
    const QSize fitted = pageSize.scaled(shown.size(), Qt::KeepAspectRatio);
    const double scale = double(fitted.width()) / pageSize.width();
    const QPoint origin(shown.left() + (shown.width() - fitted.width()) / 2,
                        shown.top() + (shown.height() - fitted.height()) / 2);
    const auto onScreen = [&](const QRect &r) {
        return QRect(origin + QPoint(int(r.left() * scale), int(r.top() * scale)),
                     QSize(int(r.width() * scale), int(r.height() * scale)));
    };
    const auto drawn = [&](const QRect &r) {
        return CountPixels(grab, onScreen(r), [&](QRgb pixel) { return !NearColour(pixel, background, 50); });
    };
    const int showPixels = drawn(showButton);
    EXPECT_GT(showPixels, 300) << "the show's button is not drawn";
    EXPECT_GT(drawn(exitButton), showPixels / 3) << "the Exit button is not drawn";
    EXPECT_LT(drawn(nothing), 20);

    ASSERT_TRUE(Click(onScreen(exitButton).center()));
    EXPECT_TRUE(player.WaitForExit(15000))
        << "the player did not end: " << KeepGrab(GrabScreen(), QStringLiteral("still-there")).toStdString();
}

// Enter through the X server on each page of the multi-slideshow wizard goes on: past the
// introduction, the new project, the options with the name typed in (which names the project's file),
// and on the empty slideshow list it brings the box that asks for slideshows. Cancelled and saved, the
// wizard opened again starts on the remembered project with "Next >" taking Enter: it opens the project
// and goes on to its list, whose box comes again; no open dialog shows on the way.
TEST_F(MultishowJourney, EnterGoesOnOnEveryPageAndOpensTheRememberedProject)
{
    TJourneyProcess &vantelo = StartProgram(TJourneyProgram::Vantelo, {});
    ASSERT_TRUE(vantelo.Started());
    const QString window = WaitForWindow(QStringLiteral("^DVD Vantelo"), ProgramWindowMs);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    ASSERT_TRUE(AnswerWindow(QStringLiteral("^Welcome to DVD Vantelo$"), QStringLiteral("Escape"), 20000));
    ASSERT_TRUE(
        WaitUntil([&] { return FindWindows(QStringLiteral("^Welcome to DVD Vantelo$")).isEmpty(); }, 10000));
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(window), 1000, 20000).isNull());
    ASSERT_TRUE(ClickInWindow(window, MainMultiSlideshow));
    QString wizard = WaitForWindow(MultishowTitle, 20000, WizardBoxes);
    ASSERT_FALSE(wizard.isEmpty()) << "the multi-slideshow wizard did not open\n" << ProgramOutputs();
    ASSERT_TRUE(KeepStillWizard(wizard, QStringLiteral("enter-intro")));
    // The introduction, then the new project (the first choice, as it comes).
    for (const char *page : {"enter-project", "enter-options"}) {
        ASSERT_TRUE(Key(QStringLiteral("Return"), wizard));
        ASSERT_TRUE(KeepStillWizard(wizard, QString::fromLatin1(page)));
    }
    ASSERT_TRUE(ClickInWindow(wizard, MultishowProjectName));
    ASSERT_TRUE(TypeText(QStringLiteral("Holidays")));
    ASSERT_TRUE(Key(QStringLiteral("Return"), wizard));
    ASSERT_TRUE(KeepStillWizard(wizard, QStringLiteral("enter-list")));
    ASSERT_TRUE(Key(QStringLiteral("Return"), wizard));
    ASSERT_NO_FATAL_FAILURE(AnswerProgramBox(window, QStringLiteral("Return")));
    // Cancel, and Yes to saving the changed project.
    ASSERT_TRUE(Key(QStringLiteral("Escape"), wizard));
    ASSERT_NO_FATAL_FAILURE(AnswerProgramBox(window, QStringLiteral("y")));
    ASSERT_TRUE(WaitUntil([&] { return FindWindows(MultishowTitle).isEmpty(); }, 20000))
        << "the wizard stayed: " << KeepGrab(GrabScreen(), QStringLiteral("enter-stayed")).toStdString();
    QDirIterator found(Home(), {QStringLiteral("Holidays.zvt")}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(found.hasNext()) << "the options page's Enter named no project file";
    const QString zvt = found.next();
    const QDateTime saved = QFileInfo(zvt).lastModified();

    // Opened again: the remembered project, Enter on each page up to the list.
    ASSERT_TRUE(ClickInWindow(window, MainMultiSlideshow));
    wizard = WaitForWindow(MultishowTitle, 20000, WizardBoxes);
    ASSERT_FALSE(wizard.isEmpty()) << "the wizard did not open again";
    for (const char *page : {"again-project", "again-options", "again-list"}) {
        ASSERT_TRUE(KeepStillWizard(wizard, QString::fromLatin1(page)));
        ASSERT_TRUE(Key(QStringLiteral("Return"), wizard));
    }
    EXPECT_TRUE(FindWindows(QStringLiteral("^Select a Multishow Project")).isEmpty())
        << "Enter opened the open dialog";
    ASSERT_NO_FATAL_FAILURE(AnswerProgramBox(window, QStringLiteral("Return")));
    KeepGrab(GrabScreen(), QStringLiteral("again-box-answered"));
    // Escape closes the wizard (a question whether to save is answered No): the project as it was.
    ASSERT_TRUE(Key(QStringLiteral("Escape"), wizard));
    ASSERT_TRUE(WaitUntil(
        [&] {
            const QString box = WaitForProgramBox(window, 0);
            if (!box.isEmpty())
                (void)Key(QStringLiteral("n"), box);
            return FindWindows(MultishowTitle).isEmpty();
        },
        20000, 200))
        << "the wizard stayed: " << KeepGrab(GrabScreen(), QStringLiteral("again-stayed")).toStdString();
    EXPECT_EQ(QFileInfo(zvt).lastModified(), saved);
    EXPECT_TRUE(vantelo.Running()) << ProgramOutputs();
}

// The finish actions in a slideshow's settings, opened through the X server: the open list draws every
// action whole. Judged from grabs: each caption starts at the same column in the open list, as in the
// closed box, so "Replay slideshow (Loop)" ends as much further right than "Return to Menu" in the list
// as it does in the box; a caption cut short ("Replay sli...how (Loop)") ends earlier.
TEST_F(MultishowJourney, TheOpenFinishActionListShowsEveryActionWhole)
{
    QString window;
    QString wizard;
    ASSERT_NO_FATAL_FAILURE(ListTwoShows(WriteShow(QStringLiteral("Beach"), 2, 3),
                                         WriteShow(QStringLiteral("Hills"), 2, 3), window, wizard));
    // A double click on the first slideshow opens its settings, the title being edited.
    ASSERT_TRUE(DoubleClick(WindowPoint(wizard, MultishowFirstSlideshow)));
    const QString settings = WaitForWindow(QStringLiteral("^Slideshow Settings$"), 20000);
    ASSERT_FALSE(settings.isEmpty()) << "no settings came: "
                                     << KeepGrab(GrabScreen(), QStringLiteral("no-settings")).toStdString();
    const QRect dialog = WindowGeometry(settings);
    const QImage opened = WaitForStillScreen(dialog, 500, 10000);
    ASSERT_FALSE(opened.isNull());
    KeepGrab(opened, QStringLiteral("finish-settings"));
    // Tab goes on to "When slideshow finishes:"; the closed box shows the first action, then the last.
    ASSERT_TRUE(Key(QStringLiteral("Tab"), settings));
    ASSERT_TRUE(Key(QStringLiteral("Home"), settings));
    const QImage first = WaitForStillScreen(dialog, 500, 10000);
    ASSERT_TRUE(Key(QStringLiteral("End"), settings));
    const QImage last =
        WaitForGrab([&](const QImage &grab) { return !ChangedBounds(first, grab, dialog).isEmpty(); }, 10000);
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(last.isNull()) << "End chose no other action";
    const QImage still = WaitForStillScreen(dialog, 500, 10000);
    ASSERT_FALSE(still.isNull());
    KeepGrab(still, QStringLiteral("finish-box-last"));
    // Where the captions changed: the box's icon and caption, short of its arrow.
    const QRect caption = ChangedBounds(first, still, dialog);
    ASSERT_FALSE(caption.isEmpty());
    ASSERT_LT(caption.height(), 40) << "more than the box changed";
    const int boxLonger = RightmostInk(still, caption) - RightmostInk(first, caption);
    ASSERT_GT(boxLonger, 20) << "the box shows no longer caption for the last action";

    // The second action chosen, the list opened: that action's row lies over the box, highlighted, the
    // first action's row above it and the last action's below.
    ASSERT_TRUE(Key(QStringLiteral("Up"), settings));
    ASSERT_TRUE(Key(QStringLiteral("F4"), settings));
    const auto highlighted = [](QRgb pixel) { return qBlue(pixel) > 120 && qBlue(pixel) > qRed(pixel) + 60; };
    const int middle = caption.center().y();
    const QImage list = WaitForGrab(
        [&](const QImage &grab) {
            return CountPixels(grab, QRect(caption.left(), middle, caption.width(), 1), highlighted) >
                   caption.width() / 3;
        },
        10000);
    ASSERT_FALSE(list.isNull()) << "the list did not open: "
                                << KeepGrab(GrabScreen(), QStringLiteral("finish-no-list")).toStdString();
    const QImage open = WaitForStillScreen(dialog.adjusted(0, -200, 400, 200), 500, 10000);
    ASSERT_FALSE(open.isNull());
    const QString kept = KeepGrab(open, QStringLiteral("finish-list"));
    // The highlighted row: its rows of pixels and the list's inner width.
    const auto highlightedRow = [&](int y) {
        return CountPixels(open, QRect(caption.left(), y, caption.width(), 1), highlighted) >
               caption.width() / 3;
    };
    int top = middle;
    while (top > 0 && highlightedRow(top - 1))
        --top;
    int bottom = middle;
    while (bottom + 1 < open.height() && highlightedRow(bottom + 1))
        ++bottom;
    int left = -1;
    int right = -1;
    for (int x = std::max(dialog.left() - 200, 0); x < std::min(dialog.right() + 200, open.width()); ++x)
        if (highlighted(open.pixel(x, top + 1))) {
            left = left < 0 ? x : left;
            right = x;
        }
    const int height = bottom - top + 1;
    ASSERT_GT(height, 8) << kept.toStdString();
    const int firstEnd = RightmostInk(open, QRect(left, top - height + 2, right - left + 1, height - 4));
    const int lastEnd = RightmostInk(open, QRect(left, bottom + 2, right - left + 1, height - 4));
    ASSERT_GE(firstEnd, 0) << kept.toStdString();
    EXPECT_GE(lastEnd - firstEnd, boxLonger - 3)
        << "the open list cuts \"Replay slideshow (Loop)\" short (list " << right - left + 1
        << " pixels wide, box caption " << caption.width() << "): " << kept.toStdString();
    ASSERT_TRUE(Key(QStringLiteral("Escape")));
    ASSERT_TRUE(Key(QStringLiteral("Escape"), settings));
    EXPECT_TRUE(
        WaitUntil([&] { return FindWindows(QStringLiteral("^Slideshow Settings$")).isEmpty(); }, 10000));
}

} // namespace
} // namespace vtl::journey
