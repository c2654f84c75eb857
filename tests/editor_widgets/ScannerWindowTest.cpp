// A scanner from the main window: the camera and scanner wizard offers the scanner's settings, and the
// picture scanned is made with those chosen (SANE's own "test" scanner, in a configuration of the test's
// own).
#include "MainWindowTestSupport.h"
#include "ModalSupport.h"

#include "dialogs/CameraWizard.h"
#include "dialogs/ScannerSettingsDialog.h"
#include "editor/MainSession.h"
#include "editor/widgets/MainWindow.h"
#include "platform/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace vtl::test {
namespace {

class ScannerWindowTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        QDir().mkpath(path(QStringLiteral("sane")));
        writeAll(path(QStringLiteral("sane/dll.conf")), "test\n");
        writeAll(path(QStringLiteral("sane/test.conf")),
                 "number_of_devices 1\nmode Color\ndepth 8\nresolution 50\n");
        qputenv("SANE_CONFIG_DIR", path(QStringLiteral("sane")).toLocal8Bit());
    }
    void TearDown() override
    {
        qunsetenv("SANE_CONFIG_DIR");
        MainWindowFixture::TearDown();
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
    QTimer::singleShot(0, [&] {
        auto *wizard = ActiveModal<TdlgCameraWizard>();
        if (!wizard)
            return;
        const TModalCloser wizardCloser(wizard);
        const auto found = wizard->lbxDevices->findItems(QStringLiteral("sane:test:0"), Qt::MatchExactly);
        if (found.isEmpty()) {
            ADD_FAILURE() << "no test scanner listed";
            wizard->reject();
            return;
        }
        wizard->lbxDevices->setCurrentItem(found.first());
        ASSERT_TRUE(wizard->btnScannerSettings->isEnabled());
        QTimer::singleShot(0, [&] {
            auto *settings = ActiveModal<TdlgScannerSettings>();
            if (!settings)
                return;
            const TModalCloser settingsCloser(settings);
            settingsShown = true;
            for (int i = 0; i < settings->cmbScanMode->count(); ++i)
                modes << settings->cmbScanMode->itemText(i);
            resolutions = settings->cmbScanResolution->count();
            settings->cmbScanMode->setCurrentIndex(settings->cmbScanMode->findText(QStringLiteral("Gray")));
            settings->cmbScanResolution->setCurrentIndex(settings->cmbScanResolution->findData(150));
            settings->accept();
        });
        wizard->btnScannerSettings->click();
        wizard->cmbInsertPosition->setCurrentIndex(1); // at the end of the slideshow
        wizard->btnNext1->click();
        if (wizard->isVisible())
            wizard->reject();
    });
    Named<QAction>(*window, "actAcquire")->trigger();
    ASSERT_TRUE(settingsShown);
    EXPECT_TRUE(modes.contains(QStringLiteral("Gray"))) << modes.join(',').toStdString();
    EXPECT_TRUE(modes.contains(QStringLiteral("Color"))) << modes.join(',').toStdString();
    EXPECT_GT(resolutions, 3);
    ASSERT_EQ(window->Session().GetFrameCount(), 2) << said.join(" | ").toStdString();
    const QImage scanned(window->Session().GetFrameFilename(1));
    ASSERT_FALSE(scanned.isNull());
    // Grey, at three times the scanner's own 50 dots per inch.
    EXPECT_TRUE(scanned.allGray() || [&] {
        int coloured = 0;
        for (int y = 0; y < scanned.height(); y += 7)
            for (int x = 0; x < scanned.width(); x += 7) {
                const QRgb p = scanned.pixel(x, y);
                coloured +=
                    std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) > 12;
            }
        return coloured == 0;
    }());
    const TResult<QImage> scannedAtDefault = ScanPicture(QStringLiteral("sane:test:0"));
    ASSERT_TRUE(scannedAtDefault.Ok()) << scannedAtDefault.Error().toStdString();
    const QImage &atDefault = scannedAtDefault.Value();
    EXPECT_NEAR(double(scanned.width()) / atDefault.width(), 3.0, 0.1)
        << scanned.width() << " / " << atDefault.width();
}

} // namespace
} // namespace vtl::test
