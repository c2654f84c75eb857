/*
 * Turns a link text into a URL of a permitted kind and opens it when the label is clicked. A left
 * button release inside the label records the modifier keys and calls Click, which checks the text
 * with LinkToUrl, opens the address and then emits OnClick whether or not anything was opened.
 */
#include "utility/widgets/LinkLabel.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QRegularExpression>

namespace vtl {

namespace {

// Restores the cursor in every case.
class TWaitCursor
{
public:
    TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

} // namespace

bool LinkToUrl(const QString &link, QUrl &url)
{
    const QString text = link.trimmed();
    if (text.isEmpty())
        return false;
    // A scheme needs two or more characters before the colon, so "C:/docs" is not taken for one
    // and goes on to the file test.
    static const QRegularExpression schemePrefix(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (schemePrefix.match(text).hasMatch()) {
        url = QUrl(text, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid())
            return false;
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            return !url.host().isEmpty();
        // Other schemes are refused although url is already filled, so callers must go by the
        // result.
        return scheme == QLatin1String("mailto") || scheme == QLatin1String("file");
    }
    const QFileInfo info(text);
    if (!info.isAbsolute() || !info.exists())
        return false;
    url = QUrl::fromLocalFile(info.absoluteFilePath());
    return true;
}

TLinkLabel::TLinkLabel(QWidget *parent)
    : TLinkLabel(QString(), parent)
{}

TLinkLabel::TLinkLabel(const QString &caption, QWidget *parent)
    : QLabel(caption, parent)
{
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 0xFF));
    setPalette(pal);
}

void TLinkLabel::SetLink(const QString &link)
{
    FLink = link;
    setToolTip(link);
}

void TLinkLabel::Click()
{
    {
        // Scoped so that the normal cursor is back before the OnClick handlers run.
        TWaitCursor wait;
        QUrl url;
        // A link that cannot be opened fails silently, as the shell's open did.
        if (!FLink.isEmpty() && window() && LinkToUrl(FLink, url))
            (void)QDesktopServices::openUrl(url);
    }
    Q_EMIT OnClick();
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // Releasing the button outside the label cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // Valid only during Click, for the OnClick handlers to read.
        FClickModifiers = event->modifiers();
        Click();
        FClickModifiers = Qt::NoModifier;
    }
}

} // namespace vtl
