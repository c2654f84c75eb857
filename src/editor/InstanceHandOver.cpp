/*
 * Carries the command line of a second start into the running window, from preparing the names to
 * acting on them. ParametersForHandOver resolves the names while the sender's folder is still
 * known; OneInstance2InstanceStarted then lets the first parameter choose between quitting, a
 * camera import, loading a project and adding frames. Steps that touch the window go through the
 * host, while the session holds the state.
 */
#include "editor/InstanceHandOver.h"

#include "editor/AddFiles.h"
#include "editor/FrameTransfer.h"
#include "editor/MainSession.h"
#include "editor/SessionProgress.h"
#include "model/ProjectTypes.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"
#include "utility/FileRoutine.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace vtl {

namespace {

const QString Routine = QStringLiteral("OneInstance2InstanceStarted");
constexpr int HandOverRetryMs = 100;

} // namespace

void TInstanceHandOverHost::CloseMainWindow(TMainSession &session)
{
    // The window is closed only when the close query agrees; a refusal leaves it open and the
    // hand-over ends there.
    if (session.StartUp().FormCloseQuery())
        session.View().CloseWindow();
}

void TInstanceHandOverHost::AddFiles(TMainSession &session, const QStringList &files, int position)
{
    TAddFiles add(session);
    (void)AddHandedOverFiles(add, files, position);
}

int AddHandedOverFiles(TAddFiles &add, const QStringList &files, int position)
{
    QStringList names;
    names.reserve(files.size());
    // cleanPath works on the text alone: "/a/b/../c.jpg" becomes "/a/c.jpg".
    for (const QString &name : files)
        names << QDir::cleanPath(QFileInfo(name).absoluteFilePath());
    TAddFilesOptions options;
    options.MoveExisting = true;
    return AddFilesAtPosition(add, names, position, options);
}

bool TakeCameraSwitch(TMainSession &session, const QString &param)
{
    const int at = param.indexOf(QStringLiteral("/CAM:"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    // The switch is five characters long, so "/cam:usb" gives "usb" with its case kept. When
    // nothing follows the colon, an empty source is set and the result is still true.
    session.StartUp().SetPendingCameraSource(param.mid(at + 5));
    return true;
}

void OneInstance2InstanceStarted(TMainSession &session, TInstanceHandOverHost &host,
                                 const QStringList &params)
{
    // Nothing to do, or the window is on its way out and opens nothing more.
    if (params.isEmpty() || session.StartUp().IsClosing())
        return;
    // Work that shows its progress (a presentation's conversion) lets events through: what is handed
    // over meanwhile is taken after it, in the order it came.
    if (session.Progress().IsDialogShown()) {
        // The lambda copies the parameters but refers to the host, which must outlive the wait.
        // With the session as context object, the timer's call is dropped if the session is
        // destroyed first. The retry runs every check again, so a window that began closing
        // meanwhile ignores the parameters.
        QTimer::singleShot(HandOverRetryMs, &session,
                           [&session, &host, params] { OneInstance2InstanceStarted(session, host, params); });
        return;
    }
    try {
        const QString first = params.first();
        session.AddToSlideshowLog(Routine, params.join(QLatin1Char(' ')));
        if (SameText(first, QStringLiteral("/KILL"))) {
            host.CloseMainWindow(session);
            return;
        }
        if (TakeCameraSwitch(session, first))
            return;
        host.showmainwindow();
        // Only the first parameter is loaded as a project; those after it are ignored.
        if (IsVtlProjectFile(first) || FileMatchesExtList(first, QStringLiteral("*.kvt"))) {
            session.Files().LoadProjectFile(first, false, false);
            return;
        }
        // Title pages (".kvg") take this path too.
        host.AddFiles(session, params, session.GetFrameCount());
    } catch (const std::exception &e) {
        // A retry is called from the event loop, where no caller could catch an exception, so both
        // handlers end it here.
        session.AddToSlideshowLog(Routine, QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        session.AddToSlideshowLog(Routine, QStringLiteral("Error"));
    }
}

QStringList ParametersForHandOver(const QStringList &params, const QString &currentFolder)
{
    QStringList result;
    result.reserve(params.size());
    const QDir folder(currentFolder);
    // With the folder "/home/u", "pics/a.jpg" becomes "/home/u/pics/a.jpg", while "/KILL" and
    // empty entries pass unchanged, so order and count stay the same.
    for (const QString &p : params) {
        // Switches and absolute paths both start with "/"; "/CAM:" may stand inside a parameter.
        if (p.isEmpty() || p.startsWith(QLatin1Char('/')) ||
            p.contains(QStringLiteral("/CAM:"), Qt::CaseInsensitive))
            result << p;
        else
            result << QDir::cleanPath(folder.absoluteFilePath(p));
    }
    return result;
}

} // namespace vtl
