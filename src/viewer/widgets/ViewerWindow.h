// The player form of the main window: the authoring program's window (its session, preview,
// transitions, motion effects and music) without its editing layout, shown full screen, choosing what
// to play at its first idle moment, with the player's own keys, mouse rules and pop-up menu. The
// window's action list keeps its shortcuts: each runs as the player's table says (the frame steps, the
// authoring program's handlers with their questions for removing frames, rotating image files on disk,
// chapter marks and saving, or nothing); the rotate gestures run the rotate actions. The screen saver
// runs none of them.
#pragma once

#include "editor/KeyMap.h"
#include "editor/MouseGestures.h"
#include "editor/PointerTrail.h"
#include "viewer/ViewerChoice.h"
#include "viewer/ViewerControls.h"
#include "viewer/ViewerStart.h"

#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QUrl>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QToolButton;

namespace vtl {

class TfrmMain;
class TMainSessionDialogsHost;

// What the player hands to the desktop; tests replace them.
struct TViewerHooks
{
    // Hands a video to another player; false when it cannot. Unset: the player's own window plays it.
    std::function<bool(const QString &file, TVideoPlacement placement)> OpenVideo;
    // Opens a checked http(s) or mailto address.
    std::function<bool(const QUrl &url)> OpenUrl;
    // The file chosen when nothing to play was found (empty: none).
    std::function<QString()> BrowseForProject;
    // Shows the multi-slideshow menu modally; the chosen link (0 closed without a choice).
    std::function<int(const QString &menuFile)> ShowMenu;
    // The print dialog with the picture shown (null for a video frame); default: the window's own.
    std::function<void(const QImage &picture)> Print;
    // Draws a random index 0 .. count - 1 for the screen saver.
    std::function<int(int count)> Draw;
};

class TViewerWindow : public QObject
{
    Q_OBJECT
public:
    // programFolder: where files beside the program are looked for.
    TViewerWindow(TfrmMain &window, TViewerStart start, QString programFolder, TViewerHooks hooks = {},
                  QObject *parent = nullptr);
    ~TViewerWindow() override;

    TfrmMain &Window() { return FWindow; }
    const TVtlViewerSettings &Settings() const { return FSettings; }
    TVtlViewerMultishowSettings &Multishow() { return FMultishow; }
    // The first idle moment: what to play is chosen (posted once by Show).
    void Show();
    void ChooseWhatToPlay();
    // "Open Project...": a project (or menu, or video) chosen and played in place of the one shown.
    void OpenProject();
    [[nodiscard]] bool PlayProject(const QString &file, bool fromMenu, bool playMusic);
    // The menu shown again; false when it closed without a slideshow (the viewer then closes).
    bool ShowMultishowMenu();
    void StartSlideshow(bool manual);
    // Manual steps and the ends of the list.
    void ShowNextFrame(bool ten);
    void ShowPreviousFrame(bool ten);
    void ShowFirstFrame();
    void ShowLastFrame();
    // Escape and a double click: the menu when one is in use, else the viewer ends.
    void Exit();
    // A command of the pop-up menu or a button.
    void RunCommand(TViewerCommand command);
    // A zoom of the picture: a percentage, 0 to fit, CustomZoomTag to ask for one.
    void Zoom(int tag);
    // A drawn mouse gesture's command; the rotate gestures run the rotate actions.
    void MouseGestureCommand(const QString &gesture);
    // A remote-control or media key's app command; true when it is one of the player's.
    bool AppCommand(int command);
    // The navigation buttons over the picture (right to left as placed).
    QToolButton *NavigationButton(TNavigationButton button) const
    {
        return FButtons[static_cast<std::size_t>(button)];
    }
    // Places the navigation buttons (nothing while the close button is hidden, when onlyIfVisible).
    void ArrangeNavigationButtons(bool onlyIfVisible);
    // The step buttons' enabled states, pictures and the hints.
    void UpdateNavigationButtons();
    // The note that the show waits for the user's steps, shown until the first step.
    QLabel *StepHint() const { return FStepHint; }
    // The pop-up menu while it is open.
    QMenu *SlideshowMenu() const { return FPopup; }
    TViewerPlayState PlayState() const;
    bool AutomaticPlay() const { return FAutomatic; }
    bool Closed() const { return FClosed; }
    // Ends the viewer (the window closes without a question).
    void Close() { CloseViewer(); }

signals:
    // The viewer has closed its window.
    void ViewerClosed();
    // The first frame of a show was asked for on screen.
    void ShowStarted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool HandleKey(int key, Qt::KeyboardModifiers modifiers);
    // A shortcut of the window's action list, run as the player's table says; false when the key is
    // no action's shortcut or the player's own handling takes it.
    bool RunActionShortcut(int key, Qt::KeyboardModifiers modifiers);
    void RunAction(QAction &action, TViewerActionUse use);
    // The authoring program's action of that name (not in the saver).
    void RunNamedAction(const QString &name);
    // Keys with Ctrl or Alt, the zoom keys and F5.
    bool HandleShiftedKey(int key, Qt::KeyboardModifiers modifiers);
    // The window's key map read with the player's state.
    [[nodiscard]] TKeyAction MapPlayerKey(int key, Qt::KeyboardModifiers modifiers);
    // Whether the key opens a window (a dialog, a box, the log in another program).
    [[nodiscard]] bool KeyOpensWindow(int key, Qt::KeyboardModifiers modifiers);
    void Idle();
    void EndOfShow();
    // Ends automatic play, also one held at its end.
    void StopAutomaticPlay();
    void CloseViewer();
    // The saver's own full-screen window (not one drawn into another program's window).
    [[nodiscard]] bool CoversTheScreen() const;
    // Its window placed over the whole screen.
    void CoverTheScreen();
    void ApplyProjectSettings(const QString &projectFile);
    // Plays what was chosen; the viewer closes when it cannot.
    void Play(const TPlayChoice &choice);
    void PopupMenu(QPoint globalPos);
    // A command chosen in the pop-up menu, run after the menu's signal.
    void RunMenuCommand(TViewerCommand command);
    void CreateNavigationButtons();
    void CreateStepHint();
    // Places the step note at the top of the picture, over the video panel too.
    void PlaceStepHint(QWidget *parent);
    // The next frame (or ten); the show's end follows the looping setting.
    void AdvanceFrame(bool ten);
    void ShowFrame(int index);
    void FrameShown();
    void SetPointerHidden(bool hidden);
    bool MouseEvent(QObject *watched, QEvent *event);
    bool OwnsWidget(QObject *object) const;
    // Plays a video in the player's window (or through the OpenVideo hook); false, told, when it cannot.
    bool PlayVideo(const QString &file, bool fromMenu);
    void Log(const QString &routine, const QString &text);

    TfrmMain &FWindow;
    TViewerStart FStart;
    QString FProgramFolder;
    TViewerHooks FHooks;
    TVtlViewerSettings FSettings;
    TVtlViewerMultishowSettings FMultishow;
    bool FPlayMusic = true;
    bool FAutomatic = false;
    bool FManual = false;
    bool FClosed = false;
    bool FMenuShowing = false;
    // The clip played on its own (a video named on the command line), and whether it failed to play.
    QString FLoneClip;
    bool FLoneClipFailed = false;
    // The preview's own handling of a clip that cannot be played, which the player's goes before.
    std::function<void(const QString &file, const QString &text)> FVideoLoadError;
    TPointerTrail FPointerTrail;
    std::array<QToolButton *, 8> FButtons{};
    QLabel *FStepHint = nullptr;
    Qt::KeyboardModifiers FClickModifiers;
    QPointer<QMenu> FPopup;
    TMouseGesture FGesture;
    QElapsedTimer FClock;
    QPoint FMouseDownPoint{-1, -1};
    bool FRightPressed = false;
};

} // namespace vtl
