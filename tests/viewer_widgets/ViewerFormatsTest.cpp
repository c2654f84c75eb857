// The player's output format tables in its window: a widescreen project plays undistorted while the
// player's formats are the screen's 4:3, and the player's own settings record DVD frames composed for
// the TV set's pixels.
#include "ViewerProjects.h"

#include "TestSupport.h"
#include "editor/MainSession.h"
#include "editor/widgets/MainWindow.h"
#include "model/Globals.h"
#include "model/ProgramRole.h"
#include "platform/Dialogs.h"
#include "platform/IniFiles.h"
#include "platform/Registry.h"
#include "render/widgets/ImageView.h"
#include "utility/RegistryUtils.h"
#include "viewer/widgets/MenuPageWindow.h"
#include "viewer/widgets/ViewerWindow.h"

#include <QScreen>
#include <QTest>

namespace vtl::test {
namespace {

// The bounds of the pixels close to colour.
QRect ColouredArea(const QImage &image, const QColor &colour)
{
    return PixelBounds(image, [&](QRgb p) {
        return std::abs(qRed(p) - colour.red()) < 40 && std::abs(qGreen(p) - colour.green()) < 40 &&
               std::abs(qBlue(p) - colour.blue()) < 40;
    });
}

// Waits until the window shows the first frame's picture; its bounds, and the last grab in shot.
QRect ShownPicture(QWidget &window, QImage &shot)
{
    QRect area;
    EXPECT_TRUE(RunUntil([&] {
        shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        area = ColouredArea(shot, ViewerPictureColour(0));
        return area.width() > 100;
    })) << "the window does not show the first frame's picture";
    return area;
}

class ViewerFormatsTest : public ViewerFixture
{
protected:
    void SetUp() override
    {
        ViewerFixture::SetUp();
        SelectProgramRole(TProgramRole::Player);
    }
    void TearDown() override
    {
        SelectProgramRole(TProgramRole::Authoring);
        ViewerFixture::TearDown();
    }
};

TEST_F(ViewerFormatsTest, WidescreenProjectPlaysUndistortedAndSettingsRecordTVPixels)
{
    // The authoring program designs for widescreen DVD and has the TV pixel switch off.
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(VtlRegistryKey, true));
        WriteRegInteger(reg, QStringLiteral("OptimizeOutputForFormat"), 3);
        WriteRegBool(reg, QStringLiteral("AdjustDVDResolutionForTVPixels"), false);
    }
    TViewerProjectOptions options;
    options.Frames = 1;
    options.DisplaySeconds = 30;
    options.PictureSize = QSize(640, 360);
    options.Viewer = {{QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("False")},
                      {QStringLiteral("SlideshowLooping"), QStringLiteral("0")}};
    const QString project =
        WriteViewerProject(path(QStringLiteral("wide")), QStringLiteral("Wide.vtl"), options);

    TMainWindowOptions windowOptions;
    windowOptions.Dialogs = &dialogs;
    TfrmMain window(windowOptions);
    TViewerStart start;
    start.Files = {project};
    TViewerHooks hooks;
    hooks.BrowseForProject = [] { return QString(); };
    TViewerWindow viewer(window, start, path(QStringLiteral("program")), hooks);
    viewer.Show();
    EXPECT_TRUE(AppSettings().AdvancedOptions.AdjustDVDResolutionForTVPixels);
    ASSERT_TRUE(RunUntil([&] { return viewer.AutomaticPlay(); })) << messages.join(u'|').toStdString();

    // The picture keeps its 16:9 shape although the player's output formats are all 4:3.
    QImage shot;
    const QRect area = ShownPicture(window, shot);
    shot.save(path(QStringLiteral("wide.png")));
    if (!qEnvironmentVariableIsEmpty("VTL_TEST_SHOTS"))
        shot.save(qEnvironmentVariable("VTL_TEST_SHOTS") + QStringLiteral("/viewer-wide.png"));
    ASSERT_GT(area.width(), 100) << "no picture on screen";
    EXPECT_NEAR(double(area.width()) / area.height(), 16.0 / 9.0, 0.05)
        << area.width() << "x" << area.height();

    viewer.Close();
    EXPECT_TRUE(RunUntil([&] { return !window.isVisible(); })) << "the window stays open";
    const TMemIniFile store(TRegistry::StoreFileName());
    EXPECT_EQ(store.ReadString(ViewerRegistryKey, QStringLiteral("AdjustDVDResolutionForTVPixels"), QString())
                  .toLower(),
              QStringLiteral("true"));
    // The player stamps its own name on the version it writes.
    EXPECT_TRUE(store.ReadString(ViewerRegistryKey, QStringLiteral("Version"), QString())
                    .startsWith(QStringLiteral("VTL Viewer ")));
    // The authoring program's own value is left as it was.
    EXPECT_EQ(store.ReadString(VtlRegistryKey, QStringLiteral("AdjustDVDResolutionForTVPixels"), QString())
                  .toLower(),
              QStringLiteral("false"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

// A widescreen menu is shown in its own shape (not the 4:3 of the player's formats, nor a default page
// size), and its buttons are where its picture shows them.
TEST_F(ViewerFormatsTest, WidescreenMenuKeepsItsShape)
{
    const QString folder = path(QStringLiteral("disc"));
    const QString menu =
        WriteViewerMenu(folder + QStringLiteral("/Slideshows.VanteloMenu"),
                        {{QStringLiteral("One"), QRect(800, 400, 200, 100), 1}}, QSize(1024, 576));
    QImage picture(1024, 576, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(folder + QStringLiteral("/Slideshows.jpg")));

    TMenuPageWindow window(menu);
    EXPECT_EQ(window.Layout().PageSize, QSize(1024, 576));
    window.resize(800, 800);
    window.show();
    const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect shown = ColouredArea(shot, Qt::green);
    ASSERT_TRUE(shown.isValid());
    EXPECT_NEAR(double(shown.width()) / shown.height(), 16.0 / 9.0, 0.02)
        << shown.width() << "x" << shown.height();
    // The button's middle (900, 450 on the page) in the window.
    const double scale = double(shown.width()) / 1024;
    QTest::mouseClick(&window, Qt::LeftButton, {},
                      shown.topLeft() + QPoint(int(900 * scale), int(450 * scale)));
    EXPECT_EQ(window.ChosenLink(), 1);
}

// With "PreviewSlideshowAtOutputRatio" on, the full-screen picture keeps the player's 4:3 output shape on
// a square screen, whether the show plays by itself or waits for steps.
TEST_F(ViewerFormatsTest, OutputRatioSettingKeepsTheFullScreenViewInTheOutputsShape)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(VtlRegistryKey, true));
        WriteRegBool(reg, QStringLiteral("PreviewSlideshowAtOutputRatio"), true);
    }
    for (const bool manual : {false, true}) {
        SCOPED_TRACE(manual ? "manual" : "automatic");
        TViewerProjectOptions options;
        options.Frames = 2;
        options.DisplaySeconds = 30;
        options.Viewer = {{QStringLiteral("SlideshowManualAdvanced"),
                           manual ? QStringLiteral("True") : QStringLiteral("False")}};
        const QString project =
            WriteViewerProject(path(manual ? QStringLiteral("manual") : QStringLiteral("auto")),
                               QStringLiteral("Ratio.vtl"), options);
        TMainWindowOptions windowOptions;
        windowOptions.Dialogs = &dialogs;
        TfrmMain window(windowOptions);
        TViewerStart start;
        start.Files = {project};
        TViewerHooks hooks;
        hooks.BrowseForProject = [] { return QString(); };
        TViewerWindow viewer(window, start, path(QStringLiteral("program")), hooks);
        bool started = false;
        QObject::connect(&viewer, &TViewerWindow::ShowStarted, [&] { started = true; });
        viewer.Show();
        ASSERT_TRUE(RunUntil([&] { return started; })) << messages.join(u'|').toStdString();
        ASSERT_TRUE(AppSettings().AdvancedOptions.PreviewSlideshowAtOutputRatio);
        const QSize screen = window.screen()->geometry().size();
        ASSERT_NE(screen.width() * 3, screen.height() * 4) << "the screen is 4:3 already";
        auto *view = window.findChild<TImageView *>(QStringLiteral("ieImage"));
        ASSERT_TRUE(view);
        EXPECT_TRUE(RunUntil([&] { return view->width() > 0 && view->width() * 3 == view->height() * 4; }));
        EXPECT_EQ(view->width(), std::min(screen.width(), screen.height() * 4 / 3));
        EXPECT_NEAR(double(view->width()) / view->height(), 4.0 / 3.0, 0.01)
            << view->width() << "x" << view->height();
        EXPECT_EQ(viewer.AutomaticPlay(), !manual);
        // The picture in the middle of the screen, in the output's shape.
        QImage shot;
        const QRect area = ShownPicture(window, shot);
        EXPECT_NEAR(area.center().x(), shot.width() / 2, 2) << area.x() << "," << area.y();
        EXPECT_NEAR(area.center().y(), shot.height() / 2, 2) << area.x() << "," << area.y();
        EXPECT_EQ(area.size(), view->size());
        shot.save(path(QStringLiteral("ratio.png")));
        if (!qEnvironmentVariableIsEmpty("VTL_TEST_SHOTS"))
            shot.save(qEnvironmentVariable("VTL_TEST_SHOTS") +
                      (manual ? QStringLiteral("/viewer-ratio-manual.png")
                              : QStringLiteral("/viewer-ratio-auto.png")));
        viewer.Close();
    }
}

} // namespace
} // namespace vtl::test
