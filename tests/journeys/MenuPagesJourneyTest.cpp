// The page editor's picture settings, its "Design for" menu and the multi-slideshow wizard's menu
// styles as their users drive them: Vantelo started on a saved show, the title page editor opened by
// Ctrl+T, the wizard walked page by page; judged from screen grabs and the files the program writes.
#include "JourneyWizard.h"

#include <QDir>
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

} // namespace
} // namespace vtl::journey
