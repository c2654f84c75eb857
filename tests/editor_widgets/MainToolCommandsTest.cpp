// The tool commands on the real window: the handlers of the tool, web page, help and view actions,
// the five view actions sharing one handler, and the video keys.
#include "MainWindowTestSupport.h"
#include "ModalSupport.h"
#include "SettingsScope.h"

#include "dialogs/CleanUpDialog.h"
#include "dialogs/DetailsColumnsDialog.h"
#include "dialogs/EditImageDialog.h"
#include "dialogs/OptionsDialog.h"
#include "dialogs/PrintDialog.h"
#include "dialogs/ProjectOptionsDialog.h"
#include "dialogs/StartUpDialog.h"
#include "editor/KeyMap.h"
#include "editor/MailAndHelp.h"
#include "editor/MainSession.h"
#include "editor/SessionFolders.h"
#include "editor/widgets/HelpKeyFilter.h"
#include "editor/widgets/MainActions.h"
#include "editor/widgets/MainToolCommands.h"
#include "editor/widgets/MainWindow.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "model/ProjectTypes.h"
#include "model/UndoWithIni.h"
#include "output/MediaFacts.h"
#include "output/OutputFormats.h"
#include "platform/Registry.h"
#include "render/widgets/ImageView.h"
#include "utility/FileRoutine.h"
#include "utility/widgets/BitBtn.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <utility>

namespace vtl::test {
namespace {

// Takes the place of the tools' host. The overrides other than AskUser append one text to Calls,
// the command's word and then its argument if there is one, so a test can compare Calls with the
// exact list it expects and no browser, printer or dialog is opened.
class RecordingHost : public TMainToolsHost
{
public:
    // A question is passed on to ShowMessageRequest and leaves no entry in Calls, which therefore
    // holds nothing but commands.
    int AskUser(const TMessageRequest &request) override { return ShowMessageRequest(request); }
    bool OpenDocument(const QString &fileOrAddress) override
    {
        Calls << QStringLiteral("open ") + fileOrAddress;
        return true;
    }
    void ShowHelpTopic(const QString &topic) override { Calls << QStringLiteral("help ") + topic; }
    void RunPrintDialog(const QImage &) override { Calls << QStringLiteral("print"); }
    void CheckForUpdates(const QString &, const QString &, bool manual) override
    {
        // The flag is formatted as a number, so a check the user asked for is recorded as "update
        // 1" and an automatic one would be "update 0".
        Calls << QStringLiteral("update %1").arg(manual);
    }
    bool SelectDetailsColumns() override
    {
        Calls << QStringLiteral("columns");
        return true;
    }
    void ShowOptionsDialog() override { Calls << QStringLiteral("options"); }
    void ShowAboutBox() override { Calls << QStringLiteral("about"); }
    QStringList Calls;
};

// Notes the title of each open dialog and returns false, as if the user had cancelled. The command
// that asked stops there, so a test learns which dialog was opened without needing a video file.
class OpenDialogs : public TMainSessionDialogsHost
{
public:
    bool ExecuteOpenDialog(TFileDialogRequest &request, QString &) override
    {
        Titles << request.Title;
        return false;
    }
    QStringList Titles;
};

class MainToolCommandsTest : public MainWindowFixture
{
protected:
    // Builds the window with the dialogs already in its options, shows it, and lets the start-up
    // run until the grid is no longer suspended. A test body can therefore use the grid straight
    // away.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        TMainWindowOptions options;
        options.Dialogs = &Dialogs;
        Window = std::make_unique<TfrmMain>(options);
        Window->show();
        ASSERT_TRUE(RunUntil([this] { return !Window->Session().StartUp().IsGridSuspended(); }));
        // The recording host goes in once the start-up is over. Tests that want the real dialogs
        // take it out again with SetHost(nullptr).
        Window->ToolCommands().SetHost(&Host);
    }
    void TearDown() override
    {
        // The window goes first because it was given the addresses of Dialogs and Host, and
        // because the base fixture's own clean-up should not run under a living window.
        Window.reset();
        MainWindowFixture::TearDown();
    }
    OpenDialogs Dialogs;
    RecordingHost Host;
    // Declared after Dialogs and Host, so that even without TearDown it would be destroyed before
    // the two objects it points to.
    std::unique_ptr<TfrmMain> Window;
};

// Triggers each action and compares what the host was asked to do, which covers the link from
// action to handler as well as the address or topic the handler passes on.
TEST_F(MainToolCommandsTest, ToolActionsRunTheirTools)
{
    TMainActions &a = Window->Actions();
    const struct
    {
        QAction *Action;
        const char *Call;
    } rows[] = {
        {Named<QAction>(*Window, "actPrint"), "print"},
        {Named<QAction>(*Window, "actMorvikWebSite"), "open https://www.morvik.com/"},
        {Named<QAction>(*Window, "actFAQ"), "open https://www.morvik.com/support/vantelo/"},
        {Named<QAction>(*Window, "actSupportPage"), "open https://www.morvik.com/support/"},
        {Named<QAction>(*Window, "actQuickStartGuide"), "help index4.htm"},
        {Named<QAction>(*Window, "actHelpTopics"), "help index.htm"},
        {Named<QAction>(*Window, "actCheckForUpdates"), "update 1"},
        {Named<QAction>(*Window, "actOptions"), "options"},
        {Named<QAction>(*Window, "actAboutVantelo"), "about"},
    };
    for (const auto &row : rows) {
        EXPECT_TRUE(a.HasHandler(row.Action)) << row.Action->objectName().toStdString();
        // Emptied for each row, so the comparison with a one-element list also proves that the
        // action made one call and no second one.
        Host.Calls.clear();
        // QAction::trigger does nothing on a disabled action, and whether these are enabled
        // depends on the state of the window, so each is enabled by hand first.
        row.Action->setEnabled(true);
        row.Action->trigger();
        EXPECT_EQ(Host.Calls, QStringList{QString::fromUtf8(row.Call)})
            << row.Action->objectName().toStdString();
    }
    Host.Calls.clear();
    Named<QAction>(*Window, "actShowDebugFolder")->trigger();
    ASSERT_EQ(Host.Calls.size(), 1);
    // The folder differs from one run to the next, so the test asks only that an absolute path was
    // opened: "open " followed by a slash.
    EXPECT_TRUE(Host.Calls.first().startsWith(QStringLiteral("open /"))) << Host.Calls.first().toStdString();
}

// Goes through the five view actions and checks the mode in two places, the grid itself and the
// stored settings, since the shared handler has to keep both in step.
TEST_F(MainToolCommandsTest, ViewActionsShareOneHandlerThatSetsTheGridsMode)
{
    const struct
    {
        QAction *Action;
        TThumbnailDisplayMode Mode;
    } rows[] = {{Named<QAction>(*Window, "actViewFullDetails"), _stlDetails},
                {Named<QAction>(*Window, "actViewSmallThumbnails"), _stlSmallThumbs},
                {Named<QAction>(*Window, "actViewFilmStrip"), _stlFilmStrip},
                {Named<QAction>(*Window, "actViewLargeThumbnails"), _stlBigThumbs},
                {Named<QAction>(*Window, "actViewThumbnails"), _stlThumbnails}};
    // The order matters at the end: the last row leaves the grid in _stlThumbnails, which is the
    // mode the calls with a foreign sender must leave untouched.
    for (const auto &row : rows) {
        row.Action->trigger();
        EXPECT_EQ(Window->ThumbGrid().DisplayMode(), row.Mode) << row.Action->objectName().toStdString();
        EXPECT_EQ(Window->Session().Settings().ThumbGrid.DisplayMode, static_cast<int>(row.Mode));
        // The update rule checks the action of the mode.
        EXPECT_TRUE(RunUntil([&] { return row.Action->isChecked(); }));
        EXPECT_TRUE(row.Action->isChecked()) << row.Action->objectName().toStdString();
    }
    // Another sender changes nothing.
    Window->ToolCommands().ViewActionExecute(Named<QAction>(*Window, "actGridColumns"));
    // A null sender must be as harmless as an action that names no view: the mode stays what the
    // last row set.
    Window->ToolCommands().ViewActionExecute(nullptr);
    EXPECT_EQ(Window->ThumbGrid().DisplayMode(), _stlThumbnails);

    // The columns dialog is asked in the details view.
    Named<QAction>(*Window, "actViewFullDetails")->trigger();
    Named<QAction>(*Window, "actGridColumns")->setEnabled(true);
    Named<QAction>(*Window, "actGridColumns")->trigger();
    // Calls was not emptied in this test, so the single entry also shows that none of the view
    // actions above went to the host.
    EXPECT_EQ(Host.Calls, QStringList{QStringLiteral("columns")});
}

TEST_F(MainToolCommandsTest, ColumnsChosenInTheDialogNameTheDetailsViewsColumns)
{
    // Without the recording host the command opens the real columns dialog, whose effect on the
    // settings and the grid is what this test is about.
    Window->ToolCommands().SetHost(nullptr);
    Named<QAction>(*Window, "actViewFullDetails")->trigger();
    // Reads the headings the grid would draw, through the cell index reserved for the heading row,
    // so the test sees the columns as the user does and not as they are stored.
    const auto headings = [this] {
        QStringList texts;
        for (const TTextFieldRecord &field :
             Window->ThumbGrid().TextFields(TQThumbnailGrid::HeadingCellIndex, {}))
            texts << field.Text;
        return texts;
    };
    EXPECT_EQ(headings(), (QStringList{"Frame", "Start Time", "Display Time", "Motion Effect",
                                       "Transition Effect", "Crop Ratio"}));

    // The real dialog: "Caption" checked and moved to the top, "Frame" unchecked.
    QTimer::singleShot(0, [] {
        // This runs inside the dialog's own event loop. The trigger below does not return until
        // the modal dialog closes, so the work on it has to be queued beforehand. If no such
        // dialog is active the lambda leaves, and the expectations after the trigger fail.
        auto *dialog = ActiveModal<TdlgFullDetailsColumns>();
        if (!dialog)
            return;
        QListWidget &list = *dialog->cbxColumns;
        list.item(0)->setCheckState(Qt::Unchecked);
        // The row is looked up by the start of its text, not by a fixed position. It is made
        // current as well as checked, because the move button below works on the current row.
        for (int row = 0; row < list.count(); ++row)
            if (list.item(row)->text().startsWith(QStringLiteral("Caption")))
                list.setCurrentRow(row), list.item(row)->setCheckState(Qt::Checked);
        // Each click moves the item one row up and the current row goes with it, so the loop ends
        // when "Caption" stands at row 0.
        while (list.currentRow() > 0)
            dialog->btnSoundUp->click();
        dialog->btnOK->click();
    });
    Named<QAction>(*Window, "actGridColumns")->setEnabled(true);
    Named<QAction>(*Window, "actGridColumns")->trigger();
    // The number before the colon tells the column. 7 now stands first, as "Caption" does in the
    // headings, 1 is gone with "Frame", and 2 to 6 keep their order.
    EXPECT_EQ(Window->Session().Settings().ColumnLayout,
              (QStringList{"7:140", "2:65", "3:75", "4:140", "5:140", "6:90"}));
    EXPECT_EQ(headings(), (QStringList{"Caption", "Start Time", "Display Time", "Motion Effect",
                                       "Transition Effect", "Crop Ratio"}));

    // Kept in the data folder with the settings and read back at the next start.
    Window->Session().Settings().writereg();
    // The layout is emptied in memory first, so the values compared below can only have come from
    // what writereg stored.
    Window->Session().Settings().ColumnLayout.clear();
    (void)Window->Session().Settings().readreg();
    EXPECT_EQ(Window->Session().Settings().ColumnLayout,
              (QStringList{"7:140", "2:65", "3:75", "4:140", "5:140", "6:90"}));
}

// Sends the two key commands through the signal of the actions object, with no key press, so the
// test does not depend on which keys they are bound to.
TEST_F(MainToolCommandsTest, VideoKeysOpenTheirDialogs)
{
    for (const TKeyCommand command : {TKeyCommand::ShowVideoDetails, TKeyCommand::VideoConversion}) {
        TKeyAction action;
        action.Command = command;
        emit Window->Actions().keyCommand(action);
    }
    // Both dialogs were answered with a cancel, so each command ended after asking. The list holds
    // the titles in the order the commands were sent.
    EXPECT_EQ(Dialogs.Titles,
              (QStringList{QStringLiteral("Select a Video"), QStringLiteral("Select a video to convert")}));
}

// Plants files the clean-up must remove beside near misses it must spare, runs it through the two
// real dialogs, and then checks both lists on disk.
TEST_F(MainToolCommandsTest, CleanUpFromTheOptionsRemovesWhatItNamesAndNothingElse)
{
    Window->ToolCommands().SetHost(nullptr);
    TSessionFolders &folders = Window->Session().Folders();
    const QString projects = folders.GetFolder(TFolderKind::Projects) + QStringLiteral("Trip/");
    const QString videos = folders.GetFolder(TFolderKind::Videos);
    const QString cache = IncludeTrailingSlash(Window->ThumbGrid().DiskCache().Directory());
    const QString temp = GetTempFolder();
    // With an empty cache directory the path built above would point outside the cache, and the
    // test would plant and look for its file in the wrong place.
    ASSERT_FALSE(Window->ThumbGrid().DiskCache().Directory().isEmpty());
    // One or more names for each kind of file the boxes cover: previews and textures in the
    // project, videos with a format suffix, cached thumbnails, and work files and work folders in
    // the temporary folder.
    const QStringList gone = {projects + "Trip_Preview.jpg", projects + "sky_Texture.jpg",
                              videos + "Trip NTSC.mpeg",     videos + "Trip PAL.mpeg",
                              videos + "Trip Wide.mpeg",     cache + "~x0abc.jpg",
                              temp + "_kv_undo_1.tmp",       temp + "~KVT12/inside.tmp"};
    // Each name lies close to one that goes. "Trip.mpeg" lacks the suffix of "Trip NTSC.mpeg",
    // "kvt-other" lacks the tilde of "~KVT12", and "notes.tmp" shares only the extension of the
    // undo file.
    const QStringList kept = {projects + "Trip.vtl", projects + "photo.jpg", videos + "Trip.mpeg",
                              temp + "kvt-other/inside.tmp", temp + "notes.tmp"};
    for (const QString &file : gone + kept) {
        // Some of the files lie in subfolders such as "~KVT12", which have to exist before a file
        // can be written into them.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        writeAll(file, "x");
    }

    // Options > "Clean Up Files..." with all three boxes ticked, then the options closed.
    bool cleaned = false;
    // Two timers are nested because two modal dialogs are. The outer one runs in the event loop of
    // the options, and the inner one in that of the clean-up dialog, which opens on top.
    QTimer::singleShot(0, [&cleaned] {
        auto *options = ActiveModal<TdlgOptions>();
        if (!options)
            return;
        // Queued before the click on the button, because that click returns only when the clean-up
        // dialog has closed again.
        QTimer::singleShot(0, [&cleaned] {
            auto *dialog = ActiveModal<TdlgCleanUp>();
            if (!dialog)
                return;
            for (QCheckBox *box : {dialog->chkThumbsAndPreviews, dialog->chkTempFiles, dialog->chkVideoFiles})
                box->setChecked(true);
            dialog->btnOK->click();
            // Set only when both dialogs were reached. The assertion after the call then tells a
            // clean-up that never ran from one that removed too little.
            cleaned = true;
        });
        Named<QPushButton>(*options, "btnCleanUp")->click();
        // The options are left with a cancel, so the removal checked below must have happened
        // through the clean-up dialog's own OK.
        options->reject();
    });
    Window->ToolCommands().ShowOptionsDialog();
    ASSERT_TRUE(cleaned);
    for (const QString &file : gone)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    // The work folder itself has to go, not just the file in it.
    EXPECT_FALSE(QFileInfo::exists(temp + "~KVT12"));
    for (const QString &file : kept)
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    // Deleting shows progress, and a progress window left open would keep the main window blocked
    // after the work is done.
    EXPECT_FALSE(Window->Session().Progress().IsDialogShown());

    // Ctrl+Shift+0 empties the thumbnail caches alone.
    writeAll(cache + "~x0def.jpg", "x");
    // The preview is written again as the counter-example: the full clean-up above removed a file
    // of this very name, while the key must leave it.
    writeAll(projects + "Trip_Preview.jpg", "x");
    QTest::keyClick(&Window->ThumbGrid(), Qt::Key_0, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(QFileInfo::exists(cache + "~x0def.jpg"));
    EXPECT_TRUE(QFileInfo::exists(projects + "Trip_Preview.jpg"));
}

// OK in the options sweeps the work files of the temporary folder the user chose as well as those of
// the private one, and leaves the user's other files there alone.
TEST_F(MainToolCommandsTest, OptionsOKSweepsTheUsersTemporaryFolder)
{
    // The sweep belongs to the real options dialog, so the recording host is taken out.
    Window->ToolCommands().SetHost(nullptr);
    const QString chosen = path(QStringLiteral("work/"));
    const QString temp = GetTempFolder();
    // One work file and one work folder in the chosen folder, and one file in the private one. The
    // folder is in lower case here, while the clean-up test uses "~KVT12", so both spellings have
    // to be recognised.
    const QStringList gone = {chosen + "_kv_print.bmp", chosen + "~kvt7/inside.tmp", temp + "_kv_undo_2.tmp"};
    // "kv_notes.txt" contains "kv_" but does not begin with an underscore, so it is the user's own
    // file and must survive beside "_kv_print.bmp".
    const QStringList kept = {chosen + "holiday.jpg", chosen + "kv_notes.txt"};
    for (const QString &file : gone + kept) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        writeAll(file, "x");
    }
    const TSettingsScope settings;
    // Set before the dialog opens, so the sweep at OK has two different folders to cover: this one
    // and the private one in temp.
    AppSettings().TemporaryFolder = chosen;
    bool confirmed = false;
    QTimer::singleShot(0, [&confirmed] {
        auto *options = ActiveModal<TdlgOptions>();
        if (!options)
            return;
        options->OKBtn->click();
        // Without this flag a dialog that never appeared would show up below only as files that
        // are still there.
        confirmed = true;
    });
    Window->ToolCommands().ShowOptionsDialog();
    ASSERT_TRUE(confirmed);
    for (const QString &file : gone)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_FALSE(QFileInfo::exists(chosen + "~kvt7"));
    for (const QString &file : kept)
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
}

// "Temporary Video Folder" shows the folder the videos for multiple slideshow discs go into: the one
// stored, else the projects folder's "Videos" the program uses when none is.
TEST_F(MainToolCommandsTest, TheOptionsShowTheVideoFolderInUse)
{
    // The text box to be read belongs to the real options dialog, so the recording host must not
    // answer in its place.
    Window->ToolCommands().SetHost(nullptr);
    const TSettingsScope settings;
    const QString chosen = path(QStringLiteral("clips/"));
    // Two rounds: with nothing stored the box has to show the fallback folder, and with "clips/"
    // stored it has to show that path.
    for (const QString &stored : {QString(), chosen}) {
        SCOPED_TRACE(stored.toStdString());
        AppSettings().VideoFilesFolder = stored;
        // Asked after the setting has been changed, because the answer depends on it.
        const QString inUse = Window->Session().Folders().GetFolder(TFolderKind::Videos);
        // An empty folder here would equal the initial value of shown, and the comparison below
        // would pass even if the dialog had never opened.
        ASSERT_FALSE(inUse.isEmpty());
        QString shown;
        QTimer::singleShot(0, [&shown] {
            auto *options = ActiveModal<TdlgOptions>();
            if (!options)
                return;
            // Read before the click that closes the dialog. Cancel is used so that the round
            // stores nothing of its own.
            shown = options->edtVideoFilesFolder->text();
            options->CancelBtn->click();
        });
        Window->ToolCommands().ShowOptionsDialog();
        // In the second round the text is compared with the stored path itself, not with the
        // session's answer, so an error common to both would still be noticed.
        EXPECT_EQ(shown, stored.isEmpty() ? inUse : stored);
    }
}

TEST_F(MainToolCommandsTest, ThumbnailSizeChosenInTheOptionsChangesTheGridAtOnce)
{
    Window->ToolCommands().SetHost(nullptr);
    // Puts the grid into a known view first, so the sizes taken before and after belong to the
    // same one.
    Named<QAction>(*Window, "actViewThumbnails")->trigger();
    // A reference to the grid's live layout: each later call on it gives the current values. The
    // two sizes below are copies and keep the old state.
    const TThumbnailLayout &layout = Window->ThumbGrid().Layout();
    const QSize before = layout.ThumbnailBox();
    const int widthBefore = layout.DefaultColWidth();
    QTimer::singleShot(0, [] {
        auto *options = ActiveModal<TdlgOptions>();
        if (!options)
            return;
        options->spnThumbWidth->setValue(200);
        options->spnThumbHeight->setValue(150);
        options->OKBtn->click();
    });
    Window->ToolCommands().ShowOptionsDialog();
    // The size has to arrive in the stored settings and in the grid's layout. The column need only
    // have become wider, as its exact width is not part of this test.
    EXPECT_EQ(Window->Session().Settings().ThumbGrid.ThumbnailWidth, 200);
    EXPECT_EQ(layout.ThumbnailBox(), QSize(200, 150)) << before.width() << "x" << before.height();
    EXPECT_GT(layout.DefaultColWidth(), widthBefore);

    // Cancel changes nothing.
    QTimer::singleShot(0, [] {
        auto *options = ActiveModal<TdlgOptions>();
        if (!options)
            return;
        // 120 differs from the 200 just accepted, so a change that slipped through despite the
        // cancel would show in the thumbnail box.
        options->spnThumbWidth->setValue(120);
        options->reject();
    });
    Window->ToolCommands().ShowOptionsDialog();
    EXPECT_EQ(layout.ThumbnailBox(), QSize(200, 150));
}

// The advanced options' disk cache and undo switch reach the grid and the undo manager with their OK,
// and stay when the options dialog is then cancelled.
TEST_F(MainToolCommandsTest, AdvancedCacheAndUndoChoicesCountWithTheirOwnOK)
{
    Window->ToolCommands().SetHost(nullptr);
    // Each row names the choice made in the dialog and the settings it must lead to. The count and
    // the undo switch differ from one row to the next, so a value left over from the row before
    // cannot pass.
    const struct
    {
        TDiskCacheChoice Cache;
        int MaxCount;
        bool JPEG;
        bool DisableUndo;
    } rows[] = {{TDiskCacheChoice::Small, 100, true, true},
                {TDiskCacheChoice::Unlimited, 9999, false, false},
                {TDiskCacheChoice::NoPermanentStorage, 537, false, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.MaxCount);
        bool seen = false;
        // Capturing everything by reference is sound here because ShowOptionsDialog returns only
        // after the dialog has closed, while row and seen are still alive.
        QTimer::singleShot(0, [&] {
            auto *options = ActiveModal<TdlgOptions>();
            if (!options)
                return;
            // Has to be queued before bAdvance is clicked, since the click stays in the advanced
            // dialog's event loop until that dialog closes.
            QTimer::singleShot(0, [&] {
                auto *advanced = ActiveModal<TdlgAdvOptions>();
                if (!advanced)
                    return;
                // The enum value serves as the index in the box, so the entries must stand in the
                // order of TDiskCacheChoice.
                advanced->cmbDiskCacheMaxCount->setCurrentIndex(static_cast<int>(row.Cache));
                advanced->chkDisableUndo->setChecked(row.DisableUndo);
                advanced->btnOK->click();
            });
            options->bAdvance->click();
            // Back in the options, before they close.
            const TThumbnailDiskCacheSettings &cache = Window->ThumbGrid().DiskCache().Settings;
            EXPECT_EQ(cache.MaxCount, row.MaxCount);
            EXPECT_EQ(cache.JPEGThumbnails, row.JPEG);
            EXPECT_EQ(Window->Session().Undo().Enabled(), !row.DisableUndo);
            // Tells the assertion below that the checks in this lambda were really made; had the
            // dialog not appeared, they would have been skipped in silence.
            seen = true;
            options->CancelBtn->click();
        });
        Window->ToolCommands().ShowOptionsDialog();
        ASSERT_TRUE(seen);
        // The same values again after the outer dialog was cancelled: its Cancel must not take
        // back what the inner OK has applied.
        EXPECT_EQ(Window->ThumbGrid().DiskCache().Settings.MaxCount, row.MaxCount) << "kept after Cancel";
        EXPECT_EQ(Window->Session().Undo().Enabled(), !row.DisableUndo);
    }
}

// "Improve aspect ratio of slideshows on DVD players" and "Truncate music list when stretching" count
// from the OK of the options on: the next frame size and the next stretch use them, with no restart.
TEST_F(MainToolCommandsTest, AdvancedOutputOptionsCountAtOnce)
{
    Window->ToolCommands().SetHost(nullptr);
    // Ticks or clears both boxes and leaves both dialogs with OK. It returns true only if the
    // advanced dialog was reached, so the caller can stop before testing a setting that was never
    // made.
    const auto choose = [this](bool on) {
        bool chosen = false;
        QTimer::singleShot(0, [on, &chosen] {
            auto *options = ActiveModal<TdlgOptions>();
            if (!options)
                return;
            QTimer::singleShot(0, [on, &chosen] {
                auto *advanced = ActiveModal<TdlgAdvOptions>();
                if (!advanced)
                    return;
                advanced->chkAdjustDVDResolutionForTVPixels->setChecked(on);
                advanced->chkCanTruncateBGWhenStretching->setChecked(on);
                advanced->btnOK->click();
                chosen = true;
            });
            options->bAdvance->click();
            options->OKBtn->click();
        });
        Window->ToolCommands().ShowOptionsDialog();
        return chosen;
    };
    // Stretches a slideshow of six frames at 10 each, 60 in all, against three silences of 40, 30
    // and 20. The first two already reach 70, so the third is the one that can be left out. The
    // result is the number of music files used: 2 with truncation, 3 without.
    const auto stretch = [] {
        TStretchResult result;
        const TStretchRequest request{.FrameFiles = {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg"},
                                      .OriginalTimes = QStringList(6, "10"),
                                      .DefaultDelay = 5,
                                      .SlideshowLength = 60,
                                      .MusicFiles = {"Silence~40", "Silence~30", "Silence~20"}};
        EXPECT_TRUE(StretchSlideshowToMatchAudio(request, result, MessageBoxHost()));
        return result.UsedMusicFiles.size();
    };
    // On, off and on again, so the last row shows that the switch also takes effect after it has
    // once been cleared. The frame of 720 by 540 is the 4:3 shape in square pixels (720 × 3 / 4 =
    // 540), against the plain 720 by 480.
    const struct
    {
        bool On;
        QSize DVDFrame;
        qsizetype MusicUsed;
    } rows[] = {{true, {720, 540}, 2}, {false, {720, 480}, 3}, {true, {720, 540}, 2}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.On);
        // A failed choice ends the test here, because the frame size and the stretch below would
        // otherwise be measured with the settings of the row before.
        ASSERT_TRUE(choose(row.On));
        EXPECT_EQ(AppSettings().AdvancedOptions.AdjustDVDResolutionForTVPixels, row.On);
        QSize frame;
        // Called directly, with no new window or session in between, which is what shows that the
        // option counts without a restart.
        GetSlideshowFormatFrameSize(TSlideshowFormat::DVD, TTVFormat::NTSC, false, frame, QSize());
        EXPECT_EQ(frame, row.DVDFrame);
        EXPECT_EQ(stretch(), row.MusicUsed);
    }
}

// Follows one frame's caption and one planted work file through two OKs: the first changes a
// setting, the second changes nothing.
TEST_F(MainToolCommandsTest, FileExtensionsShowAtOnceAndEveryOKSweepsTheWorkFiles)
{
    Window->ToolCommands().SetHost(nullptr);
    Window->Session().Files().LoadProjectFile(MakeProject(QStringLiteral("Ext"), 1), false, false);
    // The grid may take its items over later than the load call, so the test waits until the first
    // one has its file name.
    ASSERT_TRUE(RunUntil([this] { return !Window->ThumbGrid().GetItemFilename(0).isEmpty(); }));
    ASSERT_EQ(Window->Session().GetFrameCount(), 1);
    const QString name = QFileInfo(Window->Session().GetFrameFilename(0)).fileName();
    Window->Session().Settings().ThumbGrid.HideFileExtensions = true;
    // Brings the changed setting to the grid, so that the test starts from hidden extensions
    // whatever the defaults are.
    ApplyThumbGridSettings(Window->ThumbGrid(), Window->Session().Settings().ThumbGrid);
    // completeBaseName cuts off only the last extension: "a.b.jpg" is shown as "a.b".
    EXPECT_EQ(Window->ThumbGrid().CellCaption(0, 1000), QFileInfo(name).completeBaseName());
    const QString work = GetTempFolder() + QStringLiteral("_kv_undo_7.tmp");
    writeAll(work, "x");

    // Only "Show file extensions" is ticked; OK shows them in the grid without a restart.
    QTimer::singleShot(0, [] {
        auto *options = ActiveModal<TdlgOptions>();
        if (!options)
            return;
        options->chkShowFileExt->setChecked(true);
        options->OKBtn->click();
    });
    Window->ToolCommands().ShowOptionsDialog();
    // The caption is now the full file name, extension included, though the project was not loaded
    // again.
    EXPECT_EQ(Window->ThumbGrid().CellCaption(0, 1000), name);
    EXPECT_FALSE(QFileInfo::exists(work)) << "the work files are swept";

    // An OK that changes nothing sweeps again.
    writeAll(work, "x");
    // This time no control is touched before OK, so the sweep cannot depend on a changed setting.
    QTimer::singleShot(0, [] {
        auto *options = ActiveModal<TdlgOptions>();
        if (!options)
            return;
        options->OKBtn->click();
    });
    Window->ToolCommands().ShowOptionsDialog();
    EXPECT_FALSE(QFileInfo::exists(work));
    EXPECT_EQ(Window->ThumbGrid().CellCaption(0, 1000), name);
}

// Answers save dialogs with a file of the test's.
class SaveDialogs : public TMainSessionDialogsHost
{
public:
    // Hands back the path in Answer. An empty Answer counts as a cancelled dialog, and the title
    // is noted in either case.
    bool ExecuteSaveDialog(TFileDialogRequest &request, QString &file) override
    {
        Titles << request.Title;
        file = Answer;
        return !Answer.isEmpty();
    }
    QString Answer;
    QStringList Titles;
};

// Opens no window of its own. Each test starts one with the project it needs, since the number of
// frames and their captions matter here.
class PrintWindowTest : public MainWindowFixture
{};

TEST_F(PrintWindowTest, PrintingThreeFramesToAPdfFileAsksForItAndWritesEveryPage)
{
    // The dialogs outlive the window that asks them.
    SaveDialogs dialogs;
    // Given without an extension on purpose: the file is looked for below as "frames.pdf", so the
    // program has to add the ending.
    dialogs.Answer = path(QStringLiteral("frames"));
    auto window = Start({MakeProject(QStringLiteral("Trip"), 3)});
    window->Session().SetDialogs(&dialogs);
    QString chosen;
    QTimer::singleShot(0, [&chosen] {
        auto *dialog = ActiveModal<TdlgPrinter>();
        if (!dialog)
            return;
        // If the list has no PDF entry, findText gives -1, the box is left without a choice and
        // the comparison of chosen after the print fails.
        dialog->PrintersCombo->setCurrentIndex(dialog->PrintersCombo->findText(PdfPrinterCaption));
        chosen = dialog->PrintersCombo->currentText();
        // With true all the frames are printed, which is where the three pages counted at the end
        // come from.
        dialog->SelectPrintWhat(true);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("OKbtn")), Qt::LeftButton);
        // If the OK was refused the dialog is still open. It has to be closed here, or the trigger
        // below would never return.
        if (dialog->isVisible())
            dialog->reject();
    });
    Named<QAction>(*window, "actPrint")->trigger();
    EXPECT_EQ(chosen, PdfPrinterCaption);
    // Exactly one title: the file is asked for once for the whole print, not once for each page.
    EXPECT_EQ(dialogs.Titles, QStringList{QStringLiteral("Print to PDF File")});
    const QString pdf = dialogs.Answer + QStringLiteral(".pdf");
    ASSERT_TRUE(QFileInfo::exists(pdf));
    QProcess info;
    // The page count is read by pdfinfo, which must be on the search path. If it cannot be
    // started, waitForFinished returns false and the assertion stops the test.
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(60000));
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                           .match(QString::fromUtf8(info.readAllStandardOutput()));
    ASSERT_TRUE(pages.hasMatch());
    EXPECT_EQ(pages.captured(1).toInt(), 3);
}

// The printer chosen stays chosen for the next print: after a print to a PDF file the next print
// dialog has "PDF file" chosen again and asks for a new file.
TEST_F(PrintWindowTest, APdfFileStaysTheChosenPrinterAfterAPrint)
{
    SaveDialogs dialogs;
    auto window = Start({MakeProject(QStringLiteral("Bay"), 1)});
    window->Session().SetDialogs(&dialogs);
    QStringList shown;
    // Prints once to the given file. The dialog's printer box is only read, never set, so shown
    // collects what the program itself had chosen each time.
    const auto print = [&](const QString &file) {
        dialogs.Answer = file;
        QTimer::singleShot(0, [&shown] {
            auto *dialog = ActiveModal<TdlgPrinter>();
            if (!dialog)
                return;
            shown << dialog->PrintersCombo->currentText();
            dialog->SelectPrintWhat(false);
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("OKbtn")), Qt::LeftButton);
            if (dialog->isVisible())
                dialog->reject();
        });
        Named<QAction>(*window, "actPrint")->trigger();
    };
    print(path(QStringLiteral("first.pdf")));
    EXPECT_EQ(ProcessPrinter().outputFormat(), QPrinter::PdfFormat);
    // The printer keeps the PDF format but not the file name. A name left in place could send the
    // next print into the first file without a question.
    EXPECT_TRUE(ProcessPrinter().outputFileName().isEmpty());
    print(path(QStringLiteral("second.pdf")));
    // Both entries must be the PDF caption: the first dialog comes up with it chosen, and the
    // second still has it after a print.
    EXPECT_EQ(shown, (QStringList{PdfPrinterCaption, PdfPrinterCaption}));
    EXPECT_EQ(dialogs.Titles.size(), 2) << "the second print did not ask for its file";
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("first.pdf"))));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("second.pdf"))));
}

TEST_F(PrintWindowTest, TheLinesAboveAndBelowEachPrintComeFromTheCaptionRoutine)
{
    SaveDialogs dialogs;
    dialogs.Answer = path(QStringLiteral("captions.pdf"));
    auto window = Start({MakeProject(QStringLiteral("Quay"), 1)});
    window->Session().SetDialogs(&dialogs);
    // Makes the project hide file extensions, which the title line on the printed page has to
    // follow.
    window->Session().Project().FrameCaptions.CaptionHideExt = true;
    const QString file = window->Session().GetFrameFilename(0);
    // The caption is stored under the frame's key, which is formed from its index and its file, so
    // the same file name is used here as in the checks below.
    window->Session().FrameRecords().SetCaption(window->Session().GetFrameKeyFor(0, file),
                                                QStringLiteral("Harbour at dawn"));
    QTimer::singleShot(0, [] {
        auto *dialog = ActiveModal<TdlgPrinter>();
        if (!dialog)
            return;
        dialog->PrintersCombo->setCurrentIndex(dialog->PrintersCombo->findText(PdfPrinterCaption));
        dialog->SelectPrintWhat(true);
        // Asks for the line with the file name. The caption line is expected as well, without a
        // box of its own being ticked here.
        dialog->chkAddFilename->setChecked(true);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("OKbtn")), Qt::LeftButton);
        if (dialog->isVisible())
            dialog->reject();
    });
    Named<QAction>(*window, "actPrint")->trigger();
    ASSERT_TRUE(QFileInfo::exists(dialogs.Answer));
    QProcess text;
    // The dash makes pdftotext write to its standard output, so no second file has to be read. The
    // program must be on the search path.
    text.start(QStringLiteral("pdftotext"), {dialogs.Answer, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    // simplified turns line breaks and runs of blanks into single spaces, so the searches below do
    // not depend on how the text was laid out on the page.
    const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    // The title line: the name without its extension (the project hides it) and the file's date as
    // the user writes dates; the caption line: the frame's own text.
    const QString name = QFileInfo(file).completeBaseName();
    // The opening bracket straight after the name covers two things: the extension is gone, and
    // the date follows in brackets.
    EXPECT_TRUE(printed.contains(name + QStringLiteral(" ("))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QFileInfo(file).fileName())) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Harbour at dawn"))) << printed.toStdString();
    // A percent sign in the output would be a placeholder that was printed as it stands and not
    // filled in.
    EXPECT_FALSE(printed.contains(QStringLiteral("%"))) << printed.toStdString();
}

TEST_F(PrintWindowTest, ThePreviewFollowsShowPreviewAndPropertiesOpensThePrintersSettings)
{
    auto window = Start({MakeProject(QStringLiteral("Dune"), 2)});
    // The preview shows the frame the window shows.
    ASSERT_TRUE(RunUntil([&] { return !Named<TImageView>(*window, "ieImage")->IsEmpty(); }));
    const TSettingsScope settings;
    // First with the preview and then without it. The setting is changed before the dialog opens,
    // and page carries the result out of the dialog.
    for (const bool shown : {true, false}) {
        AppSettings().ShowPreview = shown;
        QRect page;
        QTimer::singleShot(0, [&page, shown] {
            auto *dialog = ActiveModal<TdlgPrinter>();
            if (!dialog)
                return;
            // The page shows once the preview panel has its size; without the preview it never does.
            const bool paged = RunUntil(
                [&] {
                    dialog->UpdatePrintPosition();
                    return !dialog->PreviewLayout().Page.isEmpty();
                },
                shown ? 5000 : 300);
            // With the preview on, the wait ends as soon as the page has a size, at the latest
            // after five seconds. With it off the full 300 ms pass, because an absence can only be
            // waited out.
            EXPECT_EQ(paged, shown);
            page = dialog->PreviewLayout().Page;
            dialog->reject();
        });
        Named<QAction>(*window, "actPrint")->trigger();
        EXPECT_EQ(page.isEmpty(), !shown) << shown;
    }
    // The second half reads the orientation from the page in the preview, so the preview must be
    // switched on again.
    AppSettings().ShowPreview = true;

    // "Properties": the page settings of the chosen printer; a landscape page there stays the
    // orientation the preview shows.
    QString settingsTitle;
    bool landscape = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = ActiveModal<TdlgPrinter>();
        if (!dialog)
            return;
        dialog->PrintersCombo->setCurrentIndex(dialog->PrintersCombo->findText(PdfPrinterCaption));
        // Queued before btnSetup is clicked, as the settings dialog is modal and the click returns
        // only after it closes.
        QTimer::singleShot(0, [&] {
            auto *settings = ActiveModal<QDialog>();
            if (!settings)
                return;
            // The dialog is fetched as a plain QDialog and known by its object name, which is
            // compared once everything has closed.
            settingsTitle = settings->objectName();
            // The orientation is set on the printer itself and the dialog is then cancelled. What
            // the preview shows afterwards must therefore come from the printer.
            ProcessPrinter().setPageOrientation(QPageLayout::Landscape);
            settings->reject();
        });
        dialog->btnSetup->click();
        // The position is worked out anew on each try until the page is wider than it is high. If
        // that never happens landscape stays false.
        landscape = RunUntil([&] {
            dialog->UpdatePrintPosition();
            const QRect page = dialog->PreviewLayout().Page;
            return page.width() > page.height();
        });
        dialog->reject();
    });
    Named<QAction>(*window, "actPrint")->trigger();
    EXPECT_EQ(settingsTitle, QStringLiteral("dlgPrinterProperties"));
    EXPECT_TRUE(landscape);
    // The printer does not belong to this window, so without this a later print in the same
    // process would start in landscape.
    ProcessPrinter().setPageOrientation(QPageLayout::Portrait);
}

// Covers three cases of F1: the main window's menu entry, a plain dialog with or without a topic
// of its own, and a dialog whose Help button opens a page of its own.
TEST_F(MainToolCommandsTest, F1OpensTheHelpOfTheWindowInFront)
{
    // The main window's own F1 is the help contents, listed in its Help menu.
    QAction *topics = Named<QAction>(*Window, "actHelpTopics");
    EXPECT_EQ(topics->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_TRUE(Named<QMenu>(*Window, "mnuHelp")->actions().contains(topics));

    // A window without a Help button: its own topic, else the contents.
    const struct
    {
        const char *Property;
        const char *Call;
    } rows[] = {{"index6.htm#Folders", "help index6.htm#Folders"}, {"", "help index.htm"}};
    for (const auto &row : rows) {
        QDialog dialog(Window.get());
        // The topic travels as a dynamic property of the dialog. In the second row it is empty,
        // and F1 has to fall back to the contents, index.htm.
        dialog.setProperty(HelpTopicProperty, QString::fromUtf8(row.Property));
        dialog.show();
        dialog.activateWindow();
        // F1 is answered for the window in front, so the key must not be sent before the dialog is
        // really the active one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, ConditionWaitMs));
        Host.Calls.clear();
        QTest::keyClick(&dialog, Qt::Key_F1);
        EXPECT_EQ(Host.Calls, QStringList{QString::fromUtf8(row.Call)}) << row.Property;
    }

    // The real image editor: F1 does what its Help button does, its own page.
    const QString program = path(QStringLiteral("program")) + u'/';
    ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("Help")));
    // Both pages are made to exist, so opening the contents by mistake would succeed and be seen
    // as a wrong address, not as a missing file.
    for (const char *page : {"index.htm", "index23.htm"}) {
        writeAll(program + QStringLiteral("Help/") + QLatin1String(page), "<html></html>");
    }
    const QString oldProgram = TSessionFolders::GetProgramFolder();
    // The program folder is static and outlives this test, so the old one is kept above and put
    // back after the editor has closed.
    TSessionFolders::SetProgramFolder(program);
    const QString photo = path(QStringLiteral("photo.png"));
    ASSERT_TRUE(Picture(64, 48).save(photo));
    UrlRecorder launcher;
    {
        TEditImageDialog editor(Window.get(), photo, QString(), true);
        editor.show();
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor, ConditionWaitMs));
        Host.Calls.clear();
        QTest::keyClick(&editor, Qt::Key_F1);
    }
    TSessionFolders::SetProgramFolder(oldProgram);
    // The editor's help does not pass through the tools' host. It arrives at the recorder of
    // opened addresses, once and with the editor's own page.
    EXPECT_TRUE(Host.Calls.isEmpty());
    ASSERT_EQ(launcher.Opened.size(), 1);
    EXPECT_EQ(launcher.Opened.first(), QUrl::fromLocalFile(program + QStringLiteral("Help/index23.htm")));
}

// F1 that still reaches the main window while Slideshow Properties opens (before the window manager
// has made the dialog the active window) opens the dialog's help page, not the contents.
TEST_F(MainToolCommandsTest, F1RightAfterSlideshowPropertiesOpenIsTheDialogsHelp)
{
    const QString program = path(QStringLiteral("program")) + u'/';
    ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("Help")));
    for (const char *page : {"index.htm", "Setting_Project_Properties.htm"})
        writeAll(program + QStringLiteral("Help/") + QLatin1String(page), "<html></html>");
    const QString oldProgram = TSessionFolders::GetProgramFolder();
    TSessionFolders::SetProgramFolder(program);
    // Puts the program folder back on every way out, including the return that a failed assertion
    // makes.
    const auto restore = qScopeGuard([&oldProgram] { TSessionFolders::SetProgramFolder(oldProgram); });
    UrlRecorder launcher;
    Host.Calls.clear();
    bool pressed = false;
    QTimer::singleShot(0, [this, &pressed] {
        auto *dialog = ActiveModal<TdlgProjectOptions>();
        if (!dialog)
            return;
        const TModalCloser closer(dialog);
        // The key goes to the main window and not to the dialog: to the widget that has the focus
        // there, or to the window itself if none has. That is the state this test is about.
        QWidget *target = Window->focusWidget() ? Window->focusWidget() : Window.get();
        QTest::keyClick(target, Qt::Key_F1);
        // Proves that the dialog was found and the key was sent. Without it an empty list of calls
        // would say nothing.
        pressed = true;
        dialog->btnCancel->click();
    });
    Named<QAction>(*Window, "actSlideshowProperties")->trigger();
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(Host.Calls.isEmpty()) << Host.Calls.join(u'|').toStdString();
    // One address only, so the contents were not opened in addition to the dialog's page.
    ASSERT_EQ(launcher.Opened.size(), 1);
    EXPECT_EQ(launcher.Opened.first().fileName(), QStringLiteral("Setting_Project_Properties.htm"));
}

// The frame panel's effect boxes show the chosen effect's small picture beside its name.
TEST_F(MainToolCommandsTest, FrameEffectBoxesShowTheirPictures)
{
    for (const char *name : {"cmbImageTrans", "cmbFMotionEffect"}) {
        SCOPED_TRACE(name);
        auto *combo = Named<QComboBox>(*Window, name);
        // The first named effect (headers of the grouped transitions name no effect).
        int first = 2;
        // Passes over the group headers, whose text begins with ">". The search starts at index 2,
        // and the bounds check keeps it from running past the end of a list with headers only.
        while (first < combo->count() && combo->itemText(first).startsWith(u'>'))
            ++first;
        ASSERT_LT(first, combo->count());
        combo->setCurrentIndex(first);
        // Renders the closed box into an image, so what is measured is what the user sees beside
        // the name and not the icon stored in the list.
        const QImage face = combo->grab().toImage();
        // An aid for looking at the result: if the variable names a folder, the rendered box is
        // saved there. The checks do not depend on it.
        if (!qEnvironmentVariableIsEmpty("VTL_GRAB_FOLDER"))
            face.save(qEnvironmentVariable("VTL_GRAB_FOLDER") + u'/' + QLatin1String(name) +
                      QStringLiteral(".png"));
        // The picture's colours: the name beside it is written in grey tones only.
        int coloured = 0;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < std::min(face.width(), 30); ++x) {
                // Only the leftmost 30 columns are looked at, where the picture is drawn. A pixel
                // counts as coloured if its strongest and weakest channel differ by more than 30:
                // (200, 120, 60) gives 140 and counts, a grey of (90, 90, 90) gives 0 and does
                // not.
                const QRgb p = face.pixel(x, y);
                const int high = std::max({qRed(p), qGreen(p), qBlue(p)});
                const int low = std::min({qRed(p), qGreen(p), qBlue(p)});
                coloured += high - low > 30 ? 1 : 0;
            }
        // Asks for a clear patch of colour, so that a few tinted pixels at the edges of letters
        // would not pass for a picture.
        EXPECT_GE(coloured, 20);
    }
}

// An HTTP server on 127.0.0.1 that answers every request with a page offering no update.
class LocalUpdateServer : public QObject
{
public:
    LocalUpdateServer()
    {
        // No port is given, so the system picks a free one and servers of different tests do not
        // collide. Address reads it back afterwards.
        EXPECT_TRUE(FServer.listen(QHostAddress::LocalHost));
        // One signal may stand for several connections, so the loop takes them until none is
        // pending. Each socket is answered when its request arrives.
        connect(&FServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = FServer.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Answer(socket); });
        });
    }
    QString Address() const { return QStringLiteral("http://127.0.0.1:%1").arg(FServer.serverPort()); }
    // The target of each request in the order of arrival. Its size is how the tests count the
    // checks made.
    QStringList Paths;
    // While held, requests wait for Release.
    bool Hold = false;
    // Hold is cleared first, so requests that come in from now on are answered at once. The list
    // is swapped for an empty one before the replies go out, so no socket can be answered twice.
    void Release()
    {
        Hold = false;
        for (QTcpSocket *socket : std::exchange(FHeld, {}))
            Reply(socket);
    }

private:
    void Answer(QTcpSocket *socket)
    {
        const QByteArray request = socket->readAll();
        // The second word of the request line is its target: "GET /check?auto=1 HTTP/1.1" gives
        // "/check?auto=1". A request without a second word adds an empty text.
        Paths << QString::fromLatin1(request.split(' ').value(1));
        if (Hold)
            FHeld << socket;
        else
            Reply(socket);
    }
    // Sends a complete answer and closes the connection. The length is taken from the body, 6 for
    // "Thanks", and disconnectFromHost waits until the written data has gone out.
    void Reply(QTcpSocket *socket)
    {
        const QByteArray body = "Thanks";
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }
    QTcpServer FServer;
    // Sockets whose request has been read but not answered. The list does not own them: they are
    // children of the QTcpServer that accepted them.
    QList<QTcpSocket *> FHeld;
};

// The program's settings key, where the update schedule is kept.
const QString ProgramKey = QStringLiteral("SOFTWARE\\Morvik\\DVD Vantelo");

class UpdateCheckWindowTest : public MainWindowFixture
{
protected:
    // A main window on 10 March 2026 whose automatic check is due, asking server.
    std::unique_ptr<TfrmMain> StartWithCheckDue(const LocalUpdateServer &server)
    {
        {
            // The block ends the life of the registry object before the window is built, so the
            // key is closed again by the time the window reads it.
            TRegistry reg;
            EXPECT_TRUE(reg.OpenKey(ProgramKey, true));
            // Nine days before the date given to the window below, so the check is overdue. With a
            // frequency of 7 days the next one will be due on 17 March.
            reg.WriteString(QStringLiteral("NextUpdateCheckDate"), QStringLiteral("2026-03-01"));
            reg.WriteString(QStringLiteral("UpdateCheckFrequency"), QStringLiteral("7"));
            reg.WriteString(QStringLiteral("UpdateCheckAddress"), server.Address());
        }
        TMainWindowOptions options;
        options.Parameters = {MakeProject(QStringLiteral("Trip"), 2)};
        // A fixed day in place of the real clock, so the dates the tests expect do not change with
        // the day they are run.
        options.UpdateCheckDate = [] { return QDate(2026, 3, 10); };
        auto window = std::make_unique<TfrmMain>(options);
        window->show();
        window->activateWindow();
        return window;
    }
};

TEST_F(UpdateCheckWindowTest, TheAutomaticCheckRunsOnceAtTheFirstIdleMomentWhenItsDateHasCome)
{
    LocalUpdateServer server;
    // Opens the key anew on each call, so it sees what the window has written in the meantime. If
    // the key cannot be opened the result is an empty text.
    const auto readNext = [] {
        TRegistry reg(KEY_READ);
        return reg.OpenKeyReadOnly(ProgramKey) ? reg.ReadString(QStringLiteral("NextUpdateCheckDate"))
                                               : QString();
    };
    auto window = StartWithCheckDue(server);
    // The new date counts from the day of the check: 10 March plus 7 days is 17 March. Counted
    // from the old date it would have been 8 March, which is past already.
    EXPECT_TRUE(RunUntil([&] { return readNext() == QStringLiteral("2026-03-17"); }))
        << readNext().toStdString();
    ASSERT_EQ(server.Paths.size(), 1);
    // The request itself tells the server that the program asked, not the user.
    EXPECT_TRUE(server.Paths.first().contains(QStringLiteral("auto=1")))
        << server.Paths.first().toStdString();
    // Later idle moments ask no more.
    RunFor(500);
    EXPECT_EQ(server.Paths.size(), 1);
}

// "Check for Updates..." while the automatic check is still waiting for the server: that check's
// answer is shown as the command's, with its progress meanwhile, and the server is asked once.
TEST_F(UpdateCheckWindowTest, CheckForUpdatesDuringTheAutomaticCheckShowsItsAnswer)
{
    LocalUpdateServer server;
    // Set before the window starts, since the automatic check may come at any moment after that.
    server.Hold = true;
    QStringList told;
    // Answers message boxes and keeps their text. Without it a box would wait for a click that no
    // one makes.
    TScopedMessageHandler handler([&told](const TMessageRequest &request) {
        told << request.Text;
        return mrOk;
    });
    auto window = StartWithCheckDue(server);
    // The request has to have reached the server before the command is triggered, otherwise there
    // would be no running check for it to join.
    ASSERT_TRUE(RunUntil([&] { return server.Paths.size() == 1; })) << "no automatic check";
    EXPECT_TRUE(server.Paths.first().contains(QStringLiteral("auto=1")));
    Named<QAction>(*window, "actCheckForUpdates")->trigger();
    EXPECT_TRUE(RunUntil([] {
        // The cast gives null when no modal window is open as well as when it is a different one,
        // so only a visible progress dialog ends the wait.
        auto *progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        return progress && progress->isVisible();
    })) << "no progress of the check";
    server.Release();
    EXPECT_TRUE(RunUntil([&] { return !told.isEmpty(); })) << "the check's answer was not shown";
    EXPECT_EQ(told, QStringList{QStringLiteral(
                        "There are no updates available.  You are using the latest version.")});
    // Still one request: the command took over the answer of the check under way and did not ask a
    // second time.
    EXPECT_EQ(server.Paths.size(), 1);
    EXPECT_TRUE(RunUntil([] { return !QApplication::activeModalWidget(); })) << "the progress stayed";
}

TEST_F(UpdateCheckWindowTest, AWindowWithoutTheAutomaticCheckAsksNothing)
{
    LocalUpdateServer server;
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(ProgramKey, true));
        // A date long past, so the schedule alone would call for a check. What keeps the server
        // unasked is the way this window is started.
        reg.WriteString(QStringLiteral("NextUpdateCheckDate"), QStringLiteral("2020-03-01"));
        reg.WriteString(QStringLiteral("UpdateCheckAddress"), server.Address());
    }
    auto window = Start({MakeProject(QStringLiteral("Trip"), 2)});
    RunFor(800); // time for a check that must not come
    // Checked only after the waiting time, because a check would come from a later idle moment and
    // not from the start itself.
    EXPECT_TRUE(server.Paths.isEmpty());
}

// Office Black writes light on dark with dimmer disabled controls, and the welcome sheet stays dark
// on white; going back to the first style brings the light look back everywhere at once.
TEST_F(MainToolCommandsTest, OfficeBlackAndBackApplyAtOnce)
{
    // Taken before the style is changed, as the reference for the way back at the end.
    const QColor lightWindow = QApplication::palette().color(QPalette::Window);
    // The style belongs to the whole application, so it is put back even if an assertion ends the
    // test while the dark one is in force.
    const auto restore = qScopeGuard([] { ApplyInterfaceStyle(0); });
    // Picks a style by its visible name in the real options dialog and accepts it. The result is
    // false if the dialog did not appear.
    const auto chooseStyle = [this](const QString &name) {
        bool chosen = false;
        QTimer::singleShot(0, [&chosen, name] {
            auto *options = ActiveModal<TdlgOptions>();
            if (!options)
                return;
            options->cmbUIStyle->setCurrentIndex(options->cmbUIStyle->findText(name));
            options->OKBtn->click();
            chosen = true;
        });
        Window->ToolCommands().ShowOptionsDialog();
        return chosen;
    };
    ASSERT_TRUE(chooseStyle(QStringLiteral("Office Black")));
    // The windows take the new palette from the event loop.
    ASSERT_TRUE(RunUntil([this] { return Window->palette().color(QPalette::Window).lightness() < 128; }));
    const QPalette dark = Window->palette();
    EXPECT_LT(dark.color(QPalette::Window).lightness(), 128);
    // In each of these three roles the disabled text needs a colour of its own, or a greyed-out
    // control would look like one that can be used.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        EXPECT_NE(dark.color(QPalette::Disabled, role), dark.color(QPalette::Active, role)) << role;
    // A label deep in the window stands for the child widgets: it has to have taken the new text
    // colour along with the window.
    EXPECT_EQ(Named<QLabel>(*Window, "lblSizeDVD")->palette().color(QPalette::WindowText),
              dark.color(QPalette::WindowText));
    {
        TdlgStartUp welcome(Window.get(), Window->Session());
        QLabel *line = nullptr;
        // The label has no name the test could use, so it is found by its text. The assertion that
        // follows guards the two colour checks against a null pointer.
        for (QLabel *label : welcome.findChildren<QLabel *>())
            if (label->text() == QStringLiteral("With DVD Vantelo you can:"))
                line = label;
        ASSERT_NE(line, nullptr);
        // Lightness runs from 0 to 255, so above 200 is nearly white and below 80 is dark text,
        // though the application around it is dark at this point.
        EXPECT_GT(line->palette().color(QPalette::Window).lightness(), 200);
        EXPECT_LT(line->palette().color(QPalette::WindowText).lightness(), 80);
    }

    ASSERT_TRUE(chooseStyle(QStringLiteral("Windows White")));
    ASSERT_TRUE(
        RunUntil([this, lightWindow] { return Window->palette().color(QPalette::Window) == lightWindow; }));
    const QColor text = QApplication::palette().color(QPalette::WindowText);
    EXPECT_LT(text.lightness(), 80);
    // The window and the application must agree again, and the label below must follow the
    // application's text colour, so no part keeps the dark look.
    EXPECT_EQ(Window->palette().color(QPalette::Window), lightWindow);
    EXPECT_EQ(Named<QLabel>(*Window, "lblSizeDVD")->palette().color(QPalette::WindowText), text);
}

// Without a file manager, "View Files of Current Project..." tells where the project's files are.
TEST_F(MainToolCommandsTest, ViewFilesWithoutAFileManagerNamesTheFolder)
{
    const QByteArray searchPath = qgetenv("PATH");
    const QString empty = path(QStringLiteral("no-programs"));
    ASSERT_TRUE(QDir().mkpath(empty));
    // The search path now leads to an empty folder only, so no file manager can be found by name,
    // whichever ones are installed.
    qputenv("PATH", empty.toLocal8Bit());
    // Set up right after the change, so that programs started by later tests are found again
    // however this one ends.
    const auto restore = qScopeGuard([&searchPath] { qputenv("PATH", searchPath); });
    QStringList told;
    // Catches the message in place of a box on the screen, which would open on top of the options
    // and wait for an answer.
    TScopedMessageHandler handler([&told](const TMessageRequest &request) {
        told << request.Text;
        return int(mrOk);
    });
    bool clicked = false;
    QTimer::singleShot(0, [&clicked] {
        auto *options = ActiveModal<TdlgOptions>();
        if (!options)
            return;
        Named<QPushButton>(*options, "btnViewWorkFolder")->click();
        // Reached only when the click has returned, so by then the message has been told.
        clicked = true;
        options->reject();
    });
    Window->ToolCommands().ShowOptionsDialog();
    ASSERT_TRUE(clicked);
    const QString folder = Window->Session().Files().GetWorkFolder(false);
    ASSERT_FALSE(folder.isEmpty());
    // One message and no more. This also guards the calls to first() below, which need an entry in
    // the list.
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().startsWith(QStringLiteral("No file manager"))) << told.first().toStdString();
    // The path is compared in the form the platform writes it, since the message is meant to be
    // read by the user.
    EXPECT_TRUE(told.first().contains(QDir::toNativeSeparators(folder))) << told.first().toStdString();
}

} // namespace
} // namespace vtl::test
