// What the burn wizard's job asks of the program around it: file checks, the project's file name,
// the effects engine's transitions and motion, the viewer's files, free disk space and the renderer's
// painting host.
#pragma once

#include "model/ProjectTypes.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

namespace vtl {

class TVideoRenderHost;

// The frame list holds videos and, unless the output format is a screen format, every video comes
// before every image: the videos' sound can then be the slideshow's sound track.
[[nodiscard]] bool VideoSoundtrackUsable(const QStringList &frames, TOutputFormat outputFormat);
// The output format the user designs the show for (the program-wide "OptimizeOutputForFormat"); no
// design format counts as the screen. It decides where the videos must stand for their
// sound to be chosen as the sound track.
[[nodiscard]] TOutputFormat GetDesignOutputFormat();

// What the main window and the effects engine give the job. The base answers plainly; the program
// installs the main window's answers, tests their own.
class TBurnWizardHost
{
public:
    virtual ~TBurnWizardHost() = default;

    // The frame list holds videos and, unless the output format is a screen format, every video comes
    // before every image.
    virtual bool CanUseVideoSoundtrack(const QStringList &frames, TOutputFormat outputFormat);
    // The file exists (for a photo-with-text page also its source photo).
    virtual bool FrameFileExists(const QString &file);
    // A silence name or an existing file.
    virtual bool MusicFileExists(const QString &file);
    // The file name of the open project.
    virtual QString ProjectFileName();
    virtual void RestoreApplicationTitle();
    // The engine's transition type of a project transition id.
    virtual int TransitionIdToType(int id, const QString &allowedTransitions);
    // The pan and zoom parameters of a frame's motion effect.
    virtual void MotionEffectToPanZoomParams(const TFrameMotionEffect &effect, const QString &allowedEffects,
                                             TCurrentMotionEffectRecord &record);
    virtual QString GetViewerExePath();
    virtual QString GetViewerImageLibPath();
    // The folder of the data shipped with the program (with "/").
    virtual QString GetProgramFolder();
    // Free bytes of the volume that holds the folder; -1 when it cannot be read.
    virtual std::int64_t GetDriveFreeSpace(const QString &folder);
    // What one job's renderer paints and captions its frames with (the base: TVideoRenderHost).
    virtual std::unique_ptr<TVideoRenderHost> CreateRenderHost();
};

// The player delivered beside a PC slideshow, for the program in appFolder: the "Viewer" folder beside
// the program in the build tree, else the installed "share/vantelo/Viewer" beside the program's bin
// folder (the whole folder is delivered, so the bin folder itself never serves). The build tree's
// path when neither holds the player.
QString FindViewerExePath(const QString &appFolder);

} // namespace vtl
