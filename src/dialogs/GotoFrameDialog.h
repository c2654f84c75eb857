// The "Go to Frame" dialog: a frame chosen from the frame list, or found by a piece of its file name or
// caption (the last eight search texts are kept in "FindHistory.kdt" and offered again).
#pragma once

#include <QDialog>

class QComboBox;
class QRadioButton;

namespace vtl {

class TMainSession;

class TdlgFrameGoto : public QDialog
{
public:
    TdlgFrameGoto(TMainSession &session, int current, QWidget *parent = nullptr);

    QRadioButton *rdbGotoFrame = nullptr;
    QRadioButton *rdbFindFrame = nullptr;
    QComboBox *cmbGotoFrame = nullptr;
    QComboBox *cmbFindFrame = nullptr;

    // The chosen frame's index; -1 until a choice was confirmed.
    int ResultIndex() const { return FResult; }
    // OK: the chosen or found frame; an empty or unknown search text says so and keeps the dialog open.
    void btnOKClick();

private:
    TMainSession &FSession;
    QString FHistoryFolder;
    int FResult = -1;
};

// Runs the dialog from the current index: the chosen index, or -1.
int SelectGotoFrame(TMainSession &session, int current, QWidget *parent);

inline const QString NoSearchText = QStringLiteral("You have not specified your search text.");
inline const QString SearchTextNotFound = QStringLiteral("Your specified text could not be found.");

} // namespace vtl
