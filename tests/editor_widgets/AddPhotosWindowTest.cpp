// The main window's add path: the action, files added through the window's add path reaching the frame
// grid, and the add-images dialog's "Add All".
#include "MainWindowTestSupport.h"
#include "ModalSupport.h"

#include "dialogs/AddImagesDialog.h"
#include "editor/AddFiles.h"
#include "editor/FrameCaptions.h"
#include "editor/widgets/MainWindow.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "model/ProjectCaches.h"
#include "platform/ImageCodecs.h"
#include "platform/ImageIO.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <exiv2/exiv2.hpp>

namespace vtl::test {
namespace {

class AddPhotosWindowTest : public MainWindowFixture
{};

TEST_F(AddPhotosWindowTest, AddedFilesReachTheGridAfterTheSelectedFrame)
{
    const QString project = MakeProject(QStringLiteral("Trip"), 2);
    TMainWindowOptions options;
    options.Parameters = {project};
    TfrmMain window(options);
    window.show();
    ASSERT_TRUE(RunUntil([&] { return !window.Session().StartUp().IsGridSuspended(); }, 10000));

    ASSERT_NE(Named<QAction>(window, "actAddPhotos"), nullptr);
    EXPECT_EQ(Named<QAction>(window, "actAddPhotos")->text(), QStringLiteral("Add Photos and Videos..."));
    EXPECT_EQ(Named<QAction>(window, "actAddPhotos")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));

    QDir().mkpath(path(QStringLiteral("in")));
    const QString photo = path(QStringLiteral("in/added.jpg"));
    QImage image(90, 60, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(photo, "JPEG"));

    const QString first = window.Session().GetFrameFilename(0);
    window.Session().SelectFrame(0);
    window.AddFiles().AddFilesToProject({photo}, true, false);
    EXPECT_EQ(window.Session().GetFrameCount(), 3);
    EXPECT_EQ(window.Session().GetFrameFilename(0), first);
    EXPECT_EQ(QFileInfo(window.Session().GetFrameFilename(1)).fileName(), QStringLiteral("added.jpg"));
    ASSERT_NE(window.ThumbGrid().AttachedFileControl(), nullptr);
    EXPECT_EQ(window.ThumbGrid().AttachedFileControl()->Count(), 3);
    EXPECT_TRUE(window.Session().Files().ProjectChanged());
}

TEST_F(AddPhotosWindowTest, AddAllInTheAddImagesDialogAddsTheFolderInNaturalOrder)
{
    const QString project = MakeProject(QStringLiteral("Walk"), 1);
    TMainWindowOptions options;
    options.Parameters = {project};
    TfrmMain window(options);
    window.show();
    ASSERT_TRUE(RunUntil([&] { return !window.Session().StartUp().IsGridSuspended(); }, 10000));

    const QString folder = path(QStringLiteral("walk"));
    QDir().mkpath(folder);
    for (const char *name : {"img10.jpg", "img2.jpg", "img1.jpg", "notes.txt"}) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        if (QString::fromLatin1(name).endsWith(QLatin1String(".jpg")))
            ASSERT_TRUE(image.save(folder + QLatin1Char('/') + QLatin1String(name), "JPEG"));
        else
            writeAll(folder + QLatin1Char('/') + QLatin1String(name), "x");
    }
    window.Session().Settings().FDefaultImagesFolder = folder;
    QTimer::singleShot(0, [] {
        auto *dialog = ActiveModal<TAddImagesDialog>();
        if (!dialog)
            return;
        const TModalCloser closer(dialog);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->FileCount() == 3; }, 5000));
        dialog->SetInsertAtCurrent(false);
        QTest::mouseClick(dialog->btnAddAll, Qt::LeftButton);
    });
    ASSERT_TRUE(window.AddFiles().AddPhotosFromDialog(false));
    QStringList names;
    for (int i = 1; i < window.Session().GetFrameCount(); ++i)
        names << QFileInfo(window.Session().GetFrameFilename(i)).fileName();
    EXPECT_EQ(names, QStringList({"img1.jpg", "img2.jpg", "img10.jpg"}));
    EXPECT_EQ(window.Session().Settings().FDefaultImagesFolder, folder);
}

// A photo over the downsizing limit is added as a smaller copy that keeps the photo's EXIF and IPTC data
// (upright, at its new size), so captions made of them read as they do for the photo itself: both when
// the copy is scaled as it is decoded and when the photo is turned as its orientation says.
TEST_F(AddPhotosWindowTest, ADownsizedCopyKeepsThePhotosDateAndCaption)
{
    const QString project = MakeProject(QStringLiteral("Coast"), 1);
    TMainWindowOptions options;
    options.Parameters = {project};
    TfrmMain window(options);
    window.show();
    ASSERT_TRUE(RunUntil([&] { return !window.Session().StartUp().IsGridSuspended(); }, 10000));
    const auto restore = qScopeGuard(
        [downsize = AppSettings().DownsizeLargePhotos] { AppSettings().DownsizeLargePhotos = downsize; });
    AppSettings().DownsizeLargePhotos = 1; // a limit of 1254 pixels
    // The turned photo is turned by the downsizing itself, not by the Auto-Rotate question.
    const auto rotate = qScopeGuard(
        [on = AppSettings().AutoRotateCameraImages] { AppSettings().AutoRotateCameraImages = on; });
    AppSettings().AutoRotateCameraImages = false;
    const int limit = GetDownsizeLimit(1);
    const QString captionTemplate = QStringLiteral("%FileDate% %FileTime% | %IPTC-Description%");
    struct TCase
    {
        const char *Name;
        int Orientation;
        QSize Expected;
    };
    const TCase cases[] = {{"in/plain.jpg", 1, {limit, 836}}, {"in/turned.jpg", 6, {836, limit}}};
    QDir().mkpath(path(QStringLiteral("in")));
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        QImage picture(1500, 1000, QImage::Format_RGB32);
        picture.fill(QColor(30, 120, 90));
        TIOParams params;
        params.JPEG_Quality = 90;
        params.EXIF_HasEXIF = true;
        params.EXIF_Orientation = c.Orientation;
        const TResult<QByteArray> written = codec::WriteJPEG(picture, params);
        ASSERT_TRUE(written.Ok()) << written.Error().toStdString();
        const QByteArray &data = written.Value();
        const QString photo = path(QString::fromLatin1(c.Name));
        writeAll(photo, data);
        {
            auto image = Exiv2::ImageFactory::open(photo.toStdString());
            image->readMetadata();
            image->exifData()["Exif.Photo.DateTimeOriginal"] = "2013:06:21 07:45:10";
            Exiv2::IptcData iptc;
            iptc["Iptc.Application2.Caption"] = "Harbour wall";
            image->setIptcData(iptc);
            image->writeMetadata();
        }
        const QString expectedCaption = GetFrameCaptionFromTemplate(window.Session(), photo, captionTemplate);
        ASSERT_TRUE(expectedCaption.endsWith(QStringLiteral(" | Harbour wall")))
            << expectedCaption.toStdString();

        const int count = window.Session().GetFrameCount();
        window.AddFiles().AddFilesToProject({photo}, false, false);
        ASSERT_EQ(window.Session().GetFrameCount(), count + 1);
        const QString copy = window.Session().GetFrameFilename(count);
        ASSERT_TRUE(window.AddFiles().IsInWorkFolder(copy)) << copy.toStdString();
        TImageIO io;
        ASSERT_TRUE(io.ParamsFromFile(copy));
        EXPECT_EQ(QSize(io.Params.Width, io.Params.Height), c.Expected);
        EXPECT_EQ(io.Params.EXIF_DateTimeOriginal, QStringLiteral("2013:06:21 07:45:10"));
        EXPECT_EQ(io.Params.IPTC_Caption(), QStringLiteral("Harbour wall"));
        EXPECT_EQ(io.Params.EXIF_Orientation, 1);
        EXPECT_EQ(QSize(io.Params.EXIF_ExifImageWidth, io.Params.EXIF_ExifImageHeight), c.Expected);
        EXPECT_EQ(GetFrameCaptionFromTemplate(window.Session(), copy, captionTemplate).toStdString(),
                  expectedCaption.toStdString());
    }
}

} // namespace
} // namespace vtl::test
