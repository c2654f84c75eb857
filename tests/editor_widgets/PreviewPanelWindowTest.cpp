// The preview side of the main window as the user meets it: the load gauge under the preview while a
// large picture loads, the overlay's step
// images enabled only where there is a frame to step to, the links and printing images in full
// screen, the clicks on the frame label and the motion caption, and the facts shown after frames
// moved.
#include "MainWindowTestSupport.h"

#include "editor/MailAndHelp.h"
#include "editor/MainSession.h"
#include "editor/Preview.h"
#include "editor/widgets/FullScreenWindow.h"
#include "editor/widgets/MainFramePanel.h"
#include "editor/widgets/MainWindow.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "output/OutputFormats.h"
#include "platform/Dialogs.h"
#include "render/widgets/ImageView.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QLabel>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QTest>
#include <QToolButton>
#include <cmath>

namespace vtl::test {
namespace {

// Calls a function on every event of one kind that reaches a watched object.
class EventWatch : public QObject
{
public:
    // Hooks in as an event filter without taking ownership of the watched object. Qt drops the
    // filter when the watch is destroyed, so a watch on the stack listens only until its scope
    // ends.
    EventWatch(QObject *watched, QEvent::Type type, std::function<void()> seen)
        : FType(type)
        , FSeen(std::move(seen))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // A filter runs before the watched object handles the event, so the callback sees the
        // state at that moment.
        if (event->type() == FType)
            FSeen();
        // False lets the event go on to the watched object; true would swallow it, and the watched
        // widget would miss its own show event.
        return false;
    }

private:
    QEvent::Type FType;
    std::function<void()> FSeen;
};

class PreviewPanelWindowTest : public MainWindowFixture
{
protected:
    std::unique_ptr<TfrmMain> window;
    // Answers No to each request it is handed, so a question from the window needs no user.
    TScopedMessageHandler Answers{[](const TMessageRequest &) { return mrNo; }};
    // Copied when the fixture is built, before a test body can change the viewer defaults.
    // TearDown writes the copy back, so one test's links and printing flag don't reach the next.
    TVtlViewerSettings OldViewer = AppSettings().ViewerDefaults;

    void TearDown() override
    {
        // The window goes first, while the settings and the base fixture still stand. Left to the
        // member's destructor it would outlive the base TearDown.
        window.reset();
        AppSettings().ViewerDefaults = OldViewer;
        MainWindowFixture::TearDown();
    }

    TMainSession &Session() { return window->Session(); }
    QString Label() { return Named<QLabel>(*window, "lblCurrentFrame")->text(); }
    // The frame at index is shown and its load is over.
    [[nodiscard]] bool Shown(int index)
    {
        // Waits on three things together: the index, the end of the load and the label. The index
        // counts from 0 and the label from 1, so Shown(1) waits for "Frame 2: ". The colon keeps
        // "Frame 1" from matching "Frame 10: ".
        return RunUntil([&] {
            return Session().GetCurrentFrameIndex() == index && !Session().State().FLoadingFrame &&
                   Label().startsWith(QStringLiteral("Frame %1: ").arg(index + 1));
        });
    }
    // Returns void because the ASSERT macros need that; EnterFullScreen does so for the same
    // reason.
    void StartWith(int frames)
    {
        window = Start({MakeProject(QStringLiteral("Panel"), frames)});
        ASSERT_TRUE(Shown(0));
    }
    QPoint CellCentre(int item)
    {
        int col = 0;
        int row = 0;
        // The layout turns the item number into a column and row, then into a rectangle whose
        // centre ClickFrame uses as a position in the grid's viewport.
        window->ThumbGrid().Layout().CellOfItem(item, col, row);
        return window->ThumbGrid().Layout().CellRect(col, row).center();
    }
    void ClickFrame(int item)
    {
        QTest::mouseClick(window->ThumbGrid().viewport(), Qt::LeftButton, {}, CellCentre(item));
    }
    void EnterFullScreen()
    {
        Named<QAction>(*window, "actFullScreen")->trigger();
        ASSERT_TRUE(RunUntil([&] { return Session().State().FFullScreen; }));
        // The state flag alone is not enough: the tests go on to click or measure overlay images,
        // so this also waits until the close image is visible.
        ASSERT_TRUE(RunUntil([&] { return window->FullScreen().imgCloseFS->isVisible(); }));
    }
};

// A picture that takes a while to read: noise, stored without compression.
QString WriteLargePicture(const QString &file, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    // A fixed seed gives the same noise on every run.
    QRandomGenerator random(7);
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    QImageWriter writer(file, "png");
    // For PNG, Qt derives the compression level from the quality, and 100 means no compression,
    // which keeps the file large.
    writer.setQuality(100);
    // An empty name reports a failed write; the caller asserts on it before building the project.
    return writer.write(picture) ? file : QString();
}

TEST_F(PreviewPanelWindowTest, TheLoadGaugeShowsWhileAPictureLoads)
{
    const QString folder = path(QStringLiteral("pictures"));
    QDir().mkpath(folder);
    // 18 million pixels, placed between two small pictures so that the first frame loads fast and
    // the gauge is at rest before the large one is chosen.
    const QString large = WriteLargePicture(folder + QStringLiteral("/large.png"), QSize(6000, 3000));
    ASSERT_FALSE(large.isEmpty());
    window = Start({SaveProject(QStringLiteral("Gauge"), {MakeJpeg(folder, 1, QSize(320, 240)), large,
                                                          MakeJpeg(folder, 3, QSize(320, 240))})});
    ASSERT_TRUE(Shown(0));
    auto *gauge = Named<QProgressBar>(*window, "pbrload");
    EXPECT_TRUE(gauge->isHidden());

    bool shownWhileLoading = false;
    int percentSeen = -1;
    // Installed before the click, so the first show event is caught. The loading flag is read at
    // the event itself, since it is cleared again by the time Shown returns.
    const EventWatch shows(gauge, QEvent::Show, [&] { shownWhileLoading = Session().State().FLoadingFrame; });
    QObject::connect(gauge, &QProgressBar::valueChanged, gauge, [&](int value) {
        // Values set while the gauge is hidden don't count. percentSeen starts at -1, so 0 or more
        // afterwards means at least one change came while the gauge was visible.
        if (gauge->isVisible())
            percentSeen = std::max(percentSeen, value);
    });
    ClickFrame(1);
    ASSERT_TRUE(Shown(1)) << Label().toStdString();
    EXPECT_TRUE(shownWhileLoading);
    EXPECT_GE(percentSeen, 0);
    EXPECT_TRUE(gauge->isHidden()) << "the gauge goes when the frame is shown";
    const QImage shown = Named<TImageView>(*window, "ieImage")->Image();
    ASSERT_FALSE(shown.isNull());
    // 6000 by 3000 gives 2.0, while the small neighbours at 320 by 240 give 1.33, so the ratio
    // tells which picture is shown. The tolerance leaves room for rounding in a scaled image.
    EXPECT_NEAR(double(shown.width()) / shown.height(), 2.0, 0.05);
}

TEST_F(PreviewPanelWindowTest, TheOverlayStepsAreEnabledOnlyWhereThereIsAFrameToStepTo)
{
    StartWith(3);
    EnterFullScreen();
    TFullScreenWindow &fullScreen = window->FullScreen();
    const struct
    {
        int Index;
        bool Previous;
        // Each row is the state after arriving at Index. Row 0 is checked without a click, and
        // each later row is reached by one click on the next image.
        bool Next;
    } rows[] = {{0, false, true}, {1, true, true}, {2, true, false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Index);
        if (row.Index > 0) {
            // A disabled widget ignores the click, and the wait below would then run out with a
            // less telling failure.
            ASSERT_TRUE(fullScreen.imgNextFrame->isEnabled());
            QTest::mouseClick(fullScreen.imgNextFrame, Qt::LeftButton);
        }
        ASSERT_TRUE(RunUntil([&] {
            return Session().GetCurrentFrameIndex() == row.Index && !Session().State().FLoadingFrame;
        }));
        EXPECT_EQ(fullScreen.imgPreviousFrame->isEnabled(), row.Previous);
        EXPECT_EQ(fullScreen.imgPreviousChapter->isEnabled(), row.Previous);
        EXPECT_EQ(fullScreen.imgNextFrame->isEnabled(), row.Next);
        EXPECT_EQ(fullScreen.imgNextChapter->isEnabled(), row.Next);
    }
}

TEST_F(PreviewPanelWindowTest, FullScreenShowsTheShowsLinksAndPrintingWhenTheShowNamesThem)
{
    StartWith(2);
    // Set before full screen is entered, so the overlay is laid out with them already in place.
    AppSettings().ViewerDefaults.ButtonSendEmailTo = QStringLiteral("show@example.com");
    AppSettings().ViewerDefaults.ButtonWebPageTo = QStringLiteral("www.example.com");
    AppSettings().ViewerDefaults.AddPrintingButton = true;
    // Must exist before the clicks; the addresses are read from its list in click order, mail
    // first and web page second.
    UrlRecorder launcher;
    EnterFullScreen();
    TFullScreenWindow &fullScreen = window->FullScreen();
    for (QToolButton *image : {fullScreen.imgEmailLink, fullScreen.imgWebPageLink, fullScreen.imgPrint}) {
        SCOPED_TRACE(image->objectName().toStdString());
        EXPECT_TRUE(image->isVisible());
        // Left of the steps, clear of them.
        EXPECT_LT(image->geometry().right(), fullScreen.imgPreviousChapter->geometry().left());
    }
    EXPECT_TRUE(fullScreen.imgWebPageLink->toolTip().contains(QStringLiteral("www.example.com")));
    QTest::mouseClick(fullScreen.imgEmailLink, Qt::LeftButton);
    QTest::mouseClick(fullScreen.imgWebPageLink, Qt::LeftButton);
    ASSERT_EQ(launcher.Opened.size(), 2);
    EXPECT_EQ(launcher.Opened[0].scheme(), QStringLiteral("mailto"));
    EXPECT_TRUE(launcher.Opened[0].toString().contains(QStringLiteral("show@example.com")));
    EXPECT_EQ(launcher.Opened[1].host(), QStringLiteral("www.example.com"));

    // A show that names none has none of them.
    AppSettings().ViewerDefaults = OldViewer;
    AppSettings().ViewerDefaults.ButtonSendEmailTo.clear();
    AppSettings().ViewerDefaults.ButtonWebPageTo.clear();
    AppSettings().ViewerDefaults.AddPrintingButton = false;
    // Full screen is already on, so the changed defaults are applied by a direct call instead of
    // entering it again.
    fullScreen.PositionOverlayButtons(false);
    for (QToolButton *image : {fullScreen.imgEmailLink, fullScreen.imgWebPageLink, fullScreen.imgPrint})
        EXPECT_FALSE(image->isVisible()) << image->objectName().toStdString();
}

TEST_F(PreviewPanelWindowTest, CtrlAltClickOnTheFrameLabelGivesThePreviewTheOutputsProportions)
{
    StartWith(1);
    auto *view = Named<TImageView>(*window, "ieImage");
    const double aspect =
        GetOutputFormatAspectRatio(AppSettings().OptimizeOutputForFormat, BurnDefaultsArePAL());
    ASSERT_GT(aspect, 0);
    // Aspect is width over height: a viewport 640 wide at 4:3 should be 480 high. A lambda, so
    // that the width is read afresh after the click.
    const auto expected = [&] { return static_cast<int>(std::lround(view->viewport()->width() / aspect)); };
    // A plain click changes nothing.
    const int before = view->viewport()->height();
    QTest::mouseClick(Named<QLabel>(*window, "lblCurrentFrame"), Qt::LeftButton);
    EXPECT_EQ(view->viewport()->height(), before);
    // If the height already fitted, the last check would pass even with a click that did nothing.
    ASSERT_NE(before, expected()) << "the test needs a preview of other proportions";
    QTest::mouseClick(Named<QLabel>(*window, "lblCurrentFrame"), Qt::LeftButton,
                      Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(view->viewport()->height(), expected());
}

TEST_F(PreviewPanelWindowTest, CtrlClickOnTheMotionCaptionShowsTheFrameOnceWithItsMotion)
{
    StartWith(1);
    TMainSettings &settings = Session().Settings();
    // With the setting off, the motion awaited below has to come from the Ctrl click.
    settings.FShowMotionEffectInPreview = false;
    // Pan and zoom.
    Session().FrameRecords().SetMotionEffectID(Session().GetCurrentFrameKey(), 0);
    QLabel *caption = window->FramePanel().lblFMotionEffect;
    ASSERT_NE(caption, nullptr);
    QTest::mouseClick(caption, Qt::LeftButton, Qt::ControlModifier);
    // The effect ID 0 set above is a real effect, whereas Kind 0 in the preview's state stands for
    // no motion.
    ASSERT_TRUE(RunUntil([&] { return window->Preview().State().FCurrentMotionEffect.Kind != 0; }));
    EXPECT_FALSE(settings.FShowMotionEffectInPreview) << "the preview's own setting stays";
    // Shown again without Ctrl: no motion.
    QTest::mouseClick(caption, Qt::LeftButton);
    window->ShowCurrentFrame(true, false);
    ASSERT_TRUE(Shown(0));
    EXPECT_EQ(window->Preview().State().FCurrentMotionEffect.Kind, 0);
}

TEST_F(PreviewPanelWindowTest, TheFrameLabelNamesTheShownFramesPlaceAfterADemote)
{
    StartWith(3);
    ClickFrame(1);
    ASSERT_TRUE(Shown(1));
    // Read before the demote, because afterwards index 1 holds another file.
    const QString name = QFileInfo(Session().GetFrameFilename(1)).fileName();
    Named<QAction>(*window, "actDemote")->trigger();
    // The demoted frame moves from index 1 to 2 and stays the current file, so the label has to
    // change from Frame 2 to Frame 3 with the same name.
    ASSERT_EQ(Session().GetFrameFilename(2), Session().State().FCurrentFile);
    EXPECT_TRUE(RunUntil([&] { return Label() == QStringLiteral("Frame 3: ") + name; }))
        << Label().toStdString();
}

} // namespace
} // namespace vtl::test
