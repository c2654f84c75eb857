/*
 * Runs the add path's dialogs over an owner widget, with or without a session. The add-images
 * dialog is fed through hooks that answer from the session, and its file list, check marks and
 * insert position are copied into the answer. The session also lends its progress display to photo
 * rotation and remembers the last folder used. Without it the dialogs still run, starting in the
 * pictures folder and with no project checks, tips or progress.
 */
#include "editor/widgets/AddFilesWindowHost.h"

#include "dialogs/AddImagesDialog.h"
#include "dialogs/AutoRotateDialog.h"
#include "dialogs/ConvertVideoDialog.h"
#include "dialogs/EditImageDialog.h"
#include "dialogs/PreviewVideoDialog.h"
#include "editor/MainSession.h"
#include "editor/ProjectFiles.h"
#include "editor/SessionFolders.h"
#include "editor/SessionProgress.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "model/ProjectTypes.h"
#include "platform/Dialogs.h"
#include "utility/FileRoutine.h"
#include "utility/ThumbnailLayout.h"
#include "utility/widgets/ThumbnailGrid.h"

namespace vtl {

TAddFilesWindowHost::TAddFilesWindowHost(QWidget *owner, TMainSession *session)
    : FOwner(owner)
    , FSession(session)
{}

TAddImagesAnswer TAddFilesWindowHost::ShowAddImagesDialog(bool hideInsertPosition)
{
    TAddImagesHooks hooks;
    QWidget *owner = FOwner;
    hooks.SettingsGrid = FSettingsGrid;
    hooks.DefaultFolder = FSession ? FSession->Folders().GetDefaultImagesFolder() : GetMyPicturesFolder();
    if (FSession) {
        TMainSession *session = FSession;
        hooks.ProjectHasFrames = session->GetFrameCount() > 0;
        // A copy in the work folder counts as the photo it was made from.
        hooks.InProjectCheck = [session] { return session->Files().FramesCheck(); };
        hooks.ShowUsageTip = [session](int tip, const QString &text, const QString &heading) {
            session->ShowUsageTip(tip, text, heading);
        };
    }
    TEditImageOptions viewing;
    if (FSession)
        viewing.PrinterOutputDPI = FSession->Settings().PrinterOutputDPI;
    // Videos are played and other files open in the image dialog. The hook captures plain copies,
    // not this object, and the dialog works on its own copy of the path, whose changes are
    // dropped.
    hooks.PreviewFile = [owner, viewing](const QString &file) {
        if (IsSupportedVideoFile(file)) {
            PlayVideoFile(owner, file);
            return;
        }
        QString shown = file;
        (void)TEditImageDialog::EditImageFile(owner, shown, QString(), false, viewing);
    };
    TAddImagesDialog dialog(owner, hooks);
    dialog.SetInsertPositionVisible(!hideInsertPosition);
    TAddImagesAnswer answer;
    answer.ModalResult = dialog.exec();
    // The lists are filled after a cancel too, so the caller has to look at ModalResult before
    // using them. Files and Checked stay in step by index.
    for (int i = 0; i < dialog.FileCount(); ++i) {
        answer.Files << dialog.GetFile(i);
        answer.Checked << dialog.IsChecked(i);
    }
    answer.InsertAtCurrent = !hideInsertPosition && dialog.GetInsertAtCurrent();
    // The folder the dialog closed in is where it opens next time (none: the pictures folder).
    if (FSession)
        FSession->Settings().FDefaultImagesFolder = dialog.Folder();
    return answer;
}

TConversionEnd TAddFilesWindowHost::ConvertVideoFile(const QString &source, const QString &target,
                                                     const QString &formatName)
{
    bool cancelled = false;
    // A false result alone does not tell a failure from the user's cancel; the flag separates the
    // two.
    if (vtl::ConvertVideoFile(FOwner, source, target, formatName, &cancelled))
        return TConversionEnd::Converted;
    return cancelled ? TConversionEnd::Cancelled : TConversionEnd::Failed;
}

void TAddFilesWindowHost::AutoRotateImages(QStringList &files, bool checkDimensions,
                                           const QString &workFolder)
{
    TAutoRotateRequest request;
    request.ShowNeverPrompt = true;
    request.CheckDimensions = checkDimensions;
    request.Options.WorkFolder = workFolder;
    if (!FSession) {
        vtl::AutoRotateImages(FOwner, files, request, {});
        return;
    }
    TSessionProgress &progress = FSession->Progress();
    // Lives to the end of the method, so it spans the whole rotation.
    const TProgressRun run(progress);
    // A photo turned in place may already be a frame of the project: the main grid draws it afresh.
    TQThumbnailGrid *grid = FSettingsGrid;
    // The grid may be unset, which is checked when a photo is reported.
    vtl::AutoRotateImages(FOwner, files, request, SessionRotateHooks(progress, [grid](const QString &file) {
                              if (grid)
                                  grid->RefreshThumbnail(2, file, true);
                          }));
}

} // namespace vtl
