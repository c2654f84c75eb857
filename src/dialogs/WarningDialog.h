// The "Information" window: a usage tip with "Always show this tip", or the tip of the day with buttons
// to browse the tips and "Show "Tip of the Day"". Clearing the box while the window shows closes it.
#pragma once

#include "editor/TipOfTheDay.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;

namespace vtl {

class TdlgWarning : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgWarning(QWidget *owner = nullptr);

    // The tip of the day from tipFile with its browse buttons; false when the file holds no tip.
    [[nodiscard]] bool ShowTips(const QString &tipFile, int number);
    [[nodiscard]] int TipNumber() const { return FTipNumber; }

    QLabel *lblHeading = nullptr;
    QLabel *lblwarning = nullptr;
    QPushButton *btnPriorTip = nullptr;
    QPushButton *btnNextTip = nullptr;
    QCheckBox *chkAlwaysShow = nullptr;
    QPushButton *btnok = nullptr;

private:
    bool LoadTip();
    void FitToText();

    std::unique_ptr<TTipOfTheDay> FTips;
    int FTipNumber = RandomTip;
};

// One usage tip; the check box's final state (true on any failure, so the tip stays on).
[[nodiscard]] bool ShowUsageTipDialog(QWidget *owner, const QString &caption, const QString &text,
                                      const QString &heading);
// The tip of the day; showAtStartUp takes the check box's final state when a tip was shown.
void ShowTipOfTheDayDialog(QWidget *owner, const QString &tipFile, bool &showAtStartUp);

} // namespace vtl
