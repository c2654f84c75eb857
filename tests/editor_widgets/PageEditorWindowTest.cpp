// The page editor from the main window: a title frame made in the editor is saved into the work
// folder, appears in the grid, shows in the preview and is in a video rendered from the project.
#include "MainWindowTestSupport.h"
#include "MediaTestSupport.h"
#include "ModalSupport.h"

#include "dialogs/ImageObjectDialogs.h"
#include "dialogs/RevealEffectDialog.h"
#include "dialogs/TextObjectDialog.h"
#include "dialogs/TitlePageEditor.h"
#include "editor/MailAndHelp.h"
#include "editor/MainSession.h"
#include "editor/SessionFolders.h"
#include "editor/widgets/MainWindow.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "model/UndoWithIni.h"
#include "output/BurnDiskJob.h"
#include "output/BurnJobHost.h"
#include "output/BurnRequest.h"
#include "output/BurnWizardHost.h"
#include "output/CreationJob.h"
#include "output/OutputServicesHost.h"
#include "output/VideoRenderer.h"
#include "pages/PageFile.h"
#include "pages/PageRenderHost.h"
#include "pages/PageServices.h"
#include "pages/widgets/FormDesigner.h"
#include "pages/widgets/PageEditFrame.h"
#include "pages/widgets/PageObjectControls.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "render/widgets/ImageView.h"
#include "utility/ThumbnailLayout.h"
#include "utility/widgets/FontComboBox.h"
#include "utility/widgets/ListRoutine.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace vtl::test {
namespace {

class TPageVideoHost : public TBurnWizardHost
{
public:
    int TransitionIdToType(int, const QString &) override { return 1; }
    bool CanUseVideoSoundtrack(const QStringList &, TOutputFormat) override { return false; }
    std::unique_ptr<TVideoRenderHost> CreateRenderHost() override
    {
        return std::make_unique<TPageRenderHost>();
    }
};

// Whether the middle of a picture (the middle third across, the whole height) is mostly of a colour:
// where the preview shows a page at the page's own shape, whatever the panel's.
bool MiddleShows(const QImage &image, QRgb colour);

// Counts pixels near a colour.
int CountNear(const QImage &image, QRgb colour, int tolerance = 60)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            n += std::abs(qRed(p) - qRed(colour)) < tolerance &&
                 std::abs(qGreen(p) - qGreen(colour)) < tolerance &&
                 std::abs(qBlue(p) - qBlue(colour)) < tolerance;
        }
    return n;
}

bool MiddleShows(const QImage &image, QRgb colour)
{
    if (image.isNull())
        return false;
    const QRect middle(image.width() / 3, 0, image.width() / 3, image.height());
    return CountNear(image.copy(middle).convertToFormat(QImage::Format_RGB32).scaled(60, 60), colour) >
           60 * 60 / 2;
}

class PageEditorWindowTest : public MainWindowFixture
{};

TEST_F(PageEditorWindowTest, ATitleFrameMadeInTheEditorShowsInTheGridThePreviewAndTheVideo)
{
    InstallPageServices(); // as the program does at start
    auto window = Start({MakeProject(QStringLiteral("Trip"), 1)});
    AppSettings().DefaultTemplate.clear();
    AppSettings().DefaultTitleBackground = QStringLiteral("#000080"); // navy
    ASSERT_EQ(window->Session().GetFrameCount(), 1);

    bool editorShown = false;
    QTimer::singleShot(0, [&] {
        auto *editor = ActiveModal<TdlgTitlePageEditor>();
        if (!editor)
            return;
        const TModalCloser editorCloser(editor);
        editorShown = true;
        EXPECT_EQ(editor->windowTitle(), "Create Title Frame");
        editor->btnOK->click();
    });
    Named<QAction>(*window, "actTitleFrame")->trigger();
    ASSERT_TRUE(editorShown);

    // Saved into the work folder with its preview, and a frame of the project in the grid.
    ASSERT_EQ(window->Session().GetFrameCount(), 2);
    QString page;
    for (const QString &file : window->Session().FrameList().Items())
        if (file.endsWith(QStringLiteral(".kvg")))
            page = file;
    ASSERT_FALSE(page.isEmpty());
    EXPECT_TRUE(QFileInfo(page).isFile());
    EXPECT_TRUE(QFileInfo(GetPagePreviewFileName(page)).isFile());
    TPageSurface read(720, 576);
    ASSERT_TRUE(LoadPageFile(read, page, {}, NoQuestionHost()).Ok());
    ASSERT_EQ(read.Objects.size(), 1u);
    EXPECT_EQ(read.Objects[0]->Label()->Caption, window->Session().Files().GetSlideshowTitle());
    const QRgb navy = qRgb(0, 0, 128);

    // The grid shows the page by its saved preview: navy, not a white placeholder.
    auto *grid = Named<QWidget>(*window, "ThumbGrid");
    QImage gridShot;
    const bool gridShowsPage = RunUntil([&] {
        QApplication::processEvents();
        gridShot = grid->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return CountNear(gridShot, navy) > 400;
    });
    gridShot.save(path("grid.png"));
    EXPECT_TRUE(gridShowsPage) << "the grid shows no title page (grid.png)";

    // The preview shows the page: navy with the red title.
    const int row = window->Session().FrameList().Items().indexOf(page);
    window->Session().FrameList().SetItemIndex(row);
    window->Session().State().FCurrentFile = page;
    window->ShowCurrentFrame(true, false);
    auto *view = Named<TImageView>(*window, "ieImage");
    ASSERT_TRUE(RunUntil([&] { return MiddleShows(view->ShownImage(), navy); }))
        << (view->ShownImage().save(path("shown.png")), "the preview shows no page (shown.png)");
    EXPECT_GT(CountNear(view->ShownImage().scaled(320, 240), qRgb(255, 0, 0), 90), 20);

    // The page in a video of the project, read back by ffmpeg.
    TOutputServicesHost services;
    SetOutputServices(&services);
    TPageVideoHost host;
    TBurnJobHost view2;
    TVtlFrameRecords records;
    TVtlProject project;
    SetDefaultProjectSettings(project);
    project.DefaultDelay = 2;
    project.TransitionDuration = 0;
    project.SlideshowFadeInOut = 0;
    const QString tone = path("tone.wav");
    writeToneWav(tone, 3.0);
    const QString output = path("show.mp4");
    auto job = std::make_unique<TBurnDiskJob>(&host, &view2);
    job->StartSlideshowLog();
    ASSERT_TRUE(job->PrepareDialog(TBurnJobSetup{TBurnJobMode::Project,
                                                 QStringLiteral("Burning project: x"),
                                                 TTVFormat::PAL,
                                                 TSlideshowFormat::DVD,
                                                 QString(),
                                                 1,
                                                 {},
                                                 {tone},
                                                 &records,
                                                 QStringList{page},
                                                 project,
                                                 QStringLiteral("Trip")}));
    job->Request().SetSelectedSlideshowFormat(TSlideshowFormat::MPEG4);
    job->Request().SetTVFormat(TTVFormat::PAL);
    job->Request().SetFrameRate();
    job->Request().Pages().SaveToFileEnabled = true;
    job->Request().Pages().SaveToFile = true;
    job->Request().Pages().OutputFile = output;
    job->Request().Pages().CustomVideoSize = QSize(720, 576);
    ASSERT_EQ(job->FormShow(), TWizardPage::wpFormat);
    TVideoRenderer renderer(*job);
    TCreationJob creation(*job, renderer);
    const TCreationResult result = creation.Run();
    SetOutputServices(nullptr);
    ASSERT_EQ(result.Processing, TProcessingResult::OK);
    const QString still = path("frame.png");
    QString out;
    ASSERT_EQ(
        runTool("ffmpeg", {"-v", "error", "-y", "-ss", "1", "-i", output, "-frames:v", "1", still}, out), 0)
        << out.toStdString();
    QImage frame;
    ASSERT_TRUE(frame.load(still));
    const QImage small = frame.convertToFormat(QImage::Format_RGB32).scaled(160, 128);
    EXPECT_GT(CountNear(small, navy), 160 * 128 / 2);
    EXPECT_GT(CountNear(frame.convertToFormat(QImage::Format_RGB32).scaled(360, 288), qRgb(255, 0, 0), 90),
              20);
}

// A title page shows in the preview by its own preview picture, the page at its own shape as the grid
// shows it; only when that picture cannot be read is the page rendered for the view.
TEST_F(PageEditorWindowTest, ATitlePageShowsInThePreviewByItsPreviewPicture)
{
    InstallPageServices();
    const QString folder = path(QStringLiteral("pages"));
    QDir().mkpath(folder);
    const QString page = folder + QStringLiteral("/Cover.kvg");
    TPageSurface surface(720, 576);
    surface.Style.BackgroundColor1 = surface.Style.BackgroundColor2 = clNavy;
    SavePageFile(surface, page);
    // The preview picture stands apart from the page: green where the page is navy.
    const QRgb green = qRgb(0, 160, 0);
    const QRgb navy = qRgb(0, 0, 128);
    QImage preview(360, 288, QImage::Format_RGB32);
    preview.fill(green);
    ASSERT_TRUE(preview.save(GetPagePreviewFileName(page), "JPG"));
    auto window = Start({SaveProject(QStringLiteral("Covers"), {page})});
    auto *view = Named<TImageView>(*window, "ieImage");
    const auto shows = [&](QRgb colour) {
        return RunUntil([&] { return MiddleShows(view->ShownImage(), colour); });
    };
    const auto showPage = [&] {
        window->Session().FrameList().SetItemIndex(0);
        window->Session().State().FCurrentFile = page;
        window->ShowCurrentFrame(true, false);
    };
    showPage();
    EXPECT_TRUE(shows(green)) << (view->ShownImage().save(path("shown.png")),
                                  "the preview rendered the page instead of showing its picture (shown.png)");

    // A preview picture that cannot be read: the page is rendered.
    writeAll(GetPagePreviewFileName(page), "not a picture");
    showPage();
    EXPECT_TRUE(shows(navy)) << (view->ShownImage().save(path("rendered.png")),
                                 "an unreadable preview picture left the page unshown (rendered.png)");
}

// The sunset title page in a preview panel wider than the page: the page shows at its own shape, its
// gradient sky just as wide as its ground, with the panel's own background beside both.
TEST_F(PageEditorWindowTest, ATitlePageInAWidePreviewKeepsItsSkyAndGroundOneWidth)
{
    InstallPageServices();
    const QString folder = path(QStringLiteral("pages"));
    QDir().mkpath(folder);
    const QString page = folder + QStringLiteral("/Sunset Title.kvg");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VTL_SHIPPED_DATA "/Templates/Sunset.kvg"), page));
    auto window = Start({SaveProject(QStringLiteral("Evening"), {page})});
    window->resize(1500, 640);
    auto *view = Named<TImageView>(*window, "ieImage");
    ASSERT_TRUE(RunUntil([&] { return view->width() > 1.4 * view->height(); }))
        << view->width() << "x" << view->height() << ": the preview is not wider than the page";
    for (const bool ownPicture : {false, true}) {
        SCOPED_TRACE(ownPicture ? "the page's preview picture" : "the page rendered for the view");
        const QString preview = GetPagePreviewFileName(page);
        if (ownPicture) {
            QFile::remove(preview);
            ASSERT_EQ(GetTitlePagePreview(page, false), preview);
        } else {
            writeAll(preview, "not a picture");
        }
        window->Session().FrameList().SetItemIndex(0);
        window->Session().State().FCurrentFile = page;
        window->ShowCurrentFrame(true, false);
        const QColor ground(0x20, 0x00, 0x30);
        const auto near = [](QRgb pixel, const QColor &colour) {
            return std::abs(qRed(pixel) - colour.red()) <= 16 &&
                   std::abs(qGreen(pixel) - colour.green()) <= 16 &&
                   std::abs(qBlue(pixel) - colour.blue()) <= 16;
        };
        // Columns of the panel that show the sky, and of those the ones without ground under it.
        int sky = 0;
        int skyWithoutGround = 0;
        QImage shown;
        const bool settled = RunUntil([&] {
            shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const int skyRow = shown.height() * 5 / 100;
            const int groundRow = shown.height() * 97 / 100;
            sky = skyWithoutGround = 0;
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb top = shown.pixel(x, skyRow);
                if (qRed(top) + qGreen(top) + qBlue(top) < 90)
                    continue;
                ++sky;
                if (!near(shown.pixel(x, groundRow), ground))
                    ++skyWithoutGround;
            }
            return sky > shown.height() && skyWithoutGround <= 2;
        });
        QDir().mkpath(QStringLiteral(VANTELO_GRAB_FOLDER));
        shown.save(QStringLiteral(VANTELO_GRAB_FOLDER "/sunset-preview-%1.png").arg(ownPicture ? 1 : 0));
        EXPECT_TRUE(settled) << sky << " columns of sky, " << skyWithoutGround
                             << " of them without ground under it (sunset-preview.png)";
        EXPECT_LT(sky, shown.width() * 9 / 10) << "the page fills the wide panel";
    }
}

// The page editor's undo follows the program's ("Disable undo" in the options turns both off); an
// Undo (Ctrl+Z) with nothing to undo beeps.
TEST_F(PageEditorWindowTest, ThePageEditorsUndoFollowsTheProgramsAndAnEmptyUndoBeeps)
{
    InstallPageServices();
    auto window = Start({MakeProject(QStringLiteral("Trip"), 1)});
    AppSettings().DefaultTemplate.clear();
    for (const bool undoOn : {true, false}) {
        SCOPED_TRACE(undoOn ? "undo on" : "undo off");
        window->Session().Undo().SetEnabled(undoOn); // as the options apply "Disable undo"
        bool shown = false;
        bool enabled = !undoOn;
        bool held = !undoOn;
        int beeps = 0;
        QTimer::singleShot(0, [&] {
            auto *editor = ActiveModal<TdlgTitlePageEditor>();
            if (!editor)
                return;
            const TModalCloser closer(editor);
            shown = true;
            TfrmTitlePageEditor_EditFrame &frame = editor->EditFrame();
            frame.OnBeep = [&beeps] { ++beeps; };
            enabled = frame.Undo().Enabled();
            frame.SaveUndo(QStringLiteral("Move Objects"));
            held = frame.Undo().CanUndo();
            frame.Undo().Clear(true);
            editor->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(editor, ConditionWaitMs));
            // On the page's text, selected, as a user clicks it before the keys.
            const auto objects = frame.CollectPageObjects(false);
            ASSERT_FALSE(objects.empty());
            frame.FormDesigner1().SetControl(objects.front());
            QTest::keyClick(objects.front(), Qt::Key_Z, Qt::ControlModifier);
            editor->reject();
        });
        Named<QAction>(*window, "actTitleFrame")->trigger();
        ASSERT_TRUE(shown);
        EXPECT_EQ(enabled, undoOn);
        EXPECT_EQ(held, undoOn);
        EXPECT_EQ(beeps, 1) << "an empty undo did not beep";
    }
}

// A text added to a title frame: its Font box names the text's font (also one served here by a
// metric-compatible family, such as "Arial"), never an empty box.
TEST_F(PageEditorWindowTest, TheFontBoxOfATitleFramesTextNamesItsFont)
{
    InstallPageServices();
    auto window = Start({MakeProject(QStringLiteral("Fonts"), 1)});
    AppSettings().DefaultTemplate.clear();
    QString fontShown;
    QString fontOfText;
    QTimer::singleShot(0, [&] {
        auto *editor = ActiveModal<TdlgTitlePageEditor>();
        if (!editor)
            return;
        const TModalCloser editorCloser(editor);
        QTimer::singleShot(0, [&] {
            auto *text = ActiveModal<TdlgInsertText>();
            if (!text)
                return;
            const TModalCloser textCloser(text);
            fontShown = text->cmbFonts->currentText();
            text->accept();
        });
        editor->tbiAddText->trigger();
        for (TPageObjectControl *object : editor->EditFrame().CollectPageObjects(false))
            if (auto *label = dynamic_cast<TVtlLabelControl *>(object))
                fontOfText = label->Label().Font.family();
        editor->btnOK->click();
    });
    Named<QAction>(*window, "actTitleFrame")->trigger();
    EXPECT_FALSE(fontOfText.isEmpty());
    EXPECT_EQ(fontShown.toStdString(), fontOfText.toStdString());
}

// The page editor's main text object.
TVtlLabelControl *MainTextOf(TdlgTitlePageEditor &editor)
{
    for (TPageObjectControl *o : editor.EditFrame().CollectPageObjects(false))
        if (auto *label = dynamic_cast<TVtlLabelControl *>(o); label && label->Tag == MainTextLabelTag)
            return label;
    return nullptr;
}

TEST_F(PageEditorWindowTest, AFontChosenAndRevealSwitchedOffInTheEditorStayForTheNextTitleFrame)
{
    InstallPageServices(); // as the program does at start
    auto window = Start({MakeProject(QStringLiteral("Trip"), 1)});
    AppSettings().DefaultTemplate.clear();
    AppSettings().DefaultRevealEffect.Enabled = true;

    // The first title frame: its text gets 40 points, its reveal effect is switched off.
    bool edited = false;
    QTimer::singleShot(0, [&] {
        auto *editor = ActiveModal<TdlgTitlePageEditor>();
        if (!editor)
            return;
        const TModalCloser editorCloser(editor);
        EXPECT_TRUE(editor->chkUseRevealEffect->isChecked());
        TVtlLabelControl *text = MainTextOf(*editor);
        ASSERT_NE(text, nullptr);
        editor->EditFrame().FormDesigner1().SetControl(text);
        QTimer::singleShot(0, [&] {
            auto *dialog = ActiveModal<TdlgInsertText>();
            if (!dialog)
                return;
            const TModalCloser dialogCloser(dialog);
            dialog->sedtFontSize->setValue(40);
            dialog->accept();
            edited = true;
        });
        editor->EditProperties();
        editor->chkUseRevealEffect->setChecked(false);
        editor->btnOK->click();
    });
    Named<QAction>(*window, "actTitleFrame")->trigger();
    ASSERT_TRUE(edited);
    EXPECT_FALSE(AppSettings().DefaultRevealEffect.Enabled);
    EXPECT_EQ(window->Session().Settings().FDefaultTextFont.Size, 40);

    // The next one starts from them.
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *editor = ActiveModal<TdlgTitlePageEditor>();
        if (!editor)
            return;
        const TModalCloser editorCloser(editor);
        seen = true;
        EXPECT_FALSE(editor->chkUseRevealEffect->isChecked());
        TVtlLabelControl *text = MainTextOf(*editor);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->Label().Font.pointSize(), 40);
        editor->reject();
    });
    Named<QAction>(*window, "actTitleFrame")->trigger();
    EXPECT_TRUE(seen);

    // Closing the window stores them for the next run.
    window->close();
    window.reset();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(VtlRegistryKey, false));
    EXPECT_EQ(reg.ReadString("DefaultFontSize"), "40");
    EXPECT_EQ(reg.ReadString("DefaultTitlePageRevealEffectEnabled"), "False");
}

// The reveal dialog of a title frame made from the main window plays its preview for the current
// frame's own display time, not the project's default, and F1 there opens the reveal effects' help.
TEST_F(PageEditorWindowTest, TheRevealPreviewPlaysTheFramesOwnDisplayTimeAndF1OpensItsHelp)
{
    InstallPageServices();
    auto window = Start({MakeProject(QStringLiteral("Trip"), 1)});
    TMainSession &session = window->Session();
    session.Project().DefaultDelay = 7;
    session.FrameRecords().SetDisplayTime(session.GetFrameKey(0), 3);
    session.GoToFrame(0);
    AppSettings().DefaultTemplate.clear();
    TSessionFolders::SetProgramFolder(QStringLiteral(VTL_SHIPPED_DATA "/"));
    const auto programFolder = qScopeGuard([] { TSessionFolders::SetProgramFolder(QString()); });
    int previewMs = -1;
    int expectedMs = 0;
    QList<QUrl> opened;
    QTimer::singleShot(0, [&] {
        auto *editor = ActiveModal<TdlgTitlePageEditor>();
        if (!editor)
            return;
        const TModalCloser editorCloser(editor);
        editor->chkUseRevealEffect->setChecked(true);
        QTimer::singleShot(0, [&] {
            auto *reveal = ActiveModal<TdlgRevealEffect>();
            if (!reveal)
                return;
            const TModalCloser revealCloser(reveal);
            reveal->PreviewTick();
            previewMs = reveal->LastTransitionMs();
            expectedMs = 3000 - static_cast<int>(std::lround(reveal->spnPercentStationary->value() * 30.0));
            class TRecorder : public TDesktopLauncher
            {
            public:
                explicit TRecorder(QList<QUrl> &urls)
                    : FUrls(urls)
                {
                    SetDesktopLauncher(this);
                }
                ~TRecorder() override { SetDesktopLauncher(nullptr); }
                TRecorder(const TRecorder &) = delete;
                TRecorder &operator=(const TRecorder &) = delete;
                bool OpenUrl(const QUrl &url) override
                {
                    FUrls << url;
                    return true;
                }
                bool HasWebBrowser() override { return true; }

            private:
                QList<QUrl> &FUrls;
            } launcher(opened);
            reveal->activateWindow();
            if (QTest::qWaitForWindowActive(reveal, ConditionWaitMs))
                QTest::keyClick(reveal->cmbTransition, Qt::Key_F1);
            reveal->reject();
        });
        editor->btnRevealSettings->click();
        editor->reject();
    });
    Named<QAction>(*window, "actTitleFrame")->trigger();
    EXPECT_EQ(previewMs, expectedMs);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().fragment(), QStringLiteral("Reveal_Effects"));
    EXPECT_TRUE(opened.first().path().endsWith(QStringLiteral("index19.htm")));
}

// The clip-art dialog from the page editor of a title frame: the shipped categories each beside a folder
// picture, every shipped picture listed by its thumbnail, and the chosen one placed on the page.
TEST_F(PageEditorWindowTest, TheClipArtDialogShowsTheShippedPicturesByCategoryWithThumbnails)
{
    InstallPageServices(); // as the program does at start
    const QString oldProgram = TSessionFolders::GetProgramFolder();
    TSessionFolders::SetProgramFolder(QStringLiteral(VTL_SHIPPED_DATA));
    const auto restore = qScopeGuard([&] { TSessionFolders::SetProgramFolder(oldProgram); });
    AppSettings().InsertClipArtDialogSettings = {};
    auto window = Start({MakeProject(QStringLiteral("Party"), 1)});
    AppSettings().DefaultTemplate.clear();

    QStringList categories;
    int allPictures = 0;
    QString placed;
    QTimer::singleShot(0, [&] {
        auto *editor = ActiveModal<TdlgTitlePageEditor>();
        if (!editor)
            return;
        const TModalCloser editorCloser(editor);
        QTimer::singleShot(0, [&] {
            auto *dialog = ActiveModal<TdlgInsertClipArt>();
            if (!dialog)
                return;
            const TModalCloser dialogCloser(dialog);
            for (int i = 0; i < dialog->cmbCategory->count(); ++i)
                categories << dialog->cmbCategory->itemText(i);
            allPictures = dialog->lstClipArt->count();
            // Both lists draw their own items: a picture beside each text.
            EXPECT_NE(dynamic_cast<TOwnerDrawDelegate *>(dialog->cmbCategory->itemDelegate()), nullptr);
            EXPECT_NE(dynamic_cast<TOwnerDrawDelegate *>(dialog->lstClipArt->itemDelegate()), nullptr);

            dialog->cmbCategory->showPopup();
            QApplication::processEvents();
            QDir().mkpath(QStringLiteral(VANTELO_GRAB_FOLDER));
            (void)dialog->cmbCategory->view()->grab().save(
                QStringLiteral(VANTELO_GRAB_FOLDER "/ClipArtCategories.png"));
            dialog->cmbCategory->hidePopup();
            dialog->cmbCategory->setCurrentText(QStringLiteral("Shapes"));
            const QStringList shapes = dialog->ListedFiles();
            const int heart = shapes.indexOf(QStringLiteral(VTL_SHIPPED_DATA "/ClipArt/Shapes/Heart.png"));
            ASSERT_GE(heart, 0) << shapes.join(u'|').toStdString();
            dialog->lstClipArt->setCurrentRow(heart);
            QApplication::processEvents();
            const QImage shot = dialog->grab().toImage();
            (void)shot.save(QStringLiteral(VANTELO_GRAB_FOLDER "/ClipArtDialog.png"));
            // The heart's row shows the red heart at its left, ahead of its name.
            const QRect row = dialog->lstClipArt->visualItemRect(dialog->lstClipArt->item(heart));
            EXPECT_GE(row.height(), 30 + 4);
            const QImage list = dialog->lstClipArt->viewport()->grab().toImage();
            int red = 0;
            for (int y = row.top(); y <= row.bottom(); ++y)
                for (int x = row.left(); x < row.left() + 52; ++x) {
                    const QRgb p = list.pixel(x, y);
                    red += qRed(p) > 180 && qGreen(p) < 80 && qBlue(p) < 110;
                }
            EXPECT_GT(red, 250) << "no heart in its row (ClipArtDialog.png)";
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
        });
        editor->tbiAddClipArt->trigger();
        for (QWidget *object : editor->findChildren<QWidget *>())
            if (const auto *image = dynamic_cast<TVtlImageControl *>(object))
                placed = image->Image().Filename;
        editor->reject();
    });
    Named<QAction>(*window, "actTitleFrame")->trigger();

    EXPECT_EQ(categories,
              (QStringList{QStringLiteral("All Clip Art"), QStringLiteral("Celebrations"),
                           QStringLiteral("Nature"), QStringLiteral("Shapes"), QStringLiteral("Travel")}));
    EXPECT_EQ(allPictures, 14);
    EXPECT_EQ(placed, QStringLiteral(VTL_SHIPPED_DATA "/ClipArt/Shapes/Heart.png"));
    EXPECT_EQ(AppSettings().InsertClipArtDialogSettings.DefaultClipArtFilename, placed);
}

} // namespace
} // namespace vtl::test
