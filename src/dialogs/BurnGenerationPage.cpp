/*
 * Builds the page that shows a running job: the current task, two progress bars, a log, a buffer
 * gauge, an options menu and the buttons. The constructor only creates and arranges the controls,
 * leaving them as public pointers for the wizard to drive. Qt parents own them, so they go when
 * the page does.
 */
#include "dialogs/BurnGenerationPage.h"

#include "dialogs/WizardPageControls.h"
#include "utility/widgets/LinkLabel.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vtl {

TBurnGenerationPage::TBurnGenerationPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tab_4"));
    auto *layout = new QVBoxLayout(this);
    lblCurrentTask = new QLabel(this);
    lblCurrentTask->setObjectName(QStringLiteral("lblCurrentTask"));
    pbrCurrent = new QProgressBar(this);
    pbrCurrent->setObjectName(QStringLiteral("pbrCurrent"));
    // Neither bar is given a range here, so both start with QProgressBar's default of 0 to 100.
    pbrTotal = new QProgressBar(this);
    pbrTotal->setObjectName(QStringLiteral("pbrTotal"));
    memLog = new QPlainTextEdit(this);
    memLog->setObjectName(QStringLiteral("memLog"));
    memLog->setReadOnly(true);
    // Long log lines scroll sideways, so each entry stays on one visual line.
    memLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    lblBuffer = new QLabel(QStringLiteral("Buffer:"), this);
    lblBuffer->setObjectName(QStringLiteral("lblBuffer"));
    pbrBuffer = new QProgressBar(this);
    pbrBuffer->setObjectName(QStringLiteral("pbrBuffer"));
    auto *buffer = new QHBoxLayout;
    buffer->addWidget(lblBuffer);
    buffer->addWidget(pbrBuffer, 1);

    btnBurnOptions = WizardButton(this, QStringLiteral("btnBurnOptions"), QStringLiteral("Options"));
    popBurnOptions = new QMenu(this);
    popBurnOptions->setObjectName(QStringLiteral("popBurnOptions"));
    tbiShowConversion = popBurnOptions->addAction(QStringLiteral("Show Preview of Generation"));
    tbiShowConversion->setObjectName(QStringLiteral("tbiShowConversion"));
    tbiMoreBurnDetail = popBurnOptions->addAction(QStringLiteral("Display More Processing Detail"));
    tbiMoreBurnDetail->setObjectName(QStringLiteral("tbiMoreBurnDetail"));
    tbiShutdownOnCompletion =
        popBurnOptions->addAction(QStringLiteral("Shutdown PC after Burning Completes"));
    tbiShutdownOnCompletion->setObjectName(QStringLiteral("tbiShutdownOnCompletion"));
    // This has to follow the addAction() calls: an action added after the loop would not be
    // checkable and could not show its on or off state.
    for (QAction *action : popBurnOptions->actions())
        action->setCheckable(true);

    LinkLabel1 = new TLinkLabel(QStringLiteral("E-mail Support"), this);
    LinkLabel1->setObjectName(QStringLiteral("LinkLabel1"));
    btnPrevious4 = WizardButton(this, QStringLiteral("btnPrevious4"), QStringLiteral("< Previous"));
    btnFinish4 = WizardButton(this, QStringLiteral("btnFinish4"), QStringLiteral("Finish"));
    btnCancel4 = WizardButton(this, QStringLiteral("btnCancel4"), QStringLiteral("Cancel"));

    layout->addWidget(lblCurrentTask);
    layout->addWidget(pbrCurrent);
    layout->addWidget(new QLabel(QStringLiteral("Total:"), this));
    layout->addWidget(pbrTotal);
    // The log is the only stretched entry and so takes the extra height.
    layout->addWidget(memLog, 1);
    layout->addLayout(buffer);
    layout->addWidget(WizardButtonRow(this, {btnBurnOptions}, {}));
    auto *links = WizardButtonRow(this, {}, {btnPrevious4, btnFinish4, btnCancel4});
    // The cast is unchecked and relies on WizardButtonRow() giving its widget a QHBoxLayout;
    // another layout type there would be undefined behaviour. Index 0 puts the link leftmost, and
    // inserting it moves it from the page to the row widget as its parent.
    static_cast<QHBoxLayout *>(links->layout())->insertWidget(0, LinkLabel1);
    layout->addWidget(links);
}

} // namespace vtl
