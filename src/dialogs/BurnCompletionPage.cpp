/*
 * Builds the wizard's last page, with a result text, two launch links and the closing buttons, and
 * leaves the texts, link targets and signal connections to the wizard.
 */
#include "dialogs/BurnCompletionPage.h"

#include "dialogs/WizardPageControls.h"
#include "utility/widgets/LinkLabel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vtl {

TBurnCompletionPage::TBurnCompletionPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tab_5"));
    auto *layout = new QVBoxLayout(this);
    lblSuccess = InfoLabel(this, QStringLiteral("lblSuccess"));
    lnkLaunch1 = new TLinkLabel(this);
    lnkLaunch1->setObjectName(QStringLiteral("lnkLaunch1"));
    lnkLaunch2 = new TLinkLabel(this);
    lnkLaunch2->setObjectName(QStringLiteral("lnkLaunch2"));
    LinkLabel2 = new TLinkLabel(QStringLiteral("E-mail Support"), this);
    LinkLabel2->setObjectName(QStringLiteral("LinkLabel2"));

    btnPrevious5 = WizardButton(this, QStringLiteral("btnPrevious5"), QStringLiteral("< Previous"));
    btnFinish5 = WizardButton(this, QStringLiteral("btnFinish5"), QStringLiteral("Finish"));
    btnClose5 = WizardButton(this, QStringLiteral("btnClose5"), QStringLiteral("Close"));
    // Enter closes the wizard here rather than starting another run.
    btnClose5->setDefault(true);

    layout->addWidget(lblSuccess);
    layout->addSpacing(12);
    layout->addWidget(lnkLaunch1);
    layout->addWidget(lnkLaunch2);
    layout->addStretch();
    auto *links = WizardButtonRow(this, {}, {btnPrevious5, btnFinish5, btnClose5});
    // The cast is unchecked, so it relies on WizardButtonRow giving its widget a QHBoxLayout.
    // Position 0 puts the support link to the left of the buttons.
    static_cast<QHBoxLayout *>(links->layout())->insertWidget(0, LinkLabel2);
    layout->addWidget(links);
}

} // namespace vtl
