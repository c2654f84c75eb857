// Combo boxes of the project's frames (the go-to-frame, frame move and music sync dialogs): one item
// per frame whose text is the frame's 0-based index, drawn as "Frame n: name" with a dotted line over
// a frame that starts a DVD chapter.
#pragma once

#include <QString>

class QComboBox;

namespace vtl {

class TMainSession;
struct TOwnerDrawItem;

// Clears the combo, adds the frames and selects selected (-1: the current frame).
void FillFrameComboBox(QComboBox &combo, TMainSession &session, int selected);
// The text an item shows: "Frame %d: %s" with index + 1 and the file name, without its extension
// when hideExtensions is set.
[[nodiscard]] QString FrameComboItemText(TMainSession &session, int index, bool hideExtensions);
// Draws an item of a frame combo.
void DrawFrameComboItem(const TOwnerDrawItem &item, TMainSession &session, bool hideExtensions);

} // namespace vtl
