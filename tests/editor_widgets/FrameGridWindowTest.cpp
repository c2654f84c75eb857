// The frame grid of the main window as a user meets it: a right-click on a frame opens the grid's menu
// with its items named after the frame, Clone among them, and the drop-downs of Promote and Demote
// saying "Frame"; chapter marks on the cells, the film strip, the details view with the frames' kind
// icons and captions, and files without a thumbnail showing an icon. Grabs of the views go to the test
// results folder.
#include "MainWindowTestSupport.h"

#include "editor/GridTexts.h"
#include "editor/MainSession.h"
#include "editor/SessionFolders.h"
#include "editor/widgets/MainFramePanel.h"
#include "editor/widgets/MainWindow.h"
#include "model/MainSettings.h"
#include "model/ProjectTypes.h"
#include "platform/Dialogs.h"
#include "render/widgets/ImageView.h"
#include "utility/ThumbnailLayout.h"
#include "utility/widgets/SpinEdit.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace vtl::test {
namespace {

class FrameGridWindowTest : public MainWindowFixture
{
protected:
    std::unique_ptr<TfrmMain> window;
    QString oldProgram;

    // The program's own icons come from the shipped data.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        oldProgram = TSessionFolders::GetProgramFolder();
        TSessionFolders::SetProgramFolder(QStringLiteral(VTL_SHIPPED_DATA));
    }
    void TearDown() override
    {
        TSessionFolders::SetProgramFolder(oldProgram);
        for (QMenu *menu : window ? window->findChildren<QMenu *>() : QList<QMenu *>())
            menu->hide();
        window.reset();
        MainWindowFixture::TearDown();
    }
    void StartWith(int frames)
    {
        window = Start({MakeProject(QStringLiteral("Grid"), frames)});
        ASSERT_TRUE(RunUntil([&] { return window->Session().GetCurrentFrameIndex() == 0; }));
    }
    QPoint CellCentre(int item)
    {
        int col = 0;
        int row = 0;
        window->ThumbGrid().Layout().CellOfItem(item, col, row);
        return window->ThumbGrid().Layout().CellRect(col, row).center();
    }
    // A right-click as the window system gives it: the press, then the context-menu request.
    void RightClick(int item)
    {
        QWidget *viewport = window->ThumbGrid().viewport();
        const QPoint at = CellCentre(item);
        QTest::mousePress(viewport, Qt::RightButton, {}, at);
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &request);
        QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
    }
    QImage Cell(int item)
    {
        int col = 0;
        int row = 0;
        window->ThumbGrid().Layout().CellOfItem(item, col, row);
        return window->ThumbGrid().RenderCell(col, row);
    }
    // The frame's cell as the screen shows it: what the grid last painted, not drawn anew.
    QImage ShownCell(int item)
    {
        int col = 0;
        int row = 0;
        TQThumbnailGrid &grid = window->ThumbGrid();
        grid.Layout().CellOfItem(item, col, row);
        const QRect cell = grid.Layout().CellRect(col, row);
        const QPoint at = grid.viewport()->mapTo(window.get(), cell.topLeft());
        return window->screen()->grabWindow(window->winId()).toImage().copy(QRect(at, cell.size()));
    }
    void Grab(const char *name)
    {
        QDir().mkpath(QStringLiteral(VANTELO_GRAB_FOLDER));
        window->ThumbGrid().grab().save(QStringLiteral(VANTELO_GRAB_FOLDER "/") + QLatin1String(name));
    }
    void View(const char *action)
    {
        Named<QAction>(*window, action)->trigger();
        QApplication::processEvents();
    }
    // Pixels of the picture within tolerance of the colour.
    static int CountNear(const QImage &picture, const QColor &colour, int tolerance = 24, QRect area = {})
    {
        if (area.isNull())
            area = picture.rect();
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (std::abs(c.red() - colour.red()) <= tolerance &&
                    std::abs(c.green() - colour.green()) <= tolerance &&
                    std::abs(c.blue() - colour.blue()) <= tolerance)
                    ++count;
            }
        return count;
    }
    static QStringList VisibleTexts(const QMenu &menu)
    {
        QStringList texts;
        for (const QAction *item : menu.actions())
            if (item->isVisible())
                texts << (item->isSeparator() ? QStringLiteral("-") : item->text());
        return texts;
    }
    static QAction *Item(const QMenu &menu, const QString &text)
    {
        for (QAction *item : menu.actions())
            if (item->text() == text)
                return item;
        ADD_FAILURE() << "no item " << text.toStdString();
        return nullptr;
    }
};

TEST_F(FrameGridWindowTest, ARightClickOnAFrameOpensTheGridMenuNamedAfterIt)
{
    StartWith(3);
    QMenu *menu = Named<QMenu>(*window, "PopFiles");
    ASSERT_NE(menu, nullptr);
    RightClick(1);
    ASSERT_TRUE(RunUntil([&] { return menu->isVisible(); }));
    EXPECT_EQ(window->Session().GetCurrentFrameIndex(), 1);
    EXPECT_EQ(window->Session().State().FCurrentFile, window->Session().GetFrameFilename(1));
    const QStringList texts = VisibleTexts(*menu);
    for (const char *text :
         {"Select All", "Add Text to Frame...", "Convert Photo to Page...", "Promote Frame", "Demote Frame",
          "Move Frame", "Remove Frame", "Frame Properties", "View Frame", "Clone Frame", "Set as DVD Chapter",
          "Rotate Left", "Insert Title Frame"})
        EXPECT_TRUE(texts.contains(QLatin1String(text))) << text << " in " << texts.join(u'|').toStdString();
    // No photo of the project holds a position.
    EXPECT_FALSE(texts.contains(QStringLiteral("Insert Map of Selection...")));
    // The menu's names stay its own: the ribbon's actions keep theirs.
    EXPECT_EQ(Named<QAction>(*window, "actPromote")->text(), QStringLiteral("Promote"));
    EXPECT_EQ(Named<QAction>(*window, "actRemove")->text(), QStringLiteral("Remove"));
    QDir().mkpath(QStringLiteral(VANTELO_GRAB_FOLDER));
    menu->grab().save(QStringLiteral(VANTELO_GRAB_FOLDER "/grid-menu.png"));

    // Clone Frame from the menu puts a copy of the frame after it.
    QAction *clone = Item(*menu, QStringLiteral("Clone Frame"));
    ASSERT_NE(clone, nullptr);
    ASSERT_TRUE(RunUntil([&] { return clone->isEnabled(); }));
    menu->hide();
    clone->trigger();
    ASSERT_TRUE(RunUntil([&] { return window->Session().GetFrameCount() == 4; }));

    // Promote Frame from the menu moves the current frame one place up.
    const QString second = window->Session().GetFrameFilename(1);
    RightClick(1);
    ASSERT_TRUE(RunUntil([&] { return menu->isVisible(); }));
    QAction *promote = Item(*menu, QStringLiteral("Promote Frame"));
    ASSERT_NE(promote, nullptr);
    ASSERT_TRUE(promote->isEnabled());
    menu->hide();
    promote->trigger();
    EXPECT_EQ(window->Session().GetFrameFilename(0), second);
}

// A right-click on a frame other than the one shown makes it current and shows it: its picture in the
// preview and its header, while the grid's menu is open and after it closed.
TEST_F(FrameGridWindowTest, ARightClickOnAnotherFrameShowsThatFrameInThePreview)
{
    StartWith(3);
    TMainSession &session = window->Session();
    TImageView &view = *Named<TImageView>(*window, "ieImage");
    ASSERT_TRUE(RunUntil([&] { return !view.IsEmpty() && !session.State().FLoadingFrame; }));
    const QImage first = view.Image();
    QMenu *menu = Named<QMenu>(*window, "PopFiles");
    // The press and the menu's request; the menu that opens takes the release, not the grid.
    QWidget *viewport = window->ThumbGrid().viewport();
    const QPoint at = CellCentre(2);
    QTest::mousePress(viewport, Qt::RightButton, {}, at);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &request);
    ASSERT_TRUE(RunUntil([&] { return menu->isVisible(); }));
    const auto shown = [&] {
        return !session.State().FLoadingFrame && !view.IsEmpty() && view.Image() != first &&
               session.State().FCurrentFile == session.GetFrameFilename(2);
    };
    EXPECT_TRUE(RunUntil(shown)) << "the preview shows " << (view.IsEmpty() ? "nothing" : "frame 1");
    EXPECT_TRUE(Named<QLabel>(*window, "lblCurrentFrame")->text().startsWith(QStringLiteral("Frame 3: ")));
    menu->hide();
    RunFor(100);
    EXPECT_TRUE(shown());
}

TEST_F(FrameGridWindowTest, WithoutFramesNoMenuOpens)
{
    window = Start({});
    QWidget *viewport = window->ThumbGrid().viewport();
    const QPoint after(viewport->width() - 4, viewport->height() - 4);
    QContextMenuEvent request(QContextMenuEvent::Mouse, after, viewport->mapToGlobal(after));
    QApplication::sendEvent(viewport, &request);
    RunFor(200);
    EXPECT_FALSE(Named<QMenu>(*window, "PopFiles")->isVisible());
}

TEST_F(FrameGridWindowTest, PromoteAndDemoteDropDownsSayFrame)
{
    StartWith(2);
    for (const auto &[name, text] :
         {std::pair{"popPromote", "Promote Frame"}, std::pair{"popDemote", "Demote Frame"}}) {
        QMenu *menu = Named<QMenu>(*window, name);
        ASSERT_NE(menu, nullptr);
        menu->popup(window->mapToGlobal(QPoint(10, 10)));
        ASSERT_TRUE(RunUntil([&] { return menu->isVisible(); }));
        EXPECT_EQ(menu->actions().first()->text(), QLatin1String(text));
        menu->hide();
    }
    EXPECT_EQ(Named<QAction>(*window, "actDemote")->text(), QStringLiteral("Demote"));
}

TEST_F(FrameGridWindowTest, ChapterMarksStandOnTheirFramesInEveryView)
{
    StartWith(3);
    window->Session().SelectFrame(1);
    QAction *chapter = Named<QAction>(*window, "actChapter");
    ASSERT_TRUE(RunUntil([&] { return chapter->isEnabled(); }));
    chapter->trigger();
    ASSERT_TRUE(window->Session().ChapterList().contains(window->Session().GetFrameFilename(1)));

    // Thumbnails: a mark down the left edge of the chapter's cell only.
    View("actViewThumbnails");
    const QColor mark(250, 89, 47);
    const QImage marked = Cell(1);
    const QImage plain = Cell(2);
    EXPECT_GT(CountNear(marked, mark, 24, QRect(0, 0, 1, marked.height())), marked.height() / 4);
    EXPECT_EQ(CountNear(plain, mark, 24, QRect(0, 0, 1, plain.height())), 0);
    Grab("grid-chapter-thumbnails.png");

    // Film strip: a dark film with a red line along the chapter cell's top.
    View("actViewFilmStrip");
    const QImage film = Cell(1);
    EXPECT_GT(CountNear(film, Qt::red, 30, QRect(0, 0, film.width(), 1)), film.width() / 4);
    EXPECT_EQ(CountNear(Cell(2), Qt::red, 30, QRect(0, 0, film.width(), 1)), 0);
    const QColor back = film.pixelColor(film.width() / 2, film.height() - 12);
    EXPECT_LT(back.lightness(), 80) << "the film strip is dark";
    Grab("grid-film-strip.png");
}

TEST_F(FrameGridWindowTest, TheDetailsViewShowsKindIconsCaptionsAndScrollsSideways)
{
    StartWith(2);
    TMainSession &session = window->Session();
    // The show puts the frames' own captions on them; the column shows what the show shows.
    session.Project().FrameCaptions.SetCaptionType(TCaptionType::Own);
    session.FrameRecords().SetCaption(session.GetFrameKey(0), QStringLiteral("Beach at dawn"));
    session.Settings().ColumnLayout = {QStringLiteral("0:40"), QStringLiteral("1:160"),
                                       QStringLiteral("7:200"), QStringLiteral("9:400")};
    View("actViewFullDetails");
    const TArrayTextFields fields = window->ThumbGrid().TextFields(0, session.GetFrameFilename(0));
    ASSERT_EQ(fields.size(), 4U);
    EXPECT_EQ(fields[2].Text, QStringLiteral("Beach at dawn"));

    // The photo's row starts with the photo icon (its sky blue), shipped with the program.
    ASSERT_TRUE(QFileInfo::exists(TSessionFolders::GetProgramFolder() + QStringLiteral("VtlImage.ico")));
    const QImage row = Cell(0);
    EXPECT_GT(CountNear(row, QColor(120, 180, 235), 30, QRect(0, 0, 24, row.height())), 8);
    // Columns wider than the grid scroll sideways.
    EXPECT_TRUE(window->ThumbGrid().horizontalScrollBar()->isVisible());
    EXPECT_GT(window->ThumbGrid().horizontalScrollBar()->maximum(), 0);
    Grab("grid-details.png");
}

TEST_F(FrameGridWindowTest, AFrameWithoutAThumbnailShowsAnIcon)
{
    const QString folder = path(QStringLiteral("broken"));
    QDir().mkpath(folder);
    const QString broken = folder + QStringLiteral("/broken.jpg");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is no picture");
    file.close();
    window = Start({SaveProject(QStringLiteral("Broken"), {MakeJpeg(folder, 1, QSize(320, 240)), broken})});
    ASSERT_TRUE(RunUntil([&] { return window->ThumbGrid().LoadFailed(1); }));
    // The icon of a file that cannot be shown: the red cross of the program's own.
    const QImage cell = Cell(1);
    EXPECT_GT(CountNear(cell, QColor(200, 30, 30), 30), 20);
    Grab("grid-unknown-icon.png");
}

// A display time typed in the frame panel shows at once in the grid's labels: the frame's own time,
// and the next frame's start in the views that show start times; no cell keeps its old texts. (The
// film strip's cells are too narrow for those lines.)
TEST_F(FrameGridWindowTest, ADisplayTimeTypedInThePanelShowsInTheGridsLabels)
{
    StartWith(3);
    TQThumbnailGrid &grid = window->ThumbGrid();
    TQSpinEdit *edit = window->FramePanel().spnImageDisplayTime;
    struct Case
    {
        const char *view;
        bool startTimes;
    };
    const Case cases[] = {
        {"actViewSmallThumbnails", true}, {"actViewThumbnails", false}, {"actViewLargeThumbnails", true}};
    int seconds = 11;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.view);
        View(c.view);
        // The cells as drawn with their thumbnails, kept by the grid.
        for (int item = 0; item < 3; ++item)
            (void)Cell(item);
        ASSERT_TRUE(RunUntil([&] { return !grid.Loading(); }));
        const QImage before[] = {Cell(0), Cell(1)};

        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QString::number(++seconds));
        grid.setFocus();
        ASSERT_EQ(window->Session().FrameRecords().GetDisplayTime(window->Session().GetFrameKey(0)), seconds);
        QApplication::processEvents();

        EXPECT_FALSE(Cell(0) == before[0]) << "the frame's cell keeps its old time";
        if (c.startTimes) {
            EXPECT_FALSE(Cell(1) == before[1]) << "the next frame's cell keeps its old start";
        }
    }
}

// Ctrl with the wheel turns the grid from the thumbnails view (no times) to one with the frames' times;
// a display time typed afterwards shows in the cells, and the mode is the one the settings keep.
TEST_F(FrameGridWindowTest, ATimeTypedAfterCtrlWheelChangedTheViewShowsInTheGridsLabels)
{
    StartWith(3);
    TQThumbnailGrid &grid = window->ThumbGrid();
    TQSpinEdit *edit = window->FramePanel().spnImageDisplayTime;
    View("actViewThumbnails");
    struct Case
    {
        int turn; // angle of the wheel: up is positive
        TThumbnailDisplayMode mode;
    };
    const Case cases[] = {{120, _stlSmallThumbs}, {-120, _stlThumbnails}, {-120, _stlBigThumbs}};
    int seconds = 11;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        QWidget *viewport = grid.viewport();
        const QPointF at = QPointF(viewport->rect().center());
        QWheelEvent turn(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, c.turn), Qt::NoButton,
                         Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &turn);
        ASSERT_EQ(grid.DisplayMode(), c.mode);
        EXPECT_EQ(window->Session().Settings().ThumbGrid.DisplayMode, c.mode);
        ASSERT_TRUE(RunUntil([&] { return !grid.Loading(); }));
        QApplication::processEvents();
        const QImage before = ShownCell(0);

        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QString::number(++seconds));
        grid.setFocus();
        ASSERT_EQ(window->Session().FrameRecords().GetDisplayTime(window->Session().GetFrameKey(0)), seconds);
        if (ModeShowsFrameTexts(c.mode)) {
            EXPECT_TRUE(RunUntil([&] { return !(ShownCell(0) == before); }))
                << "the frame's cell on the screen keeps its old time";
        }
    }
}

} // namespace
} // namespace vtl::test
