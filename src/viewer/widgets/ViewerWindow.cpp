#include "viewer/widgets/ViewerWindow.h"

#include "editor/CommandLine.h"
#include "editor/FullScreen.h"
#include "editor/KeyMap.h"
#include "editor/MainSession.h"
#include "editor/Preview.h"
#include "editor/PreviewCommands.h"
#include "editor/SessionDetails.h"
#include "editor/widgets/FullScreenWindow.h"
#include "editor/widgets/MainActions.h"
#include "editor/widgets/MainMediaPanel.h"
#include "editor/widgets/MainPreviewCommands.h"
#include "editor/widgets/MainToolCommands.h"
#include "editor/widgets/MainWindow.h"
#include "editor/widgets/PreviewImageView.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "model/ProjectCaches.h"
#include "model/ProjectTypes.h"
#include "model/VanteloIO.h"
#include "output/widgets/MMDisplay2.h"
#include "platform/Dialogs.h"
#include "platform/IniFiles.h"
#include "platform/OutsideFile.h"
#include "render/TransitionEffects.h"
#include "render/widgets/ImageView.h"
#include "utility/FileRoutine.h"
#include "utility/Mixer.h"
#include "utility/ThumbnailLayout.h"
#include "utility/widgets/DialogUtils.h"
#include "viewer/MediaLookup.h"
#include "viewer/PageTransparency.h"
#include "viewer/widgets/MenuPageWindow.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRandomGenerator>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWindow>
#include <cstdlib>

namespace vtl {

namespace {

// A click moves no more than this in either direction between press and release.
constexpr int ClickTolerance = 2;
// Clicks this near the navigation buttons are theirs.
constexpr int OverlayMargin = 20;
// In the screen saver a move beyond this ends it.
constexpr int SaverEndDistance = 100;
// The step note's distance from the top of the picture, in line with the navigation buttons.
constexpr int StepHintTop = 5;

constexpr std::array<TNavigationButton, 8> NavigationButtons = {
    TNavigationButton::Close,         TNavigationButton::NextChapter,     TNavigationButton::NextFrame,
    TNavigationButton::PreviousFrame, TNavigationButton::PreviousChapter, TNavigationButton::Email,
    TNavigationButton::WebPage,       TNavigationButton::Print,
};

QIcon NavigationIcon(int index)
{
    const QPixmap picture = QPixmap::fromImage(NavigationButtonPicture(index));
    QIcon icon;
    icon.addPixmap(picture, QIcon::Normal);
    icon.addPixmap(picture, QIcon::Disabled);
    return icon;
}

TViewerHooks CompleteHooks(TViewerHooks hooks, const QString &programFolder)
{
    if (!hooks.OpenUrl)
        hooks.OpenUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    if (!hooks.BrowseForProject)
        hooks.BrowseForProject = [programFolder] {
            QString file;
            ShowOpenDialog(
                QStringLiteral("Select a Project"),
                QStringLiteral(
                    "Projects and Video Files|*.vtl;*.vantelo;*.VanteloMenu;*.avi;*.flic;*.fli;*.flc;"
                    "*.mpg;*.mpeg;*.mpe;*.m1v;*.m2v;*.wmv;*.flv;*.mov;*.qt;*.mp4;*.rm;*.m2ts;*.mts;"
                    "*.mod;*.3gp|"
                    "DVD Vantelo Slideshow Project|*.vtl;*.vantelo|"
                    "Windows Audio Video Interleaved|*.avi|"
                    "Autodesk FLIC/FLIC-Pro|*.flic;*.fli;*.flc|"
                    "Moving Pictures Expert Group|*.mpg;*.mpeg;*.mpe;*.m1v;*.m2v;*.mod|"
                    "MPEG4 Video|*.mp4|"
                    "QuickTime Movie|*.mov;*.qt|"
                    "Flash Video|*.flv|"
                    "Real Media|*.rm"),
                programFolder, file, QString());
            return file;
        };
    if (!hooks.ShowMenu)
        hooks.ShowMenu = [](const QString &menuFile) {
            TMenuPageWindow menu(menuFile);
            // Full screen from its first show: a dialog already shown when exec() runs is not modal.
            menu.setWindowState(menu.windowState() | Qt::WindowFullScreen);
            menu.exec();
            return menu.ChosenLink();
        };
    if (!hooks.Draw)
        hooks.Draw = [](int count) { return static_cast<int>(QRandomGenerator::global()->bounded(count)); };
    return hooks;
}

} // namespace

TViewerWindow::TViewerWindow(TfrmMain &window, TViewerStart start, QString programFolder, TViewerHooks hooks,
                             QObject *parent)
    : QObject(parent)
    , FWindow(window)
    , FStart(std::move(start))
    , FProgramFolder(std::move(programFolder))
    , FHooks(CompleteHooks(std::move(hooks), FProgramFolder))
{
    if (!FHooks.Print)
        FHooks.Print = [this](const QImage &picture) { FWindow.ToolCommands().RunPrintDialog(picture); };
    TMainSession &session = FWindow.Session();
    // The player reads the authoring program's settings and writes only its own group.
    session.Settings().OwnKey = ViewerRegistryKey;
    session.SetUsageTipsDisabled(true);
    // Media are looked up beside the project; what is missing is left out.
    TProjectLoadHooks load;
    load.LocateMediaFile = [](const QString &stored, const QString &folder) {
        return LocateMediaFile(stored, folder);
    };
    load.SkipMissingMedia = true;
    load.ProjectRead = [this](const QString &file) { ApplyProjectSettings(file); };
    session.Files().SetLoadHooks(std::move(load));

    // The run's end never restores the editing layout (the window closes instead).
    TPreviewActionHooks &preview = FWindow.PreviewHooks();

    // Each frame shown during automatic play hides the pointer; the step buttons follow the frame.
    preview.OnPreviewStateChanged = [this] { FrameShown(); };
    // The end of automatic play is the player's (EndOfShow): the show stays full screen on its last
    // picture meanwhile, under the question whether to replay.
    preview.HoldRunEnd = true;
    // The show's full-screen view is left only by closing the player: a run that stops (for the menu,
    // another show or the close) leaves the window on its picture, never on the editing layout.
    preview.OnEnableHideAllMode = [enable = std::move(preview.OnEnableHideAllMode)](bool on) {
        if (on && enable)
            enable(on);
    };
    // A page of a PC slideshow revealed with a transparent transition: its objects come in alone,
    // cut out by the transparency picture written beside it.
    preview.OnLoadRevealTransparency = [](const QString &frameFile, QSize viewSize) {
        return LoadPageTransparencyImage(frameFile, viewSize.width(), viewSize.height(), QString(),
                                         WorkBitmap());
    };
    // Stepping by hand, the end of the shown frame's video moves on to the next frame.
    TMainMediaPanel &media = FWindow.MediaPanel();
    TMediaPanelHooks mediaHooks = media.Hooks();
    mediaHooks.StillVideoEnded = [this, &media] {
        if (!FClosed && media.MMPanel && media.MMPanel->FileName == FWindow.Session().State().FCurrentFile)
            AdvanceFrame(false);
    };
    // A clip played on its own that cannot be played keeps its message on the screen until the user
    // ends the player, as a file that cannot be opened does.
    FVideoLoadError = mediaHooks.VideoLoadError;
    mediaHooks.VideoLoadError = [this](const QString &file, const QString &text) {
        if (!FLoneClip.isEmpty() && file == FLoneClip)
            FLoneClipFailed = true;
        if (FVideoLoadError)
            FVideoLoadError(file, text);
    };
    media.SetHooks(std::move(mediaHooks));
    session.Details().SetCaptionBase(ViewerApplicationTitle);
    // The window's own routines write the player's debug log.
    session.SetSlideshowLogSink([this](const QString &routine, const QString &text) { Log(routine, text); });
    FClock.start();
    CreateNavigationButtons();
    CreateStepHint();

    FWindow.setWindowTitle(ViewerApplicationTitle);
    FWindow.menuBar()->hide();
    FWindow.statusBar()->hide();
    for (QToolBar *bar : FWindow.findChildren<QToolBar *>())
        bar->hide();
    QPalette black = FWindow.palette();
    black.setColor(QPalette::Window, Qt::black);
    FWindow.setPalette(black);
    qApp->installEventFilter(this);
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &TViewerWindow::Idle);
}

TViewerWindow::~TViewerWindow()
{
    qApp->removeEventFilter(this);
    FWindow.Session().SetSlideshowLogSink(nullptr);
    FWindow.FullScreen().OnArrangeOverlayButtons = nullptr;
    FWindow.PreviewHooks().OnPreviewStateChanged = nullptr;
    FWindow.PreviewHooks().HoldRunEnd = false;
    FWindow.PreviewHooks().OnLoadRevealTransparency = nullptr;
    TMediaPanelHooks mediaHooks = FWindow.MediaPanel().Hooks();
    mediaHooks.StillVideoEnded = nullptr;
    mediaHooks.VideoLoadError = std::move(FVideoLoadError);
    FWindow.MediaPanel().SetHooks(std::move(mediaHooks));
    delete FPopup;
}

void TViewerWindow::CreateNavigationButtons()
{
    TFullScreenWindow &fullScreen = FWindow.FullScreen();
    // The window's overlay images become the player's.
    const std::array<QToolButton *, 8> own = fullScreen.OverlayButtons();
    for (std::size_t i = 0; i < FButtons.size(); ++i) {
        QToolButton *button = own[i];
        QObject::disconnect(button, &QToolButton::clicked, &fullScreen, nullptr);
        // The player's pictures carry their own look: no plate behind them.
        button->setAutoFillBackground(false);
        button->setPalette(QPalette());
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setIconSize(QSize(NavigationPictureSize, NavigationPictureSize));
        button->setFixedSize(NavigationPictureSize, NavigationPictureSize);
        const TNavigationButton which = NavigationButtons[i];
        button->setIcon(NavigationIcon(NavigationPictureIndex(which, true)));
        connect(button, &QToolButton::clicked, this, [this, which] {
            const bool ten = FClickModifiers & Qt::ShiftModifier;
            if (which == TNavigationButton::NextFrame)
                ShowNextFrame(ten);
            else if (which == TNavigationButton::PreviousFrame)
                ShowPreviousFrame(ten);
            else
                RunCommand(NavigationButtonCommand(which));
            if (!FClosed)
                UpdateNavigationButtons();
        });
        FButtons[i] = button;
    }
    fullScreen.OnArrangeOverlayButtons = [this](bool onlyIfVisible) {
        ArrangeNavigationButtons(onlyIfVisible);
    };
}

void TViewerWindow::CreateStepHint()
{
    // A show that waits for steps says so: without it the first frame looks like a player that hangs.
    FStepHint = new QLabel(StepHintText, FWindow.FullScreen().OverlayParent());
    FStepHint->setObjectName(QStringLiteral("lblStepHint"));
    FStepHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    FStepHint->setFocusPolicy(Qt::NoFocus);
    QFont font = FStepHint->font();
    font.setPointSize(12);
    FStepHint->setFont(font);
    FStepHint->setStyleSheet(QStringLiteral(
        "QLabel { color: white; background-color: rgba(0, 0, 0, 170); border: 1px solid rgba(255, 255, "
        "255, 160); border-radius: 8px; padding: 6px 14px; }"));
    FStepHint->hide();
}

void TViewerWindow::PlaceStepHint(QWidget *parent)
{
    if (FStepHint->parentWidget() != parent) {
        const bool shown = !FStepHint->isHidden();
        FStepHint->setParent(parent);
        FStepHint->setVisible(shown);
    }
    FStepHint->adjustSize();
    FStepHint->move((parent->width() - FStepHint->width()) / 2, StepHintTop);
    FStepHint->raise();
}

void TViewerWindow::ArrangeNavigationButtons(bool onlyIfVisible)
{
    if (onlyIfVisible && NavigationButton(TNavigationButton::Close)->isHidden())
        return;
    QWidget *parent = FWindow.FullScreen().OverlayParent();
    const TViewerPlayState state = PlayState();
    const auto placed =
        vtl::ArrangeNavigationButtons(parent->width(), NavigationPictureSize, state, FSettings);
    for (const TNavigationPlacement &place : placed) {
        QToolButton *button = NavigationButton(place.Button);
        if (button->parentWidget() != parent)
            button->setParent(parent);
        button->move(place.TopLeft);
        button->setVisible(place.Visible);
        button->raise();
    }
    PlaceStepHint(parent);
    UpdateNavigationButtons();
}

void TViewerWindow::UpdateNavigationButtons()
{
    const TNavigationEnabled enabled = NavigationButtonsEnabled(PlayState());
    const std::pair<TNavigationButton, bool> steps[] = {
        {TNavigationButton::PreviousFrame, enabled.Previous},
        {TNavigationButton::PreviousChapter, enabled.Previous},
        {TNavigationButton::NextFrame, enabled.Next},
        {TNavigationButton::NextChapter, enabled.Next},
    };
    for (const auto &[which, on] : steps) {
        QToolButton *button = NavigationButton(which);
        if (button->isEnabled() == on && !button->icon().isNull())
            continue;
        button->setEnabled(on);
        button->setIcon(NavigationIcon(NavigationPictureIndex(which, on)));
    }
    for (const TNavigationButton which : NavigationButtons)
        NavigationButton(which)->setToolTip(NavigationButtonHint(which, FSettings));
}

void TViewerWindow::FrameShown()
{
    if (FClosed)
        return;
    if (FAutomatic && FWindow.Session().State().FPreviewRunning) {
        FPointerTrail.Reset();
        SetPointerHidden(true);
    }
    ArrangeNavigationButtons(true);
}

void TViewerWindow::SetPointerHidden(bool hidden)
{
    FWindow.PreviewView().SetCursorHidden(hidden);
    if (TMMDisplay2 *panel = FWindow.MediaPanel().MMPanel) {
        if (hidden)
            panel->setCursor(Qt::BlankCursor);
        else
            panel->unsetCursor();
    }
}

void TViewerWindow::Log(const QString &routine, const QString &text)
{
    if (FStart.Debug || AppSettings().LoggingSettings.AdvancedDebugLogging)
        AppendViewerDebugLog(routine, text);
}

bool TViewerWindow::CoversTheScreen() const
{
    return FStart.Mode == TScreenSaverMode::Show && FStart.ParentWindow == 0;
}

void TViewerWindow::CoverTheScreen()
{
    if (!CoversTheScreen())
        return;
    if (const QScreen *screen = FWindow.screen(); screen && FWindow.geometry() != screen->geometry())
        FWindow.setGeometry(screen->geometry());
}

void TViewerWindow::Show()
{
    if (CoversTheScreen()) {
        // A saver covers the screen by itself, above every window: there may be no window manager to
        // make a full-screen window of it, nor to give it the pointer and the keyboard.
        FWindow.setWindowFlags(FWindow.windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::X11BypassWindowManagerHint);
    }
    // Only the show's view from the start: the messages and questions before a show plays stand over
    // it, never over the editing layout.
    FWindow.FullScreen().ShowFullScreenLayout(QRect());
    FWindow.showFullScreen();
    CoverTheScreen();
    // The settings are read now. The player's tables compose DVD frames for the TV set's pixels, and
    // its own settings group records the switch that way.
    AppSettings().AdvancedOptions.AdjustDVDResolutionForTVPixels = true;
    QTimer::singleShot(0, this, &TViewerWindow::ChooseWhatToPlay);
}

void TViewerWindow::ApplyProjectSettings(const QString &projectFile)
{
    TMemIniFile ini(projectFile);
    TMainSession &session = FWindow.Session();
    TakeStoredMediaLengths(ini, session.FrameList().Items(), session.MusicList());
    const bool playMusic = FSettings.PlayMusic;
    FSettings = ReadViewerSettings(ini);
    FSettings.PlayMusic = playMusic;
    const TViewerPlaybackValues values = PlaybackValuesOf(FSettings);
    AppSettings().AccuratePreviewTiming = values.AccurateTiming;
    AppSettings().MotionEffectZoomInLevel = values.MotionEffectMaxZoom;
    AppSettings().VideoDisplaySize = values.VideoDisplaySize;
    AppSettings().AdvancedOptions.SlideshowPreviewQuality = values.PreviewQuality;
    // The project's record is the player's current one: its buttons and the values stored at exit.
    AppSettings().ViewerDefaults = FSettings;
}

void TViewerWindow::ChooseWhatToPlay()
{
    if (FClosed)
        return;
    const bool saver = IsScreenSaverMode(FStart.Mode);
    if (saver && FStart.Mode != TScreenSaverMode::Show)
        return;
    if (FStart.TitlePageRefused)
        MessageDlg(TitlePageStartMessage, TMsgDlgType::mtInformation, mbOK);
    QString pick;
    if (saver) {
        const TScreenSaverSettings list = LoadScreenSaverSettings();
        pick = PickRandomScreenSaverProject(list, FHooks.Draw);
        FPlayMusic = list.PlayMusic;
    }
    TPlayChoice choice = vtl::ChooseWhatToPlay(FStart.Files, pick, saver, FProgramFolder);
    Log(QStringLiteral("ChooseWhatToPlay"), QStringLiteral("File: ") + choice.File);
    if (choice.Kind == TPlayKind::Nothing) {
        // The player and the saver alike offer to browse for something to show.
        if (MessageDlg(BrowseQuestion, TMsgDlgType::mtError, mbYes | mbNo) == mrYes) {
            choice.File = FHooks.BrowseForProject();
            choice.Kind = KindOfFile(choice.File);
        }
        if (choice.Kind == TPlayKind::Nothing) {
            CloseViewer();
            return;
        }
    }
    Play(choice);
}

void TViewerWindow::OpenProject()
{
    // A cancelled choice leaves the show as it is.
    TPlayChoice choice;
    choice.File = FHooks.BrowseForProject();
    choice.Kind = KindOfFile(choice.File);
    if (FClosed || choice.Kind == TPlayKind::Nothing)
        return;
    Log(QStringLiteral("OpenProject"), QStringLiteral("File: ") + choice.File);
    StopAutomaticPlay();
    // What was chosen replaces the menu of the show left.
    FMultishow = TVtlViewerMultishowSettings();
    FStepHint->hide();
    Play(choice);
}

void TViewerWindow::Play(const TPlayChoice &choice)
{
    const bool saver = IsScreenSaverMode(FStart.Mode);
    FLoneClip.clear();
    FLoneClipFailed = false;
    switch (choice.Kind) {
    case TPlayKind::Menu:
        FMultishow.MenuFile = choice.File;
        if (!ShowMultishowMenu())
            CloseViewer();
        return;
    case TPlayKind::Project:
        if (!PlayProject(choice.File, false, saver ? FPlayMusic : true))
            CloseViewer();
        return;
    case TPlayKind::Video:
        // Played in the player, the window closes at the video's end; handed on, at once.
        if (!PlayVideo(choice.File, false) || FHooks.OpenVideo)
            CloseViewer();
        return;
    default:
        // The error is shown and the empty window stays: the user may open something else.
        MessageDlg(UnknownFileTypeText + choice.File, TMsgDlgType::mtError, mbOK);
        return;
    }
}

namespace {

// A show of the one video, played once without steps or buttons; written into the private
// temporary folder under a name the folder keeps for its clean-up, so that the folder goes at the end
// of the run (the video keeps its place: a stored path that exists is taken as it stands).
QString WriteVideoShow(const QString &video)
{
    const QString file = GetTempFilePath(QStringLiteral("VideoShow.vtl"));
    if (file.isEmpty())
        return {};
    TVtlProjectContents contents;
    TVtlFrameRecords frames;
    const QString path = QFileInfo(video).absoluteFilePath();
    contents.Frames << path;
    frames.AddFileRecord(path, MakeFileRecord(path, QString(), -1, MakeFrameMotionEffect(-1, {}, {}, 0),
                                              MakeFrameTransition(0, 0, false), {}, {}));
    TVtlProject &project = contents.Project;
    SetDefaultProjectSettings(project);
    project.Title = QFileInfo(video).completeBaseName();
    project.FadeInOutDuration = 0;
    project.TransitionDuration = 0;
    project.MotionEffects.clear();
    project.Transitions.clear();
    project.UseVideoSoundTrack = true;
    project.Background = MakeBackground(0, 0, QString());
    project.FrameCaptions.SetCaptionType(TCaptionType::None);
    try {
        SaveVtlProjectFile(file, contents, frames, nullptr);
        TMemIniFile ini(file);
        const QString viewer = QStringLiteral("Viewer");
        ini.WriteString(viewer, QStringLiteral("SlideshowLooping"), QStringLiteral("0"));
        ini.WriteString(viewer, QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("False"));
        ini.WriteString(viewer, QStringLiteral("SlideshowNavigationToolbar"), QStringLiteral("False"));
        ini.WriteString(viewer, QStringLiteral("VideoDisplaySize"), QStringLiteral("0"));
        ini.UpdateFile();
    } catch (const std::exception &) {
        return {};
    }
    return file;
}

} // namespace

bool TViewerWindow::PlayVideo(const QString &file, bool fromMenu)
{
    bool played = false;
    QString refusal;
    if (FHooks.OpenVideo) {
        played = FHooks.OpenVideo(file, FStart.VideoPlacement);
    } else if (refusal = PlayedFileRefusal(file); !refusal.isEmpty()) {
        // A FIFO, a device or a folder named as a video is told for what it is: no player reads it.
    } else {
        // In the player's own window: full screen, or a window filling the screen's work area.
        const QString show = WriteVideoShow(file);
        // From a menu the show's finish action follows whatever became of the clip.
        FLoneClip = fromMenu ? QString() : QFileInfo(file).absoluteFilePath();
        FLoneClipFailed = false;
        played = !show.isEmpty() && PlayProject(show, fromMenu, true);
        if (played && FStart.VideoPlacement == TVideoPlacement::Normal) {
            FWindow.showNormal();
            FWindow.showMaximized();
        }
    }
    if (!played)
        MessageDlg(QStringLiteral("Error encountered displaying your video.") +
                       (refusal.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + refusal),
                   TMsgDlgType::mtInformation, mbOK);
    return played;
}

bool TViewerWindow::PlayProject(const QString &file, bool fromMenu, bool playMusic)
{
    if (file.isEmpty()) {
        MessageDlg(SlideshowNotFoundText, TMsgDlgType::mtError, mbOK);
        return false;
    }
    if (fromMenu && KindOfFile(file) == TPlayKind::Video) {
        // A menu's slideshow folder holding a video: it plays, and its finish action follows.
        if (FHooks.OpenVideo) {
            (void)PlayVideo(file, true);
            return ShowMultishowMenu();
        }
        return PlayVideo(file, true);
    }
    TMainSession &session = FWindow.Session();
    FPlayMusic = playMusic;
    // The screen saver keeps the music of a show off when asked.
    session.Music().SetSilent(IsScreenSaverMode(FStart.Mode) && !FPlayMusic);
    session.Files().LoadProjectFile(file, false, false);
    // The display time of the command line stands for the project's own default.
    if (FStart.Delay > 0 && !fromMenu)
        session.Project().DefaultDelay = FStart.Delay;
    if (session.GetFrameCount() == 0) {
        MessageDlg(QFileInfo(file).fileName() + NotValidSlideshowText, TMsgDlgType::mtInformation, mbOK);
        return false;
    }
    if (IsScreenSaverMode(FStart.Mode)) {
        FSettings.SlideshowLooping = 2;
        FSettings.SlideshowManualAdvanced = false;
        FSettings.SlideshowNavigationToolbar = false;
        FSettings.PlayMusic = playMusic;
    }
    if (fromMenu) {
        TFinishAction action = TFinishAction::NextSlideshow;
        if (!FMultishow.PlayAll) {
            // A menu file that can no longer be read gives the default finish action.
            try {
                const TMemIniFile menu(FMultishow.MenuFile);
                action = ReadFinishAction(menu, FMultishow.SelectedSlideshow);
            } catch (const std::exception &) {
                const TMemIniFile none{QString()};
                action = ReadFinishAction(none, FMultishow.SelectedSlideshow);
            }
        }
        FSettings.SlideshowLooping = LoopingAfterFinishAction(action, FSettings.SlideshowLooping);
    }
    StartSlideshow(FSettings.SlideshowManualAdvanced);
    return true;
}

void TViewerWindow::StartSlideshow(bool manual)
{
    TMainSession &session = FWindow.Session();
    TMainSessionState &state = session.State();
    FManual = manual;
    FPointerTrail.Reset();
    if (manual) {
        FAutomatic = false;
        state.FFullScreen = true;
        state.FHideAll = false;
        FWindow.FullScreen().Logic().DoFullScreen(true, false);
        session.GoToFrame(0);
        FWindow.ShowCurrentFrame(true, false);
        session.Music().PlayBGMusic(TMusicStart::FirstTrack);
    } else {
        session.GoToFrame(0);
        FWindow.Preview().State().FLoopPreview = FSettings.SlideshowLooping == 2;
        FAutomatic = true;
        FWindow.Preview().ActivateSlideshow(true, true);
    }
    // Until the user's first step the show tells how to step.
    FStepHint->setVisible(manual);
    ArrangeNavigationButtons(false);
    if (CoversTheScreen()) {
        CoverTheScreen();
        // Every key and move of the pointer is the saver's, wherever the pointer is.
        FWindow.grabKeyboard();
        FWindow.grabMouse();
    }
    emit ShowStarted();
}

bool TViewerWindow::ShowMultishowMenu()
{
    if (FMultishow.MenuFile.isEmpty())
        return false;
    // Only a regular menu file of text size is shown: a FIFO would block the menu, a huge file flood it.
    QString error;
    if (!CheckOutsideFile(FMultishow.MenuFile, MaxTextFileBytes, error)) {
        MessageDlg(QStringLiteral("The menu cannot be shown: ") + error, TMsgDlgType::mtError, mbOK);
        return false;
    }
    FMenuShowing = true;
    FMultishow.SelectedSlideshow = 0;
    StopAutomaticPlay();
    const int link = FHooks.ShowMenu(FMultishow.MenuFile);
    FMenuShowing = false;
    if (link == 0 || link == ExitLink)
        return false;
    FMultishow.PlayAll = link == PlayAllLink;
    FMultishow.SelectedSlideshow = FMultishow.PlayAll ? 1 : link;
    return PlayProject(SlideshowProjectFile(FMultishow), true, true);
}

void TViewerWindow::Idle()
{
    if (FClosed || !FAutomatic || FMenuShowing)
        return;
    if (FWindow.Session().State().FPreviewRunning && !FWindow.Preview().State().FHeldAtEnd)
        return;
    // Automatic play has reached its end, or stopped by itself.
    FAutomatic = false;
    QTimer::singleShot(0, this, &TViewerWindow::EndOfShow);
}

void TViewerWindow::EndOfShow()
{
    if (FClosed)
        return;
    if (FLoneClipFailed) {
        // The clip's message stays over the show held at its end; Escape or the close ends the player.
        Log(QStringLiteral("StopOrReplaySlideshow"), QStringLiteral("Held: the video cannot be played"));
        return;
    }
    TEndOfShow action = EndOfShowAction(FSettings.SlideshowLooping);
    Log(QStringLiteral("StopOrReplaySlideshow"), QStringLiteral("Action: %1").arg(static_cast<int>(action)));
    if (action == TEndOfShow::Ask)
        action = AfterReplayQuestion(MessageDlg(ReplayQuestion, TMsgDlgType::mtConfirmation, mbYes | mbNo) ==
                                         mrYes,
                                     !FMultishow.MenuFile.isEmpty());
    switch (action) {
    case TEndOfShow::Replay:
        StartSlideshow(false);
        return;
    case TEndOfShow::NextSlideshow:
        if (AdvanceToNextSlideshow(FMultishow)) {
            StopAutomaticPlay();
            if (!PlayProject(SlideshowProjectFile(FMultishow), true, true))
                CloseViewer();
            return;
        }
        [[fallthrough]];
    case TEndOfShow::ShowMenu:
        if (!ShowMultishowMenu())
            CloseViewer();
        return;
    default:
        CloseViewer();
        return;
    }
}

void TViewerWindow::StopAutomaticPlay()
{
    FAutomatic = false;
    // Also a show held at its end.
    if (FWindow.Session().State().FPreviewRunning)
        FWindow.StopPreview();
}

void TViewerWindow::CloseViewer()
{
    if (FClosed)
        return;
    FClosed = true;
    FAutomatic = false;
    if (CoversTheScreen()) {
        FWindow.releaseMouse();
        FWindow.releaseKeyboard();
    }
    FWindow.CloseWindow();
    emit ViewerClosed();
}

void TViewerWindow::Exit()
{
    if (!FMultishow.MenuFile.isEmpty()) {
        if (!ShowMultishowMenu())
            CloseViewer();
        return;
    }
    CloseViewer();
}

void TViewerWindow::ShowNextFrame(bool ten)
{
    FStepHint->hide();
    AdvanceFrame(ten);
}

void TViewerWindow::AdvanceFrame(bool ten)
{
    TMainSession &session = FWindow.Session();
    const int count = session.GetFrameCount();
    if (count == 0)
        return;
    if (FAutomatic) {
        FWindow.Preview().NextFrame(ten);
        return;
    }
    AppSettings().AccuratePreviewTiming = false;
    const int current = session.GetCurrentFrameIndex();
    if (current + 1 < count || ten) {
        session.GoToFrame(current + (ten ? 10 : 1));
    } else {
        switch (EndOfShowAction(FSettings.SlideshowLooping)) {
        case TEndOfShow::Stop:
            CloseViewer();
            return;
        case TEndOfShow::Replay:
            session.GoToFrame(0);
            break;
        default:
            if (MessageDlg(ReplayQuestion, TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes) {
                CloseViewer();
                return;
            }
            session.GoToFrame(0);
        }
    }
    FWindow.ShowCurrentFrame(true, false);
}

void TViewerWindow::ShowPreviousFrame(bool ten)
{
    FStepHint->hide();
    TMainSession &session = FWindow.Session();
    if (session.GetFrameCount() == 0)
        return;
    if (FAutomatic) {
        FWindow.Preview().PreviousFrame(ten);
        return;
    }
    AppSettings().AccuratePreviewTiming = false;
    session.GoToFrame(session.GetCurrentFrameIndex() - (ten ? 10 : 1));
    FWindow.ShowCurrentFrame(true, false);
}

void TViewerWindow::ShowFrame(int index)
{
    TMainSession &session = FWindow.Session();
    if (index < 0 || index >= session.GetFrameCount())
        return;
    FStepHint->hide();
    FWindow.Preview().FrameChosenByHand();
    (void)session.GoToFrame(index);
    FWindow.ShowCurrentFrame(true, false);
}

void TViewerWindow::ShowFirstFrame()
{
    ShowFrame(0);
}

void TViewerWindow::ShowLastFrame()
{
    ShowFrame(FWindow.Session().GetFrameCount() - 1);
}

TViewerPlayState TViewerWindow::PlayState() const
{
    TMainSession &session = FWindow.Session();
    TViewerPlayState s;
    s.CurrentIndex = session.GetCurrentFrameIndex();
    s.FrameCount = session.GetFrameCount();
    s.HasChapters = !session.ChapterList().isEmpty();
    s.SlideshowMode = FAutomatic;
    s.Playing = session.State().FPreviewRunning;
    s.Paused = FWindow.Preview().State().FPaused;
    s.HasMenu = !FMultishow.MenuFile.isEmpty();
    QString file;
    s.CurrentIsImage = session.GetCurrentFrameFile(file) && !session.IsFrameVideo(s.CurrentIndex);
    if (FAutomatic && FWindow.Preview().IsRandomPlayOrder())
        s.RandomFramesLeft = static_cast<int>(FWindow.Preview().State().FRandomOrder.size());
    return s;
}

void TViewerWindow::RunCommand(TViewerCommand command)
{
    switch (command) {
    case TViewerCommand::PreviousFrame:
        ShowPreviousFrame(false);
        break;
    case TViewerCommand::NextFrame:
        ShowNextFrame(false);
        break;
    case TViewerCommand::PreviousChapter:
    case TViewerCommand::NextChapter: {
        // The preview's own chapter steps: to the mark, or ten frames where none is.
        FStepHint->hide();
        AppSettings().AccuratePreviewTiming = false;
        TPreviewCommands &commands = FWindow.PreviewCommands().Commands();
        if (command == TViewerCommand::NextChapter)
            commands.imgNextChapterClick();
        else
            commands.imgPreviousChapterClick();
        break;
    }
    case TViewerCommand::Restart:
        AppSettings().AccuratePreviewTiming = false;
        ShowFirstFrame();
        break;
    case TViewerCommand::GotoFrame: {
        TMainSession &session = FWindow.Session();
        if (session.GetFrameCount() == 0)
            break;
        const int index = FWindow.PreviewCommands().SelectGotoFrame(session.GetCurrentFrameIndex());
        if (index < 0 || index >= session.GetFrameCount())
            break;
        AppSettings().AccuratePreviewTiming = false;
        ShowFrame(index);
        break;
    }
    case TViewerCommand::Mute:
        // The sound server's master mute; without one the user is told that volume control is missing.
        FWindow.MediaPanel().tbiMuteAudioClick();
        break;
    case TViewerCommand::SaveImage:
        // The show pauses while the name is chosen; an existing file is replaced only when the user
        // agrees, and the photo shown copied onto itself stays as it is.
        FWindow.PreviewCommands().tbpSaveImageClick();
        break;
    case TViewerCommand::About:
        FWindow.ToolCommands().ShowAboutBox();
        FWindow.Session().Details().UpdateMainCaption();
        break;
    case TViewerCommand::Pause:
        FWindow.PreviewCommands().Commands().SetPaused(!FWindow.Preview().State().FPaused, true);
        break;
    case TViewerCommand::Loop:
        FSettings.SlideshowLooping = ToggledLooping(FSettings.SlideshowLooping);
        FWindow.Preview().State().FLoopPreview = FSettings.SlideshowLooping == 2;
        break;
    case TViewerCommand::RandomOrder:
        FSettings.RandomPlayOrder = !FSettings.RandomPlayOrder;
        AppSettings().ViewerDefaults.RandomPlayOrder = FSettings.RandomPlayOrder;
        if (FAutomatic) {
            FStepHint->hide();
            FWindow.Preview().RandomOrderSwitched();
            break;
        }
        if (FSettings.RandomPlayOrder)
            FWindow.Preview().BuildRandomOrder(FWindow.Session().GetCurrentFrameIndex());
        ShowNextFrame(false);
        break;
    case TViewerCommand::MultishowMenu:
        Exit();
        break;
    case TViewerCommand::Exit:
        // "Exit Slideshow" and the close button end the player, also from a show of a menu (Escape and a
        // double click go back to the menu).
        Log(QStringLiteral("ResetButtonClicked"), QStringLiteral("Start"));
        CloseViewer();
        Log(QStringLiteral("ResetButtonClicked"), QStringLiteral("End"));
        break;
    case TViewerCommand::WebPage: {
        // The show stops first, where it is: the browser takes the screen, and a show that played by
        // itself ends the player once the browser was asked for.
        Log(QStringLiteral("KeyPreparation"), QStringLiteral("Stop Slideshow"));
        const bool wasAutomatic = FAutomatic;
        if (wasAutomatic) {
            FAutomatic = false;
            FWindow.StopPreview();
            QTimer::singleShot(0, this, &TViewerWindow::CloseViewer);
        }
        const QUrl url = WebPageAddress(FSettings.ButtonWebPageTo);
        if (url.isEmpty()) {
            Log(QStringLiteral("WebPage"), QStringLiteral("Refused: ") + FSettings.ButtonWebPageTo);
            break;
        }
        if (!FHooks.OpenUrl(url))
            MessageDlg(QStringLiteral("Error encountered launching your web browser"), TMsgDlgType::mtWarning,
                       mbOK);
        break;
    }
    case TViewerCommand::Email: {
        QUrl url = MailAddress(FSettings.ButtonSendEmailTo);
        if (url.isEmpty()) {
            Log(QStringLiteral("Email"), QStringLiteral("Refused: ") + FSettings.ButtonSendEmailTo);
            break;
        }
        url.setQuery(QStringLiteral("subject=") + QString::fromUtf8(QUrl::toPercentEncoding(
                                                      FWindow.Session().Files().GetSlideshowTitle())));
        FHooks.OpenUrl(url);
        break;
    }
    case TViewerCommand::Print: {
        if (!FSettings.AddPrintingButton) {
            MessageDlg(PrintingDisabledText, TMsgDlgType::mtInformation, mbOK);
            break;
        }
        TMainSession &session = FWindow.Session();
        const bool wasPaused = FWindow.Preview().State().FPaused;
        if (FAutomatic)
            FWindow.PreviewCommands().Commands().SetPaused(true, true);
        // The picture on screen: a title page prints as the page the show renders, a video as none.
        QImage picture;
        auto *view = FWindow.findChild<TImageView *>(QStringLiteral("ieImage"));
        QString file;
        if (view && session.GetCurrentFrameFile(file) &&
            !session.IsFrameVideo(session.GetCurrentFrameIndex()))
            picture = view->Image().isNull() ? view->grab().toImage() : view->Image();
        FHooks.Print(picture);
        if (FAutomatic)
            FWindow.PreviewCommands().Commands().SetPaused(wasPaused, true);
        break;
    }
    default:
        break;
    }
}

void TViewerWindow::Zoom(int tag)
{
    FWindow.FullScreen().Logic().ZoomClick(tag);
}

void TViewerWindow::MouseGestureCommand(const QString &gesture)
{
    switch (vtl::MouseGestureCommand(gesture)) {
    case TGestureCommand::NextFrame:
        RunCommand(TViewerCommand::NextFrame);
        return;
    case TGestureCommand::PreviousFrame:
        RunCommand(TViewerCommand::PreviousFrame);
        return;
    case TGestureCommand::Zoom100:
        Zoom(100);
        return;
    case TGestureCommand::ZoomToFit:
        Zoom(0);
        return;
    case TGestureCommand::CustomZoom:
        Zoom(CustomZoomTag);
        return;
    case TGestureCommand::NextChapter:
        RunCommand(TViewerCommand::NextChapter);
        return;
    case TGestureCommand::PreviousChapter:
        RunCommand(TViewerCommand::PreviousChapter);
        return;
    case TGestureCommand::FirstFrame:
        RunCommand(TViewerCommand::Restart);
        return;
    case TGestureCommand::ToggleMute:
        RunCommand(TViewerCommand::Mute);
        return;
    case TGestureCommand::RotateLeft:
        RunNamedAction(QStringLiteral("actRotateLeft"));
        return;
    case TGestureCommand::RotateRight:
        RunNamedAction(QStringLiteral("actRotateRight"));
        return;
    case TGestureCommand::Remove:
    case TGestureCommand::None:
        return;
    }
}

bool TViewerWindow::AppCommand(int command)
{
    switch (command) {
    case APPCOMMAND_BROWSER_BACKWARD:
    case APPCOMMAND_MEDIA_PREVIOUSTRACK:
        ShowPreviousFrame(false);
        return true;
    case APPCOMMAND_BROWSER_FORWARD:
    case APPCOMMAND_MEDIA_NEXTTRACK:
        ShowNextFrame(false);
        return true;
    case APPCOMMAND_BROWSER_STOP:
    case APPCOMMAND_MEDIA_STOP:
        Log(QStringLiteral("WndProc"), QStringLiteral("APPCOMMAND_MEDIA_STOP: Calling ImageDblClick"));
        Exit();
        return true;
    case APPCOMMAND_BROWSER_HOME:
        RunCommand(TViewerCommand::Restart);
        return true;
    case APPCOMMAND_MEDIA_PLAY_PAUSE:
        // A video pauses or plays on, else the show's pause switches, music included.
        (void)FWindow.PreviewCommands().Commands().AppCommand(APPCOMMAND_MEDIA_PLAY_PAUSE);
        return true;
    default:
        return false;
    }
}

void TViewerWindow::PopupMenu(QPoint globalPos)
{
    delete FPopup;
    auto *menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("popSlideshow"));
    TViewerPlayState state = PlayState();
    state.Muted = TMainMediaPanel::GetMute();
    for (const TViewerMenuItem &item : SlideshowPopupItems(state, FSettings)) {
        if (!item.Visible)
            continue;
        if (item.Command == TViewerCommand::Zoom) {
            // Opening the sub-menu checks the item of the present zoom.
            QMenu *zoom = FWindow.FullScreen().CreateZoomMenu(menu);
            zoom->setTitle(item.Caption);
            zoom->setObjectName(QStringLiteral("pitZoom"));
            menu->addMenu(zoom);
            continue;
        }
        QAction *action = menu->addAction(item.Caption);
        action->setEnabled(item.Enabled);
        action->setCheckable(item.Checkable);
        action->setChecked(item.Checked);
        const TViewerCommand command = item.Command;
        connect(action, &QAction::triggered, this, [this, command] { RunMenuCommand(command); });
    }
    FPopup = menu;
    menu->popup(globalPos);
}

void TViewerWindow::RunMenuCommand(TViewerCommand command)
{
    // The menu deletes itself once closed, and a command may run an event loop (a dialog, the menu
    // of the shows, the music's sound output stopping) that carries out that deletion: the command runs
    // once the menu has finished with the choice, never inside the menu's own signal.
    QMetaObject::invokeMethod(
        this,
        [this, command] {
            if (!FClosed)
                RunCommand(command);
        },
        Qt::QueuedConnection);
}

bool TViewerWindow::OwnsWidget(QObject *object) const
{
    // The window's widgets, not the dialogs it owns (their keys are theirs while they show).
    if (object->isWidgetType())
        return static_cast<QWidget *>(object)->window() == &FWindow;
    // The window itself as a QWindow: its keys are taken there, before they reach a widget.
    return object == static_cast<QObject *>(FWindow.windowHandle());
}

TKeyAction TViewerWindow::MapPlayerKey(int key, Qt::KeyboardModifiers modifiers)
{
    TKeyState keys;
    keys.FullScreen = true;
    keys.Navigation = true;
    keys.PreviewRunning = FAutomatic;
    keys.CurrentFrameIsImage = PlayState().CurrentIsImage;
    return MapKeyUp(key, modifiers, keys);
}

bool TViewerWindow::KeyOpensWindow(int key, Qt::KeyboardModifiers modifiers)
{
    const bool plain = !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (key == Qt::Key_F3 || ((key == Qt::Key_P || key == Qt::Key_O) && modifiers == Qt::ControlModifier))
        return true;
    if ((key == Qt::Key_F || key == Qt::Key_G) && (plain || modifiers == Qt::ControlModifier))
        return true;
    if (plain)
        return false;
    switch (MapPlayerKey(key, modifiers).Command) {
    case TKeyCommand::ShowFrameStartTimes:
    case TKeyCommand::OpenLogFile:
    case TKeyCommand::OpenLogFolder:
    case TKeyCommand::FlashDebugging:
    case TKeyCommand::BurnerLogging:
    case TKeyCommand::MclLogging:
    case TKeyCommand::AdvancedLogging:
    case TKeyCommand::DebugPreviewClosure:
        return true;
    default:
        return false;
    }
}

bool TViewerWindow::HandleKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The saver holds the keyboard and the pointer over every window: a dialog or another program
    // opened by a key could never be answered, so those keys do nothing while it shows; Escape and the
    // mouse end it.
    if (FStart.Mode == TScreenSaverMode::Show && KeyOpensWindow(key, modifiers))
        return true;
    if (RunActionShortcut(key, modifiers))
        return true;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool plain = !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (key == Qt::Key_F4 && modifiers == Qt::AltModifier) {
        CloseViewer();
        return true;
    }
    if (key == Qt::Key_P && modifiers == Qt::ControlModifier) {
        RunCommand(TViewerCommand::Print);
        return true;
    }
    if (key == Qt::Key_O && modifiers == Qt::ControlModifier) {
        OpenProject();
        return true;
    }
    if ((key == Qt::Key_F || key == Qt::Key_G) && modifiers == Qt::ControlModifier) {
        RunCommand(TViewerCommand::GotoFrame);
        return true;
    }
    if (!plain || key == Qt::Key_Plus || key == Qt::Key_Minus || key == Qt::Key_Equal || key == Qt::Key_F5)
        return HandleShiftedKey(key, modifiers);
    const TMainSessionState &state = FWindow.Session().State();
    if (const int command = AppCommandOfKey(key); command != 0 && (FAutomatic || state.FFullScreen)) {
        // The pause key of a remote control toggles like the play/pause key.
        (void)AppCommand(key == Qt::Key_MediaPause ? APPCOMMAND_MEDIA_PLAY_PAUSE : command);
        return true;
    }
    switch (key) {
    case Qt::Key_F3:
        RunCommand(TViewerCommand::GotoFrame);
        break;
    case Qt::Key_F:
    case Qt::Key_G:
        if (FAutomatic)
            RunCommand(TViewerCommand::GotoFrame);
        break;
    case Qt::Key_M:
        if (FAutomatic)
            RunCommand(TViewerCommand::Mute);
        break;
    case Qt::Key_Escape:
        Exit();
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_N:
        ShowNextFrame(shift);
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        ShowPreviousFrame(shift);
        break;
    case Qt::Key_Space:
        if (!FAutomatic)
            ShowNextFrame(false);
        break;
    case Qt::Key_End:
        ShowLastFrame();
        break;
    case Qt::Key_Home:
        ShowFirstFrame();
        break;
    case Qt::Key_PageDown:
        RunCommand(TViewerCommand::NextChapter);
        break;
    case Qt::Key_PageUp:
        RunCommand(TViewerCommand::PreviousChapter);
        break;
    case Qt::Key_O:
    case Qt::Key_P:
        if (FAutomatic && !FSettings.SlideshowManualAdvanced)
            FWindow.PreviewCommands().Commands().SetPaused(!FWindow.Preview().State().FPaused,
                                                           key == Qt::Key_P);
        break;
    case Qt::Key_F11:
        if (shift) {
            if (FAutomatic) {
                FAutomatic = false;
                FWindow.StopPreview();
                CloseViewer();
            } else {
                StartSlideshow(false);
            }
        }
        break;
    default:
        break;
    }
    return true;
}

bool TViewerWindow::RunActionShortcut(int key, Qt::KeyboardModifiers modifiers)
{
    const QKeySequence keys(QKeyCombination(modifiers & ~Qt::KeypadModifier, Qt::Key(key)));
    for (QAction *action : FWindow.Actions().All()) {
        if (!action->shortcuts().contains(keys))
            continue;
        const TViewerActionUse use = ViewerActionUse(action->objectName());
        if (use == TViewerActionUse::Player)
            return false;
        // The saver never changes the show, and a question it asked could never be answered.
        if (IsScreenSaverMode(FStart.Mode))
            return true;
        RunAction(*action, use);
        return true;
    }
    return false;
}

void TViewerWindow::RunAction(QAction &action, TViewerActionUse use)
{
    const TMainSessionState &state = FWindow.Session().State();
    switch (use) {
    case TViewerActionUse::Nothing:
    case TViewerActionUse::Player:
        return;
    case TViewerActionUse::NewProjectLog:
        Log(QStringLiteral("PromptToCreateNewProject"), QStringLiteral("Start"));
        Log(QStringLiteral("PromptToCreateNewProject"), QStringLiteral("End"));
        return;
    case TViewerActionUse::StepOrMove:
        if (FAutomatic || state.FFullScreen) {
            RunCommand(action.data().toInt() < 0 ? TViewerCommand::PreviousFrame : TViewerCommand::NextFrame);
            return;
        }
        break;
    case TViewerActionUse::ViewFrame:
        // The frame shown is the one viewed (the hidden grid's selection does not follow the show).
        // Leaving the hide-all display leaves the show's full-screen view, which ends the player.
        if (FWindow.Session().GetFrameCount() == 0)
            return;
        if (state.FHideAll) {
            StopAutomaticPlay();
            CloseViewer();
        } else {
            FWindow.PreviewCommands().Commands().actViewFrameExecute();
        }
        return;
    case TViewerActionUse::CloseProject:
        // The action stays hidden (so disabled) in the window's menus; its shortcut still empties the
        // project, as the authoring program's own shortcut does.
        FWindow.Session().Files().CloseProject();
        return;
    case TViewerActionUse::Editor:
        break;
    }
    // The authoring program's handler, with its questions; a disabled action does nothing. The states
    // are brought up to date first: the event loop may not have waited since the show last moved.
    FWindow.RefreshActions();
    if (action.isEnabled())
        action.trigger();
    if (!FClosed)
        UpdateNavigationButtons();
}

void TViewerWindow::RunNamedAction(const QString &name)
{
    if (IsScreenSaverMode(FStart.Mode))
        return;
    for (QAction *action : FWindow.Actions().All())
        if (action->objectName() == name)
            RunAction(*action, TViewerActionUse::Editor);
}

bool TViewerWindow::HandleShiftedKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The player's commands; the chapter mark and the text removal are their actions'. Moving and
    // pasting stay off.
    const TKeyAction action = MapPlayerKey(key, modifiers);
    TMainSession &session = FWindow.Session();
    switch (action.Command) {
    case TKeyCommand::SetChapter:
        RunNamedAction(QStringLiteral("actChapter"));
        break;
    case TKeyCommand::RemoveFrameText:
        // A photo page turned back into its photo, after the question (enabled for photo pages only).
        RunNamedAction(QStringLiteral("actRemoveText"));
        break;
    case TKeyCommand::ZoomIn:
    case TKeyCommand::ZoomOut:
        FWindow.FullScreen().Logic().ZoomStep(action.Command == TKeyCommand::ZoomIn);
        break;
    case TKeyCommand::VolumeUp:
    case TKeyCommand::VolumeDown:
        try {
            if (action.Command == TKeyCommand::VolumeUp)
                VolumeUp(GetAudioMixer());
            else
                VolumeDown(GetAudioMixer());
        } catch (const std::exception &e) {
            Log(QStringLiteral("FormKeyUp"), QStringLiteral("Volume: ") + QString::fromUtf8(e.what()));
        }
        break;
    case TKeyCommand::EmptyMediaCaches:
        MultimediaLengthCache().Clear();
        FileInformationCache().Clear();
        break;
    case TKeyCommand::GridKeyUp:
        // Ctrl+Home and Ctrl+End: the ends of the show.
        if (key == Qt::Key_Home)
            ShowFirstFrame();
        else if (key == Qt::Key_End)
            ShowLastFrame();
        break;
    case TKeyCommand::CopyFrames: {
        // The frame shown goes to the clipboard as a file list.
        QString file;
        if (!session.GetCurrentFrameFile(file))
            break;
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (!clipboard) {
            MessageDlg(QStringLiteral("Error encountered writing file list to the clipboard"),
                       TMsgDlgType::mtError, mbOK);
            break;
        }
        auto data = std::make_unique<QMimeData>();
        data->setUrls({QUrl::fromLocalFile(file)});
        clipboard->setMimeData(data.release());
        break;
    }
    case TKeyCommand::ShowFrameStartTimes:
        (void)session.StartTimes().ShowFrameStartTimes();
        break;
    case TKeyCommand::OpenLogFile:
        if (!FHooks.OpenUrl(QUrl::fromLocalFile(ViewerDebugLogFile())))
            Log(QStringLiteral("FormKeyUp"), QStringLiteral("Cannot open the log file"));
        break;
    case TKeyCommand::OpenLogFolder:
        if (!FHooks.OpenUrl(QUrl::fromLocalFile(QFileInfo(ViewerDebugLogFile()).absolutePath())))
            Log(QStringLiteral("FormKeyUp"), QStringLiteral("Cannot open the log folder"));
        break;
    case TKeyCommand::FlashDebugging:
        // The drawing workaround mode; from 3 on neither caption nor logo is drawn.
        AppSettings().FlashDebugging =
            AppSettings().FlashDebugging >= 4 ? 0 : AppSettings().FlashDebugging + 1;
        if (auto *view = FWindow.findChild<TImageView *>(QStringLiteral("ieImage")))
            view->OverlayChanged();
        MessageDlg(FlashingFixText + QString::number(AppSettings().FlashDebugging),
                   TMsgDlgType::mtInformation, mbOK);
        break;
    case TKeyCommand::BurnerLogging:
    case TKeyCommand::MclLogging:
    case TKeyCommand::AdvancedLogging:
    case TKeyCommand::DebugPreviewClosure:
        FWindow.FullScreen().Logic().RunKeyCommand(action);
        break;
    default:
        break;
    }
    return true;
}

bool TViewerWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (FClosed || !OwnsWidget(watched))
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Taken as a plain key: the window's actions and their shortcuts never run.
        event->accept();
        return true;
    case QEvent::Shortcut:
    case QEvent::KeyRelease:
        return true;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        return HandleKey(key->key(), key->modifiers());
    }
    case QEvent::ContextMenu:
        return true; // opened on the right button's press
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        // Read at the widget the window hands it to, so that a navigation button gets its own click:
        // the window itself (its QWindow, where the pointer's events arrive first) passes it on.
        if (!watched->isWidgetType())
            return QObject::eventFilter(watched, event);
        return MouseEvent(watched, event);
    case QEvent::Resize:
        if (watched == FWindow.FullScreen().OverlayParent())
            ArrangeNavigationButtons(true);
        return QObject::eventFilter(watched, event);
    case QEvent::Drop:
    case QEvent::DragEnter:
    case QEvent::DragMove:
        return true; // nothing is added to the show
    default:
        return QObject::eventFilter(watched, event);
    }
}

bool TViewerWindow::MouseEvent(QObject *watched, QEvent *event)
{
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint at = mouse->globalPosition().toPoint();
    const bool saver = IsScreenSaverMode(FStart.Mode);
    if (event->type() == QEvent::MouseMove) {
        // The first move after a frame was shown only records where the pointer is.
        if (FPointerTrail.MovedBeyond(at, saver ? SaverEndDistance : PointerShowDistance)) {
            if (saver) {
                Log(QStringLiteral("ieImageMouseMove"), QStringLiteral("Calling ImageDblClick"));
                CloseViewer();
                return true;
            }
            SetPointerHidden(false);
        }
        if (FGesture.Active())
            FGesture.TrailPoint(at, FClock.elapsed());
    }
    if (saver && event->type() == QEvent::MouseButtonPress) {
        CloseViewer();
        return true;
    }
    // The navigation buttons take their own clicks (Shift is read from the release).
    for (QToolButton *button : FButtons) {
        if (watched == button) {
            if (event->type() == QEvent::MouseButtonRelease)
                FClickModifiers = mouse->modifiers();
            return false;
        }
    }
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        Log(QStringLiteral("ImageDblClick"), QStringLiteral("Start"));
        Exit();
        return true;
    case QEvent::MouseButtonPress: {
        // A gesture is drawn with the right button, or with any button while the picture fits.
        FGesture.Cancel();
        FMouseDownPoint = at;
        FRightPressed = mouse->button() == Qt::RightButton;
        const auto *view = FWindow.findChild<TImageView *>(QStringLiteral("ieImage"));
        if (FRightPressed || !view || view->MouseInteraction() == TImageViewMouseModes())
            FGesture.StartMouseGesture(at, FClock.elapsed());
        return true;
    }
    case QEvent::MouseButtonRelease:
        break;
    default:
        return true;
    }
    const bool rightPressed = FRightPressed;
    FRightPressed = false;
    if (FGesture.Active() && FGesture.EndMouseGesture(at, FClock.elapsed())) {
        // A gesture runs its command; the right button that drew it opens no menu.
        MouseGestureCommand(FGesture.Gesture());
        return true;
    }
    if (mouse->button() == Qt::RightButton) {
        if (rightPressed)
            PopupMenu(at);
        return true;
    }
    // A click steps while the picture fits and the show waits for steps, away from the buttons.
    const bool click = !MovedBeyond(FMouseDownPoint, at, ClickTolerance);
    if (!click || FAutomatic || FWindow.Session().State().FZoom != 0)
        return true;
    const QPoint local = FWindow.FullScreen().OverlayParent()->mapFromGlobal(at);
    if (local.x() <= 0)
        return true;
    const QToolButton *previous = NavigationButton(TNavigationButton::PreviousFrame);
    if (previous->isVisible() && local.x() >= previous->x() - OverlayMargin &&
        local.y() <= previous->geometry().bottom() + OverlayMargin)
        return true;
    if (mouse->button() == Qt::LeftButton)
        ShowNextFrame(false);
    else if (mouse->button() == Qt::MiddleButton)
        ShowPreviousFrame(false);
    return true;
}

} // namespace vtl
