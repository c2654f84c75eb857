// The main window on the offscreen platform: the start with a project up to the first idle tick, the
// close question and the settings written at close, "/AUTO", the panel layout rules and the recent
// projects menu.
#include "MainWindowTestSupport.h"

#include "dialogs/AboutBox.h"
#include "dialogs/ProgressDialog.h"
#include "editor/SessionDetails.h"
#include "editor/widgets/MainWindow.h"
#include "editor/widgets/MainWindowLayout.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "utility/ThumbnailCache.h"
#include "utility/ThumbnailLayout.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

namespace vtl::test {
namespace {

class CountingBurnAction : public TBurnAction
{
public:
    void Execute(TMainSession &session) override
    {
        ++Count;
        HadProject = !session.Files().ProjectFileName().isEmpty();
    }
    int Count = 0;
    bool HadProject = false;
};

class MainWindowTest : public MainWindowFixture
{
protected:
    // A window on the parameters, shown and run to its first idle tick.
    std::unique_ptr<TfrmMain> Start(const QStringList &parameters, TBurnAction *burn = nullptr)
    {
        TMainWindowOptions options;
        options.Parameters = parameters;
        options.BurnAction = burn;
        auto window = std::make_unique<TfrmMain>(options);
        window->show();
        EXPECT_TRUE(SettleStart(*window));
        return window;
    }
};

TEST_F(MainWindowTest, EveryPanelLabelAndEditCarriesItsName)
{
    TfrmMain window{TMainWindowOptions()};
    struct Row
    {
        const char *Name;
        const char *Class;
    };
    const Row rows[] = {
        {"lblSlideshowF", "QLabel"},
        {"lblFileCount2", "QLabel"},
        {"lblFileCount", "QLabel"},
        {"lblSSTime", "QLabel"},
        {"lblSizeDVD", "QLabel"},
        {"lblSizeVCD", "QLabel"},
        {"imgExpand", "QToolButton"},
        {"imgCollapse", "QToolButton"},
        {"spnSSDelay_", "QLineEdit"},
        {"edtTransitionEffects", "QLineEdit"},
        {"edtMotionEffects", "QLineEdit"},
        {"edtBGMusicList", "QLineEdit"},
        {"edtFrameCaptions", "QLineEdit"},
        {"lblFrameCaps", "QLabel"},
        {"btnTransitions", "QPushButton"},
        {"btnMotionEffects", "QPushButton"},
        {"btnBGMusic", "QPushButton"},
        {"btnFrameCaptions", "QPushButton"},
        {"cmbFMotionEffect", "QComboBox"},
        {"cmbImageTrans", "QComboBox"},
        {"btnDefaultDisplayTime", "QPushButton"},
    };
    for (const Row &row : rows) {
        const auto found = window.findChildren<QWidget *>(QLatin1String(row.Name));
        ASSERT_EQ(found.size(), 1) << row.Name;
        EXPECT_TRUE(found.first()->inherits(row.Class)) << row.Name;
    }
}

TEST_F(MainWindowTest, StartWithAProjectReachesTheFirstIdleWithTheGridReleased)
{
    const QString project = MakeProject(QStringLiteral("Trip"), 3);
    // The splash shown before the window goes once the window has read its settings.
    ShowSplash();
    ASSERT_NE(SplashWindow(), nullptr);
    EXPECT_TRUE(SplashWindow()->isVisible());
    auto window = Start({project});
    EXPECT_EQ(SplashWindow(), nullptr);
    const TSessionStartUp &startUp = window->Session().StartUp();

    EXPECT_FALSE(startUp.IsSettingUp());
    EXPECT_FALSE(startUp.IsGridSuspended());
    EXPECT_FALSE(window->ThumbGrid().UpdateLocked());
    EXPECT_EQ(window->Session().Files().ProjectFileName(), project);
    ASSERT_NE(window->ThumbGrid().AttachedFileControl(), nullptr);
    EXPECT_EQ(window->ThumbGrid().AttachedFileControl()->Count(), 3);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("DVD Vantelo - Trip"));
    EXPECT_EQ(window->ApplicationTitle(),
              QStringLiteral("DVD Vantelo, Photo Slideshow Disk Creation Software"));
    // The details panel is filled by the idle chain's refresh.
    EXPECT_TRUE(
        RunUntil([&] { return Named<QLabel>(*window, "lblFileCount")->text() == QStringLiteral("3"); }));
    EXPECT_EQ(Named<QLabel>(*window, "lblFileCount2")->text(), QStringLiteral("Image Count:"));
    EXPECT_EQ(Named<QLabel>(*window, "lblFileCount")->text(), QStringLiteral("3"));
    EXPECT_FALSE(window->Layout().IsNoFramesHintShowing());
    // The current frame reaches the preview once its picture is read.
    EXPECT_TRUE(RunUntil([&] {
        return Named<QLabel>(*window, "lblCurrentFrame")->text().startsWith(QStringLiteral("Frame 1: "));
    })) << Named<QLabel>(*window, "lblCurrentFrame")->text().toStdString();
}

// Showing the current frame when there is none selects the first frame, and the grid on the screen
// shows it selected, not only a fresh rendering of the grid.
TEST_F(MainWindowTest, ShowingWithoutACurrentFrameSelectsTheFirstOnScreen)
{
    const QString project = MakeProject(QStringLiteral("Shown"), 3);
    auto window = Start({project});
    ASSERT_TRUE(RunUntil([&] { return !Named<QLabel>(*window, "lblCurrentFrame")->text().isEmpty(); }));
    // Without a current frame, showing the current frame selects the first one.
    TThumbnailItemList &frames = window->Session().FrameList();
    frames.SetSelected(-1, false);
    frames.SetItemIndex(-1);
    window->ThumbGrid().viewport()->repaint();
    window->ShowCurrentFrame(false, false);
    ASSERT_EQ(window->Session().GetCurrentFrameIndex(), 0);
    QWidget *viewport = window->ThumbGrid().viewport();
    // The first cell's caption area, where a selected cell has its highlight.
    const QPoint inCell(12, 100);
    const QPoint inWindow = viewport->mapTo(window.get(), inCell);
    ASSERT_TRUE(window->screen()->grabWindow(window->winId()).toImage().rect().contains(inWindow));
    QColor onScreen;
    QColor fresh;
    EXPECT_TRUE(RunUntil([&] {
        onScreen = window->screen()->grabWindow(window->winId()).toImage().pixelColor(inWindow);
        fresh = viewport->grab().toImage().pixelColor(inCell);
        return onScreen == fresh;
    })) << "the screen shows "
        << onScreen.name().toStdString() << ", the grid draws " << fresh.name().toStdString();
}

TEST_F(MainWindowTest, AProjectWithoutFramesShowsTheHint)
{
    const QString project = MakeProject(QStringLiteral("Empty"), 0);
    auto window = Start({project});
    EXPECT_TRUE(RunUntil([&] { return window->Layout().IsNoFramesHintShowing(); }));
    EXPECT_TRUE(window->Layout().IsNoFramesHintShowing());
    EXPECT_TRUE(Named<QLabel>(*window, "lblAddFramesWarning")
                    ->text()
                    .contains(QStringLiteral("There are no frames in your slideshow!")));
    EXPECT_EQ(Named<QLabel>(*window, "lblAddFramesWarning")->height(), 240);
    EXPECT_EQ(Named<QLabel>(*window, "lblSSTime")->text(), QStringLiteral("0 Sec."));
    EXPECT_EQ(Named<QLabel>(*window, "lblSizeDVD")->text(), QStringLiteral("0 MB (DVD Format)"));
}

// The frame list's heading shows as long as the usage tip on cancelling the preview is enabled.
TEST_F(MainWindowTest, TheFrameListHeadingFollowsTheCancelPreviewTip)
{
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        WriteSetting(QStringLiteral("Version"), TMainSettings::VersionText());
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(VtlRegistryKey + QStringLiteral("\\Warning"), true));
        reg.WriteBool(QStringLiteral("Warning_6_Visible"), enabled);
        auto window = Start({MakeProject(QStringLiteral("Heading"), 1)});
        EXPECT_EQ(Named<QLabel>(*window, "lblSlideshowF")->isVisible(), enabled);
    }
}

// A start whose welcome window is closed without a choice shows its blank project: the settings display
// holds the project's settings and music, and the empty grid its hint.
TEST_F(MainWindowTest, ClosingTheWelcomeWindowShowsTheBlankProject)
{
    auto window = Start({});
    EXPECT_TRUE(RunUntil([&] { return window->Layout().IsNoFramesHintShowing(); }));
    const TVtlProject &project = window->Session().Project();
    ASSERT_GT(project.DefaultDelay, 0);
    EXPECT_EQ(Named<QLineEdit>(*window, "spnSSDelay_")->text(), QString::number(project.DefaultDelay));
    EXPECT_FALSE(Named<QLineEdit>(*window, "edtTransitionEffects")->text().isEmpty());
    EXPECT_FALSE(Named<QLineEdit>(*window, "edtMotionEffects")->text().isEmpty());
    EXPECT_FALSE(Named<QLineEdit>(*window, "edtBGMusicList")->text().isEmpty());
}

// "/DELAY:" on the command line changes the opened project: the settings panel shows the new default
// display time, and the change is there to be saved.
TEST_F(MainWindowTest, AStartDelayIsShownAndKeptAsAChange)
{
    const QString project = MakeProject(QStringLiteral("Delay"), 2);
    auto window = Start({project, QStringLiteral("x"), QStringLiteral("/DELAY:7")});
    EXPECT_EQ(window->Session().Project().DefaultDelay, 7) << "saved with 5";
    EXPECT_EQ(Named<QLineEdit>(*window, "spnSSDelay_")->text(), QStringLiteral("7"));
    EXPECT_TRUE(window->Session().Files().ProjectChanged());
}

// Full screen shows the preview alone: the hint of an empty project stays away however the details
// are refreshed, and comes back with the window.
TEST_F(MainWindowTest, TheHintStaysAwayWhileFullScreen)
{
    auto window = Start({MakeProject(QStringLiteral("Empty"), 0)});
    ASSERT_TRUE(RunUntil([&] { return window->Layout().IsNoFramesHintShowing(); }));
    window->Session().State().FFullScreen = true;
    window->Session().Details().UpdateSlideshowDetails();
    EXPECT_FALSE(window->Layout().IsNoFramesHintShowing());
    window->Session().State().FFullScreen = false;
    window->Session().Details().UpdateSlideshowDetails();
    EXPECT_TRUE(window->Layout().IsNoFramesHintShowing());
}

TEST_F(MainWindowTest, ClosingWritesTheSettings)
{
    const QString project = MakeProject(QStringLiteral("Trip"), 2);
    {
        auto window = Start({project});
        // Wide enough for the preview side and the grid, so that the next start keeps the width.
        window->setGeometry(20, 140, 760, 450);
        QCoreApplication::processEvents();
        ASSERT_TRUE(window->close());
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(VtlRegistryKey));
    EXPECT_EQ(reg.ReadString(QStringLiteral("MainWindowSizeWidth")), QStringLiteral("760"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("MainWindowSizeHeight")), QStringLiteral("450"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("MainWindowMaximized")), QStringLiteral("False"));
    EXPECT_FALSE(reg.ReadString(QStringLiteral("ImagePanelwidth")).isEmpty());

    // The next start places the window where the last one was.
    auto again = Start({project});
    EXPECT_EQ(again->geometry().size(), QSize(760, 450));
}

// "No Permanent Storage" (a disk cache of 537 entries) leaves no thumbnail on disk once the program
// closes, those of other grids in the folder included; any other size keeps them for the next start.
TEST_F(MainWindowTest, NoPermanentStorageEmptiesTheDiskCacheAtClose)
{
    const QString project = MakeProject(QStringLiteral("Trip"), 2);
    struct Case
    {
        int MaxCount;
        bool Kept;
    };
    for (const Case c : {Case{500, true}, Case{537, false}}) {
        SCOPED_TRACE(c.MaxCount);
        {
            TRegistry reg;
            ASSERT_TRUE(reg.OpenKey(VtlRegistryKey, true));
            reg.WriteString(QStringLiteral("DiskCacheMaxCount"), QString::number(c.MaxCount));
        }
        QString folder;
        {
            auto window = Start({project});
            TThumbnailDiskCache &cache = window->ThumbGrid().DiskCache();
            ASSERT_EQ(cache.Settings.MaxCount, c.MaxCount);
            folder = cache.Directory();
            ASSERT_FALSE(folder.isEmpty());
            QImage thumb(40, 30, QImage::Format_RGB32);
            thumb.fill(Qt::red);
            ASSERT_TRUE(cache.Save(thumb, window->Session().GetFrameFilename(0), QSize(40, 30)));
            // One another grid left there.
            QFile other(folder + QStringLiteral("~xother"));
            ASSERT_TRUE(other.open(QIODevice::WriteOnly));
            ASSERT_TRUE(window->close());
        }
        const QStringList files = QDir(folder).entryList({QStringLiteral("~x*")}, QDir::Files | QDir::Hidden);
        if (c.Kept)
            EXPECT_GE(files.size(), 2) << files.join(u' ').toStdString();
        else
            EXPECT_TRUE(files.isEmpty()) << files.join(u' ').toStdString();
        TThumbnailDiskCache::DeleteCacheFiles(folder);
    }
}

// Start, close, start again: the preview side comes back as wide as it was left, and the window where
// it was, however often the program is started (the splitter's handle is no part of either side).
TEST_F(MainWindowTest, RestartsKeepThePreviewSideAndTheWindowWhereTheyWere)
{
    const QString project = MakeProject(QStringLiteral("Trip"), 2);
    const QRect bounds(60, 50, 760, 540);
    const int previewWidth = 410;
    // Where the preview side stands in the window.
    const auto previewSide = [](const TfrmMain &window) {
        const QWidget *panel = Named<QWidget>(window, "ImagePanel");
        return QRect(panel->mapTo(&window, QPoint(0, 0)), panel->size());
    };
    QRect left;
    {
        auto window = Start({project});
        window->setGeometry(bounds);
        QCoreApplication::processEvents();
        ASSERT_EQ(window->geometry(), bounds);
        auto *splitter = Named<QSplitter>(*window, "splVert");
        splitter->setSizes({splitter->width() - splitter->handleWidth() - previewWidth, previewWidth});
        QCoreApplication::processEvents();
        left = previewSide(*window);
        ASSERT_EQ(left.width(), previewWidth);
        ASSERT_TRUE(window->close());
    }
    for (int start = 1; start <= 4; ++start) {
        SCOPED_TRACE(start);
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKeyReadOnly(VtlRegistryKey));
        EXPECT_EQ(reg.ReadString(QStringLiteral("ImagePanelwidth")), QString::number(previewWidth));
        reg.CloseKey();
        auto window = Start({project});
        QCoreApplication::processEvents();
        EXPECT_EQ(window->geometry(), bounds);
        EXPECT_EQ(previewSide(*window), left);
        ASSERT_TRUE(window->close());
    }
}

// A window made narrower or wider keeps the preview side's width and narrows or widens the frame grid;
// only a preview side wider than 85 % of the window is narrowed to that.
TEST_F(MainWindowTest, ANarrowerWindowKeepsThePreviewSide)
{
    const QString project = MakeProject(QStringLiteral("Narrow"), 2);
    auto window = Start({project});
    window->setGeometry(QRect(40, 40, 1200, 700));
    QCoreApplication::processEvents();
    auto *splitter = Named<QSplitter>(*window, "splVert");
    const QWidget *panel = Named<QWidget>(*window, "ImagePanel");
    const int previewWidth = 360;
    splitter->setSizes({splitter->width() - splitter->handleWidth() - previewWidth, previewWidth});
    QCoreApplication::processEvents();
    ASSERT_EQ(panel->width(), previewWidth);
    struct Case
    {
        int WindowWidth;
        int PreviewWidth;
    };
    for (const Case c : {Case{700, previewWidth}, Case{1400, previewWidth}, Case{560, previewWidth},
                         Case{900, previewWidth}}) {
        SCOPED_TRACE(c.WindowWidth);
        window->resize(c.WindowWidth, 700);
        QCoreApplication::processEvents();
        EXPECT_EQ(panel->width(), c.PreviewWidth);
        EXPECT_EQ(splitter->sizes().constFirst(),
                  splitter->width() - splitter->handleWidth() - c.PreviewWidth);
    }
    // Narrower than the preview side allows: at most 85 % of the window.
    window->resize(400, 700);
    QCoreApplication::processEvents();
    EXPECT_LE(panel->width(), 400 * 85 / 100);
    EXPECT_GT(panel->width(), 0);
    ASSERT_TRUE(window->close());
}

// The close question while the project has unsaved changes, by answer; with automatic saving the
// project is saved without one.
TEST_F(MainWindowTest, CloseAsksToSaveAChangedProject)
{
    struct Case
    {
        bool AutoSave;
        int Answer;
        bool Closes;
        int Questions;
    };
    const Case cases[] = {{false, mrCancel, false, 1}, {false, mrNo, true, 1}, {true, mrCancel, true, 0}};
    // The setting is a program-wide global: put back whatever happens.
    struct Restore
    {
        bool Value = AppSettings().AutoSaveProjects;
        ~Restore() { AppSettings().AutoSaveProjects = Value; }
    } restore;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.AutoSave << " " << c.Answer);
        const QString project = MakeProject(QStringLiteral("Changed"), 2);
        auto window = Start({project});
        AppSettings().AutoSaveProjects = c.AutoSave;
        window->Session().Files().SetProjectHasChanged(false);
        QStringList asked;
        TScopedMessageHandler handler([&](const TMessageRequest &request) {
            asked << request.Text;
            return c.Answer;
        });
        EXPECT_EQ(window->close(), c.Closes);
        ASSERT_EQ(asked.size(), c.Questions);
        if (c.Questions > 0) {
            EXPECT_EQ(
                asked[0],
                QStringLiteral("Your Slideshow project, Changed.vtl, has changed.  Do you want to save it?"));
        }
        EXPECT_EQ(window->isVisible(), !c.Closes);
        // Saved only by the automatic save.
        EXPECT_EQ(window->Session().Files().ProjectChanged(), !c.AutoSave);
    }
}

TEST_F(MainWindowTest, AutoBurnsOnceAtTheFirstIdleAndClosesWithoutAsking)
{
    const QString project = MakeProject(QStringLiteral("Auto"), 2);
    CountingBurnAction burn;
    QStringList asked;
    TScopedMessageHandler handler([&](const TMessageRequest &request) {
        asked << request.Text;
        return mrCancel;
    });
    TMainWindowOptions options;
    options.Parameters = {project, QStringLiteral("/AUTO")};
    options.BurnAction = &burn;
    TfrmMain window(options);
    window.show();
    // Changes that would ask at close in a normal start.
    window.Session().Files().SetProjectHasChanged(false);
    EXPECT_TRUE(RunUntil([&] { return !window.isVisible(); }));

    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(burn.Count, 1);
    EXPECT_TRUE(burn.HadProject);
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u'|').toStdString();
}

TEST_F(MainWindowTest, BurnActionRunsTheBurnStandIn)
{
    const QString project = MakeProject(QStringLiteral("Burn"), 1);
    CountingBurnAction burn;
    auto window = Start({project}, &burn);
    Named<QAction>(*window, "actBurnDisk")->trigger();
    EXPECT_EQ(burn.Count, 1);
}

// Narrowing the preview side: below 150 pixels the settings cannot be hidden and no expand button shows.
TEST_F(MainWindowTest, SettingsPanelFollowsThePreviewSideWidth)
{
    const QString project = MakeProject(QStringLiteral("Layout"), 1);
    auto window = Start({project});
    struct Case
    {
        int Width;
        bool Shown; // the panel's state before the request to hide it
        bool HiddenAfter;
        bool ExpandVisible;
        bool CollapseVisible;
    };
    const Case cases[] = {
        {400, true, true, true, false},
        {149, true, false, false, false},
        {150, true, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Width);
        window->Layout().ShowSettingsPanel(true);
        Named<QWidget>(*window, "ImagePanel")->resize(c.Width, 500);
        ASSERT_EQ(window->Layout().IsSettingsPanelShown(), c.Shown);
        window->Layout().ShowSettingsPanel(false);
        EXPECT_EQ(!window->Layout().IsSettingsPanelShown(), c.HiddenAfter);
        EXPECT_EQ(!Named<QToolButton>(*window, "imgExpand")->isHidden(), c.ExpandVisible);
        EXPECT_EQ(!Named<QToolButton>(*window, "imgCollapse")->isHidden(), c.CollapseVisible);
    }
    // A hidden panel comes back when the side narrows.
    Named<QWidget>(*window, "ImagePanel")->resize(400, 500);
    window->Layout().ShowSettingsPanel(false);
    ASSERT_FALSE(window->Layout().IsSettingsPanelShown());
    Named<QWidget>(*window, "ImagePanel")->resize(120, 500);
    EXPECT_TRUE(window->Layout().IsSettingsPanelShown());
    EXPECT_TRUE(Named<QToolButton>(*window, "imgExpand")->isHidden());
    EXPECT_TRUE(Named<QToolButton>(*window, "imgCollapse")->isHidden());
}

TEST_F(MainWindowTest, SlideshowPanelHeightFollowsItsRows)
{
    const QString project = MakeProject(QStringLiteral("Rows"), 1);
    auto window = Start({project});
    Named<QWidget>(*window, "ImagePanel")->resize(500, 600);
    const int details = Named<QWidget>(*window, "pnlSSDetails")->height();

    window->Layout().ShowSettingsPanel(true);
    window->Layout().ShowCaptionsRow(false);
    EXPECT_EQ(Named<QWidget>(*window, "pnlSSSettings")->height(),
              Named<QPushButton>(*window, "btnBGMusic")->geometry().bottom() + 1 + 9);
    EXPECT_EQ(Named<QWidget>(*window, "pnlSlideshow")->height(),
              details + Named<QWidget>(*window, "pnlSSSettings")->height());
    EXPECT_EQ(Named<QWidget>(*window, "pnlSSSettings")->y(), details);

    window->Layout().ShowCaptionsRow(true);
    EXPECT_FALSE(Named<QLineEdit>(*window, "edtFrameCaptions")->isHidden());
    EXPECT_EQ(Named<QWidget>(*window, "pnlSSSettings")->height(),
              Named<QPushButton>(*window, "btnFrameCaptions")->geometry().bottom() + 1 + 9);
    EXPECT_EQ(Named<QWidget>(*window, "pnlSlideshow")->height(),
              details + Named<QWidget>(*window, "pnlSSSettings")->height());

    window->Layout().ShowSettingsPanel(false);
    EXPECT_EQ(Named<QWidget>(*window, "pnlSlideshow")->height(),
              details + Named<QFrame>(*window, "bvlHorz")->height());
    // The preview starts under the slideshow panel.
    EXPECT_EQ(Named<QWidget>(*window, "pnlImage")->y(), Named<QWidget>(*window, "pnlSlideshow")->height());
    EXPECT_EQ(Named<QWidget>(*window, "pnlImage")->height(),
              600 - Named<QWidget>(*window, "pnlSlideshow")->height());
}

// The settings row widths: the smaller of 400 less the edits' left and what the panel leaves.
TEST_F(MainWindowTest, SettingsEditsFitThePanelWidth)
{
    const QString project = MakeProject(QStringLiteral("Edits"), 1);
    auto window = Start({project});
    const int left = Named<QLineEdit>(*window, "edtTransitionEffects")->x();
    const int button = Named<QPushButton>(*window, "btnTransitions")->width();
    for (const int panelWidth : {300, 460, 900}) {
        SCOPED_TRACE(panelWidth);
        Named<QWidget>(*window, "ImagePanel")->resize(panelWidth, 600);
        const int expected = std::min(400 - left, panelWidth - left - button - 16);
        for (QLineEdit *edit :
             {Named<QLineEdit>(*window, "edtTransitionEffects"),
              Named<QLineEdit>(*window, "edtMotionEffects"), Named<QLineEdit>(*window, "edtBGMusicList"),
              Named<QLineEdit>(*window, "edtFrameCaptions")})
            EXPECT_EQ(edit->width(), expected);
        for (QPushButton *b :
             {Named<QPushButton>(*window, "btnTransitions"), Named<QPushButton>(*window, "btnMotionEffects"),
              Named<QPushButton>(*window, "btnBGMusic"), Named<QPushButton>(*window, "btnFrameCaptions")})
            EXPECT_EQ(b->x(), left + expected + 4);
        EXPECT_EQ(Named<QToolButton>(*window, "imgExpand")->x(),
                  panelWidth - Named<QToolButton>(*window, "imgExpand")->width() - 12);
        EXPECT_EQ(Named<QToolButton>(*window, "imgCollapse")->x(),
                  Named<QToolButton>(*window, "imgExpand")->x());
    }
}

// The frame panels sit at the bottom of the preview area; the preview and its gauge fill the rest.
TEST_F(MainWindowTest, FramePanelsAndPreviewShareTheImagePanel)
{
    const QString project = MakeProject(QStringLiteral("Frames"), 1);
    auto window = Start({project});
    for (const bool caption : {false, true}) {
        SCOPED_TRACE(caption);
        window->Layout().ShowFrameCaptionPanel(caption);
        Named<QWidget>(*window, "pnlImage")->resize(520, 480);
        window->Layout().LayoutImagePanel();
        const int functions = Named<QWidget>(*window, "pnlImageFunctions")->height() +
                              (caption ? Named<QWidget>(*window, "pnlFrameCaption")->height() : 0);
        EXPECT_EQ(Named<QWidget>(*window, "pnlImageFunctions")->y(), 480 - functions - 6);
        EXPECT_EQ(Named<QWidget>(*window, "pnlFrameCaption")->y(),
                  480 - Named<QWidget>(*window, "pnlFrameCaption")->height() - 6);
        const QRect bevel = Named<QFrame>(*window, "bvlPreview")->geometry();
        EXPECT_EQ(bevel.height(), Named<QWidget>(*window, "pnlImageFunctions")->y() - bevel.y() - 8);
        EXPECT_EQ(bevel.width(), 520 - 2 * bevel.x() - 1);
        EXPECT_EQ(Named<TImageView>(*window, "ieImage")->geometry(), bevel);
        EXPECT_EQ(Named<QProgressBar>(*window, "pbrload")->y(), bevel.bottom() + 1);
        EXPECT_EQ(Named<QProgressBar>(*window, "pbrload")->width(), bevel.width());
        EXPECT_EQ(Named<QWidget>(*window, "pnlImageFunctions")->width(), bevel.width());
        EXPECT_EQ(Named<QWidget>(*window, "pnlFrameCaption")->width(), bevel.width());
        EXPECT_EQ(Named<QComboBox>(*window, "cmbImageTrans")->width(),
                  Named<QComboBox>(*window, "cmbFMotionEffect")->width());
        EXPECT_EQ(Named<QPushButton>(*window, "btnDefaultDisplayTime")->geometry().right(),
                  Named<QComboBox>(*window, "cmbFMotionEffect")->geometry().right() + 1);
    }
}

TEST_F(MainWindowTest, LoadGaugeAndStatusBarProgress)
{
    const QString project = MakeProject(QStringLiteral("Progress"), 1);
    auto window = Start({project});
    TMainSession &session = window->Session();
    session.Progress().ShowProgress(1, 4, true, 0, QStringLiteral("Copying"), QStringLiteral("Progress"));
    EXPECT_FALSE(Named<QProgressBar>(*window, "pbrload")->isHidden());
    EXPECT_EQ(Named<QProgressBar>(*window, "pbrload")->value(), 25);
    session.Progress().HideProgress();
    EXPECT_TRUE(Named<QProgressBar>(*window, "pbrload")->isHidden());
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_NE(w->objectName(), "dlgProgress") << "the progress window goes with the progress display";
}

// Work started from a modal dialog (a print from the print dialog) shows its progress window above that
// dialog, where a click through the window system reaches its Cancel: the question comes, and Yes
// cancels the work.
TEST_F(MainWindowTest, ProgressOfWorkFromAModalDialogTakesItsCancel)
{
    const QString project = MakeProject(QStringLiteral("Progress"), 1);
    auto window = Start({project});
    TMainSession &session = window->Session();
    session.Settings().FShowDlgProgress = true;
    QDialog print(window.get());
    print.setWindowTitle(QStringLiteral("Print Slideshow"));
    print.setWindowModality(Qt::ApplicationModal);
    print.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&print));
    QStringList asked;
    TScopedMessageHandler answers([&asked](const TMessageRequest &request) {
        asked << request.Text;
        return mrYes;
    });
    session.Progress().ClearCancel();
    ASSERT_TRUE(session.Progress().ShowCancellableProgress(1, 20, 0, QStringLiteral("Printing file, a.jpg"),
                                                           QStringLiteral("Printing Project")));
    TdlgProgress *progress = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        progress = progress ? progress : qobject_cast<TdlgProgress *>(w);
    ASSERT_NE(progress, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(progress));
    EXPECT_EQ(progress->windowHandle()->transientParent(), print.windowHandle());
    // A box the progress window opens (as its cancel question) while the work reports on stays above
    // it: the progress window keeps the dialog it stands on.
    {
        QDialog box(progress);
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        ASSERT_TRUE(session.Progress().ShowCancellableProgress(
            2, 20, 0, QStringLiteral("Printing file, b.jpg"), QStringLiteral("Printing Project")));
        EXPECT_EQ(progress->windowHandle()->transientParent(), print.windowHandle());
    }
    const QPoint cancel =
        progress->AfterStartCancel->mapTo(progress, progress->AfterStartCancel->rect().center());
    QTest::mouseClick(progress->windowHandle(), Qt::LeftButton, {}, cancel);
    EXPECT_EQ(asked.count(CancelProcessingQuestion), 1) << asked.join(u'|').toStdString();
    EXPECT_FALSE(session.Progress().ShowCancellableProgress(3, 20, 0, QStringLiteral("Printing file, c.jpg"),
                                                            QStringLiteral("Printing Project")));
    session.Progress().HideProgress();
}

// A recent project's entry shows its title and its path shortened to the sub-menu's width; the entry
// keeps the whole path.
TEST_F(MainWindowTest, RecentProjectsShowTheirPathsShortenedToTheMenusWidth)
{
    const QString project = MakeProject(QStringLiteral("Recent"), 1);
    auto window = Start({project});
    const QString deep = QStringLiteral("/home/user/Documents/Slideshows of every summer/2026/The long "
                                        "holiday by the sea with the whole family/Harbour.vtl");
    window->Session().Files().RecentProjects() = {deep, project};
    window->RebuildRecentProjectsMenu(false);
    const QList<QAction *> items = Named<QMenu>(*window, "mnuRecentProjects")->actions();
    ASSERT_EQ(items.size(), 2);
    const QFontMetrics metrics(Named<QMenu>(*window, "mnuRecentProjects")->font());
    const QStringList parts = items[0]->text().split(u'\t');
    ASSERT_EQ(parts.size(), 2) << items[0]->text().toStdString();
    EXPECT_EQ(parts[0], QStringLiteral("Harbour"));
    EXPECT_TRUE(parts[1].endsWith(QStringLiteral("/Harbour.vtl"))) << parts[1].toStdString();
    EXPECT_TRUE(parts[1].contains(QStringLiteral("..."))) << parts[1].toStdString();
    EXPECT_LE(metrics.horizontalAdvance(parts[0]) + metrics.horizontalAdvance(parts[1]),
              RecentProjectsMenuWidth - RecentProjectsNoteMargin);
    EXPECT_EQ(items[0]->data().toString(), deep);
    // A short path fits whole.
    EXPECT_EQ(items[1]->text(), QStringLiteral("Recent\t") + project);
}

// A project named with "&" is listed under its name as it stands, path and all.
TEST_F(MainWindowTest, RecentProjectsShowAnAmpersandAsItStands)
{
    const QString project = MakeProject(QStringLiteral("Recent"), 1);
    auto window = Start({project});
    const QString fish = QStringLiteral("/home/user/R&D/Fish & Chips.vtl");
    window->Session().Files().RecentProjects() = {fish};
    window->RebuildRecentProjectsMenu(false);
    const QList<QAction *> items = Named<QMenu>(*window, "mnuRecentProjects")->actions();
    ASSERT_EQ(items.size(), 1);
    // The text as the menu draws it: shortcut marks taken out.
    EXPECT_EQ(items[0]->iconText(), QStringLiteral("Fish & Chips\t") + fish);
    EXPECT_EQ(items[0]->data().toString(), fish);
}

TEST_F(MainWindowTest, MissingRecentProjectIsReportedAndDropped)
{
    const QString project = MakeProject(QStringLiteral("Recent"), 1);
    auto window = Start({project});
    const QString gone = path(QStringLiteral("Gone.vtl"));
    window->Session().Files().RecentProjects().prepend(gone);
    window->RebuildRecentProjectsMenu(false);
    ASSERT_EQ(Named<QMenu>(*window, "mnuRecentProjects")->actions().size(),
              window->Session().Files().RecentProjects().size());

    QStringList asked;
    TScopedMessageHandler handler([&](const TMessageRequest &request) {
        asked << request.Text;
        return mrOk;
    });
    Named<QMenu>(*window, "mnuRecentProjects")->actions().first()->trigger();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0],
              QStringLiteral("The project, %1, cannot be located.  Please use the \"Open...\" function to "
                             "browse to its new location.")
                  .arg(gone));
    EXPECT_FALSE(window->Session().Files().RecentProjects().contains(gone));
    for (QAction *item : Named<QMenu>(*window, "mnuRecentProjects")->actions())
        EXPECT_NE(item->data().toString(), gone);
}

} // namespace
} // namespace vtl::test
