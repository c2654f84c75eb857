// The screen saver's settings dialog: the recent projects of the authoring program on a first start,
// a project added twice kept twice, no confirming an empty list, Delete without a selection, and
// Cancel leaving the stored list alone.
#include "viewer/widgets/ScreenSaverSettingsDialog.h"
#include "TestSupport.h"
#include "model/Globals.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "viewer/ViewerChoice.h"

#include <QCheckBox>
#include <QListWidget>
#include <QTest>

namespace vtl::test {
namespace {

class ScreenSaverSettingsDialogTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        TRegistry::SetStoreFileName(path(QStringLiteral("registry.ini")));
        QFile::remove(ScreenSaverDataFolder() + ScreenSaverListFile);
    }
    void TearDown() override { TRegistry::SetStoreFileName(QString()); }
    QString Project(const QString &name)
    {
        writeAll(path(name), "[Settings]\r\n");
        return path(name);
    }

    QStringList messages;
    TScopedMessageHandler handler{[this](const TMessageRequest &request) {
        messages << request.Text;
        return mrYes;
    }};
};

TEST_F(ScreenSaverSettingsDialogTest, RecentProjectsFirstAddedTwiceKeptAndSaved)
{
    const QString recent = Project(QStringLiteral("recent.vtl"));
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(VtlRegistryKey + QStringLiteral("\\MRUList"), true));
        reg.WriteString(QStringLiteral("MRU1"), recent);
    }
    const QString added = Project(QStringLiteral("added.vantelo"));
    TdlgScreenSaverSettings dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Configure VTL Viewer"));
    ASSERT_EQ(dialog.lbxProjects->count(), 1);
    EXPECT_EQ(dialog.lbxProjects->item(0)->text(), QStringLiteral("recent"));
    dialog.ChooseProjects = [&](const QString &) { return QStringList{added}; };
    dialog.btnAddClick();
    dialog.btnAddClick();
    dialog.chkPlayMusic->setChecked(false);
    dialog.btnOkClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const TScreenSaverSettings saved = LoadScreenSaverSettings();
    EXPECT_EQ(saved.Projects, (QStringList{recent, added, added}));
    EXPECT_FALSE(saved.PlayMusic);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ScreenSaverSettingsDialogTest, EmptyListCannotBeConfirmedAndCancelKeepsTheFile)
{
    TdlgScreenSaverSettings empty;
    ASSERT_EQ(empty.lbxProjects->count(), 0);
    empty.btnRemoveClick();
    empty.btnOkClick();
    EXPECT_EQ(messages, (QStringList{NoProjectSelectedText, NoProjectsText}));
    EXPECT_NE(empty.result(), QDialog::Accepted);

    TScreenSaverSettings stored;
    stored.Projects = {Project(QStringLiteral("kept.vtl"))};
    SaveScreenSaverSettings(stored);
    TdlgScreenSaverSettings dialog;
    dialog.ChooseProjects = [&](const QString &) { return QStringList{Project(QStringLiteral("new.vtl"))}; };
    dialog.btnAddClick();
    dialog.reject();
    EXPECT_EQ(LoadScreenSaverSettings().Projects, stored.Projects);
}

} // namespace
} // namespace vtl::test
