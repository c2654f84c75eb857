/*
 * Manages the files of one burn job inside a private temporary folder and decides which of them
 * may be deleted, and when. Names and folders are handed out from FTemp and remembered in lists,
 * which the clean-up methods later walk. Deleting a listed file or the job's video first passes
 * IsJobWorkFile, so the user's own files are only forgotten. Files named in FExtraFiles hold back
 * their temporary files and work folders, because a multi-slideshow disc still needs them. A
 * changed setting arrives through SetOutputChanged, which marks the video stale and starts the
 * clean-up.
 */
#include "output/BurnWorkFolders.h"

#include "model/Globals.h"
#include "output/BurnJobLog.h"
#include "output/BurnRequest.h"
#include "output/BurnWizardHost.h"
#include "output/OutputFormats.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "utility/FileRoutine.h"
#include "utility/Routine.h"
#include "utility/SystemRoutine.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace vtl {

namespace {

const QString PreviewFolderName = QStringLiteral("~kvtpreview");
const QString WorkFolderName = QStringLiteral("~kvt");
const QString DVDFilesFolderName = QStringLiteral("~kvt_dvdf");
const QString TempPrefix = QStringLiteral("_kv_");
// Marks an entry of FExtraFiles that names a folder instead of a file; HoldsExtraFile skips such
// entries, as they are no paths.
const QString FolderMarker = QStringLiteral("New_Folder: ");
constexpr int MaxNamesPerWorkFolder = 1000;

// Makes paths comparable as text: absolute, without "." or ".." parts or a trailing slash. Links
// are not resolved, so the path need not exist.
QString CleanAbsolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

TBurnWorkFolders::TBurnWorkFolders(TBurnWizardHost &host, const TBurnRequest &request, TBurnJobLog &log)
    : FHost(host)
    , FRequest(request)
    , FLog(log)
{
    // Every job has a private folder of its own, so that two jobs never share or delete each
    // other's work files.
    const QString base =
        SafeDirectoryExists(AppSettings().TemporaryFolder) ? AppSettings().TemporaryFolder : QString();
    FTemp = std::make_unique<TTempFolder>(base);
}

TBurnWorkFolders::~TBurnWorkFolders()
{
    FTemp->CleanUp();
}

QString TBurnWorkFolders::GetTempFolder()
{
    return FTemp->Folder();
}

QString TBurnWorkFolders::GetWorkFolder()
{
    // The count is of calls, not of files: the 1001st call since the folder was made gets a new
    // one. DeleteWorkFolders empties the name, which also leads here.
    if (FWorkFolder.isEmpty() || FWorkFolderUses >= MaxNamesPerWorkFolder) {
        FWorkFolderUses = 0;
        FWorkFolder = FTemp->CreateFolder(WorkFolderName, QStringLiteral("_"));
        // When no work folder can be made, the private folder itself serves. It is not put on
        // FWorkFolders, since DeleteWorkFolders would then delete the whole private folder.
        if (!FWorkFolder.isEmpty())
            FWorkFolders << FWorkFolder;
        else
            FWorkFolder = FTemp->Folder();
        if (FWorkFolder.isEmpty())
            throw EError(QStringLiteral("Unable to create a temporary folder in %1")
                             .arg(StrOrDefault(AppSettings().TemporaryFolder, QDir::tempPath())));
    }
    ++FWorkFolderUses;
    return FWorkFolder;
}

QString TBurnWorkFolders::GenerateKVTTempFile(const QString &name, bool prefix, bool inWorkFolder)
{
    // Only the name part: a temporary name never leads out of the folder.
    const QString fileName = (prefix ? TempPrefix : QString()) + QFileInfo(name).fileName();
    QString result;
    if (inWorkFolder)
        result = CreateUniqueFile(GetWorkFolder() + fileName, QStringLiteral("_"));
    else
        result = FTemp->CreateFile(fileName, QStringLiteral("_"));
    if (result.isEmpty())
        throw EError(QStringLiteral("Unable to create the temporary file %1").arg(fileName));
    return result;
}

QString TBurnWorkFolders::GenerateKVTTempMPEGFile()
{
    // Gives 0 to 9999, so a name such as "_kv_Slideshow_42.mpg" can come up twice; the unique file
    // creation keeps the two apart.
    const int number = QRandomGenerator::global()->bounded(10000);
    return GenerateKVTTempFile(QStringLiteral("Slideshow_%1.mpg").arg(number), true, true);
}

QString TBurnWorkFolders::CreatePreviewFolder()
{
    // Unlike GetWorkFolder, a failure here does not throw: the caller gets an empty string and
    // must check it.
    const QString folder = FTemp->CreateFolder(PreviewFolderName, QStringLiteral("_"));
    if (!folder.isEmpty())
        FPreviewFolders << folder;
    return folder;
}

void TBurnWorkFolders::AddTempFile(const QString &file)
{
    FTempFiles << file;
}

bool TBurnWorkFolders::IsJobWorkFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString folder = FTemp->Folder();
    if (folder.isEmpty())
        return false;
    // Compared by the real folder that holds the path, so that a link inside the folder never
    // leads a deletion outside it.
    const QFileInfo info(CleanAbsolute(path));
    // The folder is resolved rather than the path itself, so the file may be missing or be a link,
    // but its folder must exist: canonicalFilePath gives an empty string otherwise.
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    const QString own = QFileInfo(folder).canonicalFilePath();
    if (parent.isEmpty() || own.isEmpty())
        return false;
    // The slash keeps neighbours out: with the job folder "/tmp/job1", a file in "/tmp/job10" does
    // not match. The job folder itself gives false, as its parent lies outside.
    return parent == own || parent.startsWith(own + u'/');
}

void TBurnWorkFolders::DeleteListedFiles(QStringList &list)
{
    // Runs backwards because removeAt moves the later entries down, which would make a forward
    // loop skip one. Entries that are kept or fail to delete stay in the list.
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        const QString file = list.at(i);
        if (!IsJobWorkFile(file)) {
            FLog.LogDetail(QStringLiteral("DeleteListedFiles"),
                           QStringLiteral("Not a work file, kept: ") + file);
            continue;
        }
        // A link is removed itself, never what it points to.
        const QFileInfo info(file);
        if (info.isSymLink() ? QFile::remove(file) : DeleteFileIfExists(file))
            list.removeAt(i);
    }
}

// Returns false only when the job's own video could not be deleted. With ask set the user is told
// to close programs that use it, and one more try follows; without it no box appears.
bool TBurnWorkFolders::DeleteAllTemporaryFiles(bool ask, bool force)
{
    const IHourglass hourglass = CreateHourglass();
    // The ownership test matters because GetDVDFilesFolder can return the user's output path,
    // which must never be deleted here.
    if (!DVDFilesFolder.isEmpty() && FTemp->Owns(ExcludeTrailingSlash(DVDFilesFolder))) {
        FTemp->Delete(ExcludeTrailingSlash(DVDFilesFolder));
        DVDFilesFolder.clear();
    }
    // Force ignores the extra files list and empties FTempFiles whatever could be deleted.
    if (force) {
        DeleteListedFiles(FTempFiles);
        FTempFiles.clear();
    } else if (FRequest.GetMode() != TBurnJobMode::MultishowProject) {
        // The files a multi-slideshow disc lists stay until that disc is built: a later slideshow's
        // conversion must not take an earlier one's files off it.
        QStringList listed;
        QStringList gone;
        for (const QString &file : std::as_const(FTempFiles))
            (HoldsExtraFile(file) ? listed : gone) << file;
        DeleteListedFiles(gone);
        FTempFiles = listed;
    }
    if (FRequest.GetMode() != TBurnJobMode::MultishowProject)
        FGeneratedFiles.clear();
    // The compile step keeps the XML file and its name; in other modes the name is dropped even
    // when the file is not this job's and stays on disk.
    if (FRequest.GetMode() != TBurnJobMode::MultishowCompile) {
        if (IsJobWorkFile(DVDAuthorXMLFile))
            DeleteFileIfExists(DVDAuthorXMLFile);
        DVDAuthorXMLFile.clear();
    }
    // Here the video is kept and still counts as success: it is either the wanted output or
    // belongs to a special mode.
    if (FRequest.IsSpecialMode() || FVideoFile.isEmpty() ||
        FRequest.GetOutputAction() == TOutputAction::SaveVideo)
        return true;
    // A video that is not this job's own work file (the user's file) is only forgotten.
    if (!IsJobWorkFile(FVideoFile)) {
        FVideoFile.clear();
        return true;
    }
    // On failure FVideoFile keeps its name, so a later call can try again.
    if (!DeleteFileIfExists(FVideoFile)) {
        if (!ask)
            return false;
        // The test is case-sensitive and covers the whole path, so the folder name "~kvtpreview"
        // alone does not select the preview wording.
        const QString lead = FVideoFile.contains(QStringLiteral("Preview"))
                                 ? QStringLiteral("Your preview file, ")
                                 : QStringLiteral("The temporary file, ");
        FLog.Questions().Ask(
            lead + FVideoFile +
                QStringLiteral(", could not be deleted.  Close any applications that are displaying it and "
                               "click OK."),
            TMsgDlgType::mtInformation, mbOK);
        if (!DeleteFileIfExists(FVideoFile))
            return false;
    }
    FLog.AddToLog(QStringLiteral("DeleteAllTemporaryFiles"),
                  QStringLiteral("Flag VCD Source File: ") + FVideoFile);
    FVideoFile.clear();
    return true;
}

void TBurnWorkFolders::DeletePreviewFolders()
{
    for (const QString &folder : std::as_const(FPreviewFolders))
        FTemp->Delete(ExcludeTrailingSlash(folder));
    FPreviewFolders.clear();
}

// Only a change to true cleans up; false just declares the present output current. If the old
// video cannot be deleted, the flag alone makes HasValidVideoFile reject it.
void TBurnWorkFolders::SetOutputChanged(bool changed)
{
    FOutputChanged = changed;
    if (!changed)
        return;
    try {
        // Cleared here for every mode, because DeleteAllTemporaryFiles leaves this list alone in
        // MultishowProject mode.
        FGeneratedFiles.clear();
        (void)DeleteAllTemporaryFiles(false, false);
        if (FWizardShown)
            DeletePreviewFolders();
    } catch (...) {
        // a setting change never fails for its clean-up
    }
}

bool TBurnWorkFolders::HasValidVideoFile() const
{
    return !FOutputChanged && !FVideoFile.isEmpty() && SafeFileExists(FVideoFile);
}

void TBurnWorkFolders::DeleteWorkFolders()
{
    (void)DeleteAllTemporaryFiles(true, false);
    DeletePreviewFolders();
    // Folders that hold an extra file stay listed, so that a later call can delete them once
    // nothing in them is needed.
    if (FRequest.GetMode() != TBurnJobMode::MultishowProject) {
        QStringList listed;
        for (const QString &folder : std::as_const(FWorkFolders)) {
            if (HoldsExtraFile(folder))
                listed << folder;
            else
                FTemp->Delete(ExcludeTrailingSlash(folder));
        }
        FWorkFolders = listed;
    }
    // The next GetWorkFolder starts a fresh folder even when the current one was kept.
    FWorkFolder.clear();
}

void TBurnWorkFolders::KeepMailedFile(const QString &file)
{
    if (!FMailedFiles.contains(file))
        FMailedFiles << file;
}

void TBurnWorkFolders::DeleteMailedFiles()
{
    for (const QString &file : std::as_const(FMailedFiles))
        QFile::remove(file);
    FMailedFiles.clear();
}

QString TBurnWorkFolders::GetDVDFilesFolder()
{
    const TOutputAction action = FRequest.GetOutputAction();
    if (action != TOutputAction::BurnDVD && action != TOutputAction::BurnDVDPC)
        return FRequest.GetOutputPath();
    // Every call makes another folder, so the caller must keep the result instead of asking again.
    const QString folder = FTemp->CreateFolder(DVDFilesFolderName, QStringLiteral("_"));
    if (folder.isEmpty())
        throw EError(QStringLiteral("Unable to create a temporary folder in %1").arg(GetTempFolder()));
    return folder;
}

void TBurnWorkFolders::AddExtraFolder(const QString &folderName)
{
    FExtraFiles << FolderMarker + folderName;
}

void TBurnWorkFolders::AddExtraFile(const QString &file, const QString &folderName)
{
    // The file is listed before any copying, so it stays an extra file even when the copy into the
    // output folder fails.
    FExtraFiles << file;
    if (!FRequest.Pages().SaveToFileEnabled || !FRequest.Pages().SaveToFile ||
        FRequest.Pages().OutputFile.isEmpty())
        return;
    QString target = IncludeTrailingSlash(FRequest.Pages().OutputFile);
    // Only the last part of the folder name is used: output "/out" and folder "a/Photos" give
    // "/out/Photos/".
    if (!folderName.isEmpty())
        target += IncludeTrailingSlash(QFileInfo(folderName).fileName());
    if (EnsureFolderExists(target) && !CopyFileVerified(file, target + QFileInfo(file).fileName(), false))
        FLog.AddToLog(QStringLiteral("AddExtraFile"),
                      QStringLiteral("Could not copy ") + file + QStringLiteral(" to ") + target);
}

bool TBurnWorkFolders::HoldsExtraFile(const QString &path) const
{
    const QString own = CleanAbsolute(path);
    for (const QString &file : FExtraFiles) {
        if (file.startsWith(FolderMarker))
            continue;
        const QString listed = CleanAbsolute(file);
        // The added slash stops the folder "~kvt" from claiming files of "~kvt_2".
        if (listed == own || listed.startsWith(own + u'/'))
            return true;
    }
    return false;
}

void TBurnWorkFolders::AddGeneratedFilesToExtraFiles()
{
    FExtraFiles << FGeneratedFiles;
}

bool TBurnWorkFolders::IsDiscRootFile(const QString &file) const
{
    const QString name = QFileInfo(file).fileName();
    const QString viewer = QFileInfo(FHost.GetViewerExePath()).fileName();
    if (name.compare(viewer, Qt::CaseInsensitive) == 0 ||
        name.compare(QStringLiteral("VanteloViewer.exe"), Qt::CaseInsensitive) == 0 ||
        name.compare(QStringLiteral("Autorun.inf"), Qt::CaseInsensitive) == 0)
        return true;
    // For a single video, and for the PDF and image formats below, every file counts as a root
    // file whatever its name.
    if (FRequest.GetMode() == TBurnJobMode::SingleVideo)
        return true;
    const TSlideshowFormat format = FRequest.GetSelectedSlideshowFormat();
    return format == TSlideshowFormat::PDF || format == TSlideshowFormat::Images;
}

} // namespace vtl
