// The authoring program's command line as the main window reads it at start-up.
#pragma once

#include <QString>
#include <QStringList>

namespace vtl {

// What the parameters ask of the start-up. Parameter 1 is the first entry after the program.
struct TCommandLine
{
    QString File;                  // the file of parameter 1 to open; empty when none is named
    bool NoSplash = false;         // "/NOSPLASH" as parameter 1
    bool Debug = false;            // "/DEBUG" as parameter 1
    bool SafeMode = false;         // "/RESET" or "/SAFE" in parameters 1 to 4
    bool AutoMode = false;         // "/AUTO" as parameter 2
    bool HasDelay = false;         // "/DELAY:" in parameter 3
    int Delay = 0;                 // its seconds (5 when not a number)
    bool HasCamera = false;        // "/CAM:" inside parameter 1
    QString CameraSource;          // the text after "/CAM:"
    bool TitlePageRefused = false; // parameter 1 named a title page (".kvg"), which is not opened
};

// Switches compare without regard to case. In safe mode the file is ignored; a title page file is
// refused; "/DELAY:" counts only with a file.
[[nodiscard]] TCommandLine ParseCommandLine(const QStringList &parameters);

// Parameter 2 is "/AUTO".
[[nodiscard]] bool IsAutoModeParams(const QStringList &parameters);
// One of parameters 1 to 4 is "/RESET" or "/SAFE".
[[nodiscard]] bool IsSafeModeParams(const QStringList &parameters);
// Parameter 1 is "/DEBUG".
[[nodiscard]] bool IsDebugParams(const QStringList &parameters);

// The message shown when the program is started with a title page file.
inline const QString TitlePageStartMessage = QStringLiteral(
    "You have launched DVD Vantelo with a title page (*.kvg) file.  To add this to a project you "
    "need to drag and drop it onto the main window.");

} // namespace vtl
