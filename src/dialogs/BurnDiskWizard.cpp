/*
 * Runs the five-page burn wizard: it moves choices between the page controls and a TBurnDiskJob,
 * starts the creation run and shows its progress and result. Handlers mostly read the controls
 * into the request, let FPages or the request decide, and write back what changed, while FUpdating
 * or signal blockers keep that writing from passing for user input. Showing the generation page is
 * what starts a run. FRunning and FSearchingBurners guard the window while events are handled
 * inside a long operation, and a close asked for during a run waits until RunJob has cleaned up.
 */
#include "dialogs/BurnDiskWizard.h"
#include "dialogs/BurnCompletionPage.h"
#include "dialogs/BurnDestinationPage.h"
#include "dialogs/BurnFormatPage.h"
#include "dialogs/BurnGenerationPage.h"
#include "dialogs/BurnSettingsPage.h"

#include "burning/DiscJobBurner.h"
#include "burning/DiscTypes.h"
#include "dialogs/BurnOptionsDialog.h"
#include "dialogs/FindBurnerProgress.h"
#include "dialogs/PCSlideshowOptionsDialog.h"
#include "dialogs/PreviewConversionDialog.h"
#include "dialogs/PreviewVideoDialog.h"
#include "dialogs/TVFormatDialog.h"
#include "dialogs/TestSlideshowDialog.h"
#include "editor/DiscTest.h"
#include "model/Globals.h"
#include "model/ProjectTypes.h"
#include "model/VideoFileFormatDefault.h"
#include "output/BurnEstimates.h"
#include "output/BurnJobLog.h"
#include "output/BurnRequest.h"
#include "output/BurnRunState.h"
#include "output/BurnWizardHost.h"
#include "output/BurnWizardPages.h"
#include "output/BurnWorkFolders.h"
#include "output/ConversionPreview.h"
#include "output/CreationJob.h"
#include "output/OutputFormats.h"
#include "output/PCSlideshowOutput.h"
#include "output/VideoRenderer.h"
#include "platform/Dialogs.h"
#include "utility/FileRoutine.h"
#include "utility/LogFile.h"
#include "utility/SystemRoutine.h"
#include "utility/widgets/DialogUtils.h"
#include "utility/widgets/LinkLabel.h"
#include "utility/widgets/SpinEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace vtl {

namespace {

// The title page size and "reduce large photos" of a PDF or an image folder, kept for the next wizard.
void StoreTitlePageChoices(QSize titlePageSize, bool shrinkLargeImages)
{
    TPCSlideshowSettings &pc = AppSettings().PCSlideshowSettings;
    pc.TitlePageSize = Point(titlePageSize.width(), titlePageSize.height());
    pc.ShrinkLargeImages = shrinkLargeImages;
}

// The choices of the "PC Slideshow Options" dialog after OK; an address whose box is off is stored
// empty.
void StorePCSlideshowSettings(const TPCSlideshowOptionValues &values)
{
    StoreTitlePageChoices(values.TitlePageSize, values.ShrinkLargeImages);
    TVtlViewerSettings &viewer = AppSettings().ViewerDefaults;
    viewer.AddPrintingButton = values.PrintButton;
    viewer.AddDVDChapterButtons = values.ChapterButtons;
    viewer.ButtonSendEmailTo = values.EmailButton ? values.EmailAddress : QString();
    viewer.ButtonWebPageTo = values.WebButton ? values.WebAddress : QString();
    viewer.RandomPlayOrder = values.RandomPlayOrder;
    AppSettings().AdvancedOptions.ConfirmPCSlideshowLooping = values.PromptBeforeLooping;
}

// The answer of "Test Slideshow" kept as the test settings (the length in seconds) that the run reads.
void StorePreviewLength(const TPreviewLength &choice)
{
    AppSettings().TestVideoSettings.TruncatePreview = choice.Truncate;
    // The limits are in minutes, so the clamp comes before the conversion: a choice of 3 within
    // them is stored as 180.
    AppSettings().TestVideoSettings.PreviewLength =
        std::clamp(choice.Minutes, TPreviewLength::MinMinutes, TPreviewLength::MaxMinutes) * 60;
}

// What the renderer reads of the stored settings.
TRenderSettings StoredRenderSettings()
{
    // A snapshot at each call. A setting changed later reaches a live renderer only through
    // another SetSettings, as the menu entry for more burn detail does.
    const TAppSettings &stored = AppSettings();
    TRenderSettings s;
    s.MCLDebugLogging = stored.LoggingSettings.MCLDebugLogging;
    s.AdvancedDebugLogging = stored.LoggingSettings.AdvancedDebugLogging;
    s.UseAC3ForDVDMPEGAudio = stored.VideoOutputOptions.UseAC3ForDVDMPEGAudio;
    s.OverrideAspectRatio = stored.VideoOutputOptions.OverrideAspectRatio;
    s.ContinueVideoUntilAudioStops = stored.VideoOutputOptions.ContinueVideoUntilAudioStops;
    s.BitmapMemoryHandling = stored.AdvancedOptions.LimitInMemoryBitmapSize;
    s.DisplayExtraBurnDetails = stored.BurnDefaults.DisplayExtraBurnDetails;
    s.MotionEffectZoomInLevel = stored.MotionEffectZoomInLevel;
    // The folder without the file name: a log file "/tmp/logs/run.log" gives "/tmp/logs".
    s.LogFolder = QFileInfo(stored.LoggingSettings.LogFileName).absolutePath();
    return s;
}

// Runs a handler, showing the error box of an exception that reaches it; the page stays.
void Guarded(const std::function<void()> &handler)
{
    // Qt does not support exceptions that leave a slot, so handlers which may throw are connected
    // through this wrapper. What is not derived from std::exception still passes.
    try {
        handler();
    } catch (const std::exception &e) {
        (void)MessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::mtError, mbOK);
    }
}

// A result link whose target opens the folder of a file.
const QString SelectPrefix = QStringLiteral("/select, ");

// The path a result link names: "/select, " and a quoted path name that path.
QString ResultPath(const QString &target)
{
    // The target /select, "/tmp/my show.mpg" comes out as /tmp/my show.mpg, and a plain path is
    // only normalised. The size test is there because a lone quote character both starts and ends
    // with a quote.
    QString path = target;
    if (path.startsWith(SelectPrefix)) {
        path = path.mid(SelectPrefix.size());
        if (path.size() >= 2 && path.startsWith(u'"') && path.endsWith(u'"'))
            path = path.mid(1, path.size() - 2);
    }
    return QDir::cleanPath(path);
}

} // namespace

// ---- Browse dialogs ----

bool TBurnWizardBrowser::SelectFolder(QWidget *, const QString &caption, const QString &start,
                                      QString &folder)
{
    QString chosen;
    BrowseForFolder(caption, start, QString(), chosen, true);
    // An empty answer counts as cancelled, and the caller's folder is then left untouched.
    if (chosen.isEmpty())
        return false;
    folder = chosen;
    return true;
}

bool TBurnWizardBrowser::SaveFile(QWidget *owner, const QString &filter, const QString &start, QString &file)
{
    auto dialog = CreateFileDialog(owner, QString(), filter, true);
    // The present output path is split so that the dialog opens in its folder with its name
    // already filled in.
    const QFileInfo info(start);
    dialog->setDirectory(info.absolutePath());
    dialog->selectFile(info.fileName());
    return ExecuteSaveDialogExt(*dialog, filter, file);
}

// ---- The window ----

TdlgBurnDisk::TdlgBurnDisk(QWidget *owner, TBurnWizardHost *host, TBurnWizardBrowser *browser,
                           TJobBurner *burner)
    : QDialog(owner)
    , FBurner(burner)
{
    // The first wizard keeps the folder it offers as the user's.
    TBurnDefaults &defaults = AppSettings().BurnDefaults;
    if (defaults.DefaultOutputFolder.isEmpty())
        defaults.DefaultOutputFolder = SlideshowOutputFolder(defaults);
    // The job comes first because the page logic keeps working on it; the destructor takes them
    // down the other way round.
    FJob = std::make_unique<TBurnDiskJob>(host, this);
    FPages = std::make_unique<TBurnWizardPages>(*FJob);
    // The burner of the drives serves unless the caller brought its own.
    if (!FBurner) {
        // FDiscBurner owns the built-in burner, while FBurner merely points at the one in use.
        // With a burner brought by the caller FDiscBurner stays null, which is why the drive list,
        // the settings copy and the advanced options test FDiscBurner and not FBurner.
        FDiscBurner = std::make_unique<TDiscJobBurner>();
        FBurner = FDiscBurner.get();
        FPages->DeviceCheck = [this](QString &reason) {
            // The check must judge by the present settings, so they are copied to the burner just
            // before it.
            SyncBurnerSettings();
            return FDiscBurner->ValidateSelectedDevice(FJob->Request().GetOutputAction(), reason,
                                                       FJob->Questions());
        };
        // The library's log goes into the job's log while the window lives: drive searches, the CD
        // grab and the burn options log there too.
        FDiscBurner->HookLog(*FJob);
        FDiscBurner->SetSearchDisplay([this](bool searching) { ShowFindBurnerProgress(searching); });
    }
    // A browser passed in is not owned and has to outlive the window; the wizard's own is held by
    // FOwnBrowser.
    if (!browser) {
        FOwnBrowser = std::make_unique<TBurnWizardBrowser>();
        browser = FOwnBrowser.get();
    }
    FBrowser = browser;
    // The frames come from the conversion, which may run on another thread: queued, always.
    TConversionPreview &preview = FJob->ConversionPreview();
    connect(
        &preview, &TConversionPreview::FrameReady, this,
        [this](const QImage &picture, QSize clientSize) { ShowConversionFrame(picture, clientSize); },
        Qt::QueuedConnection);
    connect(
        &preview, &TConversionPreview::Ended, this, [this] { FreeConversionPreview(); },
        Qt::QueuedConnection);

    pgcWiz = new QStackedWidget(this);
    pgcWiz->setObjectName(QStringLiteral("pgcWiz"));
    FFormatPage = new TBurnFormatPage(pgcWiz);
    FSettingsPage = new TBurnSettingsPage(pgcWiz);
    FDestinationPage = new TBurnDestinationPage(pgcWiz);
    FGenerationPage = new TBurnGenerationPage(pgcWiz);
    FCompletionPage = new TBurnCompletionPage(pgcWiz);
    // ShowPage and ActivePage translate between a page and its place in this stack, so the order
    // here must agree with WizardPageIndex and WizardPageAt. The casts give the list one element
    // type.
    for (QWidget *page : {static_cast<QWidget *>(FFormatPage), static_cast<QWidget *>(FSettingsPage),
                          static_cast<QWidget *>(FDestinationPage), static_cast<QWidget *>(FGenerationPage),
                          static_cast<QWidget *>(FCompletionPage)})
        pgcWiz->addWidget(page);
    ConnectPages();
    ShowExtraBurnDetails(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pgcWiz);
    resize(640, 470);
    ShowStepCaption(1);
}

void TdlgBurnDisk::ConnectPages()
{
    connect(FFormatPage->cmbOutputFormat_, &QListWidget::currentRowChanged, this,
            [this] { Guarded([this] { cmbOutputFormat_Change(); }); });
    connect(FFormatPage->btnNext1, &QPushButton::clicked, this,
            [this] { Guarded([this] { btnNext1Click(); }); });

    const auto changed = [this] { Guarded([this] { SlideshowControlChange(); }); };
    connect(FSettingsPage->cmbOutputQuality, &QComboBox::currentIndexChanged, this,
            [this] { Guarded([this] { cmbOutputQualityChange(); }); });
    connect(FSettingsPage->cmbVideoFileFormat, &QComboBox::currentIndexChanged, this,
            [this] { Guarded([this] { cmbVideoFileFormatChange(); }); });
    // Shares the handler of the file format, since a new YouTube size also changes the custom size
    // shown and the output target.
    connect(FSettingsPage->cmbYouTubeSize, &QComboBox::currentIndexChanged, this,
            [this] { Guarded([this] { cmbVideoFileFormatChange(); }); });
    connect(FSettingsPage->cmbVideoFileCodec, &QComboBox::currentIndexChanged, this,
            [this] { Guarded([this] { cmbVideoFileCodecChange(); }); });
    // The enabling stands outside the FUpdating test, so the toolbar box follows even when
    // WriteControls sets the mark; only the change handler is skipped then.
    connect(FSettingsPage->chkImageSSManualAdvance, &QCheckBox::toggled, this, [this](bool on) {
        FSettingsPage->chkImageSSNavToolbar->setEnabled(on);
        Guarded([this] { SlideshowControlChange(); });
    });
    for (QCheckBox *box : {FSettingsPage->chkImageSSNavToolbar, FSettingsPage->chkShrinkLargeImages})
        connect(box, &QCheckBox::toggled, this, changed);
    // Listens to the text, so every keystroke counts as a change and not just the finished number.
    for (TQSpinEdit *spin : {FSettingsPage->spnVideoFileCustomX, FSettingsPage->spnVideoFileCustomY,
                             FSettingsPage->spnTitlePageDimsX, FSettingsPage->spnTitlePageDimsY})
        connect(spin, &QLineEdit::textChanged, this, changed);
    for (QComboBox *combo : {FSettingsPage->cmbPDFPaperSize, FSettingsPage->cmbPDFCompression})
        connect(combo, &QComboBox::currentIndexChanged, this, changed);
    connect(FSettingsPage->btnTVFormat, &QPushButton::clicked, this,
            [this] { Guarded([this] { btnTVFormatClick(); }); });
    connect(FSettingsPage->btnOtherPCSlideshowSettings, &QPushButton::clicked, this,
            [this] { Guarded([this] { ShowPCSlideshowOptions(); }); });
    connect(FSettingsPage->btnNext2, &QPushButton::clicked, this,
            [this] { Guarded([this] { btnNext2Click(); }); });
    connect(FSettingsPage->btnPrevious2, &QPushButton::clicked, this,
            [this] { ShowPage(TWizardPage::wpFormat); });

    // Switching makes both radio buttons report, so the update runs twice; that does no harm, as
    // it works out everything from the present state.
    connect(FDestinationPage->rdbBurnToDisk, &QRadioButton::toggled, this,
            [this] { UpdateOutputControls(); });
    connect(FDestinationPage->rdbSaveToFile, &QRadioButton::toggled, this,
            [this] { UpdateOutputControls(); });
    connect(FDestinationPage->btnBrowse, &QPushButton::clicked, this,
            [this] { Guarded([this] { btnBrowseClick(); }); });
    // The activated signal comes only from a choice by the user, so a selection made by code does
    // not end up in cmbBurnerChange.
    connect(FDestinationPage->cmbBurner, &QComboBox::activated, this,
            [this] { Guarded([this] { cmbBurnerChange(); }); });
    connect(FDestinationPage->bAdvance, &QPushButton::clicked, this,
            [this] { Guarded([this] { bAdvanceClick(); }); });
    // A label has no click signal; eventFilter watches its mouse presses to offer a fresh drive
    // search.
    FDestinationPage->lblCDROM->installEventFilter(this);
    connect(FDestinationPage->lnkNoBurnerInfo, &TLinkLabel::OnClick, this,
            [this] { WizardServices().ShowHelpTopic(FPages->HelpTopic()); });
    connect(FDestinationPage->btnPrevious3, &QPushButton::clicked, this, [this] { btnPrevious3Click(); });

    // The shared buttons of the pages.
    for (QPushButton *button :
         {FFormatPage->btnPreview1, FSettingsPage->btnPreview2, FDestinationPage->btnPreview3})
        connect(button, &QPushButton::clicked, this, [this] { Guarded([this] { btnFinish3Click(true); }); });
    for (QPushButton *button :
         {FFormatPage->btnCancel1, FSettingsPage->btnCancel2, FDestinationPage->btnCancel3})
        connect(button, &QPushButton::clicked, this, [this] { btnCancel1Click(); });
    for (QPushButton *button : {FFormatPage->btnHelp1, FSettingsPage->btnHelp2, FDestinationPage->btnHelp3})
        connect(button, &QPushButton::clicked, this,
                [this] { WizardServices().ShowHelpTopic(FPages->HelpTopic()); });
    connect(FDestinationPage->btnFinish3, &QPushButton::clicked, this,
            [this] { Guarded([this] { btnFinish3Click(false); }); });
    // The ticks are set from the live state each time the menu opens. The handlers below flip that
    // state itself and do not read the tick of the action.
    connect(FGenerationPage->popBurnOptions, &QMenu::aboutToShow, this, [=, this] {
        FGenerationPage->tbiShowConversion->setChecked(AppSettings().BurnDefaults.ShowConversionPreview);
        FGenerationPage->tbiMoreBurnDetail->setChecked(FJob->Log().GetExtraBurnDetails());
        FGenerationPage->tbiShutdownOnCompletion->setChecked(FJob->State().ShutdownOnCompletion);
    });
    connect(FGenerationPage->tbiShowConversion, &QAction::triggered, this, [this] {
        AppSettings().BurnDefaults.ShowConversionPreview = !AppSettings().BurnDefaults.ShowConversionPreview;
        // This conversion and those still to start in this run show their frames as the user now says.
        FJob->ConversionPreview().SetOn(AppSettings().BurnDefaults.ShowConversionPreview);
        // Switched off, the window of the frames goes at once, not only at the next frame.
        if (!AppSettings().BurnDefaults.ShowConversionPreview && FConversionPreviewForm &&
            FConversionPreviewForm->isVisible())
            FConversionPreviewForm->hide();
    });
    // The switch has to reach three places: the log of this job, the stored default for later
    // ones, and the renderer if a run is under way, which works from settings handed over earlier.
    connect(FGenerationPage->tbiMoreBurnDetail, &QAction::triggered, this, [this] {
        const bool on = !FJob->Log().GetExtraBurnDetails();
        FJob->Log().SetExtraBurnDetails(on);
        AppSettings().BurnDefaults.DisplayExtraBurnDetails = on;
        if (FRenderer)
            FRenderer->SetSettings(StoredRenderSettings());
    });
    connect(FGenerationPage->tbiShutdownOnCompletion, &QAction::triggered, this,
            [this] { FJob->State().ShutdownOnCompletion = !FJob->State().ShutdownOnCompletion; });
    // The point (0, height) is the button's lower left corner, so the menu drops down from there.
    connect(FGenerationPage->btnBurnOptions, &QPushButton::clicked, this, [this] {
        FGenerationPage->popBurnOptions->popup(FGenerationPage->btnBurnOptions->mapToGlobal(
            QPoint(0, FGenerationPage->btnBurnOptions->height())));
    });
    connect(FGenerationPage->LinkLabel1, &TLinkLabel::OnClick, this, [this] { LinkLabel1Click(); });
    connect(FGenerationPage->btnPrevious4, &QPushButton::clicked, this, [this] { btnPrevious4Click(); });
    connect(FGenerationPage->btnFinish4, &QPushButton::clicked, this,
            [this] { Guarded([this] { btnFinish3Click(false); }); });
    connect(FGenerationPage->btnCancel4, &QPushButton::clicked, this,
            [this] { Guarded([this] { btnCancel4Click(); }); });
    connect(FCompletionPage->LinkLabel2, &TLinkLabel::OnClick, this, [this] { LinkLabel1Click(); });
    connect(FCompletionPage->lnkLaunch1, &TLinkLabel::OnClick, this,
            [this] { lnkLaunchClick(FCompletionPage->lnkLaunch1); });
    connect(FCompletionPage->lnkLaunch2, &TLinkLabel::OnClick, this,
            [this] { lnkLaunchClick(FCompletionPage->lnkLaunch2); });
    // The handlers of the generation page serve here too: Previous leads back from either page,
    // and Finish starts another run.
    connect(FCompletionPage->btnPrevious5, &QPushButton::clicked, this, [this] { btnPrevious4Click(); });
    connect(FCompletionPage->btnFinish5, &QPushButton::clicked, this,
            [this] { Guarded([this] { btnFinish3Click(false); }); });
    connect(FCompletionPage->btnClose5, &QPushButton::clicked, this, [this] { done(mrOk); });
}

TdlgBurnDisk::~TdlgBurnDisk()
{
    // Everything goes before what it writes to, and all of it while the window that shows the job
    // still stands: the preview and the renderer, then the burner, whose library shuts down with its
    // last messages into the job's log, then the pages, and the job last.
    FConversionPreviewForm.reset();
    FCreation.reset();
    FRenderer.reset();
    // Cleared before the burner it may point to is destroyed. A burner brought by the caller is
    // merely forgotten here, not deleted.
    FBurner = nullptr;
    FDiscBurner.reset();
    FPages.reset();
    FJob.reset();
}

// ---- Pages ----

void TdlgBurnDisk::ShowPage(TWizardPage page)
{
    // PageShown is called directly and not through the stack's change signal, because that stays
    // silent when the page is already current. Finish on the generation page depends on this: it
    // shows the same page again and so starts a new run.
    pgcWiz->setCurrentIndex(WizardPageIndex(page));
    PageShown(page);
}

TWizardPage TdlgBurnDisk::ActivePage() const
{
    return WizardPageAt(pgcWiz->currentIndex());
}

void TdlgBurnDisk::ShowStepCaption(int step)
{
    setWindowTitle(QStringLiteral("Slideshow Burn Wizard - Step %1 of %2").arg(step).arg(3));
}

// Sets a page up at every showing, not just the first, from the request as it stands then. Choices
// must therefore be read into the request before ShowPage is called.
void TdlgBurnDisk::PageShown(TWizardPage page)
{
    switch (page) {
    case TWizardPage::wpFormat:
        ShowStepCaption(1);
        // The pages share one window and so one default button: Enter presses the shown page's.
        FFormatPage->btnNext1->setDefault(true);
        FFormatPage->cmbOutputFormat_->setFocus();
        break;
    case TWizardPage::wpSettings: {
        ShowStepCaption(2);
        FSettingsPage->btnNext2->setDefault(true);
        const TSettingsPageState state = GetSettingsPageState(*FJob);
        FSettingsPage->pnlVideoFileOptions->setVisible(state.VideoFileOptions);
        FSettingsPage->lblYouTubeSize->setVisible(state.YouTubeSize);
        FSettingsPage->cmbYouTubeSize->setVisible(state.YouTubeSize);
        FSettingsPage->pnlImageSSOptions->setVisible(state.ImageSSOptions);
        FSettingsPage->pnlPDFOptions->setVisible(state.PDFOptions);
        FSettingsPage->cmbPDFPaperSize->setEnabled(state.PDFDetails);
        FSettingsPage->cmbPDFCompression->setEnabled(state.PDFDetails);
        for (QWidget *widget : std::initializer_list<QWidget *>{
                 FSettingsPage->lblTVFormat, FSettingsPage->edtTVFormat, FSettingsPage->btnTVFormat})
            widget->setEnabled(state.TVFormat);
        FSettingsPage->lblOutputQuality->setEnabled(state.Quality);
        FSettingsPage->cmbOutputQuality->setEnabled(state.Quality);
        FSettingsPage->lblDisplayOptions->setEnabled(state.DisplayOptions);
        for (QWidget *widget : std::initializer_list<QWidget *>{
                 FSettingsPage->spnVideoFileCustomX, FSettingsPage->spnVideoFileCustomY,
                 FSettingsPage->lblVideoFileSize, FSettingsPage->cmbVideoFileCodec,
                 FSettingsPage->lblVideoFileFormat})
            widget->setEnabled(state.CustomSize);
        FSettingsPage->chkImageSSNavToolbar->setEnabled(FSettingsPage->chkImageSSManualAdvance->isChecked());
        FSettingsPage->edtTVFormat->setText(GetTVFormatName(FJob->Request().GetTVFormat()));
        FSettingsPage->btnPrevious2->setEnabled(FJob->Request().GetMode() != TBurnJobMode::EmailVideo &&
                                                FJob->Request().GetMode() != TBurnJobMode::YouTubeVideo &&
                                                FJob->Request().GetMode() != TBurnJobMode::PDF);
        break;
    }
    case TWizardPage::wpDestination:
        ShowStepCaption(3);
        FDestinationPage->btnFinish3->setDefault(true);
        FDestinationPage->btnPreview3->setVisible(FJob->Request().GetMode() != TBurnJobMode::MultishowBurner);
        // Asked before the drive list is filled: OfferSessionAtOnce passes on whether the list is
        // still empty, and a search done first would change that answer.
        OfferSessionAtOnce();
        // Drives are searched when the list is empty. Coming back to the page keeps a filled list,
        // while a search that found nothing is repeated at the next showing.
        if (FDiscBurner && FDestinationPage->cmbBurner->count() == 0)
            Guarded([this] { PrepareBurnerList(); });
        UpdateOutputControls();
        break;
    case TWizardPage::wpGeneration:
        setWindowTitle(QStringLiteral("Slideshow Creation Wizard - Generating Slideshow"));
        // Off while the job runs; after a run that stopped, Enter starts it again.
        FGenerationPage->btnFinish4->setDefault(true);
        FGenerationPage->btnBurnOptions->setVisible(!FJob->State().PreviewRun &&
                                                    FJob->Request().GetMode() != TBurnJobMode::EmailVideo);
        ShowCloseButton(false);
        // The log and the progress of an earlier run are wiped before the next one starts.
        FJob->Log().ClearProcessLog();
        FGenerationPage->memLog->clear();
        FJob->Log().ResetProgress(QStringLiteral("Preparing..."));
        // The delay lets the click that led here return and the page paint before RunJob takes
        // over the thread. RunJob checks the page again, because it may have changed in the
        // meantime.
        QTimer::singleShot(50, this, [this] { RunJob(); });
        break;
    case TWizardPage::wpCompletion:
        setWindowTitle(QStringLiteral("Slideshow Creation Wizard - Generation Completed"));
        FCompletionPage->btnClose5->setDefault(true);
        break;
    }
}

// ---- Controls and the job's choices ----

TSlideshowFormat TdlgBurnDisk::GetFormatListFormat() const
{
    const QListWidgetItem *item = FFormatPage->cmbOutputFormat_->currentItem();
    // Without a selected row the format is None, which callers have to expect.
    return item ? item->data(TBurnFormatPage::FormatRole).value<TSlideshowFormat>() : TSlideshowFormat::None;
}

// A format the list does not offer leaves the selection as it was, so WriteControls clears it
// beforehand.
void TdlgBurnDisk::SelectFormatListFormat(TSlideshowFormat format)
{
    for (int i = 0; i < FFormatPage->cmbOutputFormat_->count(); ++i)
        if (FFormatPage->cmbOutputFormat_->item(i)
                ->data(TBurnFormatPage::FormatRole)
                .value<TSlideshowFormat>() == format) {
            FFormatPage->cmbOutputFormat_->setCurrentRow(i);
            return;
        }
}

bool TdlgBurnDisk::IsOtherVideoFileSelected() const
{
    return GetFormatListFormat() == TSlideshowFormat::OtherVideoFile;
}

TSlideshowFormat TdlgBurnDisk::GetVideoFileFormat() const
{
    return VideoFileFormatOf(FSettingsPage->cmbVideoFileFormat->currentIndex(),
                             FSettingsPage->cmbVideoFileCodec->currentIndex());
}

// Sets both combo boxes silently and then runs the change handler once. With the signals on, the
// handler would already run between the two, with the new codec beside the old format. A format
// that has no items here changes nothing.
void TdlgBurnDisk::SetVideoFileFormat(TSlideshowFormat format)
{
    int formatItem = -1;
    int codecItem = FSettingsPage->cmbVideoFileCodec->currentIndex();
    if (!VideoFileFormatItemsOf(format, formatItem, codecItem))
        return;
    {
        const QSignalBlocker blockFormat(FSettingsPage->cmbVideoFileFormat);
        const QSignalBlocker blockCodec(FSettingsPage->cmbVideoFileCodec);
        FSettingsPage->cmbVideoFileCodec->setCurrentIndex(codecItem);
        FSettingsPage->cmbVideoFileFormat->setCurrentIndex(formatItem);
    }
    cmbVideoFileFormatChange();
}

// The request takes the format first, the controls are written from it, and the handler then reads
// them back. The handler is called by hand because WriteControls blocks the list's signal.
void TdlgBurnDisk::SetSelectedSlideshowFormat(TSlideshowFormat format)
{
    FJob->Request().SetSelectedSlideshowFormat(format);
    WriteControls();
    cmbOutputFormat_Change();
}

void TdlgBurnDisk::SetSaveToFile(bool saveToFile)
{
    (saveToFile ? FDestinationPage->rdbSaveToFile : FDestinationPage->rdbBurnToDisk)->setChecked(true);
    // Written here as well, because a radio button that is already checked sends no signal and
    // UpdateOutputControls would not run.
    FJob->Request().Pages().SaveToFile = saveToFile;
}

void TdlgBurnDisk::SetOutputPath(const QString &path)
{
    FDestinationPage->edtOutputFile->setText(path);
    FJob->Request().Pages().OutputFile = path;
}

// The order matters: the custom size depends on whether the output is PAL, so the request must
// hold the new format before the size is worked out. The name shown is read back from the request
// and not taken from the argument.
void TdlgBurnDisk::SetTVFormat(TTVFormat tvFormat)
{
    FJob->Request().SetTVFormat(tvFormat);
    FJob->Request().SetFrameRate();
    UpdateCustomVideoSize();
    FSettingsPage->edtTVFormat->setText(GetTVFormatName(FJob->Request().GetTVFormat()));
}

void TdlgBurnDisk::WriteControls()
{
    // The earlier value is put back at the end instead of false, so that a caller which had
    // already set the flag keeps its protection.
    const bool updating = FUpdating;
    // The setters below fire change signals. A handler let through now would run ReadControls and
    // copy pages that are only half written over the request they are being written from.
    FUpdating = true;
    const TBurnPageChoices &pages = FJob->Request().Pages();
    {
        const QSignalBlocker block(FFormatPage->cmbOutputFormat_);
        // Cleared first, so that a format missing from the list shows no selection instead of the
        // previous one.
        FFormatPage->cmbOutputFormat_->setCurrentRow(-1);
        SelectFormatListFormat(pages.Format);
    }
    int formatItem = -1;
    // Without a selected codec the search starts from the first item.
    int codecItem = std::max(0, FSettingsPage->cmbVideoFileCodec->currentIndex());
    if (!VideoFileFormatItemsOf(pages.VideoFileFormat, formatItem, codecItem))
        formatItem = -1;
    FSettingsPage->cmbVideoFileFormat->setCurrentIndex(formatItem);
    FSettingsPage->cmbVideoFileCodec->setCurrentIndex(codecItem);
    // The stored number is forced into the range 0 to 3, so a value of 7 selects item 3.
    FSettingsPage->cmbOutputQuality->setCurrentIndex(std::clamp(pages.OutputQuality, 0, 3));
    FSettingsPage->cmbYouTubeSize->setCurrentIndex(std::clamp(pages.YouTubeSizeIndex, 0, 5));
    // Width and height fall back separately: a stored size of 640 by 0 is shown as 640 by 240.
    FSettingsPage->spnVideoFileCustomX->SetValue(
        pages.CustomVideoSize.width() > 0 ? pages.CustomVideoSize.width() : 320);
    FSettingsPage->spnVideoFileCustomY->SetValue(
        pages.CustomVideoSize.height() > 0 ? pages.CustomVideoSize.height() : 240);
    SetSaveToFile(pages.SaveToFile);
    SetOutputPath(pages.OutputFile);
    FSettingsPage->spnTitlePageDimsX->SetValue(pages.TitlePageSize.width());
    FSettingsPage->spnTitlePageDimsY->SetValue(pages.TitlePageSize.height());
    FSettingsPage->chkShrinkLargeImages->setChecked(pages.ShrinkLargeImages);
    FSettingsPage->chkImageSSManualAdvance->setChecked(pages.ImageSSManualAdvance);
    FSettingsPage->chkImageSSNavToolbar->setChecked(pages.ImageSSNavToolbar);
    FSettingsPage->chkImageSSNavToolbar->setEnabled(pages.ImageSSManualAdvance);
    // A paper size the list does not hold means "Auto", its last item.
    const int paper = FSettingsPage->cmbPDFPaperSize->findText(pages.PDFPaperSize, Qt::MatchFixedString);
    FSettingsPage->cmbPDFPaperSize->setCurrentIndex(paper >= 0 ? paper
                                                               : FSettingsPage->cmbPDFPaperSize->count() - 1);
    // A compression the list does not hold shows JPEG.
    const int compression =
        FSettingsPage->cmbPDFCompression->findData(QVariant::fromValue(pages.PDFCompression));
    FSettingsPage->cmbPDFCompression->setCurrentIndex(
        compression >= 0
            ? compression
            : FSettingsPage->cmbPDFCompression->findData(QVariant::fromValue(TIOPDFCompression::ioPDF_JPEG)));
    FSettingsPage->edtTVFormat->setText(GetTVFormatName(FJob->Request().GetTVFormat()));
    FUpdating = updating;
}

// The counterpart of WriteControls: copies the controls into the request's page choices. Handlers
// call it first, so that the decisions after it rest on what the user sees.
void TdlgBurnDisk::ReadControls()
{
    TBurnPageChoices &pages = FJob->Request().Pages();
    // In a special mode the row of the format list does not count, and copying it would overwrite
    // the format the request holds.
    if (!FJob->Request().IsSpecialMode())
        pages.Format = GetFormatListFormat();
    // When the two combo boxes name no format, the earlier choice is kept rather than replaced by
    // None.
    if (const TSlideshowFormat video = GetVideoFileFormat(); video != TSlideshowFormat::None)
        pages.VideoFileFormat = video;
    // A combo box without a selection has index -1, which is stored as 0.
    pages.OutputQuality = std::max(0, FSettingsPage->cmbOutputQuality->currentIndex());
    pages.YouTubeSizeIndex = std::max(0, FSettingsPage->cmbYouTubeSize->currentIndex());
    // Derived from the index read just before, so the two always change together.
    pages.YouTubeVideoSize = GetYouTubeVideoSize(pages.YouTubeSizeIndex);
    pages.CustomVideoSize =
        QSize(FSettingsPage->spnVideoFileCustomX->Value(), FSettingsPage->spnVideoFileCustomY->Value());
    pages.SaveToFile = FDestinationPage->rdbSaveToFile->isChecked();
    pages.OutputFile = FDestinationPage->edtOutputFile->text();
    pages.TitlePageSize =
        QSize(FSettingsPage->spnTitlePageDimsX->Value(), FSettingsPage->spnTitlePageDimsY->Value());
    pages.ShrinkLargeImages = FSettingsPage->chkShrinkLargeImages->isChecked();
    pages.ImageSSManualAdvance = FSettingsPage->chkImageSSManualAdvance->isChecked();
    pages.ImageSSNavToolbar = FSettingsPage->chkImageSSNavToolbar->isChecked();
    pages.PDFPaperSize = FSettingsPage->cmbPDFPaperSize->currentText();
    pages.PDFCompression = FSettingsPage->cmbPDFCompression->currentIndex() >= 0
                               ? FSettingsPage->cmbPDFCompression->currentData().value<TIOPDFCompression>()
                               : TIOPDFCompression::ioPDF_JPEG;
}

// Saves the choices as defaults for later wizards. It is called from done, and only when the job
// says that the closing result keeps them. It takes most values from the request, which has to be
// up to date by then.
void TdlgBurnDisk::StoreChoices()
{
    StoreTitlePageChoices(
        QSize(FSettingsPage->spnTitlePageDimsX->Value(), FSettingsPage->spnTitlePageDimsY->Value()),
        FSettingsPage->chkShrinkLargeImages->isChecked());
    const TBurnRequest &request = FJob->Request();
    const TBurnJobMode mode = request.GetMode();
    const TBurnPageChoices &pages = request.Pages();
    SetBurnDefaultsTVFormat(request.GetTVFormat());
    TVtlViewerSettings &viewer = AppSettings().ViewerDefaults;
    viewer.SlideshowNavigationToolbar = pages.ImageSSNavToolbar;
    viewer.SlideshowManualAdvanced = pages.ImageSSManualAdvance;
    TBurnDefaults &defaults = AppSettings().BurnDefaults;
    // The format and the output kind are the user's only where the first page offered them.
    const bool formatModes = mode == TBurnJobMode::Project || mode == TBurnJobMode::SingleVideo ||
                             mode == TBurnJobMode::MultishowCompile;
    if (formatModes) {
        defaults.VCDFormat = SlideshowFormatCode(request.GetSelectedSlideshowFormat());
        defaults.DefaultOutputToFile = pages.SaveToFile;
    }
    // The video file format has a value of its own, which a disc made later leaves as it is.
    if (!request.IsSpecialMode() && IsVideoFileFormat(pages.VideoFileFormat))
        VideoFileFormatDefault() = SlideshowFormatCode(pages.VideoFileFormat);
    // This comparison relies on the order of the modes in TBurnJobMode: a mode added ahead of
    // YouTubeVideo would store its quality and size as well.
    if (mode <= TBurnJobMode::YouTubeVideo) {
        defaults.SlideshowOutputQuality = static_cast<std::uint8_t>(pages.OutputQuality);
        defaults.YouTubeSize = pages.YouTubeSizeIndex;
    }
    defaults.MPEGCustomDimensions = Point(pages.CustomVideoSize.width(), pages.CustomVideoSize.height());
    defaults.MPEGAddAutoRun = request.GetAddAutoRun();
}

void TdlgBurnDisk::FillFormatInfo()
{
    TFormatInfo info;
    // A format without a description hides the whole group, so no text of the previous format
    // stays visible.
    const bool shown = GetFormatInfo(GetFormatListFormat(), info);
    FFormatPage->grpFormat->setVisible(shown);
    if (!shown)
        return;
    FFormatPage->lblFormat->setText(info.Title);
    FFormatPage->lblNotes->setText(info.Notes);
    FFormatPage->lblquality->setText(info.Quality);
    FFormatPage->lblplayercompatibility->setText(info.PlayerCompatibility);
    FFormatPage->lblPCcompatiblity->setText(info.PCCompatibility);
    FFormatPage->lblusabledisks->setText(info.UsableDisks);
}

// Lets the page logic work out file name and captions for the present choices and shows them. The
// controls are read first, since the path the user typed is part of the input. An empty caption
// means that the present one stays.
void TdlgBurnDisk::UpdateOutputTarget()
{
    ReadControls();
    const TOutputTarget target = FPages->UpdateOutputTarget();
    if (!target.SaveToCaption.isEmpty())
        FDestinationPage->rdbSaveToFile->setText(target.SaveToCaption);
    if (!target.LabelCaption.isEmpty())
        FDestinationPage->lblSaveToFile->setText(target.LabelCaption);
    // The text comes from the request itself, so the field is filled without a change signal.
    const QSignalBlocker block(FDestinationPage->edtOutputFile);
    FDestinationPage->edtOutputFile->setText(FJob->Request().Pages().OutputFile);
}

// Works out the enabled state of both sides from the radio button and the search flag alone, so it
// may be called at any time and more than once. It also keeps the request's SaveToFile in step
// with the button.
void TdlgBurnDisk::UpdateOutputControls()
{
    const bool save = FDestinationPage->rdbSaveToFile->isChecked();
    for (QWidget *widget : std::initializer_list<QWidget *>{
             FDestinationPage->edtOutputFile, FDestinationPage->btnBrowse, FDestinationPage->lblSaveToFile})
        widget->setEnabled(save);
    for (QWidget *widget : std::initializer_list<QWidget *>{
             FDestinationPage->cmbBurner, FDestinationPage->lblCDROM, FDestinationPage->btnChangeTransport,
             FDestinationPage->lnkNoBurnerInfo})
        widget->setEnabled(!save && !FSearchingBurners);
    // Options need a selected drive on top of what the other burner controls need.
    FDestinationPage->bAdvance->setEnabled(!save && !FSearchingBurners &&
                                           FDestinationPage->cmbBurner->currentIndex() >= 0);
    FJob->Request().Pages().SaveToFile = save;
}

void TdlgBurnDisk::UpdateCustomVideoSize()
{
    ReadControls();
    const TBurnPageChoices &pages = FJob->Request().Pages();
    const QSize size =
        CustomVideoSizeFor(FJob->Request().GetSelectedSlideshowFormat(), FJob->Request().IsPALOutput(),
                           pages.YouTubeVideoSize, pages.CustomVideoSize);
    const bool updating = FUpdating;
    // Without the flag, setting the width would run SlideshowControlChange, which would read the
    // new width beside the old height and mark the output as changed.
    FUpdating = true;
    FSettingsPage->spnVideoFileCustomX->SetValue(size.width());
    FSettingsPage->spnVideoFileCustomY->SetValue(size.height());
    FUpdating = updating;
    // The handlers were kept quiet, so the request has to be given the new size here.
    FJob->Request().Pages().CustomVideoSize = size;
}

// ---- Change handlers ----

void TdlgBurnDisk::cmbOutputFormat_Change()
{
    if (FUpdating)
        return;
    // The request must hold the new format before FormatChanged looks at it. The target, the
    // description, the frame rate and the estimates follow from there.
    ReadControls();
    FPages->FormatChanged();
    // Choosing the video file entry while no file type is selected yet fills the type in from the
    // request; a type already chosen is left alone.
    if (FJob->Request().Pages().Format == TSlideshowFormat::OtherVideoFile &&
        FSettingsPage->cmbVideoFileFormat->currentIndex() < 0)
        SetVideoFileFormat(FJob->Request().Pages().VideoFileFormat);
    UpdateOutputTarget();
    FillFormatInfo();
    FJob->Request().SetFrameRate();
    FJob->Estimates().CalculateTotals(-1);
}

void TdlgBurnDisk::cmbOutputQualityChange()
{
    if (FUpdating)
        return;
    ReadControls();
    // Tells the work folders that what was made before no longer fits the choices; the handlers of
    // the other output settings do the same.
    FJob->Folders().SetOutputChanged(true);
    FJob->Estimates().CalculateTotals(-1);
    // Choices set by code before the first showing bring no tip; item 3 is the slow encoder the
    // text speaks of.
    if (FShownOnce && FSettingsPage->cmbOutputQuality->currentIndex() == 3)
        WizardServices().ShowUsageTip(
            1,
            QStringLiteral("The Alternate Encoder is much slower than the standard "
                           "encoder (up to ten times slower).  It is only recommended if "
                           "you are unsatisfied with the other quality options."),
            QStringLiteral("Conversion with Alternate Encoder"));
}

void TdlgBurnDisk::cmbVideoFileFormatChange()
{
    if (FUpdating)
        return;
    // The codec is adjusted to the new format before the size and the target are worked out. Both
    // of those read the controls again, so they see the final pair. The blocker keeps the
    // adjustment from running the codec's own handler in between.
    ReadControls();
    const TSlideshowFormat video = GetVideoFileFormat();
    {
        const QSignalBlocker block(FSettingsPage->cmbVideoFileCodec);
        FSettingsPage->cmbVideoFileCodec->setCurrentIndex(
            SelectCodecForFormat(video, FSettingsPage->cmbVideoFileCodec->currentIndex()));
    }
    UpdateCustomVideoSize();
    const bool custom = HasCustomVideoSize(video);
    for (QWidget *widget : std::initializer_list<QWidget *>{
             FSettingsPage->spnVideoFileCustomX, FSettingsPage->spnVideoFileCustomY,
             FSettingsPage->lblVideoFileSize, FSettingsPage->cmbVideoFileCodec,
             FSettingsPage->lblVideoFileFormat})
        widget->setEnabled(custom);
    FJob->Folders().SetOutputChanged(true);
    UpdateOutputTarget();
    FJob->Estimates().CalculateTotals(-1);
}

// Does what the format handler does at its end, but leaves the custom size and the enabled
// controls as they are.
void TdlgBurnDisk::cmbVideoFileCodecChange()
{
    if (FUpdating)
        return;
    ReadControls();
    FJob->Folders().SetOutputChanged(true);
    UpdateOutputTarget();
    FJob->Estimates().CalculateTotals(-1);
}

void TdlgBurnDisk::SlideshowControlChange()
{
    if (FUpdating)
        return;
    ReadControls();
    FJob->Folders().SetOutputChanged(true);
}

// ---- Buttons ----

void TdlgBurnDisk::btnNext1Click()
{
    ReadControls();
    if (!FPages->Next1())
        return;
    // The test asks whether there is an answer at all, not whether it is true: an optional holding
    // false still stores false, and an empty one leaves the setting alone.
    if (const std::optional<bool> vcd = EstimatesVideoCDSize(FJob->Request().Pages().Format))
        AppSettings().ShowEstimatedVCDSize = *vcd;
    // Written back before the next page is shown, so that it starts from what Next1 left in the
    // request.
    WriteControls();
    ShowPage(TWizardPage::wpSettings);
}

void TdlgBurnDisk::btnNext2Click()
{
    ReadControls();
    // Some jobs need no destination: StartJob goes straight on to the Finish handler, with its
    // checks, from the settings page.
    switch (FPages->Next2()) {
    case TNextStep::StartJob:
        btnFinish3Click(false);
        break;
    case TNextStep::DestinationPage:
        ShowPage(TWizardPage::wpDestination);
        break;
    case TNextStep::Stay:
        break;
    }
}

void TdlgBurnDisk::btnPrevious3Click()
{
    // A result other than 0 closes the wizard with that code instead of going back a page;
    // Previous4 is used in the same way.
    const int result = FPages->Previous3();
    if (result != 0)
        done(result);
    else
        ShowPage(TWizardPage::wpSettings);
}

void TdlgBurnDisk::btnPrevious4Click()
{
    // Going back during a run would take the page away from under the job.
    if (FRunning)
        return;
    const int result = FPages->Previous4();
    if (result != 0)
        done(result);
    else
        ShowPage(TWizardPage::wpDestination);
}

void TdlgBurnDisk::btnCancel1Click()
{
    done(mrCancel);
}

void TdlgBurnDisk::btnCancel4Click()
{
    if (FRunning && FCreation) {
        // The job decides: a conversion stops once the user agrees, a burn is asked to stop, any other
        // step (dvdauthor among them) stops at once; the window closes when the job has returned.
        const int result = FCreation->btnCancel4Click();
        // Here the result is only noted. RunJob closes the window with it once the job has
        // returned; with mrNone no close is pending and the run goes on.
        if (result != mrNone)
            FCloseAfterRun = result;
        return;
    }
    // Covers the moments of a run in which no creation object exists, before it is made and after
    // it is gone. There is nothing to stop then, so the user just gets a note.
    if (FRunning) {
        FJob->Log().LogOut(QStringLiteral("Unable to cancel..."), false, false);
        return;
    }
    FJob->LogCancel(QStringLiteral("Canceled dialog"));
    done(mrCancel);
}

void TdlgBurnDisk::btnFinish3Click(bool preview)
{
    if (FRunning || FSearchingBurners)
        return;
    ReadControls();
    // Remembered because a preview run ends on the page it was started from.
    FStartPage = ActivePage();
    bool checked = false;
    {
        // The checks read the disc anew while the window's events go on: a second Finish, Escape or a
        // drive search meanwhile would run them twice and ask their questions twice.
        EnableSearchControls(false);
        // Runs on every way out of the block, so the buttons come back even when a check throws
        // and Guarded shows the error.
        const auto ended = qScopeGuard([this] { EnableSearchControls(true); });
        // The length is asked from within the checks; declining it returns false to them, and an
        // accepted length is stored at once, before the run that reads it.
        checked = FPages->CheckFinish(preview, [this](TPreviewLength &choice) {
            if (!AskPreviewLength(this, choice))
                return false;
            StorePreviewLength(choice);
            return true;
        });
    }
    if (!checked)
        return;
    // In this mode the wizard just collects the burner choices and closes. RunJob is not reached,
    // so the hourglass it would have ended has to be ended here.
    if (FJob->Request().GetMode() == TBurnJobMode::MultishowBurner) {
        FPages->EndJobHourglass();
        done(mrOk);
        return;
    }
    // Showing the page schedules the run; nothing else is needed to start it.
    ShowPage(TWizardPage::wpGeneration);
}

void TdlgBurnDisk::btnBrowseClick()
{
    ReadControls();
    const TSlideshowFormat format = FJob->Request().GetSelectedSlideshowFormat();
    QString chosen;
    if (IsFolderOutputFormat(format)) {
        if (!FBrowser->SelectFolder(this, QStringLiteral("Select a folder for your Slideshow Project"),
                                    FDestinationPage->edtOutputFile->text(), chosen))
            return;
        // The folder gets a trailing slash here, like the one stored in the branch for files, so
        // the default folder has the same form either way.
        chosen = IncludeTrailingSlash(chosen);
        AppSettings().BurnDefaults.DefaultOutputFolder = chosen;
    } else {
        if (!FBrowser->SaveFile(this, GetOutputFileFilter(format), FDestinationPage->edtOutputFile->text(),
                                chosen))
            return;
        // A name like "show" gets the format's extension. "show.v2" keeps its name, because
        // QFileInfo takes "v2" for a suffix.
        if (QFileInfo(chosen).suffix().isEmpty())
            chosen += GetOutputFileExt(format);
        AppSettings().BurnDefaults.DefaultOutputFolder =
            IncludeTrailingSlash(QFileInfo(chosen).absolutePath());
    }
    SetOutputPath(chosen);
}

bool TdlgBurnDisk::eventFilter(QObject *watched, QEvent *event)
{
    // Clicking "Burner:" with Shift or Ctrl held searches the drives again. Returning true ends
    // the handling of that press; everything else goes on to QDialog.
    if (watched == FDestinationPage->lblCDROM && event->type() == QEvent::MouseButtonPress &&
        (IsShiftDown() || IsCtrlDown())) {
        Guarded([this] { PrepareBurnerList(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Searches the drives and rebuilds the list, the stored selection and the log entries from the
// result. It returns without a search while another one runs or when the burner came from the
// caller; in the latter case the list is left empty.
void TdlgBurnDisk::PrepareBurnerList()
{
    // The window's events go on while drives are searched: a search started from them would empty the
    // list this one fills.
    if (FSearchingBurners)
        return;
    QComboBox &list = *FDestinationPage->cmbBurner;
    // Holds to the end of the method, so neither clearing nor filling nor selecting is reported as
    // a change.
    const QSignalBlocker block(list);
    list.clear();
    if (!FDiscBurner)
        return;
    SyncBurnerSettings();
    {
        EnableSearchControls(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Takes back the cursor and the disabled buttons on an exception too; otherwise
        // FSearchingBurners would stay set and block Finish and Escape for good.
        const auto searched = qScopeGuard([this] {
            QApplication::restoreOverrideCursor();
            EnableSearchControls(true);
        });
        FDiscBurner->PrepareBurnerList();
    }
    // The chosen drive is known by its address: its place in the new list is the stored choice.
    AppSettings().StarBurnSettings.DiskBurnSelectedDevice = FDiscBurner->SelectedDeviceIndex();
    const std::vector<TsbDeviceItem> &devices = FDiscBurner->Devices();
    for (std::size_t i = 0; i < devices.size(); ++i) {
        // Each item carries its device index as data, which cmbBurnerChange stores as the selected
        // device.
        list.addItem(devices[i].DriveLetter + QStringLiteral("  ") + devices[i].Product, static_cast<int>(i));
        FJob->Log().AddToLog(
            QStringLiteral("PrepareBurnerList"),
            QStringLiteral("Device %1: %2  %3").arg(i).arg(devices[i].DriveLetter, devices[i].Product));
    }
    // The distance between the pointers is the row: the third device gives 2. This holds only as
    // long as GetSelectedDevice returns an element of the very vector that Devices returned.
    if (const TsbDeviceItem *chosen = FDiscBurner->GetSelectedDevice())
        list.setCurrentIndex(static_cast<int>(chosen - devices.data()));
    FDestinationPage->lnkNoBurnerInfo->setVisible(devices.empty());
    UpdateOutputControls();
    FJob->Log().AddToLog(QStringLiteral("PrepareBurnerList"),
                         QStringLiteral("End, Burner count: %1").arg(list.count()));
    // Asked last, when the cursor and the buttons are back to normal and the box can be answered.
    if (devices.empty())
        AskNoBurnerFound();
}

// Switching off notes which buttons were enabled, and switching on restores just those. The calls
// must come in pairs: a second off in a row would note every button as disabled, and they would
// stay so. The callers prevent that by testing FSearchingBurners first.
void TdlgBurnDisk::EnableSearchControls(bool on)
{
    const std::array<QPushButton *, 4> buttons = {FDestinationPage->btnCancel3, FDestinationPage->btnFinish3,
                                                  FDestinationPage->btnPrevious3,
                                                  FDestinationPage->btnPreview3};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (!on)
            FEnabledBeforeSearch[i] = buttons[i]->isEnabled();
        buttons[i]->setEnabled(on && FEnabledBeforeSearch[i]);
    }
    // Set before UpdateOutputControls, which reads it to decide on the burner controls.
    FSearchingBurners = !on;
    // The burner list, "Burner:" and "Advanced...".
    UpdateOutputControls();
}

// Replaces the burner's settings as a whole with the stored ones. Whoever changes the stored
// settings calls this before the burner is used again.
void TdlgBurnDisk::SyncBurnerSettings()
{
    if (FDiscBurner)
        FDiscBurner->Settings =
            TDiscBurnerSettings{.BurnerSupportDisabled = AppSettings().DisableBurnerSupport,
                                .Burner = AppSettings().StarBurnSettings};
}

// Closes a circle with RunJob: a write error in track-at-once mode is noted there, the offer made
// here may switch to session-at-once because of it, and the note is dropped when the offer says
// so.
void TdlgBurnDisk::OfferSessionAtOnce()
{
    // A reference, so the assignments below change the stored settings themselves.
    TStarBurnSettings &stored = AppSettings().StarBurnSettings;
    const TSessionAtOnceOffer offer =
        FPages->SuggestSessionAtOnce(FDestinationPage->cmbBurner->count() == 0, stored);
    if (offer.UseSessionAtOnce)
        stored.DiskBurnMode = BurnModeSessionAtOnce;
    if (offer.ForgetWriteError)
        stored.LastBurnGaveTAOError = false;
}

void TdlgBurnDisk::AskNoBurnerFound()
{
    // No question when burner support is off or the user has dismissed it for good.
    if (AppSettings().DisableBurnerSupport || !AppSettings().StarBurnSettings.ShowNoBurnerWarning)
        return;
    TMessageCheckOptions options;
    options.Caption = QStringLiteral("DVD/CD Burner Not Found!");
    options.Text = QStringLiteral("No DVD/CD Burners could be found on your system.\r\n\r\n");
    if (FDestinationPage->btnChangeTransport->isVisible())
        options.Text +=
            QStringLiteral("Try clicking the \"%1\" button to changed the drivers used to connect to "
                           "your burner.\r\n\r\n")
                .arg(FDestinationPage->btnChangeTransport->text());
    options.Text += QStringLiteral("Do you want to visit the Morvik Support Site for assistance?");
    options.Type = TMsgDlgType::mtError;
    options.Buttons = mbYes | mbNo;
    bool dontShow = false;
    const int answer = MessageDlgDontShowAgain(options, dontShow);
    // The box counts with either answer, so it is looked at before the answer is.
    if (dontShow)
        AppSettings().StarBurnSettings.ShowNoBurnerWarning = false;
    if (answer == mrYes)
        WizardServices().ShowHelpTopic(FPages->HelpTopic());
}

void TdlgBurnDisk::ShowFindBurnerProgress(bool searching)
{
    if (!searching) {
        if (FFindBurnerProgress)
            FFindBurnerProgress->hide();
        return;
    }
    // Made at the first search and merely hidden afterwards, so later searches reuse it; as a
    // child of this window it is deleted along with it.
    if (!FFindBurnerProgress)
        FFindBurnerProgress = new TdlgFindBurnerProgress(this);
    FFindBurnerProgress->ShowSearching();
}

void TdlgBurnDisk::cmbBurnerChange()
{
    QComboBox &list = *FDestinationPage->cmbBurner;
    if (list.currentIndex() < 0)
        return;
    // The number comes from the item's data. The burner gets its copy of the settings straight
    // after, before anything asks it for the device.
    AppSettings().StarBurnSettings.DiskBurnSelectedDevice = list.currentData().toInt();
    SyncBurnerSettings();
    FJob->Log().AddToLog(QStringLiteral("cbDrivesChange"),
                         QStringLiteral("Selected Device %1: %2")
                             .arg(AppSettings().StarBurnSettings.DiskBurnSelectedDevice)
                             .arg(list.currentText()));
    UpdateOutputControls();
}

void TdlgBurnDisk::bAdvanceClick()
{
    // The handler is connected through Guarded, so this text appears in an error box and the page
    // stays.
    if (!FDiscBurner || FDestinationPage->cmbBurner->currentIndex() < 0)
        throw Exception(QStringLiteral("You have not selected a burner"));
    // The disc may have changed since the list was made.
    PrepareBurnerList();
    // Fetched after the search above, because that one fills the device list anew and an older
    // pointer could no longer be relied on.
    const TsbDeviceItem *device = FDiscBurner->GetSelectedDevice();
    TdlgBurnOptions dialog(this);
    dialog.Model().Log = [this](const QString &routine, const QString &message) {
        FJob->Log().AddToLog(routine, message);
    };
    QString headline;
    QString details;
    // The device is read only in this branch, so a drive that has gone since ends up in the other
    // one and is shown as none.
    if (DeviceAndDiskInfoStr(device, headline, details)) {
        FJob->Log().AddToLog(QStringLiteral("DeviceAndDiskInfoStr"), QStringLiteral("Device: ") + headline);
        dialog.SetInformation(headline, details);
        dialog.PrepareSettings(device->WriteModes, device->DiscType, device->WriteSpeeds);
    } else {
        FJob->Log().AddToLog(QStringLiteral("DeviceAndDiskInfoStr"),
                             QStringLiteral("SelectedDeviceIsValid: FALSE"));
        dialog.SetInformation(QStringLiteral("Burner: None"), QString());
    }
    // The choices are stored when the dialog closes; the burn reads them when it starts.
    dialog.exec();
}

void TdlgBurnDisk::btnTVFormatClick()
{
    const TTVFormat current = FJob->Request().GetTVFormat();
    const TSlideshowFormat format = FJob->Request().GetSelectedSlideshowFormat();
    const TTVFormat answer =
        SelectTVFormat(this, current, IsVideoCDFormat(format), FJob->Request().IsDiscVideoFormat());
    // Without this return an unchanged format would still mark the output as changed.
    if (answer == current)
        return;
    SetTVFormat(answer);
    FJob->Folders().SetOutputChanged(true);
    FJob->Estimates().CalculateTotals(-1);
}

void TdlgBurnDisk::ShowPCSlideshowOptions()
{
    // Needed before WriteControls at the end: entries not yet in the request would be overwritten
    // by its older values.
    ReadControls();
    TPCSlideshowOptionValues values = ReadPCSlideshowOptions(*FJob);
    if (!ExecutePCSlideshowOptions(this, values))
        return;
    // The values go two ways: into the stored settings for later wizards and into this job, from
    // which the controls are then refreshed.
    StorePCSlideshowSettings(values);
    ApplyPCSlideshowOptions(*FJob, values);
    WriteControls();
}

void TdlgBurnDisk::lnkLaunchClick(const TLinkLabel *link)
{
    // The link's target is its tool tip, where RunJob puts it. With Ctrl held the result is played
    // as a disc folder; for a file that means the folder it lies in.
    if (link->ClickModifiers().testFlag(Qt::ControlModifier)) {
        QString path = ResultPath(link->toolTip());
        if (!QFileInfo(path).isDir())
            path = QFileInfo(path).absolutePath();
        PlayDiscFolder(path);
        return;
    }
    OpenJobResult(link->toolTip());
}

void TdlgBurnDisk::OpenJobResult(const QString &target)
{
    // Noted before ResultPath strips the prefix, after which a folder request could not be told
    // from a plain path.
    const bool folderOfFile = target.startsWith(SelectPrefix);
    const QString path = ResultPath(target);
    const QFileInfo info(path);
    // Only what exists on this machine is opened.
    if (path.isEmpty() || !info.exists()) {
        FJob->Log().AddToLog(QStringLiteral("OpenResult"), QStringLiteral("Not found: ") + path);
        return;
    }
    // The order decides: a request for the folder wins over the kind of file, the copied player is
    // recognised by its name before the test for a video, and whatever is left goes to the
    // system's default program.
    if (folderOfFile)
        (void)OpenWithDefaultViewer(info.absolutePath());
    else if (info.isFile() && info.fileName() == QFileInfo(FJob->Host().GetViewerExePath()).fileName())
        // The copied player of a PC slideshow: the shell would not run a program, so the installed
        // player plays the folder's project.
        PlayDiscFolder(info.absolutePath());
    else if (info.isFile() && IsVideoFile(path))
        PlayVideoFile(this, path);
    else
        (void)OpenWithDefaultViewer(path);
}

void TdlgBurnDisk::PlayDiscFolder(const QString &folder)
{
    TDiscTestHooks tools;
    tools.Questions = &FJob->Questions();
    // A guarded pointer, because the hook may be called when this window is already gone; it then
    // passes null as owner instead of a dangling address.
    QPointer<TdlgBurnDisk> owner(this);
    tools.PlayVideoFile = [owner](const QString &file) { PlayVideoFile(owner, file); };
    // The player this program copies into its PC slideshows is the installed one.
    const QString viewer = FJob->Host().GetViewerExePath();
    // With no installed player that can be run, the hook stays unset.
    if (QFileInfo(viewer).isExecutable())
        tools.ViewerProgram = [viewer] { return viewer; };
    FJob->Log().AddToLog(QStringLiteral("PlayDiscFolder"), folder);
    // Caught here because the launch links are connected without Guarded; the message goes to the
    // log as well as to the user.
    try {
        TDiscTest(std::move(tools)).PlayDiscFolder(folder);
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        FJob->Log().AddToLog(QStringLiteral("PlayDiscFolder"), QStringLiteral("Error: ") + message, true);
        (void)FJob->Questions().Ask(message, TMsgDlgType::mtError, mbOK);
    }
}

void TdlgBurnDisk::LinkLabel1Click()
{
    // The log files go out complete: the summary written and the log closed first.
    FJob->Log().WriteBurnSummary();
    FJob->Log().SlideshowLog().Close();
    WizardServices().EmailDebugFiles();
}

// ---- The job ----

void TdlgBurnDisk::RunJob()
{
    // The hourglass of the accepted Finish stands until the job has ended.
    const auto jobEnded = qScopeGuard([this] { FPages->EndJobHourglass(); });
    // Guards against a timer that fires late, when another run is going or the page has changed.
    // The hourglass ends on this way out too.
    if (FRunning || ActivePage() != TWizardPage::wpGeneration)
        return;
    FRunning = true;
    FGenerationPage->btnPrevious4->setEnabled(false);
    FGenerationPage->btnFinish4->setEnabled(false);
    TCreationResult result;
    {
        const TBurnWizardScope scope(FJob.get());
        // The creation job works with this renderer, so it is made after it and reset before it
        // further down.
        FRenderer = std::make_unique<TVideoRenderer>(*FJob);
        FRenderer->SetSettings(StoredRenderSettings());
        // The job's conversions show their frames while the setting is on; closing the window or the
        // menu switches them all.
        FJob->ConversionPreview().SetOn(AppSettings().BurnDefaults.ShowConversionPreview);
        SyncBurnerSettings();
        FCreation = std::make_unique<TCreationJob>(*FJob, *FRenderer, FBurner);
        // Drops a close request left from an earlier run, which would otherwise shut the window
        // after this one.
        FCloseAfterRun = 0;
        try {
            result = FCreation->Run();
        } catch (const std::exception &e) {
            // The job's own steps catch what they expect; anything else ends the run here.
            FJob->Log().AddToLog(QStringLiteral("CreateSS"),
                                 QStringLiteral("Unexpected error: ") + QString::fromUtf8(e.what()), true);
            (void)MessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::mtError, mbOK);
            FJob->State().JobState = jsIdle;
        }
        FCreation.reset();
        FRenderer.reset();
    }
    // Cleared before any call of done below, which would otherwise take the call for a cancel and
    // keep the window open.
    FRunning = false;
    // OfferSessionAtOnce looks at this note the next time the destination page is shown.
    if (FJob->State().BurnWriteErrorInTrackAtOnce)
        AppSettings().StarBurnSettings.LastBurnGaveTAOError = true;
    // The owner's caption no longer counts percents once the job has ended.
    FJob->Log().RestoreApplicationTitle();
    FGenerationPage->btnPrevious4->setEnabled(true);
    FGenerationPage->btnFinish4->setEnabled(true);
    Q_EMIT JobEnded();

    // A close the user asked for during the run comes before whatever the job returned. The
    // exchange resets the request to 0 as it is used.
    if (FCloseAfterRun != 0) {
        done(std::exchange(FCloseAfterRun, 0));
        return;
    }
    if (result.ModalResult != 0) {
        done(result.ModalResult);
        return;
    }
    // A preview opens its result only if it succeeded and was not cancelled, and goes back to the
    // starting page in either case.
    if (FJob->State().PreviewRun) {
        if (result.Processing == TProcessingResult::OK && !FJob->State().Cancelled &&
            !result.PreviewTarget.isEmpty())
            OpenJobResult(result.PreviewTarget);
        ShowPage(FStartPage);
        return;
    }
    if (!result.Finished) {
        // The page stays: its caption says how the generation ended.
        if (result.Processing == TProcessingResult::Cancelled)
            setWindowTitle(QStringLiteral("Slideshow Creation Wizard - Generation Cancelled"));
        else if (result.Processing == TProcessingResult::Error)
            setWindowTitle(QStringLiteral("Slideshow Creation Wizard - Generation Failed"));
        return;
    }
    const TBurnJobMode mode = FJob->Request().GetMode();
    // These modes are one step of a larger build, so the window closes with the step's result and
    // shows no completion page.
    if (mode == TBurnJobMode::MultishowVideo || mode == TBurnJobMode::MultishowProject) {
        done(MultishowStepResult(*FJob, result));
        return;
    }
    if (mode == TBurnJobMode::EmailVideo) {
        // The job's completion has handed the video to the mail program.
        done(mrOk);
        return;
    }
    // A shutdown needs a success text, so a run that ends without one does not ask for it. Nothing
    // is shut down here: the dialog closes with mrShutDown as its result.
    if (!result.SuccessText.isEmpty() && FJob->State().ShutdownOnCompletion) {
        FJob->Log().AddToLog(QStringLiteral("Finish"), QStringLiteral("Requesting Shutdown"));
        done(mrShutDown);
        return;
    }
    if (result.SuccessText.isEmpty())
        return;
    FCompletionPage->lblSuccess->setText(result.SuccessText);
    FCompletionPage->lnkLaunch1->setText(result.Link1Text);
    // The tool tip doubles as storage for the target, which lnkLaunchClick reads back; a link
    // without a target is hidden.
    FCompletionPage->lnkLaunch1->setToolTip(result.Link1);
    FCompletionPage->lnkLaunch1->setVisible(!result.Link1.isEmpty());
    FCompletionPage->lnkLaunch2->setText(result.Link2Text);
    FCompletionPage->lnkLaunch2->setToolTip(result.Link2);
    FCompletionPage->lnkLaunch2->setVisible(!result.Link2.isEmpty());
    ShowPage(TWizardPage::wpCompletion);
}

void TdlgBurnDisk::ShowConversionFrame(const QImage &picture, QSize clientSize)
{
    const TConversionPreview &preview = FJob->ConversionPreview();
    // A frame that arrives after the user closed the window, or after the conversion, opens nothing.
    if (!preview.IsOn() || !preview.Running())
        return;
    // The window is made when the first wanted frame arrives, so a run without frames opens none.
    if (!FConversionPreviewForm)
        FConversionPreviewForm = std::make_unique<TdlgPreviewConversion>(this, FJob->ConversionPreview());
    FConversionPreviewForm->ShowAt(clientSize);
    FConversionPreviewForm->ShowPicture(picture);
}

void TdlgBurnDisk::FreeConversionPreview()
{
    // The Ended signal is queued like the frames, so frames sent before it from the same thread
    // are dealt with first. Without a window this does nothing.
    FConversionPreviewForm.reset();
}

// ---- TBurnJobHost ----

void TdlgBurnDisk::ShowProgress(const QString &caption, int currentPercent, int totalPosition,
                                int totalMaximum)
{
    FGenerationPage->lblCurrentTask->setText(caption);
    FGenerationPage->pbrCurrent->setRange(0, 100);
    FGenerationPage->pbrCurrent->setValue(std::clamp(currentPercent, 0, 100));
    // A range from 0 to 0 would turn the bar into a busy indicator, so the maximum is at least 1:
    // a total of 0 with position 5 gives the range 0 to 1 and the value 1.
    FGenerationPage->pbrTotal->setRange(0, std::max(1, totalMaximum));
    FGenerationPage->pbrTotal->setValue(std::clamp(totalPosition, 0, std::max(1, totalMaximum)));
}

void TdlgBurnDisk::SetProgressBarState(int state)
{
    // Normal, error and paused bars differ by their highlight colour.
    QPalette palette = FGenerationPage->pbrTotal->style()->standardPalette();
    // The palette is built from the style's standard one each time, so any state other than 2 and
    // 3 brings the normal colour back.
    if (state == 2)
        palette.setColor(QPalette::Highlight, Qt::red);
    else if (state == 3)
        palette.setColor(QPalette::Highlight, QColor(0xE0, 0xC0, 0x00));
    FGenerationPage->pbrCurrent->setPalette(palette);
    FGenerationPage->pbrTotal->setPalette(palette);
}

void TdlgBurnDisk::SetApplicationTitle(const QString &title)
{
    QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner)
        return;
    // The caption is saved once per window. Saving it at every call would store the previous
    // progress title as the original.
    if (FTitledWindow != owner) {
        RestoreApplicationTitle();
        FTitledWindow = owner;
        FTitledWindowCaption = owner->windowTitle();
    }
    owner->setWindowTitle(title);
}

void TdlgBurnDisk::RestoreApplicationTitle()
{
    if (FTitledWindow)
        FTitledWindow->setWindowTitle(FTitledWindowCaption);
    // Forgetting the window makes a second call harmless and lets the next run save the caption
    // afresh.
    FTitledWindow = nullptr;
}

void TdlgBurnDisk::ProcessLogChanged(const QStringList &lines)
{
    // The whole text is replaced at every change, which moves the view back to the top; putting
    // the cursor at the end scrolls to the newest line.
    FGenerationPage->memLog->setPlainText(lines.join(u'\n'));
    FGenerationPage->memLog->moveCursor(QTextCursor::End);
}

void TdlgBurnDisk::ProcessMessages()
{
    // Clicks, timers and close requests get through here while a job is still on the stack.
    // FRunning is what keeps the handlers they reach from starting a second run or closing the
    // window under it.
    QCoreApplication::processEvents();
}

void TdlgBurnDisk::ShowLengthAndSize(const QString &displayTime, const QString &displaySize,
                                     bool sizeTooLarge)
{
    FFormatPage->lblDisplayTime->setText(displayTime);
    FFormatPage->lblDisplaySize->setText(displaySize);
    FFormatPage->lblDisplaySize->setStyleSheet(sizeTooLarge ? QStringLiteral("color: red;") : QString());
}

void TdlgBurnDisk::ShowExtraBurnDetails(bool on)
{
    FGenerationPage->pbrBuffer->setVisible(on);
    FGenerationPage->lblBuffer->setVisible(on);
}

void TdlgBurnDisk::EnableBufferDisplay(bool on)
{
    // Greys the buffer display without hiding it; whether it is shown at all is up to
    // ShowExtraBurnDetails.
    FGenerationPage->pbrBuffer->setEnabled(on);
    FGenerationPage->lblBuffer->setEnabled(on);
}

void TdlgBurnDisk::ShowBufferLevel(int percent)
{
    FGenerationPage->pbrBuffer->setValue(std::clamp(percent, 0, 100));
}

void TdlgBurnDisk::ShowCloseButton(bool close)
{
    FGenerationPage->btnCancel4->setText(close ? QStringLiteral("Close") : QStringLiteral("Cancel"));
}

int TdlgBurnDisk::AskUser(const TMessageRequest &request)
{
    return MessageBoxHost().AskUser(request);
}

// ---- Showing and closing ----

void TdlgBurnDisk::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show event can come again for the same showing, for instance when a minimised window
    // returns. The flag keeps that from resetting the user's choices; done clears it for the next
    // job.
    if (FShownOnce)
        return;
    FShownOnce = true;
    // A show the estimates refuse still opens the wizard, on its first page, after the box.
    TWizardPage page = TWizardPage::wpFormat;
    // If FormShow throws, page keeps its starting value and the set-up below still runs.
    Guarded([&] { page = FJob->FormShow(); });
    FPages->CheckVideoFileFormat();
    WriteControls();
    FUpdating = true;
    FillFormatInfo();
    FUpdating = false;
    // Must follow WriteControls, since it starts by reading the controls back into the request.
    UpdateOutputTarget();
    ShowPage(page);
}

// Every way of closing comes through here. During a run it turns into a cancel request, and
// btnCancel4Click does not call back while FRunning is set, so the two cannot loop.
void TdlgBurnDisk::done(int result)
{
    if (FRunning) {
        // The running job stays on the stack until it returns: the window cannot close under it.
        btnCancel4Click();
        return;
    }
    // Asked before FormClose, so the answer reflects the job as it was before closing began.
    const bool keep = FJob->KeepsChoices(result);
    // The job may refuse, in which case the window stays open and nothing is stored.
    if (!FJob->FormClose(result))
        return;
    if (keep)
        StoreChoices();
    // The next showing sets the wizard up for the job prepared then: a multi-slideshow build shows it
    // once per step, each step starting on its own page (a conversion runs at once).
    FShownOnce = false;
    QDialog::done(result);
}

void TdlgBurnDisk::reject()
{
    // Cancel is off while drives are searched; Escape and the close button wait for the search too.
    if (FSearchingBurners)
        return;
    // On the generation page, closing means cancelling the job, or logging the cancel and leaving
    // when none is running; on the other pages the wizard simply ends with mrCancel.
    if (ActivePage() == TWizardPage::wpGeneration || FRunning)
        btnCancel4Click();
    else
        btnCancel1Click();
}

} // namespace vtl
