#include "platform/Dialogs.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>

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

int ShowMessageRequest(const TMessageRequest &request)
{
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

void ShowMessage(const QString &text)
{
    MessageDlg(text, TMsgDlgType::mtInformation, mbOK);
}

} // namespace vtl
