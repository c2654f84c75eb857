// The screen saver's settings dialog: the recent projects of the authoring program on a first start,
// a project added twice kept twice, no confirming an empty list, Delete without a selection, and
// Cancel leaving the stored list alone; the maker line, web link, list glyphs and double click.
#include "dialogs/ScreenSaverSettingsDialog.h"
#include "TestSupport.h"
#include "model/Globals.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "viewer/ViewerChoice.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QUrl>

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

// The maker line and web link stand under the heading; a click on the link opens the maker's address
// (a browser that fails is told); each entry shows the project glyph; a double click opens the project.
TEST_F(ScreenSaverSettingsDialogTest, MakerLinkGlyphsAndDoubleClickOpenTheProject)
{
    TScreenSaverSettings stored;
    stored.Projects = {Project(QStringLiteral("first.vtl")), Project(QStringLiteral("second.vtl"))};
    SaveScreenSaverSettings(stored);
    TdlgScreenSaverSettings dialog;
    QStringList opened;
    QList<QUrl> addresses;
    bool browserWorks = true;
    dialog.OpenProject = [&](const QString &project) {
        opened << project;
        return true;
    };
    dialog.OpenUrl = [&](const QUrl &address) {
        addresses << address;
        return browserWorks;
    };
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, ConditionWaitMs));
    // A fixed dialog border of the form's size.
    EXPECT_EQ(dialog.minimumSize(), QSize(453, 377));
    EXPECT_EQ(dialog.maximumSize(), QSize(453, 377));
    EXPECT_EQ(dialog.lblMaker->text(), QStringLiteral("Morvik Software"));
    EXPECT_TRUE(dialog.lblMaker->font().bold());
    EXPECT_EQ(dialog.lblMaker->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    EXPECT_FALSE(dialog.btnAdd->icon().isNull());
    EXPECT_FALSE(dialog.btnRemove->icon().isNull());

    const QImage shot = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    shot.save(path(QStringLiteral("saver-settings.png")));
    if (!qEnvironmentVariableIsEmpty("VTL_TEST_SHOTS"))
        shot.save(qEnvironmentVariable("VTL_TEST_SHOTS") + QStringLiteral("/saver-settings.png"));
    // The glyph's green hill at the left of each entry, the name after it.
    QListWidget &list = *dialog.lbxProjects;
    for (int row = 0; row < list.count(); ++row) {
        SCOPED_TRACE(row);
        const QRect item = list.visualItemRect(list.item(row));
        EXPECT_GE(item.height(), 16);
        const QRect glyph(list.viewport()->mapTo(&dialog, item.topLeft()),
                          QSize(item.height(), item.height()));
        const QRect green = PixelBounds(
            shot.copy(glyph), [](QRgb p) { return qGreen(p) > 120 && qRed(p) < 90 && qBlue(p) < 90; });
        EXPECT_TRUE(green.isValid()) << "no glyph beside " << list.item(row)->text().toStdString();
    }

    // A double click on the second entry opens that project.
    const QRect second = list.visualItemRect(list.item(1));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(opened, QStringList{stored.Projects[1]});

    // The link opens the maker's page; a browser that cannot start is told.
    const QPoint link(dialog.LinkLabel1->width() - 8, dialog.LinkLabel1->height() / 2);
    QTest::mouseClick(dialog.LinkLabel1, Qt::LeftButton, {}, link);
    ASSERT_EQ(addresses.size(), 1);
    EXPECT_EQ(addresses[0], QUrl(MakerWebAddress));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    browserWorks = false;
    QTest::mouseClick(dialog.LinkLabel1, Qt::LeftButton, {}, link);
    EXPECT_EQ(addresses.size(), 2);
    EXPECT_EQ(messages, QStringList{BrowserErrorText});
}

} // namespace
} // namespace vtl::test
