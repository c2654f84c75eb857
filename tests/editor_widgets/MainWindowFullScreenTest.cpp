// Full screen and the keys on the main window itself: the preview alone over the screen, a frame's chosen
// area placed in it as the videos place it, frame steps by key, and Esc back to the editing layout with
// the grid's selection.
#include "MainWindowTestSupport.h"

#include "editor/MainSession.h"
#include "editor/Preview.h"
#include "editor/widgets/FullScreenWindow.h"
#include "editor/widgets/MainWindow.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "platform/Graphics.h"
#include "render/TransitionEffects.h"
#include "render/widgets/ImageView.h"
#include "utility/ThumbnailLayout.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <ostream>

namespace vtl::test {
namespace {

class MainWindowFullScreenTest : public MainWindowFixture
{
protected:
    void Key(TfrmMain &window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        if (!target || target->window() != &window)
            target = &window;
        QTest::keyClick(target, key, modifiers);
    }
};

TEST_F(MainWindowFullScreenTest, FullScreenStepsByKeyAndEscReturnsToTheGrid)
{
    const QString project = MakeProject(QStringLiteral("Keys"), 4);
    TMainWindowOptions options;
    options.Parameters = {project};
    TfrmMain window(options);
    window.show();
    ASSERT_TRUE(RunUntil([&] { return !window.Session().StartUp().IsGridSuspended(); }));
    TMainSession &session = window.Session();
    ASSERT_EQ(session.GetFrameCount(), 4);
    session.SelectFrame(1);
    auto *view = Named<TImageView>(window, "ieImage");
    const int frameBefore = view->frameWidth();
    const QPoint pictureBefore = view->viewport()->pos();

    Named<QAction>(window, "actFullScreen")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(session.State().FFullScreen);
    EXPECT_TRUE(window.isFullScreen());
    EXPECT_FALSE(Named<QWidget>(window, "LeftPanel")->isVisible());
    EXPECT_TRUE(Named<TImageView>(window, "ieImage")->isVisible());
    EXPECT_EQ(Named<TImageView>(window, "ieImage")->width(), Named<QWidget>(window, "ImagePanel")->width());
    EXPECT_TRUE(window.FullScreen().imgCloseFS->isVisible());

    Key(window, Qt::Key_Right);
    Key(window, Qt::Key_End);
    EXPECT_EQ(session.State().FFullScreenIndex, 3);
    Key(window, Qt::Key_Left);
    EXPECT_EQ(session.State().FFullScreenIndex, 2);
    // Alt+End and Alt+Home leave everything as it is.
    Key(window, Qt::Key_End, Qt::AltModifier);
    Key(window, Qt::Key_Home, Qt::AltModifier);
    EXPECT_EQ(session.State().FFullScreenIndex, 2);
    EXPECT_FALSE(session.Files().ProjectChanged());

    Key(window, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(session.State().FFullScreen);
    EXPECT_FALSE(window.isFullScreen());
    EXPECT_TRUE(Named<QWidget>(window, "LeftPanel")->isVisible());
    EXPECT_TRUE(window.menuBar()->isVisible());
    EXPECT_EQ(session.FrameList().ItemIndex(), 2);
    EXPECT_EQ(session.FrameList().SelectedCount(), 1);
    EXPECT_LT(Named<TImageView>(window, "ieImage")->width(), Named<QWidget>(window, "ImagePanel")->width());
    // The preview looks as before full screen: no frame of its own, its picture where it was.
    EXPECT_EQ(view->frameWidth(), frameBefore);
    EXPECT_EQ(view->viewport()->pos(), pictureBefore);
}

// The images over the full-screen preview can be seen as they stand, usable or not: their writing stands
// out from what lies under them.
TEST_F(MainWindowFullScreenTest, TheImagesOverTheFullScreenPreviewStandOut)
{
    const QString folder = path(QStringLiteral("tall"));
    QDir().mkpath(folder);
    QStringList pictures;
    for (int n = 1; n <= 3; ++n)
        pictures << MakeJpeg(folder, n, QSize(120, 480));
    TMainWindowOptions options;
    options.Parameters = {SaveProject(QStringLiteral("Steps"), pictures)};
    TfrmMain window(options);
    window.show();
    ASSERT_TRUE(RunUntil([&] { return !window.Session().StartUp().IsGridSuspended(); }));
    window.Session().SelectFrame(0);
    Named<QAction>(window, "actFullScreen")->trigger();
    TFullScreenWindow &screen = window.FullScreen();
    ASSERT_TRUE(RunUntil([&] { return screen.imgNextFrame->isVisible(); }));
    QApplication::processEvents();
    ASSERT_FALSE(screen.imgPreviousFrame->isEnabled());
    ASSERT_TRUE(screen.imgNextFrame->isEnabled());
    for (QToolButton *image : {screen.imgCloseFS, screen.imgNextFrame, screen.imgPreviousFrame}) {
        SCOPED_TRACE(image->objectName().toStdString());
        const QImage shown = image->parentWidget()->grab(image->geometry()).toImage();
        int darkest = 255;
        int lightest = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const int grey = qGray(shown.pixel(x, y));
                darkest = std::min(darkest, grey);
                lightest = std::max(lightest, grey);
            }
        EXPECT_GT(lightest - darkest, 100) << "the image's writing is lost in what lies under it";
    }
    Key(window, Qt::Key_Escape);
}

// A frame whose chosen area (Remove Borders) is the 4:3 middle of a wide photo: full screen shows the area
// as the videos and the player do, as high as the 16:10 screen and in its middle.
TEST_F(MainWindowFullScreenTest, FullScreenShowsTheChosenAreaFullHeightAndCentred)
{
    const QSize screen(1600, 1000);
    if (!RunsOnScreenOfSize(screen))
        return;
    // A red 16:9 photo whose area, 250,174 to 750,840 in thousandths, is green.
    QImage photo(1600, 900, QImage::Format_RGB32);
    photo.fill(Qt::red);
    const QRect area(QPoint(400, 156), QPoint(1199, 755));
    {
        QPainter painter(&photo);
        painter.fillRect(area, Qt::green);
    }
    const QString file = path(QStringLiteral("Wide.png"));
    ASSERT_TRUE(photo.save(file));
    auto started = Start({SaveProject(QStringLiteral("Area"), {file})});
    TfrmMain &window = *started;
    window.resize(1000, 700);
    TMainSession &session = window.Session();
    session.FrameRecords().SetDisplayRect(session.GetFrameKey(0), TRect{250, 174, 750, 840});
    // The chosen area, not the whole photo, is shown where cropping is shown.
    session.Settings().FShowCroppingInPreview = true;
    session.SelectFrame(0);

    Named<QAction>(window, "actFullScreen")->trigger();
    auto *view = Named<TImageView>(window, "ieImage");
    const auto green = [&] {
        const QImage shown = view->ShownImage();
        return PixelBounds(shown, [](QRgb p) { return qGreen(p) > 200 && qRed(p) < 60; });
    };
    // 800 x 600 pixels of the photo at 1000 / 600 times: 1333 x 1000, 133 from the left.
    const QRect expected(133, 0, 1334, 1000);
    const auto placed = [&] {
        const QRect shown = green();
        return std::abs(shown.left() - expected.left()) <= 2 &&
               std::abs(shown.right() - expected.right()) <= 2 && shown.top() == expected.top() &&
               shown.bottom() == expected.bottom();
    };
    const bool wasPlaced = RunUntil(placed);
    EXPECT_TRUE(session.State().FFullScreen);
    EXPECT_EQ(view->size(), screen);
    const QRect shown = green();
    EXPECT_TRUE(wasPlaced) << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
}

// Each widget of the editing layout where it stood before full screen, after Esc.
TEST_F(MainWindowFullScreenTest, EscLeavesTheLayoutAsItWasBefore)
{
    auto started = Start({MakeProject(QStringLiteral("Layout"), 3)});
    TfrmMain &window = *started;
    window.resize(1024, 768);
    ASSERT_TRUE(RunUntil([&] { return window.size() == QSize(1024, 768); }));
    const char *const names[] = {"ieImage",   "lblCurrentFrame", "pnlImageFunctions", "ImagePanel",
                                 "LeftPanel", "ThumbGrid",       "pnlSlideshow",      "pnlImage"};
    const auto layout = [&] {
        QStringList places;
        for (const char *name : names) {
            const auto *widget = Named<QWidget>(window, name);
            places << QStringLiteral("%1 %2,%3 %4x%5")
                          .arg(QLatin1String(name))
                          .arg(widget->mapTo(&window, QPoint(0, 0)).x())
                          .arg(widget->mapTo(&window, QPoint(0, 0)).y())
                          .arg(widget->width())
                          .arg(widget->height());
        }
        places << QStringLiteral("window %1x%2").arg(window.width()).arg(window.height());
        return places;
    };
    const QStringList before = layout();

    Named<QAction>(window, "actFullScreen")->trigger();
    ASSERT_TRUE(RunUntil([&] { return window.Session().State().FFullScreen; }));
    Key(window, Qt::Key_Escape);
    ASSERT_TRUE(RunUntil([&] { return !window.Session().State().FFullScreen; }));
    EXPECT_TRUE(RunUntil([&] { return layout() == before; }));
    EXPECT_EQ(layout().join('\n').toStdString(), before.join('\n').toStdString());
}

// A project's selection of transitions that allows only the one given: its character n allows type n + 1.
QString OnlyTransition(TIETransitionType type)
{
    return QString(249, QLatin1Char('0')).replace(int(type) - 1, 1, QLatin1Char('1'));
}

// The transitions a run of frames may use: none (a run of cuts), or only the one named.
struct TBarsCase
{
    const char *Name;
    QString Transitions;
};

void PrintTo(const TBarsCase &c, std::ostream *out)
{
    *out << c.Name;
}

class MainWindowFullScreenBarsTest : public MainWindowFullScreenTest,
                                     public testing::WithParamInterface<TBarsCase>
{};

// The full-screen preview of upright photos: the bars beside each picture show the project's background,
// a gradient from the screen's top to its bottom, all through the run, its transitions too.
TEST_P(MainWindowFullScreenBarsTest, TheBarsBesideThePreviewShowTheProjectBackground)
{
    const QString folder = path(QStringLiteral("upright"));
    QDir().mkpath(folder);
    QStringList frames;
    for (int n = 1; n <= 3; ++n)
        frames << MakeJpeg(folder, n, QSize(240, 320), QColor(Qt::white));
    auto started = Start({SaveProject(QStringLiteral("Bars"), frames)});
    TfrmMain &window = *started;
    TMainSession &session = window.Session();
    session.Project().DefaultDelay = 1;
    session.Project().TransitionDuration = 1;
    session.Project().Transitions = GetParam().Transitions;
    session.Project().Background.BGColor = QColorToColor(QColor(Qt::red));
    session.Project().Background.BGColor2 = QColorToColor(QColor(Qt::blue));
    session.Project().Background.BGTextureFile.clear();
    session.Files().UpdateAllDisplay();

    Named<QAction>(window, "actPreviewSS")->trigger();
    ASSERT_TRUE(RunUntil([&] { return session.State().FPreviewRunning && session.State().FFullScreen; }));
    int shots = 0;
    int duringTransitions = 0;
    QStringList flat;
    // The run is watched from its second frame to its final fade: the first frame fades in from the
    // cleared screen and the last fades out to it. However slowly a busy machine grabs, the watch holds
    // several shots.
    const bool ended = RunUntil(
        [&] {
            if (window.Preview().State().FFinalFadeRunning)
                return true;
            if (session.GetCurrentFrameIndex() == 0)
                return !session.State().FPreviewRunning;
            const QImage shot = window.grab().toImage();
            const QColor top = shot.pixelColor(3, 3);
            const QColor bottom = shot.pixelColor(3, shot.height() - 4);
            ++shots;
            duringTransitions += int(window.Preview().State().FTransitionRunning);
            // Red at the top, blue at the bottom.
            if (!(top.red() > 160 && top.blue() < 100 && bottom.blue() > 160 && bottom.red() < 100)) {
                if (flat.isEmpty())
                    shot.save(path(QStringLiteral("bars.png")));
                flat << top.name() + QLatin1Char('/') + bottom.name();
            }
            return !session.State().FPreviewRunning;
        },
        ConditionWaitMs);
    if (!ended || session.State().FPreviewRunning)
        Named<QAction>(window, "actPreviewSS")->trigger();
    EXPECT_TRUE(RunUntil([&] { return !session.State().FPreviewRunning; })) << "the run does not stop";
    EXPECT_GT(shots, 5);
    // A run with transitions is watched while they run, not only between them.
    EXPECT_TRUE(GetParam().Transitions.isEmpty() || duringTransitions > 0)
        << "no shot while a transition ran";
    EXPECT_TRUE(flat.isEmpty()) << flat.size() << " of " << shots << ": " << flat.join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Runs, MainWindowFullScreenBarsTest,
                         testing::Values(TBarsCase{"Cuts", QString()},
                                         TBarsCase{"CrossFades", OnlyTransition(iettCrossDissolve)},
                                         TBarsCase{"Wipes", OnlyTransition(iettLeftRight1)},
                                         TBarsCase{"RandomBoxes", OnlyTransition(iettRandomBoxes)}),
                         [](const testing::TestParamInfo<TBarsCase> &info) { return info.param.Name; });

// With "PreviewSlideshowAtOutputRatio" on, the full-screen view takes the widescreen output's shape on the
// square screen: stepping by hand in full screen, and when a run starts from there.
TEST_F(MainWindowFullScreenTest, OutputRatioSettingShapesTheFullScreenView)
{
    auto started = Start({MakeProject(QStringLiteral("Ratio"), 3)});
    TfrmMain &window = *started;
    TMainSession &session = window.Session();
    // The globals go back as they were however the test ends.
    struct TRestore
    {
        bool Ratio = AppSettings().AdvancedOptions.PreviewSlideshowAtOutputRatio;
        TOutputFormat Format = AppSettings().OptimizeOutputForFormat;
        ~TRestore()
        {
            AppSettings().AdvancedOptions.PreviewSlideshowAtOutputRatio = Ratio;
            AppSettings().OptimizeOutputForFormat = Format;
        }
    } restore;
    AppSettings().AdvancedOptions.PreviewSlideshowAtOutputRatio = true;
    AppSettings().OptimizeOutputForFormat = TOutputFormat::WidescreenDVD; // widescreen DVD
    session.Project().DefaultDelay = 30;
    const QSize screen = window.screen()->geometry().size();
    auto *view = Named<TImageView>(window, "ieImage");
    const auto widescreen = [&] {
        return std::abs(double(view->width()) / std::max(view->height(), 1) - 16.0 / 9.0) < 0.02;
    };

    Named<QAction>(window, "actFullScreen")->trigger();
    EXPECT_TRUE(RunUntil(widescreen)) << "by hand: " << view->width() << "x" << view->height();
    ASSERT_TRUE(session.State().FFullScreen);
    EXPECT_EQ(view->width(), screen.width());
    // Centred on the screen.
    EXPECT_EQ(view->mapTo(&window, QPoint(0, 0)), QPoint(0, (screen.height() - view->height()) / 2));

    Named<QAction>(window, "actPreviewSS")->trigger();
    ASSERT_TRUE(RunUntil([&] { return session.State().FPreviewRunning; }));
    EXPECT_TRUE(RunUntil(widescreen)) << "playing: " << view->width() << "x" << view->height();
    EXPECT_EQ(view->mapTo(&window, QPoint(0, 0)), QPoint(0, (screen.height() - view->height()) / 2));
    Named<QAction>(window, "actPreviewSS")->trigger();
    EXPECT_TRUE(RunUntil([&] { return !session.State().FPreviewRunning; })) << "the run does not stop";
}

// Back from full screen (View Frame, View Full Screen, a full-screen preview run) with Esc or the close
// image, the window's preview shows the current frame at once, as before full screen, not its empty
// background.
TEST_F(MainWindowFullScreenTest, LeavingFullScreenShowsTheCurrentFrameInThePreview)
{
    enum class TEnter
    {
        ViewFrameKey,
        FullScreenAction,
        PreviewRun
    };
    enum class TLeave
    {
        Esc,
        CloseImage
    };
    const struct
    {
        const char *Name;
        TEnter Enter;
        TLeave Leave;
    } cases[] = {{"View Frame (Ctrl+Space), Esc", TEnter::ViewFrameKey, TLeave::Esc},
                 {"View Full Screen, Esc", TEnter::FullScreenAction, TLeave::Esc},
                 {"View Full Screen, close image", TEnter::FullScreenAction, TLeave::CloseImage},
                 {"full-screen preview, Esc", TEnter::PreviewRun, TLeave::Esc}};
    const QList<QColor> colours{QColor(230, 30, 30), QColor(30, 210, 40), QColor(40, 60, 230)};
    const QString folder = path(QStringLiteral("colours"));
    QDir().mkpath(folder);
    QStringList frames;
    for (int n = 0; n < colours.size(); ++n)
        frames << MakeJpeg(folder, n + 1, QSize(320, 240), colours[n]);
    const QString project = SaveProject(QStringLiteral("Colours"), frames);

    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto started = Start({project});
        TfrmMain &window = *started;
        TMainSession &session = window.Session();
        session.Project().DefaultDelay = 30;
        QApplication::setActiveWindow(&window);
        window.ThumbGrid().setFocus();
        auto *view = Named<TImageView>(window, "ieImage");
        // The share of the view that shows the current frame's colour.
        const auto frameShare = [&] {
            const int current = session.GetCurrentFrameIndex();
            if (current < 0 || current >= colours.size())
                return 0.0;
            const QImage shown = view->ShownImage();
            const QColor colour = colours[current];
            int matching = 0;
            for (int y = 0; y < shown.height(); y += 4)
                for (int x = 0; x < shown.width(); x += 4) {
                    const QRgb p = shown.pixel(x, y);
                    matching += std::abs(qRed(p) - colour.red()) < 40 &&
                                std::abs(qGreen(p) - colour.green()) < 40 &&
                                std::abs(qBlue(p) - colour.blue()) < 40;
                }
            const int samples = ((shown.width() + 3) / 4) * ((shown.height() + 3) / 4);
            return samples > 0 ? double(matching) / samples : 0.0;
        };
        session.SelectFrame(1);
        session.View().ShowCurrentFrame(true, false);
        ASSERT_TRUE(RunUntil([&] { return frameShare() > 0.3; })) << "the frame was not shown first";

        switch (c.Enter) {
        case TEnter::ViewFrameKey:
            // The command is enabled once the window's first idle update has run.
            ASSERT_TRUE(RunUntil([&] { return Named<QAction>(window, "actViewFrame")->isEnabled(); }));
            QTest::keyClick(&window.ThumbGrid(), Qt::Key_Space, Qt::ControlModifier);
            break;
        case TEnter::FullScreenAction:
            Named<QAction>(window, "actFullScreen")->trigger();
            break;
        case TEnter::PreviewRun:
            Named<QAction>(window, "actPreviewSS")->trigger();
            ASSERT_TRUE(RunUntil([&] { return session.State().FPreviewRunning; }));
            break;
        }
        ASSERT_TRUE(RunUntil([&] { return session.State().FFullScreen && frameShare() > 0.3; }))
            << "full screen did not show the frame";

        if (c.Leave == TLeave::Esc)
            Key(window, Qt::Key_Escape);
        else
            window.FullScreen().imgCloseFS->click();
        ASSERT_TRUE(
            RunUntil([&] { return !session.State().FFullScreen && !session.State().FPreviewRunning; }));
        EXPECT_TRUE(RunUntil([&] { return frameShare() > 0.3; }))
            << "the preview shows " << frameShare() << " of frame " << session.GetCurrentFrameIndex();
        EXPECT_LT(view->width(), Named<QWidget>(window, "ImagePanel")->width());
        // The full-screen images (<< < > >> X) are gone from the window's preview, also after a resize.
        const auto shownImages = [&] {
            QStringList shown;
            for (const QToolButton *image : window.FullScreen().OverlayButtons())
                if (image->isVisible())
                    shown << image->objectName();
            return shown.join(u' ').toStdString();
        };
        RunFor(200);
        EXPECT_EQ(shownImages(), "");
        window.resize(window.width() - 40, window.height() - 30);
        RunFor(200);
        EXPECT_EQ(shownImages(), "");
    }
}

} // namespace
} // namespace vtl::test
