/*
 * Sets which keys a number field takes and implements an integer edit with up and down buttons.
 * SpinKeyVerdict judges one key press against a set of rules, asking IsAcceptedSpinKey about typed
 * characters; the application-wide filter for Qt's spin boxes and TQSpinEdit::keyPressEvent both
 * act on its answer. In TQSpinEdit the text itself is the value: Value parses it, SetValue clamps
 * a number and writes it back. Arrow keys and buttons meet in Step, which reads, adds and writes.
 * Typing may leave the range for a while; focusOutEvent brings the number back.
 */
#include "utility/widgets/SpinEdit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace vtl {

namespace {

// The spin edit's keys for the platform's spin boxes, through a filter on the application, which sees
// a key before the box does and again on each parent the box passes it on to. A refused character is
// dropped before the box; Enter first goes to the box and what handles it there (an editor in place
// ends its edit with it), and is dropped where the box passes it on, before the dialog's default button.
class TSpinBoxKeys : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto *box = SpinBox(QApplication::focusWidget());
        auto *widget = static_cast<QWidget *>(watched);
        if (!box || (widget != box && !widget->isAncestorOf(box)))
            return false;
        const auto &key = *static_cast<QKeyEvent *>(event);
        const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
        // Lets through the two cases not judged here: Enter at the box itself, and any other key
        // at a parent. What remains is a character about to reach the box, or Enter after the box
        // passed it on.
        if (enter == (widget == box))
            return false;
        TSpinKeyRules rules;
        rules.EditorEnabled = !box->isReadOnly();
        if (const auto *real = qobject_cast<QDoubleSpinBox *>(box); real && real->decimals() > 0)
            rules.DecimalSeparator = box->locale().decimalPoint();
        if (SpinKeyVerdict(key, rules) == TSpinKeyVerdict::Pass)
            return false;
        QApplication::beep();
        // Both are needed: true keeps the key from the watched widget, and the accepted state
        // stops Qt from offering it to the next parent.
        event->accept();
        return true;
    }

private:
    // The integer and decimal spin boxes; nullptr for any other widget.
    static QAbstractSpinBox *SpinBox(QWidget *widget)
    {
        if (qobject_cast<QSpinBox *>(widget) || qobject_cast<QDoubleSpinBox *>(widget))
            return static_cast<QAbstractSpinBox *>(widget);
        return nullptr;
    }
};

} // namespace

bool IsAcceptedSpinKey(QChar key, const TSpinKeyRules &rules)
{
    // Line ends are control characters too, so they must be refused before the test below lets
    // those pass.
    if (key == QLatin1Char('\r') || key == QLatin1Char('\n'))
        return false;
    const bool control = key.category() == QChar::Other_Control;
    // With the editor off, control characters such as the one Ctrl+C sends still pass, but
    // backspace would change the text.
    if (!rules.EditorEnabled)
        return control && key != QLatin1Char('\b');
    if (control)
        return true;
    if (key == QLatin1Char('+') || key == QLatin1Char('-') ||
        (key >= QLatin1Char('0') && key <= QLatin1Char('9')))
        return true;
    if (rules.DecimalSeparator.size() == 1 && key == rules.DecimalSeparator.at(0))
        return true;
    return !rules.ZeroText.isEmpty() && key == rules.ZeroText.at(0);
}

TSpinKeyVerdict SpinKeyVerdict(const QKeyEvent &event, const TSpinKeyRules &rules)
{
    const int key = event.key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return TSpinKeyVerdict::Refuse;
    // Backspace and Delete count as typed characters: no change while the editor is off.
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
        return rules.EditorEnabled ? TSpinKeyVerdict::Pass : TSpinKeyVerdict::Refuse;
    const QString typed = event.text();
    // Keys without a single character (arrows, function keys) and shortcuts with Ctrl, Alt or Meta
    // are not typing, so the edit's own handling gets them. Shift and the keypad flag still count
    // as typing.
    if (typed.size() != 1 || (event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != 0)
        return TSpinKeyVerdict::Pass;
    const QChar c = typed.at(0);
    if (c.category() == QChar::Other_Control)
        return TSpinKeyVerdict::Pass;
    if (!IsAcceptedSpinKey(c, rules))
        return TSpinKeyVerdict::Refuse;
    if (!rules.ZeroText.isEmpty()) {
        const QChar first = rules.ZeroText.at(0);
        // A character that can be part of a number is typed as such even if the zero text starts
        // with it: with "0 px", the key 0 enters a digit and does not bring up the whole text.
        const bool plain = c == QLatin1Char('+') || c == QLatin1Char('-') || c.isDigit() ||
                           (rules.DecimalSeparator.size() == 1 && c == rules.DecimalSeparator.at(0));
        if (!plain && (c == first.toLower() || c == first.toUpper()))
            return TSpinKeyVerdict::ZeroText;
    }
    return TSpinKeyVerdict::Pass;
}

void InstallSpinBoxKeys(QCoreApplication &application)
{
    application.installEventFilter(new TSpinBoxKeys(&application));
}

TQSpinEdit::TQSpinEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setText(QStringLiteral("0"));
    FUp = new QToolButton(this);
    FDown = new QToolButton(this);
    FUp->setArrowType(Qt::UpArrow);
    FDown->setArrowType(Qt::DownArrow);
    for (QToolButton *button : {FUp, FDown}) {
        // The buttons never take focus, so a click doesn't move it out of the edit and set off the
        // range correction; ButtonClick gives focus to the edit itself.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
        button->setCursor(Qt::ArrowCursor);
    }
    connect(FUp, &QToolButton::clicked, this, [this] { ButtonClick(true); });
    connect(FDown, &QToolButton::clicked, this, [this] { ButtonClick(false); });
    setTextMargins(0, 0, ButtonWidth + 2, 0);
    setMinimumHeight(GetMinHeight());
    PlaceButtons();
}

int TQSpinEdit::GetMinHeight() const
{
    const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int fontHeight = fontMetrics().height();
    const int systemHeight = QFontMetrics(QApplication::font()).height();
    // With a border of 1, a font height of 16 and a system font height of 20, this gives 4 + 16 +
    // 4 + 2 = 26.
    return 4 * border + fontHeight + std::min(fontHeight, systemHeight) / 4 + 2;
}

TQSpinEdit::~TQSpinEdit() = default;

QSize TQSpinEdit::minimumSizeHint() const
{
    // The line edit's own hint leaves room for one widest character; the text is drawn inside a margin
    // of 2 pixels a side, and the cursor takes one more.
    constexpr int textMargins = 2 * 2 + 1;
    QSize hint = QLineEdit::minimumSizeHint();
    const QFontMetrics metrics = fontMetrics();
    int widest = 0;
    // Both ends are measured because the lower one can be wider, as with -100 and 99.
    for (const QString &text : {QString::number(FMinValue), QString::number(FMaxValue), FZeroText})
        widest = std::max(widest, metrics.horizontalAdvance(text));
    hint.rwidth() += std::max(0, widest + textMargins - metrics.maxWidth());
    return hint;
}

// The zero text in any letter case, or a blank where blank means zero, reads as 0 without a range
// check. Text that is no int, including one too large, reads as the minimum.
int TQSpinEdit::Value() const
{
    const QString t = text();
    if ((!FZeroText.isEmpty() && t.compare(FZeroText, Qt::CaseInsensitive) == 0) ||
        (FBlankIsZero && t.trimmed().isEmpty()))
        return 0;
    bool ok = false;
    const int v = t.trimmed().toInt(&ok);
    return ok ? v : FMinValue;
}

void TQSpinEdit::SetValue(int v)
{
    // Clamping comes first, so with a range of 1 to 9 a 0 becomes 1 and is shown as a number, not
    // as a blank or the zero text.
    const int value = CheckValue(v);
    if (FBlankIsZero && value == 0) {
        setText(QString());
        return;
    }
    const QString t = !FZeroText.isEmpty() && value == 0 ? FZeroText : QString::number(value);
    setText(t);
}

int TQSpinEdit::CheckValue(int v) const
{
    // Equal bounds mean no limit. Otherwise the bounds may come in either order, since std::clamp
    // needs the lower one first: 15 with bounds 10 and 0 gives 10.
    if (FMinValue == FMaxValue)
        return v;
    return std::clamp(v, std::min(FMinValue, FMaxValue), std::max(FMinValue, FMaxValue));
}

void TQSpinEdit::Step(int delta)
{
    if (isReadOnly()) {
        QApplication::beep();
        return;
    }
    int v = Value() + delta;
    const bool showsZero =
        (!FZeroText.isEmpty() && text() == FZeroText) || (FBlankIsZero && text().trimmed().isEmpty());
    // From a displayed zero the step starts at the handler's default: if it sets 96, a step of 1
    // gives 97. If it leaves the number alone, the start is 0.
    if (showsZero && OnGetDefaultValue) {
        int def = Value();
        OnGetDefaultValue(this, def);
        v = def + delta;
    }
    SetValue(v);
}

void TQSpinEdit::StepUp()
{
    Step(FIncrement);
}

void TQSpinEdit::StepDown()
{
    Step(-FIncrement);
}

void TQSpinEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up) {
        StepUp();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Down) {
        StepDown();
        event->accept();
        return;
    }
    // Tested before the verdict, which passes Ctrl shortcuts unseen and so would let a paste or
    // cut change a text that may not be edited.
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)) {
        if (!CanEdit()) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    switch (SpinKeyVerdict(*event, KeyRules())) {
    case TSpinKeyVerdict::Refuse:
        QApplication::beep();
        event->accept();
        return;
    case TSpinKeyVerdict::ZeroText:
        SetValue(0);
        event->accept();
        return;
    case TSpinKeyVerdict::Pass:
        break;
    }
    QLineEdit::keyPressEvent(event);
}

void TQSpinEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // A click with the left button sets the cursor or starts a selection, which selecting
    // everything would override.
    if (FAutoSelect && !(QApplication::mouseButtons() & Qt::LeftButton))
        selectAll();
}

void TQSpinEdit::focusOutEvent(QFocusEvent *event)
{
    // Only a number out of range is rewritten: in 0 to 100, 150 becomes 100 while "+5" stays as
    // typed. This runs before the base class, so its handlers for the end of editing see the
    // corrected text.
    const int v = Value();
    if (CheckValue(v) != v)
        SetValue(v);
    QLineEdit::focusOutEvent(event);
}

void TQSpinEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // The selection paste of the middle button is a paste too.
    if (event->button() == Qt::MiddleButton && !CanEdit()) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TQSpinEdit::contextMenuEvent(QContextMenuEvent *event)
{
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    if (!CanEdit()) {
        for (QAction *action : menu->actions()) {
            // Qt's object names identify the actions, as their captions change with the language.
            const QString name = action->objectName();
            if (name == QLatin1String("edit-paste") || name == QLatin1String("edit-cut") ||
                name == QLatin1String("edit-delete"))
                action->setEnabled(false);
        }
    }
    menu->exec(event->globalPos());
}

void TQSpinEdit::ButtonClick(bool up)
{
    if (focusPolicy() != Qt::NoFocus && !hasFocus() && isEnabled())
        setFocus(Qt::MouseFocusReason);
    if (isReadOnly()) {
        QApplication::beep();
        return;
    }
    if (up)
        StepUp();
    else
        StepDown();
}

void TQSpinEdit::PlaceButtons()
{
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // At least 2, so each button keeps a pixel. The lower one takes the odd pixel: height 25 with
    // a frame of 2 leaves 21, split into 10 and 11.
    const int h = std::max(2, height() - 2 * frame);
    const int x = width() - ButtonWidth - frame;
    FUp->setGeometry(x, frame, ButtonWidth, h / 2);
    FDown->setGeometry(x, frame + h / 2, ButtonWidth, h - h / 2);
}

void TQSpinEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    PlaceButtons();
}

void TQSpinEdit::changeEvent(QEvent *event)
{
    // The minimum height is derived from the font, so it must be worked out again here.
    if (event->type() == QEvent::FontChange)
        setMinimumHeight(GetMinHeight());
    if (event->type() == QEvent::EnabledChange) {
        FUp->setEnabled(isEnabled());
        FDown->setEnabled(isEnabled());
    }
    QLineEdit::changeEvent(event);
}

} // namespace vtl
