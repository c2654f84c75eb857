#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QTimer>

namespace vtl::test {

void TempDirTest::SetUp()
{
    ASSERT_TRUE(tempDir.isValid());
}

QString TempDirTest::path(const QString &name) const
{
    return QDir(tempDir.path()).filePath(name);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read " << path.toStdString();
    return f.readAll();
}

void writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

QImage Picture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(30, 90, 160));
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h / 2, Qt::red);
    return image;
}

QImage FilledImage(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QRect PixelBounds(const QImage &image, const std::function<bool(QRgb)> &match)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (match(image.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

QRect InkBounds(const QImage &image, QRgb background)
{
    return PixelBounds(image, [background](QRgb c) { return c != background; });
}

QString MakeJpeg(const QString &folder, int n, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour.isValid() ? colour : QColor(30 + n % 200, 90, 160));
    if (!colour.isValid()) {
        QPainter painter(&image);
        painter.drawText(image.rect(), Qt::AlignCenter, QString::number(n));
    }
    const QString path = folder + QStringLiteral("/photo%1.jpg").arg(n, 2, 10, QLatin1Char('0'));
    EXPECT_TRUE(image.save(path, "JPEG", 95));
    return path;
}

bool WaitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

void RunFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

TShotTally TallyShotsWhile(const std::function<bool()> &running, const std::function<bool()> &shows, int most,
                           int ms)
{
    TShotTally tally;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!running() || tally.Shots >= most) {
            loop.quit();
            return;
        }
        ++tally.Shots;
        tally.Failed += shows() ? 0 : 1;
    });
    poll.start(10);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return tally;
}

} // namespace vtl::test
