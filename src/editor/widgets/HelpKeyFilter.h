// F1 anywhere in the program: the help of the window in front. A window with a Help button ("btnHelp"
// or captioned "Help") or a "tbiHelp" command gets what that opens, so a tabbed dialog's F1 names its
// current page; any other window gets its "helpTopic" property, else the contents.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace vtl {

// The property a window sets to name its help page when it has no Help button.
inline constexpr const char *HelpTopicProperty = "helpTopic";

class THelpKeyFilter : public QObject
{
public:
    // Installed on the application while it lives; showTopic opens a help page ("index.htm"). The
    // parent is the main window, whose own F1 command stays its own.
    THelpKeyFilter(QObject *parent, std::function<void(const QString &topic)> showTopic);
    ~THelpKeyFilter() override;
    THelpKeyFilter(const THelpKeyFilter &) = delete;
    THelpKeyFilter &operator=(const THelpKeyFilter &) = delete;

    // What F1 does over window: true when it found the window's help.
    bool ShowHelpFor(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(const QString &topic)> FShowTopic;
    // F1 for a dialog that was opening showed its help at the shortcut check; its key press shows none.
    bool FShownAtShortcutCheck = false;
};

} // namespace vtl
