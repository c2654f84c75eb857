#include "editor/InstanceHandOver.h"

#include "editor/MainSession.h"
#include "model/ProjectTypes.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"
#include "utility/FileRoutine.h"
#include "utility/ThumbnailLayout.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace vtl {

namespace {

const QString Routine = QStringLiteral("OneInstance2InstanceStarted");

} // namespace

void TInstanceHandOverHost::CloseMainWindow(TMainSession &session)
{
    if (session.StartUp().FormCloseQuery())
        session.View().CloseWindow();
}

void TInstanceHandOverHost::DropFiles(TMainSession &session, const QStringList &files, int position)
{
    TThumbnailItemList &list = session.FrameList();
    bool changed = false;
    for (const QString &name : files) {
        const QString file = QDir::cleanPath(QFileInfo(name).absoluteFilePath());
        if (!QFileInfo(file).isFile()) {
            session.AddToSlideshowLog(Routine, QStringLiteral("Not a file: ") + file);
            continue;
        }
        const int at = qBound(0, position, list.Count());
        const int existing = session.IndexOfFrame(file);
        if (existing >= 0) {
            // Moved, keeping its frame settings.
            list.Move(existing, std::min(existing < at ? at - 1 : at, list.Count() - 1));
            position = (existing < at ? at - 1 : at) + 1;
        } else if (at >= list.Count()) {
            session.Files().AppendFrame(file);
            position = list.Count();
        } else {
            session.Files().AppendFrame(file);
            list.Delete(list.Count() - 1);
            list.Insert(at, file);
            position = at + 1;
        }
        changed = true;
    }
    if (changed) {
        session.Files().SetProjectHasChanged(true);
        session.Files().UpdateAllDisplay();
    }
}

bool TakeCameraSwitch(TMainSession &session, const QString &param)
{
    const int at = param.indexOf(QStringLiteral("/CAM:"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    session.StartUp().SetPendingCameraSource(param.mid(at + 5));
    return true;
}

void OneInstance2InstanceStarted(TMainSession &session, TInstanceHandOverHost &host,
                                 const QStringList &params)
{
    // Nothing to do, or the window is on its way out and opens nothing more.
    if (params.isEmpty() || session.StartUp().IsClosing())
        return;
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
        if (IsVtlProjectFile(first) || FileMatchesExtList(first, QStringLiteral("*.kvt"))) {
            session.Files().LoadProjectFile(first, false, false);
            return;
        }
        // Title pages (".kvg") take this path too, as a drop would.
        host.DropFiles(session, params, session.GetFrameCount());
    } catch (const std::exception &e) {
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
