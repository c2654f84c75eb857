// The keys that move through a list of frames or pictures: the arrows, Page Up and Down, Home and End.
// The frame list, the preview's keys and the thumbnail grid judge them alike.
#pragma once

namespace vtl {

// True for an arrow key, Page Up, Page Down, Home or End (a Qt::Key).
bool IsDirectionKey(int key);

} // namespace vtl
