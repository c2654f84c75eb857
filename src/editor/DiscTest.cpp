/*
 * Looks through the optical drives for a slideshow disc and plays what it finds, logging each
 * step. FindPlayableContent decides what a folder holds and reports a kind and a file; TDiscTest
 * applies it to each drive root or to a chosen folder and hands the result to PlayContent. Access
 * to drives, player, viewer and user goes through the hooks in FTools. The search leaves FNoDrive
 * behind, and the action reads it right afterwards to tell a machine without a drive from one
 * without a disc. Errors raised while playing travel up to actTestDiskExecute, which logs them and
 * shows one message.
 */
#include "editor/DiscTest.h"

#include "editor/MailAndHelp.h"
#include "platform/Dialogs.h"
#include "utility/FileRoutine.h"
#include "utility/Routine.h"
#include "utility/SystemRoutine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <chrono>

namespace vtl {

namespace {

// The program's start, for the seconds the log lines carry.
const auto ProgramStart = std::chrono::steady_clock::now();

const QString ViewerNames[] = {QStringLiteral("VanteloViewer.exe"), QStringLiteral("VanteloViewer")};

// The entry of folder whose name matches the pattern in any case (the first by name); "" when none.
QString FindEntry(const QString &folder, const QString &pattern, QDir::Filters filters)
{
    // QDir compares name filters without regard to case unless QDir::CaseSensitive is set, so
    // "video_ts" on a disc matches "VIDEO_TS" here.
    QDir dir(folder);
    dir.setNameFilters({pattern});
    // Hidden and system entries count too; without these flags QDir would leave them out of the
    // list.
    dir.setFilter(filters | QDir::Hidden | QDir::System);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    const QStringList names = dir.entryList();
    return names.isEmpty() ? QString() : dir.filePath(names.first());
}

// A file inside subfolder (both in any case).
QString FindInSubfolder(const QString &folder, const QString &subfolder, const QString &pattern)
{
    // The subfolder is looked up first to get its real spelling, which the second search needs on
    // a file system that tells cases apart.
    const QString sub = FindEntry(folder, subfolder, QDir::Dirs | QDir::NoDotAndDotDot);
    return sub.isEmpty() ? QString() : FindEntry(sub, pattern, QDir::Files);
}

QStringList MountedOpticalDrives()
{
    QStringList drives;
    ListDrives(drives, true, {TDriveType::CDROM});
    return drives;
}

} // namespace

QString GetDiscTestLogFile()
{
    return IncludeTrailingSlash(GetLogsFolder()) + QStringLiteral("TestVCDLog.txt");
}

void WriteDiscTestLog(const QString &text)
{
    // The cast cuts off the fraction: 2.9 seconds after the start the line begins with "2 - ". The
    // steady clock keeps the numbers from jumping when the system time is set.
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - ProgramStart);
    // The logs folder may not exist yet at the first line, and it has to be there before the
    // append.
    EnsureFolderExists(GetLogsFolder());
    (void)AppendToLogFile(GetDiscTestLogFile(),
                          QString::number(seconds.count()) + QStringLiteral(" - ") + text);
}

void StartDiscTestLog()
{
    (void)DeleteFileIfExists(GetDiscTestLogFile());
    WriteDiscTestLog(QStringLiteral("DVD Vantelo Version=") + GetAppProductVersion());
    WriteDiscTestLog(QStringLiteral("Operating System=") + GetWindowsVersionName());
}

bool FindPlayableContent(const QString &folder, QString &kind, QString &file)
{
    // Cleared before any test, so a false result leaves both empty and nothing of an earlier
    // search remains.
    kind.clear();
    file.clear();
    const bool exists = !folder.isEmpty() && QFileInfo(folder).isDir();
    WriteDiscTestLog(QStringLiteral("Folder exists: ") +
                     (exists ? QStringLiteral("True") : QStringLiteral("False")));
    if (!exists)
        return false;
    struct TRule
    {
        const char *Subfolder;
        const char *Pattern;
        // A reference to one of the kind constants, which outlive this local table.
        const QString &Kind;
    };
    // The first rule that matches wins. A DVD folder holding both "VIDEO_TS.IFO" and
    // "VTS_01_1.VOB" therefore reports the IFO, and video content is preferred to a viewer program
    // in the same folder.
    const TRule rules[] = {{"MPEGAV", "*.dat", DiscKindVCD},
                           {"MPEG2", "*.mpg", DiscKindSVCD},
                           {"VIDEO_TS", "VIDEO_TS.IFO", DiscKindDVD},
                           {"VIDEO_TS", "*.vob", DiscKindDVD}};
    for (const TRule &rule : rules) {
        const QString found =
            FindInSubfolder(folder, QString::fromLatin1(rule.Subfolder), QString::fromLatin1(rule.Pattern));
        if (!found.isEmpty()) {
            WriteDiscTestLog(QStringLiteral("Found File: ") + found);
            kind = rule.Kind;
            file = found;
            return true;
        }
    }
    // The viewer found here only marks the folder as a PC slideshow; PlayContent uses its path to
    // find the folder, not to start it.
    for (const QString &name : ViewerNames) {
        const QString viewer = FindEntry(folder, name, QDir::Files);
        if (!viewer.isEmpty()) {
            WriteDiscTestLog(QStringLiteral("Found File: ") + viewer);
            kind = DiscKindPCSlideshow;
            file = viewer;
            return true;
        }
    }
    return false;
}

QString FindPCSlideshowProject(const QString &folder)
{
    // The extension outranks the place: a ".VanteloMenu" file in the folder itself is taken before
    // a ".vantelo" file in "VTL_FILES".
    static const char *const extensions[] = {".VanteloMenu", ".vantelo", ".vtl"};
    for (const char *ext : extensions)
        for (const QString &place : {FindEntry(folder, QStringLiteral("VTL_FILES"), QDir::Dirs), folder}) {
            // FindEntry gives an empty place when there is no "VTL_FILES" folder; the folder
            // itself is still searched.
            if (place.isEmpty())
                continue;
            const QString found = FindEntry(place, u'*' + QString::fromLatin1(ext), QDir::Files);
            if (!found.isEmpty())
                return found;
        }
    return {};
}

QString GetInstalledViewerProgram()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/VanteloViewer");
    const QFileInfo info(beside);
    if (info.isFile() && info.isExecutable())
        return beside;
    return QStandardPaths::findExecutable(QStringLiteral("VanteloViewer"));
}

// ---- The test ----

TDiscTest::TDiscTest(TDiscTestHooks tools)
    : FTools(std::move(tools))
{
    // These three hooks get defaults so that the methods can use them without a test.
    // PlayVideoFile and SelectFolder stay optional and are tested where they are used.
    if (!FTools.ListOpticalDrives)
        FTools.ListOpticalDrives = MountedOpticalDrives;
    if (!FTools.ViewerProgram)
        FTools.ViewerProgram = GetInstalledViewerProgram;
    if (!FTools.Questions)
        FTools.Questions = &NoQuestionHost();
}

bool TDiscTest::FindPlayableDisc(QString &drive, QString &kind, QString &file)
{
    drive.clear();
    // Reset at each search, so the flag speaks of the latest one only. It is set solely when the
    // drive list came back empty.
    FNoDrive = false;
    try {
        const QStringList drives = FTools.ListOpticalDrives();
        WriteDiscTestLog(QStringLiteral("CD drives found: ") + QString::number(drives.size()));
        if (drives.isEmpty()) {
            FNoDrive = true;
            WriteDiscTestLog(QStringLiteral("No CD drives detected"));
            return false;
        }
        for (const QString &root : drives)
            if (FindPlayableContent(root, kind, file)) {
                drive = root;
                return true;
            }
    } catch (const std::exception &) {
        // A drive that cannot be read counts as holding nothing.
    }
    return false;
}

void TDiscTest::PlayDiscFolder(const QString &folder)
{
    QString kind;
    QString file;
    if (!FindPlayableContent(folder, kind, file))
        throw EError(QStringLiteral("No playable files found in ") + folder);
    PlayContent(kind, file);
}

void TDiscTest::PlayContent(const QString &kind, const QString &file)
{
    if (kind != DiscKindPCSlideshow) {
        if (FTools.PlayVideoFile)
            FTools.PlayVideoFile(file);
        return;
    }
    // The viewer on the disc is never started: the installed one plays the disc's project.
    const QString folder = QFileInfo(file).absolutePath();
    // The project is looked for around the viewer that was found, so it comes from the same disc
    // or folder.
    const QString project = FindPCSlideshowProject(folder);
    if (project.isEmpty())
        throw EError(QStringLiteral("No playable files found in ") + folder);
    const QString viewer = FTools.ViewerProgram();
    if (viewer.isEmpty())
        throw EError(QStringLiteral("The slideshow viewer VanteloViewer is not installed"));
    WriteDiscTestLog(QStringLiteral("Viewer: ") + viewer + QStringLiteral(" ") + project);
    // The project path is passed as an argument of its own, so spaces in it need no quoting.
    if (!DesktopLauncher().StartDetached(viewer, {project}))
        throw EError(QStringLiteral("Cannot start ") + viewer);
}

void TDiscTest::PlayFolderWithoutDrive()
{
    static const QString noDrive = QStringLiteral("No CD drives could be found!");
    // Without a way to choose a folder there is nothing to offer, so the user is just told that no
    // drive exists.
    if (!FTools.SelectFolder) {
        FTools.Questions->Ask(noDrive, TMsgDlgType::mtError, mbOK);
        return;
    }
    // A burned disc's files copied to a folder (or a DVD folder the wizard made) play the same way.
    if (FTools.Questions->Ask(
            noDrive + QStringLiteral("  Do you want to test a slideshow folder on your computer instead?"),
            TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    const QString folder = FTools.SelectFolder();
    if (folder.isEmpty())
        return;
    WriteDiscTestLog(QStringLiteral("Folder: ") + folder);
    PlayDiscFolder(folder);
}

void TDiscTest::actTestDiskExecute()
{
    // The whole action runs inside this try, the folder route included, so an EError from
    // PlayDiscFolder or PlayContent ends up in the log and in one general message.
    try {
        StartDiscTestLog();
        QString drive;
        QString kind;
        QString file;
        // Each OK searches the drives afresh, which lets the user insert a disc and try again; any
        // other answer ends the test.
        while (!FindPlayableDisc(drive, kind, file)) {
            // Has to be tested before the question below: asking for a disc makes no sense without
            // a drive.
            if (FNoDrive) {
                PlayFolderWithoutDrive();
                return;
            }
            WriteDiscTestLog(QStringLiteral("No VCD or DVD disks detected"));
            if (FTools.Questions->Ask(
                    QStringLiteral("No VCD or DVD disks can be detected in your CD/DVD drives.  Please "
                                   "ensure you have inserted a slideshow disk that you have burned with "
                                   "DVD Vantelo into your CD/DVD drive."),
                    TMsgDlgType::mtInformation, mbOK | mbCancel) != mrOk)
                return;
        }
        if (FTools.Questions->Ask(
                QStringLiteral("A valid %1 disk was detected in your %2 drive.  Do you want to display it?")
                    .arg(kind, drive),
                TMsgDlgType::mtInformation, mbYes | mbNo) != mrYes)
            return;
        WriteDiscTestLog(QStringLiteral("Launch ") + file);
        PlayContent(kind, file);
    } catch (const std::exception &e) {
        WriteDiscTestLog(QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
        FTools.Questions->Ask(QStringLiteral("An error was encountered playing your VCD."),
                              TMsgDlgType::mtError, mbOK);
    }
}

} // namespace vtl
