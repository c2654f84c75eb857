#include "utility/widgets/VtlApplication.h"

#include "platform/Dialogs.h"
#include "utility/widgets/MessageBoxes.h"

#include <QThread>

#include <exception>
#include <utility>

namespace vtl {

namespace {

TVtlApplication::TErrorReport &ErrorReport()
{
    static TVtlApplication::TErrorReport report;
    return report;
}

bool &BoxOpen()
{
    static bool open = false;
    return open;
}

QString Describe(QObject *receiver, QEvent *event)
{
    QString target =
        receiver ? QString::fromLatin1(receiver->metaObject()->className()) : QStringLiteral("?");
    if (receiver && !receiver->objectName().isEmpty())
        target += QStringLiteral(" \"") + receiver->objectName() + u'"';
    return QStringLiteral("event %1 for %2").arg(event ? int(event->type()) : -1).arg(target);
}

} // namespace

TVtlApplication::TVtlApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{}

TVtlApplication::TErrorReport TVtlApplication::SetErrorReport(TErrorReport report)
{
    return std::exchange(ErrorReport(), std::move(report));
}

bool TVtlApplication::notify(QObject *receiver, QEvent *event)
{
    QString text;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("Unexpected error");
    }
    qCritical("Error in %s: %s", qUtf8Printable(Describe(receiver, event)), qUtf8Printable(text));
    if (ErrorReport())
        ErrorReport()(text);
    else
        ReportUnhandledError(text);
    return false;
}

void ReportUnhandledError(const QString &text)
{
    // A box belongs to the window thread; a worker's error stays in the log.
    if (BoxOpen() || QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    BoxOpen() = true;
    struct TClose
    {
        ~TClose() { BoxOpen() = false; }
    } close;
    try {
        (void)MessageDlg(text, TMsgDlgType::mtError, mbOK);
    } catch (const std::exception &e) {
        qCritical("The error box failed: %s", e.what());
    }
}

} // namespace vtl
