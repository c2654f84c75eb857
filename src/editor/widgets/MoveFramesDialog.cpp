/*
 * Asks where to move frames and turns the choice into a 0-based position, while the user sees
 * positions counted from 1.
 */
#include "editor/widgets/MoveFramesDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace vtl {

TdlgMoveFrames::TdlgMoveFrames(int frameCount, int current, QWidget *parent)
    : QDialog(parent)
    , FFrameCount(std::max(0, frameCount))
{
    setObjectName(QStringLiteral("dlgMoveFrames"));
    setWindowTitle(QStringLiteral("Move Frames"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Move the selected frame(s) to:"), this));
    rbtStart = new QRadioButton(QStringLiteral("The start of the slideshow"), this);
    rbtStart->setObjectName(QStringLiteral("rbtStart"));
    rbtEnd = new QRadioButton(QStringLiteral("The end of the slideshow"), this);
    rbtEnd->setObjectName(QStringLiteral("rbtEnd"));
    rbtPosition = new QRadioButton(QStringLiteral("Frame position:"), this);
    rbtPosition->setObjectName(QStringLiteral("rbtPosition"));
    spnPosition = new QSpinBox(this);
    spnPosition->setObjectName(QStringLiteral("spnPosition"));
    // With no frames the range is still 1 to 1, so the maximum never falls below the minimum.
    spnPosition->setRange(1, std::max(1, FFrameCount));
    // Index 4 of 10 frames shows as 5; an index of -1 is raised to 1.
    spnPosition->setValue(std::clamp(current + 1, 1, std::max(1, FFrameCount)));
    auto *row = new QHBoxLayout;
    row->addWidget(rbtPosition);
    row->addWidget(spnPosition);
    row->addStretch();
    layout->addWidget(rbtStart);
    layout->addWidget(rbtEnd);
    layout->addLayout(row);
    rbtPosition->setChecked(true);
    // Choosing the start or the end greys out the number, which has no effect then.
    connect(rbtPosition, &QRadioButton::toggled, spnPosition, &QSpinBox::setEnabled);
    connect(spnPosition, &QSpinBox::valueChanged, this, [this] { rbtPosition->setChecked(true); });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int TdlgMoveFrames::Position() const
{
    if (rbtStart->isChecked())
        return 0;
    // One past the last index: with 10 frames the end gives 10, while frame position 10 gives 9
    // below.
    if (rbtEnd->isChecked())
        return FFrameCount;
    // Without frames the box holds 1, which gives 0, the one value the clamp then allows.
    return std::clamp(spnPosition->value() - 1, 0, FFrameCount);
}

// On cancel, position keeps the value the caller gave it.
bool SelectFrameMovePosition(QWidget *parent, int frameCount, int current, int &position)
{
    TdlgMoveFrames dialog(frameCount, current, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    position = dialog.Position();
    return true;
}

} // namespace vtl
