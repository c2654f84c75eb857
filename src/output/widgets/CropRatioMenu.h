// The crop-ratio menu that the image editor, the frame properties, the map and the page editors share:
// one radio item per output format after the caller's "None" item and separator.
#pragma once

#include "utility/StoredCodes.h"

#include <functional>

class QAction;
class QMenu;

namespace vtl {

// Inserts "VCD", "SVCD", "DVD (or XVCD/XSVCD)", "Widescreen DVD" and "Computer Screen (4:3)" (data: the
// format's stored number 0 to 4) directly after separator, in that order, in one exclusive group with
// noneItem (data -1). The item of "OptimizeOutputForFormat" is checked, else noneItem. onClick gets the item.
void AddCropRatioMenuItems(QMenu *menu, QAction *separator, QAction *noneItem,
                           const std::function<void(QAction *)> &onClick);
// The output format an item of such a menu stands for; an item without a format's number is None.
[[nodiscard]] TOutputFormat CropRatioItemFormat(const QAction *item);

} // namespace vtl
