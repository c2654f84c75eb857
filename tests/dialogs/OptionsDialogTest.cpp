// The options, advanced options, clean-up and column selection dialogs, driven through their controls.
#include "DialogTestSupport.h"
#include "ModalSupport.h"

#include "dialogs/CleanUpDialog.h"
#include "dialogs/DetailsColumnsDialog.h"
#include "dialogs/DialogButtons.h"
#include "dialogs/OptionsDialog.h"
#include "dialogs/PreviewVideoDialog.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "model/ProjectTypes.h"
#include "output/ConvertVideo.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "utility/widgets/BitBtn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

namespace vtl::test {
namespace {

// Finds a child button by its object name. A missing button is recorded as a failure but null is
// still returned, because ASSERT cannot be used in a function that returns a value; the name is
// added to the failure so the wrong lookup can be told from the output.
QPushButton *Button(QWidget &dialog, const char *name)
{
    auto *button = dialog.findChild<QPushButton *>(QString::fromLatin1(name));
    EXPECT_NE(button, nullptr) << name;
    return button;
}

// Member order matters here. Boxes writes into Messages and Settings is built on Project, so each
// must be declared after what it uses; destruction then runs the other way round and neither
// outlives its target.
class OptionsDialogTest : public TempDirTest
{
protected:
    // The base set-up comes first, and SetDefaults runs before the temporary folder is assigned,
    // so that defaults cannot overwrite the folder the tests compare with.
    void SetUp() override
    {
        TempDirTest::SetUp();
        Settings.SetDefaults();
        // Stored with a closing slash, the form in which the dialog also stores a folder. Tests
        // that expect a refusal compare with exactly this string.
        AppSettings().TemporaryFolder = path("work") + QLatin1Char('/');
        QDir().mkpath(AppSettings().TemporaryFolder);
        // Only counts the request, so a test can tell how often OK asked for a sweep without any
        // file being deleted by the hook.
        Hooks.DeleteWorkFiles = [this] { ++Sweeps; };
        // Counts the request and also performs it, so tests can check both the number of writes
        // and the bytes in the store.
        Hooks.WriteSettings = [this] {
            ++Writes;
            Settings.writereg();
        };
    }

    QStringList Messages;
    // Answers every message box with OK and keeps its text, so no test stops at a box that waits
    // for a user. Tests compare Messages as a whole list, which also catches an extra box.
    TScopedMessageHandler Boxes{[this](const TMessageRequest &r) {
        Messages << r.Text;
        return mrOk;
    }};
    TVtlProject Project;
    TMainSettings Settings{Project};
    TOptionsDialogHooks Hooks;
    int Sweeps = 0;
    int Writes = 0;
};

// 144 x 108 and 96 x 72 each match a preset, so the size boxes are disabled but still show the
// numbers. 150 x 100 matches none, which selects "Custom..." and enables them.
TEST_F(OptionsDialogTest, ThumbnailSizeShowsItsPreset)
{
    const struct
    {
        QSize Size;
        QString Shown;
        bool CustomBoxes;
    } cases[] = {
        {{144, 108}, "Very Big", false}, {{150, 100}, "Custom...", true}, {{96, 72}, "Small", false}};
    for (const auto &c : cases) {
        Settings.ThumbGrid.ThumbnailWidth = c.Size.width();
        Settings.ThumbGrid.ThumbnailHeight = c.Size.height();
        // Built anew for each case, after the settings are changed, because the shown size is
        // taken from the settings the dialog is constructed with.
        TdlgOptions dialog(Settings, Hooks);
        EXPECT_EQ(dialog.cmbThumbSize->currentText(), c.Shown);
        EXPECT_EQ(dialog.spnThumbWidth->isEnabled(), c.CustomBoxes);
        EXPECT_EQ(dialog.spnThumbWidth->value(), c.Size.width());
        EXPECT_EQ(dialog.spnThumbHeight->value(), c.Size.height());
        if (c.CustomBoxes) {
            dialog.PageControl->setCurrentIndex(2);
            GrabTo(dialog, QStringLiteral("options-thumbnails.png"));
        }
    }
}

// The custom video size shows with its "%" only for "Custom...".
TEST_F(OptionsDialogTest, CustomVideoSizeShowsWithItsPercentSign)
{
    TdlgOptions dialog(Settings, Hooks);
    ASSERT_NE(dialog.lblCustomVideoDisplaySize, nullptr);
    EXPECT_EQ(dialog.lblCustomVideoDisplaySize->text(), QStringLiteral("%"));
    // Custom comes twice, so the test covers showing the row again after it was hidden, not just
    // its first state. The enum value is used as the combo box index, so the two orders must
    // agree.
    for (const auto choice :
         {TVideoSizeChoice::Custom, TVideoSizeChoice::FullScreen, TVideoSizeChoice::Custom}) {
        dialog.cmbVideoDisplaySize->setCurrentIndex(static_cast<int>(choice));
        const bool custom = choice == TVideoSizeChoice::Custom;
        QWidget *row = dialog.spnCustomVideoDisplaySize->parentWidget();
        // The dialog is never shown, so isVisible would be false for every control. isVisibleTo
        // asks whether the control would show if its parent did.
        EXPECT_EQ(dialog.spnCustomVideoDisplaySize->isVisibleTo(row), custom);
        EXPECT_EQ(dialog.lblCustomVideoDisplaySize->isVisibleTo(row), custom);
    }
}

// Covers values whose shown form differs from the stored one: a video size of 5 shows as "Full
// Screen" and is stored as 0 by OK, and a mixed set of tips shows as a half-checked box.
TEST_F(OptionsDialogTest, ShownValuesAndTheirStoredForms)
{
    AppSettings().VideoDisplaySize = 5;
    AppSettings().MinimumDiskSpaceWarning = 0;
    for (int tip = 0; tip < UsageTipCount; ++tip)
        Settings.TipEnabled[tip] = tip < 10;
    // A copy taken before the dialog opens. OK with the box still half checked must keep each tip
    // as it was, neither switching all on nor all off.
    const auto tips = Settings.TipEnabled;
    TdlgOptions dialog(Settings, Hooks);
    EXPECT_EQ(dialog.cmbVideoDisplaySize->currentText(), QStringLiteral("Full Screen"));
    EXPECT_EQ(dialog.chkShowUsageTips->checkState(), Qt::PartiallyChecked);
    dialog.OKBtnClick();
    EXPECT_EQ(dialog.result(), mrOk);
    EXPECT_EQ(AppSettings().VideoDisplaySize, 0);
    EXPECT_EQ(Settings.TipEnabled, tips);
    EXPECT_EQ(Writes, 1);
    EXPECT_EQ(Sweeps, 1) << "every OK sweeps the work files, also when nothing changed";
    EXPECT_TRUE(Messages.isEmpty());
}

// Changes several valid controls along with one invalid one, then checks that OK validates before
// it stores: a refusal must not leave the valid half of the edits in the settings.
TEST_F(OptionsDialogTest, RefusedOKLeavesTheStoreUntouched)
{
    // Writes the store once so there is a file to compare. The later byte comparison would prove
    // nothing if the file were missing or empty, hence the ASSERT on its size.
    Settings.writereg();
    const QByteArray stored = readAll(TRegistry::StoreFileName());
    ASSERT_FALSE(stored.isEmpty());
    const TTVSafeAreaSettings safe = AppSettings().TVSafeAreaSettings;
    const TThumbGridSettings grid = Settings.ThumbGrid;
    const bool glyphs = AppSettings().DisableAllButtonGlyphs;

    TdlgOptions dialog(Settings, Hooks);
    dialog.cmbThumbSize->setCurrentIndex(static_cast<int>(TThumbSizeChoice::Big));
    dialog.cmbPreviewQuality->setCurrentIndex(2);
    dialog.chkShowTVSafeAreas->setChecked(true);
    dialog.edtShowTVSafeAreasHorz->setValue(4);
    // The safe-area boxes take numbers only; an empty temporary folder is refused.
    dialog.edtTempFolder->clear();
    // The dialog must be shown here, since the check that it stays open after the refusal relies
    // on isVisible.
    dialog.show();
    QTest::mouseClick(Button(dialog, "OKBtn"), Qt::LeftButton);

    EXPECT_EQ(Messages, QStringList{"Please specify a valid temporary folder"});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(readAll(TRegistry::StoreFileName()), stored);
    EXPECT_EQ(AppSettings().TVSafeAreaSettings, safe);
    EXPECT_EQ(Settings.ThumbGrid, grid);
    EXPECT_EQ(AppSettings().DisableAllButtonGlyphs, glyphs);
    EXPECT_EQ(Writes, 0);

    // Cancel after the refusal keeps the old settings too.
    QTest::mouseClick(Button(dialog, "CancelBtn"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), mrCancel);
    EXPECT_EQ(Settings.ThumbGrid, grid);
    EXPECT_EQ(readAll(TRegistry::StoreFileName()), stored);
}

// Enter is no key a spin box takes: "30" and Enter in "megapixels" leave Options open with nothing
// stored, and Cancel keeps the setting as it was.
TEST_F(OptionsDialogTest, EnterInASpinBoxNeitherClosesOptionsNorStores)
{
    // The stored 20 differs from the 30 typed below, so a premature store would be noticed.
    AppSettings().DownsizeLargePhotos = 20;
    TdlgOptions dialog(Settings, Hooks);
    dialog.show();
    dialog.activateWindow();
    // Keyboard focus is only given within an active window, so the test waits for activation
    // before it types.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, ConditionWaitMs));
    QSpinBox *spin = dialog.spnDownsizeLargePhotos;
    // Turns the pages until the spin box becomes visible, so the test does not depend on which
    // page holds it. If no page shows it, the ASSERT below ends the test.
    for (int page = 0; page < dialog.PageControl->count() && !spin->isVisible(); ++page)
        dialog.PageControl->setCurrentIndex(page);
    ASSERT_TRUE(spin->isVisible());
    ASSERT_TRUE(spin->isEnabled());
    spin->setFocus();
    // Selecting the old text makes the typed digits replace "20" instead of being added to it.
    spin->selectAll();
    QTest::keyClicks(spin, QStringLiteral("30"));
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    // The box itself has taken the new value, while the setting still holds 20: edits stay in the
    // controls until OK.
    EXPECT_EQ(spin->value(), 30);
    EXPECT_EQ(Writes, 0);
    EXPECT_EQ(AppSettings().DownsizeLargePhotos, 20);
    QTest::mouseClick(Button(dialog, "CancelBtn"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), mrCancel);
    EXPECT_EQ(AppSettings().DownsizeLargePhotos, 20);
}

// Advanced Options opens its own help from its "Help" button (and so from F1), and offers no choice of
// the disk burning communication, which nothing here reads.
// The safe areas are decimal spin boxes of one decimal, 0 to 30 in steps of 0.5, enabled with their
// labels by the check box.
TEST_F(OptionsDialogTest, SafeAreaBoxesSpinInHalfStepsAndFollowTheirCheckBox)
{
    // 3.5 and 29.5 are exact in binary, so the conversion from float to the box's double adds no
    // error to the comparisons below. 29.5 is also one step below the upper limit.
    AppSettings().TVSafeAreaSettings.HorzSafeArea = 3.5F;
    AppSettings().TVSafeAreaSettings.VertSafeArea = 29.5F;
    AppSettings().TVSafeAreaSettings.Enabled = false;
    TdlgOptions dialog(Settings, Hooks);
    const auto labels = dialog.pnlTVSafeAreas->findChildren<QLabel *>();
    ASSERT_EQ(labels.size(), 4);
    // The setting starts as off, so the first round changes nothing and checks the state the
    // constructor left. The next two check switching on and off again.
    for (const bool on : {false, true, false}) {
        dialog.chkShowTVSafeAreas->setChecked(on);
        QList<QWidget *> controls{dialog.edtShowTVSafeAreasHorz, dialog.edtShowTVSafeAreasVert};
        for (QLabel *label : labels)
            controls << label;
        for (QWidget *w : controls)
            EXPECT_EQ(w->isEnabled(), on) << w->objectName().toStdString() << on;
    }
    dialog.chkShowTVSafeAreas->setChecked(true);
    dialog.PageControl->setCurrentIndex(3);
    GrabTo(dialog, QStringLiteral("options-editing.png"));
    QDoubleSpinBox &horz = *dialog.edtShowTVSafeAreasHorz;
    QDoubleSpinBox &vert = *dialog.edtShowTVSafeAreasVert;
    EXPECT_DOUBLE_EQ(horz.value(), 3.5);
    horz.stepBy(1);
    EXPECT_DOUBLE_EQ(horz.value(), 4.0);
    // Two steps of 0.5 from 29.5 would give 30.5; the box stops at its maximum of 30.
    vert.stepBy(2);
    EXPECT_DOUBLE_EQ(vert.value(), 30.0) << "no more than 30";
    // QDoubleSpinBox rounds a set value to its number of decimals, so 0.26 becomes 0.3, and that
    // rounded value is what OK stores.
    horz.setValue(0.26);
    EXPECT_DOUBLE_EQ(horz.value(), 0.3) << "one decimal";
    dialog.OKBtnClick();
    EXPECT_EQ(dialog.result(), mrOk);
    // The setting is a float, so it is compared with a float literal; 0.3 as a double is a
    // slightly different number.
    EXPECT_FLOAT_EQ(AppSettings().TVSafeAreaSettings.HorzSafeArea, 0.3F);
    EXPECT_FLOAT_EQ(AppSettings().TVSafeAreaSettings.VertSafeArea, 30.0F);
}

// Without conversion formats the video conversion list is disabled with its label.
TEST_F(OptionsDialogTest, VideoConversionListWithoutFormatsIsDisabledWithItsLabel)
{
    const QString before = ConversionSettingsFile;
    // ConversionSettingsFile is a global, and the ASSERTs below can return early. The guard
    // restores it on every way out, so later tests do not see this test's path.
    const auto restore = qScopeGuard([&] { ConversionSettingsFile = before; });
    for (const bool formats : {false, true}) {
        SCOPED_TRACE(formats);
        ConversionSettingsFile = path("ffmpeg.qdl");
        if (formats)
            writeAll(ConversionSettingsFile, "[MPEG-4]\nExtension=.mp4\n");
        else
            QFile::remove(ConversionSettingsFile);
        // Constructed only after the file has been written or removed, since the list of formats
        // has to be known when the dialog sets up its controls. One section in the file is enough
        // to enable the list.
        TdlgAdvOptions advanced(Settings);
        const auto *form =
            qobject_cast<QFormLayout *>(advanced.cmbVideoConversionFormat->parentWidget()->layout());
        ASSERT_NE(form, nullptr);
        // The label is reached through the form layout that pairs it with the field, so the test
        // needs the combo box to sit directly in a widget laid out by a QFormLayout.
        QWidget *label = form->labelForField(advanced.cmbVideoConversionFormat);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(advanced.cmbVideoConversionFormat->isEnabled(), formats);
        EXPECT_EQ(label->isEnabled(), formats);
    }
}

TEST_F(OptionsDialogTest, AdvancedOptionsHelpAndNoBurnTransportChoice)
{
    QStringList topics;
    // Set before the options dialog is constructed, so it holds whether the hooks are copied or
    // referred to. The topics list is captured by reference and must outlive both dialogs.
    Hooks.ShowHelpTopic = [&topics](const QString &topic) { topics << topic; };
    TdlgOptions options(Settings, Hooks);
    bool opened = false;
    // Must be queued before the click on "bAdvance". That click opens a modal dialog and does not
    // return until it closes, so this lambda runs inside the modal event loop and has to close the
    // dialog itself.
    QTimer::singleShot(0, [&opened] {
        auto *advanced = ActiveModal<TdlgAdvOptions>();
        if (!advanced)
            return;
        // Created before the first ASSERT. An ASSERT in here leaves only the lambda, so the
        // closer's destructor is what still runs on such an early return.
        const TModalCloser closer(advanced);
        opened = true;
        advanced->show();
        auto *help = advanced->findChild<QPushButton *>(QStringLiteral("btnHelp"));
        ASSERT_NE(help, nullptr);
        QTest::mouseClick(help, Qt::LeftButton);
        EXPECT_FALSE(advanced->cmbBurnTransport->isEnabled());
        const auto *form = qobject_cast<QFormLayout *>(advanced->cmbBurnTransport->parentWidget()->layout());
        ASSERT_NE(form, nullptr);
        ASSERT_NE(form->labelForField(advanced->cmbBurnTransport), nullptr);
        EXPECT_FALSE(form->labelForField(advanced->cmbBurnTransport)->isEnabled());
        advanced->reject();
    });
    QTest::mouseClick(Button(options, "bAdvance"), Qt::LeftButton);
    // The lambda returns quietly when no advanced dialog is active, so this flag is what makes the
    // test fail in that case.
    EXPECT_TRUE(opened);
    EXPECT_EQ(topics, QStringList{QStringLiteral("index6.htm#Advanced_Options")});
}

// The first click checks the preset MP3, the second a typed format. "xyz" is typed in lower case
// and reported as "XYZ", and an unknown extension still gives a report, not silence.
TEST_F(OptionsDialogTest, CheckMultimediaDriverReportsTheTypedFormat)
{
    TdlgAdvOptions dialog(Settings);
    EXPECT_EQ(dialog.edtMciDriver->currentText(), "MP3");
    EXPECT_EQ(dialog.edtMciDriver->count(), 6);
    QTest::mouseClick(dialog.btnMciDriver, Qt::LeftButton);
    dialog.edtMciDriver->setEditText(QStringLiteral("xyz"));
    QTest::mouseClick(dialog.btnMciDriver, Qt::LeftButton);
    ASSERT_EQ(Messages.size(), 2);
    EXPECT_TRUE(Messages[0].startsWith("Results for MP3 Format Check:")) << Messages[0].toStdString();
    EXPECT_TRUE(Messages[0].contains("MPEGVideo"));
    EXPECT_TRUE(Messages[1].startsWith("Results for XYZ Format Check:"));
    EXPECT_TRUE(Messages[1].contains("Not a known MCI extension"));
}

// The escaped literal is the network path \\server\share. A result of 0 means the dialog was not
// ended at all, and the stored folder stays the one from SetUp.
TEST_F(OptionsDialogTest, NetworkTemporaryFolderIsRefused)
{
    TdlgOptions dialog(Settings, Hooks);
    dialog.edtTempFolder->setText(QStringLiteral("\\\\server\\share"));
    dialog.OKBtnClick();
    EXPECT_EQ(Messages, QStringList{"Please specify a valid temporary folder"});
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(AppSettings().TemporaryFolder, path("work") + QLatin1Char('/'));
}

// "Browse..." of the temporary folder is the folder selection with its title, into the folder's box.
TEST_F(OptionsDialogTest, ChangedTemporaryFolderSweepsWorkFiles)
{
    // The folder must exist before the picker is pointed at it. absolutePath has no closing slash,
    // so the box shows the bare path while the stored setting gains the slash.
    const QString other = QDir(path("other")).absolutePath();
    QDir().mkpath(other);
    TdlgOptions dialog(Settings, Hooks);
    QString title;
    // Queued ahead of the click for the modal file dialog, which blocks until it is accepted here.
    // If no picker is found, the title stays empty and the comparison below fails.
    QTimer::singleShot(0, [&] {
        auto *picker = ActiveModal<QFileDialog>();
        if (!picker)
            return;
        title = picker->windowTitle();
        picker->setDirectory(other);
        // QFileDialog::accept is protected, while QDialog::accept is public. The call through the
        // base class is virtual, so the file dialog's own accept still runs and hands over the
        // selected folder.
        static_cast<QDialog *>(picker)->accept();
    });
    QTest::mouseClick(dialog.btnBrowseTemp, Qt::LeftButton);
    EXPECT_EQ(title,
              QStringLiteral("Select a Temporary Folder (where Vantelo will save any files that will be "
                             "automatically deleted after use)"));
    EXPECT_EQ(dialog.edtTempFolder->text(), other);
    dialog.OKBtnClick();
    EXPECT_EQ(dialog.result(), mrOk);
    EXPECT_EQ(AppSettings().TemporaryFolder, other + QLatin1Char('/'));
    // One sweep in all: OK sweeps in any case, and a changed folder does not add a second one.
    EXPECT_EQ(Sweeps, 1);
    EXPECT_TRUE(dialog.Changes().TemporaryFolderChanged);
}

TEST_F(OptionsDialogTest, NonAsciiTemporaryFolderAsksFirst)
{
    int questions = 0;
    // Takes the place of the fixture's handler while it lives and answers No. The refusal then
    // keeps the dialog unfinished and the old folder in the settings.
    TScopedMessageHandler no{[&](const TMessageRequest &r) {
        ++questions;
        EXPECT_TRUE(r.Text.contains(QStringLiteral("Are you sure you want to use it?")));
        return mrNo;
    }};
    TdlgOptions dialog(Settings, Hooks);
    dialog.edtTempFolder->setText(path(QStringLiteral("tëmp")));
    dialog.OKBtnClick();
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(AppSettings().TemporaryFolder, path("work") + QLatin1Char('/'));
}

// 750 is not one of the choices, so the dialog shows the nearest fitting entry, "Typical (5 MB)",
// and OK stores that entry's 500. Accepting without any edit can therefore change the setting.
TEST_F(OptionsDialogTest, AdvancedDiskCacheOf750IsStoredAs500)
{
    Settings.ThumbGrid.DiskCacheMaxCacheCount = 750;
    TdlgAdvOptions dialog(Settings);
    EXPECT_EQ(dialog.cmbDiskCacheMaxCount->currentText(), QStringLiteral("Typical (5 MB)"));
    // Fails only if the box is enabled while the stored warning is 0, the value that stands for no
    // warning.
    EXPECT_FALSE(dialog.spnMinDiskSpaceWarning->isEnabled() && AppSettings().MinimumDiskSpaceWarning == 0);
    dialog.show();
    QTest::mouseClick(Button(dialog, "btnOK"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), mrOk);
    EXPECT_EQ(Settings.ThumbGrid.DiskCacheMaxCacheCount, 500);
}

// "Test converted slideshows with:" names the media player this machine has (looked for on the PATH),
// or says that there is none.
TEST_F(OptionsDialogTest, TheMediaPlayerChoiceNamesThePlayerFound)
{
    // Puts a stub player into a folder of the test's own, which goes to the front of PATH, so the
    // result does not depend on the players installed on the machine.
    QDir().mkpath(path("bin"));
    WriteArgsStub(path("bin/vtl-test-player"));
    const QByteArray savedPath = qgetenv("PATH");
    const QStringList savedCandidates = MediaPlayerCandidates;
    qputenv("PATH", QFile::encodeName(path("bin")) + ":" + savedPath);
    // The first case has a missing candidate before the present one, so the search must go on past
    // a miss. The second has only the missing one.
    const struct
    {
        QStringList Candidates;
        const char *Shown;
    } cases[] = {{{"vtl-no-such-player", "vtl-test-player"}, "Media Player (vtl-test-player)"},
                 {{"vtl-no-such-player"}, "Media Player (none found)"}};
    for (const auto &c : cases) {
        MediaPlayerCandidates = c.Candidates;
        TdlgAdvOptions dialog(Settings);
        EXPECT_EQ(dialog.cmbTestSlideshowDisplayMethod->itemText(1), c.Shown);
        EXPECT_EQ(dialog.cmbTestSlideshowDisplayMethod->count(), 3);
    }
    // PATH and the candidate list are process-wide and must be put back for later tests. The
    // checks above are EXPECTs, which do not leave the test, so these lines are reached after a
    // failure too.
    MediaPlayerCandidates = savedCandidates;
    qputenv("PATH", savedPath);
}

// Keeps 750 itself, where OK would have turned it into 500 or the new choice: reject stores
// neither the edit nor the rounded value.
TEST_F(OptionsDialogTest, AdvancedCancelStoresNothing)
{
    Settings.ThumbGrid.DiskCacheMaxCacheCount = 750;
    TdlgAdvOptions dialog(Settings);
    dialog.cmbDiskCacheMaxCount->setCurrentIndex(static_cast<int>(TDiskCacheChoice::Unlimited));
    dialog.reject();
    EXPECT_EQ(Settings.ThumbGrid.DiskCacheMaxCacheCount, 750);
}

TEST_F(OptionsDialogTest, CleanUpKeepsItsChoices)
{
    {
        TdlgCleanUp dialog;
        EXPECT_TRUE(dialog.chkThumbsAndPreviews->isChecked());
        dialog.chkVideoFiles->setChecked(false);
        dialog.reject();
    }
    EXPECT_EQ(ReadCleanUpChoices(), (TCleanUpChoices{true, true, false}));
    // The choices outlive the dialog, so default ones are written back to keep the unchecked box
    // from reaching other tests.
    WriteCleanUpChoices({});
}

// A layout entry is "column:width", so "3:75" is column 3 at width 75. All 11 columns are listed,
// the given ones first in their order; Layout returns just the checked ones, top to bottom.
TEST_F(OptionsDialogTest, ColumnSelection)
{
    TdlgFullDetailsColumns dialog({"3:75", "0:50"});
    ASSERT_EQ(dialog.cbxColumns->count(), 11);
    EXPECT_EQ(dialog.cbxColumns->item(0)->text(), QStringLiteral("Display Time"));
    EXPECT_EQ(dialog.cbxColumns->item(1)->text(), QStringLiteral("Frame"));
    EXPECT_FALSE(dialog.btnSoundUp->isEnabled());

    // Width of the second row, then moved to the top.
    dialog.cbxColumns->setCurrentRow(1);
    EXPECT_TRUE(dialog.btnSoundUp->isEnabled());
    ASSERT_TRUE(dialog.EditWidth(1));
    dialog.spnWidth->setValue(60);
    QTest::keyClick(dialog.spnWidth, Qt::Key_Return);
    QTest::mouseClick(dialog.btnSoundUp, Qt::LeftButton);
    // Row 1 held "0:50"; the edit made it "0:60" and the move put it above "3:75".
    EXPECT_EQ(dialog.Layout(), (QStringList{"0:60", "3:75"}));

    // With every row unchecked the layout would be empty, which OK refuses with a message, leaving
    // the dialog open.
    for (int i = 0; i < dialog.cbxColumns->count(); ++i)
        dialog.cbxColumns->item(i)->setCheckState(Qt::Unchecked);
    dialog.btnOKClick();
    EXPECT_EQ(Messages, QStringList{"You have not selected any columns to display"});
    EXPECT_EQ(dialog.result(), 0);
}

// The width box shows over a row when its width is clicked; Enter or leaving the box writes the width,
// Escape drops it, and neither key ends the dialog.
TEST_F(OptionsDialogTest, WidthBoxShowsOverTheClickedRowAndItsKeysEndOnlyTheEdit)
{
    const struct
    {
        const char *Name;
        int Key; // 0: the box loses the focus to the list
        QString Second;
    } cases[] = {{"Enter", Qt::Key_Return, "0:60"}, {"Escape", Qt::Key_Escape, "0:50"}, {"focus", 0, "0:60"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TdlgFullDetailsColumns dialog({"3:75", "0:50"});
        dialog.show();
        // The focus case needs an active window, because the width is written when the box loses a
        // focus it really had.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, ConditionWaitMs));
        EXPECT_FALSE(dialog.spnWidth->isVisible()) << "no box until a width is clicked";
        QListWidget &list = *dialog.cbxColumns;
        const QRect row = list.visualItemRect(list.item(1));
        // The click position is in viewport coordinates, as is the rectangle from visualItemRect.
        // An x of 205 falls on the widths; the x of 100 used at the end falls left of them.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(205, row.center().y()));
        ASSERT_TRUE(dialog.spnWidth->isVisible());
        EXPECT_EQ(dialog.spnWidth->value(), 50);
        const QRect box = dialog.spnWidth->geometry();
        EXPECT_EQ(box.left(), list.geometry().left() + 212);
        // The row's centre is mapped from the viewport to the dialog, the coordinates the box's
        // geometry is compared in. A few pixels are allowed because the box and the row differ in
        // height.
        EXPECT_LE(std::abs(box.center().y() - list.viewport()->mapTo(&dialog, row.center()).y()), 3);
        dialog.spnWidth->setValue(60);
        if (c.Key != 0)
            QTest::keyClick(dialog.spnWidth, Qt::Key(c.Key));
        else
            list.setFocus();
        // Polls with a time limit, since the box may be hidden only once pending events have been
        // handled.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.spnWidth->isVisible(); }, ConditionWaitMs));
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_EQ(dialog.Layout(), (QStringList{"3:75", c.Second}));
        // The width is also kept in the item's data. mid(2) drops the one-digit column and the
        // colon, so "0:60" gives 60; a column of two digits would need a different cut.
        EXPECT_EQ(list.item(1)->data(Qt::UserRole + 1).toInt(), c.Second.mid(2).toInt());
    }
    // A click left of the widths shows no box.
    TdlgFullDetailsColumns dialog({"3:75"});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, ConditionWaitMs));
    const QRect row = dialog.cbxColumns->visualItemRect(dialog.cbxColumns->item(0));
    QTest::mouseClick(dialog.cbxColumns->viewport(), Qt::LeftButton, {}, QPoint(100, row.center().y()));
    EXPECT_FALSE(dialog.spnWidth->isVisible());
}

// Each row shows its column's caption and, in a column of their own, its width: the widths of every
// row begin at one place, right of the longest caption.
TEST_F(OptionsDialogTest, ColumnWidthsStandInAColumnOfTheirOwn)
{
    TdlgFullDetailsColumns dialog({"3:75", "0:50", "5:140"});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, ConditionWaitMs));
    QListWidget &list = *dialog.cbxColumns;
    const QImage shot = list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The grabbed image is in device pixels and the item rectangles are in logical ones, so each
    // coordinate is multiplied by this ratio before a pixel is read.
    const qreal ratio = shot.devicePixelRatio();
    // Counts a pixel as ink when its grey value is below 110, which takes the text to be dark on a
    // light ground.
    const auto dark = [](QRgb p) { return qGray(p) < 110; };
    int captionsEnd = 0;
    QList<int> widthStarts;
    for (int row = 0; row < 3; ++row) {
        const QRect r = list.visualItemRect(list.item(row));
        const int captionWidth = list.fontMetrics().horizontalAdvance(list.item(row)->text());
        captionsEnd = std::max(captionsEnd, captionWidth);
        // The first ink right of the check box and caption.
        int first = -1;
        // Starts past the check box and the caption, so their ink is not taken for the width's.
        // The break leaves only the inner loop; the test on first in the outer condition stops the
        // scan.
        for (int x = r.left() + 30 + captionWidth; x < r.right() && first < 0; ++x)
            for (int y = r.top(); y <= r.bottom(); ++y)
                if (dark(shot.pixel(int(x * ratio), int(y * ratio)))) {
                    first = x;
                    break;
                }
        // Stays -1 when the row has no ink there, which then fails the comparison with
        // captionsEnd.
        widthStarts << first;
    }
    // Saved before the checks, so the picture their messages name exists when they fail.
    shot.save(path("columns.png"));
    ASSERT_EQ(widthStarts.size(), 3);
    for (const int start : widthStarts) {
        EXPECT_GE(start, captionsEnd) << "columns.png";
        // Three pixels of play, because the leading digits 7, 5 and 1 do not begin at the same
        // distance from their left edge.
        EXPECT_NEAR(start, widthStarts.first(), 3) << "the widths stand out of their column (columns.png)";
    }
}

// Makes pictures for people to look at and runs only when the environment names a folder. Each
// page is made current before its grab, giving options-0.png, options-1.png and so on.
TEST_F(OptionsDialogTest, Pictures)
{
    const QString folder = qEnvironmentVariable("VTL_GRAB_FOLDER");
    if (folder.isEmpty())
        GTEST_SKIP() << "VTL_GRAB_FOLDER names the folder for the window pictures";
    TdlgOptions dialog(Settings, Hooks);
    dialog.show();
    for (int page = 0; page < dialog.PageControl->count(); ++page) {
        dialog.PageControl->setCurrentIndex(page);
        EXPECT_TRUE(dialog.grab().save(QStringLiteral("%1/options-%2.png").arg(folder).arg(page)));
    }
    TdlgAdvOptions advanced(Settings);
    advanced.show();
    EXPECT_TRUE(advanced.grab().save(folder + QStringLiteral("/advanced-options.png")));
}

// Pixels of a button's face in the glyph's colour: green for a tick, red for a cross.
enum class TGlyphColour
{
    Green,
    Red
};

// A pixel counts when its main channel exceeds the stronger of the other two by more than 60.
// Green (30, 160, 40) counts, since 160 > 100; grey (200, 200, 200) does not, since 200 < 260, so
// a plain grey face and its text add nothing.
int GlyphPixels(QWidget *button, TGlyphColour colour)
{
    const QImage face = button->grab().toImage();
    int count = 0;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x) {
            const QColor c = face.pixelColor(x, y);
            const int main = colour == TGlyphColour::Green ? c.green() : c.red();
            const int other =
                colour == TGlyphColour::Green ? std::max(c.red(), c.blue()) : std::max(c.green(), c.blue());
            if (main > other + 60)
                ++count;
        }
    return count;
}

TEST_F(OptionsDialogTest, ShowImagesOnButtonsTakesEffectAtOnceInEveryWindow)
{
    // The setting and the glyph switch are brought to the same state before any button is made, so
    // the test starts with glyphs shown whatever ran before it.
    AppSettings().DisableAllButtonGlyphs = false;
    SetButtonGlyphsHidden(false);
    // Another window with its OK/Cancel row stands open beside the options.
    QDialog other;
    auto *layout = new QVBoxLayout(&other);
    TsitBitBtn *otherOK = nullptr;
    TsitBitBtn *otherCancel = nullptr;
    // Fills in both button pointers, which the checks below use to look at a window that the
    // options dialog did not create.
    layout->addLayout(CreateOKCancelRow(&other, otherOK, otherCancel));
    other.show();
    TdlgOptions dialog(Settings, Hooks);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, ConditionWaitMs));
    QPushButton *ok = Button(dialog, "OKBtn");
    QPushButton *cancel = Button(dialog, "CancelBtn");
    ASSERT_TRUE(dialog.chkShowButtonGlyphs->isChecked());
    // The cast gives all three entries one type, which the braced list needs. The limit makes sure
    // that the glyphs do not make the buttons taller.
    for (QPushButton *button : {ok, cancel, static_cast<QPushButton *>(otherOK)})
        EXPECT_LE(button->height(), 25) << button->objectName().toStdString();

    if (!qEnvironmentVariableIsEmpty("VTL_GRAB_FOLDER"))
        dialog.grab().save(qEnvironmentVariable("VTL_GRAB_FOLDER") + QStringLiteral("/OptionsGlyphs.png"));
    // The kinds' glyphs: a green tick on OK, a red cross on Cancel.
    EXPECT_GT(GlyphPixels(ok, TGlyphColour::Green), 10);
    EXPECT_GT(GlyphPixels(cancel, TGlyphColour::Red), 10);
    EXPECT_GT(GlyphPixels(otherOK, TGlyphColour::Green), 10);
    EXPECT_GT(GlyphPixels(otherCancel, TGlyphColour::Red), 10);

    // click() acts as a user's click, and OK is never pressed: the setting and the buttons of both
    // windows must change at once.
    dialog.chkShowButtonGlyphs->click();
    EXPECT_TRUE(AppSettings().DisableAllButtonGlyphs);
    if (!qEnvironmentVariableIsEmpty("VTL_GRAB_FOLDER"))
        dialog.grab().save(qEnvironmentVariable("VTL_GRAB_FOLDER") + QStringLiteral("/OptionsNoGlyphs.png"));
    EXPECT_EQ(GlyphPixels(ok, TGlyphColour::Green), 0);
    EXPECT_EQ(GlyphPixels(cancel, TGlyphColour::Red), 0);
    EXPECT_EQ(GlyphPixels(otherOK, TGlyphColour::Green), 0);
    EXPECT_EQ(GlyphPixels(otherCancel, TGlyphColour::Red), 0);

    dialog.chkShowButtonGlyphs->click();
    EXPECT_FALSE(AppSettings().DisableAllButtonGlyphs);
    // After switching back, one button from each window is enough to show that the glyphs return
    // in both.
    EXPECT_GT(GlyphPixels(ok, TGlyphColour::Green), 10);
    EXPECT_GT(GlyphPixels(otherCancel, TGlyphColour::Red), 10);
    // The glyph switch is not part of the fixture, so it is left in the shown state for the tests
    // that follow.
    SetButtonGlyphsHidden(false);
}

} // namespace
} // namespace vtl::test
