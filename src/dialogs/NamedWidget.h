// Gives a widget its object name in the expression that makes it, so that a dialog's controls are
// found by name (by tests and by the settings that remember them).
#pragma once

#include <QString>

namespace vtl {

template <class T> T *Named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace vtl
