/*
 * Checks the helpers that deal with the running system: version texts, window placement, wait
 * cursor, fonts, text fitting, keeping the machine awake and the shut-down log. Screen and text
 * expectations are mostly measured at run time, so they hold for other screen sizes and font
 * renderings. Process-wide state such as the application version and the override cursor is
 * restored or checked to be back, because tests share one process. The keep-awake tests use a
 * counting subclass, an unreachable bus and a private bus with a fake screen saver.
 */
#include "utility/SystemRoutine.h"
#include "FakeScreenSaver.h"
#include "TestSupport.h"
#include "utility/FileRoutine.h"
#include "utility/Routine.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QObject>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <thread>

#include <atomic>

using namespace vtl;

TEST(WinVersions, NumbersAndNames)
{
    struct Case
    {
        bool nt;
        int major, minor, version;
        const char *name;
    };
    // The nt flag is needed because 4.0 stands for both Windows 95 and NT. Version 10 means
    // unknown and is the result for unlisted pairs such as 5.2 and 6.3; Windows 10 itself is 9, so
    // the two must not be mixed up.
    const Case cases[] = {
        {false, 4, 0, 0, "Windows 95"},  {false, 4, 10, 1, "Windows 98"},  {false, 4, 90, 2, "Windows ME"},
        {true, 4, 0, 3, "Windows NT"},   {true, 5, 0, 4, "Windows 2000"},  {true, 5, 1, 5, "Windows XP"},
        {true, 5, 2, 10, "Unknown"},     {true, 6, 0, 6, "Windows Vista"}, {true, 6, 1, 7, "Windows 7"},
        {true, 6, 2, 8, "Windows 8/10"}, {true, 6, 3, 10, "Unknown"},      {true, 10, 0, 9, "Windows 10"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(WindowsVersionFromNumbers(c.nt, c.major, c.minor), c.version) << c.major << "." << c.minor;
        EXPECT_EQ(WindowsVersionName(c.version), c.name);
    }
    EXPECT_TRUE(IsWinXPOrLater());
    EXPECT_FALSE(GetWindowsVersionName().isEmpty());
}

TEST(VersionTexts, FromTheProgramsOwnVersion)
{
    // The application version is global to the process, so it is put back once the checks that
    // depend on it are done.
    const QString saved = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion("2.7.13");
    EXPECT_EQ(GetAppFileVersion(), "2.7.13.0");
    EXPECT_EQ(GetAppProductVersion(), "2.7.13");
    QString major, minor;
    GetAppVersionParts(major, minor);
    EXPECT_EQ(major, "2");
    // All that follows the first dot is joined without dots: 2.7.13 gives "2" and "7" + "13". The
    // file version above is instead filled up to four numbers.
    EXPECT_EQ(minor, "713");
    EXPECT_TRUE(GetFileProductVersion(GetAppExeName(), true).endsWith(" 2.7.13"));
    // An unknown entry and a file without version data both give "?.?", while GetFileVersionText
    // answers the latter with an empty text.
    EXPECT_EQ(GetVersionInfoString(GetAppExeName(), "NoSuchEntry"), "?.?");
    EXPECT_EQ(GetVersionInfoString("/bin/sh", "ProductVersion"), "?.?");
    EXPECT_EQ(GetFileVersionText("/bin/sh"), "");
    QCoreApplication::setApplicationVersion(saved);

    // Leading letters are skipped and the digits end at the "b". In the next call there is no dot,
    // so minor must be emptied; otherwise the "0" from this call would survive.
    ParseVersionDigits("v10.0b", major, minor);
    EXPECT_EQ(major, "10");
    EXPECT_EQ(minor, "0");
    ParseVersionDigits("7", major, minor);
    EXPECT_EQ(major, "7");
    EXPECT_EQ(minor, "");
}

namespace {

// The form helpers accept any type with these three methods, so no real window is needed. As with
// a QWidget, geometry() leaves out the frame and frameGeometry() includes it.
struct FakeForm
{
    QRect bounds;
    QMargins frame; // the window manager's
    QRect geometry() const { return bounds; }
    QRect frameGeometry() const { return bounds.marginsAdded(frame); }
    void setGeometry(const QRect &r) { bounds = r; }
};

} // namespace

TEST(WorkArea, FittingAndCentring)
{
    const QRect area(0, 30, 1000, 700);
    EXPECT_EQ(FitRectToWorkArea(QRect(-50, -50, 4000, 3000), area), area);
    // Odd leftovers round down: (1000 - 301) / 2 = 349 across, and 30 + (700 - 200) / 2 = 280
    // down, counted from the area's own top.
    EXPECT_EQ(FitRectToWorkArea(QRect(0, 0, 301, 200), area), QRect(349, 280, 301, 200));
    // Each direction is handled separately: 1200 is cut to 1000, while the height of 201 is kept
    // and centred at (700 - 201) / 2 = 249.
    EXPECT_EQ(FitRectToWorkArea(QRect(0, 0, 1200, 201), QRect(10, 0, 1000, 700)), QRect(10, 249, 1000, 201));

    const QRect work = GetWorkArea();
    ASSERT_TRUE(work.isValid());
    FakeForm form{QRect(5, 5, work.width() + 100, 10), {}};
    FitFormToWorkArea(form);
    EXPECT_EQ(form.bounds.width(), work.width());
    EXPECT_EQ(form.bounds.left(), work.left());
    SetFormSizeCentered(form, QSize(50, 60), 100, 10);
    // 50 is below the minimum of 100, so the form keeps the width it had; 60 is above 10 and is
    // taken.
    EXPECT_EQ(form.bounds.size(), QSize(work.width(), 60)); // the width was below its minimum

    // A stored size larger than the screen: the frame with its caption fits too, the form centred in it.
    FakeForm framed{QRect(0, 0, work.width() + 500, work.height() + 400), QMargins(1, 24, 1, 1)};
    FitFormToWorkArea(framed);
    // The frame takes 2 pixels across and 25 down, so the inner bounds must end up smaller than
    // the work area by that much.
    EXPECT_EQ(framed.frameGeometry(), work);
    FakeForm small{QRect(0, 0, 200, 100), QMargins(1, 24, 1, 1)};
    FitFormToWorkArea(small);
    EXPECT_TRUE(work.contains(small.frameGeometry()));
    EXPECT_EQ(small.bounds.size(), QSize(200, 100));
}

TEST(Screen, DpiAndHourglass)
{
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
    // 96 is the base resolution, so scaling it yields the screen's own value, cut to a whole
    // number.
    EXPECT_EQ(ScaleToScreenDPI(96), int(dpi));
    EXPECT_EQ(ScaleToScreenDPI(0), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        IHourglass outer = CreateHourglass();
        IHourglass copy = outer;
        // The handle is shared: dropping the first one leaves the wait cursor up because the copy
        // still holds it, and the end of the scope releases the last one.
        outer.reset();
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(IsShiftDown());
    EXPECT_FALSE(IsCtrlDown());
}

// Work running off the window's thread (a job) shows no wait cursor.
TEST(Screen, AnHourglassOffTheWindowsThreadDoesNothing)
{
    // Starts as true so that false can only come from the worker; join() makes reading it
    // afterwards free of a race.
    bool shown = true;
    std::thread worker([&shown] {
        const IHourglass hourglass = CreateHourglass();
        shown = QGuiApplication::overrideCursor() != nullptr;
    });
    worker.join();
    EXPECT_FALSE(shown);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Fonts, SetFontAttributesGivesExactlyTheAskedFace)
{
    struct Case
    {
        int size;
        const char *name;
        bool bold, italic, underline;
    };
    for (const Case &c :
         {Case{14, "DejaVu Serif", true, false, true}, Case{9, "Liberation Sans", false, true, false},
          Case{20, "DejaVu Sans Mono", false, false, false}}) {
        SCOPED_TRACE(c.name);
        // A font that had another face, another size and every style before.
        QFont font(QStringLiteral("Liberation Serif"), 30);
        // Each style must be switched off again where a case asks for false. Strike-out has no
        // parameter and must go in all three cases.
        font.setBold(true);
        font.setItalic(true);
        font.setUnderline(true);
        font.setStrikeOut(true);
        SetFontAttributes(font, c.size, QString::fromUtf8(c.name), c.bold, c.italic, c.underline);

        // What the font system gives for the font: that face and size with exactly those styles.
        const QFontInfo info(font);
        // QFontInfo describes the font really matched, not the one asked for, so this fails where
        // the family is not installed and another is substituted.
        EXPECT_EQ(info.family(), c.name);
        EXPECT_EQ(info.pointSize(), c.size);
        EXPECT_EQ(info.bold(), c.bold);
        EXPECT_EQ(info.italic(), c.italic);
        EXPECT_EQ(info.underline(), c.underline);
        EXPECT_FALSE(info.strikeOut());
        // Text measures as in that face made afresh.
        QFont fresh(QString::fromUtf8(c.name), c.size, c.bold ? QFont::Bold : QFont::Normal, c.italic);
        const QString text = QStringLiteral("Holiday 2026");
        // Equal widths and heights catch leftovers of the old font that the attributes above do
        // not show.
        EXPECT_EQ(QFontMetrics(font).horizontalAdvance(text), QFontMetrics(fresh).horizontalAdvance(text));
        EXPECT_EQ(QFontMetrics(font).height(), QFontMetrics(fresh).height());
    }
}

class TextWidths : public ::testing::Test
{
protected:
    // Must be declared before fm, which is built from it; members are initialised in order of
    // declaration.
    QFont font{"DejaVu Sans", 10};
    QFontMetrics fm{font};
    int w(const QString &s) const { return fm.horizontalAdvance(s); }
};

TEST_F(TextWidths, Ellipsize)
{
    EXPECT_EQ(EllipsizeCanvasText(fm, "Hello, world", w("Hello, world")), "Hello, world");
    // In the same room the two functions cut differently: the canvas one gives up the comma,
    // EllipsizeText uses the full width.
    EXPECT_EQ(EllipsizeCanvasText(fm, "Hello, world", w("Hello,...")), "Hello...");
    EXPECT_EQ(EllipsizeText(fm, "Hello, world", w("Hello,...")), "Hello,...");
    // The dots are the least that is returned, even when they do not fit.
    EXPECT_EQ(EllipsizeCanvasText(fm, "Hello", 1), "...");
    // A line break in the text decides by itself, whatever the room. Without one, the text must be
    // too wide and the height must have room for a second line, as the next two checks show.
    EXPECT_TRUE(IsMultiLineText(fm, "two\nlines", 1000, 5));
    EXPECT_TRUE(IsMultiLineText(fm, "a rather long caption", w("a rather"), fm.height() * 2));
    EXPECT_FALSE(IsMultiLineText(fm, "a rather long caption", w("a rather"), fm.height()));
}

TEST_F(TextWidths, ShortenPath)
{
    // The room shrinks step by step, and each step gives up the next least useful part: first the
    // leading folders, then the last folder, the root slash, the dots, and finally the end of the
    // file name.
    const QString path = "/home/user/Pictures/trip.jpg";
    EXPECT_EQ(ShortenPathToWidth(fm, path, w(path)), path);
    EXPECT_EQ(ShortenPathToWidth(fm, path, w("/.../Pictures/trip.jpg")), "/.../Pictures/trip.jpg");
    EXPECT_EQ(ShortenPathToWidth(fm, path, w("/.../trip.jpg")), "/.../trip.jpg");
    EXPECT_EQ(ShortenPathToWidth(fm, path, w(".../trip.jpg")), ".../trip.jpg");
    EXPECT_EQ(ShortenPathToWidth(fm, path, w("trip.jpg")), "trip.jpg");
    const QString cut = ShortenPathToWidth(fm, path, w("trip.jpg") - 1);
    EXPECT_TRUE(cut.endsWith("...")) << cut.toStdString();
    EXPECT_LE(w(cut), w("trip.jpg") - 1 - 2); // fits into the room less 2 pixels
}

// ---- Keeping the machine awake ----

using test::CountingCritical;

TEST(SystemCritical, AppliesOnlyChanges)
{
    CountingCritical critical;
    critical.SetCritical(true);
    critical.SetCritical(true);
    // Two equal requests lead to one call, since the state was already true.
    EXPECT_EQ(critical.Calls, QList<bool>({true}));
    EXPECT_TRUE(critical.GetCritical());
    critical.Succeed = false;
    critical.SetCritical(false);
    EXPECT_TRUE(critical.GetCritical()); // a failed request leaves the state
    critical.Succeed = true;
    critical.SetCritical(false);
    EXPECT_FALSE(critical.GetCritical());
    // The failed request left the state at true, so asking for false again counts as a change and
    // is sent once more.
    EXPECT_EQ(critical.Calls, QList<bool>({true, false, false}));
}

TEST(SystemCritical, WithoutASessionBusNothingFailsOrHangs)
{
    QElapsedTimer clock;
    clock.start();
    TSystemCritical critical("unix:path=/nonexistent/bus");
    critical.SetCritical(true);
    EXPECT_FALSE(critical.GetCritical());
    {
        TKeepAwake awake; // the program's own instance, on the test's (absent) session bus
    }
    EXPECT_FALSE(SystemCritical().GetCritical());
    // The limit lies below D-Bus's default reply timeout of 25 seconds, so even one call left
    // waiting for an answer would be noticed.
    EXPECT_LT(clock.elapsed(), 20000);
}

TEST(SystemCritical, AsksTheDesktopAndReleasesAgain)
{
    test::PrivateScreenSaverBus bus;
    // Without a daemon the test is skipped; a daemon that runs but has no fake registered is a
    // failure.
    if (bus.Address.isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    ASSERT_TRUE(bus.Registered);
    test::FakeScreenSaver *saver = bus.Saver;
    {
        TSystemCritical critical(bus.Address);
        critical.SetDisplayRequired(true);
        critical.SetCritical(true);
        EXPECT_TRUE(critical.GetCritical());
        EXPECT_EQ(saver->Inhibits, 1);
        critical.SetCritical(true);
        EXPECT_EQ(saver->Inhibits, 1);
        critical.SetCritical(false);
        EXPECT_EQ(saver->Releases, 1);
        // The release must hand back the cookie of its own request: 1001 for the first, 1002 for
        // the second.
        EXPECT_EQ(saver->LastReleased, 1001u);
        critical.SetCritical(true);
    } // going away ends the request
    EXPECT_EQ(saver->Inhibits, 2);
    EXPECT_EQ(saver->Releases, 2);
    EXPECT_EQ(saver->LastReleased, 1002u);
}

// ---- Clean termination ----

TEST(CleanTermination, ErrorsAtShutDownAreLogged)
{
    // An old log could already hold the expected line, so it is removed first.
    QFile::remove(TerminateLogFileName());
    TerminateCleanlyHandler(EError("Could not free the burner"));
    const QByteArray log = vtl::test::readAll(TerminateLogFileName());
    EXPECT_TRUE(log.contains("Error at shut-down: Could not free the burner")) << log.toStdString();
    EXPECT_TRUE(TerminateLogFileName().startsWith(GetLogsFolder()));
    InstallTerminateHook();
    InstallCleanTermination();
    EXPECT_TRUE(IsTerminatingCleanly());
}
