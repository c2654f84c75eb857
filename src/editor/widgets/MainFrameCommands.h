// The main window's frame commands: the headless TFrameCommands with the window's tools (grid, full
// screen, preview, the "Move Frames", "Sort Slideshow" and "Frame Properties" dialogs, the outside
// editor's start) and its handlers installed on the window's actions.
#pragma once

#include "editor/FrameCommands.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QPoint;
class QWidget;

namespace vtl {

class TAddFiles;
class TFullScreenWindow;
class TMainActions;
class TMainPreview;
class TMainSession;
class TQThumbnailGrid;

// What the frame commands work on in the main window.
struct TFrameCommandsWidgets
{
    QWidget *Window = nullptr; // the owner of the dialogs
    TMainSession *Session = nullptr;
    TAddFiles *AddFiles = nullptr;
    TQThumbnailGrid *Grid = nullptr;
    TFullScreenWindow *FullScreen = nullptr;
    TMainPreview *Preview = nullptr;
    // The frame panel's motion effect and refresh.
    std::function<void(TMotionEffectId effect)> SetPanelMotionEffect;
    std::function<void()> UpdateFrameControls;
    // The handlers go into the action table.
    TMainActions *Actions = nullptr;
    QAction *actRemove = nullptr;
    QAction *actRotateLeft = nullptr;
    QAction *actRotateRight = nullptr;
    QAction *actAutoRotate = nullptr;
    QAction *actEditText = nullptr;
    QAction *pitConvertToTitlePage = nullptr;
    QAction *actTitleFrame = nullptr;
    QAction *actBlankFrame = nullptr;
    QAction *actAddMap = nullptr;
    QAction *actAddMapForFiles = nullptr;
    QAction *actCloneFrame = nullptr;
    QAction *actMoveFrame = nullptr;
    QAction *actPromote = nullptr;
    QAction *actDemote = nullptr;
    QAction *actChapter = nullptr;
    QAction *actOpenInEditor = nullptr;
    QAction *actConvertVideo = nullptr;
    QAction *actMoveVideosToStart = nullptr;
    QAction *actSortSlideshow = nullptr;
    QAction *actRemoveBorders = nullptr;
    QAction *actEditRevealEffect = nullptr;
    QAction *actFrameProperties = nullptr;
    QAction *actRemoveText = nullptr;
    QAction *actEditImage = nullptr;
    // The drop-downs that offer a map of the selection.
    QList<QMenu *> MapMenus;
    // The grid's menu and its items that name themselves after the frame.
    QMenu *PopFiles = nullptr;
    QAction *puiEditText = nullptr;
    QAction *puiAddMapForFiles = nullptr;
    QAction *puiMoveDown = nullptr;
    QAction *puiMoveUp = nullptr;
    QAction *puiRemove = nullptr;
    QAction *puiFrameProperties = nullptr;
    QAction *puiChapter = nullptr;
    QAction *puiTitleFrame = nullptr;
    // Brings the actions' states up to the selection at once.
    std::function<void()> RefreshActions;
};

// What the frame commands ask of the main window.
class TFrameCommandsWindowHost : public TFrameCommandsHost
{
public:
    explicit TFrameCommandsWindowHost(const TFrameCommandsWidgets &widgets);

    void LockGrid(bool lock) override;
    void RefreshThumbnail(const QString &file) override;
    void LeaveFullScreen() override;
    void ShowPreviousFrame() override;
    void ShowNextFrame() override;
    // The frame panel shows the current frame's stored effect while no edit is pending.
    TMotionEffectId PanelMotionEffect() override;
    void SetPanelMotionEffect(TMotionEffectId effect) override;
    void UpdateFrameControls() override;

    bool CreateTitleFrame(QString &pageFile, const QStringList &suggestions,
                          TRevealSettings &reveal) override;
    bool EditTitleFrame(QString &pageFile, const QString &templateOrSource, const QString &text,
                        TRevealSettings &reveal) override;
    // A title page from a template with a text; in the page editor when show, else made at once.
    bool MakeTitlePage(QString &pageFile, const QString &templateName, const QString &text, bool show,
                       TRevealSettings &reveal);
    bool EditImageText(const QString &photo, QString &pageFile, const QString &firstSuggestion,
                       TRevealSettings &reveal, const QStringList &suggestions) override;
    bool EditPageRevealEffect(const QString &pageFile, TRevealSettings &reveal) override;
    QString CreateMapImage(const QStringList *coordinates) override;
    // The "Automatic Photo Rotation" dialog, always shown; the photos are turned in place.
    void AutoRotateImages(const QStringList &files) override;
    bool SelectFrameMovePosition(int frameCount, TFrameMoveTarget &target) override;
    bool ShowSortDialog(bool multipleSelected, TSortChoice &choice) override;
    int ShowFramePropertiesDialog(const TFramePropertiesRequest &request, int &pageLeft) override;
    bool EditImageFile(QString &file, const QString &copyFile, bool allowEditing) override;
    QString SelectPhotoEditor(const QString &current) override;
    // A detached process with the program and its arguments; no shell is involved.
    bool StartEditor(const QString &program, const QStringList &arguments) override;

    // The commands the frame properties dialog works through.
    void SetCommands(TFrameCommands *commands) { FCommands = commands; }

private:
    TFrameCommandsWidgets FWidgets;
    TFrameCommands *FCommands = nullptr;
};

class TMainFrameCommands
{
public:
    explicit TMainFrameCommands(const TFrameCommandsWidgets &widgets);
    ~TMainFrameCommands();
    TMainFrameCommands(const TMainFrameCommands &) = delete;
    TMainFrameCommands &operator=(const TMainFrameCommands &) = delete;

    TFrameCommands &Commands() { return *FCommands; }
    TFrameCommandsWindowHost &WindowTools() { return *FTools; }

    // The grid's menu at a screen point, for the current frame (none without one): the actions'
    // states brought up to date, the items named after the frame, "Convert Photo to Page..." only for
    // a photo and "Insert Map of Selection..." only when a selected frame holds a position.
    void PopFilesPopup(const QPoint &at);

private:
    void InstallHandlers();

    TFrameCommandsWidgets FWidgets;
    std::unique_ptr<TFrameCommandsWindowHost> FTools;
    std::unique_ptr<TFrameCommands> FCommands;
    QMetaObject::Connection FPopFilesRequest;
};

} // namespace vtl
