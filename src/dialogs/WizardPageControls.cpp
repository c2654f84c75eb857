/*
 * Small factories create the wizard's controls, so that the object name and the common settings
 * are given in one place. Qt's parent ownership deletes each control with its parent, so callers
 * need not delete what they get.
 */
#include "dialogs/WizardPageControls.h"

#include "utility/widgets/SpinEdit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace vtl {

QLabel *InfoLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

QComboBox *Combo(QWidget *parent, const QString &name, const QStringList &items)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(items);
    return combo;
}

TQSpinEdit *Spin(QWidget *parent, const QString &name, int minimum, int maximum, int increment)
{
    auto *spin = new TQSpinEdit(parent);
    spin->setObjectName(name);
    spin->SetMinValue(minimum);
    spin->SetMaxValue(maximum);
    spin->SetIncrement(increment);
    return spin;
}

QPushButton *WizardButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // A push button in a QDialog is auto-default unless told otherwise, and Enter could then press
    // it merely because it has the focus.
    button->setAutoDefault(false);
    return button;
}

QWidget *WizardButtonRow(QWidget *parent, std::initializer_list<QPushButton *> left,
                         std::initializer_list<QPushButton *> right)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding a button to the layout makes row its parent, whatever parent it was created with. An
    // empty list simply adds nothing on its side.
    for (QPushButton *button : left)
        layout->addWidget(button);
    layout->addStretch();
    for (QPushButton *button : right)
        layout->addWidget(button);
    return row;
}

} // namespace vtl
