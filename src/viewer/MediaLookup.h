// Where the player finds a project's media, the lengths a project remembers for them, the addresses
// its links may open, and the player's debug log.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace vtl {

class TCustomIniFile;

// The bare file name of a stored path (cut at "/" and "\"); empty for "." and "..".
[[nodiscard]] QString MediaFileName(const QString &stored);

// The stored file looked up beside the project: the file name joined to mediaFolder. When no file is
// there the stored path is taken if it exists (a project whose media were not copied beside it);
// otherwise the joined path (missing). Names that are "." or ".." give the stored path unchanged.
[[nodiscard]] QString LocateMediaFile(const QString &stored, const QString &mediaFolder);

// Tells the media-length cache the lengths the project remembers in [Multimedia_Length] for the files
// it knows nothing of yet: a video's length stands for its picture and its sound (no frame count), a
// music file's for its sound. A file without a usable entry is left to be measured.
void TakeStoredMediaLengths(TCustomIniFile &project, const QStringList &frames, const QStringList &music);

// The address the web-page button opens: a text starting with "http://" or "https://" (any case), or a
// bare host and path given "http://"; anything else (other schemes, spaces, no host) gives an empty
// URL, which the caller refuses and logs.
[[nodiscard]] QUrl WebPageAddress(const QString &text);
// A plain mail address ("name@host.tld", no spaces, no "?", no scheme) as a mailto URL; else empty.
[[nodiscard]] QUrl MailAddress(const QString &text);

// The player's debug log: a file in a per-user folder made with mode 0700.
[[nodiscard]] QString ViewerDebugLogFile();
// Appends "<seconds> [routine] text" to the debug log.
void AppendViewerDebugLog(const QString &routine, const QString &text);

} // namespace vtl
