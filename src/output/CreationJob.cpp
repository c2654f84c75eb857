/*
 * Takes one job from the wizard's settings to its result: the pictures become a video, the video
 * becomes DVD files where the action wants them, and the outcome is saved, shown as a test or
 * handed to a burner. TCreationJob passes its calls to TImpl, whose Run goes through the steps in
 * a fixed order and returns as soon as a step gives false. The steps hand their work on through
 * the shared TBurnDiskJob (request, folders, state, log) and through TImpl's own fields. Saved
 * files and burnt discs end in CallCreationFinished and Finish, which fill in the result page.
 * CancelPressed chooses what to stop by the JobState the steps have set.
 */
#include "output/CreationJob.h"

#include "model/Globals.h"
#include "output/BurnDiskJob.h"
#include "output/BurnEstimates.h"
#include "output/BurnJobLog.h"
#include "output/BurnRequest.h"
#include "output/BurnRunState.h"
#include "output/BurnWizardHost.h"
#include "output/BurnWizardPages.h"
#include "output/BurnWorkFolders.h"
#include "output/DVDAuthor.h"
#include "output/DVDMenuSource.h"
#include "output/DiscFileSystem.h"
#include "output/MediaFacts.h"
#include "output/OutputFormats.h"
#include "output/PCSlideshowOutput.h"
#include "output/VideoRenderer.h"
#include "platform/Dialogs.h"
#include "platform/ProgramTexts.h"
#include "utility/FileRoutine.h"
#include "utility/Routine.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <algorithm>

namespace vtl {

// The base class stands for a machine without a burner: TImpl keeps one and uses it when it is
// given none. The empty list leaves only empty brackets in the log's output line.
QString TJobBurner::BurnerListText()
{
    return QString();
}

// A negative number means that the free space is not known, and CheckDiscSpace then skips its
// comparison. A 0 would be compared with the size of the files like a full disc.
std::int64_t TJobBurner::DiscFreeBytes()
{
    return -1;
}

// The returned text is the error of the burn, and Run gives it to CallCreationFinished. An empty
// text would count as a success and bring the "has been created" page.
QString TJobBurner::StartBurning(TBurnDiskJob &)
{
    return QStringLiteral("No burner is available");
}

void TJobBurner::Cancel() {}

namespace {

// How the frames become video: one video file, one title per video segment (a DVD of the project),
// or segments joined into one file afterwards. The log writes the number.
enum class TFrameConversion : int
{
    SingleFile = 0,
    SegmentTitles = 1,
    JoinedSegments = 2
};

// The note of the completion page on the frames a conversion left out; empty when there are none.
QString LeftOutFramesText(const QList<TLeftOutFrame> &frames)
{
    if (frames.isEmpty())
        return QString();
    // A long list is cut: the log names every frame.
    constexpr int shown = 20;
    QString text =
        frames.size() == 1
            ? QStringLiteral("\r\n\r\n1 frame could not be used and was left out of the video:\r\n")
            : QStringLiteral("\r\n\r\n%1 frames could not be used and were left out of the video:\r\n")
                  .arg(frames.size());
    // Index counts from 0 and the text from 1, so index 4 is shown as "Frame 5". The type of
    // std::min is written out because the list's size is a qsizetype and shown is an int, from
    // which the template could not deduce one type.
    for (qsizetype i = 0; i < std::min<qsizetype>(frames.size(), shown); ++i)
        text += QStringLiteral("\r\nFrame %1: %2")
                    .arg(frames.at(i).Index + 1)
                    .arg(QFileInfo(frames.at(i).File).fileName());
    // With 23 frames the first 20 are listed and the last line says "and 3 more"; with exactly 20
    // the line is left out.
    if (frames.size() > shown)
        text += QStringLiteral("\r\nand %1 more").arg(frames.size() - shown);
    return text;
}

} // namespace

// Holds what the steps of a run share. The job, the renderer and a burner from outside are not
// owned and have to outlive this object. Result is emptied by TCreationJob::Run and
// TCreationJob::CallCreationFinished before they enter here, so the steps only fill in what they
// know.
class TCreationJob::TImpl
{
public:
    // Without a burner from outside, Burner points at this object's own member. A copy of the
    // object would therefore still point into the first one; keep it behind the unique_ptr of
    // TCreationJob.
    TImpl(TBurnDiskJob &job, TVideoRenderer &renderer, TJobBurner *burner)
        : Job(job)
        , Renderer(renderer)
        , Burner(burner ? burner : &OwnBurner)
    {}

    TBurnDiskJob &Job;
    TVideoRenderer &Renderer;
    TJobBurner OwnBurner;
    TJobBurner *Burner;
    // Null means a DVD without a menu: AuthorDVDFiles then writes a single title that starts by
    // itself. Not owned.
    TDVDMenuSource *DVDMenu = nullptr;
    TCreationResult Result;
    // Written by MakeVideo after a conversion in segments, and read by AuthorDVDFiles for
    // SegmentTitles only.
    QString Titles; // the DVD titles of separately converted videos
    // Filled by CreateFileOutput when PC, PDF or image files are made; PreviewTarget and Finish
    // take the place of the files from it.
    TFileOutputResult FileOutput;

    // The slideshow behind the menu: the disc starts in the menu and the slideshow returns to it.
    bool CreateMenuDVDAuthorXMLFile(const QString &dvdFolder)
    {
        // The list separates its chapters with commas, so the menu is told the number of commas
        // plus one: two commas make 3 chapters, and an empty list still counts as 1.
        const QString chapters = GenerateDVDChapterList(Job, 0, -1);
        TDVDMenuFiles menu;
        // The menu has to be made first, because the XML below names its video file and its button
        // commands. A false from here makes AuthorDVDFiles drop the XML file's name and end the
        // run as failed.
        if (!DVDMenu->MakeDVDMenu(Job, Job.Request().GetTVFormat(), int(chapters.count(u',')) + 1, menu)) {
            Log(QStringLiteral("Unable to create the DVD menu"), true);
            return false;
        }
        return CreateDVDAuthorXMLFile(
            Job, {.XMLFile = Job.Folders().DVDAuthorXMLFile,
                  .DestFolder = dvdFolder,
                  .Titles = GetDVDTitlePGC(Job.Folders().GetVideoFile(), chapters, TDVDTitleEnd::Menu(),
                                           false, TDVDTitleEnd::Menu()),
                  .MenuVobFile = menu.VobFile,
                  .MenuButtons = menu.ButtonCommands,
                  .TitleTVFormat = Job.Request().GetTVFormat(),
                  .MenuTVFormat = Job.Request().GetTVFormat()});
    }

    void Log(const QString &message, bool summary = false)
    {
        Job.Log().AddToLog(QStringLiteral("CreateSS"), message, summary);
    }
    void AfterProcessing(TProcessingResult result);
    void CallCreationFinished(const QString &error);
    void Finish();
    int CancelPressed();
    bool CheckDVDFolder(const QString &folder, bool reused);
    // What a "Test..." run opens: the PDF, the image folder, the viewer of a PC folder, or the video.
    QString PreviewTarget(bool fileOutput) const
    {
        // A PDF goes before everything else, since for it the file itself is opened and not the
        // folder it lies in.
        if (!FileOutput.PDFFile.isEmpty())
            return FileOutput.PDFFile;
        const TOutputAction action = Job.Request().GetOutputAction();
        if (fileOutput)
            return FileOutput.Folder;
        // The viewer is started from the output folder, so only the file name is taken from the
        // host's viewer path. A test of BurnDVDPC or SaveDVDPC is not listed here: Run makes no PC
        // files for it, and the video is opened instead.
        if (action == TOutputAction::BurnPC || action == TOutputAction::SavePC ||
            action == TOutputAction::SaveVideoPC)
            return IncludeTrailingSlash(FileOutput.Folder) +
                   QFileInfo(Job.Host().GetViewerExePath()).fileName();
        return Job.Folders().GetVideoFile();
    }
    // A run in its steps. A step that returns false has ended the run (its result is set).
    void Run();
    // The DVD files of an earlier run with the same settings serve again.
    bool CanReuseDVDFiles(TOutputAction action, TBurnJobMode mode, TSlideshowFormat format, bool dvdAction,
                          const QString &output);
    TFrameConversion ChooseFrameConversion(TBurnJobMode mode, TSlideshowFormat format);
    void LogOutputChoice(TOutputAction action, const QString &output);
    // False when the user goes back to change the music.
    bool StretchShowToMusic(TBurnJobMode mode);
    bool MakeVideo(TOutputAction action, TBurnJobMode mode, TFrameConversion conversionType,
                   const QString &output, QStringList &segments, QStringList &tempFiles);
    // A "Test..." run ends with what it shows.
    void FinishPreview(bool needOther);
    bool AuthorDVDFiles(TOutputAction action, TBurnJobMode mode, TFrameConversion conversionType,
                        QString &dvdFolder);
    bool CheckDiscSpace(TOutputAction action, const QString &dvdFolder);
};

// The common end of a run: it logs the result, stops the status timer and the buffer display and
// sets the job idle. It can come twice in one run, as when Cancel stops a burn and the completion
// follows, so CallCreationFinished looks at Result.Processing before it calls again.
void TCreationJob::TImpl::AfterProcessing(TProcessingResult result)
{
    const QString text = result == TProcessingResult::Cancelled ? QStringLiteral("Result: Cancelled")
                         : result == TProcessingResult::Error   ? QStringLiteral("Result: Error")
                                                                : QStringLiteral("Result: OK");
    Job.Log().AddToLog(QStringLiteral("AfterProcessing"), text, true);
    Job.Log().StopDVDStatusTimer();
    Job.Log().EnableBufferDisplay(false);
    // No title goes on showing a share of a run that has ended.
    Job.Log().EndProgress(result);
    // AuthorDVDFiles sets the flag to false before its files are complete. Setting it again after
    // a cancel keeps CanReuseDVDFiles from taking half-made DVD files for good ones in the next
    // run.
    if (Job.State().Cancelled)
        Job.Folders().SetOutputChanged(true);
    Job.State().JobState = jsIdle;
    Result.Processing = result;
}

// Keeps the error both in Result and in the job's state, then goes on to the completion. An error
// does not stop it there: apart from a burn the user cancelled, Finish also runs with an error and
// turns it into a message or a modal result.
void TCreationJob::TImpl::CallCreationFinished(const QString &error)
{
    // A job that ended well writes no error line.
    if (!error.isEmpty())
        Job.Log().AddToLog(QStringLiteral("CallCreationFinished"), QStringLiteral("Error: ") + error, true);
    Result.CreationError = error;
    Job.State().CreationError = error;
    if (Job.Request().GetMode() != TBurnJobMode::MultishowVideo &&
        Job.Request().GetMode() != TBurnJobMode::MultishowProject)
        Job.Log().Beep();
    if (!error.isEmpty() && Job.State().Cancelled && IsBurnAction(Job.Request().GetOutputAction())) {
        // A burn the user stopped ends as cancelled: no "Completed", no error box for the stop it asked
        // for.
        Job.Log().ShowCloseButton(true);
        // The Cancel that stopped it has ended the run already; a stop that came another way ends it now.
        if (Result.Processing != TProcessingResult::Cancelled)
            AfterProcessing(TProcessingResult::Cancelled);
        return;
    }
    Finish();
}

// The completion handler: the result page's texts and links, the e-mail hand-over and the modal
// result.
void TCreationJob::TImpl::Finish()
{
    const QString routine = QStringLiteral("Finish");
    Job.Log().AddToLog(routine, QStringLiteral("Start"));
    Job.State().JobState = jsIdle;
    Job.Log().ResetProgress(QStringLiteral("Completed"));
    AfterProcessing(TProcessingResult::OK);
    Result.Finished = true;
    Job.Log().AddToLog(routine, QStringLiteral("Advise user of completion"));
    const TBurnJobMode mode = Job.Request().GetMode();
    const TOutputAction action = Job.Request().GetOutputAction();
    const QString output = Job.Request().GetOutputPath();
    const QString again = QStringLiteral(
        "If you want to write this slideshow to another disc click the \"Previous\" button and "
        "then \"Finish\".");
    const auto selectLink = [&](const QString &file) { return QStringLiteral("/select, \"%1\"").arg(file); };
    // Stays empty when no success page is due: in the multi-slideshow and e-mail modes, after a
    // failed burn, and for an action the switch below does not name. The note on left-out frames,
    // the shutdown and SuccessText all depend on it.
    QString text;
    // These modes answer with a modal result instead of a page: mrOk lets the caller go on,
    // mrGoBack tells of a failure. A video that should have been saved is looked for on the disk,
    // so a missing file is reported even when no step has given an error.
    if (mode == TBurnJobMode::MultishowVideo || mode == TBurnJobMode::MultishowProject) {
        if ((action == TOutputAction::SaveVideo || action == TOutputAction::SaveVideoPC) &&
            !QFileInfo::exists(output)) {
            Job.Log().AddToLog(routine, QStringLiteral("Error: No video file created"), true);
            Job.Questions().Ask(
                QStringLiteral("An error was encountered while building your slideshow.  Not found: ") +
                    output,
                TMsgDlgType::mtError, mbOK);
            Result.ModalResult = mrGoBack;
        } else {
            Result.ModalResult = Result.CreationError.isEmpty() ? mrOk : mrGoBack;
        }
    } else if (mode == TBurnJobMode::EmailVideo) {
        SendEmailVideo(Job);
        Result.ModalResult = mrOk;
    } else if (IsBurnAction(action)) {
        // The box takes the place of the success text. As text stays empty, a failed burn also
        // brings no shutdown, and the user finds the message.
        if (!Result.CreationError.isEmpty()) {
            Job.Questions().Ask(
                QStringLiteral(
                    "An error was encountered while creating your slideshow disk: \r\n\r\n%1\r\n\r\n"
                    "Please ensure you inserted a blank disk and specified the correct settings.")
                    .arg(Result.CreationError),
                TMsgDlgType::mtError, mbOK);
        } else if (action == TOutputAction::BurnDVD || action == TOutputAction::BurnDVDPC) {
            text = QStringLiteral(
                       "Your slideshow DVD has been created.  Please test it in your DVD player.\r\n\r\n") +
                   again;
        } else if (action == TOutputAction::BurnVideo) {
            text =
                QStringLiteral("Your MPEG disk has been created.  Please test it in your computer.\r\n\r\n") +
                again;
        } else if (action == TOutputAction::BurnVCD) {
            text = QStringLiteral("Your %1 has been created.  Please test it in your DVD Player.\r\n\r\n")
                       .arg(GetSlideshowFormatName(Job.Request().GetSelectedSlideshowFormat(), false)) +
                   again;
        } else {
            text = QStringLiteral(
                       "Your slideshow disk has been created.  Please test it in your computer.\r\n\r\n") +
                   again;
        }
    } else {
        switch (action) {
        case TOutputAction::SaveVideo:
        case TOutputAction::SaveVideoPC: {
            const bool youTube = Job.Request().GetSelectedSlideshowFormat() == TSlideshowFormat::YouTube;
            // An AVI, WMV or MP4 file is named as what it is.
            const bool mpeg = FileMatchesExtList(output, QStringLiteral("*.mpg;*.mpeg;*.m1v;*.m2v;*.vob;"));
            text = (youTube ? QStringLiteral("Your YouTube video has been saved to: \r\n\r\n")
                    : mpeg  ? QStringLiteral("Your MPEG video file has been saved to: \r\n\r\n")
                            : QStringLiteral("Your video file has been saved to: \r\n\r\n")) +
                   output;
            Result.Link1Text =
                youTube ? QStringLiteral("View the YouTube video") : QStringLiteral("View the Video");
            Result.Link1 = output;
            Result.Link2Text = QStringLiteral("Open folder");
            Result.Link2 = selectLink(output);
            Job.Log().AddToLog(routine,
                               QStringLiteral("MPEG (%1) exists = %2")
                                   .arg(output, QFileInfo::exists(output) ? QStringLiteral("True")
                                                                          : QStringLiteral("False")));
            // The saved file is the user's now. With its name forgotten, the next MakeVideo does
            // not take it for the previous source video, and skips the clean-up it does when a
            // video name is set. The text and the links above were made from output and are not
            // affected.
            Job.Folders().SetVideoFile(QString());
            break;
        }
        case TOutputAction::SavePC: {
            // The folder the files went to; a completion without this run's files names the output.
            const QString folder =
                IncludeTrailingSlash(FileOutput.Folder.isEmpty() ? output : FileOutput.Folder);
            text = QStringLiteral("Your slideshow has been saved to the folder: \r\n\r\n") + folder;
            Result.Link1Text = QStringLiteral("View the Slideshow");
            Result.Link1 = folder + QFileInfo(Job.Host().GetViewerExePath()).fileName();
            Result.Link2Text = QStringLiteral("Open folder");
            Result.Link2 = folder;
            Job.Log().AddToLog(routine, QStringLiteral("Image slideshow created"));
            break;
        }
        case TOutputAction::SaveDVD:
        // Only one link is set here; the second keeps the empty texts that Result was reset to.
        case TOutputAction::SaveDVDPC:
            text = QStringLiteral("Your slideshow has been saved to the folder: \r\n") + output;
            Result.Link1Text = QStringLiteral("Open this folder");
            Result.Link1 = output;
            Job.Log().AddToLog(routine, QStringLiteral("Image slideshow created"));
            break;
        case TOutputAction::SavePDF:
            text = QStringLiteral("Your slideshow has been saved to: \r\n\r\n") + output;
            Result.Link1Text = QStringLiteral("Open Slideshow PDF");
            Result.Link1 = output;
            Result.Link2Text = QStringLiteral("Open folder");
            Result.Link2 = selectLink(output);
            Job.Log().AddToLog(routine, QStringLiteral("Image slideshow created"));
            break;
        case TOutputAction::SaveImages: {
            // The images' parent folder is named, not the output itself: for "/a/b/c" the text and
            // the link show "/a/b".
            const QString folder = QFileInfo(output).absolutePath();
            text = QStringLiteral("Your slideshow has been saved to a folder in: \r\n\r\n") + folder;
            Result.Link1Text = QStringLiteral("View Folder");
            Result.Link1 = folder;
            Job.Log().AddToLog(routine, QStringLiteral("Image slideshow created"));
            break;
        }
        default:
            break;
        }
    }
    // The note is only added to a text that exists. Without this test a failed burn would get a
    // text made of the note alone, and that would count as a success below.
    if (!text.isEmpty())
        text += LeftOutFramesText(Renderer.LeftOutFrames());
    Job.Log().ShowCloseButton(true);
    // Tested before the page is filled in: a shutdown leaves SuccessText empty, and the caller
    // learns of it from mrShutDown. The text has to be there too, so the machine is only shut down
    // after a success.
    if (!text.isEmpty() && Job.State().ShutdownOnCompletion) {
        Job.Log().AddToLog(routine, QStringLiteral("Requesting Shutdown"));
        Result.ModalResult = mrShutDown;
    } else if (mode == TBurnJobMode::EmailVideo || mode == TBurnJobMode::MultishowVideo ||
               mode == TBurnJobMode::MultishowProject) {
        Job.Log().AddToLog(routine, QStringLiteral("Closing dialog"));
    } else if (!text.isEmpty()) {
        Result.SuccessText = text;
        Job.Log().AddToLog(routine, QStringLiteral("Success Text: ") + text);
        Job.Log().AddToLog(routine, QStringLiteral("Link 1 Text: ") + Result.Link1Text);
        Job.Log().AddToLog(routine, QStringLiteral("Link 1: ") + Result.Link1);
        Job.Log().AddToLog(routine, QStringLiteral("Link 2 Text: ") + Result.Link2Text);
        Job.Log().AddToLog(routine, QStringLiteral("Link 2: ") + Result.Link2);
    }
    Job.Log().AddToLog(routine, QStringLiteral("End"));
}

// A DVD folder the job may write into: made, not the folder of the slideshow's own files, and
// its old DVD files replaced only when the user agrees.
bool TCreationJob::TImpl::CheckDVDFolder(const QString &folder, bool reused)
{
    // Each refusal goes the same way: a box, a summary line in the log and the end of the run as
    // an error. It returns false so that a check can return its result directly.
    const auto fail = [&](const QString &message) {
        Job.Questions().Ask(message, TMsgDlgType::mtError, mbOK);
        Log(QStringLiteral("DVD folder error: ") + message, true);
        AfterProcessing(TProcessingResult::Error);
        return false;
    };
    if (folder.isEmpty())
        return fail(QStringLiteral("No output folder was given for the DVD files"));
    // Both sides of the comparisons below are absolute and without a slash at the end, so
    // "/v/disc/" and "/v/disc" count as the same folder. The folder of a frame "/v/disc/a.jpg"
    // comes out as "/v/disc" as well.
    const QString canonicalTarget = QFileInfo(ExcludeTrailingSlash(folder)).absoluteFilePath();
    // This comes before the folder is made and before old DVD files are deleted, so a refusal
    // changes nothing on the disk.
    for (const QString &frame : Job.Request().FrameFiles()) {
        if (QFileInfo(frame).absolutePath() == canonicalTarget)
            return fail(
                QStringLiteral("The DVD files cannot be saved into the folder of the slideshow's files: %1")
                    .arg(folder));
    }
    if (!EnsureFolderExists(folder))
        return fail(QStringLiteral("Unable to create output folder for DVD files: %1").arg(folder));
    // The wizard's "Finish" has asked about the folder already: one question is enough.
    const bool confirmed =
        !Job.State().ConfirmedOutputFolder.isEmpty() &&
        QFileInfo(ExcludeTrailingSlash(Job.State().ConfirmedOutputFolder)).absoluteFilePath() ==
            canonicalTarget;
    // A VIDEO_TS entry marks a folder that already holds a DVD. The wizard's confirmation only
    // counts when it was given for this same folder; for another one the user is asked here. A
    // "No" ends the run as cancelled and not as an error, since nothing has failed.
    if (!reused && QFileInfo::exists(IncludeTrailingSlash(folder) + QStringLiteral("VIDEO_TS"))) {
        if (!confirmed &&
            Job.Questions().Ask(
                QStringLiteral("The folder %1 already holds DVD files.  Do you want to replace them?")
                    .arg(folder),
                TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes) {
            Log(QStringLiteral("DVD files kept: ") + folder, true);
            AfterProcessing(TProcessingResult::Cancelled);
            return false;
        }
        (void)DeleteDVDFolderFiles(Job, folder);
    }
    return true;
}

void TCreationJob::TImpl::Run()
{
    const TOutputAction action = Job.Request().GetOutputAction();
    const TBurnJobMode mode = Job.Request().GetMode();
    const TSlideshowFormat format = Job.Request().GetSelectedSlideshowFormat();
    const bool dvdAction = MakesDVDVideo(action);
    const QString output = Job.Request().GetOutputPath();
    QStringList segments;
    QStringList tempFiles;
    // Deletes the temporary segment files on every way out of Run, the early returns included. The
    // list is captured by reference, so the names that MakeVideo adds later are covered too.
    const auto cleanUp = qScopeGuard([&] { Job.Folders().DeleteListedFiles(tempFiles); });

    // Decided before anything else runs, because the answer rests on the DVD folder's name and the
    // output-changed flag, and both are changed by the steps below.
    const bool reuseDVD = CanReuseDVDFiles(action, mode, format, dvdAction, output);
    const TFrameConversion conversionType = ChooseFrameConversion(mode, format);
    LogOutputChoice(action, output);
    // When the user goes back, the run ends here with mrGoBack and no file has been made yet.
    if (!StretchShowToMusic(mode))
        return;

    // Cancelled belongs to the job and outlasts a run. If it stayed set, a failure in this run
    // would be reported as a cancel without its message, and the test before the burning would
    // stop the burn.
    Job.State().JobState = jsIdle;
    Job.State().Cancelled = false;

    // A MultishowCompile run needs none of the three kinds: it goes straight to the authoring of a
    // layout made before. The other modes may need two at once, as SaveVideoPC needs the video and
    // the PC files.
    const bool needVideo =
        mode != TBurnJobMode::MultishowCompile &&
        (action == TOutputAction::BurnVCD || action == TOutputAction::BurnVideo ||
         action == TOutputAction::SaveVideo || dvdAction || action == TOutputAction::SaveVideoPC);
    // The PC part of the two combined DVD actions is left out of a test run, which only opens the
    // video.
    const bool needPC = mode != TBurnJobMode::MultishowCompile &&
                        (action == TOutputAction::BurnPC || action == TOutputAction::SavePC ||
                         action == TOutputAction::SaveVideoPC ||
                         ((action == TOutputAction::BurnDVDPC || action == TOutputAction::SaveDVDPC) &&
                          !Job.State().PreviewRun));
    // The test is a range, so it relies on the order of TOutputAction: a new action placed between
    // BurnPDF and SaveImages would be taken for one of the other outputs and sent to
    // CreateFileOutput.
    const bool needOther = mode != TBurnJobMode::MultishowCompile && action >= TOutputAction::BurnPDF &&
                           action <= TOutputAction::SaveImages;
    Job.Log().LogOut(QStringLiteral("Commencing creation of slideshow"), true, true);
    Log(QStringLiteral("Required Formats: %1 %2 %3)")
            .arg(needVideo ? QStringLiteral("Video") : QString(), needPC ? QStringLiteral("PC") : QString(),
                 needOther ? QStringLiteral("Other") : QString()));

    // Made before the video, so a failure here shows up before any time is spent on a conversion.
    // CreateFileOutput is only called when one of the two kinds is needed.
    if ((needPC || needOther) && !CreateFileOutput(Job, needOther, FileOutput)) {
        Log(QStringLiteral("Slideshow creation error"), true);
        Job.Folders().GeneratedFiles().clear();
        AfterProcessing(TProcessingResult::Error);
        return;
    }

    // Finished DVD files make the video unnecessary, so MakeVideo is skipped although needVideo is
    // true.
    if (reuseDVD) {
        Log(QStringLiteral("Using previously generated DVD files: ") + Job.Folders().DVDFilesFolder, true);
    } else if (needVideo && !MakeVideo(action, mode, conversionType, output, segments, tempFiles)) {
        return;
    }

    // The size is logged in units of 1048576 bytes with three decimals: a file of 52428800 bytes
    // appears as 50.000. The conversion to double keeps the fraction.
    if (needVideo && !Job.Folders().GetVideoFile().isEmpty())
        Log(QStringLiteral("FileSize(%1): %2")
                .arg(Job.Folders().GetVideoFile())
                .arg(double(QFileInfo(Job.Folders().GetVideoFile()).size()) / 1048576.0, 0, 'f', 3));
    // From here on CancelPressed no longer asks. The DVD files are authored while the job is idle,
    // so a Cancel during that time goes to its last branch, which cancels the job at once and
    // closes the dialog.
    Job.State().JobState = jsIdle;

    // A test run ends before the DVD files, the space check and the burning, whatever the action
    // is.
    if (Job.State().PreviewRun) {
        FinishPreview(needOther);
        return;
    }
    // For these actions the files made so far are the whole result, so the completion follows
    // directly.
    if (action == TOutputAction::SaveVideo || action == TOutputAction::SaveVideoPC ||
        action == TOutputAction::SavePC || action == TOutputAction::SavePDF ||
        action == TOutputAction::SaveImages) {
        CallCreationFinished(QString());
        return;
    }

    QString dvdFolder;
    if (reuseDVD) {
        // AuthorDVDFiles sets this for itself; a run that uses finished files does not pass
        // through it. CheckDVDFolder is left out as well, since it offers to delete just the files
        // that are wanted here.
        Job.State().KeepBurnLog = true;
        dvdFolder = Job.Folders().DVDFilesFolder;
    } else if (dvdAction && !AuthorDVDFiles(action, mode, conversionType, dvdFolder)) {
        return;
    }

    // The timer was started by AuthorDVDFiles. It has to be stopped here for a check that went
    // well, because only a failed one has already stopped it through AfterProcessing.
    const bool spaceOK = CheckDiscSpace(action, dvdFolder);
    Job.Log().StopDVDStatusTimer();
    if (!spaceOK)
        return;
    // The saved DVDs pass the space check above without a question: CheckDiscSpace leaves their
    // size at 0.
    if (action == TOutputAction::SaveDVD || action == TOutputAction::SaveDVDPC) {
        Log(QStringLiteral("Created files, calling Finish"));
        CallCreationFinished(QString());
        return;
    }
    // A Cancel that closes the wizard may come while the disc's space is looked at: nothing is burnt.
    if (Job.State().Cancelled) {
        AfterProcessing(TProcessingResult::Cancelled);
        return;
    }
    Job.Log().EnableBufferDisplay(true);
    CallCreationFinished(Burner->StartBurning(Job));
}

bool TCreationJob::TImpl::CanReuseDVDFiles(TOutputAction action, TBurnJobMode mode, TSlideshowFormat format,
                                           bool dvdAction, const QString &output)
{
    // Reuse of DVD files: the same settings authored them before into the folder this run uses.
    const QString previousDVD = IncludeTrailingSlash(Job.Folders().DVDFilesFolder);
    // All the conditions have to hold. A saved DVD also needs the old files to lie in the output
    // folder itself, while a burn can read them from anywhere. The test for an empty folder name
    // stands before the search for VIDEO_TS.IFO, which would otherwise look in a path that is not
    // the job's.
    return (mode == TBurnJobMode::Project || mode == TBurnJobMode::SingleVideo) && dvdAction &&
           action != TOutputAction::SaveDVDPC && IsDVDDiscFormat(format) && !Job.State().PreviewRun &&
           !Job.Folders().GetOutputChanged() && !Job.Folders().DVDFilesFolder.isEmpty() &&
           QFileInfo::exists(previousDVD + QStringLiteral("VIDEO_TS/VIDEO_TS.IFO")) &&
           (action != TOutputAction::SaveDVD ||
            QFileInfo(previousDVD) == QFileInfo(IncludeTrailingSlash(output)));
}

TFrameConversion TCreationJob::TImpl::ChooseFrameConversion(TBurnJobMode mode, TSlideshowFormat format)
{
    // Segments are only needed when both request tests below hold. A project for a DVD format then
    // gets one title for each segment (logged as 1). The same project in a test run needs one file
    // that a player can open, so its segments are joined (logged as 2).
    TFrameConversion conversionType = TFrameConversion::SingleFile;
    if (Job.Request().VideoAfterImage() && Job.Request().UseVideoSoundtrack())
        conversionType = (mode == TBurnJobMode::Project && IsDVDDiscFormat(format) && !Job.State().PreviewRun)
                             ? TFrameConversion::SegmentTitles
                             : TFrameConversion::JoinedSegments;
    Job.Log().AddToLog(QStringLiteral("CreateSS"),
                       QStringLiteral("Frame Conversion Type: %1").arg(static_cast<int>(conversionType)),
                       conversionType != TFrameConversion::SingleFile);
    return conversionType;
}

void TCreationJob::TImpl::LogOutputChoice(TOutputAction action, const QString &output)
{
    // A test run is asked about first, because its action is still a burn or a save and would
    // otherwise be logged as one.
    if (Job.State().PreviewRun)
        Log(QStringLiteral("Output: Preview (%1)").arg(Job.Request().GetOutputActionName()), true);
    else if (IsBurnAction(action))
        Log(QStringLiteral("Output: %1 (%2)")
                .arg(Job.Request().GetOutputActionName(), Burner->BurnerListText()),
            true);
    else if (IsSaveAction(action))
        Log(QStringLiteral("Output: %1 (%2)").arg(Job.Request().GetOutputActionName(), output), true);
    else
        Log(QStringLiteral("Output: UNKNOWN (%1)").arg(Job.Request().GetOutputActionName()), true);
}

bool TCreationJob::TImpl::StretchShowToMusic(TBurnJobMode mode)
{
    // Every output that plays the slideshow's pictures to its music is stretched the same way: a disc,
    // a video file of any kind (also the YouTube and the e-mailed video) and a multi-slideshow title.
    const bool showToMusic = mode == TBurnJobMode::Project || mode == TBurnJobMode::EmailVideo ||
                             mode == TBurnJobMode::YouTubeVideo || mode == TBurnJobMode::MultishowProject;
    // The job remembers that it was stretched, so a second run, for instance for another disc,
    // neither asks nor calculates again.
    if (showToMusic && !Job.Request().Stretched() &&
        Job.Request().GetProject().MusicPlayback == TMusicPlaybackMode::Stretch) {
        Job.Log().LogOut(QStringLiteral("Stretching slideshow to match music"), true, true);
        // Music too short for stretching leaves the length unset and the slideshow as it is.
        TStretchResult stretched;
        // Works from the original frame times and the unstretched length, so the result does not
        // depend on times that are already set. A false means that the user wants to go back; a
        // MultishowProject run is not asked.
        if (!StretchSlideshowToMatchAudio(
                {.FrameFiles = Job.Request().FrameFiles(),
                 .OriginalTimes = Job.Request().OriginalFrameTimes(),
                 .DefaultDelay = Job.Request().GetProject().DefaultDelay,
                 .SlideshowLength = Job.Estimates().GetUnstretchedDisplayTime(),
                 .MusicFiles = Job.Request().MusicFiles(),
                 .Ask = mode != TBurnJobMode::MultishowProject,
                 .AllowCancel = true},
                stretched, Job.Questions(),
                [this](const QString &routine, const QString &text) { Job.Log().AddToLog(routine, text); })) {
            Result.ModalResult = mrGoBack;
            return false;
        }
        // The new times and the new total belong together: MakeVideo passes the total to the
        // renderer as the slideshow's length. When the length is left unset, the job is not marked
        // as stretched, and a later run tries again.
        if (stretched.NewLength >= 0) {
            Job.Request().FrameTimes() = stretched.NewTimes;
            Job.Estimates().SetTotalDisplayTime(stretched.NewLength);
            Job.Request().SetStretched(true);
        }
    }
    return true;
}

// Leaves the finished video under the folders' video file name or, for SegmentTitles, as several
// files in segments with their DVD titles in Titles. Names added to tempFiles are deleted when Run
// returns. Before it returns false it has ended the run through AfterProcessing.
bool TCreationJob::TImpl::MakeVideo(TOutputAction action, TBurnJobMode mode, TFrameConversion conversionType,
                                    const QString &output, QStringList &segments, QStringList &tempFiles)
{
    try {
        // An earlier video can be used again, but not for SegmentTitles, which has no single file,
        // and not for a real SaveVideo run, whose video has to be written to the user's own file.
        if (Job.Folders().HasValidVideoFile() && !Job.Request().IsSpecialMode() &&
            conversionType != TFrameConversion::SegmentTitles &&
            !(action == TOutputAction::SaveVideo && !Job.State().PreviewRun)) {
            Log(QStringLiteral("Using previous video source file: ") + Job.Folders().GetVideoFile(), true);
        } else {
            Job.Estimates().AddDiskSpaceCheck2Log();
            // Comes before the new target is named and set, so that it clears what an earlier run
            // has left.
            if (!Job.Folders().GetVideoFile().isEmpty())
                (void)Job.Folders().DeleteAllTemporaryFiles(true, false);
            QString target;
            // A video that goes onto a disc or opens in a player is named as what it holds.
            const QString ext = GetOutputFileExt(Job.Request().GetSelectedSlideshowFormat());
            // The order matters. The test run stands before the save actions, so that a test
            // writes a temporary file and not the user's output. BurnVideo stands before the test
            // run, so its video carries the slideshow's name in both cases.
            if (conversionType == TFrameConversion::SegmentTitles)
                target.clear();
            else if (action == TOutputAction::BurnVideo)
                target = Job.Folders().GenerateKVTTempFile(
                    SlideshowFileName(Job.Request().GetSlideshowName()) + ext, false, true);
            else if (Job.State().PreviewRun)
                target = Job.Folders().GenerateKVTTempFile(QStringLiteral("Preview") + ext, true);
            else if (action == TOutputAction::SaveVideo || action == TOutputAction::SaveVideoPC)
                target = output;
            else
                target = Job.Folders().GenerateKVTTempMPEGFile();
            Job.Folders().SetVideoFile(target);
            // From here until the conversion ends, CancelPressed asks the user and then stops the
            // renderer. The two segment states set further down are treated in the same way.
            Job.State().JobState = jsConverting;
            // Compared with the count after the conversion: if it has not changed, the renderer
            // has failed without a message, and one has to be shown here.
            const std::uint64_t boxesBefore = MessageBoxesShown();
            bool ok = false;
            QString titles;
            if (mode == TBurnJobMode::SingleVideo || mode == TBurnJobMode::MultishowVideo) {
                Log(QStringLiteral("Calling ConvertSingleVideoFile: ") + target);
                // value(0) gives an empty name when there is no music, where at(0) would need an
                // entry to exist.
                ok = Renderer.ConvertSingleVideoFile(target, Job.Request().MusicFiles().value(0), false);
            } else if (conversionType == TFrameConversion::SingleFile) {
                Log(QStringLiteral("Calling ConvertToVideoFile: ") + target);
                ok = Renderer.ConvertToVideoFile(
                    target,
                    {.MusicFiles = &Job.Request().MusicFiles(),
                     .UseVideoSoundtracks = Job.Request().UseVideoSoundtrack(),
                     .SlideshowLength = Job.Estimates().GetTotalDisplayTime(),
                     .LoopMusic = Job.Request().GetProject().MusicPlayback == TMusicPlaybackMode::Loop});
            } else {
                // Up to two conversions follow. The first makes one video for each segment; for
                // JoinedSegments the second puts them together into target, which gets their names
                // one to a line. The joining is skipped when the first has failed.
                Job.State().JobState = jsListingSegments;
                Log(QStringLiteral("Calling CreateListOfVideos"));
                ok = Renderer.ConvertToMultipleVideoFiles(
                    segments, tempFiles, conversionType == TFrameConversion::SegmentTitles, titles);
                if (ok && conversionType == TFrameConversion::JoinedSegments) {
                    Job.State().CurrentFrameIndex = -1;
                    Job.State().JobState = jsJoiningSegments;
                    ok = Renderer.ConvertToVideoFile(
                        target, {.SlideshowLength = Job.Estimates().GetTotalDisplayTime(),
                                 .SingleVideo = true,
                                 .SourceVideos = segments.join(QStringLiteral("\r\n"))});
                }
                Titles = titles;
            }
            // A failure the renderer has shown its box for needs no second one.
            if (!ok && MessageBoxesShown() != boxesBefore) {
                Log(QStringLiteral("Slideshow creation error"), true);
                AfterProcessing(Job.State().Cancelled ? TProcessingResult::Cancelled
                                                      : TProcessingResult::Error);
                return false;
            }
            // Thrown to reach the handler just below, so that a silent failure gets the same box,
            // log line and ending as an exception from the renderer. After a cancel the handler
            // leaves the box out.
            if (!ok)
                throw EError(QStringLiteral("An unexpected error was encountered creating your slideshow.  "
                                            "Forward your log file to Morvik Support for assistance."));
        }
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        if (!Job.State().Cancelled)
            Job.Questions().Ask(message, TMsgDlgType::mtError, mbOK);
        Log(QStringLiteral("Unexpected error: ") + message, true);
        // A stop the user asked for ends as cancelled, not as an error.
        AfterProcessing(Job.State().Cancelled ? TProcessingResult::Cancelled : TProcessingResult::Error);
        return false;
    }
    return true;
}

void TCreationJob::TImpl::FinishPreview(bool needOther)
{
    const bool truncated = Renderer.PreviewTruncated();
    if (!truncated)
        Job.Folders().SetOutputChanged(false);
    if (Job.GetPreviewLengthLimit() > 0)
        Job.Estimates().CalculateTotals(-1);
    // The target has to be read before the video's name is cleared below, because for most actions
    // it is that name. After a cancel it stays empty, and the caller has nothing to open.
    if (!Job.State().Cancelled) {
        Result.PreviewTarget = PreviewTarget(needOther);
        Log(QStringLiteral("Launching Preview: ") + Result.PreviewTarget);
    }
    // A video cut short is shown, but it is no video of the slideshow: "Finish" makes the whole one.
    if (truncated)
        Job.Folders().SetVideoFile(QString());
    AfterProcessing(TProcessingResult::OK);
}

// Writes the XML description that suits the job and has CreateDVDFiles build the DVD from it. The
// folder is handed back in dvdFolder for the space check. A MultishowCompile run writes no XML: it
// uses the one already named in the folders.
bool TCreationJob::TImpl::AuthorDVDFiles(TOutputAction action, TBurnJobMode mode,
                                         TFrameConversion conversionType, QString &dvdFolder)
{
    // Set at the start and taken back below when the authoring fails, so that only a finished DVD
    // can be used again.
    Job.Folders().SetOutputChanged(false);
    Job.State().KeepBurnLog = true;
    // Task 3 shows from its start, then on the status timer's ticks.
    Job.Log().ShowBuildDVDStatus();
    Job.Log().StartDVDStatusTimer();
    // A multi-slideshow disc's layout was written for its folder, which the compile keeps.
    const bool layoutFolder =
        mode == TBurnJobMode::MultishowCompile && !Job.Folders().DVDFilesFolder.isEmpty();
    // The DVD files made last go first, when they are the job's own; a folder the user saved
    // them to is only forgotten.
    if (!layoutFolder) {
        if (Job.Folders().IsJobWorkFile(Job.Folders().DVDFilesFolder))
            DeleteDVDVideoFiles(Job);
        Job.Folders().DVDFilesFolder.clear();
    }
    try {
        dvdFolder = layoutFolder ? Job.Folders().DVDFilesFolder : Job.Folders().GetDVDFilesFolder();
    } catch (const std::exception &e) {
        Job.Questions().Ask(QString::fromUtf8(e.what()), TMsgDlgType::mtError, mbOK);
        Log(QStringLiteral("Unexpected error: ") + QString::fromUtf8(e.what()), true);
        AfterProcessing(TProcessingResult::Error);
        return false;
    }
    if (!CheckDVDFolder(dvdFolder, false))
        return false;
    bool made = false;
    QString failure;
    // Three descriptions are possible, tried in this order: the titles of separate segments, a
    // slideshow behind a menu, and a single title. A DVD of segment titles therefore gets no menu,
    // even when a menu source is set.
    if (mode != TBurnJobMode::MultishowCompile) {
        Job.Folders().DVDAuthorXMLFile = Job.Folders().GetTempFolder() + QStringLiteral("_kv_dvd.xml");
        bool written = false;
        try {
            if (conversionType == TFrameConversion::SegmentTitles && !Titles.isEmpty())
                written = CreateDVDAuthorXMLFile(Job, {.XMLFile = Job.Folders().DVDAuthorXMLFile,
                                                       .DestFolder = dvdFolder,
                                                       .Titles = Titles,
                                                       .MenuVobFile = {},
                                                       .MenuButtons = {},
                                                       .TitleTVFormat = Job.Request().GetTVFormat(),
                                                       .MenuTVFormat = Job.Request().GetTVFormat()});
            else if (DVDMenu)
                written = CreateMenuDVDAuthorXMLFile(dvdFolder);
            else
                written = CreateSingleTitleDVDAuthorXMLFile(
                    Job, Job.Folders().DVDAuthorXMLFile, dvdFolder, Job.Folders().GetVideoFile(),
                    GenerateDVDChapterList(Job, 0, -1), Job.Request().GetTVFormat(),
                    Job.Request().GetProject().LoopSlideshow);
        } catch (const std::exception &e) {
            Log(QString::fromUtf8(e.what()), true);
        }
        // A failed or interrupted writing clears the name. CreateDVDFiles is then skipped, made
        // stays false, and the failure is reported in the same place as a failure of dvdauthor.
        if (!written)
            Job.Folders().DVDAuthorXMLFile.clear();
    }
    if (!Job.Folders().DVDAuthorXMLFile.isEmpty())
        made = CreateDVDFiles(Job, dvdFolder, Job.Folders().DVDAuthorXMLFile, Job.Request().GetTVFormat(),
                              failure);
    if (!made) {
        // A missing dvdauthor has had its own message; a known cause is named.
        if (!Job.State().Cancelled && !failure.isEmpty())
            Job.Questions().Ask(failure, TMsgDlgType::mtError, mbOK);
        else if (!Job.State().Cancelled && DVDAuthorAvailable())
            Job.Questions().Ask(ConversionErrorText(), TMsgDlgType::mtInformation, mbOK);
        Log(QStringLiteral("XML creation error: ") + Job.Folders().DVDAuthorXMLFile, true);
        Job.Folders().SetOutputChanged(true);
        AfterProcessing(Job.State().Cancelled ? TProcessingResult::Cancelled : TProcessingResult::Error);
        return false;
    }
    // Remembers the folder for CanReuseDVDFiles in a later run. SaveDVDPC is not listed, and that
    // method refuses it as well.
    if (action == TOutputAction::BurnDVD || action == TOutputAction::BurnDVDPC ||
        action == TOutputAction::SaveDVD)
        Job.Folders().DVDFilesFolder = dvdFolder;
    return true;
}

bool TCreationJob::TImpl::CheckDiscSpace(TOutputAction action, const QString &dvdFolder)
{
    // Stays 0 for the save actions, which write to no disc, and then nothing is compared. The
    // sizes are in bytes; BurnDVDPC adds both parts, so DVD files of 3000000000 and extra files of
    // 500000000 need 3500000000.
    std::int64_t size = 0;
    try {
        if (action == TOutputAction::BurnVCD || action == TOutputAction::BurnVideo)
            size = QFileInfo(Job.Folders().GetVideoFile()).size();
        else if (action == TOutputAction::BurnPC || action == TOutputAction::BurnPDF ||
                 action == TOutputAction::BurnImages)
            size = Job.Folders().ExtraFilesSize;
        else if (action == TOutputAction::BurnDVD)
            size = GetSizeOfDVDVideoFiles(Job, dvdFolder);
        else if (action == TOutputAction::BurnDVDPC)
            size = GetSizeOfDVDVideoFiles(Job, dvdFolder) + Job.Folders().ExtraFilesSize;
    } catch (const std::exception &e) {
        Log(QStringLiteral("Unexpected error: ") + QString::fromUtf8(e.what()), true);
        AfterProcessing(TProcessingResult::Error);
        return false;
    }
    if (size > 0) {
        // A burner that cannot tell the free space gives a negative number, and the burn goes on
        // without the check. When CheckSpaceOnDisk refuses, the run ends as cancelled.
        const std::int64_t free = Burner->DiscFreeBytes();
        if (free >= 0 && !Job.Estimates().CheckSpaceOnDisk(free, size)) {
            AfterProcessing(TProcessingResult::Cancelled);
            return false;
        }
    }
    return true;
}

// Decides by the job's state what a Cancel means: a conversion and a burn are stopped only after a
// question, anything else at once. It returns mrNone while the dialog is to stay open and mrCancel
// when it is to close.
int TCreationJob::TImpl::CancelPressed()
{
    Result.ModalResult = mrNone;
    const TBurnJobMode mode = Job.Request().GetMode();
    const std::uint8_t state = Job.State().JobState;
    if (state == jsConverting || state == jsListingSegments || state == jsJoiningSegments) {
        // The bar changes its state while the question is open and goes back to 1 when the user
        // decides to go on.
        Job.Log().SetProgressBarState(3);
        if (Job.Questions().Ask(
                QStringLiteral("Are you sure you want to cancel generation of your slideshow?"),
                TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes) {
            // The cancel is recorded before the renderer is stopped. When the conversion then
            // returns, MakeVideo reads the job's Cancelled flag to tell a stop from an error.
            Job.LogCancel(QStringLiteral("CONVERSION CANCELED!"));
            Renderer.StopConversion();
        } else {
            Job.Log().SetProgressBarState(1);
        }
    } else if (state == jsErasing || state == jsBurning) {
        if (!Job.State().CanCancel) {
            Job.Log().Beep();
            Job.Log().LogOut(QStringLiteral("Unable to cancel..."), false, true);
        } else {
            Job.Log().SetProgressBarState(3);
            if (Job.Questions().Ask(
                    QStringLiteral("Are you sure you want to cancel burning of your slideshow?"),
                    TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes) {
                Job.LogCancel(QStringLiteral("BURNING CANCELED!"));
                // The burner is stopped before the DVD files it may be reading are deleted. Ending
                // the run here also means that the completion, which comes when StartBurning
                // returns, finds it cancelled already and does not end it a second time.
                Burner->Cancel();
                AfterProcessing(TProcessingResult::Cancelled);
                DeleteDVDVideoFiles(Job);
            } else {
                Job.Log().SetProgressBarState(1);
            }
        }
    } else {
        // A running dvdauthor sees the job cancelled and is stopped at once.
        Job.LogCancel(QStringLiteral("Canceled dialog"));
        Result.ModalResult = mrCancel;
    }
    if (mode == TBurnJobMode::MultishowVideo || mode == TBurnJobMode::MultishowProject ||
        mode == TBurnJobMode::MultishowCompile) {
        Job.LogCancel(QStringLiteral("Canceled dialog"));
        Result.ModalResult = mrCancel;
    }
    return Result.ModalResult;
}

TCreationJob::TCreationJob(TBurnDiskJob &job, TVideoRenderer &renderer, TJobBurner *burner)
    : d(std::make_unique<TImpl>(job, renderer, burner))
{}

// Defined here because the unique_ptr needs the complete TImpl to delete it, and only this place
// knows it.
TCreationJob::~TCreationJob() = default;

// Has to be called before Run, which reads the pointer when it authors the DVD. The menu source
// has to live until that run has ended.
void TCreationJob::SetDVDMenu(TDVDMenuSource *menu)
{
    d->DVDMenu = menu;
}

TCreationResult TCreationJob::Run()
{
    // Result and the renderer's list of left-out frames are emptied first, so that the completion
    // page only speaks of this run. The scope object has a name so that it lasts until the return;
    // a nameless one would be gone before the run starts.
    d->Result = TCreationResult();
    d->Renderer.ClearLeftOutFrames();
    TBurnWizardScope scope(&d->Job);
    d->Run();
    return d->Result;
}

// Brings a job to its completion without a run of its own. Unlike Run it keeps the renderer's list
// of left-out frames, so the page can still name those of the run before.
TCreationResult TCreationJob::CallCreationFinished(const QString &error)
{
    d->Result = TCreationResult();
    TBurnWizardScope scope(&d->Job);
    d->CallCreationFinished(error);
    return d->Result;
}

// Works on the same Result as a run that is still going on, so the modal result set here is also
// seen by that run.
int TCreationJob::btnCancel4Click()
{
    return d->CancelPressed();
}

} // namespace vtl
