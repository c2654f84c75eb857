// The test of a finished slideshow disc: finds what a disc (or an output folder) holds to play - a
// Video CD, a Super Video CD, a DVD or a PC slideshow - and plays it. Nothing on a disc is ever run:
// videos play in the program's video player, and a PC slideshow plays in the installed VanteloViewer
// with the disc's own project. The steps are logged to "TestVCDLog.txt" in the logs folder.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace vtl {

class TQuestionHost;

// Kinds of playable content.
inline const QString DiscKindVCD = QStringLiteral("VCD");
inline const QString DiscKindSVCD = QStringLiteral("SVCD");
inline const QString DiscKindDVD = QStringLiteral("DVD");
inline const QString DiscKindPCSlideshow = QStringLiteral("PC Slideshow");

// The disc test's log file in the logs folder.
QString GetDiscTestLogFile();
// Appends the whole seconds since the program started, " - " and the text to the disc test's log.
void WriteDiscTestLog(const QString &text);
// Starts the disc test's log anew with the product's version and the system's name.
void StartDiscTestLog();

// The first match in the folder of: "MPEGAV/*.dat" (VCD), "MPEG2/*.mpg" (SVCD), "VIDEO_TS/VIDEO_TS.IFO"
// and "VIDEO_TS/*.vob" (DVD); else the slideshow viewer beside a PC slideshow ("VanteloViewer.exe" or
// "VanteloViewer", PC Slideshow). Names compare in any case, as discs spell them either way. False
// when nothing is found.
[[nodiscard]] bool FindPlayableContent(const QString &folder, QString &kind, QString &file);
// The project a PC slideshow folder plays: the first ".VanteloMenu", ".vantelo" or ".vtl" file (in
// that order of extensions), looked for in "VTL_FILES" and then in the folder itself; empty when
// there is none.
QString FindPCSlideshowProject(const QString &folder);
// The installed slideshow viewer: "VanteloViewer" beside this program, else on the search path;
// empty when it is not installed.
QString GetInstalledViewerProgram();

// What the disc test uses of the system; tests replace each part.
struct TDiscTestHooks
{
    // The mount points of the optical drives that hold a medium.
    std::function<QStringList()> ListOpticalDrives;
    // Plays a video in the program's video player.
    std::function<void(const QString &file)> PlayVideoFile;
    // The installed slideshow viewer (empty: not installed).
    std::function<QString()> ViewerProgram;
    // Asks for a folder that holds a burned disc's files (empty: cancelled). Without it a machine with
    // no drive can test nothing.
    std::function<QString()> SelectFolder;
    // Where the test's questions and errors go (not owned; none: nowhere, the defaults answer).
    TQuestionHost *Questions = nullptr;
};

class TDiscTest
{
public:
    explicit TDiscTest(TDiscTestHooks tools = {});

    // Tries each optical drive's root in order; false when none holds playable content (NoDrive() tells
    // whether there was no drive at all).
    [[nodiscard]] bool FindPlayableDisc(QString &drive, QString &kind, QString &file);
    // Plays what the folder holds; raises EError when it holds nothing playable or the viewer that
    // a PC slideshow needs is missing.
    void PlayDiscFolder(const QString &folder);
    // Plays found content: a PC slideshow in the installed viewer, anything else as a video.
    void PlayContent(const QString &kind, const QString &file);
    [[nodiscard]] bool NoDrive() const { return FNoDrive; }
    // The Test Disk action: searches the drives until a disc is found or the user gives up, and plays
    // the disc when the user agrees. Without a drive it offers to play a folder instead.
    void actTestDiskExecute();

private:
    // No drive: offers a folder to play instead (errors raised to the caller).
    void PlayFolderWithoutDrive();

    TDiscTestHooks FTools;
    // The last search found no drive at all (and said so).
    bool FNoDrive = false;
};

} // namespace vtl
