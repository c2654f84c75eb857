/*
 * Serves the user interface with version texts, the wait cursor, screen geometry, text shortening,
 * a request that keeps the machine awake, and logging of errors at shut-down. The version routines
 * all draw on the application object and answer for the running program's own file. Keeping awake
 * goes from a scope object through one shared instance to a D-Bus request, whose cookie is held
 * until the request is withdrawn. For shut-down, a hook on the application's quit signal installs
 * a std::terminate handler, which logs the pending exception and then passes control to the
 * handler before it. GUI calls are guarded, so much of this also runs without a GUI application.
 */
#include "utility/SystemRoutine.h"

#include "platform/SysUtils.h"
#include "utility/FileRoutine.h"
#include "utility/Rounding.h"
#include "utility/Routine.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>
#include <QThread>
#include <QUuid>
#include <QVariant>
#include <QWindow>

#include <atomic>

#ifndef VTL_VERSION
// Used when the build defines no version of its own.
#define VTL_VERSION "0.0.0"
#endif

namespace vtl {

// ---- Version texts ----

namespace {

QString programVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral(VTL_VERSION) : version;
}

// Canonical paths resolve symbolic links, so a link to the executable counts as the program too.
// The plain comparison first spares the file system in the usual case.
bool isProgram(const QString &file)
{
    if (file.isEmpty())
        return false;
    const QString app = GetAppExeName();
    return file == app || QFileInfo(file).canonicalFilePath() == QFileInfo(app).canonicalFilePath();
}

} // namespace

QString GetFileVersionText(const QString &file)
{
    if (!isProgram(file))
        return {};
    QStringList parts = programVersion().split(u'.');
    QStringList numbers;
    for (int i = 0; i < 4; ++i)
        numbers << QString::number(i < parts.size() ? parts.at(i).toInt() : 0);
    return numbers.join(u'.');
}

QString GetAppFileVersion()
{
    return GetFileVersionText(GetAppExeName());
}

// Another file and an unknown entry name give the same "?.?", so a caller cannot tell the two
// apart.
QString GetVersionInfoString(const QString &file, const QString &name)
{
    if (!isProgram(file))
        return QStringLiteral("?.?");
    if (SameText(name, QStringLiteral("ProductVersion")))
        return programVersion();
    if (SameText(name, QStringLiteral("FileVersion")))
        return GetFileVersionText(file);
    if (SameText(name, QStringLiteral("ProductName")) || SameText(name, QStringLiteral("FileDescription"))) {
        const QString app = QCoreApplication::applicationName();
        return app.isEmpty() ? QStringLiteral("Vantelo") : app;
    }
    if (SameText(name, QStringLiteral("CompanyName"))) {
        const QString org = QCoreApplication::organizationName();
        return org.isEmpty() ? QStringLiteral("Morvik") : org;
    }
    return QStringLiteral("?.?");
}

// With the name, a file other than the program gives "?.? ?.?", as both entries are looked up
// separately.
QString GetFileProductVersion(const QString &file, bool withName)
{
    const QString version = GetVersionInfoString(file, QStringLiteral("ProductVersion"));
    if (!withName)
        return version;
    return GetVersionInfoString(file, QStringLiteral("ProductName")) + u' ' + version;
}

QString GetAppProductVersion()
{
    return GetFileProductVersion(GetAppExeName(), false);
}

// The results are cleared before text is read, so text must not be the same object as major or
// minor. "v2.5.1b3" gives "2" and "513"; without a point minor stays empty.
void ParseVersionDigits(const QString &text, QString &major, QString &minor)
{
    major.clear();
    minor.clear();
    const qsizetype dot = text.indexOf(u'.');
    const QString before = dot < 0 ? text : text.left(dot);
    const QString after = dot < 0 ? QString() : text.mid(dot + 1);
    for (QChar c : before)
        if (c >= u'0' && c <= u'9')
            major += c;
    for (QChar c : after)
        if (c >= u'0' && c <= u'9')
            minor += c;
}

// The minor digits run together: version "2.5.1" gives "2" and "51", and "1.12" and "1.1.2" both
// give "12" as minor.
void GetAppVersionParts(QString &major, QString &minor)
{
    ParseVersionDigits(GetAppProductVersion(), major, minor);
}

// ---- System versions ----

int WindowsVersionFromNumbers(bool ntPlatform, int major, int minor)
{
    // Major version 4 occurs in both families, so the platform has to be settled before the
    // numbers are looked at.
    if (!ntPlatform) {
        if (major == 4 && minor == 0)
            return 0;
        if (major == 4 && minor >= 1 && minor <= 89)
            return 1;
        if (major == 4 && minor == 90)
            return 2;
        return 10;
    }
    if (major == 4)
        return 3;
    if (major == 5 && minor == 0)
        return 4;
    if (major == 5 && minor == 1)
        return 5;
    if (major == 6 && minor == 0)
        return 6;
    if (major == 6 && minor == 1)
        return 7;
    if (major == 6 && minor == 2)
        return 8;
    if (major == 10)
        return 9;
    // Pairs without a case of their own, such as 5.2 or 6.3, end here and are named "Unknown".
    return 10;
}

QString WindowsVersionName(int version)
{
    // The order must match the numbers that WindowsVersionFromNumbers returns, since they index
    // this table.
    static const char *const names[] = {"Windows 95",   "Windows 98", "Windows ME",    "Windows NT",
                                        "Windows 2000", "Windows XP", "Windows Vista", "Windows 7",
                                        "Windows 8/10", "Windows 10"};
    if (version < 0 || version > 9)
        return QStringLiteral("Unknown");
    return QString::fromLatin1(names[version]);
}

// Fixed numbers, giving 9. The name of the real system comes from GetWindowsVersionName instead.
int GetWindowsVersion()
{
    return WindowsVersionFromNumbers(true, 10, 0);
}

QString GetWindowsVersionName()
{
    const QString name = QSysInfo::prettyProductName();
    // Falls back to the kernel's type and version, joined by a blank, when the system reports no
    // product name.
    return name.isEmpty() ? QSysInfo::kernelType() + u' ' + QSysInfo::kernelVersion() : name;
}

bool IsWinXP()
{
    return false;
}

// ApplyExecutionState depends on this answer: with false, SetCritical could never change the
// state.
bool IsWinXPOrLater()
{
    return true;
}

bool IsWinNT6()
{
    return false;
}

// ---- Hourglass ----

namespace {

// The cast gives null both without an application object and with a plain QCoreApplication, where
// the QGuiApplication calls of this file must not be made.
bool haveGuiApplication()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

HourglassHandler::HourglassHandler()
{
    // The cursor belongs to the window's thread; work of a job running elsewhere shows none.
    if (haveGuiApplication() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        // Set only after the cursor was pushed, so the destructor pops nothing that this object
        // did not push.
        FSet = true;
    }
}

// The application object may be gone before the last reference is, hence the second test. The
// thread is not tested again, so the last reference has to be released on the application's
// thread.
HourglassHandler::~HourglassHandler()
{
    if (FSet && haveGuiApplication())
        QGuiApplication::restoreOverrideCursor();
}

IHourglass CreateHourglass()
{
    return std::make_shared<HourglassHandler>();
}

// ---- Screen, forms and controls ----

int ScaleToScreenDPI(int pixels)
{
    // Without a screen, 96 leaves the pixels as they are. At 120 dots per inch 10 pixels become
    // 12.5, truncated to 12.
    double dpi = 96;
    if (haveGuiApplication())
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            dpi = screen->logicalDotsPerInch();
    return static_cast<int>(Trunc(pixels / 96.0 * dpi));
}

void SetFontAttributes(QFont &font, int size, const QString &name, bool bold, bool italic, bool underline)
{
    font.setPointSize(size);
    font.setFamily(name);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(false); // exactly the styles given
}

QRect GetWorkArea()
{
    // Without a GUI application or a primary screen the result is an empty rectangle, which
    // callers must expect.
    if (!haveGuiApplication())
        return {};
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect area = screen->availableGeometry();
    if (!area.isValid() || area.top() + area.height() < 10)
        return screen->geometry();
    return area;
}

QMargins WindowFrameMargins(const QRect &client, const QRect &frame)
{
    // Equal rectangles mean that the form knows no frame yet, and the containment test rules out
    // negative margins. A client of 800 x 600 at (104, 130) in a frame of 808 x 634 at (100, 100)
    // gives left 4, top 30, right 4 and bottom 4.
    if (frame != client && frame.contains(client))
        return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                frame.bottom() - client.bottom()};
    if (!haveGuiApplication())
        return {};
    const QWindow *focus = QGuiApplication::focusWindow();
    return focus ? focus->frameMargins() : QMargins();
}

// Only the size of bounds matters, its position is replaced. Bounds of 2000 x 500 in a work area
// of 1920 x 1040 at (0, 0) become 1920 x 500 at (0, 270).
QRect FitRectToWorkArea(const QRect &bounds, const QRect &workArea)
{
    const int width = std::min(bounds.width(), workArea.width());
    const int height = std::min(bounds.height(), workArea.height());
    return {workArea.left() + (workArea.width() - width) / 2,
            workArea.top() + (workArea.height() - height) / 2, width, height};
}

// Qt derives the modifiers from the events received so far, so this is the state as of the last
// event and not a reading of the keyboard.
bool IsShiftDown()
{
    return haveGuiApplication() && (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
}

bool IsCtrlDown()
{
    return haveGuiApplication() && (QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
}

bool IsMultiLineText(const QFontMetrics &metrics, const QString &text, int width, int height)
{
    if (text.contains(u'\n') || text.contains(u'\r'))
        return true;
    // The height test excludes labels with room for one line only: with a font height of 16 the
    // label must be higher than 24.
    return metrics.horizontalAdvance(text) > width && height > 1.5 * metrics.height();
}

// ---- Shortening texts to a width ----

namespace {

// Measures with the dots after each character removed, so the first length that fits is the
// longest. If not even the dots fit, "..." comes back although it is wider than width.
QString ellipsize(const QFontMetrics &metrics, const QString &text, int width, bool trimEnd)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString dots = QStringLiteral("...");
    QString cut = text;
    while (!cut.isEmpty() && metrics.horizontalAdvance(cut + dots) > width)
        cut.chop(1);
    // Trimming only shortens the text, so it still fits: a cut at "Paris, " ends as "Paris...".
    if (trimEnd)
        while (!cut.isEmpty() && (cut.back() == u' ' || cut.back() == u',' || cut.back() == u'.'))
            cut.chop(1);
    return cut + dots;
}

} // namespace

QString EllipsizeCanvasText(const QFontMetrics &metrics, const QString &text, int width)
{
    return ellipsize(metrics, text, width, true);
}

// Measures with the painter's current font, so the font has to be set before this call.
QString EllipsizeCanvasText(QPainter &canvas, const QString &text, int width)
{
    return ellipsize(canvas.fontMetrics(), text, width, true);
}

QString EllipsizeText(const QFontMetrics &metrics, const QString &text, int width)
{
    return ellipsize(metrics, text, width, false);
}

QString ShortenPathToWidth(const QFontMetrics &metrics, const QString &path, int room)
{
    // The folder keeps its closing "/", so folder and name join without a separator. Without a "/"
    // the folder is empty and the whole path is the name.
    const qsizetype slash = path.lastIndexOf(u'/');
    QString folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    while (!folder.isEmpty() && metrics.horizontalAdvance(folder + name) > room) {
        // "/.../" loses its root next; ".../" goes last, leaving the name alone.
        const QString shorter =
            folder == QLatin1String("/.../") ? QStringLiteral(".../") : ShortenPathPart(folder);
        // A folder that comes back unchanged cannot be shortened further; emptying it is what ends
        // the loop.
        folder = shorter == folder ? QString() : shorter;
    }
    QString result = folder + name;
    // Reached with the folder already dropped, as the loop ends earlier only when the path fits. A
    // name that fits into room stays whole; the 2 pixels are taken off only when it has to be cut.
    if (metrics.horizontalAdvance(result) > room) {
        while (!result.isEmpty() && metrics.horizontalAdvance(result + QStringLiteral("...")) > room - 2)
            result.chop(1);
        result += QStringLiteral("...");
    }
    return result;
}

// ---- Keeping the machine awake ----

namespace {

// The interface has the same name as the service, so this text is passed for both in the calls
// below.
const char *const screenSaverService = "org.freedesktop.ScreenSaver";
const char *const screenSaverPath = "/org/freedesktop/ScreenSaver";
// Limits how long the calling thread can be blocked by a desktop that does not answer.
constexpr int busTimeoutMs = 1000;

} // namespace

TSystemCritical::TSystemCritical(QString busAddress)
    : FBusAddress(std::move(busAddress))
{}

// The request is withdrawn first, as that needs the connection. Only a connection opened for a
// given address has a name and is closed here; the shared session bus stays open for its other
// users.
TSystemCritical::~TSystemCritical()
{
    UnInhibit();
    if (!FConnectionName.isEmpty() && QCoreApplication::instance())
        QDBusConnection::disconnectFromBus(FConnectionName);
}

// A failed attempt leaves FCritical unchanged, so the next call with the same value tries again.
// The display flag is read when the request is made, so it must be set before this call.
void TSystemCritical::SetCritical(bool value)
{
    if (value == FCritical)
        return;
    try {
        if (ApplyExecutionState(value))
            FCritical = value;
    } catch (...) {
        // the state stays as it was
    }
}

bool TSystemCritical::ApplyExecutionState(bool value)
{
    if (!IsWinXPOrLater())
        return false;
    // Clearing succeeds whatever the desktop answers, so the object cannot get stuck in the
    // critical state.
    if (!value) {
        UnInhibit();
        return true;
    }
    return Inhibit();
}

namespace {

// The generated name is kept by the caller, so that the later UnInhibit goes over the same
// connection as the Inhibit that got the cookie. The UUID keeps the names of several objects
// apart.
QDBusConnection busFor(const QString &address, QString &connectionName)
{
    if (address.isEmpty())
        return QDBusConnection::sessionBus();
    if (connectionName.isEmpty())
        connectionName = QStringLiteral("vtl-critical-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    return QDBusConnection::connectToBus(address, connectionName);
}

} // namespace

bool TSystemCritical::Inhibit()
{
    if (!QCoreApplication::instance())
        return false;
    QDBusConnection bus = busFor(FBusAddress, FConnectionName);
    if (!bus.isConnected())
        return false;
    QString app = QCoreApplication::applicationName();
    if (app.isEmpty())
        app = QStringLiteral("Vantelo");
    QDBusMessage call = QDBusMessage::createMethodCall(screenSaverService, screenSaverPath,
                                                       screenSaverService, QStringLiteral("Inhibit"));
    // The display flag changes only the reason text; the request is otherwise the same.
    call << app
         << (FDisplayRequired ? QStringLiteral("Showing a slideshow")
                              : QStringLiteral("Working on a long job"));
    const QDBusMessage reply = bus.call(call, QDBus::Block, busTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // Held in a local first, because UnInhibit sends FCookie: storing the new cookie before that
    // call would end the new request instead of the old one.
    const std::uint32_t cookie = reply.arguments().constFirst().toUInt();
    UnInhibit(); // a request made before (other display state) ends once the new one stands
    FCookie = cookie;
    FInhibited = true;
    return true;
}

void TSystemCritical::UnInhibit()
{
    if (!FInhibited)
        return;
    // Cleared before anything can fail, so a cookie is sent back once at most, even when the bus
    // cannot be reached.
    FInhibited = false;
    // Without the application object the bus is gone, and the desktop drops the request with it.
    if (!QCoreApplication::instance())
        return;
    QDBusConnection bus = busFor(FBusAddress, FConnectionName);
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(screenSaverService, screenSaverPath,
                                                       screenSaverService, QStringLiteral("UnInhibit"));
    // FCookie has to stay an unsigned 32-bit value, since its C++ type sets the D-Bus type of the
    // argument.
    call << FCookie;
    bus.call(call, QDBus::Block, busTimeoutMs);
}

namespace {

// Gives a reference to the pointer itself, so that releaseSystemCritical can empty it and a later
// SystemCritical call can fill it again.
std::unique_ptr<TSystemCritical> &systemCriticalInstance()
{
    static std::unique_ptr<TSystemCritical> instance;
    return instance;
}

void releaseSystemCritical()
{
    systemCriticalInstance().reset();
}

} // namespace

TSystemCritical &SystemCritical()
{
    auto &instance = systemCriticalInstance();
    if (!instance) {
        instance = std::make_unique<TSystemCritical>();
        // The post routine runs from the application object's destructor, earlier than static
        // destruction, so the request can still be withdrawn. An instance created before the
        // application object gets no such routine.
        if (QCoreApplication::instance())
            qAddPostRoutine(releaseSystemCritical);
    }
    return *instance;
}

// The old state is read in the initialisers, before either setter runs. Scopes have to end in the
// reverse order of their start: an inner one that found critical set restores it as set, so the
// request lasts until the outer one ends.
TKeepAwake::TKeepAwake(bool displayRequired)
    : FWasCritical(SystemCritical().GetCritical())
    , FWasDisplayRequired(SystemCritical().GetDisplayRequired())
{
    SystemCritical().SetDisplayRequired(displayRequired);
    SystemCritical().SetCritical(true);
}

TKeepAwake::~TKeepAwake()
{
    SystemCritical().SetCritical(FWasCritical);
    SystemCritical().SetDisplayRequired(FWasDisplayRequired);
}

// ---- Clean termination ----

namespace {

// Owns the state of the termination handlers: the previous std::terminate handler and the flag.
class TTerminateCleanly
{
public:
    static TTerminateCleanly &Instance()
    {
        static TTerminateCleanly instance;
        return instance;
    }
    void Install()
    {
        // The exchange lets one call through. A second set_terminate would store OnTerminate as
        // its own predecessor, and it would then call itself without end.
        if (FInstalled.exchange(true))
            return;
        FPrevious = std::set_terminate(&TTerminateCleanly::OnTerminate);
    }
    bool Installed() const { return FInstalled; }

private:
    // Rethrowing is how the type of the pending exception is found. When std::terminate was called
    // without one, as for a joinable std::thread being destroyed, nothing is logged.
    [[noreturn]] static void OnTerminate()
    {
        if (const std::exception_ptr current = std::current_exception()) {
            try {
                std::rethrow_exception(current);
            } catch (const std::exception &e) {
                TerminateCleanlyHandler(e);
            } catch (...) {
                TerminateCleanlyHandler(QStringLiteral("unknown exception"));
            }
        }
        if (const std::terminate_handler previous = Instance().FPrevious)
            previous();
        // Reached when there is no earlier handler or when it returns, as a terminate handler must
        // not return.
        std::abort();
    }

    std::atomic<bool> FInstalled{false};
    std::terminate_handler FPrevious = nullptr;
};

} // namespace

namespace {

bool &TerminateHooked()
{
    static bool hooked = false;
    return hooked;
}

} // namespace

bool IsTerminateHookInstalled()
{
    return TerminateHooked();
}

void InstallTerminateHook()
{
    bool &hooked = TerminateHooked();
    // Without an application object the flag stays false, so a later call can still make the
    // connection.
    if (hooked || !QCoreApplication::instance())
        return;
    hooked = true;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &InstallCleanTermination);
}

void InstallCleanTermination()
{
    TTerminateCleanly::Instance().Install();
}

// Turns true with the first InstallCleanTermination and stays so until the process ends.
bool IsTerminatingCleanly()
{
    return TTerminateCleanly::Instance().Installed();
}

QString TerminateLogFileName()
{
    // The folder text must end with a "/", since the name is appended directly.
    return GetLogsFolder() + QStringLiteral("SlideshowLog.txt");
}

void TerminateCleanlyHandler(const std::exception &error)
{
    // The program's own exceptions carry their message as a QString; for others what() is read in
    // the local 8-bit encoding.
    const auto *own = dynamic_cast<const Exception *>(&error);
    TerminateCleanlyHandler(own ? own->Message() : QString::fromLocal8Bit(error.what()));
}

void TerminateCleanlyHandler(const QString &message)
{
    const QString line = QStringLiteral("Error at shut-down: ") + message;
    // The warning goes out first, so the message is not lost if the folder or the log cannot be
    // written.
    qWarning().noquote() << line;
    const QString log = TerminateLogFileName();
    // Creates missing parent folders as well, and an existing folder is no error.
    QDir().mkpath(QFileInfo(log).path());
    AppendToLogFile(log, DateTimeToStr(Now()) + QStringLiteral(": ") + line);
}

} // namespace vtl
