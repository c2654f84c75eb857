#include "model/MainSettings.h"

#include "model/Globals.h"
#include "model/SettingsValues.h"

#include "model/IniUtils.h"
#include "model/ProgramRole.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "platform/Registry.h"
#include "platform/SysUtils.h"
#include "utility/FileRoutine.h"
#include "utility/Rounding.h"
#include "utility/Routine.h"
#include "utility/ThumbnailLayout.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <utility>

namespace vtl {

using namespace settings;

namespace {

const QString WarningKey = VtlRegistryKey + QStringLiteral("\\Warning");
const QString CommonKey = QStringLiteral("SOFTWARE\\Morvik\\Common\\");
const QString RecentProjectsSection = QStringLiteral("MRUList");

// The largest size (and cache count) a setting of the thumbnail grid may have.
constexpr int MaxGridSetting = 9999;

// Days after which the user is reminded of the maker's web site.
constexpr int SiteVisitDays = 180;

QString TipValueName(int tip)
{
    return QStringLiteral("Warning_%1_Visible").arg(tip);
}

// The operations of the shared tables, with the font styles that only this table has: three
// letters, "B", "I", "U" or "-" each.
struct MainDefaultsOp : settings::DefaultsOp
{
    void Style(const char *, TFontStyles &field, bool defaultBold)
    {
        field = TextToFontStyle({}, defaultBold);
    }
};

struct MainReaderOp : settings::ReaderOp
{
    void Style(const char *name, TFontStyles &field, bool defaultBold)
    {
        field = TextToFontStyle(Reg.ReadString(QString::fromUtf8(name)), defaultBold);
    }
};

struct MainWriterOp : settings::WriterOp
{
    void Style(const char *name, TFontStyles &field, bool)
    {
        Reg.WriteString(QString::fromUtf8(name), FontStyleToText(field));
    }
};

template <class T> T Call(const std::function<T()> &hook, T otherwise)
{
    return hook ? hook() : otherwise;
}

} // namespace

TMainSettings::TMainSettings(TVtlProject &project, TMainSettingsHooks hooks)
    : Project(project)
    , Hooks(std::move(hooks))
{
    SetDefaults();
}

// Every plain setting of the window and the project: name, variable, default.
template <class Op> void TMainSettings::VisitSettings(Op &op)
{
    op.Int("UISkin", UISkin, 3);
    op.Choice("UIStyle", UIStyle, 0, 0, 4);
    op.Bool("SlideshowAlwaysFromStart", FSlideshowAlwaysFromStart, true);

    TFrameCaptions &captions = Project.FrameCaptions;
    op.Int("DefaultCaptionType", captions.CaptionType, 0);
    op.String("DefaultCaptionCustomText", captions.CaptionCustomText, "%Filename%, %FileDate%");
    op.Int("DefaultCaptionPosition", captions.CaptionPosition, 1);
    op.Bool("DefaultCaptionHideExt", captions.CaptionHideExt, false);
    op.Bool("DefaultCaptionDateLong", captions.CaptionDateLong, false);
    op.Style("DefaultCaptionFontStyle", captions.CaptionFontStyle, false);
    op.String("DefaultCaptionFontName", captions.CaptionFontName, "Tahoma");
    op.Int("DefaultCaptionFontSize", captions.CaptionFontSize, 18);
    op.Color("DefaultCaptionFontColor", captions.CaptionFontColor, clRed);
    op.Color("DefaultCaptionShadowColor", captions.CaptionShadowColor, clWhite);
    op.Int("DefaultCaptionShadowStyle", captions.CaptionShadowStyle, 0);
    op.Color("DefaultCaptionBackgroundColor", captions.CaptionBackgroundColor, clNone);
    op.Int("DefaultCaptionMargin", captions.CaptionMargin, 3);
    op.Int("AutoCropPercent", Project.AutoCropPercent, 0);

    op.String("DefaultVideoFolder", FDefaultVideoFolder, "");
    op.String("DefaultImagesFolder", FDefaultImagesFolder, "");
    op.Bool("DebugResetSlideshow", FDebugResetSlideshow, false);
    op.Bool("ShowDlgProgress", FShowDlgProgress, true);
    op.Bool("ShowCroppingInPreview", FShowCroppingInPreview, false);
    op.Bool("ShowMotionEffectInPreview", FShowMotionEffectInPreview, false);
    op.Bool("CanUndoLastEdit", CanUndoLastEdit, true);
    op.Point("PowerPointFrameCreationSize", PowerPointFrameCreationSize, 0, 0);
    op.Int("PrinterOutputDPI", PrinterOutputDPI, 3);

    op.Bool("JPEGThumbnails", ThumbGrid.JPEGThumbnails, false);
    // Sizes of the grid's boxes and texts in pixels (counts for the cache): what lies outside the
    // grid's own range reads as the default, and so is written back as the default.
    op.Choice("DiskCacheMaxCount", ThumbGrid.DiskCacheMaxCacheCount, 500, 0, MaxGridSetting);
    op.Bool("AddFilmStripToVideos", ThumbGrid.AddFilmStripToVideos, true);
    op.Choice("ThumbnailWidth", ThumbGrid.ThumbnailWidth, 112, 1, MaxGridSetting);
    op.Choice("ThumbnailHeight", ThumbGrid.ThumbnailHeight, 84, 1, MaxGridSetting);
    op.Choice("LargeThumbnailWidth", ThumbGrid.LargeThumbnailWidth, 352, 1, MaxGridSetting);
    op.Choice("LargeThumbnailHeight", ThumbGrid.LargeThumbnailHeight, 264, 1, MaxGridSetting);
    op.Choice("FilenameTextWidth", ThumbGrid.FilenameTextWidth, 0, 0, MaxGridSetting);
    op.Choice("ThumbnailTextWidth", ThumbGrid.ThumbnailTextWidth, 0, 0, MaxGridSetting);
    op.Bool("ThumbQualityHigh", ThumbGrid.ThumbQualityHigh, true);
    op.Bool("ThreadedThumbnailing", ThumbGrid.ThreadedThumbnailing, true);
    op.Bool("HideFileExt", ThumbGrid.HideFileExtensions, true);
    op.Choice("ThumbMode", ThumbGrid.DisplayMode, _stlThumbnails, _stlFilenames, _stlDetails);

    op.Bool("ShowSlideshowSettingsPanel", ShowSlideshowSettingsPanel, true);
    op.String("DefaultFontName", FDefaultTextFont.Name, "Arial");
    op.Int("DefaultFontSize", FDefaultTextFont.Size, 32);
    op.Color("DefaultFontColor", FDefaultTextFont.Color, clRed);
    op.Style("DefaultFontStyle", FDefaultTextFont.Style, true);
}

void TMainSettings::SetDefaults()
{
    SetDefaultGlobalSettings();
    MainDefaultsOp op;
    VisitSettings(op);
    Project.DefaultDelay = 5;
    LastProject.clear();
    ColumnLayout.clear();
    FDefaultMusicFolder.clear();
    FDefaultLoadProjectFolder.clear();
    FDefaultSaveProjectFolder.clear();
    FWindowMaximized = false;
    int left = 0, top = 0, width = 0, height = 0;
    GetDefaultWindowPlacement(Screens(), left, top, width, height);
    FWindowBounds = QRect(left, top, width, height);
    FImagePanelWidth = std::min(PercentOf(width, 25), 500);
    FileGridWidth = 0;
    TipEnabled.fill(true);
    TipShown.fill(false);
}

QString TMainSettings::VersionText()
{
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        version = QStringLiteral(VTL_PRODUCT_VERSION);
    // Each program stamps its own name: the player writes its version into its own group.
    return (IsPlayerRole() ? QStringLiteral("VTL Viewer ") : QStringLiteral("DVD Vantelo ")) + version;
}

TScreenFacts TMainSettings::Screens() const
{
    return Hooks.Screens ? Hooks.Screens() : TScreenFacts();
}

void TMainSettings::GetDefaultWindowPlacement(const TScreenFacts &screens, int &left, int &top, int &width,
                                              int &height)
{
    const QRect area = screens.PrimaryArea;
    height = PercentOf(area.height(), 80);
    width = std::min(PercentOf(area.width(), 80), PercentOf(height, 150));
    left = area.left() + (area.width() - width) / 2;
    top = area.top() + (area.height() - height) / 2;
}

QRect TMainSettings::ClampWindowBounds(const TScreenFacts &screens, const QRect &bounds)
{
    // The screen the window overlaps most; the primary one when it overlaps none.
    QRect area = screens.PrimaryArea;
    qint64 best = 0;
    for (const QRect &screen : screens.Areas) {
        const QRect overlap = screen.intersected(bounds);
        const qint64 size = qint64(overlap.width()) * overlap.height();
        if (!overlap.isEmpty() && size > best) {
            best = size;
            area = screen;
        }
    }
    const int width = std::max(150, std::min(bounds.width(), area.width()));
    const int height = std::max(100, std::min(bounds.height(), area.height()));
    const int left = std::max(area.left(), std::min(bounds.left(), area.left() + area.width() - 100));
    const int top = std::max(area.top(), std::min(bounds.top(), area.top() + area.height() - 100));
    return QRect(left, top, width, height);
}

QString TMainSettings::readreg()
{
    SetDefaults();
    FQuestions = TSettingsQuestions();
    try {
        TRegistry reg;
        if (!OwnKey.isEmpty()) {
            // The player: the authoring program's values, read only; a missing key leaves the defaults
            // and a failure half-way keeps what was read, silently.
            try {
                if (reg.OpenKeyReadOnly(VtlRegistryKey))
                    ReadMainKey(reg);
            } catch (const std::exception &) {
            }
            return QString();
        }
        // 1. The usage tips.
        if (reg.OpenKeyReadOnly(WarningKey)) {
            for (int tip = 0; tip < UsageTipCount; ++tip)
                TipEnabled[tip] = ReadRegBoolDef(reg, TipValueName(tip), true);
            reg.CloseKey();
        }
        // 2. The recent projects.
        if (Hooks.LoadRecentProjects)
            Hooks.LoadRecentProjects(VtlRegistryKey, RecentProjectsSection);
        if (Hooks.LoadColumnLayout)
            Hooks.LoadColumnLayout();
        // 3. to 10. The main key (read-only when the store cannot be written).
        if (reg.OpenKey(VtlRegistryKey, true) || reg.OpenKeyReadOnly(VtlRegistryKey)) {
            ReadMainKey(reg);
            reg.CloseKey();
        } else {
            Warn(QStringLiteral("Error encountered opening your registry file"));
        }
    } catch (const std::exception &e) {
        Warn(QStringLiteral("Error encountered loading user settings from registry: ") +
             QString::fromUtf8(e.what()));
    }
    return LastProject;
}

void TMainSettings::Warn(const QString &text) const
{
    if (Hooks.ShowWarning)
        Hooks.ShowWarning(text);
    else
        qWarning().noquote() << text;
}

void TMainSettings::AnswerKeepDebugLogging(bool keep)
{
    FQuestions.KeepDebugLogging = false;
    if (!keep)
        DisableDebugLogging(AppSettings().LoggingSettings);
}

void TMainSettings::AnswerVisitMakerSite(bool visit)
{
    FQuestions.VisitMakerSite = false;
    if (visit && Hooks.OpenMakerWebSite)
        Hooks.OpenMakerWebSite();
}

void TMainSettings::ReadMainKey(TRegistry &reg)
{
    const bool safeMode = Call(Hooks.IsSafeMode, false);

    // The default display time: both values set it, the later wins.
    Project.DefaultDelay = ReadRegInteger(reg, QStringLiteral("DefaultSlideshowDelay"), 5);
    Project.DefaultDelay = ReadRegInteger(reg, QStringLiteral("DefaultDisplayTime"), Project.DefaultDelay);

    MainReaderOp op{{reg}};
    VisitSettings(op);
    ReadGlobalSettings(reg);

    const QString storedVersion = reg.ReadString(QStringLiteral("Version"));
    if (safeMode) {
        LastProject.clear();
        AppSettings().DisplayStartUpDialog = true;
    } else {
        LastProject = reg.ReadString(QStringLiteral("LastProject"));
    }

    ReadFolders(reg);
    ReadDebugLogging();
    ReadSourceFileCopying(reg, FDefaultSaveProjectFolder);
    FQuestions.VisitMakerSite = ReadLastSiteVisit(reg);
    ReadWindowPlacement(reg);

    // The player reads the authoring program's values: another program's version changes nothing here.
    if (OwnKey.isEmpty() && storedVersion != VersionText()) {
        if (Hooks.DeleteWorkFiles)
            Hooks.DeleteWorkFiles();
        TipEnabled.fill(true);
    }
}

void TMainSettings::ReadFolders(TRegistry &reg)
{
    FDefaultMusicFolder = reg.ReadString(QStringLiteral("DefaultMusicFolder"));
    if (FDefaultMusicFolder.isEmpty())
        FDefaultMusicFolder = GetMyMusicFolder();
    FDefaultLoadProjectFolder = reg.ReadString(QStringLiteral("DefaultLoadProjectFolder"));
    FDefaultSaveProjectFolder = reg.ReadString(QStringLiteral("DefaultSaveProjectFolder"));
    if (FDefaultSaveProjectFolder.isEmpty()) {
        QString folder = LastProject.isEmpty() ? QString() : QFileInfo(LastProject).absolutePath();
        if (folder.isEmpty())
            folder = GetDefaultSlideshowFolder();
        FDefaultLoadProjectFolder = folder;
        FDefaultSaveProjectFolder = folder;
    }
}

void TMainSettings::ReadDebugLogging()
{
    // The burner's debug log only grows while its logging is on: now and then it starts afresh.
    if (AppSettings().LoggingSettings.SBExtraLogging && QRandomGenerator::global()->bounded(5) == 0)
        (void)DeleteFileIfExists(GetLogFileName(AppSettings().LoggingSettings, 3));
    FQuestions.KeepDebugLogging = IsDebugLoggingOn(AppSettings().LoggingSettings);
}

bool TMainSettings::ReadLastSiteVisit(TRegistry &reg)
{
    const QString name = QStringLiteral("LastSiteVisit");
    const auto store = [&](const QString &text) {
        try {
            reg.WriteString(name, text);
        } catch (const Exception &) {
            // A store that cannot be written only loses the reminder's date.
        }
    };
    int day = 0;
    // Nothing stored, or nothing that is a day: the count starts today.
    if (!TryStrToInt(reg.ReadString(name), day)) {
        store(IntToStr(Trunc(Date())));
        return false;
    }
    if (day + SiteVisitDays < Now()) {
        store(QString());
        return true;
    }
    return false;
}

void TMainSettings::ReadWindowPlacement(TRegistry &reg)
{
    const TScreenFacts screens = Screens();
    const bool safeMode = Call(Hooks.IsSafeMode, false);
    if (!safeMode && !reg.ReadString(QStringLiteral("MainWindowSizeLeft")).isEmpty()) {
        FWindowMaximized = ReadRegBoolDef(reg, QStringLiteral("MainWindowMaximized"), false);
        const QRect stored(ReadRegInteger(reg, QStringLiteral("MainWindowSizeLeft"), 0),
                           ReadRegInteger(reg, QStringLiteral("MainWindowSizeTop"), 0),
                           ReadRegInteger(reg, QStringLiteral("MainWindowSizeWidth"), DesignedWindowWidth),
                           ReadRegInteger(reg, QStringLiteral("MainWindowSizeHeight"), 630));
        FWindowBounds = ClampWindowBounds(screens, stored);
    } else {
        FWindowMaximized = false;
        int left = 0, top = 0, width = 0, height = 0;
        GetDefaultWindowPlacement(screens, left, top, width, height);
        FWindowBounds = QRect(left, top, width, height);
    }
    // A window too narrow for the preview side and the grid beside it (its tool bar would be cut off)
    // opens at the width the window was designed for.
    const int dpi = static_cast<int>(Round(screens.LogicalDpi));
    if (FWindowBounds.width() < MulDiv(DesignedPreviewSideWidth, dpi, 96) + NarrowWindowMargin)
        FWindowBounds.setWidth(DesignedWindowWidth);
    // In safe mode the preview side takes the layout's designed share (0).
    FImagePanelWidth = safeMode ? 0 : ReadRegInteger(reg, QStringLiteral("ImagePanelwidth"), -1);
    if (FImagePanelWidth < 0)
        FImagePanelWidth = std::min(PercentOf(FWindowBounds.width(), 25), 500);

    // The left side: the designed width at the screen's pixels per inch, within 100 .. the screen's width.
    const int designed = MulDiv(DesignedFileGridWidth, dpi, 96);
    const int width = ReadRegInteger(reg, QStringLiteral("FileGridWidth"), designed);
    FileGridWidth = std::max(100, std::min(width, screens.PrimaryArea.width()));
}

void TMainSettings::writereg()
{
    // The warning is shown after the store is released: the other program may be waiting for it.
    QString warning;
    try {
        // Everything in one write of the store.
        TRegistryBatch batch;
        TRegistry reg;
        if (!OwnKey.isEmpty()) {
            // The player writes its own group only.
            if (!reg.OpenKey(OwnKey, true))
                throw Exception(QStringLiteral("Registry Update Failed"));
            WriteMainKey(reg);
            reg.CloseKey();
            batch.Commit();
            return;
        }
        // 1. The program folder (the ribbon's bars are fixed: there are no positions to keep).
        if (reg.OpenKey(CommonKey, true)) {
            reg.WriteString(QStringLiteral("DVDVantelo_Path"), GetAppFolder());
            reg.CloseKey();
        }
        // 2. The usage tips and the recent projects.
        if (reg.OpenKey(WarningKey, true)) {
            for (int tip = 0; tip < UsageTipCount; ++tip)
                WriteRegBool(reg, TipValueName(tip), TipEnabled[tip]);
            reg.CloseKey();
        }
        if (Hooks.SaveRecentProjects)
            Hooks.SaveRecentProjects(VtlRegistryKey, RecentProjectsSection);
        // 3. The main key; 4. or the warning that it cannot be written.
        if (reg.OpenKey(VtlRegistryKey, true)) {
            WriteMainKey(reg);
            reg.CloseKey();
        } else {
            warning = QStringLiteral("Registry Update Failed, using defaults");
        }
        batch.Commit();
    } catch (const std::exception &) {
        warning = QStringLiteral("Error encountered writing your settings to the registry!");
    }
    if (!warning.isEmpty())
        Warn(warning);
    // 5. The grid's column layout; its errors are its own.
    try {
        if (Hooks.SaveColumnLayout)
            Hooks.SaveColumnLayout();
    } catch (const std::exception &) {
    }
}

void TMainSettings::WriteMainKey(TRegistry &reg)
{
    reg.WriteString(QStringLiteral("EXEPath"), QCoreApplication::applicationFilePath());
    reg.WriteString(QStringLiteral("InstallDir"), GetAppFolder());
    WriteRegInteger(reg, QStringLiteral("DefaultSlideshowDelay"), Project.DefaultDelay);
    WriteRegInteger(reg, QStringLiteral("DefaultDisplayTime"), Project.DefaultDelay);

    MainWriterOp op{{reg}};
    VisitSettings(op);
    WriteGlobalSettings(reg);

    reg.WriteString(QStringLiteral("AutoAdjustOrientation"), QStringLiteral("False"));
    reg.WriteString(QStringLiteral("DefaultMusicFolder"), FDefaultMusicFolder);
    reg.WriteString(QStringLiteral("DefaultLoadProjectFolder"), FDefaultLoadProjectFolder);
    reg.WriteString(QStringLiteral("DefaultSaveProjectFolder"), FDefaultSaveProjectFolder);
    if (!LastProject.isEmpty())
        reg.WriteString(QStringLiteral("LastProject"), LastProject);
    reg.WriteString(QStringLiteral("Version"), VersionText());
    if (!Call(Hooks.IsFullScreen, false))
        WriteRegInteger(reg, QStringLiteral("FileGridWidth"), FileGridWidth);

    // The window placement last.
    WriteRegInteger(reg, QStringLiteral("ImagePanelwidth"), FImagePanelWidth);
    WriteRegBool(reg, QStringLiteral("MainWindowMaximized"), FWindowMaximized);
    WriteRegInteger(reg, QStringLiteral("MainWindowSizeLeft"), FWindowBounds.left());
    WriteRegInteger(reg, QStringLiteral("MainWindowSizeTop"), FWindowBounds.top());
    WriteRegInteger(reg, QStringLiteral("MainWindowSizeWidth"), FWindowBounds.width());
    WriteRegInteger(reg, QStringLiteral("MainWindowSizeHeight"), FWindowBounds.height());
}

} // namespace vtl
