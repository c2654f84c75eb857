// The camera wizard over a mounted-volume fixture: pictures into a dated folder with numbered names
// (a second run the same day into "<date> 2"), straight into the slideshow, and the refusals that keep
// it open.
#include "dialogs/CameraWizard.h"
#include "DialogTestSupport.h"
#include "model/Globals.h"
#include "platform/Dialogs.h"
#include "platform/SysUtils.h"
#include "utility/Routine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>

using namespace vtl;
using namespace vtl::test;

namespace {

// Each test builds a real TdlgCameraWizard on the fixture's hooks, queues a script with WhenModal
// and then runs the wizard modally, so the script clicks through the pages from inside exec().
// SetUp lays out a card, a Pictures folder and a work folder in a temporary directory and points
// the volume lister and hooks at them. The hooks and the message handler write what the wizard
// does into the fixture's fields, which the tests compare after exec() returns. AppSettings() and
// the volume lister outlive a single test, so SetUp resets the first and TearDown removes the
// second.
class CameraWizardTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QStringList messages;
    // The main window's progress display as the wizard drives it, and whether it was up under each box.
    bool progressShown = false;
    // Holds one entry per message, at the same index as in messages.
    QList<bool> progressUnderMessage;
    // Answers each box with mrOk, so no box waits for a user. It is declared after the two lists
    // it fills, so it is destroyed before them.
    TScopedMessageHandler scripted{[this](const TMessageRequest &request) {
        messages << request.Text;
        progressUnderMessage << progressShown;
        return mrOk;
    }};
    // Stays empty when a run only copies to a folder.
    QStringList added;
    TCameraWizardHooks hooks;
    QString path(const QString &name) const { return dir.filePath(name); }

    void SetUp() override
    {
        QDir().mkpath(path("card/DCIM/100CANON"));
        // Each picture contains its own name, so a test can tell from a renamed copy which
        // original it came from.
        for (const char *name : {"IMG_1.JPG", "IMG_2.JPG", "IMG_3.JPG"})
            writeAll(path(QStringLiteral("card/DCIM/100CANON/") + name), name);
        QDir().mkpath(path("Pictures"));
        QDir().mkpath(path("work"));
        // The volume's root is the card folder, so the wizard has to find the pictures two levels
        // further down. The lambda holds this fixture, which is why TearDown must take it out
        // again.
        SetCameraVolumeLister([this] {
            return QList<TCameraVolume>{{path("card/"), "Holiday", TVolumeKind::Removable}};
        });
        // A run stores its source and its slideshow choice here. Without the reset the next test
        // would start with the choices of the one before.
        AppSettings().CameraDialogSettings = {};
        hooks.WorkFolder = [this] { return path("work"); };
        hooks.PicturesFolder = [this] { return path("Pictures"); };
        // No frames means an empty slideshow, which leaves the insert position without a choice.
        hooks.FrameCount = [] { return 0; };
        hooks.AddFilesToProject = [this](const QStringList &files, bool) { added << files; };
        // The assignment is also the return value: the flag goes up and the hook answers true.
        hooks.Import.Progress = [this](int, int, const QString &) { return progressShown = true; };
        hooks.HideProgress = [this] { progressShown = false; };
    }
    void TearDown() override { SetCameraVolumeLister(nullptr); }

    // One run into a new folder under Pictures with numbered names.
    int RunToDatedFolder()
    {
        // The destination is left at its default, a folder named after the date under Pictures,
        // and so is the filename stem, which gives "Photo". Returns mrOk when the run finishes; a
        // wizard that is still open after Finish is rejected.
        TdlgCameraWizard wizard(hooks);
        // Must be queued before exec(), which blocks until the wizard closes; the zero timer then
        // fires in the event loop of exec().
        WhenModal<TdlgCameraWizard>([](TdlgCameraWizard &w) {
            EXPECT_EQ(w.lbxDevices->currentItem()->text(), "Holiday (" + w.SelectedSource() + ")");
            // Without the slideshow as the target the wizard needs its second page, so the button
            // has to read "Next" instead of "OK".
            w.cmbInsertPosition->setCurrentText("Don't add to slideshow");
            EXPECT_EQ(w.btnNext1->text(), "Next");
            w.btnNext1->click();
            EXPECT_EQ(w.pgcWiz->currentIndex(), 1);
            w.rdbSpecifyName->setChecked(true);
            w.btnFinish->click();
            if (w.isVisible())
                w.reject(); // a failed run must not hang the test
        });
        return wizard.exec();
    }
};

// Two of the three pictures are removed, so the message has to use the singular, "1 photo was",
// where three pictures give "3 photos were".
TEST_F(CameraWizardTest, OnePhotoIsOnePhoto)
{
    for (const char *name : {"IMG_2.JPG", "IMG_3.JPG"})
        QFile::remove(path(QStringLiteral("card/DCIM/100CANON/") + name));
    ASSERT_EQ(RunToDatedFolder(), mrOk) << messages.join("|").toStdString();
    EXPECT_EQ(messages, QStringList{"1 photo was retrieved from your device."});
    // The progress of the copies is gone before the result is told.
    EXPECT_EQ(progressUnderMessage, QList<bool>{false});
}

// A card without pictures: the search's progress is gone before "No images could be retrieved".
TEST_F(CameraWizardTest, NoPicturesIsToldWithoutTheProgressBehindIt)
{
    for (const char *name : {"IMG_1.JPG", "IMG_2.JPG", "IMG_3.JPG"})
        QFile::remove(path(QStringLiteral("card/DCIM/100CANON/") + name));
    // Finding nothing is not a refusal: the wizard tells it and still closes with mrOk.
    ASSERT_EQ(RunToDatedFolder(), mrOk) << messages.join("|").toStdString();
    // Stops here when no message came, since messages[0] below would be out of range.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("No images could be retrieved from your device."));
    EXPECT_EQ(progressUnderMessage, QList<bool>{false});
}

// The first picture gets the bare stem and the next ones count from 2: IMG_1, IMG_2 and IMG_3
// become "Photo", "Photo 2" and "Photo 3". The second run finds the dated folder taken and goes to
// the same name with " 2" appended.
TEST_F(CameraWizardTest, NumberedNamesInADatedFolderTwiceTheSameDay)
{
    const QDate today = QDate::currentDate();
    // The date is styled with dashes because it has to serve as a folder name.
    const QString date = DateTimeToStyledText(TDateTimeStyle::ShortDate, TFileNameChars::Dashed, QString(),
                                              false, EncodeDate(today.year(), today.month(), today.day()));
    ASSERT_EQ(RunToDatedFolder(), mrOk) << messages.join("|").toStdString();
    // The listing is sorted by name, and a space sorts before a full stop, so "Photo.JPG" comes
    // last.
    EXPECT_EQ(QDir(path("Pictures/" + date)).entryList(QDir::Files),
              (QStringList{"Photo 2.JPG", "Photo 3.JPG", "Photo.JPG"}));
    EXPECT_EQ(readAll(path("Pictures/" + date + "/Photo 3.JPG")), "IMG_3.JPG");
    EXPECT_EQ(messages, QStringList{"3 photos were retrieved from your device."});
    EXPECT_FALSE(AppSettings().CameraDialogSettings.AddAcquiredImagesToProject);
    // The source is stored with its trailing slash, just as the lister gave it.
    EXPECT_EQ(AppSettings().CameraDialogSettings.CameraSource, path("card/"));
    ASSERT_EQ(RunToDatedFolder(), mrOk);
    EXPECT_EQ(QDir(path("Pictures/" + date + " 2")).entryList(QDir::Files).size(), 3);
    EXPECT_TRUE(added.isEmpty());
    // The copies leave the originals on the card, as the script never ticks the deletion box.
    EXPECT_TRUE(QFile::exists(path("card/DCIM/100CANON/IMG_1.JPG")));
}

// With the slideshow as the target the first page is enough: "OK" copies the pictures to the work
// folder under their camera names and hands the copies, in order, to AddFilesToProject.
TEST_F(CameraWizardTest, StraightIntoTheSlideshowWithTheCameraNames)
{
    TdlgCameraWizard wizard(hooks);
    wizard.SetMustAddToSlideshow(true);
    WhenModal<TdlgCameraWizard>([](TdlgCameraWizard &w) {
        EXPECT_EQ(w.cmbInsertPosition->count(), 2);
        EXPECT_FALSE(w.cmbInsertPosition->isEnabled()); // an empty slideshow
        EXPECT_EQ(w.btnNext1->text(), "OK");
        w.btnNext1->click();
        if (w.isVisible())
            w.reject();
    });
    ASSERT_EQ(wizard.exec(), mrOk);
    EXPECT_EQ(added, (QStringList{path("work/IMG_1.JPG"), path("work/IMG_2.JPG"), path("work/IMG_3.JPG")}));
    // SetUp cleared the settings, so the true value comes from this run.
    EXPECT_TRUE(AppSettings().CameraDialogSettings.AddAcquiredImagesToProject);
}

// Finish is clicked three times, each time with a different mistake, and each click must give its
// own message and leave the wizard open.
TEST_F(CameraWizardTest, RefusalsKeepTheWizardOpen)
{
    TdlgCameraWizard wizard(hooks);
    bool stillOpen = false;
    WhenModal<TdlgCameraWizard>([&stillOpen, this](TdlgCameraWizard &w) {
        w.cmbInsertPosition->setCurrentText("Don't add to slideshow");
        w.btnNext1->click();
        w.rdbDestFolder->setChecked(true);
        w.edtDestFolder->setText(path("card/../card"));
        w.btnFinish->click(); // the same folder, written differently
        w.edtDestFolder->clear();
        w.btnFinish->click();
        // A usable folder gets past the two folder checks, so the third click reaches the check of
        // the filename.
        w.edtDestFolder->setText(path("out"));
        w.rdbSpecifyName->setChecked(true);
        w.edtFilenameStem->clear();
        w.btnFinish->click();
        // Read before reject(), which hides the wizard in any case.
        stillOpen = w.isVisible();
        w.reject();
    });
    EXPECT_EQ(wizard.exec(), mrCancel);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(messages, (QStringList{"You have specified the same destination and source folder",
                                     "You have not specified a folder to copy your images to",
                                     "You have not specified a filename for your images"}));
    // The name is checked before the destination folder is made, so a refused run leaves no empty
    // folder behind.
    EXPECT_FALSE(QDir(path("out")).exists());
}

} // namespace

// Follows the device list through a search and the second page through two kinds of source. The
// list shortens the device strings: "sane:test:0" shows as "test:0", and "gphoto2:Canon EOS
// 5D@usb:001,004" loses its prefix and everything from the "@" on.
TEST_F(CameraWizardTest, DevicesShowByNameWithPicturesAndPageTwoShowsTheirChoices)
{
    const QString camera = QStringLiteral("gphoto2:Canon EOS 5D@usb:001,004");
    // The device hooks and the setting below have to be in place before the wizard is built from
    // them.
    hooks.Devices.Scanners = [] { return QStringList{QStringLiteral("sane:test:0")}; };
    hooks.Devices.Cameras = [camera] { return QStringList{camera}; };
    AppSettings().CameraDialogSettings.AddAcquiredImagesToProject = true;
    TdlgCameraWizard wizard(hooks);
    // Collects the captions in row order and checks on the way that each row has a picture.
    const auto texts = [](const QListWidget &list) {
        QStringList rows;
        for (int row = 0; row < list.count(); ++row) {
            EXPECT_FALSE(list.item(row)->icon().isNull()) << list.item(row)->text().toStdString();
            rows << list.item(row)->text();
        }
        return rows;
    };
    WhenModal<TdlgCameraWizard>([&](TdlgCameraWizard &w) {
        const QString drive = "Holiday (" + path("card/") + ")";
        EXPECT_EQ(texts(*w.lbxDevices),
                  (QStringList{"test:0", drive, "Search for devices...", "Other folder or device..."}));
        EXPECT_EQ(w.btnNext1->text(), "OK");
        // The cache key identifies the icon's content, so a different key after the switch to
        // "Next" shows that the picture changed with the caption.
        const qint64 okPicture = w.btnNext1->icon().cacheKey();
        EXPECT_FALSE(w.btnNext1->icon().isNull());
        w.cmbInsertPosition->setCurrentText("Don't add to slideshow");
        EXPECT_EQ(w.btnNext1->text(), "Next");
        EXPECT_FALSE(w.btnNext1->icon().isNull());
        EXPECT_NE(w.btnNext1->icon().cacheKey(), okPicture);
        w.btnRefresh->click();
        // The search adds the camera and removes its own row. The rows are now 0 scanner, 1
        // camera, 2 drive and 3 other, which the row numbers below rely on.
        EXPECT_EQ(texts(*w.lbxDevices),
                  (QStringList{"test:0", "Canon EOS 5D", drive, "Other folder or device..."}));
        // A drive: no save format, deletion offered; Finish is the default button.
        w.lbxDevices->setCurrentRow(2);
        w.btnNext1->click();
        EXPECT_EQ(w.pgcWiz->currentIndex(), 1);
        EXPECT_FALSE(w.lblDestFormat->isVisibleTo(&w));
        EXPECT_FALSE(w.fcmbDestFormat->isVisibleTo(&w));
        EXPECT_TRUE(w.chkDeletefromCamera->isVisibleTo(&w));
        EXPECT_TRUE(w.btnFinish->isDefault());
        // A scanner: the format with its label, no deletion.
        w.btnPrevious->click();
        w.lbxDevices->setCurrentRow(0);
        EXPECT_EQ(w.SelectedSource(), "sane:test:0");
        w.btnNext1->click();
        EXPECT_TRUE(w.lblDestFormat->isVisibleTo(&w));
        EXPECT_TRUE(w.fcmbDestFormat->isVisibleTo(&w));
        EXPECT_FALSE(w.chkDeletefromCamera->isVisibleTo(&w));
        w.btnPrevious->click();
        w.lbxDevices->setCurrentRow(1);
        EXPECT_EQ(w.SelectedSource(), camera);
        w.reject();
    });
    EXPECT_EQ(wizard.exec(), mrCancel);
    // The scanner was selected at the last press of Next. The camera selected afterwards is not
    // stored, because the wizard was then rejected.
    EXPECT_EQ(AppSettings().CameraDialogSettings.CameraSource, "sane:test:0"); // the whole device string
}
