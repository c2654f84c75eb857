// The player's window over the authoring program's main window, offscreen: a short project plays to
// its end and the window closes; the manual keys step as they should; Escape leaves; the menu of a
// multi-slideshow folder starts the slideshow its button links to.
#include "ViewerProjects.h"

#include "MediaTestSupport.h"
#include "SoundServer.h"
#include "TestSupport.h"
#include "editor/CommandLine.h"
#include "editor/MainSession.h"
#include "editor/Preview.h"
#include "editor/widgets/MainMediaPanel.h"
#include "editor/widgets/MainWindow.h"
#include "model/Globals.h"
#include "model/ProjectCaches.h"
#include "output/MediaFacts.h"
#include "output/widgets/MMDisplay2.h"
#include "platform/Dialogs.h"
#include "platform/IniFiles.h"
#include "platform/OutsideFile.h"
#include "platform/Registry.h"
#include "render/widgets/ImageView.h"
#include "utility/Routine.h"
#include "utility/widgets/VtlApplication.h"
#include "viewer/widgets/ViewerWindow.h"

#include <QApplication>
#include <QAudioDevice>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMediaDevices>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <sys/stat.h>
#include <utility>

namespace vtl::test {
namespace {

class ViewerWindowTest : public ViewerFixture
{
protected:
    struct TRun
    {
        std::unique_ptr<TfrmMain> Window;
        std::unique_ptr<TViewerWindow> Viewer;
    };
    TRun Start(const QStringList &files, TViewerHooks hooks = {},
               TScreenSaverMode mode = TScreenSaverMode::Player)
    {
        TRun run;
        TMainWindowOptions options;
        options.Dialogs = &dialogs;
        run.Window = std::make_unique<TfrmMain>(options);
        TViewerStart start;
        start.Files = files;
        start.Mode = mode;
        if (!hooks.OpenVideo)
            hooks.OpenVideo = [this](const QString &file, TVideoPlacement) {
                openedVideos << file;
                return true;
            };
        if (!hooks.OpenUrl)
            hooks.OpenUrl = [](const QUrl &) { return true; };
        if (!hooks.BrowseForProject)
            hooks.BrowseForProject = [] { return QString(); };
        run.Viewer =
            std::make_unique<TViewerWindow>(*run.Window, start, path(QStringLiteral("program")), hooks);
        run.Viewer->Show();
        return run;
    }
    int Current(TRun &run) { return run.Window->Session().GetCurrentFrameIndex(); }
    // The window is not full screen, or lays out its editing panels (frame grid, frame fields).
    static bool ShowsTheEditingLayout(const TfrmMain &window)
    {
        const auto *panels = window.findChild<QWidget *>(QStringLiteral("LeftPanel"));
        if (!(window.windowState() & Qt::WindowFullScreen) || !panels || !panels->isHidden())
            return true;
        // The frame fields stay under the view, which covers the window.
        const auto onWindow = [&](const QWidget *w) {
            return QRect(w->mapTo(&window, QPoint(0, 0)), w->size());
        };
        const auto *view = window.findChild<QWidget *>(QStringLiteral("ieImage"));
        for (const char *name : {"pnlImageFunctions", "pnlFrameCaption"}) {
            const auto *fields = window.findChild<QWidget *>(QLatin1String(name));
            if (fields && fields->isVisible() && (!view || !onWindow(view).contains(onWindow(fields))))
                return true;
        }
        return false;
    }

    // The pop-up menu opened with a right click on the picture; null when it did not open.
    static QMenu *OpenPopup(TRun &run)
    {
        auto *view = run.Window->findChild<TImageView *>(QStringLiteral("ieImage"));
        if (!view)
            return nullptr;
        QTest::mouseClick(view->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(100, 200));
        QMenu *popup = run.Viewer->SlideshowMenu();
        return popup && popup->isVisible() ? popup : nullptr;
    }
    // A menu of two shows ("One.vantelo" and "Two.vantelo") of two frames of 30 seconds that play by
    // themselves, in a disc folder; the menu file.
    QString WriteTwoShowMenu()
    {
        const QString disc = path(QStringLiteral("disc"));
        TViewerProjectOptions options;
        options.Frames = 2;
        options.DisplaySeconds = 30;
        options.Viewer = {{QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("False")}};
        WriteViewerProject(disc + QStringLiteral("/Slideshow_1"), QStringLiteral("One.vantelo"), options);
        WriteViewerProject(disc + QStringLiteral("/Slideshow_2"), QStringLiteral("Two.vantelo"), options);
        const QString menu = disc + QStringLiteral("/Menu.VanteloMenu");
        writeAll(menu, "[PageInfo]\r\nTitle=Trip\r\n");
        return menu;
    }

    QStringList openedVideos;
};

TEST_F(ViewerWindowTest, AutomaticShowPlaysToItsEndAndCloses)
{
    TViewerProjectOptions options;
    options.Viewer = {{QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("False")},
                      {QStringLiteral("SlideshowLooping"), QStringLiteral("0")}};
    const QString project =
        WriteViewerProject(path(QStringLiteral("show")), QStringLiteral("Three.vtl"), options);
    TRun run = Start({project});
    ASSERT_TRUE(RunUntil([&] { return run.Viewer->AutomaticPlay(); })) << messages.join(u'|').toStdString();
    EXPECT_EQ(run.Window->Session().GetFrameCount(), 3);
    EXPECT_TRUE(RunUntil([&] { return run.Viewer->Closed(); }));
    EXPECT_FALSE(run.Window->isVisible());
    // The window went as it played: full screen, without the editing layout coming up.
    EXPECT_FALSE(ShowsTheEditingLayout(*run.Window));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

// A show that plays by itself (and does not fade out) asks at its end whether to replay with its last
// picture still full screen: the window's editing layout (frame grid, frame fields) never comes up behind
// the question. Yes plays the show again from its first frame, still full screen; No ends the player.
TEST_F(ViewerWindowTest, ReplayQuestionStandsOverTheLastPictureFullScreen)
{
    for (const bool replay : {true, false}) {
        SCOPED_TRACE(replay ? "Yes" : "No");
        TViewerProjectOptions options;
        options.Frames = 2;
        options.Fade = TShowFade::None;
        options.Viewer = {{QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("False")}};
        const QString project = WriteViewerProject(
            path(replay ? QStringLiteral("yes") : QStringLiteral("no")), QStringLiteral("Ask.vtl"), options);
        // What the window showed at each question.
        struct TAsked
        {
            bool FullScreen = false;
            bool Layout = false;
            int Frame = -1;
            QRgb Middle = 0;
        };
        QList<TAsked> asked;
        QStringList others;
        TRun run;
        TScopedMessageHandler answer([&](const TMessageRequest &request) {
            if (request.Text != ReplayQuestion) {
                others << request.Text;
                return mrNo;
            }
            TfrmMain &window = *run.Window;
            const QImage shot = window.grab().toImage();
            asked << TAsked{window.isFullScreen() && window.Session().State().FFullScreen,
                            ShowsTheEditingLayout(window), window.Session().GetCurrentFrameIndex(),
                            shot.pixel(shot.rect().center())};
            // Yes the first time: the second end is answered No.
            return replay && asked.size() == 1 ? mrYes : mrNo;
        });
        run = Start({project});
        ASSERT_TRUE(RunUntil([&] { return run.Viewer->Closed(); }, 40000))
            << asked.size() << " questions " << others.join(u'|').toStdString();
        ASSERT_EQ(asked.size(), replay ? 2 : 1);
        for (const TAsked &question : asked) {
            EXPECT_TRUE(question.FullScreen);
            EXPECT_FALSE(question.Layout);
            EXPECT_EQ(question.Frame, options.Frames - 1);
            const QColor last = ViewerPictureColour(options.Frames - 1);
            EXPECT_TRUE(std::abs(qRed(question.Middle) - last.red()) < 40 &&
                        std::abs(qGreen(question.Middle) - last.green()) < 40 &&
                        std::abs(qBlue(question.Middle) - last.blue()) < 40)
                << "the middle of the screen is " << QColor(question.Middle).name().toStdString();
        }
        EXPECT_FALSE(run.Window->isVisible());
        EXPECT_FALSE(ShowsTheEditingLayout(*run.Window));
        EXPECT_TRUE(others.isEmpty()) << others.join(u'|').toStdString();
    }
}

TEST_F(ViewerWindowTest, ManualKeysStepAndEscapeCloses)
{
    TViewerProjectOptions options;
    options.Frames = 3;
    options.Viewer = {{QStringLiteral("SlideshowLooping"), QStringLiteral("0")}};
    const QString project =
        WriteViewerProject(path(QStringLiteral("show")), QStringLiteral("Keys.vantelo"), options);
    TRun run = Start({project});
    bool started = false;
    QObject::connect(run.Viewer.get(), &TViewerWindow::ShowStarted, [&] { started = true; });
    ASSERT_TRUE(RunUntil([&] { return started; }));
    EXPECT_FALSE(run.Viewer->AutomaticPlay());
    TfrmMain &window = *run.Window;
    EXPECT_EQ(Current(run), 0);
    QTest::keyClick(&window, Qt::Key_Right);
    EXPECT_EQ(Current(run), 1);
    QTest::keyClick(&window, Qt::Key_Right, Qt::ShiftModifier); // ten frames, clamped
    EXPECT_EQ(Current(run), 2);
    QTest::keyClick(&window, Qt::Key_Home);
    EXPECT_EQ(Current(run), 0);
    QTest::keyClick(&window, Qt::Key_End);
    EXPECT_EQ(Current(run), 2);
    QTest::keyClick(&window, Qt::Key_Left);
    EXPECT_EQ(Current(run), 1);
    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_EQ(Current(run), 2);
    // Delete asks before it removes the frame; answered No, the frame stays.
    QTest::keyClick(&window, Qt::Key_Delete);
    EXPECT_EQ(window.Session().GetFrameCount(), 3);
    EXPECT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
    EXPECT_FALSE(run.Viewer->Closed());
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(run.Viewer->Closed());
}

// A project as the authoring program saves it (no [Viewer] section) waits for the user's steps and says
// so: the step buttons stand over the picture and a note tells how to step, drawn on screen until the
// first step. The same project with "SlideshowManualAdvanced=False" plays by itself, without the note.
TEST_F(ViewerWindowTest, ASavedProjectWaitsForStepsAndSaysHow)
{
    struct TCase
    {
        const char *Name;
        QMap<QString, QString> Viewer;
        bool Manual;
    };
    const TCase cases[] = {
        {"saved project", {}, true},
        {"plays by itself", {{QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("False")}}, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TViewerProjectOptions options;
        options.DisplaySeconds = 30;
        options.Viewer = c.Viewer;
        const QString project =
            WriteViewerProject(path(QString::fromLatin1(c.Name)), QStringLiteral("Saved.vtl"), options);
        if (c.Viewer.isEmpty()) {
            ASSERT_FALSE(TMemIniFile(project).SectionExists(QStringLiteral("Viewer")));
        }
        TRun run = Start({project});
        bool started = false;
        QObject::connect(run.Viewer.get(), &TViewerWindow::ShowStarted, [&] { started = true; });
        ASSERT_TRUE(RunUntil([&] { return started; })) << messages.join(u'|').toStdString();
        EXPECT_EQ(run.Viewer->AutomaticPlay(), !c.Manual);
        QLabel *hint = run.Window->findChild<QLabel *>(QStringLiteral("lblStepHint"));
        if (!c.Manual) {
            EXPECT_FALSE(hint && hint->isVisible());
            run.Viewer->Close();
            continue;
        }
        for (const TNavigationButton button :
             {TNavigationButton::Close, TNavigationButton::NextFrame, TNavigationButton::PreviousFrame})
            EXPECT_TRUE(run.Viewer->NavigationButton(button)->isVisible()) << static_cast<int>(button);
        ASSERT_NE(hint, nullptr);
        ASSERT_TRUE(hint->isVisible());
        EXPECT_EQ(hint->text(), QStringLiteral("Press Right arrow or click to go to the next frame"));
        // The note is drawn over the first frame: light text inside its box, the red picture around it.
        const QRect box(hint->mapTo(run.Window.get(), QPoint(0, 0)), hint->size());
        QImage shot;
        ASSERT_TRUE(RunUntil([&] {
            shot = run.Window->grab().toImage().convertToFormat(QImage::Format_RGB32);
            return !PixelBounds(shot, [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60; }).isEmpty();
        }));
        ASSERT_TRUE(shot.rect().contains(box));
        const QRect text = PixelBounds(
            shot.copy(box), [](QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200; });
        EXPECT_GT(text.width(), box.width() / 2) << "no note drawn";
        // The first step takes the note away; the buttons stay.
        QTest::keyClick(run.Window.get(), Qt::Key_Right);
        EXPECT_EQ(Current(run), 1);
        EXPECT_FALSE(hint->isVisible());
        EXPECT_TRUE(run.Viewer->NavigationButton(TNavigationButton::NextFrame)->isVisible());
        run.Viewer->Close();
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

TEST_F(ViewerWindowTest, PrintFollowsTheProjectsPrintingSwitch)
{
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        messages.clear();
        TViewerProjectOptions options;
        options.Viewer = {{QStringLiteral("AddPrintingButton"),
                           allowed ? QStringLiteral("True") : QStringLiteral("False")}};
        const QString project =
            WriteViewerProject(path(QStringLiteral("print")), QStringLiteral("P.vtl"), options);
        QList<QImage> printed;
        TViewerHooks hooks;
        hooks.Print = [&](const QImage &picture) { printed << picture; };
        TRun run = Start({project}, hooks);
        ASSERT_TRUE(RunUntil([&] { return run.Window->Session().GetFrameCount() == 3; }));
        // The first frame's picture is read on a worker: the print is of the frame shown.
        ASSERT_TRUE(RunUntil([&] {
            return !run.Window->Session().State().FLoadingFrame &&
                   !run.Window->Session().State().FCurrentFile.isEmpty();
        }));
        QTest::keyClick(run.Window.get(), Qt::Key_P, Qt::ControlModifier);
        if (allowed) {
            ASSERT_EQ(printed.size(), 1);
            EXPECT_EQ(printed.first().size(), QSize(320, 240));
            EXPECT_TRUE(messages.isEmpty());
        } else {
            EXPECT_TRUE(printed.isEmpty());
            EXPECT_EQ(messages, QStringList{PrintingDisabledText});
        }
        run.Viewer->Close();
    }
}

// The project's viewer record is the one the player goes by, and the one stored when it ends: not the
// stored values of an earlier start.
TEST_F(ViewerWindowTest, TheProjectsViewerRecordIsTheCurrentOne)
{
    const auto restore =
        qScopeGuard([kept = AppSettings().ViewerDefaults] { AppSettings().ViewerDefaults = kept; });
    AppSettings().ViewerDefaults = TVtlViewerSettings();
    AppSettings().ViewerDefaults.SlideshowManualAdvanced = false;
    AppSettings().ViewerDefaults.AccurateSlideshowTiming = false;
    AppSettings().ViewerDefaults.MotionEffectMaxZoom = 20;
    AppSettings().ViewerDefaults.VideoDisplaySize = 200;
    TViewerProjectOptions options;
    options.Viewer = {{QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("True")},
                      {QStringLiteral("AccurateSlideshowTiming"), QStringLiteral("True")},
                      {QStringLiteral("ButtonWebPageTo"), QStringLiteral("example.org")}};
    const QString project = WriteViewerProject(path(QStringLiteral("rec")), QStringLiteral("R.vtl"), options);
    TRun run = Start({project});
    ASSERT_TRUE(RunUntil([&] { return run.Window->Session().GetFrameCount() == 3; }));
    const TVtlViewerSettings &current = AppSettings().ViewerDefaults;
    EXPECT_TRUE(current.SlideshowManualAdvanced);
    EXPECT_TRUE(current.AccurateSlideshowTiming);
    EXPECT_EQ(current.MotionEffectMaxZoom, 0);
    EXPECT_EQ(current.VideoDisplaySize, 0);
    EXPECT_EQ(current.ButtonWebPageTo, QStringLiteral("example.org"));
    run.Viewer->Close();
}

TEST_F(ViewerWindowTest, LastFrameWithLoopingZeroClosesWithoutAQuestion)
{
    TViewerProjectOptions options;
    options.Frames = 2;
    options.Viewer = {{QStringLiteral("SlideshowLooping"), QStringLiteral("0")}};
    const QString project =
        WriteViewerProject(path(QStringLiteral("show")), QStringLiteral("Two.vtl"), options);
    TRun run = Start({project});
    ASSERT_TRUE(RunUntil([&] { return run.Window->Session().GetFrameCount() == 2; }));
    QTest::keyClick(run.Window.get(), Qt::Key_Right);
    EXPECT_FALSE(run.Viewer->Closed());
    QTest::keyClick(run.Window.get(), Qt::Key_Right);
    EXPECT_TRUE(run.Viewer->Closed());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ViewerWindowTest, MediaBesideTheProjectAndFallbackToStoredPaths)
{
    // The pictures stay where they were made; the project is moved elsewhere with one of them.
    TViewerProjectOptions options;
    options.PictureFolder = path(QStringLiteral("photos"));
    const QString project =
        WriteViewerProject(path(QStringLiteral("show")), QStringLiteral("Moved.vtl"), options);
    QDir().mkpath(path(QStringLiteral("disc")));
    QFile::copy(project, path(QStringLiteral("disc/Moved.vtl")));
    QFile::copy(path(QStringLiteral("photos/Frame1.jpg")), path(QStringLiteral("disc/Frame1.jpg")));
    QFile::remove(path(QStringLiteral("photos/Frame2.jpg")));
    TRun run = Start({path(QStringLiteral("disc/Moved.vtl"))});
    ASSERT_TRUE(RunUntil([&] { return run.Window->Session().GetFrameCount() > 0; }));
    const QStringList frames = {run.Window->Session().GetFrameFilename(0),
                                run.Window->Session().GetFrameFilename(1)};
    EXPECT_EQ(run.Window->Session().GetFrameCount(), 2);
    EXPECT_EQ(frames, (QStringList{path(QStringLiteral("photos/Frame0.jpg")),
                                   path(QStringLiteral("disc/Frame1.jpg"))}));
}

// A copy made for a PC disc remembers its media's lengths in [Multimedia_Length]; the player takes them
// from there instead of measuring (these files cannot be measured), and measures what has none.
TEST_F(ViewerWindowTest, MediaLengthsComeFromTheProjectFile)
{
    QDir().mkpath(path(QStringLiteral("disc")));
    auto media = [this](const char *name) {
        const QString file = path(QStringLiteral("disc/") + QLatin1String(name));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("not a media file");
        return file;
    };
    const QString clip = media("Clip.avi");
    const QString song = media("Song.mp3");
    const QString unknown = media("Unknown.mp3");
    TViewerProjectOptions options;
    options.Files = {QString(), clip};
    options.Music = {song, unknown};
    const QString project =
        WriteViewerProject(path(QStringLiteral("disc")), QStringLiteral("Disc.vtl"), options);
    {
        TMemIniFile ini(project);
        ini.WriteString(QStringLiteral("Multimedia_Length"), QStringLiteral("Clip.avi"),
                        QStringLiteral("12.5"));
        ini.WriteString(QStringLiteral("Multimedia_Length"), QStringLiteral("Song.mp3"),
                        QStringLiteral("30,25"));
        ini.UpdateFile();
    }
    TRun run = Start({project});
    ASSERT_TRUE(RunUntil([&] { return run.Window->Session().GetFrameCount() == 2; }));
    struct TCase
    {
        QString File;
        float Video;
        float Audio;
    };
    const TCase cases[] = {{clip, 12.5F, 12.5F}, {song, 0, 30.25F}, {unknown, -1, -1}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.File.toStdString());
        EXPECT_FLOAT_EQ(MultimediaLengthCache().GetVideoLength(c.File), c.Video);
        EXPECT_FLOAT_EQ(MultimediaLengthCache().GetAudioLength(c.File), c.Audio);
    }
    EXPECT_FLOAT_EQ(GetMediaVideoLength(clip, true), 12.5F);
    EXPECT_FLOAT_EQ(GetMediaAudioLength(song, true), 30.25F);
}

// A file that holds no show is told over the player's black screen: the editing layout never shows,
// not even for a moment while the window takes its settings.
TEST_F(ViewerWindowTest, NoShowIsToldWithoutTheEditingLayout)
{
    writeAll(path(QStringLiteral("Empty.vtl")), "[Slideshow]\n");
    writeAll(path(QStringLiteral("notes.txt")), "x");
    struct TCase
    {
        QString Name;
        QString LastBox; // the end of the last box told
    };
    const TCase cases[] = {
        // The load tells its own reason first.
        {QStringLiteral("Empty.vtl"), QStringLiteral("Empty.vtl") + NotValidSlideshowText},
        {QStringLiteral("notes.txt"), UnknownFileTypeText + path(QStringLiteral("notes.txt"))},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        QStringList told;
        QList<bool> layout;
        TRun run;
        TScopedMessageHandler answer([&](const TMessageRequest &request) {
            told << request.Text;
            layout << ShowsTheEditingLayout(*run.Window);
            return mrNo;
        });
        run = Start({path(c.Name)});
        ASSERT_TRUE(RunUntil([&] { return told.size() > 0 && told.last().endsWith(c.LastBox); }))
            << told.join(u'|').toStdString();
        EXPECT_FALSE(layout.contains(true)) << told.join(u'|').toStdString();
    }
}

TEST_F(ViewerWindowTest, UnknownFileTypeKeepsTheWindowAfterItsMessage)
{
    writeAll(path(QStringLiteral("notes.txt")), "x");
    TRun run = Start({path(QStringLiteral("notes.txt"))});
    ASSERT_TRUE(RunUntil([&] { return !messages.isEmpty(); }));
    // The viewer stays open after the message: it must not close within half a second.
    EXPECT_FALSE(RunUntil([&] { return run.Viewer->Closed(); }, 500));
    EXPECT_TRUE(run.Window->isVisible());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Unknown file type: ")));
}

// Through the real window: a title page named to the player is told and ignored (nothing else to play:
// the browse question follows), and "/DELAY:" gives the played project its default display time.
TEST_F(ViewerWindowTest, TitlePageArgumentIsToldAndDelaySetsTheDefaultTime)
{
    const QString page = WriteViewerTitlePage(path(QStringLiteral("Title.kvg")), Qt::blue);
    {
        TMainWindowOptions options;
        options.Dialogs = &dialogs;
        TfrmMain window(options);
        TViewerHooks hooks;
        hooks.BrowseForProject = [] { return QString(); };
        TViewerWindow viewer(window, ParseViewerCommandLine({page}, false), path(QStringLiteral("program")),
                             hooks);
        viewer.Show();
        EXPECT_TRUE(RunUntil([&] { return viewer.Closed(); }));
        ASSERT_EQ(messages.size(), 2) << messages.join(u'|').toStdString();
        EXPECT_EQ(messages.at(0), TitlePageStartMessage);
        EXPECT_EQ(messages.at(1), BrowseQuestion);
    }
    const QString project = WriteViewerProject(path(QStringLiteral("show")), QStringLiteral("Three.vtl"), {});
    TMainWindowOptions options;
    options.Dialogs = &dialogs;
    TfrmMain window(options);
    TViewerWindow viewer(
        window, ParseViewerCommandLine({project, QStringLiteral("/AUTO"), QStringLiteral("/DELAY:7")}, false),
        path(QStringLiteral("program")), {});
    bool started = false;
    QObject::connect(&viewer, &TViewerWindow::ShowStarted, [&] { started = true; });
    viewer.Show();
    ASSERT_TRUE(RunUntil([&] { return started; }));
    EXPECT_EQ(window.Session().Project().DefaultDelay, 7);
    viewer.Close();
}

// A menu file that is a FIFO or larger than the text cap is refused with a message through the real
// menu window, never blocking it nor ending the program.
TEST_F(ViewerWindowTest, AMenuThatIsNoRegularTextFileClosesAfterItsMessage)
{
    for (const QString &menu : WriteUnreadableMenus(tempDir.path())) {
        SCOPED_TRACE(menu.toStdString());
        messages.clear();
        TRun run = Start({menu});
        EXPECT_TRUE(RunUntil([&] { return run.Viewer->Closed(); }));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.first().startsWith(QStringLiteral("The menu cannot be shown: ")));
    }
}

TEST_F(ViewerWindowTest, MenuButtonStartsItsSlideshowAndFinishActionReturnsToTheMenu)
{
    const QString disc = path(QStringLiteral("disc"));
    TViewerProjectOptions options;
    options.Frames = 2;
    options.Viewer = {{QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("False")}};
    WriteViewerProject(disc + QStringLiteral("/Slideshow_1"), QStringLiteral("One.vantelo"), options);
    WriteViewerProject(disc + QStringLiteral("/Slideshow_2"), QStringLiteral("Two.vantelo"), options);
    const QString menu = disc + QStringLiteral("/Slideshows.VanteloMenu");
    {
        TMemIniFile ini(menu);
        ini.WriteString(QStringLiteral("PageInfo"), QStringLiteral("Title"), QStringLiteral("Trip"));
        ini.WriteString(QStringLiteral("Slideshow_2"), QStringLiteral("FinishAction"), QStringLiteral("0"));
        ini.UpdateFile();
    }
    QList<int> answers = {2, ExitLink};
    QStringList played;
    TViewerHooks hooks;
    int menus = 0;
    TRun run;
    // Whether the window behind the menu showed its editing layout, once a show had played.
    bool layoutBehind = false;
    hooks.ShowMenu = [&](const QString &file) {
        EXPECT_EQ(file, menu);
        if (++menus > 1)
            layoutBehind = ShowsTheEditingLayout(*run.Window);
        return answers.isEmpty() ? 0 : answers.takeFirst();
    };
    run = Start({disc}, hooks);
    EXPECT_TRUE(RunUntil([&] { return run.Viewer->Closed(); }));
    EXPECT_EQ(menus, 2);
    EXPECT_FALSE(layoutBehind);
    EXPECT_EQ(run.Viewer->Multishow().MenuFile, menu);
    EXPECT_TRUE(run.Window->Session().Files().ProjectFileName().endsWith(QStringLiteral("Two.vantelo")));
}

TEST_F(ViewerWindowTest, EscapeInAMenuSlideshowReturnsToTheMenu)
{
    const QString disc = path(QStringLiteral("disc"));
    WriteViewerProject(disc + QStringLiteral("/Slideshow_1"), QStringLiteral("One.vantelo"), {});
    const QString menu = disc + QStringLiteral("/Menu.VanteloMenu");
    writeAll(menu, "[PageInfo]\r\nTitle=Trip\r\n");
    QList<int> answers = {1, ExitLink};
    int menus = 0;
    TViewerHooks hooks;
    hooks.ShowMenu = [&](const QString &) {
        ++menus;
        return answers.isEmpty() ? 0 : answers.takeFirst();
    };
    TRun run = Start({menu}, hooks);
    ASSERT_TRUE(RunUntil([&] { return run.Window->Session().GetFrameCount() == 3; }));
    ASSERT_EQ(menus, 1);
    QTest::keyClick(run.Window.get(), Qt::Key_Escape);
    EXPECT_EQ(menus, 2);
    EXPECT_TRUE(run.Viewer->Closed());
}

// The ways out of a show of a menu: "Exit Slideshow" and the close button end the player; Escape and a
// double click on the picture go back to the menu.
TEST_F(ViewerWindowTest, ExitAndCloseEndThePlayerEscapeAndDoubleClickGoBackToTheMenu)
{
    enum class TWay
    {
        ExitItem,
        CloseButton,
        Escape,
        DoubleClick
    };
    const struct
    {
        const char *Name;
        TWay Way;
        bool BackToTheMenu;
    } cases[] = {{"Exit Slideshow", TWay::ExitItem, false},
                 {"close button", TWay::CloseButton, false},
                 {"Escape", TWay::Escape, true},
                 {"double click", TWay::DoubleClick, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString disc = path(QString::fromLatin1(c.Name).replace(u' ', u'-'));
        WriteViewerProject(disc + QStringLiteral("/Slideshow_1"), QStringLiteral("One.vantelo"), {});
        const QString menu = disc + QStringLiteral("/Menu.VanteloMenu");
        writeAll(menu, "[PageInfo]\r\nTitle=Trip\r\n");
        QList<int> answers = {1};
        int menus = 0;
        TViewerHooks hooks;
        hooks.ShowMenu = [&](const QString &) {
            ++menus;
            return answers.isEmpty() ? 0 : answers.takeFirst();
        };
        TRun run = Start({menu}, hooks);
        ASSERT_TRUE(RunUntil([&] { return run.Window->Session().GetFrameCount() == 3; }));
        ASSERT_EQ(menus, 1);
        auto *view = run.Window->findChild<TImageView *>(QStringLiteral("ieImage"));
        ASSERT_NE(view, nullptr);
        switch (c.Way) {
        case TWay::ExitItem: {
            QMenu *popup = OpenPopup(run);
            ASSERT_TRUE(popup);
            QAction *exit = nullptr;
            for (QAction *action : popup->actions())
                if (action->text() == QStringLiteral("Exit Slideshow"))
                    exit = action;
            ASSERT_NE(exit, nullptr);
            QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->actionGeometry(exit).center());
            break;
        }
        case TWay::CloseButton:
            run.Viewer->NavigationButton(TNavigationButton::Close)->click();
            break;
        case TWay::Escape:
            QTest::keyClick(run.Window.get(), Qt::Key_Escape);
            break;
        case TWay::DoubleClick:
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 200));
            break;
        }
        EXPECT_TRUE(RunUntil([&] { return run.Viewer->Closed(); }));
        EXPECT_EQ(menus, c.BackToTheMenu ? 2 : 1);
    }
}

// A command chosen in the pop-up menu runs once the menu has finished with the click, not inside it:
// the menu deletes itself when it closes, and the command ("Slideshow Menu..." here) may run an event
// loop that carries out that deletion (as stopping the music's sound output does). The other show of
// the menu then plays.
TEST_F(ViewerWindowTest, MenuCommandRunsAfterTheMenuHasFinishedWithTheClick)
{
    const QString menu = WriteTwoShowMenu();
    QList<int> answers = {1, 2};
    int menus = 0;
    bool inClick = false;
    bool ranInClick = false;
    TViewerHooks hooks;
    hooks.ShowMenu = [&](const QString &) {
        ++menus;
        ranInClick = ranInClick || inClick;
        // What a nested event loop of the sound output does: the deletions waiting are carried out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return answers.isEmpty() ? 0 : answers.takeFirst();
    };
    TRun run = Start({menu}, hooks);
    ASSERT_TRUE(RunUntil([&] { return run.Viewer->AutomaticPlay(); })) << messages.join(u'|').toStdString();
    ASSERT_EQ(menus, 1);
    auto *view = run.Window->findChild<TImageView *>(QStringLiteral("ieImage"));
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(100, 200));
    QPointer<QMenu> popup = run.Viewer->SlideshowMenu();
    ASSERT_TRUE(popup && popup->isVisible());
    QAction *item = nullptr;
    for (QAction *action : popup->actions())
        if (action->text() == QStringLiteral("Slideshow Menu..."))
            item = action;
    ASSERT_NE(item, nullptr);
    inClick = true;
    QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->actionGeometry(item).center());
    inClick = false;
    ASSERT_TRUE(RunUntil([&] { return menus == 2; }));
    EXPECT_FALSE(ranInClick) << "the command ran inside the menu's handling of the click";
    EXPECT_TRUE(RunUntil([&] {
        return run.Window->Session().Files().ProjectFileName().endsWith(QStringLiteral("Two.vantelo")) &&
               run.Viewer->AutomaticPlay();
    }));
    EXPECT_FALSE(run.Viewer->Closed());
}

// P pauses a show of the menu; back at the menu, the other show starts unpaused: its pop-up shows
// "Pause Slideshow" unticked and the first P pauses it.
TEST_F(ViewerWindowTest, AShowOfTheMenuStartsUnpausedAfterTheOneLeftPaused)
{
    const QString menu = WriteTwoShowMenu();
    QList<int> answers = {1, 2};
    TViewerHooks hooks;
    hooks.ShowMenu = [&](const QString &) { return answers.isEmpty() ? 0 : answers.takeFirst(); };
    TRun run = Start({menu}, hooks);
    ASSERT_TRUE(RunUntil([&] { return run.Viewer->AutomaticPlay(); })) << messages.join(u'|').toStdString();
    const TPreviewState &preview = run.Window->Preview().State();
    QTest::keyClick(run.Window.get(), Qt::Key_P);
    ASSERT_TRUE(preview.FPaused);
    ASSERT_TRUE(run.Viewer->PlayState().Paused);
    // Back to the menu, which starts the other show.
    QTest::keyClick(run.Window.get(), Qt::Key_Escape);
    ASSERT_TRUE(RunUntil([&] {
        return run.Window->Session().Files().ProjectFileName().endsWith(QStringLiteral("Two.vantelo")) &&
               run.Viewer->AutomaticPlay();
    }));
    EXPECT_FALSE(preview.FPaused);
    EXPECT_FALSE(run.Viewer->PlayState().Paused);
    // The pop-up's pause item.
    const QPointer<QMenu> popup = OpenPopup(run);
    ASSERT_TRUE(popup);
    const auto actions = popup->actions();
    const auto pause = std::find_if(actions.cbegin(), actions.cend(), [](const QAction *action) {
        return action->text() == QStringLiteral("Pause Slideshow");
    });
    ASSERT_NE(pause, actions.cend());
    EXPECT_FALSE((*pause)->isChecked());
    popup->close();
    QTest::keyClick(run.Window.get(), Qt::Key_P);
    EXPECT_TRUE(preview.FPaused) << "the first P did not pause the other show";
    EXPECT_FALSE(run.Viewer->Closed());
    run.Viewer->Close();
}

// An error that nothing on its way catches (here the printing that the project's stored switch allows
// fails so) stops at the player's window: the program's report shows it in one box, and the player stays
// open on its show and goes on answering.
TEST_F(ViewerWindowTest, AnErrorBehindAPlayerCommandShowsOneBoxAndKeepsThePlayerOpen)
{
    TViewerProjectOptions options;
    options.Viewer = {{QStringLiteral("SlideshowLooping"), QStringLiteral("0")},
                      {QStringLiteral("AddPrintingButton"), QStringLiteral("True")}};
    const QString project =
        WriteViewerProject(path(QStringLiteral("show")), QStringLiteral("Print.vantelo"), options);
    const QString failure = QStringLiteral("The printer could not be reached");
    TViewerHooks hooks;
    int printed = 0;
    hooks.Print = [&](const QImage &) {
        ++printed;
        throw EError(failure);
    };
    // The program's own report (the log and one box) instead of the test's failure report.
    TVtlApplication::TErrorReport testReport = TVtlApplication::SetErrorReport({});
    const auto restore =
        qScopeGuard([&testReport] { (void)TVtlApplication::SetErrorReport(std::move(testReport)); });
    TRun run = Start({project}, hooks);
    bool started = false;
    QObject::connect(run.Viewer.get(), &TViewerWindow::ShowStarted, [&] { started = true; });
    ASSERT_TRUE(RunUntil([&] { return started; }));
    QTest::keyClick(run.Window.get(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(messages, QStringList{failure});
    EXPECT_FALSE(run.Viewer->Closed());
    EXPECT_TRUE(run.Window->isVisible());
    QTest::keyClick(run.Window.get(), Qt::Key_Right);
    EXPECT_EQ(Current(run), 1);
}

TEST_F(ViewerWindowTest, SaverEndsOnAMouseMoveOfMoreThan100Pixels)
{
    const QString project = WriteViewerProject(path(QStringLiteral("show")), QStringLiteral("Saver.vtl"), {});
    TRun run = Start({project}, {}, TScreenSaverMode::Show);
    // The saver never waits for steps.
    ASSERT_TRUE(RunUntil([&] { return run.Viewer->AutomaticPlay(); }));
    EXPECT_EQ(run.Viewer->Settings().SlideshowLooping, 2);
    auto move = [&](QPoint at) {
        QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(at), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(run.Window.get(), &event);
    };
    move(QPoint(300, 300));
    move(QPoint(400, 200)); // 100 pixels on each axis
    EXPECT_FALSE(run.Viewer->Closed());
    move(QPoint(401, 300));
    EXPECT_TRUE(run.Viewer->Closed());
}

// The saver runs none of the window's editing shortcuts: it asks nothing (a question could never be
// answered under its grab), removes, turns and marks nothing, and keeps playing.
TEST_F(ViewerWindowTest, SaverRunsNoEditingShortcuts)
{
    const QString project = WriteViewerProject(path(QStringLiteral("show")), QStringLiteral("Saver.vtl"), {});
    TRun run = Start({project}, {}, TScreenSaverMode::Show);
    ASSERT_TRUE(RunUntil([&] { return run.Viewer->AutomaticPlay(); }));
    TfrmMain &window = *run.Window;
    const QString first = window.Session().GetFrameFilename(0);
    const QByteArray bytes = readAll(first);
    for (const auto &[key, modifiers] :
         {std::pair{Qt::Key_Delete, Qt::KeyboardModifiers()},
          std::pair{Qt::Key_Period, Qt::KeyboardModifiers(Qt::ControlModifier)},
          std::pair{Qt::Key_B, Qt::KeyboardModifiers(Qt::ControlModifier)},
          std::pair{Qt::Key_Space, Qt::KeyboardModifiers(Qt::ControlModifier)},
          std::pair{Qt::Key_F4, Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
        QTest::keyClick(&window, key, modifiers);
        QApplication::processEvents();
    }
    EXPECT_EQ(window.Session().GetFrameCount(), 3);
    EXPECT_TRUE(window.Session().ChapterList().isEmpty());
    EXPECT_EQ(readAll(first), bytes);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_FALSE(run.Viewer->Closed());
}

// A project without captions shows the frame caption field in the editing layout; hiding it while the
// show runs must not lay the editing panels out over the full-screen view.
TEST_F(ViewerWindowTest, FirstFrameIsPreparedAtTheFullScreenSize)
{
    TViewerProjectOptions options;
    options.Viewer = {{QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("False")}};
    const QString project =
        WriteViewerProject(path(QStringLiteral("show")), QStringLiteral("Three.vtl"), options);
    TMainWindowOptions windowOptions;
    windowOptions.Dialogs = &dialogs;
    TfrmMain window(windowOptions);
    TViewerStart start;
    start.Files = {project};
    TViewerHooks hooks;
    hooks.OpenUrl = [](const QUrl &) { return true; };
    TViewerWindow viewer(window, start, path(QStringLiteral("program")), hooks);
    auto *view = window.findChild<TImageView *>();
    ASSERT_NE(view, nullptr);
    // The size the first frame's fade was made at, and the view's, when the show has just started.
    QSize prepared, shown;
    QObject::connect(&viewer, &TViewerWindow::ShowStarted, [&] {
        prepared = QSize(view->Engine().Width(), view->Engine().Height());
        shown = view->viewport()->size();
    });
    viewer.Show();
    // As a window manager places a full-screen window: the show starts in a window of the screen's size
    // whose layout still has the editing panels.
    window.setGeometry(window.screen()->geometry());
    ASSERT_TRUE(RunUntil([&] { return shown.isValid(); })) << messages.join(u'|').toStdString();
    // Made at the editing layout's size, the first frame would be stretched and made again.
    EXPECT_EQ(prepared, shown);
    QTest::qWait(100);
    EXPECT_EQ(view->viewport()->size(), shown);
    EXPECT_EQ(shown, window.size());
    viewer.Close();
}

// The show's music where the machine has an audio output (a private sound server's null output): P
// pauses it with the show and plays it on, a song that does not loop ends while the show goes on and
// stays ended, and leaving the show closes a looping song.
// On a private sound server of its own: the process must not have asked Qt for the outputs before the
// server is set (CTest runs each suite in a process of its own).
class ViewerMusicTest : public ViewerWindowTest
{};

TEST_F(ViewerMusicTest, MusicPausesWithTheShowEndsUnlessItLoopsAndStopsWithIt)
{
    PrivateSoundServer server;
    if (!server.Running())
        GTEST_SKIP() << "no private sound server: " << server.Output().toStdString();
    const TScopedSoundServer scope(server.Address());
    if (QMediaDevices::audioOutputs().isEmpty())
        GTEST_SKIP() << "the sound server's output is not listed";
    const QString folder = path(QStringLiteral("music"));
    QDir().mkpath(folder);
    writeToneWav(folder + QStringLiteral("/Song.wav"), 2.0);
    TViewerProjectOptions options;
    options.Frames = 8;
    options.Viewer = {{QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("False")},
                      {QStringLiteral("SlideshowLooping"), QStringLiteral("0")}};
    options.Music = {folder + QStringLiteral("/Song.wav")};
    for (const TMusicPlaybackMode mode : {TMusicPlaybackMode::PlayOnce, TMusicPlaybackMode::Loop}) {
        const int playback = MusicPlaybackCode(mode);
        SCOPED_TRACE(playback);
        options.MusicPlayback = mode;
        const QString project =
            WriteViewerProject(folder, QStringLiteral("Music%1.vtl").arg(playback), options);
        TRun run = Start({project});
        TMMDisplay2 *music = run.Window->MediaPanel().MMBackground;
        ASSERT_TRUE(RunUntil([&] { return music->IsPlaying() && music->LastPosition > 200; }))
            << messages.join(u'|').toStdString();
        if (playback == 1) {
            QTest::keyClick(run.Window.get(), Qt::Key_Escape);
            EXPECT_TRUE(run.Viewer->Closed());
            EXPECT_EQ(music->GetStatus(), 0);
            continue;
        }
        QTest::keyClick(run.Window.get(), Qt::Key_P);
        EXPECT_TRUE(RunUntil([&] { return music->IsPaused(); }));
        EXPECT_TRUE(run.Window->Preview().State().FPaused);
        const std::int64_t held = music->Device()->Position();
        RunFor(600); // time for the song to move on, which it must not while paused
        EXPECT_NEAR(static_cast<double>(music->Device()->Position()), static_cast<double>(held), 50);
        QTest::keyClick(run.Window.get(), Qt::Key_P);
        EXPECT_TRUE(RunUntil([&] { return music->GetStatus() == 2; })) << "status " << music->GetStatus();
        EXPECT_FALSE(run.Window->Preview().State().FPaused);
        // The two-second song ends within the eight-second show and does not start again.
        EXPECT_TRUE(RunUntil([&] { return music->GetStatus() == 0 || run.Viewer->Closed(); }));
        EXPECT_EQ(music->GetStatus(), 0);
        EXPECT_FALSE(run.Viewer->Closed());
        RunFor(600); // time for the song to start again, which it must not
        EXPECT_EQ(music->GetStatus(), 0) << "the song started again";
        run.Viewer->Close();
    }
}

} // namespace
} // namespace vtl::test
