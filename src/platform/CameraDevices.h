// Cameras attached over USB (PTP and the other protocols of libgphoto2): the cameras by a storable
// device string, and the pictures on one of them copied into a folder.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace vtl {

// The prefix of a camera's device string: "gphoto2:", the model, "@" and the port ("usb:001,004").
extern const QString CameraDevicePrefix;

[[nodiscard]] QString CameraDeviceString(const QString &model, const QString &port);
// The cameras libgphoto2 detects.
[[nodiscard]] QStringList ListCameras();

// Every picture file on a camera whose name matches the mask ("*.JPG;*.NEF;"), taken folder by folder.
// nextTarget gives the file to write for a camera file's base name (empty: skip it, or stop when it
// returns false); the written files are added to written. False with error set when the camera could
// not be opened or read.
struct TCameraDownload
{
    QString Mask;
    // Each picture is deleted from the camera once its copy has been read back whole (same size and
    // checksum as the bytes the camera sent).
    bool DeleteAfterCopy = false;
    std::function<bool(const QString &baseName, QString &target)> NextTarget;
};
[[nodiscard]] bool DownloadCameraFiles(const QString &deviceString, const TCameraDownload &download,
                                       QStringList &written, QString &error);

} // namespace vtl
