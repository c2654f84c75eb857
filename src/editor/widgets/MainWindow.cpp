#include "editor/widgets/MainWindow.h"

#include "dialogs/AboutBox.h"
#include "dialogs/MissingFilesDialog.h"
#include "dialogs/NewProjectWizardDialog.h"
#include "dialogs/ProgressDialog.h"
#include "dialogs/WarningDialog.h"
#include "editor/widgets/CameraWizardWindow.h"
#include "editor/widgets/HelpKeyFilter.h"
#include "editor/widgets/MainActions.h"
#include "editor/widgets/MainFrameCommands.h"
#include "editor/widgets/MainPreviewCommands.h"
#include "editor/widgets/MainToolCommands.h"
#include "render/widgets/EffectComboBox.h"

#include "editor/ActionStates.h"
#include "editor/AddFiles.h"
#include "editor/FrameSelection.h"
#include "editor/MainMusic.h"
#include "editor/OutputWizards.h"
#include "editor/Preview.h"
#include "editor/PreviewKeepAwake.h"
#include "editor/ProjectDialogs.h"
#include "editor/SettingsDisplay.h"
#include "editor/widgets/ActionUpdater.h"
#include "editor/widgets/AddFilesWindowHost.h"
#include "editor/widgets/FullScreenWindow.h"
#include "editor/widgets/MainFramePanel.h"
#include "editor/widgets/MainFrameTransfer.h"
#include "editor/widgets/MainMediaPanel.h"
#include "editor/widgets/MainVideoPreview.h"
#include "editor/widgets/MainWizardCommands.h"
#include "editor/widgets/PreviewImageView.h"
#include "output/OutputFormats.h"
#include "output/widgets/MMDisplay2.h"
#include "render/TransitionClock.h"
#include "render/widgets/ImageView.h"

#include "editor/SessionFolders.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "model/ProgramRole.h"
#include "model/ProjectTypes.h"
#include "model/UndoWithIni.h"
#include "pages/PageServices.h"
#include "platform/Graphics.h"
#include "platform/ImageIO.h"
#include "render/IEFunctions.h"
#include "render/MotionEffectGlobals.h"
#include "render/widgets/EffectLists.h"
#include "utility/ThumbnailLayout.h"
#include "utility/widgets/BitBtn.h"
#include "utility/widgets/DialogUtils.h"
#include "utility/widgets/ListRoutine.h"
#include "utility/widgets/SpinEdit.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>

namespace vtl {

// ---- Idle handling ----

// Runs the session's idle chain when the event loop is about to wait, once after every round of other
// events: the loop's about-to-block signal posts one idle event, and only events other than that one
// arm the next. So the chain runs as often as something happens, and never spins on its own.
class TIdleHandler : public QObject
{
public:
    explicit TIdleHandler(std::function<void()> tick)
        : FTick(std::move(tick))
    {
        qApp->installEventFilter(this);
        if (auto *dispatcher = QAbstractEventDispatcher::instance(thread()))
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TIdleHandler::AboutToBlock);
        // The first tick does not wait for other events.
        AboutToBlock();
    }
    ~TIdleHandler() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != IdleEventType())
            FActivity = true;
        return QObject::eventFilter(watched, event);
    }

    bool event(QEvent *event) override
    {
        if (event->type() != IdleEventType())
            return QObject::event(event);
        FPosted = false;
        FTick();
        return true;
    }

private:
    std::function<void()> FTick;
    bool FActivity = true;
    bool FPosted = false;

    static QEvent::Type IdleEventType()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    void AboutToBlock()
    {
        if (!FActivity || FPosted)
            return;
        FActivity = false;
        FPosted = true;
        QCoreApplication::postEvent(this, new QEvent(IdleEventType()));
    }
};

namespace {

// ---- File dialogs of the window ----

class TMainWindowDialogs : public TMainSessionDialogsHost
{
public:
    TMainWindowDialogs(QWidget *owner, bool automaticUpdateCheck)
        : FOwner(owner)
        , FAutomaticUpdateCheck(automaticUpdateCheck)
    {}

    bool ExecuteOpenDialog(TFileDialogRequest &request, QString &file) override
    {
        return Run(request, file, false);
    }
    bool ExecuteSaveDialog(TFileDialogRequest &request, QString &file) override
    {
        return Run(request, file, true);
    }
    void ShowStartUpDialog(TMainSession &) override
    {
        if (auto *window = qobject_cast<TfrmMain *>(FOwner))
            window->WizardCommands().ProjectDialogs().ShowStartUpDialog();
    }
    int ShowNewProjectWizard(TMainSession &session) override
    {
        auto *window = qobject_cast<TfrmMain *>(FOwner);
        TNewProjectWizardHooks hooks;
        if (window) {
            hooks.AddPhotosFromDialog = [window] { return window->AddFiles().AddPhotosFromDialog(true); };
            hooks.ShowSlideshowProperties = [window](int page) {
                window->WizardCommands().ProjectDialogs().ShowSlideshowProperties(page, true, false);
            };
            hooks.MakeTitlePage = [window, &session](QString &pageFile, const QString &templateName,
                                                     bool show, TRevealSettings &reveal) {
                return window->FrameCommands().WindowTools().MakeTitlePage(
                    pageFile, templateName, session.Files().GetSlideshowTitle(), show, reveal);
            };
            hooks.MakeTitlePageFromPhoto = [window, &session](QString &pageFile, TRevealSettings &reveal) {
                TFileDialogRequest request;
                request.Title = QStringLiteral("Select a Background Photo");
                request.InitialFolder = session.Settings().FDefaultImagesFolder;
                request.Filter = PictureOpenFilter();
                QString photo;
                if (!session.Dialogs().ExecuteOpenDialog(request, photo) || photo.isEmpty())
                    return false;
                return window->FrameCommands().WindowTools().EditImageText(
                    photo, pageFile, session.Files().GetSlideshowTitle(), reveal, {});
            };
            hooks.InsertTitlePage = [window](const QString &pageFile, const TRevealSettings &reveal) {
                window->FrameCommands().Commands().InsertTitlePage(pageFile, reveal);
            };
            // The camera wizard without its choice of not adding the pictures.
            hooks.AcquireFromCamera = [window] {
                return AcquireFromCamera(window->CameraWizardWindow(), true) != mrCancel;
            };
        }
        TdlgNewProject wizard(FOwner, session, std::move(hooks));
        return wizard.exec();
    }
    void ShowMultishow(TMainSession &, const QString &file) override
    {
        if (auto *window = qobject_cast<TfrmMain *>(FOwner))
            window->WizardCommands().Wizards().ShowMultishow(file);
    }
    void RunCameraImport(TMainSession &, const QString &) override
    {
        // The source is already the wizard's stored choice.
        if (auto *window = qobject_cast<TfrmMain *>(FOwner))
            (void)AcquireFromCamera(window->CameraWizardWindow(), false);
    }
    void ShowMissingFiles(TMainSession &session) override
    {
        if (ShowMissingFilesDialog(session, nullptr)) {
            session.View().UpdateThumbGrid();
            session.View().DoSelectStatus();
        }
    }
    void HideSplash() override { vtl::HideSplash(); }
    // The check runs on while the window works; an automatic one asks only when its date has come.
    void RunUpdateCheck(bool manual) override
    {
        if (!manual && (!FAutomaticUpdateCheck || IsPlayerRole()))
            return;
        if (auto *window = qobject_cast<TfrmMain *>(FOwner))
            window->ToolCommands().Tools().RunUpdateCheck(manual);
    }
    bool ShowUsageTip(int number, const QString &heading, const QString &text) override
    {
        if (IsPlayerRole())
            return true;
        return ShowUsageTipDialog(FOwner, QStringLiteral("Usage Tip #%1").arg(number), text, heading);
    }
    void ShowTipOfTheDay(TMainSession &) override
    {
        ShowTipOfTheDayDialog(FOwner, QDir(TSessionFolders::GetProgramFolder()).filePath(TipFileName),
                              AppSettings().ShowTipOfTheDay);
    }

private:
    QWidget *FOwner;
    bool FAutomaticUpdateCheck;

    bool Run(TFileDialogRequest &request, QString &file, bool save)
    {
        auto dialog = CreateFileDialog(FOwner, request.Title, request.Filter, save);
        if (!request.InitialFolder.isEmpty())
            dialog->setDirectory(request.InitialFolder);
        if (!request.FileName.isEmpty()) {
            const QFileInfo proposed(request.FileName);
            if (proposed.isAbsolute())
                dialog->setDirectory(proposed.absolutePath());
            dialog->selectFile(proposed.fileName());
        }
        const QStringList filters = FilterToNameFilters(request.Filter);
        if (request.FilterIndex >= 1 && request.FilterIndex <= filters.size())
            dialog->selectNameFilter(filters[request.FilterIndex - 1]);
        if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
            return false;
        // The session gives the name the chosen filter's extension.
        file = dialog->selectedFiles().first();
        request.FilterIndex = SelectedFilterIndex(*dialog, request.Filter);
        return true;
    }
};

// Geometry of the slideshow settings rows.
constexpr int SettingsLabelLeft = 8;
constexpr int SettingsEditLeft = 124;
constexpr int SettingsRowTop = 6;
constexpr int SettingsRowHeight = 26;
constexpr int SettingsEditHeight = 22;
constexpr int SettingsButtonWidth = 28;
constexpr int DetailsHeight = 84;
// Below this width of the preview side the settings panel cannot be hidden.
constexpr int NarrowPreviewSide = 150;
constexpr int PreviewLeft = 6;
constexpr int PreviewTop = 24;
constexpr int LoadGaugeHeight = 6;
// The preview side's width that shows every control of the frame panel beside its caption.
constexpr int FramePanelSideWidth = 360 + 2 * PreviewLeft + 1;
// The two sides at the first start.
constexpr int DefaultFileGridWidth = 420;
constexpr int DefaultImagePanelWidth = 580;

const QString NoFramesHintText = QStringLiteral(
    "\r\n\r\nThere are no frames in your slideshow!\r\n\r\nSelect \"Home > Add Photos and Videos...\" "
    "to browse for images and videos\r\n\r\nOr drag them from your file manager and drop them here");
constexpr TColor NoFramesHintColour = 1052898;

void SetTextColour(QLabel &label, bool red)
{
    // Only red is the label's own: otherwise it writes in the colour of the interface style, now and
    // after the style changes.
    QPalette palette;
    if (red)
        palette.setColor(QPalette::WindowText, Qt::red);
    label.setPalette(palette);
}

QLabel *MakeLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A row of the settings panel: a caption, a read-only edit showing the project's choice and a button.
void PlaceSettingsRow(QWidget *panel, int row, const QString &caption, QLineEdit *&edit, QPushButton *&button,
                      QLabel **labelOut = nullptr)
{
    const int top = SettingsRowTop + row * SettingsRowHeight;
    QLabel *label = MakeLabel(caption, panel);
    label->setGeometry(SettingsLabelLeft, top, SettingsEditLeft - SettingsLabelLeft - 4, SettingsEditHeight);
    edit = new QLineEdit(panel);
    edit->setReadOnly(true);
    edit->setGeometry(SettingsEditLeft, top, 200, SettingsEditHeight);
    button = new QPushButton(QStringLiteral("..."), panel);
    button->setGeometry(SettingsEditLeft + 204, top, SettingsButtonWidth, SettingsEditHeight);
    if (labelOut)
        *labelOut = label;
}

} // namespace

// ---- Creation ----

TfrmMain::TfrmMain(const TMainWindowOptions &options, QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    FOwnDialogs = std::make_unique<TMainWindowDialogs>(this, options.AutomaticUpdateCheck);
    // Without a burn action of the caller's, the wizard commands give the real one once they exist.
    FBurnAction = options.BurnAction;
    FUpdateCheckDate = options.UpdateCheckDate;
    TMainSessionParts parts;
    parts.Parameters = options.Parameters;
    parts.View = this;
    parts.Dialogs = options.Dialogs ? options.Dialogs : FOwnDialogs.get();
    parts.BurnAction = FBurnAction;
    parts.Clock = options.Clock;
    FSession = std::make_unique<TMainSession>(parts);
    FAddFilesTools = std::make_unique<TAddFilesWindowHost>(this, FSession.get());
    FAddFiles = std::make_unique<TAddFiles>(*FSession, FAddFilesTools.get());

    CreateActions();
    CreateMenus();
    CreatePanels();
    // F1 over any other window of the program opens that window's help.
    new THelpKeyFilter(this, [this](const QString &topic) { FToolCommands->Tools().ShowHelpTopic(topic); });
    // The preview plays on the image view with the event loop's clock.
    FPreviewClock = std::make_unique<TIETimerClock>();
    FPreviewView = std::make_unique<TPreviewImageView>(*ieImage, *lblCurrentFrame);
    FPreviewHooks = std::make_unique<TPreviewActionHooks>(*actPreviewSS);
    // The preview starts the music at its first frame, or at the track and position of a later one.
    FPreviewHooks->OnPlayBackgroundMusic = [this](double fromSeconds) {
        FSession->Music().PlayBGMusic(fromSeconds > 0 ? TMusicStart::AtCurrentFrame
                                                      : TMusicStart::FirstTrack);
    };
    FPreviewHooks->OnStopBackgroundMusic = [this] { FSession->Music().StopBackgroundMusic(); };
    FPreview = std::make_unique<TMainPreview>(*FSession, *FPreviewView, *FPreviewClock, FPreviewHooks.get());
    FPreviewView->OnLoadProgress = [this](int percent) { return FPreview->LoadProgress(percent); };
    connect(ieImage, &TImageView::transitionStopped, this, [this] { FPreview->TransitionStopped(); });
    FActionUpdater = new TActionUpdater(*this, *FSession, *FThumbGrid);
    CreateFullScreen();
    // Held until the first idle tick.
    FThumbGrid->SetAttachedFileControl(&FSession->FrameList());
    ShowFrameCaptionPanel(false);
    SetLoadGauge(false, 0);
    FSession->Details().UpdateMainCaption();
    FCreated = true;
    resize(1000, 700);
    CreateCommandUnits();
    if (!FBurnAction)
        FSession->SetBurnAction(FBurnAction = &FWizardCommands->BurnAction());
}

TfrmMain::~TfrmMain()
{
    // The idle chain and the grid's loader stop before the session they read goes.
    FIdle.reset();
    // The preview stops before the view and the session it drives go.
    ieImage->disconnect(this);
    ieImage->StopTransition();
    FPreview.reset();
    if (FThumbGrid) {
        FThumbGrid->ShutdownThumbnailing(false);
        FThumbGrid->SetAttachedFileControl(nullptr);
    }
    FSession->SetView(nullptr);
}

void TfrmMain::CreateCommandUnits()
{
    const TMainActions &a = *FActions;
    TPreviewCommandsWidgets preview;
    preview.Window = this;
    preview.Session = FSession.get();
    preview.Preview = FPreview.get();
    preview.PreviewHooks = FPreviewHooks.get();
    preview.FullScreen = FFullScreen.get();
    preview.MediaPanel = FMediaPanel.get();
    preview.ThumbGrid = FThumbGrid;
    preview.ieImage = ieImage;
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

    TFrameCommandsWidgets frame;
    frame.Window = this;
    frame.Session = FSession.get();
    frame.AddFiles = FAddFiles.get();
    frame.Grid = FThumbGrid;
    frame.FullScreen = FFullScreen.get();
    frame.Preview = FPreview.get();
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
    frame.RefreshActions = [this] { FActionUpdater->ActionListUpdate(); };
    FFrameCommands = std::make_unique<TMainFrameCommands>(frame);

    TMainToolsWidgets tools;
    tools.Window = this;
    tools.Session = FSession.get();
    tools.Preview = FPreview.get();
    tools.ThumbGrid = FThumbGrid;
    tools.ieImage = ieImage;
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
    FToolCommands->UpdateCheckDate = FUpdateCheckDate;

    TFramePanelWidgets panel;
    panel.Session = FSession.get();
    panel.ThumbGrid = FThumbGrid;
    panel.Preview = FPreview.get();
    panel.PreviewHooks = FPreviewHooks.get();
    panel.MediaPanel = FMediaPanel.get();
    panel.FullScreen = FFullScreen.get();
    panel.ieImage = ieImage;
    panel.pnlImageFunctions = pnlImageFunctions;
    panel.pnlFrameCaption = pnlFrameCaption;
    panel.edtFrameCaption = edtFrameCaption;
    panel.cmbFMotionEffect = cmbFMotionEffect;
    panel.cmbImageTrans = cmbImageTrans;
    panel.spnSSDelay_ = spnSSDelay_;
    panel.btnDefaultDisplayTime = btnDefaultDisplayTime;
    panel.actRemove = a.actRemove;
    panel.actFrameProperties = a.actFrameProperties;
    panel.actEditText = a.actEditText;
    panel.ShowFrameProperties = [this](int page) {
        FFrameCommands->Commands().actFramePropertiesExecute(page);
    };
    FFramePanel = std::make_unique<TMainFramePanel>(panel);

    TVideoPreviewWidgets video;
    video.Window = this;
    video.Session = FSession.get();
    video.Preview = FPreview.get();
    video.PreviewView = FPreviewView.get();
    video.PreviewCommands = FPreviewCommands.get();
    video.MediaPanel = FMediaPanel.get();
    video.FullScreen = FFullScreen.get();
    video.ieImage = ieImage;
    video.ImagePanel = ImagePanel;
    video.splVert = splVert;
    video.pnlImageFunctions = pnlImageFunctions;
    video.pnlVideoFunctions = pnlVideoFunctions;
    video.IsFrameCaptionPanelShown = [this] { return IsFrameCaptionPanelShown(); };
    video.ShowFrameCaptionPanel = [this](bool show) { ShowFrameCaptionPanel(show); };
    video.LayoutImagePanel = [this] { LayoutImagePanel(); };
    FVideoPreview = std::make_unique<TMainVideoPreview>(video);

    TFrameTransferWidgets transfer;
    transfer.Window = this;
    transfer.Session = FSession.get();
    transfer.AddFiles = FAddFiles.get();
    transfer.ThumbGrid = FThumbGrid;
    transfer.Actions = FActions;
    transfer.actCut = a.actCut;
    transfer.actCopy = a.actCopy;
    transfer.actPaste = a.actPaste;
    transfer.actUndo = a.actUndo;
    transfer.actSelectAll = a.actSelectAll;
    transfer.actRemove = a.actRemove;
    FFrameTransfer = std::make_unique<TMainFrameTransfer>(transfer);

    TWizardCommandsWidgets wizards;
    wizards.Window = this;
    wizards.Session = FSession.get();
    wizards.AddFiles = FAddFiles.get();
    wizards.btnTransitions = btnTransitions;
    wizards.btnMotionEffects = btnMotionEffects;
    wizards.btnBGMusic = btnBGMusic;
    wizards.btnFrameCaptions = btnFrameCaptions;
    wizards.Actions = FActions;
    wizards.actEmailSlideshow = a.actEmailSlideshow;
    wizards.actYouTube = a.actYouTube;
    wizards.actPDF = a.actPDF;
    wizards.actBurnMulti = a.actBurnMulti;
    wizards.actBurnVideoFile = a.actBurnVideoFile;
    wizards.actSlideshowProperties = a.actSlideshowProperties;
    wizards.actEmailSupport = a.actEmailSupport;
    wizards.actTestDisk = a.actTestDisk;
    wizards.actPreviewSS = actPreviewSS;
    FWizardCommands = std::make_unique<TMainWizardCommands>(wizards);
}

void TfrmMain::CreateActions()
{
    FActions = new TMainActions(*this);
    TMainActions &a = *FActions;
    actNewProject = a.actNewProject;
    actOpenProject = a.actOpenProject;
    actSaveProject = a.actSaveProject;
    actSaveProjectAs = a.actSaveProjectAs;
    actBurnDisk = a.actBurnDisk;
    actUndo = a.actUndo;
    actClose = a.actClose;
    actAddPhotos = a.actAddPhotos;
    actFullScreen = a.actFullScreen;
    actPreviewSS = a.actPreviewSS;
    a.SetHandler(a.actNewProject, [this] { NewProject(); });
    a.SetHandler(a.actCheckProjectFiles, [this] { FSession->Dialogs().ShowMissingFiles(*FSession); });
    a.SetHandler(a.actOpenProject, [this] { OpenProject(); });
    a.SetHandler(a.actImport, [this] { ImportProject(); });
    a.SetHandler(a.actCloseProject, [this] { CloseProjectClick(); });
    a.SetHandler(a.actSaveProject, [this] { SaveProjectClick(); });
    a.SetHandler(a.actSaveProjectAs, [this] { SaveProjectAsClick(); });
    a.SetHandler(a.actBurnDisk, [this] { BurnDisk(); });
    a.SetHandler(a.actPreviewSS, [this] { PreviewClick(actPreviewSS->isChecked()); });
    a.SetHandler(a.actClose, [this] { ExitClick(); });
    a.SetHandler(a.actAddPhotos, [this] { AddPhotosClick(); });
    a.SetHandler(a.actAcquire, [this] { (void)AcquireFromCamera(CameraWizardWindow(), false); });
    a.SetHandler(a.actFullScreen, [this] { FullScreenClick(); });
}

TAddFiles &TfrmMain::AddFiles()
{
    return *FAddFiles;
}

TCameraWizardWindow TfrmMain::CameraWizardWindow()
{
    TCameraWizardWindow window;
    window.Window = this;
    window.Session = FSession.get();
    window.AddFiles = FAddFiles.get();
    window.UpdateThumbGrid = [this] { UpdateThumbGrid(); };
    return window;
}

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
    mnuRecentProjects = FActions->mnuRecentProjects;
    RebuildRecentProjectsMenu(false);
}

void TfrmMain::CreatePanels()
{
    splVert = new QSplitter(Qt::Horizontal, this);
    splVert->setObjectName(QStringLiteral("splVert"));
    splVert->setChildrenCollapsible(false);
    LeftPanel = CreateFileGridPanel();
    splVert->addWidget(LeftPanel);
    splVert->addWidget(CreateImagePanel());
    splVert->setStretchFactor(0, 0);
    splVert->setStretchFactor(1, 1);
    splVert->setSizes({DefaultFileGridWidth, DefaultImagePanelWidth});
    setCentralWidget(splVert);
}

QWidget *TfrmMain::CreateFileGridPanel()
{
    auto *left = new QWidget;
    left->setObjectName(QStringLiteral("LeftPanel"));
    left->setMinimumWidth(160);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    pnlFileGrid = new QWidget(left);
    pnlFileGrid->setObjectName(QStringLiteral("pnlFileGrid"));
    leftLayout->addWidget(pnlFileGrid);
    auto *gridLayout = new QVBoxLayout(pnlFileGrid);
    gridLayout->setContentsMargins(4, 4, 0, 4);
    gridLayout->setSpacing(2);
    lblSlideshowF = MakeLabel(QStringLiteral(" Slideshow Frames"), pnlFileGrid);
    QFont heading = lblSlideshowF->font();
    heading.setBold(true);
    lblSlideshowF->setFont(heading);
    gridLayout->addWidget(lblSlideshowF);
    FThumbGrid = new TQThumbnailGrid(pnlFileGrid);
    FThumbGrid->setObjectName(QStringLiteral("ThumbGrid"));
    FThumbGrid->Options.ThreadedThumbnailing = true;
    gridLayout->addWidget(FThumbGrid, 1);
    lblAddFramesWarning = MakeLabel(QStringLiteral("Add Some Images!"), FThumbGrid->viewport());
    lblAddFramesWarning->setObjectName(QStringLiteral("lblAddFramesWarning"));
    lblAddFramesWarning->hide();
    FThumbGrid->installEventFilter(this);
    // A title page file is shown by the preview picture saved beside it, made anew when it is missing.
    FThumbGrid->OnGetThumbnail = [](int, const QString &fileName, int, QImage &thumb, bool &set) {
        if (!IsTitlePageFile(fileName))
            return;
        QString file;
        try {
            file = GetTitlePagePreview(fileName, false);
        } catch (const std::exception &) {
            return;
        }
        const QImage preview = ReadPictureFile(file);
        if (!preview.isNull()) {
            thumb = preview;
            set = true;
        }
    };
    return left;
}

QWidget *TfrmMain::CreateImagePanel()
{
    auto *panel = new QWidget;
    ImagePanel = panel;
    panel->setObjectName(QStringLiteral("ImagePanel"));
    panel->installEventFilter(this);
    pnlSlideshow = new QWidget(panel);
    pnlSlideshow->setObjectName(QStringLiteral("pnlSlideshow"));
    pnlSlideshow->installEventFilter(this);
    pnlImage = new QWidget(panel);
    pnlImage->setObjectName(QStringLiteral("pnlImage"));
    pnlImage->installEventFilter(this);
    CreateSlideshowPanel();
    CreateImageFunctions();
    LayoutSlideshowPanel();
    LayoutImagePanel();
    return panel;
}

void TfrmMain::CreateSlideshowPanel()
{
    pnlSSDetails = new QWidget(pnlSlideshow);
    pnlSSDetails->setObjectName(QStringLiteral("pnlSSDetails"));
    pnlSSDetails->installEventFilter(this);
    pnlSSDetails->resize(pnlSSDetails->width(), DetailsHeight);
    auto *details = new QGridLayout(pnlSSDetails);
    details->setContentsMargins(8, 6, 40, 6);
    details->setHorizontalSpacing(8);
    details->setVerticalSpacing(2);
    lblFileCount2 = MakeLabel(QStringLiteral("Image Count:"), pnlSSDetails);
    lblFileCount = MakeLabel(QStringLiteral("0"), pnlSSDetails);
    lblSSTime = MakeLabel(QStringLiteral("0 Sec."), pnlSSDetails);
    lblSizeDVD = MakeLabel(QStringLiteral("0 MB (DVD Format)"), pnlSSDetails);
    lblSizeVCD = MakeLabel(QStringLiteral("0 MB (VCD Format)"), pnlSSDetails);
    for (QLabel *size : {lblSizeDVD, lblSizeVCD}) {
        size->setToolTip(QStringLiteral("Double click to switch between the VCD and SVCD estimate"));
        size->installEventFilter(this);
    }
    // Counts and length, then the two size estimates, one a line: the side may be narrow.
    details->addWidget(lblFileCount2, 0, 0);
    details->addWidget(lblFileCount, 0, 1);
    details->addWidget(MakeLabel(QStringLiteral("Duration:"), pnlSSDetails), 1, 0);
    details->addWidget(lblSSTime, 1, 1);
    details->addWidget(lblSizeDVD, 2, 0, 1, 2);
    details->addWidget(lblSizeVCD, 3, 0, 1, 2);
    details->setColumnStretch(1, 1);
    imgExpand = new QToolButton(pnlSSDetails);
    imgExpand->setArrowType(Qt::DownArrow);
    imgExpand->setToolTip(QStringLiteral("Show the slideshow settings"));
    imgCollapse = new QToolButton(pnlSSDetails);
    imgCollapse->setArrowType(Qt::UpArrow);
    imgCollapse->setToolTip(QStringLiteral("Hide the slideshow settings"));
    for (QToolButton *button : {imgExpand, imgCollapse}) {
        button->setAutoRaise(true);
        button->setGeometry(0, 6, 20, 20);
        connect(button, &QToolButton::clicked, this, &TfrmMain::imgCollapseClick);
    }
    imgExpand->hide();

    bvlHorz = new QFrame(pnlSlideshow);
    bvlHorz->setObjectName(QStringLiteral("bvlHorz"));
    bvlHorz->setFrameShape(QFrame::HLine);
    bvlHorz->setFrameShadow(QFrame::Sunken);
    bvlHorz->setGeometry(PreviewLeft, DetailsHeight, 100, 2);
    // The splitter bevel is not shown.
    bvlHorz->hide();

    pnlSSSettings = new QWidget(pnlSlideshow);
    pnlSSSettings->setObjectName(QStringLiteral("pnlSSSettings"));
    QLabel *delay = MakeLabel(QStringLiteral("Display Time:"), pnlSSSettings);
    delay->setGeometry(SettingsLabelLeft, SettingsRowTop, SettingsEditLeft - SettingsLabelLeft - 4,
                       SettingsEditHeight);
    spnSSDelay_ = new TQSpinEdit(pnlSSSettings);
    spnSSDelay_->SetMinValue(1);
    spnSSDelay_->SetMaxValue(999);
    spnSSDelay_->setReadOnly(true);
    spnSSDelay_->setGeometry(SettingsEditLeft, SettingsRowTop, 70, SettingsEditHeight);
    PlaceSettingsRow(pnlSSSettings, 1, QStringLiteral("Transitions:"), edtTransitionEffects, btnTransitions);
    PlaceSettingsRow(pnlSSSettings, 2, QStringLiteral("Motion Effects:"), edtMotionEffects, btnMotionEffects);
    PlaceSettingsRow(pnlSSSettings, 3, QStringLiteral("Music:"), edtBGMusicList, btnBGMusic);
    PlaceSettingsRow(pnlSSSettings, 4, QStringLiteral("Frame Captions:"), edtFrameCaptions, btnFrameCaptions,
                     &lblFrameCaps);
    const std::pair<QWidget *, const char *> named[] = {{lblSlideshowF, "lblSlideshowF"},
                                                        {lblFileCount2, "lblFileCount2"},
                                                        {lblFileCount, "lblFileCount"},
                                                        {lblSSTime, "lblSSTime"},
                                                        {lblSizeDVD, "lblSizeDVD"},
                                                        {lblSizeVCD, "lblSizeVCD"},
                                                        {imgExpand, "imgExpand"},
                                                        {imgCollapse, "imgCollapse"},
                                                        {spnSSDelay_, "spnSSDelay_"},
                                                        {edtTransitionEffects, "edtTransitionEffects"},
                                                        {edtMotionEffects, "edtMotionEffects"},
                                                        {edtBGMusicList, "edtBGMusicList"},
                                                        {edtFrameCaptions, "edtFrameCaptions"},
                                                        {lblFrameCaps, "lblFrameCaps"},
                                                        {btnTransitions, "btnTransitions"},
                                                        {btnMotionEffects, "btnMotionEffects"},
                                                        {btnBGMusic, "btnBGMusic"},
                                                        {btnFrameCaptions, "btnFrameCaptions"}};
    for (const auto &[widget, name] : named)
        widget->setObjectName(QLatin1String(name));
    // Disabled until the wizard commands connect them to the project options.
    for (QPushButton *button : {btnTransitions, btnMotionEffects, btnBGMusic, btnFrameCaptions})
        button->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{edtFrameCaptions, lblFrameCaps, btnFrameCaptions})
        w->hide();
}

void TfrmMain::CreateImageFunctions()
{
    lblCurrentFrame = MakeLabel(QString(), pnlImage);
    lblCurrentFrame->setObjectName(QStringLiteral("lblCurrentFrame"));
    lblCurrentFrame->installEventFilter(this);
    lblCurrentFrame->setGeometry(PreviewLeft, 4, 400, 18);
    bvlPreview = new QFrame(pnlImage);
    bvlPreview->setObjectName(QStringLiteral("bvlPreview"));
    bvlPreview->setFrameShape(QFrame::StyledPanel);
    bvlPreview->setFrameShadow(QFrame::Sunken);
    bvlPreview->move(PreviewLeft, PreviewTop);
    ieImage = new TImageView(pnlImage);
    ieImage->setObjectName(QStringLiteral("ieImage"));
    ieImage->SetBackgroundColor(Qt::black);
    ieImage->setAutoFillBackground(true);
    QPalette black = ieImage->palette();
    black.setColor(QPalette::Window, Qt::black);
    ieImage->setPalette(black);
    pbrload = new QProgressBar(pnlImage);
    pbrload->setObjectName(QStringLiteral("pbrload"));
    pbrload->setRange(0, 100);
    pbrload->setTextVisible(false);

    pnlImageFunctions = new QWidget(pnlImage);
    pnlImageFunctions->setObjectName(QStringLiteral("pnlImageFunctions"));
    pnlImageFunctions->setGeometry(PreviewLeft, 0, 400, 60);
    // A captioned effect combo of the frame panel at a row.
    const auto effectCombo = [this](const QString &caption, const QString &name, int top,
                                    TEffectComboBox::TPaint paint, void (*fill)(QComboBox &, const QString &),
                                    TOwnerDrawPainter painter) {
        MakeLabel(caption, pnlImageFunctions)->setGeometry(0, top, 96, 22);
        auto *combo = new TEffectComboBox(paint, pnlImageFunctions);
        combo->setObjectName(name);
        fill(*combo, QString());
        SetOwnerDraw(*combo, std::move(painter));
        combo->setGeometry(100, top, 260, 22);
        return combo;
    };
    cmbFMotionEffect =
        effectCombo(QStringLiteral("Motion Effect:"), QStringLiteral("cmbFMotionEffect"), 4,
                    &DrawMotionEffectItem, &FillMotionEffectComboItems, MotionEffectItemPainter());
    cmbImageTrans = effectCombo(QStringLiteral("Transition:"), QStringLiteral("cmbImageTrans"), 32,
                                &DrawTransitionItem, &FillTransitionComboItems, TransitionItemPainter());
    btnDefaultDisplayTime = new QPushButton(QStringLiteral("Default Time"), pnlImageFunctions);
    btnDefaultDisplayTime->setObjectName(QStringLiteral("btnDefaultDisplayTime"));
    btnDefaultDisplayTime->setGeometry(0, 0, 90, 22);
    // Frame editing comes with the frame controls.
    for (QWidget *w :
         std::initializer_list<QWidget *>{cmbFMotionEffect, cmbImageTrans, btnDefaultDisplayTime})
        w->setEnabled(false);

    pnlVideoFunctions = new QWidget(pnlImage);
    pnlVideoFunctions->setObjectName(QStringLiteral("pnlVideoFunctions"));
    pnlVideoFunctions->setGeometry(PreviewLeft, 0, 400, 60);
    pnlVideoFunctions->hide();
    FMediaPanel =
        std::make_unique<TMainMediaPanel>(*FSession, ieImage, pnlVideoFunctions, this, TMediaPanelHooks());

    pnlFrameCaption = new QWidget(pnlImage);
    pnlFrameCaption->setObjectName(QStringLiteral("pnlFrameCaption"));
    pnlFrameCaption->setGeometry(PreviewLeft, 0, 400, 28);
    MakeLabel(QStringLiteral("Caption:"), pnlFrameCaption)->setGeometry(0, 3, 96, 22);
    edtFrameCaption = new QLineEdit(pnlFrameCaption);
    edtFrameCaption->setObjectName(QStringLiteral("edtFrameCaption"));
    edtFrameCaption->setReadOnly(true);
    edtFrameCaption->setGeometry(100, 3, 260, 22);
}

// ---- Showing and closing ----

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    FormShow();
}

void TfrmMain::FormShow()
{
    FSession->Details().RestoreApplicationTitle();
    if (!FSession->StartUp().TakeFirstShow())
        return;
    // The idle chain runs from now on; its first tick releases the grid.
    FIdle = std::make_unique<TIdleHandler>([this] {
        if (!FClosed)
            FSession->StartUp().AppIdle();
        if (!FClosed)
            FKeepAwake.Update(FSession->State());
    });
    // Errors that reach the event loop are logged while debugging (the settings are not read yet).
    FToolCommands->SetExceptionLogger(AppSettings().LoggingSettings.AdvancedDebugLogging ||
                                      FSession->CommandLine().Debug);
    FSession->StartUp().Setup();
    FThumbGrid->DiskCache().SetDirectory(FSession->Folders().ThumbnailCacheFolder());
    ClearCurrentFile();
}

int TfrmMain::AskUser(const TMessageRequest &request)
{
    return MessageBoxHost().AskUser(request);
}

void TfrmMain::ApplySettings()
{
    TMainSettings &settings = FSession->Settings();
    // The buttons read their own switch: hand them the stored "Show images on buttons".
    SetButtonGlyphsHidden(AppSettings().DisableAllButtonGlyphs);
    if (settings.FWindowBounds.isValid())
        setGeometry(TMainSettings::ClampWindowBounds(CurrentScreenFacts(), settings.FWindowBounds));
    if (settings.FWindowMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    const int total = std::max(1, splVert->width());
    int imageWidth = settings.FImagePanelWidth;
    if (imageWidth <= 0)
        imageWidth = total * DefaultImagePanelWidth / (DefaultFileGridWidth + DefaultImagePanelWidth);
    // The preview side takes at least the width that shows the frame panel whole, as long as the grid
    // keeps its own least width.
    imageWidth = std::max(imageWidth, std::min(FramePanelSideWidth, width() - LeftPanel->minimumWidth()));
    imageWidth = std::min(imageWidth, width() * 85 / 100);
    splVert->setSizes({std::max(1, total - imageWidth), imageWidth});
    ShowSettingsPanel(settings.ShowSlideshowSettingsPanel);
    if (AppSettings().AlwaysShowFrameCaptionsBox)
        ShowCaptionsRow(true);
    const TThumbGridSettings &grid = settings.ThumbGrid;
    // The sizes first, so that setting the mode measures the cells once, from them.
    ApplyThumbGridSettings(*FThumbGrid, grid);
    FThumbGrid->SetDisplayMode(
        static_cast<TThumbnailDisplayMode>(std::clamp(grid.DisplayMode, 0, int(_stlDetails))));
    if (settings.UIStyle != 0)
        ApplyInterfaceStyle(settings.UIStyle);
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (FClosed) {
        event->accept();
        return;
    }
    if (FCloseWithoutQuestion) {
        FSession->StartUp().FormClose();
    } else if (!FSession->StartUp().FormCloseQuery()) {
        event->ignore();
        return;
    }
    FClosed = true;
    FKeepAwake.Release();
    FThumbGrid->ShutdownThumbnailing(false);
    event->accept();
}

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

void TfrmMain::PreviewClick(bool checked)
{
    FSession->StartUp().PostMessage(TMainMessage::ActivateSlideshow, checked ? 1 : 0);
}

void TfrmMain::CloseWindow()
{
    FCloseWithoutQuestion = true;
    close();
}

void TfrmMain::StoreWindowPlacement()
{
    TMainSettings &settings = FSession->Settings();
    settings.FWindowMaximized = isMaximized();
    if (!settings.FWindowMaximized && !FSession->State().FFullScreen)
        settings.FWindowBounds = geometry();
    settings.FImagePanelWidth = ImagePanel->width();
    settings.FileGridWidth = LeftPanel->width();
    settings.ShowSlideshowSettingsPanel = IsSettingsPanelShown();
    settings.ThumbGrid.DisplayMode = FThumbGrid->DisplayMode();
}

bool TfrmMain::IsMainFormActive()
{
    const QWidget *active = QApplication::activeWindow();
    return !active || active == this;
}

// ---- Commands ----

void TfrmMain::NewProject()
{
    if (FSession->Files().PromptToSaveProject(false))
        FSession->Files().PromptToCreateNewProject();
}

void TfrmMain::OpenProject()
{
    QString file;
    if (FSession->Files().SelectProjectFile(file))
        FSession->Files().LoadProjectFile(file, false, false);
}

void TfrmMain::ImportProject()
{
    QString file;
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

void TfrmMain::RebuildRecentProjectsMenu(bool dropMissing)
{
    QStringList &recent = FSession->Files().RecentProjects();
    if (dropMissing)
        DropMissingRecentProjects(recent);
    mnuRecentProjects->clear();
    for (const QString &file : recent) {
        QAction *item = mnuRecentProjects->addAction(QFileInfo(file).completeBaseName());
        item->setToolTip(file);
        item->setStatusTip(file);
        item->setData(file);
        connect(item, &QAction::triggered, this, [this, file] { MRUClick(file); });
    }
    mnuRecentProjects->setEnabled(!recent.isEmpty());
}

void TfrmMain::MRUClick(const QString &file)
{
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
    pbrload->setValue(visible ? std::clamp(percent, 0, 100) : 0);
    // Pictures load on a worker, so the event loop draws the gauge as it moves.
    pbrload->setVisible(visible);
}

void TfrmMain::ShowProgressDialog(const TProgressRequest &request)
{
    if (!FProgressWindow)
        FProgressWindow = std::make_unique<TdlgProgress>([this] { FSession->Progress().CancelProgress(); });
    FProgressWindow->Update(request);
}

void TfrmMain::HideProgressDialog()
{
    FProgressWindow.reset();
}

void TfrmMain::ProcessMessages()
{
    QCoreApplication::processEvents();
}

void TfrmMain::SetBusy(bool busy)
{
    if (busy) {
        if (FBusyCount++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (FBusyCount > 0 && --FBusyCount == 0) {
        QApplication::restoreOverrideCursor();
    }
}

void TfrmMain::ReleaseThumbGrid()
{
    if (FThumbGrid->UpdateLocked())
        FThumbGrid->EndUpdate(false);
    FThumbGrid->UpdateGrid({.Repaint = true, .ShowCurrent = true});
    emit GridReleased();
}

void TfrmMain::UpdateThumbGrid()
{
    GiveListACurrentFrame(FSession->FrameList());
    if (!FThumbGrid->UpdateLocked())
        FThumbGrid->UpdateGrid({.Repaint = true, .ShowCurrent = true, .ResetLoading = true});
}

void TfrmMain::RepaintThumbGrid()
{
    if (!FThumbGrid->UpdateLocked())
        FThumbGrid->DoRepaint();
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
    lblFileCount2->setText(details.FileCountLabel);
    lblFileCount->setText(details.FileCountText);
    lblSSTime->setText(details.TimeText);
    lblSizeDVD->setText(details.SizeDVDText);
    SetTextColour(*lblSizeDVD, details.SizeDVDRed);
    lblSizeVCD->setText(details.SizeVCDText);
    SetTextColour(*lblSizeVCD, details.SizeVCDRed);
}

bool TfrmMain::IsNoFramesHintShowing() const
{
    return lblAddFramesWarning->parentWidget() == FThumbGrid->viewport() &&
           !lblAddFramesWarning->isHidden() && lblAddFramesWarning->text() == NoFramesHintText;
}

void TfrmMain::ShowNoFramesHint(bool show)
{
    if (show == IsNoFramesHintShowing())
        return;
    if (!show) {
        lblAddFramesWarning->hide();
        return;
    }
    lblAddFramesWarning->setParent(FThumbGrid->viewport());
    lblAddFramesWarning->setGeometry(0, 0, FThumbGrid->viewport()->width(), 240);
    lblAddFramesWarning->setWordWrap(true);
    lblAddFramesWarning->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblAddFramesWarning->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(10);
    font.setBold(true);
    lblAddFramesWarning->setFont(font);
    QPalette palette = lblAddFramesWarning->palette();
    palette.setColor(QPalette::WindowText, ColorToQColor(NoFramesHintColour));
    lblAddFramesWarning->setPalette(palette);
    lblAddFramesWarning->setText(NoFramesHintText);
    lblAddFramesWarning->show();
}

void TfrmMain::UpdateBGMusicDisplay()
{
    edtBGMusicList->setText(FSession->Music().GetBGMusicDisplayText(QFontMetrics(edtBGMusicList->font()),
                                                                    edtBGMusicList->width()));
    edtBGMusicList->setToolTip(FSession->MusicList().join(u'\n'));
}

void TfrmMain::UpdateDisplayToMatchCurrentProjectSettings()
{
    if (FFramePanel)
        FFramePanel->PrepareSettingsDisplay();
    const TVtlProject &project = FSession->Project();
    spnSSDelay_->SetValue(project.DefaultDelay);
    edtTransitionEffects->setText(GetEffectsSummary(project.Transitions, false));
    edtMotionEffects->setText(GetEffectsSummary(project.MotionEffects, true));
    const TCaptionType captionType = project.FrameCaptions.GetCaptionType();
    edtFrameCaptions->setText(GetCaptionTypeText(project.FrameCaptions));
    ShowCaptionsRow(ShowsCaptionsRow(AppSettings().AlwaysShowFrameCaptionsBox, captionType));
    ShowFrameCaptionPanel(ShowsFrameCaptionPanel(captionType));
    if (FFramePanel)
        FFramePanel->FinishSettingsDisplay();
}

void TfrmMain::UpdateUndoAction(bool canUndo, const QString &caption)
{
    actUndo->setEnabled(canUndo);
    actUndo->setToolTip(caption);
    actUndo->setStatusTip(caption);
}

void TfrmMain::ClearCurrentFile()
{
    FSession->State().FCurrentFile.clear();
    ieImage->Clear();
    lblCurrentFrame->clear();
    edtFrameCaption->clear();
    if (FFramePanel)
        FFramePanel->FrameCleared();
}

void TfrmMain::ShowCurrentFrame(bool load, bool autoplay)
{
    const int count = FSession->GetFrameCount();
    // Without a current frame the first one is shown.
    if (FSession->GetCurrentFrameIndex() < 0 && count > 0) {
        FSession->SelectFrame(0);
        RepaintThumbGrid();
    }
    const int index = FSession->GetCurrentFrameIndex();
    if (index < 0 || index >= count) {
        ClearCurrentFile();
        return;
    }
    const QString file = FSession->GetFrameFilename(index);
    lblCurrentFrame->setText(FrameLabelText(index, file));
    if (FFramePanel)
        FFramePanel->UpdateFrameControls(false);
    if (!load && FSession->State().FCurrentFile == file)
        return;
    if (FPreview)
        FPreview->ShowCurrentFrame(load, autoplay);
}

// ---- Panel layout ----

bool TfrmMain::IsSettingsPanelShown() const
{
    return !pnlSSSettings->isHidden();
}

void TfrmMain::ShowSettingsPanel(bool show)
{
    // While the preview side is narrow the expand buttons are gone, so the panel stays shown.
    if (!show && ImagePanel->width() < NarrowPreviewSide)
        return;
    if (show == IsSettingsPanelShown())
        return;
    pnlSSSettings->setVisible(show);
    LayoutSlideshowPanel();
}

void TfrmMain::LayoutSlideshowPanel()
{
    const QPushButton *lowest = IsCaptionsRowShown() ? btnFrameCaptions : btnBGMusic;
    pnlSSSettings->resize(pnlSSSettings->width(), lowest->geometry().bottom() + 1 + 9);
    const int detailsHeight = pnlSSDetails->height();
    if (IsSettingsPanelShown()) {
        pnlSlideshow->resize(pnlSlideshow->width(), detailsHeight + pnlSSSettings->height());
        pnlSSSettings->move(0, detailsHeight);
    } else {
        pnlSlideshow->resize(pnlSlideshow->width(), detailsHeight + bvlHorz->height());
    }
    bvlHorz->move(bvlHorz->x(), detailsHeight);
    ImagePanelResize();
    UpdateExpandButtons();
}

void TfrmMain::UpdateExpandButtons()
{
    const bool wide = ImagePanel->width() >= NarrowPreviewSide;
    imgExpand->setVisible(wide && !IsSettingsPanelShown());
    imgCollapse->setVisible(wide && IsSettingsPanelShown());
    if (imgExpand->isHidden())
        ShowSettingsPanel(true);
}

void TfrmMain::imgCollapseClick()
{
    ShowSettingsPanel(!IsSettingsPanelShown());
    LayoutImagePanel();
    ShowCurrentFrame(true, false);
}

void TfrmMain::pnlSlideshowResize()
{
    const int panelWidth = pnlSlideshow->width();
    pnlSSDetails->resize(panelWidth, pnlSSDetails->height());
    pnlSSSettings->resize(panelWidth, pnlSSSettings->height());
    const int left = edtTransitionEffects->x();
    const int w = std::max(0, std::min(400 - left, panelWidth - left - btnTransitions->width() - 16));
    for (QLineEdit *edit : {edtTransitionEffects, edtMotionEffects, edtBGMusicList, edtFrameCaptions})
        edit->resize(w, edit->height());
    for (QPushButton *button : {btnTransitions, btnMotionEffects, btnBGMusic, btnFrameCaptions})
        button->move(left + w + 4, button->y());
    imgExpand->move(panelWidth - imgExpand->width() - 12, imgExpand->y());
    imgCollapse->move(imgExpand->x(), imgCollapse->y());
}

bool TfrmMain::IsCaptionsRowShown() const
{
    return !btnFrameCaptions->isHidden();
}

void TfrmMain::ShowCaptionsRow(bool show)
{
    if (show == IsCaptionsRowShown())
        return;
    for (QWidget *w : std::initializer_list<QWidget *>{edtFrameCaptions, lblFrameCaps, btnFrameCaptions})
        w->setVisible(show);
    LayoutSlideshowPanel();
}

void TfrmMain::ImagePanelResize()
{
    const int w = ImagePanel->width();
    pnlSlideshow->setGeometry(0, 0, w, pnlSlideshow->height());
    pnlImage->setGeometry(0, pnlSlideshow->height(), w,
                          std::max(0, ImagePanel->height() - pnlSlideshow->height()));
    if (FFullScreen && FSession->State().FFullScreen)
        PlaceFullScreenPreview(true, FFullScreenViewRect);
}

void TfrmMain::LayoutImagePanel()
{
    const int imageHeight = pnlImage->height();
    const int imageWidth = pnlImage->width();
    const QPoint bevel = bvlPreview->pos();
    const int panelWidth = std::max(0, imageWidth - 2 * bevel.x() - 1);
    // The frame panel is arranged first: its height decides where the preview ends.
    pnlImageFunctions->resize(panelWidth, pnlImageFunctions->height());
    pnlFrameCaption->resize(panelWidth, pnlFrameCaption->height());
    const int comboWidth = std::max(0, std::min(pnlImageFunctions->width() - cmbFMotionEffect->x(),
                                                400 - pnlImageFunctions->x() - cmbImageTrans->x()));
    for (QWidget *w : std::initializer_list<QWidget *>{cmbFMotionEffect, cmbImageTrans, edtFrameCaption})
        w->resize(comboWidth, w->height());
    ArrangeFrameButtons();

    int h = pnlVideoFunctions->isHidden() ? pnlImageFunctions->height() : pnlVideoFunctions->height();
    if (IsFrameCaptionPanelShown())
        h += pnlFrameCaption->height();
    pnlImageFunctions->move(pnlImageFunctions->x(), imageHeight - h - 6);
    pnlVideoFunctions->move(pnlVideoFunctions->x(), imageHeight - h - 6);
    pnlFrameCaption->move(pnlFrameCaption->x(), imageHeight - pnlFrameCaption->height() - 6);
    bvlPreview->resize(panelWidth, std::max(0, pnlImageFunctions->y() - bevel.y() - 8));
    pbrload->setGeometry(bevel.x(), bvlPreview->geometry().bottom() + 1, bvlPreview->width(),
                         LoadGaugeHeight);
    ieImage->setGeometry(bvlPreview->geometry());
    FMediaPanel->MMPanel->setGeometry(ieImage->rect());
    bvlHorz->resize(std::max(0, imageWidth - 2 * bvlHorz->x()), bvlHorz->height());
}

void TfrmMain::ArrangeFrameButtons()
{
    // "Default Time" ends where the combos end, on the display time's row when that row leaves room
    // for it, else under the row; the panel is as high as what it holds.
    const QRect motion = cmbFMotionEffect->geometry();
    const int width = btnDefaultDisplayTime->width();
    const int left = std::min(motion.right() + 1 + 1 - width, pnlImageFunctions->width() - width);
    QRect button(QPoint(std::max(0, left), cmbImageTrans->geometry().bottom() + 4),
                 btnDefaultDisplayTime->size());
    const QList<QWidget *> controls =
        pnlImageFunctions->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    int rowRight = -1;
    int rowBottom = button.bottom();
    for (const QWidget *control : controls) {
        const QRect g = control->geometry();
        if (control == btnDefaultDisplayTime || control->isHidden() || g.bottom() < button.top() ||
            g.top() > button.bottom())
            continue;
        rowRight = std::max(rowRight, g.right());
        rowBottom = std::max(rowBottom, g.bottom());
    }
    if (rowRight >= 0 && rowRight + 6 > button.left())
        button.moveTop(rowBottom + 4);
    btnDefaultDisplayTime->setGeometry(button);
    int bottom = 0;
    for (const QWidget *control : controls)
        if (!control->isHidden())
            bottom = std::max(bottom, control->geometry().bottom());
    pnlImageFunctions->resize(pnlImageFunctions->width(), bottom + 1 + 3);
}

bool TfrmMain::IsFrameCaptionPanelShown() const
{
    return !pnlFrameCaption->isHidden();
}

void TfrmMain::ShowFrameCaptionPanel(bool show)
{
    if (show == IsFrameCaptionPanelShown())
        return;
    pnlFrameCaption->setVisible(show);
    // In full screen the preview fills the window; the editing layout is made when it comes back.
    if (!FSession->State().FFullScreen)
        LayoutImagePanel();
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    // Panels report sizes while the window is still being made.
    if (!FCreated)
        return QMainWindow::eventFilter(watched, event);
    if (event->type() == QEvent::Resize) {
        if (watched == ImagePanel) {
            ImagePanelResize();
            UpdateExpandButtons();
        } else if (watched == pnlSlideshow) {
            pnlSlideshowResize();
        } else if (watched == pnlSSDetails) {
            UpdateExpandButtons();
        } else if (watched == pnlImage) {
            if (!FSession->State().FFullScreen)
                LayoutImagePanel();
        } else if (watched == FThumbGrid) {
            // The hint follows the grid's width.
            if (IsNoFramesHintShowing())
                lblAddFramesWarning->resize(FThumbGrid->viewport()->width(), lblAddFramesWarning->height());
        }
    } else if (event->type() == QEvent::Paint && watched == pnlImage && FSession->State().FFullScreen &&
               !FFullScreenViewRect.isEmpty()) {
        // The bars beside a preview at the output's proportions show the project's background across
        // the whole screen, as the view does around its picture.
        QImage bars(pnlImage->size(), QImage::Format_RGB32);
        PaintImageViewBackground(bars, ieImage->Background(), ieImage->Image());
        QPainter painter(pnlImage);
        painter.drawImage(0, 0, bars);
        return true;
    } else if (event->type() == QEvent::MouseButtonRelease && watched == lblCurrentFrame &&
               static_cast<QMouseEvent *>(event)->modifiers() == (Qt::ControlModifier | Qt::AltModifier)) {
        // The preview takes the proportions of the output format the shows are made for.
        const double aspect =
            GetOutputFormatAspectRatio(AppSettings().OptimizeOutputForFormat, BurnDefaultsArePAL());
        if (aspect > 0) {
            const int frame = ieImage->height() - ieImage->viewport()->height();
            ieImage->resize(ieImage->width(),
                            static_cast<int>(std::lround(ieImage->viewport()->width() / aspect)) + frame);
        }
        return true;
    } else if (event->type() == QEvent::MouseButtonDblClick &&
               (watched == lblSizeDVD || watched == lblSizeVCD)) {
        FSession->Details().ToggleEstimatedVCDSize();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Full screen and keys ----

void TfrmMain::CreateFullScreen()
{
    TFullScreenWidgets widgets;
    widgets.Window = this;
    widgets.Preview = ieImage;
    widgets.View = ieImage;
    widgets.LeftSide = LeftPanel;
    widgets.PreviewSide = ImagePanel;
    widgets.Splitter = splVert;
    widgets.SlideshowPanel = pnlSlideshow;
    widgets.FrameLabel = lblCurrentFrame;
    widgets.Bevel = bvlPreview;
    widgets.Ribbon = menuBar();
    widgets.Grid = FThumbGrid;
    widgets.MediaPanel = FMediaPanel->MMPanel;
    TFullScreenWindowOptions options;
    options.StopMediaPanel = [this] { FMediaPanel->MMPanel->Stop(); };
    options.KeyCommand = [this](const TKeyAction &action) { RunKeyCommand(action); };
    options.PlacePreview = [this](bool fullScreen, const QRect &viewRect) {
        PlaceFullScreenPreview(fullScreen, viewRect);
    };
    options.Print = [this] { FActions->actPrint->trigger(); };
    FFullScreen = std::make_unique<TFullScreenWindow>(*FSession, widgets, options);
    // The overlay's steps follow the frame shown.
    FPreviewHooks->OnPreviewStateChanged = [this] { FFullScreen->UpdateStepButtons(); };
    // The preview runs in hide-all full screen.
    // Unless the user asked for it in the main window.
    FPreviewHooks->OnEnableHideAllMode = [this](bool on) {
        if (on && !FActions->actPreviewFullScreen->isChecked())
            return;
        FFullScreen->Logic().EnableHideAllMode(on);
    };
}

void TfrmMain::FullScreenClick()
{
    FFullScreen->Logic().actFullScreenExecute();
}

void TfrmMain::PlaceFullScreenPreview(bool fullScreen, const QRect &viewRect)
{
    FFullScreenViewRect = viewRect;
    // Full screen is the preview alone: no menus above it and no status strip below it (when the window
    // has one: none is made here).
    menuBar()->setVisible(!fullScreen && !FSession->State().FHideAll);
    if (auto *bar = findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly)) {
        static const char *const hiddenByFullScreen = "hiddenByFullScreen";
        if (fullScreen && !bar->isHidden()) {
            bar->setProperty(hiddenByFullScreen, true);
            bar->hide();
        } else if (!fullScreen && bar->property(hiddenByFullScreen).toBool()) {
            bar->setProperty(hiddenByFullScreen, false);
            bar->show();
        }
    }
    if (!fullScreen) {
        ImagePanelResize();
        LayoutImagePanel();
        return;
    }
    // The preview alone: its panel fills the window's side, the view the panel or the given rectangle.
    pnlImage->setGeometry(ImagePanel->rect());
    if (viewRect.isEmpty())
        ieImage->setGeometry(pnlImage->rect());
    else
        // The rectangle is on the screen, which the full-screen window covers from its origin (the window
        // system may not have moved the window there yet).
        ieImage->setGeometry(viewRect.translated(-pnlImage->mapTo(this, QPoint(0, 0)) -
                                                 (screen() ? screen()->geometry().topLeft() : QPoint(0, 0))));
    ieImage->raise();
}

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
            forward->trigger();
            return;
        }
    }
    // Commands with a unit of their own (mute, video details, conversion ...).
    emit FActions->keyCommand(action);
    const int count = FSession->GetFrameCount();
    if (count == 0)
        return;
    int index = FSession->GetCurrentFrameIndex();
    switch (action.Command) {
    case TKeyCommand::NextFrame:
        FPreview->NextFrame(action.BigStep);
        return;
    case TKeyCommand::PreviousFrame:
        FPreview->PreviousFrame(action.BigStep);
        return;
    case TKeyCommand::Pause:
    case TKeyCommand::PauseWithMusic:
        FPreview->SetPaused(!FPreview->State().FPaused, action.Command == TKeyCommand::PauseWithMusic);
        return;
    case TKeyCommand::FirstFrame:
        index = 0;
        break;
    case TKeyCommand::LastFrame:
        index = count - 1;
        break;
    default:
        return;
    }
    FSession->SelectFrame(std::clamp(index, 0, count - 1));
    if (!FSession->State().FFullScreen)
        RepaintThumbGrid();
    ShowCurrentFrame(true, false);
}

} // namespace vtl
