// Automatic photo rotation: entries, status texts and the run into the work folder.
#include "editor/AutoRotation.h"
#include "render/IEFunctions.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

using namespace vtl;

namespace {

// A file that cannot be opened reads as an empty array, the same as an empty file. Comparing bytes
// before and after a run therefore only means something when the file was there at the start.
QByteArray ReadAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole Exif block with one that holds just the orientation tag. The file must exist
// already. setExifData changes only the picture in memory, and writeMetadata puts it on disk.
void SetOrientation(const QString &file, int orientation)
{
    auto picture = Exiv2::ImageFactory::open(file.toStdString());
    picture->readMetadata();
    Exiv2::ExifData exif;
    // The cast makes Exiv2 store an unsigned short, the type the Exif standard gives this tag. A
    // plain int would be stored as a long.
    exif["Exif.Image.Orientation"] = uint16_t(orientation);
    picture->setExifData(exif);
    picture->writeMetadata();
}

// A 32 x 16 JPEG, red left and blue right, with the orientation tag given (0: none).
QString CameraJpeg(const QString &file, int orientation)
{
    QImage image(32, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    // Each colour gets a 16 x 16 half, so the border falls on a JPEG block edge and the
    // compression hardly mixes red into blue.
    for (int y = 0; y < 16; ++y)
        for (int x = 16; x < 32; ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    // EXPECT and not ASSERT, because GoogleTest's fatal checks can only be used in functions that
    // return void.
    EXPECT_TRUE(image.save(file, "JPEG", 95));
    if (orientation > 0)
        SetOrientation(file, orientation);
    return file;
}

class AutoRotationTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
    // Qt does not create missing folders when it saves a file, so both must exist before a test
    // writes its first picture.
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir.path()).mkpath("work"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("card"));
    }
};

} // namespace

TEST_F(AutoRotationTest, EntriesAndStatusTexts)
{
    struct Case
    {
        int Code;
        bool Checked;
        bool Enabled;
        const char *Status;
    };
    const Case cases[] = {
        {0, false, false, "Does not support Auto-Rotate"}, {1, false, false, "Is Correctly Orientated"},
        {3, true, true, "Will be rotated 180°"},           {6, true, true, "Will be rotated 90°"},
        {8, true, true, "Will be rotated 270°"},           {9, false, false, "File not Found!"},
        {5, true, true, "Does not support Auto-Rotate"},
    };
    for (const Case &c : cases) {
        TRotateFile entry = MakeRotateFile("a.jpg", c.Code);
        EXPECT_EQ(entry.Enabled, c.Enabled) << c.Code;
        EXPECT_EQ(entry.Checked, c.Checked) << c.Code;
        EXPECT_EQ(RotateStatusText(entry), QString::fromUtf8(c.Status)) << c.Code;
        // The status follows the entry's present Checked value, so clearing the tick changes the
        // text without reading the file again.
        if (entry.Enabled) {
            entry.Checked = false;
            EXPECT_EQ(RotateStatusText(entry), "Will not be processed") << c.Code;
        }
    }
}

TEST_F(AutoRotationTest, ReadsCodesOfFiles)
{
    // gone.jpg is never created. It must still yield an entry, with code 9, so that entries and
    // file names keep the same positions.
    const QStringList files{CameraJpeg(path("card/six.jpg"), 6), CameraJpeg(path("card/up.jpg"), 1),
                            path("card/gone.jpg"), CameraJpeg(path("card/none.jpg"), 0)};
    const std::vector<TRotateFile> entries = ReadRotateFiles(files, false);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].Orientation, 6);
    EXPECT_EQ(entries[1].Orientation, 1);
    EXPECT_EQ(entries[2].Orientation, 9);
    EXPECT_EQ(entries[3].Orientation, 0);
    // With the dimension check a picture tagged 6 that is taller than wide is upright already.
    QImage tall(16, 32, QImage::Format_RGB32);
    tall.fill(Qt::green);
    ASSERT_TRUE(tall.save(path("card/tall.jpg"), "JPEG"));
    // The picture is 16 x 32 while its tag still asks for a quarter turn. The same file gives 1
    // with the check and its plain tag 6 without it.
    SetOrientation(path("card/tall.jpg"), 6);
    EXPECT_EQ(ReadRotateFiles({path("card/tall.jpg")}, true)[0].Orientation, 1);
    EXPECT_EQ(ReadRotateFiles({path("card/tall.jpg")}, false)[0].Orientation, 6);
}

TEST_F(AutoRotationTest, TurnsIntoACopyInTheWorkFolderAndLeavesTheOriginal)
{
    const QString original = CameraJpeg(path("card/IMG_1.jpg"), 6);
    CameraJpeg(path("work/IMG_1.jpg"), 1); // the name is taken in the work folder
    const QByteArray before = ReadAll(original);
    // other.jpg exists only as a name in the list. It shows that the copy takes the original's
    // position, here index 1, and leaves its neighbour alone.
    QStringList files{path("card/other.jpg"), original};
    std::vector<TRotateFile> entries = ReadRotateFiles({original}, false);
    QList<int> positions;
    TAutoRotateHooks hooks;
    // Returning true lets the run go on. One entry to process gives position 1 of 1, and the
    // message names the photo without its extension.
    hooks.Progress = [&positions](int position, int maximum, const QString &message) {
        positions << position << maximum;
        EXPECT_EQ(message, "Rotating the photo, IMG_1");
        return true;
    };
    // The result counts the turned pictures. The run also changes both lists passed to it, so that
    // they name the copy from then on.
    EXPECT_EQ(RotateCheckedFiles(entries, files, {path("work")}, hooks), 1);
    const QString copy = path("work/IMG_1 2.jpg");
    EXPECT_EQ(files, (QStringList{path("card/other.jpg"), copy}));
    EXPECT_EQ(entries[0].FileName, copy);
    EXPECT_EQ(positions, (QList<int>{1, 1}));
    EXPECT_EQ(ReadAll(original), before);
    const QImage turned(copy);
    // Fatal, since the pixel reads below need a height of 32. QImage does not apply the
    // orientation tag when it loads by file name, so this size shows that the pixels themselves
    // were turned.
    ASSERT_EQ(turned.size(), QSize(16, 32));
    // Turned a quarter clockwise: the red left half is now at the top.
    EXPECT_GT(qRed(turned.pixel(8, 4)), 200);
    // Rows 0 to 15 are now red and 16 to 31 blue. Rows 4 and 28 lie well away from the border, and
    // the limit of 200 instead of 255 leaves room for JPEG loss.
    EXPECT_GT(qBlue(turned.pixel(8, 28)), 200);
    TIEFunctions ie;
    // The tag must be 1 after the turn, or a viewer that honours it would turn the picture a
    // second time.
    EXPECT_EQ(ie.GetJPEGOrientationEx(copy, false), 1);
}

TEST_F(AutoRotationTest, InPlaceUncheckedAndCopiesNoListNames)
{
    const QString inWork = CameraJpeg(path("work/w.jpg"), 3);
    const QString unchecked = CameraJpeg(path("work/u.jpg"), 8);
    const QString stray = CameraJpeg(path("card/stray.jpg"), 6);
    const QByteArray uncheckedBefore = ReadAll(unchecked);
    QStringList files{inWork, unchecked}; // the stray file is not in the caller's list
    std::vector<TRotateFile> entries = ReadRotateFiles({inWork, unchecked, stray}, false);
    // Tag 8 starts out checked, so the tick is taken away by hand to show that an unchecked entry
    // is passed over.
    entries[1].Checked = false;
    QStringList errors;
    TAutoRotateHooks hooks;
    hooks.ContinueAfterError = [&errors](const QString &file, const QString &error) {
        errors << file + ": " + error;
        return true;
    };
    // Of three entries only w.jpg counts: u.jpg is unchecked and the stray one ends in an error.
    // w.jpg already lies in the work folder, so it is turned in place and keeps its name in the
    // list.
    EXPECT_EQ(RotateCheckedFiles(entries, files, {path("work")}, hooks), 1);
    EXPECT_EQ(files, (QStringList{inWork, unchecked}));
    TIEFunctions ie;
    EXPECT_EQ(ie.GetJPEGOrientationEx(inWork, false), 1);
    EXPECT_EQ(ReadAll(unchecked), uncheckedBefore);
    EXPECT_EQ(errors, QStringList{stray + ": File not located in file list"});
    // The copy of the stray file is gone again.
    EXPECT_EQ(QDir(path("work")).entryList(QDir::Files), (QStringList{"u.jpg", "w.jpg"}));
}
