/*
 * Joins the frame commands' logic to the main window. TFrameCommandsWindowHost carries out what
 * that logic needs from the user interface: it opens dialogs and page editors over the window and
 * passes requests on to the grid, the preview and the session. TMainFrameCommands creates the host
 * and the TFrameCommands object, which point at each other, and then installs handlers that lead
 * from an action to a command and, where needed, back through the host to a dialog. Both classes
 * work from the same set of widget pointers, so the session and the widgets must exist before
 * either is built.
 */
#include "editor/widgets/MainFrameCommands.h"

#include "dialogs/AutoRotateDialog.h"
#include "dialogs/EditImageDialog.h"
#include "dialogs/FramePropertiesDialog.h"
#include "dialogs/InsertMapDialog.h"
#include "dialogs/MoveFramesDialog.h"
#include "dialogs/SortSlideshowDialog.h"
#include "dialogs/TitlePageEditor.h"
#include "editor/AddFiles.h"
#include "editor/CurrentFrame.h"
#include "editor/FrameSelection.h"
#include "editor/FullScreen.h"
#include "editor/KeyMap.h"
#include "editor/MainSession.h"
#include "editor/Preview.h"
#include "editor/SessionFolders.h"
#include "editor/SessionProgress.h"
#include "editor/widgets/FullScreenWindow.h"
#include "editor/widgets/MainActions.h"
#include "editor/widgets/PageEditorWiring.h"
#include "model/MainSettings.h"
#include "model/ProjectTypes.h"
#include "model/UndoWithIni.h"
#include "platform/Dialogs.h"
#include "platform/Graphics.h"
#include "utility/widgets/DialogUtils.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace vtl {

// ---- TFrameCommandsWindowHost ----

TFrameCommandsWindowHost::TFrameCommandsWindowHost(const TFrameCommandsWidgets &widgets)
    : FWidgets(widgets)
{}

// Callers pair a call with true and a later one with false, since the two open and close one
// update of the grid.
void TFrameCommandsWindowHost::LockGrid(bool lock)
{
    if (lock)
        FWidgets.Grid->BeginUpdate();
    else
        FWidgets.Grid->EndUpdate(true);
}

// Makes the same grid call as the callback in AutoRotateImages; change the two together.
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

TMotionEffectId TFrameCommandsWindowHost::PanelMotionEffect()
{
    // The file name only tells whether there is a current frame; the effect itself is looked up by
    // the frame's key. Without a current frame the answer is ProjectDefault.
    QString file;
    if (!FWidgets.Session->GetCurrentFrameFile(file))
        return TMotionEffectId::ProjectDefault;
    return FWidgets.Session->FrameRecords().GetEffectID(FWidgets.Session->GetCurrentFrameKey());
}

void TFrameCommandsWindowHost::SetPanelMotionEffect(TMotionEffectId effect)
{
    FWidgets.SetPanelMotionEffect(effect);
}

void TFrameCommandsWindowHost::UpdateFrameControls()
{
    FWidgets.UpdateFrameControls();
}

// A new page starts without a template and without text, so both strings are empty and only the
// suggestions are passed. MakeTitlePage does the reverse: it passes a template and a text, and
// null for the suggestions.
bool TFrameCommandsWindowHost::CreateTitleFrame(QString &pageFile, const QStringList &suggestions,
                                                TRevealSettings &reveal)
{
    TdlgTitlePageEditor editor(PageEditorContext(*FWidgets.Session, FWidgets.AddFiles),
                               PageEditorHooks(*FWidgets.Session, FWidgets.Window), FWidgets.Window);
    return editor.EditTitleFrame(pageFile, QString(), &suggestions, true, reveal, QString());
}

// The same as MakeTitlePage with the editor always shown.
bool TFrameCommandsWindowHost::EditTitleFrame(QString &pageFile, const QString &templateOrSource,
                                              const QString &text, TRevealSettings &reveal)
{
    return MakeTitlePage(pageFile, templateOrSource, text, true, reveal);
}

bool TFrameCommandsWindowHost::MakeTitlePage(QString &pageFile, const QString &templateName,
                                             const QString &text, bool show, TRevealSettings &reveal)
{
    TdlgTitlePageEditor editor(PageEditorContext(*FWidgets.Session, FWidgets.AddFiles),
                               PageEditorHooks(*FWidgets.Session, FWidgets.Window), FWidgets.Window);
    return editor.EditTitleFrame(pageFile, templateName, nullptr, show, reveal, text);
}

// The editor takes the list of suggestions before the first suggestion, the other way round from
// this method's parameters. The list's address is passed even when the list is empty, so the
// editor gets null only from MakeTitlePage.
bool TFrameCommandsWindowHost::EditImageText(const QString &photo, QString &pageFile,
                                             const QString &firstSuggestion, TRevealSettings &reveal,
                                             const QStringList &suggestions)
{
    TdlgTitlePageEditor editor(PageEditorContext(*FWidgets.Session, FWidgets.AddFiles),
                               PageEditorHooks(*FWidgets.Session, FWidgets.Window), FWidgets.Window);
    return editor.EditImageText(photo, pageFile, reveal, &suggestions, firstSuggestion);
}

// Loads the page, puts the given effect into the editor, lets the user change it and writes the
// page back. The caller's reveal is assigned only after everything was written: a failed load, a
// cancelled dialog or an exception while saving returns false and leaves it as it was.
bool TFrameCommandsWindowHost::EditPageRevealEffect(const QString &pageFile, TRevealSettings &reveal)
{
    TdlgTitlePageEditor editor(PageEditorContext(*FWidgets.Session, FWidgets.AddFiles),
                               PageEditorHooks(*FWidgets.Session, FWidgets.Window), FWidgets.Window);
    // A page that cannot be read whole is left as it is, and the user is told why.
    if (!editor.LoadPage(pageFile, true))
        return false;
    editor.SetRevealEffect(reveal);
    if (!editor.EditRevealEffect(FWidgets.Window))
        return false;
    try {
        // The objects' reveal modes belong to the page.
        DeletePageImageFiles(pageFile);
        editor.SavePage(pageFile);
        // Must stay after the deletion above, which works on the same page file and would
        // otherwise take the new images with it.
        editor.WritePageImages(pageFile);
    } catch (const std::exception &e) {
        MessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::mtError, mbOK);
        return false;
    }
    reveal = editor.GetRevealEffect();
    // Set after the assignment, which replaces the whole structure including this flag.
    reveal.Enabled = true;
    return true;
}

void TFrameCommandsWindowHost::AutoRotateImages(const QStringList &files)
{
    // The rotation works on a copy, so the caller's list stays unchanged whatever happens to this
    // one.
    QStringList turned = files;
    TAutoRotateRequest request;
    request.AlwaysShow = true;
    // The command refreshes the frames' thumbnails and hides the progress display afterwards.
    TQThumbnailGrid *grid = FWidgets.Grid;
    // The vtl:: prefix is needed: inside the class the plain name finds this method, which hides
    // the namespace function. The same holds for the other forwarding methods below.
    vtl::AutoRotateImages(FWidgets.Window, turned, request,
                          SessionRotateHooks(FWidgets.Session->Progress(), [grid](const QString &file) {
                              if (grid)
                                  grid->RefreshThumbnail(2, file, true);
                          }));
}

QString TFrameCommandsWindowHost::CreateMapImage(const QStringList *coordinates)
{
    TInsertMapRequest request;
    // With null the request keeps its default pins.
    if (coordinates)
        request.Pins = *coordinates;
    TAddFiles *addFiles = FWidgets.AddFiles;
    request.UniqueWorkName = [addFiles](const QString &name) {
        return addFiles->GetUniqueWorkFilename(name);
    };
    return vtl::CreateMapImage(FWidgets.Window, request);
}

// The unnamed number is not used; the dialog works from the session and reports through target.
bool TFrameCommandsWindowHost::SelectFrameMovePosition(int, TFrameMoveTarget &target)
{
    return vtl::SelectFrameMovePosition(*FWidgets.Session, FWidgets.Window, target);
}

bool TFrameCommandsWindowHost::ShowSortDialog(bool multipleSelected, TSortChoice &choice)
{
    return vtl::ShowSortDialog(FWidgets.Window, multipleSelected, choice);
}

// Needs the command object that SetCommands hands over, so it must not be called before the
// TMainFrameCommands constructor has done that.
int TFrameCommandsWindowHost::ShowFramePropertiesDialog(const TFramePropertiesRequest &request, int &pageLeft)
{
    return vtl::ShowFramePropertiesDialog(*FWidgets.Session, *FCommands, FWidgets.Window, request, pageLeft);
}

bool TFrameCommandsWindowHost::EditImageFile(QString &file, const QString &copyFile, bool allowEditing)
{
    // The rotate dialog's background starts at the project background's first colour.
    const TEditImageOptions options{.RotateBackground =
                                        ColorToQColor(FWidgets.Session->Project().Background.BGColor),
                                    .PrinterOutputDPI = FWidgets.Session->Settings().PrinterOutputDPI};
    return TEditImageDialog::EditImageFile(FWidgets.Window, file, copyFile, allowEditing, options);
}

QString TFrameCommandsWindowHost::SelectPhotoEditor(const QString &current)
{
    // The dialog opens in the folder of the present editor: for "/opt/tools/paint" that is
    // "/opt/tools". If nothing is chosen, the present editor is returned, so the caller can store
    // the result without a check.
    const QString folder = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    QString chosen;
    ShowOpenDialog(QStringLiteral("Select your Photo Editor"), QString(), folder, chosen, current);
    return chosen.isEmpty() ? current : chosen;
}

bool TFrameCommandsWindowHost::StartEditor(const QString &program, const QStringList &arguments)
{
    // The editor runs as a process of its own and stays open when this program ends. True means
    // only that it started. The arguments go as a list, so paths with spaces need no quotes.
    return QProcess::startDetached(program, arguments);
}

// ---- TMainFrameCommands ----

TMainFrameCommands::TMainFrameCommands(const TFrameCommandsWidgets &widgets)
    : FWidgets(widgets)
    , FTools(std::make_unique<TFrameCommandsWindowHost>(widgets))
    , FCommands(std::make_unique<TFrameCommands>(*widgets.Session, *widgets.AddFiles, FTools.get()))
{
    // The commands are constructed with a pointer to the host, so the host can learn of them only
    // now. FTools must stay declared before FCommands in the class, because members are
    // initialised in the order of declaration.
    FTools->SetCommands(FCommands.get());
    InstallHandlers();
    // A right-click on the grid opens its menu.
    if (TQThumbnailGrid *grid = widgets.Grid; grid && widgets.PopFiles) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // The connection ends with the menu, its context object, but the lambda also uses this, so
        // the connection is kept for the destructor to cut. Qt gives the position in viewport
        // coordinates for scroll areas, hence the mapping through viewport().
        FPopFilesRequest = QObject::connect(
            grid, &QWidget::customContextMenuRequested, widgets.PopFiles,
            [this, grid](const QPoint &pos) { PopFilesPopup(grid->viewport()->mapToGlobal(pos)); });
    }
}

TMainFrameCommands::~TMainFrameCommands()
{
    // The grid and the menu can outlive this object, and a right-click would then call into it. If
    // no connection was made, this does nothing.
    QObject::disconnect(FPopFilesRequest);
}

// The handlers hold the command object by reference, so FCommands must not be replaced once they
// are installed. Several actions share one method and differ only in its argument: rotating left
// passes true and right false, promoting passes -1 and demoting 1.
void TMainFrameCommands::InstallHandlers()
{
    TMainActions &a = *FWidgets.Actions;
    const TFrameCommandsWidgets &w = FWidgets;
    TFrameCommands &c = *FCommands;
    a.SetHandler(w.actRemove, [&c] { c.actRemoveExecute(); });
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
    a.SetHandler(w.actEditImage, [&c] { c.EditFrameImage(); });
    // Alt+Up and Alt+Down move the selected frames one row of the grid.
    TQThumbnailGrid *grid = w.Grid;
    TMainSession *session = w.Session;
    // Other key commands are ignored here and left to other listeners.
    QObject::connect(&a, &TMainActions::keyCommand, &a, [grid, session](const TKeyAction &action) {
        if (action.Command != TKeyCommand::MoveFramesTowardsStart &&
            action.Command != TKeyCommand::MoveFramesTowardsEnd)
            return;
        // The column count is read at each key press, so a resized grid moves by its present row.
        // With 5 columns Alt+Up moves by -5 and Alt+Down by 5; a count of 0 becomes 1, so the step
        // is never zero.
        const int row = std::max(grid->Layout().ColCount(), 1);
        (void)MoveSelectedFrame(*session, action.Command == TKeyCommand::MoveFramesTowardsStart ? -row : row);
    });
    // The drop-downs that offer a map of the selection enable it when a selected frame has a position.
    for (QMenu *menu : w.MapMenus) {
        QAction *mapOfSelection = w.actAddMapForFiles;
        // The signal comes just before the menu appears, so the state fits the selection of that
        // moment. The action is shared, so its other menus and buttons change with it. Null asks
        // only whether there is a position, without collecting any.
        QObject::connect(menu, &QMenu::aboutToShow, menu, [mapOfSelection, &c] {
            mapOfSelection->setEnabled(c.GetGPSOfSelectedFrames(nullptr));
        });
    }
}

// The order matters: the frame change comes first, then the refresh of the actions, and only then
// is the current file read and the items adapted to it. Without a current file no menu opens,
// though the first two steps have run.
void TMainFrameCommands::PopFilesPopup(const QPoint &at)
{
    const TFrameCommandsWidgets &w = FWidgets;
    TMainSession &session = *w.Session;
    // The frame the click made current is shown first, so that the menu speaks of it.
    CurrentFrameChanged(session, TFrameChange::Selection);
    if (w.RefreshActions)
        w.RefreshActions();
    const QString current = session.State().FCurrentFile;
    if (current.isEmpty())
        return;
    const TFrameKind kind = GetFrameFileType(current, true);
    TMainActions::SetShownInMenu(w.pitConvertToTitlePage, kind == TFrameKind::Image);
    // This menu hides the map item when no selected frame has a position, where the drop-downs
    // disable it.
    TMainActions::SetShownInMenu(w.puiAddMapForFiles, FCommands->GetGPSOfSelectedFrames(nullptr));
    w.puiEditText->setText(IsPageFrameKind(kind) ? QStringLiteral("Edit Text of Frame...")
                                                 : QStringLiteral("Add Text to Frame..."));
    w.puiTitleFrame->setText(QStringLiteral("Insert Title Frame"));
    w.puiChapter->setText(QStringLiteral("Set as DVD Chapter"));
    w.puiFrameProperties->setText(QStringLiteral("Frame Properties"));
    w.puiRemove->setText(QStringLiteral("Remove Frame"));
    // The captions follow the action the item runs, not the item's name: puiMoveUp runs actDemote
    // and puiMoveDown runs actPromote.
    w.puiMoveUp->setText(QStringLiteral("Demote Frame"));
    w.puiMoveDown->setText(QStringLiteral("Promote Frame"));
    // Returns at once without waiting for a choice; the chosen item's action runs its handler
    // later.
    w.PopFiles->popup(at);
}

} // namespace vtl
