// The main window's tools and small services: the maker's web pages, the help topics, the log folder,
// printing and the update check, the video information box, video conversion, saving a frame's file
// under another name or type, the thumbnail grid's display modes and a few helpers.
//
// The tools work on the session and the preview; what they need of the desktop and of the dialogs goes
// through TMainToolsHost, whose defaults do the real thing where it needs no window and otherwise say
// that the dialog needs the program's window.
#pragma once

#include "platform/Dialogs.h"
#include "utility/ThumbnailLayout.h"

#include <QImage>
#include <QString>
#include <exception>
#include <optional>

namespace vtl {

class TMainPreview;
class TMainSession;

// What the tools ask of the outside world.
// What the tools tell or ask the user goes to AskUser: the window's message boxes (the base only logs).
class TMainToolsHost : public TQuestionHost
{
public:
    ~TMainToolsHost() override = default;

    // Opens a web address or a folder in the desktop's default program; false when that failed.
    virtual bool OpenDocument(const QString &fileOrAddress);
    // The help file's topic ("index.htm", "index4.htm").
    virtual void ShowHelpTopic(const QString &topic);
    // The print dialog, with the picture the preview shows (null for a video frame).
    virtual void RunPrintDialog(const QImage &picture);
    // The update check of the product edition under the registry key; manual when the user asked.
    virtual void CheckForUpdates(const QString &edition, const QString &registryKey, bool manual);
    // The column selection of the grid's details view; true on OK.
    virtual bool SelectDetailsColumns();
    virtual void ShowOptionsDialog();
    virtual void ShowAboutBox();
    // Converts a video into the conversion format, with its progress shown; true when made.
    virtual bool ConvertVideoFile(const QString &source, const QString &target, const QString &formatName);
    // Renders a page frame's file to a picture file; true when made.
    virtual bool RenderPageToImageFile(const QString &pageFile, const QString &target);
};

// The message of a dialog that a session without the program's window cannot show.
[[nodiscard]] QString NeedsWindowText(const QString &what);

// The web pages of the product and of its maker.
enum class TWebPage
{
    Site,    // the maker's home page
    FAQ,     // the product's support pages
    Support, // the maker's support page
};
// The maker's web server: the registry value "WebSiteAddress", else the built-in address.
[[nodiscard]] QString MakerWebSite();
[[nodiscard]] QString WebPageAddress(TWebPage page);

// The grid's display mode that a view action sets (1 small thumbnails ... 5 full details); 0 for any
// other action.
[[nodiscard]] std::optional<TThumbnailDisplayMode> DisplayModeOfViewAction(const QString &actionName);
// The view action of a display mode; empty for an unknown mode.
[[nodiscard]] QString ViewActionOfDisplayMode(TThumbnailDisplayMode mode);

// The text of the video information box for a file with the facts read from it.
struct TVideoFacts
{
    float VideoLength = 0;
    int FrameCount = 0;
    float AudioLength = 0;
    int CompatibilityClass = 0;
};
[[nodiscard]] QString VideoInformationText(const QString &fileName, const TVideoFacts &facts);

// The filter of the video open dialogs.
extern const QString VideoFileFilter;

// True or false at random, each half the time.
[[nodiscard]] bool RandomBoolean();

class TMainTools
{
public:
    TMainTools(TMainSession &session, TMainPreview &preview, TMainToolsHost &host);
    TMainTools(const TMainTools &) = delete;
    TMainTools &operator=(const TMainTools &) = delete;

    TMainToolsHost &Host() { return FHost; }

    // ---- Web pages, help and the log folder ----
    void actMorvikWebSiteExecute(TWebPage page);
    void actQuickStartGuideExecute();
    void tmsToolbarHelpClick();
    // A help page ("index23.htm", with an optional "#" anchor) through the host.
    void ShowHelpTopic(const QString &topic);
    void actShowDebugFolderExecute();

    // ---- Printing and the update check ----
    // Pauses the preview for the print dialog and restores the earlier pause state in all cases.
    void actPrintExecute(const QImage &shownPicture);
    void actCheckForUpdatesExecute();
    void RunUpdateCheck(bool manual);

    // ---- Videos ----
    void ShowVideoInformation();
    void ConvertVideoFileDialog();

    // ---- Diagnostics and keys ----
    // The frame start times report.
    void ShowFrameStartTimes();
    // The main log file in the desktop's program for it.
    void OpenLogFile();
    // Forgets the media lengths and the file facts read so far.
    void EmptyMediaCaches();
    // The computer's master volume one step up or down; without volume control nothing changes.
    void ChangeVolume(bool up);

    // ---- Services ----
    // Copies or converts a frame's file to target by the target's type; failures show an error box.
    // True when the target was made.
    bool SaveFrameFileAs(const QString &source, const QString &target);
    // Logs an exception that reached the event loop and shows it.
    void AppException(const std::exception &exception);
    void AppException(const QString &message);

private:
    TMainSession &FSession;
    TMainPreview &FPreview;
    TMainToolsHost &FHost;
};

} // namespace vtl
