// The integer entry field of the dialogs: an edit box with an up/down button pair inside its right
// edge, bounds, a step, and an optional zero text shown instead of 0.
#pragma once

#include <QLineEdit>
#include <QString>

#include <functional>

class QCoreApplication;
class QKeyEvent;
class QToolButton;

namespace vtl {

// What a spin box takes from the keyboard.
struct TSpinKeyRules
{
    // Off: nothing is typed, pasted or erased; the arrows still step.
    bool EditorEnabled = true;
    QString ZeroText;
    // The decimal separator of a value with decimals; empty for an integer value.
    QString DecimalSeparator;
};

// Whether a typed character may enter a spin box's text: signs, digits, control characters except
// Enter, the decimal separator of a value with decimals and the first character of the zero text.
[[nodiscard]] bool IsAcceptedSpinKey(QChar key, const TSpinKeyRules &rules);

enum class TSpinKeyVerdict
{
    Pass,    // the box handles the key as usual
    Refuse,  // dropped with a beep
    ZeroText // the value becomes 0, shown as the zero text
};
// What a spin box does with a key before its own handling. Enter is refused: a spin box takes no
// Enter, so the dialog's default button never takes a value half typed.
[[nodiscard]] TSpinKeyVerdict SpinKeyVerdict(const QKeyEvent &event, const TSpinKeyRules &rules);

// Gives every spin box of the platform's (QSpinBox, QDoubleSpinBox) in the application the spin
// edit's keys, so that all spin boxes of the programs take the same keys: a refused character is
// dropped before the box sees it; Enter reaches the box and what handles it there (an editor in
// place ends its edit with it) but never goes on to the dialog's default button.
void InstallSpinBoxKeys(QCoreApplication &application);

class TQSpinEdit;
// Supplies the value to step from while the text shows the zero text.
using TNotifyGetDefaultValue = std::function<void(TQSpinEdit *Sender, int &Value)>;

class TQSpinEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TQSpinEdit(QWidget *parent = nullptr);
    ~TQSpinEdit() override;

    int MinValue() const { return FMinValue; }
    void SetMinValue(int v)
    {
        FMinValue = v;
        updateGeometry();
    }
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int v)
    {
        FMaxValue = v;
        updateGeometry();
    }
    int Increment() const { return FIncrement; }
    void SetIncrement(int v) { FIncrement = v; }
    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool v) { FEditorEnabled = v; }
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool v) { FAutoSelect = v; }
    const QString &ZeroText() const { return FZeroText; }
    void SetZeroText(const QString &v)
    {
        FZeroText = v;
        updateGeometry();
    }
    // An empty text stands for 0 as the zero text does (a value left to a default): 0 is shown empty
    // and stepping from it starts at OnGetDefaultValue's value.
    bool BlankIsZero() const { return FBlankIsZero; }
    void SetBlankIsZero(bool v) { FBlankIsZero = v; }

    // 0 while the text is the zero text (ignoring case); the text as an integer; MinValue for a text
    // that is no integer.
    int Value() const;
    // Clamped by CheckValue; shows the zero text for 0 when there is one.
    void SetValue(int v);
    // v clamped to the bounds (no bound while MinValue equals MaxValue).
    int CheckValue(int v) const;

    void StepUp();
    void StepDown();
    // Whether a typed character may enter the text (IsAcceptedSpinKey). A decimal separator is
    // refused: the value is an integer.
    [[nodiscard]] bool IsAcceptedKey(QChar key) const { return IsAcceptedSpinKey(key, KeyRules()); }

    TNotifyGetDefaultValue OnGetDefaultValue;

    // Wide enough for the widest of the bounds and the zero text beside the buttons, so that no value
    // the box takes is ever cut.
    QSize minimumSizeHint() const override;

    // The lowest height that shows the text: borders, the font's height and a quarter of the smaller of
    // it and the application font's height.
    int GetMinHeight() const;

    QToolButton *UpButton() const { return FUp; }
    QToolButton *DownButton() const { return FDown; }
    static constexpr int ButtonWidth = 16;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void Step(int delta);
    void ButtonClick(bool up);
    void PlaceButtons();
    bool CanEdit() const { return FEditorEnabled && !isReadOnly(); }
    TSpinKeyRules KeyRules() const { return {FEditorEnabled, FZeroText, QString()}; }

    int FMinValue = 0;
    int FMaxValue = 0;
    int FIncrement = 1;
    bool FEditorEnabled = true;
    bool FAutoSelect = true;
    QString FZeroText;
    bool FBlankIsZero = false;
    QToolButton *FUp = nullptr;
    QToolButton *FDown = nullptr;
};

} // namespace vtl
