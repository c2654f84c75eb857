// Every command of the main window as one action: menus, pop-up menus, keys and labels only point at
// these, so a command has one caption, one shortcut, one enabled state and one handler wherever it is
// shown. The table makes the actions with their captions, hints and shortcuts and the menus that show
// them; the window and its command units install the handlers. An action without a handler (one that
// the window's role leaves out) says that it is not available.
#pragma once

#include "editor/KeyMap.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QMainWindow;
class QMenuBar;
class QWidget;

namespace vtl {

class TfrmMain;

class TMainActions : public QObject
{
    Q_OBJECT
public:
    // The actions belong to the window, so their shortcuts work wherever the focus is in it.
    explicit TMainActions(QWidget &window);
    ~TMainActions() override;

    // Replaces the action's handler (at first: say that it is not available).
    void SetHandler(QAction *action, std::function<void()> handler);
    // Whether a real handler was installed.
    [[nodiscard]] bool HasHandler(const QAction *action) const;
    // What an action without a handler does; by default an information box. Tests replace it.
    std::function<void(const QString &caption)> OnNotAvailable;

    // The menu bar's menus (plain menus for the ribbon's pages). The recent projects are a sub-menu of
    // the File menu; the window fills it.
    void CreateMenus(QMenuBar &bar);
    // The ribbon under the menu bar: the pages "Home", "Tools" and "View" as tabs of one tool bar
    // ("tbrRibbon"), each with its groups of buttons with glyphs and a caption below, and the quick
    // access bar ("tbrQuickAccess") in the tabs' corner. The ribbon is shown and hidden with the menu
    // bar. Groups without room in the window collapse, from the last one backwards, into one button each
    // that drops down their commands; on the narrowest window the last of those fold into a final
    // button.
    void CreateRibbon(QMainWindow &window);

    [[nodiscard]] QList<QAction *> All() const;

    // Shows or hides a menu's own item (one that runs an action under a caption of its own) in its
    // menu only; any other item is the action itself, shown or hidden everywhere.
    static void SetShownInMenu(QAction *item, bool shown);
    // A ribbon button's command as menu items: its action followed by its drop-down's other items
    // (without an action: the drop-down's items).
    static void AddCommandToMenu(QMenu &menu, QAction *action, QMenu *dropDown);

signals:
    // A key command that no action stands for; the units that carry it out listen here.
    void keyCommand(const vtl::TKeyAction &action);

private:
    // The window hands each of its units the actions and menus that unit works with.
    friend class TfrmMain;

    QMenu *mnuFile = nullptr;
    QMenu *mnuRecentProjects = nullptr;
    QMenu *mnuHome = nullptr;
    QMenu *mnuTools = nullptr;
    QMenu *mnuView = nullptr;
    QMenu *mnuHelp = nullptr;

    // ---- File ----
    QAction *actNewProject = nullptr;
    QAction *actOpenProject = nullptr;
    QAction *actImport = nullptr;
    QAction *actCloseProject = nullptr;
    QAction *actSaveProject = nullptr;
    QAction *actSaveProjectAs = nullptr;
    QAction *actEmailSlideshow = nullptr;
    QAction *actPrint = nullptr;
    QAction *actOptions = nullptr;
    QAction *actAboutVantelo = nullptr;
    QAction *actClose = nullptr;
    // ---- Support ----
    QAction *actQuickStartGuide = nullptr;
    QAction *actHelpTopics = nullptr;
    QAction *actMorvikWebSite = nullptr;
    QAction *actFAQ = nullptr;
    QAction *actSupportPage = nullptr;
    QAction *actEmailSupport = nullptr;
    QAction *actShowDebugFolder = nullptr;
    QAction *actCheckForUpdates = nullptr;
    // ---- Slideshow ----
    QAction *actAddPhotos = nullptr;
    QAction *actAddPhotosHeader = nullptr;
    QAction *actAcquire = nullptr;
    QAction *actTitleFrame = nullptr;
    QAction *actBlankFrame = nullptr;
    QAction *actAddMap = nullptr;
    QAction *actAddMapForFiles = nullptr;
    QAction *actAddMapHeader = nullptr;
    QAction *actPreviewSS = nullptr;
    QAction *actPreviewAll = nullptr;
    QAction *actPreviewFromHere = nullptr;
    QAction *actPreviewAndSetTiming = nullptr;
    // Checked (the default): the preview plays full screen; unchecked: inside the main window.
    QAction *actPreviewFullScreen = nullptr;
    QAction *actBurnDisk = nullptr;
    QAction *actPDF = nullptr;
    QAction *actYouTube = nullptr;
    QAction *actBurnMulti = nullptr;
    QAction *actSlideshowProperties = nullptr;
    // ---- Frame ----
    QAction *actEditText = nullptr;
    QAction *actPromote = nullptr; // tag -1
    QAction *actDemote = nullptr;  // tag 1
    QAction *actMoveFrame = nullptr;
    QAction *actRemove = nullptr;
    QAction *actFrameProperties = nullptr;
    QAction *actChapter = nullptr;
    QAction *actFrameMore = nullptr;
    QAction *actViewFrame = nullptr;
    QAction *actRemoveText = nullptr;
    QAction *actEditRevealEffect = nullptr;
    QAction *actCloneFrame = nullptr;
    QAction *actEditImage = nullptr;
    QAction *actOpenInEditor = nullptr;
    QAction *actRotateLeft = nullptr;
    QAction *actRotateRight = nullptr;
    QAction *actAutoRotate = nullptr;
    // ---- Edit ----
    QAction *actCut = nullptr;
    QAction *actCopy = nullptr;
    QAction *actPaste = nullptr;
    QAction *actUndo = nullptr;
    QAction *actSelectAll = nullptr;
    // ---- View ----
    QAction *actViewSmallThumbnails = nullptr;
    QAction *actViewThumbnails = nullptr;
    QAction *actViewLargeThumbnails = nullptr;
    QAction *actViewFilmStrip = nullptr;
    QAction *actViewFullDetails = nullptr;
    QAction *actGridColumns = nullptr;
    QAction *actFullScreen = nullptr;
    // ---- Tools ----
    QAction *actSortSlideshowHeader = nullptr;
    QAction *actSortSlideshow = nullptr;
    QAction *actMoveVideosToStart = nullptr;
    QAction *actRemoveBorders = nullptr;
    QAction *actConvertVideo = nullptr;
    QAction *actGotoFrame = nullptr;
    QAction *actCheckProjectFiles = nullptr;
    QAction *actTestDisk = nullptr;
    QAction *actBurnVideoFile = nullptr;
    // The grid's "Convert Photo to Page..." item; it runs the edit-text handler.
    QAction *pitConvertToTitlePage = nullptr;

    // ---- Pop-up menus (drop-downs of the ribbon buttons, the grid's and the preview's) ----
    QMenu *popPreview = nullptr;
    QMenu *popPromote = nullptr;
    QMenu *popDemote = nullptr;
    QMenu *popAddPhotos = nullptr;
    QMenu *popEditImage = nullptr;
    QMenu *popSortSlideshow = nullptr;
    QMenu *popFrameMore = nullptr;
    QMenu *popEmailSupport = nullptr;
    QMenu *popAddMap = nullptr;
    QMenu *PopFiles = nullptr;
    // Items of the drop-downs and of PopFiles that run an action under a caption of their own.
    QAction *pmiPromote = nullptr;
    QAction *pmiDemote = nullptr;
    QAction *puiEditText = nullptr;
    QAction *puiAddMapForFiles = nullptr;
    QAction *puiMoveDown = nullptr; // runs actPromote
    QAction *puiMoveUp = nullptr;   // runs actDemote
    QAction *puiRemove = nullptr;
    QAction *puiFrameProperties = nullptr;
    QAction *puiChapter = nullptr;
    QAction *puiTitleFrame = nullptr;
    // The preview's context menu; the preview commands fill it.
    QMenu *popSlideshow = nullptr;

    class Private;
    std::unique_ptr<Private> d;

    void CreateActions();
    void CreatePopups();
};

} // namespace vtl
