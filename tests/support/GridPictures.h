// What a thumbnail grid draws, read back for tests: the colour of an item's thumbnail.
#pragma once

#include "utility/widgets/ThumbnailGrid.h"

#include <QColor>
#include <QImage>
#include <cstdlib>

namespace vtl::test {

// The colour in the middle of an item's picture area, as the grid draws the cell.
inline QColor PictureColour(TQThumbnailGrid &grid, int item)
{
    int col = 0;
    int row = 0;
    grid.Layout().CellOfItem(item, col, row);
    const QImage cell = grid.RenderCell(col, row);
    return cell.pixelColor(grid.Layout().CellAreas(cell.size()).Picture.center());
}

// Two colours alike within what JPEG and resampling change.
inline bool Near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

} // namespace vtl::test
