/*
 * Builds the main window around a session and serves as that session's view: the session calls
 * back here to show captions, progress, frames and project settings. The constructor makes
 * session, actions, panels and preview in that order, then the command units, which receive plain
 * pointers to those parts. User commands arrive through action handlers or RunKeyCommand and go on
 * to the session, the preview or a unit. The first show starts the idle chain and the set-up, and
 * closeEvent ends the run once. Several view methods test for parts that are made later than the
 * session.
 */
#include "editor/widgets/MainWindow.h"

#include "editor/ActionStates.h"
#include "editor/AddFiles.h"
#include "editor/ApplicationOptions.h"
#include "editor/FrameSelection.h"
#include "editor/MainMusic.h"
#include "editor/Preview.h"
#include "editor/PreviewCommands.h"
#include "editor/SettingsDisplay.h"
#include "editor/widgets/ActionUpdater.h"
#include "editor/widgets/AddFilesWindowHost.h"
#include "editor/widgets/FullScreenWindow.h"
#include "editor/widgets/HelpKeyFilter.h"
#include "editor/widgets/IdleHandler.h"
#include "editor/widgets/MainActions.h"
#include "editor/widgets/MainFrameCommands.h"
#include "editor/widgets/MainFramePanel.h"
#include "editor/widgets/MainFrameTransfer.h"
#include "editor/widgets/MainMediaPanel.h"
#include "editor/widgets/MainPreviewCommands.h"
#include "editor/widgets/MainToolCommands.h"
#include "editor/widgets/MainVideoPreview.h"
#include "editor/widgets/MainWindowDialogs.h"
#include "editor/widgets/MainWindowLayout.h"
#include "editor/widgets/MainWizardCommands.h"
#include "editor/widgets/PreviewImageView.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "output/widgets/MMDisplay2.h"
#include "platform/Dialogs.h"
#include "platform/ScreenFacts.h"
#include "render/TransitionClock.h"
#include "render/widgets/ImageView.h"
#include "utility/SystemRoutine.h"
#include "utility/ThumbnailLayout.h"
#include "utility/widgets/BitBtn.h"
#include "utility/widgets/MenuRoutine.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRandomGenerator>
#include <algorithm>
#include <functional>

namespace vtl {

namespace {

// Stops the grid's loading; with "No Permanent Storage" chosen its disk cache goes with the run.
void ShutdownGridThumbnailing(TQThumbnailGrid &grid)
{
    grid.ShutdownThumbnailing(grid.DiskCache().Settings.MaxCount ==
                              DiskCacheCountOfChoice(TDiskCacheChoice::NoPermanentStorage));
}

} // namespace

// ---- Creation ----

TfrmMain::TfrmMain(const TMainWindowOptions &options, QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    // Made before the session, which falls back to these dialogs when the caller gives none. The
    // progress dialog comes from here in either case.
    FOwnDialogs = std::make_unique<TMainWindowDialogs>(*this, options.AutomaticUpdateCheck);
    // Without a burn action of the caller's, the wizard commands give the real one once they exist.
    FBurnAction = options.BurnAction;
    FUpdateCheckDate = options.UpdateCheckDate;
    TMainSessionParts parts;
    parts.Parameters = options.Parameters;
    parts.View = this;
    parts.Dialogs = options.Dialogs ? options.Dialogs : FOwnDialogs.get();
    parts.BurnAction = FBurnAction;
    parts.Clock = options.Clock;
    // From here on the session holds this window as its view, although layout, preview and command
    // units do not exist yet. View methods that use FPreview, FFullScreen or FFramePanel behind a
    // null check rely on that check until the constructor has finished.
    FSession = std::make_unique<TMainSession>(parts);
    FAddFilesTools = std::make_unique<TAddFilesWindowHost>(this, FSession.get());
    FAddFiles = std::make_unique<TAddFiles>(*FSession, FAddFilesTools.get());

    // The order matters: the menus are built from the actions, and ThumbGrid() dereferences the
    // layout, which CreatePanels makes.
    CreateActions();
    CreateMenus();
    CreatePanels();
    FAddFilesTools->SetSettingsGrid(&ThumbGrid());
    // F1 over any other window of the program opens that window's help.
    new THelpKeyFilter(this, [this](const QString &topic) { FToolCommands->Tools().ShowHelpTopic(topic); });
    // The preview plays on the image view with the event loop's clock.
    FPreviewClock = std::make_unique<TIETimerClock>();
    // The preview draws through this adapter onto the layout's image view and frame label, so the
    // layout has to exist first.
    FPreviewView = std::make_unique<TPreviewImageView>(*FLayout->ImageView(), *FLayout->FrameLabel());
    FPreviewHooks = std::make_unique<TPreviewActionHooks>(*FActions->actPreviewSS);
    // The preview starts the music at its first frame, or at the track and position of a later one.
    FPreviewHooks->OnPlayBackgroundMusic = [this](double fromSeconds) {
        // Only the sign of the position counts here: 12.5 starts the music at the current frame,
        // while 0 or a negative value starts the first track. The seconds themselves are not
        // passed on.
        FSession->Music().PlayBGMusic(fromSeconds > 0 ? TMusicStart::AtCurrentFrame
                                                      : TMusicStart::FirstTrack);
    };
    FPreviewHooks->OnStopBackgroundMusic = [this] { FSession->Music().StopBackgroundMusic(); };
    // Takes references to the session, view and clock and a pointer to the hooks, so all four are
    // made before it and have to outlive it.
    FPreview = std::make_unique<TMainPreview>(*FSession, *FPreviewView, *FPreviewClock, FPreviewHooks.get());
    FPreviewView->OnLoadProgress = [this](int percent) { return FPreview->LoadProgress(percent); };
    connect(FLayout->ImageView(), &TImageView::transitionStopped, this,
            [this] { FPreview->TransitionStopped(); });
    FActionUpdater = new TActionUpdater(*this, *FSession, ThumbGrid());
    // Needs the media panel from CreatePanels and the preview hooks, to which it adds two
    // callbacks.
    CreateFullScreen();
    // Held until the first idle tick.
    ThumbGrid().SetAttachedFileControl(&FSession->FrameList());
    FLayout->ShowFrameCaptionPanel(false);
    SetLoadGauge(false, 0);
    FSession->Details().UpdateMainCaption();
    FLayout->Activate();
    // The size until ApplySettings finds valid stored bounds.
    resize(1000, 700);
    // The units copy the plain pointers they are given, so session, preview, full screen and
    // layout must exist by now. A unit made earlier would keep a null pointer.
    CreateCommandUnits();
    // The session was built with a null burn action in this case, so it is told of the wizard's
    // one as well. After this line FBurnAction is set, and BurnDisk uses it without a check.
    if (!FBurnAction)
        FSession->SetBurnAction(FBurnAction = &FWizardCommands->BurnAction());
}

// Takes the window apart in dependency order: first what runs by itself, then what draws, then the
// links between the grid, the session and this window. The remaining members go afterwards by the
// language's own rules.
TfrmMain::~TfrmMain()
{
    // The idle chain and the grid's loader stop before the session they read goes.
    FIdle.reset();
    // The preview stops before the view and the session it drives go.
    TImageView *preview = FLayout->ImageView();
    // Disconnected before the transition is stopped, so that a transitionStopped signal sent by
    // the stop does not reach the preview during the teardown.
    preview->disconnect(this);
    preview->StopTransition();
    FPreview.reset();
    ShutdownGridThumbnailing(ThumbGrid());
    // The grid lets go of the session's frame list while that list still exists.
    ThumbGrid().SetAttachedFileControl(nullptr);
    // The session outlives this body, as members are destroyed after it; without a view it has no
    // half-destroyed window to call.
    FSession->SetView(nullptr);
}

// The preview commands come first, because the video preview takes their pointer and the wizard
// commands take a reference to their Commands(). Other links between units are lambdas that read
// the member when they run, so they may name a unit that is made further down.
void TfrmMain::CreateCommandUnits()
{
    CreatePreviewCommands();
    CreateFrameCommands();
    CreateToolCommands();
    CreateFramePanel();
    CreateVideoPreview();
    CreateFrameTransfer();
    CreateWizardCommands();
}

void TfrmMain::CreatePreviewCommands()
{
    const TMainActions &a = *FActions;
    TPreviewCommandsWidgets preview;
    preview.Window = this;
    preview.Session = FSession.get();
    preview.Preview = FPreview.get();
    preview.PreviewHooks = FPreviewHooks.get();
    preview.FullScreen = FFullScreen.get();
    preview.MediaPanel = FMediaPanel.get();
    preview.ThumbGrid = FLayout->ThumbGrid();
    preview.ieImage = FLayout->ImageView();
    // FToolCommands is still null at this point. The lambda captures this window and reads the
    // member only when a frame is saved, so the order of creation does no harm.
    preview.SaveFrameFileAs = [this](const QString &source, const QString &target) {
        return FToolCommands->Tools().SaveFrameFileAs(source, target);
    };
    preview.Actions = FActions;
    preview.actPreviewSS = a.actPreviewSS;
    preview.actPreviewAll = a.actPreviewAll;
    preview.actPreviewFromHere = a.actPreviewFromHere;
    preview.actPreviewAndSetTiming = a.actPreviewAndSetTiming;
    preview.actViewFrame = a.actViewFrame;
    preview.actGotoFrame = a.actGotoFrame;
    preview.actPrint = a.actPrint;
    preview.actAboutVantelo = a.actAboutVantelo;
    preview.popSlideshow = a.popSlideshow;
    FPreviewCommands = std::make_unique<TMainPreviewCommands>(preview);
}

void TfrmMain::CreateFrameCommands()
{
    const TMainActions &a = *FActions;
    TFrameCommandsWidgets frame;
    frame.Window = this;
    frame.Session = FSession.get();
    frame.AddFiles = FAddFiles.get();
    frame.Grid = FLayout->ThumbGrid();
    frame.FullScreen = FFullScreen.get();
    frame.Preview = FPreview.get();
    // The frame panel is made two steps later. These callbacks must not run while the units are
    // being created, since they dereference FFramePanel unchecked.
    frame.SetPanelMotionEffect = [this](TMotionEffectId effect) {
        FFramePanel->SetPanelMotionEffect(effect);
    };
    frame.UpdateFrameControls = [this] { FFramePanel->UpdateFrameControls(false); };
    frame.Actions = FActions;
    frame.actRemove = a.actRemove;
    frame.actRotateLeft = a.actRotateLeft;
    frame.actRotateRight = a.actRotateRight;
    frame.actAutoRotate = a.actAutoRotate;
    frame.actEditText = a.actEditText;
    frame.pitConvertToTitlePage = a.pitConvertToTitlePage;
    frame.actTitleFrame = a.actTitleFrame;
    frame.actBlankFrame = a.actBlankFrame;
    frame.actAddMap = a.actAddMap;
    frame.actAddMapForFiles = a.actAddMapForFiles;
    frame.actCloneFrame = a.actCloneFrame;
    frame.actMoveFrame = a.actMoveFrame;
    frame.actPromote = a.actPromote;
    frame.actDemote = a.actDemote;
    frame.actChapter = a.actChapter;
    frame.actOpenInEditor = a.actOpenInEditor;
    frame.actConvertVideo = a.actConvertVideo;
    frame.actMoveVideosToStart = a.actMoveVideosToStart;
    frame.actSortSlideshow = a.actSortSlideshow;
    frame.actRemoveBorders = a.actRemoveBorders;
    frame.actEditRevealEffect = a.actEditRevealEffect;
    frame.actFrameProperties = a.actFrameProperties;
    frame.actRemoveText = a.actRemoveText;
    frame.actEditImage = a.actEditImage;
    frame.MapMenus = {a.popAddPhotos, a.popFrameMore, a.popAddMap};
    frame.PopFiles = a.PopFiles;
    frame.puiEditText = a.puiEditText;
    frame.puiAddMapForFiles = a.puiAddMapForFiles;
    frame.puiMoveDown = a.puiMoveDown;
    frame.puiMoveUp = a.puiMoveUp;
    frame.puiRemove = a.puiRemove;
    frame.puiFrameProperties = a.puiFrameProperties;
    frame.puiChapter = a.puiChapter;
    frame.puiTitleFrame = a.puiTitleFrame;
    // Lets the frame commands bring the enabled state of the actions up to date themselves, by the
    // same call as RefreshActions.
    frame.RefreshActions = [this] { FActionUpdater->ActionListUpdate(); };
    FFrameCommands = std::make_unique<TMainFrameCommands>(frame);
}

void TfrmMain::RefreshActions()
{
    FActionUpdater->ActionListUpdate();
}

void TfrmMain::CreateToolCommands()
{
    const TMainActions &a = *FActions;
    TMainToolsWidgets tools;
    tools.Window = this;
    tools.Session = FSession.get();
    tools.Preview = FPreview.get();
    tools.ThumbGrid = FLayout->ThumbGrid();
    tools.ieImage = FLayout->ImageView();
    tools.Actions = FActions;
    tools.actPrint = a.actPrint;
    tools.actMorvikWebSite = a.actMorvikWebSite;
    tools.actFAQ = a.actFAQ;
    tools.actSupportPage = a.actSupportPage;
    tools.actQuickStartGuide = a.actQuickStartGuide;
    tools.actHelpTopics = a.actHelpTopics;
    tools.actShowDebugFolder = a.actShowDebugFolder;
    tools.actCheckForUpdates = a.actCheckForUpdates;
    tools.actOptions = a.actOptions;
    tools.actAboutVantelo = a.actAboutVantelo;
    tools.actGridColumns = a.actGridColumns;
    tools.actViewSmallThumbnails = a.actViewSmallThumbnails;
    tools.actViewThumbnails = a.actViewThumbnails;
    tools.actViewLargeThumbnails = a.actViewLargeThumbnails;
    tools.actViewFilmStrip = a.actViewFilmStrip;
    tools.actViewFullDetails = a.actViewFullDetails;
    FToolCommands = std::make_unique<TMainToolCommands>(tools);
    // Handed over after construction, as it is a field of the unit and not one of the widgets it
    // is built from.
    FToolCommands->UpdateCheckDate = FUpdateCheckDate;
}

void TfrmMain::CreateFramePanel()
{
    const TMainActions &a = *FActions;
    TFramePanelWidgets panel;
    panel.Session = FSession.get();
    panel.ThumbGrid = FLayout->ThumbGrid();
    panel.Preview = FPreview.get();
    panel.PreviewHooks = FPreviewHooks.get();
    panel.MediaPanel = FMediaPanel.get();
    panel.FullScreen = FFullScreen.get();
    panel.ieImage = FLayout->ImageView();
    panel.pnlImageFunctions = FLayout->ImageFunctions();
    panel.pnlFrameCaption = FLayout->FrameCaptionPanel();
    panel.edtFrameCaption = FLayout->FrameCaptionEdit();
    panel.cmbFMotionEffect = FLayout->MotionEffectCombo();
    panel.cmbImageTrans = FLayout->TransitionCombo();
    panel.spnSSDelay_ = FLayout->DisplayTimeEdit();
    panel.btnDefaultDisplayTime = FLayout->DefaultTimeButton();
    panel.actRemove = a.actRemove;
    panel.actFrameProperties = a.actFrameProperties;
    panel.actEditText = a.actEditText;
    // Goes through the frame commands, so the panel opens the properties at a given page by the
    // same route as the action's own code.
    panel.ShowFrameProperties = [this](int page) {
        FFrameCommands->Commands().actFramePropertiesExecute(page);
    };
    FFramePanel = std::make_unique<TMainFramePanel>(panel);
}

void TfrmMain::CreateVideoPreview()
{
    TVideoPreviewWidgets video;
    video.Window = this;
    video.Session = FSession.get();
    video.Preview = FPreview.get();
    video.PreviewView = FPreviewView.get();
    // Must already be set: the video preview dereferences it in its constructor and forwards
    // double clicks on the clip to it.
    video.PreviewCommands = FPreviewCommands.get();
    video.MediaPanel = FMediaPanel.get();
    video.FullScreen = FFullScreen.get();
    video.ieImage = FLayout->ImageView();
    video.ImagePanel = FLayout->PreviewSide();
    video.splVert = FLayout->Splitter();
    video.pnlImageFunctions = FLayout->ImageFunctions();
    video.pnlVideoFunctions = FLayout->VideoFunctions();
    // The window keeps the layout to itself and lends out three calls. ShowMediaPanel compares the
    // caption panel's state through the first, changes it through the second, and lays out the
    // preview side through the third when not in full screen.
    video.IsFrameCaptionPanelShown = [this] { return FLayout->IsFrameCaptionPanelShown(); };
    video.ShowFrameCaptionPanel = [this](bool show) { FLayout->ShowFrameCaptionPanel(show); };
    video.LayoutImagePanel = [this] { FLayout->LayoutImagePanel(); };
    // Its constructor fills the media panel's hooks, which were empty until now, and its
    // destructor empties them again.
    FVideoPreview = std::make_unique<TMainVideoPreview>(video);
}

void TfrmMain::CreateFrameTransfer()
{
    const TMainActions &a = *FActions;
    TFrameTransferWidgets transfer;
    transfer.Window = this;
    transfer.Session = FSession.get();
    transfer.AddFiles = FAddFiles.get();
    transfer.ThumbGrid = FLayout->ThumbGrid();
    transfer.Actions = FActions;
    transfer.actCut = a.actCut;
    transfer.actCopy = a.actCopy;
    transfer.actPaste = a.actPaste;
    transfer.actUndo = a.actUndo;
    transfer.actSelectAll = a.actSelectAll;
    transfer.actRemove = a.actRemove;
    FFrameTransfer = std::make_unique<TMainFrameTransfer>(transfer);
}

void TfrmMain::CreateWizardCommands()
{
    const TMainActions &a = *FActions;
    TWizardCommandsWidgets wizards;
    wizards.Window = this;
    wizards.Session = FSession.get();
    wizards.AddFiles = FAddFiles.get();
    wizards.btnTransitions = FLayout->TransitionsButton();
    wizards.btnMotionEffects = FLayout->MotionEffectsButton();
    wizards.btnBGMusic = FLayout->MusicButton();
    wizards.btnFrameCaptions = FLayout->FrameCaptionsButton();
    wizards.Actions = FActions;
    wizards.actEmailSlideshow = a.actEmailSlideshow;
    wizards.actYouTube = a.actYouTube;
    wizards.actPDF = a.actPDF;
    wizards.actBurnMulti = a.actBurnMulti;
    wizards.actBurnVideoFile = a.actBurnVideoFile;
    wizards.actSlideshowProperties = a.actSlideshowProperties;
    wizards.actEmailSupport = a.actEmailSupport;
    wizards.actTestDisk = a.actTestDisk;
    wizards.actPreviewSS = a.actPreviewSS;
    // The lambda below keeps this reference, so the preview commands must not be replaced while
    // the wizard commands can still ask for the stretched times.
    TPreviewCommands &preview = FPreviewCommands->Commands();
    FWizardCommands = std::make_unique<TMainWizardCommands>(
        wizards, [&preview] { return preview.CalculateStretchedTimes(true); });
}

// Layout and media panel need each other: the panel is built on the preview and the video controls
// that the layout creates, and the layout takes the finished panel widget back. The callback
// settles this by making the panel in the middle of the layout's work.
void TfrmMain::CreatePanels()
{
    FLayout = std::make_unique<TMainWindowLayout>(*this, *FSession);
    FLayout->CreatePanels([this](TImageView &preview, QWidget &videoFunctions) -> QWidget * {
        FMediaPanel =
            std::make_unique<TMainMediaPanel>(*FSession, &preview, &videoFunctions, this, TMediaPanelHooks());
        // The returned pointer is only lent; FMediaPanel stays the owner of the object it belongs
        // to.
        return FMediaPanel->MMPanel;
    });
}

// Valid only after CreatePanels, since the layout pointer is not checked.
TQThumbnailGrid &TfrmMain::ThumbGrid()
{
    return *FLayout->ThumbGrid();
}

// Connects the commands the window runs itself; the units add handlers for theirs later. The
// lambdas read members such as FAddFiles and FFullScreen when triggered, so it does not matter
// that some are still null here.
void TfrmMain::CreateActions()
{
    FActions = new TMainActions(*this);
    TMainActions &a = *FActions;
    a.SetHandler(a.actNewProject, [this] { NewProject(); });
    a.SetHandler(a.actCheckProjectFiles, [this] { FSession->Dialogs().ShowMissingFiles(*FSession); });
    a.SetHandler(a.actOpenProject, [this] { OpenProject(); });
    a.SetHandler(a.actImport, [this] { ImportProject(); });
    a.SetHandler(a.actCloseProject, [this] { CloseProjectClick(); });
    a.SetHandler(a.actSaveProject, [this] { SaveProjectClick(); });
    a.SetHandler(a.actSaveProjectAs, [this] { SaveProjectAsClick(); });
    a.SetHandler(a.actBurnDisk, [this] { BurnDisk(); });
    // Passes on the action's checked state, so one action both starts and stops the preview.
    a.SetHandler(a.actPreviewSS, [this] { PreviewClick(FActions->actPreviewSS->isChecked()); });
    a.SetHandler(a.actClose, [this] { ExitClick(); });
    a.SetHandler(a.actAddPhotos, [this] { AddPhotosClick(); });
    a.SetHandler(a.actAcquire, [this] { (void)AcquireFromCamera(CameraWizardWindow(), false); });
    a.SetHandler(a.actFullScreen, [this] { FullScreenClick(); });
}

TAddFiles &TfrmMain::AddFiles()
{
    return *FAddFiles;
}

// Packs what the camera wizard needs from the window. The pointers are borrowed, and the callback
// captures this window, so the result must not outlive it.
TCameraWizardWindow TfrmMain::CameraWizardWindow()
{
    TCameraWizardWindow window;
    window.Window = this;
    window.Session = FSession.get();
    window.AddFiles = FAddFiles.get();
    window.UpdateThumbGrid = [this] { UpdateThumbGrid(); };
    return window;
}

// bounded(20) yields 0 to 19, so comparing with one value shows the tip on about one call in
// twenty. The file dialog follows whether or not the tip was shown.
void TfrmMain::AddPhotosClick()
{
    // Now and then the hint that dropping files on the window adds them too.
    if (QRandomGenerator::global()->bounded(20) == 3)
        FSession->ShowUsageTip(
            15,
            QStringLiteral("You can also add Images to your slideshow by dragging them from "
                           "Windows Explorer and dropping them on the DVD Vantelo Window"),
            QStringLiteral("Adding Images using Drag and Drop"));
    (void)FAddFiles->AddPhotosFromDialog(false);
}

void TfrmMain::CreateMenus()
{
    FActions->CreateMenus(*menuBar());
    FActions->CreateRibbon(*this);
    // False keeps every stored entry, including those a later rebuild with true would drop.
    RebuildRecentProjectsMenu(false);
}

// ---- Showing and closing ----

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    FormShow();
}

// Qt sends a show event each time the window is shown again, for instance after hiding. The title
// is restored each time, while everything below the TakeFirstShow test runs once.
void TfrmMain::FormShow()
{
    FSession->Details().RestoreApplicationTitle();
    if (!FSession->StartUp().TakeFirstShow())
        return;
    // The idle chain runs from now on; its first tick releases the grid.
    FIdle = std::make_unique<TIdleHandler>([this] {
        // Tested before and again after AppIdle, because the window may close during the tick.
        // Without the second test the update could take back the keep-awake hold that closeEvent
        // has just released.
        if (!FClosed)
            FSession->StartUp().AppIdle();
        if (!FClosed)
            FKeepAwake.Update(FSession->State());
    });
    // Errors that reach the event loop are logged while debugging (the settings are not read yet).
    FToolCommands->SetExceptionLogger(AppSettings().LoggingSettings.AdvancedDebugLogging ||
                                      FSession->CommandLine().Debug);
    FSession->StartUp().Setup();
    // Set after Setup and before the first idle tick releases the grid.
    ThumbGrid().DiskCache().SetDirectory(FSession->Folders().ThumbnailCacheFolder());
    ClearCurrentFile();
}

int TfrmMain::AskUser(const TMessageRequest &request)
{
    return MessageBoxHost().AskUser(request);
}

// Carries the stored settings over to the widgets. StoreWindowPlacement is the way back for the
// window bounds, the panels and the grid's display mode.
void TfrmMain::ApplySettings()
{
    TMainSettings &settings = FSession->Settings();
    // The buttons read their own switch: hand them the stored "Show images on buttons".
    SetButtonGlyphsHidden(AppSettings().DisableAllButtonGlyphs);
    // A full-screen window (the player's) stays so: the stored bounds are the editing window's.
    if (!(windowState() & Qt::WindowFullScreen)) {
        // The stored bounds may come from another screen arrangement, so they are clamped to the
        // present screens. Invalid bounds leave the window where it is.
        if (settings.FWindowBounds.isValid())
            setGeometry(TMainSettings::ClampWindowBounds(CurrentScreenFacts(), settings.FWindowBounds));
        // Adds the maximized bit and keeps the other state bits. Coming after setGeometry, it
        // leaves the stored bounds as the size to return to.
        if (settings.FWindowMaximized)
            setWindowState(windowState() | Qt::WindowMaximized);
    }
    FLayout->ApplyPanelPlacement(settings);
    const TThumbGridSettings &grid = settings.ThumbGrid;
    // The sizes first, so that setting the mode measures the cells once, from them.
    ApplyThumbGridSettings(ThumbGrid(), grid);
    // The stored mode is a plain number, so it is clamped before the cast: -1 becomes 0, and
    // anything above _stlDetails becomes _stlDetails.
    ThumbGrid().SetDisplayMode(
        static_cast<TThumbnailDisplayMode>(std::clamp(grid.DisplayMode, 0, int(_stlDetails))));
    SetUISkin(settings.UISkin);
    // Style 0 means no choice, and the interface style is then left alone.
    if (settings.UIStyle != 0)
        ApplyInterfaceStyle(settings.UIStyle);
}

// Turns the number into a skin, styles the grid with it, and writes back what GetUISkin reports,
// not the number passed in.
void TfrmMain::SetUISkin(int kind)
{
    FUISkin = UISkinOfKind(kind);
    ThumbGrid().SetThumbnailStyle(GridStyleOfSkin(FUISkin));
    // The settings write the skin in use.
    FSession->Settings().UISkin = GetUISkin();
}

// Decides whether the window may close and ends the run once. The idle handler and a repeated
// close event both look at FClosed, so it is set only when closing is certain.
void TfrmMain::closeEvent(QCloseEvent *event)
{
    // A second close event is accepted straight away, so neither the question nor the shutdown is
    // repeated.
    if (FClosed) {
        event->accept();
        return;
    }
    if (FCloseWithoutQuestion) {
        // CloseWindow asked for this close: FormClose is called directly and the user gets no say.
        FSession->StartUp().FormClose();
    } else if (!FSession->StartUp().FormCloseQuery()) {
        // The window stays open with nothing released, so work can go on as before.
        event->ignore();
        return;
    }
    FClosed = true;
    FKeepAwake.Release();
    // The destructor makes this call again, so it has to bear being run twice. Here it stops the
    // loading as soon as the window closes, however long the object lives on.
    ShutdownGridThumbnailing(ThumbGrid());
    event->accept();
}

// Clears the action's check first, so the button does not still show a running preview, then ends
// the run directly.
void TfrmMain::StopPreview()
{
    // At once, not through the message: the window may be closing.
    FPreviewHooks->SetPreviewActionChecked(false);
    FPreview->ActivateSlideshow(false, false);
}

void TfrmMain::PreviewIdle()
{
    FPreview->PreviewIdle();
}

// A FrameChanged message goes to the frame panel first and then, like every other message, to the
// preview. The preview is not tested for null, so no message may be delivered before the
// constructor has made it or after the destructor has reset it.
void TfrmMain::HandleMessage(TMainMessage message, int word)
{
    if (message == TMainMessage::FrameChanged && FFramePanel)
        FFramePanel->WMFrameChanged();
    (void)FPreview->HandleMessage(message, word);
}

void TfrmMain::CheckImageChanges()
{
    if (FFramePanel)
        FFramePanel->CheckImageChanges();
}

// Posts the request as 1 or 0 and leaves the start or stop to the message's handling, so the
// action's handler returns first. StopPreview is the direct way.
void TfrmMain::PreviewClick(bool checked)
{
    FSession->StartUp().PostMessage(TMainMessage::ActivateSlideshow, checked ? 1 : 0);
}

// Sets the flag that closeEvent reads, so it must come before close(), which delivers the event at
// once.
void TfrmMain::CloseWindow()
{
    FCloseWithoutQuestion = true;
    close();
}

void TfrmMain::StoreWindowPlacement()
{
    TMainSettings &settings = FSession->Settings();
    settings.FWindowMaximized = isMaximized();
    // Bounds are taken only from a normal window. A window of 1000 by 700 that is then maximized
    // keeps these stored bounds, so it can return to them in the next run.
    if (!settings.FWindowMaximized && !FSession->State().FFullScreen)
        settings.FWindowBounds = geometry();
    FLayout->StorePanelPlacement(settings);
    settings.ThumbGrid.DisplayMode = ThumbGrid().DisplayMode();
}

// activeWindow() is null when no window of the program has the focus, and that counts as active
// here. Only another window of the program, such as a dialog, gives false.
bool TfrmMain::IsMainFormActive()
{
    const QWidget *active = QApplication::activeWindow();
    return !active || active == this;
}

// ---- Commands ----

void TfrmMain::NewProject()
{
    // A false answer ends the command before anything is replaced, so the open project stays.
    if (FSession->Files().PromptToSaveProject(false))
        FSession->Files().PromptToCreateNewProject();
}

void TfrmMain::OpenProject()
{
    QString file;
    // The path is written into file by reference and is used only when the selection succeeds.
    if (FSession->Files().SelectProjectFile(file))
        FSession->Files().LoadProjectFile(file, false, false);
}

void TfrmMain::ImportProject()
{
    QString file;
    // Differs from OpenProject only in the second argument, which makes the load an import.
    if (FSession->Files().SelectProjectFile(file))
        FSession->Files().LoadProjectFile(file, true, false);
}

void TfrmMain::CloseProjectClick()
{
    FSession->Files().CloseProject();
}

void TfrmMain::SaveProjectClick()
{
    (void)FSession->Files().SaveProject(false, false);
}

void TfrmMain::SaveProjectAsClick()
{
    (void)FSession->Files().SaveProject(true, false);
}

void TfrmMain::BurnDisk()
{
    FBurnAction->Execute(*FSession);
}

void TfrmMain::ExitClick()
{
    close();
}

void TfrmMain::RebuildRecentProjectsMenu()
{
    RebuildRecentProjectsMenu(false);
}

// Builds the sub-menu anew from the session's list. The list is held by reference, so dropping
// missing entries changes the session's own list and not just the menu.
void TfrmMain::RebuildRecentProjectsMenu(bool dropMissing)
{
    QStringList &recent = FSession->Files().RecentProjects();
    if (dropMissing)
        DropMissingRecentProjects(recent);
    QMenu *menu = FActions->mnuRecentProjects;
    // Also deletes the actions that the menu owns, and their connections with them, so rebuilding
    // does not pile up handlers.
    menu->clear();
    // Each entry shows its title and, beside it, its path shortened to what is left of the sub-menu's
    // width.
    const QFontMetrics metrics(menu->font());
    for (const QString &file : recent) {
        // Only the last suffix is removed: "Trip.Day2.vtl" gives the title "Trip.Day2".
        const QString title = QFileInfo(file).completeBaseName();
        // A long title leaves less room for the path. With a width of 400, a margin of 50 and a
        // title of 120 pixels, for instance, 230 would remain.
        const int room =
            RecentProjectsMenuWidth - RecentProjectsNoteMargin - metrics.horizontalAdvance(title);
        // The tab moves the path into the column where a menu shows its shortcuts.
        QAction *item =
            menu->addAction(LiteralMenuText(title + u'\t' + ShortenPathToWidth(metrics, file, room)));
        // The entry itself may show a shortened path, so the tips and the data carry the full one.
        item->setToolTip(file);
        item->setStatusTip(file);
        item->setData(file);
        // The path is captured by value, since the list may change before the entry is clicked.
        connect(item, &QAction::triggered, this, [this, file] { MRUClick(file); });
    }
    menu->setEnabled(!recent.isEmpty());
}

void TfrmMain::MRUClick(const QString &file)
{
    // The qualification is needed: inside the class the plain name finds this member, which takes
    // a single argument, and hides the free function.
    vtl::MRUClick(*FSession, file);
}

// ---- What the session shows ----

void TfrmMain::SetMainCaption(const QString &caption)
{
    if (windowTitle() != caption)
        setWindowTitle(caption);
}

void TfrmMain::SetApplicationTitle(const QString &title)
{
    // Kept for the task bar's entry, not made the application's display name: Qt would add that to
    // every window caption.
    FApplicationTitle = title;
}

void TfrmMain::SetLoadGauge(bool visible, int percent)
{
    FLayout->SetLoadGauge(visible, percent);
}

void TfrmMain::ShowProgressDialog(const TProgressRequest &request)
{
    FOwnDialogs->ShowProgress(request);
}

void TfrmMain::HideProgressDialog()
{
    FOwnDialogs->HideProgress();
}

void TfrmMain::ProcessMessages()
{
    // Handles waiting input, timers and paint events before returning. Callers can therefore be
    // re-entered, and should check afterwards any state that a user command could have changed.
    QCoreApplication::processEvents();
}

// Counts nested requests, so the wait cursor is set by the first and removed by the last. Calls of
// true, true, false, false take the count through 1, 2, 1, 0. A surplus false is ignored, which
// keeps the count from going negative and the cursor stack in balance.
void TfrmMain::SetBusy(bool busy)
{
    if (busy) {
        if (FBusyCount++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (FBusyCount > 0 && --FBusyCount == 0) {
        QApplication::restoreOverrideCursor();
    }
}

// Ends the grid's update lock if one is held, then refreshes it in either case and scrolls to the
// current item. The signal comes last, so receivers find the grid unlocked and refreshed.
void TfrmMain::ReleaseThumbGrid()
{
    TQThumbnailGrid &grid = ThumbGrid();
    if (grid.UpdateLocked())
        grid.EndUpdate(false);
    grid.UpdateGrid({.Repaint = true, .ShowCurrent = true});
    emit GridReleased();
}

void TfrmMain::UpdateThumbGrid()
{
    // Done even while the grid is locked, so the list gets its current frame at once; the refresh
    // is left to ReleaseThumbGrid.
    GiveListACurrentFrame(FSession->FrameList());
    if (!ThumbGrid().UpdateLocked())
        ThumbGrid().UpdateGrid({.Repaint = true, .ShowCurrent = true, .ResetLoading = true});
}

// The light counterpart of UpdateThumbGrid: it only paints again and leaves the loading and the
// scroll position to others. A locked grid is skipped.
void TfrmMain::RepaintThumbGrid()
{
    if (!ThumbGrid().UpdateLocked())
        ThumbGrid().DoRepaint();
}

void TfrmMain::DoSelectStatus()
{
    // Frames may have moved: the label names the shown frame's place, the overlay steps follow it.
    if (FPreview)
        FPreview->RefreshFrameInfo();
    if (FFullScreen)
        FFullScreen->UpdateStepButtons();
}

void TfrmMain::ShowSlideshowDetails(const TSlideshowDetails &details)
{
    FLayout->ShowSlideshowDetails(details);
}

void TfrmMain::ShowNoFramesHint(bool show)
{
    FLayout->ShowNoFramesHint(show);
}

void TfrmMain::UpdateBGMusicDisplay()
{
    FLayout->ShowMusicList();
}

void TfrmMain::ShowDefaultDisplayTime(int seconds)
{
    // Before the frame panel exists the value is dropped;
    // UpdateDisplayToMatchCurrentProjectSettings later shows the project's own delay.
    if (FFramePanel)
        FFramePanel->SetDefaultDisplayTime(seconds);
}

// Brings the panels in line with the project, for which the frame panel must exist. Besides
// showing, it changes the project: its transitions are normalized and an empty title is filled in.
void TfrmMain::UpdateDisplayToMatchCurrentProjectSettings()
{
    if (!FFramePanel)
        return;
    // Each step is logged before it runs, so that a log that ends early names the step that failed.
    const QString routine = QStringLiteral("UpdateDisplayToMatchCurrentProjectSettings");
    const auto step = [&](const char *text) { FSession->AddToSlideshowLog(routine, QLatin1String(text)); };
    TVtlProject &project = FSession->Project();
    step("Start");
    // Comes before the summaries below, so that they show the normalized transitions.
    NormalizeProjectTransitions(project);
    step("Get Title");
    // An empty title is replaced in the project itself: "Holiday.vtl" gives "Holiday". A title
    // already there is kept.
    if (project.Title.isEmpty())
        project.Title = QFileInfo(FSession->Files().ProjectFileName()).completeBaseName();
    step("Get Delay");
    ShowDefaultDisplayTime(project.DefaultDelay);
    step("Get Motion Effects");
    // The flag picks the summary: true for the motion effects, false for the transitions further
    // down.
    FLayout->ShowEffectsSummary(true);
    step("Get Transitions");
    FLayout->ShowEffectsSummary(false);
    step("Get Background");
    FFramePanel->SetBackground(project.Background);
    FLayout->UpdateImageCaptionSettingsDisplay();
    FFramePanel->InvalidateEffectLists();
    step("End");
}

void TfrmMain::UpdateUndoAction(bool canUndo, const QString &caption)
{
    QAction *undo = FActions->actUndo;
    undo->setEnabled(canUndo);
    // The caption goes into the tips only; the action's text stays the same.
    undo->setToolTip(caption);
    undo->setStatusTip(caption);
}

void TfrmMain::ClearCurrentFile()
{
    // Emptying the name also makes ShowCurrentFrame load the next frame with a file, since its
    // comparison with the shown file then fails.
    FSession->State().FCurrentFile.clear();
    FLayout->ImageView()->Clear();
    // A clip on show goes with its frame, play bar and all; a running show plays its own frames on.
    if (FVideoPreview && !FSession->State().FPreviewRunning && !MediaPanel().MMPanel->isHidden())
        FVideoPreview->ShowMediaPanel(false);
    FLayout->FrameLabel()->clear();
    FLayout->FrameCaptionEdit()->clear();
    if (FFramePanel)
        FFramePanel->FrameCleared();
}

// Brings label, controls and picture to the session's current frame. Label and controls are
// renewed on each call that finds a frame, while the picture is loaded only if load is set or the
// file differs from the one shown.
void TfrmMain::ShowCurrentFrame(bool load, bool autoplay)
{
    const int count = FSession->GetFrameCount();
    // Without a current frame the first one is shown.
    if (FSession->GetCurrentFrameIndex() < 0 && count > 0) {
        FSession->SelectFrame(0);
        RepaintThumbGrid();
    }
    // Read again, because the selection above may have changed it. An empty show still gives an
    // index outside the range and ends in ClearCurrentFile.
    const int index = FSession->GetCurrentFrameIndex();
    if (index < 0 || index >= count) {
        ClearCurrentFile();
        return;
    }
    const QString file = FSession->GetFrameFilename(index);
    FLayout->FrameLabel()->setText(FrameLabelText(index, file));
    if (FFramePanel)
        FFramePanel->UpdateFrameControls(false);
    // When a frame only moves from place 3 to 5, its file is the same: the label has changed by
    // now and the picture stays. Two frames with the same file also count as unchanged, so callers
    // that need a fresh load must set load.
    if (!load && FSession->State().FCurrentFile == file)
        return;
    if (FPreview)
        FPreview->ShowCurrentFrame(load, autoplay);
}

// ---- Full screen and keys ----

void TfrmMain::CreateFullScreen()
{
    TFullScreenWidgets widgets;
    widgets.Window = this;
    // Both fields get the same image view: it is the widget to be placed as well as the view to be
    // drawn on.
    widgets.Preview = FLayout->ImageView();
    widgets.View = FLayout->ImageView();
    widgets.LeftSide = FLayout->GridSide();
    widgets.PreviewSide = FLayout->PreviewSide();
    widgets.Splitter = FLayout->Splitter();
    widgets.SlideshowPanel = FLayout->SlideshowPanel();
    widgets.FrameLabel = FLayout->FrameLabel();
    widgets.Bevel = FLayout->PreviewBevel();
    widgets.Ribbon = menuBar();
    widgets.Grid = FLayout->ThumbGrid();
    widgets.MediaPanel = FMediaPanel->MMPanel;
    TFullScreenWindowOptions options;
    options.StopMediaPanel = [this] { FMediaPanel->MMPanel->Stop(); };
    options.KeyCommand = [this](const TKeyAction &action) { RunKeyCommand(action); };
    options.PlacePreview = [this](bool fullScreen, const QRect &viewRect) {
        FLayout->PlaceFullScreenPreview(fullScreen, viewRect);
    };
    // Goes through the action, so nothing is printed while the action is disabled.
    options.Print = [this] { FActions->actPrint->trigger(); };
    // Full screen keeps the display awake at once, not only from the next idle tick.
    options.KeepAwake = [this](bool on) { FKeepAwake.Update(FSession->State().FPreviewRunning, on); };
    // Made before the hooks below can run, as they use FFullScreen without a check.
    FFullScreen = std::make_unique<TFullScreenWindow>(*FSession, widgets, options);
    // The overlay's steps follow the frame shown.
    FPreviewHooks->OnPreviewStateChanged = [this] { FFullScreen->UpdateStepButtons(); };
    // The preview runs in hide-all full screen.
    // Unless the user asked for it in the main window.
    FPreviewHooks->OnEnableHideAllMode = [this](bool on) {
        // Only switching on depends on the user's choice. Switching off passes in any case, so
        // hide-all mode still ends if the choice is cleared during a run.
        if (on && !FActions->actPreviewFullScreen->isChecked())
            return;
        FFullScreen->Logic().EnableHideAllMode(on);
    };
}

void TfrmMain::FullScreenClick()
{
    FFullScreen->Logic().actFullScreenExecute();
}

// Tries a key command in three stages: keys that stand for an action trigger it and end here, the
// rest are offered to the units by signal, and the commands for moving and pausing are then
// carried out on the preview or the session.
void TfrmMain::RunKeyCommand(const TKeyAction &action)
{
    // Keys that stand for an action run it (a disabled action does nothing).
    const TMainActions &a = *FActions;
    const std::pair<TKeyCommand, QAction *> forwards[] = {{TKeyCommand::CopyFrames, a.actCopy},
                                                          {TKeyCommand::CutFrames, a.actCut},
                                                          {TKeyCommand::Paste, a.actPaste},
                                                          {TKeyCommand::SetChapter, a.actChapter},
                                                          {TKeyCommand::ExternalEditor, a.actOpenInEditor},
                                                          {TKeyCommand::GoToFrame, a.actGotoFrame},
                                                          {TKeyCommand::RemoveFrameText, a.actRemoveText},
                                                          {TKeyCommand::OpenLogFolder, a.actShowDebugFolder},
                                                          {TKeyCommand::WebSite, a.actMorvikWebSite}};
    for (const auto &[command, forward] : forwards) {
        if (command == action.Command) {
            // The search ends even when the action is disabled, so such a key goes no further.
            forward->trigger();
            return;
        }
    }
    // Commands with a unit of their own (mute, video details, conversion ...).
    emit FActions->keyCommand(action);
    // Counted after the signal, so changes made by its receivers are seen. Without frames, the
    // pause keys do nothing either.
    const int count = FSession->GetFrameCount();
    if (count == 0)
        return;
    int index = FSession->GetCurrentFrameIndex();
    switch (action.Command) {
    case TKeyCommand::NextFrame:
        // The preview chooses the target frame for single and big steps alike, so these cases
        // return before the selection below.
        FPreview->NextFrame(action.BigStep);
        return;
    case TKeyCommand::PreviousFrame:
        FPreview->PreviousFrame(action.BigStep);
        return;
    case TKeyCommand::Pause:
    case TKeyCommand::PauseWithMusic:
        // Both pause keys toggle the same state, and the second argument says whether the music is
        // to follow. Pausing with one key can therefore be ended with the other.
        FPreview->SetPaused(!FPreview->State().FPaused, action.Command == TKeyCommand::PauseWithMusic);
        return;
    case TKeyCommand::FirstFrame:
        index = 0;
        break;
    case TKeyCommand::LastFrame:
        // Frames count from zero: with 12 frames this is 11.
        index = count - 1;
        break;
    default:
        return;
    }
    FSession->SelectFrame(std::clamp(index, 0, count - 1));
    // In full screen the grid is not repainted here.
    if (!FSession->State().FFullScreen)
        RepaintThumbGrid();
    // Loads even if the file is the one already shown, and does not start a clip by itself.
    ShowCurrentFrame(true, false);
}

} // namespace vtl
