// The "Move Frames" dialog: where the selected frames go (the start, the end, or a frame position).
#pragma once

#include <QDialog>

class QRadioButton;
class QSpinBox;

namespace vtl {

class TdlgMoveFrames : public QDialog
{
    Q_OBJECT
public:
    // frameCount: the frames of the slideshow; current: the 0-based index of the current frame.
    TdlgMoveFrames(int frameCount, int current, QWidget *parent = nullptr);

    // 0 the start, the frame count the end, else the 0-based position chosen.
    [[nodiscard]] int Position() const;

    QRadioButton *rbtStart = nullptr;
    QRadioButton *rbtEnd = nullptr;
    QRadioButton *rbtPosition = nullptr;
    QSpinBox *spnPosition = nullptr;

private:
    int FFrameCount = 0;
};

// Shows the dialog; false when cancelled, else position as Position() gives it.
[[nodiscard]] bool SelectFrameMovePosition(QWidget *parent, int frameCount, int current, int &position);

} // namespace vtl
