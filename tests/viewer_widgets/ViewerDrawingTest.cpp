// What the player draws and prints, through its window offscreen: each frame's own caption whatever the
// caption type, also over a pan and zoom in the player and the screen saver, the background texture found
// beside a project copied to another folder, a title page printed as the page on screen to a PDF printer, and
// a video named on the command line with "/NORMAL" playing in the player's own window.
#include "ViewerProjects.h"

#include "ClipFiles.h"
#include "ModalSupport.h"
#include "TestSupport.h"
#include "dialogs/PrintDialog.h"
#include "editor/MainSession.h"
#include "editor/Preview.h"
#include "editor/widgets/MainMediaPanel.h"
#include "editor/widgets/MainToolCommands.h"
#include "editor/widgets/MainWindow.h"
#include "model/ProgramRole.h"
#include "output/LogoPainter.h"
#include "output/widgets/MMDisplay2.h"
#include "pages/PageRenderHost.h"
#include "platform/Registry.h"
#include "render/widgets/ImageView.h"
#include "viewer/widgets/ViewerWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

namespace vtl::test {
namespace {

bool Near(QRgb p, const QColor &colour, int tolerance = 40)
{
    return std::abs(qRed(p) - colour.red()) < tolerance && std::abs(qGreen(p) - colour.green()) < tolerance &&
           std::abs(qBlue(p) - colour.blue()) < tolerance;
}

// White caption text in the lower half of a shot (the buttons at the top are white too).
QRect CaptionBounds(const QImage &shot)
{
    return PixelBounds(shot.copy(0, shot.height() / 2, shot.width(), shot.height() / 2),
                       [](QRgb p) { return qRed(p) > 220 && qGreen(p) > 220 && qBlue(p) > 220; });
}

void SaveShot(const QImage &shot, const QString &name)
{
    if (!qEnvironmentVariableIsEmpty("VTL_TEST_SHOTS"))
        shot.save(qEnvironmentVariable("VTL_TEST_SHOTS") + u'/' + name);
}

class ViewerDrawingTest : public ViewerFixture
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
        SelectProgramRole(TProgramRole::Authoring);
        ViewerFixture::TearDown();
    }
    // Starts the player on the files (hooks for links and the browse dialog only: videos play inside).
    void Start(const QStringList &files, TVideoPlacement placement = TVideoPlacement::FullScreen,
               TScreenSaverMode mode = TScreenSaverMode::Player)
    {
        TMainWindowOptions options;
        options.Dialogs = &dialogs;
        Window = std::make_unique<TfrmMain>(options);
        TViewerStart start;
        start.Files = files;
        start.VideoPlacement = placement;
        start.Mode = mode;
        TViewerHooks hooks;
        hooks.OpenUrl = [](const QUrl &) { return true; };
        hooks.BrowseForProject = [] { return QString(); };
        Viewer = std::make_unique<TViewerWindow>(*Window, start, path(QStringLiteral("program")), hooks);
        Viewer->Show();
    }
    QImage Shot() { return Window->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Waits until the window shows a picture that passes; gives the last grab.
    QImage ShotWhen(const std::function<bool(const QImage &)> &shows, int ms = ConditionWaitMs)
    {
        QImage shot;
        EXPECT_TRUE(RunUntil(
            [&] {
                shot = Shot();
                return shows(shot);
            },
            ms))
            << "the window does not show the picture waited for";
        return shot;
    }

    std::unique_ptr<TfrmMain> Window;
    std::unique_ptr<TViewerWindow> Viewer;
};

const QMap<QString, QString> ManualSteps = {
    {QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("True")},
    {QStringLiteral("AddPrintingButton"), QStringLiteral("True")}};

// The player shows a frame's own caption for every caption type but 0 (a PC slideshow carries the
// captions the authoring program built); type 0 draws none. A frame without a caption of its own shows
// none, also under the file-name type: the player never builds the file name into a caption.
TEST_F(ViewerDrawingTest, CaptionsOfEveryTypeAreTheFramesOwn)
{
    struct TCase
    {
        int CaptionType;
        bool Own; // the frames carry captions of their own
        bool Drawn;
    };
    QRect own;
    for (const TCase c : {TCase{4, true, true}, TCase{1, true, true}, TCase{3, true, true},
                          TCase{0, true, false}, TCase{1, false, false}, TCase{2, false, false}}) {
        SCOPED_TRACE(QStringLiteral("type %1, own %2").arg(c.CaptionType).arg(c.Own).toStdString());
        TViewerProjectOptions options;
        options.Frames = 2;
        options.DisplaySeconds = 30;
        if (c.Own)
            options.Captions = {QStringLiteral("WWWW"), QStringLiteral("MMMM")};
        options.CaptionType = c.CaptionType;
        // The show plays by itself, as a PC slideshow does.
        options.Viewer = {{QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("False")}};
        const QString project =
            WriteViewerProject(path(QStringLiteral("captions%1-%2").arg(c.CaptionType).arg(c.Own)),
                               QStringLiteral("Captions.vtl"), options);
        Start({project});
        const QImage shot = ShotWhen([&](const QImage &s) {
            return PixelBounds(s, [](QRgb p) { return Near(p, ViewerPictureColour(0)); }).width() > 100 &&
                   (!c.Drawn || CaptionBounds(s).isValid());
        });
        SaveShot(shot, QStringLiteral("viewer-caption-%1.png").arg(c.CaptionType));
        ASSERT_TRUE(Viewer->AutomaticPlay());
        const QRect drawn = CaptionBounds(shot);
        if (c.CaptionType == 4)
            own = drawn;
        if (c.Drawn) {
            ASSERT_TRUE(drawn.isValid()) << "no caption drawn";
            // The frame's own text: the same place and size as type 4 draws it.
            if (c.Own) {
                EXPECT_EQ(drawn, own);
            }
        } else {
            EXPECT_FALSE(drawn.isValid());
        }
        Viewer.reset();
        Window.reset();
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

// A captioned frame with a pan and zoom, played by the player and by the screen saver: every picture
// grabbed while the motion runs carries the caption.
TEST_F(ViewerDrawingTest, CaptionStaysOverThePanAndZoom)
{
    for (const TScreenSaverMode mode : {TScreenSaverMode::Player, TScreenSaverMode::Show}) {
        const bool saver = mode == TScreenSaverMode::Show;
        SCOPED_TRACE(saver ? "screen saver" : "player");
        TViewerProjectOptions options;
        options.Frames = 2;
        options.DisplaySeconds = 3;
        options.Captions = {QStringLiteral("WWWW"), QStringLiteral("MMMM")};
        options.CaptionType = 4;
        options.MotionEffect = 20; // zoom in to the centre
        options.Viewer = {{QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("False")}};
        const QString project =
            WriteViewerProject(path(saver ? QStringLiteral("saver") : QStringLiteral("player")),
                               QStringLiteral("Motion.vtl"), options);
        Start({project}, TVideoPlacement::FullScreen, mode);
        auto *view = Window->findChild<TImageView *>(QStringLiteral("ieImage"));
        ASSERT_NE(view, nullptr);
        const TPreviewState &preview = Window->Preview().State();
        // The motion runs and has put a picture on the screen.
        const auto moving = [&] {
            return preview.FTransitionStage == 2 && view->TransitionRunning() &&
                   view->Engine().FrameCount() > 0;
        };
        ASSERT_TRUE(RunUntil(moving)) << messages.join(u'|').toStdString();
        const QString name = QStringLiteral("viewer-motion-caption-%1.png").arg(saver ? u"saver" : u"player");
        const TShotTally tally = TallyShotsWhile(
            moving,
            [&] {
                const QImage shot = Shot();
                SaveShot(shot, name);
                return CaptionBounds(shot).isValid();
            },
            8);
        EXPECT_GE(tally.Shots, 3) << "the motion ended too soon";
        EXPECT_EQ(tally.Failed, 0) << "pictures without the caption, of " << tally.Shots;
        Viewer.reset();
        Window.reset();
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

// P during a pan and zoom and P again change nothing but the show's clock: every later frame, the still
// ones too, shows its caption, in the player and in the screen saver.
TEST_F(ViewerDrawingTest, CaptionsStayAfterAPauseAndResume)
{
    for (const TScreenSaverMode mode : {TScreenSaverMode::Player, TScreenSaverMode::Show}) {
        const bool saver = mode == TScreenSaverMode::Show;
        SCOPED_TRACE(saver ? "screen saver" : "player");
        TViewerProjectOptions options;
        options.Frames = 4;
        options.DisplaySeconds = 2;
        options.Captions = {QStringLiteral("WWWW"), QStringLiteral("MMMM"), QStringLiteral("HHHH"),
                            QStringLiteral("NNNN")};
        options.CaptionType = 4;
        options.MotionEffect = 20; // zoom in to the centre
        options.MotionFrames = {1};
        options.Viewer = {{QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("False")},
                          {QStringLiteral("SlideshowLooping"), QStringLiteral("0")}};
        Start({WriteViewerProject(path(saver ? QStringLiteral("saver") : QStringLiteral("player")),
                                  QStringLiteral("Pause.vtl"), options)},
              TVideoPlacement::FullScreen, mode);
        auto *view = Window->findChild<TImageView *>(QStringLiteral("ieImage"));
        ASSERT_NE(view, nullptr);
        const TPreviewState &preview = Window->Preview().State();
        const auto current = [&] { return Window->Session().GetCurrentFrameIndex(); };
        // The motion of the second frame runs: P, a moment, P again.
        ASSERT_TRUE(RunUntil([&] {
            return current() == 1 && preview.FTransitionStage == 2 && view->TransitionRunning() &&
                   view->Engine().FrameCount() > 0;
        })) << messages.join(u'|').toStdString();
        QTest::keyClick(Window.get(), Qt::Key_P);
        ASSERT_TRUE(Window->Preview().State().FPaused);
        (void)RunUntil([] { return false; }, 300);
        QTest::keyClick(Window.get(), Qt::Key_P);
        ASSERT_FALSE(Window->Preview().State().FPaused);
        // Each later still frame, once it stands (loaded, no transition), shows its caption.
        for (const int frame : {2, 3}) {
            SCOPED_TRACE(frame);
            const auto stands = [&] {
                return current() == frame && !Window->Session().State().FLoadingFrame &&
                       !view->TransitionRunning() && !preview.FTransitionRunning &&
                       preview.FTransitionStage == 0;
            };
            QElapsedTimer standing;
            ASSERT_TRUE(RunUntil([&] {
                if (!stands())
                    standing.invalidate();
                else if (!standing.isValid())
                    standing.start();
                return standing.isValid() && standing.elapsed() >= 300;
            })) << "frame "
                << frame << " never stood";
            const QImage shot = Shot();
            SaveShot(shot, QStringLiteral("viewer-pause-caption-%1-%2.png")
                               .arg(saver ? u"saver" : u"player")
                               .arg(frame));
            EXPECT_TRUE(CaptionBounds(shot).isValid()) << "no caption on frame " << frame;
        }
        Viewer.reset();
        Window.reset();
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

// A project copied with its texture to another folder: the stored texture path is gone, the copy
// beside the project fills the background around a tall picture.
TEST_F(ViewerDrawingTest, TextureBesideACopiedProjectFillsTheBackground)
{
    const QColor stone(200, 40, 200);
    QImage texture(32, 32, QImage::Format_RGB32);
    texture.fill(stone);
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("copy"))));
    ASSERT_TRUE(texture.save(path(QStringLiteral("copy/Stone.png"))));
    TViewerProjectOptions options;
    options.Frames = 1;
    options.PictureSize = QSize(120, 240);
    options.Viewer = ManualSteps;
    options.Texture = path(QStringLiteral("made/Stone.png")); // where it lay when the project was made
    const QString project =
        WriteViewerProject(path(QStringLiteral("copy")), QStringLiteral("Copy.vtl"), options);
    ASSERT_FALSE(QFile::exists(options.Texture));

    Start({project});
    const QImage shot = ShotWhen([&](const QImage &s) {
        return PixelBounds(s, [](QRgb p) { return Near(p, ViewerPictureColour(0)); }).width() > 50 &&
               Near(s.pixel(5, s.height() / 2), stone);
    });
    SaveShot(shot, QStringLiteral("viewer-texture.png"));
    const QRect picture = PixelBounds(shot, [](QRgb p) { return Near(p, ViewerPictureColour(0)); });
    ASSERT_TRUE(picture.isValid());
    // Left and right of the picture: the texture.
    EXPECT_TRUE(Near(shot.pixel(5, shot.height() / 2), stone))
        << std::hex << shot.pixel(5, shot.height() / 2);
    EXPECT_TRUE(Near(shot.pixel(shot.width() - 5, shot.height() / 2), stone));
}

// Print on a title page prints the page the show renders, as the one picture on screen.
TEST_F(ViewerDrawingTest, PrintingATitlePagePrintsThePageOnScreenToAPdf)
{
    InstallPageServices(); // as the player does at start: the page is drawn on screen
    const QString page = WriteViewerTitlePage(path(QStringLiteral("show/TitlePage1.kvg")), Qt::green);
    TViewerProjectOptions options;
    options.Files = {page, QString()}; // the page, then a red photo
    options.Viewer = ManualSteps;
    const QString project =
        WriteViewerProject(path(QStringLiteral("show")), QStringLiteral("Page.vtl"), options);
    const QString pdf = path(QStringLiteral("printed.pdf"));
    QPrinter &printer = ProcessPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);

    Start({project});
    ShotWhen([](const QImage &s) {
        return PixelBounds(s, [](QRgb p) { return Near(p, Qt::green); }).width() > 100;
    });
    ASSERT_EQ(Window->Session().GetCurrentFrameIndex(), 0);

    bool printed = false;
    QTimer::singleShot(200, [&] {
        auto *dialog = ActiveModal<TdlgPrinter>();
        if (!dialog)
            return;
        dialog->SelectPrintWhat(false);
        dialog->spnCopies->setValue(1);
        dialog->cmbPrintSize->setCurrentIndex(static_cast<int>(TPrintSize::FullPage));
        printed = dialog->OKbtnClick();
        dialog->accept();
    });
    QTest::keyClick(Window.get(), Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(printed) << messages.join(u'|').toStdString();
    printer.setOutputFormat(QPrinter::NativeFormat);

    // One page, the page's green in its middle.
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("20"),
                                              QStringLiteral("-png"), pdf, path(QStringLiteral("sheet"))});
    ASSERT_TRUE(render.waitForFinished(60000));
    const QStringList sheets = QDir(tempDir.path()).entryList({QStringLiteral("sheet*.png")}, QDir::Files);
    ASSERT_EQ(sheets.size(), 1) << sheets.join(u' ').toStdString();
    const QImage sheet(QDir(tempDir.path()).filePath(sheets.first()));
    SaveShot(sheet, QStringLiteral("viewer-printed-page.png"));
    const QRgb middle = sheet.pixel(sheet.width() / 2, sheet.height() / 2);
    EXPECT_TRUE(Near(middle, Qt::green, 60)) << std::hex << middle;
}

// A video named on the command line with "/NORMAL" plays in the player's window, not full screen; the
// window closes when it has played.
TEST_F(ViewerDrawingTest, VideoWithNormalPlaysInThePlayersWindow)
{
    const QString clip = path(QStringLiteral("Clip.avi"));
    ASSERT_TRUE(MakeColourClip(clip, {Qt::green, Qt::green, Qt::green}, 160, 120));
    Start({clip}, TVideoPlacement::Normal);
    const QImage shot = ShotWhen([](const QImage &s) {
        return PixelBounds(s, [](QRgb p) { return Near(p, Qt::green, 60); }).width() > 100;
    });
    SaveShot(shot, QStringLiteral("viewer-video-normal.png"));
    ASSERT_GT(PixelBounds(shot, [](QRgb p) { return Near(p, Qt::green, 60); }).width(), 100)
        << messages.join(u'|').toStdString();
    EXPECT_FALSE(Window->windowState() & Qt::WindowFullScreen);
    EXPECT_FALSE(Viewer->Closed());
    EXPECT_TRUE(RunUntil([&] { return Viewer->Closed(); }));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

// At the end of a clip the show goes on to the next picture without the picture before the clip coming
// back in between, with and without a motion effect on that picture: every grab from the clip's first
// picture on shows the clip, the background or the next picture.
TEST_F(ViewerDrawingTest, AClipsEndNeverShowsThePictureBeforeIt)
{
    for (const int motion : {-1, 20}) {
        SCOPED_TRACE(motion);
        const QString folder = path(QStringLiteral("clipend%1").arg(motion + 1));
        QDir().mkpath(folder);
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const QString before = folder + QStringLiteral("/Before.png");
        ASSERT_TRUE(picture.save(before));
        picture.fill(Qt::blue);
        const QString after = folder + QStringLiteral("/After.png");
        ASSERT_TRUE(picture.save(after));
        const QString clip = folder + QStringLiteral("/Clip.avi");
        ASSERT_TRUE(MakeColourClip(clip, {Qt::green}, 160, 120));
        TViewerProjectOptions options;
        options.Files = {before, clip, after};
        options.DisplaySeconds = 1;
        options.MotionEffect = motion;
        options.MotionFrames = {0};
        options.Viewer = {{QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("False")}};
        Start({WriteViewerProject(folder, QStringLiteral("ClipEnd.vtl"), options)});
        const auto shows = [](const QImage &shot, const QColor &colour) {
            const QRect bounds = PixelBounds(shot, [&](QRgb p) { return Near(p, colour, 60); });
            return bounds.width() > shot.width() / 8 && bounds.height() > shot.height() / 8;
        };
        ShotWhen([&](const QImage &s) { return shows(s, Qt::green); }, 60000);
        int shots = 0;
        QImage wrong;
        ASSERT_TRUE(RunUntil(
            [&] {
                const QImage shot = Shot();
                ++shots;
                if (wrong.isNull() && shows(shot, Qt::red))
                    wrong = shot;
                return shows(shot, Qt::blue);
            },
            60000))
            << "the picture after the clip never showed";
        if (!wrong.isNull())
            SaveShot(wrong, QStringLiteral("viewer-clip-end-%1.png").arg(motion + 1));
        EXPECT_TRUE(wrong.isNull()) << "the picture before the clip showed again at its end (of " << shots
                                    << " grabs)";
        Viewer.reset();
        Window.reset();
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

// A clip named on the command line that cannot be played keeps its message over the player after its
// show has ended, until Escape ends the player: a clip refused for its picture size as one no player
// reads. A FIFO named as a clip is told as what it is, in a message that stays until it is answered.
TEST_F(ViewerDrawingTest, AClipThatCannotBePlayedKeepsItsMessageUntilEscape)
{
    const QString usual = path(QStringLiteral("usual.avi"));
    ASSERT_TRUE(MakeColourClip(usual, {Qt::green}));
    QFile usualFile(usual);
    ASSERT_TRUE(usualFile.open(QIODevice::ReadOnly));
    QByteArray huge = usualFile.readAll();
    // The stream's picture size in its format chunk (a bitmap header: size, width, height).
    const qsizetype strf = huge.indexOf("strf");
    ASSERT_GT(strf, 0);
    for (const auto &[at, value] : {std::pair<qsizetype, quint32>{strf + 12, 15360}, {strf + 16, 8640}})
        for (int i = 0; i < 4; ++i)
            huge[at + i] = char((value >> (8 * i)) & 0xFF);
    struct TCase
    {
        QString Name;
        QByteArray Contents;
        QString Reason;
    };
    const QList<TCase> cases = {
        {QStringLiteral("Huge.avi"), huge, QStringLiteral("15360 x 8640")},
        {QStringLiteral("Noise.avi"), QByteArray(200000, 'x'), QStringLiteral("Error Loading")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        const QString clip = path(c.Name);
        QFile file(clip);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(c.Contents) == c.Contents.size());
        file.close();
        Start({clip});
        TMMDisplay2 &panel = *Window->MediaPanel().MMPanel;
        ASSERT_TRUE(
            RunUntil([&] { return panel.CaptionText().contains(c.Reason) || Viewer->Closed(); }, 60000))
            << panel.CaptionText().toStdString();
        // The show ends behind the message; the player stays.
        ASSERT_TRUE(
            RunUntil([&] { return Window->Preview().State().FHeldAtEnd || Viewer->Closed(); }, 60000));
        EXPECT_FALSE(RunUntil([&] { return Viewer->Closed(); }, 3000)) << "the player ended by itself";
        EXPECT_TRUE(panel.isVisible());
        EXPECT_TRUE(panel.CaptionVisible());
        EXPECT_TRUE(panel.CaptionText().contains(c.Reason)) << panel.CaptionText().toStdString();
        QTest::keyClick(Window.get(), Qt::Key_Escape);
        EXPECT_TRUE(RunUntil([&] { return Viewer->Closed(); })) << "Escape did not end the player";
        Viewer.reset();
        Window.reset();
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();

    const QString fifo = path(QStringLiteral("Pipe.avi"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    Start({fifo});
    ASSERT_TRUE(RunUntil([&] { return !messages.isEmpty(); }));
    EXPECT_TRUE(messages.first().contains(QStringLiteral("is a FIFO (named pipe), not a regular file")))
        << messages.join(u'|').toStdString();
    EXPECT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
}

// The project's logo stands over the shown frames as in the preview and the videos: with its
// transparency, scaled to the view as a 1024 x 768 frame is, while the show plays by itself; a show that
// waits for steps shows its pictures without it.
TEST_F(ViewerDrawingTest, LogoIsDrawnWithItsAlphaAndScaledToTheView)
{
    const QColor orange(255, 128, 0);
    // Left half see-through, right half orange.
    QImage logo(400, 200, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    for (int y = 0; y < logo.height(); ++y)
        for (int x = logo.width() / 2; x < logo.width(); ++x)
            logo.setPixel(x, y, orange.rgba());
    ASSERT_TRUE(logo.save(path(QStringLiteral("Logo.png"))));
    for (const bool manual : {false, true}) {
        SCOPED_TRACE(manual);
        TViewerProjectOptions options;
        options.Frames = 2;
        options.DisplaySeconds = 30;
        options.Viewer = {{QStringLiteral("SlideshowManualAdvanced"),
                           manual ? QStringLiteral("True") : QStringLiteral("False")}};
        options.Logo.LogoEnabled = true;
        options.Logo.LogoFilename = path(QStringLiteral("Logo.png"));
        options.Logo.LogoPosition = 0;
        options.Logo.LogoSize = 100;
        const QString project =
            WriteViewerProject(path(manual ? QStringLiteral("manual") : QStringLiteral("auto")),
                               QStringLiteral("Logo.vtl"), options);
        Start({project});
        const auto orangeBounds = [&](const QImage &s) {
            return PixelBounds(s, [&](QRgb p) { return Near(p, orange, 30); });
        };
        const QImage shot = ShotWhen([&](const QImage &s) {
            return PixelBounds(s, [](QRgb p) { return Near(p, ViewerPictureColour(0)); }).width() > 100 &&
                   (manual || orangeBounds(s).isValid());
        });
        SaveShot(shot, QStringLiteral("viewer-logo-%1.png").arg(manual ? u"manual" : u"auto"));
        EXPECT_EQ(Viewer->AutomaticPlay(), !manual);
        const QRect drawn = orangeBounds(shot);
        if (manual) {
            EXPECT_FALSE(drawn.isValid());
            Viewer.reset();
            Window.reset();
            continue;
        }
        ASSERT_TRUE(drawn.isValid()) << "no logo drawn";
        const auto *view = Window->findChild<QWidget *>(QStringLiteral("ieImage"));
        ASSERT_NE(view, nullptr);
        const double scale = OverlayScale(view->size());
        EXPECT_NEAR(drawn.width(), 200 * scale, 3);
        EXPECT_NEAR(drawn.height(), 200 * scale, 3);
        // The see-through half shows what lies under it, never a white box.
        const QRgb left = shot.pixel(std::max(0, drawn.left() - int(100 * scale)), drawn.center().y());
        EXPECT_FALSE(qRed(left) > 200 && qGreen(left) > 200 && qBlue(left) > 200) << std::hex << left;
        Viewer.reset();
        Window.reset();
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

// On a screen wider than the frames (16:10, the photos and the player's frames 4:3) the logo stands where
// the videos have it: in a corner of the frame at the project's margin, over the picture, never over the
// bars beside it; and at the frame's scale.
TEST_F(ViewerDrawingTest, LogoStandsInTheFramesCornerOnAWideScreen)
{
    if (!RunsOnScreenOfSize(QSize(1600, 1000)))
        return;
    const QColor orange(255, 128, 0);
    QImage logo(160, 100, QImage::Format_RGB32);
    logo.fill(orange);
    ASSERT_TRUE(logo.save(path(QStringLiteral("Logo.png"))));
    for (const int position : {0, 5}) {
        SCOPED_TRACE(position);
        TViewerProjectOptions options;
        options.Frames = 1;
        options.DisplaySeconds = 30;
        options.Viewer = {{QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("False")}};
        options.Logo.LogoEnabled = true;
        options.Logo.LogoFilename = path(QStringLiteral("Logo.png"));
        options.Logo.LogoPosition = position;
        options.Logo.LogoSize = 100;
        Start({WriteViewerProject(path(QStringLiteral("at%1").arg(position)), QStringLiteral("Logo.vtl"),
                                  options)});
        const auto bounds = [](const QImage &s, const QColor &colour) {
            return PixelBounds(s, [&](QRgb p) { return Near(p, colour, 30); });
        };
        const QColor photo = ViewerPictureColour(0);
        const QImage shot = ShotWhen(
            [&](const QImage &s) { return bounds(s, photo).width() > 100 && bounds(s, orange).isValid(); });
        SaveShot(shot, QStringLiteral("viewer-logo-wide-%1.png").arg(position));
        ASSERT_TRUE(Viewer->AutomaticPlay());
        ASSERT_EQ(shot.size(), QSize(1600, 1000));
        // The 4:3 photo as high as the screen, in its middle.
        const QRect picture = bounds(shot, photo);
        EXPECT_NEAR(picture.left(), 133, 2);
        EXPECT_EQ(picture.height(), 1000);
        const QRect drawn = bounds(shot, orange);
        ASSERT_TRUE(drawn.isValid()) << "no logo drawn";
        EXPECT_TRUE(picture.contains(drawn))
            << "logo at " << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height();
        const double scale = OverlayScale(picture.size());
        EXPECT_NEAR(drawn.width(), 160 * scale, 3);
        EXPECT_NEAR(drawn.height(), 100 * scale, 3);
        // Its distance from the frame's edges is the margin's share of the frame.
        const int margin = Window->Session().Project().FrameCaptions.CaptionMargin;
        const double across = picture.width() * margin / 100.0;
        const double down = picture.height() * margin / 100.0;
        if (position == 0) {
            EXPECT_NEAR(drawn.left() - picture.left(), across, 3);
            EXPECT_NEAR(drawn.top() - picture.top(), down, 3);
        } else {
            EXPECT_NEAR(picture.right() - drawn.right(), across, 3);
            EXPECT_NEAR(picture.bottom() - drawn.bottom(), down, 3);
        }
        Viewer.reset();
        Window.reset();
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

// While a push carries one frame out and the next in, the project's logo stands once, in its place over
// the frame: the outgoing picture takes its caption along, not a second logo.
TEST_F(ViewerDrawingTest, LogoStandsOnceThroughAPush)
{
    const QColor orange(255, 128, 0);
    QImage logo(160, 100, QImage::Format_RGB32);
    logo.fill(orange);
    ASSERT_TRUE(logo.save(path(QStringLiteral("Logo.png"))));
    TViewerProjectOptions options;
    options.Frames = 2;
    options.DisplaySeconds = 2;
    options.Fade = TShowFade::None;
    options.Transition = 16; // "Push Left to Right"
    options.TransitionSeconds = 3;
    options.Viewer = {{QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("False")},
                      {QStringLiteral("SlideshowLooping"), QStringLiteral("0")}};
    options.Logo.LogoEnabled = true;
    options.Logo.LogoFilename = path(QStringLiteral("Logo.png"));
    options.Logo.LogoPosition = 5;
    options.Logo.LogoSize = 100;
    Start({WriteViewerProject(path(QStringLiteral("push")), QStringLiteral("Push.vtl"), options)});
    auto *view = Window->findChild<TImageView *>(QStringLiteral("ieImage"));
    ASSERT_NE(view, nullptr);
    const auto logoPixels = [&](const QImage &shot) {
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                count += Near(shot.pixel(x, y), orange, 30) ? 1 : 0;
        return count;
    };
    // The first frame at rest: one logo.
    const QImage still = ShotWhen([&](const QImage &shot) {
        return Window->Session().GetCurrentFrameIndex() == 0 && !view->TransitionRunning() &&
               logoPixels(shot) > 0;
    });
    const int one = logoPixels(still);
    ASSERT_GT(one, 100);
    // The push into the second frame, once it is under way.
    const auto pushing = [&] {
        return Window->Session().GetCurrentFrameIndex() == 1 && view->TransitionRunning() &&
               view->Engine().FrameCount() > 3;
    };
    ASSERT_TRUE(RunUntil(pushing)) << messages.join(u'|').toStdString();
    int most = 0;
    const TShotTally tally = TallyShotsWhile(
        pushing,
        [&] {
            const QImage shot = Shot();
            SaveShot(shot, QStringLiteral("viewer-push-logo.png"));
            const int drawn = logoPixels(shot);
            most = std::max(most, drawn);
            return drawn > one / 2 && drawn < one * 3 / 2;
        },
        8);
    EXPECT_GE(tally.Shots, 3) << "the push ended too soon";
    EXPECT_EQ(tally.Failed, 0) << "pictures without one logo, of " << tally.Shots << ": up to " << most
                               << " logo pixels, one logo has " << one;
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

// Stepping by hand, the end of a frame's video moves the show on to the next frame.
TEST_F(ViewerDrawingTest, VideoEndMovesToTheNextFrameInManualMode)
{
    const QString clip = path(QStringLiteral("manual/Clip.avi"));
    QDir().mkpath(path(QStringLiteral("manual")));
    ASSERT_TRUE(MakeColourClip(clip, {Qt::green}, 160, 120));
    QImage still(320, 240, QImage::Format_RGB32);
    still.fill(Qt::blue);
    const QString picture = path(QStringLiteral("manual/Still.jpg"));
    ASSERT_TRUE(still.save(picture));
    TViewerProjectOptions options;
    options.Files = {clip, picture};
    options.DisplaySeconds = 30;
    options.Viewer = ManualSteps;
    Start({WriteViewerProject(path(QStringLiteral("manual")), QStringLiteral("Video.vtl"), options)});
    ASSERT_TRUE(RunUntil([&] { return Window->MediaPanel().MMPanel->isVisible(); }))
        << messages.join(u'|').toStdString();
    EXPECT_FALSE(Viewer->AutomaticPlay());
    EXPECT_EQ(Window->Session().GetCurrentFrameIndex(), 0);
    // The one-second clip ends; the picture after it is shown.
    EXPECT_TRUE(RunUntil([&] { return Window->Session().GetCurrentFrameIndex() == 1; }));
    const QImage shot = ShotWhen([](const QImage &s) {
        return PixelBounds(s, [](QRgb p) { return Near(p, Qt::blue, 60); }).width() > 100;
    });
    SaveShot(shot, QStringLiteral("viewer-after-video.png"));
    EXPECT_GT(PixelBounds(shot, [](QRgb p) { return Near(p, Qt::blue, 60); }).width(), 100);
    EXPECT_FALSE(Viewer->Closed());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

} // namespace
} // namespace vtl::test
