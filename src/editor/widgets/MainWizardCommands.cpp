/*
 * Connects a main window's actions and settings buttons to the burn, multi-slideshow, project
 * options, start-up and disc test dialogs. The private part builds one host over the window's
 * widgets and gives it to both the output wizards and the project dialogs; the host makes a new
 * dialog object per request. A burn runs from an action handler into the output wizards, which get
 * from the host a wrapper that prepares the dialog's job and then runs it modally. The session is
 * shared by reference throughout, so it must outlive the commands object, which also registers
 * itself as the source of the program-wide wizard services.
 */
#include "editor/widgets/MainWizardCommands.h"

#include "dialogs/BurnDiskWizard.h"
#include "dialogs/MultishowWizard.h"
#include "dialogs/PreviewVideoDialog.h"
#include "dialogs/ProjectOptionsDialog.h"
#include "dialogs/StartUpDialog.h"
#include "editor/AddFiles.h"
#include "editor/DiscTest.h"
#include "editor/MailAndHelp.h"
#include "editor/MainMusic.h"
#include "editor/MainSession.h"
#include "editor/OutputWizards.h"
#include "editor/PowerOff.h"
#include "editor/Preview.h"
#include "editor/ProjectDialogs.h"
#include "editor/ProjectFiles.h"
#include "editor/SessionBurnHost.h"
#include "editor/SessionFolders.h"
#include "editor/widgets/MainActions.h"
#include "editor/widgets/PageEditorWiring.h"
#include "model/MainSettings.h"
#include "model/ProjectTypes.h"
#include "output/BurnRequest.h"
#include "output/BurnWizardPages.h"
#include "platform/Dialogs.h"
#include "render/IEFunctions.h"
#include "utility/FileRoutine.h"
#include "utility/Routine.h"
#include "utility/widgets/DialogUtils.h"

#include <QAction>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>

namespace vtl {

// Types the private part holds: a named namespace, not the anonymous one, since a member of a class
// with external linkage must not use a type of the anonymous namespace where sources are compiled
// together (unity build); inline, so the code names them unqualified.
inline namespace main_wizard_commands {

// The real burn wizard for one use; the program-wide reference points at its job while it exists.
class TWindowBurnWizard : public TBurnWizardDialog
{
public:
    // The scope takes the address of the dialog's job, so the dialog must exist first. Members are
    // initialized in the order of their declaration, not of this list, which is why FDialog has to
    // stay declared above FScope.
    TWindowBurnWizard(QWidget *owner, TBurnWizardHost &host)
        : FHost(host)
        , FDialog(std::make_unique<TdlgBurnDisk>(owner, &host))
        , FScope(&FDialog->Job())
    {}
    // Hands the setup over field by field and passes the job's answer back. Designated
    // initializers must follow the order in which the request declares its fields, so a new field
    // goes in at its declared place.
    bool PrepareDialog(const TBurnWizardSetup &setup) override
    {
        // No TV format or output format of the caller's: the wizard takes its defaults.
        return FDialog->Job().PrepareDialog({.Mode = setup.Mode,
                                             .Purpose = setup.Caption,
                                             .TVFormat = TTVFormat::NTSC,
                                             .Format = TSlideshowFormat::None,
                                             .OutputPath = {},
                                             .Quality = setup.Quality,
                                             .Chapters = setup.Chapters,
                                             .Music = setup.Music,
                                             .FrameRecords = setup.FrameRecords,
                                             .Frames = setup.Frames,
                                             .Project = setup.Project,
                                             .SlideshowName = setup.SlideshowName});
    }
    // Takes a finished source video where PrepareDialog takes frames, music and chapters, and
    // gives no result to test.
    void PrepareDialog_SingleVideo(const TBurnWizardSetup &setup) override
    {
        FDialog->Job().PrepareDialog_SingleVideo(setup.Mode, setup.Caption, TTVFormat::NTSC, QString(),
                                                 setup.Quality, setup.SourceVideo, setup.SlideshowName);
    }
    int ShowModal() override
    {
        // The result is kept in a local so that the title can be restored after the dialog has
        // closed and before the caller goes on.
        const int result = FDialog->exec();
        // Whatever the run's last progress said, the caption is the project's again.
        FHost.RestoreApplicationTitle();
        return result;
    }

private:
    // Borrowed: the dialog was given the same host, so the host must outlive this wrapper.
    TBurnWizardHost &FHost;
    std::unique_ptr<TdlgBurnDisk> FDialog;
    TBurnWizardScope FScope; // declared after the dialog: cleared before the job goes
};

// The multi-slideshow wizard for one use.
class TWindowMultiShow : public TMultiShowDialog
{
public:
    TWindowMultiShow(QWidget *owner, TMultishowWizardHooks hooks)
        : FDialog(std::make_unique<TdlgMultiShow>(owner, std::move(hooks)))
    {}
    int ShowModal() override { return FDialog->exec(); }
    // Read from the dialog, which lives as long as this wrapper, so the choice can still be asked
    // for after ShowModal has returned.
    QString ProjectToOpen() const override { return FDialog->ProjectToOpen; }

private:
    std::unique_ptr<TdlgMultiShow> FDialog;
};

// One object answers for both the output wizards and the project dialogs, so both work on the same
// widgets and burn host. It copies the widget table, but the pointers in it are borrowed: what
// they point to must outlive the host.
class TWindowHost : public TOutputWizardHost, public TProjectDialogsHost
{
public:
    TWindowHost(const TWizardCommandsWidgets &widgets, TSessionBurnHost &burnHost,
                TStretchedTimesCalculation calculateStretchedTimes)
        : FWidgets(widgets)
        , FBurnHost(burnHost)
        , FCalculateStretchedTimes(std::move(calculateStretchedTimes))
    {}
    std::unique_ptr<TBurnWizardDialog> CreateBurnWizard() override
    {
        // The window becomes the dialog's owner widget, while the returned wrapper holds the
        // dialog itself and belongs to the caller.
        return std::make_unique<TWindowBurnWizard>(FWidgets.Window, FBurnHost);
    }
    std::unique_ptr<TMultiShowDialog> CreateMultiShow() override
    {
        TMainSession &session = *FWidgets.Session;
        // The plain values are read once, as the wizard is made, and do not follow later changes.
        // The function hooks go back to the live session at each call, so the session must outlive
        // the wizard.
        TMultishowWizardHooks hooks;
        hooks.DefaultProjectFolder = session.Folders().GetFolder(TFolderKind::Projects);
        hooks.VideosFolder = session.Folders().GetFolder(TFolderKind::Videos);
        hooks.DVDMenusFolder = session.Folders().GetFolder(TFolderKind::DVDMenus);
        hooks.DefaultMusicFile = session.Folders().GetDefaultBackgroundMusicFile();
        hooks.RecentProjects = session.Files().RecentProjects();
        hooks.CurrentProjectFile = session.Files().ProjectFileName();
        hooks.CurrentFrameCount = session.GetFrameCount();
        hooks.BurnHost = &FBurnHost;
        hooks.AddToRecentProjects = [&session](const QString &file) {
            session.Files().AddToRecentProjects(file);
        };
        // Captures the host itself, not the session, so the host too must outlive the wizard.
        hooks.ConvertVideoIfNeeded = [this](QString &file) { return ConvertVideoIfNeeded(file); };
        hooks.AddToSlideshowLog = [&session](const QString &routine, const QString &text) {
            session.AddToSlideshowLog(routine, text);
        };
        hooks.SetDefaultProjectFolder = [&session](const QString &folder) {
            session.Files().SetDefaultProjectFolder(folder);
        };
        // The folder is handed over as a starting value; a new choice comes back through the
        // setter below, which writes it straight into the settings.
        hooks.DefaultMusicFolder = session.Settings().FDefaultMusicFolder;
        hooks.SetDefaultMusicFolder = [&session](const QString &folder) {
            session.Settings().FDefaultMusicFolder = folder;
        };
        hooks.ConvertMusicFileIfNeeded = [&session](QString &file, const QString &target) {
            return session.Music().ConvertMusicFileIfNeeded(file, target);
        };
        hooks.PageEditor = PageEditorContext(session, FWidgets.AddFiles);
        hooks.PageEditorHooks = PageEditorHooks(session, FWidgets.Window);
        return std::make_unique<TWindowMultiShow>(FWidgets.Window, std::move(hooks));
    }
    // The state travels as the integer value of Qt's flag set, so several states fit in one
    // number: maximized (2) with full screen (4) gives 6. SetWindowState turns the same number
    // back into flags, so a value read here can be restored unchanged.
    int GetWindowState() override { return static_cast<int>(FWidgets.Window->windowState()); }
    void SetWindowState(int state) override
    {
        FWidgets.Window->setWindowState(static_cast<Qt::WindowStates>(state));
    }
    std::unique_ptr<TProjectOptionsDialog> CreateProjectOptions() override
    {
        TProjectOptionsHooks hooks;
        TAddFiles *addFiles = FWidgets.AddFiles;
        // Without an AddFiles object the hook stays empty. The lambda copies the pointer and does
        // not capture the host, so it depends on the life of AddFiles alone.
        if (addFiles)
            hooks.UniqueWorkFilename = [addFiles](const QString &name) {
                return addFiles->GetUniqueWorkFilename(name);
            };
        // The main window's own action, as its menu runs it.
        QPointer<QWidget> window = FWidgets.Window;
        // The action is looked up by its object name at the moment of the call, so renaming it
        // would silently cut this path. The QPointer turns null once the window is destroyed;
        // then, or when no such action is found, nothing happens.
        hooks.MoveVideosToStart = [window] {
            if (auto *action =
                    window ? window->findChild<QAction *>(QStringLiteral("actMoveVideosToStart")) : nullptr)
                action->trigger();
        };
        return std::make_unique<TProjectOptionsWindow>(FWidgets.Window, *FWidgets.Session,
                                                       FCalculateStretchedTimes, std::move(hooks));
    }
    std::unique_ptr<TStartUpDialog> CreateStartUpDialog() override
    {
        return std::make_unique<TStartUpWindow>(FWidgets.Window, *FWidgets.Session);
    }
    bool ConvertVideoIfNeeded(QString &file) override
    {
        // The path is passed on by reference, so the caller sees a change that AddFiles makes to
        // it.
        return FWidgets.AddFiles->ConvertVideoIfNeeded(file, false);
    }
    void StartPreview() override
    {
        // The action is a switch: triggering it while checked would turn a running preview off. A
        // preview that is already on is therefore left alone, and a missing action means nothing
        // is started.
        if (FWidgets.actPreviewSS && !FWidgets.actPreviewSS->isChecked())
            FWidgets.actPreviewSS->trigger();
    }

private:
    TWizardCommandsWidgets FWidgets;
    TSessionBurnHost &FBurnHost;
    TStretchedTimesCalculation FCalculateStretchedTimes;
};

// The burn wizard's services from the main window.
class TMainWizardServices : public TWizardServicesHost
{
public:
    explicit TMainWizardServices(TMainSession &session)
        : FSession(session)
    {}
    void ShowUsageTip(int tip, const QString &text, const QString &heading) override
    {
        FSession.ShowUsageTip(tip, text, heading);
    }
    // The vtl:: prefix is needed: inside the class the plain name finds this member, which hides
    // the free function of the same name. The same goes for EmailDebugFiles.
    void ShowHelpTopic(const QString &topic) override { vtl::ShowHelpTopic(topic, MessageBoxHost()); }
    void EmailDebugFiles() override { vtl::EmailDebugFiles(FSession); }
    // What is told after a wizard has gone (a mail program that failed) goes to a box.
    int AskUser(const TMessageRequest &request) override { return MessageBoxHost().AskUser(request); }

private:
    TMainSession &FSession;
};

} // namespace main_wizard_commands

// The order of the members matters. The host uses the burn host, and the wizards and dialogs use
// the host, so each must be declared after what it uses; destruction then runs the other way and
// takes the users away first.
struct TMainWizardCommands::TPrivate
{
    // Session and Window are dereferenced here, so neither may be null. A null power falls back to
    // the Logind member, which is declared before Power and Wizards and so already exists when its
    // address is used.
    TPrivate(const TWizardCommandsWidgets &widgets, TStretchedTimesCalculation calculateStretchedTimes,
             TComputerPower *power)
        : Session(*widgets.Session)
        , BurnHost(*widgets.Session)
        , Host(widgets, BurnHost, std::move(calculateStretchedTimes))
        , Power(power ? power : &Logind)
        , Wizards(*widgets.Session, Host, *Power)
        , Dialogs(*widgets.Session, Host)
        , Services(*widgets.Session)
        , Disc(DiscTools(*widgets.Window))
    {}

    // Static because it runs while the members are still being initialized: it depends on nothing
    // but its argument.
    static TDiscTestHooks DiscTools(QWidget &window)
    {
        TDiscTestHooks tools;
        tools.Questions = &MessageBoxHost();
        QPointer<QWidget> owner(&window);
        // Guarded by a QPointer, so after the window has gone the player gets a null owner and not
        // a dangling one.
        tools.PlayVideoFile = [owner](const QString &file) { PlayVideoFile(owner, file); };
        // The folder starts out empty and is returned as the browse dialog leaves it, so a dialog
        // that sets nothing yields an empty string.
        tools.SelectFolder = [] {
            QString folder;
            BrowseForFolder(QStringLiteral("Select the Folder of a Burned Slideshow"), QString(), QString(),
                            folder, true);
            return folder;
        };
        return tools;
    }

    TMainSession &Session;
    TSessionBurnHost BurnHost;
    TWindowHost Host;
    TLogindPower Logind;
    // Points at the caller's object or at Logind above, and is not owned in either case.
    TComputerPower *Power;
    TOutputWizards Wizards;
    TProjectDialogs Dialogs;
    TMainWizardServices Services;
    TDiscTest Disc;
};

// The private part is complete before the body runs, so the handlers can capture references to its
// members. Those members stay at one address because they live on the heap. The table's buttons,
// Window, Session and Actions must be set, as they are used without a test.
TMainWizardCommands::TMainWizardCommands(const TWizardCommandsWidgets &widgets,
                                         std::function<bool()> calculateStretchedTimes, TComputerPower *power)
    : d(std::make_unique<TPrivate>(widgets, std::move(calculateStretchedTimes), power))
{
    SetWizardServices(&d->Services);
    TProjectDialogs &dialogs = d->Dialogs;
    // The window is the context object, so the connection ends with the window, but not with this
    // object. The commands must therefore exist for as long as the buttons can be clicked.
    QObject::connect(widgets.btnTransitions, &QPushButton::clicked, widgets.Window,
                     [&dialogs] { dialogs.lblTransitionClick(); });
    QObject::connect(widgets.btnMotionEffects, &QPushButton::clicked, widgets.Window,
                     [&dialogs] { dialogs.btnMotionEffectsClick(); });
    QObject::connect(widgets.btnBGMusic, &QPushButton::clicked, widgets.Window,
                     [&dialogs] { dialogs.btnBGMusicClick(); });
    QObject::connect(widgets.btnFrameCaptions, &QPushButton::clicked, widgets.Window,
                     [&dialogs] { dialogs.btnFrameCaptionsClick(); });
    TOutputWizards &wizards = d->Wizards;
    TMainSession &session = *widgets.Session;
    TMainActions &a = *widgets.Actions;
    // The action table keeps these handlers, which refer to the wizards, dialogs and disc test
    // held here, so they must not be run after this object is gone.
    a.SetHandler(widgets.actEmailSlideshow, [&wizards] { wizards.actEmailSlideshowExecute(); });
    a.SetHandler(widgets.actYouTube, [&wizards] { wizards.BurnSlideshow(TSlideshowOutput::YouTubeVideo); });
    a.SetHandler(widgets.actPDF, [&wizards] { wizards.BurnSlideshow(TSlideshowOutput::PDF); });
    a.SetHandler(widgets.actBurnMulti, [&wizards] { wizards.ShowMultishow(QString()); });
    a.SetHandler(widgets.actBurnVideoFile, [&wizards] { wizards.actBurnVideoFileExecute(); });
    a.SetHandler(widgets.actSlideshowProperties,
                 [&dialogs] { dialogs.ShowSlideshowProperties(-1, false, true); });
    a.SetHandler(widgets.actEmailSupport, [&session] { EmailDebugFiles(session); });
    TDiscTest &disc = d->Disc;
    // The handler returns to the window after the test has run, and the two SetBusy calls must
    // stay paired around it, or the window would be left marked as busy.
    a.SetHandler(widgets.actTestDisk, [&disc, &session] {
        session.View().SetBusy(true);
        disc.actTestDiskExecute();
        session.View().SetBusy(false);
    });
    // The buttons lead to the project options from now on.
    for (QPushButton *button :
         {widgets.btnTransitions, widgets.btnMotionEffects, widgets.btnBGMusic, widgets.btnFrameCaptions})
        button->setEnabled(true);
}

TMainWizardCommands::~TMainWizardCommands()
{
    // Compares addresses, so the registration is cleared when it is still this object's own. If
    // another commands object has registered since, its services stay in place; without the
    // clearing, the program-wide reference would point at a destroyed member.
    if (&WizardServices() == &d->Services)
        SetWizardServices(nullptr);
}

// This and the getters below give references into the private part, valid until the commands
// object is destroyed.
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
    // The same object as Wizards(), seen through its burn interface, so both getters share one
    // state.
    return d->Wizards;
}

void TMainWizardCommands::imgEmailLinkClick()
{
    // Needs the vtl:: prefix, since the plain name would find this member and not the free
    // function.
    vtl::imgEmailLinkClick(d->Session);
}

} // namespace vtl
