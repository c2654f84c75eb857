// The multi-slideshow wizard "Burn Multiple Slideshows to Disk": five pages (introduction, the
// project file, the disc options, the slideshow list and the menu) over a TMultishowProject; "Next"
// on the menu page builds the disc through the burn wizard (multi/MultishowBuild.h). The window
// holds widgets and calls the headless classes.
#pragma once

#include "dialogs/TitlePageEditor.h"
#include "multi/MultishowBuild.h"
#include "multi/MultishowMenuChoice.h"
#include "multi/MultishowProject.h"
#include "pages/TitlePageDocument.h"

#include <QDialog>
#include <algorithm>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace vtl {

class TBurnWizardHost;
class TMMDisplay2;
class TdlgBurnDisk;

// The wizard's pages in their order.
enum class TMultishowPage : int
{
    mpIntro = 0,
    mpProject = 1,
    mpOptions = 2,
    mpSlideshows = 3,
    mpMenu = 4,
};

// The page's position in the wizard's page stack, and the page at a position.
[[nodiscard]] constexpr int MultishowPageIndex(TMultishowPage page)
{
    return static_cast<int>(page);
}
[[nodiscard]] constexpr TMultishowPage MultishowPageAt(int index)
{
    return static_cast<TMultishowPage>(std::clamp(index, MultishowPageIndex(TMultishowPage::mpIntro),
                                                  MultishowPageIndex(TMultishowPage::mpMenu)));
}

// The file and folder choices of the wizard; tests answer them without a window.
class TMultishowBrowser
{
public:
    virtual ~TMultishowBrowser() = default;
    virtual QString OpenFile(QWidget *owner, const QString &title, const QString &filter,
                             const QString &start);
    // A picture, through the program's open-picture dialog (preview, picture types only).
    virtual QString OpenImage(QWidget *owner, const QString &title, const QString &start);
    virtual QStringList OpenFiles(QWidget *owner, const QString &title, const QString &filter,
                                  const QString &start);
    virtual QString SelectFolder(QWidget *owner, const QString &title, const QString &start);
};

// What the wizard reads of and tells the main window.
struct TMultishowWizardHooks
{
    QString DefaultProjectFolder;
    QString VideosFolder;
    QString DVDMenusFolder;
    QString DefaultMusicFile;
    QStringList RecentProjects;
    QString CurrentProjectFile;
    int CurrentFrameCount = 0;
    TBurnWizardHost *BurnHost = nullptr;
    std::function<void(const QString &file)> AddToRecentProjects;
    std::function<bool(QString &file)> ConvertVideoIfNeeded;
    // The slideshow log of the main window.
    std::function<void(const QString &routine, const QString &text)> AddToSlideshowLog;
    // The main window's default project folder for loading and saving.
    std::function<void(const QString &folder)> SetDefaultProjectFolder;
    // The main window's default music folder.
    QString DefaultMusicFolder;
    std::function<void(const QString &folder)> SetDefaultMusicFolder;
    // A music file the menu cannot use as it is converted into target (file then names it); false
    // when that failed. None: every file is used as it is.
    std::function<bool(QString &file, const QString &target)> ConvertMusicFileIfNeeded;
    // Plays a prepared video; by default as the TestVideoDisplayMethod setting says.
    std::function<void(const QString &file)> PlayVideoFile;
    // What the page editor takes from and asks of the program, for customizing and previewing the
    // menu: the same as the main window's own page editor.
    TPageEditorContext PageEditor;
    TPageEditorHooks PageEditorHooks;
};

class TdlgMultiShow : public QDialog
{
    Q_OBJECT

public:
    // The browser is not owned; none gives the file dialogs.
    explicit TdlgMultiShow(QWidget *owner, TMultishowWizardHooks hooks, TMultishowBrowser *browser = nullptr);
    ~TdlgMultiShow() override;

    TMultishowProject &Project() { return FProject; }
    // The slideshow project to open in the editor once the wizard has closed.
    QString ProjectToOpen;

    [[nodiscard]] TMultishowPage CurrentPage() const;
    void ShowPage(TMultishowPage page);
    // "Next" of the present page.
    void btnNextClick();
    void btnPreviousClick();
    // Saves with the user's agreement when asked (Yes/No/Cancel); false on Cancel or a failed save.
    bool SaveProject(bool ask);
    // Before another project: saved when the user agrees, and the prepared videos deleted when the
    // settings ask for it. False when the user cancelled.
    bool PrepareProjectSwitch();
    // Saves (asking unless projects save themselves) and closes, for the main window to open file.
    void OpenProjectInEditor(const QString &file);
    // "Test Slideshow...": the slideshow's prepared DVD video, rebuilt first when the user agrees that
    // it is stale and built when missing, played.
    void TestSlideshow(int row);
    void AddSlideshow(const QString &file, bool check);
    void UpdateTotals();
    void RefreshList();
    // The settings dialog of a slideshow.
    void ShowSlideshowSettings(int row);
    void SetTVFormat(TTVFormat tvFormat);
    QString GetMenuStyle() const;
    // The menu in the page editor at the TV format: customized (mode 0; the page made becomes the
    // custom menu of that format) or previewed (mode 1). page receives the page; false when the
    // editor was cancelled or the menu cannot be shown.
    bool EditMenu(int mode, TTVFormat tvFormat, QString &page);
    // The project's files checked (Tools' "Check for Missing Files...", and before adding it): true
    // when it can go on the disc.
    bool CheckSlideshowIsValid(const QString &file);
    // "Preview..." with Shift: the final DVD menu video built and played.
    void PreviewFinalMenu();
    // Hidden commands: every template's preview picture rendered again; a widescreen template
    // designed in the page editor; the prepared videos of the listed slideshows deleted.
    void RebuildTemplatePreviews();
    void DesignWidescreenTemplate();
    void DeletePreparedVideos();
    // The menu music played (down) or stopped.
    void PlayMenuMusic(bool down);
    void SelectMenuMusic();
    // The help page of the present page.
    void ShowHelp();

    // Controls, by page.
    QStackedWidget *pgcPages = nullptr;
    QRadioButton *rdbNewProject = nullptr;
    QRadioButton *rdbOpenProject = nullptr;
    QLabel *lblMultishowFolder = nullptr;
    QLineEdit *edtMultishowFolder = nullptr;
    QPushButton *btnMultishowFolder = nullptr;
    QLabel *lblOpenFilename = nullptr;
    QLineEdit *edtOpenFilename = nullptr;
    QPushButton *btnOpenFilename = nullptr;
    QLabel *lnkOpenRecent = nullptr;
    QMenu *popOpenRecent = nullptr;
    QLineEdit *edtMultishowName = nullptr;
    QComboBox *cmbSlideshowFormat = nullptr;
    QLabel *lblTVFormat = nullptr;
    QLineEdit *edtTVFormat = nullptr;
    QPushButton *btnTVFormat = nullptr;
    QComboBox *cmbOutputQuality = nullptr;
    QListWidget *lbxSlideshows = nullptr;
    QPushButton *btnMoveUp = nullptr;
    QPushButton *btnMoveDown = nullptr;
    QPushButton *btnRemoveSlideshow = nullptr;
    QPushButton *btnSlideshowSettings = nullptr;
    QPushButton *btnAddSlideshow = nullptr;
    QPushButton *btnSlideshowFunctions = nullptr;
    QMenu *popSlideshow = nullptr;
    QLabel *lblSlideshowList = nullptr;
    QMenu *popAddSlideshow = nullptr;
    QLabel *lblTotalDuration = nullptr;
    QLabel *lblTotalSize = nullptr;
    QComboBox *cmbTitlePage = nullptr;
    QPushButton *btnSelectDVDMenuImage = nullptr;
    QPushButton *btnEditMenu = nullptr;
    QPushButton *btnPreviewDVDMenu = nullptr;
    QLabel *iePreview = nullptr;
    QLabel *lnkMoreDVDMenus = nullptr;
    QLabel *lblDVDMenu = nullptr;
    QLabel *lblMenuMusic = nullptr;
    QCheckBox *chkMusicFilename = nullptr;
    QLineEdit *edtMusicFilename = nullptr;
    QPushButton *btnMusicFilename = nullptr;
    QPushButton *btnPlaySound = nullptr;
    TMMDisplay2 *mmSound = nullptr;
    QCheckBox *chkAddPlayAll = nullptr;
    QCheckBox *chkAddExit = nullptr;
    QPushButton *btnPrevious = nullptr;
    QPushButton *btnNext = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnClose = nullptr;
    QPushButton *btnHelp = nullptr;

protected:
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The wizard's pages, each built by its own step, and the button row under them.
    void BuildPages();
    QWidget *AddPage();
    QPushButton *NamedButton(const QString &caption, const char *name);
    void BuildIntroPage();
    void BuildProjectPage();
    void BuildOptionsPage();
    void BuildSlideshowsPage();
    QMenu *BuildSlideshowTools();
    void BuildMenuPage();
    void ConnectMenuPage();
    void BuildButtonRow();
    void FillPopAddSlideshow();
    void UpdateRecentZvtFiles();
    void UpdateMusicControls();
    // The burn wizard of the builds, made on first use, with a new slideshow log.
    TMultishowBuildHost &EnsureBurnWizard();
    void ApplyProjectToControls();
    void ReadControlsIntoProject();
    void UpdateMenuOptions();
    void UpdateMenuPreview();
    // The menu page with the disc's entries rendered into a picture of the temporary folder.
    QString RenderMenuPreview();
    void UpdateMenuForFormat();
    QList<int> SelectedRows() const;
    void SelectRows(const QList<int> &rows);
    void BrowseForSlideshows();
    void RemoveSelected();
    void SelectBackgroundImage();
    QString MenuTexture(bool replaceLast);
    bool CheckMenu();
    // The menu's background picture checks: false with the warning shown.
    bool CheckMenuBackground();
    // The disc as the build and the menu pages see it (after ReadControlsIntoProject).
    TMultishowDisc MenuDisc();
    void BuildDisc();
    bool OpenProjectFile(const QString &file);

    TMultishowWizardHooks FHooks;
    TMultishowBrowser *FBrowser;
    std::unique_ptr<TMultishowBrowser> FOwnBrowser;
    TMultishowProject FProject;
    TMultishowMenuStyles FStyles;
    QString FLastMenuTexture;
    std::unique_ptr<TMultishowBuildHost> FBuildHost;
    std::unique_ptr<TdlgBurnDisk> FBurnWizard;
    bool FFilling = false;

    friend class TWizardBuildHost;
};

} // namespace vtl
