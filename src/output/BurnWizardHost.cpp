/*
 * Gives a burn job its plain answers about the world around it: whether frames and music are on
 * disk, where the player is and how much space is free. It also turns a project's transition and
 * motion ids into engine values, where a random choice reads a text of flags by position. The base
 * class holds no state, so each call works from its arguments, the program settings and the disk.
 */
#include "output/BurnWizardHost.h"
#include "model/Globals.h"

#include "output/MediaFacts.h"
#include "output/OutputFormats.h"
#include "output/VideoRenderHost.h"
#include "render/MotionEffectGlobals.h"
#include "render/MotionEffects.h"
#include "utility/FileRoutine.h"
#include "utility/StoredCodes.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace vtl {

namespace {

// A random pick among the "1" positions of an allowed-effects text; -1 when none is allowed.
int PickAllowed(const QString &allowed)
{
    // The position in the text is the id: "0101" allows 1 and 3, each with an equal chance.
    QList<int> ids;
    for (int i = 0; i < allowed.size(); ++i)
        if (allowed.at(i) == u'1')
            ids << i;
    return ids.isEmpty() ? -1 : ids.at(QRandomGenerator::global()->bounded(int(ids.size())));
}

} // namespace

bool TBurnWizardHost::CanUseVideoSoundtrack(const QStringList &frames, TOutputFormat outputFormat)
{
    return VideoSoundtrackUsable(frames, outputFormat);
}

TOutputFormat GetDesignOutputFormat()
{
    return AppSettings().OptimizeOutputForFormat == TOutputFormat::None
               ? TOutputFormat::Screen
               : AppSettings().OptimizeOutputForFormat;
}

bool VideoSoundtrackUsable(const QStringList &frames, TOutputFormat outputFormat)
{
    bool videos = false;
    bool imageSeen = false;
    // Stays set once a video follows an image: for video, image, video it is the third entry that
    // sets it.
    bool videoAfterImage = false;
    for (const QString &frame : frames) {
        if (IsSupportedVideoFile(frame)) {
            videos = true;
            videoAfterImage = videoAfterImage || imageSeen;
        } else {
            imageSeen = true;
        }
    }
    // A list without videos fails here for a screen format too, and so does an empty list.
    return videos && (IsScreenOutputFormat(outputFormat) || !videoAfterImage);
}

bool TBurnWizardHost::FrameFileExists(const QString &file)
{
    if (!SafeFileExists(file))
        return false;
    // The source lookup is an optional hook. Without it, or when it names no source, the page file
    // alone decides.
    if (IsTitlePageFile(file) && ModelServices().GetPageSourceFile) {
        const QString source = ModelServices().GetPageSourceFile(file, false);
        return source.isEmpty() || SafeFileExists(source);
    }
    return true;
}

bool TBurnWizardHost::MusicFileExists(const QString &file)
{
    return vtl::MusicFileExists(file);
}

QString TBurnWizardHost::ProjectFileName()
{
    return {};
}

void TBurnWizardHost::RestoreApplicationTitle() {}

std::unique_ptr<TVideoRenderHost> TBurnWizardHost::CreateRenderHost()
{
    return std::make_unique<TVideoRenderHost>();
}

int TBurnWizardHost::TransitionIdToType(int id, const QString &allowedTransitions)
{
    if (id == -2)
        return 0;
    // Ids outside 0 to 248, apart from -2, ask for a random transition. PickAllowed gives -1 when
    // nothing is allowed, and adding one turns that into 0, no transition.
    if (id < 0 || id > 248)
        return PickAllowed(allowedTransitions) + 1;
    return id + 1;
}

void TBurnWizardHost::MotionEffectToPanZoomParams(const TFrameMotionEffect &effect,
                                                  const QString &allowedEffects,
                                                  TCurrentMotionEffectRecord &record)
{
    // Cleared before anything else, so the early returns below leave no values from an earlier
    // frame.
    ClearCurrentMotionEffect(record);
    TMotionEffectId id = effect.GetEffectID();
    if (id == TMotionEffectId::ProjectDefault) {
        const int picked = PickAllowed(allowedEffects);
        if (picked < 0)
            return;
        id = NamedMotionEffect(picked);
    }
    if (id == TMotionEffectId::None)
        return;
    // Set ahead of the branches because it applies to reveal, custom and named effects alike.
    record.PercentStationary = effect.PercentStationary;
    if (IsRevealMotionEffect(id)) {
        record.Kind = PanZoomKindReveal;
        record.RevealTransition = static_cast<std::int16_t>(RevealEffectTransition(id));
    } else if (id == TMotionEffectId::Custom) {
        record.Kind = PanZoomKindCustom;
        record.StartRect = effect.StartRect;
        record.EndRect = effect.EndRect;
        record.RectsGiven = true;
    } else if (IsNamedMotionEffect(id)) {
        record.Kind = static_cast<std::uint8_t>(MotionEffectIdCode(id) + 1);
    }
}

QString TBurnWizardHost::GetViewerExePath()
{
    return FindViewerExePath(GetAppFolder());
}

QString TBurnWizardHost::GetViewerImageLibPath()
{
    return QFileInfo(GetViewerExePath()).path() + QStringLiteral("/imglib32.dll");
}

QString TBurnWizardHost::GetProgramFolder()
{
    return GetAppFolder();
}

std::int64_t TBurnWizardHost::GetDriveFreeSpace(const QString &folder)
{
    return vtl::GetDriveFreeSpace(folder);
}

QString FindViewerExePath(const QString &appFolder)
{
    const QDir app(appFolder);
    const QString player = QStringLiteral("VanteloViewer");
    const QString beside = app.absoluteFilePath(QStringLiteral("Viewer/") + player);
    const QString installed =
        QDir::cleanPath(app.absoluteFilePath(QStringLiteral("../share/vantelo/Viewer/") + player));
    for (const QString &candidate : {beside, installed})
        if (QFileInfo(candidate).isFile())
            return candidate;
    // Returned although no file is there, so a caller has a path to name in its error.
    return beside;
}

} // namespace vtl
