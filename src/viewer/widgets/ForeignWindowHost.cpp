/*
 * Embeds a widget into an X11 window that belongs to another program and keeps it fitted there.
 * Attach measures the foreign window, wraps it, reparents the content's native window into it and
 * starts a timer. Each tick asks for the size again, which both follows a resize and notices that
 * the window is gone.
 */
#include "viewer/widgets/ForeignWindowHost.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <xcb/xcb.h>

namespace vtl {

namespace {

xcb_connection_t *Connection()
{
    // Null without an application object or on a platform other than xcb; callers take that as
    // "cannot embed".
    auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Milliseconds between checks that the window still exists.
constexpr int WatchInterval = 250;

} // namespace

bool TForeignWindowHost::Available()
{
    return Connection() != nullptr;
}

QSize TForeignWindowHost::ForeignWindowSize(std::uint64_t window)
{
    xcb_connection_t *c = Connection();
    if (!c || window == 0)
        return {};
    const xcb_get_geometry_cookie_t cookie = xcb_get_geometry(c, static_cast<xcb_window_t>(window));
    xcb_generic_error_t *error = nullptr;
    xcb_get_geometry_reply_t *reply = xcb_get_geometry_reply(c, cookie, &error);
    // The error and the reply are allocated by xcb and belong to the caller; free accepts the null
    // one.
    std::free(error);
    if (!reply)
        return {};
    const QSize size(reply->width, reply->height);
    std::free(reply);
    return size;
}

TForeignWindowHost::TForeignWindowHost(QWidget &content, std::uint64_t window, QObject *parent)
    : QObject(parent)
    , FContent(content)
    , FWindow(window)
{
    FWatch.setInterval(WatchInterval);
    connect(&FWatch, &QTimer::timeout, this, &TForeignWindowHost::Watch);
}

TForeignWindowHost::~TForeignWindowHost()
{
    FWatch.stop();
    // A QWindow deletes its child windows, so the content's window is detached before the wrapper
    // goes. The widget is held by reference and outlives this step.
    if (FContent.windowHandle() && FForeign && FContent.windowHandle()->parent() == FForeign)
        FContent.windowHandle()->setParent(nullptr);
    delete FForeign;
}

bool TForeignWindowHost::Attach()
{
    FSize = ForeignWindowSize(FWindow);
    if (FSize.isEmpty())
        return false;
    FForeign = QWindow::fromWinId(static_cast<WId>(FWindow));
    if (!FForeign)
        return false;
    // The flags come first because changing them can recreate the native window and hides the
    // widget, hence the show() at the end.
    FContent.setWindowFlags(Qt::FramelessWindowHint);
    // Without this call windowHandle() could still be null on the next line.
    FContent.winId(); // the native window to reparent
    FContent.windowHandle()->setParent(FForeign);
    FContent.setGeometry(0, 0, FSize.width(), FSize.height());
    FContent.show();
    FWatch.start();
    return true;
}

void TForeignWindowHost::Watch()
{
    const QSize size = ForeignWindowSize(FWindow);
    if (size.isEmpty()) {
        FWatch.stop();
        emit WindowGone();
        return;
    }
    // Geometry is set just on a change, so an unchanged window costs one size query per tick.
    if (size != FSize) {
        FSize = size;
        FContent.setGeometry(0, 0, size.width(), size.height());
    }
}

} // namespace vtl
