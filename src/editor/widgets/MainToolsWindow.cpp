/*
 * Binds the window's tool actions and two key commands to a TMainTools object, which does the
 * printing, web page, help, update and video work. What those tools ask of the outside world goes
 * through a host: the one passed in, or this object itself. Options, about, grid columns and view
 * changes are handled here, because they also touch the preview, the thumbnail grid or the
 * settings. The handlers look up FTools when they run, so a host set later takes effect without
 * connecting anything again.
 */
#include "editor/widgets/MainToolsWindow.h"

#include "dialogs/ConvertVideoDialog.h"
#include "editor/KeyMap.h"
#include "editor/Preview.h"
#include "editor/widgets/MainActions.h"
#include "editor/widgets/MainWindow.h"
#include "model/MainSettings.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QAction>

namespace vtl {

TMainToolCommands::TMainToolCommands(TfrmMain &window, TMainToolsHost *host)
    : FWindow(window)
{
    // Creates FTools, which the handlers below dereference without a null check.
    SetHost(host);
    TMainActions &a = window.Actions();
    a.SetHandler(a.actPrint, [this] { FTools->actPrintExecute(FWindow.ieImage->Image()); });
    a.SetHandler(a.actMorvikWebSite, [this] { FTools->actMorvikWebSiteExecute(TWebPage::Site); });
    a.SetHandler(a.actFAQ, [this] { FTools->actMorvikWebSiteExecute(TWebPage::FAQ); });
    a.SetHandler(a.actSupportPage, [this] { FTools->actMorvikWebSiteExecute(TWebPage::Support); });
    a.SetHandler(a.actQuickStartGuide, [this] { FTools->actQuickStartGuideExecute(); });
    a.SetHandler(a.actShowDebugFolder, [this] { FTools->actShowDebugFolderExecute(); });
    a.SetHandler(a.actCheckForUpdates, [this] { FTools->actCheckForUpdatesExecute(); });
    a.SetHandler(a.actOptions, [this] { actOptionsExecute(); });
    a.SetHandler(a.actAboutVantelo, [this] { actAboutVanteloExecute(); });
    a.SetHandler(a.actGridColumns, [this] { actGridColumnsExecute(); });
    // The five view actions share one handler, so each lambda keeps its own action to pass on as
    // the sender.
    for (QAction *view : {a.actViewSmallThumbnails, a.actViewThumbnails, a.actViewLargeThumbnails,
                          a.actViewFilmStrip, a.actViewFullDetails})
        a.SetHandler(view, [this, view] { ViewActionExecute(view); });
    QObject::connect(&window, &TfrmMain::keyCommand, &window, [this](const TKeyAction &action) {
        if (action.Command == TKeyCommand::ShowVideoDetails)
            FTools->ShowVideoInformation();
        else if (action.Command == TKeyCommand::VideoConversion)
            FTools->ConvertVideoFileDialog();
    });
}

TMainToolCommands::~TMainToolCommands() = default;

void TMainToolCommands::SetHost(TMainToolsHost *host)
{
    // Replaces the whole TMainTools object, so a reference taken earlier from Tools() is no longer
    // valid.
    FTools = std::make_unique<TMainTools>(FWindow.Session(), FWindow.Preview(), host ? *host : *this);
}

void TMainToolCommands::ViewActionExecute(QAction *sender)
{
    // The mode is found from the action's object name, so renaming a view action breaks its
    // command. Zero stands for no view action and leaves grid and settings as they are.
    const int mode = sender ? DisplayModeOfViewAction(sender->objectName()) : 0;
    if (mode == 0)
        return;
    FWindow.ThumbGrid().SetDisplayMode(static_cast<TThumbnailDisplayMode>(mode));
    FWindow.Session().Settings().ThumbGrid.DisplayMode = mode;
}

void TMainToolCommands::actGridColumnsExecute()
{
    // False leaves the grid untouched; otherwise the thumbnails are reloaded before the repaint.
    if (!FTools->Host().SelectDetailsColumns())
        return;
    FWindow.ThumbGrid().ReloadThumbnails();
    FWindow.RepaintThumbGrid();
}

void TMainToolCommands::actOptionsExecute()
{
    FWindow.Preview().Keypreparation();
    FTools->Host().ShowOptionsDialog();
    if (FWindow.ThumbGrid().DisplayMode() == _stlDetails)
        FWindow.RepaintThumbGrid();
    FWindow.DoSelectStatus();
}

void TMainToolCommands::actAboutVanteloExecute()
{
    FWindow.Preview().StopSlideshow(false);
    FTools->Host().ShowAboutBox();
    FWindow.Session().Details().UpdateMainCaption(QString());
}

void TMainToolCommands::RememberWindowPlacement()
{
    TMainSettings &settings = FWindow.Session().Settings();
    settings.FWindowMaximized = FWindow.isMaximized();
    // While maximized, geometry() is the maximized rectangle, so the bounds stored earlier are
    // kept.
    if (!settings.FWindowMaximized)
        settings.FWindowBounds = FWindow.geometry();
}

bool TMainToolCommands::ConvertVideoFile(const QString &source, const QString &target,
                                         const QString &formatName)
{
    return vtl::ConvertVideoFile(&FWindow, source, target, formatName);
}

} // namespace vtl
