// The "Move Frames" dialog: where the selected frames go (the start, the end, or right after a frame
// chosen from the frame list).
#pragma once

#include "editor/FrameCommands.h"

#include <QDialog>

class QComboBox;
class QRadioButton;

namespace vtl {

class TMainSession;

class TdlgMoveFrames : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgMoveFrames(TMainSession &session, QWidget *parent = nullptr);

    [[nodiscard]] TFrameMoveTarget Target() const;

    QRadioButton *rdbMoveToStart = nullptr;
    QRadioButton *rdbMoveToEnd = nullptr;
    QRadioButton *rdbMoveToPosition = nullptr;
    QComboBox *cmbFrame = nullptr;
};

// Shows the dialog; false when cancelled, else the target.
[[nodiscard]] bool SelectFrameMovePosition(TMainSession &session, QWidget *parent, TFrameMoveTarget &target);

} // namespace vtl
