/*
 * Keeps libisofs and libburn running while at least one caller has them started, drains their
 * messages into the logs, and lets a caller wait for a worker thread while Qt events are still
 * handled. A count under a mutex decides when the libraries really start and stop, so each
 * successful InitializeStarBurn needs one matching UninitializeStarBurn.
 */
#include "burning/BurnLibrary.h"

#include "burning/BurnEvents.h"
#include "model/Globals.h"
#include "utility/FileRoutine.h"
#include "utility/Routine.h"

#include <QCoreApplication>
#include <QMutex>
#include <QStringList>
#include <atomic>
#include <stdint.h>
#include <sys/types.h>
#include <thread>

#include <libburn/libburn.h>
#include <libisofs/libisofs.h>

using namespace burn;

namespace vtl {

namespace {

// Held through the whole start or stop, so a second caller waits until the libraries are fully up
// or down.
QMutex StartLock;
int StartCount = 0;

} // namespace

bool InitializeStarBurn()
{
    const QMutexLocker lock(&StartLock);
    if (StartCount > 0) {
        ++StartCount;
        return true;
    }
    BurnLogger().Log(QStringLiteral("UpStartEx"));
    const int isoResult = iso_init();
    // libburn is not started when libisofs failed; the 0 used instead counts as failure, since
    // burn_initialize answers 1 on success.
    const int burnResult = isoResult < 0 ? 0 : burn_initialize();
    BurnLogger().Log(QStringLiteral("UpStartEx Result: %1").arg(burnResult == 1 ? 0 : 1));
    if (isoResult < 0 || burnResult != 1) {
        // Undoes the half that did start. The count stays 0, so a later call tries the whole start
        // again.
        if (isoResult >= 0)
            iso_finish();
        const QString text =
            QStringLiteral("Initialization failed.  Error: %1").arg(isoResult < 0 ? isoResult : burnResult);
        BurnLogger().Log(text);
        throw EError(text);
    }
    // Messages are queued for the burn log, never printed.
    char queue[] = "ALL";
    char print[] = "NEVER";
    char prefix[] = "libburn: ";
    burn_msgs_set_severities(queue, print, prefix);
    iso_set_msgs_severities(queue, print, prefix);
    ++StartCount;
    return true;
}

bool UninitializeStarBurn()
{
    const QMutexLocker lock(&StartLock);
    if (StartCount == 0)
        return true;
    if (--StartCount > 0)
        return true;
    // The library's last messages and the shut-down reach the burn log while it is hooked.
    FlushLibraryMessages();
    BurnLogger().Log(QStringLiteral("DownShut"));
    burn_finish();
    iso_finish();
    return true;
}

bool BurningLibraryStarted()
{
    const QMutexLocker lock(&StartLock);
    return StartCount > 0;
}

QString FlushLibraryMessages()
{
    QString worst;
    char minimum[] = "ALL";
    for (;;) {
        int code = 0;
        int osErrno = 0;
        char text[BURN_MSGS_MESSAGE_LEN] = {};
        char severity[80] = {};
        // Each call takes one message off the queue; 0 or a negative answer ends the loop.
        if (burn_msgs_obtain(minimum, &code, text, &osErrno, severity) <= 0)
            break;
        const QString line =
            QStringLiteral("%1 : %2").arg(QString::fromLatin1(severity), QString::fromLocal8Bit(text));
        const QByteArray level(severity);
        // The library's debug log holds every message; the burn log leaves its debugging out.
        if (AppSettings().LoggingSettings.SBExtraLogging)
            (void)AppendToLogFile(GetLogFileName(AppSettings().LoggingSettings, 3), line);
        if (level != "DEBUG" && level != "ALL")
            BurnLogger().Log(line);
        // A later message of these four levels replaces an earlier one; the result stays empty
        // when none of them came.
        if (level == "SORRY" || level == "FAILURE" || level == "FATAL" || level == "ABORT")
            worst = QString::fromLocal8Bit(text);
    }
    return worst;
}

// Events run inside this wait, so slots of the application can be called before it returns.
void WaitProcessingEvents(const std::function<bool()> &done)
{
    while (!done()) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 80);
        // Asked again because handling events may have taken a while; a finished job then returns
        // without another sleep. The pause is short with an application, so its events are soon
        // handled again.
        if (!done())
            std::this_thread::sleep_for(std::chrono::milliseconds(QCoreApplication::instance() ? 5 : 80));
    }
}

// The work must not let an exception escape, as that would end the process from the worker thread;
// failures have to be carried out in captured variables.
void RunWorkerAndWait(const std::function<void()> &work)
{
    std::atomic<bool> done = false;
    std::thread worker([&] {
        work();
        done = true;
    });
    WaitProcessingEvents([&done] { return done.load(); });
    worker.join();
    // What the worker reported arrives before the caller goes on.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

QStringList ConfiguredDriveAddresses()
{
    QStringList addresses;
    const QString sources[] = {qEnvironmentVariable("VTL_BURN_DRIVES"),
                               AppSettings().StarBurnSettings.DiskBurnExtraDrives};
    for (const QString &source : sources)
        for (const QString &part : source.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString address = part.trimmed();
            // The environment's addresses come first and repeats are dropped: "a; b;;a" gives a,
            // b.
            if (!address.isEmpty() && !addresses.contains(address))
                addresses << address;
        }
    return addresses;
}

TDiscStatus DiscStatusOfLibraryStatus(int status)
{
    switch (status) {
    case BURN_DISC_BLANK:
        return TDiscStatus::Blank;
    case BURN_DISC_APPENDABLE:
        return TDiscStatus::Appendable;
    // A drive without a disc (BURN_DISC_EMPTY) also lands here.
    default:
        return TDiscStatus::Full;
    }
}

} // namespace vtl
