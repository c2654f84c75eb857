/*
 * Connects the window's actions to the frame commands and gives those commands the window's side
 * of their work. An action runs a handler that calls TFrameCommands, which in turn calls back into
 * the host for the grid, the preview, full screen or a dialog. The two objects point at each
 * other, so the host is built first and told of the commands afterwards. Dialogs that are not
 * there yet show a message and report that nothing was done.
 */
#include "editor/widgets/FrameCommandsWindow.h"

#include "dialogs/FramePropertiesDialog.h"
#include "dialogs/SortSlideshowDialog.h"
#include "editor/FullScreen.h"
#include "editor/MainSession.h"
#include "editor/Preview.h"
#include "editor/widgets/FullScreenWindow.h"
#include "editor/widgets/MainActions.h"
#include "editor/widgets/MoveFramesDialog.h"
#include "platform/Dialogs.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>

namespace vtl {

namespace {

// These names begin the sentence that ShowNotAvailableYet shows, hence the capital at the start.
const QString PageEditorName = QStringLiteral("The page editor");
const QString MapDialogName = QStringLiteral("The map dialog");
const QString RevealDialogName = QStringLiteral("The reveal effect dialog");
const QString ImageEditorName = QStringLiteral("The image editor");

} // namespace

void ShowNotAvailableYet(const QString &what)
{
    MessageDlg(StandInMissingText.arg(what), TMsgDlgType::mtInformation, mbOK);
}

// ---- TFrameCommandsWindowHost ----

TFrameCommandsWindowHost::TFrameCommandsWindowHost(const TFrameCommandsWidgets &widgets)
    : FWidgets(widgets)
{}

// Calls must come in pairs: each lock opens an update on the grid that only the matching unlock
// ends.
void TFrameCommandsWindowHost::LockGrid(bool lock)
{
    if (lock)
        FWidgets.Grid->BeginUpdate();
    else
        FWidgets.Grid->EndUpdate(true);
}

void TFrameCommandsWindowHost::RefreshThumbnail(const QString &file)
{
    FWidgets.Grid->RefreshThumbnail(2, file, true);
}

void TFrameCommandsWindowHost::LeaveFullScreen()
{
    FWidgets.FullScreen->Logic().DoFullScreen(false, false);
}

void TFrameCommandsWindowHost::ShowPreviousFrame()
{
    FWidgets.Preview->PreviousFrame(false);
}

void TFrameCommandsWindowHost::ShowNextFrame()
{
    FWidgets.Preview->NextFrame(false);
}

// Gives -1 when there is no current frame file, otherwise the effect stored for that file in the
// session's frame records.
int TFrameCommandsWindowHost::PanelMotionEffect()
{
    QString file;
    if (!FWidgets.Session->GetCurrentFrameFile(file))
        return -1;
    return FWidgets.Session->FrameRecords().GetMotionEffectID(file);
}

// The callback is called without a check, so the widgets handed to the constructor must have it
// set. The same goes for UpdateFrameControls.
void TFrameCommandsWindowHost::SetPanelMotionEffect(int effect)
{
    FWidgets.SetPanelMotionEffect(effect);
}

void TFrameCommandsWindowHost::UpdateFrameControls()
{
    FWidgets.UpdateFrameControls();
}

bool TFrameCommandsWindowHost::CreateTitleFrame(QString &, const QStringList &, TRevealSettings &)
{
    ShowNotAvailableYet(PageEditorName);
    return false;
}

bool TFrameCommandsWindowHost::EditTitleFrame(QString &, const QString &, const QString &, TRevealSettings &)
{
    ShowNotAvailableYet(PageEditorName);
    return false;
}

bool TFrameCommandsWindowHost::EditImageText(const QString &, QString &, const QString &, TRevealSettings &,
                                             const QStringList &)
{
    ShowNotAvailableYet(PageEditorName);
    return false;
}

bool TFrameCommandsWindowHost::EditPageRevealEffect(const QString &, TRevealSettings &)
{
    ShowNotAvailableYet(RevealDialogName);
    return false;
}

// The empty string takes the place of the false result: there is no map file to use.
QString TFrameCommandsWindowHost::CreateMapImage(const QStringList *)
{
    ShowNotAvailableYet(MapDialogName);
    return {};
}

bool TFrameCommandsWindowHost::SelectFrameMovePosition(int, TFrameMoveTarget &target)
{
    // The vtl:: is needed here and in the next two methods: inside the class the plain name finds
    // the member, which hides the free function.
    return vtl::SelectFrameMovePosition(*FWidgets.Session, FWidgets.Window, target);
}

bool TFrameCommandsWindowHost::ShowSortDialog(bool multipleSelected, TSortChoice &choice)
{
    return vtl::ShowSortDialog(FWidgets.Window, multipleSelected, choice);
}

// Dereferences FCommands, so SetCommands must have been called before. TMainFrameCommands does
// that in its constructor, ahead of installing any handler.
int TFrameCommandsWindowHost::ShowFramePropertiesDialog(const TFramePropertiesRequest &request, int &pageLeft)
{
    return vtl::ShowFramePropertiesDialog(*FWidgets.Session, *FCommands, FWidgets.Window, request, pageLeft);
}

void TFrameCommandsWindowHost::EditFrameImage()
{
    ShowNotAvailableYet(ImageEditorName);
}

QString TFrameCommandsWindowHost::SelectPhotoEditor(const QString &current)
{
    // The dialog opens where the current editor lies: for "/opt/edit/run" that is "/opt/edit".
    // With no editor set the folder is left empty.
    const QString folder = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    const QString chosen =
        QFileDialog::getOpenFileName(FWidgets.Window, QStringLiteral("Select your Photo Editor"), folder);
    // Cancelling gives an empty name, and the editor set so far is kept.
    return chosen.isEmpty() ? current : chosen;
}

bool TFrameCommandsWindowHost::StartEditor(const QString &program, const QStringList &arguments)
{
    // The editor runs on by itself after this program ends. True says that it started, not that it
    // opened the file. The arguments go as a list, so a path with spaces needs no quotes.
    return QProcess::startDetached(program, arguments);
}

// ---- TMainFrameCommands ----

TMainFrameCommands::TMainFrameCommands(const TFrameCommandsWidgets &widgets)
    : FWidgets(widgets)
    , FTools(std::make_unique<TFrameCommandsWindowHost>(widgets))
    , FCommands(std::make_unique<TFrameCommands>(*widgets.Session, *widgets.AddFiles, FTools.get()))
{
    // Closes the circle: the commands were built with a pointer to the tools, and the tools can
    // only now learn of the commands. This has to come before a handler can run.
    FTools->SetCommands(FCommands.get());
    InstallHandlers();
}

TMainFrameCommands::~TMainFrameCommands() = default;

void TMainFrameCommands::InstallHandlers()
{
    TMainActions &a = *FWidgets.Actions;
    const TFrameCommandsWidgets &w = FWidgets;
    // The handlers capture the commands object behind this reference, not the local name, so they
    // stay valid after this method returns, but only as long as this TMainFrameCommands lives.
    TFrameCommands &c = *FCommands;
    a.SetHandler(w.actRemove, [&c] { c.actRemoveExecute(); });
    // Both turns share one method; true turns left.
    a.SetHandler(w.actRotateLeft, [&c] { c.actRotateLeftExecute(true); });
    a.SetHandler(w.actRotateRight, [&c] { c.actRotateLeftExecute(false); });
    a.SetHandler(w.actAutoRotate, [&c] { c.actAutoRotateExecute(); });
    a.SetHandler(w.actEditText, [&c] { c.actEditTextExecute(false); });
    a.SetHandler(w.pitConvertToTitlePage, [&c] { c.actEditTextExecute(true); });
    a.SetHandler(w.actTitleFrame, [&c] { c.actTitleFrameExecute(false); });
    a.SetHandler(w.actBlankFrame, [&c] { c.actTitleFrameExecute(true); });
    a.SetHandler(w.actAddMap, [&c] { c.actAddMapExecute(false); });
    a.SetHandler(w.actAddMapForFiles, [&c] { c.actAddMapExecute(true); });
    a.SetHandler(w.actCloneFrame, [&c] { c.actCloneFrameExecute(); });
    a.SetHandler(w.actMoveFrame, [&c] { c.actMoveFrameExecute(); });
    a.SetHandler(w.actPromote, [&c] { c.actPromoteExecute(-1); });
    a.SetHandler(w.actDemote, [&c] { c.actPromoteExecute(1); });
    a.SetHandler(w.actChapter, [&c] { c.actChapterExecute(); });
    a.SetHandler(w.actOpenInEditor, [&c] { c.actOpenInEditorExecute(); });
    a.SetHandler(w.actConvertVideo, [&c] { c.actConvertVideoExecute(); });
    a.SetHandler(w.actMoveVideosToStart, [&c] { c.actMoveVideosToStartExecute(); });
    a.SetHandler(w.actSortSlideshow, [&c] { c.actSortSlideshowHeaderExecute(); });
    a.SetHandler(w.actRemoveBorders, [&c] { c.actRemoveBordersExecute(); });
    a.SetHandler(w.actEditRevealEffect, [&c] { c.actEditRevealEffectExecute(); });
    a.SetHandler(w.actFrameProperties, [&c] { c.actFramePropertiesExecute(-1); });
    a.SetHandler(w.actRemoveText, [&c] { (void)c.RemoveTextFromFrame(); });
    a.SetHandler(w.actEditImage, [this] { FTools->EditFrameImage(); });
    // Commands whose whole work is a window that is not there yet say so and change nothing: no undo
    // step, no change mark, no frame.
    const std::pair<QAction *, QString> missing[] = {{w.actEditText, PageEditorName},
                                                     {w.pitConvertToTitlePage, PageEditorName},
                                                     {w.actTitleFrame, PageEditorName},
                                                     {w.actBlankFrame, PageEditorName},
                                                     {w.actAddMap, MapDialogName},
                                                     {w.actAddMapForFiles, MapDialogName},
                                                     {w.actEditRevealEffect, RevealDialogName}};
    // Must stay after the list above, which has already given these actions their ordinary
    // handlers; the message is meant to be the one in force.
    for (const auto &[action, what] : missing) {
        // The array is gone when the action fires, so the handler keeps its own copy of the name.
        // A structured binding cannot be captured directly before C++20.
        const QString name = what;
        a.SetHandler(action, [name] { ShowNotAvailableYet(name); });
    }
    // The drop-downs that offer a map of the selection enable it when a selected frame has a position.
    for (QMenu *menu : w.MapMenus) {
        QAction *mapOfSelection = w.actAddMapForFiles;
        // Worked out at each opening, because the selection may have changed since the last one.
        // Only the yes or no is wanted, so no list is passed for the coordinates. With the menu as
        // context, the connection ends when the menu is destroyed.
        QObject::connect(menu, &QMenu::aboutToShow, menu, [mapOfSelection, &c] {
            mapOfSelection->setEnabled(c.GetGPSOfSelectedFrames(nullptr));
        });
    }
}

} // namespace vtl
