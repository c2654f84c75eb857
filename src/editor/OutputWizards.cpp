/*
 * Leads the user from a menu action to a modal wizard and handles what follows when it closes.
 * BurnSlideshow and BurnSingleVideo copy what the wizard needs out of the session and settings
 * into a TBurnWizardSetup, have the host make the wizard, prepare it, then run it; ShowMultishow
 * runs its wizard without a setup. In these three a result of mrPowerOffWhenDone leads to
 * ShutdownAfterBurn, which puts a changed project on disk before it asks for the power-off.
 * Session, host and power control are shared references, and the dialogs block, so each path runs
 * from top to bottom in one call.
 */
#include "editor/OutputWizards.h"

#include "editor/PowerOff.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "output/BurnDiskJob.h"
#include "output/BurnRequest.h"
#include "platform/Dialogs.h"
#include "utility/FileRoutine.h"
#include "utility/ThumbnailLayout.h"

#include <QFileInfo>
#include <algorithm>

namespace vtl {

// Descriptions and pattern lists alternate, split by "|", with ";" between the patterns of one
// list. Some types, such as *.wmv and *.3gp, appear in the first, combined entry only. A type
// added here whose conversion makes a copy belongs in ConvertedVideoTypes too, or that copy stays
// on disk after the burn.
const QString SupportedVideoFilter = QStringLiteral(
    "Supported Video "
    "Formats|*.avi;*.flic;*.fli;*.flc;*.mpg;*.mpeg;*.mpe;*.m1v;*.m2v;*.wmv;*.flv;*.mov;*.qt;*.mp4;*.rm;"
    "*.m2ts;*.mts;*.mod;*.3gp;|Windows Audio Video Interleaved (*.avi)|*.avi|Autodesk FLIC/FLIC-Pro "
    "(*.flic;*.flc)|*.flic;*.fli;*.flc|Moving Pictures Expert Group "
    "(*.mpg;*.mpeg)|*.mpg;*.mpeg;*.mpe;*.m1v;*.m2v;*.mod|MPEG4 Video (*.mp4)|*.mp4|QuickTime Movie "
    "(*.mov)|*.mov;*.qt|Flash Video (*.flv)|*.flv|Real Media (*.rm)|*.rm");

namespace {

// The usage tip that asks about a slideshow without music.
constexpr int MissingMusicWarning = 5;
// The output cannot crop more than this.
constexpr int MaxOutputAutoCrop = 90;
// Converted copies of these types are work files, deleted once the single-video burn is over.
const QString ConvertedVideoTypes = QStringLiteral("*.flv;*.mov;*.qt;*.mp4;*.rm;*.m2ts;*.mts;*.mod;*.3gp;");

// Only the last extension goes: "/shows/Trip.2.vtl" gives "Trip.2".
QString WithoutFolderAndExt(const QString &file)
{
    return QFileInfo(file).completeBaseName();
}

} // namespace

// The three objects are kept by reference and must outlive this one.
TOutputWizards::TOutputWizards(TMainSession &session, TOutputWizardHost &host, TComputerPower &power)
    : FSession(session)
    , FHost(host)
    , FPower(power)
{}

TOutputWizards::~TOutputWizards() = default;

// The session passed in is not used; the burn runs on the one given to the constructor.
void TOutputWizards::Execute(TMainSession &)
{
    BurnSlideshow(TSlideshowOutput::Project);
}

void TOutputWizards::BurnSlideshow(TSlideshowOutput output)
{
    const QString routine = QStringLiteral("BurnSlideshow");
    // Comes before anything is read from the session, so that whatever it changes there is in the
    // frame count and in the setup.
    FSession.View().CheckImageChanges();
    const int count = FSession.GetFrameCount();
    if (count == 0) {
        FSession.View().Ask(
            QStringLiteral("You have not selected any images.  Please click the \"Add Images\" button to "
                           "choose some images to add to your slideshow."),
            TMsgDlgType::mtInformation, mbOK);
        return;
    }
    TVtlProject &project = FSession.Project();
    // The setting alone is not enough: without a video in the show there is no sound, and the
    // music question is still due.
    const bool soundtrack = project.UseVideoSoundTrack && FSession.HasVideos();
    if (FSession.MusicList().isEmpty() && !soundtrack) {
        // A reference into the settings, so clearing it below turns the question off for later
        // burns as well.
        bool &enabled = FSession.Settings().TipEnabled[MissingMusicWarning];
        if (enabled) {
            bool dontShow = false;
            TMessageCheckOptions question;
            question.Caption = QStringLiteral("Slideshow Music");
            question.Text =
                QStringLiteral("You have not specified any music.  Are you sure you want to continue?");
            question.Type = TMsgDlgType::mtConfirmation;
            question.Buttons = mbYes | mbNo;
            question.DefaultResult = mrYes;
            const int answer = FSession.View().AskDontShowAgain(question, dontShow);
            // Stored before the answer is looked at: "don't show again" holds even when the user
            // cancels this burn.
            if (dontShow)
                enabled = false;
            if (answer != mrYes) {
                FSession.AddToSlideshowLog(routine, QStringLiteral("No music: cancelled"));
                return;
            }
        }
    }
    // A show that is one video with its own sound needs no slideshow made from it, so the video's
    // file goes straight to the single-video wizard.
    if (count == 1 && project.UseVideoSoundTrack && FSession.IsFrameVideo(0)) {
        BurnSingleVideo(FSession.GetFrameFilename(0));
        return;
    }

    TBurnWizardSetup setup;
    const QString &projectFile = FSession.Files().ProjectFileName();
    switch (output) {
    case TSlideshowOutput::EmailVideo:
        setup.Mode = TBurnJobMode::EmailVideo;
        setup.Caption = QStringLiteral("Create Email Video for ") + projectFile;
        break;
    case TSlideshowOutput::YouTubeVideo:
        setup.Mode = TBurnJobMode::YouTubeVideo;
        setup.Caption = QStringLiteral("Create YouTube Video for ") + projectFile;
        break;
    case TSlideshowOutput::PDF:
        setup.Mode = TBurnJobMode::PDF;
        setup.Caption = QStringLiteral("Create PDF File for ") + projectFile;
        break;
    case TSlideshowOutput::Project:
        setup.Mode = TBurnJobMode::Project;
        setup.Caption = QStringLiteral("Burning project: ") + projectFile;
        break;
    }
    // The limit is written to the open project itself, and before setup.Project copies it: 95
    // becomes 90, 40 stays 40.
    project.AutoCropPercent = std::min(project.AutoCropPercent, MaxOutputAutoCrop);
    setup.Quality = AppSettings().BurnDefaults.SlideshowOutputQuality;
    setup.Chapters = FSession.ChapterList();
    setup.Music = FSession.MusicList();
    // A pointer to the session's own records, while the lists and the project are copies. The
    // session must therefore keep these records alive while the wizard runs.
    setup.FrameRecords = &FSession.FrameRecords();
    setup.Frames = FSession.FrameList().Items();
    setup.Project = project;
    setup.SlideshowName = WithoutFolderAndExt(projectFile);
    FSession.AddToSlideshowLog(routine, setup.Caption);

    // Declared after setup, so the wizard is destroyed first and never outlives the data it was
    // prepared with.
    const std::unique_ptr<TBurnWizardDialog> wizard = FHost.CreateBurnWizard();
    if (!wizard || !wizard->PrepareDialog(setup))
        return;
    // Remembered because the window's state may differ once the wizard closes; it is put back only
    // if it does, and not on the power-off path.
    const int state = FHost.GetWindowState();
    const int result = wizard->ShowModal();
    if (result == mrPowerOffWhenDone)
        ShutdownAfterBurn();
    else if (FHost.GetWindowState() != state)
        FHost.SetWindowState(state);
}

void TOutputWizards::BurnSingleVideo(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    FSession.AddToSlideshowLog(QStringLiteral("BurnSingleVideo"), fileName);
    // Frames, music, chapters and project keep their defaults here: SourceVideo is the wizard's
    // whole input.
    TBurnWizardSetup setup;
    setup.Mode = TBurnJobMode::SingleVideo;
    setup.Caption = QStringLiteral("Burn single video: ") + fileName;
    setup.Quality = AppSettings().BurnDefaults.SlideshowOutputQuality;
    setup.SourceVideo = fileName;
    setup.SlideshowName = WithoutFolderAndExt(fileName);
    const std::unique_ptr<TBurnWizardDialog> wizard = FHost.CreateBurnWizard();
    if (!wizard)
        return;
    // Unlike PrepareDialog this reports no result, so the wizard is shown in every case.
    wizard->PrepareDialog_SingleVideo(setup);
    if (wizard->ShowModal() == mrPowerOffWhenDone)
        ShutdownAfterBurn();
}

void TOutputWizards::ShowMultishow(const QString &fileName)
{
    FSession.View().CheckImageChanges();
    // Asked only when there are frames; a false answer leaves before the settings or the open
    // project are touched.
    if (FSession.GetFrameCount() > 0 && !FSession.Files().PromptToSaveProject(false))
        return;
    // An empty name leaves the multi-slideshow project set earlier as the active one.
    if (!fileName.isEmpty())
        AppSettings().ActiveMultishowProject = fileName;
    QString open;
    {
        // The inner block destroys the wizard before another project is loaded; the name to open
        // is copied out first.
        const std::unique_ptr<TMultiShowDialog> wizard = FHost.CreateMultiShow();
        if (!wizard)
            return;
        if (wizard->ShowModal() == mrPowerOffWhenDone)
            ShutdownAfterBurn();
        open = wizard->ProjectToOpen();
    }
    if (!open.isEmpty())
        FSession.Files().LoadProjectFile(open, false, false);
}

void TOutputWizards::ShutdownAfterBurn()
{
    const QString routine = QStringLiteral("ShutdownAfterBurn");
    FSession.AddToSlideshowLog(routine, QStringLiteral("Start"));
    if (FSession.Files().ProjectChanged()) {
        // The computer only goes off with the user's work on disk.
        if (!FSession.Files().SaveProject(false, false) || FSession.Files().ProjectChanged()) {
            // Also reached when saving reports success but the project still counts as changed.
            FSession.AddToSlideshowLog(routine, QStringLiteral("Project not saved: no power-off"));
            FSession.View().Ask(
                QStringLiteral("Your slideshow has not been saved, so the computer will not be shut "
                               "down."),
                TMsgDlgType::mtWarning, mbOK);
            return;
        }
    }
    QString error;
    if (!ShutdownComputer(error)) {
        FSession.AddToSlideshowLog(routine, QStringLiteral("Power-off refused: ") + error);
        FSession.View().Ask(QStringLiteral("The computer could not be shut down:\r\n\r\n") + error,
                            TMsgDlgType::mtWarning, mbOK);
    }
    // Reached after an accepted and a refused power-off alike; only the unsaved project above
    // returns earlier.
    FSession.View().CloseWindow();
}

bool TOutputWizards::ShutdownComputer(QString &error)
{
    // With TLogindPower this blocks until the login manager answers, for up to 120000 ms, which is
    // two minutes.
    return FPower.PowerOff(error);
}

void TOutputWizards::actEmailSlideshowExecute()
{
    FSession.ShowUsageTip(
        7,
        QStringLiteral("This function generates a video of your slideshow and opens it in an "
                       "e-mail for sending.  It is not recommended for large projects as it "
                       "will take a long time to send."),
        QStringLiteral("E-mailing of Slideshows"));
    BurnSlideshow(TSlideshowOutput::EmailVideo);
}

void TOutputWizards::actBurnVideoFileExecute()
{
    FSession.ShowUsageTip(
        22,
        QStringLiteral("This function allows you to create a DVD or VCD disc from a single video file (most "
                       "common video formats are supported).  NOTE: To export the current image or video "
                       "selection to CD/DVD, use the function \"File > Create Slideshow Disc\" instead."),
        QStringLiteral("Burn Single Video to Disc"));
    // A reference to the setting: both the fallback folder and the folder of the chosen video are
    // remembered for the next call.
    QString &folder = FSession.Settings().FDefaultVideoFolder;
    if (folder.isEmpty() || !SafeDirectoryExists(folder))
        folder = GetMyVideosFolder();
    TFileDialogRequest request;
    request.Title = QStringLiteral("Select a Video");
    request.InitialFolder = folder;
    request.Filter = SupportedVideoFilter;
    QString chosen;
    if (!FSession.Dialogs().ExecuteOpenDialog(request, chosen) || chosen.isEmpty())
        return;
    // Stored before the conversion, so the folder is remembered even if that fails; a cancelled
    // dialog has already returned and changes nothing here.
    folder = IncludeTrailingSlash(QFileInfo(chosen).absolutePath());
    // The conversion may replace the name in file; chosen keeps the user's own, and comparing the
    // two later tells whether a copy was made.
    QString file = chosen;
    if (!FHost.ConvertVideoIfNeeded(file))
        return;
    // Returns only once the wizard has closed, so the copy is still there while it runs. A chosen
    // clip.mov converted to another file then has that file deleted; an unconverted one leaves
    // both names equal and nothing is deleted.
    BurnSingleVideo(file);
    // Only a copy the conversion made is deleted, never the chosen file.
    if (file != chosen && FileMatchesExtList(chosen, ConvertedVideoTypes))
        DeleteFileIfExists(file);
}

} // namespace vtl
