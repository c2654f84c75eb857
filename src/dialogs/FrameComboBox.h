// The frame combo boxes that the frame move, go-to and music sync dialogs show: one item per frame,
// drawn as "Frame n: name" with a picture or video mark, and a dotted line over frames that start a
// DVD chapter.
#pragma once

#include <QRect>
#include <QString>

class QComboBox;
class QPainter;

namespace vtl {

class TMainSession;

// The text drawn for the frame at index (0-based): "Frame %d: %s" with index + 1 and the file name
// without folder, and without its extension while the thumbnail grid hides extensions.
[[nodiscard]] QString FrameComboItemText(TMainSession &session, int index);

// Clears the combo, adds one item per frame whose text is FrameComboItemText and whose data is the
// frame's 0-based index, selects selected (-1: the current frame) and draws the items with
// DrawFrameComboItem, each as high as the font needs.
void FillFrameComboBox(TMainSession &session, QComboBox &combo, int selected);

// Draws one item of such a combo (index is the frame's).
void DrawFrameComboItem(TMainSession &session, QComboBox &combo, QPainter &canvas, int index,
                        const QRect &rect);

} // namespace vtl
