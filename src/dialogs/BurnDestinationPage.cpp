/*
 * Builds the page where the user picks between burning a disc and saving to a file. Each choice is
 * a radio button with an indented grid of its details below it. Nothing is connected or filled
 * here: the wizard supplies the drives, changes the file captions to suit the format, and enables
 * the details of the chosen side.
 */
#include "dialogs/BurnDestinationPage.h"

#include "dialogs/WizardPageControls.h"
#include "utility/widgets/LinkLabel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vtl {

TBurnDestinationPage::TBurnDestinationPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tab_3"));
    auto *layout = new QVBoxLayout(this);

    // Both radio buttons have this page as parent, so Qt makes them exclusive without a button
    // group. Neither is checked here; the wizard does that when it writes its choices into the
    // controls.
    rdbBurnToDisk = new QRadioButton(QStringLiteral("Burn directly to a DVD or CD"), this);
    rdbBurnToDisk->setObjectName(QStringLiteral("rdbBurnToDisk"));
    lblCDROM = new QLabel(QStringLiteral("Burner:"), this);
    lblCDROM->setObjectName(QStringLiteral("lblCDROM"));
    cmbBurner = new QComboBox(this);
    cmbBurner->setObjectName(QStringLiteral("cmbBurner"));
    bAdvance = WizardButton(this, QStringLiteral("bAdvance"), QStringLiteral("Options..."));
    btnChangeTransport =
        WizardButton(this, QStringLiteral("btnChangeTransport"), QStringLiteral("Try Other Drivers..."));
    // Hidden from the start; the wizard's message about a missing burner mentions this button only
    // while it is visible.
    btnChangeTransport->setVisible(false);
    lnkNoBurnerInfo = new TLinkLabel(QStringLiteral("My burner is not listed"), this);
    lnkNoBurnerInfo->setObjectName(QStringLiteral("lnkNoBurnerInfo"));
    auto *burner = new QGridLayout;
    burner->addWidget(lblCDROM, 0, 0);
    burner->addWidget(cmbBurner, 0, 1);
    burner->addWidget(bAdvance, 0, 2);
    burner->addWidget(btnChangeTransport, 1, 1, Qt::AlignLeft);
    burner->addWidget(lnkNoBurnerInfo, 1, 2);
    burner->setColumnStretch(1, 1);
    // The left margin sets the details in under their radio button; the save grid below uses the
    // same 24 pixels so that both line up.
    burner->setContentsMargins(24, 0, 0, 0);

    rdbSaveToFile = new QRadioButton(QStringLiteral("Save to Video file"), this);
    rdbSaveToFile->setObjectName(QStringLiteral("rdbSaveToFile"));
    lblSaveToFile = new QLabel(QStringLiteral("Filename:"), this);
    lblSaveToFile->setObjectName(QStringLiteral("lblSaveToFile"));
    edtOutputFile = new QLineEdit(this);
    edtOutputFile->setObjectName(QStringLiteral("edtOutputFile"));
    btnBrowse = WizardButton(this, QStringLiteral("btnBrowse"), QStringLiteral("Browse..."));
    auto *save = new QGridLayout;
    save->addWidget(lblSaveToFile, 0, 0);
    save->addWidget(edtOutputFile, 0, 1);
    save->addWidget(btnBrowse, 0, 2);
    save->setColumnStretch(1, 1);
    save->setContentsMargins(24, 0, 0, 0);

    btnHelp3 = WizardButton(this, QStringLiteral("btnHelp3"), QStringLiteral("Help"));
    btnPreview3 = WizardButton(this, QStringLiteral("btnPreview3"), QStringLiteral("Test..."));
    btnPrevious3 = WizardButton(this, QStringLiteral("btnPrevious3"), QStringLiteral("< Previous"));
    btnFinish3 = WizardButton(this, QStringLiteral("btnFinish3"), QStringLiteral("Finish"));
    btnFinish3->setDefault(true);
    btnCancel3 = WizardButton(this, QStringLiteral("btnCancel3"), QStringLiteral("Cancel"));

    layout->addWidget(rdbBurnToDisk);
    layout->addLayout(burner);
    layout->addSpacing(12);
    layout->addWidget(rdbSaveToFile);
    layout->addLayout(save);
    layout->addStretch();
    layout->addWidget(WizardButtonRow(this, {btnHelp3, btnPreview3}, {btnPrevious3, btnFinish3, btnCancel3}));
}

} // namespace vtl
