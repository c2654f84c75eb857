/*
 * Does the program's file work on Linux, from path texts, file facts and volumes to copying,
 * deleting, listing, opening documents and running child processes. Unique file names come from
 * one rule, TUniqueNames, whose candidates are tried in turn until one is free. The temporary-file
 * helpers share one TTempFolder, which remembers what it made, guards its list with a lock and
 * removes the items at clean-up or on destruction. Functions that have to talk to the user do so
 * through a TQuestionHost passed in. RunProcess polls its child, so output, cancelling and the
 * time limit are served in one loop.
 */
#include "utility/FileRoutine.h"
#include "utility/FileProblems.h"
#include "utility/WebBrowser.h"

#include "platform/Dialogs.h"
#include "platform/SysUtils.h"
#include "utility/Routine.h"

#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace vtl {

namespace {

bool isSlash(QChar c)
{
    return c == u'/' || c == u'\\';
}

// Splits a path into its base (folder and name without extension) and its extension (with the ".").
void splitExtension(const QString &path, QString &base, QString &ext)
{
    // Only a dot behind the last separator starts an extension: "/a.b/c" has none, "/a.b/c.txt"
    // has ".txt". With neither character present both indexes are -1, so the whole text is the
    // base.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot > slash) {
        base = path.left(dot);
        ext = path.mid(dot);
    } else {
        base = path;
        ext.clear();
    }
}

QString extensionOf(const QString &path)
{
    QString base, ext;
    splitExtension(path, base, ext);
    return ext;
}

// A name is taken by anything at all, a dangling symbolic link included (writing there would
// follow the link).
bool pathTaken(const QString &path)
{
    struct stat st;
    // lstat looks at the link itself, where QFileInfo::exists would follow it and call a dangling
    // link missing. A failed call, also one for lack of rights, counts as not taken.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Windows masks: "*.*" matches every name; comparison ignores case.
QString nativeMask(const QString &mask)
{
    // An empty mask becomes "*" too, so a caller that must not act on everything has to refuse an
    // empty mask first, as DeleteFilesByMask does.
    const QString m = TrimText(mask);
    if (m.isEmpty() || m == QLatin1String("*.*"))
        return QStringLiteral("*");
    return m;
}

// fromWildcard anchors the expression to the whole name. It also reads "[...]" as a set of
// characters, which MatchesMask in FileMasks.cpp takes literally. The early return for "*" spares
// building an expression for each name of a full listing.
bool matchesMask(const QString &name, const QString &mask)
{
    const QString m = nativeMask(mask);
    if (m == QLatin1String("*"))
        return true;
    const QRegularExpression re = QRegularExpression::fromWildcard(m, Qt::CaseInsensitive);
    return re.match(name).hasMatch();
}

// Accepts digits only and at most nine of them, so toInt cannot overflow and the caller can add
// one to the value. "007" gives 7; "0", "-3" and an empty text are refused.
bool isPositiveNumber(const QString &text, int &value)
{
    if (text.isEmpty() || text.size() > 9)
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    value = text.toInt();
    return value > 0;
}

// The candidates of the unique-name rule for one file, in the order they are tried.
class TUniqueNames
{
public:
    // exists tells whether the file's own name is taken. An old number is continued only then,
    // since a free name is used as it stands, and only with a separator to show where the number
    // starts.
    TUniqueNames(const QString &file, const QString &separator, bool alwaysNumber, bool exists)
        : FFile(file)
        , FSeparator(separator)
        , FAlwaysNumber(alwaysNumber)
    {
        splitExtension(file, FBase, FExt);
        if (!separator.isEmpty() && !alwaysNumber && exists)
            ContinueNumber();
    }

    int First() const { return FFirst; }

    QString Candidate(int n) const
    {
        if (n == 1 && !FAlwaysNumber)
            return FFile;
        QString number = QString::number(n);
        // FModel holds the digits the old name ended with and sets the width: "img_007.png" with
        // "_" goes on to "img_008.png". An empty model pads nothing, and a number longer than the
        // model keeps all its digits, as 100 after "99".
        if (number.size() < FModel.size())
            number = QString(FModel.size() - number.size(), u'0') + number;
        if (FSeparator == QLatin1String("("))
            return FBase + QStringLiteral(" (") + number + u')' + FExt;
        if (FSeparator == QLatin1String("["))
            return FBase + QStringLiteral(" [") + number + u']' + FExt;
        return FBase + FSeparator + number + FExt;
    }

private:
    // A name that already ends with the separator and a number continues from that number.
    void ContinueNumber()
    {
        // With "(", the file "photo (09).jpg" has the base "photo (09)". The closing bracket is
        // cut and the digits behind the last "(" are "09", so FFirst becomes 10, FModel "09" and
        // FBase "photo". The first candidate is then "photo (10).jpg".
        QString base = FBase;
        const bool bracket = FSeparator == QLatin1String("(") || FSeparator == QLatin1String("[");
        if (bracket && base.endsWith(FSeparator == QLatin1String("(") ? u')' : u']'))
            base.chop(1);
        const qsizetype at = base.lastIndexOf(FSeparator);
        if (at < 0)
            return;
        // The last separator may lie in a folder name. The text behind it then holds a slash and
        // is no number, so numbering starts from 1 as for a name without a number.
        const QString digits = base.mid(at + FSeparator.size());
        int k = 0;
        if (!isPositiveNumber(digits, k))
            return;
        FFirst = k + 1;
        FModel = digits;
        FBase = base.left(at);
        // Candidate puts a space before the bracket itself, so the old one has to go, or each
        // continued name would gain another.
        if (bracket)
            while (FBase.endsWith(u' '))
                FBase.chop(1);
    }

    QString FFile;
    QString FSeparator;
    bool FAlwaysNumber;
    QString FBase;
    QString FExt;
    QString FModel;
    int FFirst = 1;
};

QString standardFolder(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location);
}

QString withSlash(const QString &folder)
{
    return folder.isEmpty() ? folder : IncludeTrailingSlash(folder);
}

} // namespace

// ---- Folder texts ----

QString IncludeTrailingSlash(const QString &folder)
{
    const QString f = TrimText(folder);
    // An empty text stays empty, as a slash added to it would turn an unknown folder into the
    // root.
    if (f.isEmpty() || isSlash(f.back()))
        return f;
    return f + u'/';
}

QString ExcludeTrailingSlash(const QString &folder)
{
    QString f = TrimText(folder);
    // Just one separator is cut: "/a//" becomes "/a/", and the root "/" becomes an empty text,
    // which callers have to expect.
    if (!f.isEmpty() && isSlash(f.back()))
        f.chop(1);
    return f;
}

// ---- Special folders ----

QString GetSpecialFolder(int id)
{
    struct TFolderMap
    {
        int Id;
        QStandardPaths::StandardLocation Location;
    };
    static const TFolderMap map[] = {
        {CSIDL_DESKTOPDIRECTORY, QStandardPaths::DesktopLocation},
        {CSIDL_PERSONAL, QStandardPaths::DocumentsLocation},
        {CSIDL_MYMUSIC, QStandardPaths::MusicLocation},
        {CSIDL_MYVIDEO, QStandardPaths::MoviesLocation},
        {CSIDL_MYPICTURES, QStandardPaths::PicturesLocation},
        {CSIDL_APPDATA, QStandardPaths::GenericConfigLocation},
        {CSIDL_LOCAL_APPDATA, QStandardPaths::GenericDataLocation},
        {CSIDL_INTERNET_CACHE, QStandardPaths::GenericCacheLocation},
        {CSIDL_PROFILE, QStandardPaths::HomeLocation},
        {CSIDL_FONTS, QStandardPaths::FontsLocation},
    };
    if (id == CSIDL_PROGRAM_FILES)
        return QStringLiteral("/usr/bin");
    for (const TFolderMap &entry : map)
        if (entry.Id == id)
            return ExcludeTrailingSlash(standardFolder(entry.Location));
    return {}; // no counterpart (the Windows and system folders, machine-wide data)
}

QString GetProgramFilesFolder()
{
    return GetSpecialFolder(CSIDL_PROGRAM_FILES);
}

// Tries the system's data folder, then fallback, then the program's temporary folder. The last
// step may create that folder on disk, and gives an empty text if it cannot.
QString GetLocalAppDataFolder(const QString &fallback)
{
    QString folder = GetSpecialFolder(CSIDL_LOCAL_APPDATA);
    if (folder.isEmpty())
        folder = fallback;
    if (folder.isEmpty())
        return GetTempFolder();
    return IncludeTrailingSlash(folder);
}

QString GetMyDocumentsFolder()
{
    return withSlash(GetSpecialFolder(CSIDL_PERSONAL));
}

QString GetMyPicturesFolder()
{
    return withSlash(GetSpecialFolder(CSIDL_MYPICTURES));
}

QString GetMyMusicFolder()
{
    return withSlash(GetSpecialFolder(CSIDL_MYMUSIC));
}

QString GetMyVideosFolder()
{
    return withSlash(GetSpecialFolder(CSIDL_MYVIDEO));
}

QString GetWindowsFolder()
{
    return GetSpecialFolder(CSIDL_WINDOWS);
}

QString GetAppExeName()
{
    return QCoreApplication::applicationFilePath();
}

QString GetAppFolder()
{
    return withSlash(QCoreApplication::applicationDirPath());
}

namespace {

QString &ProgramDataFolderOverride()
{
    static QString folder;
    return folder;
}

} // namespace

QString GetProgramDataFolder()
{
    // The order is the rule: a folder set in code wins over the environment variable, and that
    // wins over the folders looked for around the program. The first two are taken without a test
    // that they exist.
    if (!ProgramDataFolderOverride().isEmpty())
        return IncludeTrailingSlash(ProgramDataFolderOverride());
    const QString env = qEnvironmentVariable("VANTELO_DATA_DIR");
    if (!env.isEmpty())
        return IncludeTrailingSlash(env);
    const QString appDir = QCoreApplication::applicationDirPath();
    // For a program in /usr/bin the first candidate is /usr/bin/../share/vantelo, which cleanPath
    // turns into /usr/share/vantelo. The first one that is a folder wins; failing all, the
    // program's own folder is used.
    const QStringList candidates = {appDir + QStringLiteral("/../share/vantelo"),
                                    appDir + QStringLiteral("/data"), appDir + QStringLiteral("/../data"),
                                    appDir + QStringLiteral("/../../data")};
    for (const QString &c : candidates) {
        if (QFileInfo(c).isDir())
            return IncludeTrailingSlash(QDir::cleanPath(c));
    }
    return IncludeTrailingSlash(appDir);
}

void SetProgramDataFolder(const QString &folder)
{
    ProgramDataFolderOverride() = folder;
}

QString GetLogsFolder()
{
    return IncludeTrailingSlash(standardFolder(QStandardPaths::GenericDataLocation)) +
           QStringLiteral("vantelo/Logs/");
}

// ---- Tests and facts ----

bool SafeFileExists(const QString &file)
{
    const QFileInfo info(file);
    return !file.isEmpty() && info.exists() && !info.isDir();
}

bool FileNameNotText(const QString &file)
{
    // A name on disk may hold U+FFFD as real text. Such a file is found under its name, so only a
    // name that also leads to nothing is reported.
    return file.contains(QChar::ReplacementCharacter) && !QFileInfo::exists(file);
}

QString FileNameNotTextMessage(const QString &file)
{
    return QStringLiteral("The name of the file, ") + file +
           QStringLiteral(", is not valid UTF-8 text, so the file cannot be opened.  Rename the file and "
                          "add it again.");
}

bool SafeDirectoryExists(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

bool FileMatchesExtList(const QString &file, const QString &extList)
{
    const QString list = TrimText(extList).toUpper();
    if (list == QLatin1String("*.*") || list == QLatin1String("*.*;"))
        return true;
    QString ext = extensionOf(file).toUpper();
    // An empty extension would leave just ";" to search for, which the list below always contains,
    // so each name without an extension would match.
    if (ext.isEmpty())
        ext = QStringLiteral(".NOTHING");
    QString normalised = list;
    normalised.replace(u',', u';');
    // The ";" added to both sides treats the last entry like the others and stops partial hits:
    // ".MP;" is not found in "*.MPG;*.AVI;". Both sides are in upper case, so case is ignored.
    return (normalised + u';').contains(ext + u';');
}

namespace {
const QString VideoExts =
    QStringLiteral("*.AVI;*.MPG;*.MPE;*.MPEG;*.WMV;*.ASF;*.IVF;*.WM;*.MP4;*.MOV;*.QT;*.RM;"
                   "*.M2TS;*.MTS;*.MOD;");
const QString MovieExts =
    QStringLiteral("*.mpg;*.mpeg;*.mpe;*.avi;*.mov;*.qt;*.dat;*.wmv;*.mp4;*.flic;*.fli;*.flc;"
                   "*.m1v;*.m2v;*.flv;*.rm;*.mod;");
const QString RawExts =
    QStringLiteral("*.DNG;*.ARW;*.CRW;*.CR2;*.DNG;*.NEF;*.RAW;*.PEF;*.RAF;*.X3F;*.BAY;*.ORF;*.MRW;"
                   "*.SRF;*.DCR;");
} // namespace

bool IsVideoFile(const QString &FileName)
{
    return FileMatchesExtList(FileName, VideoExts);
}

bool IsMovieFile(const QString &FileName)
{
    return FileMatchesExtList(FileName, MovieExts);
}

bool IsCameraRawFile(const QString &FileName)
{
    return FileMatchesExtList(FileName, RawExts);
}

bool IsMetafile(const QString &FileName)
{
    return FileMatchesExtList(FileName, QStringLiteral("*.wmf;*.emf;"));
}

bool FileHasExt(const QString &file, const QString &ext)
{
    QString e = ext;
    if (e.startsWith(u'*'))
        e.remove(0, 1);
    return extensionOf(file).compare(e, Qt::CaseInsensitive) == 0;
}

bool IsFileReadOnly(const QString &file)
{
    const QFileInfo info(file);
    // Read-only means that the owner's write bit is off, not that this process may not write. A
    // missing file is not read-only.
    return info.exists() && !(info.permissions() & QFile::WriteOwner);
}

bool ClearReadOnlyAttr(const QString &file)
{
    const QFileInfo info(file);
    if (!info.exists())
        return false;
    return QFile::setPermissions(file, info.permissions() | QFile::WriteOwner | QFile::WriteUser);
}

std::int64_t GetFileSizeBytes(const QString &file)
{
    const QFileInfo info(file);
    return info.isFile() ? info.size() : 0;
}

std::int64_t GetFileSizeKB(const QString &file)
{
    return GetFileSizeBytes(file) / 1024;
}

std::int64_t GetFileSizeMB(const QString &file)
{
    return GetFileSizeBytes(file) / 1048576;
}

int GetFileSizeInt(const QString &file)
{
    const QFileInfo info(file);
    if (!info.isFile())
        return -1;
    return static_cast<int>(static_cast<std::uint32_t>(info.size()));
}

bool SameFolder(const QString &a, const QString &b)
{
    // Linux names are case-sensitive: two folders whose names differ only in case are two folders.
    auto norm = [](const QString &f) {
        // Backslashes are turned and relative names resolved against the current folder, so
        // "/a/b/" equals "\a\b". Links are not resolved: a link and its target are two folders. An
        // empty text stays empty and does not become the current folder.
        QString s = TrimText(f);
        s.replace(u'\\', u'/');
        return s.isEmpty() ? s : QDir::cleanPath(QDir(s).absolutePath());
    };
    return norm(a) == norm(b);
}

QString ExtractFileName(const QString &path)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(slash + 1);
}

QString ExtractFileNameNoExt(const QString &path)
{
    QString base, ext;
    splitExtension(ExtractFileName(path), base, ext);
    return base;
}

QString ExtractFolderName(const QString &folder)
{
    return ExtractFileName(ExcludeTrailingSlash(folder));
}

QString GetShortFileName(const QString &path)
{
    return path;
}

// ---- File dates ----

TDateTime FileTimeToDateTime(const QDateTime &fileTime)
{
    if (!fileTime.isValid())
        return 0;
    QDateTime local = fileTime.toLocalTime();
    // DOS resolution: whole even seconds, years 1980 to 2107.
    const QTime t = local.time();
    // 12:30:59 becomes 12:30:58, and the three-argument QTime drops the milliseconds as well.
    local.setTime(QTime(t.hour(), t.minute(), t.second() - t.second() % 2));
    const int year = local.date().year();
    if (year < 1980 || year > 2107)
        return 0;
    return DateTimeFromQDateTime(local);
}

TDateTime FileDateToDateTimeOrNow(std::uint32_t dosDate)
{
    // The fields from the low bits up are seconds in pairs (5 bits), minutes (6), hours (5), day
    // (5), month (4) and years since 1980 (7). A stored 10 means 20 seconds, and a stored 20 in
    // the top field means the year 2000. The bits can hold values that form no date or time; the
    // present time is returned then.
    const int sec = int(dosDate & 0x1F) * 2;
    const int min = int((dosDate >> 5) & 0x3F);
    const int hour = int((dosDate >> 11) & 0x1F);
    const int day = int((dosDate >> 16) & 0x1F);
    const int month = int((dosDate >> 21) & 0x0F);
    const int year = int((dosDate >> 25) & 0x7F) + 1980;
    TDateTime date = 0, time = 0;
    if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, min, sec, 0, time))
        return Now();
    return date + time;
}

TDateTime GetFileDate(const QString &file, bool creation)
{
    const QFileInfo info(file);
    if (!info.exists())
        return 0;
    // Where the file system keeps no creation time, birthTime is invalid and the result is 0.
    return FileTimeToDateTime(creation ? info.birthTime() : info.lastModified());
}

bool GetFileSizeAndDates(const QString &file, std::uint32_t &size, TDateTime &created, TDateTime &written)
{
    const QFileInfo info(file);
    if (!info.exists())
        return false;
    size = static_cast<std::uint32_t>(info.size());
    written = FileTimeToDateTime(info.lastModified());
    created = FileTimeToDateTime(info.birthTime());
    if (created == 0)
        created = written;
    return true;
}

bool SetFileDateTime(const QString &file, TDateTime date)
{
    if (date == 0)
        return true;
    const QDateTime when = DateTimeToQDateTime(date);
    if (!when.isValid() || !QFileInfo::exists(file))
        return false;
    const qint64 ms = when.toMSecsSinceEpoch();
    struct timespec times[2];
    times[0].tv_nsec = UTIME_OMIT;
    times[0].tv_sec = 0;
    // Division rounds toward zero, but tv_nsec may not be negative, so a time before 1970 borrows
    // a second: -1500 ms gives -1 less 1, that is -2 seconds, plus 500 ms.
    times[1].tv_sec = static_cast<time_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    times[1].tv_nsec = static_cast<long>(((ms % 1000) + 1000) % 1000) * 1000000L;
    return ::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0) == 0;
}

namespace {

// The nearest existing folder of a path, so that a path not yet made still has a volume.
QString existingAncestor(const QString &path)
{
    QString p = QFileInfo(path).absoluteFilePath();
    while (!p.isEmpty() && !QFileInfo::exists(p)) {
        const QString parent = QFileInfo(p).path();
        if (parent == p)
            break;
        p = parent;
    }
    return p;
}

TDriveType driveTypeOf(const QStorageInfo &volume)
{
    if (!volume.isValid())
        return TDriveType::NoRootDir;
    const QByteArray fs = volume.fileSystemType().toLower();
    const QByteArray device = volume.device();
    const QString root = volume.rootPath();
    // The order of the tests decides. File system and device come before the mount point, so a
    // disc or network share mounted below /media or /mnt is CDROM or Remote, not Removable.
    if (fs == "iso9660" || fs == "udf" || device.startsWith("/dev/sr") || device.startsWith("/dev/cdrom"))
        return TDriveType::CDROM;
    if (fs == "tmpfs" || fs == "ramfs")
        return TDriveType::RAMDisk;
    if (fs.startsWith("nfs") || fs == "cifs" || fs == "smbfs" || fs == "smb3" || fs.startsWith("fuse.sshfs"))
        return TDriveType::Remote;
    if (root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/run/media/")) ||
        root.startsWith(QLatin1String("/mnt/")))
        return TDriveType::Removable;
    return TDriveType::Fixed;
}

} // namespace

TDriveType GetDriveType(const QString &path)
{
    if (TrimText(path).isEmpty())
        return TDriveType::Unknown;
    return driveTypeOf(QStorageInfo(existingAncestor(path)));
}

bool IsRemovableOrCDDrive(const QString &path)
{
    const TDriveType type = GetDriveType(path);
    return type == TDriveType::CDROM || type == TDriveType::Removable;
}

// True once the volume is ready, even if no UUID was matched and serial is 0. On failure label is
// empty and serial 0.
bool GetVolumeInfo(const QString &path, QString &label, std::uint32_t &serial)
{
    label.clear();
    serial = 0;
    if (TrimText(path).isEmpty())
        return false;
    const QStorageInfo volume(existingAncestor(path));
    if (!volume.isValid() || !volume.isReady())
        return false;
    label = volume.name();
    // The file system's UUID stands for the serial number: its first eight hexadecimal digits.
    const QString device = QFileInfo(QFile::decodeName(volume.device())).canonicalFilePath();
    // The entries are links from a UUID to a device node. The filter needs System because the
    // targets are block devices and no plain files. Both sides are resolved to canonical paths,
    // since the mounted device may itself be named through a link.
    QDirIterator it(QStringLiteral("/dev/disk/by-uuid"), QDir::Files | QDir::System);
    while (it.hasNext()) {
        it.next();
        if (!device.isEmpty() && QFileInfo(it.filePath()).canonicalFilePath() == device) {
            QString hex = it.fileName();
            hex.remove(u'-');
            serial = hex.left(8).toUInt(nullptr, 16);
            break;
        }
    }
    return true;
}

QString GetVolumeLabel(const QString &path)
{
    QString label;
    std::uint32_t serial = 0;
    if (!GetVolumeInfo(path, label, serial))
        throw EQFileError(QStringLiteral("Er"));
    return label;
}

std::int64_t GetDriveFreeSpace(const QString &path)
{
    if (TrimText(path).isEmpty())
        return -1;
    const QStorageInfo volume(existingAncestor(path));
    if (!volume.isValid() || !volume.isReady())
        return -1;
    // This is what an ordinary user may still write, without the blocks reserved for root. An
    // unknown volume gives -1, because 0 means a full one.
    return volume.bytesAvailable();
}

// ---- Names ----

QString GetUniqueFileName(const QString &file, const QString &separator, bool alwaysNumber)
{
    // The name returned was free when tested but is not reserved; CreateUniqueFile takes it in the
    // same step. Empty when the numbers run out.
    const TUniqueNames names(file, separator, alwaysNumber, pathTaken(file));
    for (int n = names.First(); n <= MaxUniqueNameNumber; ++n) {
        const QString candidate = names.Candidate(n);
        if (!pathTaken(candidate))
            return candidate;
    }
    return {};
}

QString CreateUniqueFile(const QString &file, const QString &separator, bool alwaysNumber)
{
    const TUniqueNames names(file, separator, alwaysNumber, pathTaken(file));
    for (int n = names.First(); n <= MaxUniqueNameNumber; ++n) {
        const QString candidate = names.Candidate(n);
        QFile f(candidate);
        // NewOnly makes test and creation one step, so two processes cannot get the same name. The
        // file stays behind empty when f closes, and holds the name for the caller.
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return candidate;
        if (!pathTaken(candidate))
            return {}; // the folder cannot take files
    }
    return {};
}

QString GetUniqueFolderName(const QString &folder, const QString &separator)
{
    const QString f = ExcludeTrailingSlash(folder);
    if (!pathTaken(f))
        return f;
    // A number already in the name is not continued: with "(" a taken "Trip (2)" leads to "Trip
    // (2) (2)". Counting starts at 2, as the plain name is the first.
    for (int n = 2; n <= MaxUniqueNameNumber; ++n) {
        const QString candidate = separator == QLatin1String("(")
                                      ? f + QStringLiteral(" (") + QString::number(n) + u')'
                                      : f + separator + QString::number(n);
        if (!pathTaken(candidate))
            return candidate;
    }
    return {};
}

QString MakeValidFileName(const QString &text, bool alsoApostrophe, int maxLength)
{
    // Both path separators are in the set, so the result is a single name: "a:b?.txt" gives
    // "ab.txt". Text made of these characters alone gives an empty name.
    static const QString invalid = QStringLiteral("\\/:*?\"<>|");
    QString result;
    result.reserve(text.size());
    for (QChar c : text)
        if (!invalid.contains(c) && !(alsoApostrophe && c == u'\''))
            result += c;
    if (maxLength > 0 && result.size() > maxLength)
        result.truncate(maxLength);
    return result;
}

QString ZeroPadInt(int n, const QString &model)
{
    QString s = QString::number(n);
    if (s.size() < model.size())
        s = QString(model.size() - s.size(), u'0') + s;
    return s;
}

QString MakeFileCacheKey(const QString &file, TDateTime date)
{
    // The key joins two different sums of the name, so a clash in one alone does not make two keys
    // equal. If FloatToStrFixed writes the date as 45000.50000, cutting two characters and the
    // point leaves 00050000.
    QString key = QString::number(NameHash27(file));
    if (date != 0)
        key += FloatToStrFixed(date, 5).mid(2).remove(u'.');
    return key + u'F' + QString::number(NameChecksum16(file));
}

// Names are hashed as their UTF-8 bytes, so plain ASCII names give the same keys as ever.
std::uint32_t NameHash27(const QString &name)
{
    const QByteArray bytes = name.toUtf8();
    std::uint32_t h = 0;
    // Unsigned arithmetic wraps in a defined way, and the mask below keeps 27 bits. Bytes are read
    // as unsigned, so those above 127 count alike on each platform. "ab" gives 97 * 31 + 98 =
    // 3105.
    for (char c : bytes)
        h = h * 31u + static_cast<unsigned char>(c);
    return h & ((1u << 27) - 1);
}

std::uint32_t NameChecksum16(const QString &name)
{
    const QByteArray bytes = name.toUtf8();
    std::uint32_t sum = 0;
    // Little-endian words aligned to the end of the name; missing leading bytes count as zero.
    for (qsizetype end = bytes.size(); end > 0; end -= 4) {
        // "abcde" gives the words 0x65646362 and 0x61000000, with the sum 0xC6646362. Folding its
        // halves gives 0xC664 ^ 0x6362 = 0xA506.
        std::uint32_t word = 0;
        for (int k = 0; k < 4; ++k) {
            const qsizetype i = end - 4 + k;
            if (i >= 0)
                word |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(i))) << (8 * k);
        }
        sum += word;
    }
    return (sum >> 16) ^ (sum & 0xFFFFu);
}

// ---- The private temporary folder ----

namespace {

// Gives each path one spelling, so that "a/../b" and "b" meet the same entry of the temporary
// folder's list. Links are not resolved, as an item that is a link must be found under its own
// name.
QString cleanAbsolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The name is appended to the temporary folder as it stands. Refusing slashes, "." and ".." keeps
// the result directly inside that folder, and a NUL would cut the name short in system calls.
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(u'/') && !name.contains(QChar(0));
}

// "vantelo-<pid>-XXXXXX": the run's folder names the process that made it.
const QString TempFolderPrefix = QStringLiteral("vantelo-");

// Removes the folders that runs of this user left in base when they were killed: only names of the
// form above, only real folders (no links) owned by this user, and only when their process is gone.
void removeStaleTempFolders(const QString &base)
{
    static const QRegularExpression name(QStringLiteral("^vantelo-(\\d+)-[A-Za-z0-9]{6}$"));
    const QDir dir(base);
    const QStringList entries =
        dir.entryList({TempFolderPrefix + u'*'}, QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        const QRegularExpressionMatch match = name.match(entry);
        bool ok = false;
        // toLongLong reports a number that does not fit through ok. The range test below matters
        // because kill reads 0 and negative numbers as groups of processes, and a number too large
        // for pid_t would be cut to another one. A folder with this process's own number may be in
        // use.
        const long long pid = match.hasMatch() ? match.captured(1).toLongLong(&ok) : 0;
        if (!ok || pid <= 0 || pid == ::getpid() || pid > std::numeric_limits<pid_t>::max())
            continue;
        const QString path = dir.filePath(entry);
        struct stat facts
        {};
        if (::lstat(QFile::encodeName(path).constData(), &facts) != 0 || !S_ISDIR(facts.st_mode) ||
            facts.st_uid != ::getuid())
            continue;
        // A process of that number still there (or one we may not signal) keeps its folder.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        QDir(path).removeRecursively();
    }
}

// True when nothing is left under the name, so an item that was already gone counts as removed.
bool removePath(const QString &path, bool isFolder)
{
    // A link put in place of a name made here is removed itself, never what it points to.
    if (QFileInfo(path).isSymLink())
        return QFile::remove(path);
    if (isFolder) {
        QDir dir(path);
        return !dir.exists() || dir.removeRecursively();
    }
    return !pathTaken(path) || QFile::remove(path);
}

} // namespace

TTempFolder::TTempFolder(QString baseFolder)
    : FBase(std::move(baseFolder))
{}

TTempFolder::~TTempFolder()
{
    CleanUp();
}

// Takes no lock itself: the callers hold FLock. Gives the folder with a slash at its end, or an
// empty text when it cannot be made.
QString TTempFolder::EnsureFolder()
{
    if (!FFolder.isEmpty() && QFileInfo(FFolder).isDir())
        return FFolder;
    // Reached at first use, and again if the folder vanished during the run; a new one with
    // another random part is then made.
    FFolder.clear();
    const QString base = FBase.isEmpty() ? QDir::tempPath() : ExcludeTrailingSlash(FBase);
    if (!FStaleRemoved) {
        FStaleRemoved = true;
        removeStaleTempFolders(base);
    }
    // mkdtemp writes the random part over the six X in place, so it needs a writable buffer. It
    // creates the folder in the same step and does not take over an existing one.
    QByteArray pattern = QFile::encodeName(base + u'/' + TempFolderPrefix + QString::number(::getpid()) +
                                           QStringLiteral("-XXXXXX"));
    if (char *made = ::mkdtemp(pattern.data())) // mode 0700
        FFolder = QFile::decodeName(made) + u'/';
    return FFolder;
}

// The caller holds FLock. isFolder decides later whether a whole tree is removed. A path that is
// already listed keeps its first entry, so Delete has just one to erase.
void TTempFolder::Remember(const QString &path, bool isFolder)
{
    const QString p = cleanAbsolute(path);
    for (const TItem &item : FItems)
        if (item.Path == p)
            return;
    FItems.push_back({p, isFolder});
}

QString TTempFolder::Folder()
{
    QMutexLocker lock(&FLock);
    return EnsureFolder();
}

// Gives a path for a fixed name and creates no file. The path is remembered at once, so what is
// written there later goes at clean-up. Unlike CreateFile, asking twice gives the same path while
// the folder stays.
QString TTempFolder::FilePath(const QString &name)
{
    QMutexLocker lock(&FLock);
    if (!isPlainName(name) || EnsureFolder().isEmpty())
        return {};
    const QString path = FFolder + name;
    Remember(path, false);
    return path;
}

QString TTempFolder::CreateFile(const QString &name, const QString &separator)
{
    QMutexLocker lock(&FLock);
    if (!isPlainName(name) || EnsureFolder().isEmpty())
        return {};
    const QString path = CreateUniqueFile(FFolder + name, separator);
    if (!path.isEmpty())
        Remember(path, false);
    return path;
}

QString TTempFolder::CreateFolder(const QString &name, const QString &separator)
{
    QMutexLocker lock(&FLock);
    if (!isPlainName(name) || EnsureFolder().isEmpty())
        return {};
    const TUniqueNames names(FFolder + name, separator, false, pathTaken(FFolder + name));
    for (int n = names.First(); n <= MaxUniqueNameNumber; ++n) {
        const QString candidate = names.Candidate(n);
        if (::mkdir(QFile::encodeName(candidate).constData(), 0700) == 0) {
            Remember(candidate, true);
            return IncludeTrailingSlash(candidate);
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}

bool TTempFolder::Owns(const QString &path) const
{
    QMutexLocker lock(&FLock);
    const QString p = cleanAbsolute(path);
    return std::any_of(FItems.begin(), FItems.end(), [&](const TItem &item) { return item.Path == p; });
}

// Removes only what was made or named through this object; another path gives false and is left
// alone. The entry is dropped even if the removal fails, so CleanUp no longer knows the item.
bool TTempFolder::Delete(const QString &path)
{
    QMutexLocker lock(&FLock);
    const QString p = cleanAbsolute(path);
    const auto it =
        std::find_if(FItems.begin(), FItems.end(), [&](const TItem &item) { return item.Path == p; });
    if (it == FItems.end())
        return false;
    const bool removed = removePath(it->Path, it->IsFolder);
    FItems.erase(it);
    return removed;
}

void TTempFolder::CleanUp()
{
    QMutexLocker lock(&FLock);
    for (const TItem &item : FItems)
        removePath(item.Path, item.IsFolder);
    FItems.clear();
    // When rmdir fails below, FFolder keeps its value, so later requests go on using that folder
    // and a later CleanUp tries again. After success the next request makes a new folder.
    if (!FFolder.isEmpty()) {
        // Work files written under the program's own names without being made here (fixed names in
        // the temporary folder) go too.
        DeleteWorkFiles(FFolder);
        // rmdir removes only an empty folder: whatever was put there by other means stays.
        if (::rmdir(QFile::encodeName(FFolder).constData()) == 0)
            FFolder.clear();
    }
}

// The language makes the first construction thread-safe, and at normal exit the destructor cleans
// up.
TTempFolder &ProgramTempFolder()
{
    static TTempFolder folder;
    return folder;
}

QString GetTempFolder()
{
    return ProgramTempFolder().Folder();
}

QString GetTempCopyName(const QString &file)
{
    return ProgramTempFolder().CreateFile(ExtractFileName(file), QStringLiteral("_"));
}

QString GetTempFilePath(const QString &name)
{
    return ProgramTempFolder().FilePath(name);
}

QString CreateTempFile(const QString &name)
{
    return ProgramTempFolder().CreateFile(name);
}

QString CreateTempWorkFolder(const QString &name)
{
    return ProgramTempFolder().CreateFolder(name);
}

bool DeleteTempItem(const QString &path)
{
    return ProgramTempFolder().Delete(path);
}

void CleanUpTempFolder()
{
    ProgramTempFolder().CleanUp();
}

void DeleteWorkFiles(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    const QDir dir(folder);
    const auto entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden, QDir::Name);
    for (const QFileInfo &info : entries) {
        const QString name = info.fileName();
        const bool isFolder = info.isDir() && !info.isSymLink();
        // "_kv_" is compared with case and takes files and links; "~kvt" is compared without case
        // and takes folders too, with all they hold. The name is the sole test, whoever wrote the
        // item.
        if ((!isFolder && name.startsWith(QLatin1String("_kv_"))) ||
            name.startsWith(QLatin1String("~kvt"), Qt::CaseInsensitive))
            (void)removePath(info.absoluteFilePath(), isFolder);
    }
}

// ---- Changing files and folders ----

bool ForceFolderExists(const QString &folder, TFolderPrompt prompt, TQuestionHost &questions)
{
    // Nothing to make of an empty name or the root ("/" is the only root; "/ab" is an ordinary folder).
    if (folder.isEmpty() || QDir::cleanPath(folder) == u"/")
        return false;
    if (prompt == TFolderPrompt::AskAndWarn &&
        questions.Ask(
            QStringLiteral("The folder, %1, does not exist.  Would you like to create it?").arg(folder),
            TMsgDlgType::mtConfirmation, mbOK | mbCancel) != mrOk)
        return false;
    try {
        // mkpath makes missing parents too and succeeds when the folder is already there. The
        // isDir test then confirms that a folder stands under the name.
        if (!QDir().mkpath(folder))
            throw EError(QStringLiteral("Cannot force directory creation"));
        if (!QFileInfo(folder).isDir())
            throw EError(QStringLiteral("Directory not created"));
        return true;
    } catch (const Exception &) {
        if (prompt != TFolderPrompt::None)
            questions.Ask(QStringLiteral("An error was encountered whilst trying to create the folder, %1.")
                              .arg(folder),
                          TMsgDlgType::mtWarning, mbOK);
        return false;
    }
}

bool EnsureFolderExists(const QString &folder)
{
    // An existing folder ends here, so a question that ForceFolderExists may put can come only for
    // a missing one.
    if (SafeDirectoryExists(folder))
        return true;
    return ForceFolderExists(folder);
}

namespace {

// Gives the target the source's modification time, as a copy keeps it.
void copyFileTime(const QString &source, const QString &target)
{
    struct stat st;
    if (::stat(QFile::encodeName(source).constData(), &st) != 0)
        return;
    // The access time goes along with the modification time. A failure here is passed over, as the
    // contents are copied without it.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, 0);
}

} // namespace

bool CopyFileVerified(const QString &source, const QString &target, bool verifySize)
{
    QString error;
    return CopyFileVerified(source, target, verifySize, error);
}

bool CopyFileVerified(const QString &source, const QString &target, bool verifySize, QString &error)
{
    // Each failure of this function leaves through here, so false comes with a text in error. On
    // success error keeps what it held.
    const auto fail = [&error](const QString &action, const QString &file, const QString &reason) {
        error = QStringLiteral("Cannot %1 %2: %3").arg(action, file, reason);
        return false;
    };
    QFile in(source);
    if (!QFileInfo(source).isFile())
        return fail(QStringLiteral("read"), source, QStringLiteral("it is no file"));
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("read"), source, in.errorString());
    // Canonical paths are compared, so a target that is a link to the source counts as the same
    // file. A missing target has no canonical path, which is why its existence is tested first.
    const QFileInfo targetInfo(target);
    if (targetInfo.exists() && targetInfo.canonicalFilePath() == QFileInfo(source).canonicalFilePath())
        return true; // a file copied onto itself stays as it is
    {
        // QSaveFile writes to a temporary file and puts it in the target's place at commit, so an
        // earlier target stays whole until the copy is complete. The block ends the object before
        // times and rights are set by name below.
        QSaveFile out(target);
        // Unbuffered: a short write on a full disk fails here; a buffered one would fail only inside
        // commit, which renames the short copy over the target all the same.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return fail(QStringLiteral("write"), target, out.errorString());
        QByteArray buffer(1 << 20, Qt::Uninitialized);
        for (;;) {
            const qint64 n = in.read(buffer.data(), buffer.size());
            if (n < 0) {
                out.cancelWriting();
                return fail(QStringLiteral("read"), source, in.errorString());
            }
            if (n == 0)
                break;
            // A short write goes on with the rest: the write that cannot go on gives the system's
            // reason (a full disk, a file size limit), where the short one gives none.
            for (qint64 done = 0; done < n;) {
                const qint64 written = out.write(buffer.constData() + done, n - done);
                // Zero is a failure too, or the loop would never end. The reason is fetched before
                // cancelWriting, which sets an error text of its own.
                if (written <= 0) {
                    const QString reason = out.errorString();
                    out.cancelWriting();
                    return fail(QStringLiteral("write"), target, reason);
                }
                done += written;
            }
        }
        if (!out.commit())
            return fail(QStringLiteral("write"), target, out.errorString());
    }
    // This has to follow commit: further writing would change the modification time again, and
    // until then the target's name does not lead to the new file.
    copyFileTime(source, target);
    QFile::setPermissions(target, in.permissions());
    if (verifySize && GetFileSizeBytes(source) != GetFileSizeBytes(target))
        return fail(QStringLiteral("write"), target, QStringLiteral("the copy is not whole"));
    return true;
}

bool MoveFileByCopy(const QString &source, const QString &target, bool verifySize)
{
    if (!QFileInfo(source).isFile())
        return false;
    // On one file system a rename moves the file whole, or not at all.
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    // The rename fails across file systems, among other causes, and the copy then does the work.
    // Either way an existing target is replaced.
    if (!CopyFileVerified(source, target, verifySize))
        return false;
    if (!QFile::remove(source) && IsFileReadOnly(source)) {
        ClearReadOnlyAttr(source);
        QFile::remove(source);
    }
    // A source that cannot be removed makes the move a failure. The new copy then goes, so the
    // file is not left in both places; an earlier file under the target's name does not come back.
    if (pathTaken(source)) {
        QFile::remove(target);
        return false;
    }
    return true;
}

bool DeleteFileIfExists(const QString &file)
{
    if (file.isEmpty() || !pathTaken(file))
        return true;
    return QFile::remove(file);
}

bool DeleteFilesByMask(const QString &folder, const QString &mask)
{
    // An empty mask must stop here: nativeMask would turn it into "*", and each file of the folder
    // would be deleted.
    if (TrimText(folder).isEmpty() || TrimText(mask).isEmpty())
        throw EError(QStringLiteral("No values specified"));
    const QDir dir(folder);
    // An unreadable folder would list as empty and pass for success.
    if (!dir.exists() || !QFileInfo(folder).isReadable())
        return false;
    const QStringList names =
        dir.entryList({nativeMask(mask)},
                      QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::CaseSensitive);
    for (const QString &name : names)
        QFile::remove(dir.filePath(name));
    return true;
}

bool SaveStringToFile(const QString &file, const QString &text)
{
    QSaveFile f(file);
    // Unbuffered: a short write on a full disk must fail here, not pass through commit.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray bytes = text.toUtf8();
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool AppendToLogFile(const QString &file, const QString &line, bool overwrite, const QString &header,
                     const QString &moveTo, int maxMB)
{
    if (file.isEmpty())
        return false;
    // The log is set aside once it passes this size, 10 MB at the most. With 0 or less it is not
    // set aside at all.
    maxMB = std::min(maxMB, 10);
    if (maxMB > 0 && GetFileSizeBytes(file) > std::int64_t(maxMB) * 1048576) {
        QString target = moveTo;
        if (target.isEmpty()) {
            QString base, ext;
            splitExtension(file, base, ext);
            target = base + u'-' + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + ext;
        }
        target = GetUniqueFileName(target, QStringLiteral("_"));
        if (!target.isEmpty())
            std::rename(QFile::encodeName(file).constData(), QFile::encodeName(target).constData());
    }
    QFile f(file);
    // Asked after the renaming: once the old log is set aside its name is free, so a new file
    // starts and gets the header again. If the renaming failed, the line goes to the end of the
    // old file.
    const bool rewrite = overwrite || !pathTaken(file);
    if (!f.open(rewrite ? (QIODevice::WriteOnly | QIODevice::Truncate)
                        : (QIODevice::WriteOnly | QIODevice::Append)))
        return false;
    QByteArray bytes;
    if (rewrite && !header.isEmpty())
        bytes += header.toUtf8() + '\n';
    bytes += line.toUtf8() + '\n';
    return f.write(bytes) == bytes.size() && f.flush();
}

bool ConfirmOverwrite(const QString &file, TQuestionHost &questions)
{
    if (!pathTaken(file))
        return true;
    return questions.Ask(QStringLiteral("Are you sure you want to overwrite the file, %1?").arg(file),
                         TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes;
}

bool ShellDeleteFiles(const QStringList &files, const TShellDeleteOptions &options, TQuestionHost &questions)
{
    QStringList items;
    for (const QString &file : files) {
        // With a slash at its end a link to a folder could be followed, and the folder behind it
        // deleted. The root "/" becomes empty here and is dropped.
        const QString item = ExcludeTrailingSlash(file);
        if (!item.isEmpty())
            items << item;
    }
    if (items.isEmpty())
        return false;
    if (options.Confirm) {
        const QString what = items.size() == 1 ? QStringLiteral("'%1'").arg(items.first())
                                               : QStringLiteral("these %1 items").arg(items.size());
        const QString text =
            options.AllowUndo ? QStringLiteral("Are you sure you want to move %1 to the trash?").arg(what)
                              : QStringLiteral("Are you sure you want to permanently delete %1?").arg(what);
        if (questions.Ask(text, TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
            return false;
    }
    QStringList failed;
    for (const QString &item : items) {
        bool ok = false;
        const QFileInfo info(item);
        // A missing item leaves ok false and is listed as failed. A link to a folder is removed as
        // a file, so the folder stays. The loop goes on after a failure, and the result is true
        // only if all items went.
        if (pathTaken(item)) {
            if (options.AllowUndo)
                ok = QFile::moveToTrash(item);
            else if (info.isDir() && !info.isSymLink())
                ok = QDir(item).removeRecursively();
            else
                ok = QFile::remove(item);
        }
        if (!ok)
            failed << item;
    }
    if (!failed.isEmpty() && options.ShowErrors)
        questions.Ask(QStringLiteral("Cannot delete %1.").arg(failed.join(QStringLiteral(", "))),
                      TMsgDlgType::mtError, mbOK);
    return failed.isEmpty();
}

bool ShellDeleteSilent(const QString &path)
{
    try {
        return ShellDeleteFiles({path}, {});
    } catch (...) {
        return false;
    }
}

// ---- Listings ----

namespace {

bool canEnterFolder(const QString &folder, TQuestionHost *questions)
{
    const QFileInfo info(folder);
    // On a folder the execute bit is the right to enter it and reach what is inside.
    if (!folder.isEmpty() && info.isDir() && info.isExecutable())
        return true;
    if (questions)
        questions->Ask(QStringLiteral("Unable to change to the folder, %1.").arg(folder),
                       TMsgDlgType::mtInformation, mbOK);
    return false;
}

void listFolder(QStringList &list, const QString &folder, const TListFolderOptions &request)
{
    QDir::Filters filters = QDir::AllEntries | QDir::NoDotAndDotDot;
    if (request.WithHidden)
        filters |= QDir::Hidden;
    if (request.WithSystem)
        filters |= QDir::System;
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(filters, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // The mask applies to folders as well and is tested before the walk goes down, so a folder
        // that fails it is skipped with all it holds. ExtList below is asked of files alone.
        if (!matchesMask(entry.fileName(), request.Mask))
            continue;
        const bool isFolder = entry.isDir();
        const bool wanted =
            isFolder ? request.WithFolders
                     : (request.ExtList.isEmpty() || FileMatchesExtList(entry.fileName(), request.ExtList));
        if (wanted) {
            QString item = request.FullPaths ? entry.absoluteFilePath() : entry.fileName();
            if (request.NoExtension && !isFolder) {
                QString base, ext;
                splitExtension(item, base, ext);
                item = base;
            }
            // Added before the descent, so a folder comes ahead of its contents. Without
            // FullPaths, items from deeper folders are bare names that do not tell where they lie.
            list << item;
        }
        // Linked folders are not followed, so that a link cannot make the walk endless.
        if (isFolder && request.Recursive && !entry.isSymLink())
            listFolder(list, entry.absoluteFilePath(), request);
    }
}

} // namespace

bool ListFolderFiles(QStringList &list, const QString &folder, const TListFolderOptions &options)
{
    list.clear();
    if (!canEnterFolder(folder, options.Questions))
        return false;
    TListFolderOptions request = options;
    request.Mask = nativeMask(options.Mask);
    listFolder(list, folder, request);
    return true;
}

bool ListSubFolders(QStringList &list, const QString &folder, bool fullPaths, TDateTime maxDate)
{
    list.clear();
    if (!canEnterFolder(folder, nullptr))
        return false;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // A maxDate of 0 or less sets no limit. Otherwise folders changed after it are left out,
        // compared in the two-second steps of FileTimeToDateTime; a folder whose date reads as 0
        // stays in.
        if (maxDate > 0 && FileTimeToDateTime(entry.lastModified()) > maxDate)
            continue;
        list << (fullPaths ? entry.absoluteFilePath() : entry.fileName());
    }
    return true;
}

void ListDrives(QStringList &list, bool onlyTypes, const QList<TDriveType> &types)
{
    list.clear();
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid())
            continue;
        if (onlyTypes && !types.contains(driveTypeOf(volume)))
            continue;
        list << volume.rootPath();
    }
}

bool GetDroppedFiles(const QMimeData *data, QStringList &list)
{
    list.clear();
    if (!data || !data->hasUrls())
        return false;
    // Only the first local file is taken; other addresses before it are passed over.
    for (const QUrl &url : data->urls())
        if (url.isLocalFile()) {
            list << url.toLocalFile();
            return true;
        }
    return false;
}

// ---- Running programs and opening documents ----

const QStringList &ShellVerbs()
{
    static const QStringList verbs{QStringLiteral("open"), QStringLiteral("print"),
                                   QStringLiteral("explore")};
    return verbs;
}

namespace {

// A program here is an executable ELF file: a data file that merely carries the execute bit (every
// file on some removable media does) is opened as a document instead.
bool isProgramFile(const QString &file)
{
    const QFileInfo info(file);
    if (!info.isFile() || !info.isExecutable())
        return false;
    QFile f(file);
    // The literal is in two parts because a hexadecimal escape takes in each hex digit that
    // follows, and the "E" of "ELF" would become part of the first byte.
    return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("\x7f"
                                                                  "ELF");
}

bool openWithDesktop(const QString &fileOrAddress)
{
    QUrl url;
    // A scheme needs at least two characters before the colon, so "C:\a" has none and is treated
    // as a path.
    const bool hasScheme =
        QRegularExpression(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:")).match(fileOrAddress).hasMatch();
    if (hasScheme) {
        url = QUrl(fileOrAddress, QUrl::StrictMode);
        static const QStringList allowed{QStringLiteral("http"), QStringLiteral("https"),
                                         QStringLiteral("mailto"), QStringLiteral("file")};
        if (!url.isValid() || !allowed.contains(url.scheme().toLower()))
            return false;
    } else {
        if (!pathTaken(fileOrAddress))
            return false;
        // fromLocalFile escapes characters such as "#" and "%", which would otherwise have a
        // meaning of their own in a URL.
        url = QUrl::fromLocalFile(QFileInfo(fileOrAddress).absoluteFilePath());
    }
    return QDesktopServices::openUrl(url);
}

} // namespace

void ShellExecuteVerb(const QString &file, const QStringList &parameters, int verb)
{
    QString target = file;
    QStringList args = parameters;
    if (target.isEmpty() && !args.isEmpty())
        target = args.takeFirst();
    if (verb < 0 || verb >= ShellVerbs().size())
        throw EError(QStringLiteral("Unknown shell verb %1").arg(verb));
    if (target.isEmpty())
        throw EError(QStringLiteral("No file specified"));
    bool ok = false;
    if (verb == svPrint)
        throw EError(QStringLiteral("No application is associated with printing %1").arg(target));
    // Only a program gets the parameters; for a document they are dropped. startDetached does not
    // wait, so ok tells that the program started, not how it ended.
    if (verb == svOpen && isProgramFile(target))
        ok = QProcess::startDetached(target, args);
    else
        ok = openWithDesktop(target);
    if (!ok)
        throw EError(QStringLiteral("Unable to open %1").arg(target));
}

bool TryShellExecuteVerb(const QString &file, const QStringList &parameters, int verb)
{
    try {
        ShellExecuteVerb(file, parameters, verb);
        return true;
    } catch (const Exception &) {
        return false;
    }
}

bool ShellOpen(const QString &file, const QStringList &parameters)
{
    return TryShellExecuteVerb(file, parameters, svOpen);
}

void LaunchDocument(const QString &fileOrAddress, TQuestionHost &questions)
{
    const QUrl address(fileOrAddress);
    const QString scheme = address.scheme().toLower();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !WebBrowserAvailable()) {
        questions.Ask(NoWebBrowserText(fileOrAddress), TMsgDlgType::mtWarning, mbOK);
        return;
    }
    try {
        ShellExecuteVerb(fileOrAddress, {}, svOpen);
    } catch (const Exception &) {
        questions.Ask(QStringLiteral("Error encountered launching your web browser"), TMsgDlgType::mtWarning,
                      mbOK);
    }
}

namespace {

// Ends the program and everything it started: it leads its own process group.
void killProcessGroup(QProcess &process)
{
    // processId is 0 once the process has ended. The test is needed because kill with 0 would
    // signal this program's own group.
    const qint64 pid = process.processId();
    if (pid > 0)
        ::kill(-static_cast<pid_t>(pid), SIGKILL);
    process.kill();
    process.waitForFinished(5000);
}

} // namespace

TProcessOptions CaptureOptions(int timeoutMs, TCancelCheck cancel)
{
    TProcessOptions options;
    options.TimeoutMs = timeoutMs;
    options.Cancel = std::move(cancel);
    options.CaptureOutput = true;
    return options;
}

// Blocks until the child ends, is cancelled or runs out of time. Cancelled, TimedOut or Crashed
// tells why a started program has no ExitCode set; output read up to that point is kept in the
// result if it is captured.
TProcessResult RunProcess(const QString &program, const QStringList &arguments,
                          const TProcessOptions &options)
{
    TProcessResult result;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!options.WorkingFolder.isEmpty())
        process.setWorkingDirectory(options.WorkingFolder);
    if (!options.Environment.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Entries are added to this program's own environment and replace variables of the same
        // name. The cut is at the first "=", so "A=b=c" sets A to "b=c"; an entry without "=" or
        // without a name before it is skipped.
        for (const QString &entry : options.Environment) {
            const qsizetype equals = entry.indexOf(u'=');
            if (equals > 0)
                environment.insert(entry.left(equals), entry.mid(equals + 1));
        }
        process.setProcessEnvironment(environment);
    }
    // Without a file the child meets the end of input at once, so a program that asks for
    // something does not wait for an answer.
    process.setStandardInputFile(options.StandardInputFile.isEmpty() ? QProcess::nullDevice()
                                                                     : options.StandardInputFile);
    const bool reading = options.CaptureOutput || options.OnOutput;
    if (!reading) {
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
    }
    // Comes after the null device so as to replace it. If output is read as well, only the error
    // stream is left for drain.
    if (!options.StandardOutputFile.isEmpty())
        process.setStandardOutputFile(options.StandardOutputFile, QIODevice::Truncate);
    // Runs in the child between fork and exec, where only simple system calls such as setpgid are
    // allowed. It makes the child the leader of a new group, on which killProcessGroup relies to
    // reach the programs the child started.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });

    // Standard output is handed on before the error stream, so their order among each other is not
    // kept. OnOutput runs inside the polling loop, and a slow one delays the tests for cancelling
    // and time.
    auto drain = [&] {
        if (!reading)
            return;
        const QByteArray out = process.readAllStandardOutput();
        const QByteArray err = process.readAllStandardError();
        if (options.CaptureOutput) {
            result.StdOut += out;
            result.StdErr += err;
        }
        if (options.OnOutput) {
            if (!out.isEmpty())
                options.OnOutput(out);
            if (!err.isEmpty())
                options.OnOutput(err);
        }
    };

    process.start();
    if (!process.waitForStarted(-1)) {
        result.Error = process.errorString();
        return result;
    }
    result.Started = true;
    QElapsedTimer clock;
    clock.start();
    // Each round waits at most 20 ms, which bounds how late a cancel or timeout is noticed, apart
    // from the time the callbacks take.
    while (!process.waitForFinished(20)) {
        drain();
        // waitForFinished also gives false for a process that is no longer running; without this
        // test the loop might not end.
        if (process.state() == QProcess::NotRunning)
            break;
        // Asked before the clock, so a run that meets both conditions counts as cancelled.
        if (options.Cancel && options.Cancel()) {
            result.Cancelled = true;
            killProcessGroup(process);
            break;
        }
        if (options.TimeoutMs >= 0 && clock.elapsed() > options.TimeoutMs) {
            result.TimedOut = true;
            killProcessGroup(process);
            break;
        }
    }
    // Fetches what the child wrote between the last round and its end.
    drain();
    // A killed process reports CrashExit, so these two cases have to return before the test for a
    // crash.
    if (result.Cancelled || result.TimedOut)
        return result;
    if (process.exitStatus() == QProcess::CrashExit) {
        result.Crashed = true;
        result.Error = process.errorString();
        return result;
    }
    result.ExitCode = process.exitCode();
    return result;
}

} // namespace vtl
