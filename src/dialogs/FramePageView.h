// What the pages of the "Frame Properties" dialog share: the shape of the design format and the views
// of fixed size that show the frame in it.
#pragma once

class QWidget;

namespace vtl {

class TImageView;

// Width over height of the format the show is designed for (4:3 when it names none).
[[nodiscard]] double FrameDesignAspect();
// A view of the given width and the design format's shape, that leaves the mouse to its page.
[[nodiscard]] TImageView *NewFramePageView(QWidget *parent, const char *name, int width);

} // namespace vtl
