// The image editor, the new project wizard and the update check as their users work them: Vantelo
// started on a saved project, keys and clicks through the X server, judged from the screen and the
// files the program leaves.
#include "JourneyProjects.h"
#include "JourneySupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <cstdlib>
#include <functional>

namespace vtl::journey {
namespace {

// The image editor's smallest window.
const QSize EditorMinimum(300, 300);
// "Page Flip" in Slideshow Properties' transition list, and the page's preview, from the window's top
// left corner.
const QPoint TransitionItem(170, 130);
const QRect TransitionPreview(356, 75, 250, 222);
// The check frequency list and Close of "Check for Updates", from its bottom left and bottom right
// corners.
const QPoint FrequencyList(175, -43);
const QPoint UpdateCloseButton(-60, -43);
// The colour of selected text.
const QColor SelectionColour(48, 140, 198);
// Cancel of the image editor's crop panel at its smallest, from the window's bottom left corner.
const QPoint CropCancelButton(135, -114);
// The image editor's default size; its toolbar's overflow button, across from the window's right edge;
// "Edit Color" on the toolbar at the default size, across from its left edge; the toolbar's buttons
// stand this far above the picture's view.
const QSize EditorDefault(800, 600);
constexpr int OverflowButtonX = -11;
constexpr int EditColorButtonX = 557;
constexpr int ToolbarAboveView = 21;
// The toolbar's buttons stand this far below the window's client top.
constexpr int ToolbarButtonY = 16;
// The photo's colour (PhotoColour(0)).
const QColor PhotoRed(200, 40, 40);
// Its lighter lines (and its JPEG edges) count as the photo too.
constexpr int PhotoTolerance = 64;
// The steps from the overflow menu's end up to "Edit Color" (Zoom, Shrink to Fit, Zoom Out, Zoom In,
// Undo and Edit Color itself).
constexpr int EditColorFromEnd = 6;
// "Do not add any files at this time" of the new project wizard, from its top left corner.
const QPoint AddNothingChoice(135, 88);
// "Skip this Wizard" on the new project wizard's first step, from its top left corner.
const QPoint SkipWizardBox(26, 91);
// "Previous" and "Next" of the new project wizard, from the window's bottom right corner.
const QPoint PreviousButton(-311, -43);
const QPoint NextButton(-225, -43);

QByteArray FileHash(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// An update server on 127.0.0.1 that answers every request with Body ("no update" at first), once
// released.
class THeldUpdateServer
{
public:
    THeldUpdateServer()
    {
        EXPECT_TRUE(FServer.listen(QHostAddress::LocalHost));
        QObject::connect(&FServer, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = FServer.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] {
                    const QByteArray request = socket->readAll();
                    Paths << QString::fromLatin1(request.split(' ').value(1));
                    FHeld << socket;
                    if (!FHolding)
                        Release();
                });
        });
    }
    QString Address() const { return QStringLiteral("http://127.0.0.1:%1").arg(FServer.serverPort()); }
    void Release()
    {
        FHolding = false;
        for (QTcpSocket *socket : std::exchange(FHeld, {})) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                          QByteArray::number(Body.size()) + "\r\nConnection: close\r\n\r\n" + Body);
            socket->disconnectFromHost();
        }
    }
    QStringList Paths;
    QByteArray Body = "Thanks";

private:
    QTcpServer FServer;
    QList<QTcpSocket *> FHeld;
    bool FHolding = true;
};

class DialogsJourney : public JourneyTest
{
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        WriteUsageTipsOff();
    }

    // Writes show/<title>.vtl of one photo (800 x 600) and starts Vantelo on it, answering the boxes
    // on the way; the main window's id, empty when it did not come.
    QString StartOnPhoto(const QString &title, const QList<TBoxAnswer> &answers = {})
    {
        TJourneyProject project;
        FPhoto = WritePhoto(Path(QStringLiteral("show")), 0, QSize(800, 600));
        project.Frames << TJourneyFrame{FPhoto, QString(), 5, -2};
        project.Captions = false;
        const QString file = Path(QStringLiteral("show/") + title + QStringLiteral(".vtl"));
        if (!WriteProject(file, project))
            return {};
        FEditor = &StartProgram(TJourneyProgram::Vantelo, {file});
        const QString window =
            WaitForWindow(QStringLiteral("^DVD Vantelo - ") + title, ProgramWindowMs, answers);
        if (window.isEmpty() || WaitForStillScreen(WindowGeometry(window), 1000, ProgramWindowMs).isNull())
            return {};
        return window;
    }

    // Add Photos and Videos (Ctrl+I) over the main window, the first file of its folder clicked, then
    // "Preview": the window whose title matches shown, its id (empty when none came).
    void PreviewFirstFile(const QString &window, const QString &shownTitle, QString &shown)
    {
        ASSERT_TRUE(Key(QStringLiteral("ctrl+i"), window));
        const QString dialog = WaitForWindow(QStringLiteral("^Select Photos and Videos$"), 15000);
        ASSERT_FALSE(dialog.isEmpty()) << "Add Photos and Videos did not open\n" << ProgramOutputs();
        const QRect area = WindowGeometry(dialog);
        // A click on the file's thumbnail, the grid's first, makes it current and "Preview", on the
        // status row above "Add All", shows it. A click that comes while the folder's listing settles
        // can leave no file current: then again.
        for (int attempt = 0; attempt < 3 && shown.isEmpty(); ++attempt) {
            ASSERT_FALSE(WaitForStillScreen(area, 500, 10000).isNull());
            ASSERT_TRUE(ClickInWindow(dialog, QPoint(-522, -545)));
            ASSERT_FALSE(WaitForStillScreen(area, 500, 10000).isNull());
            KeepGrab(GrabScreen(), QStringLiteral("add-photos"));
            ASSERT_TRUE(ClickInWindow(dialog, QPoint(-146, -77)));
            shown = WaitForWindow(shownTitle, 20000);
        }
    }

    // Ctrl+E on the main window: the image editor on the photo, standing still; its id or empty.
    QString OpenImageEditor(const QString &window)
    {
        if (!Key(QStringLiteral("ctrl+e"), window))
            return {};
        const QString editor = WaitForWindow(QStringLiteral("^Edit Photo \\(Photo0.jpg\\)$"), 20000);
        if (editor.isEmpty() || WaitForStillScreen(WindowGeometry(editor), 500, 15000).isNull())
            return {};
        return editor;
    }

    QString FPhoto;
    TJourneyProcess *FEditor = nullptr;
};

// The image editor made as small as it goes, in crop mode (Ctrl+O): the crop panel shows its boxes,
// the ratio and Apply and Cancel whole; Cancel of the panel, clicked, leaves crop mode.
TEST_F(DialogsJourney, TheCropPanelIsReadableInTheSmallestImageEditor)
{
    const QString window = StartOnPhoto(QStringLiteral("Narrow"));
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    const QString editor = OpenImageEditor(window);
    ASSERT_FALSE(editor.isEmpty()) << "Ctrl+E did not open the image editor: "
                                   << KeepGrab(GrabScreen(), QStringLiteral("no-editor")).toStdString();
    ASSERT_EQ(RunTool(QStringLiteral("xdotool"),
                      {QStringLiteral("windowsize"), editor, QStringLiteral("100"), QStringLiteral("100")}),
              0);
    ASSERT_TRUE(WaitUntil([&] { return WindowGeometry(editor).size() == EditorMinimum; }, 10000))
        << "the editor is " << WindowGeometry(editor).width() << "x" << WindowGeometry(editor).height();
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(editor), 500, 15000).isNull());
    const QImage before = GrabScreen();
    KeepGrab(before, QStringLiteral("smallest"));
    ASSERT_TRUE(Key(QStringLiteral("ctrl+o"), editor));
    const QRect area = WindowGeometry(editor);
    const QImage cropping = WaitForStillScreen(area, 500, 15000);
    ASSERT_FALSE(cropping.isNull());
    const QString kept = KeepGrab(cropping.copy(area), QStringLiteral("crop-panel"));
    ASSERT_GT(ChangedShare(before, cropping, area), 0.05) << "no crop panel came: " << kept.toStdString();
    // The panel's Cancel, whole and in reach, leaves crop mode: the window looks as before Ctrl+O.
    ASSERT_TRUE(ClickInWindow(editor, CropCancelButton));
    const QImage left =
        WaitForGrab([&](const QImage &grab) { return ChangedShare(before, grab, area) < 0.01; }, 10000);
    EXPECT_FALSE(left.isNull())
        << "Cancel did not leave crop mode: "
        << KeepGrab(GrabScreen().copy(area), QStringLiteral("after-cancel")).toStdString();
}

// The share of an area's pixels that are grey (red, green and blue within 12 of each other).
double GreyShare(const QImage &grab, const QRect &area)
{
    const int grey = CountPixels(grab, area, [](QRgb p) {
        return std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) <= 12;
    });
    return double(grey) / double(std::max(1, area.width() * area.height()));
}

// The image editor at its default size (800 x 600) and at its smallest (300 x 300): every command of the
// zoom sub-menu and of "Edit Color", chosen with a click on the toolbar and keys in its menus (the
// overflow menu where the toolbar has no room), does its work on the screen; each colour change is
// taken back with Ctrl+Z, so that Escape closes the editor without a question.
TEST_F(DialogsJourney, EveryZoomAndColourCommandIsInReachAtEverySize)
{
    const QString window = StartOnPhoto(QStringLiteral("Reach"));
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    const QString editor = OpenImageEditor(window);
    ASSERT_FALSE(editor.isEmpty()) << "Ctrl+E did not open the image editor: "
                                   << KeepGrab(GrabScreen(), QStringLiteral("no-editor")).toStdString();
    // A snapshot to go back to (the rotate dialog, cancelled, takes one): Undo stays enabled from here.
    ASSERT_TRUE(Key(QStringLiteral("ctrl+r"), editor));
    ASSERT_TRUE(AnswerWindow(QStringLiteral("^Transform Photo$"), QStringLiteral("Escape"), 15000));
    ASSERT_TRUE(WaitUntil([&] { return FindWindows(QStringLiteral("^Transform Photo$")).isEmpty(); }, 10000));

    for (const QSize size : {EditorDefault, EditorMinimum}) {
        const QString at = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        SCOPED_TRACE(at.toStdString());
        ASSERT_EQ(RunTool(QStringLiteral("xdotool"),
                          {QStringLiteral("windowsize"), editor, QString::number(size.width()),
                           QString::number(size.height())}),
                  0);
        ASSERT_TRUE(WaitUntil([&] { return WindowGeometry(editor).size() == size; }, 10000))
            << "the editor is " << WindowGeometry(editor).width() << "x" << WindowGeometry(editor).height();
        ASSERT_FALSE(WaitForStillScreen(WindowGeometry(editor), 500, 15000).isNull());
        // The window's place as reported may count its title bar: the toolbar is found above the
        // fitted picture, which fills the view's height, and the window's client area from it.
        const QRect reported = WindowGeometry(editor);
        const int toolbarY =
            ColourBounds(WaitForStillScreen(reported, 300, 10000), reported, PhotoRed, PhotoTolerance).top() -
            ToolbarAboveView;
        const QRect area(reported.left(), toolbarY - ToolbarButtonY, reported.width(), reported.height());
        // Below the toolbar: the picture and the panels under it.
        const QRect view = area.adjusted(0, 36, 0, 0);
        const QPoint overflowButton(area.right() + 1 + OverflowButtonX, toolbarY);
        const QPoint editColorButton(area.left() + EditColorButtonX, toolbarY);

        // Opens the overflow menu and walks up from its end.
        const auto overflowUp = [&](int steps) {
            const QImage before = GrabScreen();
            if (!Click(overflowButton))
                return false;
            // The menu opens below the button, to its left or right as the screen has room.
            const QRect below(overflowButton + QPoint(-300, 8), QSize(600, 300));
            if (WaitForGrab([&](const QImage &g) { return ChangedShare(before, g, below) > 0.01; }, 10000)
                    .isNull())
                return false;
            for (int step = 0; step < steps; ++step)
                if (!Key(QStringLiteral("Up")))
                    return false;
            return true;
        };

        // The zoom sub-menu: the last entry of the overflow menu, at both sizes.
        const struct
        {
            const char *Caption;
            int Down;
            int Percent; // 0: the whole picture in the view
        } zooms[] = {{"25%", 0, 25},   {"50%", 1, 50},   {"75%", 2, 75},         {"100%", 3, 100},
                     {"150%", 4, 150}, {"200%", 5, 200}, {"Shrink to Fit", 6, 0}};
        QImage last = GrabScreen();
        // The view's own size: the picture fills it at 200 %.
        QSize room;
        for (int pass = 0; pass < 2; ++pass)
            for (const auto &zoom : zooms) {
                // The first pass finds the view's room at 200 %, the second judges every size by it.
                if (pass == 0 && zoom.Percent != 200)
                    continue;
                SCOPED_TRACE(zoom.Caption);
                ASSERT_TRUE(overflowUp(1))
                    << "no overflow menu at " << overflowButton.x() << "," << overflowButton.y() << " in "
                    << area.x() << "," << area.y() << " " << area.width() << "x" << area.height() << ": "
                    << KeepGrab(GrabScreen(), at + QStringLiteral("-overflow")).toStdString();
                ASSERT_TRUE(Key(QStringLiteral("Right")));
                for (int step = 0; step < zoom.Down; ++step)
                    ASSERT_TRUE(Key(QStringLiteral("Down")));
                ASSERT_TRUE(Key(QStringLiteral("Return")));
                const QSize expected = zoom.Percent == 0 ? QSize(800, 600).scaled(room, Qt::KeepAspectRatio)
                                                         : QSize(std::min(8 * zoom.Percent, room.width()),
                                                                 std::min(6 * zoom.Percent, room.height()));
                const QImage shown = WaitForGrab(
                    [&](const QImage &grab) {
                        const QSize picture = ColourBounds(grab, view, PhotoRed, PhotoTolerance).size();
                        if (pass == 0)
                            return ChangedShare(last, grab, view) > 0.01 && !picture.isEmpty();
                        // The whole picture, in its shape, as high or as wide as the view.
                        if (zoom.Percent == 0)
                            return ChangedShare(last, grab, view) > 0.01 &&
                                   std::abs(picture.width() * 3 - picture.height() * 4) <= 12 &&
                                   picture.width() <= room.width() + 2 &&
                                   picture.height() <= room.height() + 16 &&
                                   (picture.width() >= room.width() - 2 ||
                                    picture.height() >= room.height() - 2);
                        return std::abs(picture.width() - expected.width()) <= 3 &&
                               std::abs(picture.height() - expected.height()) <= 3;
                    },
                    10000);
                const QString kept =
                    KeepGrab(GrabScreen().copy(area), at + QStringLiteral("-") + zoom.Caption);
                ASSERT_FALSE(shown.isNull()) << "the picture does not show at " << expected.width() << "x"
                                             << expected.height() << ": " << kept.toStdString();
                if (pass == 0)
                    room = ColourBounds(WaitForStillScreen(area, 300, 10000), view, PhotoRed, PhotoTolerance)
                               .size();
                last = shown;
            }

        // The colour commands: at the default size on the toolbar, at the smallest in the overflow menu.
        const auto openEditColor = [&] {
            if (size == EditorDefault) {
                const QImage before = GrabScreen();
                if (!Click(editColorButton))
                    return false;
                const QRect below(editColorButton, QSize(200, 160));
                return !WaitForGrab([&](const QImage &g) { return ChangedShare(before, g, below) > 0.05; },
                                    10000)
                            .isNull() &&
                       Key(QStringLiteral("Down"));
            }
            return overflowUp(EditColorFromEnd) && Key(QStringLiteral("Right"));
        };
        const QImage loaded = WaitForStillScreen(area, 500, 10000);
        ASSERT_FALSE(loaded.isNull());
        const struct
        {
            const char *Caption;
            int Down;
            const char *Dialog; // a dialog that opens, closed with Escape
        } colours[] = {{"Adjust Colors...", 0, "^Adjust Colors$"},
                       {"Effects...", 1, "^Effects$"},
                       {"Autofix Color", 2, nullptr},
                       {"Grayscale", 3, nullptr},
                       {"Sepia", 4, nullptr},
                       {"Sharpen", 5, nullptr}};
        for (const auto &colour : colours) {
            SCOPED_TRACE(colour.Caption);
            const QImage before = WaitForStillScreen(area, 300, 10000);
            ASSERT_TRUE(openEditColor())
                << "Edit Color did not open: "
                << KeepGrab(GrabScreen(), at + QStringLiteral("-no-colours")).toStdString();
            for (int step = 0; step < colour.Down; ++step)
                ASSERT_TRUE(Key(QStringLiteral("Down")));
            ASSERT_TRUE(Key(QStringLiteral("Return")));
            const QString name = at + QStringLiteral("-") + QString::fromLatin1(colour.Caption);
            if (colour.Dialog) {
                const QString dialog = WaitForWindow(QString::fromLatin1(colour.Dialog), 15000);
                EXPECT_FALSE(dialog.isEmpty())
                    << "no dialog came: " << KeepGrab(GrabScreen(), name).toStdString();
                if (!dialog.isEmpty()) {
                    KeepGrab(GrabScreen(), name);
                    ASSERT_TRUE(Key(QStringLiteral("Escape"), dialog));
                    ASSERT_TRUE(WaitUntil(
                        [&] { return FindWindows(QString::fromLatin1(colour.Dialog)).isEmpty(); }, 10000));
                }
            } else {
                const std::function<bool(const QImage &)> done =
                    QByteArray(colour.Caption) == "Grayscale"
                        ? std::function<bool(const QImage &)>([&](const QImage &g) {
                              return GreyShare(g, view) > GreyShare(before, view) + 0.2;
                          })
                    : QByteArray(colour.Caption) == "Sepia"
                        // The panel comes and, half a second on, the picture turns brown.
                        ? std::function<bool(const QImage &)>([&](const QImage &g) {
                              return CountColour(g, view, PhotoRed, PhotoTolerance) <
                                     CountColour(before, view, PhotoRed, PhotoTolerance) / 4;
                          })
                        : QByteArray(colour.Caption) == "Sharpen"
                              ? std::function<bool(const QImage &)>([&](const QImage &g) {
                                    return ChangedShare(before, g, view, 4) > 0.0005;
                                })
                              : std::function<bool(const QImage &)>(
                                    [&](const QImage &g) { return ChangedShare(before, g, view) > 0.1; });
                const QImage changed = WaitForGrab(done, 10000);
                const QString kept = KeepGrab(GrabScreen().copy(area), name);
                EXPECT_FALSE(changed.isNull()) << "nothing changed: " << kept.toStdString();
            }
            // Ctrl+Z takes the change back (and closes the sepia panel).
            ASSERT_TRUE(Key(QStringLiteral("ctrl+z"), editor));
            const QImage undone =
                WaitForGrab([&](const QImage &g) { return ChangedShare(loaded, g, area) < 0.01; }, 10000);
            ASSERT_FALSE(undone.isNull())
                << "Ctrl+Z did not bring the photo back: "
                << KeepGrab(GrabScreen().copy(area), name + QStringLiteral("-undo")).toStdString();
        }
    }
    // Everything taken back: Escape closes the editor without a question.
    ASSERT_TRUE(Key(QStringLiteral("Escape"), editor));
    EXPECT_TRUE(WaitUntil([&] { return FindWindows(QStringLiteral("^Edit Photo")).isEmpty(); }, 15000))
        << KeepGrab(GrabScreen(), QStringLiteral("after-escape")).toStdString();
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// A change taken back with Ctrl+Z leaves nothing to save: Escape closes the image editor at once,
// without "Save changes to your image?", and the photo stays as it was.
TEST_F(DialogsJourney, AnUndoneChangeClosesTheImageEditorWithoutAQuestion)
{
    const QString window = StartOnPhoto(QStringLiteral("Undone"));
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    const QByteArray photo = FileHash(FPhoto);
    const QString editor = OpenImageEditor(window);
    ASSERT_FALSE(editor.isEmpty()) << "Ctrl+E did not open the image editor: "
                                   << KeepGrab(GrabScreen(), QStringLiteral("no-editor")).toStdString();
    const QRect area = WindowGeometry(editor);
    const QImage loaded = GrabScreen();
    // The change: Autofix Color (Ctrl+H).
    ASSERT_TRUE(Key(QStringLiteral("ctrl+h"), editor));
    (void)WaitForStillScreen(area, 500, 10000);
    KeepGrab(GrabScreen(), QStringLiteral("changed"));
    ASSERT_TRUE(Key(QStringLiteral("ctrl+z"), editor));
    const QImage undone = WaitForStillScreen(area, 500, 10000);
    ASSERT_FALSE(undone.isNull());
    KeepGrab(undone, QStringLiteral("undone"));
    EXPECT_LT(ChangedShare(loaded, undone, area), 0.01) << "Undo did not bring the photo back";
    ASSERT_TRUE(Key(QStringLiteral("Escape"), editor));
    const bool closed = WaitUntil(
        [&] {
            return FindWindows(QStringLiteral("^Edit Photo")).isEmpty() ||
                   !FindWindows(QStringLiteral("^DVD Vantelo$")).isEmpty();
        },
        15000);
    const QString shown = KeepGrab(GrabScreen(), QStringLiteral("after-escape"));
    ASSERT_TRUE(closed) << "Escape did nothing: " << shown.toStdString();
    EXPECT_TRUE(FindWindows(QStringLiteral("^DVD Vantelo$")).isEmpty())
        << "a question came after the change was undone: " << shown.toStdString();
    EXPECT_TRUE(FindWindows(QStringLiteral("^Edit Photo")).isEmpty()) << shown.toStdString();
    EXPECT_EQ(FileHash(FPhoto), photo) << "the photo was written";
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// The new project wizard (Ctrl+N) with the debug log on: its creation and showing are logged; the name typed
// over the suggestion makes the project at "Next"; "Previous" back to step 1 selects the name again,
// so that typing replaces it; that new name and "Next" again change nothing of the project made.
TEST_F(DialogsJourney, TheNewProjectWizardKeepsTheProjectMadeAtItsFirstStep)
{
    // The slideshow log is written for this user.
    WriteSetting(QStringLiteral("AdvancedDebugLogging"), QStringLiteral("True"));
    // Yes to keeping the debug log on.
    const QString window =
        StartOnPhoto(QStringLiteral("Before"), {{QStringLiteral("^DVD Vantelo$"), QStringLiteral("Return")}});
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    ASSERT_TRUE(Key(QStringLiteral("ctrl+n"), window));
    const QString wizard = WaitForWindow(QStringLiteral("^New Slideshow Project \\(Step 1"), 15000);
    ASSERT_FALSE(wizard.isEmpty()) << "Ctrl+N opened no wizard: "
                                   << KeepGrab(GrabScreen(), QStringLiteral("no-wizard")).toStdString();
    const QRect area = WindowGeometry(wizard);
    ASSERT_FALSE(WaitForStillScreen(area, 500, 10000).isNull());
    ASSERT_TRUE(TypeText(QStringLiteral("Trip")));
    ASSERT_TRUE(Key(QStringLiteral("Return"), wizard));
    ASSERT_FALSE(WaitForWindow(QStringLiteral("^New Slideshow Project \\(Step 2"), 15000).isEmpty())
        << "Next did not go on: " << KeepGrab(GrabScreen(), QStringLiteral("no-step-2")).toStdString();
    ASSERT_FALSE(WaitForStillScreen(area, 500, 10000).isNull());
    KeepGrab(GrabScreen().copy(area), QStringLiteral("step-2"));
    ASSERT_TRUE(ClickInWindow(wizard, PreviousButton));
    ASSERT_FALSE(WaitForWindow(QStringLiteral("^New Slideshow Project \\(Step 1"), 15000).isEmpty())
        << "Previous did not go back: " << KeepGrab(GrabScreen(), QStringLiteral("no-step-1")).toStdString();
    const QImage again = WaitForStillScreen(area, 500, 10000);
    ASSERT_FALSE(again.isNull());
    const QString againKept = KeepGrab(again.copy(area), QStringLiteral("step-1-again"));
    // The name field, in the top quarter, shows its text selected.
    const QRect nameRow(area.left(), area.top(), area.width(), area.height() / 4);
    EXPECT_GT(CountColour(again, nameRow, SelectionColour, 20), 150)
        << "the name is not selected again: " << againKept.toStdString();
    ASSERT_TRUE(TypeText(QStringLiteral("Other")));
    const QImage typed = WaitForStillScreen(area, 500, 10000);
    KeepGrab(typed.copy(area), QStringLiteral("typed-over"));
    ASSERT_TRUE(Key(QStringLiteral("Return"), wizard));
    ASSERT_FALSE(WaitForWindow(QStringLiteral("^New Slideshow Project \\(Step 2"), 15000).isEmpty())
        << "Next did not go on again: "
        << KeepGrab(GrabScreen(), QStringLiteral("no-step-2-again")).toStdString();

    // The project keeps the first name: the main window shows it, not the one typed afterwards.
    EXPECT_FALSE(WaitForWindow(QStringLiteral("^DVD Vantelo - Trip$"), 10000).isEmpty())
        << "the main window does not show the project Trip";
    EXPECT_TRUE(FindWindows(QStringLiteral("^DVD Vantelo - Other")).isEmpty()) << "the project was renamed";
    QFile log(Home() + QStringLiteral("/data/vantelo/Logs/SlideshowLog.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << "no slideshow log";
    const QString text = QString::fromUtf8(log.readAll());
    for (const char *line : {"[FormCreate] Start", "[FormCreate] End", "[Formshow] Start", "[Formshow] End"})
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line << " is not in the log";
    EXPECT_LT(text.indexOf(QStringLiteral("[FormCreate] End")),
              text.indexOf(QStringLiteral("[Formshow] Start")));
    // On to the last step without adding files: its burn choice and the note beside it are off.
    ASSERT_TRUE(ClickInWindow(wizard, AddNothingChoice));
    for (int step = 3; step <= 5; ++step) {
        ASSERT_TRUE(ClickInWindow(wizard, NextButton));
        ASSERT_FALSE(
            WaitForWindow(QStringLiteral("^New Slideshow Project \\(Step %1").arg(step), 15000).isEmpty())
            << "no step " << step << ": " << KeepGrab(GrabScreen(), QStringLiteral("no-step")).toStdString();
    }
    const QImage last = WaitForStillScreen(area, 500, 10000);
    ASSERT_FALSE(last.isNull());
    KeepGrab(last.copy(area), QStringLiteral("step-5"));
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// Slideshow Properties (Shift+Alt+Return) of a project on a red background, Transitions page
// (Ctrl+Tab twice): "Page Flip", clicked in the list, plays its preview over the red background,
// which shows above and below the sample pictures.
TEST_F(DialogsJourney, TheTransitionPreviewPlaysOverTheProjectsBackground)
{
    TJourneyProject project;
    project.Frames << TJourneyFrame{WritePhoto(Path(QStringLiteral("show")), 1, QSize(800, 600)), QString(),
                                    5, -2};
    project.Captions = false;
    const QString file = Path(QStringLiteral("show/Red.vtl"));
    ASSERT_TRUE(WriteProject(file, project));
    {
        // A red background and every transition on, as the user chose them before.
        QFile stored(file);
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(stored.readAll());
        stored.close();
        for (const auto &[key, value] :
             {std::pair{QStringLiteral("BGColor"), QStringLiteral("clRed")},
              std::pair{QStringLiteral("BGColor2"), QStringLiteral("clRed")},
              std::pair{QStringLiteral("Transitions"), QString(249, u'1')},
              std::pair{QStringLiteral("TransitionDuration"), QStringLiteral("3")}}) {
            const QRegularExpression line(QStringLiteral("^") + key + QStringLiteral("=.*$"),
                                          QRegularExpression::MultilineOption);
            ASSERT_TRUE(text.contains(line)) << key.toStdString();
            text.replace(line, key + u'=' + value);
        }
        ASSERT_TRUE(stored.open(QIODevice::WriteOnly | QIODevice::Truncate));
        stored.write(text.toUtf8());
    }
    const QString window = StartEditorOn(file, QStringLiteral("Red"), FEditor);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    ASSERT_TRUE(Key(QStringLiteral("shift+alt+Return"), window));
    const QString properties = WaitForWindow(QStringLiteral("^Slideshow Properties$"), 20000);
    ASSERT_FALSE(properties.isEmpty())
        << KeepGrab(GrabScreen(), QStringLiteral("no-properties")).toStdString();
    const QRect area = WindowGeometry(properties);
    ASSERT_FALSE(WaitForStillScreen(area, 500, 10000).isNull());
    for (int page = 0; page < 2; ++page)
        ASSERT_TRUE(Key(QStringLiteral("ctrl+Tab"), properties));
    const QImage page = WaitForStillScreen(area, 500, 10000);
    ASSERT_FALSE(page.isNull());
    KeepGrab(page.copy(area), QStringLiteral("transitions-page"));
    ASSERT_TRUE(ClickInWindow(properties, TransitionItem));
    const QRect preview(area.topLeft() + TransitionPreview.topLeft(), TransitionPreview.size());
    const int enough = preview.width() * preview.height() / 100;
    const QImage played = WaitForGrab(
        [&](const QImage &grab) { return CountColour(grab, preview, QColor(Qt::red), 60) >= enough; }, 15000);
    const QString kept =
        KeepGrab((played.isNull() ? GrabScreen() : played).copy(area), QStringLiteral("preview"));
    EXPECT_FALSE(played.isNull()) << "the preview shows no red background: " << kept.toStdString();
}

// "Check for Updates..." (Tools menu) while the automatic check of the start still waits for the
// server: when the server answers, the answer is shown as the command's.
TEST_F(DialogsJourney, CheckForUpdatesDuringTheAutomaticCheckShowsItsAnswer)
{
    THeldUpdateServer server;
    WriteSetting(QStringLiteral("NextUpdateCheckDate"), QStringLiteral("2020-01-01"));
    WriteSetting(QStringLiteral("UpdateCheckFrequency"), QStringLiteral("7"));
    WriteSetting(QStringLiteral("UpdateCheckAddress"), server.Address());
    const QString window = StartOnPhoto(QStringLiteral("Checked"));
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    ASSERT_TRUE(WaitUntil([&] { return !server.Paths.isEmpty(); }, 30000)) << "no automatic check";
    EXPECT_TRUE(server.Paths.first().contains(QStringLiteral("auto=1")));
    // Tools, then up from its end to "Check for Updates...", the fourth item from the bottom.
    ASSERT_TRUE(Key(QStringLiteral("alt+o"), window));
    (void)WaitForStillScreen(WindowGeometry(window), 300, 5000);
    for (int up = 0; up < 4; ++up)
        ASSERT_TRUE(Key(QStringLiteral("Up")));
    (void)WaitForStillScreen(WindowGeometry(window), 300, 5000);
    KeepGrab(GrabScreen(), QStringLiteral("tools-menu"));
    ASSERT_TRUE(Key(QStringLiteral("Return")));
    const QString progress = WaitForWindow(QStringLiteral("^Check for Updates$"), 15000);
    KeepGrab(GrabScreen(), QStringLiteral("progress"));
    EXPECT_FALSE(progress.isEmpty()) << "the check's progress is not shown";
    server.Release();
    const QString answer = WaitForWindow(QStringLiteral("^DVD Vantelo$"), 20000);
    const QString kept = KeepGrab(GrabScreen(), QStringLiteral("answer"));
    ASSERT_FALSE(answer.isEmpty()) << "no answer came: " << kept.toStdString();
    EXPECT_EQ(server.Paths.size(), 1);
    ASSERT_TRUE(Key(QStringLiteral("Return"), answer));
    EXPECT_TRUE(WaitUntil([&] { return FindWindows(QStringLiteral("^DVD Vantelo$")).isEmpty(); }, 10000));
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// "Check for Updates..." asked when an update is there: the reply's page in "Check for Updates", sized
// as the reply says (640 x 480 for the page); "Monthly" chosen in its list and Close store a check
// every 30 days.
TEST_F(DialogsJourney, AnAvailableUpdateShowsItsPageAndTheChosenFrequencyIsKept)
{
    THeldUpdateServer server;
    server.Body = "<html><body><h1>UPDATE_AVAILABLE</h1><p>A new version is out. DESIGN_WIDTH:640 "
                  "DESIGN_HEIGHT:480</p></body></html>";
    server.Release();
    WriteSetting(QStringLiteral("NextUpdateCheckDate"), QStringLiteral("2099-01-01"));
    WriteSetting(QStringLiteral("UpdateCheckFrequency"), QStringLiteral("7"));
    WriteSetting(QStringLiteral("UpdateCheckAddress"), server.Address());
    const QString window = StartOnPhoto(QStringLiteral("Update"));
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    ASSERT_TRUE(Key(QStringLiteral("alt+o"), window));
    (void)WaitForStillScreen(WindowGeometry(window), 300, 5000);
    for (int up = 0; up < 4; ++up)
        ASSERT_TRUE(Key(QStringLiteral("Up")));
    ASSERT_TRUE(Key(QStringLiteral("Return")));
    ASSERT_TRUE(WaitUntil([&] { return !server.Paths.isEmpty(); }, 20000)) << "the server was not asked";
    EXPECT_TRUE(server.Paths.first().contains(QStringLiteral("auto=0")));
    QString page;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const QString &w : FindWindows(QStringLiteral("^Check for Updates$")))
                if (WindowGeometry(w).width() > 600)
                    page = w;
            return !page.isEmpty();
        },
        20000))
        << "no update page: " << KeepGrab(GrabScreen(), QStringLiteral("no-page")).toStdString();
    const QRect area = WindowGeometry(page);
    EXPECT_EQ(area.size(), QSize(656, 535));
    ASSERT_FALSE(WaitForStillScreen(area, 500, 10000).isNull());
    KeepGrab(GrabScreen().copy(area), QStringLiteral("update-page"));
    ASSERT_TRUE(ClickInWindow(page, FrequencyList));
    (void)WaitForStillScreen(area, 300, 5000);
    ASSERT_TRUE(Key(QStringLiteral("Down")));
    ASSERT_TRUE(Key(QStringLiteral("Return")));
    const QImage chosen = WaitForStillScreen(area, 300, 5000);
    KeepGrab(chosen.copy(area), QStringLiteral("monthly"));
    ASSERT_TRUE(ClickInWindow(page, UpdateCloseButton));
    ASSERT_TRUE(
        WaitUntil([&] { return FindWindows(QStringLiteral("^Check for Updates$")).isEmpty(); }, 10000))
        << "Close did not close: " << KeepGrab(GrabScreen(), QStringLiteral("still-open")).toStdString();
    ASSERT_TRUE(WaitUntil(
        [&] {
            QFile settings(RegistryFile());
            return settings.open(QIODevice::ReadOnly) &&
                   settings.readAll().contains("UpdateCheckFrequency=30");
        },
        10000))
        << "the chosen frequency was not stored";
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// The new project wizard's first step: Escape before "Next" closes it without a question and leaves
// the open project; "Skip this Wizard", clicked, turns "Next" into "OK", and Return then ends the wizard
// with the new blank project open.
TEST_F(DialogsJourney, EscapeAndSkipOnTheWizardsFirstStep)
{
    const QString window = StartOnPhoto(QStringLiteral("Kept"));
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    ASSERT_TRUE(Key(QStringLiteral("ctrl+n"), window));
    QString wizard = WaitForWindow(QStringLiteral("^New Slideshow Project \\(Step 1"), 15000);
    ASSERT_FALSE(wizard.isEmpty()) << "Ctrl+N opened no wizard";
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(wizard), 500, 10000).isNull());
    ASSERT_TRUE(Key(QStringLiteral("Escape"), wizard));
    ASSERT_TRUE(
        WaitUntil([&] { return FindWindows(QStringLiteral("^New Slideshow Project")).isEmpty(); }, 10000))
        << "Escape did not close the wizard: "
        << KeepGrab(GrabScreen(), QStringLiteral("escape")).toStdString();
    EXPECT_TRUE(FindWindows(QStringLiteral("^DVD Vantelo$")).isEmpty()) << "a question came";
    EXPECT_FALSE(FindWindows(QStringLiteral("^DVD Vantelo - Kept$")).isEmpty()) << "the open project changed";

    ASSERT_TRUE(Key(QStringLiteral("ctrl+n"), window));
    wizard = WaitForWindow(QStringLiteral("^New Slideshow Project \\(Step 1"), 15000);
    ASSERT_FALSE(wizard.isEmpty()) << "Ctrl+N opened no wizard the second time";
    const QRect area = WindowGeometry(wizard);
    const QImage before = WaitForStillScreen(area, 500, 10000);
    ASSERT_FALSE(before.isNull());
    ASSERT_TRUE(ClickInWindow(wizard, SkipWizardBox));
    const QImage ticked =
        WaitForGrab([&](const QImage &grab) { return ChangedShare(before, grab, area) > 0.0005; }, 10000);
    ASSERT_FALSE(ticked.isNull()) << "the click changed nothing";
    KeepGrab(WaitForStillScreen(area, 500, 10000).copy(area), QStringLiteral("skip-ticked"));
    ASSERT_TRUE(Key(QStringLiteral("Return"), wizard));
    EXPECT_FALSE(WaitForWindow(QStringLiteral("^DVD Vantelo - My Slideshow$"), 15000).isEmpty())
        << "no new project: " << KeepGrab(GrabScreen(), QStringLiteral("after-ok")).toStdString();
    EXPECT_TRUE(FindWindows(QStringLiteral("^New Slideshow Project")).isEmpty()) << "the wizard stayed";
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// Escape on the wizard's second step and Yes to discarding the new project: before the project open
// before comes back, a second box offers to save the new one; No there brings that project back and
// leaves no file of the new one.
TEST_F(DialogsJourney, DiscardingTheNewProjectFirstOffersToSaveIt)
{
    const QString window = StartOnPhoto(QStringLiteral("Earlier"));
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    ASSERT_TRUE(Key(QStringLiteral("ctrl+n"), window));
    const QString wizard = WaitForWindow(QStringLiteral("^New Slideshow Project \\(Step 1"), 15000);
    ASSERT_FALSE(wizard.isEmpty()) << "Ctrl+N opened no wizard";
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(wizard), 500, 10000).isNull());
    ASSERT_TRUE(TypeText(QStringLiteral("Thrown")));
    ASSERT_TRUE(Key(QStringLiteral("Return"), wizard));
    ASSERT_FALSE(WaitForWindow(QStringLiteral("^New Slideshow Project \\(Step 2"), 15000).isEmpty())
        << "Next did not go on: " << KeepGrab(GrabScreen(), QStringLiteral("no-step-2")).toStdString();
    ASSERT_FALSE(WaitForWindow(QStringLiteral("^DVD Vantelo - Thrown$"), 15000).isEmpty())
        << "the main window does not hold the new project";
    ASSERT_TRUE(Key(QStringLiteral("Escape"), wizard));
    const QString discard = WaitForWindow(QStringLiteral("^DVD Vantelo$"), 15000);
    ASSERT_FALSE(discard.isEmpty()) << "no discard question: "
                                    << KeepGrab(GrabScreen(), QStringLiteral("no-discard")).toStdString();
    KeepGrab(GrabScreen(), QStringLiteral("discard-question"));
    ASSERT_TRUE(Key(QStringLiteral("y"), discard));
    // The discard question goes; the save question comes in a box of its own.
    QString save;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const QStringList boxes = FindWindows(QStringLiteral("^DVD Vantelo$"));
            for (const QString &box : boxes)
                if (box != discard)
                    save = box;
            return !save.isEmpty();
        },
        15000))
        << "no question about saving the new project: "
        << KeepGrab(GrabScreen(), QStringLiteral("no-save-question")).toStdString();
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(save), 500, 10000).isNull());
    KeepGrab(GrabScreen(), QStringLiteral("save-question"));
    ASSERT_TRUE(Key(QStringLiteral("n"), save));
    EXPECT_FALSE(WaitForWindow(QStringLiteral("^DVD Vantelo - Earlier$"), 20000).isEmpty())
        << "the earlier project did not come back: "
        << KeepGrab(GrabScreen(), QStringLiteral("not-back")).toStdString();
    EXPECT_TRUE(FindWindows(QStringLiteral("^New Slideshow Project")).isEmpty()) << "the wizard stayed";
    QDirIterator files(Home(), {QStringLiteral("Thrown.vtl")}, QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(files.hasNext()) << "the discarded project was written: " << files.next().toStdString();
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// The photo previewed from Add Photos and Videos (Ctrl+I, the photo clicked, "Preview") opens the
// view-only window; Autofix Color (Ctrl+H) still changes the picture there, Escape then asks whether to
// save the change, and even Yes leaves the photo as it was.
TEST_F(DialogsJourney, AKeyChangesTheViewOnlyPictureButYesWritesNothing)
{
    WriteSetting(QStringLiteral("DefaultImagesFolder"), Path(QStringLiteral("show")));
    const QString window = StartOnPhoto(QStringLiteral("Viewed"));
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    const QByteArray photo = FileHash(FPhoto);
    const QStringList before = QDir(Path(QStringLiteral("show"))).entryList(QDir::Files);
    QString viewer;
    ASSERT_NO_FATAL_FAILURE(PreviewFirstFile(window, QStringLiteral("^Photo0\\.jpg \\([0-9]+%\\)$"), viewer));
    ASSERT_FALSE(viewer.isEmpty()) << "Preview opened no view-only window: "
                                   << KeepGrab(GrabScreen(), QStringLiteral("no-viewer")).toStdString();
    const QRect viewArea = WindowGeometry(viewer);
    const QImage loaded = WaitForStillScreen(viewArea, 500, 15000);
    ASSERT_FALSE(loaded.isNull());
    KeepGrab(loaded, QStringLiteral("view-only"));
    ASSERT_TRUE(Key(QStringLiteral("ctrl+h"), viewer));
    const QImage changed =
        WaitForGrab([&](const QImage &grab) { return ChangedShare(loaded, grab, viewArea) > 0.05; }, 15000);
    ASSERT_FALSE(changed.isNull()) << "Ctrl+H changed nothing: "
                                   << KeepGrab(GrabScreen(), QStringLiteral("not-changed")).toStdString();
    ASSERT_FALSE(WaitForStillScreen(viewArea, 500, 10000).isNull());
    KeepGrab(GrabScreen(), QStringLiteral("autofixed"));
    ASSERT_TRUE(Key(QStringLiteral("Escape"), viewer));
    const QString question = WaitForWindow(QStringLiteral("^DVD Vantelo$"), 15000);
    ASSERT_FALSE(question.isEmpty()) << "closing asked nothing: "
                                     << KeepGrab(GrabScreen(), QStringLiteral("no-question")).toStdString();
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(question), 500, 10000).isNull());
    KeepGrab(GrabScreen(), QStringLiteral("save-question"));
    ASSERT_TRUE(Key(QStringLiteral("y"), question));
    EXPECT_TRUE(WaitUntil([&] { return FindWindows(QStringLiteral("^Photo0\\.jpg \\(")).isEmpty(); }, 15000))
        << "the view-only window stayed: " << KeepGrab(GrabScreen(), QStringLiteral("stayed")).toStdString();
    EXPECT_EQ(FileHash(FPhoto), photo) << "the photo was written";
    EXPECT_EQ(QDir(Path(QStringLiteral("show"))).entryList(QDir::Files), before) << "a file was written";
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// The clip of the video preview: its first seconds red, the rest blue, with a white square crossing it
// all the time, so that a grab tells moving pictures and whether the clip is in its first seconds.
const QColor ClipStart(255, 0, 0);
const QColor ClipRest(0, 0, 255);
const QColor ClipSquare(255, 255, 255);
constexpr int ClipStartSeconds = 6;

// Whether the clip's colour covers a quarter of area in a grab.
bool ShowsClip(const QImage &grab, const QRect &area, const QColor &colour)
{
    return CountColour(grab, area, colour, 60) > area.width() * area.height() / 4;
}

// Full screen in the video preview (a double-click on the picture) and back (Escape) each play the
// clip again from its start in the new window: its first seconds show, moving, in full screen once the
// clip was past them, and again in the window after Escape.
TEST_F(DialogsJourney, FullScreenAndBackPlayTheVideoPreviewAgainFromItsStart)
{
    const QString clip = Path(QStringLiteral("clips/Harbour.mp4"));
    QString made;
    ASSERT_EQ(RunTool(QStringLiteral("ffmpeg"),
                      {"-v",
                       "error",
                       "-y",
                       "-f",
                       "lavfi",
                       "-i",
                       QStringLiteral("color=c=red:s=320x240:r=25:d=%1").arg(ClipStartSeconds),
                       "-f",
                       "lavfi",
                       "-i",
                       "color=c=blue:s=320x240:r=25:d=10",
                       "-f",
                       "lavfi",
                       "-i",
                       "color=c=white:s=40x40:r=25",
                       "-filter_complex",
                       "[0][1]concat=n=2:v=1:a=0[v];[v][2]overlay=x='mod(t*120,280)':y=100:shortest=1",
                       "-c:v",
                       "libx264",
                       "-preset",
                       "ultrafast",
                       "-pix_fmt",
                       "yuv420p",
                       clip},
                      &made, 60000),
              0)
        << made.toStdString();
    // Clips are tested in the program's own preview; Add Photos and Videos opens on the clip's folder.
    WriteSetting(QStringLiteral("TestVideoDisplayMethod"), QStringLiteral("2"));
    WriteSetting(QStringLiteral("DefaultImagesFolder"), Path(QStringLiteral("clips")));
    const QString window = StartOnPhoto(QStringLiteral("Previewed"));
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    QString preview;
    ASSERT_NO_FATAL_FAILURE(PreviewFirstFile(window, QStringLiteral("^Preview Slideshow$"), preview));
    ASSERT_FALSE(preview.isEmpty()) << "Preview opened no video preview: "
                                    << KeepGrab(GrabScreen(), QStringLiteral("no-preview")).toStdString();

    // The clip plays in the window past its first seconds.
    const QImage windowed =
        WaitForGrab([&](const QImage &grab) { return ShowsClip(grab, WindowGeometry(preview), ClipRest); },
                    ProgramWindowMs);
    ASSERT_FALSE(windowed.isNull()) << "the clip did not play past its start: "
                                    << KeepGrab(GrabScreen(), QStringLiteral("not-played")).toStdString();
    KeepGrab(windowed, QStringLiteral("window-playing"));
    const QRect windowArea = WindowGeometry(preview);

    // Whether the clip plays from its start in area: its first seconds show, and the square moves.
    const auto playsFromTheStart = [&](const QRect &screenArea, const QString &name) {
        const QImage start =
            WaitForGrab([&](const QImage &grab) { return ShowsClip(grab, screenArea, ClipStart); }, 30000);
        ASSERT_FALSE(start.isNull())
            << name.toStdString() << ": the clip did not start again: "
            << KeepGrab(GrabScreen(), name + QStringLiteral("-not-again")).toStdString();
        KeepGrab(start, name + QStringLiteral("-start"));
        // The square, within the picture (away from the light tool bar and frame around it).
        const QRect inside = ColourBounds(start, screenArea, ClipStart, 60);
        const QRect square = ColourBounds(start, inside, ClipSquare, 40);
        const QImage moved = WaitForGrab(
            [&](const QImage &grab) {
                return ShowsClip(grab, screenArea, ClipStart) &&
                       !ColourBounds(grab, inside, ClipSquare, 40).isEmpty() &&
                       ColourBounds(grab, inside, ClipSquare, 40).left() != square.left();
            },
            30000);
        ASSERT_FALSE(moved.isNull()) << name.toStdString() << ": the picture stood still: "
                                     << KeepGrab(GrabScreen(), name + QStringLiteral("-still")).toStdString();
        KeepGrab(moved, name + QStringLiteral("-moving"));
    };

    // A double-click on the picture: full screen, the clip from its start.
    ASSERT_TRUE(DoubleClick(windowArea.center()));
    const QRect screen(QPoint(0, 0), ScreenSize);
    ASSERT_TRUE(WaitUntil([&] { return WindowGeometry(preview).size() == ScreenSize; }, 20000))
        << "the preview did not go full screen: "
        << KeepGrab(GrabScreen(), QStringLiteral("not-full-screen")).toStdString();
    ASSERT_NO_FATAL_FAILURE(playsFromTheStart(screen, QStringLiteral("full-screen")));
    // It plays on past its first seconds.
    const QImage onward =
        WaitForGrab([&](const QImage &grab) { return ShowsClip(grab, screen, ClipRest); }, 30000);
    ASSERT_FALSE(onward.isNull())
        << "the clip stopped in full screen: "
        << KeepGrab(GrabScreen(), QStringLiteral("full-screen-stopped")).toStdString();
    KeepGrab(onward, QStringLiteral("full-screen-onward"));

    // Escape: back in the window, the clip from its start again.
    ASSERT_TRUE(Key(QStringLiteral("Escape"), preview));
    ASSERT_TRUE(WaitUntil([&] { return WindowGeometry(preview).size() != ScreenSize; }, 20000))
        << "Escape left full screen on: "
        << KeepGrab(GrabScreen(), QStringLiteral("still-full")).toStdString();
    ASSERT_NO_FATAL_FAILURE(playsFromTheStart(WindowGeometry(preview), QStringLiteral("window")));
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

} // namespace
} // namespace vtl::journey
