// The player's start: the screen-saver role and its switches, the XScreenSaver hack switches, and how a
// video found to play is shown. Read once at start; nothing here touches a window.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace vtl {

// The role the program runs in.
enum class TScreenSaverMode : std::uint8_t
{
    Player = 0,         // not a screen saver: plays what it is given or finds
    ChangePassword = 1, // asks to change the saver's password (desktop lockers own that here)
    Preview = 2,        // draws a small preview into a parent window
    Configure = 3,      // the settings dialog
    Show = 4,           // the full-screen saver
};

enum class TVideoPlacement : std::uint8_t
{
    FullScreen,
    Normal,
};

struct TViewerStart
{
    TScreenSaverMode Mode = TScreenSaverMode::Player;
    // The window of the command line: the preview's host, the dialog's owner, or the XScreenSaver
    // window to draw into (0 when absent or not a number).
    std::uint64_t ParentWindow = 0;
    // XScreenSaver's "-root": draw over the whole screen.
    bool Root = false;
    TVideoPlacement VideoPlacement = TVideoPlacement::FullScreen;
    // The arguments that name something to play, in command-line order.
    QStringList Files;
    // "/DEBUG" as the first argument: the debug log is written whatever the settings say.
    bool Debug = false;
    // A title page (".kvg") as the first argument: told and ignored, as the authoring program does.
    bool TitlePageRefused = false;
    // "/DELAY:n" as the third argument after a file to play: the project's default display time in
    // seconds (5 for a value that is no number above 0); 0 when not given.
    int Delay = 0;
};

// True when the program file's name ends in ".scr" in any case: it then takes the bare switch letters
// too (its first argument is a switch).
[[nodiscard]] bool IsScreenSaverName(const QString &programFile);

// Reads the command line (without the program). The switches "/s", "/c", "/p <id>" or "/p:<id>", "/a"
// ("-" in place of "/" too; bare letters only with a screen-saver program name) set the saver mode;
// "-window-id <id>" (decimal or 0x hex) draws the show into that X window, as does the environment's
// XSCREENSAVER_WINDOW; "-root" shows over the whole screen; "/FULLSCREEN" and "/NORMAL" say how a video
// is shown ("/FULLSCREEN" wins); "/AUTO", "/DEBUG" and other switches name nothing to play. A word
// after one "/" that is none of the programs' switches and exists ("/cdrom", "/media") is a folder or
// file to play.
[[nodiscard]] TViewerStart ParseViewerCommandLine(const QStringList &arguments, bool screenSaverName,
                                                  const QString &xscreensaverWindow = QString());

// A window number as XScreenSaver and the saver switches write it: decimal or "0x" hexadecimal; 0 when
// it is not a number.
[[nodiscard]] std::uint64_t ParseWindowNumber(const QString &text);

// The saver modes run as a screen saver (every mode but Player).
[[nodiscard]] inline bool IsScreenSaverMode(TScreenSaverMode mode)
{
    return mode != TScreenSaverMode::Player;
}

inline const QString ViewerApplicationTitle = QStringLiteral("VTL Viewer");
inline const QString ScreenSaverCaption = QStringLiteral("Morvik Screen Saver");
inline const QString PasswordOwnedByLockerText =
    QStringLiteral("The screen saver keeps no password: the desktop's screen locker asks for it.");

} // namespace vtl
