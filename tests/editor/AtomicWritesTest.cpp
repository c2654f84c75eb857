// Every writer that replaces a file the user could lose (pictures, their orientation and metadata,
// copies, settings, projects, pages and their previews) keeps the old file whole when the new one cannot
// be written to its last byte. A full disk is made with a file size limit (RLIMIT_FSIZE, SIGXFSZ
// ignored): writes past the limit fail as they do on a full file system, for an unprivileged user too.
#include "FileSizeLimit.h"
#include "TestSupport.h"

#include "editor/ImageEditSession.h"
#include "model/ProjectTypes.h"
#include "model/VanteloIO.h"
#include "pages/PageFile.h"
#include "pages/PageRenderer.h"
#include "pages/PageSurface.h"
#include "platform/Dialogs.h"
#include "platform/ImageCodecs.h"
#include "platform/ImageIO.h"
#include "platform/IniFiles.h"
#include "platform/TextEncoding.h"
#include "render/IEFunctions.h"
#include "utility/FileRoutine.h"
#include "utility/ImageRoutine.h"

#include <QDir>
#include <QPainter>
#include <exiv2/exiv2.hpp>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace vtl::test {
namespace {

// A photo with a picture that compresses poorly, so its file is several buffer sizes long.
QByteArray NoisyJpeg(QSize size, bool metadata)
{
    QImage picture(size, QImage::Format_RGB32);
    quint32 seed = 7;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            picture.setPixel(x, y, qRgb(int(seed >> 24), int(seed >> 16) & 255, (x * 4) & 255));
        }
    TIOParams params;
    params.JPEG_Quality = 90;
    const TResult<QByteArray> written = codec::WriteJPEG(picture, params);
    EXPECT_TRUE(written.Ok()) << written.Error().toStdString();
    QByteArray data = written.Ok() ? written.Value() : QByteArray();
    if (!metadata)
        return data;
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte *>(data.constData()),
                                           static_cast<long>(data.size()));
    image->readMetadata();
    Exiv2::ExifData exif;
    exif["Exif.Photo.DateTimeOriginal"] = "2011:07:02 09:15:00";
    image->setExifData(exif);
    Exiv2::IptcData iptc;
    iptc["Iptc.Application2.Caption"] = "Lighthouse";
    image->setIptcData(iptc);
    image->writeMetadata();
    Exiv2::BasicIo &io = image->io();
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf buf = io.read(static_cast<long>(io.size()));
    return QByteArray(reinterpret_cast<const char *>(buf.pData_), buf.size_);
}

class AtomicWritesTest : public TempDirTest
{};

// The image editor turning a photo and saving it over itself with its date and caption.
bool EditAndSave(const QString &file)
{
    TImageEditSession session(file, true, NoQuestionHost());
    QString error, saved;
    return session.Load(error) && session.RotateLeft() &&
           session.SaveEdited({file, QString(), false}, 90, saved);
}

// Rotate Right as the frame commands do it: losslessly where the picture allows, else encoded anew with
// the photo's metadata.
bool Turn(const QString &file)
{
    TImageTransform transform;
    transform.Rotate = true;
    transform.Angle = 90;
    transform.Quality = 88;
    TIEFunctions ie;
    return ie.TransformImageFile(file, file, transform);
}

struct TWriter
{
    const char *Name;
    QString Target;              // the file written, inside the scratch folder
    QByteArray Old;              // what it holds before
    std::function<bool()> Write; // writes the new content; false (or a throw) on failure
};

TEST_F(AtomicWritesTest, AFullDiskNeverLeavesAShortFileInTheOldOnesPlace)
{
    const QByteArray photo = NoisyJpeg({96, 64}, false);
    const QByteArray tagged = NoisyJpeg({64, 48}, true);
    const QByteArray taggedPhoto = NoisyJpeg({96, 64}, true);
    const QByteArray large = NoisyJpeg({192, 128}, false); // whole blocks, past the 16 KB write buffer
    ASSERT_GT(large.size(), 16384);
    const QByteArray odd = NoisyJpeg({150, 101}, true); // edges of partial blocks: no lossless turn
    const QByteArray text = QByteArray("[Section]\nKey=old value\n").repeated(40);
    const QString source = path("source.jpg");
    writeAll(source, large);
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(QColor(30, 90, 160));
    QPainter(&picture).fillRect(10, 10, 60, 40, QColor(240, 200, 20));

    TPageSurface surface;
    TVtlProjectContents contents;
    for (int i = 0; i < 40; ++i)
        contents.Frames << QStringLiteral("/photos/holiday/picture number %1.jpg").arg(i);
    TVtlFrameRecords frames;

    const TWriter writers[] = {
        {"WriteFileAtomic", path("a/picture.jpg"), photo,
         [&] {
             QString error;
             return WriteFileAtomic(path("a/picture.jpg"), large, error);
         }},
        {"SaveFileAtomic", path("b/notes.txt"), text,
         [&] { return SaveFileAtomic(path("b/notes.txt"), text + text); }},
        {"SaveStringToFile", path("c/list.txt"), text,
         [&] { return SaveStringToFile(path("c/list.txt"), QString::fromLatin1(text + "more\n")); }},
        {"CopyFileVerified", path("d/copy.jpg"), photo,
         [&] { return CopyFileVerified(source, path("d/copy.jpg"), true); }},
        {"JpegWriteOrientation", path("e/turned.jpg"), photo,
         [&] {
             QString error;
             return JpegWriteOrientation(path("e/turned.jpg"), 6, error);
         }},
        {"JpegLosslessRotate", path("f/rotated.jpg"), large,
         [&] {
             QString error;
             return JpegLosslessRotate(path("f/rotated.jpg"), path("f/rotated.jpg"), 90, error);
         }},
        {"CopyPictureMetadata", path("g/edited.jpg"), photo,
         [&] {
             QString error;
             return CopyPictureMetadata(tagged, path("g/edited.jpg"), {96, 64}, error);
         }},
        {"TransformImageFile (a lossless turn)", path("n/turned.jpg"), large,
         [&] { return Turn(path("n/turned.jpg")); }},
        {"TransformImageFile (a turn encoded anew)", path("o/turned.jpg"), odd,
         [&] { return Turn(path("o/turned.jpg")); }},
        {"TImageEditSession (an edited photo with its metadata)", path("p/edited.jpg"), taggedPhoto,
         [&] { return EditAndSave(path("p/edited.jpg")); }},
        {"SaveBitmapToImageFile", path("h/edited.jpg"), photo,
         [&] { return SaveBitmapToImageFile(picture, path("h/edited.jpg"), 95); }},
        {"TImageIO::SaveToFile", path("i/edited.png"), photo,
         [&] {
             QImage copy = picture;
             TImageIO io(&copy);
             return io.SaveToFile(path("i/edited.png"));
         }},
        {"TIniFile (settings)", path("j/settings.ini"), text,
         [&] {
             TIniFile ini(path("j/settings.ini"));
             ini.WriteString(QStringLiteral("Section"), QStringLiteral("Key"), QString(3000, u'n'));
             return true;
         }},
        {"SaveVtlProjectFile", path("k/Show.vtl"), text,
         [&] {
             SaveVtlProjectFile(path("k/Show.vtl"), contents, frames, nullptr);
             return true;
         }},
        {"SavePageFile", path("l/Title.pge"), text,
         [&] {
             SavePageFile(surface, path("l/Title.pge"), false);
             return true;
         }},
        {"SaveBitmapImage (page preview)", path("m/Title.pge_Preview.jpg"), photo,
         [&] { return SaveBitmapImage(picture, path("m/Title.pge_Preview.jpg"), 88); }},
    };
    auto run = [](const TWriter &w) {
        try {
            return w.Write();
        } catch (const std::exception &) {
            return false;
        }
    };
    for (const TWriter &w : writers) {
        SCOPED_TRACE(w.Name);
        const QString folder = QFileInfo(w.Target).absolutePath();
        ASSERT_TRUE(QDir().mkpath(folder));
        // What the writer makes with room enough: its size is the range the disk is filled over.
        writeAll(w.Target, w.Old);
        ASSERT_TRUE(run(w));
        const QByteArray made = readAll(w.Target);
        ASSERT_NE(made, w.Old);
        // Every step of room on the disk, up to one byte short of the new file.
        const qsizetype stride = std::max<qsizetype>(1, made.size() / 100);
        std::vector<qsizetype> rooms;
        for (qsizetype room = 0; room < made.size(); room += stride)
            rooms.push_back(room);
        rooms.push_back(made.size() - 1);
        for (const qsizetype room : rooms) {
            SCOPED_TRACE(room);
            writeAll(w.Target, w.Old);
            bool written = false;
            {
                const TFileSizeLimit full(static_cast<rlim_t>(room));
                written = run(w);
            }
            EXPECT_FALSE(written);
            ASSERT_EQ(readAll(w.Target), w.Old) << "replaced by " << readAll(w.Target).size() << " bytes";
            ASSERT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1)
                << QDir(folder).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
        }
        // With room enough again the writer does its work (a project's save time may differ).
        writeAll(w.Target, w.Old);
        ASSERT_TRUE(run(w));
        EXPECT_EQ(readAll(w.Target).size(), made.size());
    }
}

} // namespace
} // namespace vtl::test
