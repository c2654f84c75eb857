/*
 * Routes message requests to one replaceable handler and lets code ask through question hosts. A
 * host's Ask and AskDontShowAgain build a request and end in the virtual AskUser: the base logs
 * the text and takes the default answer, while the message box host passes the request to
 * ShowMessageRequest. One mutex guards both the handler and the default caption; the count of
 * boxes is atomic and needs no lock.
 */
#include "platform/Dialogs.h"

#include "platform/ProgramTexts.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <atomic>

namespace vtl {

namespace {

QMutex handlerLock;

// Gives out a reference to the shared handler, so callers hold handlerLock for as long as they use
// it.
TMessageHandler &currentHandler()
{
    static TMessageHandler handler;
    return handler;
}

} // namespace

namespace {

QString &messageCaption()
{
    static QString caption = ProgramTitle();
    return caption;
}

} // namespace

QString DefaultMessageCaption()
{
    QMutexLocker lock(&handlerLock);
    return messageCaption();
}

void SetDefaultMessageCaption(const QString &caption)
{
    QMutexLocker lock(&handlerLock);
    // An empty caption brings the program title back.
    messageCaption() = caption.isEmpty() ? ProgramTitle() : caption;
}

TMessageHandler SetMessageHandler(TMessageHandler handler)
{
    QMutexLocker lock(&handlerLock);
    TMessageHandler previous = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return previous;
}

namespace {
std::atomic<std::uint64_t> boxesShown{0};
} // namespace

std::uint64_t MessageBoxesShown()
{
    return boxesShown.load();
}

int ShowMessageRequest(const TMessageRequest &request)
{
    ++boxesShown;
    TMessageHandler handler;
    {
        // The handler is copied under the lock and called after its release: handlerLock is not
        // recursive, so a handler that shows a second box or installs another handler would
        // otherwise deadlock.
        QMutexLocker lock(&handlerLock);
        handler = currentHandler();
    }
    if (handler)
        return handler(request);
    qInfo().noquote() << "message box without a handler:" << request.Text;
    return mrNone;
}

namespace {

const QString &DontShowAgainText()
{
    static const QString text = QStringLiteral("Don't show this message again");
    return text;
}

} // namespace

TMessageRequest CheckBoxRequest(const TMessageCheckOptions &options, bool &checked)
{
    TMessageRequest request;
    request.Caption = options.Caption;
    request.Text = options.Text;
    request.Type = options.Type;
    request.Buttons = options.Buttons;
    request.HelpContext = options.HelpContext;
    request.DefaultResult = options.DefaultResult;
    request.CheckCaption = options.CheckCaption.isEmpty() ? DontShowAgainText() : options.CheckCaption;
    // Only the address is kept, so checked must outlive the request.
    request.CheckBoxState = &checked;
    return request;
}

namespace {

// Nothing is asked while dontShow is set; afterwards dontShow holds the check box's state.
int askDontShowAgain(const TMessageCheckOptions &options, bool &dontShow,
                     const std::function<int(const TMessageRequest &)> &ask)
{
    if (dontShow)
        return options.DefaultResult;
    bool state = false;
    // The box writes to the local state, and dontShow takes it over once ask has returned. If
    // nothing sets the state, it stays false and the question comes up again next time.
    const int result = ask(CheckBoxRequest(options, state));
    dontShow = state;
    return result;
}

} // namespace

int TQuestionHost::AskUser(const TMessageRequest &request)
{
    // Counted here as well, because this path does not pass through ShowMessageRequest.
    ++boxesShown;
    qInfo().noquote() << "question without a window:" << request.Text;
    return request.DefaultResult;
}

int TQuestionHost::Ask(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext)
{
    TMessageRequest request;
    request.Text = text;
    request.Type = type;
    request.Buttons = buttons;
    request.HelpContext = helpContext;
    return AskUser(request);
}

int TQuestionHost::AskDontShowAgain(const TMessageCheckOptions &options, bool &dontShow)
{
    return askDontShowAgain(options, dontShow,
                            [this](const TMessageRequest &request) { return AskUser(request); });
}

TQuestionHost &NoQuestionHost()
{
    static TQuestionHost host;
    return host;
}

int TMessageBoxHost::AskUser(const TMessageRequest &request)
{
    return ShowMessageRequest(request);
}

TQuestionHost &MessageBoxHost()
{
    static TMessageBoxHost host;
    return host;
}

} // namespace vtl
