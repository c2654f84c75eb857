/*
 * Finds, lists, measures and deletes the files of an authored DVD folder, and picks the disc file
 * system for an output action. Listing is the base of the rest: both the size and the deletion
 * start from GetDVDFileList, which puts the files in burning order. The deletion reads the filled
 * list even when that call returns false. Problems with the folder mostly end in the log and a
 * smaller result; only TemporaryVideoTSFolder throws to its caller, and only when asked to.
 */
#include "output/DiscFileSystem.h"

#include "model/ProjectTypes.h"
#include "output/BurnDiskJob.h"
#include "output/BurnJobLog.h"
#include "output/BurnRequest.h"
#include "output/BurnWorkFolders.h"
#include "utility/FileRoutine.h"
#include "utility/SystemRoutine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <array>

namespace vtl {

namespace {

// The DVD files of one titleset, in the order they are burnt.
const std::array<const char *, 9> BurnOrder = {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_0.IFO",
                                               "VTS_01_1.VOB", "VTS_01_2.VOB", "VTS_01_3.VOB",
                                               "VTS_01_4.VOB", "VTS_01_5.VOB", "VTS_01_0.BUP"};

// An empty folder stays empty instead of turning into a bare VIDEO_TS path that could point
// somewhere unrelated. Other results end in a slash, so callers can append a file name directly.
QString SubFolder(const QString &dvdFolder, const char *name)
{
    if (dvdFolder.isEmpty())
        return QString();
    return IncludeTrailingSlash(dvdFolder) + QLatin1String(name) + u'/';
}

// A file dvdauthor writes into VIDEO_TS.
bool IsDVDVideoFileName(const QString &name)
{
    // Accepts the names of every titleset, unlike BurnOrder, which knows only the first:
    // VTS_12_3.VOB matches, VTS_01_10.VOB does not. The expression is static so that it is built
    // once and not for each file.
    static const QRegularExpression pattern(QStringLiteral("^(VIDEO_TS|VTS_\\d\\d_\\d)\\.(IFO|BUP|VOB)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

} // namespace

QString FileSystemKindName(std::uint8_t kind)
{
    switch (kind) {
    case fsISO9660:
        return QStringLiteral("ISO9660");
    case fsISO9660Joliet:
        return QStringLiteral("ISO9660Joilet");
    case fsUDF:
        return QStringLiteral("UDF");
    case fsUDFISO:
        return QStringLiteral("UDFISO");
    default:
        return QString::number(kind);
    }
}

// With raiseWhenMissing false this only builds the path and looks at nothing on disk. With true an
// empty dvdFolder raises too, because an empty path is not a folder.
QString TemporaryVideoTSFolder(TBurnDiskJob &job, const QString &dvdFolder, bool raiseWhenMissing)
{
    const QString folder = SubFolder(dvdFolder, "VIDEO_TS");
    if (raiseWhenMissing && !QFileInfo(folder).isDir()) {
        job.Log().AddToLog(QStringLiteral("TemporaryVideoTSFolder"),
                           QStringLiteral("Folder not found: ") + folder);
        throw EError(QStringLiteral("DVD Video folder not found!"));
    }
    return folder;
}

QString TemporaryAudioTSFolder(const QString &dvdFolder)
{
    return SubFolder(dvdFolder, "AUDIO_TS");
}

// Returns true only for two or more files, but the list is filled in either case, so a caller
// content with one file must look at the list itself. Errors are logged and not passed on; a
// missing folder gives an empty list and false.
bool GetDVDFileList(TBurnDiskJob &job, const QString &dvdFolder, QStringList &list)
{
    const QString routine = QStringLiteral("GetDVDFileList");
    list.clear();
    try {
        const QString folder = TemporaryVideoTSFolder(job, dvdFolder, true);
        QDir dir(folder);
        if (!dir.isReadable())
            throw EError(QStringLiteral("DVD video folder is empty"));
        QFileInfoList listing = dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
        for (const char *name : BurnOrder) {
            for (qsizetype i = 0; i < listing.size(); ++i) {
                if (listing.at(i).fileName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
                    // Taking the entry out of the listing leaves only unknown names for the loop
                    // below, so no file appears twice. VTS_02_0.IFO, VTS_01_1.VOB and VIDEO_TS.IFO
                    // come out as VIDEO_TS.IFO, VTS_01_1.VOB, VTS_02_0.IFO. The break is needed
                    // because the removal shifts the indexes.
                    list << listing.takeAt(i).absoluteFilePath();
                    job.Log().AddToLog(routine, QStringLiteral("Add Sorted ") + QLatin1String(name));
                    break;
                }
            }
        }
        for (const QFileInfo &file : listing) {
            list << file.absoluteFilePath();
            job.Log().AddToLog(routine, QStringLiteral("Add ") + file.fileName());
        }
    } catch (const std::exception &e) {
        job.Log().AddToLog(routine, QStringLiteral("DVD List Error: ") + QString::fromUtf8(e.what()), true);
    }
    job.Log().AddToLog(routine, QStringLiteral("Count: %1").arg(list.size()));
    return list.size() > 1;
}

// A folder with a single file gives 0 whatever that file's size, since the listing then returns
// false. CreateDVDFiles uses this to reject a run that left next to nothing.
std::int64_t GetSizeOfDVDVideoFiles(TBurnDiskJob &job, const QString &dvdFolder)
{
    QStringList files;
    if (!GetDVDFileList(job, dvdFolder, files))
        return 0;
    (void)TemporaryVideoTSFolder(job, dvdFolder, true);
    std::int64_t size = 0;
    for (const QString &file : files)
        size += QFileInfo(file).size();
    job.Log().AddToLog(QStringLiteral("GetSizeOfDVDVideoFiles"), QStringLiteral("Result: %1").arg(size));
    return size;
}

// Returns the number of files really removed; a file that cannot be removed is not counted, and
// the loop goes on. Calling it on a folder that does not exist is harmless and gives 0.
int DeleteDVDFolderFiles(TBurnDiskJob &job, const QString &dvdFolder)
{
    const QString routine = QStringLiteral("DeleteDVDVideoFiles");
    if (dvdFolder.isEmpty())
        return 0;
    const IHourglass hourglass = CreateHourglass();
    job.Log().AddToLog(routine, QStringLiteral("Flag files in ") + dvdFolder);
    int deleted = 0;
    try {
        QStringList files;
        // A single file counts too: a run cut short leaves only the title it was writing.
        (void)GetDVDFileList(job, dvdFolder, files);
        // With no files listed the folders are left alone too, so an empty VIDEO_TS stays in
        // place.
        if (!files.isEmpty()) {
            // The 4 stands for the three folders and the closing step. Six files make 10 steps,
            // with done running from 0 to 9.
            const int steps = int(files.size()) + 4;
            int done = 0;
            const auto step = [&] {
                job.Log().LogOut(QStringLiteral("Cleaning up temporary files..."), true, true);
                job.Log().UpdateProgress(QStringLiteral("Cleaning Up..."), QStringLiteral("Cleaning Up..."),
                                         97, 3, done++, steps);
            };
            for (const QString &file : files) {
                step();
                // Only what dvdauthor writes: anything else in the folder is not the job's to delete.
                if (!IsDVDVideoFileName(QFileInfo(file).fileName())) {
                    job.Log().AddToLog(routine, QStringLiteral("Kept: ") + file);
                    continue;
                }
                job.Log().AddToLog(routine, QStringLiteral("Flag: ") + file);
                if (QFile::remove(file))
                    ++deleted;
            }
            const QString audioTS = TemporaryAudioTSFolder(dvdFolder);
            const QString videoTS = TemporaryVideoTSFolder(job, dvdFolder, false);
            const QString folder = IncludeTrailingSlash(dvdFolder);
            // The order matters: rmdir fails on a folder that still has content, so both
            // subfolders must go before their parent. A file kept above therefore also keeps
            // VIDEO_TS and dvdFolder.
            for (const QString &remove : {audioTS, videoTS, folder}) {
                step();
                job.Log().AddToLog(routine, QStringLiteral("Flag: ") + remove);
                // rmdir removes only an empty folder, and never follows a link.
                QDir().rmdir(ExcludeTrailingSlash(remove));
            }
            step();
            job.Log().AddToLog(routine, QStringLiteral("Skip: ") + videoTS);
        }
    } catch (const std::exception &e) {
        job.Log().AddToLog(routine, QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
    }
    job.Log().AddToLog(routine, QStringLiteral("Done: %1").arg(deleted));
    return deleted;
}

void DeleteDVDVideoFiles(TBurnDiskJob &job)
{
    if (job.Folders().DVDFilesFolder.isEmpty())
        return;
    (void)DeleteDVDFolderFiles(job, job.Folders().DVDFilesFolder);
    // Cleared whatever the deletion achieved, so a second call returns at once and the job no
    // longer refers to the folder.
    job.Folders().DVDFilesFolder.clear();
}

// The structure is reset first, so nothing from an earlier use survives. The two DVD actions
// select UDF revision 1.02, the one DVD-Video discs use, with BurnDVDPC adding ISO 9660 beside it;
// other actions get Joliet and keep revision 0.
void GetFileSystem(TBurnDiskJob &job, TDiscFileSystem &fileSystem)
{
    fileSystem = TDiscFileSystem();
    fileSystem.Option = 1;
    fileSystem.UDFRevision = 0;
    fileSystem.SecondFlag = 0;
    fileSystem.Text.clear();
    switch (job.Request().GetOutputAction()) {
    case TOutputAction::BurnDVDPC:
        fileSystem.Kind = fsUDFISO;
        fileSystem.UDFRevision = 1.02;
        break;
    case TOutputAction::BurnDVD:
        fileSystem.Kind = fsUDF;
        fileSystem.UDFRevision = 1.02;
        break;
    default:
        fileSystem.Kind = fsISO9660Joliet;
        break;
    }
    job.Log().AddToLog(QStringLiteral("GetFileSystem"),
                       QStringLiteral("SystemType: ") + FileSystemKindName(fileSystem.Kind));
}

} // namespace vtl
