// Choosing what the player plays: a multi-slideshow menu, a project or a video, named on the command
// line, or found beside the program (or in a folder the command line names) in a fixed order; the
// multi-slideshow state with the finish action of each slideshow; the screen saver's project list.
#pragma once

#include "multi/MultishowMenuFile.h"
#include "viewer/ViewerSettings.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vtl {

class TCustomIniFile;

// The disc's names are the ones the disc build writes.
inline const QString &ViewerFilesFolder = MultishowFilesFolder;
inline const QString &SlideshowFolderPrefix = MultishowSlideshowPrefix;
inline const QString ScreenSaverListFile = QStringLiteral("ScreensaverProjects.qdl");

// The extensions looked for beside the program, in this order.
[[nodiscard]] const QStringList &PlayableExtensions();

// The first file of folder whose name ends in extension (any case), in name order; empty for none.
[[nodiscard]] QString FindFirstFileWithExt(const QString &folder, const QString &extension);
// For each extension in order: folder/VTL_FILES, then folder. Empty for none.
[[nodiscard]] QString FindPlayableFile(const QString &folder);
[[nodiscard]] bool IsMultishowMenuFile(const QString &file);

enum class TPlayKind : std::uint8_t
{
    Nothing, // nothing found: the browse question
    Menu,
    Project,
    Video,
    Unknown, // "Unknown file type: " and the viewer closes
};

struct TPlayChoice
{
    TPlayKind Kind = TPlayKind::Nothing;
    QString File;
};

[[nodiscard]] TPlayKind KindOfFile(const QString &file);

// The decision: a file named on the command line goes first (a folder is searched like the program's
// own folder); else, as a screen saver, the random pick; else the program folder's files.
[[nodiscard]] TPlayChoice ChooseWhatToPlay(const QStringList &files, const QString &screenSaverPick,
                                           bool isScreenSaver, const QString &programFolder);

// ---- Multi-slideshow menus ----

// What follows the end of a menu's slideshow.
enum class TFinishAction : std::int32_t
{
    ShowMenu = 0,
    NextSlideshow = 1,
    OwnLooping = 2,
};

// The finish action of slideshow number (from 1): key "FinishAction" in section "Slideshow_" + n, else
// (older menus) section "FinishAction" with key "Slideshow_" + n; values other than 1 and 2 show the
// menu.
[[nodiscard]] TFinishAction ReadFinishAction(const TCustomIniFile &menu, int slideshow);
// The looping mode a finish action gives a slideshow whose own mode is looping.
[[nodiscard]] std::uint8_t LoopingAfterFinishAction(TFinishAction action, std::uint8_t looping);

struct TVtlViewerMultishowSettings
{
    QString MenuFile;
    // The slideshow being played from 1; 0 before a choice; -1 play all, -2 exit (from the menu).
    int SelectedSlideshow = 0;
    bool PlayAll = false;
};
constexpr int PlayAllLink = -1;
constexpr int ExitLink = -2;

// The project (or video) of the selected slideshow: the first ".vantelo" file in the menu folder's
// "Slideshow_" + n, else ".vtl", else a video there; empty for a negative or missing slideshow.
[[nodiscard]] QString SlideshowProjectFile(const TVtlViewerMultishowSettings &state);
// The menu's music: the first ".mp3", else ".wav", else ".wma" of the menu's folder.
[[nodiscard]] QString MenuMusicFile(const TVtlViewerMultishowSettings &state);
// The menu's caption ("Slideshow" without a title) and TV format.
[[nodiscard]] QString MenuTitle(const TCustomIniFile &menu);

// The step after slideshow SelectedSlideshow ends with NextSlideshow: the next number, wrapping to 1
// without play-all; false when there is none (the menu shows again).
[[nodiscard]] bool AdvanceToNextSlideshow(TVtlViewerMultishowSettings &state);

// ---- End of a show ----

enum class TEndOfShow : std::uint8_t
{
    Stop,
    Replay,
    ShowMenu,
    NextSlideshow,
    Ask, // "Do you want to replay the slideshow?"
};
[[nodiscard]] TEndOfShow EndOfShowAction(std::uint8_t looping);
// The answer to the replay question: Yes replays; No shows the menu when one is in use, else stops.
[[nodiscard]] TEndOfShow AfterReplayQuestion(bool yes, bool hasMenu);
inline const QString ReplayQuestion = QStringLiteral("Do you want to replay the slideshow?");

// The loop command: 1 or 2 become 0, anything else 2.
[[nodiscard]] std::uint8_t ToggledLooping(std::uint8_t looping);

// ---- Screen saver's project list ----

struct TScreenSaverSettings
{
    QStringList Projects;
    bool PlayMusic = true;
    QString DataFolder;
    QString DefaultProjectFolder;
};

// The folder that holds the list file: the player's data folder (made with mode 0700 when missing).
[[nodiscard]] QString ScreenSaverDataFolder();
// Removes entries that are no existing ".vtl" or ".vantelo" file, last to first.
void DropInvalidProjects(QStringList &projects);
// The list file (else the authoring program's recent projects), the music switch and the last folder.
[[nodiscard]] TScreenSaverSettings LoadScreenSaverSettings();
// Raises on failure (the list file is written atomically).
void SaveScreenSaverSettings(const TScreenSaverSettings &settings);
// One entry drawn at random from the list (empty for none); draw gives 0 .. count - 1.
[[nodiscard]] QString PickRandomScreenSaverProject(const TScreenSaverSettings &settings,
                                                   const std::function<int(int count)> &draw);

inline const QString SlideshowNotFoundText = QStringLiteral("Slideshow not found!");
inline const QString NotValidSlideshowText = QStringLiteral(" is not a valid Slideshow file.");
inline const QString UnknownFileTypeText = QStringLiteral("Unknown file type: ");
inline const QString BrowseQuestion =
    QStringLiteral("Your slideshow file could not be found.  Do you want to browse for it?");

} // namespace vtl
