// A page of a PC slideshow revealed with a transparent transition, played by the player offscreen: the
// page's first picture stays in place and only its objects, cut out by the transparency picture beside
// the page, move in.
#include "ViewerProjects.h"

#include "editor/widgets/MainWindow.h"
#include "model/ProgramRole.h"
#include "render/TransitionEffects.h"
#include "utility/StoredCodes.h"
#include "viewer/widgets/ViewerWindow.h"

#include <QDir>
#include <QPainter>

namespace vtl::test {
namespace {

const QSize PageSize(640, 480);
const QRect ObjectRect(400, 180, 120, 100);

// The page's background: blue on the left to green on the right, so that any move of the page shows.
QImage PageBackground()
{
    QImage image(PageSize, QImage::Format_RGB32);
    for (int x = 0; x < PageSize.width(); ++x) {
        const int g = x * 255 / (PageSize.width() - 1);
        for (int y = 0; y < PageSize.height(); ++y)
            image.setPixel(x, y, qRgb(0, g, 255 - g));
    }
    return image;
}

bool IsRed(QRgb p)
{
    return qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90;
}

bool IsPage(QRgb p)
{
    return qRed(p) < 90 && qGreen(p) + qBlue(p) > 180;
}

void SaveShot(const QImage &shot, const QString &name)
{
    if (!qEnvironmentVariableIsEmpty("VTL_TEST_SHOTS"))
        shot.save(qEnvironmentVariable("VTL_TEST_SHOTS") + u'/' + name);
}

class ViewerRevealTest : public ViewerFixture
{
protected:
    void SetUp() override
    {
        ViewerFixture::SetUp();
        SelectProgramRole(TProgramRole::Player);
    }
    void TearDown() override
    {
        Viewer.reset();
        Window.reset();
        WorkBitmap() = QImage(1, 1, QImage::Format_RGB32);
        SelectProgramRole(TProgramRole::Authoring);
        ViewerFixture::TearDown();
    }

    // The three pictures the PC slideshow output writes for a page with a transparent reveal.
    QString WritePage(const QString &folder)
    {
        QDir().mkpath(folder);
        const QImage background = PageBackground();
        EXPECT_TRUE(background.save(folder + QStringLiteral("/Title_Initial.jpg"), "JPEG", 95));
        QImage page = background;
        QPainter(&page).fillRect(ObjectRect, Qt::red);
        EXPECT_TRUE(page.save(folder + QStringLiteral("/Title.jpg"), "JPEG", 95));
        QImage mask(PageSize, QImage::Format_RGB32);
        mask.fill(QColor(255, 0, 255));
        QPainter(&mask).fillRect(ObjectRect, Qt::red);
        EXPECT_TRUE(mask.save(folder + QStringLiteral("/Title_Trans.bmp"), "BMP"));
        return folder + QStringLiteral("/Title.jpg");
    }

    std::unique_ptr<TfrmMain> Window;
    std::unique_ptr<TViewerWindow> Viewer;
};

TEST_F(ViewerRevealTest, OnlyThePagesObjectsMoveIn)
{
    const QString folder = path(QStringLiteral("show"));
    TViewerProjectOptions options;
    options.Files = {WritePage(folder)};
    options.DisplaySeconds = 6;
    // Slide in from the left, the first of the transparent transitions.
    options.MotionEffect = MotionEffectIdCode(RevealMotionEffect(249));
    options.Viewer = {{QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("False")}};
    const QString project = WriteViewerProject(folder, QStringLiteral("Trip.vantelo"), options);

    TMainWindowOptions windowOptions;
    windowOptions.Dialogs = &dialogs;
    Window = std::make_unique<TfrmMain>(windowOptions);
    TViewerStart start;
    start.Files = {project};
    TViewerHooks hooks;
    hooks.OpenUrl = [](const QUrl &) { return true; };
    hooks.BrowseForProject = [] { return QString(); };
    Viewer = std::make_unique<TViewerWindow>(*Window, start, path(QStringLiteral("program")), hooks);
    Viewer->Show();

    const QImage background = PageBackground();
    // Where the picture lies in the window and where a picture point is shown.
    QRect shownPage;
    const auto toWindow = [&](QPoint p) {
        return QPoint(shownPage.left() + p.x() * shownPage.width() / PageSize.width(),
                      shownPage.top() + p.y() * shownPage.height() / PageSize.height());
    };
    // Points above and below the object's path: the page's own background in every picture.
    QList<QPoint> still;
    for (int x = 20; x < PageSize.width(); x += 100)
        still << QPoint(x, 40) << QPoint(x, 440);
    QImage moving;
    QImage last;
    int wrongBackground = 0;
    EXPECT_TRUE(RunUntil([&] {
        last = Window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect page = PixelBounds(last, IsPage);
        if (page.width() < PageSize.width() / 2)
            return false;
        shownPage = page;
        const QRect red = PixelBounds(last, IsRed);
        if (!red.isValid())
            return false;
        for (const QPoint p : still) {
            const QRgb got = last.pixel(toWindow(p));
            const QRgb want = background.pixel(p);
            if (std::abs(qGreen(got) - qGreen(want)) + std::abs(qBlue(got) - qBlue(want)) > 60)
                ++wrongBackground;
        }
        // On its way in: the object's right edge is still well left of where it ends.
        if (red.right() < toWindow(ObjectRect.bottomRight()).x() - shownPage.width() / 8 &&
            red.width() > 10 && moving.isNull())
            moving = last;
        return !moving.isNull() && std::abs(red.left() - toWindow(ObjectRect.topLeft()).x()) <= 3;
    })) << "the objects were not seen moving in to their place";
    SaveShot(moving, QStringLiteral("viewer-reveal-moving.png"));
    SaveShot(last, QStringLiteral("viewer-reveal-end.png"));
    ASSERT_FALSE(moving.isNull()) << "the objects were never seen moving in";
    EXPECT_EQ(wrongBackground, 0) << "the page itself moved";
    // The object moves in at its own height, over the page's first picture.
    const QRect red = PixelBounds(moving, IsRed);
    EXPECT_NEAR(red.top(), toWindow(ObjectRect.topLeft()).y(), 3);
    EXPECT_NEAR(red.height(), ObjectRect.height() * shownPage.height() / PageSize.height(), 4);
    // It ends where the page has it.
    EXPECT_NEAR(PixelBounds(last, IsRed).left(), toWindow(ObjectRect.topLeft()).x(), 3)
        << "the reveal never ended";
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

} // namespace
} // namespace vtl::test
