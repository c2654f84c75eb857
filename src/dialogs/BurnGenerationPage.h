// The generation page: the task and total progress, the process log and the burn options.
#pragma once

#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace vtl {

class TLinkLabel;

// One page of the burn wizard: its controls, laid out; the wizard connects them and fills them.
class TBurnGenerationPage : public QWidget
{
public:
    explicit TBurnGenerationPage(QWidget *parent);

    QLabel *lblCurrentTask = nullptr;
    QLabel *lblBuffer = nullptr;
    QProgressBar *pbrCurrent = nullptr;
    QProgressBar *pbrTotal = nullptr;
    QProgressBar *pbrBuffer = nullptr;
    QPlainTextEdit *memLog = nullptr;
    QPushButton *btnBurnOptions = nullptr;
    QMenu *popBurnOptions = nullptr;
    TLinkLabel *LinkLabel1 = nullptr;
    QPushButton *btnPrevious4 = nullptr;
    QPushButton *btnFinish4 = nullptr;
    QPushButton *btnCancel4 = nullptr;
    QAction *tbiShowConversion = nullptr;
    QAction *tbiMoreBurnDetail = nullptr;
    QAction *tbiShutdownOnCompletion = nullptr;
};

} // namespace vtl
