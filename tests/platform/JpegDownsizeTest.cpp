#include "platform/ImageCodecs.h"
#include "platform/ImageProc.h"

#include <QImage>
#include <QPainter>
#include <cstdlib>

#include <gtest/gtest.h>

namespace vtl::codec {
namespace {

// A photo-like picture: a gradient with sharp shapes, so that averaging has edges to work on.
QByteArray PhotoJpeg(int w, int h, int orientation = 1)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient gradient(0, 0, w, h);
    gradient.setColorAt(0, QColor(220, 120, 40));
    gradient.setColorAt(1, QColor(30, 90, 200));
    p.fillRect(image.rect(), gradient);
    p.setPen(Qt::NoPen);
    for (int k = 0; k < 12; ++k) {
        p.setBrush(QColor::fromHsv(k * 30, 200, 240));
        p.drawEllipse(QPoint((k * 173) % w, (k * 97) % h), w / 10, h / 9);
    }
    p.end();
    TIOParams params;
    params.JPEG_Quality = 95;
    if (orientation != 1) {
        params.EXIF_HasEXIF = true;
        params.EXIF_Orientation = orientation;
    }
    const TResult<QByteArray> written = WriteJPEG(image, params);
    EXPECT_TRUE(written.Ok()) << written.Error().toStdString();
    return written.Ok() ? written.Value() : QByteArray();
}

QImage Decode(const QByteArray &data, TIOParams &p)
{
    const TResult<QImage> read = ReadJPEG(data, p, TReadPart::Picture);
    EXPECT_TRUE(read.Ok()) << read.Error().toStdString();
    return read.Ok() ? read.Value() : QImage();
}

// The mean difference of two pictures of one size over all channels, and the share of channel values
// that differ by more than 24 (at sharp edges, where the re-encoded JPEG's half-size colours bleed).
void Differences(const QImage &a, const QImage &b, double &mean, double &far)
{
    ASSERT_EQ(a.size(), b.size());
    double sum = 0, count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
                sum += std::abs(d);
                count += std::abs(d) > 24 ? 1 : 0;
            }
        }
    mean = sum / (3.0 * a.width() * a.height());
    far = count / (3.0 * a.width() * a.height());
}

TEST(JpegDownsizeTest, FitsTheLimitAndLooksAsTheWholePictureScaled)
{
    struct Case
    {
        int W, H, Limit;
    };
    // A mild reduction, an exact half and a picture decoded at a reduced scale first (over twice the
    // limit both ways), landscape and portrait.
    for (const Case c :
         {Case{900, 600, 840}, Case{640, 960, 480}, Case{1000, 700, 300}, Case{1203, 807, 1100}}) {
        SCOPED_TRACE(testing::Message() << c.W << "x" << c.H << " to " << c.Limit);
        const QByteArray source = PhotoJpeg(c.W, c.H);
        TIOParams write;
        write.JPEG_Quality = 95;
        write.DpiX = 300;
        write.DpiY = 300;
        QByteArray out;
        QString error;
        ASSERT_EQ(DownsizeJPEG(source, c.Limit, true, write, out, error), TJpegDownsize::Done)
            << error.toStdString();
        TIOParams read;
        const QImage small = Decode(out, read);
        EXPECT_EQ(read.DpiX, 300);

        // The whole-picture road: decoded at the reduction that still covers the limit, fitted, scaled.
        TIOParams wantRead;
        wantRead.Width = c.Limit;
        wantRead.Height = c.Limit;
        const QImage whole = Decode(source, wantRead);
        const QSize size = IOFitSize(whole.width(), whole.height(), c.Limit, c.Limit, true);
        ASSERT_EQ(small.size(), size);
        const QImage want = whole.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        double mean = 0, far = 0;
        Differences(small, want, mean, far);
        EXPECT_LT(mean, 2.0);
        EXPECT_LT(far, 0.02);
        if (whole.width() == 2 * size.width() && whole.height() == 2 * size.height()) {
            // At an exact half each pixel is the mean of its four.
            QImage quarter(size, QImage::Format_RGB32);
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x) {
                    int sum[3] = {0, 0, 0};
                    for (const QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)}) {
                        const QRgb p = whole.pixel(2 * x + d.x(), 2 * y + d.y());
                        sum[0] += qRed(p);
                        sum[1] += qGreen(p);
                        sum[2] += qBlue(p);
                    }
                    quarter.setPixel(x, y, qRgb((sum[0] + 2) / 4, (sum[1] + 2) / 4, (sum[2] + 2) / 4));
                }
            Differences(small, quarter, mean, far);
            // What differs is the new file's loss: its colours are stored at half size.
            EXPECT_LT(mean, 1.5);
            EXPECT_LT(far, 0.005);
        }
    }
}

TEST(JpegDownsizeTest, LeavesOtherPicturesToTheWholePictureRoadAndRefusesBrokenFiles)
{
    TIOParams write;
    QByteArray out;
    QString error;
    // Not larger than the limit.
    EXPECT_EQ(DownsizeJPEG(PhotoJpeg(400, 300), 400, true, write, out, error), TJpegDownsize::NotSuited);
    // Turned by its orientation, unless turning is off.
    const QByteArray turned = PhotoJpeg(400, 300, 6);
    EXPECT_EQ(DownsizeJPEG(turned, 200, true, write, out, error), TJpegDownsize::NotSuited);
    ASSERT_EQ(DownsizeJPEG(turned, 200, false, write, out, error), TJpegDownsize::Done);
    TIOParams read;
    EXPECT_EQ(Decode(out, read).size(), QSize(200, 150));
    EXPECT_TRUE(error.isEmpty());

    // A file cut short, and one that is no JPEG at all.
    const QByteArray whole = PhotoJpeg(800, 600);
    EXPECT_EQ(DownsizeJPEG(whole.left(whole.size() * 2 / 3), 300, true, write, out, error),
              TJpegDownsize::Failed);
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_EQ(DownsizeJPEG(QByteArray(5000, 'x'), 300, true, write, out, error), TJpegDownsize::Failed);
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
} // namespace vtl::codec
