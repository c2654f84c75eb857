/*
 * Runs the parts of the test helpers that need files, a child process or an event loop. Failures
 * inside a helper are recorded as non-fatal test failures, so the helper still returns and the
 * calling test goes on with what it got. The waiting helpers differ in how they pump events: one
 * spins over pending events, the others enter a nested event loop ended by a timer. The screen
 * helper starts this same test program again, with the wanted screen described in a file of the
 * scratch folder.
 */
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QScreen>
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

// The child reaches this same call in the same test. There the first check holds, so the body runs
// on, while the parent only judges the child's result.
bool TempDirTest::RunsOnScreenOfSize(QSize screen)
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    // The position counts too: a screen of the right size that does not start at 0,0 is not
    // accepted.
    if (primary && primary->geometry() == QRect(QPoint(0, 0), screen))
        return true;
    // This option in the platform string marks the child. Without the check, a child whose screen
    // came out wrong would start another child, and so on.
    const QString configOption = QStringLiteral("configfile=");
    if (qEnvironmentVariable("QT_QPA_PLATFORM").contains(configOption)) {
        // Already the child: its platform did not take the screen.
        ADD_FAILURE() << "the screen is not " << screen.width() << "x" << screen.height();
        return false;
    }
    const QJsonObject shape{{QStringLiteral("name"), QStringLiteral("Screen")},
                            {QStringLiteral("x"), 0},
                            {QStringLiteral("y"), 0},
                            {QStringLiteral("width"), screen.width()},
                            {QStringLiteral("height"), screen.height()}};
    const QString config = path(QStringLiteral("screen.json"));
    writeAll(config, QJsonDocument(QJsonObject{{QStringLiteral("screens"), QJsonArray{shape}}}).toJson());
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       QStringLiteral("offscreen:") + configOption + config);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))});
    // Waiting here also keeps the scratch folder, and the screen file in it, alive while the child
    // runs.
    const bool ended = child.waitForFinished(120000);
    if (!ended) {
        child.kill();
        child.waitForFinished(ConditionWaitMs);
    }
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_TRUE(ended) << "the run on the " << screen.width() << "x" << screen.height()
                       << " screen did not end";
    // The exit code alone is not enough: a filter that matches no test also exits with 0. A test
    // that skips itself in the child fails here too, since it counts as 0 passed.
    const bool passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                        output.contains(QStringLiteral("[  PASSED  ] 1 test"));
    EXPECT_TRUE(passed) << output.toStdString();
    return false;
}

QByteArray readAll(const QString &path)
{
    // A file that cannot be opened gives a recorded failure and an empty array.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read " << path.toStdString();
    return f.readAll();
}

void writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // A short write counts as a failure as well; after a failed open nothing is written.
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
    // Starts as a null rectangle, which a union ignores. Matches at (2,3) and (5,4) give x 2, y 3,
    // 4 wide and 2 high.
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
    // For n = 7 the red part is 37 and the name photo07.jpg; for n = 250 red wraps to 80, so it
    // stays below 230.
    image.fill(colour.isValid() ? colour : QColor(30 + n % 200, 90, 160));
    if (!colour.isValid()) {
        QPainter painter(&image);
        painter.drawText(image.rect(), Qt::AlignCenter, QString::number(n));
    }
    const QString path = folder + QStringLiteral("/photo%1.jpg").arg(n, 2, 10, QLatin1Char('0'));
    EXPECT_TRUE(image.save(path, "JPEG", 95));
    return path;
}

// done() is asked once more after the loop, so it must bear repeated calls and keep its answer.
bool WaitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

bool RunUntil(const std::function<bool()> &done, int ms)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    // Timer and limit both belong to the local loop, so neither can fire into it after the return.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(20);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

void RunFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The first shot comes after the first 10 ms tick, and the end is checked before each shot. If
// running() is false by then, both counts stay 0, so a caller should look at Shots as well as
// Failed.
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
