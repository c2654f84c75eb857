// The burn wizard's pages without their widgets: the output format list with its headings, the format
// information, the quality, video file format, codec and YouTube size lists, the output file kinds,
// which settings show for a format, the default output target, and the checks made on leaving a page
// and before a job starts. The wizard window holds the widgets and calls these.
#pragma once

#include "model/ProjectTypes.h"
#include "output/OutputFormats.h"
#include "platform/Dialogs.h"
#include "utility/SystemRoutine.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <set>

namespace vtl {

class TBurnDiskJob;
struct TCreationResult;

// ---- The output format list ----

// The format list: formats, the headings above them and separators between the groups.
enum class TFormatListItemKind
{
    Format,
    Heading,
    Separator
};
struct TFormatListItem
{
    TFormatListItemKind Kind;
    TSlideshowFormat Format; // None for headings and separators
    QString Heading;
    // The text shown: the format's display name, the heading, empty for a separator.
    [[nodiscard]] QString Text() const;
};
[[nodiscard]] const QList<TFormatListItem> &FormatListItems();
// The display name of a format in the list; empty for any other.
QString GetFormatDisplayName(TSlideshowFormat format);

// The information panel of a format.
struct TFormatInfo
{
    QString Title;
    QString Notes;
    QString Quality;
    QString PlayerCompatibility;
    QString PCCompatibility;
    QString UsableDisks;
};
// False for a format without information (None).
[[nodiscard]] bool GetFormatInfo(TSlideshowFormat format, TFormatInfo &info);

// The video service's web address named in the YouTube notes.
inline const QString YouTubeWebAddress = QStringLiteral("https://www.youtube.com");

// ---- Settings lists ----

const QStringList &OutputQualityItems();
const QStringList &VideoFileFormatItems();
const QStringList &VideoFileCodecItems();
const QStringList &YouTubeSizeItems();

// The item "Custom Format..." of the video file format list.
constexpr int CustomVideoFormatItem = 5;
// The video file format of the list choices: the format of the item, or of the codec for "Custom
// Format..."; None for an item outside the lists.
[[nodiscard]] TSlideshowFormat VideoFileFormatOf(int formatItem, int codecItem);
// Whether the codec list offers the item: the AVI codecs no encoder here writes (Intel Indeo, RLE)
// stay in the list, so that each codec keeps its item, but are hidden and cannot be chosen.
[[nodiscard]] bool IsOfferedVideoFileCodec(int codecItem);
// The list choices of a format: a format of the list gives its item and the codec stays; a codec's
// format gives "Custom Format..." and the codec's item, where a format the system does not write
// stands for the one it is written as (WritableVideoFileFormat). False for any other format.
[[nodiscard]] bool VideoFileFormatItemsOf(TSlideshowFormat format, int &formatItem, int &codecItem);
// The codec item that goes with a format: MPEG-1 for the VCD file, MPEG-2 for the SVCD, DVD, YouTube,
// DVD + PC and HD files, MPEG-4 for the Blu-ray file; other formats keep the given one.
int SelectCodecForFormat(TSlideshowFormat format, int codecItem);

// ---- Output files ----

QString GetOutputFileExt(TSlideshowFormat format);
// "*.mpeg;*.mpg;*.mpe" and the like.
QString GetOutputFileMask(TSlideshowFormat format);
// The save dialog filter ("MPEG-4 Video File (*.mp4)|*.mp4").
QString GetOutputFileFilter(TSlideshowFormat format);
// The file name matches the kind's mask (case-insensitive).
bool MatchesOutputFileMask(const QString &file, TSlideshowFormat format);
// Formats written to a folder: DVD, PC, DVD + PC.
bool IsFolderOutputFormat(TSlideshowFormat format);

// ---- Page states ----

// Which parts of the settings page show and which are enabled for the selected format.
struct TSettingsPageState
{
    bool VideoFileOptions = false; // the video file panel
    bool YouTubeSize = false;
    bool ImageSSOptions = false; // the PC slideshow panel
    bool PDFOptions = false;
    bool PDFDetails = false; // paper size and compression
    bool TVFormat = true;
    bool Quality = true;
    bool DisplayOptions = true; // the heading of TV format and quality
    bool CustomSize = false;    // size spin edits and codec list
};
TSettingsPageState GetSettingsPageState(const TBurnDiskJob &job);

// The destination page's texts that follow the format.
struct TOutputTarget
{
    QString SaveToCaption; // the "Save to" radio button
    QString LabelCaption;  // "Folder:" or "Filename:"
};

// What the wizard asks of the main window besides the job's host: usage tips, help topics, web pages,
// and the YouTube length warning's switch. The base puts a tip once per object to its own AskUser
// (which, without a window, only logs it), opens nothing, and keeps the switch in memory.
class TWizardServicesHost : public TQuestionHost
{
public:
    ~TWizardServicesHost() override = default;
    virtual void ShowUsageTip(int tip, const QString &text, const QString &heading);
    virtual void ShowHelpTopic(const QString &topic);
    virtual void OpenWebPage(const QString &url);
    // Sends the log files to technical support (the main window's mail of its debug files).
    virtual void EmailDebugFiles();
    // Hands the file to the mail program as an attachment without waiting for it (MailProgram.h);
    // false with the reason when there is none. A later failure is told by the mail hand-over itself.
    virtual bool SendMailWithFile(const QString &subject, const QString &file, QString &error);
    virtual bool YouTubeLengthWarningOff() { return FYouTubeWarningOff; }
    virtual void SetYouTubeLengthWarningOff(bool off) { FYouTubeWarningOff = off; }

private:
    std::set<int> FShownTips;
    bool FYouTubeWarningOff = false;
};

// The services in use; never null.
TWizardServicesHost &WizardServices();
// Installs services (not owned; null goes back to the built-in ones).
void SetWizardServices(TWizardServicesHost *services);

// The answer to "Test Slideshow": only the first minutes of the slideshow, or all of it.
struct TPreviewLength
{
    static constexpr int MinMinutes = 1;
    static constexpr int MaxMinutes = 180;
    bool Truncate = true;
    int Minutes = 3;
};
// Asks the user with the choice preset; false when the user cancelled. The caller keeps the answer.
using TAskPreviewLength = std::function<bool(TPreviewLength &)>;

// The main window's size estimate after a format was chosen: the Video CD size (true) for the VCD
// format, the Super Video CD size (false) for the SVCD format; nothing for any other.
[[nodiscard]] std::optional<bool> EstimatesVideoCDSize(TSlideshowFormat format);

// The stored burn modes the wizard reads and sets (the burner settings' DiskBurnMode; its low byte is
// the mode).
inline constexpr std::int32_t BurnModeUnset = -1;
inline constexpr std::int32_t BurnModeTrackAtOnce = 0;
inline constexpr std::int32_t BurnModeSessionAtOnce = 1;

// The stored burn mode (the burner settings' DiskBurnMode) burns in Track at Once: its low byte says
// so, or it was never set (the library's automatic mode starts there).
[[nodiscard]] bool BurnsInTrackAtOnce(std::int32_t diskBurnMode);

// What the destination page's offer of "Session at Once" decided: the stored write error was dealt
// with (it is forgotten), and the user took the new burn mode (BurnModeSessionAtOnce).
struct TSessionAtOnceOffer
{
    bool ForgetWriteError = false;
    bool UseSessionAtOnce = false;
};

// Where "Next" on the settings page goes.
enum class TNextStep
{
    Stay,
    DestinationPage,
    StartJob,
};

// The navigation and checks of the wizard's pages over one job.
class TBurnWizardPages
{
public:
    explicit TBurnWizardPages(TBurnDiskJob &job);

    // A new format list item: marks the output changed, puts a missing video file format to "VCD
    // Compliant MPEG" and brings the output target in line.
    void FormatChanged();
    // "Other Video File" without a video file format of its list (a saved code 8, say) starts at "VCD
    // Compliant MPEG"; nothing else changes.
    void CheckVideoFileFormat();
    // Keeps the default output name and the captions in line with the format.
    TOutputTarget UpdateOutputTarget();

    // Leaving the format page: false stays (no format, the YouTube length warning answered "No", or
    // a Video CD kind of format whose tools are missing).
    [[nodiscard]] bool Next1();
    // A Video CD kind of format needs its outside tools (vcdimager to make the image, cdrdao to write
    // it): false, logged and told, when one cannot be found. Other formats pass.
    [[nodiscard]] bool CheckVCDIsoFileExists();
    TNextStep Next2() const;
    // The result that going back from the destination page gives: mrGoBack in mode 5, else 0 (page 2).
    int Previous3() const;
    // Going back from the generation or completion page: mrGoBack in the multi-slideshow steps, else 0
    // (page 3).
    int Previous4() const;

    // The checks of "Finish" and "Test...": true when the job may start. Writes the start lines to the
    // log when it may. A "Test..." run that makes a new video of a slideshow that may be cut short
    // asks its length first; the asker keeps the answer as the test settings the run reads (none
    // given: the stored test settings stand).
    // A job that may start gets the hourglass, which stands until EndJobHourglass (the job has ended).
    [[nodiscard]] bool CheckFinish(bool preview, const TAskPreviewLength &askPreviewLength = {});
    void EndJobHourglass() { FJobHourglass.reset(); }
    // Asks the burner whether its chosen drive can take the burn; false with the reason. Unset: no
    // burner is offered.
    std::function<bool(QString &reason)> DeviceCheck;
    // The preset of the length question: the stored length in minutes, cut short only while
    // truncation is on and the stored length is below the slideshow's.
    TPreviewLength PreviewLengthChoice() const;

    // Help topic of the help buttons.
    QString HelpTopic() const;

    // The destination page shown: after a burn that ended in a write error in Track at Once (or the
    // automatic mode), a Video CD kind of format and no burner listed yet, offers to change to
    // "Session at Once". The caller stores the answer and forgets the error as the result says.
    [[nodiscard]] TSessionAtOnceOffer SuggestSessionAtOnce(bool burnerListEmpty,
                                                           const TStarBurnSettings &stored);

private:
    [[nodiscard]] bool ValidateSelectedDevice();
    bool Inform(const QString &text);

    TBurnDiskJob &FJob;
    IHourglass FJobHourglass;
};

// The modal result of a finished multi-slideshow step (modes 6 and 7): mrGoBack after an error or when
// the video file it was to make is missing (shown in an error box), else mrOk.
int MultishowStepResult(TBurnDiskJob &job, const TCreationResult &result);

// The e-mail step of mode 2 once its video is made (the creation job's completion runs it, once): a missing
// or too large file is reported, from 3 MiB the user is asked, then the mail program gets the video as an
// attachment. The video stays in the job's folder (the mail program reads it later) until the wizard closes.
void SendEmailVideo(TBurnDiskJob &job);

// The viewer settings of a PC slideshow: the viewer defaults with the wizard's choices and the
// program's preview settings applied. The stored settings are left as they are; the caller passes the
// record on.
[[nodiscard]] TVtlViewerSettings GetViewerSettings(const TBurnDiskJob &job);

// The values of the "PC Slideshow Options" dialog, moved from and to the settings by the wizard.
struct TPCSlideshowOptionValues
{
    QSize TitlePageSize{1600, 1200};
    bool ShrinkLargeImages = false;
    bool PrintButton = false;
    bool ChapterButtons = false;
    bool ChapterButtonsEnabled = true;
    QString EmailAddress;
    bool EmailButton = false;
    QString WebAddress;
    bool WebButton = false;
    bool PromptBeforeLooping = false;
    bool PromptBeforeLoopingEnabled = true;
    bool RandomPlayOrder = false;
};
// The dialog's values from the job's pages and the settings.
TPCSlideshowOptionValues ReadPCSlideshowOptions(const TBurnDiskJob &job);
// The values after OK reach the job's pages; the output is marked changed and the totals worked out
// again. The settings the output reads besides are stored by the window.
void ApplyPCSlideshowOptions(TBurnDiskJob &job, const TPCSlideshowOptionValues &values);

} // namespace vtl
