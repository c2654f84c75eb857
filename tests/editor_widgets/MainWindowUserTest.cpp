// The main window as a new user meets it: a click on a thumbnail makes that frame the one edited, the
// grid's keys, full screen and back, the caption after a wizard run, the layout at 1024x768, the texts
// the window shows and the message of a command without a function here.
#include "MainWindowTestSupport.h"
#include "ModalSupport.h"

#include "dialogs/BurnDiskWizard.h"
#include "editor/MailAndHelp.h"
#include "editor/MainSession.h"
#include "editor/ProjectFiles.h"
#include "editor/widgets/FullScreenWindow.h"
#include "editor/widgets/MainActions.h"
#include "editor/widgets/MainFrameCommands.h"
#include "editor/widgets/MainFramePanel.h"
#include "editor/widgets/MainHandOverHost.h"
#include "editor/widgets/MainWindow.h"
#include "editor/widgets/MainWindowLayout.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "platform/Dialogs.h"
#include "platform/ProgramTexts.h"
#include "platform/Registry.h"
#include "render/widgets/ImageView.h"
#include "utility/ThumbnailLayout.h"
#include "utility/widgets/BitBtn.h"
#include "utility/widgets/DialogUtils.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <utility>

namespace vtl::test {
namespace {

class MainWindowUserTest : public MainWindowFixture
{
protected:
    static QPoint CellCentre(TQThumbnailGrid &grid, int item)
    {
        int col = 0;
        int row = 0;
        grid.Layout().CellOfItem(item, col, row);
        return grid.Layout().CellRect(col, row).center();
    }

    // The preview shows a picture: its middle is not the black of an empty view.
    static bool PreviewShowsPicture(TfrmMain &window)
    {
        if (Named<TImageView>(window, "ieImage")->IsEmpty() ||
            Named<TImageView>(window, "ieImage")->width() < 10)
            return false;
        const QImage shot = Named<TImageView>(window, "ieImage")->grab().toImage();
        return shot.pixelColor(shot.rect().center()) != QColor(Qt::black);
    }
};

TEST_F(MainWindowUserTest, ClickingAThumbnailMakesItsFrameTheShownAndEditedOne)
{
    const QString project = MakeProject(QStringLiteral("Clicks"), 3);
    auto window = Start({project});
    TMainSession &session = window->Session();
    ASSERT_TRUE(RunUntil([&] { return !session.State().FCurrentFile.isEmpty(); }));
    ASSERT_EQ(session.GetCurrentFrameIndex(), 0);

    TQThumbnailGrid &grid = window->ThumbGrid();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 2));
    EXPECT_EQ(session.GetCurrentFrameIndex(), 2);
    // The frame panel and the preview follow the click: the next edit goes to the chosen frame.
    EXPECT_TRUE(RunUntil([&] {
        return session.State().FCurrentFile == session.GetFrameFilename(2) && !session.State().FLoadingFrame;
    }));
    EXPECT_TRUE(Named<QLabel>(*window, "lblCurrentFrame")->text().startsWith(QStringLiteral("Frame 3: ")))
        << Named<QLabel>(*window, "lblCurrentFrame")->text().toStdString();
}

TEST_F(MainWindowUserTest, CtrlArrowInTheGridMovesWithoutAddingToTheSelection)
{
    const QString project = MakeProject(QStringLiteral("Keys"), 4);
    auto window = Start({project});
    TMainSession &session = window->Session();
    ASSERT_TRUE(RunUntil([&] { return session.GetCurrentFrameIndex() == 0; }));
    QApplication::setActiveWindow(window.get());
    window->ThumbGrid().setFocus();
    QApplication::processEvents();

    QTest::keyClick(&window->ThumbGrid(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(session.GetCurrentFrameIndex(), 1);
    EXPECT_EQ(session.FrameList().SelectedCount(), 1);
    EXPECT_TRUE(session.FrameList().Selected(1));
    // Shift still extends the selection.
    QTest::keyClick(&window->ThumbGrid(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(session.FrameList().SelectedCount(), 2);
}

TEST_F(MainWindowUserTest, FullScreenShowsThePreviewAloneAndLeavingItShowsTheFrameAgain)
{
    const QString project = MakeProject(QStringLiteral("Screen"), 3);
    auto window = Start({project});
    TMainSession &session = window->Session();
    ASSERT_TRUE(RunUntil([&] { return PreviewShowsPicture(*window); }));

    const auto statusStripShown = [&] {
        const auto *bar = window->findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly);
        return bar && bar->isVisible();
    };
    const bool stripBefore = statusStripShown();
    Named<QAction>(*window, "actFullScreen")->trigger();
    ASSERT_TRUE(session.State().FFullScreen);
    QApplication::processEvents();
    // Neither the menus nor the status strip stand over or under the preview.
    EXPECT_FALSE(window->menuBar()->isVisible());
    EXPECT_FALSE(statusStripShown());
    EXPECT_TRUE(RunUntil([&] { return PreviewShowsPicture(*window); }));
    EXPECT_EQ(Named<TImageView>(*window, "ieImage")->mapTo(window.get(), QPoint(0, 0)), QPoint(0, 0));
    EXPECT_EQ(Named<TImageView>(*window, "ieImage")->size(), window->size());

    Named<QAction>(*window, "actFullScreen")->trigger();
    ASSERT_FALSE(session.State().FFullScreen);
    EXPECT_TRUE(window->menuBar()->isVisible());
    EXPECT_EQ(statusStripShown(), stripBefore);
    EXPECT_TRUE(RunUntil([&] { return PreviewShowsPicture(*window); }));
}

TEST_F(MainWindowUserTest, TheCaptionIsTheProjectsAgainAfterTheWizard)
{
    const QString project = MakeProject(QStringLiteral("Titled"), 2);
    TScopedMessageHandler handler([](const TMessageRequest &) { return mrYes; });
    auto window = Start({project});
    const QString caption = window->windowTitle();
    ASSERT_EQ(caption, QStringLiteral("DVD Vantelo - Titled"));
    ASSERT_TRUE(RunUntil([&] { return Named<QAction>(*window, "actBurnDisk")->isEnabled(); }));
    bool seen = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto *wizard = qobject_cast<TdlgBurnDisk *>(QApplication::activeModalWidget());
        if (!wizard)
            return;
        closer.stop();
        seen = true;
        // What the wizard's last progress step leaves in the caption.
        wizard->SetApplicationTitle(QStringLiteral("DVD Vantelo  - 0% Complete (Completed)"));
        wizard->reject();
    });
    closer.start(20);
    Named<QAction>(*window, "actBurnDisk")->trigger();
    ASSERT_TRUE(seen);
    EXPECT_EQ(window->windowTitle(), caption);
}

// The hint of an empty project leads to the new project wizard through a menu item that exists (its
// caption without the dots of a dialog).
TEST_F(MainWindowUserTest, TheEmptyProjectHintNamesTheNewProjectMenuItem)
{
    const QString project = MakeProject(QStringLiteral("Empty"), 0);
    auto window = Start({project});
    ASSERT_TRUE(RunUntil([&] { return window->Layout().IsNoFramesHintShowing(); }));
    const QString hint = Named<QLabel>(*window, "lblAddFramesWarning")->text();
    EXPECT_EQ(hint,
              QStringLiteral("\r\n\r\nThere are no frames in your slideshow!\r\n\r\nSelect \"File > New "
                             "Project\" to display the New Slideshow Wizard\r\n\r\nOr click \"Add "
                             "Images\" to browse for images and videos"));
    // Written in its own red.
    const QImage drawn = Named<QLabel>(*window, "lblAddFramesWarning")->grab().toImage();
    int red = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor pixel = drawn.pixelColor(x, y);
            red += pixel.red() > 180 && pixel.green() < 80 && pixel.blue() < 80;
        }
    EXPECT_GT(red, 100);
    const QRegularExpression menuPath(QStringLiteral("\"([^\"]+) > ([^\"]+)\""));
    const QRegularExpressionMatch match = menuPath.match(hint);
    ASSERT_TRUE(match.hasMatch()) << hint.toStdString();
    bool found = false;
    for (QAction *menu : window->menuBar()->actions()) {
        if (menu->text().remove(u'&') != match.captured(1) || !menu->menu())
            continue;
        for (QAction *item : menu->menu()->actions())
            found = found || item->text().remove(u'&') == match.captured(2) + QStringLiteral("...");
    }
    EXPECT_TRUE(found) << match.captured(0).toStdString();
}

// The Save As dialog lists each kind once, with its patterns once.
TEST_F(MainWindowUserTest, SaveAsListsEachFileKindOnce)
{
    const QString project = MakeProject(QStringLiteral("Saved"), 1);
    auto window = Start({project});
    QStringList filters;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        closer.stop();
        filters = dialog->nameFilters();
        dialog->reject();
    });
    closer.start(20);
    Named<QAction>(*window, "actSaveProjectAs")->trigger();
    ASSERT_FALSE(filters.isEmpty());
    EXPECT_EQ(filters.first(), QStringLiteral("Vantelo Project (*.vtl)"));
    for (const QString &filter : filters)
        EXPECT_EQ(filter.count(u'('), 1) << filter.toStdString();
}

// Every message box carries the program's one title, the one the window's caption starts with.
TEST_F(MainWindowUserTest, MessageBoxesCarryTheProgramsTitle)
{
    const QString project = MakeProject(QStringLiteral("Boxes"), 1);
    auto window = Start({project});
    TMessageRequest request;
    request.Text = QStringLiteral("Something to say");
    const auto box = CreateMessageDialog(request, window.get());
    EXPECT_EQ(box->windowTitle(), ProgramTitle());
    EXPECT_TRUE(window->windowTitle().startsWith(ProgramTitle()));
    // A command without a function in this window says so through the same path.
    QStringList said;
    TScopedMessageHandler handler([&](const TMessageRequest &shown) {
        said << shown.Caption + u'|' + shown.Text;
        return mrOk;
    });
    TMainActions &a = window->Actions();
    a.OnNotAvailable(QStringLiteral("Printing"));
    EXPECT_EQ(said, QStringList{QStringLiteral("|\"Printing\" is not available here.")});
}

// Saving a project where nothing can be written, not even by root (its folder became a regular file):
// one box that names the cause, not a disk-space problem, and nothing written.
TEST_F(MainWindowUserTest, SavingOverAReadOnlyProjectNamesTheCause)
{
    const QString folder = path(QStringLiteral("Locked"));
    QDir().mkpath(folder);
    QStringList frames;
    for (int n = 1; n <= 2; ++n)
        frames << MakeJpeg(path(QString()), n, QSize(320, 240));
    const QString saved = SaveProject(QStringLiteral("Locked"), frames);
    const QString project = folder + QStringLiteral("/Locked.vtl");
    ASSERT_TRUE(QFile::rename(saved, project));
    auto window = Start({project});
    ASSERT_EQ(window->Session().GetFrameCount(), 2);
    const QByteArray before = readAll(project);
    // The project's folder moves away and a regular file takes its name.
    ASSERT_TRUE(QDir().rename(folder, path(QStringLiteral("Moved"))));
    writeAll(folder, "not a folder");
    QStringList said;
    TScopedMessageHandler handler([&](const TMessageRequest &shown) {
        said << shown.Text;
        return mrOk;
    });
    window->Session().Files().SetProjectHasChanged(true);
    Named<QAction>(*window, "actSaveProject")->trigger();
    ASSERT_EQ(said.size(), 1) << said.join(" | ").toStdString();
    EXPECT_TRUE(
        said.first().startsWith(QStringLiteral("Error encountered saving the project file, ") + project))
        << said.first().toStdString();
    EXPECT_TRUE(said.first().contains(QStringLiteral("Not a directory"))) << said.first().toStdString();
    EXPECT_TRUE(said.first().contains(QStringLiteral("folder"))) << said.first().toStdString();
    EXPECT_FALSE(said.first().contains(QStringLiteral("disk space"))) << said.first().toStdString();
    EXPECT_EQ(readAll(folder), QByteArray("not a folder"));
    EXPECT_EQ(readAll(path(QStringLiteral("Moved/Locked.vtl"))), before);
    EXPECT_TRUE(window->Session().Files().ProjectChanged());
}

// A second start that hands another project over: the grid shows that project as a start on it does,
// no label left from the project before.
TEST_F(MainWindowUserTest, TheGridAfterAHandOverShowsTheNewProject)
{
    const QString first = MakeProject(QStringLiteral("First"), 4);
    const QString folder = path(QStringLiteral("Second_pictures"));
    QDir().mkpath(folder);
    QStringList frames;
    for (int n = 1; n <= 2; ++n)
        frames << MakeJpeg(folder, n + 10, QSize(240, 320), QColor(200, 40, 40));
    const QString second = SaveProject(QStringLiteral("Second"), frames);
    // The grid drawn once drawing it asks for no more thumbnails and two drawings in a row agree.
    const auto gridShot = [](TfrmMain &window) {
        QImage shot;
        QImage before;
        EXPECT_TRUE(RunUntil([&] {
            before = std::exchange(shot, window.ThumbGrid().viewport()->grab().toImage());
            return !window.ThumbGrid().Loading() && shot == before;
        })) << "the grid does not settle";
        return shot;
    };
    QImage expected;
    {
        auto fresh = Start({second});
        fresh->resize(1024, 768);
        ASSERT_EQ(fresh->Session().GetFrameCount(), 2);
        expected = gridShot(*fresh);
    }
    auto window = Start({first});
    window->resize(1024, 768);
    ASSERT_EQ(window->Session().GetFrameCount(), 4);
    (void)gridShot(*window);
    TMainHandOverHost host(*window, window->AddFiles());
    OneInstance2InstanceStarted(window->Session(), host, {second});
    ASSERT_EQ(window->Session().GetFrameCount(), 2);
    ASSERT_EQ(window->windowTitle().toStdString(), "DVD Vantelo - Second");
    QImage shown;
    EXPECT_TRUE(RunUntil([&] {
        shown = window->ThumbGrid().viewport()->grab().toImage();
        return shown == expected;
    })) << (shown.save(path("handed.png")), expected.save(path("fresh.png")),
            "the grid differs from a start on the project (handed.png, fresh.png)");
    EXPECT_EQ(shown.size(), expected.size());
}

// The recent projects as the settings store holds them.
QStringList StoredRecentProjects()
{
    QStringList list;
    TRegistry reg(KEY_READ);
    if (!reg.OpenKeyReadOnly(VtlRegistryKey + QStringLiteral("\\MRUList")))
        return list;
    for (int n = 1; n <= 10; ++n)
        if (reg.ValueExists(QStringLiteral("MRU%1").arg(n)))
            list << reg.ReadString(QStringLiteral("MRU%1").arg(n));
    return list;
}

// A project opened is in the stored recent list at once, so a crash later in the run keeps it; a
// start that cannot read the store does not empty the list when it closes.
TEST_F(MainWindowUserTest, TheRecentProjectsSurviveACrashAndAStartThatCannotReadThem)
{
    const QString older = MakeProject(QStringLiteral("Older"), 1);
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(VtlRegistryKey + QStringLiteral("\\MRUList"), true));
        reg.WriteString(QStringLiteral("MRU1"), older);
    }
    const QString project = MakeProject(QStringLiteral("Newer"), 1);
    {
        auto window = Start({project});
        ASSERT_EQ(window->Session().Files().ProjectFileName(), project);
        // No close yet: what a crash now leaves behind.
        EXPECT_EQ(StoredRecentProjects(), (QStringList{project, older}));
    }

    // The store cannot be read while the program starts (a file far beyond what a settings file can
    // be); it can again by the time the program closes.
    const QString store = TRegistry::StoreFileName();
    ASSERT_TRUE(QFile::rename(store, store + QStringLiteral(".kept")));
    {
        QFile huge(store);
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(qint64(300) << 20));
    }
    ASSERT_FALSE(TRegistry::StoreReadable());
    auto window = Start({});
    ASSERT_TRUE(QFile::remove(store));
    ASSERT_TRUE(QFile::rename(store + QStringLiteral(".kept"), store));
    window->close();
    QApplication::processEvents();
    window.reset();
    EXPECT_EQ(StoredRecentProjects(), (QStringList{project, older}));
}

// "Show images on buttons" as stored is what the buttons follow from the start, not only after the
// Options dialog changed it.
TEST_F(MainWindowUserTest, TheButtonsFollowTheStoredShowImagesSettingFromTheStart)
{
    for (const bool hidden : {true, false, true}) {
        {
            TRegistry reg;
            ASSERT_TRUE(reg.OpenKey(VtlRegistryKey, true));
            reg.WriteBool(QStringLiteral("DisableAllButtonGlyphs"), hidden);
        }
        SetButtonGlyphsHidden(!hidden);
        auto window = Start({});
        EXPECT_EQ(ButtonGlyphsHidden(), hidden);
        window->close();
        QApplication::processEvents();
    }
    SetButtonGlyphsHidden(false);
}

// The help pages ship beside the built program, one for every topic the program opens, and the
// Start Guide opens its page.
TEST_F(MainWindowUserTest, TheHelpPagesShipWithTheProgram)
{
    const QString data = QFileInfo(QStringLiteral(VANTELO_PROGRAM)).absolutePath() + QStringLiteral("/data");
    for (const char *topic :
         {"index.htm", "index4.htm", "index26.htm", "multishow.htm", "PC_Format_Slideshow_Options.htm"}) {
        QFile page(data + QStringLiteral("/Help/") + QString::fromLatin1(topic));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << topic;
        const QString text = QString::fromUtf8(page.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("<title>"))) << topic;
        EXPECT_GT(text.size(), 600) << topic;
    }
    QFile options(data + QStringLiteral("/Help/PC_Format_Slideshow_Options.htm"));
    ASSERT_TRUE(options.open(QIODevice::ReadOnly));
    EXPECT_TRUE(options.readAll().contains("id=\"Keyboard_Shortcuts\""));

    class Opener : public TDesktopLauncher
    {
    public:
        bool OpenUrl(const QUrl &url) override
        {
            Opened << url;
            return true;
        }
        bool HasWebBrowser() override { return true; }
        QList<QUrl> Opened;
    } opener;
    SetDesktopLauncher(&opener);
    TSessionFolders::SetProgramFolder(data);
    QStringList said;
    TScopedMessageHandler handler([&](const TMessageRequest &shown) {
        said << shown.Text;
        return mrOk;
    });
    const QString project = MakeProject(QStringLiteral("Helped"), 1);
    auto window = Start({project});
    Named<QAction>(*window, "actQuickStartGuide")->trigger();
    TSessionFolders::SetProgramFolder(QString());
    SetDesktopLauncher(nullptr);
    EXPECT_TRUE(said.isEmpty()) << said.join(u'\n').toStdString();
    ASSERT_EQ(opener.Opened.size(), 1);
    EXPECT_EQ(opener.Opened.first(),
              QUrl::fromLocalFile(QDir::cleanPath(data + QStringLiteral("/Help/index4.htm"))));
}

// The frame commands reach the frame panel: its effect choice, its refresh from the current frame, and
// the pictures rendered from a page go so that they are drawn again.
TEST_F(MainWindowUserTest, TheFrameCommandsWindowToolsWorkOnThePanelAndThePageFiles)
{
    const QString project = MakeProject(QStringLiteral("Tools"), 2);
    auto window = Start({project});
    TMainSession &session = window->Session();
    ASSERT_TRUE(RunUntil([&] { return !session.State().FCurrentFile.isEmpty(); }));
    TFrameCommandsWindowHost &tools = window->FrameCommands().WindowTools();

    tools.SetPanelMotionEffect(NamedMotionEffect(3));
    EXPECT_EQ(window->FramePanel().GetPanelMotionEffect(), NamedMotionEffect(3));

    // A change behind the panel's back shows once the panel is filled again from the frame.
    session.FrameRecords().SetMotionEffectID(session.State().FCurrentFile, 5);
    tools.UpdateFrameControls();
    EXPECT_EQ(window->FramePanel().GetPanelMotionEffect(), NamedMotionEffect(5));

    // The pictures go under the names they are written with: the page's name without its extension.
    const QString page = path(QStringLiteral("Title.kvg"));
    const QStringList derived{path(QStringLiteral("Title_Preview.jpg")),
                              path(QStringLiteral("Title_Preview_Initial.jpg")),
                              path(QStringLiteral("Title_Preview_Trans.bmp")),
                              path(QStringLiteral("Title_Temp.jpg")),
                              path(QStringLiteral("Title_DVD_PAL_Preview.jpg")),
                              path(QStringLiteral("Title_DVD_PAL_Preview_Initial.jpg")),
                              path(QStringLiteral("Title_DVD_PAL_Preview_Trans.bmp")),
                              path(QStringLiteral("Title_Temp_Initial.jpg"))};
    const QString other = path(QStringLiteral("Title.jpg"));
    for (const QString &file : derived + QStringList{page, other})
        writeAll(file, "x");
    tools.DeletePageImageFiles(page);
    for (const QString &file : derived)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_TRUE(QFileInfo::exists(page));
    EXPECT_TRUE(QFileInfo::exists(other));
}

// The reveal command on a page it cannot read whole says why and leaves the page as it is: a damaged
// page gets the loading error, a page whose picture is gone asks, and Cancel there ends the command.
TEST_F(MainWindowUserTest, TheRevealCommandOnAPageItCannotReadSaysWhyAndLeavesThePage)
{
    const QString project = MakeProject(QStringLiteral("Reveal"), 1);
    auto window = Start({project});
    TFrameCommandsWindowHost &tools = window->FrameCommands().WindowTools();
    // A directory in the page's place cannot be opened as a page.
    const QString damaged = path(QStringLiteral("Damaged.kvg"));
    ASSERT_TRUE(QDir().mkpath(damaged));
    const QString gone = path(QStringLiteral("Gone.kvg"));
    writeAll(gone, "[Item_1]\r\nItemType=Clip Art\r\nFilename=" + path(QStringLiteral("Gone.png")).toUtf8() +
                       "\r\n[PageInfo]\r\nItems=1\r\nAlbumVersion=-302\r\n");
    const QByteArray stored = readAll(gone);
    struct Case
    {
        QString Page;
        QString Said;
    };
    for (const Case &c :
         {Case{damaged,
               QStringLiteral("An error was encoutered while loading this page.  It may be damaged!")},
          Case{gone,
               QStringLiteral("An error was encoutered while trying to open an item on this page: The clip "
                              "art object, Gone.png, could not be found\r\n\r\nDo you want to continue "
                              "loading this page?")}}) {
        QStringList said;
        TScopedMessageHandler handler([&](const TMessageRequest &shown) {
            said << shown.Text;
            return mrCancel;
        });
        // Nothing else may open: the reveal dialog of a page that was not read would wait for ever.
        QTimer::singleShot(0, window.get(), [] {
            if (QApplication::activeModalWidget())
                CloseUnexpectedModal();
        });
        TRevealSettings reveal;
        EXPECT_FALSE(tools.EditPageRevealEffect(c.Page, reveal));
        EXPECT_EQ(said, QStringList{c.Said});
    }
    EXPECT_EQ(readAll(gone), stored);
}

// The frame panel's controls are whole, inside the panel and clear of each other, and the preview keeps
// a useful height.
// What keeps the frame panel from showing whole: the panel outside its place, a low preview, controls
// outside the panel or over each other, labels cut short. Empty when it is whole.
QStringList FramePanelFaults(TfrmMain &window)
{
    QStringList faults;
    const QWidget *panel = Named<QWidget>(window, "pnlImageFunctions");
    if (!Named<QWidget>(window, "pnlImage")->rect().contains(panel->geometry()))
        faults << QStringLiteral("the panel lies outside its place");
    const int previewHeight = Named<TImageView>(window, "ieImage")->height();
    if (previewHeight < 200)
        faults << QStringLiteral("the preview is %1 high").arg(previewHeight);
    QList<const QWidget *> controls;
    for (const QWidget *child : panel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisibleTo(&window))
            controls << child;
    if (controls.size() < 6)
        return faults << QStringLiteral("%1 controls show").arg(controls.size());
    const auto label = [](const QWidget *w) {
        const auto *l = qobject_cast<const QLabel *>(w);
        return l ? l->text() : w->objectName();
    };
    for (int i = 0; i < controls.size(); ++i) {
        const QRect a = controls[i]->geometry();
        if (!panel->rect().contains(a))
            faults << label(controls[i]) + QStringLiteral(" lies outside the panel");
        if (const auto *text = qobject_cast<const QLabel *>(controls[i]);
            text && a.width() < text->sizeHint().width())
            faults << label(text) + QStringLiteral(" is cut short");
        for (int j = i + 1; j < controls.size(); ++j)
            if (a.intersects(controls[j]->geometry()))
                faults << label(controls[i]) + QStringLiteral(" / ") + label(controls[j]) +
                              QStringLiteral(" overlap");
    }
    return faults;
}

// Waits for the layout to settle with the frame panel whole; a failure names what is wrong.
void ExpectFramePanelWhole(TfrmMain &window, const std::string &name)
{
    QStringList faults;
    EXPECT_TRUE(RunUntil([&] {
        faults = FramePanelFaults(window);
        return faults.isEmpty();
    })) << name
        << ": " << faults.join(QStringLiteral("; ")).toStdString();
}

// At 1024x768 and 1200x800 with the first start's preview side (a quarter of the width) the frame panel
// is whole; a side narrowed by hand still shows it whole, the button under the display time.
TEST_F(MainWindowUserTest, TheFramePanelLaysOutWholeAt1024x768And1200x800)
{
    const QString project = MakeProject(QStringLiteral("Layout"), 3);
    auto window = Start({project});
    ASSERT_TRUE(RunUntil([&] { return PreviewShowsPicture(*window); }));
    TMainSettings &settings = window->Session().Settings();
    for (const QSize size : {QSize(1024, 768), QSize(1200, 800)}) {
        window->resize(size);
        QApplication::processEvents();
        settings.FWindowBounds = QRect();
        settings.FWindowMaximized = false;
        settings.FImagePanelWidth = size.width() / 4;
        window->ApplySettings();
        const QString name = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        ExpectFramePanelWhole(*window, name.toStdString());
        QDir().mkpath(QStringLiteral(VANTELO_GRAB_FOLDER));
        window->grab().save(QStringLiteral(VANTELO_GRAB_FOLDER) +
                            QStringLiteral("/main-window-%1.png").arg(name));
    }
    Named<QSplitter>(*window, "splVert")->setSizes({window->width() - 260, 260});
    ExpectFramePanelWhole(*window, "narrow");
    window->grab().save(QStringLiteral(VANTELO_GRAB_FOLDER) + QStringLiteral("/main-window-narrow.png"));
}

} // namespace
} // namespace vtl::test
