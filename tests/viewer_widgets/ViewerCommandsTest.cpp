// The player's commands through its window, offscreen: the pop-up menu's go-to-frame, zoom, mute,
// save-image and about items, the navigation buttons' clicks, hints and pictures, the mouse gestures,
// the media and browser keys, and the pointer hidden while the show plays.
#include "ViewerProjects.h"

#include "ModalSupport.h"
#include "TestSupport.h"
#include "dialogs/AboutBox.h"
#include "dialogs/GotoFrameDialog.h"
#include "dialogs/TitlePageEditor.h"
#include "editor/MainSession.h"
#include "editor/Preview.h"
#include "editor/widgets/MainPreviewCommands.h"
#include "editor/widgets/MainWindow.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "model/ProgramRole.h"
#include "model/ProjectCaches.h"
#include "pages/PageRenderHost.h"
#include "pages/widgets/PageEditFrame.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "render/widgets/ImageView.h"
#include "utility/Mixer.h"
#include "utility/Routine.h"
#include "utility/widgets/ComboDropList.h"
#include "viewer/MediaLookup.h"
#include "viewer/widgets/ViewerWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <functional>

namespace vtl::test {
namespace {

// The sound server's master mute, with a switch that makes asking fail.
class TFakeMixer : public Tmixer
{
public:
    bool Muted = false;
    bool Broken = false;
    bool GetMute() override
    {
        if (Broken)
            throw EError(QStringLiteral("Volume control is not available."));
        return Muted;
    }
    int GetVolume() override { return 0; }
    void SetVolume(int) override {}
    void SetMute(bool on) override { Muted = on; }
    bool Available() override { return !Broken; }
};

class TSaveDialogs : public TMainSessionDialogsHost
{
public:
    QString Target;
    std::function<void()> WhileOpen;
    bool ExecuteSaveDialog(TFileDialogRequest &request, QString &file) override
    {
        (void)request;
        if (WhileOpen)
            WhileOpen();
        file = Target;
        return !Target.isEmpty();
    }
};

class ViewerCommandsTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        TRegistry::SetStoreFileName(path(QStringLiteral("registry.ini")));
        auto mixer = std::make_unique<TFakeMixer>();
        Mixer = mixer.get();
        SetAudioMixer(std::move(mixer));
    }
    void TearDown() override
    {
        Pending.reset();
        Viewer.reset();
        Window.reset();
        SetAudioMixer(nullptr);
        TRegistry::SetStoreFileName(QString());
    }

    // Starts the player on a project of frames pictures and waits for its show.
    void Start(int frames, const QMap<QString, QString> &viewer, int displaySeconds = 1,
               int motionEffect = -1)
    {
        TViewerProjectOptions options;
        options.Frames = frames;
        options.DisplaySeconds = displaySeconds;
        options.Viewer = viewer;
        options.MotionEffect = motionEffect;
        options.Files = FrameFiles;
        const QString project =
            WriteViewerProject(path(QStringLiteral("show")), QStringLiteral("Trip.vtl"), options);
        TMainWindowOptions windowOptions;
        windowOptions.Dialogs = &Dialogs;
        Window = std::make_unique<TfrmMain>(windowOptions);
        TViewerStart start;
        start.Files = {project};
        start.Debug = Debug;
        TViewerHooks hooks;
        hooks.OpenVideo = [](const QString &, TVideoPlacement) { return true; };
        hooks.OpenUrl = [this](const QUrl &url) {
            Opened << url.toString();
            if (OnOpen)
                OnOpen();
            return true;
        };
        hooks.BrowseForProject = [this] {
            ++Browsed;
            return BrowseAnswer;
        };
        hooks.Print = [this](const QImage &) { ++Printed; };
        Viewer = std::make_unique<TViewerWindow>(*Window, start, path(QStringLiteral("program")), hooks);
        bool started = false;
        // Only the first show: a later one (another project opened) must not reach this frame.
        const QMetaObject::Connection first =
            QObject::connect(Viewer.get(), &TViewerWindow::ShowStarted, [&] { started = true; });
        Viewer->Show();
        const bool shown = RunUntil([&] { return started; });
        QObject::disconnect(first);
        ASSERT_TRUE(shown) << Messages.join(u'|').toStdString();
        QApplication::processEvents();
    }
    // Starts the player on a project of these files, waiting for the user's steps.
    void StartFiles(const QStringList &files)
    {
        FrameFiles = files;
        Start(files.size(), {});
        FrameFiles.clear();
    }
    // Three frames of a minute that play by themselves and loop, with more of the player's settings.
    void StartPlaying(QMap<QString, QString> viewer)
    {
        viewer.insert(QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("False"));
        viewer.insert(QStringLiteral("SlideshowLooping"), QStringLiteral("2"));
        Start(3, viewer, 60);
    }
    TMainSession &Session() { return Window->Session(); }
    int Current() { return Session().GetCurrentFrameIndex(); }
    void GoTo(int index)
    {
        (void)Session().GoToFrame(index);
        Window->ShowCurrentFrame(true, false);
    }
    TImageView *View() { return Window->findChild<TImageView *>(QStringLiteral("ieImage")); }
    QWidget *Viewport() { return View()->viewport(); }

    // A right click on the picture: the pop-up menu.
    QMenu *OpenMenu()
    {
        QTest::mouseClick(Viewport(), Qt::RightButton, Qt::NoModifier, QPoint(100, 200));
        QMenu *menu = Viewer->SlideshowMenu();
        EXPECT_TRUE(menu && menu->isVisible());
        return menu;
    }
    static QAction *Item(QMenu *menu, const QString &caption)
    {
        for (QAction *action : menu->actions())
            if (action->text() == caption)
                return action;
        return nullptr;
    }
    QAction *MenuItem(const QString &caption) { return Item(OpenMenu(), caption); }
    QMenu *ZoomMenu()
    {
        QAction *zoom = MenuItem(QStringLiteral("Zoom"));
        EXPECT_TRUE(zoom && zoom->menu());
        // Opening the sub-menu checks the present zoom.
        emit zoom->menu()->aboutToShow();
        return zoom->menu();
    }

    // A stroke through the corners in steps of 3 pixels, pressed with button.
    void Draw(const QList<QPoint> &corners, Qt::MouseButton button = Qt::RightButton)
    {
        QTest::mousePress(Viewport(), button, Qt::NoModifier, corners.first());
        QPoint at = corners.first();
        for (qsizetype i = 1; i < corners.size(); ++i) {
            const QPoint from = at;
            const QPoint to = corners[i];
            const int steps = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y())) / 3 + 1;
            for (int s = 1; s <= steps; ++s)
                QTest::mouseMove(Viewport(), from + (to - from) * s / steps);
            at = to;
        }
        QTest::mouseRelease(Viewport(), button, Qt::NoModifier, at);
        QApplication::processEvents();
    }

    // Acts on the first modal dialog of type T that shows, from the event loop of its exec; a dialog that
    // never shows leaves nothing behind for the next test.
    template <class T> void WhenModal(std::function<void(T &)> act)
    {
        auto *timer = new QTimer(Pending.get());
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [timer, act] {
            if (auto *dialog = dynamic_cast<T *>(QApplication::activeModalWidget())) {
                timer->stop();
                timer->deleteLater();
                const TModalCloser closer(dialog, TModalClose::AfterFatalFailure);
                act(*dialog);
            }
        });
        timer->start();
    }

    // A key of a remote control or a multimedia keyboard (QTest knows no text for some of them).
    void MediaKey(Qt::Key key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(Window.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(Window.get(), &release);
    }

    std::unique_ptr<QObject> Pending = std::make_unique<QObject>();
    // The player started with "/DEBUG".
    bool Debug = false;
    // The frames' files (empty: pictures made for the test).
    QStringList FrameFiles;
    TSaveDialogs Dialogs;
    TFakeMixer *Mixer = nullptr;
    std::unique_ptr<TfrmMain> Window;
    std::unique_ptr<TViewerWindow> Viewer;
    QStringList Opened;
    std::function<void()> OnOpen;
    int Printed = 0;
    // The project chosen in the open dialog, and how often it was shown.
    QString BrowseAnswer;
    int Browsed = 0;
    QStringList Messages;
    QList<int> Answers;
    TScopedMessageHandler Handler{[this](const TMessageRequest &request) {
        Messages << request.Text;
        if (!Answers.isEmpty())
            return Answers.takeFirst();
        return (request.Buttons & mbNo) ? mrNo : mrOk;
    }};
};

TEST_F(ViewerCommandsTest, GoToFrameChoosesInTheDialog)
{
    Start(5, {});
    WhenModal<TdlgFrameGoto>([](TdlgFrameGoto &dialog) {
        EXPECT_EQ(dialog.cmbGotoFrame->currentIndex(), 0);
        dialog.cmbGotoFrame->setCurrentIndex(3);
        dialog.btnOKClick();
    });
    QAction *item = MenuItem(QStringLiteral("Go to Frame"));
    ASSERT_TRUE(item);
    item->trigger();
    QApplication::processEvents(); // the menu's command runs after its signal
    EXPECT_EQ(Current(), 3);
    // Cancelled: the frame stays.
    WhenModal<TdlgFrameGoto>([](TdlgFrameGoto &dialog) { dialog.reject(); });
    MenuItem(QStringLiteral("Go to Frame"))->trigger();
    QApplication::processEvents(); // the menu's command runs after its signal
    EXPECT_EQ(Current(), 3);
    EXPECT_FALSE(Viewer->Closed());
}

// The player's go-to-frame list names its frames without their file extensions.
TEST_F(ViewerCommandsTest, GoToFrameListNamesFramesWithoutExtensions)
{
    SelectProgramRole(TProgramRole::Player);
    const auto authoring = qScopeGuard([] { SelectProgramRole(TProgramRole::Authoring); });
    Start(3, {});
    // Also where the authoring program's settings show the extensions.
    Session().Settings().ThumbGrid.HideFileExtensions = false;
    QStringList items;
    WhenModal<TdlgFrameGoto>([&items](TdlgFrameGoto &dialog) {
        for (int i = 0; i < dialog.cmbGotoFrame->count(); ++i)
            items << dialog.cmbGotoFrame->itemText(i);
        dialog.reject();
    });
    QTest::keyClick(Window.get(), Qt::Key_G, Qt::ControlModifier);
    ASSERT_EQ(items.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(items[i], QStringLiteral("Frame %1: %2")
                                .arg(i + 1)
                                .arg(QFileInfo(Session().GetFrameFilename(i)).completeBaseName()));
}

TEST_F(ViewerCommandsTest, GoToFrameKeysOpenTheDialog)
{
    // Ctrl+F, Ctrl+G and F3 always; F and G only while the show plays by itself.
    const struct
    {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        bool Manual; // opens the dialog in manual mode
    } cases[] = {{Qt::Key_F, Qt::ControlModifier, true},
                 {Qt::Key_G, Qt::ControlModifier, true},
                 {Qt::Key_F3, Qt::NoModifier, true},
                 {Qt::Key_F, Qt::NoModifier, false},
                 {Qt::Key_G, Qt::NoModifier, false}};
    for (const bool manual : {true, false}) {
        if (manual)
            Start(5, {});
        else
            Start(5,
                  {{QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("False")},
                   {QStringLiteral("SlideshowLooping"), QStringLiteral("2")}},
                  60);
        for (const auto &c : cases) {
            SCOPED_TRACE(QKeySequence(c.Key | c.Modifiers).toString().toStdString() +
                         (manual ? " manual" : ""));
            int asked = 0;
            WhenModal<TdlgFrameGoto>([&asked](TdlgFrameGoto &dialog) {
                ++asked;
                dialog.cmbGotoFrame->setCurrentIndex(2);
                dialog.btnOKClick();
            });
            QTest::keyClick(Window.get(), c.Key, c.Modifiers);
            EXPECT_EQ(asked, manual ? int(c.Manual) : 1);
            EXPECT_EQ(Current(), asked ? 2 : 0);
            Pending = std::make_unique<QObject>();
            GoTo(0);
        }
        Viewer.reset();
        Window.reset();
    }
}

TEST_F(ViewerCommandsTest, ClicksStepWhileThePictureFitsAwayFromTheButtons)
{
    Start(5, {});
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 300));
    EXPECT_EQ(Current(), 1);
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 300));
    QTest::mouseClick(Viewport(), Qt::MiddleButton, Qt::NoModifier, QPoint(100, 300));
    EXPECT_EQ(Current(), 1);
    // Beside the navigation buttons a click is theirs.
    const QToolButton *previous = Viewer->NavigationButton(TNavigationButton::PreviousFrame);
    ASSERT_TRUE(previous->isVisible());
    const QPoint near = Viewport()->mapFromGlobal(previous->mapToGlobal(QPoint(-10, 30)));
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, near);
    EXPECT_EQ(Current(), 1);
    // A zoomed picture is dragged, not stepped.
    Viewer->Zoom(100);
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 300));
    EXPECT_EQ(Current(), 1);
    EXPECT_FALSE(Viewer->Closed());
}

TEST_F(ViewerCommandsTest, ZoomItemsSetTheZoomAndTheSubMenuChecksIt)
{
    Start(3, {});
    const struct
    {
        const char *Caption;
        int Zoom;
    } cases[] = {{"10%", 10},   {"25%", 25},   {"50%", 50},       {"100%", 100},
                 {"150%", 150}, {"200%", 200}, {"Zoom to Fit", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Caption);
        QAction *item = Item(ZoomMenu(), QLatin1String(c.Caption));
        ASSERT_TRUE(item);
        item->trigger();
        // The menu's command runs after its signal, and the view takes the zoom after it.
        EXPECT_TRUE(RunUntil(
            [&] { return Session().State().FZoom == c.Zoom && (c.Zoom == 0 || View()->Zoom() == c.Zoom); }));
        EXPECT_EQ(Session().State().FZoom, c.Zoom);
        if (c.Zoom > 0) {
            EXPECT_DOUBLE_EQ(View()->Zoom(), c.Zoom);
        }
        for (QAction *other : ZoomMenu()->actions()) {
            if (!other->isSeparator()) {
                EXPECT_EQ(other->isChecked(), other->text() == QLatin1String(c.Caption))
                    << other->text().toStdString();
            }
        }
    }
    // "Custom..." asks for the zoom.
    WhenModal<QInputDialog>([](QInputDialog &dialog) {
        dialog.setTextValue(QStringLiteral("75"));
        dialog.accept();
    });
    Item(ZoomMenu(), QStringLiteral("Custom..."))->trigger();
    EXPECT_TRUE(RunUntil([&] { return Session().State().FZoom == 75 && View()->Zoom() == 75; }));
    EXPECT_EQ(Session().State().FZoom, 75);
    EXPECT_DOUBLE_EQ(View()->Zoom(), 75);
}

TEST_F(ViewerCommandsTest, MuteAudioSwitchesTheMasterMuteAndAFailureCountsAsNotMuted)
{
    Start(3, {});
    QAction *mute = MenuItem(QStringLiteral("Mute Audio"));
    ASSERT_TRUE(mute);
    EXPECT_FALSE(mute->isChecked());
    mute->trigger();
    QApplication::processEvents(); // the menu's command runs after its signal
    EXPECT_TRUE(Mixer->Muted);
    EXPECT_TRUE(MenuItem(QStringLiteral("Mute Audio"))->isChecked());
    MenuItem(QStringLiteral("Mute Audio"))->trigger();
    QApplication::processEvents(); // the menu's command runs after its signal
    EXPECT_FALSE(Mixer->Muted);
    Mixer->Muted = true;
    Mixer->Broken = true;
    EXPECT_FALSE(MenuItem(QStringLiteral("Mute Audio"))->isChecked());
}

TEST_F(ViewerCommandsTest, SaveImagePausesSavesAndAsksBeforeReplacing)
{
    StartPlaying({{QStringLiteral("AddPrintingButton"), QStringLiteral("True")}});
    ASSERT_TRUE(Viewer->AutomaticPlay());
    const QString source = Session().GetFrameFilename(Current());
    const QByteArray original = readAll(source);
    bool pausedWhileOpen = false;
    Dialogs.WhileOpen = [&] { pausedWhileOpen = Window->Preview().State().FPaused; };
    // A new file: written, the show paused meanwhile and running again afterwards.
    Dialogs.Target = path(QStringLiteral("saved.png"));
    QAction *save = MenuItem(QStringLiteral("Save Image..."));
    ASSERT_TRUE(save);
    save->trigger();
    QApplication::processEvents(); // the menu's command runs after its signal
    EXPECT_TRUE(pausedWhileOpen);
    EXPECT_FALSE(Window->Preview().State().FPaused);
    EXPECT_EQ(QImage(Dialogs.Target).size(), QSize(320, 240));
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
    // An existing file, the photo shown among them, is replaced only after the question.
    writeAll(path(QStringLiteral("other.jpg")), "mine");
    for (const QString &target : {path(QStringLiteral("other.jpg")), source}) {
        SCOPED_TRACE(target.toStdString());
        Messages.clear();
        Dialogs.Target = target;
        const QByteArray before = readAll(target);
        MenuItem(QStringLiteral("Save Image..."))->trigger();
        QApplication::processEvents(); // the menu's command runs after its signal
        EXPECT_EQ(Messages, QStringList{ReplaceFileQuestion.arg(QFileInfo(target).fileName())});
        EXPECT_EQ(readAll(target), before);
    }
    // Yes to the question: the other file takes the picture on show, which the show may have moved on to
    // meanwhile; the photo itself is never changed.
    QString shown;
    Dialogs.WhileOpen = [&] { shown = Session().GetFrameFilename(Current()); };
    Dialogs.Target = path(QStringLiteral("other.jpg"));
    Answers = {mrYes};
    MenuItem(QStringLiteral("Save Image..."))->trigger();
    QApplication::processEvents(); // the menu's command runs after its signal
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(readAll(path(QStringLiteral("other.jpg"))), readAll(shown));
    EXPECT_EQ(readAll(source), original);
    EXPECT_FALSE(Window->Preview().State().FPaused);
}

TEST_F(ViewerCommandsTest, AboutShowsTheAboutWindowAndUpdatesTheCaption)
{
    Start(3, {});
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("VTL Viewer - Trip.vtl (Trip.vtl)"));
    Session().Project().Title = QStringLiteral("Holiday");
    bool shown = false;
    WhenModal<TdlgAboutBox>([&](TdlgAboutBox &about) {
        shown = true;
        about.btnClose->click();
    });
    QAction *about = MenuItem(QStringLiteral("About DVD Vantelo..."));
    ASSERT_TRUE(about);
    about->trigger();
    QApplication::processEvents(); // the menu's command runs after its signal
    EXPECT_TRUE(shown);
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("VTL Viewer - Holiday (Trip.vtl)"));
    EXPECT_FALSE(Viewer->Closed());
}

TEST_F(ViewerCommandsTest, NavigationButtonsStepWithTheirHintsAndPictures)
{
    Start(25, {{QStringLiteral("AddPrintingButton"), QStringLiteral("True")},
               {QStringLiteral("AddDVDChapterButtons"), QStringLiteral("True")},
               {QStringLiteral("ButtonWebPageTo"), QStringLiteral("example.org")},
               {QStringLiteral("ButtonSendEmailTo"), QStringLiteral("me@example.org")}});
    Session().ChapterList() << Session().GetFrameFilename(12);
    Viewer->ArrangeNavigationButtons(false);
    auto button = [&](TNavigationButton which) { return Viewer->NavigationButton(which); };
    const struct
    {
        TNavigationButton Button;
        const char *Hint;
    } hints[] = {
        {TNavigationButton::Close, "Close this slideshow"},
        {TNavigationButton::NextChapter, "Move to the next DVD chapter"},
        {TNavigationButton::NextFrame, "Display the next image"},
        {TNavigationButton::PreviousFrame, "Display the prior image"},
        {TNavigationButton::PreviousChapter, "Move to the start of this DVD chapter"},
        {TNavigationButton::Email, "Send an email to me@example.org"},
        {TNavigationButton::WebPage, "Display the web page, example.org"},
        {TNavigationButton::Print, "Print the current image or slideshow"},
    };
    for (const auto &h : hints) {
        SCOPED_TRACE(h.Hint);
        EXPECT_TRUE(button(h.Button)->isVisible());
        EXPECT_EQ(button(h.Button)->toolTip(), QLatin1String(h.Hint));
    }
    auto picture = [&](TNavigationButton which) {
        QToolButton *b = button(which);
        return b->icon()
            .pixmap(QSize(NavigationPictureSize, NavigationPictureSize),
                    b->isEnabled() ? QIcon::Normal : QIcon::Disabled)
            .toImage()
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    auto expectPictures = [&](bool previous, bool next) {
        EXPECT_EQ(button(TNavigationButton::PreviousFrame)->isEnabled(), previous);
        EXPECT_EQ(button(TNavigationButton::PreviousChapter)->isEnabled(), previous);
        EXPECT_EQ(button(TNavigationButton::NextFrame)->isEnabled(), next);
        EXPECT_EQ(picture(TNavigationButton::PreviousChapter), NavigationButtonPicture(previous ? 0 : 1));
        EXPECT_EQ(picture(TNavigationButton::PreviousFrame), NavigationButtonPicture(previous ? 2 : 3));
        EXPECT_EQ(picture(TNavigationButton::NextFrame), NavigationButtonPicture(next ? 4 : 5));
        EXPECT_EQ(picture(TNavigationButton::NextChapter), NavigationButtonPicture(next ? 6 : 7));
        EXPECT_EQ(picture(TNavigationButton::Close), NavigationButtonPicture(8));
        EXPECT_EQ(picture(TNavigationButton::Print), NavigationButtonPicture(9));
    };
    {
        SCOPED_TRACE("first frame");
        expectPictures(false, true);
    }
    auto click = [&](TNavigationButton which, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(button(which), Qt::LeftButton, modifiers);
        QApplication::processEvents();
    };
    click(TNavigationButton::NextFrame);
    EXPECT_EQ(Current(), 1);
    {
        SCOPED_TRACE("second frame");
        expectPictures(true, true);
    }
    click(TNavigationButton::NextFrame, Qt::ShiftModifier);
    EXPECT_EQ(Current(), 11);
    click(TNavigationButton::PreviousFrame, Qt::ShiftModifier);
    EXPECT_EQ(Current(), 1);
    click(TNavigationButton::PreviousFrame);
    EXPECT_EQ(Current(), 0);
    click(TNavigationButton::NextChapter);
    EXPECT_EQ(Current(), 12);
    GoTo(24);
    Viewer->UpdateNavigationButtons();
    {
        SCOPED_TRACE("last frame");
        expectPictures(true, false);
    }
    click(TNavigationButton::PreviousChapter);
    EXPECT_EQ(Current(), 12);
    click(TNavigationButton::WebPage);
    click(TNavigationButton::Email);
    ASSERT_EQ(Opened.size(), 2);
    EXPECT_EQ(Opened[0], QStringLiteral("http://example.org"));
    EXPECT_TRUE(Opened[1].startsWith(QStringLiteral("mailto:me@example.org"))) << Opened[1].toStdString();
    click(TNavigationButton::Print);
    EXPECT_EQ(Printed, 1);
    EXPECT_FALSE(Viewer->Closed());
    click(TNavigationButton::Close);
    EXPECT_TRUE(Viewer->Closed());
}

// Clicks as the window system delivers them: to the player's window first, which hands each to the
// widget under the pointer. The step buttons step (ten with Shift), a click on the picture steps on, and
// the close button ends the player.
TEST_F(ViewerCommandsTest, ButtonsTakeTheClicksThatReachTheWindowFirst)
{
    Start(25, {});
    QWindow *window = Window->windowHandle();
    ASSERT_NE(window, nullptr);
    const auto clickAt = [&](QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(window, Qt::LeftButton, modifiers, at);
        QApplication::processEvents();
    };
    const auto centre = [&](TNavigationButton which) {
        QToolButton *button = Viewer->NavigationButton(which);
        EXPECT_TRUE(button->isVisible());
        return button->mapTo(Window.get(), button->rect().center());
    };
    const struct
    {
        TNavigationButton Button;
        Qt::KeyboardModifiers Modifiers;
        int To;
    } steps[] = {{TNavigationButton::NextFrame, Qt::NoModifier, 1},
                 {TNavigationButton::NextFrame, Qt::ShiftModifier, 11},
                 {TNavigationButton::PreviousFrame, Qt::NoModifier, 10},
                 {TNavigationButton::PreviousFrame, Qt::ShiftModifier, 0}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.To);
        clickAt(centre(step.Button), step.Modifiers);
        EXPECT_EQ(Current(), step.To);
    }
    // Away from the buttons a click on the picture shows the next frame.
    clickAt(QPoint(Window->width() / 3, Window->height() / 2));
    EXPECT_EQ(Current(), 1);
    EXPECT_FALSE(Viewer->Closed());
    clickAt(centre(TNavigationButton::Close));
    EXPECT_TRUE(Viewer->Closed());
}

// Page Down and Page Up on a show without chapter marks move ten frames (stopping at the first and the
// last frame, not jumping to them), whether the show waits for steps or plays by itself; after the step
// the show no longer keeps to the music's timing.
TEST_F(ViewerCommandsTest, ChapterKeysWithoutMarksMoveTenFrames)
{
    for (const bool automatic : {false, true}) {
        SCOPED_TRACE(automatic ? "playing by itself" : "waiting for steps");
        QMap<QString, QString> viewer;
        if (automatic)
            viewer = {{QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("False")},
                      {QStringLiteral("SlideshowLooping"), QStringLiteral("2")}};
        Start(25, viewer, 60);
        ASSERT_EQ(Viewer->AutomaticPlay(), automatic);
        const struct
        {
            Qt::Key Key;
            int From;
            int To;
        } cases[] = {{Qt::Key_PageDown, 0, 10}, {Qt::Key_PageDown, 10, 20}, {Qt::Key_PageDown, 20, 24},
                     {Qt::Key_PageUp, 24, 14},  {Qt::Key_PageUp, 14, 4},    {Qt::Key_PageUp, 4, 0}};
        for (const auto &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 from %2")
                             .arg(c.Key == Qt::Key_PageDown ? u"Page Down" : u"Page Up")
                             .arg(c.From)
                             .toStdString());
            GoTo(c.From);
            AppSettings().AccuratePreviewTiming = true;
            QTest::keyClick(Window.get(), c.Key);
            QApplication::processEvents();
            EXPECT_EQ(Current(), c.To);
            EXPECT_FALSE(AppSettings().AccuratePreviewTiming);
        }
        EXPECT_FALSE(Viewer->Closed());
        Viewer.reset();
        Window.reset();
    }
}

// Ctrl+O ("Open Project...") asks for a project and plays it in place of the one shown; a cancelled
// choice leaves the show as it was.
TEST_F(ViewerCommandsTest, CtrlOOpensAProjectAndPlaysIt)
{
    Start(3, {});
    TViewerProjectOptions options;
    options.Frames = 5;
    const QString other =
        WriteViewerProject(path(QStringLiteral("other")), QStringLiteral("Other.vtl"), options);
    QTest::keyClick(Window.get(), Qt::Key_O, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(Browsed, 1);
    EXPECT_EQ(Session().GetFrameCount(), 3);
    EXPECT_FALSE(Viewer->Closed());

    BrowseAnswer = other;
    QTest::keyClick(Window.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(RunUntil([&] { return Session().GetFrameCount() == 5; }));
    EXPECT_EQ(Browsed, 2);
    EXPECT_EQ(QFileInfo(Session().Files().ProjectFileName()).fileName(), QStringLiteral("Other.vtl"));
    EXPECT_EQ(Current(), 0);
    EXPECT_FALSE(Viewer->Closed());
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
}

TEST_F(ViewerCommandsTest, GesturesRunTheirCommandsAndNeverRemove)
{
    Start(25, {});
    Session().ChapterList() << Session().GetFrameFilename(12);
    QStringList files;
    QList<QByteArray> contents;
    for (int i = 0; i < Session().GetFrameCount(); ++i) {
        files << Session().GetFrameFilename(i);
        contents << readAll(files.last());
    }
    const QPoint o(200, 200);
    auto at = [o](int x, int y) { return o + QPoint(x, y); };
    struct Case
    {
        const char *Name;
        QList<QPoint> Corners;
        int From;
        int To;        // the frame afterwards
        int Zoom = -1; // the zoom afterwards (-1: not checked)
        bool Mute = false;
        Qt::MouseButton Button = Qt::RightButton;
    };
    const Case cases[] = {
        {"L: next frame", {at(100, 0), at(40, 0)}, 5, 6},
        {"L with the left button while the picture fits",
         {at(100, 0), at(40, 0)},
         5,
         6,
         -1,
         false,
         Qt::LeftButton},
        {"R: previous frame", {at(40, 0), at(100, 0)}, 5, 4},
        {"U: zoom 100%", {at(0, 100), at(0, 40)}, 5, 5, 100},
        {"D: zoom to fit", {at(0, 40), at(0, 100)}, 5, 5, 0},
        {"L3: next chapter", {at(100, 0), at(40, 0), at(80, 40)}, 5, 12},
        {"L9: next chapter", {at(100, 40), at(40, 40), at(80, 0)}, 5, 12},
        {"R1: previous chapter", {at(40, 0), at(100, 0), at(60, 40)}, 20, 12},
        {"R7: previous chapter", {at(40, 40), at(100, 40), at(60, 0)}, 20, 12},
        {"UR: restart", {at(0, 100), at(0, 40), at(60, 40)}, 7, 0},
        {"DL: restart", {at(60, 40), at(60, 100), at(0, 100)}, 7, 0},
        {"U39D: mute", {at(0, 140), at(0, 80), at(40, 120), at(80, 80), at(80, 140)}, 5, 5, -1, true},
        {"9393: mute", {at(0, 100), at(30, 70), at(60, 100), at(90, 70), at(120, 100)}, 5, 5, -1, true},
        {"3L9: nothing", {at(0, 0), at(40, 40), at(-20, 40), at(20, 0)}, 5, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        GoTo(c.From);
        Viewer->Zoom(c.Zoom == 0 ? 100 : 0);
        const bool muted = Mixer->Muted;
        Draw(c.Corners, c.Button);
        EXPECT_EQ(Current(), c.To);
        if (c.Zoom >= 0) {
            EXPECT_EQ(Session().State().FZoom, c.Zoom);
        }
        EXPECT_EQ(Mixer->Muted, muted != c.Mute);
        // A right-button gesture opens no menu.
        EXPECT_FALSE(Viewer->SlideshowMenu() && Viewer->SlideshowMenu()->isVisible());
    }
    // "R1R" asks for a custom zoom.
    WhenModal<QInputDialog>([](QInputDialog &dialog) {
        dialog.setTextValue(QStringLiteral("60"));
        dialog.accept();
    });
    Viewer->Zoom(0);
    Draw({at(0, 0), at(60, 0), at(20, 40), at(80, 40)});
    EXPECT_EQ(Session().State().FZoom, 60);
    // The user's files stay as they were.
    ASSERT_EQ(Session().GetFrameCount(), files.size());
    for (int i = 0; i < files.size(); ++i)
        EXPECT_EQ(readAll(files[i]), contents[i]) << files[i].toStdString();
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
    EXPECT_FALSE(Viewer->Closed());
}

TEST_F(ViewerCommandsTest, MediaAndBrowserKeysStepRestartAndStop)
{
    const struct
    {
        Qt::Key Key;
        int To; // -1: the viewer ends
    } cases[] = {
        {Qt::Key_MediaNext, 6}, {Qt::Key_Forward, 6},    {Qt::Key_MediaPrevious, 4}, {Qt::Key_Back, 4},
        {Qt::Key_HomePage, 0},  {Qt::Key_MediaStop, -1}, {Qt::Key_Stop, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QKeySequence(c.Key).toString().toStdString());
        Start(10, {});
        GoTo(5);
        MediaKey(c.Key);
        if (c.To < 0) {
            EXPECT_TRUE(Viewer->Closed());
        } else {
            EXPECT_EQ(Current(), c.To);
            EXPECT_FALSE(Viewer->Closed());
        }
        Viewer.reset();
        Window.reset();
    }
}

TEST_F(ViewerCommandsTest, PlayPauseAndMuteKeysWhileTheShowPlays)
{
    Start(3,
          {{QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("False")},
           {QStringLiteral("SlideshowLooping"), QStringLiteral("2")}},
          60);
    ASSERT_TRUE(Viewer->AutomaticPlay());
    for (const Qt::Key key : {Qt::Key_MediaTogglePlayPause, Qt::Key_MediaPlay, Qt::Key_MediaPause}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        ASSERT_FALSE(Window->Preview().State().FPaused);
        MediaKey(key);
        EXPECT_TRUE(Window->Preview().State().FPaused);
        MediaKey(key);
        EXPECT_FALSE(Window->Preview().State().FPaused);
    }
    // M switches the master mute while the show plays.
    QTest::keyClick(Window.get(), Qt::Key_M);
    EXPECT_TRUE(Mixer->Muted);
    QTest::keyClick(Window.get(), Qt::Key_M);
    EXPECT_FALSE(Mixer->Muted);
    EXPECT_FALSE(Viewer->Closed());
}

// The web page command stops a show that plays by itself before the browser is asked for, and the
// player ends (in manual mode it goes on: NavigationButtonsStepWithTheirHintsAndPictures).
TEST_F(ViewerCommandsTest, WebPageStopsThePlayingShowFirst)
{
    StartPlaying({{QStringLiteral("ButtonWebPageTo"), QStringLiteral("example.org")}});
    ASSERT_TRUE(Viewer->AutomaticPlay());
    bool runningWhenOpened = true;
    OnOpen = [&] { runningWhenOpened = Session().State().FPreviewRunning; };
    QAction *web = MenuItem(QStringLiteral("Go to example.org"));
    ASSERT_TRUE(web);
    web->trigger();
    QApplication::processEvents(); // the menu's command runs after its signal
    ASSERT_EQ(Opened.size(), 1);
    EXPECT_EQ(Opened[0], QStringLiteral("http://example.org"));
    EXPECT_FALSE(runningWhenOpened);
    EXPECT_TRUE(RunUntil([&] { return Viewer->Closed(); }));
}

TEST_F(ViewerCommandsTest, PointerHiddenWhileThePlayRunsShowsAgainAfterAMove)
{
    Start(3, {{QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("False")},
              {QStringLiteral("SlideshowLooping"), QStringLiteral("2")}});
    ASSERT_TRUE(Viewer->AutomaticPlay());
    const int shown = Current();
    ASSERT_TRUE(RunUntil([&] { return Current() != shown; })); // a frame shown by the play
    auto hidden = [&] { return Viewport()->cursor().shape() == Qt::BlankCursor; };
    EXPECT_TRUE(hidden());
    auto move = [&](QPoint at) {
        QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(at), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(Viewport(), &event);
    };
    move(QPoint(300, 300));
    move(QPoint(320, 280)); // 20 pixels on each axis
    EXPECT_TRUE(hidden());
    move(QPoint(300, 321));
    EXPECT_FALSE(hidden());
    EXPECT_FALSE(Viewer->Closed());
}

// The player's keys with their modifiers, pressed on its window in manual mode: each does what the table
// says; the authoring program's editing keys change neither the frames nor the chapters nor the files.
TEST_F(ViewerCommandsTest, KeysWithModifiersDoThePlayersCommands)
{
    Start(5, {{QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("True")}});
    const auto frameFiles = [this] {
        QStringList files;
        for (int i = 0; i < Session().GetFrameCount(); ++i)
            files << Session().GetFrameFilename(i);
        return files;
    };
    const QStringList frames = frameFiles();
    const QString frame0 = Session().GetFrameFilename(0);
    const QByteArray frame0Bytes = [&] {
        QFile f(frame0);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const int flashing = AppSettings().FlashDebugging;
    int zoomedIn = 0;
    struct TCase
    {
        const char *Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        QList<int> Answers;
        std::function<void()> Check;
    };
    const QList<TCase> cases = {
        {"Ctrl+End shows the last frame",
         Qt::Key_End,
         Qt::ControlModifier,
         {},
         [&] { EXPECT_EQ(Current(), 4); }},
        {"Ctrl+Home shows the first frame",
         Qt::Key_Home,
         Qt::ControlModifier,
         {},
         [&] { EXPECT_EQ(Current(), 0); }},
        {"Plus zooms the picture in",
         Qt::Key_Plus,
         Qt::NoModifier,
         {},
         [&] {
             EXPECT_GT(Session().State().FZoom, 0);
             zoomedIn = Session().State().FZoom;
         }},
        {"Minus zooms it out again",
         Qt::Key_Minus,
         Qt::NoModifier,
         {},
         [&] { EXPECT_LT(Session().State().FZoom, zoomedIn); }},
        {"F5 empties the media length cache",
         Qt::Key_F5,
         Qt::NoModifier,
         {},
         [&] { EXPECT_LT(MultimediaLengthCache().GetAudioLength(path(QStringLiteral("song.mp3"))), 0.0F); }},
        {"Ctrl+C puts the frame's file on the clipboard",
         Qt::Key_C,
         Qt::ControlModifier,
         {},
         [&] {
             const QMimeData *data = QGuiApplication::clipboard()->mimeData();
             ASSERT_TRUE(data && data->hasUrls());
             EXPECT_EQ(data->urls().value(0).toLocalFile(), frame0);
         }},
        {"Shift+Ctrl+D lists the start times",
         Qt::Key_D,
         Qt::ShiftModifier | Qt::ControlModifier,
         {},
         [&] {
             ASSERT_FALSE(Messages.isEmpty());
             EXPECT_TRUE(Messages.last().startsWith(QStringLiteral("Frame #1: ")))
                 << Messages.last().toStdString();
             EXPECT_TRUE(Messages.last().contains(QStringLiteral("Frame #5: ")));
             EXPECT_TRUE(Messages.last().contains(QStringLiteral("Total Length: ")))
                 << Messages.last().toStdString();
         }},
        {"Shift+Ctrl+L opens the log file",
         Qt::Key_L,
         Qt::ShiftModifier | Qt::ControlModifier,
         {},
         [&] {
             ASSERT_FALSE(Opened.isEmpty());
             EXPECT_TRUE(Opened.last().endsWith(QStringLiteral("/VTLDebugLog.txt")))
                 << Opened.last().toStdString();
         }},
        {"Shift+Alt+L opens the log folder",
         Qt::Key_L,
         Qt::ShiftModifier | Qt::AltModifier,
         {},
         [&] {
             ASSERT_FALSE(Opened.isEmpty());
             EXPECT_TRUE(Opened.last().endsWith(QStringLiteral("/ViewerLogs")))
                 << Opened.last().toStdString();
         }},
        {"Alt+Ctrl+F cycles the drawing workaround mode",
         Qt::Key_F,
         Qt::AltModifier | Qt::ControlModifier,
         {},
         [&] {
             EXPECT_EQ(AppSettings().FlashDebugging, flashing >= 4 ? 0 : flashing + 1);
             EXPECT_EQ(Messages.value(Messages.size() - 1),
                       QStringLiteral("Flashing thumbnails fix mode: ") +
                           QString::number(AppSettings().FlashDebugging));
         }},
        {"Shift+Alt+3 asks and switches advanced logging on",
         Qt::Key_NumberSign,
         Qt::ShiftModifier | Qt::AltModifier,
         {mrYes},
         [&] {
             EXPECT_EQ(Messages.last(),
                       QStringLiteral("Are you sure you want to enable advanced debug logging?"));
             EXPECT_TRUE(AppSettings().LoggingSettings.AdvancedDebugLogging);
         }},
        {"Shift+Alt+3 answered No switches it off",
         Qt::Key_3,
         Qt::ShiftModifier | Qt::AltModifier,
         {mrNo},
         [&] { EXPECT_FALSE(AppSettings().LoggingSettings.AdvancedDebugLogging); }},
        {"Shift+Alt+4 asks for debug preview closure",
         Qt::Key_4,
         Qt::ShiftModifier | Qt::AltModifier,
         {mrNo},
         [&] {
             EXPECT_EQ(Messages.last(),
                       QStringLiteral("Are you sure you want to enable debug preview closure?"));
         }},
        // Moving, pasting and text removal stay off; the commands the player keeps are tested below.
        {"Alt+Down moves no frame", Qt::Key_Down, Qt::AltModifier, {}, [] {}},
        {"Ctrl+V pastes nothing", Qt::Key_V, Qt::ControlModifier, {}, [] {}},
        {"Shift+Ctrl+T removes no text", Qt::Key_T, Qt::ShiftModifier | Qt::ControlModifier, {}, [] {}},
        {"Ctrl+N starts no new project", Qt::Key_N, Qt::ControlModifier, {}, [] {}},
        {"Ctrl+I adds nothing", Qt::Key_I, Qt::ControlModifier, {}, [] {}},
        {"Alt+M moves no frame", Qt::Key_M, Qt::AltModifier, {}, [] {}},
        {"Ctrl+E edits no image", Qt::Key_E, Qt::ControlModifier, {}, [] {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Key == Qt::Key_F5)
            MultimediaLengthCache().SetAudioLength(path(QStringLiteral("song.mp3")), 20);
        if (c.Key == Qt::Key_C)
            GoTo(0);
        Answers = c.Answers;
        QTest::keyClick(Window.get(), c.Key, c.Modifiers);
        QApplication::processEvents();
        // A frame stepped to is read on a worker: the next key meets the frame shown.
        ASSERT_TRUE(RunUntil([&] { return !Session().State().FLoadingFrame; }));
        c.Check();
        EXPECT_FALSE(Viewer->Closed());
        EXPECT_EQ(frameFiles(), frames);
    }
    AppSettings().LoggingSettings.AdvancedDebugLogging = false;
    AppSettings().FlashDebugging = flashing;
    QFile f(frame0);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), frame0Bytes);
}

// The shortcuts of the window's action list run as the player's table gives them: Alt+Left and
// Alt+Right step, Ctrl+B marks a chapter, Ctrl+, and Ctrl+. turn the image file on disk, Delete removes
// the frame after its question, Ctrl+S saves the project, Ctrl+Space switches the hide-all display on
// and, when it is on, leaves it, which ends the player.
TEST_F(ViewerCommandsTest, ActionShortcutsRunAsThePlayersTable)
{
    Start(5, {{QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("True")}});
    const auto key = [this](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(Window.get(), k, modifiers);
        QApplication::processEvents();
        ASSERT_TRUE(RunUntil([&] { return !Session().State().FLoadingFrame; }));
    };
    GoTo(2);
    key(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(Current(), 3);
    key(Qt::Key_Left, Qt::AltModifier);
    key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(Current(), 1);

    // A chapter mark on the frame shown, and off again; none on the first frame.
    const QString second = Session().GetFrameFilename(1);
    key(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(Session().ChapterList(), QStringList{second});
    key(Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(Session().ChapterList().isEmpty());
    GoTo(0);
    // The action's state follows the frame shown once the window waits for the user again.
    auto *chapter = Window->findChild<QAction *>(QStringLiteral("actChapter"));
    ASSERT_TRUE(chapter);
    ASSERT_TRUE(RunUntil([&] { return !chapter->isEnabled(); }));
    key(Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(Session().ChapterList().isEmpty());

    // The image file turned on disk, left then right.
    GoTo(1);
    ASSERT_TRUE(RunUntil([&] { return !Session().State().FLoadingFrame; }));
    EXPECT_EQ(QImage(second).size(), QSize(320, 240));
    key(Qt::Key_Period, Qt::ControlModifier);
    EXPECT_EQ(QImage(second).size(), QSize(240, 320));
    key(Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(QImage(second).size(), QSize(320, 240));

    // Delete asks first: No keeps the frame, Yes removes it.
    Messages.clear();
    Answers = {mrNo};
    key(Qt::Key_Delete);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages.first(), QStringLiteral("Are you sure you want to remove %1 from your project?")
                                    .arg(QFileInfo(second).fileName()));
    EXPECT_EQ(Session().GetFrameCount(), 5);
    Answers = {mrYes};
    key(Qt::Key_Delete);
    EXPECT_EQ(Session().GetFrameCount(), 4);
    EXPECT_EQ(Session().IndexOfFrame(second), -1);
    // Saved as the authoring program saves: the project file lists four frames.
    const QString project = Session().Files().ProjectFileName();
    ASSERT_FALSE(project.isEmpty());
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(readAll(project).contains(QFileInfo(second).fileName().toUtf8()));

    // Undone as the authoring program undoes it, and removed again.
    auto *undo = Window->findChild<QAction *>(QStringLiteral("actUndo"));
    ASSERT_TRUE(undo);
    ASSERT_TRUE(RunUntil([&] { return undo->isEnabled(); }));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Session().GetFrameCount(), 5);
    EXPECT_NE(Session().IndexOfFrame(second), -1);
    GoTo(Session().IndexOfFrame(second));
    auto *remove = Window->findChild<QAction *>(QStringLiteral("actRemove"));
    ASSERT_TRUE(remove);
    ASSERT_TRUE(RunUntil([&] { return remove->isEnabled(); }));
    Answers = {mrYes};
    key(Qt::Key_Delete);
    EXPECT_EQ(Session().GetFrameCount(), 4);

    // The hide-all display on; leaving it ends the player.
    EXPECT_FALSE(Session().State().FHideAll);
    key(Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(RunUntil([&] { return Session().State().FHideAll; }));
    EXPECT_FALSE(Viewer->Closed());
    key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_TRUE(Viewer->Closed());
}

// While the show plays by itself, Alt+Right and Alt+Left step as the frame commands do, Delete removes the
// frame shown after its question, and Ctrl+Space leaves the hide-all display the show plays in, which
// ends the player.
TEST_F(ViewerCommandsTest, ActionShortcutsWhileTheShowPlays)
{
    StartPlaying({});
    ASSERT_TRUE(Viewer->AutomaticPlay());
    QTest::keyClick(Window.get(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(Current(), 1);
    QTest::keyClick(Window.get(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(Current(), 0);
    EXPECT_TRUE(Session().State().FPreviewRunning);
    // Delete removes the frame shown after its question; the show plays on.
    QTest::keyClick(Window.get(), Qt::Key_Right, Qt::AltModifier);
    ASSERT_EQ(Current(), 1);
    const QString shown = Session().GetFrameFilename(1);
    ASSERT_TRUE(RunUntil([&] {
        auto *remove = Window->findChild<QAction *>(QStringLiteral("actRemove"));
        return remove && remove->isEnabled();
    }));
    Messages.clear();
    Answers = {mrYes};
    QTest::keyClick(Window.get(), Qt::Key_Delete);
    EXPECT_EQ(Messages.size(), 1);
    EXPECT_EQ(Session().GetFrameCount(), 2);
    EXPECT_EQ(Session().IndexOfFrame(shown), -1);
    EXPECT_TRUE(Session().State().FPreviewRunning);
    ASSERT_TRUE(Session().State().FHideAll);
    QTest::keyClick(Window.get(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_TRUE(Viewer->Closed());
}

// Shift+Ctrl+T on a photo page asks, then turns the frame back into its photo.
TEST_F(ViewerCommandsTest, RemoveTextKeyTurnsAPhotoPageBackIntoItsPhoto)
{
    const QString folder = path(QStringLiteral("show"));
    QDir().mkpath(folder);
    QStringList files;
    for (const char *name : {"a", "b"}) {
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        files << folder + QStringLiteral("/%1.jpg").arg(QLatin1String(name));
        ASSERT_TRUE(picture.save(files.last(), "JPG"));
    }
    const QString page = folder + QStringLiteral("/b.kvg");
    writeAll(page, "[Page_Style]\r\nSourceFile=" + files.at(1).toUtf8() + "\r\n[PageInfo]\r\nItems=0\r\n");
    InstallPageServices(); // as the player does at start: a page tells its photo
    StartFiles({files.at(0), page});
    GoTo(1);
    auto *removeText = Window->findChild<QAction *>(QStringLiteral("actRemoveText"));
    ASSERT_TRUE(removeText);
    ASSERT_TRUE(RunUntil([&] { return removeText->isEnabled(); }));
    Messages.clear();
    Answers = {mrYes};
    QTest::keyClick(Window.get(), Qt::Key_T, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(Messages, QStringList{QStringLiteral(
                            "Are you sure you want to remove all text and clip art from the file, b.jpg?")});
    EXPECT_EQ(Session().GetFrameFilename(1), files.at(1));
    EXPECT_FALSE(Viewer->Closed());
}

// Ctrl+T opens the page editor of the player's build: no style templates, and its commands that need an
// object's dialog add nothing and open no dialog; the page stays empty, and Cancel inserts no frame.
TEST_F(ViewerCommandsTest, TitleFrameOpensThePageEditorWithoutItsObjectDialogs)
{
    SelectProgramRole(TProgramRole::Player);
    const auto authoring = qScopeGuard([] { SelectProgramRole(TProgramRole::Authoring); });
    Start(3, {});
    // Any other window that comes up is noted and closed.
    QStringList others;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&others] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && !dynamic_cast<TdlgTitlePageEditor *>(modal)) {
            others << QString::fromLatin1(modal->metaObject()->className());
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        }
    });
    watch.start(20);
    int opened = 0;
    std::size_t before = 0;
    std::size_t after = 1;
    WhenModal<TdlgTitlePageEditor>([&](TdlgTitlePageEditor &editor) {
        ++opened;
        EXPECT_TRUE(editor.cmbStyleTemplate->Items().isEmpty())
            << editor.cmbStyleTemplate->Items().join(u',').toStdString();
        before = editor.EditFrame().CollectPageObjects(false).size();
        for (QAction *command : {editor.tbiAddText, editor.tbiAddShape, editor.tbiAddClipArt,
                                 editor.tbiAddImage, editor.tbiBackground, editor.tbiHelp})
            command->trigger();
        after = editor.EditFrame().CollectPageObjects(false).size();
        editor.reject();
    });
    QTest::keyClick(Window.get(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(others.isEmpty()) << others.join(u',').toStdString();
    EXPECT_EQ(Session().GetFrameCount(), 3);
    EXPECT_FALSE(Viewer->Closed());
}

// Ctrl+F4 empties the project as the authoring program does, with no start-up dialog and, although a
// frame was removed, without asking to save it; the player stays with nothing to show, and Escape ends
// it.
TEST_F(ViewerCommandsTest, CloseProjectEmptiesTheShow)
{
    // As the player program runs.
    SelectProgramRole(TProgramRole::Player);
    const auto authoring = qScopeGuard([] { SelectProgramRole(TProgramRole::Authoring); });
    Start(3, {});
    auto *remove = Window->findChild<QAction *>(QStringLiteral("actRemove"));
    ASSERT_TRUE(remove);
    ASSERT_TRUE(RunUntil([&] { return remove->isEnabled(); }));
    Answers = {mrYes};
    QTest::keyClick(Window.get(), Qt::Key_Delete);
    ASSERT_EQ(Session().GetFrameCount(), 2);
    Messages.clear();
    QTest::keyClick(Window.get(), Qt::Key_F4, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(Session().GetFrameCount(), 0);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
    EXPECT_FALSE(Viewer->Closed());
    // The steps find nothing to show.
    QTest::keyClick(Window.get(), Qt::Key_Right);
    QTest::keyClick(Window.get(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_FALSE(Viewer->Closed());
    QTest::keyClick(Window.get(), Qt::Key_Escape);
    EXPECT_TRUE(Viewer->Closed());
}

// The rotate gestures turn the image file shown on disk.
TEST_F(ViewerCommandsTest, RotateGesturesTurnTheImageFile)
{
    Start(3, {});
    GoTo(1);
    ASSERT_TRUE(RunUntil([&] { return !Session().State().FLoadingFrame; }));
    const QString file = Session().GetFrameFilename(1);
    const QPoint o(200, 200);
    auto at = [o](int x, int y) { return o + QPoint(x, y); };
    Draw({at(20, 100), at(20, 60), at(40, 40), at(80, 40), at(100, 60), at(100, 100)}); // U9R3D
    EXPECT_EQ(QImage(file).size(), QSize(240, 320));
    ASSERT_TRUE(RunUntil([&] { return !Session().State().FLoadingFrame; }));
    Draw({at(100, 100), at(100, 60), at(80, 40), at(40, 40), at(20, 60), at(20, 100)}); // U7L1D
    EXPECT_EQ(QImage(file).size(), QSize(320, 240));
    EXPECT_EQ(Current(), 1);
    EXPECT_FALSE(Viewer->Closed());
}

// The window's own routines write their lines into the player's debug log, not the program's log.
TEST_F(ViewerCommandsTest, WindowRoutinesLogToThePlayersDebugLog)
{
    const QString programLog = GetLogFileName(AppSettings().LoggingSettings, 5);
    QFile::remove(programLog);
    QFile::remove(ViewerDebugLogFile());
    Debug = true;
    Start(3, {});
    EXPECT_TRUE(readAll(ViewerDebugLogFile()).contains("[DoFullScreen]"));
    EXPECT_FALSE(QFile::exists(programLog) && readAll(programLog).contains("[DoFullScreen]"));
}

// While the show plays by itself, Left and the pop-up's "Previous Frame" go back one frame every time, late
// in a frame's display time too: the frame stepped to gets its own time (what was timed for the frame
// left behind, its timer or its motion effect's end, never moves the show on), with and without effects.
TEST_F(ViewerCommandsTest, PreviousFrameGoesBackEveryTimeWhileTheShowPlays)
{
    constexpr int DisplaySeconds = 3;
    for (const int effect : {-1, 0}) { // none, and the first named motion effect
        SCOPED_TRACE(effect);
        Start(8,
              {{QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("False")},
               {QStringLiteral("SlideshowLooping"), QStringLiteral("2")}},
              DisplaySeconds, effect);
        ASSERT_TRUE(Viewer->AutomaticPlay());
        // To the last frame as the user steps there, which ends what was timed for each frame passed.
        for (int step = 0; step < 7; ++step)
            QTest::keyClick(Window.get(), Qt::Key_Right);
        ASSERT_EQ(Current(), 7);
        const std::function<void()> steps[] = {
            [&] { QTest::keyClick(Window.get(), Qt::Key_Left); },
            [&] {
                QAction *previous = MenuItem(QStringLiteral("Previous Frame"));
                ASSERT_TRUE(previous);
                previous->trigger();
                QApplication::processEvents(); // the menu's command runs after its signal
                if (QMenu *menu = Viewer->SlideshowMenu())
                    menu->close();
            },
        };
        for (int expected = 6; expected >= 4; --expected) {
            SCOPED_TRACE(expected);
            // Late in the frame shown: its own time runs out soon after the step.
            RunFor(DisplaySeconds * 1000 * 2 / 3);
            ASSERT_EQ(Current(), expected + 1);
            steps[expected % 2]();
            EXPECT_EQ(Current(), expected);
            RunFor(DisplaySeconds * 1000 / 2); // past the old frame's end, which must not end the new one
            EXPECT_EQ(Current(), expected);
            EXPECT_TRUE(Session().State().FPreviewRunning);
        }
        EXPECT_FALSE(Viewer->Closed());
        Viewer.reset();
        Window.reset();
    }
}
// Restart and Home while the show plays: the first frame gets its whole time, the time left of the
// frame the user came from does not end it.
TEST_F(ViewerCommandsTest, RestartAndHomeGiveTheFirstFrameItsWholeTime)
{
    constexpr int DisplaySeconds = 6;
    const std::function<void()> restarts[] = {
        [&] { QTest::keyClick(Window.get(), Qt::Key_Home); },
        [&] { Viewer->RunCommand(TViewerCommand::Restart); },
    };
    for (const auto &restart : restarts) {
        Start(4,
              {{QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("False")},
               {QStringLiteral("SlideshowLooping"), QStringLiteral("2")}},
              DisplaySeconds);
        ASSERT_TRUE(Viewer->AutomaticPlay());
        QTest::keyClick(Window.get(), Qt::Key_Right);
        QTest::keyClick(Window.get(), Qt::Key_Right);
        ASSERT_EQ(Current(), 2);
        // Late in frame 3: its own time runs out soon after the restart.
        RunFor(DisplaySeconds * 1000 * 2 / 3);
        ASSERT_EQ(Current(), 2);
        restart();
        EXPECT_EQ(Current(), 0);
        // Past frame 3's end (its transition in and its time), which must not end frame 1.
        RunFor(DisplaySeconds * 1000 * 2 / 3);
        EXPECT_EQ(Current(), 0);
        EXPECT_TRUE(Session().State().FPreviewRunning);
        Viewer.reset();
        Window.reset();
    }
}

} // namespace
} // namespace vtl::test
