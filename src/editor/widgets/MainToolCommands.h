// The main window's tool commands: installs the handlers of the printing, web page, help, log folder,
// update check, options, about and view actions, runs the video information and conversion keys, and
// gives the tools the window's own dialogs.
#pragma once

#include "editor/CleanUp.h"
#include "editor/MainTools.h"

#include <QDate>
#include <functional>
#include <memory>

class QAction;
class QPrinter;
class QWidget;

namespace vtl {

// The process's printer: the choice and the orientation stay for later print jobs.
QPrinter &ProcessPrinter();

class TImageView;
class TMainActions;
class TMainPreview;
class TMainSession;
class TQThumbnailGrid;
struct TThumbGridSettings;

// What the tool commands work on in the main window.
struct TMainToolsWidgets
{
    QWidget *Window = nullptr; // its placement, and the owner of the dialogs
    TMainSession *Session = nullptr;
    TMainPreview *Preview = nullptr;
    TQThumbnailGrid *ThumbGrid = nullptr;
    TImageView *ieImage = nullptr;
    // The handlers go into the action table; its key commands reach the tools.
    TMainActions *Actions = nullptr;
    QAction *actPrint = nullptr;
    QAction *actMorvikWebSite = nullptr;
    QAction *actFAQ = nullptr;
    QAction *actSupportPage = nullptr;
    QAction *actQuickStartGuide = nullptr;
    QAction *actHelpTopics = nullptr;
    QAction *actShowDebugFolder = nullptr;
    QAction *actCheckForUpdates = nullptr;
    QAction *actOptions = nullptr;
    QAction *actAboutVantelo = nullptr;
    QAction *actGridColumns = nullptr;
    QAction *actViewSmallThumbnails = nullptr;
    QAction *actViewThumbnails = nullptr;
    QAction *actViewLargeThumbnails = nullptr;
    QAction *actViewFilmStrip = nullptr;
    QAction *actViewFullDetails = nullptr;
};

// The kept grid settings onto the grid: cell sizes of the thumbnail and film-strip modes, the disk
// cache's limit and kind, the texts' file extensions. Setting the display mode afterwards measures the
// cells from them.
void ApplyThumbGridSettings(TQThumbnailGrid &grid, const TThumbGridSettings &settings);
// The disk cache's size and thumbnail format of the settings into the grid.
void ApplyDiskCacheSettings(TQThumbnailGrid &grid, const TThumbGridSettings &settings);
// The "Interface Style" choice (0 to 4) as the application's style and colours.
void ApplyInterfaceStyle(int style);

class TMainToolCommands : public TMainToolsHost
{
public:
    // host: what the tools ask of the outside world; null gives the window's own.
    explicit TMainToolCommands(const TMainToolsWidgets &widgets, TMainToolsHost *host = nullptr);
    ~TMainToolCommands() override;
    TMainToolCommands(const TMainToolCommands &) = delete;
    TMainToolCommands &operator=(const TMainToolCommands &) = delete;

    TMainTools &Tools() { return *FTools; }
    // The date the update schedule is compared with (default: today).
    std::function<QDate()> UpdateCheckDate = {};
    // Uses another host from now on (tests).
    void SetHost(TMainToolsHost *host);

    // The handler the five view actions share; any other sender does nothing.
    void ViewActionExecute(QAction *sender);
    void actGridColumnsExecute();
    void actOptionsExecute();
    void actAboutVanteloExecute();
    // The window's maximized state and bounds into the settings.
    void RememberWindowPlacement();
    // With on, an error that reaches the event loop is written to the log ("AppException") before its
    // box; off gives the application's own handling back.
    void SetExceptionLogger(bool on);
    [[nodiscard]] bool ExceptionLoggerInstalled() const { return FExceptionLogger; }

    // ---- The window's own host ----
    bool ConvertVideoFile(const QString &source, const QString &target, const QString &formatName) override;
    // The dialogs of printing, the update check, the options and the about window (MainToolDialogs.cpp).
    void RunPrintDialog(const QImage &picture) override;
    void CheckForUpdates(const QString &edition, const QString &registryKey, bool manual) override;
    void ShowOptionsDialog() override;
    void ShowAboutBox() override;
    bool SelectDetailsColumns() override;
    // What the tools tell the user: the program's message boxes.
    int AskUser(const TMessageRequest &request) override { return MessageBoxHost().AskUser(request); }

    // What a clean-up works on: the grid's caches, the projects, video and temporary folders, with the
    // session's cancellable progress.
    [[nodiscard]] TCleanUpTargets CleanUpTargets();
    // Empties the grid's memory and disk caches and deletes the cache files (Ctrl+Shift+0 too).
    void ClearThumbnailCaches();

private:
    // The grid's icons, its film strip and the chapter marks over its cells.
    void SetUpGridPictures();
    // The grid again after the details columns changed.
    void RefreshDetailsView();

    TMainToolsWidgets FWidgets;
    std::unique_ptr<TMainTools> FTools;
    bool FExceptionLogger = false;
    // What handled the errors before the logger.
    std::function<void(const QString &text)> FPreviousErrorReport;
};

} // namespace vtl
