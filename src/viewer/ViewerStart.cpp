#include "viewer/ViewerStart.h"

#include <QFileInfo>

namespace vtl {

bool IsScreenSaverName(const QString &programFile)
{
    return QFileInfo(programFile).fileName().endsWith(QStringLiteral(".scr"), Qt::CaseInsensitive);
}

std::uint64_t ParseWindowNumber(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    std::uint64_t value = 0;
    if (t.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        value = t.mid(2).toULongLong(&ok, 16);
    else
        value = t.toULongLong(&ok, 10);
    return ok ? value : 0;
}

namespace {

// The saver switch's mode letter and the rest of the switch ("p:1234" gives 'p' and "1234"), or 0 when
// the argument is no saver switch.
QChar SaverSwitch(const QString &argument, bool screenSaverName, QString &attached)
{
    QString text = argument.toLower();
    bool marked = false;
    if (text.size() > 1 && (text.startsWith(u'/') || text.startsWith(u'-'))) {
        text.remove(0, 1);
        marked = true;
    }
    if (!marked && !screenSaverName)
        return {};
    if (text.isEmpty())
        return {};
    const QChar letter = text.at(0);
    if (text.size() >= 3 && text.at(1) == u':')
        attached = text.mid(2);
    else if (text.size() != 1)
        return {}; // a longer word ("/auto", "/normal") is no saver switch
    if (letter == u'a' || letter == u'c' || letter == u'l' || letter == u'p' || letter == u's')
        return letter;
    return {};
}

// Whether an argument of one "/" and no "." ("/AUTO", "/cdrom") is a switch rather than a folder or
// file: the switches of the two programs always are, any other word only when nothing of that name
// exists.
bool IsSwitchWord(const QString &argument)
{
    static const QStringList known = {QStringLiteral("auto"),       QStringLiteral("nosplash"),
                                      QStringLiteral("fullscreen"), QStringLiteral("normal"),
                                      QStringLiteral("debug"),      QStringLiteral("a"),
                                      QStringLiteral("c"),          QStringLiteral("l"),
                                      QStringLiteral("p"),          QStringLiteral("s")};
    const QString word = argument.mid(1).toLower();
    if (known.contains(word) || word.startsWith(QStringLiteral("delay:")) ||
        (word.size() >= 2 && word.at(1) == u':'))
        return true;
    return !QFileInfo::exists(argument);
}

TScreenSaverMode ModeOfLetter(QChar letter)
{
    switch (letter.unicode()) {
    case u'a':
        return TScreenSaverMode::ChangePassword;
    case u'l':
    case u'p':
        return TScreenSaverMode::Preview;
    case u's':
        return TScreenSaverMode::Show;
    default:
        return TScreenSaverMode::Configure;
    }
}

} // namespace

TViewerStart ParseViewerCommandLine(const QStringList &arguments, bool screenSaverName,
                                    const QString &xscreensaverWindow)
{
    TViewerStart start;
    bool fullScreenAsked = false;
    bool normalAsked = false;
    // A screen-saver program started without arguments configures itself.
    if (screenSaverName && arguments.isEmpty())
        start.Mode = TScreenSaverMode::Configure;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument.compare(QStringLiteral("-window-id"), Qt::CaseInsensitive) == 0) {
            if (i + 1 < arguments.size())
                start.ParentWindow = ParseWindowNumber(arguments.at(++i));
            start.Mode = TScreenSaverMode::Show;
            continue;
        }
        if (argument.compare(QStringLiteral("-root"), Qt::CaseInsensitive) == 0) {
            start.Root = true;
            start.Mode = TScreenSaverMode::Show;
            continue;
        }
        if (argument.compare(QStringLiteral("/FULLSCREEN"), Qt::CaseInsensitive) == 0) {
            fullScreenAsked = true;
            continue;
        }
        if (argument.compare(QStringLiteral("/NORMAL"), Qt::CaseInsensitive) == 0) {
            normalAsked = true;
            continue;
        }
        if (i == 2 && !start.Files.isEmpty() &&
            argument.startsWith(QStringLiteral("/DELAY:"), Qt::CaseInsensitive)) {
            bool ok = false;
            const int seconds = argument.mid(7).trimmed().toInt(&ok);
            start.Delay = ok && seconds > 0 ? seconds : 5;
            continue;
        }
        if (i == 0 && QFileInfo(argument).suffix().compare(QStringLiteral("kvg"), Qt::CaseInsensitive) == 0) {
            start.TitlePageRefused = true;
            continue;
        }
        if (i == 0 && argument.compare(QStringLiteral("/DEBUG"), Qt::CaseInsensitive) == 0) {
            start.Debug = true;
            continue;
        }
        if (i == 0) {
            QString attached;
            const QChar letter = SaverSwitch(argument, screenSaverName, attached);
            if (!letter.isNull()) {
                start.Mode = ModeOfLetter(letter);
                if (!attached.isEmpty())
                    start.ParentWindow = ParseWindowNumber(attached);
                else if (arguments.size() > 1 && !arguments.at(1).startsWith(u'-') &&
                         !arguments.at(1).startsWith(u'/'))
                    start.ParentWindow = ParseWindowNumber(arguments.at(++i));
                continue;
            }
            // A screen-saver program takes any first argument as its switch: unknown ones configure.
            if (screenSaverName) {
                start.Mode = TScreenSaverMode::Configure;
                if (arguments.size() > 1)
                    start.ParentWindow = ParseWindowNumber(arguments.at(++i));
                continue;
            }
        }
        // Other switches ("/AUTO", "/DELAY:n", "/NOSPLASH" ...) name nothing to play; a folder or file
        // at the top of the tree ("/cdrom", "/media") does.
        if (argument.startsWith(u'/') && !argument.contains(u'.') && argument.count(u'/') == 1 &&
            IsSwitchWord(argument))
            continue;
        if (argument.startsWith(u'-') && argument.size() > 1)
            continue;
        start.Files << argument;
    }
    if (start.ParentWindow == 0 && start.Mode == TScreenSaverMode::Show && !xscreensaverWindow.isEmpty())
        start.ParentWindow = ParseWindowNumber(xscreensaverWindow);
    start.VideoPlacement =
        normalAsked && !fullScreenAsked ? TVideoPlacement::Normal : TVideoPlacement::FullScreen;
    return start;
}

} // namespace vtl
