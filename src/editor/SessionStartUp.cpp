/*
 * Takes the session from its first window to its close. Setup reads the settings, puts their
 * questions and either opens a project or leaves flags for work still to come. AppIdle turns those
 * flags, tick by tick and in a fixed order, into direct calls or posted messages, which
 * HandleMessage then carries out from the event loop. FSettingUp holds back the dialogs of the
 * idle chain and the work of FormClose until EndSetUp clears it. Closing goes through
 * FormCloseQuery, which saves the window placement and settings by way of FormClose.
 */
#include "editor/SessionStartUp.h"

#include "editor/MainSession.h"
#include "editor/SessionDetails.h"
#include "editor/SessionRoutines.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "model/SettingsValues.h"
#include "model/UndoWithIni.h"
#include "platform/Dialogs.h"
#include "utility/FileRoutine.h"
#include "utility/SystemRoutine.h"

#include <QCoreApplication>

namespace vtl {

namespace {

const QString KeepDebugLoggingText =
    QStringLiteral("Debug logging is enabled.  You should only use debug logging if you are having burning "
                   "problems.\r\n\r\nAre you sure you want to continue debug logging?");
const QString VisitMakerSiteText =
    QStringLiteral("You have not visited the Morvik web site for over %1 months.  There may be new versions "
                   "of this software or plug-ins available for download.  Would you like to go to the Morvik "
                   "web site now?")
        .arg(6);

// The questions reading the settings left, with the splash screen out of the way: debug logging
// stays on unless the user says no; the maker's site opens on a yes.
void AskSettingsQuestions(TMainSession &session)
{
    TMainSettings &settings = session.Settings();
    // A copy taken before the first answer, so that answering one question cannot change whether
    // the second is asked.
    const TSettingsQuestions questions = settings.Questions();
    if (questions.KeepDebugLogging) {
        session.Dialogs().HideSplash();
        settings.AnswerKeepDebugLogging(
            session.View().Ask(KeepDebugLoggingText, TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrNo);
    }
    if (questions.VisitMakerSite) {
        session.Dialogs().HideSplash();
        settings.AnswerVisitMakerSite(
            session.View().Ask(VisitMakerSiteText, TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes);
    }
}

} // namespace

TSessionStartUp::TSessionStartUp(TMainSession &session)
    : FSession(session)
{}

// From here on AppIdle may post its dialogs and FormClose does its work; both hold back while
// FSettingUp is true.
void TSessionStartUp::EndSetUp()
{
    FSettingUp = false;
}

// Reads the flag and clears it in one step. Setup clears the same flag at its end, so a call after
// Setup returns false even when none came before.
bool TSessionStartUp::TakeFirstShow()
{
    const bool first = FFirstShow;
    FFirstShow = false;
    return first;
}

bool TSessionStartUp::IsAutoMode() const
{
    return IsAutoModeParams(FSession.Parameters());
}

bool TSessionStartUp::IsSafeMode() const
{
    return IsSafeModeParams(FSession.Parameters());
}

bool TSessionStartUp::MainFormIsActive()
{
    return FSession.View().IsMainFormActive();
}

// The three nested try blocks match three stages: opening the file, applying the settings and
// reading them. A std::exception in one stage shows that stage's message and skips only the rest
// of that stage and what is nested in it, so control still arrives at EndSetUp.
void TSessionStartUp::Setup()
{
    TMainSessionState &s = FSession.State();
    const TCommandLine &cl = FSession.CommandLine();
    try {
        // The frame itself is shown later, by the first idle tick that gets that far with the main
        // form active.
        FShowFramePending = true;
        s.FPreviewEmpty = true;
        s.FSkipFrameInfo = false;
        s.FHideAll = false;
        s.FLoadingFrame = false;
        s.FCancelLoad = false;
        FSession.Folders().ChooseThumbnailCacheFolder();

        // Must come first: the undo switch, the questions and ApplySettings below all work on what
        // was read here.
        const QString lastProject = FSession.Settings().readreg();
        // "Disable undo" turns the undo manager off.
        FSession.Undo().SetEnabled(FSession.Settings().CanUndoLastEdit);
        AskSettingsQuestions(FSession);
        try {
            FSession.View().ApplySettings();
            FSession.Dialogs().HideSplash();

            QString file = cl.File;
            if (cl.TitlePageRefused)
                FSession.View().Ask(TitlePageStartMessage, TMsgDlgType::mtInformation, mbOK);
            // The command line's file wins. The last project is reopened only when no file and no
            // camera was given, the start-up dialog is switched off and the file still exists.
            if (file.isEmpty() && !cl.HasCamera && !AppSettings().DisplayStartUpDialog &&
                !lastProject.isEmpty() && SafeFileExists(lastProject))
                file = lastProject;

            // Debug and safe mode come here even with a file or a camera on the command line: the
            // view is reset, the dialog is left for the idle chain, and file, camera, automatic
            // burn and delay are not acted on.
            if ((file.isEmpty() && !cl.HasCamera) || cl.Debug || cl.SafeMode) {
                FSession.View().ResetView();
                FShowStartupDialog = true;
            } else {
                try {
                    // A camera goes before a file. Its source is only stored here, as AppIdle
                    // starts the import once set-up is over. A file that does not exist is passed
                    // over, and ShowBlankProject then fills the display.
                    if (cl.HasCamera)
                        FPendingCameraSource = cl.CameraSource;
                    else if (SafeFileExists(file))
                        FSession.Files().LoadProjectFile(file, false, false);
                    if (cl.AutoMode)
                        FAutoBurn = true;
                    // Applied after the load, so that it is compared with the opened project's own
                    // delay and changes that project.
                    if (cl.HasDelay)
                        ApplyStartUpDelay(cl.Delay);
                    FStartupFileHandled = true;
                    ShowBlankProject();
                } catch (const std::exception &) {
                    FSession.View().Ask(QStringLiteral("Error encountered on start up"), TMsgDlgType::mtError,
                                        mbOK);
                }
            }
        } catch (const std::exception &) {
            FSession.View().Ask(QStringLiteral("Error encountered setting options!"), TMsgDlgType::mtWarning,
                                mbOK);
        }
    } catch (const std::exception &e) {
        FSession.View().Ask(
            QStringLiteral("DVD Vantelo encountered an error loading your preferences from the registry:") +
                LineBreak2 + QString::fromUtf8(e.what()),
            TMsgDlgType::mtError, mbOK);
    }
    // Also reached after a failure caught above, so the idle chain runs even when the settings
    // could not be read.
    EndSetUp();
    FFirstShow = false;
    // With the start-up dialog still to come, the tip is not requested here but when that dialog
    // has closed, in HandleMessage, so the two do not overlap.
    if (!FShowStartupDialog && AppSettings().ShowTipOfTheDay)
        FShowTipOfDay = true;
}

// An equal delay returns early, so that a project opened with the same value is not marked as
// changed.
void TSessionStartUp::ApplyStartUpDelay(int seconds)
{
    TVtlProject &project = FSession.Project();
    if (project.DefaultDelay == seconds)
        return;
    // A change to the opened project as the settings panel's own edit makes it: shown, and saved with it.
    project.DefaultDelay = seconds;
    FSession.Files().SetProjectHasChanged(true);
    FSession.View().UpdateDisplayToMatchCurrentProjectSettings();
}

// Called at the end of opening a file and after the start-up dialog. A project with frames is left
// alone; only an empty one needs its display and details filled in here.
void TSessionStartUp::ShowBlankProject()
{
    if (FSession.GetFrameCount() > 0)
        return;
    FSession.Files().UpdateAllDisplay();
    FSession.Details().UpdateSlideshowDetails();
}

// When PromptToSaveProject returns false the window stays open, and nothing has been stopped or
// stored yet.
bool TSessionStartUp::FormCloseQuery()
{
    if (!FSession.Files().PromptToSaveProject(false))
        return false;
    FormClose();
    return true;
}

void TSessionStartUp::FormClose()
{
    // During set-up nothing is written, so settings that Setup has not finished reading cannot
    // replace the stored ones. FClosing makes the rest run once, though both FormCloseQuery and
    // the window may call this.
    if (FSettingUp || FClosing)
        return;
    FClosing = true;
    FSession.View().StopPreview();
    TBusyCursor busy(FSession.View());
    // In full screen the placement stored earlier is kept, so the next start does not take the
    // full-screen size for the normal one.
    if (!FSession.State().FFullScreen)
        FSession.View().StoreWindowPlacement();
    // Has to be set before writereg to be stored with the rest. A project without a file name
    // leaves the earlier LastProject in place.
    if (!FSession.Files().ProjectFileName().isEmpty())
        FSession.Settings().LastProject = FSession.Files().ProjectFileName();
    FSession.Settings().writereg();
    // Errors raised while the program ends are logged, never shown.
    InstallTerminateHook();
}

void TSessionStartUp::PostMessage(TMainMessage message, int word)
{
    // The event queue takes ownership of the event and deletes it after delivery. Delivery comes
    // from the event loop, not within this call, so the caller finishes first.
    QCoreApplication::postEvent(&FSession, new TSessionMessage(message, word));
}

bool TSessionStartUp::HandleMessage(TMainMessage message)
{
    switch (message) {
    case TMainMessage::UpdateDetails:
        FSession.Details().UpdateSlideshowDetails();
        break;
    case TMainMessage::ShowStartupDialog:
        // Automatic mode skips only the dialog; the steps after it still run.
        if (!IsAutoMode())
            FSession.Dialogs().ShowStartUpDialog(FSession);
        FStartupFileHandled = true;
        // Closed without a choice: the empty grid gets its hint too.
        ShowBlankProject();
        if (AppSettings().ShowTipOfTheDay)
            FShowTipOfDay = true;
        break;
    case TMainMessage::CameraSource: {
        // Taking the source empties it before the import begins, so an idle tick during the import
        // finds nothing pending and posts no second message.
        const QString source = TakePendingCameraSource();
        AppSettings().CameraDialogSettings.CameraSource = source;
        FSession.Dialogs().RunCameraImport(FSession, source);
        break;
    }
    case TMainMessage::Empty:
        break;
    case TMainMessage::ShowMissingFiles:
        FSession.Dialogs().ShowMissingFiles(FSession);
        break;
    case TMainMessage::TipOfTheDay:
        FSession.Dialogs().ShowTipOfTheDay(FSession);
        break;
    default:
        return false;
    }
    return true;
}

QString TSessionStartUp::TakePendingCameraSource()
{
    QString source;
    source.swap(FPendingCameraSource);
    return source;
}

void TSessionStartUp::ReleaseGrid()
{
    FGridSuspended = false;
    FSession.View().ReleaseThumbGrid();
    FSession.View().UpdateThumbGrid();
}

// The order of the steps is the order of precedence. Some steps end the tick with a return, so
// what follows them waits for a later one. Flags are cleared before their message is posted or
// their work starts, so the work is not begun twice; the camera source and the media status are
// cleared elsewhere.
void TSessionStartUp::AppIdle()
{
    // The first tick only releases the grid that was held since creation.
    if (FGridSuspended) {
        ReleaseGrid();
        return;
    }
    // Requests between two ticks merge: ten calls of RequestDetailsUpdate set one flag and lead to
    // one update.
    if (FDetailsNeedUpdate) {
        FDetailsNeedUpdate = false;
        PostMessage(TMainMessage::UpdateDetails);
        return;
    }
    if (!FSettingUp && FShowStartupDialog) {
        FShowStartupDialog = false;
        PostMessage(TMainMessage::ShowStartupDialog);
    }
    // Needs FFirstIdleDone, which the block below sets. The update check therefore runs in an
    // earlier tick than the tip.
    if (!FSettingUp && !FMissingFilesPending && FShowTipOfDay && FFirstIdleDone && MainFormIsActive()) {
        FShowTipOfDay = false;
        PostMessage(TMainMessage::TipOfTheDay);
    }
    if (!FSettingUp && !FMissingFilesPending && !FFirstIdleDone && MainFormIsActive()) {
        FFirstIdleDone = true;
        FSession.Dialogs().RunUpdateCheck(false);
    }
    // The flag is cleared before the burn, so a tick during the burn cannot start another. Without
    // a project file name the request stays pending.
    if (FAutoBurn && !FSession.Files().ProjectFileName().isEmpty()) {
        FAutoBurn = false;
        FSession.BurnAction().Execute(FSession);
        FSession.View().CloseWindow();
        return;
    }
    if (!FSettingUp) {
        if (!FPendingCameraSource.isEmpty()) {
            PostMessage(TMainMessage::CameraSource);
            return;
        }
        // While this flag is set, the tip and the update check above hold back, so the missing
        // files are reported first.
        if (FMissingFilesPending) {
            FMissingFilesPending = false;
            PostMessage(TMainMessage::ShowMissingFiles);
            return;
        }
    }
    // The flag is not cleared here: until MediaStatusChecked is called, every tick that gets this
    // far asks again.
    if (FMediaStatusPending)
        FSession.View().MediaStatusChanged();
    if (FShowFramePending && MainFormIsActive()) {
        FShowFramePending = false;
        // A running show draws its own frames: showing the frame again would restart it without its
        // transition and cut its time short.
        if (!FSession.State().FPreviewRunning)
            FSession.View().ShowCurrentFrame(true, false);
    }
    FSession.View().PreviewIdle();
}

} // namespace vtl
