// The multi-slideshow menu's music: the first MP3, else WAV, else WMA beside the menu plays while the
// menu shows, and stops when a button starts a slideshow or the menu closes. A scripted player stands
// in for the sound device; one run goes through the player's window and its real menu.
#include "FakeMediaDevice.h"
#include "ViewerProjects.h"

#include "TestSupport.h"
#include "editor/MainSession.h"
#include "editor/widgets/MainWindow.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "viewer/widgets/MenuPageWindow.h"
#include "viewer/widgets/ViewerWindow.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace vtl::test {
namespace {

class MenuMusicTest : public ViewerFixture
{
protected:
    // A menu in folder with the buttons "One" (link 1) at (100, 100) and "Exit" at (400, 100).
    QString WriteMenu(const QString &folder)
    {
        return WriteViewerMenu(folder + QStringLiteral("/Slideshows.VanteloMenu"),
                               {{QStringLiteral("One"), QRect(100, 100, 200, 50), 1},
                                {QStringLiteral("Exit"), QRect(400, 100, 200, 50), ExitLink}});
    }
    QStringList MusicCalls() const
    {
        QStringList calls = script.Calls;
        calls.removeAll(QStringLiteral("Seek 0"));
        return calls;
    }

    TFakeMediaDevice::TScript script;
    TScopedMediaDeviceFactory factory{[this] { return std::make_unique<TFakeMediaDevice>(script); }};
};

TEST_F(MenuMusicTest, MenuMusicPlaysWhileShownAndStopsWhenClosed)
{
    struct Case
    {
        QStringList Files;
        QString Plays; // empty: no music
    };
    const Case cases[] = {
        {{"b.wav", "c.mp3", "a.wma"}, "c.mp3"},
        {{"b.wav", "a.wma"}, "b.wav"},
        {{"a.wma", "notes.txt"}, "a.wma"},
        {{"notes.txt"}, ""},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Files.join(u' ').toStdString());
        const QString folder = path(QStringLiteral("menu%1").arg(++n));
        const QString menu = WriteMenu(folder);
        for (const QString &file : c.Files)
            writeAll(folder + u'/' + file, "x");
        for (const bool choose : {true, false}) {
            script.Calls.clear();
            TMenuPageWindow window(menu);
            window.resize(720, 576);
            window.show();
            if (c.Plays.isEmpty()) {
                EXPECT_TRUE(window.MusicFile().isEmpty());
                EXPECT_FALSE(window.MusicPlaying());
                EXPECT_TRUE(script.Calls.isEmpty());
                continue;
            }
            EXPECT_EQ(window.MusicFile(), folder + u'/' + c.Plays);
            EXPECT_TRUE(window.MusicPlaying());
            EXPECT_EQ(MusicCalls(), QStringList({QStringLiteral("Open ") + window.MusicFile(), "Play"}));
            // A button that starts a slideshow, or Escape, closes the menu and its music.
            if (choose)
                QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(150, 120));
            else
                QTest::keyClick(&window, Qt::Key_Escape);
            EXPECT_FALSE(window.isVisible());
            EXPECT_EQ(window.ChosenLink(), choose ? 1 : 0);
            EXPECT_FALSE(window.MusicPlaying());
            EXPECT_EQ(MusicCalls().mid(2), QStringList({"Stop", "Close"}));
        }
    }
}

TEST_F(MenuMusicTest, MusicThatCannotPlayLeavesTheMenuWorking)
{
    const QString folder = path(QStringLiteral("menu"));
    const QString menu = WriteMenu(folder);
    writeAll(folder + QStringLiteral("/broken.mp3"), "x");
    script.FailingFiles << folder + QStringLiteral("/broken.mp3");
    TMenuPageWindow window(menu);
    window.resize(720, 576);
    window.show();
    EXPECT_FALSE(window.MusicPlaying());
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(150, 120));
    EXPECT_EQ(window.ChosenLink(), 1);
}

// The player's own menu: its music plays while the page is up and has stopped once the chosen
// slideshow plays; the exit button ends the viewer with the music stopped.
TEST_F(MenuMusicTest, PlayerMenuMusicStopsWhenTheSlideshowStarts)
{
    const QString disc = path(QStringLiteral("disc"));
    const QString menu = WriteMenu(disc);
    writeAll(disc + QStringLiteral("/Theme.mp3"), "x");
    TViewerProjectOptions options;
    options.Frames = 2;
    options.Viewer = {{QStringLiteral("SlideshowLooping"), QStringLiteral("3")}};
    WriteViewerProject(disc + QStringLiteral("/Slideshow_1"), QStringLiteral("One.vantelo"), options);

    TMainWindowOptions windowOptions;
    windowOptions.Dialogs = &dialogs;
    TfrmMain window(windowOptions);
    TViewerStart start;
    start.Files = {menu};
    TViewerWindow viewer(window, start, path(QStringLiteral("program")));
    // Each time the menu is up: note whether its music plays, then choose slideshow 1, later exit.
    QList<bool> playingWhileShown;
    // The menu's buttons in order are "One" and "Exit", the first highlighted: Enter, or Tab, then Enter.
    QList<int> tabs = {0, 1};
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *page = qobject_cast<TMenuPageWindow *>(QApplication::activeModalWidget());
        if (!page || !page->isVisible() || tabs.isEmpty())
            return;
        playingWhileShown << page->MusicPlaying();
        for (int n = tabs.takeFirst(); n > 0; --n)
            QTest::keyClick(page, Qt::Key_Tab);
        QTest::keyClick(page, Qt::Key_Return);
    });
    watch.start(50);
    // What the menu's player had been told when the slideshow began.
    QStringList atStart;
    bool started = false;
    QObject::connect(&viewer, &TViewerWindow::ShowStarted, [&] {
        started = true;
        atStart = MusicCalls();
    });
    viewer.Show();
    ASSERT_TRUE(RunUntil([&] { return started; })) << messages.join(u'|').toStdString();
    EXPECT_EQ(playingWhileShown, QList<bool>({true}));
    // (The slideshow's own music player may follow.)
    EXPECT_EQ(atStart.mid(0, 4), QStringList({QStringLiteral("Open ") + disc + QStringLiteral("/Theme.mp3"),
                                              "Play", "Stop", "Close"}));
    // Escape returns to the menu, whose music plays again; its exit button ends the viewer.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(RunUntil([&] { return viewer.Closed(); }));
    EXPECT_EQ(playingWhileShown, QList<bool>({true, true}));
    EXPECT_EQ(script.Calls.filter(QStringLiteral("Theme.mp3")).size(), 2);
    EXPECT_EQ(script.Calls.last(), QStringLiteral("Close"));
}

} // namespace
} // namespace vtl::test
