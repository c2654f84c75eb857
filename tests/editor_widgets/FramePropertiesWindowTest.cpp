// The frame properties and sort dialogs reached from the main window's actions: the dialog on the
// current frame, a change to three selected frames with its question and one undo step, "Next Frame"
// past the last image closing as saved, and the sort dialog's stored choice.
#include "MainWindowTestSupport.h"
#include "ModalSupport.h"
#include "SettingsScope.h"

#include "dialogs/FrameBorderPage.h"
#include "dialogs/FrameGeneralPage.h"
#include "dialogs/FrameMotionPage.h"
#include "dialogs/FramePropertiesDialog.h"
#include "dialogs/FrameTransitionPage.h"
#include "dialogs/MissingFilesDialog.h"
#include "dialogs/ProgressDialog.h"
#include "dialogs/SortSlideshowDialog.h"
#include "editor/AddFiles.h"
#include "editor/FrameOrderSettings.h"
#include "editor/widgets/MainWindow.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "model/UndoWithIni.h"
#include "output/OutputFormats.h"
#include "output/PCSlideshowOutput.h"
#include "pages/PageRenderHost.h"
#include "pages/PageServices.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "render/MotionEffectGlobals.h"
#include "render/MotionEffects.h"
#include "render/widgets/ImageView.h"
#include "utility/FileRoutine.h"
#include "utility/StoredCodes.h"
#include "utility/SystemRoutine.h"
#include "utility/ThumbnailLayout.h"
#include "utility/widgets/ListRoutine.h"
#include "utility/widgets/SpinEdit.h"
#include "utility/widgets/StaticText.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <map>

namespace vtl::test {
namespace {

// Drives a real main window and the modal dialogs its actions open. Each test builds a project and
// a window, through Open or by hand, mostly picks frames with Select, and then triggers an action
// through RunWithDialog or a zero timer of its own. Triggering blocks in the dialog's own event
// loop, so the checks on the dialog run in a callback inside that loop, and the checks on the
// session, the undo list, the registry or the log come after it returns. Values the later checks
// need are copied into locals of the test, since the dialog is gone by then.
class FramePropertiesWindowTest : public MainWindowFixture
{
protected:
    void TearDown() override
    {
        // The window goes before the base fixture takes down its own things, so that nothing in
        // the window runs against a fixture already torn down.
        window.reset();
        MainWindowFixture::TearDown();
    }
    // Makes a project of the given number of frames and waits until the window has finished
    // starting. The assertions end this helper alone: a test calling it goes on after a failure
    // here.
    void Open(int frames)
    {
        window =
            std::make_unique<TfrmMain>(TMainWindowOptions{{MakeProject(QStringLiteral("Trip"), frames)}});
        window->show();
        ASSERT_TRUE(SettleStart(*window));
        ASSERT_EQ(window->Session().GetFrameCount(), frames);
    }
    // Makes exactly these rows selected and one row current. The current row must exist in the
    // list, as its item is read without a check; the callers make it one of the selected rows too.
    void Select(const QList<int> &rows, int current)
    {
        TThumbnailItemList &list = window->Session().FrameList();
        // Row -1 stands for all rows here, so a selection left from the start or from an earlier
        // case is dropped before the new rows are added.
        list.SetSelected(-1, false);
        for (const int row : rows)
            list.SetSelected(row, true);
        list.SetItemIndex(current);
        // The session's current file is set by hand to match the list's current row, so that the
        // list and the session name the same frame when the action runs.
        window->Session().State().FCurrentFile = list.Item(current);
    }
    // Runs the action; work runs on the dialog of type T once it is shown.
    template <class T> void RunWithDialog(const char *action, std::function<void(T &)> work)
    {
        QAction *a = Named<QAction>(*window, action);
        // Waiting comes before the trigger because no dialog can be expected from an action that
        // is still disabled. The action's name is added to the message, as every caller shares
        // this line.
        ASSERT_TRUE(RunUntil([&] { return a->isEnabled(); })) << action;
        bool seen = false;
        // The timer is queued before the trigger, since trigger() does not return while the dialog
        // is open. The dialog's own event loop then fires it, with the dialog already the active
        // modal window.
        QTimer::singleShot(0, [&] {
            // A failure closes what is open, so that it fails the test instead of waiting for ever.
            auto *dialog = ActiveModal<T>();
            if (!dialog)
                return;
            seen = true;
            // Made before work runs, so that it also acts when an assertion inside work returns
            // early. Such an assertion ends the callback and not the test, which carries on after
            // trigger().
            const TModalCloser closer(dialog);
            work(*dialog);
        });
        a->trigger();
        // All checks on the dialog sit in work, so a dialog that never came would otherwise pass
        // unnoticed.
        EXPECT_TRUE(seen);
    }

    // Owned by the fixture and made anew by each test, because several tests must write settings
    // or pages before the window exists.
    std::unique_ptr<TfrmMain> window;
};

// The middle one of three frames is used, so that both the previous and the next frame exist and
// both buttons must be enabled. Row 1 counts from 0 and the label from 1, hence "Frame 2".
TEST_F(FramePropertiesWindowTest, FramePropertiesOpensOnTheCurrentFrameAndIsGrabbed)
{
    Open(3);
    Select({1}, 1);
    RunWithDialog<TdlgFrameProperties>("actFrameProperties", [&](TdlgFrameProperties &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Frame Properties");
        EXPECT_TRUE(dialog.lblFrame->text().startsWith("Frame 2: "));
        EXPECT_TRUE(dialog.btnPrior->isEnabled());
        EXPECT_TRUE(dialog.btnNext->isEnabled());
        EXPECT_FALSE(dialog.TransitionPage().ieTransCurrent->IsEmpty()) << "the frame's picture is loaded";
        EXPECT_FALSE(dialog.GeneralPage().ieMainPreview->IsEmpty());
        EXPECT_TRUE(dialog.pgcFrameProps->isTabEnabled(FramePropsBorderPage));
        QDir().mkpath(QStringLiteral(VANTELO_GRAB_FOLDER));
        // Runs from page 0 up to the border page, which is taken as the one with the highest
        // index. The index also goes into the picture's name, so each page gets a file of its own.
        for (int page = 0; page <= FramePropsBorderPage; ++page) {
            dialog.pgcFrameProps->setCurrentIndex(page);
            // Lets the newly chosen page be laid out and painted before it is grabbed.
            QApplication::processEvents();
            dialog.grab().save(QStringLiteral(VANTELO_GRAB_FOLDER "/frame-properties-%1.png").arg(page));
        }
        dialog.btnCancel->click();
    });
    EXPECT_FALSE(window->Session().Undo().CanUndo()) << "Cancel changes nothing";
}

// The display time's "Seconds" and "Use Default" are usable only while the frame has a time of its own,
// also when the dialog opens on a frame showing "Default".
TEST_F(FramePropertiesWindowTest, TheDisplayTimesSecondsLabelFollowsTheFramesOwnTime)
{
    Open(3);
    TMainSession &session = window->Session();
    // Frame 0 gets 4 seconds of its own and frame 1 gets -1, the stored form of the project's
    // time. In the dialog the first reads 4, so above 0, and the second does not.
    session.FrameRecords().SetDisplayTime(session.GetFrameKey(0), 4);
    session.FrameRecords().SetDisplayTime(session.GetFrameKey(1), -1);
    const struct
    {
        int Frame;
        bool OwnTime;
    } cases[] = {{1, false}, {0, true}};
    // The frame on the default comes first, so that the greyed state is checked on a dialog that
    // has shown no other frame. Each case opens a new dialog and cancels it, which leaves the
    // stored times alone for the next one.
    for (const auto &c : cases) {
        Select({c.Frame}, c.Frame);
        RunWithDialog<TdlgFrameProperties>("actFrameProperties", [&](TdlgFrameProperties &dialog) {
            TFrameGeneralPage &page = dialog.GeneralPage();
            EXPECT_EQ(page.spnImageDisplayTime->Value() > 0, c.OwnTime) << c.Frame;
            EXPECT_EQ(page.lblDisplaySeconds->isEnabled(), c.OwnTime) << c.Frame;
            EXPECT_EQ(page.btnDefaultDisplayTime->isEnabled(), c.OwnTime) << c.Frame;
            dialog.btnCancel->click();
        });
    }
}

// Without a transition of its own the frame's three views grey, and their captions with them; the
// project's transition brings both back.
TEST_F(FramePropertiesWindowTest, TheTransitionViewsCaptionsGreyWithTheirViews)
{
    Open(3);
    Select({1}, 1);
    RunWithDialog<TdlgFrameProperties>("actFrameProperties", [&](TdlgFrameProperties &dialog) {
        TFrameTransitionPage &page = dialog.TransitionPage();
        dialog.pgcFrameProps->setCurrentIndex(FramePropsTransitionPage);
        const struct
        {
            const char *Id;
            bool Enabled;
        } cases[] = {{"-2", false}, {"-1", true}};
        // The greyed case comes first and the enabled one second, so the second also proves that
        // the views come back and were not merely left as they were.
        for (const auto &c : cases) {
            // The items are found by their code, as the list holds the code as its text. A missing
            // code gives -1, which would clear the list's choice, so it ends the callback at once.
            const int item = page.cmbImageTrans->findText(QLatin1String(c.Id));
            ASSERT_GE(item, 0) << c.Id;
            page.cmbImageTrans->setCurrentIndex(item);
            EXPECT_EQ(page.ieTransPreview->isEnabled(), c.Enabled) << c.Id;
            for (QLabel *label : {page.lblTransPrior, page.lblTransCurrent, page.lblTransPreview})
                EXPECT_EQ(label->isEnabled(), c.Enabled) << c.Id << " " << label->text().toStdString();
        }
        dialog.btnCancel->click();
    });
}

// However tall the window (maximised), each transition picture sits right under its caption.
TEST_F(FramePropertiesWindowTest, TheTransitionViewsStayUnderTheirCaptionsInATallWindow)
{
    Open(3);
    Select({1}, 1);
    RunWithDialog<TdlgFrameProperties>("actFrameProperties", [&](TdlgFrameProperties &dialog) {
        TFrameTransitionPage &page = dialog.TransitionPage();
        dialog.pgcFrameProps->setCurrentIndex(FramePropsTransitionPage);
        // Far more height than the page needs, so that a layout sharing the spare room among
        // captions and views would pull them apart.
        dialog.resize(dialog.width() + 400, dialog.height() + 500);
        QApplication::processEvents();
        const struct
        {
            QLabel *Caption;
            QWidget *View;
        } views[] = {{page.lblTransPrior, page.ieTransPrior},
                     {page.lblTransCurrent, page.ieTransCurrent},
                     {page.lblTransPreview, page.ieTransPreview}};
        for (const auto &v : views) {
            const std::string name = v.Caption->text().toStdString();
            // A caption stretched by the layout would leave its text floating away from the
            // picture, even with the two widgets touching. So the label may exceed the height it
            // asks for by no more than 4 pixels.
            EXPECT_LE(v.Caption->height(), v.Caption->sizeHint().height() + 4) << name;
            // Both positions are relative to the parent the caption and the view share. QRect's
            // bottom is the last row inside, so touching widgets differ by 1: a caption at y 10
            // and 20 high ends at 29, and its view may start at 41 at the latest.
            EXPECT_LE(v.View->y() - v.Caption->geometry().bottom(), 12) << name;
        }
        dialog.btnCancel->click();
    });
}

// The "Design for:" links of the motion and border pages are tab-like texts: a click opens the design
// format menu under the link, its left edge where the text begins; a format chosen there names both.
TEST_F(FramePropertiesWindowTest, TheDesignForLinksOpenTheFormatMenuUnderTheirText)
{
    Open(2);
    Select({0}, 0);
    RunWithDialog<TdlgFrameProperties>("actFrameProperties", [&](TdlgFrameProperties &dialog) {
        struct Case
        {
            int page;
            TQStaticText *link;
        };
        const Case cases[] = {{FramePropsMotionPage, dialog.MotionPage().lnkAspectRatio1},
                              {FramePropsBorderPage, dialog.BorderPage().lnkAspectRatio2}};
        // One menu serves both links, so its place is checked anew for each of them.
        QMenu *menu = dialog.findChild<QMenu *>(QStringLiteral("popSettings"));
        ASSERT_NE(menu, nullptr);
        // Room on the desktop right of the links, so that nothing moves the menu to keep it there.
        dialog.move(QGuiApplication::primaryScreen()->availableGeometry().topLeft());
        for (const Case &c : cases) {
            SCOPED_TRACE(c.link->objectName().toStdString());
            // The link's page has to be the current one before the click, since a widget on a
            // hidden page is not visible and cannot be placed on the screen.
            dialog.pgcFrameProps->setCurrentIndex(c.page);
            ASSERT_TRUE(RunUntil([&] { return c.link->isVisible(); }));
            EXPECT_TRUE(c.link->Caption().startsWith(QStringLiteral("Design for: ")))
                << c.link->Caption().toStdString();
            // The click is delivered directly and must return with the menu still open, so the
            // link has to show the menu without waiting for it to close. The loop below then waits
            // until it is visible.
            QTest::mouseClick(c.link, Qt::LeftButton);
            ASSERT_TRUE(RunUntil([&] { return menu->isVisible(); }));
            // The text stands at the right end of the link. In a link 200 wide with a text of 120,
            // the text begins at x 80, and that is where the menu's left edge belongs, just below
            // the link's height.
            const int text = c.link->fontMetrics().horizontalAdvance(c.link->Caption());
            EXPECT_EQ(menu->geometry().topLeft(),
                      c.link->mapToGlobal(QPoint(c.link->width() - text, c.link->height())));
            // The menu has to be gone before the next link is clicked, otherwise the wait for it
            // to show would be met by the menu of the link before.
            menu->hide();
        }
        QAction *svcd = nullptr;
        // The format is found by the number stored with the item and not by its place in the menu.
        // An item without a number reads as 0 and so cannot be taken for 1.
        for (QAction *item : menu->actions())
            if (item->data().toInt() == 1) // SVCD
                svcd = item;
        ASSERT_NE(svcd, nullptr);
        // Chosen once, with neither link clicked again: both captions must follow, the one on the
        // hidden page as well.
        svcd->trigger();
        for (const Case &c : cases)
            EXPECT_EQ(c.link->Caption(), QStringLiteral("Design for: SVCD"));
        dialog.btnCancel->click();
    });
}

// Project caption settings and the frame's own caption are written before the dialog opens, so the
// preview draws them from the start. Pure red and a large font make the caption countable in the
// grabbed picture.
TEST_F(FramePropertiesWindowTest, TheCaptionListOffersEveryMacroAndThePreviewDrawsTheCaption)
{
    Open(2);
    TVtlProject &project = window->Session().Project();
    project.FrameCaptions.CaptionType = 4;
    project.FrameCaptions.CaptionFontSize = 40;
    project.FrameCaptions.CaptionFontColor = clRed;
    Select({0}, 0);
    window->Session().FrameRecords().SetCaption(window->Session().GetCurrentFrameKey(),
                                                QStringLiteral("Harbour"));
    RunWithDialog<TdlgFrameProperties>("actFrameProperties", [&](TdlgFrameProperties &dialog) {
        QStringList offered;
        for (int i = 0; i < dialog.GeneralPage().edtFrameCaption->count(); ++i)
            offered << dialog.GeneralPage().edtFrameCaption->itemText(i);
        // value(0) gives an empty string for an empty list, so a list without items fails this
        // check instead of stopping the program.
        EXPECT_EQ(offered.value(0), QStringLiteral("Frame 1"));
        EXPECT_TRUE(offered.contains(QStringLiteral("%IPTC-Caption%")) ||
                    std::any_of(offered.begin(), offered.end(),
                                [](const QString &m) { return m.startsWith(QStringLiteral("%IPTC-")); }))
            << offered.join(u' ').toStdString();
        EXPECT_TRUE(std::any_of(offered.begin(), offered.end(),
                                [](const QString &m) { return m.startsWith(QStringLiteral("%EXIF-")); }));
        EXPECT_EQ(dialog.GeneralPage().edtFrameCaption->currentText(), QStringLiteral("Harbour"));
        // The caption is drawn over the preview in the project's caption colour.
        const auto redPixels = [&dialog] {
            // The widget is grabbed, not its image read, because the caption is painted over the
            // picture and is no part of it. Each call takes a new grab, so the same lambda serves
            // before and after the caption is emptied.
            const QImage shot = dialog.GeneralPage().ieMainPreview->grab().toImage();
            int red = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    // Counts clearly red pixels; the blended ones at the letters' edges may fall
                    // outside the limits and are left out.
                    red += c.red() > 200 && c.green() < 60 && c.blue() < 60 ? 1 : 0;
                }
            return red;
        };
        QApplication::processEvents();
        const int withCaption = redPixels();
        dialog.GeneralPage().edtFrameCaption->setEditText(QString());
        QApplication::processEvents();
        EXPECT_GT(withCaption, 50);
        // With 300 red pixels before, fewer than 30 may be left. The margin allows a little red
        // that is not the caption's. With none before, this check fails too, as 0 is not below 0.
        EXPECT_LT(redPixels(), withCaption / 10);
        dialog.btnCancel->click();
    });
}

// With the advanced option on, the caption names the areas' corners in the photo's pixels; a double
// click on "End Position" takes the end area away, and Ctrl with a release over "Preview" shows the
// motion preview at the design format's frame size in the maximized dialog.
TEST_F(FramePropertiesWindowTest, TheCaptionNamesTheAreasAndTheMotionLabelsAnswerTheirGestures)
{
    Open(2);
    // As the application options leave them (the window read its settings when it started).
    const TSettingsScope settings;
    AppSettings().AdvancedOptions.ShowFrameTimingAndSelectionRects = true;
    AppSettings().OptimizeOutputForFormat = TOutputFormat::DVD;
    Select({0}, 0);
    TMainSession &session = window->Session();
    const QString key = session.GetCurrentFrameKey();
    TFrameMotionEffect custom;
    custom.SetEffectID(TMotionEffectId::Custom);
    // Areas are stored in thousandths of the picture's sides. For a photo of 320 by 240, 500 gives
    // 160 across and 120 down; in the end area 250 gives 80 and 60, and 750 gives 240 and 180.
    custom.StartRect = MakeRect(0, 0, 500, 500);
    custom.EndRect = MakeRect(250, 250, 750, 750);
    custom.PercentStationary = 0.2F;
    session.FrameRecords().SetMotionEffect(key, custom);
    // Becomes the selection on the border page: a tenth and nine tenths of 320 are 32 and 288, and
    // of 240 they are 24 and 216.
    session.FrameRecords().SetDisplayRect(key, MakeRect(100, 100, 900, 900));
    QSize frameSize;
    // The expected size is worked out here and not written down, because it depends on whether the
    // burn defaults are PAL.
    GetOutputFormatFrameSize(TOutputFormat::DVD, BurnDefaultsArePAL(), frameSize);
    RunWithDialog<TdlgFrameProperties>("actFrameProperties", [&](TdlgFrameProperties &dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Frame Properties") << "the General page names no area";
        dialog.pgcFrameProps->setCurrentIndex(FramePropsMotionPage);
        QApplication::processEvents();
        // The 320 by 240 photo: half of it from the top left, the middle half.
        EXPECT_EQ(dialog.windowTitle().toStdString(),
                  "Frame Properties - Start: (0,0),(160,120), End: (80,60),(240,180)");
        QDir().mkpath(QStringLiteral(VANTELO_GRAB_FOLDER));
        {
            // The window with its caption above it, as a title bar shows it.
            const QPixmap body = dialog.grab();
            // A grab of the dialog has no title bar, so 28 rows are added on top and the caption
            // is painted there.
            QImage shot(body.width(), body.height() + 28, QImage::Format_RGB32);
            shot.fill(QColor(60, 60, 70));
            QPainter painter(&shot);
            painter.setPen(Qt::white);
            painter.drawText(QRect(8, 0, shot.width() - 16, 28), Qt::AlignVCenter, dialog.windowTitle());
            painter.drawPixmap(0, 28, body);
            // Painting has to end before the picture is saved.
            painter.end();
            shot.save(QStringLiteral(VANTELO_GRAB_FOLDER "/frame-properties-coordinates.png"));
        }
        dialog.pgcFrameProps->setCurrentIndex(FramePropsBorderPage);
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Frame Properties - Selection: (32,24),(288,216)");
        // Going back to the General page must take the areas out of the caption again, not just
        // leave them out when the dialog opens.
        dialog.pgcFrameProps->setCurrentIndex(FramePropsGeneralPage);
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Frame Properties");

        dialog.pgcFrameProps->setCurrentIndex(FramePropsMotionPage);
        auto *endLabel = Named<QLabel>(dialog, "lblMotionEnd");
        QTest::mouseDClick(endLabel, Qt::LeftButton);
        EXPECT_FALSE(dialog.MotionPage().ieEndSelectImage->State().HasSelection);
        EXPECT_TRUE(dialog.MotionPage().ieStartSelectImage->State().HasSelection) << "only the end area goes";
        EXPECT_EQ(dialog.windowTitle().toStdString(),
                  "Frame Properties - Start: (0,0),(160,120), End: (0,0),(0,0)");

        // A proposed end area again, then Ctrl over "Preview".
        dialog.MotionPage().rdbEndWholeImage->click();
        dialog.MotionPage().rdbEndSelectImage->click();
        ASSERT_TRUE(dialog.MotionPage().ieEndSelectImage->State().HasSelection);
        auto *previewLabel = Named<QLabel>(dialog, "lblMotionPreview");
        // The plain click is tried first and must change nothing. After the click with Ctrl the
        // dialog is maximized and the end area gone, so the difference could no longer be seen.
        QTest::mouseClick(previewLabel, Qt::LeftButton);
        EXPECT_FALSE(dialog.isMaximized()) << "only with Ctrl held";
        EXPECT_TRUE(dialog.MotionPage().ieEndSelectImage->State().HasSelection);
        QTest::mouseClick(previewLabel, Qt::LeftButton, Qt::ControlModifier);
        EXPECT_FALSE(dialog.MotionPage().ieEndSelectImage->State().HasSelection);
        EXPECT_TRUE(dialog.isMaximized());
        // The viewport is measured and not the view, whose own size includes its frame.
        EXPECT_EQ(dialog.MotionPage().ieMotionPreview->viewport()->size(), frameSize);
        dialog.btnOK->click();
    });
    // After OK the start area must be what was stored at first, unharmed by being shown in photo
    // pixels, while the end area taken away must be stored as empty.
    EXPECT_EQ(session.FrameRecords().GetEffectStartRect(key), custom.StartRect);
    EXPECT_TRUE(IsPanZoomRectEmpty(session.FrameRecords().GetEffectEndRect(key))) << "no end area is kept";
}

// The "Advanced" row (its label too) is open only for an effect that moves: a named one or custom.
TEST_F(FramePropertiesWindowTest, TheAdvancedRowGreysWholeWithItsEffect)
{
    Open(2);
    Select({0}, 0);
    RunWithDialog<TdlgFrameProperties>("actFrameProperties", [&](TdlgFrameProperties &dialog) {
        dialog.pgcFrameProps->setCurrentIndex(FramePropsMotionPage);
        TFrameMotionPage &page = dialog.MotionPage();
        // The expected state changes with each case, so a row that stays as it was fails at the
        // next one. Code 3 serves as the named effect.
        const struct
        {
            TMotionEffectId Effect;
            bool Open;
        } cases[] = {{TMotionEffectId::None, false},
                     {static_cast<TMotionEffectId>(3), true},
                     {TMotionEffectId::ProjectDefault, false},
                     {TMotionEffectId::Custom, true}};
        for (const auto &c : cases) {
            const int index = page.cmbFMotionEffect->findText(QString::number(MotionEffectIdCode(c.Effect)));
            ASSERT_GE(index, 0);
            page.cmbFMotionEffect->setCurrentIndex(index);
            // Setting the index from code does not send activated, which Qt keeps for a choice
            // made by the user. It is sent by hand so that the page reacts as it does to a real
            // choice.
            emit page.cmbFMotionEffect->activated(index);
            const int code = MotionEffectIdCode(c.Effect);
            EXPECT_EQ(page.spnPercentStationary->isEnabled(), c.Open) << code;
            // The casts give the braced list one element type, whatever the classes of the three
            // labels are.
            for (const QWidget *label : {static_cast<QWidget *>(page.lblAdvanced),
                                         static_cast<QWidget *>(page.lblPercentStationary1),
                                         static_cast<QWidget *>(page.lblPercentStationary2)})
                EXPECT_EQ(label->isEnabled(), c.Open) << code << " " << label->objectName().toStdString();
        }
        dialog.reject();
    });
}

// A named effect's areas follow the zoom level chosen in Slideshow Properties, as the preview plays it:
// "Zoom in to Center" ends on a smaller area at "Extreme" than at "Minimal".
TEST_F(FramePropertiesWindowTest, ANamedEffectsAreasFollowTheZoomLevel)
{
    Open(1);
    Select({0}, 0);
    TMainSession &session = window->Session();
    session.FrameRecords().SetMotionEffectID(session.GetCurrentFrameKey(), ProposedAreaEffect);
    const TSettingsScope settings;
    // Filled inside the callback and compared after both dialogs have closed, with the zoom level
    // as the key.
    std::map<int, int> endWidth;
    for (const int level : {10, 40}) {
        // Set before the dialog opens, so each round shows the areas for its own level. The
        // frame's stored effect stays the same in both, which leaves the level as the one
        // difference.
        AppSettings().MotionEffectZoomInLevel = level;
        RunWithDialog<TdlgFrameProperties>("actFrameProperties", [&](TdlgFrameProperties &dialog) {
            dialog.pgcFrameProps->setCurrentIndex(FramePropsMotionPage);
            const TFrameMotionEffect shown = dialog.GetMotionEffect();
            EXPECT_EQ(shown.EffectID, ProposedAreaEffect);
            endWidth[level] = shown.EndRect.Width();
            dialog.btnCancel->click();
        });
    }
    // Reading a missing key of the map gives 0, so a dialog that never opened is caught here. The
    // higher level must then end on the narrower area.
    EXPECT_GT(endWidth[10], 0);
    EXPECT_LT(endWidth[40], endWidth[10]);
}

// The image motion list opens wide enough for every effect's name, in Frame Properties as in the frame
// panel under the preview: no item's drawing reaches past the list's right edge.
TEST_F(FramePropertiesWindowTest, TheImageMotionListShowsEveryNameWhole)
{
    Open(1);
    Select({0}, 0);
    // The columns right of the width given that an item's drawing inks.
    const auto inkPast = [](QAbstractItemView &view, int row, int width) {
        const QModelIndex index = view.model()->index(row, 0);
        QStyleOptionViewItem option;
        option.initFrom(view.viewport());
        option.rect = QRect(0, 0, width, view.sizeHintForRow(row));
        option.font = view.font();
        QImage canvas(width + 400, option.rect.height(), QImage::Format_RGB32);
        // The canvas is filled with this colour and compared with it afterwards. Both the colour
        // and the pixels of an RGB32 image carry full alpha, so untouched pixels match exactly.
        const QRgb base = view.palette().color(QPalette::Base).rgb();
        canvas.fill(base);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&canvas);
            view.itemDelegateForIndex(index)->paint(&painter, option, index);
        }
        int inked = 0;
        for (int x = width; x < canvas.width(); ++x)
            for (int y = 0; y < canvas.height(); ++y)
                if (canvas.pixel(x, y) != base) {
                    ++inked;
                    // One differing pixel is enough for a column, so the result is a number of
                    // columns and not of pixels.
                    break;
                }
        return inked;
    };
    const auto expectWhole = [&](QComboBox &combo, const QString &where) {
        // A list still empty would pass the loop below without checking anything, so a fair number
        // of items is asked for first.
        ASSERT_GT(combo.count(), 10) << where.toStdString();
        // The list's width is taken while it is open, since that is the width in which the user
        // reads the names.
        combo.showPopup();
        QApplication::processEvents();
        QAbstractItemView &view = *combo.view();
        ASSERT_TRUE(view.isVisible()) << where.toStdString();
        view.window()->grab().save(QStringLiteral(VANTELO_GRAB_FOLDER "/%1-motion-list.png").arg(where));
        for (int row = 0; row < combo.count(); ++row)
            EXPECT_EQ(inkPast(view, row, view.viewport()->width()), 0)
                << where.toStdString() << ": "
                << GetMotionEffectName(MotionEffectIdFromCode(EffectItemId(combo.itemText(row), -1)))
                       .toStdString()
                << " is cut at the list's right edge";
        combo.hidePopup();
    };
    QDir().mkpath(QStringLiteral(VANTELO_GRAB_FOLDER));
    RunWithDialog<TdlgFrameProperties>("actFrameProperties", [&](TdlgFrameProperties &dialog) {
        dialog.pgcFrameProps->setCurrentIndex(FramePropsMotionPage);
        QApplication::processEvents();
        expectWhole(*dialog.MotionPage().cmbFMotionEffect, QStringLiteral("frame-properties"));
        dialog.btnCancel->click();
    });
    auto *panelCombo = Named<QComboBox>(*window, "cmbFMotionEffect");
    // The panel's list is checked after the dialog has closed, and may need some time until it can
    // be used again.
    ASSERT_TRUE(RunUntil([&] { return panelCombo->isEnabled() && panelCombo->isVisible(); }));
    expectWhole(*panelCombo, QStringLiteral("frame-panel"));
}

// A page renderer that draws the page before its reveal red and the finished page green.
class TRevealPageHost : public TPCSlideshowHost
{
public:
    // Writes the finished page to the file asked for and, when the options want it, the page
    // before its reveal to the file beside it named by GetInitialImageFileName. One image is
    // reused, so the green picture has to be saved before it is filled with red. If either picture
    // cannot be saved the result is false.
    bool CreateTitlePageImage(const QString &, const QString &imageFile,
                              const TPageImageOptions &options) override
    {
        const bool withInitial = options.WithInitial;
        const QSize size = options.Size;
        Sizes << size;
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::green);
        bool saved = picture.save(imageFile);
        if (withInitial) {
            picture.fill(Qt::red);
            saved = saved && picture.save(GetInitialImageFileName(imageFile));
        }
        return saved;
    }
    // The sizes asked for, in order of the calls, so that a test can see for which frame size the
    // page was rendered.
    QList<QSize> Sizes;
};

// A reveal effect on a title page: the start view shows the page before its reveal, the end view the
// finished page, both rendered for the design format.
TEST_F(FramePropertiesWindowTest, ARevealShowsThePageBeforeAndAfterItsReveal)
{
    const QString page = path("title.kvg");
    writeAll(page, "[PageInfo]\r\nItems=0\r\nPageDesignWidth=320\r\nPageDesignHeight=240\r\n");
    // Blue is neither of the host's colours, so a view showing the stored preview instead of a
    // rendered page fails the colour checks below.
    QImage preview(320, 240, QImage::Format_RGB32);
    preview.fill(Qt::blue);
    ASSERT_TRUE(preview.save(GetPagePreviewFileName(page)));
    window = std::make_unique<TfrmMain>(TMainWindowOptions{{SaveProject("Show", {page})}});
    window->show();
    ASSERT_TRUE(SettleStart(*window));
    ASSERT_EQ(window->Session().GetFrameCount(), 1);
    Select({0}, 0);
    TMainSession &session = window->Session();
    session.FrameRecords().SetEffectID(session.GetCurrentFrameKey(),
                                       RevealMotionEffect(DefaultRevealTransition));
    const TSettingsScope settings;
    AppSettings().OptimizeOutputForFormat = TOutputFormat::DVD;
    // The host is set for the whole program and this one lives on the stack, so the former one is
    // kept to be put back before the test ends.
    TPCSlideshowHost *previousHost = &PCSlideshowHost();
    TRevealPageHost host;
    SetPCSlideshowHost(&host);
    QImage start;
    QImage end;
    RunWithDialog<TdlgFrameProperties>("actFrameProperties", [&](TdlgFrameProperties &dialog) {
        dialog.pgcFrameProps->setCurrentIndex(FramePropsMotionPage);
        EXPECT_TRUE(dialog.MotionPage().btnRevealEffect->isVisible());
        // The two images are kept in locals because they are looked at after the dialog and its
        // views are gone.
        start = dialog.MotionPage().ieStartSelectImage->Image();
        end = dialog.MotionPage().ieEndSelectImage->Image();
        dialog.btnCancel->click();
    });
    // Put back before the assertions that follow, since one of them returning early would leave
    // the program pointing at a host that no longer exists.
    SetPCSlideshowHost(previousHost);
    QSize dvd;
    GetOutputFormatFrameSize(TOutputFormat::DVD, BurnDefaultsArePAL(), dvd);
    // last() needs an entry, so a dialog that rendered nothing has to stop the test here.
    ASSERT_FALSE(host.Sizes.isEmpty());
    EXPECT_EQ(host.Sizes.last(), dvd);
    ASSERT_FALSE(start.isNull());
    ASSERT_FALSE(end.isNull());
    EXPECT_EQ(QColor(start.pixel(start.width() / 2, start.height() / 2)), QColor(Qt::red));
    EXPECT_EQ(QColor(end.pixel(end.width() / 2, end.height() / 2)), QColor(Qt::green));
    EXPECT_FALSE(QFileInfo::exists(ProgramTempFolder().FilePath("_kv_reveal.bmp"))) << "no picture is left";
}

// "Reveal Effect" chosen for a page without one takes the default reveal transition of the settings, as
// the frame panel does; a setting of 0 reads as transition 5.
TEST_F(FramePropertiesWindowTest, AChosenRevealTakesTheDefaultRevealTransition)
{
    const QString page = path("title.kvg");
    writeAll(page, "[PageInfo]\r\nItems=0\r\nPageDesignWidth=320\r\nPageDesignHeight=240\r\n");
    window = std::make_unique<TfrmMain>(TMainWindowOptions{{SaveProject("Show", {page})}});
    window->show();
    ASSERT_TRUE(SettleStart(*window));
    Select({0}, 0);
    TMainSession &session = window->Session();
    const TSettingsScope settings;
    TPCSlideshowHost *previousHost = &PCSlideshowHost();
    TRevealPageHost host;
    SetPCSlideshowHost(&host);
    // A reveal is stored as 9000 plus its transition: a setting of 12 gives 9012, and 0, read as
    // 5, gives 9005.
    const struct
    {
        int Setting;
        int Stored;
    } cases[] = {{12, 9012}, {0, 9005}};
    for (const auto &c : cases) {
        // Each case starts from a frame without an effect, otherwise the second would open with
        // the reveal the first one stored.
        session.FrameRecords().SetEffectID(session.GetCurrentFrameKey(), TMotionEffectId::None);
        AppSettings().DefaultRevealEffect.Transition = static_cast<std::int16_t>(c.Setting);
        RunWithDialog<TdlgFrameProperties>("actFrameProperties", [&](TdlgFrameProperties &dialog) {
            dialog.pgcFrameProps->setCurrentIndex(FramePropsMotionPage);
            QComboBox &effects = *dialog.MotionPage().cmbFMotionEffect;
            // The list has one entry for a reveal, under the plain code 9000. The transition is
            // added from the settings, so the code stored after OK is not the one chosen here.
            const int item = effects.findText(QStringLiteral("9000"));
            ASSERT_GE(item, 0);
            effects.setCurrentIndex(item);
            emit effects.activated(item);
            dialog.btnOK->click();
        });
        EXPECT_EQ(MotionEffectIdCode(session.FrameRecords().GetEffectID(session.GetCurrentFrameKey())),
                  c.Stored)
            << c.Setting;
    }
    // Reached even when an item was not found, because the assertions above end the callback and
    // not the test.
    SetPCSlideshowHost(previousHost);
}

// Four frames with three selected, so that the last one shows that the change stays within the
// selection.
TEST_F(FramePropertiesWindowTest, ThreeSelectedFramesGetTheNewTimeAfterTheQuestionUnderOneUndoStep)
{
    Open(4);
    Select({0, 1, 2}, 0);
    QStringList texts;
    // Stands in for the message boxes: keeps each text and answers Yes, so that no box waits for a
    // click and the questions can be checked afterwards.
    TScopedMessageHandler answers([&texts](const TMessageRequest &request) {
        texts << request.Text;
        return mrYes;
    });
    RunWithDialog<TdlgFrameProperties>("actFrameProperties", [](TdlgFrameProperties &dialog) {
        EXPECT_EQ(dialog.lblFrame->text(), "3 Selected Files");
        // With several frames selected the border page is closed, unlike in the dialog on a single
        // frame.
        EXPECT_FALSE(dialog.pgcFrameProps->isTabEnabled(FramePropsBorderPage));
        dialog.GeneralPage().spnImageDisplayTime->SetValue(7);
        dialog.btnOK->click();
    });
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts.first(),
              "You have 3 images selected.  Do you want to apply these changes to all the selected images?");
    TMainSession &session = window->Session();
    // Frames 0 to 2 must have the 7 seconds and frame 3 still -1, the value that stands for the
    // project's time.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(session.FrameRecords().GetDisplayTime(session.GetFrameFilename(i)), i < 3 ? 7 : -1) << i;
    EXPECT_EQ(session.Undo().UndoDescription(), "Set Frame Properties");
    // Undone once, after which all three frames must be back at -1. A step for each frame would
    // leave two of them at 7.
    session.Undo().Undo();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(session.FrameRecords().GetDisplayTime(session.GetFrameFilename(i)), -1) << i;
}

// The time fields show "Default" for the project's time: its capital first letter brings it back, a
// small one is refused, and stepping away from it starts at the project's time.
TEST_F(FramePropertiesWindowTest, TheTimeFieldsTakeDefaultByItsFirstLetterAndStepFromTheProjectTime)
{
    Open(3);
    Select({1}, 1);
    const TVtlProject &project = window->Session().Project();
    // Read before the dialog opens, as the expected start of the first step away from "Default".
    const int delay = project.DefaultDelay;
    const int duration = project.TransitionDuration;
    RunWithDialog<TdlgFrameProperties>("actFrameProperties", [&](TdlgFrameProperties &dialog) {
        struct Case
        {
            TQSpinEdit *Edit;
            QPushButton *UseDefault;
            int ProjectTime;
        };
        dialog.pgcFrameProps->setCurrentIndex(FramePropsTransitionPage);
        // A transition of its own: its time can be set.
        QComboBox &transitions = *dialog.TransitionPage().cmbImageTrans;
        // Takes the first entry whose text is a number of 0 or more. "-1" and "-2" are passed over
        // as below 0, and a text that is no number gives 0 but leaves the flag false.
        for (int i = 0; i < transitions.count(); ++i) {
            bool number = false;
            if (transitions.itemText(i).toInt(&number) >= 0 && number) {
                transitions.setCurrentIndex(i);
                break;
            }
        }
        // Without such a transition the time field is closed and would take no keys, so the test
        // reports that once and leaves instead of failing on each check below.
        if (!dialog.TransitionPage().spnTransitionTime->isEnabled()) {
            ADD_FAILURE() << "no transition with a time of its own";
            dialog.btnCancel->click();
            return;
        }
        for (const Case &c : {Case{dialog.GeneralPage().spnImageDisplayTime,
                                   dialog.GeneralPage().btnDefaultDisplayTime, delay},
                              Case{dialog.TransitionPage().spnTransitionTime,
                                   dialog.TransitionPage().btnDefaultTransitionTime, duration}}) {
            SCOPED_TRACE(c.Edit->objectName().toStdString());
            EXPECT_EQ(c.Edit->text(), "Default");
            // A time of its own first, so that the refused small letter can be told from an
            // accepted one: the text must stay "12" and then turn to "Default".
            c.Edit->SetValue(12);
            c.Edit->setFocus();
            QTest::keyClick(c.Edit, 'd');
            EXPECT_EQ(c.Edit->text(), "12") << "a small d is refused";
            QTest::keyClicks(c.Edit, "D");
            EXPECT_EQ(c.Edit->text(), "Default");
            EXPECT_EQ(c.Edit->Value(), 0);
            // "Default" has the value 0, yet a step up must not give 1. With a project time of 4
            // it gives 5.
            QTest::keyClick(c.Edit, Qt::Key_Up);
            EXPECT_EQ(c.Edit->Value(), c.ProjectTime + 1);
            EXPECT_TRUE(c.UseDefault->isEnabled());
        }
        dialog.btnCancel->click();
    });
}

// Walks a show of two frames to its end with the Next button, pressed once per frame. The second
// press finds no further frame, which must close the dialog with the result of a save.
TEST_F(FramePropertiesWindowTest, TheRemoveBordersWizardClosesAsSavedWhenNoFrameIsLeft)
{
    Open(2);
    Select({0}, 0);
    QStringList texts;
    TScopedMessageHandler answers([&texts](const TMessageRequest &request) {
        texts << request.Text;
        return mrOk;
    });
    // Stays -1 if the dialog never appears or never finishes, which the comparison with mrOk then
    // reports.
    int result = -1;
    QAction *removeBorders = Named<QAction>(*window, "actRemoveBorders");
    ASSERT_TRUE(RunUntil([&] { return removeBorders->isEnabled(); }));
    QTimer::singleShot(0, [&] {
        auto *dialog = ActiveModal<TdlgFrameProperties>();
        if (!dialog)
            return;
        // Connected before the first press of Next, because the dialog may close inside a click
        // and its result is needed after it is gone.
        QObject::connect(dialog, &QDialog::finished, [&result](int r) { result = r; });
        EXPECT_EQ(dialog->windowTitle(), "Remove Borders Wizard");
        EXPECT_EQ(dialog->btnOK->text(), "Next");
        EXPECT_EQ(dialog->pgcFrameProps->currentIndex(), FramePropsBorderPage);
        dialog->BorderPage().rdbSelectImageBorder->click(); // an area of the view's shape on frame 1
        dialog->btnOK->click();                             // saved; on to frame 2
        EXPECT_TRUE(dialog->lblFrame->text().startsWith("Frame 2:"));
        dialog->btnOK->click(); // saved; no frame left
        // A dialog still open would keep trigger() from returning, so it is reported with the
        // messages seen so far and then closed.
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog stayed open: " << texts.join('|').toStdString();
            dialog->reject();
        }
    });
    removeBorders->trigger();
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(texts, QStringList{"There are no more images."});
    TMainSession &session = window->Session();
    EXPECT_FALSE(IsPanZoomRectEmpty(session.FrameRecords().GetDisplayRect(session.GetFrameFilename(0))));
    EXPECT_EQ(session.Undo().UndoDescription(), "Set Frame Properties");
    // The whole walk is undone at once, so the area set on frame 1 must be gone after this single
    // step.
    session.Undo().Undo();
    EXPECT_TRUE(IsPanZoomRectEmpty(session.FrameRecords().GetDisplayRect(session.GetFrameFilename(0))))
        << "one undo step for the whole walk";
}

// The Remove Borders preview shows the part of the picture selected, and follows a new selection.
TEST_F(FramePropertiesWindowTest, TheRemoveBordersPreviewFollowsTheSelection)
{
    Open(2);
    Select({0}, 0);
    TScopedMessageHandler answers([](const TMessageRequest &) { return mrOk; });
    QAction *removeBorders = Named<QAction>(*window, "actRemoveBorders");
    ASSERT_TRUE(RunUntil([&] { return removeBorders->isEnabled(); }));
    // The zoom stands for the part shown: the smaller the area that has to fill the preview, the
    // higher it is. The values stay 0 if the dialog never opens, and the checks at the end then
    // fail.
    double whole = 0;
    double chosen = 0;
    double later = 0;
    QTimer::singleShot(0, [&] {
        auto *dialog = ActiveModal<TdlgFrameProperties>();
        if (!dialog)
            return;
        auto *preview = Named<TImageView>(*dialog, "ieBorderPreview");
        auto *area = Named<TImageView>(*dialog, "ieRemoveBorder");
        EXPECT_TRUE(RunUntil([&] { return !preview->IsEmpty(); }));
        whole = preview->Zoom();
        // A selection of the picture's middle, drawn with the mouse.
        const QPoint middle = area->viewport()->rect().center();
        // An area of 60 by 40 around the middle, drawn in two moves between press and release as a
        // hand would drag it.
        QTest::mousePress(area->viewport(), Qt::LeftButton, {}, middle - QPoint(30, 20));
        QTest::mouseMove(area->viewport(), middle);
        QTest::mouseMove(area->viewport(), middle + QPoint(30, 20));
        QTest::mouseRelease(area->viewport(), Qt::LeftButton, {}, middle + QPoint(30, 20));
        EXPECT_TRUE(RunUntil([&] { return preview->Zoom() > whole * 1.5; }));
        chosen = preview->Zoom();
        // A smaller one, drawn outside the first: the preview comes closer still.
        const QPoint corner = middle - QPoint(60, 45);
        QTest::mousePress(area->viewport(), Qt::LeftButton, {}, corner);
        QTest::mouseMove(area->viewport(), corner + QPoint(10, 7));
        QTest::mouseMove(area->viewport(), corner + QPoint(20, 14));
        QTest::mouseRelease(area->viewport(), Qt::LeftButton, {}, corner + QPoint(20, 14));
        EXPECT_TRUE(RunUntil([&] { return preview->Zoom() > chosen * 1.5; }));
        later = preview->Zoom();
        dialog->reject();
    });
    removeBorders->trigger();
    EXPECT_GT(whole, 0);
    EXPECT_GT(chosen, whole * 1.5);
    EXPECT_GT(later, chosen * 1.5);
}

// The dialog is run twice: cancelled at first, which must leave the order alone but store the
// choice, then opened again to see the choice come back and confirmed to see it carried out.
TEST_F(FramePropertiesWindowTest, SortDialogSortsAndKeepsItsChoiceEvenWhenCancelled)
{
    Open(3);
    Select({0}, 0);
    const QStringList before = window->Session().FrameList().Items();
    RunWithDialog<TdlgSortSlideshow>("actSortSlideshow", [](TdlgSortSlideshow &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Sort Slideshow");
        EXPECT_TRUE(dialog.chkSortAllFiles->isChecked()) << "one frame selected: the whole show";
        EXPECT_FALSE(dialog.chkSortAllFiles->isEnabled());
        // A random order has no reverse, so the box must be closed for it. Moving on to entry 3 is
        // needed before the box is ticked.
        dialog.cmbSortOrder->setCurrentIndex(SortOrderRandom);
        EXPECT_FALSE(dialog.chkReverseSort->isEnabled());
        dialog.cmbSortOrder->setCurrentIndex(3);
        dialog.chkReverseSort->setChecked(true);
        dialog.btnCancel->click();
    });
    EXPECT_EQ(window->Session().FrameList().Items(), before);
    // The stored values are texts, the flags too, and are read directly from the registry so that
    // the check does not rest on the dialog reading back what it wrote.
    TRegistry reg(KEY_READ);
    ASSERT_TRUE(reg.OpenKeyReadOnly(SortingRegistryKey));
    EXPECT_EQ(reg.ReadString("SortOrder"), "3");
    EXPECT_EQ(reg.ReadString("ReverseSort"), "True");
    EXPECT_EQ(reg.ReadString("SortAllFiles"), "True");

    RunWithDialog<TdlgSortSlideshow>("actSortSlideshow", [](TdlgSortSlideshow &dialog) {
        EXPECT_EQ(dialog.cmbSortOrder->currentIndex(), 3) << "the stored choice comes back";
        EXPECT_TRUE(dialog.chkReverseSort->isChecked());
        EXPECT_EQ(dialog.GetSortType(), TSortMethod::Folder);
        dialog.btnOK->click();
    });
    QStringList reversed = before;
    // The expected order is built here without the session: names compared in lower case by the
    // rules of the locale, the greatest first.
    std::sort(reversed.begin(), reversed.end(), [](const QString &a, const QString &b) {
        return QString::localeAwareCompare(a.toLower(), b.toLower()) > 0;
    });
    EXPECT_EQ(window->Session().FrameList().Items(), reversed);
}

// Frame Properties on the frame shown, "Display selection of image" chosen and OK: the preview shows the
// frame as it is now, the bands beside the whole wide picture gone.
TEST_F(FramePropertiesWindowTest, OkOnTheShownFrameShowsItsNewLookInThePreview)
{
    const QString folder = path(QStringLiteral("wide"));
    QDir().mkpath(folder);
    // A picture of 960 by 240 is four times as wide as high, so it cannot fill a view of ordinary
    // shape. The first frame is red so that its pixels can be told from the bands, and the second
    // is blue so that it cannot be taken for the first.
    const QString project =
        SaveProject(QStringLiteral("Wide"), {MakeJpeg(folder, 1, QSize(960, 240), Qt::red),
                                             MakeJpeg(folder, 2, QSize(960, 240), Qt::blue)});
    window = std::make_unique<TfrmMain>(TMainWindowOptions{{project}});
    window->show();
    ASSERT_TRUE(SettleStart(*window));
    TMainSession &session = window->Session();
    // The preview shows a frame's chosen area only where cropping is shown in it.
    session.Settings().FShowCroppingInPreview = true;
    TImageView &view = *Named<TImageView>(*window, "ieImage");
    // The share of the preview that is not the red picture.
    const auto bands = [&] {
        // Looks at what the view shows, not at the file. A missing image counts as 1.0, all bands,
        // so an empty view can never pass for a filled one.
        const QImage shown = view.ShownImage();
        qint64 other = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                other += !(c.red() > 200 && c.green() < 60 && c.blue() < 60);
            }
        return shown.isNull() ? 1.0 : double(other) / double(qint64(shown.width()) * shown.height());
    };
    ASSERT_TRUE(RunUntil([&] { return !view.IsEmpty() && !session.State().FLoadingFrame; }));
    // In a view of 4 by 3, for example, the picture fills a third of the height and the bands make
    // up about 0.67. The check makes sure there are bands to lose before the dialog is opened.
    ASSERT_GT(bands(), 0.3) << "the wide picture stands between bands";
    RunWithDialog<TdlgFrameProperties>("actFrameProperties", [](TdlgFrameProperties &dialog) {
        dialog.pgcFrameProps->setCurrentIndex(FramePropsBorderPage);
        dialog.BorderPage().rdbSelectImageBorder->click();
        dialog.btnOK->click();
    });
    ASSERT_FALSE(IsPanZoomRectEmpty(session.FrameRecords().GetDisplayRect(session.GetFrameFilename(0))));
    // Saving makes the preview load the frame again, so both the end of loading and the new look
    // are waited for. The 0.05 leaves room for a few pixels at the edges that are not clearly red.
    EXPECT_TRUE(RunUntil([&] { return !session.State().FLoadingFrame && bands() < 0.05; }))
        << "the preview still shows the whole picture: " << bands();
}

// Sorting moves the frame shown: its header names its new place.
TEST_F(FramePropertiesWindowTest, AfterSortingTheHeaderNamesTheShownFramesNewPlace)
{
    Open(3);
    TMainSession &session = window->Session();
    // The frame is chosen through the session and shown by the window, not through Select, because
    // the header must name it before the sort.
    session.SelectFrame(0);
    window->ShowCurrentFrame(true, false);
    ASSERT_TRUE(RunUntil([&] { return !session.State().FLoadingFrame; }));
    auto *header = Named<QLabel>(*window, "lblCurrentFrame");
    const QString name = QFileInfo(session.GetFrameFilename(0)).fileName();
    ASSERT_EQ(header->text(), QStringLiteral("Frame 1: ") + name);
    RunWithDialog<TdlgSortSlideshow>("actSortSlideshow", [](TdlgSortSlideshow &dialog) {
        dialog.cmbSortOrder->setCurrentIndex(3);
        dialog.chkReverseSort->setChecked(true);
        dialog.btnOK->click();
    });
    // The reversed order must take the first of three frames to the last place, index 2. The
    // header can be expected to say "Frame 3" only if that has happened.
    ASSERT_EQ(QFileInfo(session.GetFrameFilename(2)).fileName(), name);
    EXPECT_EQ(session.GetCurrentFrameIndex(), 2);
    EXPECT_TRUE(RunUntil([&] { return header->text() == QStringLiteral("Frame 3: ") + name; }))
        << header->text().toStdString();
}

// Adding runs inside one call that blocks the test, so the progress window is watched by a timer
// that fires while the add handles events. Six photos leave some to be skipped when Cancel is
// pressed after the second.
TEST_F(FramePropertiesWindowTest, ALongAddShowsTheProgressWindowAndCancelStopsBetweenFiles)
{
    Open(1);
    Select({0}, 0);
    const TSettingsScope settings;
    AppSettings().SourceFileCopying.Images = true; // every photo is copied into the work folder first
    window->Session().Settings().FShowDlgProgress = true;
    const QString folder = path("more");
    QDir().mkpath(folder);
    QStringList photos;
    for (int n = 1; n <= 6; ++n)
        photos << MakeJpeg(folder, n, QSize(320, 240));
    QStringList texts;
    TScopedMessageHandler answers([&texts](const TMessageRequest &request) {
        texts << request.Text;
        return mrYes;
    });
    // Once the progress window shows, its Cancel is pressed (after the second file).
    bool cancelled = false;
    // The bar's value when the window is first seen. A 0 proves that it was there before any file
    // was done; -1 would mean that it never came.
    int shownAt = -1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *progress = qobject_cast<TdlgProgress *>(w);
            if (!progress || !progress->isVisible() || cancelled)
                continue;
            if (shownAt < 0)
                shownAt = progress->pbrProgress->value();
            if (progress->pbrProgress->value() >= 2) {
                // Set before the click, because the question that follows may let the timer fire
                // again while the click is still being handled.
                cancelled = true;
                EXPECT_TRUE(progress->AfterStartCancel->isVisible());
                progress->AfterStartCancel->click();
            }
        }
    });
    poll.start(0);
    window->AddFiles().AddFilesToProject(photos, false, false);
    poll.stop();
    EXPECT_EQ(shownAt, 0) << "the window shows from the first file";
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(texts.count(CancelProcessingQuestion), 1) << texts.join('|').toStdString();
    TMainSession &session = window->Session();
    // The frame the show began with is not counted. At least the two files done before Cancel must
    // be there, but not all six.
    const int added = session.GetFrameCount() - 1;
    EXPECT_GE(added, 2);
    EXPECT_LT(added, 6) << "the add stopped";
    // Nothing half-added: every copy in the work folder is a frame of the show.
    const QString work = session.Files().GetWorkFolder(false);
    for (const QFileInfo &copy : QDir(work).entryInfoList({"*.jpg"}, QDir::Files))
        EXPECT_GE(session.IndexOfFrame(copy.absoluteFilePath()), 0) << copy.fileName().toStdString();
    bool windowLeft = false;
    // Looks for the window itself and not for its being visible, so one that was merely hidden
    // counts as left over.
    for (QWidget *w : QApplication::topLevelWidgets())
        windowLeft = windowLeft || qobject_cast<TdlgProgress *>(w) != nullptr;
    EXPECT_FALSE(windowLeft) << "the window goes when the work ends";
}

TEST_F(FramePropertiesWindowTest, APhotoPagesTurnedPhotoShowsTurnedInFrameProperties)
{
    InstallPageServices(); // as the program does at start
    // A photo with text whose preview picture was written before the photo was turned.
    const QString photo = MakeJpeg(tempDir.path(), 1, QSize(320, 240), QColor(200, 40, 40));
    const QString page = path("text.kvg");
    // The page names the same photo as its source and as its background. Paths are written as
    // UTF-8.
    writeAll(page, "[PageInfo]\r\nItems=0\r\nPageDesignWidth=320\r\nPageDesignHeight=240\r\n[Page_Style]\r\n"
                   "SourceFile=" +
                       photo.toUtf8() + "\r\nBackgroundFile=" + photo.toUtf8() +
                       "\r\nShowTexture=True\r\nTextureDrawMethod=2\r\n");
    // Green is far from the photo's reddish colour, so the middle pixel tells later which of the
    // two pictures is shown.
    QImage stale(320, 240, QImage::Format_RGB32);
    stale.fill(Qt::green);
    ASSERT_TRUE(stale.save(GetPagePreviewFileName(page)));
    window = std::make_unique<TfrmMain>(TMainWindowOptions{{SaveProject("Trip", {page})}});
    window->show();
    ASSERT_TRUE(SettleStart(*window));
    ASSERT_EQ(window->Session().GetFrameCount(), 1);
    Select({0}, 0);
    QAction *rotate = Named<QAction>(*window, "actRotateRight");
    ASSERT_TRUE(RunUntil([&] { return rotate->isEnabled(); }));
    rotate->trigger();
    // The file itself must have been turned, its 320 by 240 now 240 by 320. Without that the
    // checks on the dialog would mean nothing.
    ASSERT_EQ(QImage(photo).size(), QSize(240, 320)) << "the photo was not turned";
    EXPECT_FALSE(QFileInfo::exists(GetPagePreviewFileName(page))) << "the stale preview is kept";
    RunWithDialog<TdlgFrameProperties>("actFrameProperties", [&](TdlgFrameProperties &dialog) {
        const QImage shown = dialog.GeneralPage().ieMainPreview->Image();
        ASSERT_FALSE(shown.isNull());
        EXPECT_GT(shown.height(), shown.width()) << "the frame shows the photo unturned";
        // The photo's green part is about 40 and the old preview's is 255, so the limit of 150
        // lies well between them whatever JPEG does to the colours.
        const QRgb middle = shown.pixel(shown.width() / 2, shown.height() / 2);
        EXPECT_LT(qGreen(middle), 150) << "the stale preview is shown";
        dialog.btnCancel->click();
    });
}

// Covers two kinds of loss at once: a page that is there but whose photo is gone, and a frame
// whose own file is gone. One chosen folder must bring back both.
TEST_F(FramePropertiesWindowTest, MissingFilesFindsAPagePhotoAndAFrameInTheChosenFolder)
{
    // The check runs from the menu here, not after the load (the window reads this when it starts).
    WriteSetting(QStringLiteral("AlwaysShowMissingFilesDlg"), QStringLiteral("False"));
    const QString pictures = path("pics");
    QDir().mkpath(pictures);
    const QString here = MakeJpeg(pictures, 1, QSize(320, 240));
    const QString page = path("pics/page.kvg");
    writeAll(page, "[PageInfo]\r\nItems=0\r\n[Page_Style]\r\nSourceFile=" + path("gone/beach.jpg").toUtf8() +
                       "\r\n");
    const QString lost = path("gone/lost.jpg");
    const QString found = path("found");
    QDir().mkpath(found);
    // Files are made under their usual numbered names and then renamed to the names that are
    // missing, so that a search by file name in this folder can find them.
    const QString beach = MakeJpeg(found, 2, QSize(320, 240));
    QFile::rename(beach, found + "/beach.jpg");
    const QString lostNow = MakeJpeg(found, 3, QSize(320, 240));
    QFile::rename(lostNow, found + "/lost.jpg");
    window = std::make_unique<TfrmMain>(TMainWindowOptions{{SaveProject("Trip", {here, page, lost})}});
    window->show();
    ASSERT_TRUE(SettleStart(*window));
    TMainSession &session = window->Session();
    ASSERT_EQ(session.GetFrameCount(), 3);
    // Emptied so that the step named below can have come from the missing files dialog alone.
    session.Undo().Clear(true);
    RunWithDialog<TdlgMissingFiles>("actCheckProjectFiles", [&](TdlgMissingFiles &dialog) {
        EXPECT_EQ(dialog.lblHeading1->text(), "2 of your project's files cannot be found!");
        ASSERT_EQ(dialog.lbxMissingFiles->count(), 2);
        QStringList items;
        for (int i = 0; i < 2; ++i)
            items << dialog.lbxMissingFiles->item(i)->data(Qt::UserRole).toString();
        // A row's data is the mark "I", the missing path, "#" and the file that uses it. For the
        // photo that is the page; for a missing frame it is the frame's own path again.
        EXPECT_TRUE(items.contains("I" + path("gone/beach.jpg") + "#" + page))
            << items.join('|').toStdString();
        EXPECT_TRUE(items.contains("I" + lost + "#" + lost));
        // Takes the place of the folder chooser, which would wait for a user.
        dialog.BrowseForFolder = [&found] { return found; };
        dialog.btnRelocate->click(); // also the unselected ones; nothing is left, so it closes
        if (dialog.isVisible()) {
            ADD_FAILURE() << "still open: " << dialog.lblHeading1->text().toStdString();
            dialog.reject();
        }
    });
    // The found photo is written into the page file, while the page keeps its own place in the
    // show. The missing frame, by contrast, gets a new path in the show itself.
    EXPECT_EQ(GetPageSourceFile(page, false), found + "/beach.jpg");
    EXPECT_EQ(session.GetFrameFilename(2), found + "/lost.jpg");
    EXPECT_EQ(session.GetFrameFilename(1), page);
    EXPECT_EQ(session.Undo().UndoDescription(), "Locate Missing Files");
    const QString report = QString::fromUtf8(readAll(GetLogFileName(AppSettings().LoggingSettings, 4)));
    // The report of the last check: everything found.
    EXPECT_TRUE(report.contains(found + "/beach.jpg = Found")) << report.toStdString();
    EXPECT_TRUE(report.contains("Failures: 0")) << report.toStdString();
}

// The missing files list has rows of a fixed height, each the file's path after its kind's mark; the
// report dates the check to the second.
TEST_F(FramePropertiesWindowTest, MissingFilesRowsAreFixedAndTheReportDatesTheCheckToTheSecond)
{
    WriteSetting(QStringLiteral("AlwaysShowMissingFilesDlg"), QStringLiteral("False"));
    const QString pictures = path("pics");
    QDir().mkpath(pictures);
    const QString here = MakeJpeg(pictures, 1, QSize(320, 240));
    const QString lost = path("gone/lost.jpg");
    window = std::make_unique<TfrmMain>(TMainWindowOptions{{SaveProject("Trip", {here, lost})}});
    window->show();
    ASSERT_TRUE(SettleStart(*window));
    // The times before and after the check are kept, as the second in which the report is dated
    // cannot be known exactly.
    const QDateTime before = QDateTime::currentDateTime();
    RunWithDialog<TdlgMissingFiles>("actCheckProjectFiles", [&](TdlgMissingFiles &dialog) {
        ASSERT_EQ(dialog.lbxMissingFiles->count(), 1);
        EXPECT_NE(dynamic_cast<TOwnerDrawDelegate *>(dialog.lbxMissingFiles->itemDelegate()), nullptr);
        // The height is given for the screen's scale, so the expected 18 is scaled the same way.
        EXPECT_EQ(dialog.lbxMissingFiles->visualItemRect(dialog.lbxMissingFiles->item(0)).height(),
                  ScaleToScreenDPI(18));
        dialog.btnClose->click();
    });
    const QDateTime after = QDateTime::currentDateTime();
    const QString report = QString::fromUtf8(readAll(GetLogFileName(AppSettings().LoggingSettings, 4)));
    const QStringList lines = report.split(QStringLiteral("\r\n"));
    const auto date = std::find_if(lines.begin(), lines.end(),
                                   [](const QString &line) { return line.startsWith("Date: "); });
    // The iterator is read below, so a report without a date line has to end the test here.
    ASSERT_NE(date, lines.end()) << report.toStdString();
    // The system's short date and long time, for one of the seconds the check may have taken.
    bool matched = false;
    // Tries each second from one before to one after. The margin is needed because the steps keep
    // the milliseconds: from 10:00:05.9 to 10:00:06.1 a plain walk would stop after second 5,
    // while with it 10:00:06.9 is tried too and second 6 is covered.
    for (QDateTime at = before.addSecs(-1); at <= after.addSecs(1) && !matched; at = at.addSecs(1))
        matched = *date == "Date: " + QLocale().toString(at.date(), QLocale::ShortFormat) + " " +
                               QLocale().toString(at.time(), QLocale::LongFormat);
    EXPECT_TRUE(matched) << date->toStdString();
}

} // namespace
} // namespace vtl::test
