// Reading files that come from outside the program (pictures, clips, music, projects, INI files):
// only regular files are opened, so that a FIFO, a device or a socket named as a file never blocks its
// reader or feeds it without end, and a file read whole has a size cap.
#pragma once

#include "platform/Result.h"
#include <QByteArray>
#include <QFile>

#include <QString>
#include <QtGlobal>
#include <limits>

namespace vtl {

// Largest picture file read whole: far above any photo, camera raw or layered picture in use.
constexpr qint64 MaxPictureFileBytes = qint64(1) << 30;
// Largest text file read whole (projects, INI files, lists): a 20,000-frame project is a few MB.
constexpr qint64 MaxTextFileBytes = qint64(256) << 20;
// Clips and music are streamed by their readers, never held whole.
constexpr qint64 UnlimitedFileBytes = std::numeric_limits<qint64>::max();

// True when fileName names a regular file (links followed) of at most maxBytes; else false with
// error saying why ("... is a FIFO (named pipe), not a regular file", "... is larger than N MB"). Never
// opens the file.
[[nodiscard]] bool CheckOutsideFile(const QString &fileName, qint64 maxBytes, QString &error);

// Why a clip or a sound file cannot be opened for playing before any reader sees it: "The file could not
// be found" when nothing is there, else what the file is when it is no regular file (a FIFO would
// block the player); empty for a regular file.
[[nodiscard]] QString PlayedFileRefusal(const QString &fileName);

// Reads the whole of a regular file of at most maxBytes (checked on the open file itself, and the
// read stops there even if the file grows meanwhile), or why it cannot.
[[nodiscard]] TResult<QByteArray> ReadOutsideFile(const QString &fileName, qint64 maxBytes);

// Opens a regular file of at most maxBytes for reading into file (never blocking on a FIFO, never a
// device); false with error when it cannot.
[[nodiscard]] bool OpenOutsideFile(const QString &fileName, qint64 maxBytes, QFile &file, QString &error);

} // namespace vtl
