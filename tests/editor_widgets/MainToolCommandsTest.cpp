// The tool commands on the real window: the handlers of the tool, web page, help and view actions,
// the five view actions sharing one handler, and the video keys.
#include "MainWindowTestSupport.h"

#include "dialogs/CleanUpDialog.h"
#include "editor/KeyMap.h"
#include "editor/widgets/MainActions.h"
#include "editor/widgets/MainToolsWindow.h"
#include "editor/widgets/MainWindow.h"
#include "model/MainSettings.h"
#include "utility/widgets/BitBtn.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace vtl::test {
namespace {

class RecordingHost : public TMainToolsHost
{
public:
    bool OpenDocument(const QString &fileOrAddress) override
    {
        Calls << QStringLiteral("open ") + fileOrAddress;
        return true;
    }
    void ShowHelpTopic(const QString &topic) override { Calls << QStringLiteral("help ") + topic; }
    void RunPrintDialog(const QImage &) override { Calls << QStringLiteral("print"); }
    void CheckForUpdates(const QString &, const QString &, bool manual) override
    {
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
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        TMainWindowOptions options;
        options.Dialogs = &Dialogs;
        Window = std::make_unique<TfrmMain>(options);
        Window->show();
        RunUntil([this] { return !Window->Session().StartUp().IsGridSuspended(); }, 10000);
        Window->ToolCommands().SetHost(&Host);
    }
    void TearDown() override
    {
        Window.reset();
        MainWindowFixture::TearDown();
    }
    OpenDialogs Dialogs;
    RecordingHost Host;
    std::unique_ptr<TfrmMain> Window;
};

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
        {Named<QAction>(*Window, "actCheckForUpdates"), "update 1"},
        {Named<QAction>(*Window, "actOptions"), "options"},
        {Named<QAction>(*Window, "actAboutVantelo"), "about"},
    };
    for (const auto &row : rows) {
        EXPECT_TRUE(a.HasHandler(row.Action)) << row.Action->objectName().toStdString();
        Host.Calls.clear();
        row.Action->setEnabled(true);
        row.Action->trigger();
        EXPECT_EQ(Host.Calls, QStringList{QString::fromUtf8(row.Call)})
            << row.Action->objectName().toStdString();
    }
    Host.Calls.clear();
    Named<QAction>(*Window, "actShowDebugFolder")->trigger();
    ASSERT_EQ(Host.Calls.size(), 1);
    EXPECT_TRUE(Host.Calls.first().startsWith(QStringLiteral("open /"))) << Host.Calls.first().toStdString();
}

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
    for (const auto &row : rows) {
        row.Action->trigger();
        EXPECT_EQ(Window->ThumbGrid().DisplayMode(), row.Mode) << row.Action->objectName().toStdString();
        EXPECT_EQ(Window->Session().Settings().ThumbGrid.DisplayMode, static_cast<int>(row.Mode));
        // The update rule checks the action of the mode.
        RunUntil([&] { return row.Action->isChecked(); }, 2000);
        EXPECT_TRUE(row.Action->isChecked()) << row.Action->objectName().toStdString();
    }
    // Another sender changes nothing.
    Window->ToolCommands().ViewActionExecute(Named<QAction>(*Window, "actGridColumns"));
    Window->ToolCommands().ViewActionExecute(nullptr);
    EXPECT_EQ(Window->ThumbGrid().DisplayMode(), _stlThumbnails);

    // The columns dialog is asked in the details view.
    Named<QAction>(*Window, "actViewFullDetails")->trigger();
    Named<QAction>(*Window, "actGridColumns")->setEnabled(true);
    Named<QAction>(*Window, "actGridColumns")->trigger();
    EXPECT_EQ(Host.Calls, QStringList{QStringLiteral("columns")});
}

TEST_F(MainToolCommandsTest, ColumnsChosenInTheDialogNameTheDetailsViewsColumns)
{
    Window->ToolCommands().SetHost(nullptr);
    Named<QAction>(*Window, "actViewFullDetails")->trigger();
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
        auto *dialog = qobject_cast<TdlgFullDetailsColumns *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QListWidget &list = *dialog->cbxColumns;
        list.item(0)->setCheckState(Qt::Unchecked);
        for (int row = 0; row < list.count(); ++row)
            if (list.item(row)->text().startsWith(QStringLiteral("Caption")))
                list.setCurrentRow(row), list.item(row)->setCheckState(Qt::Checked);
        while (list.currentRow() > 0)
            dialog->btnSoundUp->click();
        dialog->btnOK->click();
    });
    Named<QAction>(*Window, "actGridColumns")->setEnabled(true);
    Named<QAction>(*Window, "actGridColumns")->trigger();
    EXPECT_EQ(Window->Session().Settings().ColumnLayout,
              (QStringList{"7:140", "2:65", "3:75", "4:140", "5:140", "6:90"}));
    EXPECT_EQ(headings(), (QStringList{"Caption", "Start Time", "Display Time", "Motion Effect",
                                       "Transition Effect", "Crop Ratio"}));

    // Kept in the data folder with the settings and read back at the next start.
    Window->Session().Settings().writereg();
    Window->Session().Settings().ColumnLayout.clear();
    (void)Window->Session().Settings().readreg();
    EXPECT_EQ(Window->Session().Settings().ColumnLayout,
              (QStringList{"7:140", "2:65", "3:75", "4:140", "5:140", "6:90"}));
}

TEST_F(MainToolCommandsTest, VideoKeysOpenTheirDialogs)
{
    for (const TKeyCommand command : {TKeyCommand::ShowVideoDetails, TKeyCommand::VideoConversion}) {
        TKeyAction action;
        action.Command = command;
        emit Window->Actions().keyCommand(action);
    }
    EXPECT_EQ(Dialogs.Titles,
              (QStringList{QStringLiteral("Select a Video"), QStringLiteral("Select a video to convert")}));
}

} // namespace
} // namespace vtl::test
