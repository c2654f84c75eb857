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
#include <QTest>
#include <algorithm>
#include <exiv2/exiv2.hpp>

using namespace vtl;
using namespace vtl::test;

namespace {

// A row's name and status (the status stands in its tooltip as well as in the status column).
QString RowTexts(const QListWidgetItem &item)
{
    // Joins both texts so that a test can compare a whole row as one string, for example
    // "turned.jpg | Will be rotated 90°".
    return item.text() + QStringLiteral(" | ") + item.toolTip();
}

// Gives each test its own temporary folder, with "card" for the photos as they come and "work" for
// the turned copies. QTemporaryDir deletes it with the fixture, so no files pass from one test to
// the next.
class AutoRotateDialogTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
    void SetUp() override
    {
        QDir(dir.path()).mkpath("work");
        QDir(dir.path()).mkpath("card");
        // The settings outlive a single test and the "Never prompt" test leaves this one false, so
        // it is set anew before each test.
        AppSettings().AutoRotateCameraImages = true;
    }
    // A 40 x 20 JPEG with the orientation tag given.
    QString Photo(const QString &name, int orientation)
    {
        // The sides differ so that a quarter turn shows in the size (40 x 20 becomes 20 x 40), and
        // 20 is no multiple of the 8-pixel JPEG block.
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        // EXPECT rather than ASSERT, since ASSERT can only be used in functions that return void.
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
    // The list is passed in and changed in place, so unchanged paths mean that no photo was
    // replaced by a copy.
    EXPECT_EQ(files, (QStringList{path("card/a.jpg"), path("card/b.jpg")}));
    EXPECT_TRUE(QDir(path("work")).isEmpty());
}

TEST_F(AutoRotateDialogTest, OKTurnsTheCheckedPhotoIntoACopy)
{
    const QString turned = Photo("card/turned.jpg", 6);
    const QString upright = Photo("card/upright.jpg", 1);
    // Read before the run, to prove afterwards that the photo on the card kept its bytes.
    const QByteArray before = readAll(turned);
    QStringList files{turned, upright};
    TAutoRotateRequest request;
    request.ShowNeverPrompt = true;
    request.Options.WorkFolder = path("work");
    QStringList rows;
    bool neverPromptShown = false;
    // Has to be set up before AutoRotateImages, which does not return until its dialog is closed.
    // The lambda fills the locals during that call, and they are checked after it.
    WhenModal<TdlgAutoRotate>([&](TdlgAutoRotate &dialog) {
        for (int i = 0; i < dialog.cbxRotateFiles->count(); ++i)
            rows << RowTexts(*dialog.cbxRotateFiles->item(i));
        // Read before the click on OK, because a closed dialog's children no longer count as
        // visible.
        neverPromptShown = dialog.chkNeverPrompt->isVisible();
        dialog.btnOK->click();
    });
    AutoRotateImages(nullptr, files, request, {});
    EXPECT_EQ(rows,
              (QStringList{"turned.jpg | Will be rotated 90°", "upright.jpg | Is Correctly Orientated"}));
    EXPECT_TRUE(neverPromptShown);
    // Only the turned photo's entry now points to its copy; the upright one keeps its path on the
    // card, and the order stays.
    EXPECT_EQ(files, (QStringList{path("work/turned.jpg"), upright}));
    EXPECT_EQ(QImage(path("work/turned.jpg")).size(), QSize(20, 40));
    // The copy's pixels are already turned, so its tag must say 1, or a viewer that follows the
    // tag would turn it again.
    EXPECT_EQ(TIEFunctions().GetJPEGOrientationEx(path("work/turned.jpg"), false), 1);
    EXPECT_EQ(readAll(turned), before);
    EXPECT_TRUE(AppSettings().AutoRotateCameraImages);
}

// Every turn keeps the photo's date and caption, also where the picture has to be encoded anew (edges
// that are not whole blocks cannot be turned losslessly).
TEST_F(AutoRotateDialogTest, TurnedCopiesKeepThePhotosDateAndCaption)
{
    QStringList files;
    // Orientation 3 is a half turn, 6 and 8 are the quarter turns in opposite directions.
    for (const int orientation : {3, 6, 8}) {
        const QString file = Photo(QStringLiteral("card/o%1.jpg").arg(orientation), orientation);
        auto image = Exiv2::ImageFactory::open(file.toStdString());
        // The existing metadata is read first because writeMetadata writes back what the object
        // holds; without this the orientation tag set by Photo would be lost.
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
    // Stops the test here if the count is wrong, as the at() calls below need these entries.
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
    // The files keep the order of the loop above: the first had the half turn and stays 40 x 20,
    // the second a quarter turn and becomes 20 x 40.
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
        // The tick counts even though the dialog is then cancelled: the setting goes off while the
        // list and the work folder stay as they were.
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
        // The status follows the check mark, so the row's text is read after unchecking.
        dialog.CheckAll(false);
        status = RowTexts(*dialog.cbxRotateFiles->item(0));
        EXPECT_FALSE(dialog.chkNeverPrompt->isVisible());
        dialog.btnOK->click();
    });
    AutoRotateImages(nullptr, files, request, {});
    EXPECT_EQ(status, "t.jpg | Will not be processed");
    EXPECT_EQ(readAll(turned), before);
}

// Each row: the file's name at the left, and from the middle of the list the status icon with the
// status text 20 pixels further, in rows 18 pixels high.
TEST_F(AutoRotateDialogTest, RowsShowTheNameAndFromTheMiddleTheIconAndStatus)
{
    TdlgAutoRotate dialog;
    // The rows are built from a path and an orientation alone; no photo files are made for this
    // test.
    dialog.SetEntries(
        {MakeRotateFile(path("card/turned.jpg"), 6), MakeRotateFile(path("card/upright.jpg"), 1)});
    dialog.resize(560, 360);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, ConditionWaitMs));
    GrabTo(dialog, QStringLiteral("AutoRotate.png"));
    QListWidget &list = *dialog.cbxRotateFiles;
    // A selected or current row may be drawn with a highlight or focus frame, which would count as
    // ink below.
    list.clearSelection();
    list.setCurrentItem(nullptr);
    const QImage shown = list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int half = list.viewport()->width() / 2;
    const QFontMetrics metrics(list.font());
    for (int row = 0; row < list.count(); ++row) {
        const QRect rect = list.visualItemRect(list.item(row));
        EXPECT_EQ(rect.height(), TdlgAutoRotate::RowHeight) << row;
        // The columns of the row that hold anything but the list's background.
        // The row's background is what its right end shows.
        const QRgb base = shown.pixel(shown.width() - 2, rect.center().y());
        // A pixel counts as ink when its strongest channel difference exceeds 40: on a background
        // of 255, a value of 200 counts (55) and 230 does not (25), which leaves out faint
        // smoothing.
        const auto differs = [base](QRgb pixel) {
            return std::max({std::abs(qRed(pixel) - qRed(base)), std::abs(qGreen(pixel) - qGreen(base)),
                             std::abs(qBlue(pixel) - qBlue(base))}) > 40;
        };
        // One flag per pixel column, set as soon as one pixel of the row's height in that column
        // is ink.
        std::vector<bool> inked(static_cast<size_t>(shown.width()), false);
        for (int x = 0; x < shown.width(); ++x)
            for (int y = rect.top(); y <= rect.bottom() && y < shown.height(); ++y)
                if (differs(shown.pixel(x, y)))
                    inked[static_cast<size_t>(x)] = true;
        // Searches from "from" up to but not including "to", cut at the image's width, and gives
        // -1 when the columns are empty.
        const auto firstInked = [&](int from, int to) {
            for (int x = from; x < to && x < shown.width(); ++x)
                if (inked[static_cast<size_t>(x)])
                    return x;
            return -1;
        };
        const QString name = list.item(row)->text();
        const QString status = list.item(row)->toolTip();
        const std::string what = name.toStdString();
        EXPECT_GE(firstInked(0, half / 2), 0) << what << ": nothing at the left";
        EXPECT_EQ(firstInked(half - 12, half), -1) << what << ": the name reaches into the status column";
        EXPECT_NE(firstInked(half, half + 16), -1) << what << ": no icon at half the width";
        // Starts behind the 16 pixels of the icon, so the first ink found belongs to the status
        // text; -1 for a missing text fails the next check.
        const int text = firstInked(half + 16, shown.width());
        EXPECT_GE(text, half + TdlgAutoRotate::StatusTextOffset) << what;
        // Two pixels of slack, since a first letter need not put ink in its very first column.
        EXPECT_LE(text, half + TdlgAutoRotate::StatusTextOffset + 2)
            << what << ": status text not at half + 20";
        // With half at 270 and a text 100 wide, the search starts at 270 + 20 + 100 + 3 = 393 and
        // must find nothing up to the right end.
        EXPECT_EQ(firstInked(half + TdlgAutoRotate::StatusTextOffset + metrics.horizontalAdvance(status) + 3,
                             shown.width()),
                  -1)
            << what << ": more than the status text in the status column";
    }
}

} // namespace
