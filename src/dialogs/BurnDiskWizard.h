// The burn wizard window: five pages over one creation job. Page 1 chooses the output format, page 2
// its settings, page 3 the destination, page 4 runs the job with its log and progress, page 5 shows
// the result. The window owns the job (output/BurnDiskJob.h), reads its controls into the job's page
// choices and forwards to it; it is the job's progress and log display.
#pragma once

#include "output/BurnDiskJob.h"
#include "output/BurnJobHost.h"

#include <QDialog>
#include <QPointer>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QWidget;

namespace vtl {

class TBurnCompletionPage;
class TBurnDestinationPage;
class TBurnFormatPage;
class TBurnGenerationPage;
class TBurnSettingsPage;
class TBurnWizardPages;
class TCreationJob;
class TdlgFindBurnerProgress;
class TdlgPreviewConversion;
class TDiscJobBurner;
class TJobBurner;
class TLinkLabel;
class TQSpinEdit;
class TVideoRenderer;

// The browse dialogs of the destination page; tests answer them without a window.
class TBurnWizardBrowser
{
public:
    virtual ~TBurnWizardBrowser() = default;
    // A folder chosen starting at start; false when none was chosen.
    virtual bool SelectFolder(QWidget *owner, const QString &caption, const QString &start, QString &folder);
    // A file name to save to with the filter ("Name (*.ext)|*.ext"); the filter's extension is added when the
    // name has none. False when none was chosen.
    virtual bool SaveFile(QWidget *owner, const QString &filter, const QString &start, QString &file);
};

class TdlgBurnDisk : public QDialog, public TBurnJobHost
{
    Q_OBJECT

public:
    // Host, browser and burner are not owned; none gives the plain ones.
    explicit TdlgBurnDisk(QWidget *owner = nullptr, TBurnWizardHost *host = nullptr,
                          TBurnWizardBrowser *browser = nullptr, TJobBurner *burner = nullptr);
    ~TdlgBurnDisk() override;

    TBurnDiskJob &Job() { return *FJob; }

    // ---- Pages ----

    // Activates the page; an active page's show handler runs again.
    void ShowPage(TWizardPage page);
    // The page shown.
    [[nodiscard]] TWizardPage ActivePage() const;
    void ShowStepCaption(int step);

    // ---- Format list and settings ----

    // The code of the selected list item, -1 for a heading, a separator or none.
    TSlideshowFormat GetFormatListFormat() const;
    void SelectFormatListFormat(TSlideshowFormat format);
    bool IsOtherVideoFileSelected() const;
    TSlideshowFormat GetVideoFileFormat() const;
    void SetVideoFileFormat(TSlideshowFormat format);
    void SetSelectedSlideshowFormat(TSlideshowFormat format);
    void SetSaveToFile(bool saveToFile);
    void SetOutputPath(const QString &path);
    void SetTVFormat(TTVFormat tvFormat);
    void ShowPCSlideshowOptions();
    // A job is running on page 4.
    bool Running() const { return FRunning; }
    // The live preview window while a conversion shows its frames; none otherwise.
    TdlgPreviewConversion *ConversionPreviewForm() const { return FConversionPreviewForm.get(); }

    // ---- TBurnJobHost ----

    void ShowProgress(const QString &caption, int currentPercent, int totalPosition,
                      int totalMaximum) override;
    void SetProgressBarState(int state) override;
    void SetApplicationTitle(const QString &title) override;
    void RestoreApplicationTitle() override;
    void ProcessLogChanged(const QStringList &lines) override;
    void ProcessMessages() override;
    void ShowLengthAndSize(const QString &displayTime, const QString &displaySize,
                           bool sizeTooLarge) override;
    void ShowExtraBurnDetails(bool on) override;
    void EnableBufferDisplay(bool on) override;
    void ShowBufferLevel(int percent) override;
    void ShowCloseButton(bool close) override;
    // The job's questions and errors: the program's message boxes.
    int AskUser(const TMessageRequest &request) override;

    // ---- Pages ----

    QStackedWidget *pgcWiz = nullptr;
    TBurnFormatPage &FormatPage() const { return *FFormatPage; }
    TBurnSettingsPage &SettingsPage() const { return *FSettingsPage; }
    TBurnDestinationPage &DestinationPage() const { return *FDestinationPage; }
    TBurnGenerationPage &GenerationPage() const { return *FGenerationPage; }
    TBurnCompletionPage &CompletionPage() const { return *FCompletionPage; }

Q_SIGNALS:
    // A job run on page 4 has ended (before the window shows its result or closes).
    void JobEnded();

public Q_SLOTS:
    void done(int result) override;
    // Esc and the close box: "Cancel" of the page shown.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    // Shift or Ctrl and a click on "Burner:" searches the drives again.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The pages' controls to the handlers.
    void ConnectPages();

    void WriteControls();
    void ReadControls();
    // Keeps the user's choices that the next wizard starts from: format, TV format, quality, output
    // kind, sizes and the title page.
    void StoreChoices();
    void PageShown(TWizardPage page);
    void FillFormatInfo();
    void UpdateOutputTarget();
    void UpdateOutputControls();
    void UpdateCustomVideoSize();

    void cmbOutputFormat_Change();
    void cmbOutputQualityChange();
    void cmbVideoFileFormatChange();
    void cmbVideoFileCodecChange();
    void SlideshowControlChange();
    void btnNext1Click();
    void btnNext2Click();
    void btnPrevious3Click();
    void btnPrevious4Click();
    void btnCancel1Click();
    void btnCancel4Click();
    void btnFinish3Click(bool preview);
    void btnBrowseClick();
    // The drives that write, searched for again; the stored choice (else the last) selected. While the
    // search runs, the buttons that would leave the page, start the job or search again are off.
    void PrepareBurnerList();
    // The page's buttons off while drives are searched, and back as they were afterwards.
    void EnableSearchControls(bool on);
    void cmbBurnerChange();
    // The chosen drive's facts and the burn options dialog.
    void bAdvanceClick();
    // The burner of the drives takes the stored settings as they are now.
    void SyncBurnerSettings();
    // After a write error in Track at Once: the offer of "Session at Once", its answer stored.
    void OfferSessionAtOnce();
    // No drive found: "DVD/CD Burner Not Found!" unless the user asked not to see it again.
    void AskNoBurnerFound();
    void ShowFindBurnerProgress(bool searching);
    void btnTVFormatClick();
    // Opens the link's target; with Ctrl held down plays the folder it names (PlayDiscFolder).
    void lnkLaunchClick(const TLinkLabel *link);
    // Opens a result of the job: a video as the video preview setting says, a PC slideshow (its
    // folder's viewer) in the installed player on the folder's project, anything else (a PDF, a
    // folder) with the desktop's program; "/select, " and a quoted path opens the folder that holds
    // the path.
    void OpenJobResult(const QString &target);
    // Plays what the folder holds as a disc test does: a PC slideshow in the installed player, a
    // DVD or Video CD in the video player; a folder with nothing to play says so in an error box.
    void PlayDiscFolder(const QString &folder);
    void LinkLabel1Click();
    void RunJob();
    // A frame of the running conversion: the preview window opens for the first one.
    void ShowConversionFrame(const QImage &picture, QSize clientSize);
    // The conversion has ended: its preview window goes, the setting stays as it is.
    void FreeConversionPreview();

    // The pages, owned by pgcWiz.
    TBurnFormatPage *FFormatPage = nullptr;
    TBurnSettingsPage *FSettingsPage = nullptr;
    TBurnDestinationPage *FDestinationPage = nullptr;
    TBurnGenerationPage *FGenerationPage = nullptr;
    TBurnCompletionPage *FCompletionPage = nullptr;
    std::unique_ptr<TBurnDiskJob> FJob;
    std::unique_ptr<TBurnWizardPages> FPages;
    std::unique_ptr<TBurnWizardBrowser> FOwnBrowser;
    TBurnWizardBrowser *FBrowser = nullptr;
    TJobBurner *FBurner = nullptr;
    // The burner of the drives, when none was given; its log hook writes into the job, so it goes first.
    std::unique_ptr<TDiscJobBurner> FDiscBurner;
    std::unique_ptr<TVideoRenderer> FRenderer;
    std::unique_ptr<TCreationJob> FCreation; // while a job runs
    std::unique_ptr<TdlgPreviewConversion> FConversionPreviewForm;
    TdlgFindBurnerProgress *FFindBurnerProgress = nullptr; // while drives are searched; owned by the window
    int FCloseAfterRun = 0; // the result to close with once the running job returns
    bool FUpdating = false;
    bool FRunning = false;
    // The owner window's caption before the progress wrote into it; put back when the run ends.
    QPointer<QWidget> FTitledWindow;
    QString FTitledWindowCaption;
    bool FSearchingBurners = false;
    // Whether Cancel, Finish, Previous and Test were enabled when the search began.
    std::array<bool, 4> FEnabledBeforeSearch{};
    bool FShownOnce = false;
    TWizardPage FStartPage = TWizardPage::wpFormat;
    int FCodecItem = 0;
};

} // namespace vtl
