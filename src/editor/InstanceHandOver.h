// What the running authoring window does with the command line of a second start: quit, import from
// the camera, open a project, or add the files to the slideshow.
#pragma once

#include <QString>
#include <QStringList>

namespace vtl {

class TAddFiles;
class TMainSession;

// What the hand-over needs of the window besides the session. The defaults are the headless paths.
class TInstanceHandOverHost
{
public:
    virtual ~TInstanceHandOverHost() = default;
    // Brings the main window to the front (restored unless it is maximized).
    virtual void showmainwindow() {}
    // Closes the main window through its close path, which asks to save a changed project.
    virtual void CloseMainWindow(TMainSession &session);
    // Adds the files (AddHandedOverFiles) through adding tools of its own.
    virtual void AddFiles(TMainSession &session, const QStringList &files, int position);
};

// Handed-over files are added at position in the order given, as new files: only files of the kinds a
// project takes, music to the music list, copies where the project copies, one undo step; files that
// are already frames of the project are moved to position rather than added twice. Unlike a drop they
// are neither sorted nor asked about: the user named them. The frames added.
int AddHandedOverFiles(TAddFiles &add, const QStringList &files, int position);

// When the parameter holds "/CAM:" (any case), the text after it becomes the pending camera source,
// imported at the next idle tick; true then.
bool TakeCameraSwitch(TMainSession &session, const QString &param);

// Runs in the running instance with the parameters of a second start, first parameter first. Errors
// are logged and go no further; a window that is closing takes nothing.
void OneInstance2InstanceStarted(TMainSession &session, TInstanceHandOverHost &host,
                                 const QStringList &params);

// The parameters as a second start hands them over: relative file names made absolute against this
// process's folder, since the running instance has a working folder of its own. Switches stay.
[[nodiscard]] QStringList ParametersForHandOver(const QStringList &params, const QString &currentFolder);

} // namespace vtl
