// The title page editor as its users drive it: Vantelo started on nothing, a title frame made, a picture
// added over its text and turned, then copied, pasted and the paste's move undone by keys; judged from
// screen grabs of the editor.
#include "JourneySupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <utility>

namespace vtl::journey {
namespace {

// The picture's parts: its left half, its right half and a strip along its bottom.
const QColor LeftColour(224, 32, 32);
const QColor RightColour(32, 64, 224);
const QColor StripColour(32, 192, 64);
// The title frame's text, on the black page of the plain style.
const QColor TextColour(255, 255, 255);
const QColor PageColour(0, 0, 0);
// The light face of the editor's dialogs: a dialog shows thousands of such pixels on the page, the
// smoothed edges of the title text a few.
const QColor DialogColour(239, 239, 239);
constexpr int DialogTrace = 2000;
// The OK button of the picture settings, from their window's bottom right corner.
const QPoint SettingsOk(-134, -44);
// The picture's colours are told apart within this much; the red grips of a selection lie farther.
constexpr int PictureTolerance = 24;
// "Add Text", the toolbar's first command, and the editor's OK button, from its window's corners.
const QPoint EditorAddText(30, 4);
const QPoint EditorOk(-138, -43);
// How many grid steps (of 8 pixels of the page's design) a journey moves a text by keys.
constexpr int GridSteps = 3;

// A picture of 400 by 240 pixels in three colours, so that a grab tells how it is turned; its path.
QString WriteThreePartPicture(const QString &file)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QImage picture(400, 240, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 200, 200, LeftColour);
    painter.fillRect(200, 0, 200, 200, RightColour);
    painter.fillRect(0, 200, 400, 40, StripColour);
    painter.end();
    return picture.save(file) ? file : QString();
}

// Where a picture shows in a grab: its parts' places, and whether it is turned a quarter to the right
// (its left half on top, its strip at the left).
struct TPictureLook
{
    QRect Left, Right, Strip;

    [[nodiscard]] QRect Bounds() const { return Left | Right | Strip; }
    [[nodiscard]] bool TurnedRight() const
    {
        return !Left.isEmpty() && !Right.isEmpty() && !Strip.isEmpty() &&
               Left.center().y() + 20 < Right.center().y() && Strip.center().x() + 20 < Left.center().x() &&
               Bounds().height() > Bounds().width();
    }
};

TPictureLook LookOf(const QImage &grab, const QRect &area)
{
    return {ColourBounds(grab, area, LeftColour, PictureTolerance),
            ColourBounds(grab, area, RightColour, PictureTolerance),
            ColourBounds(grab, area, StripColour, PictureTolerance)};
}

std::string Text(const QRect &r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// The longest run of page pixels along a line of the grab from start, stepping by step, within limit
// steps: its first and last point.
std::pair<QPoint, QPoint> LongestPageRun(const QImage &grab, QPoint start, QPoint step, int limit)
{
    std::pair<QPoint, QPoint> best{start, start - step}, current = best;
    int bestLength = 0, length = 0;
    for (int i = 0; i < limit; ++i) {
        const QPoint at = start + step * i;
        if (!grab.rect().contains(at) || !NearColour(grab.pixel(at), PageColour, 8)) {
            length = 0;
            continue;
        }
        current = length == 0 ? std::pair{at, at} : std::pair{current.first, at};
        if (++length > bestLength) {
            bestLength = length;
            best = current;
        }
    }
    return best;
}

// The black page of the editor in a grab of its window: the longest runs of it across and down through
// the window's upper left quarter, clear of the title text in the middle.
QRect PageArea(const QImage &grab, const QRect &window)
{
    const QPoint quarter = window.topLeft() + QPoint(window.width() / 4, window.height() / 4);
    const auto across =
        LongestPageRun(grab, QPoint(window.left(), quarter.y()), QPoint(1, 0), window.width());
    const auto down = LongestPageRun(grab, QPoint(quarter.x(), window.top()), QPoint(0, 1), window.height());
    return QRect(QPoint(across.first.x(), down.first.y()), QPoint(across.second.x(), down.second.y()));
}

class PageEditorJourney : public JourneyTest
{
protected:
    // The page editor as a user opens it: Vantelo started on nothing, its welcome closed, and Title
    // Frame (Ctrl+T) pressed. Its window, its first still grab, and the black page in it.
    struct TOpenedEditor
    {
        TJourneyProcess *Program = nullptr;
        QString Window;
        QImage Grab;
        QRect Page;
    };
    void OpenTitleFrameEditor(TOpenedEditor &opened)
    {
        TJourneyProcess &program = StartProgram(TJourneyProgram::Vantelo, {});
        ASSERT_TRUE(program.Started());
        opened.Program = &program;
        const QString window = WaitForWindow(QStringLiteral("^DVD Vantelo"), ProgramWindowMs);
        ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
        // Started on nothing, the program welcomes the user, who closes the welcome.
        ASSERT_TRUE(
            AnswerWindow(QStringLiteral("^Welcome to DVD Vantelo$"), QStringLiteral("Escape"), 20000));
        ASSERT_TRUE(WaitUntil(
            [&] { return FindWindows(QStringLiteral("^Welcome to DVD Vantelo$")).isEmpty(); }, 10000));
        ASSERT_FALSE(WaitForStillScreen(WindowGeometry(window), 1000, 20000).isNull());
        ASSERT_TRUE(Key(QStringLiteral("ctrl+t"), window));
        opened.Window = WaitForWindow(QStringLiteral("^Create Title Frame$"), 20000);
        ASSERT_FALSE(opened.Window.isEmpty()) << "the page editor did not open\n" << ProgramOutputs();
        opened.Grab = WaitForStillScreen(WindowGeometry(opened.Window), 1000, 20000);
        ASSERT_FALSE(opened.Grab.isNull());
        // Everything is judged on the page itself, away from the editor's light controls.
        opened.Page = PageArea(opened.Grab, WindowGeometry(opened.Window));
        ASSERT_GT(opened.Page.width(), 400) << "no black page in the editor";
    }

    // Whether the picture settings are gone, from the screen and from the page in the grab.
    bool SettingsClosed(const QImage &grab, const QRect &page)
    {
        return FindWindows(QStringLiteral("^Image$")).isEmpty() &&
               CountColour(grab, page, DialogColour, 4) < DialogTrace;
    }
};

// Adding a picture to a title frame asks for it in the program's picture chooser: the file the user
// types is picked in the list, its preview shows beside the list before the choice is made, and the
// chosen picture goes onto the page.
TEST_F(PageEditorJourney, ThePictureChooserPreviewsTheFileBeforeItIsAdded)
{
    const QString picture = WriteThreePartPicture(Path(QStringLiteral("pictures/Harbour.png")));
    ASSERT_FALSE(picture.isEmpty());
    TOpenedEditor editor;
    ASSERT_NO_FATAL_FAILURE(OpenTitleFrameEditor(editor));
    const QString page = editor.Window;
    const QRect area = editor.Page;

    // "From My Computer..." opens the chooser; the user goes to the pictures' folder and types the name.
    ASSERT_TRUE(ClickInWindow(page, QPoint(318, 4)));
    const QString chooser = WaitForWindow(QStringLiteral("^Select an Image$"), 15000);
    ASSERT_FALSE(chooser.isEmpty()) << "no picture chooser\n" << ProgramOutputs();
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(chooser), 500, 10000).isNull());
    const QImage empty = GrabScreen();
    EXPECT_EQ(CountColour(empty, WindowGeometry(chooser), LeftColour, PictureTolerance), 0);
    ASSERT_TRUE(TypeText(QFileInfo(picture).absolutePath() + QStringLiteral("/")));
    ASSERT_TRUE(Key(QStringLiteral("Return")));
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(chooser), 500, 10000).isNull());
    ASSERT_TRUE(TypeText(QFileInfo(picture).fileName()));
    // The preview, scaled into its square: the picture's two halves side by side, inside the chooser.
    const QImage previewed = WaitForGrab(
        [&](const QImage &grab) {
            const QRect chooserArea = WindowGeometry(chooser);
            const QRect left = ColourBounds(grab, chooserArea, LeftColour, PictureTolerance);
            const QRect right = ColourBounds(grab, chooserArea, RightColour, PictureTolerance);
            return left.width() > 40 && right.width() > 40 && left.center().x() < right.center().x();
        },
        20000);
    ASSERT_FALSE(previewed.isNull()) << "the chooser showed no preview of the picture\n" << ProgramOutputs();
    KeepGrab(previewed, QStringLiteral("chooser-preview"));
    ASSERT_TRUE(Key(QStringLiteral("Return")));

    // The chosen picture goes to its settings and onto the page.
    const QString adding = WaitForWindow(QStringLiteral("^Image$"), 15000);
    ASSERT_FALSE(adding.isEmpty()) << "no picture settings\n" << ProgramOutputs();
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(adding), 500, 10000).isNull());
    ASSERT_TRUE(ClickInWindow(adding, SettingsOk));
    const QImage added = WaitForGrab(
        [&](const QImage &grab) {
            const TPictureLook look = LookOf(grab, area);
            return SettingsClosed(grab, area) && !look.Left.isEmpty() && !look.Right.isEmpty();
        },
        20000);
    ASSERT_FALSE(added.isNull()) << "the picture was not added";
    KeepGrab(added, QStringLiteral("picture-added"));
}

// A picture laid over the frame's text and turned keeps its turn, its size and its place over the text
// through Ctrl+C, Ctrl+V and a Ctrl+Z, as a user presses them (Ctrl let go with the letter or before).
TEST_F(PageEditorJourney, CopyPasteAndUndoByKeysKeepATurnedPictureTurnedAtItsSizeOverTheText)
{
    const QString picture = WriteThreePartPicture(Path(QStringLiteral("pictures/Harbour.png")));
    ASSERT_FALSE(picture.isEmpty());
    // Title Frame (Ctrl+T) opens the page editor on a page with the show's title text.
    TOpenedEditor editor;
    ASSERT_NO_FATAL_FAILURE(OpenTitleFrameEditor(editor));
    const QString page = editor.Window;
    const QImage &opened = editor.Grab;
    KeepGrab(opened, QStringLiteral("page-opened"));
    const QRect area = editor.Page;
    const int textPixels = CountColour(opened, area, TextColour, 30);
    ASSERT_GT(textPixels, 500) << "the page shows no title text";

    // "From My Computer..." (the toolbar's fourth command) asks for the picture, then its settings.
    ASSERT_TRUE(ClickInWindow(page, QPoint(318, 4)));
    ASSERT_FALSE(WaitForWindow(QStringLiteral("^Select an Image$"), 15000).isEmpty()) << "no file chooser\n"
                                                                                      << ProgramOutputs();
    ASSERT_TRUE(TypeText(picture));
    ASSERT_TRUE(Key(QStringLiteral("Return")));
    const QString adding = WaitForWindow(QStringLiteral("^Image$"), 15000);
    ASSERT_FALSE(adding.isEmpty()) << "no picture settings";
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(adding), 500, 10000).isNull());
    ASSERT_TRUE(ClickInWindow(adding, SettingsOk));
    const QImage added = WaitForGrab(
        [&](const QImage &grab) {
            const TPictureLook look = LookOf(grab, area);
            return SettingsClosed(grab, area) && !look.Left.isEmpty() && !look.Right.isEmpty() &&
                   look.Left.center().x() < look.Right.center().x();
        },
        20000);
    ASSERT_FALSE(added.isNull()) << "the picture was not added";
    KeepGrab(added, QStringLiteral("picture-added"));
    const QRect laid = LookOf(added, area).Bounds();
    ASSERT_LT(CountColour(added, area, TextColour, 30), textPixels) << "the picture covers none of the text";

    // Turned a quarter to the right in its settings (a double-click; Rotation is the fourth field).
    ASSERT_TRUE(DoubleClick(laid.center()));
    const QString settings = WaitForWindow(QStringLiteral("^Image$"), 15000);
    ASSERT_FALSE(settings.isEmpty()) << "a double-click did not open the picture's settings";
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(settings), 500, 10000).isNull());
    ASSERT_TRUE(ActivateWindow(settings));
    for (int field = 0; field < 3; ++field)
        ASSERT_TRUE(Key(QStringLiteral("Tab")));
    ASSERT_TRUE(Key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(TypeText(QStringLiteral("90")));
    ASSERT_TRUE(ClickInWindow(settings, SettingsOk));
    const QImage turned = WaitForGrab(
        [&](const QImage &grab) { return SettingsClosed(grab, area) && LookOf(grab, area).TurnedRight(); },
        20000);
    ASSERT_FALSE(turned.isNull()) << "the picture was not turned";
    KeepGrab(turned, QStringLiteral("picture-turned"));
    const TPictureLook look = LookOf(turned, area);
    const QRect shape = look.Bounds();
    // Over the text it covered: no text pixel shows on the picture.
    EXPECT_EQ(CountColour(turned, shape, TextColour, 30), 0) << "the turned picture went under the text";
    const int leftPixels = CountColour(turned, area, LeftColour, PictureTolerance);

    // Ctrl+C and Ctrl+V by keys: the copy lands on the picture, selected; dragged aside it shows beside
    // it, turned and at its size.
    ASSERT_TRUE(Key(QStringLiteral("ctrl+c"), page));
    ASSERT_TRUE(Key(QStringLiteral("ctrl+v"), page));
    const QPoint from = shape.center();
    const QPoint to = from + QPoint(shape.width() + 60, 0);
    ASSERT_TRUE(MouseMove(from));
    ASSERT_EQ(RunTool(QStringLiteral("xdotool"), {QStringLiteral("mousedown"), QStringLiteral("1")}), 0);
    ASSERT_TRUE(MouseMove(from + QPoint(10, 0)));
    ASSERT_TRUE(MouseMove(to));
    ASSERT_EQ(RunTool(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")}), 0);
    const QRect original(area.left(), area.top(), from.x() + shape.width() / 2 + 20 - area.left(),
                         area.height());
    const QRect aside(original.right() + 1, area.top(), area.right() - original.right(), area.height());
    const QImage pasted = WaitForGrab(
        [&](const QImage &grab) {
            return LookOf(grab, original).TurnedRight() && LookOf(grab, aside).TurnedRight();
        },
        15000);
    ASSERT_FALSE(pasted.isNull()) << "Ctrl+C and Ctrl+V made no copy to drag aside";
    KeepGrab(pasted, QStringLiteral("copy-dragged"));
    const QRect copy = LookOf(pasted, aside).Bounds();
    EXPECT_NEAR(copy.width(), shape.width(), 2) << Text(copy) << " beside " << Text(shape);
    EXPECT_NEAR(copy.height(), shape.height(), 2) << Text(copy) << " beside " << Text(shape);
    EXPECT_EQ(LookOf(pasted, original).Bounds(), shape) << "the picture moved with its copy";

    // Ctrl+Z undoes the drag: the copy lies on the picture again, both turned at their size over the
    // text.
    ASSERT_TRUE(Key(QStringLiteral("ctrl+z"), page));
    const QImage undone = WaitForGrab(
        [&](const QImage &grab) {
            return LookOf(grab, aside).Bounds().isEmpty() && LookOf(grab, original).TurnedRight();
        },
        15000);
    ASSERT_FALSE(undone.isNull()) << "Ctrl+Z did not undo the drag";
    ASSERT_FALSE(WaitForStillScreen(area, 500, 10000).isNull());
    const QImage settled = GrabScreen();
    KeepGrab(settled, QStringLiteral("drag-undone"));
    const TPictureLook back = LookOf(settled, area);
    EXPECT_TRUE(back.TurnedRight()) << "the undo put the picture back unturned";
    EXPECT_EQ(back.Bounds(), shape) << Text(back.Bounds()) << " after the undo, " << Text(shape) << " before";
    EXPECT_EQ(CountColour(settled, shape, TextColour, 30), 0)
        << "after the undo the text lies over the picture";
    EXPECT_NEAR(CountColour(settled, area, LeftColour, PictureTolerance), leftPixels, leftPixels / 20);
    EXPECT_TRUE(editor.Program->Running()) << ProgramOutputs();
}

// The page files the program wrote below folder (the title frames' pages of its work folder), by path.
QStringList PageFiles(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("TitlePage*.kvg")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// After a text's dialog closes the keys act on the page, not on the style list that had the focus when
// the editor opened: Delete removes the text just added, Ctrl+Shift+Down moves the title whose dialog
// was open; the page kept with OK holds the moved title alone.
TEST_F(PageEditorJourney, KeysAfterATextsDialogClosesActOnThePage)
{
    TOpenedEditor editor;
    ASSERT_NO_FATAL_FAILURE(OpenTitleFrameEditor(editor));
    const QString page = editor.Window;
    const QRect area = editor.Page;
    const QRect window = WindowGeometry(page);
    KeepGrab(editor.Grab, QStringLiteral("page-opened"));
    const int titlePixels = CountColour(editor.Grab, area, TextColour, 30);
    ASSERT_GT(titlePixels, 500) << "the page shows no title text";

    // Add Text opens the text's dialog; the text typed there goes onto the page with Return.
    ASSERT_TRUE(ClickInWindow(page, EditorAddText));
    const QString dialog = WaitForWindow(QStringLiteral("^Add Text$"), 20000);
    ASSERT_FALSE(dialog.isEmpty()) << "Add Text opened no dialog: "
                                   << KeepGrab(GrabScreen(), QStringLiteral("no-dialog")).toStdString();
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(dialog), 500, 20000).isNull());
    ASSERT_TRUE(Key(QStringLiteral("ctrl+a"), dialog));
    ASSERT_TRUE(TypeText(QStringLiteral("Hello Harbour")));
    ASSERT_TRUE(Key(QStringLiteral("Return")));
    ASSERT_TRUE(WaitUntil([&] { return FindWindows(QStringLiteral("^Add Text$")).isEmpty(); }, 20000))
        << "Return did not close the text's dialog";
    const QImage added = WaitForGrab(
        [&](const QImage &grab) { return CountColour(grab, area, TextColour, 30) > titlePixels + 200; },
        20000);
    ASSERT_FALSE(added.isNull()) << "the text was not added (" << titlePixels << " text pixels before, "
                                 << CountColour(GrabScreen(), area, TextColour, 30) << " now in "
                                 << Text(area) << "): "
                                 << KeepGrab(GrabScreen(), QStringLiteral("not-added")).toStdString();
    ASSERT_FALSE(WaitForStillScreen(window, 500, 20000).isNull());
    const QImage before = GrabScreen();
    KeepGrab(before, QStringLiteral("text-added"));

    // Delete, pressed in the editor's window as the dialog left it, removes the new text.
    ASSERT_TRUE(Key(QStringLiteral("Delete")));
    const QImage removed = WaitForGrab(
        [&](const QImage &grab) { return CountColour(grab, area, TextColour, 30) < titlePixels + 100; },
        20000);
    const QImage after = WaitForStillScreen(QRect(QPoint(0, 0), ScreenSize), 1000, 20000);
    ASSERT_FALSE(after.isNull());
    KeepGrab(after, QStringLiteral("after-delete"));
    ASSERT_FALSE(removed.isNull()) << "Delete left the added text on the page";
    // Below the tool bar only the text's place changed: no list dropped from the style box over the
    // page and beyond the window.
    const QRect text = ChangedBounds(editor.Grab, before, area).adjusted(-4, -4, 4, 4);
    const QRect below(0, area.top(), ScreenSize.width(), ScreenSize.height() - area.top());
    const QRect changed = ChangedBounds(before, after, below);
    EXPECT_TRUE(text.contains(changed))
        << "the screen changed at " << Text(changed) << ", the text lay at " << Text(text);
    EXPECT_GE(CountColour(after, area, TextColour, 30), titlePixels - 100) << "the title text went too";

    // A double-click on the title opens its dialog; once Return closed it, Ctrl+Shift+Down moves the
    // title down a grid step a press.
    // The title in the middle of the page, away from the light label of the page's design.
    const QRect middle = area.adjusted(0, area.height() / 4, 0, -area.height() / 4);
    const QRect title = ColourBounds(after, middle, TextColour, 30);
    ASSERT_GT(title.width(), 100) << "no title in the page's middle";
    // On the stem of its first letter.
    ASSERT_TRUE(DoubleClick(QPoint(title.left() + 3, title.center().y())));
    const QString editText = WaitForWindow(QStringLiteral("^Edit Text$"), 20000);
    ASSERT_FALSE(editText.isEmpty()) << "a double-click on the title opened no dialog: "
                                     << KeepGrab(GrabScreen(), QStringLiteral("no-edit-text")).toStdString();
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(editText), 500, 20000).isNull());
    ASSERT_TRUE(Key(QStringLiteral("Return"), editText));
    ASSERT_TRUE(WaitUntil([&] { return FindWindows(QStringLiteral("^Edit Text$")).isEmpty(); }, 20000))
        << "Return did not close the title's dialog";
    ASSERT_FALSE(WaitForStillScreen(window, 500, 20000).isNull());
    for (int press = 0; press < GridSteps; ++press)
        ASSERT_TRUE(Key(QStringLiteral("ctrl+shift+Down")));
    const QImage moved = WaitForGrab(
        [&](const QImage &grab) {
            return ColourBounds(grab, middle, TextColour, 30).top() > title.top() + 10;
        },
        20000);
    KeepGrab(GrabScreen(), QStringLiteral("title-moved"));
    ASSERT_FALSE(moved.isNull()) << "Ctrl+Shift+Down did not move the title";

    // OK keeps the page: its file holds the moved title and nothing of the deleted text.
    // The program's folders (home, temporary files) lie in the journey's scratch folder.
    const QString scratch = QFileInfo(Home()).absolutePath();
    const QStringList earlier = PageFiles(scratch);
    ASSERT_TRUE(ClickInWindow(page, EditorOk));
    ASSERT_TRUE(
        WaitUntil([&] { return FindWindows(QStringLiteral("^Create Title Frame$")).isEmpty(); }, 20000))
        << "the page editor stayed open: "
        << KeepGrab(GrabScreen(), QStringLiteral("editor-stayed")).toStdString();
    QStringList written;
    ASSERT_TRUE(WaitUntil(
        [&] {
            written = PageFiles(scratch);
            for (const QString &file : earlier)
                written.removeAll(file);
            return written.size() == 1;
        },
        20000))
        << "no page file was written below " << scratch.toStdString() << "\n"
        << ProgramOutputs();
    QFile file(written.constFirst());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString stored = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(stored.contains(QStringLiteral("[Item_1]"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("[Item_2]"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("Harbour"))) << stored.toStdString();
    // The title stood in the page's middle; it is stored the grid steps below it.
    const auto number = [&](const QString &key) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("\n") + key + QStringLiteral("=(-?\\d+)")).match(stored);
        return m.hasMatch() ? m.captured(1).toInt() : -1000;
    };
    const int titleMiddle = number(QStringLiteral("Top")) + number(QStringLiteral("Height")) / 2;
    EXPECT_NEAR(titleMiddle - number(QStringLiteral("PageDesignHeight")) / 2, GridSteps * 8, 4)
        << stored.toStdString();
    EXPECT_TRUE(editor.Program->Running()) << ProgramOutputs();
}

} // namespace
} // namespace vtl::journey
