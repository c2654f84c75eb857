// The "Automatic Photo Rotation" dialog: shown only when a photo needs turning (unless always), OK turns
// the checked photos into copies in the work folder, and "Never prompt" switches the setting off.
#include "dialogs/AutoRotateDialog.h"
#include "DialogTestSupport.h"
#include "model/Globals.h"
#include "platform/ImageIO.h"
#include "render/IEFunctions.h"

#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <exiv2/exiv2.hpp>

using namespace vtl;
using namespace vtl::test;

namespace {

class AutoRotateDialogTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
    void SetUp() override
    {
        QDir(dir.path()).mkpath("work");
        QDir(dir.path()).mkpath("card");
        AppSettings().AutoRotateCameraImages = true;
    }
    // A 40 x 20 JPEG with the orientation tag given.
    QString Photo(const QString &name, int orientation)
    {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        EXPECT_TRUE(image.save(path(name), "JPEG"));
        QString error;
        EXPECT_TRUE(JpegWriteOrientation(path(name), orientation, error)) << error.toStdString();
        return path(name);
    }
};

TEST_F(AutoRotateDialogTest, UprightPhotosShowNoDialog)
{
    QStringList files{Photo("card/a.jpg", 1), Photo("card/b.jpg", 1)};
    TAutoRotateRequest request;
    request.Options.WorkFolder = path("work");
    AutoRotateImages(nullptr, files, request, {}); // would wait for a dialog if one were shown
    EXPECT_EQ(files, (QStringList{path("card/a.jpg"), path("card/b.jpg")}));
    EXPECT_TRUE(QDir(path("work")).isEmpty());
}

TEST_F(AutoRotateDialogTest, OKTurnsTheCheckedPhotoIntoACopy)
{
    const QString turned = Photo("card/turned.jpg", 6);
    const QString upright = Photo("card/upright.jpg", 1);
    const QByteArray before = readAll(turned);
    QStringList files{turned, upright};
    TAutoRotateRequest request;
    request.ShowNeverPrompt = true;
    request.Options.WorkFolder = path("work");
    QStringList rows;
    bool neverPromptShown = false;
    WhenModal<TdlgAutoRotate>([&](TdlgAutoRotate &dialog) {
        for (int i = 0; i < dialog.cbxRotateFiles->count(); ++i)
            rows << dialog.cbxRotateFiles->item(i)->text();
        neverPromptShown = dialog.chkNeverPrompt->isVisible();
        dialog.btnOK->click();
    });
    AutoRotateImages(nullptr, files, request, {});
    EXPECT_EQ(rows,
              (QStringList{"turned.jpg  —  Will be rotated 90°", "upright.jpg  —  Is Correctly Orientated"}));
    EXPECT_TRUE(neverPromptShown);
    EXPECT_EQ(files, (QStringList{path("work/turned.jpg"), upright}));
    EXPECT_EQ(QImage(path("work/turned.jpg")).size(), QSize(20, 40));
    EXPECT_EQ(TIEFunctions().GetJPEGOrientationEx(path("work/turned.jpg"), false), 1);
    EXPECT_EQ(readAll(turned), before);
    EXPECT_TRUE(AppSettings().AutoRotateCameraImages);
}

// Every turn keeps the photo's date and caption, also where the picture has to be encoded anew (edges
// that are not whole blocks cannot be turned losslessly).
TEST_F(AutoRotateDialogTest, TurnedCopiesKeepThePhotosDateAndCaption)
{
    QStringList files;
    for (const int orientation : {3, 6, 8}) {
        const QString file = Photo(QStringLiteral("card/o%1.jpg").arg(orientation), orientation);
        auto image = Exiv2::ImageFactory::open(file.toStdString());
        image->readMetadata();
        image->exifData()["Exif.Photo.DateTimeOriginal"] = "2012:08:15 18:40:00";
        Exiv2::IptcData iptc;
        iptc["Iptc.Application2.Caption"] = "Evening tide";
        image->setIptcData(iptc);
        image->writeMetadata();
        files << file;
    }
    TAutoRotateRequest request;
    request.Options.WorkFolder = path("work");
    WhenModal<TdlgAutoRotate>([](TdlgAutoRotate &dialog) { dialog.btnOK->click(); });
    AutoRotateImages(nullptr, files, request, {});
    ASSERT_EQ(files.size(), 3);
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(file.startsWith(path("work"))) << "not turned";
        TImageIO io;
        ASSERT_TRUE(io.ParamsFromFile(file));
        EXPECT_EQ(io.Params.IPTC_Caption(), QStringLiteral("Evening tide"));
        EXPECT_EQ(io.Params.EXIF_DateTimeOriginal, QStringLiteral("2012:08:15 18:40:00"));
        EXPECT_EQ(io.Params.EXIF_Orientation, 1);
    }
    EXPECT_EQ(QImage(files.at(0)).size(), QSize(40, 20));
    EXPECT_EQ(QImage(files.at(1)).size(), QSize(20, 40));
}

TEST_F(AutoRotateDialogTest, NeverPromptWithCancelSwitchesTheSettingOffAndTurnsNothing)
{
    const QString turned = Photo("card/turned.jpg", 3);
    QStringList files{turned};
    TAutoRotateRequest request;
    request.ShowNeverPrompt = true;
    request.Options.WorkFolder = path("work");
    WhenModal<TdlgAutoRotate>([](TdlgAutoRotate &dialog) {
        dialog.chkNeverPrompt->setChecked(true);
        dialog.btnCancel->click();
    });
    AutoRotateImages(nullptr, files, request, {});
    EXPECT_FALSE(AppSettings().AutoRotateCameraImages);
    EXPECT_EQ(files, QStringList{turned});
    EXPECT_TRUE(QDir(path("work")).isEmpty());
}

TEST_F(AutoRotateDialogTest, AlwaysShownAndUncheckingLeavesThePhoto)
{
    const QString turned = Photo("work/t.jpg", 8);
    const QByteArray before = readAll(turned);
    QStringList files{turned};
    TAutoRotateRequest request;
    request.AlwaysShow = true;
    QString status;
    WhenModal<TdlgAutoRotate>([&status](TdlgAutoRotate &dialog) {
        dialog.CheckAll(false);
        status = dialog.cbxRotateFiles->item(0)->text();
        EXPECT_FALSE(dialog.chkNeverPrompt->isVisible());
        dialog.btnOK->click();
    });
    AutoRotateImages(nullptr, files, request, {});
    EXPECT_EQ(status, "t.jpg  —  Will not be processed");
    EXPECT_EQ(readAll(turned), before);
}

} // namespace
