// The page editor's picture settings, its "Design for" menu and the multi-slideshow wizard's menu
// styles as their users drive them: Vantelo started on a saved show, the title page editor opened by
// Ctrl+T, the wizard walked page by page; judged from screen grabs and the files the program writes.
#include "JourneyProjects.h"
#include "JourneyWizard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

namespace vtl::journey {
namespace {

// A small picture in three parts, so that a grab tells at what size it shows.
const QColor LeftColour(224, 32, 32);
const QColor RightColour(32, 64, 224);
const QColor StripColour(32, 192, 64);
constexpr int PictureTolerance = 24;
constexpr QSize SmallPicture(100, 60);
// The editor's toolbar command "From My Computer...".
const QPoint EditorFromMyComputer(318, 4);
// The black page of a new title frame, and the light face of a popped-up menu.
const QColor PageColour(0, 0, 0);
const QColor MenuColour(239, 239, 239);
// The multi-slideshow wizard: Home > Multi-Slideshow, its "Next >", the options page's project name and
// the list page's "Add Slideshow...".
const QPoint MainMultiSlideshow(300, 44);
const QPoint MultishowNext(-139, -43);
const QPoint MultishowPrevious(-224, -43);
const QPoint MultishowProjectName(289, 10);
const QPoint MultishowAddSlideshow(409, 30);
const QString MultishowTitle = QStringLiteral("^Burn Multiple Slideshows to Disk");
// The menu page's style box and "Customize...", from the wizard's bottom right corner.
const QPoint MultishowMenuStyle(-287, -451);
const QPoint MultishowCustomize(-155, -451);
const QPoint MultishowPreview(-73, -451);
// The list page's second slideshow, and the page editor's OK, from their windows' bottom right corners.
const QPoint MultishowSecondShow(-425, -405);
const QPoint EditorOk(-136, -44);
// The preview picture of the menu style that has only a picture, and the colour of its picture.
const QColor OwnPreviewColour(200, 40, 200);
const QColor StylePictureColour(230, 150, 20);

// The picture: its left and right halves in squares of 50 pixels over a strip of 10; its path.
QString WriteSmallPicture(const QString &file)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QImage picture(SmallPicture, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 50, 50, LeftColour);
    painter.fillRect(50, 0, 50, 50, RightColour);
    painter.fillRect(0, 50, 100, 10, StripColour);
    painter.end();
    return picture.save(file) ? file : QString();
}

class MenuPagesJourney : public WizardJourney
{
protected:
    // Presses the left button at a screen point with Ctrl held, as a user does.
    bool CtrlClick(QPoint at)
    {
        if (!MouseMove(at))
            return false;
        const bool down =
            RunTool(QStringLiteral("xdotool"), {QStringLiteral("keydown"), QStringLiteral("ctrl")}) == 0;
        const bool clicked =
            down && RunTool(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")}) == 0;
        const bool up =
            RunTool(QStringLiteral("xdotool"), {QStringLiteral("keyup"), QStringLiteral("ctrl")}) == 0;
        return down && clicked && up;
    }

    // The "Design for" link in a grab of the editor: the light label in the lowest rows of the black
    // page holder.
    static QRect DesignForLink(const QImage &grab, const QRect &editor)
    {
        const QRect holder = ColourBounds(grab, editor, PageColour, 8);
        if (holder.height() < 100)
            return {};
        // The holder's last row: down a column clear of the title text and of the controls below.
        const int x = holder.left() + holder.width() / 4;
        int bottom = holder.top(), longest = 0, run = 0;
        for (int y = holder.top(); y <= holder.bottom(); ++y) {
            run = NearColour(grab.pixel(x, y), PageColour, 8) ? run + 1 : 0;
            if (run > longest) {
                longest = run;
                bottom = y;
            }
        }
        return ColourBounds(grab, QRect(holder.left(), bottom - 30, holder.width(), 31), MenuColour, 4);
    }

    // The program's data as shipped, but with a menus folder of its own: the shipped menus, the style
    // "Sunset" that has only a picture (laid on the page "Ocean.kvg") and its own preview picture, and
    // a style "Broken" whose page is too large to be read. The programs started later take it.
    void UseDataWithOwnMenuStyles()
    {
        const QDir shipped(QFileInfo(JourneyProgramPath(TJourneyProgram::Vantelo)).absolutePath() +
                           QStringLiteral("/data"));
        ASSERT_TRUE(shipped.exists()) << shipped.path().toStdString();
        const QString data = Path(QStringLiteral("data"));
        ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/DVDMenus")));
        for (const QFileInfo &entry : shipped.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (entry.fileName() != QStringLiteral("DVDMenus")) {
                ASSERT_TRUE(QFile::link(entry.absoluteFilePath(), data + u'/' + entry.fileName()));
            }
        }
        const QDir menus(shipped.filePath(QStringLiteral("DVDMenus")));
        for (const QFileInfo &entry : menus.entryInfoList(QDir::Files)) {
            ASSERT_TRUE(QFile::link(entry.absoluteFilePath(),
                                    data + QStringLiteral("/DVDMenus/") + entry.fileName()));
        }
        QImage picture(640, 360, QImage::Format_RGB32);
        picture.fill(StylePictureColour);
        ASSERT_TRUE(picture.save(data + QStringLiteral("/DVDMenus/Sunset.jpg")));
        QImage preview(133, 100, QImage::Format_RGB32);
        preview.fill(OwnPreviewColour);
        ASSERT_TRUE(preview.save(data + QStringLiteral("/DVDMenus/Sunset_Preview.jpg")));
        QFile list(data + QStringLiteral("/DVDMenus/ExtraMenus.kdt"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("[Files]\r\nSunset=Ocean.kvg\r\n");
        list.close();
        QFile broken(data + QStringLiteral("/DVDMenus/Broken.kvg"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        ASSERT_TRUE(broken.resize(qint64(9) << 20));
        broken.close();
        FDataSet = qputenv("VANTELO_DATA_DIR", data.toUtf8());
    }

    void TearDown() override
    {
        WizardJourney::TearDown();
        if (FDataSet)
            qunsetenv("VANTELO_DATA_DIR");
    }

    // Vantelo started on nothing with a saved show among the recent projects, Home > Multi-Slideshow,
    // a new project "Trip" of that show, on to the menu page: the program's main window and the wizard.
    void OpenTheMenuPage(QString &window, QString &wizard,
                         const QStringList &shows = {QStringLiteral("Alps")})
    {
        for (qsizetype n = 0; n < shows.size(); ++n) {
            TJourneyProject project;
            project.Frames = CaptionedFrames(Path(shows.at(n)), 1, 2);
            const QString show = Path(shows.at(n) + u'/' + shows.at(n) + QStringLiteral(".vtl"));
            ASSERT_TRUE(WriteProject(show, project));
            WriteSetting(QStringLiteral("MRU%1").arg(n + 1), show,
                         VanteloSettingsKey + QStringLiteral("\\MRUList"));
        }
        WriteSetting(QStringLiteral("DisableBurnerSupport"), QStringLiteral("True"));
        TJourneyProcess &vantelo = StartProgram(TJourneyProgram::Vantelo, {});
        ASSERT_TRUE(vantelo.Started());
        window = WaitForWindow(QStringLiteral("^DVD Vantelo"), ProgramWindowMs);
        ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
        ASSERT_TRUE(
            AnswerWindow(QStringLiteral("^Welcome to DVD Vantelo$"), QStringLiteral("Escape"), 20000));
        ASSERT_TRUE(WaitUntil(
            [&] { return FindWindows(QStringLiteral("^Welcome to DVD Vantelo$")).isEmpty(); }, 10000));
        ASSERT_FALSE(WaitForStillScreen(WindowGeometry(window), 1000, 20000).isNull());
        ASSERT_TRUE(ClickInWindow(window, MainMultiSlideshow));
        wizard = WaitForWindow(MultishowTitle, 20000, WizardBoxes);
        ASSERT_FALSE(wizard.isEmpty()) << "the multi-slideshow wizard did not open\n" << ProgramOutputs();
        // The introduction, a new project, its name.
        for (int page = 0; page < 2; ++page) {
            ASSERT_FALSE(WaitForStillScreen(WindowGeometry(wizard), 500, 10000).isNull());
            ASSERT_TRUE(ClickInWindow(wizard, MultishowNext));
        }
        ASSERT_FALSE(WaitForStillScreen(WindowGeometry(wizard), 500, 10000).isNull());
        ASSERT_TRUE(ClickInWindow(wizard, MultishowProjectName));
        ASSERT_TRUE(TypeText(QStringLiteral("Trip")));
        ASSERT_TRUE(ClickInWindow(wizard, MultishowNext));
        ASSERT_FALSE(WaitForStillScreen(WindowGeometry(wizard), 500, 10000).isNull());
        // "Add Slideshow..." offers the recent projects not yet listed; the first is taken each time, its
        // files checked and found.
        for (qsizetype added = 0; added < shows.size(); ++added) {
            ASSERT_TRUE(ClickInWindow(wizard, MultishowAddSlideshow));
            ASSERT_FALSE(WaitForStillScreen(WindowGeometry(wizard), 500, 10000).isNull());
            ASSERT_TRUE(Key(QStringLiteral("Down")));
            ASSERT_TRUE(Key(QStringLiteral("Down")));
            ASSERT_TRUE(Key(QStringLiteral("Return")));
            ASSERT_NO_FATAL_FAILURE(AnswerBox(window, QStringLiteral("Return")));
        }
        const QImage list = WaitForStillScreen(WindowGeometry(wizard), 500, 10000);
        ASSERT_FALSE(list.isNull());
        ASSERT_TRUE(ClickInWindow(wizard, MultishowNext));
        ASSERT_FALSE(
            WaitForGrab(
                [&](const QImage &grab) { return ChangedShare(list, grab, WindowGeometry(wizard)) > 0.02; },
                20000)
                .isNull())
            << "the menu page did not come: "
            << KeepGrab(GrabScreen(), QStringLiteral("no-menu-page")).toStdString();
        const QImage menu = WaitForStillScreen(WindowGeometry(wizard), 500, 10000);
        ASSERT_FALSE(menu.isNull());
        KeepGrab(menu, QStringLiteral("menu-page"));
    }

    // Waits for a box of the program and presses keys in it, until it is gone.
    void AnswerBox(const QString &window, const QString &keys)
    {
        const QString box = WaitForProgramBox(window, 20000);
        ASSERT_FALSE(box.isEmpty()) << "no box came: "
                                    << KeepGrab(GrabScreen(), QStringLiteral("no-box")).toStdString();
        ASSERT_TRUE(Key(keys, box));
        ASSERT_TRUE(
            WaitUntil([&] { return !FindWindows(QStringLiteral("^DVD Vantelo$")).contains(box); }, 10000));
    }

    // Waits for the window, then a still screen in it; its id.
    QString StillWindow(const QString &titlePattern, const QString &grabName)
    {
        const QString found = WaitForWindow(titlePattern, 20000);
        if (found.isEmpty())
            return {};
        const QImage shown = WaitForStillScreen(WindowGeometry(found), 500, 15000);
        if (!shown.isNull())
            KeepGrab(shown, grabName);
        return found;
    }

    // The style box opened and the style's name typed into its list.
    void ChooseStyle(const QString &wizard, const QString &style)
    {
        ASSERT_TRUE(ClickInWindow(wizard, MultishowMenuStyle));
        ASSERT_FALSE(WaitForStillScreen(WindowGeometry(wizard), 300, 10000).isNull());
        ASSERT_TRUE(TypeText(style));
        ASSERT_TRUE(Key(QStringLiteral("Return")));
        ASSERT_FALSE(WaitForStillScreen(WindowGeometry(wizard), 500, 10000).isNull());
        KeepGrab(GrabScreen(), QStringLiteral("style-") + style);
    }

    // "Customize..." opens the page editor on a new menu ("Create DVD Menu"), after the box that tells
    // the page cannot be read when told is set (answered with Return); Escape leaves it.
    void CustomizeAndCancel(const QString &window, const QString &wizard, bool told)
    {
        ASSERT_TRUE(ClickInWindow(wizard, MultishowCustomize));
        if (told) {
            const QString box = WaitForProgramBox(window, 20000);
            ASSERT_FALSE(box.isEmpty()) << "nothing told that the page cannot be read: "
                                        << KeepGrab(GrabScreen(), QStringLiteral("not-told")).toStdString();
            ASSERT_FALSE(WaitForStillScreen(WindowGeometry(box), 300, 10000).isNull());
            KeepGrab(GrabScreen(), QStringLiteral("told"));
            ASSERT_TRUE(Key(QStringLiteral("Return"), box));
        } else {
            EXPECT_TRUE(WaitForProgramBox(window, 0).isEmpty());
        }
        const QString editor = WaitForWindow(QStringLiteral("^Create DVD Menu$"), 20000);
        ASSERT_FALSE(editor.isEmpty())
            << "the page editor did not open: "
            << KeepGrab(GrabScreen(), QStringLiteral("no-editor")).toStdString() << "\n"
            << ProgramOutputs();
        const QImage shown = WaitForStillScreen(WindowGeometry(editor), 500, 15000);
        ASSERT_FALSE(shown.isNull());
        KeepGrab(shown,
                 told ? QStringLiteral("editor-after-the-box") : QStringLiteral("editor-on-the-picture"));
        if (!told) {
            EXPECT_GT(CountColour(shown, WindowGeometry(editor), StylePictureColour, 30), 20000)
                << "the menu is not laid over the style's picture";
        }
        ASSERT_TRUE(Key(QStringLiteral("Escape"), editor));
        ASSERT_TRUE(
            WaitUntil([&] { return FindWindows(QStringLiteral("^Create DVD Menu$")).isEmpty(); }, 15000))
            << "Escape left the editor open";
    }

private:
    bool FDataSet = false;
};

// The picture settings fit the picture into their sample; a press with Ctrl held on the panel above the
// sample shows the picture itself, at its own size, over the sample (a developer aid), and a plain
// press there shows nothing.
TEST_F(MenuPagesJourney, ACtrlPressOnThePictureSettingsShowsThePictureAtItsOwnSize)
{
    const QString picture = WriteSmallPicture(Path(QStringLiteral("pictures/Kite.png")));
    ASSERT_FALSE(picture.isEmpty());
    TJourneyProcess *vantelo = nullptr;
    QString file, window, page;
    QImage shown;
    ASSERT_NO_FATAL_FAILURE(OpenTitlePageEditor(vantelo, file, window, page, shown));

    // "From My Computer..." asks for the picture, then shows its settings.
    ASSERT_TRUE(ClickInWindow(page, EditorFromMyComputer));
    ASSERT_FALSE(WaitForWindow(QStringLiteral("^Select an Image$"), 15000).isEmpty()) << "no file chooser\n"
                                                                                      << ProgramOutputs();
    ASSERT_TRUE(TypeText(picture));
    ASSERT_TRUE(Key(QStringLiteral("Return")));
    const QString settings = WaitForWindow(QStringLiteral("^Image$"), 15000);
    ASSERT_FALSE(settings.isEmpty()) << "no picture settings\n" << ProgramOutputs();
    const QRect area = WindowGeometry(settings);
    const QImage fitted = WaitForGrab(
        [&](const QImage &grab) {
            return ColourBounds(grab, area, LeftColour, PictureTolerance).width() > 80;
        },
        15000);
    ASSERT_FALSE(fitted.isNull()) << "the sample shows no fitted picture: "
                                  << KeepGrab(GrabScreen(), QStringLiteral("no-sample")).toStdString();
    KeepGrab(fitted, QStringLiteral("settings-fitted"));

    // A plain press on the panel ("File:", at the top left) changes nothing.
    const QPoint panel = WindowPoint(settings, QPoint(14, 14));
    ASSERT_TRUE(Click(panel));
    ASSERT_FALSE(WaitForStillScreen(area, 500, 10000).isNull());
    const QImage plain = GrabScreen();
    EXPECT_GT(ColourBounds(plain, area, LeftColour, PictureTolerance).width(), 80)
        << "a plain press changed the sample";

    // With Ctrl held: the picture itself, its left half a square of 50 pixels.
    ASSERT_TRUE(CtrlClick(panel));
    const QImage own = WaitForGrab(
        [&](const QImage &grab) {
            const QRect left = ColourBounds(grab, area, LeftColour, PictureTolerance);
            return std::abs(left.width() - 50) <= 2 && std::abs(left.height() - 50) <= 2;
        },
        15000);
    ASSERT_FALSE(own.isNull()) << "a Ctrl press did not show the picture at its own size: "
                               << KeepGrab(GrabScreen(), QStringLiteral("no-own-size")).toStdString();
    KeepGrab(own, QStringLiteral("settings-own-size"));
    const QRect left = ColourBounds(own, area, LeftColour, PictureTolerance);
    const QRect right = ColourBounds(own, area, RightColour, PictureTolerance);
    EXPECT_NEAR(right.left(), left.right() + 1, 2);
    EXPECT_NEAR(ColourBounds(own, area, StripColour, PictureTolerance).width(), 100, 2);
    EXPECT_TRUE(vantelo->Running()) << ProgramOutputs();
}

// "Design for" at the page's lower right corner pops up the crop-ratio menu; chosen by keys, as a user
// walks it, its fifth format (Widescreen DVD) makes the page wider, and the link, now "Design for:
// Widescreen DVD", ends further right with the page's corner.
TEST_F(MenuPagesJourney, TheDesignForMenuMakesTheTitlePageWidescreen)
{
    TJourneyProcess *vantelo = nullptr;
    QString file, window, page;
    QImage shown;
    ASSERT_NO_FATAL_FAILURE(OpenTitlePageEditor(vantelo, file, window, page, shown));
    KeepGrab(shown, QStringLiteral("editor-opened"));
    const QRect link = DesignForLink(shown, WindowGeometry(page));
    ASSERT_GT(link.width(), 40) << "no Design for link at the page's corner";

    // The menu, light like the panel it partly covers, shows where it hangs below the editor.
    ASSERT_TRUE(Click(link.center()));
    const QRect below(link.left() - 100, link.bottom() + 1, 400, 150);
    const QImage popped =
        WaitForGrab([&](const QImage &grab) { return ChangedShare(shown, grab, below) > 0.05; }, 10000);
    ASSERT_FALSE(popped.isNull()) << "the Design for link at " << link.x() << "," << link.y() << " "
                                  << link.width() << "x" << link.height() << " popped up no menu: "
                                  << KeepGrab(GrabScreen(), QStringLiteral("no-menu")).toStdString();
    ASSERT_FALSE(WaitForStillScreen(below, 300, 10000).isNull());
    KeepGrab(GrabScreen(), QStringLiteral("design-for-menu"));
    // "None", then past the separator VCD, SVCD, DVD and Widescreen DVD.
    for (int step = 0; step < 5; ++step)
        ASSERT_TRUE(Key(QStringLiteral("Down")));
    ASSERT_TRUE(Key(QStringLiteral("Return")));
    const QImage wide = WaitForGrab(
        [&](const QImage &grab) {
            return DesignForLink(grab, WindowGeometry(page)).right() > link.right() + 80;
        },
        15000);
    ASSERT_FALSE(wide.isNull()) << "the page did not become wider: "
                                << KeepGrab(GrabScreen(), QStringLiteral("not-wide")).toStdString();
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(page), 500, 10000).isNull());
    KeepGrab(GrabScreen(), QStringLiteral("page-widescreen"));
    EXPECT_TRUE(vantelo->Running()) << ProgramOutputs();
}

// The menu style that has only a picture shows its own preview picture, and its menu is made on the page
// its picture is listed with; a style whose page cannot be read is told with a beep and a box, and the
// editor then opens on what could be read.
TEST_F(MenuPagesJourney, AMenuStyleWithOnlyAPictureShowsItsOwnPreviewAndABrokenOneIsTold)
{
    ASSERT_NO_FATAL_FAILURE(UseDataWithOwnMenuStyles());
    QString window, wizard;
    ASSERT_NO_FATAL_FAILURE(OpenTheMenuPage(window, wizard));

    // "Sunset" chosen in the style box, by its name typed into the open list.
    ASSERT_NO_FATAL_FAILURE(ChooseStyle(wizard, QStringLiteral("Sunset")));
    const QImage own = WaitForGrab(
        [&](const QImage &grab) {
            return CountColour(grab, WindowGeometry(wizard), OwnPreviewColour, 30) > 2000;
        },
        15000);
    ASSERT_FALSE(own.isNull()) << "the style shows no preview of its own: "
                               << KeepGrab(GrabScreen(), QStringLiteral("no-own-preview")).toStdString();
    KeepGrab(own, QStringLiteral("own-preview"));
    // "Customize..." lays the menu out on the listed page, over the style's picture.
    ASSERT_NO_FATAL_FAILURE(CustomizeAndCancel(window, wizard, false));

    // "Broken": a beep and the box telling the page cannot be read, then the editor on what was read.
    ASSERT_NO_FATAL_FAILURE(ChooseStyle(wizard, QStringLiteral("Broken")));
    ASSERT_NO_FATAL_FAILURE(CustomizeAndCancel(window, wizard, true));
}

// A custom menu made for two slideshows, one of them then taken off the list: its preview shows the menu
// as it is and asks nothing about the button of the removed slideshow.
TEST_F(MenuPagesJourney, TheMenuPreviewAsksNothingAboutAButtonOfARemovedSlideshow)
{
    QString window, wizard;
    ASSERT_NO_FATAL_FAILURE(
        OpenTheMenuPage(window, wizard, {QStringLiteral("Alps"), QStringLiteral("Beach")}));
    // "Customize..." and OK make the custom menu with a button for each slideshow.
    ASSERT_TRUE(ClickInWindow(wizard, MultishowCustomize));
    const QString editor = StillWindow(QStringLiteral("^Create DVD Menu$"), QStringLiteral("custom-menu"));
    ASSERT_FALSE(editor.isEmpty()) << "the page editor did not open\n" << ProgramOutputs();
    ASSERT_TRUE(ClickInWindow(editor, EditorOk));
    ASSERT_TRUE(WaitUntil([&] { return FindWindows(QStringLiteral("^Create DVD Menu$")).isEmpty(); }, 15000))
        << "OK left the editor open: "
        << KeepGrab(GrabScreen(), QStringLiteral("editor-stayed")).toStdString();

    // Back on the list, the second slideshow removed (Delete, and Yes to the question).
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(wizard), 500, 10000).isNull());
    ASSERT_TRUE(ClickInWindow(wizard, MultishowPrevious));
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(wizard), 500, 10000).isNull());
    KeepGrab(GrabScreen(), QStringLiteral("list-again"));
    ASSERT_TRUE(ClickInWindow(wizard, MultishowSecondShow));
    ASSERT_TRUE(Key(QStringLiteral("Delete")));
    ASSERT_NO_FATAL_FAILURE(AnswerBox(window, QStringLiteral("y")));
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(wizard), 500, 10000).isNull());
    KeepGrab(GrabScreen(), QStringLiteral("one-left"));
    ASSERT_TRUE(ClickInWindow(wizard, MultishowNext));
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(wizard), 500, 10000).isNull());

    // "Preview..." opens the menu without a question.
    ASSERT_TRUE(ClickInWindow(wizard, MultishowPreview));
    QString preview, box;
    ASSERT_TRUE(WaitUntil(
        [&] {
            preview = FindWindows(QStringLiteral("^Preview DVD Menu$")).value(0);
            box = WaitForProgramBox(window, 0);
            return !preview.isEmpty() || !box.isEmpty();
        },
        20000))
        << "Preview... opened nothing: "
        << KeepGrab(GrabScreen(), QStringLiteral("no-preview")).toStdString();
    ASSERT_TRUE(box.isEmpty()) << "a question came before the preview: "
                               << KeepGrab(GrabScreen(), QStringLiteral("asked")).toStdString();
    const QImage shown = WaitForStillScreen(WindowGeometry(preview), 500, 15000);
    ASSERT_FALSE(shown.isNull());
    KeepGrab(shown, QStringLiteral("preview"));
    EXPECT_TRUE(WaitForProgramBox(window, 0).isEmpty()) << "a question came with the preview";
    ASSERT_TRUE(Key(QStringLiteral("Escape"), preview));
    EXPECT_TRUE(
        WaitUntil([&] { return FindWindows(QStringLiteral("^Preview DVD Menu$")).isEmpty(); }, 15000));
}

} // namespace
} // namespace vtl::journey
