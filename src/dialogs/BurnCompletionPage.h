// The completion page: the result text and the links that open what was made.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace vtl {

class TLinkLabel;

// One page of the burn wizard: its controls, laid out; the wizard connects them and fills them.
class TBurnCompletionPage : public QWidget
{
public:
    explicit TBurnCompletionPage(QWidget *parent);

    QLabel *lblSuccess = nullptr;
    TLinkLabel *lnkLaunch1 = nullptr;
    TLinkLabel *lnkLaunch2 = nullptr;
    TLinkLabel *LinkLabel2 = nullptr;
    QPushButton *btnPrevious5 = nullptr;
    QPushButton *btnFinish5 = nullptr;
    QPushButton *btnClose5 = nullptr;
};

} // namespace vtl
