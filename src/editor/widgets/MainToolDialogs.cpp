// The main window's printing, update check, options and about dialogs.
#include "dialogs/AboutBox.h"
#include "dialogs/CleanUpDialog.h"
#include "dialogs/OptionsDialog.h"
#include "dialogs/PrintDialog.h"
#include "dialogs/UpdateCheckDialog.h"
#include "editor/MainSession.h"
#include "editor/ProjectFiles.h"
#include "editor/widgets/MainToolsWindow.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "model/ProgramRole.h"
#include "pages/PageServices.h"
#include "render/IEFunctions.h"
#include "utility/FileRoutine.h"
#include "utility/ThumbnailLayout.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QPrinter>

namespace vtl {

QPrinter &ProcessPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

namespace {

// The open slideshow as the print dialog sees it.
class TSessionPrintSource : public TPrintFrameSource
{
public:
    TSessionPrintSource(TMainSession &session, TMainToolsHost &host)
        : FSession(session)
        , FHost(host)
    {}
    int FrameCount() const override { return FSession.GetFrameCount(); }
    QString FrameFile(int index) const override { return FSession.GetFrameFilename(index); }
    bool IsFrameSelected(int index) const override
    {
        // Full screen shows one frame: the selection is the frame on screen.
        if (FSession.State().FFullScreen)
            return index == FSession.GetCurrentFrameIndex();
        return FSession.FrameList().Selected(index);
    }
    QString SlideshowTitle() const override { return FSession.Files().GetSlideshowTitle(); }
    // A widescreen page keeps its shape in the 4:3 box of a thumbnail sheet.
    bool RenderTitlePage(const QString &pageFile, const QSize &box, const QString &target) override
    {
        if (box.isEmpty())
            return FHost.RenderPageToImageFile(pageFile, target);
        TPageRenderInput input;
        input.PageFile = pageFile;
        return RenderPageInBox(input, target, box, JPEGSaveQuality).Ok;
    }
    // The main window's progress display; the player shows none (nothing there is cancelled).
    bool Progress(int position, int maximum, int animation, const QString &message,
                  const QString &caption) override
    {
        if (IsPlayerRole())
            return TPrintFrameSource::Progress(position, maximum, animation, message, caption);
        if (position <= 1)
            FSession.Progress().ClearCancel();
        return FSession.Progress().ShowCancellableProgress(position, maximum, animation, message, caption);
    }
    void HideProgress() override
    {
        if (!IsPlayerRole())
            FSession.Progress().HideProgress();
    }

private:
    TMainSession &FSession;
    TMainToolsHost &FHost;
};

} // namespace

void TMainToolCommands::RunPrintDialog(const QImage &picture)
{
    TMainSettings &settings = (*FWidgets.Session).Settings();
    TIEFunctions functions;
    functions.Options.PrinterOutputDPI = settings.PrinterOutputDPI;
    TSessionPrintSource source((*FWidgets.Session), *this);
    TdlgPrinter dialog(ProcessPrinter(), functions, source, picture, FWidgets.Window);
    dialog.exec();
    settings.PrinterOutputDPI = functions.Options.PrinterOutputDPI;
}

void TMainToolCommands::CheckForUpdates(const QString &edition, const QString &registryKey, bool manual)
{
    // One check at a time; it runs on while the window goes on working and frees itself at the end.
    static QPointer<TUpdateChecker> running;
    if (running)
        return;
    auto *checker = new TUpdateChecker(FWidgets.Window);
    QObject::connect(checker, &TUpdateChecker::Done, checker, &QObject::deleteLater);
    if (checker->CheckForUpdates(edition, registryKey, manual))
        running = checker;
    else
        checker->deleteLater();
}

void TMainToolCommands::ShowOptionsDialog()
{
    TOptionsDialogHooks hooks;
    hooks.ShowHelpTopic = [this](const QString &topic) { FTools->Host().ShowHelpTopic(topic); };
    hooks.CleanUp = [this](QWidget *owner) {
        TCleanUpTargets targets;
        targets.TemporaryFolder = GetTempFolder();
        (void)RunCleanUp(owner, targets);
        if (!FWidgets.ThumbGrid->UpdateLocked())
            FWidgets.ThumbGrid->DoRepaint();
    };
    hooks.SelectDetailsColumns = [this](QWidget *owner) {
        if (vtl::SelectDetailsColumns(owner, FWidgets.Session->Settings().ColumnLayout))
            RefreshDetailsView();
    };
    TdlgOptions dialog((*FWidgets.Session).Settings(), std::move(hooks), FWidgets.Window);
    dialog.exec();
}

bool TMainToolCommands::SelectDetailsColumns()
{
    return vtl::SelectDetailsColumns(FWidgets.Window, FWidgets.Session->Settings().ColumnLayout);
}

void TMainToolCommands::ShowAboutBox()
{
    TdlgAboutBox about(FWidgets.Window);
    about.exec();
}

} // namespace vtl
