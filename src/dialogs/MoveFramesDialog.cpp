/*
 * Asks where the selected frames should go and returns the answer as a TFrameMoveTarget; the move
 * itself is left to the caller. The three radio buttons share the dialog as parent, which makes
 * them exclude one another although one sits in a nested row. SelectFrameMovePosition runs the
 * dialog and writes the target only after OK.
 */
#include "dialogs/MoveFramesDialog.h"

#include "dialogs/FrameComboBox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vtl {

TdlgMoveFrames::TdlgMoveFrames(TMainSession &session, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgFrameMove"));
    setWindowTitle(QStringLiteral("Move Frames"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Move selected frame(s):"), this));
    const auto radio = [this](const QString &text, const char *name) {
        auto *button = new QRadioButton(text, this);
        button->setObjectName(QLatin1String(name));
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
        return button;
    };
    rdbMoveToStart = radio(QStringLiteral("Move to Start"), "rdbMoveToStart");
    rdbMoveToEnd = radio(QStringLiteral("Move to End"), "rdbMoveToEnd");
    rdbMoveToPosition = radio(QStringLiteral("Insert after frame:"), "rdbMoveToPosition");
    cmbFrame = new QComboBox(this);
    cmbFrame->setObjectName(QStringLiteral("cmbFrame"));
    cmbFrame->setMinimumWidth(280);
    FillFrameComboBox(session, *cmbFrame, 0);
    // Matches the starting choice, Move to Start; from then on the toggled signal enables the list
    // only while the position button is checked.
    cmbFrame->setEnabled(false);
    auto *row = new QHBoxLayout;
    row->addWidget(rdbMoveToPosition);
    row->addWidget(cmbFrame, 1);
    layout->addWidget(rdbMoveToStart);
    layout->addWidget(rdbMoveToEnd);
    layout->addLayout(row);
    rdbMoveToStart->setChecked(true);
    connect(rdbMoveToPosition, &QRadioButton::toggled, cmbFrame, &QComboBox::setEnabled);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Move to Start is not tested for: it leaves the target as constructed. The same happens when a
// position is chosen but the list has no current row, where the index is -1. Otherwise the row
// number, counted from 0, becomes the frame, so the third row gives 2.
TFrameMoveTarget TdlgMoveFrames::Target() const
{
    TFrameMoveTarget target;
    if (rdbMoveToEnd->isChecked()) {
        target.Kind = TFrameMoveTarget::TKind::End;
    } else if (rdbMoveToPosition->isChecked() && cmbFrame->currentIndex() >= 0) {
        target.Kind = TFrameMoveTarget::TKind::AfterFrame;
        target.Frame = cmbFrame->currentIndex();
    }
    return target;
}

bool SelectFrameMovePosition(TMainSession &session, QWidget *parent, TFrameMoveTarget &target)
{
    TdlgMoveFrames dialog(session, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    target = dialog.Target();
    return true;
}

} // namespace vtl
