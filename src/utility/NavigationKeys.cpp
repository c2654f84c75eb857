/*
 * Sorts key codes with a single switch: eight navigation keys give true, and every other code
 * falls to false.
 */
#include "utility/NavigationKeys.h"

#include <Qt>

namespace vtl {

bool IsDirectionKey(int key)
{
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

} // namespace vtl
