/*
 * Opens, imports, saves, exports, resets and closes the slideshow project that lives in the
 * session. LoadProjectFile picks a reader by file type, the readers fill the session's frame,
 * record, music and chapter lists, and UpdateAllDisplay then redraws from them. SaveProject
 * settles the target's name and hands over to WriteProjectFile or an exporter. Undo uses the same
 * two paths, with the undo store in place of a file. FProjectFileName and FProjectChanged are
 * shared by nearly all of it: they decide whether a save asks for a name and whether closing asks
 * to save.
 */
#include "editor/ProjectFiles.h"

#include "editor/AddFiles.h"
#include "editor/FrameLists.h"
#include "editor/MainMusic.h"
#include "editor/MainSession.h"
#include "editor/PresentationImport.h"
#include "editor/ProjectOptions.h"
#include "editor/SessionRoutines.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "model/ProgramRole.h"
#include "model/ProjectCaches.h"
#include "model/SettingsValues.h"
#include "model/StoredTimes.h"
#include "model/UndoWithIni.h"
#include "model/VanteloIO.h"
#include "output/MediaFacts.h"
#include "output/SilenceFiles.h"
#include "platform/Contract.h"
#include "platform/Dialogs.h"
#include "platform/IniFiles.h"
#include "platform/OutsideFile.h"
#include "platform/Registry.h"
#include "platform/TextEncoding.h"
#include "utility/FileProblems.h"
#include "utility/FileRoutine.h"
#include "utility/Rounding.h"
#include "utility/Routine.h"
#include "utility/ThumbnailLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSet>

namespace vtl {

namespace {

const QString LoadFilter =
    QStringLiteral("Projects and Presentations (*.vtl, *.pptx, *.ppt, "
                   "*.pps)|*.vtl;*.vantelo;*.pptx;*.ppt;*.pps|Vantelo Project "
                   "(*.vtl, *.vantelo)|*.vtl;*.vantelo|PowerPoint Presentation (*.pptx, *.ppt, "
                   "*.pps)|*.pptx;*.ppt;*.pps|Multiple "
                   "Slideshow Project (*.zvt)|*.zvt|Export File (*.csv)|*.csv|Favorites List (*.fvt, "
                   "*.bkmk)|*.fvt;*.bkmk;*.bkm|File "
                   "List (*.txt)|*.txt|All Files|*.*");
// The order of these entries is tied to filterExts in SaveProject, which turns the chosen filter's
// number into an extension; a new entry needs its place in both.
const QString SaveFilter = QStringLiteral("Vantelo Project (*.vtl)|*.vtl|Export File (*.csv)|*.csv|Favorites "
                                          "List (*.fvt)|*.fvt|File List (*.txt)|*.txt");
// LoadProjectFile compares the caught message with this text to choose what the user reads, so it
// has to be thrown without additions.
const QString UnknownExt = QStringLiteral("Unknown Ext");
const QString FileNotFound = QStringLiteral("File Not Found");
const QString NotAProject = QStringLiteral("The file holds no slideshow project.");
const QString NotAList = QStringLiteral("The file is not a text list.");

bool IsPresentationFile(const QString &file)
{
    return FileMatchesExtList(file, QStringLiteral("*.ppt;*.pps;*.pptx"));
}

// The text of a list file; a file holding NUL bytes is no text list.
QString ReadFileText(const QString &fileName)
{
    // The read is bounded by MaxTextFileBytes, and a refusal comes back as a result with a reason.
    // It is turned into an exception here so that the importers stop before they touch the
    // session.
    const TResult<QByteArray> read = ReadOutsideFile(fileName, MaxTextFileBytes);
    if (!read)
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, read.Error()));
    const QByteArray &bytes = read.Value();
    if (bytes.contains('\0'))
        throw Exception(NotAList);
    return DecodeText(bytes).Text;
}

// The lines of a list file, without their line ends.
QStringList LoadListFile(const QString &fileName)
{
    QString text = ReadFileText(fileName);
    // Pairs are replaced before lone carriage returns; the other way round "\r\n" would become two
    // line ends and add a blank line after every entry.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A closing line end leaves one empty piece after the split: "a\nb\n" gives "a", "b", "" and
    // the last goes. An empty file gives an empty list. Blank lines further up stay, and the
    // callers skip them.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void SaveTextOrRaise(const QString &fileName, const QString &text)
{
    // The false result becomes an exception, which SaveProject reports together with its advice.
    if (!SaveStringToFile(fileName, text))
        throw Exception(QStringLiteral("Unable to write to %1").arg(fileName));
}

// The name with ext in place of its own extension; trailing dots go first ("a..." gives "a" + ext).
QString ApplySaveExtension(QString name, const QString &ext)
{
    const QFileInfo info(name);
    QString base = info.fileName();
    // The trailing dots have to go before the last dot is looked for, otherwise "a..." would be
    // cut at its final dot and keep two of them.
    while (base.endsWith(QLatin1Char('.')))
        base.chop(1);
    // A name made of dots alone has nothing to put an extension on and is handed back as it came.
    if (base.isEmpty())
        return name;
    // The folder part is cut from the text as given, so a relative path stays relative.
    const QString folder = name.left(name.size() - info.fileName().size());
    const int dot = base.lastIndexOf(QLatin1Char('.'));
    // A dot in first place belongs to the name: ".show" with ".vtl" gives ".show.vtl". Only the
    // last extension is replaced, so "/x/a.b.vtl" with ".csv" gives "/x/a.b.csv".
    if (dot > 0)
        base = base.left(dot);
    return folder + base + ext;
}

} // namespace

TProjectFiles::TProjectFiles(TMainSession &session)
    : FSession(session)
{}

// True means the caller may go on and replace or drop the project; false means it must stop,
// because the user cancelled or the save did not succeed.
bool TProjectFiles::PromptToSaveProject(bool alwaysAsk)
{
    // The player never asks to save: what it changed is saved only by its Save shortcut.
    if (IsPlayerRole())
        return true;
    // Nothing is asked in auto mode, without changes, or for a project that has neither a file nor
    // a frame. The last case lets a freshly reset project, which is marked as changed, be left
    // without a question.
    if (FSession.StartUp().IsAutoMode() || !FProjectChanged ||
        (FProjectFileName.isEmpty() && FSession.GetFrameCount() == 0))
        return true;
    int answer = mrNone;
    // Automatic saving needs a file name, since an unnamed project would bring up the save dialog
    // anyway. CloseProject passes alwaysAsk to get the question in spite of the setting.
    if (AppSettings().AutoSaveProjects && !alwaysAsk && !FProjectFileName.isEmpty()) {
        answer = mrYes;
    } else {
        QString text = QStringLiteral("Your Slideshow project");
        if (!FProjectFileName.isEmpty())
            text += QStringLiteral(", ") + QFileInfo(FProjectFileName).fileName() + QStringLiteral(",");
        text += QStringLiteral(" has changed.  Do you want to save it?");
        answer = FSession.View().Ask(text, TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel);
    }
    // The save's own result is passed on, so a cancelled name dialog or a write error also keeps
    // the project open.
    if (answer == mrYes)
        return SaveProject(false, false);
    // A box that was not answered counts as Cancel: nothing unsaved is given up.
    return answer == mrNo;
}

// Fills file and returns true when one was picked. The load folder is remembered here and the save
// folder is not; SetDefaultProjectFolder changes both.
bool TProjectFiles::SelectProjectFile(QString &file)
{
    TFileDialogRequest request;
    request.Title = QStringLiteral("Select a Project");
    request.InitialFolder = FSession.Settings().FDefaultLoadProjectFolder.isEmpty()
                                ? FSession.Folders().GetFolder(TFolderKind::Projects)
                                : FSession.Settings().FDefaultLoadProjectFolder;
    request.Filter = LoadFilter;
    if (!FSession.Dialogs().ExecuteOpenDialog(request, file) || file.isEmpty())
        return false;
    FSession.Settings().FDefaultLoadProjectFolder = IncludeTrailingSlash(QFileInfo(file).absolutePath());
    return true;
}

void TProjectFiles::LoadProjectFile(const QString &fileName, bool merge, bool fromSnapshot)
{
    // A name relative to the working folder becomes absolute: the project and its work folder are
    // saved with paths that hold wherever the program runs next.
    const QString file =
        fileName.isEmpty() ? fileName : QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
    // Merging keeps the open project and an undo replaces it with its own earlier state, so
    // neither asks to save. This comes before merge may be turned off below, and in that case
    // there are no frames and no file to ask about.
    if (!merge && !fromSnapshot && !PromptToSaveProject(false))
        return;
    // Importing into an empty project that has no file yet is opening the file: the project takes the
    // imported file's title and name, so that saving does not ask for a name again.
    if (merge && !fromSnapshot && FSession.GetFrameCount() == 0 && FProjectFileName.isEmpty())
        merge = false;
    FSession.AddToSlideshowLog(QStringLiteral("LoadProjectFile"), QStringLiteral("Start: ") + file);
    try {
        // An undo has no file name, so it skips the type checks, and the later steps that depend
        // on a file are guarded by fromSnapshot as well.
        if (fromSnapshot) {
            ReadProjectIntoSession(QString(), false, true);
        } else {
            if (file.isEmpty() || !SafeFileExists(file))
                throw Exception(FileNotFound);
            const QString ext = QFileInfo(file).suffix();
            // The first match wins. Readers report failure by throwing, which skips the refresh
            // below and lands in the handlers at the end.
            if (IsVtlProjectFile(file)) {
                ReadProjectIntoSession(file, merge, false);
            } else if (SameText(ext, QStringLiteral("csv"))) {
                ImportFrameListFromCSV(file, merge);
            } else if (IsPresentationFile(file)) {
                FSession.Dialogs().ImportPresentation(FSession, file, merge);
            } else if (SameText(ext, QStringLiteral("zvt"))) {
                // The multiple slideshow window takes over from here, so the return leaves out the
                // selection, refresh and changed-flag steps.
                FSession.Dialogs().ShowMultishow(FSession, file);
                return;
            } else if (FileMatchesExtList(file, QStringLiteral("*.txt;*.fvt;*.bkmk;*.bkm;")) ||
                       SameText(ext, QStringLiteral("kvt"))) {
                ImportFrameListFromText(file, merge);
            } else {
                throw Exception(UnknownExt);
            }
        }
        // A selection made in the old list means nothing in a new one. An undo leaves it alone,
        // and RestoreUndoState puts the position back itself.
        if (!fromSnapshot)
            FSession.FrameList().SetSelected(-1, false);
        FSession.View().ClearCurrentFile();
        UpdateAllDisplay();
        if (!fromSnapshot) {
            // A project file opened on its own matches neither branch below:
            // ReadProjectIntoSession has already set its name and changed flag, and marking it
            // here would ask to save a project nobody touched.
            const bool isProject = IsVtlProjectFile(file);
            if (merge) {
                // A presentation keeps the open project's name (or gives it its own).
                if (!isProject && !IsPresentationFile(file))
                    FProjectFileName.clear();
                SetProjectHasChanged(true);
            } else if (!isProject) {
                // A frame list opened on its own is a new project: it never takes over the name of the
                // project that was open (a save would write over that one).
                if (!IsPresentationFile(file))
                    FProjectFileName.clear();
                SetProjectHasChanged(true);
            }
        }
        // The frame is requested rather than drawn at this point, after the lists and the display
        // have been brought up to date.
        FSession.StartUp().RequestShowFrame();
    } catch (const EImportCancelled &) {
        // The user's own Cancel: the project is as the import left it, and no error is told.
        FSession.AddToSlideshowLog(QStringLiteral("LoadProjectFile"), QStringLiteral("Cancelled"));
    } catch (const std::exception &e) {
        // The box's text goes from the most specific case to the most general. FileNotFound has no
        // branch of its own: a file that is not there fails both SafeFileExists tests and reaches
        // the last one.
        const QString message = QString::fromUtf8(e.what());
        FSession.AddToSlideshowLog(QStringLiteral("LoadProjectFile"), QStringLiteral("ERROR: ") + message);
        QString text;
        if (message == UnknownExt)
            text = QStringLiteral("The file, ") + file +
                   QStringLiteral(", could not be opened because it is an unknown file type.");
        else if (message == ConverterMissingText)
            text = message;
        else if (IsPresentationFile(file) && SafeFileExists(file))
            text = PresentationErrorText + message;
        else if (SafeFileExists(file))
            text = QStringLiteral("An error was encountered loading the file, ") + file +
                   QStringLiteral(":") + LineBreak2 + message;
        else
            text = QStringLiteral("The file, ") + file + QStringLiteral(", could not be found.");
        FSession.View().Ask(text, TMsgDlgType::mtError, mbOK);
    }
}

// Works in three stages: read the file or the snapshot into local contents, empty the session
// unless merging, then move frames, music, chapters and settings over. Media that cannot be found
// is looked for through the hooks and then in the folder named like the project.
void TProjectFiles::ReadProjectIntoSession(const QString &file, bool merge, bool fromSnapshot)
{
    const QString routine = QStringLiteral("LoadVTLProjectFile");
    FSession.AddToSlideshowLog(routine, QStringLiteral("Start: ") + file);
    bool relocated = false;
    bool asked = false;
    bool answeredNo = false;
    TBusyCursor busy(FSession.View());

    // For "/home/Trip.vtl" this is "/home/Trip/". An undo passes no file, so the folder stays
    // empty and relocate returns at once without a question.
    QString altFolder;
    if (!file.isEmpty()) {
        const QFileInfo info(file);
        altFolder = IncludeTrailingSlash(info.absolutePath()) + info.completeBaseName() + QStringLiteral("/");
    }
    // Re-points a missing file to the folder named like the project, after asking once.
    auto relocate = [&](const QString &missing) {
        if (answeredNo || altFolder.isEmpty())
            return missing;
        // Only the bare file name is tried in the alternate folder, and the user is asked only
        // when a file of that name is really there.
        const QString candidate = altFolder + QFileInfo(missing).fileName();
        if (!SafeFileExists(candidate))
            return missing;
        if (!asked) {
            asked = true;
            const int answer = FSession.View().Ask(
                QStringLiteral("A file was not found: ") + LineBreak2 + missing + LineBreak2 +
                    QStringLiteral("Have you moved it to:") + LineBreak2 + altFolder,
                TMsgDlgType::mtConfirmation, mbYes | mbNo);
            // One No holds for the rest of this load. One Yes does too: asked stays set, so later
            // files found in the folder are taken without another box.
            if (answer != mrYes) {
                answeredNo = true;
                return missing;
            }
        }
        relocated = true;
        FSession.AddToSlideshowLog(routine, QStringLiteral("Using alternate filename: %1").arg(candidate));
        return candidate;
    };

    std::unique_ptr<TMemIniFile> own;
    TCustomIniFile *ini = nullptr;
    // An undo reads the session's own store, which is not owned here; own holds the file's reader
    // and keeps it alive until the end of the method.
    if (fromSnapshot) {
        ini = &FSession.Undo().Store();
    } else {
        own = std::make_unique<TMemIniFile>(file);
        ini = own.get();
        // Anything without the sections every project has is refused before the open project is touched.
        if (!ini->SectionExists(SectionSettings) && !ini->SectionExists(SectionImages) &&
            !ini->SectionExists(SectionMeta))
            throw Exception(NotAProject);
    }
    // An undo resolves its paths against the open project's file, since the snapshot has none of
    // its own.
    const QString projectFile = fromSnapshot ? FProjectFileName : file;
    const QString projectFolder = projectFile.isEmpty() ? QString() : QFileInfo(projectFile).absolutePath();
    TVtlProjectContents contents;
    TVtlFrameRecords read;
    TVtlMultimediaLengthCache lengths;
    // All reading is finished before anything is emptied. For an undo this is essential, because
    // ResetFileListsAndCaches calls Clear on the same undo object that ini came from.
    ReadVtlProject(*ini, projectFile, contents, read, fromSnapshot ? nullptr : &lengths);
    // The lengths the file remembers, taken over once the old project's caches are emptied.
    auto takeLengths = [&lengths](const QString &original, const QString &name) {
        // Lengths are looked up under the name written in the file and stored under the name where
        // the media was found. A negative length stands for an unknown one; when both are negative
        // nothing is stored.
        const float audio = lengths.GetAudioLength(original);
        const float video = lengths.GetVideoLength(original);
        if (audio >= 0 || video >= 0)
            MultimediaLengthCache().SetLengths(CleanPath(name), lengths.GetVideoFrameCount(original), video,
                                               audio);
    };

    // An Undo keeps the lengths of the files: no clip is read again for it.
    if (!merge)
        ResetFileListsAndCaches(QString(), fromSnapshot ? TMediaFactsKept::Lengths : TMediaFactsKept::None);
    FSession.AddToSlideshowLog(routine, QStringLiteral("Image count: %1").arg(contents.Frames.size()));
    FSession.AddToSlideshowLog(routine, QStringLiteral("Music count: %1").arg(contents.Music.size()));

    bool missing = false;
    QHash<QString, QString> moved;
    // Empty after the reset above, or the open project's frames when merging, so the frames read
    // are appended behind them.
    QStringList frames = FSession.FrameList().Items();
    // The keys of the frames read, and of the frames of the open project they join.
    TFrameKeyCounter readKeys;
    // Two counters are needed because a repeated file gets a key by its occurrence. If the open
    // project shows a.jpg and the merged file lists it once, readKeys finds the record of the
    // first a.jpg in the file, while keys stores it as the second in the joined list.
    TFrameKeyCounter keys;
    for (const QString &frame : std::as_const(frames))
        (void)keys.Next(frame);
    // Sorting is off while records are added in bulk. Both ways out of the loop have to turn it on
    // again, which is why the catch block does so before it rethrows.
    FSession.FrameRecords().DisableSorting();
    try {
        for (int i = 0; i < contents.Frames.size(); ++i) {
            const QString &original = contents.Frames.at(i);
            // Taken before any continue: a skipped frame still has to count, or the next repeat of
            // the same file would be given the skipped one's record.
            const QString readKey = readKeys.Next(original);
            FSession.AddToSlideshowLog(routine, QStringLiteral("File %1: %2").arg(i).arg(original));
            QString name = original;
            if (FLoadHooks.LocateMediaFile) {
                name = FLoadHooks.LocateMediaFile(original, projectFolder);
                // moved remembers where a frame went, under its original name, so that the
                // chapters, which name frames by path, can be pointed to the same place.
                if (name != original)
                    moved.insert(original, name);
            }
            // With this hook set, a frame that cannot be found is dropped without trying relocate,
            // so no question appears. Without it the frame stays in the list even when its file is
            // missing.
            if (FLoadHooks.SkipMissingMedia && !SafeFileExists(name)) {
                FSession.AddToSlideshowLog(routine, QStringLiteral("File not found: %1").arg(original));
                continue;
            }
            if (!SafeFileExists(name)) {
                name = relocate(name);
                if (name != original)
                    moved.insert(original, name);
            }
            if (!missing && !FSession.FrameFileExists(name))
                missing = true;
            takeLengths(original, name);
            // The record is fetched by the key used in the file, then given the found name and
            // stored under the key of the joined list.
            TVtlFileRecord record = read.GetFileRecord(readKey);
            record.FileName = name;
            FSession.FrameRecords().AddFileRecord(keys.Next(name), record);
            frames << name;
        }
    } catch (...) {
        FSession.FrameRecords().EnableSorting();
        throw;
    }
    FSession.FrameRecords().EnableSorting();
    // The frame list is set in one go after the loop, so an exception in the loop leaves it
    // without half of the new frames.
    FSession.FrameList().SetItems(frames);

    for (int i = 0; i < contents.Music.size(); ++i) {
        const QString &original = contents.Music.at(i);
        QString name = original;
        FSession.AddToSlideshowLog(routine, QStringLiteral("File %1: %2").arg(i).arg(name));
        // A silence entry is no path to a file, so it is neither located nor relocated, and no
        // length is taken over for it.
        if (FLoadHooks.LocateMediaFile && !IsSilenceEntry(name))
            name = FLoadHooks.LocateMediaFile(original, projectFolder);
        if (FLoadHooks.SkipMissingMedia && !TMainMusic::MusicFileExists(name)) {
            FSession.AddToSlideshowLog(routine, QStringLiteral("Music not found: %1").arg(original));
            continue;
        }
        if (!IsSilenceEntry(name) && !SafeFileExists(name))
            name = relocate(name);
        if (!IsSilenceEntry(name))
            takeLengths(original, name);
        if (!TMainMusic::MusicFileExists(name))
            missing = true;
        FSession.MusicList() << name;
        // The total music length no longer fits once a song has been added.
        FSession.Music().ClearMusicLength();
    }
    // Chapters follow their frames when these were found elsewhere.
    for (const QString &chapter : std::as_const(contents.Chapters))
        FSession.ChapterList() << moved.value(chapter, chapter);

    // A merge brings in frames, music and chapters only; the open project's title, background,
    // logo and other settings stay as they are.
    if (!merge) {
        FSession.Project() = contents.Project;
        // A project without a title takes its file's name: "/x/a.b.vtl" gives "a.b". Since this
        // fills a copy in the session, the file itself is unchanged until the next save.
        if (FSession.Project().Title.isEmpty() && !projectFile.isEmpty())
            FSession.Project().Title = QFileInfo(projectFile).completeBaseName();
        // The background texture and the logo are looked up like the frames (a project copied to a
        // disc keeps them, also where the copy's project names the logo's place on another machine).
        QString &texture = FSession.Project().Background.BGTextureFile;
        // BlurredImageBackground is a setting kept in the texture's field, not a file name, so it
        // must not be searched for.
        if (FLoadHooks.LocateMediaFile && !texture.isEmpty() &&
            texture.compare(BlurredImageBackground, Qt::CaseInsensitive) != 0)
            texture = FLoadHooks.LocateMediaFile(texture, projectFolder);
        QString &logo = FSession.Project().Logo.LogoFilename;
        if (FLoadHooks.LocateMediaFile && !logo.isEmpty())
            logo = FLoadHooks.LocateMediaFile(logo, projectFolder);
    }
    if (!fromSnapshot && !merge && FLoadHooks.ProjectRead)
        FLoadHooks.ProjectRead(file);
    if (!fromSnapshot) {
        if (!merge)
            FProjectFileName = file;
        // A plain load counts as unchanged, but files re-pointed to the alternate folder have to
        // be saved or the question would come back next time. After a merge LoadProjectFile sets
        // the flag itself.
        FProjectChanged = relocated;
        if (!merge)
            AddToRecentProjects(file);
        if (missing && AppSettings().AlwaysShowMissingFilesDlg)
            FSession.StartUp().RequestMissingFilesDialog();
    }
    FSession.AddToSlideshowLog(routine, QStringLiteral("End, count: %1").arg(FSession.GetFrameCount()));
}

// Returns false when the user cancels or the writing fails. Failures are shown to the user here,
// except for a snapshot, where SaveUndoState turns the false into an exception.
bool TProjectFiles::SaveProject(bool saveAs, bool toSnapshot)
{
    // An undo snapshot leaves the changed flag alone: the edit it precedes may still be refused.
    QString current = FProjectFileName;
    // A project whose path lies in the temporary export folder is treated as unnamed, so the next
    // save asks for a proper place. Comparing in upper case makes the test ignore case, and both
    // kinds of slash are tried.
    const QString upper = UpperCase(current);
    if (upper.contains(QStringLiteral("/TEMP/EXPORT")) || upper.contains(QStringLiteral("\\TEMP\\EXPORT")) ||
        upper.startsWith(UpperCase(GetTempFolder() + QStringLiteral("EXPORT"))))
        current.clear();

    QString target = current;
    bool saveAsNew = false;
    // A snapshot goes into the undo store and needs no target, so it must not bring up a dialog.
    if (!toSnapshot && (saveAs || current.isEmpty())) {
        TFileDialogRequest request;
        request.Filter = SaveFilter;
        request.FileName = current;
        if (current.isEmpty()) {
            const QString folder = IncludeTrailingSlash(GetDefaultSaveProjectFolder());
            if (SafeDirectoryExists(folder)) {
                request.InitialFolder = folder;
                request.FileName = folder + QStringLiteral("Vantelo Project") + QStringLiteral(".vtl");
            }
        }
        QString chosen;
        if (!FSession.Dialogs().ExecuteSaveDialog(request, chosen) || chosen.isEmpty())
            return false;
        // The filter's number counts from 1: 2 gives ".csv". A number outside 1 to 4 falls back to
        // ".vtl".
        static const QStringList filterExts = {QStringLiteral(".vtl"), QStringLiteral(".csv"),
                                               QStringLiteral(".fvt"), QStringLiteral(".txt")};
        const int filter = request.FilterIndex;
        const QString ext =
            filter >= 1 && filter <= filterExts.size() ? filterExts.at(filter - 1) : QStringLiteral(".vtl");
        // The extension follows the filter and not what was typed: "show.vtl" saved with the
        // second filter becomes "show.csv". It is applied before the overwrite question, so that
        // the question is about the file that will be written.
        target = ApplySaveExtension(chosen, ext);
        SetDefaultProjectFolder(IncludeTrailingSlash(QFileInfo(target).absolutePath()));
        // This is true only when a project that already had a file gets a different one; a first
        // save has no earlier content folder to copy from.
        saveAsNew = !current.isEmpty() && CleanPath(target) != CleanPath(current);
        if (QFileInfo::exists(target)) {
            // The old file is replaced by the atomic save, never deleted first.
            if (FSession.View().Ask(
                    QStringLiteral("The file, ") + target +
                        QStringLiteral(" already exists.  Are you sure you want to overwrite it?"),
                    TMsgDlgType::mtWarning, mbOK | mbCancel) != mrOk)
                return false;
        }
    }

    try {
        // A file marked read-only is kept as it is, also for a user the system would let write it.
        if (!toSnapshot && QFileInfo::exists(target) &&
            !(QFile::permissions(target) & (QFileDevice::WriteOwner | QFileDevice::WriteUser)))
            throw Exception(ReadOnlyFileText);
        if (toSnapshot) {
            WriteProjectFile(QString(), true);
        } else if (IsVtlProjectFile(target)) {
            if (saveAsNew &&
                FSession.View().Ask(
                    QStringLiteral(
                        "You are saving your project to a new file.  Do you want to copy all of its "
                        "content?\r\n\r\nYes: I want another copy of my project\r\nNo: I only want "
                        "to rename the project file"),
                    TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes) {
                // The folder's name is asked for first without creating it, so that folderExisted
                // tells whether it was there before. Only a folder made by the second call may be
                // removed again.
                const QString folder = GetDefaultWorkFolder(target, false, FSession.Project().Title);
                const bool folderExisted = SafeDirectoryExists(folder);
                if (GetDefaultWorkFolder(target, true, FSession.Project().Title).isEmpty())
                    throw Exception(QStringLiteral("Cannot create the project's folder"));
                // A folder made for copies that did not come goes again (only while it is empty).
                auto dropNewFolder = qScopeGuard([&] {
                    if (!folderExisted)
                        QDir().rmdir(folder);
                });
                // The user's Cancel is no error: nothing is saved and nothing said.
                if (!CopyProjectFilesToFolder(folder))
                    return false;
                dropNewFolder.dismiss();
            }
            // The name and the changed flag are set after the writing has succeeded; an exception
            // leaves the old name in place and the project still marked as changed.
            WriteProjectFile(target, false);
            FProjectFileName = target;
            FProjectChanged = false;
        } else if (SameText(QFileInfo(target).suffix(), QStringLiteral("csv"))) {
            // An export is a by-product: the project keeps its file name and its changed flag, and
            // the method still returns true.
            ExportFrameListToCSV(target);
        } else {
            QString text;
            for (const QString &frame : FSession.FrameList().Items())
                text += frame + QStringLiteral("\r\n");
            SaveTextOrRaise(target, text);
        }
    } catch (const std::exception &e) {
        if (!toSnapshot) {
            const QString error = QString::fromUtf8(e.what());
            FSession.View().Ask(QStringLiteral("Error encountered saving the project file, ") + target +
                                    QStringLiteral(" (") + error + QStringLiteral(").") + LineBreak2 +
                                    SaveErrorAdvice(error),
                                TMsgDlgType::mtWarning, mbOK);
        }
        return false;
    }
    if (!toSnapshot)
        FSession.Details().UpdateMainCaption();
    return true;
}

// The advice is picked by phrases inside the error text, and permission problems are tested first.
// "Cannot create folder: Permission denied" matches both groups and gets the advice about
// read-only files.
QString SaveErrorAdvice(const QString &error)
{
    static const char *const readOnly[] = {"read-only", "not writable", "Permission denied",
                                           "Read-only file system"};
    for (const char *text : readOnly)
        if (error.contains(QLatin1String(text), Qt::CaseInsensitive))
            return QStringLiteral(
                "Please ensure that the file is not read-only and that you may write to its "
                "folder, or save the project under another name.");
    // A folder that is not there (or a file standing in its place).
    static const char *const noFolder[] = {"Cannot create", "No such file or directory", "Not a directory"};
    for (const char *text : noFolder)
        if (error.contains(QLatin1String(text), Qt::CaseInsensitive))
            return QStringLiteral("Please ensure that the folder exists and can be written to.");
    // Any other failure: a full disk, a file size limit (a quota) reached, and what else a drive says.
    return QStringLiteral("Please ensure that there is sufficient disk space on the selected drive.");
}

// CheckImageChanges runs before the lists are copied into contents, so that anything it still
// stores in the session is part of what is written.
void TProjectFiles::WriteProjectFile(const QString &file, bool toSnapshot)
{
    const THideProgress hide(FSession.Progress());
    FSession.View().CheckImageChanges();
    TVtlProjectContents contents;
    contents.Project = FSession.Project();
    contents.Frames = FSession.FrameList().Items();
    contents.Music = FSession.MusicList();
    contents.Chapters = FSession.ChapterList();
    // A snapshot leaves out the media lengths, as its reading side does, and does not enter the
    // recent projects. The ordinary save writes the lengths along, to spare reading the media
    // again on the next load.
    if (toSnapshot) {
        WriteVtlProject(FSession.Undo().Store(), FProjectFileName, contents, FSession.FrameRecords(),
                        nullptr);
        return;
    }
    SaveVtlProjectFile(file, contents, FSession.FrameRecords(), &MultimediaLengthCache());
    AddToRecentProjects(file);
}

// Returns false on the user's Cancel and throws when a copy fails. In both cases the project still
// names its old files and the files added to the folder are removed.
bool TProjectFiles::CopyProjectFilesToFolder(const QString &folder)
{
    const TProgressRun run(FSession.Progress());
    TBusyCursor busy(FSession.View());
    FSession.View().CheckImageChanges();
    // Only what the copying adds to the folder is ever taken back.
    const QDir dir(folder);
    const auto names = [&dir] {
        const QStringList list =
            dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        return QSet<QString>(list.begin(), list.end());
    };
    const QSet<QString> before = names();
    const auto takeBack = [&] {
        // Whatever is in the folder now and was not there at the start is removed, companions of
        // title pages included. Files the user already had there are in before and stay.
        for (const QString &name : names() - before)
            QFile::remove(dir.filePath(name));
    };
    // Frames and music share one progress scale. With 3 frames and 2 songs the total is 5, and the
    // second song has position 3 + 1 = 4.
    const int frames = FSession.GetFrameCount();
    const int total = frames + static_cast<int>(FSession.MusicList().size());
    bool cancelled = false;
    auto copyOne = [&](const QString &file, int position) {
        // Handing back the same name means no copy is needed. Passing true to
        // ShouldCopyToWorkFolder makes files in the present work folder qualify too, because the
        // new project is to have its own. After a cancel the remaining calls fall through here.
        if (cancelled || !SafeFileExists(file) || !ShouldCopyToWorkFolder(file, true))
            return file;
        // A false result is the user's Cancel. It is noted in cancelled, as the lambda itself can
        // only return a name.
        if (!FSession.Progress().ShowCancellableProgress(
                position, total, 1005, QStringLiteral("Copying ") + QFileInfo(file).fileName(),
                QStringLiteral("Copying Project Files"))) {
            cancelled = true;
            return file;
        }
        return CopyFileToWorkFolder(file, folder);
    };
    // Every file is copied before anything is re-pointed: a copy that fails half way (a full disk) or
    // a cancel leaves the project on its own files, none in the half-made folder.
    QStringList frameCopies;
    QStringList musicCopies;
    try {
        for (int i = 0; i < frames; ++i)
            frameCopies << copyOne(FSession.GetFrameFilename(i), i);
        for (int j = 0; j < FSession.MusicList().size(); ++j) {
            const QString file = FSession.MusicList().at(j);
            musicCopies << (IsSilenceEntry(file) ? file : copyOne(file, frames + j));
        }
    } catch (...) {
        takeBack();
        throw;
    }
    if (cancelled) {
        takeBack();
        return false;
    }
    // From here on nothing is copied any more. Going through ReplaceFrameFile keeps each frame's
    // settings and chapters with the new name, and unchanged names are left alone.
    for (int i = 0; i < frames; ++i) {
        if (frameCopies.at(i) != FSession.GetFrameFilename(i))
            ReplaceFrameFile(i, frameCopies.at(i));
    }
    // The copies were collected in the order of the list, silences included, so the whole list can
    // be replaced at once.
    FSession.MusicList() = musicCopies;
    return true;
}

// Returns the name of the copy, or the file's own name when it already lies in that folder. Any
// failure throws, and the project's lists are not touched here.
QString TProjectFiles::CopyFileToWorkFolder(const QString &file, const QString &folder)
{
    const QString dir = IncludeTrailingSlash(folder);
    if (!ForceFolderExists(dir))
        throw Exception(QStringLiteral("Cannot create folder ") + dir);
    if (CleanPath(QFileInfo(file).absolutePath() + QStringLiteral("/")) == CleanPath(dir))
        return file;
    // The same naming rule is handed to CopyPageCompanions, so a page's companions avoid names
    // already taken just as the page does.
    auto freeName = [&dir](const QString &name) {
        return GetUniqueFileName(dir + QFileInfo(name).fileName(), QStringLiteral(" "));
    };
    const QString target = freeName(file);
    QString error;
    if (!CopyFileVerified(file, target, true, error))
        throw Exception(error); // names the file and the system's reason ("No space left on device")
    // A page's copy takes its photo and its preview picture along.
    TAddFilesHost pages;
    // A page without its companions is of no use, so its own copy is deleted again before the
    // error is raised.
    if (HasTitlePageExt(file) && !CopyPageCompanions(pages, file, target, freeName)) {
        DeleteFileIfExists(target);
        throw Exception(QStringLiteral("Cannot copy file ") + file);
    }
    return target;
}

// An empty new name is ignored, since a frame is identified by its file. An index outside the list
// trips the check and changes nothing.
void TProjectFiles::ReplaceFrameFile(int index, const QString &newFile)
{
    if (newFile.isEmpty())
        return;
    VTL_CHECK(index >= 0 && index < FSession.GetFrameCount(), return);
    const QString old = FSession.GetFrameFilename(index);
    // The frame keeps its settings under its new key; a file shown once keeps its old entries too.
    // They are taken before the list changes: the change drops the keys of repeated frames gone.
    const QStringList values = FSession.FrameRecords().GetFrameValues(FSession.GetFrameKey(index));
    // The key depends on the file name, so GetFrameKey(index) gives the old key before this line
    // and the new one after it. The values are carried across in between.
    FSession.FrameList().SetItem(index, newFile);
    FSession.FrameRecords().SetFrameValues(FSession.GetFrameKey(index), values);
    // Chapters name frames by path, so every chapter on the old file has to follow, or it would
    // point to a frame that is no longer in the list.
    for (QString &chapter : FSession.ChapterList()) {
        if (chapter == old)
            chapter = newFile;
    }
}

// Changes the one frame that IndexOfFrame finds; a file that is not in the project is ignored.
void TProjectFiles::RelocateProjectFile(const QString &oldFile, const QString &newFile)
{
    const int index = FSession.IndexOfFrame(oldFile);
    if (index >= 0)
        ReplaceFrameFile(index, newFile);
}

void TProjectFiles::ReplaceCurrentFrameFile(const QString &newFile)
{
    ReplaceFrameFile(FSession.GetCurrentFrameIndex(), newFile);
    // The session keeps the current file's name apart from the frame list, so both have to be
    // changed together.
    FSession.State().FCurrentFile = newFile;
}

void TProjectFiles::AddToRecentDocs(const QString &file)
{
    // The desktop's recently used list is kept by the desktop itself; nothing to hand over.
    (void)file;
}

// Puts the file at the top of the list, refreshes the menu and writes the list to the store right
// away. Temporary projects are left out, as their files are not meant to last.
void TProjectFiles::AddToRecentProjects(const QString &file)
{
    if (file.isEmpty() || file.contains(QStringLiteral("/Temp/"), Qt::CaseInsensitive) ||
        CleanPath(file).startsWith(CleanPath(GetTempFolder())))
        return;
    // Removing the old entry first keeps the list free of repeats: opening C from A, B, C gives C,
    // A, B. The comparison is by exact text, so case counts.
    const int at = FRecentProjects.indexOf(file);
    if (at >= 0)
        FRecentProjects.removeAt(at);
    // Not cut here: only the first ten are saved and read back.
    FRecentProjects.prepend(file);
    AddToRecentDocs(file);
    FSession.View().RebuildRecentProjectsMenu();
    // The key is empty until LoadRecentProjects has run, and until then nothing is written.
    if (!FRecentProjectsKey.isEmpty()) {
        try {
            // The stored path is split at its last backslash because SaveRecentProjects takes two
            // parts, which it joins to the same path again.
            const qsizetype split = FRecentProjectsKey.lastIndexOf(u'\\');
            TRegistryBatch batch;
            SaveRecentProjects(FRecentProjectsKey.left(split), FRecentProjectsKey.mid(split + 1));
            batch.Commit();
        } catch (const std::exception &) {
            // Written again when the program closes.
        }
    }
}

namespace {

// The list the store holds, missing files included.
QStringList ReadStoredRecentProjects(const QString &path)
{
    QStringList list;
    TRegistry reg(KEY_READ);
    if (!reg.OpenKeyReadOnly(path))
        return list;
    // The values are read one by one and gaps are passed over: with MRU1 and MRU3 present the list
    // has two entries, in that order.
    for (int n = 1; n <= 10; ++n) {
        const QString name = QStringLiteral("MRU%1").arg(n);
        if (reg.ValueExists(name)) {
            const QString value = reg.ReadString(name);
            if (!value.isEmpty())
                list << value;
        }
    }
    return list;
}

} // namespace

// Whether the store could be read is remembered next to the list, because an empty list from an
// unreadable store must not be taken for an empty store when it is saved later.
void TProjectFiles::LoadRecentProjects(const QString &key, const QString &section)
{
    FRecentProjectsKey = key + QStringLiteral("\\") + section;
    FRecentProjectsRead = TRegistry::StoreReadable();
    FRecentProjects = FRecentProjectsRead ? ReadStoredRecentProjects(FRecentProjectsKey) : QStringList();
    // Going backwards keeps the indexes still to be visited valid while entries are removed. The
    // files are dropped from the list in memory; the store changes with the next save.
    for (int i = FRecentProjects.size() - 1; i >= 0; --i) {
        if (!SafeFileExists(FRecentProjects.at(i)))
            FRecentProjects.removeAt(i);
    }
    FSession.View().RebuildRecentProjectsMenu();
}

void TProjectFiles::SaveRecentProjects(const QString &key, const QString &section)
{
    const QString path = key + QStringLiteral("\\") + section;
    QStringList list = FRecentProjects;
    // The store was unreadable at load time, so its entries are not in memory. If it still is,
    // nothing is written; if it can be read now, its entries are added behind the newer ones
    // instead of being overwritten.
    if (!FRecentProjectsRead) {
        if (!TRegistry::StoreReadable())
            return;
        for (const QString &stored : ReadStoredRecentProjects(path))
            if (!list.contains(stored))
                list << stored;
    }
    TRegistry reg;
    if (!reg.OpenKey(path, true))
        return;
    // All ten values are brought in line with the list. Three entries write MRU1 to MRU3 and
    // delete MRU4 to MRU10 where they exist; with twelve entries the last two are not stored.
    for (int n = 1; n <= 10; ++n) {
        const QString name = QStringLiteral("MRU%1").arg(n);
        if (list.size() >= n)
            reg.WriteString(name, list.at(n - 1));
        else if (reg.ValueExists(name))
            reg.DeleteValue(name);
    }
}

// Empties what belongs to the content of a project. The file name, the changed flag and the other
// project settings are not touched, so callers set those themselves.
void TProjectFiles::ResetFileListsAndCaches(const QString &title, TMediaFactsKept kept)
{
    FSession.FrameList().Clear();
    FSession.FrameRecords().Clear();
    // Reading lengths again means opening every clip, so an undo passes Lengths to keep them; the
    // file information and the start times are cleared in either case.
    if (kept == TMediaFactsKept::None)
        MultimediaLengthCache().Clear();
    FileInformationCache().Clear();
    FrameStartTimesCache().Clear();
    // No music, no music length: the one of the project before is not shown as this one's.
    FSession.MusicList().clear();
    FSession.Music().ClearMusicLength();
    FSession.ChapterList().clear();
    // Old snapshots describe the project that is being given up. The undo action is updated
    // straight after, so that the menu does not offer a step that is gone.
    FSession.Undo().Clear(true);
    UpdateUndoAction();
    FSession.StretchedTimes().clear();
    FSession.StretchedMusic().clear();
    FSession.Project().Title = title;
    // Cleared so that the next project does not carry on with the work folder of the one before.
    FSession.Project().WorkFolder.clear();
}

void TProjectFiles::AppendFrame(const QString &file, const TVtlFileRecord &record, TRecordWrite write)
{
    // A frame is its file: a nameless one could never be found, shown or saved.
    VTL_CHECK(!file.isEmpty(), return);
    FSession.FrameList().Add(file);
    // The cached start times were worked out for the list without this frame.
    FrameStartTimesCache().Clear();
    TVtlFileRecord r = record;
    r.FileName = file;
    // The key can be asked for only after the file is in the list, because it is found by
    // position: the new frame is the last, at count - 1.
    const QString key = FSession.GetFrameKey(FSession.GetFrameCount() - 1);
    if (write == TRecordWrite::EveryField)
        FSession.FrameRecords().PutFileRecord(key, r);
    else
        FSession.FrameRecords().AddFileRecord(key, r);
}

void TProjectFiles::PromptToCreateNewProject()
{
    FSession.AddToSlideshowLog(QStringLiteral("PromptToCreateNewProject"), QStringLiteral("Start"));
    FSession.View().ShowNoFramesHint(false);
    int result = mrNone;
    try {
        // The flag is true only inside this try block. It is put back when the block is left, also
        // by an exception, and so before the display is updated below.
        const QScopedValueRollback showing(FNewProjectWizardShowing, true);
        FSession.AddToSlideshowLog(QStringLiteral("PromptToCreateNewProject"),
                                   QStringLiteral("Create dlgNewProject"));
        FSession.AddToSlideshowLog(QStringLiteral("PromptToCreateNewProject"),
                                   QStringLiteral("Show dlgNewProject"));
        result = FSession.Dialogs().ShowNewProjectWizard(FSession);
    } catch (...) {
        // The wizard may have changed the project before it failed, so the display is brought up
        // to date before the exception goes on to the caller.
        UpdateAllDisplay();
        FSession.GoToFrame(0);
        throw;
    }
    UpdateAllDisplay();
    FSession.GoToFrame(0);
    FSession.View().ShowCurrentFrame(true, false);
    // The wizard's Yes leads on to burning, but only with a saved project: if the name dialog is
    // cancelled or the writing fails, the burn action is not started.
    if (result == mrYes && SaveProject(false, false)) {
        FSession.BurnAction().Execute(FSession);
    }
    FSession.AddToSlideshowLog(QStringLiteral("PromptToCreateNewProject"), QStringLiteral("End"));
}

// The user may stop the closing at the first question; after that the project is emptied and the
// start-up dialog offers the next one.
void TProjectFiles::CloseProject()
{
    if (!PromptToSaveProject(true))
        return;
    // ResetProjectToBlank asks to save as well. Clearing the flag first keeps it from asking a
    // second time after the user has answered No.
    FProjectChanged = false;
    ResetProjectToBlank(QString(), false, QString());
    if (!FSession.StartUp().IsAutoMode())
        FSession.Dialogs().ShowStartUpDialog(FSession);
    FSession.StartUp().MarkStartupFileHandled();
    // Counted after the start-up dialog, which may have opened a project; the details are updated
    // here when there are still no frames.
    if (FSession.GetFrameCount() == 0)
        FSession.Details().UpdateSlideshowDetails();
}

// Leaves the session with empty lists, the given name and title, and the defaults stored by the
// user. If the user cancels the save question, nothing is changed.
void TProjectFiles::ResetProjectToBlank(const QString &fileName, bool makeUnique, const QString &title)
{
    const QString routine = QStringLiteral("ResetProjectToBlank");
    FSession.AddToSlideshowLog(routine, QStringLiteral("Start (") + fileName + QStringLiteral(")"));
    if (!PromptToSaveProject(false))
        return;
    SetProjectHasChanged(true);
    ResetFileListsAndCaches(QString());
    // makeUnique is for a suggested name that may already be in use; an empty name stays empty and
    // makes an unnamed project.
    FProjectFileName =
        makeUnique && !fileName.isEmpty() ? GetUniqueFileName(fileName, QStringLiteral(" ")) : fileName;
    FSession.AddToSlideshowLog(routine, QStringLiteral("FProjectFilename = ") + FProjectFileName);
    FSession.Project().Title = title;

    TVtlProject &p = FSession.Project();
    try {
        TRegistry reg(KEY_READ);
        if (reg.OpenKeyReadOnly(VtlRegistryKey)) {
            auto read = [&reg](const QString &name) {
                return reg.ValueExists(name) ? reg.ReadString(name) : QString();
            };
            // A stored "off" switches the effects off; a missing value leaves the built-in default.
            const QString motion = read(QStringLiteral("DefaultMotionEffectsSelection"));
            if (motion.compare(EffectsOffSetting, Qt::CaseInsensitive) == 0)
                p.MotionEffects.clear();
            else if (!motion.isEmpty())
                p.MotionEffects = motion;
            // The built-in transitions are filled in before the stored choice is read, so that a
            // stored "off" can still empty them afterwards.
            if (p.Transitions.isEmpty() && ModelServices().DefaultTransitions)
                p.Transitions = ModelServices().DefaultTransitions();
            const QString transitions = read(QStringLiteral("DefaultTransitionSelection"));
            // The durations, fades and word transition settings are read only together with a
            // stored transition choice. A missing or unreadable number then falls back to the
            // value given in the call, for instance 1 for the transition's duration.
            if (!transitions.isEmpty()) {
                p.Transitions = transitions.compare(EffectsOffSetting, Qt::CaseInsensitive) == 0
                                    ? QString()
                                    : transitions;
                p.TransitionDuration = StrToIntDef(read(QStringLiteral("DefaultTransitionDuration")), 1);
                p.SlideshowFadeInOut = static_cast<std::uint8_t>(
                    StrToIntDef(read(QStringLiteral("DefaultSlideshowFadeInOut")), 3));
                p.FadeInOutDuration = StrToIntDef(read(QStringLiteral("DefaultFadeInOutDuration")), 1);
                const QString wordText = read(QStringLiteral("WordTransitionText"));
                p.WordTransitionText = wordText.isEmpty() ? DefaultWordTransitionText : wordText;
                const QString wordFont = read(QStringLiteral("WordTransitionFont"));
                p.WordTransitionFont = wordFont.isEmpty() ? DefaultWordTransitionFont : wordFont;
                p.WordTransitionStyle = TextToFontStyle(read(QStringLiteral("WordTransitionStyle")), true);
                p.AllowAlternativeTransitions =
                    TextToBoolDef(read(QStringLiteral("AllowAlternativeTransitions")), false);
            }
            const QString musicList =
                FSession.Folders().GetFolder(TFolderKind::AppData) + QStringLiteral("DefaultMusicList.kdt");
            if (SafeFileExists(musicList)) {
                // A saved default list replaces the music altogether. If it holds no usable song,
                // the list stays empty and SetDefaultMusicIfNone below takes its turn.
                FSession.MusicList().clear();
                for (const QString &line : LoadListFile(musicList)) {
                    if (!line.isEmpty())
                        FSession.MusicList() << line;
                }
                // Songs gone since the defaults were saved are left out without a word.
                FSession.Music().RemoveMissingMusicFiles(false);
                FSession.Music().ClearMusicLength();
            }
            int number = 0;
            // A missing value reads as an empty text, which is no number, so the caption setting
            // keeps what it had.
            if (TryStrToInt(read(QStringLiteral("DefaultFrameCaptionType")), number))
                p.FrameCaptions.CaptionType = number;
            const QString custom = read(QStringLiteral("DefaultFrameCaptionCustomText"));
            if (!custom.isEmpty())
                p.FrameCaptions.CaptionCustomText = custom;
            if (TryStrToInt(read(QStringLiteral("DefaultFrameCaptionPosition")), number))
                p.FrameCaptions.CaptionPosition = number;
            const QString bgFile = read(QStringLiteral("DefaultBackgroundFilename"));
            // Both colours start from the project's own, so one that is not stored or cannot be
            // read keeps its present value in the new background.
            TColor endColor = p.Background.BGColor2;
            TColor beginColor = p.Background.BGColor;
            TryStringToColor(read(QStringLiteral("DefaultBackgroundEndColor")), endColor);
            TryStringToColor(read(QStringLiteral("DefaultBackgroundBeginColor")), beginColor);
            // The background is replaced when a picture or a begin colour is stored; an end colour
            // alone does not do it.
            if (!bgFile.isEmpty() || !read(QStringLiteral("DefaultBackgroundBeginColor")).isEmpty())
                p.Background = MakeBackground(beginColor, endColor, bgFile);
        }
    } catch (const std::exception &) {
        // Defaults that cannot be read leave the values read so far.
    }
    FSession.AddToSlideshowLog(routine, QStringLiteral("Check background music"));
    FSession.Music().SetDefaultMusicIfNone();
    FSession.View().ClearCurrentFile();
    // A new project plays its videos' own sound, whatever the project before chose.
    FSession.Project().UseVideoSoundTrack = true;
    UpdateAllDisplay();
    FSession.AddToSlideshowLog(routine, QStringLiteral("End"));
}

// Redraws everything that depends on the project, after its lists were replaced or filled. It
// reads from the session, so it has to come after the lists are complete.
void TProjectFiles::UpdateAllDisplay()
{
    FSession.AddToSlideshowLog(QStringLiteral("UpdateAllDisplay"), QStringLiteral("Start"));
    TBusyCursor busy(FSession.View());
    FSession.View().UpdateThumbGrid();
    FSession.View().DoSelectStatus();
    // The cached times are dropped before the music display and the caption are refreshed, so that
    // these do not work from the old project's times.
    SetSlideshowTimesHaveChanged();
    FSession.View().UpdateBGMusicDisplay();
    FSession.View().UpdateDisplayToMatchCurrentProjectSettings();
    FSession.Details().UpdateMainCaption();
    FSession.AddToSlideshowLog(QStringLiteral("UpdateAllDisplay"), QStringLiteral("End"));
}

void TProjectFiles::SetProjectHasChanged(bool alsoTimes)
{
    // While the frame's controls are being filled from the project, their change events would
    // otherwise mark the project as edited.
    if (FSession.State().FLoadingFrameControls)
        return;
    FProjectChanged = true;
    if (alsoTimes)
        SetSlideshowTimesHaveChanged();
}

// Run after any change that moves frames in time. The details are only requested, while the cached
// start times go at once, so the next reader has to work them out again.
void TProjectFiles::SetSlideshowTimesHaveChanged()
{
    FSession.StartUp().RequestDetailsUpdate();
    FSession.Details().SetStretchedLengthText(QString());
    FrameStartTimesCache().Clear();
}

// The title comes first, then the file's name, then the default: an untitled project in "Trip.vtl"
// is called "Trip", and one without a file gets DefaultProjectTitle.
QString TProjectFiles::GetSlideshowTitle() const
{
    if (!FSession.Project().Title.isEmpty())
        return FSession.Project().Title;
    const QString name = QFileInfo(FProjectFileName).completeBaseName();
    return name.isEmpty() ? DefaultProjectTitle : name;
}

void TProjectFiles::SetSlideshowTitle(const QString &title)
{
    FSession.Project().Title = title;
}

void TProjectFiles::SetDefaultProjectFolder(const QString &folder)
{
    FSession.Settings().FDefaultLoadProjectFolder = folder;
    FSession.Settings().FDefaultSaveProjectFolder = folder;
}

QString TProjectFiles::GetDefaultLoadProjectFolder()
{
    const QString &folder = FSession.Settings().FDefaultLoadProjectFolder;
    return folder.isEmpty() ? FSession.Folders().GetFolder(TFolderKind::Projects) : folder;
}

QString TProjectFiles::GetDefaultSaveProjectFolder()
{
    const QString &folder = FSession.Settings().FDefaultSaveProjectFolder;
    return folder.isEmpty() ? FSession.Folders().GetFolder(TFolderKind::Projects) : folder;
}

void TProjectFiles::SaveUndo(const QString &description, const QString &data)
{
    FSession.Undo().SaveUndo(description, data);
}

void TProjectFiles::SetUndoDataHandler(std::function<void(const QString &data)> handler)
{
    FUndoDataHandler = std::move(handler);
}

void TProjectFiles::SaveUndoState()
{
    // The failure is raised as an exception because SaveProject shows no box for a snapshot; the
    // caller can then stop before an edit that could not be undone.
    if (!SaveProject(false, true))
        throw Exception(QStringLiteral("Undo Save Error"));
}

void TProjectFiles::RestoreUndoState()
{
    // The data is fetched and handed over before the load, because loading the snapshot clears the
    // undo through ResetFileListsAndCaches.
    const QString data = FSession.Undo().UndoData();
    if (!data.isEmpty() && FUndoDataHandler)
        FUndoDataHandler(data);
    // The load replaces the frame list, so the position is stored before it and read back after
    // it.
    FSession.StorePosition();
    LoadProjectFile(QString(), false, true);
    FSession.readposition();
    FSession.View().RepaintThumbGrid();
}

void TProjectFiles::UpdateUndoAction()
{
    FSession.View().UpdateUndoAction(FSession.Undo().CanUndo(), FSession.Undo().GetUndoCaption());
}

// Writes a header, one row for each frame and then one for each song. The text is built in full
// before the file is written, so a failure while collecting leaves an existing file as it was.
void TProjectFiles::ExportFrameListToCSV(const QString &fileName)
{
    TBusyCursor busy(FSession.View());
    FSession.View().CheckImageChanges();
    QString text = CsvRecord(CsvHeaderFields) + QStringLiteral("\r\n");
    const int count = FSession.GetFrameCount();
    for (int i = 0; i < count; ++i) {
        const QString file = FSession.GetFrameFilename(i);
        TVtlFileRecord record = FSession.FrameRecords().GetFileRecord(FSession.GetFrameKey(i));
        record.FileName = file;
        const bool video = IsSupportedVideoFile(file);
        // A clip whose file stopped answering is listed without its length.
        const std::optional<TMediaFileFacts> facts = video ? MediaFacts().FactsWaiting(file) : std::nullopt;
        // Whole seconds are written: a clip of 12.7 seconds is listed as 13. Pictures get 0 here.
        const int seconds = facts ? static_cast<int>(Round(facts->VideoLength)) : 0;
        text += CsvRecord(FrameCsvFields(record, video, seconds)) + QStringLiteral("\r\n");
    }
    for (const QString &music : std::as_const(FSession.MusicList())) {
        // Read on a worker as a clip's facts are; a silence is its own length.
        const int silence = ParseSilenceFileName(music);
        const std::optional<TMediaFileFacts> facts =
            silence > 0 ? std::nullopt : MediaFacts().FactsWaiting(music);
        const float length = silence > 0 ? float(silence) : facts ? facts->AudioLength : 0.0f;
        // A negative length means it is unknown and is written as 0.
        const int seconds = static_cast<int>(Round(std::max(0.0f, length)));
        text += CsvRecord(MusicCsvFields(music, seconds)) + QStringLiteral("\r\n");
    }
    SaveTextOrRaise(fileName, text);
}

void TProjectFiles::ImportFrameListFromCSV(const QString &fileName, bool append)
{
    TBusyCursor busy(FSession.View());
    // Read whole before the open project is emptied: a file that cannot be read changes nothing.
    const QList<QStringList> rows = ParseCsv(ReadFileText(fileName));
    // The list's file name becomes the title of the new project. When appending, the open project
    // keeps its title and its frames.
    if (!append)
        ResetFileListsAndCaches(QFileInfo(fileName).completeBaseName());
    bool missing = false;
    for (int row = 0; row < rows.size(); ++row) {
        const QStringList &fields = rows.at(row);
        if (fields.isEmpty() || fields.at(0).isEmpty())
            continue;
        // A path written on Windows reads as the text list reads it.
        const QString file = ListPathToLocal(fields.at(0));
        // The first row is taken for a header when its first cell has no extension: "Filename" is
        // skipped, "a.jpg" is a frame. Later rows are not tested this way.
        if (row == 0 && QFileInfo(file).suffix().size() < 1)
            continue;
        // Songs and frames share the rows, and the file type alone tells them apart.
        if (IsAudioFile(file)) {
            FSession.MusicList() << file;
            FSession.Music().ClearMusicLength();
            if (!TMainMusic::MusicFileExists(file))
                missing = true;
            continue;
        }
        TVtlFileRecord record = FrameRecordFromCsv(fields);
        BoundFrameTimes(record, QStringLiteral("%1, line %2").arg(fileName).arg(row + 1));
        AppendFrame(file, record);
        if (!FSession.FrameFileExists(file))
            missing = true;
    }
    FSession.Music().SetDefaultMusicIfNone();
    // This clears what the filling may have set; LoadProjectFile marks the project as changed
    // afterwards, since it has no project file of its own yet.
    FProjectChanged = false;
    if (missing && AppSettings().AlwaysShowMissingFilesDlg)
        FSession.StartUp().RequestMissingFilesDialog();
}

void TProjectFiles::ImportFrameListFromText(const QString &fileName, bool append)
{
    // Read before the reset, so a list that cannot be opened leaves the open project as it is.
    const QStringList lines = LoadListFile(fileName);
    if (!append)
        ResetFileListsAndCaches(QFileInfo(fileName).completeBaseName());
    for (const QString &line : lines) {
        const TTextListEntry entry = ParseTextListLine(line);
        if (entry.File.isEmpty())
            continue;
        if (IsAudioFile(entry.File)) {
            QString file = entry.File;
            // The name is passed by reference and may come back as that of a converted file, which
            // is why a copy is used. A song that cannot be used is left out.
            if (FSession.Music().ConvertMusicFileIfNeeded(file, QString()))
                FSession.MusicList() << file;
            FSession.Music().ClearMusicLength();
            continue;
        }
        FSession.FrameList().Add(entry.File);
        // The key is that of the frame just added. A line without a caption adds no record, and
        // the frame takes the default settings.
        if (entry.HasCaption)
            FSession.FrameRecords().SetCaption(FSession.GetFrameKey(FSession.GetFrameCount() - 1),
                                               entry.Caption);
    }
    FSession.Music().SetDefaultMusicIfNone();
}

QString TProjectFiles::GetWorkFolder(bool create)
{
    return GetProjectWorkFolder(FSession.Project(), FProjectFileName, create);
}

// The tests run from place to type, and the first that fits decides. A video on a removable drive
// follows the Removable setting, whatever Videos says. whenInWorkFolder is the answer for a file
// already in the project's own folder.
bool TProjectFiles::ShouldCopyToWorkFolder(const QString &file, bool whenInWorkFolder)
{
    if (IsInWorkFolder(file, GetWorkFolder(false)))
        return whenInWorkFolder;
    if (IsRemovableOrCDDrive(file))
        return AppSettings().SourceFileCopying.Removable;
    if (IsSupportedVideoFile(file))
        return AppSettings().SourceFileCopying.Videos;
    if (IsAudioFile(file))
        return AppSettings().SourceFileCopying.Music;
    if (IsTitlePageFile(file))
        return true;
    return AppSettings().SourceFileCopying.Images;
}

void TProjectFiles::DeleteWorkFile(const QString &file)
{
    // Three conditions guard the deletion; above all the file has to lie in the project's work
    // folder, so an original elsewhere on the disk stays where it is.
    if (AppSettings().AdvancedOptions.DeleteRemovedProjectFiles && !file.isEmpty() &&
        IsInWorkFolder(file, GetWorkFolder(false)))
        DeleteFileIfExists(file);
}

QString TProjectFiles::GetProjectBaseName() const
{
    return QFileInfo(FProjectFileName).completeBaseName();
}

namespace {

// Reads the file's size and the frames' sizes; touches nothing but the files.
bool FramesContainFile(const QStringList &frames, const QString &file)
{
    // The same path is a sure match and costs no disk access.
    if (!file.isEmpty() && frames.contains(file))
        return true;
    // Otherwise a copy is recognised by a name that begins alike and an equal size. "beach.jpg"
    // with 500 bytes matches a frame "beach 2.jpg" with 500 bytes, the kind of name a copy gets
    // when the first is taken.
    const QString base = QFileInfo(file).completeBaseName();
    const std::int64_t size = GetFileSizeBytes(file);
    // A file that is missing or empty has no size to compare, and equal zeros would match
    // unrelated files.
    if (size <= 0)
        return false;
    // Each name that begins alike costs a look at the disk, so a very long list is searched only
    // in its first 2000 frames.
    const qsizetype count = std::min<qsizetype>(frames.size(), 2000);
    for (qsizetype i = 0; i < count; ++i) {
        const QString &frame = frames.at(i);
        if (QFileInfo(frame).fileName().startsWith(base) && GetFileSizeBytes(frame) == size)
            return true;
    }
    return false;
}

} // namespace

bool TProjectFiles::ProjectContainsFile(const QString &file)
{
    // Builds a fresh list of names for one question; for many files it is cheaper to keep the
    // function from FramesCheck and call it again.
    return FramesCheck()(file);
}

std::function<bool(const QString &file)> TProjectFiles::FramesCheck() const
{
    QStringList frames;
    const int count = FSession.GetFrameCount();
    frames.reserve(count);
    for (int i = 0; i < count; ++i)
        frames << FSession.GetFrameFilename(i);
    // The names are moved into the returned function, which no longer refers to the session. It
    // can be called later or elsewhere, and answers for the frames as they were when it was made.
    return [frames = std::move(frames)](const QString &file) { return FramesContainFile(frames, file); };
}

} // namespace vtl
