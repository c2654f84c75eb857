// Shared by the fuzz targets: a private home for the run, and a scratch file for readers that take
// file names.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace vtl::fuzz {

// Sets up the run once (libFuzzer's initialisation calls it for every target): a Qt application, and
// HOME and the XDG folders in a temporary folder, so that settings, logs and caches never touch the user's
// own.
void Initialize(int *argc, char ***argv);

// The input as bytes.
inline QByteArray Bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// Writes the input to a file of the run's folder named name and returns its path.
QString WriteScratch(const QString &name, const uint8_t *data, size_t size);

} // namespace vtl::fuzz
