// The main window's paths into the project's dialogs: the slideshow properties (project options) with
// the page to open and what is refreshed afterwards, the settings panel's buttons that open one of
// its pages, and what follows the start-up dialog. The paths reach the windows through
// TProjectDialogsHost.
#pragma once

#include <QString>
#include <memory>

namespace vtl {

class TMainSession;

// Pages of the project options.
enum : int
{
    poGeneral = 0,
    poImageMotion = 1,
    poTransitions = 2,
    poMusic = 3,
    poFrameCaptions = 4,
};

// The modal result of the project options that asks for narration to be recorded now.
constexpr int mrRecordNarration = 99919;

struct TProjectOptionsRequest
{
    int Page = poGeneral;
    bool PageOnly = false;          // only that page is shown
    bool VideoSoundVisible = false; // the video sound panel
};

// The project options dialog ("Slideshow Properties"), made for one use.
class TProjectOptionsDialog
{
public:
    virtual ~TProjectOptionsDialog() = default;
    virtual int ShowModal(const TProjectOptionsRequest &request) = 0;
    // The page shown when the dialog closed.
    virtual int ActivePage() const = 0;
};

// The start-up dialog ("Welcome to DVD Vantelo"), made for one use.
class TStartUpDialog
{
public:
    virtual ~TStartUpDialog() = default;
    virtual int ShowModal() = 0;
    // The project chosen to open; empty to start a new one.
    virtual QString ChosenProject() const = 0;
};

class TProjectDialogsHost
{
public:
    virtual ~TProjectDialogsHost() = default;
    // None: nothing is shown.
    virtual std::unique_ptr<TProjectOptionsDialog> CreateProjectOptions() { return nullptr; }
    virtual std::unique_ptr<TStartUpDialog> CreateStartUpDialog() { return nullptr; }
    // The preview caption (Part of the settings display) after the project's settings changed.
    virtual void UpdatePreviewCaption() {}
    // Checks the preview action and starts the preview (in narration mode once FRecordNarration is set).
    virtual void StartPreview() {}
    // Frees the kept add-images dialog.
    virtual void FreeAddImagesDialog() {}
};

class TProjectDialogs
{
public:
    // Nothing is owned.
    TProjectDialogs(TMainSession &session, TProjectDialogsHost &host);

    // Page below 0 opens the page last left with OK.
    void ShowSlideshowProperties(int page, bool pageOnly, bool showVideoSound);
    int LastProjectOptionsPage() const { return FLastPage; }

    // The settings panel's buttons and the transitions field.
    void btnMotionEffectsClick();
    void lblTransitionClick();
    void btnBGMusicClick();
    void btnFrameCaptionsClick();

    // The start-up dialog (the ShowStartupDialog message and Close Project; the session decides when it is
    // due): opens the chosen project or starts a new one.
    void ShowStartUpDialog();

private:
    TMainSession &FSession;
    TProjectDialogsHost &FHost;
    int FLastPage = 0;
};

} // namespace vtl
