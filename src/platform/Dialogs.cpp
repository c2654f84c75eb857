#include "platform/Dialogs.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <atomic>

namespace vtl {

namespace {

QMutex handlerLock;

TMessageHandler &currentHandler()
{
    static TMessageHandler handler;
    return handler;
}

} // namespace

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
        QMutexLocker lock(&handlerLock);
        handler = currentHandler();
    }
    if (handler)
        return handler(request);
    qInfo().noquote() << "message box without a handler:" << request.Text;
    return mrNone;
}

int MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext)
{
    TMessageRequest request;
    request.Text = text;
    request.Type = type;
    request.Buttons = buttons;
    request.HelpContext = helpContext;
    return ShowMessageRequest(request);
}

namespace {

const QString &DontShowAgainText()
{
    static const QString text = QStringLiteral("Don't show this message again");
    return text;
}

} // namespace

int MessageDlgDontShowAgain(const TMessageCheckOptions &options, bool &dontShow)
{
    if (dontShow)
        return options.DefaultResult;
    TMessageCheckOptions shown = options;
    if (shown.CheckCaption.isEmpty())
        shown.CheckCaption = DontShowAgainText();
    bool state = false;
    const int result = MessageDlgWithCheckBox(shown, state);
    dontShow = state;
    return result;
}

int MessageDlgWithCheckBox(const TMessageCheckOptions &options, bool &checked)
{
    TMessageRequest request;
    request.Caption = options.Caption;
    request.Text = options.Text;
    request.Type = options.Type;
    request.Buttons = options.Buttons;
    request.HelpContext = options.HelpContext;
    request.DefaultResult = options.DefaultResult;
    request.CheckCaption = options.CheckCaption.isEmpty() ? DontShowAgainText() : options.CheckCaption;
    request.CheckBoxState = &checked;
    return ShowMessageRequest(request);
}

void ShowMessage(const QString &text)
{
    MessageDlg(text, TMsgDlgType::mtInformation, mbOK);
}

} // namespace vtl
