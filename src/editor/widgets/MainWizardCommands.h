// The main window's side of the paths into the wizards and dialogs: the real burn wizard behind the
// burn, e-mail, YouTube and PDF actions and the single-video burn, the multi-slideshow wizard, the
// power-off through logind, the settings panel's buttons, the support mail, the disc test, and the burn
// wizard's services (usage tips, help, web pages, support mail).
#pragma once

#include <QString>
#include <functional>
#include <memory>

class QAction;
class QPushButton;
class QWidget;

namespace vtl {

class TBurnAction;
class TComputerPower;
class TDiscTest;
class TOutputWizards;
class TMainActions;
class TMainSession;
class TProjectDialogs;
class TAddFiles;

// What the wizard commands work on in the main window.
struct TWizardCommandsWidgets
{
    QWidget *Window = nullptr; // its state, and the owner of the wizards
    TMainSession *Session = nullptr;
    TAddFiles *AddFiles = nullptr;
    // The settings panel's buttons.
    QPushButton *btnTransitions = nullptr;
    QPushButton *btnMotionEffects = nullptr;
    QPushButton *btnBGMusic = nullptr;
    QPushButton *btnFrameCaptions = nullptr;
    // The handlers go into the action table; the preview switch starts a preview.
    TMainActions *Actions = nullptr;
    QAction *actEmailSlideshow = nullptr;
    QAction *actYouTube = nullptr;
    QAction *actPDF = nullptr;
    QAction *actBurnMulti = nullptr;
    QAction *actBurnVideoFile = nullptr;
    QAction *actSlideshowProperties = nullptr;
    QAction *actEmailSupport = nullptr;
    QAction *actTestDisk = nullptr;
    QAction *actPreviewSS = nullptr;
};

class TMainWizardCommands
{
public:
    // calculateStretchedTimes: computes, without asking, the display times stretched to the music
    // (Slideshow Properties keeps the stretch choice only when it succeeds). power: the power-off
    // request (null: logind on the system bus). Not owned.
    TMainWizardCommands(const TWizardCommandsWidgets &widgets, std::function<bool()> calculateStretchedTimes,
                        TComputerPower *power = nullptr);
    ~TMainWizardCommands();
    TMainWizardCommands(const TMainWizardCommands &) = delete;
    TMainWizardCommands &operator=(const TMainWizardCommands &) = delete;

    TOutputWizards &Wizards();
    TProjectDialogs &ProjectDialogs();
    TDiscTest &DiscTest();
    // The window's burn action: the project path of the burn wizard.
    TBurnAction &BurnAction();

    // The full-screen navigation bar's e-mail link.
    void imgEmailLinkClick();

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> d;
};

} // namespace vtl
