// The main window's paths into the output wizards: the burn wizard for the project (disc, e-mail video,
// YouTube video, PDF), the single-video burn, the multi-slideshow wizard, and powering the computer off
// when a wizard asks for it at the end of its job. The wizards themselves are windows; the paths reach
// them through TOutputWizardHost, so that they run headless with fakes.
#pragma once

#include "editor/MainSession.h"
#include "model/ProjectTypes.h"
#include "output/BurnRequest.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace vtl {

class TComputerPower;
class TVtlFrameRecords;

// What the burn wizard is prepared with.
// What the project's burn wizard makes: the disc or project output, or one of the shared files.
enum class TSlideshowOutput
{
    Project,
    EmailVideo,
    YouTubeVideo,
    PDF
};

struct TBurnWizardSetup
{
    TBurnJobMode Mode =
        TBurnJobMode::Project; // the project, a single video, an e-mail or YouTube video, a PDF
    QString Caption;
    int Quality = 0; // the burn defaults' output quality
    QStringList Chapters;
    QStringList Music;
    TVtlFrameRecords *FrameRecords = nullptr;
    QStringList Frames;
    TVtlProject Project;
    // The project file's name without folder and extension (single video: the video's).
    QString SlideshowName;
    QString SourceVideo; // single video only
};

// One burn wizard, made for one use; freed with the object.
class TBurnWizardDialog
{
public:
    virtual ~TBurnWizardDialog() = default;
    // False when the wizard is not to be shown (declined or failed; it said why).
    [[nodiscard]] virtual bool PrepareDialog(const TBurnWizardSetup &setup) = 0;
    virtual void PrepareDialog_SingleVideo(const TBurnWizardSetup &setup) = 0;
    // Runs the wizard modally; its modal result (991: power off once done).
    virtual int ShowModal() = 0;
};

// The multi-slideshow wizard, made for one use.
class TMultiShowDialog
{
public:
    virtual ~TMultiShowDialog() = default;
    virtual int ShowModal() = 0;
    // The slideshow project the wizard asks to open afterwards; empty for none.
    virtual QString ProjectToOpen() const = 0;
};

// What the paths ask of the main window.
class TOutputWizardHost
{
public:
    virtual ~TOutputWizardHost() = default;
    virtual std::unique_ptr<TBurnWizardDialog> CreateBurnWizard() = 0;
    // None for a host without the multi-slideshow wizard.
    virtual std::unique_ptr<TMultiShowDialog> CreateMultiShow() { return nullptr; }
    // The main window's state (normal, minimised, maximised, full screen as Qt's window state bits).
    virtual int GetWindowState() { return 0; }
    virtual void SetWindowState(int state) { (void)state; }
    // Converts a chosen video when its type needs it (file then names the copy); false when that
    // was needed and failed.
    [[nodiscard]] virtual bool ConvertVideoIfNeeded(QString &file)
    {
        (void)file;
        return true;
    }
};

// The modal result with which a wizard asks for the computer to be powered off when done.
constexpr int mrPowerOffWhenDone = 991;

// The open dialog filter of the single-video burn.
extern const QString SupportedVideoFilter;

class TOutputWizards : public TBurnAction
{
public:
    // Nothing is owned.
    TOutputWizards(TMainSession &session, TOutputWizardHost &host, TComputerPower &power);
    ~TOutputWizards() override;
    TOutputWizards(const TOutputWizards &) = delete;
    TOutputWizards &operator=(const TOutputWizards &) = delete;

    // The burn wizard for the project, making output.
    void BurnSlideshow(TSlideshowOutput output);
    // The burn wizard for one video file; nothing for an empty name.
    void BurnSingleVideo(const QString &fileName);
    // The multi-slideshow wizard, on the multi-slideshow project fileName when one is given.
    void ShowMultishow(const QString &fileName);
    // Saves a changed project and asks the system to power off; then the window closes. A project
    // that is not saved keeps the computer running and the window open; a refused power-off is told
    // and the window closes anyway.
    void ShutdownAfterBurn();
    // Asks the system to power off; false with the reason when it did not agree.
    [[nodiscard]] bool ShutdownComputer(QString &error);

    // Actions: Email Slideshow, YouTube, PDF, Burn a Video to Disk.
    void actEmailSlideshowExecute();
    void actBurnVideoFileExecute();

    // The burn action of the session (Burn Disk, the new-project wizard's burn and the automatic run).
    void Execute(TMainSession &session) override;

private:
    void RunBurnWizard(TBurnWizardDialog &wizard);

    TMainSession &FSession;
    TOutputWizardHost &FHost;
    TComputerPower &FPower;
};

} // namespace vtl
