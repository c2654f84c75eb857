/*
 * Finds cameras through libgphoto2 and copies their files to disk. ListCameras returns device
 * strings that DownloadCameraFiles later takes apart again in OpenCamera to reach the same model
 * and port. The download then walks the camera's folders from the root, with one TWalk carrying
 * the connection, the caller's options, the list of written files, the error and the stop flag
 * through the recursion. The caller's NextTarget decides for each matching file where it goes,
 * whether it is skipped, or whether the whole walk ends.
 */
#include "platform/CameraDevices.h"

#include "platform/TextEncoding.h"

#include <gphoto2/gphoto2.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <memory>

namespace vtl {

const QString CameraDevicePrefix = QStringLiteral("gphoto2:");

namespace {

struct TContextFree
{
    void operator()(GPContext *c) const { gp_context_unref(c); }
};
struct TListFree
{
    void operator()(CameraList *l) const { gp_list_free(l); }
};
struct TCameraFree
{
    // Closes the connection before dropping the reference. This also runs for a camera that
    // OpenCamera gives up on before gp_camera_init.
    void operator()(Camera *c) const
    {
        gp_camera_exit(c, nullptr);
        gp_camera_unref(c);
    }
};
struct TFileFree
{
    void operator()(CameraFile *f) const { gp_file_unref(f); }
};
struct TAbilitiesFree
{
    void operator()(CameraAbilitiesList *l) const { gp_abilities_list_free(l); }
};
struct TPortsFree
{
    void operator()(GPPortInfoList *l) const { gp_port_info_list_free(l); }
};

using TContext = std::unique_ptr<GPContext, TContextFree>;
using TList = std::unique_ptr<CameraList, TListFree>;
using TCamera = std::unique_ptr<Camera, TCameraFree>;

TList NewList()
{
    CameraList *list = nullptr;
    if (gp_list_new(&list) < GP_OK)
        return nullptr;
    return TList(list);
}

QString ResultText(int result)
{
    return QString::fromUtf8(gp_result_as_string(result));
}

// The mask is a list of wildcards split at semicolons, and one match is enough: with "*.jpg;
// *.tif" the name IMG_1.JPG passes on the first. Case and blanks around a pattern do not count. An
// empty mask matches nothing.
bool MatchesCameraMask(const QString &name, const QString &mask)
{
    for (const QString &pattern : mask.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern.trimmed()),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(name).hasMatch())
            return true;
    }
    return false;
}

// Opens the camera of a device string; null with error set when it cannot be.
TCamera OpenCamera(const QString &deviceString, GPContext *context, QString &error)
{
    const QString rest = deviceString.mid(CameraDevicePrefix.size());
    // Splits at the last @, so a model name may contain one but a port may not.
    // "gphoto2:Cam@usb:001,005" gives model "Cam" and port "usb:001,005". An @ at position 0 means
    // an empty model and is refused below.
    const qsizetype at = rest.lastIndexOf(QLatin1Char('@'));
    if (!deviceString.startsWith(CameraDevicePrefix) || at <= 0) {
        error = QStringLiteral("Not a camera: ") + deviceString;
        return nullptr;
    }
    const QByteArray model = rest.left(at).toUtf8();
    const QByteArray port = rest.mid(at + 1).toUtf8();
    Camera *raw = nullptr;
    if (gp_camera_new(&raw) < GP_OK) {
        error = QStringLiteral("Out of memory");
        return nullptr;
    }
    // From here each early return releases the camera through its deleter.
    TCamera camera(raw);
    CameraAbilitiesList *abilitiesRaw = nullptr;
    GPPortInfoList *portsRaw = nullptr;
    if (gp_abilities_list_new(&abilitiesRaw) < GP_OK || gp_port_info_list_new(&portsRaw) < GP_OK) {
        // The first list may exist although the second failed, and neither has an owner yet.
        if (abilitiesRaw)
            gp_abilities_list_free(abilitiesRaw);
        error = QStringLiteral("Out of memory");
        return nullptr;
    }
    const std::unique_ptr<CameraAbilitiesList, TAbilitiesFree> abilities(abilitiesRaw);
    const std::unique_ptr<GPPortInfoList, TPortsFree> ports(portsRaw);
    // A failed load passes its negative code on as the index, so the one test below covers the
    // load, the lookup and the use of the entry. The port list works the same way.
    int result = gp_abilities_list_load(abilitiesRaw, context);
    const int modelIndex =
        result >= GP_OK ? gp_abilities_list_lookup_model(abilitiesRaw, model.constData()) : result;
    CameraAbilities a;
    if (modelIndex < GP_OK || gp_abilities_list_get_abilities(abilitiesRaw, modelIndex, &a) < GP_OK ||
        gp_camera_set_abilities(raw, a) < GP_OK) {
        error = QStringLiteral("Unknown camera model: ") + QString::fromUtf8(model);
        return nullptr;
    }
    result = gp_port_info_list_load(portsRaw);
    const int portIndex =
        result >= GP_OK ? gp_port_info_list_lookup_path(portsRaw, port.constData()) : result;
    GPPortInfo info;
    if (portIndex < GP_OK || gp_port_info_list_get_info(portsRaw, portIndex, &info) < GP_OK ||
        gp_camera_set_port_info(raw, info) < GP_OK) {
        error = QStringLiteral("Unknown camera port: ") + QString::fromUtf8(port);
        return nullptr;
    }
    // The model and port have to be set before this, or the library would choose a camera by
    // itself.
    result = gp_camera_init(raw, context);
    if (result < GP_OK) {
        error = ResultText(result);
        return nullptr;
    }
    return camera;
}

// State of one download, shared by reference through the recursion. Stopped ends the loops without
// being an error; Error is filled just before a false return.
struct TWalk
{
    Camera *Device = nullptr;
    GPContext *Context = nullptr;
    const TCameraDownload *Download = nullptr;
    QStringList *Written = nullptr;
    QString Error;
    bool Stopped = false;
    int Depth = 0;
};

// Returns false only for an error, with walk.Error set. A stop or a skipped file returns true, so
// the caller has to look at walk.Stopped as well.
bool SaveCameraFile(TWalk &walk, const char *folder, const QString &baseName)
{
    QString target;
    if (!walk.Download->NextTarget(baseName, target)) {
        walk.Stopped = true;
        return true;
    }
    // An empty target skips this file and the walk goes on.
    if (target.isEmpty())
        return true;
    CameraFile *raw = nullptr;
    if (gp_file_new(&raw) < GP_OK) {
        walk.Error = QStringLiteral("Out of memory");
        return false;
    }
    const std::unique_ptr<CameraFile, TFileFree> file(raw);
    const QByteArray name = baseName.toUtf8();
    int result =
        gp_camera_file_get(walk.Device, folder, name.constData(), GP_FILE_TYPE_NORMAL, raw, walk.Context);
    // data points into the CameraFile's own memory, and fromRawData below does not copy it, so
    // file must live until the comparison at the end is done.
    const char *data = nullptr;
    unsigned long size = 0;
    if (result >= GP_OK)
        result = gp_file_get_data_and_size(raw, &data, &size);
    if (result < GP_OK) {
        walk.Error = ResultText(result);
        return false;
    }
    if (!SaveFileAtomic(target, QByteArray::fromRawData(data, static_cast<qsizetype>(size)))) {
        walk.Error = QStringLiteral("Cannot write ") + target;
        return false;
    }
    // Listed as soon as it is written, whether or not the camera's file is deleted afterwards.
    walk.Written->append(target);
    if (walk.Download->DeleteAfterCopy) {
        // Only a copy read back whole lets the camera's picture go.
        const QByteArrayView sent(data, static_cast<qsizetype>(size));
        QFile copy(target);
        // The size is compared first, which spares reading and hashing a copy of the wrong length.
        // If the check or the deletion fails, the picture stays on the camera and the download
        // still counts as done.
        const bool verified = copy.open(QIODevice::ReadOnly) && copy.size() == sent.size() &&
                              QCryptographicHash::hash(copy.readAll(), QCryptographicHash::Sha256) ==
                                  QCryptographicHash::hash(sent, QCryptographicHash::Sha256);
        if (verified)
            (void)gp_camera_file_delete(walk.Device, folder, name.constData(), walk.Context);
    }
    return true;
}

bool WalkFolder(TWalk &walk, const QByteArray &folder)
{
    // Camera file systems are shallow; a deep one is a faulty answer, not a reason to recurse forever.
    if (walk.Depth > 16)
        return true;
    TList files = NewList();
    TList folders = NewList();
    if (!files || !folders) {
        walk.Error = QStringLiteral("Out of memory");
        return false;
    }
    // The names are fetched in full before the first download, so deleting files on the camera
    // does not shift the indices of the loop.
    int result = gp_camera_folder_list_files(walk.Device, folder.constData(), files.get(), walk.Context);
    if (result < GP_OK) {
        walk.Error = ResultText(result);
        return false;
    }
    for (int i = 0; i < gp_list_count(files.get()) && !walk.Stopped; ++i) {
        const char *name = nullptr;
        gp_list_get_name(files.get(), i, &name);
        // Only a base name from the device: never a path of its own choosing.
        const QString baseName = QFileInfo(QString::fromUtf8(name ? name : "")).fileName();
        // The mask is tested here, before NextTarget is asked, so the caller hears only of
        // matching files.
        if (baseName.isEmpty() || baseName == QLatin1String("..") ||
            !MatchesCameraMask(baseName, walk.Download->Mask))
            continue;
        if (!SaveCameraFile(walk, folder.constData(), baseName))
            return false;
    }
    result = gp_camera_folder_list_folders(walk.Device, folder.constData(), folders.get(), walk.Context);
    if (result < GP_OK)
        return true; // files were read; a camera without subfolders may refuse the listing
    for (int i = 0; i < gp_list_count(folders.get()) && !walk.Stopped; ++i) {
        const char *name = nullptr;
        gp_list_get_name(folders.get(), i, &name);
        const QByteArray sub(name ? name : "");
        if (sub.isEmpty() || sub.contains('/') || sub == "." || sub == "..")
            continue;
        ++walk.Depth;
        // The root already ends in a slash and other folders do not: "/" and "DCIM" give "/DCIM",
        // then "100" gives "/DCIM/100".
        const bool ok = WalkFolder(walk, folder.endsWith('/') ? folder + sub : folder + '/' + sub);
        --walk.Depth;
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

QString CameraDeviceString(const QString &model, const QString &port)
{
    return CameraDevicePrefix + model + QLatin1Char('@') + port;
}

// An empty list can mean no camera or a failed detection; the two are not told apart.
QStringList ListCameras()
{
    QStringList devices;
    const TContext context(gp_context_new());
    TList list = NewList();
    if (!context || !list || gp_camera_autodetect(list.get(), context.get()) < GP_OK)
        return devices;
    for (int i = 0; i < gp_list_count(list.get()); ++i) {
        const char *model = nullptr;
        const char *port = nullptr;
        gp_list_get_name(list.get(), i, &model);
        gp_list_get_value(list.get(), i, &port);
        if (model && port)
            devices << CameraDeviceString(QString::fromUtf8(model), QString::fromUtf8(port));
    }
    return devices;
}

// Adds to written without clearing it, so after a failure it still names the files copied before.
// A walk ended by NextTarget returns true.
bool DownloadCameraFiles(const QString &deviceString, const TCameraDownload &download, QStringList &written,
                         QString &error)
{
    // Declared before the camera, so it is destroyed after it and outlives each call that uses the
    // walk's pointer.
    const TContext context(gp_context_new());
    if (!context || !download.NextTarget) {
        error = QStringLiteral("Out of memory");
        return false;
    }
    TCamera camera = OpenCamera(deviceString, context.get(), error);
    if (!camera)
        return false;
    TWalk walk;
    walk.Device = camera.get();
    walk.Context = context.get();
    walk.Download = &download;
    walk.Written = &written;
    if (!WalkFolder(walk, "/")) {
        error = walk.Error;
        return false;
    }
    return true;
}

} // namespace vtl
