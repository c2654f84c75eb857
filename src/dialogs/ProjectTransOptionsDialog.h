// "Advanced Project Transition Options": the word-transition text, font and style and how its letters
// appear, and whether transitions may use their alternative display.
#pragma once

#include "platform/Graphics.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace vtl {

class TExFontComboBox;

struct TTransitionOptions
{
    bool AllowAlternative = false;
    QString WordText; // stored form: whole words in double quotes
    QString FontName;
    TFontStyles Style;
};

class TdlgProjectTransOptions : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgProjectTransOptions(QWidget *owner);

    void SetWordTransitionText(const QString &text);
    [[nodiscard]] QString GetWordTransitionText() const;
    void SetOptions(const TTransitionOptions &options);
    // The options as the dialog shows them; an empty text gives the default word.
    [[nodiscard]] TTransitionOptions GetOptions() const;

    QLineEdit *edtWordTransitionText_ = nullptr;
    TExFontComboBox *cmbFonts = nullptr;
    QComboBox *cmbWordDisplay = nullptr;
    QCheckBox *chkBold = nullptr;
    QCheckBox *chkItalic = nullptr;
    QCheckBox *chkUnderline = nullptr;
    QCheckBox *chkAllowAlternativeTransitions = nullptr;
};

} // namespace vtl
