// The main window's printing, update check, options and about dialogs.
#include "dialogs/AboutBox.h"
#include "dialogs/CleanUpDialog.h"
#include "dialogs/DetailsColumnsDialog.h"
#include "dialogs/OptionsDialog.h"
#include "dialogs/PrintDialog.h"
#include "dialogs/UpdateCheckDialog.h"
#include "editor/CleanUp.h"
#include "editor/FrameCaptions.h"
#include "editor/MainSession.h"
#include "editor/ProjectFiles.h"
#include "editor/widgets/MainToolCommands.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "model/ProgramRole.h"
#include "pages/PageServices.h"
#include "render/IEFunctions.h"
#include "utility/FileRoutine.h"
#include "utility/ThumbnailLayout.h"
#include "utility/WebBrowser.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QApplication>
#include <QFileInfo>
#include <QPalette>
#include <QPrinter>
#include <QStyle>
#include <algorithm>

namespace vtl {

QPrinter &ProcessPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

namespace {

// The open slideshow as the print dialog sees it.
class TSessionPrintSource : public TPrintFrameSource
{
public:
    TSessionPrintSource(TMainSession &session, TMainToolsHost &host)
        : FSession(session)
        , FHost(host)
    {}
    int FrameCount() const override { return FSession.GetFrameCount(); }
    QString FrameFile(int index) const override { return FSession.GetFrameFilename(index); }
    bool IsFrameSelected(int index) const override
    {
        // Full screen shows one frame: the selection is the frame on screen.
        if (FSession.State().FFullScreen)
            return index == FSession.GetCurrentFrameIndex();
        return FSession.FrameList().Selected(index);
    }
    QString SlideshowTitle() const override { return FSession.Files().GetSlideshowTitle(); }
    // The lines above and below a print: the caption routine's macros, dates in the user's form.
    QString FrameCaption(int index, const QString &format) const override
    {
        const QString file = FrameFile(index);
        const QString own = FSession.FrameRecords().GetCaption(FSession.GetFrameKeyFor(index, file));
        return GetFrameCaptionFromTemplate(FSession, file, format, own).trimmed();
    }
    // A widescreen page keeps its shape in the 4:3 box of a thumbnail sheet.
    bool RenderTitlePage(const QString &pageFile, const QSize &box, const QString &target) override
    {
        if (box.isEmpty())
            return FHost.RenderPageToImageFile(pageFile, target);
        TPageRenderInput input;
        input.PageFile = pageFile;
        return RenderPageInBox(input, target, box, AppSettings().JPEGSaveQuality).Ok;
    }
    // The main window's progress display; the player shows none (nothing there is cancelled).
    bool Progress(int position, int maximum, int animation, const QString &message,
                  const QString &caption) override
    {
        if (IsPlayerRole())
            return TPrintFrameSource::Progress(position, maximum, animation, message, caption);
        if (position <= 1)
            FSession.Progress().ClearCancel();
        return FSession.Progress().ShowCancellableProgress(position, maximum, animation, message, caption);
    }
    void HideProgress() override
    {
        if (!IsPlayerRole())
            FSession.Progress().HideProgress();
    }
    bool AskPdfFileName(QString &file) override
    {
        TFileDialogRequest request;
        request.Title = QStringLiteral("Print to PDF File");
        request.FileName = file.isEmpty() ? SlideshowTitle() + QStringLiteral(".pdf") : file;
        request.Filter = QStringLiteral("PDF Files (*.pdf)|*.pdf");
        QString chosen;
        if (!FSession.Dialogs().ExecuteSaveDialog(request, chosen) || chosen.isEmpty())
            return false;
        if (QFileInfo(chosen).suffix().isEmpty())
            chosen += QStringLiteral(".pdf");
        file = chosen;
        return true;
    }

private:
    TMainSession &FSession;
    TMainToolsHost &FHost;
};

} // namespace

void TMainToolCommands::RunPrintDialog(const QImage &picture)
{
    TMainSettings &settings = (*FWidgets.Session).Settings();
    TIEFunctions functions;
    functions.Options.PrinterOutputDPI = settings.PrinterOutputDPI;
    TSessionPrintSource source((*FWidgets.Session), *this);
    TdlgPrinter dialog(ProcessPrinter(), functions, source, picture, FWidgets.Window);
    dialog.ShowPagePreview = AppSettings().ShowPreview;
    dialog.UpdateControls();
    dialog.exec();
    settings.PrinterOutputDPI = functions.Options.PrinterOutputDPI;
}

void TMainToolCommands::CheckForUpdates(const QString &edition, const QString &registryKey, bool manual)
{
    // One check at a time; it runs on while the window goes on working and frees itself at the end.
    // Asked for while the automatic one runs, that check's answer is shown when it comes.
    static QPointer<TUpdateChecker> running;
    if (running && running->Running()) {
        if (manual)
            running->AnswerAsManual();
        return;
    }
    TUpdateCheckHooks hooks;
    hooks.Today = UpdateCheckDate;
    auto *checker = new TUpdateChecker(FWidgets.Window, std::move(hooks));
    QObject::connect(checker, &TUpdateChecker::Done, checker, &QObject::deleteLater);
    if (checker->CheckForUpdates(edition, registryKey, manual))
        running = checker;
    else
        checker->deleteLater();
}

void TMainToolCommands::ShowOptionsDialog()
{
    TOptionsDialogHooks hooks;
    hooks.ShowHelpTopic = [this](const QString &topic) { FTools->Host().ShowHelpTopic(topic); };
    hooks.CleanUp = [this](QWidget *owner) { (void)RunCleanUp(owner, CleanUpTargets()); };
    hooks.VideosFolder = [this] { return FWidgets.Session->Folders().GetFolder(TFolderKind::Videos); };
    hooks.ViewWorkFolder = [this] {
        const QString folder = FWidgets.Session->Files().GetWorkFolder(true);
        if (folder.isEmpty())
            return;
        // Without a file manager the user is at least told where the files are.
        if (!FileManagerAvailable())
            MessageBoxHost().Ask(NoFileManagerText(folder), TMsgDlgType::mtInformation, mbOK);
        else
            LaunchDocument(folder, MessageBoxHost());
    };
    hooks.SelectDetailsColumns = [this](QWidget *owner) {
        if (vtl::SelectDetailsColumns(owner, FWidgets.Session->Settings().ColumnLayout))
            RefreshDetailsView();
    };
    // The advanced OK's cache sizes and undo switch reach the grid and the undo manager at once.
    hooks.AdvancedOptionsStored = [this] {
        const TMainSettings &stored = FWidgets.Session->Settings();
        ApplyDiskCacheSettings(*FWidgets.ThumbGrid, stored.ThumbGrid);
        FWidgets.Session->Undo().SetEnabled(stored.CanUndoLastEdit);
    };
    TMainSettings &settings = FWidgets.Session->Settings();
    const TThumbGridSettings gridBefore = settings.ThumbGrid;
    const int styleBefore = settings.UIStyle;
    TdlgOptions dialog(settings, std::move(hooks), FWidgets.Window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // What OK changed takes effect now, not at the next start.
    const TOptionsChanges &changes = dialog.Changes();
    TQThumbnailGrid &grid = *FWidgets.ThumbGrid;
    if (!(gridBefore == settings.ThumbGrid) || changes.GridTextsChanged) {
        ApplyThumbGridSettings(grid, settings.ThumbGrid);
        // The display mode measures the cells again from the new sizes.
        grid.SetDisplayMode(grid.DisplayMode());
        grid.ReloadThumbnails();
        FWidgets.Session->View().RepaintThumbGrid();
    }
    if (settings.UIStyle != styleBefore)
        ApplyInterfaceStyle(settings.UIStyle);
    if (changes.EffectListsChanged)
        FWidgets.Session->View().UpdateDisplayToMatchCurrentProjectSettings();
}

void ApplyDiskCacheSettings(TQThumbnailGrid &grid, const TThumbGridSettings &settings)
{
    grid.DiskCache().Settings.MaxCount = settings.DiskCacheMaxCacheCount;
    grid.DiskCache().Settings.JPEGThumbnails = settings.JPEGThumbnails;
}

void ApplyThumbGridSettings(TQThumbnailGrid &grid, const TThumbGridSettings &settings)
{
    grid.Options.ThreadedThumbnailing = settings.ThreadedThumbnailing;
    grid.Options.HideFileExtensions = settings.HideFileExtensions;
    grid.Options.AddFilmStripToVideos = settings.AddFilmStripToVideos;
    grid.Options.ThumbQualityHigh = settings.ThumbQualityHigh;
    TThumbnailLayoutSettings &layout = grid.Layout().Settings;
    layout.FilenameTextWidth = settings.FilenameTextWidth;
    layout.ThumbnailTextWidth = settings.ThumbnailTextWidth;
    if (settings.ThumbnailWidth > 0 && settings.ThumbnailHeight > 0) {
        layout.ThumbnailWidth = settings.ThumbnailWidth;
        layout.ThumbnailHeight = settings.ThumbnailHeight;
    }
    if (settings.LargeThumbnailWidth > 0 && settings.LargeThumbnailHeight > 0) {
        layout.LargeThumbnailWidth = settings.LargeThumbnailWidth;
        layout.LargeThumbnailHeight = settings.LargeThumbnailHeight;
    }
    ApplyDiskCacheSettings(grid, settings);
    // Cache files are written through the image component, as every other saved picture.
    grid.DiskCache().Settings.JPEGWriter = [](const QImage &image, const QString &file, int quality) {
        QImage picture = image;
        TIEFunctions functions;
        return functions.SaveBitmapAsJPEG(picture, file, true, quality, false);
    };
}

void ApplyInterfaceStyle(int style)
{
    // The first choice is the desktop's own look; the others Qt's Fusion style in blue, silver and
    // dark colours.
    static const QString desktopStyle = QApplication::style()->name();
    struct TScheme
    {
        QColor Window;
        QColor Text;
        QColor Highlight;
    };
    static const TScheme schemes[] = {
        {QColor(220, 232, 246), QColor(0, 0, 0), QColor(51, 102, 187)},
        {QColor(207, 221, 238), QColor(21, 66, 139), QColor(255, 204, 102)},
        {QColor(233, 235, 238), QColor(0, 0, 0), QColor(110, 125, 145)},
        {QColor(68, 68, 72), QColor(235, 235, 235), QColor(255, 170, 60)},
    };
    if (style <= 0 || style > int(std::size(schemes))) {
        QApplication::setStyle(desktopStyle);
        QApplication::setPalette(QApplication::style()->standardPalette());
        return;
    }
    const TScheme &scheme = schemes[style - 1];
    QApplication::setStyle(QStringLiteral("Fusion"));
    QPalette palette = QApplication::style()->standardPalette();
    const bool dark = scheme.Window.lightness() < 128;
    palette.setColor(QPalette::Window, scheme.Window);
    palette.setColor(QPalette::Button, scheme.Window);
    palette.setColor(QPalette::Base, dark ? scheme.Window.darker(130) : QColor(Qt::white));
    palette.setColor(QPalette::AlternateBase, scheme.Window);
    // Disabled controls write half way between their text and their background, so they look
    // disabled in every scheme.
    const QColor disabledText = QColor::fromRgb((scheme.Text.red() + scheme.Window.red()) / 2,
                                                (scheme.Text.green() + scheme.Window.green()) / 2,
                                                (scheme.Text.blue() + scheme.Window.blue()) / 2);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Active, role, scheme.Text);
        palette.setColor(QPalette::Inactive, role, scheme.Text);
        palette.setColor(QPalette::Disabled, role, disabledText);
    }
    palette.setColor(QPalette::Disabled, QPalette::Base, scheme.Window);
    palette.setColor(QPalette::Highlight, scheme.Highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    QApplication::setPalette(palette);
}

TCleanUpTargets TMainToolCommands::CleanUpTargets()
{
    TMainSession &session = *FWidgets.Session;
    TCleanUpTargets targets;
    // A cancellable progress under the caption the clean-up has always had; a cancel ends the run, and
    // one left from earlier work is forgotten before the run begins.
    session.Progress().ClearCancel();
    targets.Progress = [&session](int step, const QString &message) {
        return session.Progress().ShowCancellableProgress(step, 4, 1007, message,
                                                          QStringLiteral("Cleaning Up Files"));
    };
    targets.Finished = [&session] { session.Progress().HideProgress(); };
    targets.ClearThumbnailCaches = [this] { ClearThumbnailCaches(); };
    targets.ProjectsFolder = session.Folders().GetFolder(TFolderKind::Projects);
    targets.VideoFilesFolder = session.Folders().GetFolder(TFolderKind::Videos);
    // The user's chosen temporary folder and the program's private one: work files live in both.
    const QStringList work = WorkFileFolders(AppSettings().TemporaryFolder);
    targets.TemporaryFolder = work.constFirst();
    targets.MoreTemporaryFolders = work.mid(1);
    return targets;
}

void TMainToolCommands::ClearThumbnailCaches()
{
    TQThumbnailGrid &grid = *FWidgets.ThumbGrid;
    grid.DiskCache().Purge();
    // Drops the memory cache too and draws the thumbnails afresh.
    grid.ReloadThumbnails();
}

bool TMainToolCommands::SelectDetailsColumns()
{
    return vtl::SelectDetailsColumns(FWidgets.Window, FWidgets.Session->Settings().ColumnLayout);
}

void TMainToolCommands::ShowAboutBox()
{
    TdlgAboutBox about(FWidgets.Window);
    about.exec();
}

} // namespace vtl
