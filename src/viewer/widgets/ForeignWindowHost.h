// Drawing into a window of another program (X11 only): XScreenSaver's window of a hack, or the host
// window of a saver preview. The content widget becomes a child of that window and follows its size;
// once the window is gone the host says so and the run ends. Other platforms cannot embed into a
// foreign window: Available() is then false.
#pragma once

#include <QObject>
#include <QSize>
#include <QTimer>
#include <cstdint>

class QWidget;
class QWindow;

namespace vtl {

class TForeignWindowHost : public QObject
{
    Q_OBJECT
public:
    // True on X11 (the xcb platform).
    [[nodiscard]] static bool Available();
    // The window's size, or an empty size when it does not exist (or not on X11).
    [[nodiscard]] static QSize ForeignWindowSize(std::uint64_t window);

    TForeignWindowHost(QWidget &content, std::uint64_t window, QObject *parent = nullptr);
    ~TForeignWindowHost() override;

    // Makes the content a child of the window, sized to it and shown; false when the window does not
    // exist or the platform cannot embed.
    [[nodiscard]] bool Attach();

signals:
    // The foreign window was destroyed (or can no longer be asked).
    void WindowGone();

private:
    void Watch();

    QWidget &FContent;
    std::uint64_t FWindow;
    QWindow *FForeign = nullptr; // owned (a wrapper of the foreign window)
    QTimer FWatch;
    QSize FSize;
};

} // namespace vtl
