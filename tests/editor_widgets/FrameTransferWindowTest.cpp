// Frames in and out of the main window: the clipboard commands on the offscreen platform's own
// clipboard, files dropped on the grid and the window, and frames dragged inside the grid.
#include "MainWindowTestSupport.h"

#include "editor/FrameTransfer.h"
#include "editor/widgets/MainActions.h"
#include "editor/widgets/MainFrameTransfer.h"
#include "editor/widgets/MainWindow.h"
#include "model/Globals.h"
#include "model/UndoWithIni.h"
#include "platform/Dialogs.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <utility>

namespace vtl::test {
namespace {

// Each test starts from a shown main window holding a four-frame project. It sets the selection
// and settings, drives an action, a handler or synthetic mouse and drop events, and compares the
// session's list with the copy taken in SetUp. The window, the application settings and the
// clipboard are all shared with that code, so SetUp and TearDown bracket each of them.
class FrameTransferWindowTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The settings are global and outlive the window, so the values found here are kept for
        // TearDown to put back.
        oldCopying = AppSettings().SourceFileCopying;
        oldConfirm = AppSettings().ConfirmDragDrop;
        // The clipboard belongs to the whole process. Content left by an earlier test would decide
        // whether Paste is enabled.
        QGuiApplication::clipboard()->clear();
        TMainWindowOptions options;
        // The project goes in as a start parameter, so the window opens it as part of starting.
        // The list may be read only after SettleStart has succeeded.
        options.Parameters = {MakeProject(QStringLiteral("Trip"), 4)};
        window = std::make_unique<TfrmMain>(options);
        window->show();
        ASSERT_TRUE(SettleStart(*window));
        // Set once the start has settled, so these are the values the test body runs with. Tests
        // that need files copied switch Images on themselves.
        AppSettings().SourceFileCopying = TSourceFileCopying();
        AppSettings().ConfirmDragDrop = false;
        // Taken before any test step: the expected lists below are built from these four names.
        frames = window->Session().FrameList().Items();
        transfer().OnBeep = [this] { ++beeps; };
    }
    void TearDown() override
    {
        // The window goes first, while the settings it ran with and the base fixture are still in
        // place.
        window.reset();
        QGuiApplication::clipboard()->clear();
        AppSettings().SourceFileCopying = oldCopying;
        AppSettings().ConfirmDragDrop = oldConfirm;
        MainWindowFixture::TearDown();
    }
    TMainFrameTransfer &transfer() { return window->FrameTransfer(); }
    TMainSession &session() { return window->Session(); }
    QStringList Items() { return session().FrameList().Items(); }
    // Makes exactly these frames selected and the first one listed the current frame, so
    // Select({0, 2}) leaves 0 and 2 selected and 0 current. The list must not be empty, because
    // its first element is read unconditionally.
    void Select(std::initializer_list<int> indexes)
    {
        // Index -1 addresses the whole list, which drops the earlier selection before the new one
        // is built.
        session().FrameList().SetSelected(-1, false);
        for (const int i : indexes)
            session().FrameList().SetSelected(i, true);
        session().FrameList().SetItemIndex(*indexes.begin());
    }
    // A new picture outside the project.
    QString NewPhoto(const QString &name)
    {
        // mkpath also succeeds when the folder exists, so a test can ask for several pictures.
        QDir().mkpath(path(QStringLiteral("new")));
        const QString file = path(QStringLiteral("new/") + name);
        QImage image(48, 32, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(file, "JPEG"));
        return file;
    }
    TMainActions &actions() { return window->Actions(); }
    // Runs an action as a menu or its key does: once the idle update has enabled it.
    void Trigger(QAction *action)
    {
        // A fatal assertion leaves only the function it stands in. If the action never becomes
        // enabled, the failure is recorded and the test goes on without the trigger.
        ASSERT_TRUE(RunUntil([&] { return action->isEnabled(); })) << action->objectName().toStdString();
        action->trigger();
    }
    QWidget *viewport() { return window->ThumbGrid().viewport(); }
    // The centre of an item's cell in the grid's viewport.
    QPoint CellCentre(int item)
    {
        const TThumbnailLayout &layout = window->ThumbGrid().Layout();
        int col = 0;
        int row = 0;
        // Fills col and row through references; the cell's rectangle is then in viewport
        // coordinates, ready for the mouse and drop events.
        layout.CellOfItem(item, col, row);
        return layout.CellRect(col, row).center();
    }
    // A point of the grid after its last cell.
    QPoint AfterLastCell()
    {
        // Four pixels inside the bottom right corner. The expectation below reports a grid whose
        // cells reach that far, where a drop would hit a frame instead of the empty space.
        const QPoint point(viewport()->width() - 4, viewport()->height() - 4);
        EXPECT_EQ(window->ThumbGrid().GetItemAtPos(point.x(), point.y(), true, false), -1);
        return point;
    }
    // Plays a whole drop on a widget, offering copy and link but not move. The events only point
    // to the data, which stays the caller's and has to live until this returns. Delivery is
    // synchronous, so the list can be checked straight afterwards.
    static void Drop(QWidget *target, const QPoint &point, const QMimeData &data)
    {
        // The enter has to come first: QApplication passes a drop on to the widget that accepted
        // the enter before it.
        QDragEnterEvent enter(point, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(point, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        EXPECT_TRUE(drop.isAccepted());
    }
    static std::unique_ptr<QMimeData> UriList(const QStringList &files)
    {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString &file : files)
            urls << QUrl::fromLocalFile(file);
        data->setUrls(urls);
        return data;
    }
    // Bare file names, in QDir's default name order. A folder that does not exist lists as empty,
    // so this also works before anything was copied.
    QStringList WorkFiles() { return QDir(session().Files().GetWorkFolder(false)).entryList(QDir::Files); }

    TSourceFileCopying oldCopying;
    bool oldConfirm = false;
    std::unique_ptr<TfrmMain> window;
    QStringList frames;
    // Counts up through the OnBeep hook over the whole test. Tests that beep more than once
    // compare with a value noted beforehand.
    int beeps = 0;
};

TEST_F(FrameTransferWindowTest, CopyThenPasteAddsTheFramesAgainBeforeTheCurrentFrame)
{
    ASSERT_EQ(frames.size(), 4);
    Select({0, 2});
    Trigger(Named<QAction>(*window, "actCopy"));
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    // The URLs follow the list order of the selected frames, not the positions between them: frame
    // 1 is left out.
    EXPECT_EQ(copied->urls(), QList<QUrl>({QUrl::fromLocalFile(frames[0]), QUrl::fromLocalFile(frames[2])}));
    // In this format the first line is the verb, copy or cut, and the file URLs follow it.
    EXPECT_TRUE(copied->data("x-special/gnome-copied-files").startsWith("copy\n"));
    EXPECT_EQ(Items(), frames);

    // Frame 3 becomes current, so the two copies go in at index 3 and push the old frame 3 to
    // index 5. The same file may stand in the list more than once.
    Select({3});
    Trigger(Named<QAction>(*window, "actPaste"));
    EXPECT_EQ(Items(), QStringList({frames[0], frames[1], frames[2], frames[0], frames[2], frames[3]}));
    EXPECT_EQ(beeps, 0);
    // A single Undo has to take out both pasted frames.
    Trigger(Named<QAction>(*window, "actUndo"));
    EXPECT_EQ(Items(), frames);
}

TEST_F(FrameTransferWindowTest, CutPutsTheFramesOnTheClipboardAndThenRemovesThemUnderOneUndoStep)
{
    // The Remove command is the frame commands' own; this one removes the selected frames the same way,
    // under its undo step, and notes what the clipboard held when it ran.
    QList<QUrl> clipboardAtRemove;
    // The replaced handler captures locals of this test by reference, so it may run only while the
    // test body does. It reads the clipboard before deleting anything, which shows that Cut fills
    // the clipboard first.
    actions().SetHandler(Named<QAction>(*window, "actRemove"), [&] {
        clipboardAtRemove = QGuiApplication::clipboard()->mimeData()->urls();
        session().Files().SaveUndo(QStringLiteral("Remove Frame"));
        // Runs from the end so that a deletion never shifts an index still to be visited. Going
        // forwards, deleting 1 would move frame 2 to index 1 and the loop would step over it.
        for (int i = session().GetFrameCount() - 1; i >= 0; --i)
            if (session().FrameList().Selected(i))
                session().FrameList().Delete(i);
    });
    Select({1, 2});
    Trigger(Named<QAction>(*window, "actCut"));
    EXPECT_EQ(clipboardAtRemove,
              QList<QUrl>({QUrl::fromLocalFile(frames[1]), QUrl::fromLocalFile(frames[2])}));
    // Offered to file managers as a copy: pasting there never moves the photos away.
    EXPECT_TRUE(
        QGuiApplication::clipboard()->mimeData()->data("x-special/gnome-copied-files").startsWith("copy\n"));
    EXPECT_EQ(Items(), QStringList({frames[0], frames[3]}));
    // One Undo brings both frames back, so Cut adds no undo step beyond the one the remove handler
    // saved.
    Trigger(Named<QAction>(*window, "actUndo"));
    EXPECT_EQ(Items(), frames);

    // Cut frames pasted elsewhere are added there.
    Trigger(Named<QAction>(*window, "actCut"));
    // Index 1 is the gap the cut frames left. Pasting there rebuilds the first order without an
    // Undo.
    Select({1});
    Trigger(Named<QAction>(*window, "actPaste"));
    EXPECT_EQ(Items(), QStringList({frames[0], frames[1], frames[2], frames[3]}));
}

TEST_F(FrameTransferWindowTest, PasteIsEnabledWhileTheClipboardHoldsAPictureOrFiles)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // The action follows the clipboard at the idle update, not at once, so this waits for the
    // wanted state and gives false only when the wait runs out. The cases below alternate between
    // off and on, so from the second one each wait needs a real change.
    const auto pasteEnabled = [&](bool enabled) {
        return RunUntil([&] { return Named<QAction>(*window, "actPaste")->isEnabled() == enabled; });
    };
    clipboard->setText(QStringLiteral("words"));
    EXPECT_TRUE(pasteEnabled(false));
    // The clipboard takes ownership of the data, hence the release.
    clipboard->setMimeData(UriList({frames[0]}).release());
    EXPECT_TRUE(pasteEnabled(true));
    clipboard->clear();
    EXPECT_TRUE(pasteEnabled(false));
    clipboard->setImage(QImage(4, 4, QImage::Format_RGB32));
    EXPECT_TRUE(pasteEnabled(true));
}

TEST_F(FrameTransferWindowTest, FileListsPasteFromUriListsAndGnomeCopiedFiles)
{
    const QString uri = NewPhoto(QStringLiteral("uri.jpg"));
    const QString gnome = NewPhoto(QStringLiteral("gnome.jpg"));
    struct Case
    {
        const char *name;
        QByteArray format;
        QByteArray data;
        QString file;
    };
    // The list ends its line with CR LF as the uri-list format asks, while the GNOME data starts
    // with its verb. The verb here is cut, yet the file is expected to be added just as for a
    // copy.
    const Case cases[] = {
        {"text/uri-list", "text/uri-list", QUrl::fromLocalFile(uri).toEncoded() + "\r\n", uri},
        {"gnome-copied-files", "x-special/gnome-copied-files",
         "cut\n" + QUrl::fromLocalFile(gnome).toEncoded(), gnome},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Select({1});
        auto data = std::make_unique<QMimeData>();
        // The raw bytes are set under their format name instead of through setUrls, so it is the
        // reading of each format that is tested.
        data->setData(QString::fromLatin1(c.format), c.data);
        QGuiApplication::clipboard()->setMimeData(data.release());
        Trigger(Named<QAction>(*window, "actPaste"));
        // Frame 1 was made current, so the new file takes index 1 and the old frame moves to 2.
        EXPECT_EQ(session().GetFrameFilename(1), c.file);
        EXPECT_EQ(session().GetFrameCount(), frames.size() + 1);
        EXPECT_EQ(beeps, 0);
        // Undone through the session, so the next case starts from the same four frames.
        session().Undo().Undo();
        EXPECT_EQ(Items(), frames);
    }
}

TEST_F(FrameTransferWindowTest, APastedPictureBecomesAFrameFileInTheWorkFolder)
{
    Select({1});
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(picture);
    Trigger(Named<QAction>(*window, "actPaste"));
    ASSERT_EQ(session().GetFrameCount(), frames.size() + 1);
    // The picture has no file of its own, so the paste must write one. Its name in the list leads
    // to that file.
    const QString pasted = session().GetFrameFilename(1);
    EXPECT_EQ(QFileInfo(pasted).absoluteDir(), QDir(session().Files().GetWorkFolder(false)));
    EXPECT_EQ(QFileInfo(pasted).fileName(), QStringLiteral("Image.jpg"));
    const QImage saved(pasted);
    EXPECT_EQ(saved.size(), QSize(40, 30));
    // JPEG is lossy: the stored red may differ a little from 255, so a threshold is used instead
    // of an exact colour.
    EXPECT_GT(qRed(saved.pixel(20, 15)), 200);
    // The pasted frame becomes the current one and also the file the preview holds as current.
    EXPECT_EQ(session().GetCurrentFrameIndex(), 1);
    EXPECT_EQ(session().State().FCurrentFile, pasted);
    EXPECT_EQ(session().Undo().GetUndoCaption(), QStringLiteral("Undo Paste Image"));
    EXPECT_EQ(beeps, 0);
}

TEST_F(FrameTransferWindowTest, AnEmptyClipboardBeepsAndTakesNoUndoStep)
{
    // Loading the project may have left steps. With the list emptied, CanUndo can turn true only
    // through the paste under test.
    session().Undo().Clear(true);
    // The empty entry stands for a cleared clipboard, the other for text alone, which is no
    // picture and names no file.
    const QStringList texts[] = {{}, {QStringLiteral("some words")}};
    for (const QStringList &text : texts) {
        SCOPED_TRACE(text.join(QString()).toStdString());
        QGuiApplication::clipboard()->clear();
        if (!text.isEmpty())
            QGuiApplication::clipboard()->setText(text.first());
        const int before = beeps;
        // The handler itself: the action is disabled while there is nothing to paste.
        transfer().actPasteExecute();
        EXPECT_EQ(beeps, before + 1);
        EXPECT_FALSE(session().Undo().CanUndo());
        EXPECT_EQ(Items(), frames);
    }
}

// Undo with nothing to undo beeps, and changes nothing.
TEST_F(FrameTransferWindowTest, AnEmptyUndoBeeps)
{
    session().Undo().Clear(true);
    const int before = beeps;
    // The handler is called directly, without Trigger's wait for an enabled action.
    transfer().actUndoExecute();
    EXPECT_EQ(beeps, before + 1);
    EXPECT_EQ(Items(), frames);
}

TEST_F(FrameTransferWindowTest, FilesDroppedOnACellComeBeforeItAndAfterTheLastCellAtTheEnd)
{
    // With copying on, the expected names lie in the work folder instead of the folder the
    // pictures were made in.
    AppSettings().SourceFileCopying.Images = true;
    // The capital matters. A case-sensitive sort puts B before a, and so does the order of the
    // drop, {b, a}; only sorting without regard to case gives a.jpg, then B.jpg.
    const QString b = NewPhoto(QStringLiteral("B.jpg"));
    const QString a = NewPhoto(QStringLiteral("a.jpg"));
    const QString c = NewPhoto(QStringLiteral("c.jpg"));
    // The path ends with a separator, as the file names are appended to it directly below.
    const QString work = session().Files().GetWorkFolder(true);

    // Dropped from outside: copied into the work folder, in name order whatever the case.
    Drop(viewport(), CellCentre(2), *UriList({b, a}));
    EXPECT_EQ(Items(),
              QStringList({frames[0], frames[1], work + "a.jpg", work + "B.jpg", frames[2], frames[3]}));
    EXPECT_EQ(session().Undo().UndoDescription(), QStringLiteral("Add File"));

    Drop(viewport(), AfterLastCell(), *UriList({c}));
    // Four frames plus the two dropped before make six, and this one is the seventh.
    EXPECT_EQ(Items().size(), 7);
    EXPECT_EQ(Items().last(), work + "c.jpg");

    // Elsewhere in the window: the end as well.
    const QString d = NewPhoto(QStringLiteral("d.jpg"));
    // Sent to the window itself, near its right edge and outside the grid, so there is no cell to
    // insert before.
    Drop(window.get(), QPoint(window->width() - 20, window->height() / 2), *UriList({d}));
    EXPECT_EQ(Items().size(), 8);
    EXPECT_EQ(Items().last(), work + "d.jpg");

    // Data that names no file is refused, and so is a drop that could only move the files away.
    QMimeData text;
    text.setText(QStringLiteral("words"));
    // Kept in a variable because the table below holds only pointers, which are used on every pass
    // of the loop.
    const auto files = UriList({NewPhoto(QStringLiteral("e.jpg"))});
    const struct
    {
        const QMimeData *data;
        Qt::DropActions actions;
    } refused[] = {{&text, Qt::CopyAction}, {files.get(), Qt::MoveAction}};
    for (const auto &r : refused) {
        // QApplication offers an enter that was not accepted to the parent widgets that take drops
        // as well, so the refusal covers the window around the grid too.
        QDragEnterEvent enter(CellCentre(0), r.actions, r.data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport(), &enter);
        EXPECT_FALSE(enter.isAccepted());
        QDropEvent drop(CellCentre(0), r.actions, r.data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport(), &drop);
        EXPECT_FALSE(drop.isAccepted());
    }
    EXPECT_EQ(Items().size(), 8);
}

TEST_F(FrameTransferWindowTest, AFrameDraggedInsideTheGridMovesWithoutCopies)
{
    // Copying is on, so the empty work folder checked below shows that an inner move makes no copy
    // even then.
    AppSettings().SourceFileCopying.Images = true;
    std::unique_ptr<QMimeData> dragged;
    // The hook receives the drag data in place of a drag loop run by the platform, and the test
    // becomes its owner.
    transfer().OnStartDrag = [&](std::unique_ptr<QMimeData> data) { dragged = std::move(data); };
    const QPoint start = CellCentre(0);
    // For a move, Qt wants NoButton as the button that caused the event, while buttons still tells
    // which are held. A move without the left button held would not count as dragging.
    auto mouse = [&](QEvent::Type type, const QPoint &point, Qt::MouseButton button,
                     Qt::MouseButtons buttons) {
        QMouseEvent event(type, point, viewport()->mapToGlobal(point), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport(), &event);
    };
    mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(session().FrameList().SelectedCount(), 1);
    EXPECT_TRUE(session().FrameList().Selected(0));
    // Nine pixels are not yet a drag; ten are.
    mouse(QEvent::MouseMove, start + QPoint(9, -9), Qt::NoButton, Qt::LeftButton);
    // The distance counts per axis: (9, -9) is 18 pixels when both are added and about 12.7 in a
    // straight line, yet no drag starts, because neither axis reaches ten.
    EXPECT_EQ(dragged, nullptr);
    mouse(QEvent::MouseMove, start + QPoint(10, 0), Qt::NoButton, Qt::LeftButton);
    ASSERT_NE(dragged, nullptr);
    EXPECT_EQ(dragged->urls(), QList<QUrl>({QUrl::fromLocalFile(frames[0])}));
    // One drag per press.
    auto first = std::move(dragged);
    // Still the same press, now 30 pixels away. Moving the pointer out left dragged null, so a
    // second start would show here.
    mouse(QEvent::MouseMove, start + QPoint(30, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(dragged, nullptr);
    mouse(QEvent::MouseButtonRelease, start + QPoint(30, 0), Qt::LeftButton, Qt::NoButton);

    Drop(viewport(), CellCentre(2), *first);
    // The moved frame ends at the index of the cell it was dropped on. Taking frame 0 out leaves
    // 1, 2, 3, and putting it in at index 2 gives 1, 2, 0, 3. It therefore lands after old frame
    // 2, while a file from outside goes before it.
    EXPECT_EQ(Items(), QStringList({frames[1], frames[2], frames[0], frames[3]}));
    EXPECT_TRUE(WorkFiles().isEmpty());
    EXPECT_EQ(session().Undo().UndoDescription(), QStringLiteral("Reposition Frame"));

    // A new file dropped the same way is copied.
    Drop(viewport(), CellCentre(0), *UriList({NewPhoto(QStringLiteral("new.jpg"))}));
    EXPECT_EQ(Items().size(), 5);
    EXPECT_EQ(WorkFiles(), QStringList({QStringLiteral("new.jpg")}));
}

// After a frame is dragged to another place, the header over the preview names the shown frame's new
// place, whether its picture had finished loading or was still loading when the frame moved.
TEST_F(FrameTransferWindowTest, AfterADragThePreviewHeaderNamesTheShownFramesNewPlace)
{
    std::unique_ptr<QMimeData> dragged;
    transfer().OnStartDrag = [&](std::unique_ptr<QMimeData> data) { dragged = std::move(data); };
    auto mouse = [&](QEvent::Type type, const QPoint &point, Qt::MouseButton button,
                     Qt::MouseButtons buttons) {
        QMouseEvent event(type, point, viewport()->mapToGlobal(point), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport(), &event);
    };
    const auto *header = window->findChild<QLabel *>(QStringLiteral("lblCurrentFrame"));
    ASSERT_NE(header, nullptr);
    // Worked out afresh at each call from the current index, which counts from 0 while the header
    // counts from 1.
    const auto expected = [&] {
        const int index = session().GetCurrentFrameIndex();
        return QStringLiteral("Frame %1: %2")
            .arg(index + 1)
            .arg(QFileInfo(session().GetFrameFilename(index)).fileName());
    };
    // The second pass starts from the order the first drag left, 0, 2, 3, 1, so another picture
    // stands at index 1. That is why the shown file is read again inside the loop.
    for (const bool settled : {true, false}) {
        SCOPED_TRACE(settled ? "loaded" : "loading");
        Select({1});
        // Starts showing the frame. The second pass goes straight on to the drag without waiting
        // for FLoadingFrame to clear.
        window->ShowCurrentFrame(true, false);
        if (settled) {
            ASSERT_TRUE(RunUntil([&] { return !session().State().FLoadingFrame; }));
        }
        const QString shown = session().GetFrameFilename(1);
        const QPoint start = CellCentre(1);
        mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, start + QPoint(20, 0), Qt::NoButton, Qt::LeftButton);
        ASSERT_NE(dragged, nullptr);
        mouse(QEvent::MouseButtonRelease, start + QPoint(20, 0), Qt::LeftButton, Qt::NoButton);
        // The exchange sets dragged back to null for the next pass's check, and the data lives
        // until the end of this statement, past the drop.
        Drop(viewport(), AfterLastCell(), *std::exchange(dragged, nullptr));
        // Dropped behind the last of four frames, the shown one is now at index 3, so the header
        // must read Frame 4.
        ASSERT_EQ(Items().indexOf(shown), 3);
        // Waits for the load to end as well as for the text, since a load that finishes after the
        // move may write the header again.
        EXPECT_TRUE(RunUntil([&] {
            return !session().State().FLoadingFrame && header->text() == expected();
        })) << header->text().toStdString()
            << " / " << expected().toStdString();
    }
}

TEST_F(FrameTransferWindowTest, TheHintNamesTheFrameUnderTheMouse)
{
    // The time is stored by file name, not by index.
    window->Session().FrameRecords().SetDisplayTime(frames[1], 7);
    // A move with no button held is a hover. The hint is read from the viewport straight after the
    // event.
    auto hover = [&](const QPoint &point) {
        QMouseEvent event(QEvent::MouseMove, point, viewport()->mapToGlobal(point), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport(), &event);
        return viewport()->toolTip();
    };
    const QStringList lines = hover(CellCentre(1)).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("Frame 2:"));
    EXPECT_EQ(lines[1], frames[1]);
    // Only the beginning is compared; the rest depends on how long the frame before it is shown.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Starts at 0:0"))) << lines[2].toStdString();
    EXPECT_EQ(lines[3], QStringLiteral("Displays for 7 seconds"));
    // Over empty space the hint has to be cleared, or the last frame's text would stay.
    EXPECT_EQ(hover(AfterLastCell()), QString());
}

TEST_F(FrameTransferWindowTest, SelectAllSelectsEveryFrame)
{
    // Starts from one selected frame, so the full count can come only from the action.
    Select({1});
    Trigger(Named<QAction>(*window, "actSelectAll"));
    EXPECT_EQ(session().FrameList().SelectedCount(), frames.size());
}

} // namespace
} // namespace vtl::test
