/*
 * Builds a disc of several slideshows: it clears stale prepared videos, runs the burn wizard to
 * choose a burner, makes the menus, makes what each show still needs, and runs the wizard again to
 * compile the disc. All these runs share the host's one burn job, so the folders and files added
 * for one show are still there at the compile. Show records are read afresh where needed and
 * written back through SetSlideshow; the DVD layout relies on the video details stored that way.
 * The menu steps report their own errors and return false, while other exceptions end in Build's
 * handler.
 */
#include "multi/MultishowBuild.h"

#include "model/Globals.h"
#include "model/IniUtils.h"
#include "model/ProjectTypes.h"
#include "model/VanteloIO.h"
#include "multi/MultishowDiscLayout.h"
#include "multi/MultishowMenuFile.h"
#include "multi/ProjectBuildCheck.h"
#include "output/BurnDiskJob.h"
#include "output/BurnJobLog.h"
#include "output/BurnRequest.h"
#include "output/BurnRunState.h"
#include "output/BurnWizardHost.h"
#include "output/BurnWorkFolders.h"
#include "output/CreationJob.h"
#include "output/DVDAuthor.h"
#include "output/MediaFacts.h"
#include "output/PCSlideshowOutput.h"
#include "output/VideoRenderer.h"
#include "pages/MenuSubpictures.h"
#include "pages/PageFile.h"
#include "pages/PageServices.h"
#include "pages/PageSurface.h"
#include "platform/Contract.h"
#include "platform/Dialogs.h"
#include "platform/Mcl.h"
#include "utility/FileRoutine.h"
#include "utility/Rounding.h"
#include "utility/Routine.h"
#include "utility/StoredCodes.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QScopeGuard>
#include <algorithm>

namespace vtl {
namespace {

// The output a show of the disc is made in: the PC slideshow, the DVD's MPEG video, or the DVD video
// of a DVD + PC disc.
TSlideshowFormat ShowOutputFormat(TZvtDiscFormat format)
{
    switch (format) {
    case TZvtDiscFormat::zdfPC:
        return TSlideshowFormat::PC;
    case TZvtDiscFormat::zdfDVDAndPC:
        return TSlideshowFormat::DVDPCVideo;
    case TZvtDiscFormat::zdfDVD:
        break;
    }
    // Reached for a plain DVD and for any value not listed above.
    return TSlideshowFormat::DVDMPEG;
}

// Compared with the code of each wizard run: any other code stops the step that asked for it.
constexpr int ResultDone = 1;
// The starting value of BuildSlideshow's result, and its answer when the job refuses the setup.
constexpr int ResultNotPrepared = 2;

QString NameOf(const QString &file)
{
    return QFileInfo(file).completeBaseName();
}

// The names passed in are mostly fixed, so a file of an earlier build can still be there; several
// methods below delete it before they write or test for a new one.
QString TempName(const QString &name)
{
    return IncludeTrailingSlash(AppSettings().TemporaryFolder) + name;
}

} // namespace

// ---- The disc ----

TTVFormat TMultishowDisc::MenuTVFormat() const
{
    // The menu has a TV format of its own, which depends on the disc's format, the number of shows
    // and the Play All button. The DVD layout is therefore given both formats.
    return GetMenuTVFormat(TVFormat(), static_cast<int>(Slideshows.size()), Settings.AddPlayAll);
}

// The two lists can differ in length: three shows with Play All and Exit give five entries but
// three files. Count shows by the files, as MenuPageBuild does.
void TMultishowDisc::GetMenuEntries(QStringList &entries, QStringList &files) const
{
    entries.clear();
    files.clear();
    for (int i = 0; i < Slideshows.size(); ++i) {
        const TZvtSlideshow record = ReadZvtSlideshow(*Records, Slideshows.at(i));
        // Entries are numbered from 1, and a show without a title is listed under its file name
        // without the extension.
        entries << FormatMenuEntry(i + 1, record.Title.isEmpty() ? NameOf(record.FileName) : record.Title);
        files << record.FileName;
    }
    if (Settings.AddPlayAll)
        entries << GetPlayAllMenuEntry();
    if (ExitEnabled && Settings.AddExit)
        entries << GetExitMenuEntry();
}

TMenuPageBuild TMultishowDisc::MenuPageBuild(TTVFormat tvFormat) const
{
    // MenuPageFile is either a page or a template; MenuIsPage decides which of the two fields
    // receives it, and the other stays as constructed.
    TMenuPageBuild build;
    (MenuIsPage ? build.PageFile : build.TemplateFile) = MenuPageFile;
    build.TVFormat = tvFormat;
    GetMenuEntries(build.SlideshowEntries, build.SlideshowFiles);
    build.SlideshowCount = static_cast<int>(build.SlideshowFiles.size());
    build.Heading = Settings.MultishowName;
    build.AlternateLayout = AlternateLayout;
    build.BackgroundPicture = MenuBackground;
    build.TemporaryFolder = AppSettings().TemporaryFolder;
    return build;
}

// Loads the menu page without showing an editor and saves it with this disc's entries filled in.
// There is no result to test: a page that cannot be loaded raises EError, with the loader's own
// text when it gave one.
void TMultishowDisc::SaveMenuPage(TTVFormat tvFormat, const QString &pageFile, TQuestionHost &questions) const
{
    QString error;
    const std::unique_ptr<TTitlePageDocument> document =
        LoadMenuPageHidden(TPageEditorContext{}, questions, MenuPageBuild(tvFormat), &error);
    if (!document)
        throw EError(error.isEmpty() ? QStringLiteral("Unable to load the menu page ") + MenuPageFile
                                     : error);
    document->SavePage(pageFile);
}

TPageImageRequest TMultishowDisc::MenuImageRequest(TTVFormat tvFormat, const QString &pageFile,
                                                   const QString &picture) const
{
    // Built from the same disc state as the saved page, so that the number of shows and their
    // files agree with the buttons on it.
    const TMenuPageBuild menu = MenuPageBuild(tvFormat);
    TPageImageRequest request;
    request.Input.PageFile = pageFile;
    request.Input.TVFormat = tvFormat;
    request.Input.SlideshowCount = menu.SlideshowCount;
    request.Input.SlideshowFiles = menu.SlideshowFiles;
    request.OutputFile = picture;
    return request;
}

// ---- The build ----

TMultishowBuild::TMultishowBuild(TMultishowBuildHost &host, TMultishowDisc &disc)
    : FHost(host)
    , FDisc(disc)
{}

void TMultishowBuild::Log(const QString &routine, const QString &text)
{
    FHost.BurnJob().Log().AddToLog(routine, text);
}

TZvtSlideshow TMultishowBuild::GetSlideshow(int index) const
{
    // An index out of range gives an empty record.
    VTL_CHECK(index >= 0 && index < FDisc.Slideshows.size(), return {});
    return ReadZvtSlideshow(*FDisc.Records, FDisc.Slideshows.at(index));
}

void TMultishowBuild::SetSlideshow(int index, TZvtSlideshow &record)
{
    VTL_CHECK(index >= 0 && index < FDisc.Slideshows.size(), return);
    WriteZvtSlideshow(*FDisc.Records, FDisc.Slideshows.at(index), record, FDisc.Places);
    // Tells cleanUp in Build that the project file is behind the records and needs another save.
    FRecordsChanged = true;
    FHost.ProjectChanged();
}

void TMultishowBuild::DeletePreparedVideos()
{
    // The namespace must be named, because this method hides the free function of the same name.
    vtl::DeletePreparedVideos(FDisc.Slideshows, *FDisc.Records, FDisc.TVFormat(), FDisc.Places);
}

TMultishowBuildResult TMultishowBuild::Build()
{
    const int count = static_cast<int>(FDisc.Slideshows.size());
    FConverted = 0;
    // Every lookup of a prepared video below is handed Places, so it must hold the current list of
    // shows before the first of them.
    FDisc.Places.Slideshows = FDisc.Slideshows;
    // Prepared videos: stale ones go (after asking once), so that they are made again.
    bool asked = false;
    for (int i = 0; i < count; ++i) {
        TZvtSlideshow record = GetSlideshow(i);
        // A disc without a DVD part needs no prepared videos, so they are cleared without asking.
        if (!FDisc.IsDVD()) {
            ClearDVDVideo(record, FDisc.TVFormat(), FDisc.Places);
            SetSlideshow(i, record);
        } else if (!IsDVDVideoCurrent(record, FDisc.TVFormat(), FDisc.Quality(), FDisc.Places)) {
            // The question comes up at the first stale show only; after Yes the later ones are
            // cleared silently. No leaves the loop, so this show and the later stale ones keep
            // their records, and a DVD video is then made only where its file is missing.
            if (!asked && FHost.Ask(QStringLiteral(
                                        "Some of your slideshows have changed since you last built them.  Do "
                                        "you want DVD Vantelo to rebuild them now?"),
                                    TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
                break;
            asked = true;
            ClearDVDVideo(record, FDisc.TVFormat(), FDisc.Places);
            SetSlideshow(i, record);
        }
    }

    TBurnDiskJob &job = FHost.BurnJob();
    job.StartSlideshowLog();
    QString menuVideo, buttonCommands, layoutFile, pcMenu, pcPicture, pcMusic;
    bool hasPlayAll = false;
    TMultishowBuildResult outcome = TMultishowBuildResult::Back;
    bool saved = false;
    // Each return inside the try block calls this first, and so does the end of the method,
    // because the window must come back whatever happened. It captures by reference and therefore
    // sees the file names filled in later.
    const auto cleanUp = [&] {
        // Names still empty belong to steps not reached. Only pcMusic is deleted, never the
        // working copy "music", which may name the user's own file.
        for (const QString &file : {menuVideo, layoutFile, pcMenu, pcPicture, pcMusic})
            if (!file.isEmpty())
                DeleteFileIfExists(file);
        // The videos made since the project was saved are recorded in its file too, so that the next
        // build reuses them (the user has nothing else to save: the window was hidden meanwhile).
        if (saved && FRecordsChanged)
            (void)FHost.SaveProject();
        FHost.HideForBuild(false);
    };
    // Only going back returns the user to the project; any other code that stops a run closes.
    const auto closeFor = [](int code) {
        return code == mrGoBack ? TMultishowBuildResult::Back : TMultishowBuildResult::Close;
    };
    try {
        FHost.HideForBuild(true);
        const QString name = NameOf(FDisc.ZvtFileName);
        // This run only selects the burner. It comes before the menus and conversions, so backing
        // out here costs no rendering time.
        job.PrepareDialog_Special(TBurnJobMode::MultishowBurner,
                                  QStringLiteral("Selection of Burner for Multishow: ") + FDisc.ZvtFileName,
                                  TSlideshowFormat::None, name);
        int code = FHost.RunBurnWizard();
        if (code != ResultDone) {
            cleanUp();
            return closeFor(code);
        }
        if (!FHost.SaveProject()) {
            cleanUp();
            return TMultishowBuildResult::Back;
        }
        // Set only after a save that worked, so cleanUp does not try again after a failed or
        // refused one.
        saved = true;
        // The save has just stored the records cleared above; from here the flag stands for videos
        // made during this build.
        FRecordsChanged = false;
        // No message is needed here: CreateDVDMenu has already shown its errors, and a menu run
        // that was stopped needs none.
        if (FDisc.IsDVD() && !CreateDVDMenu(menuVideo, buttonCommands, hasPlayAll)) {
            cleanUp();
            return TMultishowBuildResult::Back;
        }
        QString music = FDisc.Settings.MusicFilename;
        if (FDisc.IsPC() && !music.isEmpty() && !FileMatchesExtList(music, QStringLiteral("*.mp3;*.wav;"))) {
            // The viewer finds the menu's music beside the menu file as MP3 or WAV.
            pcMusic = TempName(NameOf(music) + (AppSettings().AdvancedOptions.AudioConversionFormat_IsMP3
                                                    ? QStringLiteral(".mp3")
                                                    : QStringLiteral(".wav")));
            // Zero means success. pcMusic is set before the call, so a half-written file is still
            // removed by cleanUp.
            if (MclConvertAudioFile(music, pcMusic, {}) != 0)
                throw EError(QStringLiteral("Unable to convert the menu music: ") + music);
            music = pcMusic;
        }
        // A DVD + PC disc passes both tests and gets both menus. The PC menu is drawn in the PAL
        // format whatever the disc's TV format.
        if (FDisc.IsPC() &&
            !CreatePCMenu(pcMenu, pcPicture, TTVFormat::PAL, music, FDisc.Settings.MultishowName)) {
            cleanUp();
            return TMultishowBuildResult::Back;
        }
        for (int i = 0; i < count; ++i) {
            TZvtSlideshow record = GetSlideshow(i);
            TZvtDiscFormat format = TZvtDiscFormat::zdfPC;
            bool convert = true;
            if (FDisc.IsDVD()) {
                // Only the presence of the file counts here; whether it is up to date was settled
                // in the loop at the top.
                const bool prepared =
                    QFileInfo(GetDVDVideoFilename(record, FDisc.TVFormat(), FDisc.Places)).isFile();
                // Works out what the show still needs. On a PC disc it is always the PC files. On
                // a DVD a prepared video means no work at all. On a DVD + PC disc a prepared video
                // leaves just the PC files to make, hence zdfPC, and a missing one calls for both.
                format = prepared ? TZvtDiscFormat::zdfPC : FDisc.Settings.Format;
                convert = !prepared || FDisc.Settings.Format == TZvtDiscFormat::zdfDVDAndPC;
            }
            if (convert) {
                code = BuildSlideshow(i, true, format);
                // One failed show stops the whole disc. Videos already made are not lost, as
                // cleanUp saves their records.
                if (code != ResultDone) {
                    cleanUp();
                    return closeFor(code);
                }
            }
            // The menu file counts shows from 1, the loop from 0.
            if (FDisc.IsPC())
                WriteMenuFinishAction(pcMenu, i + 1, record.FinishAction);
        }
        if (FDisc.IsPC()) {
            // These entries point to temporary files, which must stay in place until the compile
            // run has finished; that is why they are deleted only in cleanUp.
            TBurnWorkFolders &folders = job.Folders();
            folders.AddExtraFolder(MultishowFilesFolder);
            folders.AddExtraFile(pcMenu, MultishowFilesFolder);
            folders.AddExtraFile(pcPicture, MultishowFilesFolder);
            if (!music.isEmpty())
                folders.AddExtraFile(music, MultishowFilesFolder);
            // The player and its start-up file in the root, so that the disc plays where the
            // authoring program is not installed.
            for (const QString &file : GetViewerFiles(job.Host().GetViewerExePath(), true))
                folders.AddExtraFile(file, QString());
        }
        job.PrepareDialog_Special(TBurnJobMode::MultishowCompile,
                                  QStringLiteral("Compiling Multishow: ") + FDisc.ZvtFileName,
                                  ShowOutputFormat(FDisc.Settings.Format), name);
        if (FDisc.IsDVD()) {
            // The compile authors into the folder the layout names.
            job.Folders().DVDFilesFolder = job.Folders().GetDVDFilesFolder();
            // Can fail in two ways: a show without its own video raises an error naming that show,
            // while a layout that cannot be written comes back as an empty name.
            layoutFile =
                CreateDVDLayoutFile(job.Folders().DVDFilesFolder, menuVideo, hasPlayAll, buttonCommands);
            if (layoutFile.isEmpty())
                throw EError(QStringLiteral("DVD layout could not be saved"));
            job.Folders().DVDAuthorXMLFile = layoutFile;
        }
        code = FHost.RunBurnWizard();
        // The compile is the only run that can end in Done or PowerOff. A shutdown code from an
        // earlier run goes through closeFor and gives Close.
        outcome = code == ResultDone   ? TMultishowBuildResult::Done
                  : code == mrShutDown ? TMultishowBuildResult::PowerOff
                  : code == mrGoBack   ? TMultishowBuildResult::Back
                                       : TMultishowBuildResult::Close;
    } catch (const std::exception &e) {
        // Errors from the conversions, the PC music and the layout arrive here. The message
        // appears before cleanUp brings the window back.
        FHost.Ask(QStringLiteral("An error was encountered creating your multiple slideshow: ") +
                      QString::fromUtf8(e.what()),
                  TMsgDlgType::mtError, mbOK);
        outcome = TMultishowBuildResult::Back;
    }
    cleanUp();
    return outcome;
}

// Makes one show's files and returns a wizard code. The format tells what this show still needs,
// which can be less than the disc's own format: zdfPC when its DVD video is already there.
int TMultishowBuild::BuildSlideshow(int index, bool several, TZvtDiscFormat format)
{
    const QString routine = QStringLiteral("BuildSlideshow");
    TBurnDiskJob &job = FHost.BurnJob();
    const QString section = GetSlideshowSectionName(index);
    // One section name serves as the show's folder on the disc and as the request's subfolder, and
    // a plain video file is added under it as well.
    job.Folders().AddExtraFolder(section);
    job.Request().SubFolderName = section;
    TZvtSlideshow record = GetSlideshow(index);
    Log(routine, QStringLiteral("Start: ") + record.FileName);
    const QString target = GetDVDVideoFilename(record, FDisc.TVFormat(), FDisc.Places);
    const int count = static_cast<int>(FDisc.Slideshows.size());
    if (several)
        job.Log().SetSubTask(QStringLiteral("Creating Slideshow %1").arg(index + 1), index + 1, count + 1);
    else
        job.Log().SetSubTask(QStringLiteral("Creating Slideshow"), 0, 1);
    const bool pcFiles = format == TZvtDiscFormat::zdfPC || format == TZvtDiscFormat::zdfDVDAndPC;
    // Filled only for a project; a single video is recorded with no chapters.
    QString chapters;
    int code = ResultNotPrepared;
    if (GetFileKind(record, true) == TZvtFileKind::Project) {
        TVtlProjectContents contents;
        // The setup holds a pointer to these records, so they must outlive the wizard run below.
        TVtlFrameRecords frames;
        TBuildLoadHooks hooks;
        hooks.Host = &job.Host();
        hooks.Questions = &FHost;
        hooks.Log = [this](const QString &name, const QString &text) { Log(name, text); };
        try {
            // A load that does not go on, like one that raises an error, counts as going back, so
            // Build returns to the project instead of closing.
            if (LoadProjectForBuild(record.FileName, TProjectLoadMode::Build, contents, frames, hooks) !=
                TProjectLoadCode::plcGoOn)
                return mrGoBack;
        } catch (const std::exception &e) {
            FHost.Ask(QString::fromUtf8(e.what()), TMsgDlgType::mtError, mbOK);
            return mrGoBack;
        }
        TBurnJobSetup setup;
        setup.Mode = TBurnJobMode::MultishowProject;
        setup.Purpose =
            QStringLiteral("Converting project %1 for multishow: %2").arg(index).arg(record.FileName);
        setup.TVFormat = FDisc.TVFormat();
        setup.Format = ShowOutputFormat(format);
        setup.OutputPath = target;
        setup.Quality = FDisc.Quality();
        setup.Chapters = contents.Chapters;
        setup.Music = contents.Music;
        setup.FrameRecords = &frames;
        setup.Frames = contents.Frames;
        setup.Project = contents.Project;
        setup.SlideshowName = NameOf(record.FileName);
        if (!job.PrepareDialog(setup))
            return ResultNotPrepared;
        code = FHost.RunBurnWizard();
        ++FConverted;
        if (code == ResultDone) {
            // Must be read straight after the run, while the job still describes this show; the
            // next PrepareDialog replaces it.
            chapters = GenerateDVDChapterList(job, 0, -1);
            if (pcFiles)
                job.Folders().AddGeneratedFilesToExtraFiles();
        }
    } else {
        // Done before the conversion is decided, so the PC part carries the source video itself
        // and not the converted copy.
        if (pcFiles)
            job.Folders().AddExtraFile(record.FileName, section);
        if (format == TZvtDiscFormat::zdfPC || SameFilePath(target, record.FileName)) {
            // The video goes on the disc as it is; a DVD-ready video is its own prepared video and
            // is never converted onto itself.
            code = ResultDone;
        } else {
            job.PrepareDialog_SingleVideo(
                TBurnJobMode::MultishowVideo,
                QStringLiteral("Converting video %1 for multishow: %2").arg(index).arg(record.FileName),
                FDisc.TVFormat(), target, FDisc.Quality(), record.FileName, record.Title);
            code = FHost.RunBurnWizard();
            ++FConverted;
        }
    }
    // Nothing is recorded for a run that did not finish, so an incomplete video is not taken for a
    // prepared one.
    if (code != ResultDone)
        return code;
    // With zdfPC no DVD video was made, so the stored details of an earlier one must stay
    // untouched.
    if (format == TZvtDiscFormat::zdfDVD || format == TZvtDiscFormat::zdfDVDAndPC) {
        const float length = GetMediaVideoLength(target, false);
        // A video whose length cannot be read is not recorded. The layout accepts only shows whose
        // record names their video, so such a disc is stopped there.
        if (length > 0) {
            // The record keeps whole numbers: a length of 61.6 is stored as 62.
            record.Length = static_cast<std::int32_t>(Round(length));
            record.Size = static_cast<std::int32_t>(GetFileSizeMB(target));
            SetDVDVideo(record, FDisc.TVFormat(), target, FDisc.Quality(), chapters, FDisc.Places);
            // Stored after each show and not once at the end, so that a later failure does not
            // lose this video.
            SetSlideshow(index, record);
        }
    }
    Log(routine, QStringLiteral("End, Result: %1").arg(code));
    return code;
}

// Saves the menu as a temporary page, renders that page to a picture, and passes on the button
// commands the renderer returns. Page and picture must use the same TV format.
bool TMultishowBuild::CreateMenuImage(QString &picture, QString &buttonCommands, bool &hasPlayAll)
{
    picture = TempName(QStringLiteral("_kv_mimg.png"));
    const TTVFormat tvFormat = FDisc.MenuTVFormat();
    const QString page = TempName(QStringLiteral("_kv_mpage.kvg"));
    FDisc.SaveMenuPage(tvFormat, page, FHost);
    TPageImageRequest request = FDisc.MenuImageRequest(tvFormat, page, picture);
    request.Input.Log = [this](const QString &routine, const QString &text) { Log(routine, text); };
    request.Menu = true;
    const TPageRenderResult result = CreatePageImage(request, FHost);
    // Deleted before the result is tested, so that it goes on failure too.
    DeleteFileIfExists(page);
    if (!result.Ok)
        throw EError(result.Error);
    buttonCommands = result.MenuCommands;
    // Taken from the rendered page and not from Settings.AddPlayAll, so it tells whether the
    // button is really there.
    hasPlayAll = result.HasPlayAllButton;
    return QFileInfo(picture).isFile();
}

QString TMultishowBuild::DisplayMenuPicture(const QString &picture) const
{
    // The menu picture is stored at the DVD frame's pixels (squeezed from the frame it was drawn at,
    // for its buttons' overlays); the video is made from photos at their display shape, so the menu
    // is stretched back to the frame it was drawn at (a square-pixel 4:3 frame, or 16:9), or the
    // encode would fit it into that frame a second time between black bars.
    const QSize frame = GetTVFormatFrameSize(FDisc.MenuTVFormat());
    QImage image(picture);
    if (image.isNull())
        throw EError(QStringLiteral("Unable to read the menu picture ") + picture);
    // The path given comes back unchanged when no stretching is needed. The caller compares the
    // paths to learn whether it has a copy to delete.
    if (image.size() == frame)
        return picture;
    const QString shaped = TempName(QStringLiteral("_kv_mshape.png"));
    // The aspect ratio has to be ignored: to fill a frame of 768x576, a picture of 720x576 must be
    // widened, and keeping its ratio would leave it 720 wide.
    if (!image.scaled(frame, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(shaped))
        throw EError(QStringLiteral("Unable to write the picture ") + shaped);
    return shaped;
}

QString TMultishowBuild::CreateMenuMPEG(const QString &menuPicture, const QString &music)
{
    const QString picture = DisplayMenuPicture(menuPicture);
    // Removes the stretched copy on every way out, exceptions included. The original is left for
    // CreateDVDMenu, which still needs the files that go with it.
    const auto removeCopy = qScopeGuard([&] {
        if (picture != menuPicture)
            DeleteFileIfExists(picture);
    });
    TBurnDiskJob &job = FHost.BurnJob();
    const QString output = TempName(QStringLiteral("_kv_mimg.mpg"));
    // The test after the run asks only whether the file exists, so one left from an earlier build
    // would pass for success.
    DeleteFileIfExists(output);
    job.Log().SetSubTask(QStringLiteral("Creating DVD Menu"), 0,
                         static_cast<int>(FDisc.Slideshows.size()) + 1);
    TBurnJobSetup setup;
    setup.Mode = TBurnJobMode::MultishowProject;
    setup.Purpose = QStringLiteral("Creating menu from image: ") + picture;
    setup.TVFormat = FDisc.MenuTVFormat();
    setup.Format = ShowOutputFormat(TZvtDiscFormat::zdfDVD);
    setup.OutputPath = output;
    setup.Quality = FDisc.Quality();
    // The menu video is a slideshow of one still picture. The defaults are set first, and the
    // lines after them take out what would move or fade it: motion effects, transitions and the
    // slideshow fade.
    SetDefaultProjectSettings(setup.Project);
    setup.Project.Title = FDisc.Settings.MultishowName;
    setup.Project.MotionEffects.clear();
    setup.Project.Transitions.clear();
    setup.Project.SetSlideshowFade(TShowFade::None);
    setup.Project.MusicPlayback = TMusicPlaybackMode::Stretch;
    TVtlFrameRecords frames;
    TFrameMotionEffect still;
    still.SetEffectID(TMotionEffectId::None);
    // The record is added under the same path that setup.Frames lists, and both must name the
    // stretched picture. As in BuildSlideshow, the records are passed by pointer and must live
    // until the run ends.
    frames.AddFileRecord(picture, MakeFileRecord(picture, QString(), 5, still,
                                                 MakeFrameTransition(-2, 1, false), TRect(), QString()));
    setup.FrameRecords = &frames;
    setup.Frames = {picture};
    if (!music.isEmpty())
        setup.Music = {music};
    setup.SlideshowName = QStringLiteral("~menu");
    // The order matters: the wizard runs only if the setup was accepted, and the file is looked
    // for only after a finished run. An empty result covers all three failures.
    if (!job.PrepareDialog(setup) || FHost.RunBurnWizard() != ResultDone || !QFileInfo(output).isFile())
        return {};
    Log(QStringLiteral("_CreateMenuMPEG"), QStringLiteral("End, Result: ") + output);
    return output;
}

bool TMultishowBuild::CreateDVDMenu(QString &menuVideo, QString &buttonCommands, bool &hasPlayAll)
{
    menuVideo.clear();
    buttonCommands.clear();
    hasPlayAll = false;
    try {
        QString picture;
        if (!CreateMenuImage(picture, buttonCommands, hasPlayAll))
            throw EError(QStringLiteral("Menu image generation failed"));
        // The button description's file name is derived from the picture's name, so the picture
        // must keep its name until the multiplexing is done.
        const QString xml = GetMenuXMLFileName(picture);
        const QString plain = CreateMenuMPEG(picture, FDisc.Settings.MusicFilename);
        // The menu run was stopped or made no file. Returning false without raising an error keeps
        // the handler below from showing a message.
        if (plain.isEmpty()) {
            DeleteMenuImageFiles(picture);
            return false;
        }
        const QString target =
            GetUniqueFileName(TempName(QStringLiteral("_kv_menu.mpg")), QStringLiteral(" "));
        TBurnDiskJob &job = FHost.BurnJob();
        const bool multiplexed = MultiplexDVDMenu(
            plain, xml, target, FDisc.MenuTVFormat(),
            [this](const QString &text) { Log(QStringLiteral("MultiplexDVDMenu"), text); },
            [&job] {
                // Messages are handled first so that a click on Cancel can arrive during the
                // multiplexing; the flag is read after that.
                job.Log().ProcessMessages();
                return job.State().Cancelled;
            });
        // The plain video and the picture's files have served their purpose by now and are removed
        // before the result is tested, so a failure leaves none of them behind.
        DeleteFileIfExists(plain);
        DeleteMenuImageFiles(picture);
        if (!multiplexed)
            throw EError(QStringLiteral("Unable to multiplex your DVD menu"));
        // Set only on success; this hands the file to Build, whose cleanUp deletes it after the
        // compile.
        menuVideo = target;
        return true;
    } catch (const std::exception &e) {
        FHost.Ask(QStringLiteral("An error was encountered creating your DVD menu: ") +
                      QString::fromUtf8(e.what()),
                  TMsgDlgType::mtError, mbOK);
        return false;
    }
}

bool TMultishowBuild::CreatePCMenu(QString &menuFile, QString &picture, TTVFormat tvFormat,
                                   const QString &music, const QString &title)
{
    menuFile.clear();
    picture.clear();
    try {
        // Old results go first, or a picture from an earlier build could satisfy the check made
        // after the page is built.
        DeleteFileIfExists(TempName(MultishowMenuFileName));
        DeleteFileIfExists(TempName(NameOf(MultishowMenuFileName) + QStringLiteral(".jpg")));
        // The page editor builds the page and its picture (without button texts: the viewer draws
        // the buttons).
        TMenuPageBuild menu = FDisc.MenuPageBuild(tvFormat);
        menu.Heading = title;
        TPageEditorContext context;
        context.Log = [this](const QString &routine, const QString &text) { Log(routine, text); };
        const QString file = BuildMenuPageHidden(context, FHost, menu);
        if (file.isEmpty())
            throw EError(QStringLiteral("Unable to create menu"));
        // The picture is expected beside the menu file under the same base name: "/t/menu.x" goes
        // with "/t/menu.jpg".
        const QString jpg = QFileInfo(file).path() + u'/' + NameOf(file) + QStringLiteral(".jpg");
        if (!QFileInfo(jpg).isFile())
            throw EError(QStringLiteral("Menu image was not created"));
        // The viewer finds the music beside the menu file by its name.
        WriteIniFileString(file, MultishowPageInfoSection, MultishowMusicKey, QFileInfo(music).fileName());
        WriteIniFileString(file, MultishowPageInfoSection, MultishowTitleKey, title);
        WriteIniFileInteger(file, MultishowPageInfoSection, MultishowTVFormatKey, TVFormatCode(tvFormat));
        // Both results are filled in only when everything has worked, so after a failure Build has
        // no name to delete or to put on the disc.
        menuFile = file;
        picture = jpg;
        return true;
    } catch (const std::exception &e) {
        FHost.Ask(QStringLiteral("An error was encountered creating your menu: ") +
                      QString::fromUtf8(e.what()),
                  TMsgDlgType::mtError, mbOK);
        return false;
    }
}

// Collects the shows' videos in disc order and writes the authoring file for them. It reads the
// records again, since BuildSlideshow has updated them meanwhile.
QString TMultishowBuild::CreateDVDLayoutFile(const QString &destinationFolder, const QString &menuVideo,
                                             bool hasPlayAll, const QString &buttonCommands)
{
    const QString file = TempName(QStringLiteral("_kv_ddef.xml"));
    DeleteFileIfExists(file);
    std::vector<TMultishowTitle> titles;
    QStringList videos;
    for (int i = 0; i < FDisc.Slideshows.size(); ++i) {
        TZvtSlideshow record = GetSlideshow(i);
        const QString video = GetDVDVideoFilename(record, FDisc.TVFormat(), FDisc.Places);
        // Every title plays its own slideshow's video, made for the disc's TV format: a disc whose
        // titles do not match their slideshows is no disc to deliver.
        const bool own = GetDVDVideoActiveFormat(record) == FDisc.TVFormat() &&
                         record.DVDVideoBuildDate != 0 && SameFilePath(video, record.DVDVideoFilename);
        // Besides a matching record, each video must be new to the list: two shows that lead to
        // the same file would play the same title, so the second one raises the error.
        if (!own || std::any_of(videos.cbegin(), videos.cend(),
                                [&video](const QString &other) { return SameFilePath(other, video); }))
            throw EError(
                QStringLiteral("Slideshow %1 (%2) has no %3 video of its own: %4")
                    .arg(i + 1)
                    .arg(QFileInfo(record.FileName).fileName(), GetTVFormatName(FDisc.TVFormat()), video));
        videos << video;
        // Titles keep the order of the shows, each with the chapters recorded for the disc's TV
        // format and its own finish action.
        titles.push_back({video, GetDVDVideoChapters(record, FDisc.TVFormat()), record.FinishAction});
    }
    const QString lines = CreateMultishowTitles(titles, hasPlayAll);
    // Designated initialisers must follow the order in which the struct declares its members, so a
    // new field has to go in at its declared place.
    if (!CreateDVDAuthorXMLFile(FHost.BurnJob(), {.XMLFile = file,
                                                  .DestFolder = destinationFolder,
                                                  .Titles = lines,
                                                  .MenuVobFile = menuVideo,
                                                  .MenuButtons = buttonCommands,
                                                  .TitleTVFormat = FDisc.TVFormat(),
                                                  .MenuTVFormat = FDisc.MenuTVFormat()}))
        return {};
    return file;
}

} // namespace vtl
