#include "editor/widgets/HelpKeyFilter.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <utility>

namespace vtl {

THelpKeyFilter::THelpKeyFilter(QObject *parent, std::function<void(const QString &topic)> showTopic)
    : QObject(parent)
    , FShowTopic(std::move(showTopic))
{
    qApp->installEventFilter(this);
}

THelpKeyFilter::~THelpKeyFilter()
{
    qApp->removeEventFilter(this);
}

bool THelpKeyFilter::ShowHelpFor(QWidget *window)
{
    if (!window)
        return false;
    window = window->window();
    // The window's own Help button knows the page (and the tab) it stands for.
    for (auto *button : window->findChildren<QAbstractButton *>()) {
        const bool help = button->objectName() == QLatin1String("btnHelp") ||
                          QString(button->text()).remove(u'&') == QLatin1String("Help");
        if (help && button->isVisible() && button->isEnabled() && button->window() == window) {
            button->click();
            return true;
        }
    }
    for (auto *action : window->findChildren<QAction *>(QStringLiteral("tbiHelp")))
        if (action->isEnabled()) {
            action->trigger();
            return true;
        }
    const QString topic = window->property(HelpTopicProperty).toString();
    if (FShowTopic)
        FShowTopic(topic.isEmpty() ? QStringLiteral("index.htm") : topic);
    return true;
}

bool THelpKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
        return QObject::eventFilter(watched, event);
    // The window whose widget has the key; the main window (our parent) has an F1 command of its own.
    QWidget *window = static_cast<QWidget *>(watched)->window();
    if (window == parent()) {
        // While a dialog of the main window opens, the key may still reach the main window before the
        // dialog is the active window: it is the dialog's. The main window, blocked by the dialog,
        // may not get the key press itself, so the help is shown at whichever comes first.
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal->window() == window)
            return QObject::eventFilter(watched, event);
        event->accept();
        // One help page for the shortcut check and the key press of one key.
        const bool shownAtCheck = std::exchange(FShownAtShortcutCheck, type == QEvent::ShortcutOverride);
        if (!key->isAutoRepeat() && (type == QEvent::ShortcutOverride || !shownAtCheck))
            (void)ShowHelpFor(modal);
        return true;
    }
    if (type == QEvent::ShortcutOverride) {
        // Taken as a key press, so no window's F1 shortcut runs in its place.
        event->accept();
        return true;
    }
    if (!key->isAutoRepeat())
        (void)ShowHelpFor(window);
    return true;
}

} // namespace vtl
