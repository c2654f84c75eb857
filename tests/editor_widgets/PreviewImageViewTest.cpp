// The preview's picture view reads the next frame's picture ahead on a worker thread: a load of the same
// file at the same size takes that picture; another file, another size or a file changed since reads
// afresh.
#include "MainWindowTestSupport.h"

#include "editor/widgets/PreviewImageView.h"
#include "render/widgets/ImageView.h"

#include <QDateTime>
#include <QFile>
#include <QLabel>

namespace vtl::test {
namespace {

class PreviewImageViewTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        View.resize(160, 120);
    }

    // A one-colour BMP: every picture of this size has the same number of bytes.
    void WritePicture(const QString &file, QRgb colour)
    {
        ASSERT_TRUE(FilledImage(40, 30, colour).save(file, "BMP"));
    }

    // The view's picture colour at its centre.
    QRgb Shown() const
    {
        const QImage &picture = View.Image();
        return picture.isNull() ? 0 : picture.pixel(picture.width() / 2, picture.height() / 2) & 0xffffff;
    }

    TImageView View;
    QLabel Label;
    TPreviewImageView Adapter{View, Label};
};

constexpr QRgb Red = 0xff0000;
constexpr QRgb Blue = 0x0000ff;

TEST_F(PreviewImageViewTest, LoadTakesThePictureReadAhead)
{
    const QString file = path(QStringLiteral("next.bmp"));
    WritePicture(file, qRgb(255, 0, 0));
    Adapter.LoadPictureAhead(file, 1.0);
    ASSERT_TRUE(RunUntil([&] { return Adapter.PictureAheadReady(); }));
    // The same bytes' count and time, other pixels: only a read made before shows red.
    const QDateTime modified = QFileInfo(file).lastModified();
    WritePicture(file, qRgb(0, 0, 255));
    QFile touched(file);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touched.setFileTime(modified, QFileDevice::FileModificationTime));
    touched.close();

    QString error;
    ASSERT_TRUE(Adapter.LoadPicture(file, {}, 1.0, error)) << error.toStdString();
    EXPECT_EQ(Shown(), Red);
    // Taken once: the next load reads the file.
    ASSERT_TRUE(Adapter.LoadPicture(file, {}, 1.0, error)) << error.toStdString();
    EXPECT_EQ(Shown(), Blue);
}

TEST_F(PreviewImageViewTest, StalePictureReadAheadIsNotUsed)
{
    enum class Change
    {
        OtherFile,
        OtherScale,
        FileRewritten,
    };
    for (const Change change : {Change::OtherFile, Change::OtherScale, Change::FileRewritten}) {
        SCOPED_TRACE(static_cast<int>(change));
        const QString ahead = path(QStringLiteral("ahead.bmp"));
        const QString other = path(QStringLiteral("other.bmp"));
        WritePicture(ahead, qRgb(255, 0, 0));
        WritePicture(other, qRgb(0, 0, 255));
        Adapter.LoadPictureAhead(ahead, 1.0);
        ASSERT_TRUE(RunUntil([&] { return Adapter.PictureAheadReady(); }));
        QString load = ahead;
        double scale = 1.0;
        const QDateTime modified = QFileInfo(ahead).lastModified();
        WritePicture(ahead, qRgb(0, 0, 255));
        QFile touched(ahead);
        ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
        switch (change) {
        case Change::OtherFile:
            load = other;
            ASSERT_TRUE(touched.setFileTime(modified, QFileDevice::FileModificationTime));
            break;
        case Change::OtherScale:
            scale = 2.0;
            ASSERT_TRUE(touched.setFileTime(modified, QFileDevice::FileModificationTime));
            break;
        case Change::FileRewritten:
            ASSERT_TRUE(touched.setFileTime(modified.addSecs(5), QFileDevice::FileModificationTime));
            break;
        }
        touched.close();
        QString error;
        ASSERT_TRUE(Adapter.LoadPicture(load, {}, scale, error)) << error.toStdString();
        EXPECT_EQ(Shown(), Blue);
    }
}

TEST_F(PreviewImageViewTest, RepeatedReadAheadKeepsItsReadUntilTheViewChangesSize)
{
    const QString file = path(QStringLiteral("next.bmp"));
    // Rewrites the file in blue with its old time and byte count: only a read made before shows red.
    auto rewriteUnseen = [&] {
        const QDateTime modified = QFileInfo(file).lastModified();
        WritePicture(file, qRgb(0, 0, 255));
        QFile touched(file);
        ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
        ASSERT_TRUE(touched.setFileTime(modified, QFileDevice::FileModificationTime));
    };
    QString error;

    WritePicture(file, qRgb(255, 0, 0));
    Adapter.LoadPictureAhead(file, 1.0);
    ASSERT_TRUE(RunUntil([&] { return Adapter.PictureAheadReady(); }));
    rewriteUnseen();
    Adapter.LoadPictureAhead(file, 1.0);
    ASSERT_TRUE(RunUntil([&] { return Adapter.PictureAheadReady(); }));
    ASSERT_TRUE(Adapter.LoadPicture(file, {}, 1.0, error)) << error.toStdString();
    EXPECT_EQ(Shown(), Red);

    // Asked again after the view grew: read afresh at the new size, and that read is used.
    WritePicture(file, qRgb(255, 0, 0));
    Adapter.LoadPictureAhead(file, 1.0);
    ASSERT_TRUE(RunUntil([&] { return Adapter.PictureAheadReady(); }));
    View.resize(320, 240);
    Adapter.LoadPictureAhead(file, 1.0);
    ASSERT_TRUE(RunUntil([&] { return Adapter.PictureAheadReady(); }));
    rewriteUnseen();
    ASSERT_TRUE(Adapter.LoadPicture(file, {}, 1.0, error)) << error.toStdString();
    EXPECT_EQ(Shown(), Red);
}

TEST_F(PreviewImageViewTest, PictureReadAheadThatFailsGivesItsError)
{
    const QString file = path(QStringLiteral("broken.jpg"));
    writeAll(file, QByteArray("not a picture"));
    Adapter.LoadPictureAhead(file, 1.0);
    ASSERT_TRUE(RunUntil([&] { return Adapter.PictureAheadReady(); }));
    QString error;
    EXPECT_FALSE(Adapter.LoadPicture(file, {}, 1.0, error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
} // namespace vtl::test
