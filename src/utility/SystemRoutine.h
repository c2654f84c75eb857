// Small services around the desktop and the user interface: the program's version texts, the system
// version tests, the hourglass cursor, fitting windows into the work area, shortening texts to a
// width, modifier keys, keeping the machine awake, and clean termination.
// Routines that take a window or control are templates: they work on any QWidget-like class, so this
// library itself stays free of QtWidgets.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QMargins>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <exception>
#include <memory>

namespace vtl {

// ---- Version texts ----
// Linux files carry no version resources: only the program itself has version texts, taken from
// QCoreApplication::applicationVersion(), else from the project version the program was built with.

// The fixed file version as four numbers joined by "."; "" for a file without version texts.
QString GetFileVersionText(const QString &file);
QString GetAppFileVersion();
// A string entry ("ProductVersion", "ProductName", "FileVersion", "CompanyName", "FileDescription");
// "?.?" when the file has no such entry.
QString GetVersionInfoString(const QString &file, const QString &name);
QString GetFileProductVersion(const QString &file, bool withName);
QString GetAppProductVersion();
// The digits before the first "." and all digits after it; other characters are dropped.
void ParseVersionDigits(const QString &text, QString &major, QString &minor);
void GetAppVersionParts(QString &major, QString &minor);

// ---- System versions ----
// The numbering of the Windows versions (0 Windows 95 ... 9 major version 10, 10 anything else). This
// system counts as the newest kind: the tests for "XP or later" and "Vista or later" answer true.

int WindowsVersionFromNumbers(bool ntPlatform, int major, int minor);
QString WindowsVersionName(int version);
int GetWindowsVersion();
// The name of the running system ("Debian GNU/Linux 12 (bookworm)").
QString GetWindowsVersionName();
bool IsWinXP();
bool IsWinXPOrLater();
bool IsWinNT6();

// ---- Hourglass ----

// Shows the wait cursor while it lives and restores the cursor before it; on the application's thread
// only (elsewhere it does nothing).
class HourglassHandler
{
public:
    HourglassHandler();
    ~HourglassHandler();
    HourglassHandler(const HourglassHandler &) = delete;
    HourglassHandler &operator=(const HourglassHandler &) = delete;

private:
    bool FSet = false;
};
using IHourglass = std::shared_ptr<HourglassHandler>;
// The hourglass lasts exactly as long as the caller holds the reference.
IHourglass CreateHourglass();

// ---- Screen, forms and controls ----

// Pixels designed at 96 dots per inch, scaled to the screen (truncated).
int ScaleToScreenDPI(int pixels);
// Size in points, face and exactly the given styles.
void SetFontAttributes(QFont &font, int size, const QString &name, bool bold, bool italic, bool underline);
// The desktop work area (without panels); the whole screen when the query fails or the area's bottom
// is below 10.
QRect GetWorkArea();
// Shrinks bounds to the work area where larger, then centres them in it (offsets halved toward zero).
QRect FitRectToWorkArea(const QRect &bounds, const QRect &workArea);
bool IsShiftDown();
bool IsCtrlDown();
// For a word-wrapping label: its text holds a line break, or is wider than the label while the label
// is higher than 1.5 times the text's height.
bool IsMultiLineText(const QFontMetrics &metrics, const QString &text, int width, int height);

template <class Control> void SafeSetFocus(Control *control)
{
    try {
        if (control && control->isEnabled() && control->isVisible())
            control->setFocus();
    } catch (...) {
    }
}

template <class Control> QRect GetControlBounds(const Control &control)
{
    return control.geometry();
}

template <class Control> void SetControlBounds(const QRect &bounds, Control &control)
{
    control.setGeometry(bounds);
}

// The window manager's frame around a top-level window's client area: the form's own where it has one
// (frame around client), else that of the window with the focus (the manager frames windows alike).
QMargins WindowFrameMargins(const QRect &client, const QRect &frame);

// The form, frame and all, within the work area: its buttons never stand below the screen.
template <class Form> void FitFormToWorkArea(Form &form)
{
    const QMargins frame = WindowFrameMargins(form.geometry(), form.frameGeometry());
    form.setGeometry(FitRectToWorkArea(form.geometry(), GetWorkArea().marginsRemoved(frame)));
}

template <class Form> void SetFormSizeCentered(Form &form, const QSize &size, int minWidth, int minHeight)
{
    QRect bounds = form.geometry();
    if (size.width() >= minWidth)
        bounds.setWidth(size.width());
    if (size.height() >= minHeight)
        bounds.setHeight(size.height());
    form.setGeometry(bounds);
    FitFormToWorkArea(form);
}

// ---- Shortening texts to a width ----

// The text when it fits; else cut from its end until it fits with "...", trailing blanks, commas and
// points removed before the "...".
QString EllipsizeCanvasText(const QFontMetrics &metrics, const QString &text, int width);
QString EllipsizeCanvasText(QPainter &canvas, const QString &text, int width);
// The same without removing blanks, commas and points.
QString EllipsizeText(const QFontMetrics &metrics, const QString &text, int width);
// Drops folders from the front of the path ("/.../c/name") until it fits into room; then the name is
// cut with "..." to fit into room less 2 pixels.
QString ShortenPathToWidth(const QFontMetrics &metrics, const QString &path, int room);

// ---- Keeping the machine awake ----

// While critical, the desktop is asked (org.freedesktop.ScreenSaver over D-Bus) not to blank the
// screen or let the machine sleep; the request ends when critical is cleared or the object goes.
class TSystemCritical
{
public:
    // busAddress: the D-Bus session bus to ask; empty for the user's own.
    explicit TSystemCritical(QString busAddress = {});
    virtual ~TSystemCritical();
    TSystemCritical(const TSystemCritical &) = delete;
    TSystemCritical &operator=(const TSystemCritical &) = delete;

    bool GetCritical() const { return FCritical; }
    // Nothing when unchanged; else applies the state and keeps it only when that succeeded.
    void SetCritical(bool value);
    bool GetDisplayRequired() const { return FDisplayRequired; }
    void SetDisplayRequired(bool value) { FDisplayRequired = value; }

    // Tells the desktop; false when it could not be told (no session bus, no answer within a second).
    virtual bool ApplyExecutionState(bool value);

private:
    bool Inhibit();
    void UnInhibit();

    QString FBusAddress;
    QString FConnectionName;
    bool FCritical = false;
    bool FDisplayRequired = false;
    bool FInhibited = false;
    std::uint32_t FCookie = 0;
};

// The program's one instance; released when the application object goes.
TSystemCritical &SystemCritical();

// Sets critical (with the display on when asked) for one scope and restores the state before it.
class TKeepAwake
{
public:
    explicit TKeepAwake(bool displayRequired = true);
    ~TKeepAwake();
    TKeepAwake(const TKeepAwake &) = delete;
    TKeepAwake &operator=(const TKeepAwake &) = delete;

private:
    bool FWasCritical;
    bool FWasDisplayRequired;
};

// ---- Clean termination ----
// Once the program is shutting down, errors are no longer shown in message boxes: the windows
// layer's exception handler hands them to TerminateCleanlyHandler, which writes them to the log
// ("SlideshowLog.txt" in the Logs folder). An exception that escapes to std::terminate during
// shut-down is logged before the program ends.

// Runs InstallCleanTermination when the application is about to quit.
void InstallTerminateHook();
[[nodiscard]] bool IsTerminateHookInstalled();
void InstallCleanTermination();
bool IsTerminatingCleanly();
void TerminateCleanlyHandler(const std::exception &error);
void TerminateCleanlyHandler(const QString &message);
// The log file that exceptions at shut-down go to.
QString TerminateLogFileName();

} // namespace vtl
