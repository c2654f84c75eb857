// The burn options dialog offscreen: the modes the drive and disc allow, finalizing only with Track at
// Once, the speeds drawn short, and the choices stored when it closes.
#include "dialogs/BurnOptionsDialog.h"
#include "model/Globals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTest>
#include <gtest/gtest.h>

namespace vtl {
namespace {

// Drives the burn options dialog offscreen and checks both its controls and what it writes back to
// the application settings. Each test first sets the stored options, then builds the dialog, which
// reads them, and passes PrepareSettings the drive's modes, the disc type and the speeds in
// KB/sec. Closing the dialog writes the choices into the same shared settings, so the fixture
// copies the StarBurn settings before each test and puts them back afterwards; otherwise one
// test's choices would leak into the next.
class BurnOptionsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { saved = AppSettings().StarBurnSettings; }
    void TearDown() override { AppSettings().StarBurnSettings = saved; }
    TStarBurnSettings saved;
};

TEST_F(BurnOptionsDialogTest, ADVDOffersOnlyTrackAtOnce)
{
    // Must be set before the dialog is built: the button is expected to be checked before
    // PrepareSettings runs. The mode is one a DVD can't use, so the later switch to Track at Once
    // is visible.
    AppSettings().StarBurnSettings.DiskBurnMode = wmDiskAtOncePQ;
    TdlgBurnOptions dialog;
    EXPECT_TRUE(dialog.rdbDiskAtOncePQ->isChecked());
    // All four drive flags are true, so only the disc type can disable the other modes.
    dialog.PrepareSettings({true, true, true, true}, DISC_TYPE_DVDPLUSR, {5540, 11080});
    EXPECT_TRUE(dialog.rdbTrackAtOnce->isEnabled());
    EXPECT_TRUE(dialog.rdbTrackAtOnce->isChecked());
    for (QRadioButton *button : {dialog.rdbSessionAtOnce, dialog.rdbDiskAtOncePQ, dialog.rdbDiskAtOnceRaw})
        EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(dialog.cmbSpeed->count(), 2);
    EXPECT_EQ(dialog.cmbSpeed->currentIndex(), 1);
    // Entries are drawn short.
    const QModelIndex last = dialog.cmbSpeed->model()->index(1, 0);
    // The cast is unchecked and relies on the combo box carrying a QStyledItemDelegate. The
    // delegate shortens only what is drawn: 11080 KB/sec at 1385 per DVD speed step gives 8x.
    auto *delegate = static_cast<QStyledItemDelegate *>(dialog.cmbSpeed->itemDelegate());
    EXPECT_EQ(delegate->displayText(last.data(), QLocale()), QStringLiteral("8x (Max)"));
}

TEST_F(BurnOptionsDialogTest, FinalizingOnlyWithTrackAtOnceAndChoicesStoredOnClose)
{
    AppSettings().StarBurnSettings.DiskBurnMode = wmTrackAtOnce;
    AppSettings().StarBurnSettings.DiskBurnMultiSession = false;
    AppSettings().StarBurnSettings.DiskBurnSpeed.clear();
    TdlgBurnOptions dialog;
    dialog.show();
    dialog.PrepareSettings({true, true, true, true}, DISC_TYPE_CDR, {1760, 2816, 4224});
    EXPECT_TRUE(dialog.chkFinalizeDisk->isEnabled());
    QTest::mouseClick(dialog.rdbSessionAtOnce, Qt::LeftButton);
    EXPECT_TRUE(dialog.rdbSessionAtOnce->isChecked());
    EXPECT_FALSE(dialog.chkFinalizeDisk->isEnabled());
    dialog.cmbSpeed->setCurrentIndex(0);
    const TsbBurnOptions options = dialog.GetBurnOptions();
    EXPECT_EQ(options.BurnMode, TBurnMode::SessionAtOnce);
    // 1760 KB/sec at 176 per CD speed step gives 10.
    EXPECT_EQ(options.SpeedFactor, 10);
    EXPECT_EQ(options.SpeedInKB, 1760);
    QTest::mouseClick(dialog.OKbtn, Qt::LeftButton);
    EXPECT_EQ(AppSettings().StarBurnSettings.DiskBurnMode, wmSessionAtOnce);
    EXPECT_EQ(AppSettings().StarBurnSettings.DiskBurnSpeed, QStringLiteral("10.0x or 1760 KB/sec"));
    EXPECT_FALSE(AppSettings().StarBurnSettings.DiskBurnMultiSession);
    // Back to Track at Once, not finalized, the fastest speed.
    QTest::mouseClick(dialog.rdbTrackAtOnce, Qt::LeftButton);
    EXPECT_TRUE(dialog.chkFinalizeDisk->isEnabled());
    dialog.chkFinalizeDisk->setChecked(false);
    dialog.cmbSpeed->setCurrentIndex(2);
    dialog.accept();
    // The stored flag is the inverse of the check box: not finalized means multisession.
    EXPECT_TRUE(AppSettings().StarBurnSettings.DiskBurnMultiSession);
    // The last, fastest entry is stored as an empty string, not as its text.
    EXPECT_TRUE(AppSettings().StarBurnSettings.DiskBurnSpeed.isEmpty());
}

TEST_F(BurnOptionsDialogTest, TheCheckedButtonIsTheSelectedModeAndItsStoredNumber)
{
    AppSettings().StarBurnSettings.DiskBurnMode = wmTrackAtOnce;
    TdlgBurnOptions dialog;
    dialog.show();
    dialog.PrepareSettings({true, true, true, true}, DISC_TYPE_CDR, {1760});
    const struct
    {
        QRadioButton *Button;
        TBurnMode Mode;
        int Stored;
    } cases[] = {{dialog.rdbDiskAtOnceRaw, TBurnMode::DiskAtOnceRaw, wmDiskAtOnceRaw},
                 {dialog.rdbSessionAtOnce, TBurnMode::SessionAtOnce, wmSessionAtOnce},
                 {dialog.rdbDiskAtOncePQ, TBurnMode::DiskAtOncePQ, wmDiskAtOncePQ},
                 {dialog.rdbTrackAtOnce, TBurnMode::TrackAtOnce, wmTrackAtOnce}};
    for (const auto &c : cases) {
        // The accept() that ends each pass closes the dialog, so it is shown again before the next
        // click.
        dialog.show();
        QTest::mouseClick(c.Button, Qt::LeftButton);
        EXPECT_EQ(dialog.GetSelectedBurnMode(), c.Mode) << c.Stored;
        EXPECT_EQ(dialog.GetBurnOptions().BurnMode, c.Mode) << c.Stored;
        dialog.accept();
        EXPECT_EQ(AppSettings().StarBurnSettings.DiskBurnMode, c.Stored);
    }
    // The reverse direction, from mode to button. Track at Once comes last in the table, which is
    // why it is the mode expected to stay below.
    for (const auto &c : cases) {
        dialog.SetBurnMode(c.Mode);
        EXPECT_TRUE(c.Button->isChecked()) << c.Stored;
    }
    // A mode of the image file has no button: the checked one stays.
    dialog.SetBurnMode(TBurnMode::FileSessionAtOnce);
    EXPECT_EQ(dialog.GetSelectedBurnMode(), TBurnMode::TrackAtOnce);
}

} // namespace
} // namespace vtl
