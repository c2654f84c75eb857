/*
 * Connects the main window's actions, key commands and thumbnail grid callbacks to the code that
 * carries them out. Most commands go on to the tools object in FTools, which calls back through a
 * host for dialogs; the command object is that host itself unless another is given. Options,
 * columns, about and view changes are handled here, because the grid or session has to be brought
 * up to date afterwards. The callbacks read the session's settings when they run, so a changed
 * setting needs only a reload or repaint to show.
 */
#include "editor/widgets/MainToolCommands.h"

#include "dialogs/ConvertVideoDialog.h"
#include "editor/GridTexts.h"
#include "editor/KeyMap.h"
#include "editor/MailAndHelp.h"
#include "editor/MainSession.h"
#include "editor/Preview.h"
#include "editor/SessionFolders.h"
#include "editor/widgets/MainActions.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "model/UndoWithIni.h"
#include "render/widgets/ImageView.h"
#include "utility/ShellIcons.h"
#include "utility/widgets/ThumbnailGrid.h"
#include "utility/widgets/VtlApplication.h"

#include <QAction>
#include <QFileInfo>
#include <QPainter>

namespace vtl {

// Copies the widget pointers without owning them. Session, Preview, ThumbGrid, Actions and the
// view actions are dereferenced here unchecked, so they must be set before construction.
TMainToolCommands::TMainToolCommands(const TMainToolsWidgets &widgets, TMainToolsHost *host)
    : FWidgets(widgets)
{
    // The handlers below dereference FTools without a check, so it is made before the first one is
    // installed. They look it up through this on each call and so follow a later change of host.
    SetHost(host);
    TMainActions &a = *widgets.Actions;
    const TMainToolsWidgets &w = FWidgets;
    a.SetHandler(w.actPrint, [this] { FTools->actPrintExecute(FWidgets.ieImage->Image()); });
    a.SetHandler(w.actMorvikWebSite, [this] { FTools->actMorvikWebSiteExecute(TWebPage::Site); });
    a.SetHandler(w.actFAQ, [this] { FTools->actMorvikWebSiteExecute(TWebPage::FAQ); });
    a.SetHandler(w.actSupportPage, [this] { FTools->actMorvikWebSiteExecute(TWebPage::Support); });
    a.SetHandler(w.actQuickStartGuide, [this] { FTools->actQuickStartGuideExecute(); });
    a.SetHandler(w.actHelpTopics, [this] { FTools->tmsToolbarHelpClick(); });
    a.SetHandler(w.actShowDebugFolder, [this] { FTools->actShowDebugFolderExecute(); });
    a.SetHandler(w.actCheckForUpdates, [this] { FTools->actCheckForUpdatesExecute(); });
    a.SetHandler(w.actOptions, [this] { actOptionsExecute(); });
    a.SetHandler(w.actAboutVantelo, [this] { actAboutVanteloExecute(); });
    a.SetHandler(w.actGridColumns, [this] { actGridColumnsExecute(); });
    // The action is captured by value, since the loop variable is gone by the time the handler
    // runs; its object name then selects the mode.
    for (QAction *view : {w.actViewSmallThumbnails, w.actViewThumbnails, w.actViewLargeThumbnails,
                          w.actViewFilmStrip, w.actViewFullDetails})
        a.SetHandler(view, [this, view] { ViewActionExecute(view); });
    // The cells' texts: the frame's times and names in the thumbnail modes, the columns in the details view.
    w.ThumbGrid->OnShowFilename = [this](int cellIndex, const QString &fileName, QString &caption,
                                         QString &line1, QString &line2) {
        ThumbgridShowFilename(*FWidgets.Session, static_cast<int>(FWidgets.ThumbGrid->DisplayMode()),
                              cellIndex, fileName, caption, line1, line2);
    };
    w.ThumbGrid->OnGetTextFields = [this](int cellIndex, const QString &fileName, TArrayTextFields &fields) {
        // Column layout and extension option are read on each call, so a reload after the columns
        // dialog shows the new choice without installing this again.
        fields = ThumbGridGetTextFields(*FWidgets.Session, cellIndex, fileName,
                                        FWidgets.Session->Settings().ColumnLayout,
                                        FWidgets.ThumbGrid->Options.HideFileExtensions);
    };
    SetUpGridPictures();
    // The stored mode is the grid's, however it changed (a View action, Ctrl with the wheel): what
    // repaints the cells' texts and the settings written go by it.
    QObject::connect(
        w.ThumbGrid, &TQThumbnailGrid::DisplayModeChanged, &a,
        [this](TThumbnailDisplayMode mode) { FWidgets.Session->Settings().ThumbGrid.DisplayMode = mode; });
    QObject::connect(&a, &TMainActions::keyCommand, &a, [this](const TKeyAction &action) {
        switch (action.Command) {
        case TKeyCommand::ShowVideoDetails:
            FTools->ShowVideoInformation();
            return;
        case TKeyCommand::VideoConversion:
            FTools->ConvertVideoFileDialog();
            return;
        case TKeyCommand::ClearThumbnailCaches:
            ClearThumbnailCaches();
            return;
        case TKeyCommand::ShowFrameStartTimes:
            FTools->ShowFrameStartTimes();
            return;
        case TKeyCommand::OpenLogFile:
            FTools->OpenLogFile();
            return;
        case TKeyCommand::EmptyMediaCaches:
            FTools->EmptyMediaCaches();
            return;
        case TKeyCommand::VolumeUp:
        case TKeyCommand::VolumeDown:
            // One call serves both keys: VolumeUp passes true, VolumeDown false.
            FTools->ChangeVolume(action.Command == TKeyCommand::VolumeUp);
            return;
        case TKeyCommand::EmailLink:
            imgEmailLinkClick(*FWidgets.Session);
            return;
        case TKeyCommand::AdvancedLogging:
            // The key puts the logger in line with the setting as it stands now; it does not
            // toggle it.
            SetExceptionLogger(AppSettings().LoggingSettings.AdvancedDebugLogging);
            return;
        default:
            return;
        }
    });
}

TMainToolCommands::~TMainToolCommands()
{
    // The installed report captures this object, so the earlier one is put back before the object
    // goes.
    SetExceptionLogger(false);
}

void TMainToolCommands::SetExceptionLogger(bool on)
{
    // Without this check a second switch-on would save the logger's own report as the previous
    // one, and switching off could no longer bring back the original.
    if (on == FExceptionLogger)
        return;
    FExceptionLogger = on;
    if (on)
        FPreviousErrorReport = TVtlApplication::SetErrorReport([this](const QString &text) {
            ReportUnhandledError(text, [this](const QString &message) { FTools->AppException(message); });
        });
    else
        (void)TVtlApplication::SetErrorReport(std::move(FPreviousErrorReport));
}

void TMainToolCommands::SetUpGridPictures()
{
    TQThumbnailGrid &grid = *FWidgets.ThumbGrid;
    TMainSession &session = *FWidgets.Session;
    // The film strip view draws its cells as a dark film with sprocket holes.
    grid.Layout().Settings.ImagesModeAsFilmStrip = true;
    // Files without a thumbnail (music, unreadable pictures) show their icons; a missing or broken
    // file the program's own.
    grid.SetAttachedIconList(new TQShellIcons(&grid));
    // The file name is appended directly, so the program folder must come with its trailing
    // separator.
    const QString missing = TSessionFolders::GetProgramFolder() + QStringLiteral("Missing.ico");
    if (QFileInfo::exists(missing)) {
        grid.Options.UnknownIcon = missing;
        grid.Options.NoIconIcon = missing;
    }
    // The details view shows a frame's kind by its icon.
    grid.OnGetCustomIcon = [&grid](const QString &fileName, QString &iconFile) {
        // In the other modes iconFile stays as the grid passed it in.
        if (grid.DisplayMode() == _stlDetails)
            iconFile = TSessionFolders::GetProgramFolder() + FrameKindIconName(fileName);
    };
    // A frame that starts a DVD chapter is marked on its cell.
    grid.OnDrawThumbCell = [&grid, &session](QPainter &canvas, const QRect &rect, const QString &fileName) {
        // The chapter list is asked at each drawing, by the same file name the cell carries. The
        // session is held by reference and must outlive this callback.
        if (session.ChapterList().contains(fileName))
            DrawChapterMark(canvas, rect, static_cast<int>(grid.DisplayMode()),
                            grid.palette().base().color());
    };
}

void TMainToolCommands::SetHost(TMainToolsHost *host)
{
    // Replaces the whole tools object, so references obtained from Tools() earlier are no longer
    // valid. A null host selects this object's own dialogs.
    FTools = std::make_unique<TMainTools>(*FWidgets.Session, *FWidgets.Preview, host ? *host : *this);
}

void TMainToolCommands::ViewActionExecute(QAction *sender)
{
    // The mode comes from the action's object name, so renaming a view action breaks its link to
    // the mode. A null sender or a name without a mode ends in no change.
    const std::optional<TThumbnailDisplayMode> mode =
        sender ? DisplayModeOfViewAction(sender->objectName()) : std::nullopt;
    if (!mode)
        return;
    // The setting is not written here; the DisplayModeChanged connection made in the constructor
    // does that.
    FWidgets.ThumbGrid->SetDisplayMode(*mode);
}

void TMainToolCommands::actGridColumnsExecute()
{
    // The host reports whether the columns changed hands; on false the grid is left as it is.
    if (FTools->Host().SelectDetailsColumns())
        RefreshDetailsView();
}

void TMainToolCommands::RefreshDetailsView()
{
    FWidgets.ThumbGrid->ReloadThumbnails();
    FWidgets.Session->View().RepaintThumbGrid();
}

void TMainToolCommands::actOptionsExecute()
{
    FWidgets.Preview->Keypreparation();
    FTools->Host().ShowOptionsDialog();
    // Runs whether the dialog was accepted or cancelled, as the host returns no result; the undo
    // manager simply follows the stored setting.
    FWidgets.Session->Undo().SetEnabled(FWidgets.Session->Settings().CanUndoLastEdit);
    if (FWidgets.ThumbGrid->DisplayMode() == _stlDetails)
        FWidgets.Session->View().RepaintThumbGrid();
    FWidgets.Session->View().DoSelectStatus();
}

void TMainToolCommands::actAboutVanteloExecute()
{
    FWidgets.Preview->StopSlideshow(false);
    FTools->Host().ShowAboutBox();
    FWidgets.Session->Details().UpdateMainCaption(QString());
}

void TMainToolCommands::RememberWindowPlacement()
{
    TMainSettings &settings = FWidgets.Session->Settings();
    settings.FWindowMaximized = FWidgets.Window->isMaximized();
    // A maximized window keeps the bounds stored before: a call at 1200 by 800 and another after
    // maximizing leave 1200 by 800 with the flag set, which gives a size to return to.
    if (!settings.FWindowMaximized)
        settings.FWindowBounds = FWidgets.Window->geometry();
}

bool TMainToolCommands::ConvertVideoFile(const QString &source, const QString &target,
                                         const QString &formatName)
{
    // The namespace is spelled out because the plain name would find this member first and call
    // itself without end.
    return vtl::ConvertVideoFile(FWidgets.Window, source, target, formatName);
}

} // namespace vtl
