// Small helpers shared by the tests: a scratch folder per test and whole-file reads and writes.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace vtl::test {

// A fixture with a fresh scratch folder that is removed after the test.
class TempDirTest : public ::testing::Test
{
protected:
    void SetUp() override;
    // Absolute path of name inside the scratch folder.
    QString path(const QString &name) const;
    // True when the (offscreen) screen is screen pixels large and the test goes on here. Otherwise the
    // running test is run again in a child process whose screen has that size, its result checked, and
    // false returned: the caller returns at once.
    bool RunsOnScreenOfSize(QSize screen);

    QTemporaryDir tempDir;
};

QByteArray readAll(const QString &path);
void writeAll(const QString &path, const QByteArray &data);

// A w x h frame picture: blue with a red top-left quarter, so turns and flips show.
QImage Picture(int w, int h);

// A w x h picture filled with one colour, to draw on.
QImage FilledImage(int w, int h, QRgb colour = qRgb(255, 255, 255));
// The smallest rectangle holding every pixel that matches; empty when none does.
QRect PixelBounds(const QImage &image, const std::function<bool(QRgb)> &match);
// The same for every pixel that is not the background colour.
QRect InkBounds(const QImage &image, QRgb background = qRgb(255, 255, 255));

// A JPEG "photoNN.jpg" in folder. Without a colour it is shaded by n and shows its number.
QString MakeJpeg(const QString &folder, int n, QSize size = {640, 480}, QColor colour = QColor());

// How long a test waits for something that is to happen: room for a machine many times busier than it
// has cores. A passing test never waits this long; a wait that runs out means the thing never came.
// Waits that let time pass to see that something does not happen keep their own short bounds.
inline constexpr int ConditionWaitMs = 60000;

// Runs the event loop until done() holds or ms have passed; gives done()'s last answer.
[[nodiscard]] bool WaitFor(const std::function<bool()> &done, int ms = ConditionWaitMs);

// Runs a real event loop (one that waits, so idle work runs) until done() holds or ms have passed;
// gives done()'s last answer.
[[nodiscard]] bool RunUntil(const std::function<bool()> &done, int ms = ConditionWaitMs);

// Runs a real event loop (one that waits, so idle work runs) for ms: for a test that lets time pass
// and then checks that something did not happen, or that there was nothing to wait on.
void RunFor(int ms);

// Pictures checked while something runs: while running() holds, up to most times or for ms, the event
// loop waits a little and shows() grabs a picture and says whether it shows what it should.
struct TShotTally
{
    int Shots = 0;
    int Failed = 0;
};
TShotTally TallyShotsWhile(const std::function<bool()> &running, const std::function<bool()> &shows, int most,
                           int ms = 10000);

} // namespace vtl::test
