/*
 * Resolves media names stored in a project to files on disk, copies stored lengths into the shared
 * length cache, builds web and mail URLs from text, and appends to the viewer's debug log. The
 * functions hold no changing state of their own; lengths go to the cache that
 * MultimediaLengthCache returns. Unacceptable text gives an empty name or an empty QUrl, so
 * callers test the result.
 */
#include "viewer/MediaLookup.h"

#include "model/ProjectCaches.h"
#include "model/ProjectTypes.h"
#include "model/VanteloIO.h"
#include "platform/SysUtils.h"
#include "utility/FileRoutine.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace vtl {

QString MediaFileName(const QString &stored)
{
    const QString name = ExtractFileName(stored);
    // Joined to a folder, these would name the folder itself or its parent.
    if (name == QStringLiteral(".") || name == QStringLiteral(".."))
        return {};
    return name;
}

// The media folder wins over the stored path. A returned path need not exist.
QString LocateMediaFile(const QString &stored, const QString &mediaFolder)
{
    const QString name = MediaFileName(stored);
    if (name.isEmpty() || mediaFolder.isEmpty())
        return stored;
    const QString joined = IncludeTrailingSlash(mediaFolder) + name;
    if (QFileInfo(joined).isFile())
        return joined;
    const QString storedPath = QString(stored).replace(u'\\', u'/');
    if (QFileInfo(storedPath).isFile())
        return storedPath;
    // With neither file present, the result still points into the media folder.
    return joined;
}

void TakeStoredMediaLengths(TCustomIniFile &project, const QStringList &frames, const QStringList &music)
{
    TVtlMultimediaLengthCache &cache = MultimediaLengthCache();
    auto take = [&](const QString &file, bool video) {
        // One known length of either kind is enough to leave the entry untouched.
        if (cache.GetVideoLength(file) >= 0 || cache.GetAudioLength(file) >= 0)
            return;
        const double seconds = ReadMultimediaLength(project, file);
        // Written as a negation so that NaN is refused too; zero passes.
        if (!(seconds >= 0))
            return;
        const auto length = static_cast<float>(seconds);
        cache.SetLengths(file, 0, video ? length : 0, length);
    };
    for (const QString &file : frames)
        if (IsSupportedVideoFile(file))
            take(file, true);
    for (const QString &file : music)
        if (!IsSilenceEntry(file))
            take(file, false);
}

namespace {

bool HasHttpScheme(const QString &text)
{
    return text.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
           text.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
}

} // namespace

QUrl WebPageAddress(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.contains(QRegularExpression(QStringLiteral("[\\s\"'<>\\\\]"))))
        return {};
    QString address = t;
    if (!HasHttpScheme(t)) {
        // A bare address: no scheme of any kind before its first "/".
        const qsizetype colon = t.indexOf(u':');
        const qsizetype slash = t.indexOf(u'/');
        if (colon >= 0 && (slash < 0 || colon < slash)) {
            // "host:port/path" is still a bare address; "mailto:", "file:", "javascript:" are not.
            const QString after = t.mid(colon + 1, (slash < 0 ? t.size() : slash) - colon - 1);
            bool port = false;
            (void)after.toInt(&port);
            if (!port)
                return {};
        }
        address = QStringLiteral("http://") + t;
    }
    // The number test above sets no range; a port such as 99999 is refused here as invalid.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) ||
        url.host().isEmpty() || !url.userInfo().isEmpty())
        return {};
    return url;
}

QUrl MailAddress(const QString &text)
{
    static const QRegularExpression plain(
        QStringLiteral("^[A-Za-z0-9.!#$%&*+/=^_`{|}~-]+@[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?"
                       "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)+$"));
    const QString t = text.trimmed();
    if (!plain.match(t).hasMatch())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // Set as a path, not parsed, so "#" or "%" stays part of the address.
    url.setPath(t);
    return url;
}

// Each call also creates the folder if needed and limits it to its owner.
QString ViewerDebugLogFile()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    const QString folder = base + QStringLiteral("/vantelo/ViewerLogs");
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder + QStringLiteral("/VTLDebugLog.txt");
}

void AppendViewerDebugLog(const QString &routine, const QString &text)
{
    // Seconds since the system started, as the log of every run counts them.
    QElapsedTimer clock;
    clock.start();
    // Wraps at 10000: 12345678 ms gives 12345 s, logged as 2345.
    const qint64 seconds = (clock.msecsSinceReference() / 1000) % 10000;
    constexpr int LimitMB = 3;
    const QString file = ViewerDebugLogFile();
    // Routine and text are filled in together, so a "%3" inside routine is not replaced.
    // Permissions follow the append, which may have created the file.
    if (AppendToLogFile(file, QStringLiteral("%1 [%2] %3").arg(seconds).arg(routine, text), false, {}, {},
                        LimitMB))
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace vtl
