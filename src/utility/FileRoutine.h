// Files, folders, the program's private temporary folder, running programs and opening documents.
// Paths use "/"; routines that return a folder end it with "/" unless said otherwise.
#pragma once

#include "platform/Dialogs.h"
#include "platform/SysUtils.h"

#include <QByteArray>
#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QMimeData;

namespace vtl {

// ---- Folder texts ----

// Trims the text and appends "/" unless it ends with "/" or "\"; an empty text stays empty.
QString IncludeTrailingSlash(const QString &folder);
// Trims the text and removes one final "/" or "\".
QString ExcludeTrailingSlash(const QString &folder);

// ---- Special folders ----

// The shell's special-folder ids that have a counterpart here.
enum TSpecialFolder
{
    CSIDL_DESKTOPDIRECTORY = 0x10,
    CSIDL_PERSONAL = 0x05,
    CSIDL_MYMUSIC = 0x0d,
    CSIDL_MYVIDEO = 0x0e,
    CSIDL_APPDATA = 0x1a,
    CSIDL_LOCAL_APPDATA = 0x1c,
    CSIDL_INTERNET_CACHE = 0x20,
    CSIDL_COMMON_APPDATA = 0x23,
    CSIDL_WINDOWS = 0x24,
    CSIDL_SYSTEM = 0x25,
    CSIDL_PROGRAM_FILES = 0x26,
    CSIDL_MYPICTURES = 0x27,
    CSIDL_PROFILE = 0x28,
    CSIDL_FONTS = 0x14,
};

// The folder of a special-folder id, without trailing slash; "" when there is none. Creates nothing.
QString GetSpecialFolder(int id);
QString GetProgramFilesFolder();
QString GetLocalAppDataFolder(const QString &fallback = {});
QString GetMyDocumentsFolder();
QString GetMyPicturesFolder();
QString GetMyMusicFolder();
QString GetMyVideosFolder();
QString GetWindowsFolder();
QString GetAppExeName();
QString GetAppFolder();
// The folder of the data shipped with the programs (help pages, clip art, the conversion settings):
// the one set by SetProgramDataFolder, else $VANTELO_DATA_DIR, else "share/vantelo" beside the
// program's "bin" when installed, else "data" in the build tree, else the program's own folder.
QString GetProgramDataFolder();
// Sets the folder GetProgramDataFolder answers ("" goes back to looking for it).
void SetProgramDataFolder(const QString &folder);
// The folder of the programs' log files ($XDG_DATA_HOME/vantelo/Logs/); not created here.
QString GetLogsFolder();

// ---- Tests and facts ----

bool SafeFileExists(const QString &file);
bool SafeDirectoryExists(const QString &folder);
bool FileMatchesExtList(const QString &file, const QString &extList);
bool FileHasExt(const QString &file, const QString &ext);
// File-type tests by extension.
bool IsVideoFile(const QString &FileName);
bool IsMovieFile(const QString &FileName);
bool IsCameraRawFile(const QString &FileName);
// ".wmf" and ".emf": pictures this system cannot draw.
bool IsMetafile(const QString &FileName);
bool IsFileReadOnly(const QString &file);
bool ClearReadOnlyAttr(const QString &file);
std::int64_t GetFileSizeBytes(const QString &file);
std::int64_t GetFileSizeKB(const QString &file);
std::int64_t GetFileSizeMB(const QString &file);
int GetFileSizeInt(const QString &file);
bool SameFolder(const QString &a, const QString &b);
// The name after the last "/" or "\\" (a path written on either system).
QString ExtractFileName(const QString &path);
QString ExtractFileNameNoExt(const QString &path);
QString ExtractFolderName(const QString &folder);
// No short names here: the path itself.
QString GetShortFileName(const QString &path);

// ---- File dates ----
// A file's date is its last change in local time at the two-second resolution of DOS dates, as a
// date-time value; 0 means no date. Dates compared across runs rely on this resolution.

TDateTime FileTimeToDateTime(const QDateTime &fileTime);
// A packed DOS date and time (date in the high word); the current time when it is not valid.
TDateTime FileDateToDateTimeOrNow(std::uint32_t dosDate);
// With creation the file's birth time, where the file system keeps one; 0 on any failure.
TDateTime GetFileDate(const QString &file, bool creation = false);
// Size (low 32 bits), creation date (the write date where there is none) and write date.
bool GetFileSizeAndDates(const QString &file, std::uint32_t &size, TDateTime &created, TDateTime &written);
// A zero date changes nothing and gives true.
bool SetFileDateTime(const QString &file, TDateTime date);

// Drive types as the programs know them; the drive of a path is the mounted volume that holds it.
enum class TDriveType : int
{
    Unknown = 0,
    NoRootDir = 1,
    Removable = 2,
    Fixed = 3,
    Remote = 4,
    CDROM = 5,
    RAMDisk = 6,
};
TDriveType GetDriveType(const QString &path);
bool IsRemovableOrCDDrive(const QString &path);
// Label and serial number of the volume that holds the path.
bool GetVolumeInfo(const QString &path, QString &label, std::uint32_t &serial);
// Raises EQFileError "Er" when the volume cannot be read.
QString GetVolumeLabel(const QString &path);
// Free bytes available to the user on the volume that holds the path; -1 on failure.
std::int64_t GetDriveFreeSpace(const QString &path);

// ---- Names ----

constexpr int MaxUniqueNameNumber = 20000000;

// A name that does not exist: the file itself when free (unless alwaysNumber), else with a number
// ("Trip (2).vtl" for "(", "Trip [2].vtl" for "[", "Photo_2.jpg" for "_"); a number the name already
// ends with is continued. "" when every number up to the limit is taken.
QString GetUniqueFileName(const QString &file, const QString &separator, bool alwaysNumber = false);
// The same name rule, but the file is created empty with exclusive creation, so two writers never get
// the same name. "" when no file could be created.
QString CreateUniqueFile(const QString &file, const QString &separator, bool alwaysNumber = false);
QString GetUniqueFolderName(const QString &folder, const QString &separator);
QString MakeValidFileName(const QString &text, bool alsoApostrophe = false, int maxLength = 0);
QString ZeroPadInt(int n, const QString &model);
// The key of a file in the caches: hash of the name, the date's digits, "F", checksum of the name.
QString MakeFileCacheKey(const QString &file, TDateTime date);
std::uint32_t NameHash27(const QString &name);
std::uint32_t NameChecksum16(const QString &name);

// ---- The private temporary folder ----

// One private folder per user and run (mode 0700, made with mkdtemp, named after the process). Names
// inside are made without a race, and clean-up deletes only the names made through this object, never
// anything else. Before the folder is made, the folders that killed runs of this user left in the same
// place are removed.
class TTempFolder
{
public:
    // The folder is made on first use inside baseFolder (QDir::tempPath() when empty).
    explicit TTempFolder(QString baseFolder = {});
    ~TTempFolder(); // CleanUp
    TTempFolder(const TTempFolder &) = delete;
    TTempFolder &operator=(const TTempFolder &) = delete;

    // The folder with trailing "/"; "" when it cannot be made.
    QString Folder();
    // The path of a fixed name inside the folder ("_kv_Log.txt"), kept for clean-up; nothing is created.
    QString FilePath(const QString &name);
    // A new empty file named after name (name, name_2 ... with the separator), created exclusively.
    QString CreateFile(const QString &name, const QString &separator = QStringLiteral("_"));
    // A new empty subfolder named after name (a work folder), created exclusively; clean-up removes it
    // with all it holds.
    QString CreateFolder(const QString &name, const QString &separator = QStringLiteral("_"));
    // Deletes one name made here (file or work folder) and forgets it; false for any other path.
    bool Delete(const QString &path);
    // Deletes every name made here and the program's work files in the folder (DeleteWorkFiles), then
    // the folder itself when nothing else is left in it.
    void CleanUp();
    bool Owns(const QString &path) const;

private:
    QString EnsureFolder();
    void Remember(const QString &path, bool isFolder);

    mutable QMutex FLock;
    QString FBase;
    QString FFolder;
    bool FStaleRemoved = false; // the folders of killed runs were looked for
    struct TItem
    {
        QString Path;
        bool IsFolder;
    };
    std::vector<TItem> FItems;
};

// The program's own temporary folder (one per run, cleaned up at exit).
TTempFolder &ProgramTempFolder();
// The private temporary folder with trailing "/".
QString GetTempFolder();
// A new empty file in the temporary folder named after the file's name (separator "_"), for a
// temporary copy of the file.
QString GetTempCopyName(const QString &file);
QString GetTempFilePath(const QString &name);
QString CreateTempFile(const QString &name);
QString CreateTempWorkFolder(const QString &name);
bool DeleteTempItem(const QString &path);
void CleanUpTempFolder();
// Deletes the program's work files in folder: the files "_kv_*" (a link is removed, never followed) and
// every entry whose name begins with "~kvt" (any case), a folder with all it holds. A missing folder
// deletes nothing; errors are swallowed.
void DeleteWorkFiles(const QString &folder);

// ---- Changing files and folders ----

// What ForceFolderExists puts to the user through its host.
enum class TFolderPrompt
{
    None,      // nothing
    Warn,      // a warning when the folder cannot be made
    AskAndWarn // first whether to make it, then the warning
};
// Makes the folder and its missing parents; false for an empty name or the root, when the user says
// no, or when the folder cannot be made.
[[nodiscard]] bool ForceFolderExists(const QString &folder, TFolderPrompt prompt = TFolderPrompt::None,
                                     TQuestionHost &questions = NoQuestionHost());
bool EnsureFolderExists(const QString &folder);
// Copies over the target (written to a temporary name and renamed, keeping the source's date and
// permissions); with verifySize only true when both sizes agree.
[[nodiscard]] bool CopyFileVerified(const QString &source, const QString &target, bool verifySize);
[[nodiscard]] bool MoveFileByCopy(const QString &source, const QString &target, bool verifySize);
bool DeleteFileIfExists(const QString &file);
// Raises EError "No values specified" for an empty folder or mask.
bool DeleteFilesByMask(const QString &folder, const QString &mask);
[[nodiscard]] bool SaveStringToFile(const QString &file, const QString &text);
bool AppendToLogFile(const QString &file, const QString &line, bool overwrite = false,
                     const QString &header = {}, const QString &moveTo = {}, int maxMB = 0);
// True when the file is free or the user agrees to overwrite it.
[[nodiscard]] bool ConfirmOverwrite(const QString &file, TQuestionHost &questions);
// How ShellDeleteFiles deletes: AllowUndo moves to the trash; ShowErrors names what could not be
// deleted; Confirm asks first. It shows no progress.
struct TShellDeleteOptions
{
    bool AllowUndo = false;
    bool ShowErrors = false;
    bool Confirm = false;
};
// Deletes files and folders (each item a path, no wildcards). The confirmation and the errors go to
// the host.
bool ShellDeleteFiles(const QStringList &files, const TShellDeleteOptions &options,
                      TQuestionHost &questions = NoQuestionHost());
bool ShellDeleteSilent(const QString &path);

// ---- Listings ----

// What ListFolderFiles lists: names matching Mask (a wildcard, empty for all) whose extension is in
// ExtList ("*.jpg;*.png", empty for any), folders too with WithFolders, descending (never through a
// link) with Recursive.
struct TListFolderOptions
{
    QString Mask;
    QString ExtList;
    bool Recursive = false;
    bool WithFolders = false;
    bool WithHidden = false;
    bool WithSystem = false;
    bool FullPaths = true;
    bool NoExtension = false;
    // A folder that cannot be entered is reported to this host (none: not reported).
    TQuestionHost *Questions = nullptr;
};
// The listing of folder into list; false when the folder cannot be entered.
bool ListFolderFiles(QStringList &list, const QString &folder, const TListFolderOptions &options = {});
// The subfolders (names or full paths), without those dated after maxDate when maxDate > 0.
bool ListSubFolders(QStringList &list, const QString &folder, bool fullPaths = true, TDateTime maxDate = 0);
// Mounted volumes by their mount points; with onlyTypes only those whose drive type is in types.
void ListDrives(QStringList &list, bool onlyTypes = false, const QList<TDriveType> &types = {});
// The first local file of a drop into the list (at most one name); false when there is none.
bool GetDroppedFiles(const QMimeData *data, QStringList &list);

// ---- Running programs and opening documents ----

enum TShellVerb
{
    svOpen = 0,
    svPrint = 1,
    svExplore = 2
};
const QStringList &ShellVerbs();

// Opens the file with the verb: a program is started with the arguments, anything else is handed to
// the desktop (file, http, https and mailto only). Raises EError on failure.
void ShellExecuteVerb(const QString &file, const QStringList &parameters, int verb);
bool TryShellExecuteVerb(const QString &file, const QStringList &parameters, int verb);
bool ShellOpen(const QString &file, const QStringList &parameters = {});
// Opens the document or web address; a failure is told through the host.
void LaunchDocument(const QString &fileOrAddress, TQuestionHost &questions);

// True asks a running program to stop; checked every few milliseconds while waiting.
using TCancelCheck = std::function<bool()>;

struct TProcessOptions
{
    QString WorkingFolder;
    TCancelCheck Cancel;
    int TimeoutMs = -1; // -1: no limit
    // "NAME=value" entries set for the program on top of this program's environment.
    QStringList Environment;
    bool CaptureOutput = false; // keep standard output and error
    // Called with every piece of output as it arrives (standard output and error merged).
    std::function<void(const QByteArray &)> OnOutput;
    // Files the program reads as its standard input and writes as its standard output (empty: none);
    // with an output file only standard error reaches OnOutput and CaptureOutput.
    QString StandardInputFile;
    QString StandardOutputFile;
};

// Options that keep the program's output, with an optional time limit (-1: none) and cancel check.
[[nodiscard]] TProcessOptions CaptureOptions(int timeoutMs = -1, TCancelCheck cancel = {});

struct TProcessResult
{
    int ExitCode = -1; // -1 when not started, cancelled, timed out or crashed
    bool Started = false;
    bool Cancelled = false;
    bool TimedOut = false;
    bool Crashed = false;
    QString Error;
    QByteArray StdOut;
    QByteArray StdErr;
};

// Runs the program with the arguments (no shell: every argument reaches the program unchanged) and
// waits for it. A cancelled or timed-out wait kills the program and everything it started.
TProcessResult RunProcess(const QString &program, const QStringList &arguments,
                          const TProcessOptions &options = {});

} // namespace vtl
