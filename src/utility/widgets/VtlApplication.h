// The programs' application object. An error that an event handler lets through stops here, at the
// boundary of the window it was meant for: it is logged and shown in one box, and the window, with the
// project it holds, stays open. Once the program shuts down (clean termination) it is only logged.
#pragma once

#include <QApplication>
#include <QString>
#include <functional>

namespace vtl {

class TVtlApplication : public QApplication
{
    Q_OBJECT
public:
    TVtlApplication(int &argc, char **argv);

    // What is done with an error that reached the event loop, instead of the log and the box (tests
    // fail on it); empty restores the log and the box. Gives the previous one.
    using TErrorReport = std::function<void(const QString &text)>;
    static TErrorReport SetErrorReport(TErrorReport report);

    bool notify(QObject *receiver, QEvent *event) override;
};

// Shows an error that reached the event loop in a box, unless such a box is open already (one box,
// however many events fail while it stands) or the error came on a worker thread (logged only).
// show: what shows it instead of the plain error box (a logger that shows the box itself).
void ReportUnhandledError(const QString &text, const std::function<void(const QString &text)> &show = {});

} // namespace vtl
