// Why a file cannot be used: a name the file system gave in bytes that are no text, and a copy that
// failed, with the system's reason.
#pragma once

#include <QString>

namespace vtl {

// A name that stands for a file whose name on disk is not UTF-8 text: its undecodable bytes became
// U+FFFD when it was read, so the name opens nothing. Such a file can only be used once renamed.
[[nodiscard]] bool FileNameNotText(const QString &file);
// The message that says so, naming the file.
[[nodiscard]] QString FileNameNotTextMessage(const QString &file);
// CopyFileVerified (utility/FileRoutine.h) that says on failure which file failed and the system's
// reason.
[[nodiscard]] bool CopyFileVerified(const QString &source, const QString &target, bool verifySize,
                                    QString &error);

} // namespace vtl
