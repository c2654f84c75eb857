// A label that looks like a web link and opens its target when clicked. Only http, https, mailto and
// file addresses (and absolute paths of existing files) are opened, through the desktop's handler,
// never through a shell.
#pragma once

#include <QLabel>
#include <QString>
#include <QUrl>

namespace vtl {

// The address a link opens; false when it may not be opened.
bool LinkToUrl(const QString &link, QUrl &url);

class TLinkLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TLinkLabel(QWidget *parent = nullptr);
    explicit TLinkLabel(const QString &caption, QWidget *parent = nullptr);

    const QString &Link() const { return FLink; }
    // Also the hint.
    void SetLink(const QString &link);

    // Opens the link (when there is one and the label has a window), then OnClick.
    void Click();
    // The keys held down with the mouse click being handled (none for a Click() of the program).
    Qt::KeyboardModifiers ClickModifiers() const { return FClickModifiers; }

Q_SIGNALS:
    void OnClick();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString FLink;
    Qt::KeyboardModifiers FClickModifiers = Qt::NoModifier;
};

} // namespace vtl
