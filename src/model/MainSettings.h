// The main window's settings reader and writer without the window: the settings that the window
// and its components hold, the program-wide globals (Globals), the usage tip flags and the rules
// that tie them together at start-up. The window owns one TMainSettings, hands it the project and
// its hooks, calls readreg once while setting up and writereg when it closes, and copies the
// fields into and out of its controls.
#pragma once

#include "model/IniUtils.h"
#include "model/ProjectTypes.h"
#include "platform/Graphics.h"
#include "platform/ScreenFacts.h"
#include "platform/Types.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

namespace vtl {

class TRegistry;

// The properties of the main window's thumbnail grid that are kept as settings.
struct TThumbGridSettings
{
    bool JPEGThumbnails = false;
    std::int32_t DiskCacheMaxCacheCount = 0;
    bool AddFilmStripToVideos = false;
    std::int32_t ThumbnailWidth = 0;
    std::int32_t ThumbnailHeight = 0;
    std::int32_t LargeThumbnailWidth = 0;
    std::int32_t LargeThumbnailHeight = 0;
    std::int32_t FilenameTextWidth = 0;
    std::int32_t ThumbnailTextWidth = 0;
    bool ThumbQualityHigh = false;
    bool ThreadedThumbnailing = false;
    bool HideFileExtensions = false;
    std::int32_t DisplayMode = 0;

    bool operator==(const TThumbGridSettings &) const = default;
};

// The font of new text objects on title pages.
struct TDefaultTextFont
{
    QString Name;
    std::int32_t Size = 0;
    TColor Color = 0;
    TFontStyles Style;

    bool operator==(const TDefaultTextFont &) const = default;
};

// The main window's designed widths of its two sides, at 96 pixels per inch: the window lays its sides
// out by them at the first start, and the reader scales the grid's to the screen.
constexpr int DesignedFileGridWidth = 420;
constexpr int DesignedPreviewSideWidth = 580;
// A stored window narrower than the preview side and this much more opens at the designed width.
constexpr int NarrowWindowMargin = 150;
constexpr int DesignedWindowWidth = 750;

// What the reader and writer need of the window and the program around them. Unset hooks do
// nothing (and answer empty, 0 or false).
struct TMainSettingsHooks
{
    // "/SAFE" or "/RESET" was given: no stored placement and no last project.
    std::function<bool()> IsSafeMode;
    // The window is in full-screen view (the left side's width is then not stored).
    std::function<bool()> IsFullScreen;
    std::function<void()> HideSplash;
    // The screens the window is placed on (one screen of 1024x768 at 96 pixels per inch when unset).
    std::function<TScreenFacts()> Screens;
    // Deletes the program's work files in the temporary folder.
    std::function<void()> DeleteWorkFiles;
    // Opens the maker's web site in the browser.
    std::function<void()> OpenMakerWebSite;
    // The recent-projects list under key, section "MRUList"; the reader then rebuilds the menu.
    std::function<void(const QString &key, const QString &section)> LoadRecentProjects;
    std::function<void(const QString &key, const QString &section)> SaveRecentProjects;
    // Reads and saves the grid's details column layout (ColumnLayout, "ColumnLayout.kdt").
    std::function<void()> LoadColumnLayout;
    std::function<void()> SaveColumnLayout;
    // Tells the user that the settings could not be read or written (unset: the log has it).
    std::function<void(const QString &text)> ShowWarning;
};

// The questions reading the settings leaves to the program: the settings ask nothing themselves.
struct TSettingsQuestions
{
    // Debug logging is on: is it to stay on? (TMainSettings::AnswerKeepDebugLogging)
    bool KeepDebugLogging = false;
    // The maker's web site was not visited for half a year: go there now? (AnswerVisitMakerSite)
    bool VisitMakerSite = false;
};

// The number of usage tips.
constexpr int UsageTipCount = 23;

class TMainSettings
{
public:
    // project: the window's project record, whose default display time, auto-crop percent and
    // caption settings are settings too.
    explicit TMainSettings(TVtlProject &project, TMainSettingsHooks hooks = {});

    // Fills every setting from the registry (defaults where nothing or nonsense is stored) and
    // gives the last project file (empty in safe mode). Errors are reported as warnings. What is
    // then to be asked of the user is in Questions().
    QString readreg();
    const TSettingsQuestions &Questions() const { return FQuestions; }
    // Debug logging is switched off unless kept.
    void AnswerKeepDebugLogging(bool keep);
    // A yes opens the maker's web site.
    void AnswerVisitMakerSite(bool visit);
    // Stores every setting. Errors are reported as warnings; the run goes on.
    void writereg();

    // Every setting of this object, of the project part and of Globals to its first-start default.
    void SetDefaults();

    // The window placement without stored values: 80 % of the primary screen's available height,
    // 80 % of its width but at most 150 % of that height, centred.
    static void GetDefaultWindowPlacement(const TScreenFacts &screens, int &left, int &top, int &width,
                                          int &height);
    // A stored placement moved and sized into the screens that exist now: onto the screen it
    // overlaps most (else the primary one), left and top at least 100 pixels inside it, width
    // 150 .. the screen's width, height 100 .. its height.
    static QRect ClampWindowBounds(const TScreenFacts &screens, const QRect &bounds);
    // "DVD Vantelo " and the program's version.
    static QString VersionText();

    // The player's form: the authoring program's key is only read (nothing is created, the usage tips
    // and recent projects are left alone) and writereg writes the main values under this key alone.
    // Empty: the authoring program's reading and writing.
    QString OwnKey;

    // ---- Settings held by the window and its components ----
    QString LastProject;
    std::int32_t UISkin = 0;
    std::int32_t UIStyle = 0;
    bool FSlideshowAlwaysFromStart = false;
    bool FDebugResetSlideshow = false;
    bool FShowDlgProgress = false;
    bool FShowCroppingInPreview = false;
    bool FShowMotionEffectInPreview = false;
    bool CanUndoLastEdit = false;
    TPoint PowerPointFrameCreationSize;
    std::int32_t PrinterOutputDPI = 0;
    TThumbGridSettings ThumbGrid;
    // The details view's columns, "id:width" in display order; empty: the default columns.
    QStringList ColumnLayout;
    QString FDefaultMusicFolder;
    QString FDefaultVideoFolder;
    QString FDefaultImagesFolder;
    QString FDefaultLoadProjectFolder;
    QString FDefaultSaveProjectFolder;
    bool FWindowMaximized = false;
    QRect FWindowBounds;
    std::int32_t FImagePanelWidth = 0;
    std::int32_t FileGridWidth = 0;
    bool ShowSlideshowSettingsPanel = false;
    TDefaultTextFont FDefaultTextFont;
    // The enabled flags of the usage tips, and whether each was shown in this run.
    std::array<bool, UsageTipCount> TipEnabled{};
    std::array<bool, UsageTipCount> TipShown{};

    TVtlProject &Project;
    TMainSettingsHooks Hooks;

private:
    void Warn(const QString &text) const;
    template <class Op> void VisitSettings(Op &op);
    void ReadMainKey(TRegistry &reg);
    void ReadFolders(TRegistry &reg);
    void ReadDebugLogging();
    bool ReadLastSiteVisit(TRegistry &reg);
    void ReadWindowPlacement(TRegistry &reg);
    TScreenFacts Screens() const;
    void WriteMainKey(TRegistry &reg);
    TSettingsQuestions FQuestions;
};

} // namespace vtl
