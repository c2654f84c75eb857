/*
 * One modal window serves both a single usage tip and a browsable tip of the day. The constructor
 * builds every widget with the browse buttons hidden; ShowTips reveals them and loads the first
 * tip. Each browse click moves FTipNumber by one and goes through LoadTip again, which fills the
 * labels and fits the window. The two free functions create the dialog on the stack, run it and
 * then read the check box.
 */
#include "dialogs/WarningDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace vtl {

TdlgWarning::TdlgWarning(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("dlgWarning"));
    setWindowTitle(QStringLiteral("Information"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto *layout = new QGridLayout(this);
    lblHeading = new QLabel(this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    QFont bold = lblHeading->font();
    bold.setBold(true);
    lblHeading->setFont(bold);
    layout->addWidget(lblHeading, 0, 0, 1, 3);
    lblwarning = new QLabel(this);
    lblwarning->setObjectName(QStringLiteral("lblwarning"));
    lblwarning->setWordWrap(true);
    lblwarning->setMinimumWidth(320);
    layout->addWidget(lblwarning, 1, 0, 1, 3);
    btnPriorTip = new QPushButton(QStringLiteral("<"), this);
    btnPriorTip->setObjectName(QStringLiteral("btnPriorTip"));
    btnPriorTip->setFlat(true);
    btnNextTip = new QPushButton(QStringLiteral(">"), this);
    btnNextTip->setObjectName(QStringLiteral("btnNextTip"));
    btnNextTip->setFlat(true);
    btnPriorTip->hide();
    btnNextTip->hide();
    chkAlwaysShow = new QCheckBox(QStringLiteral("Always show this tip"), this);
    chkAlwaysShow->setObjectName(QStringLiteral("chkAlwaysShow"));
    chkAlwaysShow->setChecked(true);
    chkAlwaysShow->setToolTip(
        QStringLiteral("Clear this checkbox if you do not want to be shown this reminder in future"));
    btnok = new QPushButton(QStringLiteral("Close"), this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btnok->setDefault(true);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(btnPriorTip);
    bottom->addWidget(btnNextTip);
    bottom->addWidget(chkAlwaysShow, 1);
    bottom->addWidget(btnok);
    layout->addLayout(bottom, 2, 0, 1, 3);
    connect(btnok, &QPushButton::clicked, this, &QDialog::reject);
    // Clearing the box while the window shows closes it at once.
    connect(chkAlwaysShow, &QCheckBox::clicked, this, [this](bool checked) {
        // QCheckBox emits clicked for a user's click but not for setChecked, so
        // ShowTipOfTheDayDialog can preset a cleared box without ending the dialog.
        if (!checked && isVisible())
            accept();
    });
    connect(btnPriorTip, &QPushButton::clicked, this, [this] {
        --FTipNumber;
        (void)LoadTip();
    });
    connect(btnNextTip, &QPushButton::clicked, this, [this] {
        ++FTipNumber;
        (void)LoadTip();
    });
}

bool TdlgWarning::ShowTips(const QString &tipFile, int number)
{
    // The tips must exist before LoadTip runs, since it returns false while FTips is null.
    FTips = std::make_unique<TTipOfTheDay>(tipFile);
    FTipNumber = number;
    btnPriorTip->show();
    btnNextTip->show();
    chkAlwaysShow->setText(QStringLiteral("Show \"Tip of the Day\""));
    setWindowTitle(QStringLiteral("Tip of the Day"));
    return LoadTip();
}

bool TdlgWarning::LoadTip()
{
    TTip tip;
    if (!FTips || !FTips->LoadTip(FTipNumber, tip))
        return false;
    // Taking over the loaded tip's own number lets browsing go on from what is on screen even
    // after a request for RandomTip: if tip 7 was loaded, the next button asks for 8 and the prior
    // one for 6.
    FTipNumber = tip.Number;
    lblHeading->setText(tip.Heading);
    lblwarning->setText(tip.Text);
    FitToText();
    return true;
}

void TdlgWarning::FitToText()
{
    // A longer tip browsed to grows the window so that every line shows; a shorter one keeps its size.
    if (!isVisible())
        return; // the window is fitted to its text as it shows
    // Changed label texts only schedule a new layout; activating it now makes the heights measured
    // below belong to the new tip.
    layout()->activate();
    // The word-wrapped lblwarning makes the height depend on the width, so it is asked for at the
    // width the window has now.
    const int needed = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width())
                                                     : layout()->totalSizeHint().height();
    if (needed > height())
        resize(width(), needed);
}

bool ShowUsageTipDialog(QWidget *owner, const QString &caption, const QString &text, const QString &heading)
{
    try {
        TdlgWarning dialog(owner);
        dialog.setWindowTitle(caption);
        dialog.lblHeading->setText(heading);
        dialog.lblwarning->setText(text);
        (void)dialog.exec();
        // Close rejects and clearing the box accepts, so exec's result is not needed. The box is a
        // child of the dialog and has to be read before the dialog leaves scope.
        return dialog.chkAlwaysShow->isChecked();
    } catch (const std::exception &) {
        return true;
    }
}

void ShowTipOfTheDayDialog(QWidget *owner, const QString &tipFile, bool &showAtStartUp)
{
    try {
        TdlgWarning dialog(owner);
        dialog.chkAlwaysShow->setChecked(showAtStartUp);
        // Without a tip the window never opens and showAtStartUp keeps the caller's value.
        if (!dialog.ShowTips(tipFile, RandomTip))
            return;
        (void)dialog.exec();
        showAtStartUp = dialog.chkAlwaysShow->isChecked();
    } catch (const std::exception &) {
        // The tip is a courtesy; nothing depends on it.
    }
}

} // namespace vtl
