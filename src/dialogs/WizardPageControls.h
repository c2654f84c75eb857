// The controls the burn wizard's pages are made of, named and set up alike.
#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace vtl {

class TQSpinEdit;

// A word-wrapped label.
QLabel *InfoLabel(QWidget *parent, const QString &name);
QComboBox *Combo(QWidget *parent, const QString &name, const QStringList &items);
TQSpinEdit *Spin(QWidget *parent, const QString &name, int minimum, int maximum, int increment);
// A button that is never the default by focus alone.
QPushButton *WizardButton(QWidget *parent, const QString &name, const QString &caption);
// The buttons in a row: the left ones, a stretch, the right ones.
QWidget *WizardButtonRow(QWidget *parent, std::initializer_list<QPushButton *> left,
                         std::initializer_list<QPushButton *> right);

} // namespace vtl
