/*
 * Gives each test its own X display, window manager, home folder and, on request, sound server,
 * then runs programs there, works them with keys and mouse, and judges them by the pixels on the
 * screen. SetUp starts the display before the window manager, because ProgramEnvironment hands the
 * display's name to what is started later. TJourneyProcess wraps the long-running children, while
 * RunTool runs a short command and waits for its end. Windows and input go through xdotool, but
 * grabs come straight from an xcb connection. Waits for a condition poll through WaitUntil, and
 * TearDown stops the programs before the servers they use.
 */
#include "JourneySupport.h"

#include "model/MainSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <xcb/xcb.h>

namespace vtl::journey {

namespace {

// How long the servers get to come up.
constexpr int ServerStartMs = 15000;

// The last part of the path, which stays the same when VTL_JOURNEY_PROGRAMS moves the programs
// elsewhere. It labels the process in ProgramOutputs.
QString ProgramName(TJourneyProgram program)
{
    return QFileInfo(JourneyProgramPath(program)).fileName();
}

// The test's own name, usable as a folder name.
QString CurrentTestName()
{
    // GoogleTest has no current test outside a running one, hence the fixed name as a fallback.
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info)
        return QStringLiteral("journey");
    QString name = QString::fromUtf8(info->test_suite_name()) + u'.' + QString::fromUtf8(info->name());
    // Parameterised tests carry slashes in their names, which would make nested folders:
    // "Sizes/Show.Plays/0" becomes "Sizes_Show.Plays_0".
    return name.replace(u'/', u'_');
}

// Keeps the pixel loops inside the image, as they index scan lines without further checks. When
// nothing overlaps, the result is a null rectangle whose bottom and right lie one before its top
// and left, so the loops do not run.
QRect Clipped(const QImage &image, const QRect &area)
{
    return area.intersected(image.rect());
}

} // namespace

QString JourneyProgramPath(TJourneyProgram program)
{
    QString path;
    switch (program) {
    case TJourneyProgram::Vantelo:
        path = QStringLiteral(VANTELO_PROGRAM);
        break;
    case TJourneyProgram::VanteloViewer:
        path = QStringLiteral(VANTELO_VIEWER_PROGRAM);
        break;
    case TJourneyProgram::VanteloDemo:
        path = QStringLiteral(VANTELO_DEMO_PROGRAM);
        break;
    }
    // The variable names another build tree to test. Only the file name of the built-in path is
    // kept: for a program called abc the result is src/programs/abc/abc below that tree.
    const QString other = qEnvironmentVariable("VTL_JOURNEY_PROGRAMS");
    if (other.isEmpty())
        return path;
    const QString name = QFileInfo(path).fileName();
    return QDir(other).filePath(QStringLiteral("src/programs/%1/%1").arg(name));
}

// ---- TJourneyProcess ----

TJourneyProcess::TJourneyProcess(QString name, const QString &program, const QStringList &arguments,
                                 const QProcessEnvironment &environment, const QString &workingFolder)
    : FName(std::move(name))
{
    // Environment, channel mode and working folder only count for a child started afterwards, so
    // they come before start().
    FProcess.setProcessEnvironment(environment);
    // Errors and normal output arrive as one stream, so Output() holds both. A reader that looks
    // for one line, as TryStartDisplay does, has to expect other messages around it.
    FProcess.setProcessChannelMode(QProcess::MergedChannels);
    if (!workingFolder.isEmpty())
        FProcess.setWorkingDirectory(workingFolder);
    FProcess.start(program, arguments);
    // Blocks for up to 10 seconds. A failed start is not thrown but kept as text in FOutput, where
    // ProgramOutputs finds it; callers have to ask Started().
    FStarted = FProcess.waitForStarted(10000);
    if (!FStarted)
        FOutput += "could not start " + program.toUtf8() + ": " + FProcess.errorString().toUtf8();
}

// Because of this, resetting the owning pointer is enough to end the child.
TJourneyProcess::~TJourneyProcess()
{
    Stop();
}

// Reading takes the bytes out of QProcess, so they are appended here and FOutput holds the whole
// output since the start.
void TJourneyProcess::Collect()
{
    if (FStarted)
        FOutput += FProcess.readAll();
}

// Each call also gathers new output, so polling for the end of a program keeps its messages up to
// date. A process that could not be started counts as not running.
bool TJourneyProcess::Running()
{
    if (!FStarted)
        return false;
    // A finished child is only noticed when Qt looks at it.
    FProcess.waitForFinished(0);
    Collect();
    return FProcess.state() != QProcess::NotRunning;
}

int TJourneyProcess::ExitCode()
{
    // Running() has to come first, since it makes Qt notice the end and fill in the exit status.
    // -1 stands for a program that still runs or was ended by a signal; a normal exit on Linux
    // gives 0 to 255, so the two cannot be confused.
    if (Running() || FProcess.exitStatus() != QProcess::NormalExit)
        return -1;
    return FProcess.exitCode();
}

bool TJourneyProcess::Crashed()
{
    // Qt also reports a child killed by a signal as CrashExit, which includes the signals of
    // Stop() when the child does not handle them. Ask this before stopping the program.
    return !Running() && FStarted && FProcess.exitStatus() == QProcess::CrashExit;
}

QString TJourneyProcess::Output()
{
    Collect();
    // The whole output is decoded again at each call, so a character whose bytes arrived in two
    // reads comes out right once both are there.
    return QString::fromLocal8Bit(FOutput);
}

bool TJourneyProcess::WaitForExit(int ms)
{
    // True at once when the program has already ended or was never started.
    return WaitUntil([this] { return !Running(); }, ms, 50);
}

void TJourneyProcess::Stop()
{
    // Makes a second call harmless: the destructor runs this again after TearDown has stopped the
    // programs.
    if (!Running())
        return;
    // The child gets 3 seconds to end by itself after the polite signal and is then killed, so
    // stopping takes about 8 seconds at worst. The last Collect() picks up what it wrote while
    // ending.
    FProcess.terminate();
    if (!FProcess.waitForFinished(3000)) {
        FProcess.kill();
        FProcess.waitForFinished(5000);
    }
    Collect();
}

// ---- Pixels ----

bool NearColour(QRgb pixel, const QColor &colour, int tolerance)
{
    // Each channel is compared alone and the limit is included. For the colour 200,40,40 and a
    // tolerance of 45, the pixel 230,80,60 matches (30, 40 and 20 off), while 250,40,40 does not
    // (50 off). Alpha plays no part.
    return std::abs(qRed(pixel) - colour.red()) <= tolerance &&
           std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

int CountPixels(const QImage &image, const QRect &area, const std::function<bool(QRgb)> &match)
{
    if (image.isNull())
        return 0;
    // Both formats hold one QRgb in 32 bits per pixel, which the cast below relies on; others are
    // converted first. An ARGB32 image is passed on as it is, so match may see alpha values other
    // than 255.
    const QImage rgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                           ? image
                           : image.convertToFormat(QImage::Format_RGB32);
    const QRect r = Clipped(rgb, area);
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            if (match(line[x]))
                ++count;
    }
    return count;
}

int CountColour(const QImage &image, const QRect &area, const QColor &colour, int tolerance)
{
    if (image.isNull())
        return 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRect r = Clipped(rgb, area);
    // The channels are read once and compared in place, which spares a call through std::function
    // for each pixel. ShownPhoto may run this over a large area once per photo.
    const int red = colour.red();
    const int green = colour.green();
    const int blue = colour.blue();
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb pixel = line[x];
            // The comparison counts as 1 or 0, so it can be added without a branch.
            count += std::abs(qRed(pixel) - red) <= tolerance &&
                     std::abs(qGreen(pixel) - green) <= tolerance &&
                     std::abs(qBlue(pixel) - blue) <= tolerance;
        }
    }
    return count;
}

QRect ColourBounds(const QImage &image, const QRect &area, const QColor &colour, int tolerance)
{
    if (image.isNull())
        return {};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRect r = Clipped(rgb, area);
    // Starts as a null rectangle, which a union ignores, so the first match sets the bounds.
    // Matches at (10,20) and (14,22) give x 10, y 20, width 5, height 3. The position is that in
    // the image, not in the area; a single stray pixel stretches the result, and no match leaves
    // it null.
    QRect bounds;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            if (NearColour(line[x], colour, tolerance))
                bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

namespace {

// Calls changed(x, y) for every pixel of the area (clipped to a) that differs between a and b by more
// than tolerance in a channel; the area as clipped, empty when the grabs do not compare.
QRect ForEachChange(const QImage &a, const QImage &b, const QRect &area, int tolerance,
                    const std::function<void(int, int)> &changed)
{
    if (a.isNull() || b.isNull() || a.size() != b.size())
        return {};
    const QImage ra = a.convertToFormat(QImage::Format_RGB32);
    const QImage rb = b.convertToFormat(QImage::Format_RGB32);
    // The sizes are equal at this point, so clipping to one image keeps the scan lines of both in
    // range.
    const QRect r = Clipped(ra, area);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto *la = reinterpret_cast<const QRgb *>(ra.constScanLine(y));
        const auto *lb = reinterpret_cast<const QRgb *>(rb.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            if (!NearColour(la[x], QColor(lb[x]), tolerance))
                changed(x, y);
    }
    return r;
}

} // namespace

double ChangedShare(const QImage &a, const QImage &b, const QRect &area, int tolerance)
{
    // Grabs that cannot be compared count as wholly changed, so a failed grab never passes for a
    // still screen. The test is needed here as well, because ForEachChange returns the same empty
    // area for this case and for an area outside the image.
    if (a.isNull() || b.isNull() || a.size() != b.size())
        return 1.0;
    qint64 changed = 0;
    const QRect r = ForEachChange(a, b, area, tolerance, [&](int, int) { ++changed; });
    if (r.isEmpty())
        return 0.0;
    // 100 changed pixels in an area of 100 x 50 give 100 / 5000 = 0.02. The area is the clipped
    // one, so parts off the screen do not dilute the share.
    return double(changed) / (double(r.width()) * double(r.height()));
}

QRect ChangedBounds(const QImage &a, const QImage &b, const QRect &area, int tolerance)
{
    // Stays null both when nothing changed and when the grabs cannot be compared; ChangedShare
    // tells the two apart.
    QRect bounds;
    ForEachChange(a, b, area, tolerance, [&](int x, int y) { bounds |= QRect(x, y, 1, 1); });
    return bounds;
}

QColor MeanColour(const QImage &image, const QRect &area)
{
    if (image.isNull())
        return {};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRect r = Clipped(rgb, area);
    if (r.isEmpty())
        return {};
    // The sums need 64 bits: a white picture of 4096 x 2160 adds up to 2256076800 per channel,
    // more than a 32-bit int holds.
    qint64 red = 0;
    qint64 green = 0;
    qint64 blue = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            red += qRed(line[x]);
            green += qGreen(line[x]);
            blue += qBlue(line[x]);
        }
    }
    const qint64 n = qint64(r.width()) * r.height();
    // Whole-number division rounds down, so a mean can lie up to one below the exact value. An
    // image or area without pixels has already returned an invalid colour.
    return QColor(int(red / n), int(green / n), int(blue / n));
}

std::string ColourText(const QColor &colour)
{
    // The invalid colour that MeanColour returns for an empty area reads "0,0,0" here, the same as
    // black.
    return QStringLiteral("%1,%2,%3").arg(colour.red()).arg(colour.green()).arg(colour.blue()).toStdString();
}

// ---- The fixture ----

void JourneyTest::SetUp()
{
    FClock.start();
    ASSERT_TRUE(FScratch.isValid());
    // The grabs stay below the test program's own home (the build tree), one folder per journey.
    FGrabFolder = QDir::homePath() + QStringLiteral("/journey-grabs/") + CurrentTestName();
    // Grabs are numbered anew in each run, so those of an earlier run would mix with the new ones.
    QDir(FGrabFolder).removeRecursively();
    QDir().mkpath(FGrabFolder);
    // Path() creates only the folder above the one it names, hence the mkpath for each folder
    // itself. ProgramEnvironment points the XDG variables at these folders.
    for (const QString &folder :
         {QStringLiteral("home/config/vantelo"), QStringLiteral("home/data"), QStringLiteral("home/cache"),
          QStringLiteral("home/Documents"), QStringLiteral("runtime")})
        ASSERT_TRUE(QDir().mkpath(Path(folder)));
    // The XDG rules want the runtime folder open to its owner alone, and programs may complain
    // about or refuse one that is not.
    QFile::setPermissions(Path(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The settings have to be on disk before the first program reads them.
    WriteDefaultSettings();
    ASSERT_TRUE(StartDisplay()) << ProgramOutputs();
    ASSERT_TRUE(StartWindowManager()) << ProgramOutputs();
}

// GoogleTest calls this even when an ASSERT ended SetUp early, so the display, the window manager
// and the connection may be missing. Resetting an empty pointer does nothing, and the connection
// is checked before use.
void JourneyTest::TearDown()
{
    if (HasFailure()) {
        // Taken before anything is stopped, while the screen still shows the state in which the
        // test failed.
        const QImage last = GrabScreen();
        if (!last.isNull())
            KeepGrab(last, QStringLiteral("at-the-end"));
        std::cout << "Journey grabs: " << FGrabFolder.toStdString() << "\n" << ProgramOutputs() << std::endl;
    }
    // The programs' own logs stay with the grabs.
    const QString logs = Path(QStringLiteral("home/data/vantelo/Logs"));
    QDir().mkpath(FGrabFolder + QStringLiteral("/logs"));
    for (const QString &log : QDir(logs).entryList(QDir::Files))
        QFile::copy(logs + u'/' + log, FGrabFolder + QStringLiteral("/logs/") + log);
    // The programs first, then what they ran on.
    for (auto it = FPrograms.rbegin(); it != FPrograms.rend(); ++it)
        (*it)->Stop();
    FPrograms.clear();
    FSoundServer.reset();
    FWindowManager.reset();
    // Our own connection is closed while its server still runs; only then is the display taken
    // away.
    if (FConnection)
        xcb_disconnect(FConnection);
    FConnection = nullptr;
    FDisplayServer.reset();
    std::cout << "Journey time: " << Elapsed() << " s" << std::endl;
    RecordProperty("journey_seconds", QString::number(Elapsed(), 'f', 1).toStdString());
}

// Makes the parent folder as a side effect, so the caller can write the file straight away. For
// "home/Documents/a/b.vtl" the folder a exists afterwards, but b.vtl does not.
QString JourneyTest::Path(const QString &name) const
{
    const QString file = FScratch.filePath(name);
    QDir().mkpath(QFileInfo(file).absolutePath());
    return file;
}

QString JourneyTest::Home() const
{
    return Path(QStringLiteral("home"));
}

QString JourneyTest::RegistryFile() const
{
    // Has to agree with XDG_CONFIG_HOME in ProgramEnvironment, which is home/config; otherwise the
    // programs would look for their settings elsewhere.
    return Path(QStringLiteral("home/config/vantelo/registry.ini"));
}

void JourneyTest::WriteDefaultSettings()
{
    // The boxes a first start shows (the welcome window, the tip of the day) stay away, as they do
    // for a user who switched them off.
    WriteSetting(QStringLiteral("DisplayStartUpDialog"), QStringLiteral("False"));
    WriteSetting(QStringLiteral("ShowTipOfTheDay"), QStringLiteral("False"));
}

void JourneyTest::WriteUsageTipsOff()
{
    WriteSetting(QStringLiteral("Version"), TMainSettings::VersionText());
    // Tips count from 0 to UsageTipCount - 1, and each has its own entry, from "Warning_0_Visible"
    // on, in a section below the main settings key.
    for (int tip = 0; tip < UsageTipCount; ++tip)
        WriteSetting(QStringLiteral("Warning_%1_Visible").arg(tip), QStringLiteral("False"),
                     VanteloSettingsKey + QStringLiteral("\\Warning"));
}

void JourneyTest::WriteSetting(const QString &name, const QString &value, const QString &key)
{
    // FSettings remembers what the test has set so far, and the file is written anew from it each
    // time. Setting a name twice keeps the last value. What a program has saved in the file itself
    // is lost, so settings belong before the program's start.
    FSettings[key][name] = value;
    QString text;
    for (auto section = FSettings.cbegin(); section != FSettings.cend(); ++section) {
        // A section becomes "[key]", its "name=value" lines and an empty line. Nothing is escaped,
        // so names and values must not contain line breaks.
        text += u'[' + section.key() + QStringLiteral("]\n");
        for (auto entry = section->cbegin(); entry != section->cend(); ++entry)
            text += entry.key() + u'=' + entry.value() + u'\n';
        text += u'\n';
    }
    QFile file(RegistryFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

// One attempt at a display. On failure it says why and leaves the half-made state for StartDisplay
// to clear. The depth of 24 bits asked for below is what GrabScreen expects when it reads pixels.
bool JourneyTest::TryStartDisplay(std::string &why)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        why = "Xvfb is not installed (scripts/install-deps)";
        return false;
    }
    // Xvfb takes a free display number and writes it to the descriptor given: its standard output.
    FDisplayServer = std::make_unique<TJourneyProcess>(
        QStringLiteral("Xvfb"), xvfb,
        QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"),
                    QStringLiteral("%1x%2x24").arg(ScreenSize.width()).arg(ScreenSize.height()),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp")},
        QProcessEnvironment::systemEnvironment(), FScratch.path());
    if (!FDisplayServer->Started()) {
        why = "Xvfb did not start";
        return false;
    }
    QString number;
    const bool told = WaitUntil(
        [&] {
            // Looks for a line of digits alone, as warnings may stand around it: a line "99" makes
            // the display ":99".
            const QRegularExpressionMatch line =
                QRegularExpression(QStringLiteral("^(\\d+)\\s*$"), QRegularExpression::MultilineOption)
                    .match(FDisplayServer->Output());
            if (line.hasMatch())
                number = line.captured(1);
            // Also ends the wait when the server has gone, so a lost display number costs a moment
            // rather than the full 15 seconds. The number is then still empty, which the check
            // below turns into a failure.
            return !number.isEmpty() || !FDisplayServer->Running();
        },
        ServerStartMs, 20);
    if (!told || number.isEmpty()) {
        why = "Xvfb did not say its display";
        return false;
    }
    // Set before the first RunTool, which passes it on as DISPLAY through ProgramEnvironment.
    FDisplay = u':' + number;
    // The display answers once a tool can read its root window.
    if (!WaitUntil(
            [&] { return RunTool(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")}) == 0; },
            ServerStartMs)) {
        why = "the display " + FDisplay.toStdString() + " did not answer";
        return false;
    }
    // xcb_connect returns an object even when it fails, so the error has to be asked for
    // separately. Such a connection must still be given to xcb_disconnect, which StartDisplay
    // does.
    FConnection = xcb_connect(FDisplay.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(FConnection) != 0) {
        why = "cannot read the screen of " + FDisplay.toStdString();
        return false;
    }
    return true;
}

bool JourneyTest::StartDisplay()
{
    // Servers starting at the same moment (journeys run side by side) can meet on one display number:
    // the one that loses ends or does not answer, and a new server takes another number.
    std::string why;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (TryStartDisplay(why))
            return true;
        // Each attempt has to start from nothing: connection, server and name of the failed one
        // are dropped before the next server is made.
        if (FConnection)
            xcb_disconnect(FConnection);
        FConnection = nullptr;
        FDisplayServer.reset();
        FDisplay.clear();
    }
    // Reported only after the last attempt, with that attempt's reason, so a display number lost
    // once does not fail the test.
    ADD_FAILURE() << why;
    return false;
}

bool JourneyTest::StartWindowManager()
{
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty()) {
        ADD_FAILURE() << "openbox is not installed (scripts/install-deps)";
        return false;
    }
    // Needs FDisplay, which reaches openbox through ProgramEnvironment. Without a window manager,
    // ActivateWindow would have nobody to carry out its request, and keys meant for a certain
    // window could not be sent.
    FWindowManager = std::make_unique<TJourneyProcess>(QStringLiteral("openbox"), openbox,
                                                       QStringList{QStringLiteral("--sm-disable")},
                                                       ProgramEnvironment(), FScratch.path());
    if (!FWindowManager->Started())
        return false;
    // It manages the screen once the root window names its check window.
    const bool managing = WaitUntil(
        [&] {
            // xprop can end with 0 although the property is not there, so its text is checked as
            // well.
            QString out;
            return RunTool(QStringLiteral("xprop"),
                           {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")},
                           &out) == 0 &&
                   out.contains(QStringLiteral("window id"));
        },
        ServerStartMs);
    if (!managing)
        ADD_FAILURE() << "openbox did not take the screen";
    return managing;
}

// SetUp does not call this; a test that needs sound does so before it starts its programs. The
// server's address is part of their environment, so a program already running would not learn of
// it.
bool JourneyTest::StartSoundServer()
{
    const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (pulseaudio.isEmpty()) {
        ADD_FAILURE() << "pulseaudio is not installed (scripts/install-deps)";
        return false;
    }
    QDir().mkpath(Path(QStringLiteral("pulse/runtime")));
    QFile::setPermissions(Path(QStringLiteral("pulse/runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    FSoundSocket = Path(QStringLiteral("pulse/runtime/native"));
    // A home and runtime folder of its own keep this server apart from one the user may be
    // running.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), Path(QStringLiteral("pulse")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Path(QStringLiteral("pulse/runtime")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("pulse/config")));
    env.remove(QStringLiteral("PULSE_SERVER"));
    // "-n" skips the usual start script, so only the modules named here are loaded. The idle time
    // of -1 keeps the server up while no client is connected, and auth-anonymous lets clients in
    // without the cookie, which they would look for in a different home.
    FSoundServer = std::make_unique<TJourneyProcess>(
        QStringLiteral("pulseaudio"), pulseaudio,
        QStringList{QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                    QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                    QStringLiteral("--disallow-exit"), QStringLiteral("-L"),
                    QStringLiteral("module-null-sink"), QStringLiteral("-L"),
                    QStringLiteral("module-native-protocol-unix socket=") + FSoundSocket +
                        QStringLiteral(" auth-anonymous=1")},
        env, FScratch.path());
    if (!FSoundServer->Started())
        return false;
    // Has to be set before the poll below: pactl gets its environment from ProgramEnvironment,
    // which would otherwise send it to the socket nobody serves.
    FSoundDevice = TSoundDevice::NullOutput;
    const bool up = WaitUntil(
        [&] {
            return !FSoundServer->Running() ||
                   Pactl({QStringLiteral("info")}).contains(QStringLiteral("null"));
        },
        ServerStartMs);
    // The wait also ends when the server dies, so its state is asked once more before it counts as
    // up.
    if (!up || !FSoundServer->Running()) {
        ADD_FAILURE() << "the sound server did not start: " << FSoundServer->Output().toStdString();
        return false;
    }
    return true;
}

QString JourneyTest::Pactl(const QStringList &arguments)
{
    QString out;
    // The exit code is dropped, so after a failure the text is an error message, not empty.
    // Callers should look for the text they expect.
    RunTool(QStringLiteral("pactl"), arguments, &out);
    return out;
}

QProcessEnvironment JourneyTest::ProgramEnvironment() const
{
    // Reads FDisplay and FSoundDevice at the time of the call. A copy kept from before
    // StartSoundServer still names the socket without a server.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = FScratch.filePath(QStringLiteral("home"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), FScratch.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("TMPDIR"), FScratch.filePath(QStringLiteral("tmp")));
    QDir().mkpath(FScratch.filePath(QStringLiteral("tmp")));
    env.insert(QStringLiteral("DISPLAY"), FDisplay);
    // The programs draw on the journey's display, whatever the test program itself uses.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // These would lead the programs to the desktop session in which the tests were started.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.remove(QStringLiteral("SESSION_MANAGER"));
    // With the null output the sound goes to the journey's server; without, a socket that nobody
    // serves (so no server of the machine or the user is found, and none is started).
    env.insert(QStringLiteral("PULSE_SERVER"),
               FSoundDevice == TSoundDevice::NullOutput
                   ? QStringLiteral("unix:") + FSoundSocket
                   : QStringLiteral("unix:") + FScratch.filePath(QStringLiteral("runtime/no-sound-server")));
    // Leaks of the platform libraries at exit are not the journeys' subject; an exit code from the
    // leak check would hide whether the program ended as it should.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    return env;
}

qint64 JourneyTest::CloseWithAltF4(TJourneyProcess &program, const QString &window, int ms)
{
    QElapsedTimer asked;
    // The clock starts before the key press, so the time includes finding the focus and sending
    // the key, and it is only as fine as the 50 ms poll of WaitForExit. -1 means that the key
    // could not be sent or that the program was still there after ms.
    asked.start();
    if (!Key(QStringLiteral("alt+F4"), window))
        return -1;
    return program.WaitForExit(ms) ? asked.elapsed() : -1;
}

TJourneyProcess &JourneyTest::StartProgram(TJourneyProgram program, const QStringList &arguments)
{
    return StartProgram(program, arguments, ProgramEnvironment());
}

TJourneyProcess &JourneyTest::StartProgram(TJourneyProgram program, const QStringList &arguments,
                                           const QProcessEnvironment &environment)
{
    // The list holds pointers, so the reference returned stays valid when more programs are added,
    // until TearDown clears the list. Whether the start worked is left for the caller to ask.
    FPrograms.push_back(std::make_unique<TJourneyProcess>(ProgramName(program), JourneyProgramPath(program),
                                                          arguments, environment, FScratch.path()));
    return *FPrograms.back();
}

QProcessEnvironment JourneyTest::HeldMediaBackendEnvironment()
{
    // GStreamer scans its plugins in a helper process when it first starts for a user; this helper
    // answers nothing until the program that started it has gone.
    const QString scanner = FScratch.filePath(QStringLiteral("held-plugin-scanner"));
    QFile script(scanner);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // "kill -0" sends no signal and only asks whether the parent still exists. The script checks
    // this every 0.2 seconds, so it ends shortly after the program and is not left behind.
    script.write("#!/bin/sh\nwhile kill -0 \"$PPID\" 2>/dev/null; do sleep 0.2; done\n");
    // Linux refuses to run a file that is still open for writing, and closing also writes out what
    // is buffered.
    script.close();
    EXPECT_TRUE(
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QProcessEnvironment environment = ProgramEnvironment();
    // GStreamer asks for the name with the version first, so both are set; otherwise one inherited
    // from outside could win.
    environment.insert(QStringLiteral("GST_PLUGIN_SCANNER"), scanner);
    environment.insert(QStringLiteral("GST_PLUGIN_SCANNER_1_0"), scanner);
    return environment;
}

bool JourneyTest::MakeMovingClip(const QString &file, const char *size, int seconds)
{
    QString made;
    // The pattern moves at 25 pictures a second, so 4 seconds make 100 pictures. size is ffmpeg's
    // text such as "640x360"; both numbers must be even for yuv420p. "-y" replaces an existing
    // file instead of asking, and "-v error" keeps the failure message short.
    const int result = RunTool(QStringLiteral("ffmpeg"),
                               {"-v", "error", "-y", "-f", "lavfi", "-i",
                                QStringLiteral("testsrc2=s=%1:r=25").arg(QString::fromLatin1(size)), "-t",
                                QString::number(seconds), "-c:v", "libx264", "-preset", "ultrafast",
                                "-pix_fmt", "yuv420p", file},
                               &made, 60000);
    EXPECT_EQ(result, 0) << made.toStdString();
    return result == 0;
}

TJourneyProcess &JourneyTest::StartProgramBehindMount(TJourneyProgram program, const QStringList &arguments,
                                                      const TStalledReads &reads)
{
    QProcessEnvironment environment = ProgramEnvironment();
    // The library is loaded into the program ahead of its others and takes its orders from the
    // variables below. They are set in this copy of the environment only, so programs started
    // otherwise read files as usual.
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(STALLING_READS_LIBRARY));
    environment.insert(QStringLiteral("VTL_STALLED_FILE"), reads.File);
    environment.insert(QStringLiteral("VTL_STALL_REPORT"), reads.Report);
    if (reads.WorkersOnly)
        environment.insert(QStringLiteral("VTL_STALL_WORKERS"), QStringLiteral("1"));
    // A negative ReadMs leaves the variable out.
    if (reads.ReadMs >= 0)
        environment.insert(QStringLiteral("VTL_STALL_MS"), QString::number(reads.ReadMs));
    // The preloaded library comes before the sanitizer's runtime (where the programs have one).
    const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
    // Adds to the options rather than replacing them, with a colon between: "detect_leaks=0"
    // becomes "detect_leaks=0:verify_asan_link_order=0".
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       sanitizer + (sanitizer.isEmpty() ? "" : ":") + "verify_asan_link_order=0");
    FPrograms.push_back(std::make_unique<TJourneyProcess>(ProgramName(program), JourneyProgramPath(program),
                                                          arguments, environment, FScratch.path()));
    return *FPrograms.back();
}

QString JourneyTest::StartEditorOn(const QString &project, const QString &title, TJourneyProcess *&editor)
{
    // editor is set before anything can fail, so the caller can read the program's output even
    // when the window returned is empty.
    editor = &StartProgram(TJourneyProgram::Vantelo, {project});
    if (!editor->Started())
        return {};
    // The title is part of a regular expression, so it is escaped: the brackets in "Trip (2)"
    // would otherwise form a group and not match themselves.
    const QString window =
        WaitForWindow(QStringLiteral("^DVD Vantelo - ") + QRegularExpression::escape(title), ProgramWindowMs);
    if (!window.isEmpty() && WaitForStillScreen(WindowGeometry(window), 1000, ProgramWindowMs).isNull())
        return {};
    return window;
}

TJourneyProcess &JourneyTest::StartTool(const QString &program, const QStringList &arguments)
{
    // An unknown tool is still passed on by its plain name, so the failed start is recorded with
    // that name. Unlike RunTool this does not wait: the tool runs beside the test and is stopped
    // in TearDown.
    const QString found = QStandardPaths::findExecutable(program);
    FPrograms.push_back(std::make_unique<TJourneyProcess>(QFileInfo(program).fileName(),
                                                          found.isEmpty() ? program : found, arguments,
                                                          ProgramEnvironment(), FScratch.path()));
    return *FPrograms.back();
}

// Blocks until the tool has ended or ms have passed. -1 covers a tool that did not start, took too
// long or crashed; output then holds Qt's error text in the first two cases and the tool's own in
// the last.
int JourneyTest::RunTool(const QString &program, const QStringList &arguments, QString *output, int ms)
{
    QProcess tool;
    tool.setProcessEnvironment(ProgramEnvironment());
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    if (!tool.waitForStarted(10000) || !tool.waitForFinished(ms)) {
        if (output)
            *output = tool.errorString();
        // A tool that ran out of time is killed and waited for, so no child is still running when
        // the QProcess is destroyed.
        tool.kill();
        tool.waitForFinished(5000);
        return -1;
    }
    if (output)
        *output = QString::fromLocal8Bit(tool.readAll());
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

// ---- xdotool ----

QStringList JourneyTest::FindWindows(const QString &titlePattern)
{
    QString out;
    // xdotool also ends with an error when no window matches, so an empty list means either. The
    // pattern is a regular expression that may match any part of a title; callers who want the
    // whole title add ^ and $.
    if (RunTool(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                 titlePattern},
                &out) != 0)
        return {};
    return out.split(u'\n', Qt::SkipEmptyParts);
}

QString JourneyTest::WaitForWindow(const QString &titlePattern, int ms)
{
    QString window;
    (void)WaitUntil(
        [&] {
            const QStringList found = FindWindows(titlePattern);
            // The first of several matches is taken. The value is set anew at each poll, so it is
            // empty after a time-out.
            window = found.isEmpty() ? QString() : found.constFirst().trimmed();
            return !window.isEmpty();
        },
        ms, 200);
    return window;
}

QString JourneyTest::WaitForWindow(const QString &titlePattern, int ms, const QList<TBoxAnswer> &answers)
{
    QString window;
    (void)WaitUntil(
        [&] {
            // The answers are tried at each poll, before the window itself is looked for, since a
            // box in front may be what holds it back. A box still open at the next poll gets its
            // keys again, so they should be keys that close it.
            for (const TBoxAnswer &answer : answers) {
                const QStringList boxes = FindWindows(answer.TitlePattern);
                if (!boxes.isEmpty())
                    Key(answer.Keys, boxes.constFirst().trimmed());
            }
            const QStringList found = FindWindows(titlePattern);
            window = found.isEmpty() ? QString() : found.constFirst().trimmed();
            return !window.isEmpty();
        },
        ms, 200);
    return window;
}

QString JourneyTest::WindowTitle(const QString &window)
{
    QString out;
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window}, &out);
    return out.trimmed();
}

QRect JourneyTest::WindowGeometry(const QString &window)
{
    QString out;
    if (RunTool(QStringLiteral("xdotool"),
                {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}, &out) != 0)
        return {};
    QMap<QString, int> values;
    for (const QString &line : out.split(u'\n', Qt::SkipEmptyParts)) {
        // The output has lines such as "X=10" and "WIDTH=800". Lines without a name before the
        // equals sign are passed over, and a missing value reads as 0, so output without a size
        // gives an empty rectangle.
        const int eq = line.indexOf(u'=');
        if (eq > 0)
            values[line.left(eq)] = line.mid(eq + 1).toInt();
    }
    return QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                 values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
}

QPoint JourneyTest::WindowPoint(const QString &window, QPoint offset)
{
    const QRect geometry = WindowGeometry(window);
    if (geometry.isEmpty())
        return {};
    // A negative offset counts from the right or bottom edge. QRect::right() is the last pixel
    // inside, hence the + 1: for a window at x 100 with width 800, right() is 899, and an offset
    // of -10 gives 890.
    return QPoint(offset.x() >= 0 ? geometry.left() + offset.x() : geometry.right() + 1 + offset.x(),
                  offset.y() >= 0 ? geometry.top() + offset.y() : geometry.bottom() + 1 + offset.y());
}

bool JourneyTest::ClickInWindow(const QString &window, QPoint offset, int button)
{
    const QPoint at = WindowPoint(window, offset);
    // The null point, 0,0, is how WindowPoint reports a window without geometry. The position is
    // read at each click, so a window that has moved is still hit.
    return !at.isNull() && Click(at, button);
}

bool JourneyTest::AnswerWindow(const QString &titlePattern, const QString &keys, int ms)
{
    const QString window = WaitForWindow(titlePattern, ms);
    return !window.isEmpty() && ActivateWindow(window) && Key(keys, window);
}

bool JourneyTest::ActivateWindow(const QString &window)
{
    // "--sync" waits until the window is active, so keys sent next do not reach the window that
    // had the focus before.
    return RunTool(QStringLiteral("xdotool"),
                   {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window}) == 0;
}

bool JourneyTest::Key(const QString &keys, const QString &window)
{
    // Keys go to the focused window as typed ones: a window given gets the focus first (events sent
    // to a window that has none are not what a user makes).
    if (!window.isEmpty() && !ActivateWindow(window))
        return false;
    return RunTool(QStringLiteral("xdotool"),
                   {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys}) == 0;
}

bool JourneyTest::TypeText(const QString &text)
{
    // Goes to whatever has the focus. With 20 ms per key, 100 characters take about 2 seconds,
    // which count against the time limit of RunTool.
    return RunTool(QStringLiteral("xdotool"),
                   {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text}) == 0;
}

bool JourneyTest::MouseMove(QPoint at)
{
    // Not "--sync": that waits for a movement, and there is none when the pointer is already there.
    if (RunTool(QStringLiteral("xdotool"),
                {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}) != 0)
        return false;
    // The space at the end matters: without it, "y:3" would also match a pointer at y 30. A point
    // off the screen is never reached, so the wait fails after 5 seconds.
    const QString expected = QStringLiteral("x:%1 y:%2 ").arg(at.x()).arg(at.y());
    return WaitUntil(
        [&] {
            QString out;
            return RunTool(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation")}, &out) == 0 &&
                   out.startsWith(expected);
        },
        5000, 20);
}

bool JourneyTest::Click(QPoint at, int button)
{
    return MouseMove(at) &&
           RunTool(QStringLiteral("xdotool"), {QStringLiteral("click"), QString::number(button)}) == 0;
}

bool JourneyTest::DoubleClick(QPoint at)
{
    // Both clicks come from a single xdotool call. Two calls would each start a process, and the
    // clicks could lie too far apart to count as a double click.
    return MouseMove(at) &&
           RunTool(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("--repeat"),
                                               QStringLiteral("2"), QStringLiteral("1")}) == 0;
}

bool JourneyTest::Drag(QPoint from, QPoint to)
{
    constexpr int Steps = 4;
    if (!MouseMove(from) ||
        RunTool(QStringLiteral("xdotool"), {QStringLiteral("mousedown"), QStringLiteral("1")}) != 0)
        return false;
    // Moves in between let the program see a drag rather than one jump: from 0 to 100 the pointer
    // stops at 25, 50, 75 and 100. Multiplying before dividing makes the last step land on the
    // target exactly, whatever rounding the others need.
    for (int step = 1; step <= Steps; ++step)
        if (!MouseMove(from + (to - from) * step / Steps))
            return false;
    return RunTool(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")}) == 0;
}

// ---- Screen ----

QImage JourneyTest::GrabScreen()
{
    if (!FConnection)
        return {};
    // The root window of the first screen holds everything visible on the display. Reading it over
    // the open connection starts no process, which makes it quick enough for the 50 ms polls of
    // WaitForGrab.
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data;
    if (!screen)
        return {};
    const int width = screen->width_in_pixels;
    const int height = screen->height_in_pixels;
    xcb_get_image_reply_t *reply =
        xcb_get_image_reply(FConnection,
                            xcb_get_image(FConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0,
                                          static_cast<uint16_t>(width), static_cast<uint16_t>(height), ~0u),
                            nullptr);
    if (!reply)
        return {};
    // Stays null when the reply holds fewer bytes than the picture needs, since QImage would read
    // past the end. A QImage built on a foreign buffer only points to it, so copy() has to take
    // the pixels before the reply is freed.
    QImage image;
    // A 24-bit screen holds its pixels in 32 bits each, as 0xRRGGBB.
    if (xcb_get_image_data_length(reply) >= width * height * 4)
        image = QImage(xcb_get_image_data(reply), width, height, width * 4, QImage::Format_RGB32).copy();
    std::free(reply);
    return image;
}

QString JourneyTest::KeepGrab(const QImage &image, const QString &name)
{
    // One counter serves all names, so the files sort in the order they were taken: the seventh
    // grab becomes "007-at-the-end.png". The name must be fit for a file name.
    const QString file =
        FGrabFolder + QStringLiteral("/%1-%2.png").arg(++FGrabCount, 3, 10, QLatin1Char('0')).arg(name);
    image.save(file, "PNG");
    return file;
}

void JourneyTest::KeepNewLook(const QImage &image, const QString &look, QString &lastLook)
{
    // Meant to be called again and again with the caller's own lastLook: only a change of look
    // stores a grab. The looks A, A, B, A leave three files, as A counts as new again after B.
    if (look == lastLook)
        return;
    lastLook = look;
    KeepGrab(image, look);
}

// ---- Waits ----

bool WaitUntil(const std::function<bool()> &condition, int ms, int pollMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // The condition comes before the clock, so it is tried at least once, even with ms at 0,
        // and once more after the last sleep. The wait can overrun ms by one pause and the time
        // the condition itself takes.
        if (condition())
            return true;
        if (clock.elapsed() >= ms)
            return false;
        // Lets Qt handle its events, such as news from child processes, while the test waits.
        QCoreApplication::processEvents();
        QThread::msleep(static_cast<unsigned long>(pollMs));
    }
}

QImage JourneyTest::WaitForGrab(const std::function<bool(const QImage &)> &condition, int ms)
{
    QImage found;
    (void)WaitUntil(
        [&] {
            const QImage grab = GrabScreen();
            if (!grab.isNull() && condition(grab)) {
                // Keeps the very grab that met the condition, because a later one may already show
                // something else. The result is null after a time-out.
                found = grab;
                return true;
            }
            return false;
        },
        ms, 50);
    return found;
}

QImage JourneyTest::WaitForStillScreen(const QRect &area, int stillMs, int ms)
{
    QImage previous = GrabScreen();
    QImage still;
    (void)WaitUntil(
        [&] {
            QThread::msleep(static_cast<unsigned long>(stillMs));
            const QImage grab = GrabScreen();
            // Less than a thousandth may differ: in an area of 800 x 600, fewer than 480 pixels,
            // so something as small as a blinking text cursor does not hold up the wait. Only the
            // two ends of the pause are compared, so a change that comes and goes in between is
            // not noticed.
            if (ChangedShare(previous, grab, area) < 0.001) {
                still = grab;
                return true;
            }
            // The comparison moves on to the newest grab. Against the first one, a screen that
            // changed once and then stood still would never count as still.
            previous = grab;
            return false;
        },
        ms, 10);
    return still;
}

std::string JourneyTest::ProgramOutputs()
{
    std::string text;
    const auto add = [&](TJourneyProcess *process) {
        if (!process)
            return;
        // Only the last 4000 characters of each process, where the reason for a failure is most
        // likely to be. Servers that were not started and programs that wrote nothing are left
        // out.
        const QString out = process->Output().right(4000);
        if (!out.trimmed().isEmpty())
            text += "--- " + process->Name().toStdString() + ":\n" + out.toStdString() + "\n";
    };
    add(FDisplayServer.get());
    add(FWindowManager.get());
    add(FSoundServer.get());
    for (const auto &program : FPrograms)
        add(program.get());
    return text;
}

void JourneyTest::OpenFrameProperties(const QString &window, int page, const QString &pageName,
                                      QString &dialog, QImage &shown)
{
    OpenPropertiesPage(window, QStringLiteral("alt+Return"), QStringLiteral("Frame Properties"), page,
                       pageName, dialog, shown);
}

void JourneyTest::OpenSlideshowProperties(const QString &window, int page, const QString &pageName,
                                          QString &dialog, QImage &shown)
{
    OpenPropertiesPage(window, QStringLiteral("shift+alt+Return"), QStringLiteral("Slideshow Properties"),
                       page, pageName, dialog, shown);
}

// The ASSERTs return from this function only, and they require it to return nothing, so the
// results go out through dialog and shown. A caller that goes on afterwards has to check for a
// fatal failure itself.
void JourneyTest::OpenPropertiesPage(const QString &window, const QString &keys, const QString &title,
                                     int page, const QString &pageName, QString &dialog, QImage &shown)
{
    ASSERT_TRUE(Key(keys, window));
    dialog = WaitForWindow(QStringLiteral("^") + title + QStringLiteral("$"), 15000);
    ASSERT_FALSE(dialog.isEmpty()) << title.toStdString() << " did not open\n" << ProgramOutputs();
    const QRect dialogArea = WindowGeometry(dialog);
    shown = WaitForStillScreen(dialogArea, 500, 10000);
    // page counts from the page on which the dialog opens: 0 presses nothing, 2 presses Ctrl+Tab
    // twice.
    for (int step = 0; step < page; ++step) {
        ASSERT_TRUE(Key(QStringLiteral("ctrl+Tab"), dialog));
        // Waits until more than 2 % of the dialog differs from the page before, so the next key is
        // not sent until this one has taken effect. shown still holds the old page during the
        // wait, as it is assigned only when WaitForGrab returns.
        shown = WaitForGrab([&](const QImage &grab) { return ChangedShare(shown, grab, dialogArea) > 0.02; },
                            5000);
        ASSERT_FALSE(shown.isNull()) << "Ctrl+Tab did not change the page";
    }
    // The grab that ended the loop may show a page only partly drawn, so a finished one is taken
    // before it is kept.
    shown = WaitForStillScreen(dialogArea, 500, 10000);
    ASSERT_FALSE(shown.isNull()) << "the page kept changing";
    KeepGrab(shown, pageName);
}

} // namespace vtl::journey
