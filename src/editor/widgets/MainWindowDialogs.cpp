/*
 * Answers the session's requests for dialogs, either by forwarding them to the window's command
 * units or by building the dialog here. The units are fetched from the window on each call, so
 * none is held here. Open and save requests share one routine that writes the user's choice back
 * into the caller's variables. The progress window is the one dialog kept between calls: it lives
 * from the first progress request until it is hidden.
 */
#include "editor/widgets/MainWindowDialogs.h"

#include "dialogs/AboutBox.h"
#include "dialogs/MissingFilesDialog.h"
#include "dialogs/NewProjectWizardDialog.h"
#include "dialogs/ProgressDialog.h"
#include "dialogs/WarningDialog.h"
#include "editor/AddFiles.h"
#include "editor/OutputWizards.h"
#include "editor/ProjectDialogs.h"
#include "editor/SessionFolders.h"
#include "editor/TipOfTheDay.h"
#include "editor/widgets/CameraWizardWindow.h"
#include "editor/widgets/MainFrameCommands.h"
#include "editor/widgets/MainToolCommands.h"
#include "editor/widgets/MainWindow.h"
#include "editor/widgets/MainWizardCommands.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "model/ProgramRole.h"
#include "platform/Dialogs.h"
#include "render/IEFunctions.h"
#include "utility/widgets/DialogUtils.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace vtl {

// Stores the reference and calls nothing on the window, which declares this object ahead of its
// session and command units.
TMainWindowDialogs::TMainWindowDialogs(TfrmMain &window, bool automaticUpdateCheck)
    : FWindow(window)
    , FAutomaticUpdateCheck(automaticUpdateCheck)
{}

// Defaulted here, where TdlgProgress is a complete type, as deleting the progress window requires.
TMainWindowDialogs::~TMainWindowDialogs() = default;

bool TMainWindowDialogs::ExecuteOpenDialog(TFileDialogRequest &request, QString &file)
{
    return RunFileDialog(request, file, false);
}

bool TMainWindowDialogs::ExecuteSaveDialog(TFileDialogRequest &request, QString &file)
{
    return RunFileDialog(request, file, true);
}

// The request carries values both ways: its filter index is updated on acceptance. On cancel, or
// with nothing selected, it returns false and leaves both the index and the file as they were.
bool TMainWindowDialogs::RunFileDialog(TFileDialogRequest &request, QString &file, bool save)
{
    auto dialog = CreateFileDialog(&FWindow, request.Title, request.Filter, save);
    if (!request.InitialFolder.isEmpty())
        dialog->setDirectory(request.InitialFolder);
    // An absolute proposed name overrides InitialFolder because its folder is set later: with
    // "C:/Shows" and "D:/Trips/a.x" the dialog opens in D:/Trips with a.x selected. A relative
    // name keeps the initial folder.
    if (!request.FileName.isEmpty()) {
        const QFileInfo proposed(request.FileName);
        if (proposed.isAbsolute())
            dialog->setDirectory(proposed.absolutePath());
        dialog->selectFile(proposed.fileName());
    }
    const QStringList filters = FilterToNameFilters(request.Filter);
    // FilterIndex counts from 1, so 2 selects filters[1]. Zero or an index past the list leaves
    // the dialog's own selection.
    if (request.FilterIndex >= 1 && request.FilterIndex <= filters.size())
        dialog->selectNameFilter(filters[request.FilterIndex - 1]);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return false;
    // The session gives the name the chosen filter's extension.
    file = dialog->selectedFiles().first();
    request.FilterIndex = SelectedFilterIndex(*dialog, request.Filter);
    return true;
}

void TMainWindowDialogs::ShowStartUpDialog(TMainSession &)
{
    FWindow.WizardCommands().ProjectDialogs().ShowStartUpDialog();
}

// The hooks capture the window's pointer and the session by reference, which holds because the
// wizard is a local object and exec() returns only when it has ended.
int TMainWindowDialogs::ShowNewProjectWizard(TMainSession &session)
{
    TfrmMain *window = &FWindow;
    TNewProjectWizardHooks hooks;
    hooks.AddPhotosFromDialog = [window] { return window->AddFiles().AddPhotosFromDialog(true); };
    hooks.ShowSlideshowProperties = [window](int page) {
        window->WizardCommands().ProjectDialogs().ShowSlideshowProperties(page, true, false);
    };
    hooks.MakeTitlePage = [window, &session](QString &pageFile, const QString &templateName, bool show,
                                             TRevealSettings &reveal) {
        return window->FrameCommands().WindowTools().MakeTitlePage(
            pageFile, templateName, session.Files().GetSlideshowTitle(), show, reveal);
    };
    // Asks for the photo first, then has the slideshow title edited onto it. Cancelling the file
    // dialog returns false before pageFile or reveal is touched.
    hooks.MakeTitlePageFromPhoto = [window, &session](QString &pageFile, TRevealSettings &reveal) {
        TFileDialogRequest request;
        request.Title = QStringLiteral("Select a Background Photo");
        request.InitialFolder = session.Settings().FDefaultImagesFolder;
        request.Filter = PictureOpenFilter();
        QString photo;
        if (!session.Dialogs().ExecuteOpenDialog(request, photo) || photo.isEmpty())
            return false;
        return window->FrameCommands().WindowTools().EditImageText(
            photo, pageFile, session.Files().GetSlideshowTitle(), reveal, {});
    };
    hooks.InsertTitlePage = [window](const QString &pageFile, const TRevealSettings &reveal) {
        window->FrameCommands().Commands().InsertTitlePage(pageFile, reveal);
    };
    // The camera wizard without its choice of not adding the pictures.
    hooks.AcquireFromCamera = [window] {
        // Every result other than mrCancel counts as success for the wizard.
        return AcquireFromCamera(window->CameraWizardWindow(), true) != mrCancel;
    };
    TdlgNewProject wizard(&FWindow, session, std::move(hooks));
    return wizard.exec();
}

void TMainWindowDialogs::ShowMultishow(TMainSession &, const QString &file)
{
    FWindow.WizardCommands().Wizards().ShowMultishow(file);
}

void TMainWindowDialogs::RunCameraImport(TMainSession &, const QString &)
{
    // The source is already the wizard's stored choice.
    (void)AcquireFromCamera(FWindow.CameraWizardWindow(), false);
}

void TMainWindowDialogs::ShowMissingFiles(TMainSession &session)
{
    // The grid and the selection status are refreshed only if the dialog returns true.
    if (ShowMissingFilesDialog(session, nullptr)) {
        session.View().UpdateThumbGrid();
        session.View().DoSelectStatus();
    }
}

void TMainWindowDialogs::HideSplash()
{
    // The vtl:: qualifier is needed: a bare HideSplash() would find this method and recurse
    // without end.
    vtl::HideSplash();
}

void TMainWindowDialogs::RunUpdateCheck(bool manual)
{
    // A manual check always goes through; an automatic one is dropped when switched off at
    // construction or in the player role.
    if (!manual && (!FAutomaticUpdateCheck || IsPlayerRole()))
        return;
    FWindow.ToolCommands().Tools().RunUpdateCheck(manual);
}

bool TMainWindowDialogs::ShowUsageTip(int number, const QString &heading, const QString &text)
{
    // In the player role no tip appears, and the caller gets true.
    if (IsPlayerRole())
        return true;
    return ShowUsageTipDialog(&FWindow, QStringLiteral("Usage Tip #%1").arg(number), text, heading);
}

void TMainWindowDialogs::ShowTipOfTheDay(TMainSession &)
{
    ShowTipOfTheDayDialog(&FWindow, QDir(TSessionFolders::GetProgramFolder()).filePath(TipFileName),
                          AppSettings().ShowTipOfTheDay);
}

void TMainWindowDialogs::ShowProgress(const TProgressRequest &request)
{
    // Later requests update the same window. Its cancel callback looks up the session when it
    // runs, not when the window is made.
    if (!FProgressWindow)
        FProgressWindow =
            std::make_unique<TdlgProgress>([this] { FWindow.Session().Progress().CancelProgress(); });
    // Work started from a modal dialog (printing from the print dialog) shows its progress above it.
    FProgressWindow->StayAbove(QApplication::activeModalWidget());
    FProgressWindow->Update(request);
}

void TMainWindowDialogs::HideProgress()
{
    // Destroys the window, so the next request starts with a fresh one; with none open this does
    // nothing.
    FProgressWindow.reset();
}

} // namespace vtl
