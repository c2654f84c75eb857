// The main window's side of the roads into the wizards and dialogs: the real burn wizard behind the
// burn, e-mail, YouTube and PDF actions and the single-video burn, stand-ins for the wizards and
// dialogs of later work, the power-off through logind, the settings panel's buttons, the support mail,
// the disc test, and the burn wizard's services (usage tips, help, web pages, support mail).
#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace vtl {

class TfrmMain;
class TBurnAction;
class TComputerPower;
class TDiscTest;
class TOutputWizards;
class TProjectDialogs;

class TMainWizardCommands
{
public:
    // power: the power-off request (null: logind on the system bus). Not owned.
    explicit TMainWizardCommands(TfrmMain &window, TComputerPower *power = nullptr);
    ~TMainWizardCommands();
    TMainWizardCommands(const TMainWizardCommands &) = delete;
    TMainWizardCommands &operator=(const TMainWizardCommands &) = delete;

    TOutputWizards &Wizards();
    TProjectDialogs &ProjectDialogs();
    TDiscTest &DiscTest();
    // The window's burn action: the project road of the burn wizard.
    TBurnAction &BurnAction();

    // The full-screen navigation bar's e-mail link.
    void imgEmailLinkClick();

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> d;
};

} // namespace vtl
