/*
 * Ties the main window's actions and settings buttons to the burn wizard, the project dialogs and
 * the disc test. The private part builds a host over the window and shares it between the output
 * wizards and the project dialogs. A burn goes from an action handler to the output wizards, which
 * get a wizard wrapper from the host, prepare it and run it modally. Window and session are held
 * by reference, so both must outlive the commands object, which also supplies the program-wide
 * wizard services while it is registered.
 */
#include "editor/widgets/OutputWizardsWindow.h"

#include "dialogs/BurnDiskWizard.h"
#include "dialogs/PreviewVideoDialog.h"
#include "editor/AddFiles.h"
#include "editor/DiscTest.h"
#include "editor/MailAndHelp.h"
#include "editor/OutputWizards.h"
#include "editor/PowerOff.h"
#include "editor/Preview.h"
#include "editor/ProjectDialogs.h"
#include "editor/SessionBurnHost.h"
#include "editor/widgets/MainActions.h"
#include "editor/widgets/MainWindow.h"
#include "model/ProjectTypes.h"
#include "output/BurnRequest.h"
#include "output/BurnWizardPages.h"
#include "platform/Dialogs.h"
#include "render/IEFunctions.h"
#include "utility/FileRoutine.h"
#include "utility/Routine.h"

#include <QAction>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>

namespace vtl {

namespace {

// The real burn wizard for one use; the program-wide reference points at its job while it exists.
class TWindowBurnWizard : public TBurnWizardDialog
{
public:
    // The dialog must be built before the scope can take its job's address. The declaration order
    // of the members decides this, so FDialog has to stay above FScope.
    TWindowBurnWizard(QWidget *owner, TBurnWizardHost &host)
        : FHost(host)
        , FDialog(std::make_unique<TdlgBurnDisk>(owner, &host))
        , FScope(&FDialog->Job())
    {}
    // The designated initializers must keep the order in which the request declares its fields.
    // The job's answer goes back to the caller unchanged.
    bool PrepareDialog(const TBurnWizardSetup &setup) override
    {
        // No TV format or output format of the caller's: the wizard takes its defaults.
        return FDialog->Job().PrepareDialog({.Mode = setup.Mode,
                                             .Purpose = setup.Caption,
                                             .TVFormat = 0,
                                             .FormatCode = -1,
                                             .OutputPath = {},
                                             .Quality = setup.Quality,
                                             .Chapters = setup.Chapters,
                                             .Music = setup.Music,
                                             .FrameRecords = setup.FrameRecords,
                                             .Frames = setup.Frames,
                                             .Project = setup.Project,
                                             .SlideshowName = setup.SlideshowName});
    }
    void PrepareDialog_SingleVideo(const TBurnWizardSetup &setup) override
    {
        FDialog->Job().PrepareDialog_SingleVideo(setup.Mode, setup.Caption, 0, QString(), setup.Quality,
                                                 setup.SourceVideo, setup.SlideshowName);
    }
    int ShowModal() override
    {
        // Held in a local so that the title is restored before the caller acts on the result.
        const int result = FDialog->exec();
        // Whatever the run's last progress said, the caption is the project's again.
        FHost.RestoreApplicationTitle();
        return result;
    }

private:
    TBurnWizardHost &FHost;
    std::unique_ptr<TdlgBurnDisk> FDialog;
    TBurnWizardScope FScope; // declared after the dialog: cleared before the job goes
};

// Serves two interfaces with one object, so wizards and project dialogs act on the same window and
// burn host. Both are borrowed and must outlive it.
class TWindowHost : public TOutputWizardHost, public TProjectDialogsHost
{
public:
    TWindowHost(TfrmMain &window, TSessionBurnHost &burnHost)
        : FWindow(window)
        , FBurnHost(burnHost)
    {}
    std::unique_ptr<TBurnWizardDialog> CreateBurnWizard() override
    {
        return std::make_unique<TWindowBurnWizard>(&FWindow, FBurnHost);
    }
    // The state is the integer value of Qt's flag set, for example 2 for maximized, and
    // SetWindowState accepts the same number back.
    int GetWindowState() override { return static_cast<int>(FWindow.windowState()); }
    void SetWindowState(int state) override { FWindow.setWindowState(static_cast<Qt::WindowStates>(state)); }
    bool ConvertVideoIfNeeded(QString &file) override
    {
        return FWindow.AddFiles().ConvertVideoIfNeeded(file, false);
    }
    void StartPreview() override
    {
        // Triggering a checked switch would turn the preview off, so the action is triggered only
        // while unchecked, and not at all when it is missing.
        if (FWindow.actPreviewSS && !FWindow.actPreviewSS->isChecked())
            FWindow.actPreviewSS->trigger();
    }

private:
    TfrmMain &FWindow;
    TSessionBurnHost &FBurnHost;
};

// The burn wizard's services from the main window.
class TMainWizardServices : public TWizardServices
{
public:
    explicit TMainWizardServices(TMainSession &session)
        : FSession(session)
    {}
    void ShowUsageTip(int tip, const QString &text, const QString &heading) override
    {
        FSession.ShowUsageTip(tip, text, heading);
    }
    // Without the vtl:: prefix this would call the member itself and recurse without end.
    void ShowHelpTopic(const QString &topic) override { vtl::ShowHelpTopic(topic); }
    void EmailDebugFiles() override { vtl::EmailDebugFiles(FSession); }

private:
    TMainSession &FSession;
};

} // namespace

// Each member is declared after the ones it uses: burn host, host, then wizards and dialogs.
// Reordering them would pass on references to objects not yet built, and destroy them in the wrong
// order.
struct TMainWizardCommands::TPrivate
{
    // A null power selects the Logind member, which exists by then because it is declared before
    // Power and Wizards.
    TPrivate(TfrmMain &window, TComputerPower *power)
        : Window(window)
        , BurnHost(window.Session())
        , Host(window, BurnHost)
        , Power(power ? power : &Logind)
        , Wizards(window.Session(), Host, *Power)
        , Dialogs(window.Session(), Host)
        , Services(window.Session())
        , Disc(DiscTools(window))
    {}

    static TDiscTestTools DiscTools(TfrmMain &window)
    {
        TDiscTestTools tools;
        // Turns null when the window is destroyed, so the stored function never passes on a
        // dangling owner.
        QPointer<TfrmMain> owner(&window);
        tools.PlayVideoFile = [owner](const QString &file) { PlayVideoFile(owner, file); };
        return tools;
    }

    TfrmMain &Window;
    TSessionBurnHost BurnHost;
    TWindowHost Host;
    TLogindPower Logind;
    TComputerPower *Power;
    TOutputWizards Wizards;
    TProjectDialogs Dialogs;
    TMainWizardServices Services;
    TDiscTest Disc;
};

// The window's session, action table and four buttons must exist before this runs, since they are
// used at once. The handlers keep references into the private part, so this object must last as
// long as they can be called.
TMainWizardCommands::TMainWizardCommands(TfrmMain &window, TComputerPower *power)
    : d(std::make_unique<TPrivate>(window, power))
{
    SetWizardServices(&d->Services);
    TProjectDialogs &dialogs = d->Dialogs;
    QObject::connect(window.btnTransitions, &QPushButton::clicked, &window,
                     [&dialogs] { dialogs.lblTransitionClick(); });
    QObject::connect(window.btnMotionEffects, &QPushButton::clicked, &window,
                     [&dialogs] { dialogs.btnMotionEffectsClick(); });
    QObject::connect(window.btnBGMusic, &QPushButton::clicked, &window,
                     [&dialogs] { dialogs.btnBGMusicClick(); });
    QObject::connect(window.btnFrameCaptions, &QPushButton::clicked, &window,
                     [&dialogs] { dialogs.btnFrameCaptionsClick(); });
    TOutputWizards &wizards = d->Wizards;
    TMainSession &session = window.Session();
    TMainActions &a = window.Actions();
    a.SetHandler(a.actEmailSlideshow, [&wizards] { wizards.actEmailSlideshowExecute(); });
    // The second flag selects the YouTube output and the third, in the handler below, the PDF
    // output.
    a.SetHandler(a.actYouTube, [&wizards] { wizards.BurnSlideshow(false, true, false); });
    a.SetHandler(a.actPDF, [&wizards] { wizards.BurnSlideshow(false, false, true); });
    a.SetHandler(a.actBurnMulti, [&wizards] { wizards.ShowMultishow(QString()); });
    a.SetHandler(a.actBurnVideoFile, [&wizards] { wizards.actBurnVideoFileExecute(); });
    a.SetHandler(a.actSlideshowProperties, [&dialogs] { dialogs.ShowSlideshowProperties(-1, false, true); });
    a.SetHandler(a.actEmailSupport, [&session] { EmailDebugFiles(session); });
    TDiscTest &disc = d->Disc;
    a.SetHandler(a.actTestDisk, [&disc, &session] {
        // Stays paired with the call after the test; without that one the window would remain
        // marked as busy.
        session.View().SetBusy(true);
        disc.actTestDiskExecute();
        session.View().SetBusy(false);
    });
    // The buttons lead to the project options from now on.
    for (QPushButton *button :
         {window.btnTransitions, window.btnMotionEffects, window.btnBGMusic, window.btnFrameCaptions})
        button->setEnabled(true);
}

TMainWizardCommands::~TMainWizardCommands()
{
    // Clears the registration when it is still this object's own, so services registered later by
    // another object are kept and no reference to a destroyed member remains.
    if (&WizardServices() == &d->Services)
        SetWizardServices(nullptr);
}

TOutputWizards &TMainWizardCommands::Wizards()
{
    return d->Wizards;
}

TProjectDialogs &TMainWizardCommands::ProjectDialogs()
{
    return d->Dialogs;
}

TDiscTest &TMainWizardCommands::DiscTest()
{
    return d->Disc;
}

TBurnAction &TMainWizardCommands::BurnAction()
{
    // The object that Wizards() returns, here through its burn interface.
    return d->Wizards;
}

void TMainWizardCommands::imgEmailLinkClick()
{
    // The prefix picks the free function, which the member's equal name hides here.
    vtl::imgEmailLinkClick(d->Window.Session());
}

} // namespace vtl
