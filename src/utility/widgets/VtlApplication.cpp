#include "utility/widgets/VtlApplication.h"

#include "platform/Dialogs.h"
#include "utility/SystemRoutine.h"
#include "utility/widgets/BitBtn.h"
#include "utility/widgets/MessageBoxes.h"
#include "utility/widgets/SpinEdit.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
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

// Gives the plain OK, Cancel, Help ... buttons of the dialogs their kinds' glyphs when they are first
// shown (message boxes keep theirs plain).
class TKindGlyphs : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish && watched->isWidgetType())
            if (auto *button = qobject_cast<QPushButton *>(watched)) {
                const QWidget *window = button->window();
                if (qobject_cast<const QDialog *>(window) && !qobject_cast<const QMessageBox *>(window))
                    (void)ShowKindGlyph(*button);
            }
        return false;
    }
};

} // namespace

TVtlApplication::TVtlApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    installEventFilter(new TKindGlyphs(this));
    InstallSpinBoxKeys(*this);
}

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
    // Once the program is shutting down an error is logged, never shown: the windows it would stand
    // over are going away.
    if (IsTerminatingCleanly()) {
        TerminateCleanlyHandler(text);
        return false;
    }
    qCritical("Error in %s: %s", qUtf8Printable(Describe(receiver, event)), qUtf8Printable(text));
    if (ErrorReport())
        ErrorReport()(text);
    else
        ReportUnhandledError(text);
    return false;
}

void ReportUnhandledError(const QString &text, const std::function<void(const QString &text)> &show)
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
        if (show)
            show(text);
        else
            (void)MessageDlg(text, TMsgDlgType::mtError, mbOK);
    } catch (const std::exception &e) {
        qCritical("The error box failed: %s", e.what());
    }
}

} // namespace vtl
