// A scanner from the main window: the camera and scanner wizard offers the scanner's settings, and the
// picture scanned is made with those chosen (SANE's own "test" scanner, in a configuration of the test's
// own).
#include "MainWindowTestSupport.h"
#include "ModalSupport.h"

#include "dialogs/CameraWizard.h"
#include "dialogs/ScannerSettingsDialog.h"
#include "editor/MainSession.h"
#include "editor/widgets/MainWindow.h"
#include "model/Globals.h"
#include "platform/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace vtl::test {
namespace {

// No pixel of a picture sampled on a 7-pixel grid has colour.
bool LooksGrey(const QImage &picture)
{
    if (picture.allGray())
        return true;
    for (int y = 0; y < picture.height(); y += 7)
        for (int x = 0; x < picture.width(); x += 7) {
            const QRgb p = picture.pixel(x, y);
            if (std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) > 12)
                return false;
        }
    return true;
}

class ScannerWindowTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        QDir().mkpath(path(QStringLiteral("sane")));
        writeAll(path(QStringLiteral("sane/dll.conf")), "test\n");
        writeAll(path(QStringLiteral("sane/test.conf")),
                 "number_of_devices 1\nmode Color\ndepth 8\nresolution 50\n"
                 "test-picture \"Color pattern\"\n");
        qputenv("SANE_CONFIG_DIR", path(QStringLiteral("sane")).toLocal8Bit());
    }
    void TearDown() override
    {
        qunsetenv("SANE_CONFIG_DIR");
        MainWindowFixture::TearDown();
    }
    // One run of the camera and scanner wizard on the test scanner, its picture added at the end of
    // the slideshow; settings, when given, answers "Scanner Settings..." first.
    void Scan(TfrmMain &window, const std::function<void(TdlgScannerSettings &)> &settings)
    {
        QTimer::singleShot(0, [&] {
            auto *wizard = ActiveModal<TdlgCameraWizard>();
            if (!wizard)
                return;
            const TModalCloser wizardCloser(wizard);
            QListWidgetItem *scanner = nullptr;
            for (int row = 0; row < wizard->lbxDevices->count(); ++row)
                if (TdlgCameraWizard::EntryOf(wizard->lbxDevices->item(row)) == QStringLiteral("sane:test:0"))
                    scanner = wizard->lbxDevices->item(row);
            if (!scanner) {
                ADD_FAILURE() << "no test scanner listed";
                wizard->reject();
                return;
            }
            wizard->lbxDevices->setCurrentItem(scanner);
            if (settings) {
                ASSERT_TRUE(wizard->btnScannerSettings->isEnabled());
                QTimer::singleShot(0, [&] {
                    auto *dialog = ActiveModal<TdlgScannerSettings>();
                    if (!dialog)
                        return;
                    const TModalCloser settingsCloser(dialog);
                    settings(*dialog);
                });
                wizard->btnScannerSettings->click();
            }
            wizard->cmbInsertPosition->setCurrentIndex(1); // at the end of the slideshow
            wizard->btnNext1->click();
            if (wizard->isVisible())
                wizard->reject();
        });
        Named<QAction>(window, "actAcquire")->trigger();
    }
};

TEST_F(ScannerWindowTest, TheWizardOffersTheScannersSettingsAndScansWithThem)
{
    auto window = Start({MakeProject(QStringLiteral("Scans"), 1)});
    QStringList said;
    TScopedMessageHandler answers([&](const TMessageRequest &request) {
        said << request.Text;
        return mrOk;
    });
    QStringList modes;
    int resolutions = 0;
    bool settingsShown = false;
    Scan(*window, [&](TdlgScannerSettings &settings) {
        settingsShown = true;
        for (int i = 0; i < settings.cmbScanMode->count(); ++i)
            modes << settings.cmbScanMode->itemText(i);
        resolutions = settings.cmbScanResolution->count();
        settings.cmbScanMode->setCurrentIndex(settings.cmbScanMode->findText(QStringLiteral("Gray")));
        settings.cmbScanResolution->setCurrentIndex(settings.cmbScanResolution->findData(150));
        settings.accept();
    });
    ASSERT_TRUE(settingsShown);
    EXPECT_TRUE(modes.contains(QStringLiteral("Gray"))) << modes.join(',').toStdString();
    EXPECT_TRUE(modes.contains(QStringLiteral("Color"))) << modes.join(',').toStdString();
    EXPECT_GT(resolutions, 3);
    ASSERT_EQ(window->Session().GetFrameCount(), 2) << said.join(" | ").toStdString();
    const QImage scanned(window->Session().GetFrameFilename(1));
    ASSERT_FALSE(scanned.isNull());
    // Grey, at three times the scanner's own 50 dots per inch.
    EXPECT_TRUE(LooksGrey(scanned));
    const TResult<QImage> scannedAtDefault = ScanPicture(QStringLiteral("sane:test:0"));
    ASSERT_TRUE(scannedAtDefault.Ok()) << scannedAtDefault.Error().toStdString();
    const QImage &atDefault = scannedAtDefault.Value();
    EXPECT_NEAR(double(scanned.width()) / atDefault.width(), 3.0, 0.1)
        << scanned.width() << " / " << atDefault.width();
}

// A suite of its own: the scanner library reads its configuration once in a process.
class ScannerSettingsKeptTest : public ScannerWindowTest
{};

// The colour mode and resolution chosen for one scan stay for the next: a new wizard offers them in
// "Scanner Settings..." and scans with them, settings opened or not. Another scanner scans with its own.
TEST_F(ScannerSettingsKeptTest, TheNextScanKeepsTheSettingsChosenLast)
{
    auto window = Start({MakeProject(QStringLiteral("Scans"), 1)});
    QStringList said;
    TScopedMessageHandler answers([&](const TMessageRequest &request) {
        said << request.Text;
        return mrOk;
    });
    Scan(*window, [](TdlgScannerSettings &dialog) {
        dialog.cmbScanMode->setCurrentIndex(dialog.cmbScanMode->findText(QStringLiteral("Gray")));
        dialog.cmbScanResolution->setCurrentIndex(dialog.cmbScanResolution->findData(150));
        dialog.accept();
    });
    ASSERT_EQ(window->Session().GetFrameCount(), 2) << said.join(" | ").toStdString();
    QString shownMode;
    int shownResolution = 0;
    Scan(*window, [&](TdlgScannerSettings &dialog) {
        shownMode = dialog.cmbScanMode->currentText();
        shownResolution = dialog.cmbScanResolution->currentData().toInt();
        dialog.reject();
    });
    EXPECT_EQ(shownMode, QStringLiteral("Gray"));
    EXPECT_EQ(shownResolution, 150);
    Scan(*window, {});
    ASSERT_EQ(window->Session().GetFrameCount(), 4) << said.join(" | ").toStdString();
    const TResult<QImage> atDefault = ScanPicture(QStringLiteral("sane:test:0"));
    ASSERT_TRUE(atDefault.Ok()) << atDefault.Error().toStdString();
    for (const int frame : {2, 3}) {
        SCOPED_TRACE(frame);
        const QImage scanned(window->Session().GetFrameFilename(frame));
        ASSERT_FALSE(scanned.isNull());
        EXPECT_TRUE(LooksGrey(scanned));
        EXPECT_NEAR(double(scanned.width()) / atDefault.Value().width(), 3.0, 0.1);
    }

    // Chosen for another scanner, the settings do not reach this one: it scans in its own colour mode.
    AppSettings().CameraDialogSettings.ScannerDevice = QStringLiteral("sane:other:0");
    Scan(*window, {});
    ASSERT_EQ(window->Session().GetFrameCount(), 5) << said.join(" | ").toStdString();
    const QImage own(window->Session().GetFrameFilename(4));
    ASSERT_FALSE(own.isNull());
    EXPECT_FALSE(LooksGrey(own));
    EXPECT_EQ(own.width(), atDefault.Value().width());
}

} // namespace
} // namespace vtl::test
