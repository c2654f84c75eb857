// The add-images dialog over a folder the test makes: what it lists, the filters, "Add All" and
// "Add Selected", and the settings it keeps.
#include "DialogTestSupport.h"
#include "GridPictures.h"

#include "dialogs/AddImagesDialog.h"
#include "model/Globals.h"
#include "model/ProjectCaches.h"
#include "platform/Dialogs.h"
#include "render/IEFunctions.h"
#include "utility/ShellIcons.h"
#include "utility/SystemRoutine.h"
#include "utility/widgets/ShellTree.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <atomic>
#include <exiv2/exiv2.hpp>
#include <memory>
#include <string>

namespace vtl::test {
namespace {

class AddImagesDialogTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        FFilter = AppSettings().AddImagesFileDisplay;
        FSort = AppSettings().CurrentSortMethod;
        FReverse = AppSettings().CurrentSortReverse;
        FSettings = AppSettings().AddImagesDialogSettings;
        FThumbMode = AppSettings().AddImagesThumbMode;
        AppSettings().AddImagesFileDisplay = 3;
        AppSettings().CurrentSortMethod = 1;
        AppSettings().CurrentSortReverse = false;
        folder = path(QStringLiteral("photos"));
        QDir().mkpath(folder);
        for (const char *name :
             {"img10.jpg", "img2.jpg", "img1.jpg", "Title.kvg", "clip.mp4", "notes.txt", "Title_Preview.jpg"})
            writeAll(folder + QLatin1Char('/') + QLatin1String(name), "x");
    }
    void TearDown() override
    {
        AppSettings().AddImagesFileDisplay = FFilter;
        AppSettings().CurrentSortMethod = FSort;
        AppSettings().CurrentSortReverse = FReverse;
        AppSettings().AddImagesDialogSettings = FSettings;
        AppSettings().AddImagesThumbMode = FThumbMode;
    }
    QStringList Names(const TAddImagesDialog &dialog) const
    {
        QStringList names;
        for (int i = 0; i < dialog.FileCount(); ++i)
            names << QFileInfo(dialog.GetFile(i)).fileName();
        return names;
    }
    // The dialog's listing (and sort) arrived: it reads folders on a worker.
    static bool Settled(const TAddImagesDialog &dialog)
    {
        return QTest::qWaitFor([&] { return !dialog.Busy(); }, ConditionWaitMs);
    }
    // Runs the dialog over the folder; action works on it once it lists the folder.
    int Run(TAddImagesDialog &dialog, const std::function<void(TAddImagesDialog &)> &action)
    {
        QTimer::singleShot(0, &dialog, [&] {
            EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.Folder() == folder; }, ConditionWaitMs));
            EXPECT_TRUE(Settled(dialog));
            action(dialog);
        });
        return dialog.exec();
    }

    QString folder;
    int FFilter = 3;
    int FSort = 1;
    bool FReverse = false;
    TAddImagesDialogSettings FSettings;
    int FThumbMode = 2;
};

TEST_F(AddImagesDialogTest, AddAllReturnsTheListedPicturesInNaturalOrder)
{
    TAddImagesHooks hooks;
    hooks.DefaultFolder = folder;
    TAddImagesDialog dialog(nullptr, hooks);
    const int result = Run(dialog, [](TAddImagesDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Select Photos and Videos"));
        EXPECT_TRUE(d.lblSelStatus->text().endsWith(QStringLiteral("contains 5 files")));
        QTest::mouseClick(d.btnAddAll, Qt::LeftButton);
    });
    EXPECT_EQ(result, TAddImagesDialog::mrAddAll);
    // Pages and videos are listed with the photos; the page previews and other files are not.
    EXPECT_EQ(Names(dialog), QStringList({"clip.mp4", "img1.jpg", "img2.jpg", "img10.jpg", "Title.kvg"}));
    EXPECT_EQ(dialog.GetFile(99), QString());
}

// Escape on a menu of the dialog closes the menu on its press; its release, which the dialog then
// gets, leaves the dialog and its ticked files alone. Escape pressed and let go in the dialog closes it.
TEST_F(AddImagesDialogTest, EscapeThatClosesAMenuLeavesTheDialogOpen)
{
    TAddImagesHooks hooks;
    hooks.DefaultFolder = folder;
    TAddImagesDialog dialog(nullptr, hooks);
    bool stayed = false;
    const int result = Run(dialog, [&](TAddImagesDialog &d) {
        d.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d, ConditionWaitMs));
        d.DirThumbGrid->setFocus();
        QTest::mouseClick(d.btnFileDisplay, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.popGrid->isVisible(); }, ConditionWaitMs));
        QTest::keyPress(d.popGrid, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !d.popGrid->isVisible(); }, ConditionWaitMs));
        QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : &d;
        QTest::keyRelease(focused, Qt::Key_Escape);
        QApplication::processEvents();
        stayed = d.isVisible();
        if (!stayed)
            return;
        // A whole Escape in the dialog closes it.
        focused = QApplication::focusWidget() ? QApplication::focusWidget() : &d;
        QTest::keyClick(focused, Qt::Key_Escape);
        QApplication::processEvents();
        if (d.isVisible())
            d.reject();
    });
    EXPECT_TRUE(stayed) << "the release of the menu's Escape closed the dialog";
    EXPECT_EQ(result, mrCancel);
}

TEST_F(AddImagesDialogTest, DoubleClickChecksSizesShowAndPagesHaveTheirPreview)
{
    const QString real = path(QStringLiteral("real"));
    QDir().mkpath(real);
    ASSERT_TRUE(Picture(64, 48).save(real + QStringLiteral("/a.png")));
    QImage red(32, 24, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(real + QStringLiteral("/Page_Preview.jpg")));
    writeAll(real + QStringLiteral("/Page.kvg"), "x");
    folder = real;
    AppSettings().AddImagesDialogSettings.WindowSize = {0, 0};
    TAddImagesHooks hooks;
    hooks.DefaultFolder = folder;
    TAddImagesDialog dialog(nullptr, hooks);
    const int result = Run(dialog, [&](TAddImagesDialog &d) {
        // No size kept yet: it opens at a size with room for thumbnails.
        EXPECT_EQ(d.size(), TAddImagesDialog::DefaultWindowSize());
        EXPECT_GE(d.width(), 600);
        TQThumbnailGrid &grid = *d.DirThumbGrid;
        QString dimensions;
        grid.OnGetDimensions(real + QStringLiteral("/a.png"), 0, dimensions);
        EXPECT_EQ(dimensions, "64 x 48");
        grid.OnGetDimensions(real + QStringLiteral("/Page.kvg"), 0, dimensions);
        EXPECT_EQ(dimensions, QString());
        QImage thumb;
        QString page = real + QStringLiteral("/Page.kvg");
        bool handled = false;
        grid.OnLoadImage(thumb, page, handled);
        EXPECT_TRUE(handled);
        ASSERT_FALSE(thumb.isNull());
        EXPECT_GT(qRed(thumb.pixel(5, 5)), 200);
        EXPECT_TRUE(grid.Options.AutoAdjustOrientation);

        // A double click on the first file checks it.
        ASSERT_EQ(d.FileCount(), 2);
        QPoint at(-1, -1);
        for (int y = 2; y < grid.viewport()->height() && at.x() < 0; y += 4)
            for (int x = 2; x < grid.viewport()->width() && at.x() < 0; x += 4)
                if (grid.GetItemAtPos(x, y, true, true) == 0)
                    at = QPoint(x + 10, y + 10);
        ASSERT_GE(at.x(), 0);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_TRUE(d.IsChecked(0));
        EXPECT_FALSE(d.IsChecked(1));
        EXPECT_EQ(d.lblSelStatus->text(), "1 file selected");
        d.btnCancel->click();
    });
    EXPECT_EQ(result, mrCancel);
}

// A kept window size is applied as kept when it fits the screen; a larger one (kept on a bigger screen)
// shrinks into the work area, centred there; one below 100 pixels gives the first-use size.
TEST_F(AddImagesDialogTest, AKeptSizeIsFittedIntoTheScreensWorkArea)
{
    const QRect area = GetWorkArea();
    ASSERT_TRUE(area.isValid());
    // A window as large as the whole work area is placed by the platform, which keeps its frame on the
    // screen; the others are centred.
    // A side too long for the screen is fitted with the window's frame: the frame is as long as the
    // work area. A side that fits keeps the kept length inside the frame.
    struct Case
    {
        TPoint Kept;
        QSize Expected;
        bool Centred;
        bool FitWidth;
        bool FitHeight;
    };
    const Case cases[] = {
        {{700, 500}, QSize(700, 500), true, false, false},
        {{area.width() + 900, area.height() + 700}, area.size(), false, true, true},
        {{area.width() + 900, 400}, QSize(area.width(), 400), true, true, false},
        {{50, 50}, TAddImagesDialog::DefaultWindowSize(), true, false, false},
    };
    for (const Case &c : cases) {
        AppSettings().AddImagesDialogSettings.WindowSize = c.Kept;
        TAddImagesHooks hooks;
        hooks.DefaultFolder = folder;
        TAddImagesDialog dialog(nullptr, hooks);
        QRect shown;
        QRect frame;
        Run(dialog, [&](TAddImagesDialog &d) {
            shown = d.geometry();
            frame = d.frameGeometry();
            d.btnCancel->click();
        });
        const std::string trace =
            QStringLiteral("kept %1 x %2, shown %3,%4 %5 x %6 (frame %7 x %8) in %9,%10 %11 x %12")
                .arg(c.Kept.X)
                .arg(c.Kept.Y)
                .arg(shown.x())
                .arg(shown.y())
                .arg(shown.width())
                .arg(shown.height())
                .arg(frame.width())
                .arg(frame.height())
                .arg(area.x())
                .arg(area.y())
                .arg(area.width())
                .arg(area.height())
                .toStdString();
        EXPECT_EQ(c.FitWidth ? frame.width() : shown.width(), c.Expected.width()) << trace;
        EXPECT_EQ(c.FitHeight ? frame.height() : shown.height(), c.Expected.height()) << trace;
        EXPECT_TRUE(area.contains(frame)) << trace;
        if (c.Centred) {
            EXPECT_LE((frame.center() - area.center()).manhattanLength(), 2) << trace;
        }
    }
}

TEST_F(AddImagesDialogTest, FiltersListPhotosWithPagesOrVideosOnly)
{
    TAddImagesHooks hooks;
    hooks.DefaultFolder = folder;
    TAddImagesDialog dialog(nullptr, hooks);
    Run(dialog, [this](TAddImagesDialog &d) {
        d.rdbVideosOnly->trigger();
        ASSERT_TRUE(Settled(d));
        EXPECT_EQ(Names(d), QStringList({"clip.mp4"}));
        EXPECT_EQ(d.lblFileTypes->text(), QStringLiteral("(Videos Only)   "));
        EXPECT_TRUE(d.lblFileTypes->font().bold());
        EXPECT_TRUE(d.lblSelStatus->text().endsWith(QStringLiteral("contains 1 video file")));
        d.rdbImagesOnly->trigger();
        ASSERT_TRUE(Settled(d));
        EXPECT_EQ(Names(d), QStringList({"img1.jpg", "img2.jpg", "img10.jpg", "Title.kvg"}));
        EXPECT_FALSE(d.lblFileTypes->font().bold());
        QTest::mouseClick(d.btnCancel, Qt::LeftButton);
    });
    EXPECT_EQ(AppSettings().AddImagesFileDisplay, 1);
}

// A click on the file-type label opens the file menu below it, as "File" does: no check or preview items.
TEST_F(AddImagesDialogTest, FileTypeLabelOpensTheFileMenu)
{
    AppSettings().AddImagesFileDisplay = 1;
    TAddImagesHooks hooks;
    hooks.DefaultFolder = folder;
    TAddImagesDialog dialog(nullptr, hooks);
    Run(dialog, [](TAddImagesDialog &d) {
        ASSERT_TRUE(d.lblFileTypes->isVisible());
        QTest::mouseClick(d.lblFileTypes, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.popGrid->isVisible(); }, ConditionWaitMs));
        // At the label's left edge (below it where the screen has room).
        EXPECT_EQ(d.popGrid->pos().x(), d.lblFileTypes->mapToGlobal(QPoint(0, 0)).x());
        EXPECT_FALSE(d.tbiCheckSelected->isVisible());
        EXPECT_FALSE(d.tbiPreview->isVisible());
        EXPECT_TRUE(d.rdbImagesOnly->isVisible());
        EXPECT_TRUE(d.rdbImagesOnly->isChecked());
        d.popGrid->hide();
        d.btnCancel->click();
    });
}

// The grid's hint names the file under the mouse and follows it; files without a thumbnail and the
// details view have the desktop's file icons to show.
TEST_F(AddImagesDialogTest, HintFollowsTheFileUnderTheMouseAndIconsAreAtHand)
{
    TAddImagesHooks hooks;
    hooks.DefaultFolder = folder;
    TAddImagesDialog dialog(nullptr, hooks);
    Run(dialog, [](TAddImagesDialog &d) {
        EXPECT_NE(d.DirThumbGrid->AttachedIconList(), nullptr);
        EXPECT_EQ(d.DirThumbGrid->Layout().Settings.CellSpacing, 3);
        QWidget *viewport = d.DirThumbGrid->viewport();
        const auto over = [&](int item) {
            int col = 0;
            int row = 0;
            d.DirThumbGrid->Layout().CellOfItem(item, col, row);
            const QPointF at = d.DirThumbGrid->Layout().CellRect(col, row).center();
            QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
            return viewport->toolTip();
        };
        ASSERT_GE(d.FileCount(), 2);
        EXPECT_EQ(over(0), d.GetFile(0));
        EXPECT_EQ(over(1), d.GetFile(1));
        const QPointF outside(viewport->width() - 2, viewport->height() - 2);
        QMouseEvent away(QEvent::MouseMove, outside, viewport->mapToGlobal(outside), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &away);
        EXPECT_EQ(viewport->toolTip(), QString());
        d.btnCancel->click();
    });
}

TEST_F(AddImagesDialogTest, AddSelectedAsksAboutHighlightedFilesWhenNoneIsChecked)
{
    QStringList asked;
    int answer = mrNo;
    TScopedMessageHandler messages([&](const TMessageRequest &r) {
        asked << r.Text;
        return answer;
    });
    TAddImagesHooks hooks;
    hooks.DefaultFolder = folder;
    TAddImagesDialog dialog(nullptr, hooks);
    const int result = Run(dialog, [&](TAddImagesDialog &d) {
        d.btnAddClick(); // nothing checked, nothing highlighted
        EXPECT_TRUE(d.isVisible());
        d.DirThumbGrid->SetItemSelected(1, true);
        d.DirThumbGrid->SetItemSelected(2, true);
        d.btnAddClick(); // answered No: stays open
        EXPECT_TRUE(d.isVisible());
        answer = mrYes;
        d.btnAddClick();
    });
    EXPECT_EQ(result, mrOk);
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked.at(0), QStringLiteral("You have not checked any photos to add to your slideshow."));
    EXPECT_EQ(asked.at(1), QStringLiteral("You have not checked any photos to add to your slideshow.\r\n\r\n"
                                          "Do you want to add the 2 highlighted files?"));
    EXPECT_FALSE(dialog.IsChecked(0));
    EXPECT_TRUE(dialog.IsChecked(1));
    EXPECT_TRUE(dialog.IsChecked(2));
}

TEST_F(AddImagesDialogTest, InsertPositionNeedsFramesAndIsKept)
{
    AppSettings().AddImagesDialogSettings.AtCurrentPosition = true;
    TAddImagesHooks hooks;
    hooks.DefaultFolder = folder;
    hooks.ProjectHasFrames = false;
    TAddImagesDialog dialog(nullptr, hooks);
    Run(dialog, [](TAddImagesDialog &d) {
        EXPECT_FALSE(d.cmbInsertPosition->isEnabled());
        EXPECT_TRUE(d.GetInsertAtCurrent());
        d.SetInsertAtCurrent(false);
        QTest::mouseClick(d.btnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(AppSettings().AddImagesDialogSettings.AtCurrentPosition);
}

// The red part of a rendered cell.
QRect RedArea(const QImage &cell)
{
    QRect area;
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x) {
            const QRgb p = cell.pixel(x, y);
            if (qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90)
                area |= QRect(x, y, 1, 1);
        }
    return area;
}

// The dialog's grid shows thumbnails as the main window's grid does: its thumbnail size and style, and
// its disk cache, so a folder shown before comes from the cached thumbnails.
TEST_F(AddImagesDialogTest, TheGridTakesTheMainGridsSettingsAndDiskCache)
{
    const QString photos = path(QStringLiteral("cached"));
    QDir().mkpath(photos);
    for (int i = 1; i <= 3; ++i)
        MakeJpeg(photos, i, QSize(400, 300), QColor(200, 30, 30));
    folder = photos;
    const QString cache = path(QStringLiteral("cache"));
    TThumbnailItemList frames;
    TQThumbnailGrid main;
    main.SetAttachedFileControl(&frames);
    main.DiskCache().SetDirectory(cache);
    main.DiskCache().Settings.MaxCount = 200;
    main.Layout().Settings.ThumbnailWidth = 150;
    main.Layout().Settings.ThumbnailHeight = 110;
    main.Options.ThumbnailStyle = _tsWindowsModern;
    main.Options.HideFileExtensions = false;
    TQShellIcons icons;
    main.SetAttachedIconList(&icons);
    TAddImagesHooks hooks;
    hooks.DefaultFolder = folder;
    hooks.SettingsGrid = &main;
    const auto cacheFiles = [&cache] { return QDir(cache).entryList({QStringLiteral("~x*")}, QDir::Files); };
    const auto showAll = [](TAddImagesDialog &d, const QColor &colour, const QString &grab) {
        TQThumbnailGrid &grid = *d.DirThumbGrid;
        ASSERT_EQ(d.FileCount(), 3);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                grid.viewport()->repaint();
                return !grid.Loading() && Near(PictureColour(grid, 0), colour) &&
                       Near(PictureColour(grid, 1), colour) && Near(PictureColour(grid, 2), colour);
            },
            ConditionWaitMs))
            << PictureColour(grid, 0).name().toStdString();
        GrabTo(d, grab);
    };
    {
        TAddImagesDialog dialog(nullptr, hooks);
        Run(dialog, [&](TAddImagesDialog &d) {
            TQThumbnailGrid &grid = *d.DirThumbGrid;
            EXPECT_EQ(grid.Layout().Settings.ThumbnailWidth, 150);
            EXPECT_EQ(grid.Layout().Settings.ThumbnailHeight, 110);
            EXPECT_EQ(grid.Options.ThumbnailStyle, _tsWindowsModern);
            EXPECT_FALSE(grid.Options.HideFileExtensions);
            EXPECT_EQ(grid.DiskCache().Directory(), main.DiskCache().Directory());
            EXPECT_EQ(grid.DiskCache().Settings.MaxCount, 200);
            EXPECT_EQ(grid.AttachedIconList(), &icons) << "the main grid's icons";
            showAll(d, QColor(200, 30, 30), QStringLiteral("add-images-made.png"));
            EXPECT_TRUE(QTest::qWaitFor([&] { return cacheFiles().size() == 3; }, ConditionWaitMs))
                << cacheFiles().join(u' ').toStdString();
            d.btnCancel->click();
        });
    }
    // The cached thumbnails are what a second showing draws: painted over, they show green.
    const QStringList files = cacheFiles();
    ASSERT_EQ(files.size(), 3);
    for (const QString &name : files) {
        QImage thumb;
        ASSERT_TRUE(thumb.load(cache + u'/' + name, "JPEG")) << name.toStdString();
        thumb.fill(QColor(30, 180, 30));
        ASSERT_TRUE(thumb.save(cache + u'/' + name, "JPEG", 95));
    }
    TAddImagesDialog again(nullptr, hooks);
    Run(again, [&](TAddImagesDialog &d) {
        showAll(d, QColor(30, 180, 30), QStringLiteral("add-images-cached.png"));
        d.btnCancel->click();
    });
}

// A camera photo stored on its side with its orientation tag shows upright; so does a photo turned
// upright before whose tag was left behind: it is not turned a second time.
TEST_F(AddImagesDialogTest, PhotosShowUprightWhateverTheirTagSaysOfAnEarlierTurn)
{
    const QString turned = path(QStringLiteral("turned"));
    QDir().mkpath(turned);
    const std::pair<const char *, QSize> photos[] = {{"camera.jpg", {96, 48}}, {"upright.jpg", {48, 96}}};
    for (const auto &[name, size] : photos) {
        QImage red(size, QImage::Format_RGB32);
        red.fill(Qt::red);
        const QString file = turned + QLatin1Char('/') + QLatin1String(name);
        ASSERT_TRUE(red.save(file, "JPEG", 95));
        ASSERT_TRUE(TIEFunctions().SetJPEGOrientation(file, 6));
    }
    folder = turned;
    TAddImagesHooks hooks;
    hooks.DefaultFolder = folder;
    TAddImagesDialog dialog(nullptr, hooks);
    const int result = Run(dialog, [&](TAddImagesDialog &d) {
        TQThumbnailGrid &grid = *d.DirThumbGrid;
        ASSERT_EQ(d.FileCount(), 2);
        for (int item = 0; item < 2; ++item) {
            SCOPED_TRACE(item);
            int col = 0;
            int row = 0;
            grid.Layout().CellOfItem(item, col, row);
            QRect red;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    red = RedArea(grid.RenderCell(col, row));
                    return red.width() > 4 && red.height() > 4;
                },
                ConditionWaitMs));
            EXPECT_GT(red.height(), red.width() * 3 / 2) << red.width() << " x " << red.height();
        }
        d.btnCancel->click();
    });
    EXPECT_EQ(result, mrCancel);
}

// A camera photo on its side shows upright in every folder: also its byte-identical copy among the
// project's frames, whose unturned thumbnail the main window's grid (which never turns pictures) left in
// the disk cache the dialog shares.
TEST_F(AddImagesDialogTest, TheSamePhotoShowsUprightInEveryFolder)
{
    const QString project = path(QStringLiteral("project"));
    const QString elsewhere = path(QStringLiteral("elsewhere"));
    QDir().mkpath(project);
    QDir().mkpath(elsewhere);
    QImage red(96, 48, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString framed = project + QStringLiteral("/camera.jpg");
    ASSERT_TRUE(red.save(framed, "JPEG", 95));
    ASSERT_TRUE(TIEFunctions().SetJPEGOrientation(framed, 6));
    ASSERT_TRUE(QFile::copy(framed, elsewhere + QStringLiteral("/camera.jpg")));

    // The main window's grid shows the frame as it is stored and caches that thumbnail.
    TThumbnailItemList frames;
    frames.SetItems({framed});
    TQThumbnailGrid main;
    main.DiskCache().SetDirectory(path(QStringLiteral("cache")));
    main.DiskCache().Settings.MaxCount = 200;
    main.resize(800, 600);
    main.SetAttachedFileControl(&frames);
    main.show();
    main.EndUpdate();
    main.UpdateGrid({.Repaint = true});
    ASSERT_FALSE(main.Options.AutoAdjustOrientation);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QRect area = RedArea(main.RenderCell(0, 0));
            return !main.Loading() && area.width() > area.height() * 3 / 2;
        },
        ConditionWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return main.DiskCache().Count() == 1; }, ConditionWaitMs));
    ASSERT_TRUE(main.DiskCache().WriteIndex());
    main.hide();

    TAddImagesHooks hooks;
    hooks.DefaultFolder = project;
    hooks.SettingsGrid = &main;
    TAddImagesDialog dialog(nullptr, hooks);
    QTimer::singleShot(0, &dialog, [&] {
        for (const QString &shown : {project, elsewhere}) {
            SCOPED_TRACE(shown.toStdString());
            if (dialog.Folder() != shown)
                dialog.dirtree->SetPath(shown);
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Folder() == shown; }, ConditionWaitMs));
            ASSERT_TRUE(Settled(dialog));
            ASSERT_EQ(dialog.FileCount(), 1);
            TQThumbnailGrid &grid = *dialog.DirThumbGrid;
            QRect area;
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    area = RedArea(grid.RenderCell(0, 0));
                    return !grid.Loading() && area.width() > 4 && area.height() > 4;
                },
                ConditionWaitMs));
            EXPECT_GT(area.height(), area.width() * 3 / 2) << area.width() << " x " << area.height();
        }
        dialog.btnCancel->click();
    });
    EXPECT_EQ(dialog.exec(), mrCancel);
}

// The status line never moves the panels: a folder whose name fills the status strip leaves the tree
// and the grid where they were; the line shows the short form beside the strip's buttons, the whole
// text in its tooltip.
TEST_F(AddImagesDialogTest, ALongStatusTextLeavesTheLayoutAlone)
{
    TAddImagesHooks hooks;
    hooks.DefaultFolder = folder;
    TAddImagesDialog dialog(nullptr, hooks);
    const int result = Run(dialog, [&](TAddImagesDialog &d) {
        QApplication::processEvents();
        const auto placeOf = [&d](QWidget *w) { return QRect(w->mapTo(&d, QPoint(0, 0)), w->size()); };
        const QRect tree = placeOf(d.dirtree);
        const QRect grid = placeOf(d.DirThumbGrid);
        // A folder whose status text is a little narrower than the whole strip, so it is shown whole
        // rather than shortened, yet wider than the line beside the strip's buttons.
        const QFontMetrics metrics(d.lblSelStatus->font());
        const int strip = d.lblSelStatus->parentWidget()->width();
        QString longFolder = folder + QStringLiteral("/a");
        for (int part = 0; part < 8; ++part) {
            QString name;
            while (name.size() < 200 &&
                   metrics.horizontalAdvance(
                       QStringLiteral(" %1/%2x contains 0 files").arg(longFolder, name)) < strip - 8)
                name += u'x';
            if (name.isEmpty())
                break;
            longFolder += u'/' + name;
        }
        ASSERT_TRUE(QDir().mkpath(longFolder));
        const QString text = QStringLiteral(" %1 contains 0 files").arg(longFolder);
        ASSERT_GT(metrics.horizontalAdvance(text), d.lblSelStatus->width());
        d.dirtree->SetPath(longFolder);
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.Folder() == longFolder; }, ConditionWaitMs));
        ASSERT_TRUE(Settled(d));
        // Every layout the new text asks for is done.
        for (int pass = 0; pass < 3; ++pass) {
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QApplication::processEvents();
        }
        EXPECT_EQ(placeOf(d.dirtree), tree);
        EXPECT_EQ(placeOf(d.DirThumbGrid), grid);
        EXPECT_EQ(d.lblSelStatus->text(), QStringLiteral(" Folder contains 0 files"));
        EXPECT_EQ(d.lblSelStatus->toolTip(), text);
        d.btnCancel->click();
    });
    EXPECT_EQ(result, mrCancel);
}

// A folder renamed in the tree is listed again under its new name, so "Add Selected" hands over files
// that exist.
TEST_F(AddImagesDialogTest, ARenamedFolderIsListedUnderItsNewName)
{
    TAddImagesHooks hooks;
    hooks.DefaultFolder = folder;
    TAddImagesDialog dialog(nullptr, hooks);
    QSignalSpy loaded(dialog.dirtree->Model(), &QFileSystemModel::directoryLoaded);
    const QString renamed = path(QStringLiteral("holiday"));
    const int result = Run(dialog, [&](TAddImagesDialog &d) {
        // The tree has read the folders before the rename, as a user's tree has long read them.
        ASSERT_TRUE(WaitFor([&] {
            return std::any_of(loaded.begin(), loaded.end(), [&](const QList<QVariant> &signal) {
                return signal.at(0).toString() == QFileInfo(folder).absolutePath();
            });
        }));
        d.dirtree->RenameFolder();
        QLineEdit *editor = nullptr;
        ASSERT_TRUE(WaitFor(
            [&] { return (editor = d.dirtree->Tree()->viewport()->findChild<QLineEdit *>()) != nullptr; }));
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("holiday"));
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(WaitFor([&] { return d.FileCount() == 5 && d.GetFile(0).startsWith(renamed + u'/'); }))
            << d.GetFile(0).toStdString();
        EXPECT_TRUE((d.lblSelStatus->text() + d.lblSelStatus->toolTip()).contains(renamed))
            << d.lblSelStatus->text().toStdString();
        d.DirThumbGrid->SetItemChecked(d.GetFile(1), true);
        d.btnAdd->click();
    });
    EXPECT_EQ(result, mrOk);
    ASSERT_EQ(dialog.FileCount(), 5);
    for (int i = 0; i < dialog.FileCount(); ++i)
        EXPECT_TRUE(QFileInfo::exists(dialog.GetFile(i))) << dialog.GetFile(i).toStdString();
    EXPECT_TRUE(dialog.IsChecked(1));
}

// Three photos whose names, paths, modification dates and photo dates each give another order:
// x10.jpg taken 2001 and changed 2020, x9.jpg taken and changed 2002, y.jpg taken 2003 and changed
// 2010.
void WriteDatedPhotos(const QString &folder)
{
    QDir().mkpath(folder);
    const struct
    {
        const char *Name;
        const char *Taken; // EXIF date
        QDateTime Changed;
    } photos[] = {
        {"x10.jpg", "2001:05:01 10:00:00", QDateTime(QDate(2020, 1, 1), QTime(12, 0))},
        {"x9.jpg", "2002:01:01 12:00:00", QDateTime(QDate(2002, 1, 1), QTime(12, 0))},
        {"y.jpg", "2003:05:01 10:00:00", QDateTime(QDate(2010, 1, 1), QTime(12, 0))},
    };
    for (const auto &p : photos) {
        const QString file = folder + u'/' + QLatin1String(p.Name);
        QImage picture(16, 12, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(file, "JPEG"));
        auto image = Exiv2::ImageFactory::open(file.toStdString());
        image->readMetadata();
        image->exifData()["Exif.Photo.DateTimeOriginal"] = std::string(p.Taken);
        image->writeMetadata();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(p.Changed, QFileDevice::FileModificationTime));
    }
}

// The dialog lists in the program's sort order, the one the main window's sort uses: by name, by the
// whole path, by the modification date, by the photo's date (its camera date, else the file's own),
// each reversed too. The stored methods the menu does not offer (path, edit date) still sort so.
TEST_F(AddImagesDialogTest, FilesAreListedInTheProgramsSortOrder)
{
    const QString dated = path(QStringLiteral("dated"));
    WriteDatedPhotos(dated);
    struct Case
    {
        TSortMethod Method;
        bool Reverse;
        QStringList Expected;
    };
    using enum TSortMethod;
    const Case cases[] = {
        {FileName, false, {"x9.jpg", "x10.jpg", "y.jpg"}}, {FileName, true, {"y.jpg", "x10.jpg", "x9.jpg"}},
        {Folder, false, {"x10.jpg", "x9.jpg", "y.jpg"}},   {EditDate, false, {"x9.jpg", "y.jpg", "x10.jpg"}},
        {EditDate, true, {"x10.jpg", "y.jpg", "x9.jpg"}},  {PhotoDate, false, {"x10.jpg", "x9.jpg", "y.jpg"}},
        {PhotoDate, true, {"y.jpg", "x9.jpg", "x10.jpg"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("method %1 reversed %2")
                         .arg(SortMethodCode(c.Method))
                         .arg(c.Reverse)
                         .toStdString());
        FileInformationCache().Clear();
        AppSettings().CurrentSortMethod = SortMethodCode(c.Method);
        AppSettings().CurrentSortReverse = c.Reverse;
        TAddImagesHooks hooks;
        hooks.DefaultFolder = dated;
        TAddImagesDialog dialog(nullptr, hooks);
        QTimer::singleShot(0, &dialog, [&] {
            EXPECT_TRUE(WaitFor([&] { return dialog.Folder() == dated && dialog.FileCount() == 3; }));
            dialog.btnAddAll->click();
        });
        EXPECT_EQ(dialog.exec(), TAddImagesDialog::mrAddAll);
        EXPECT_EQ(Names(dialog).join(u' ').toStdString(), c.Expected.join(u' ').toStdString());
    }
}

// The date items of the menu sort by the photo's date, oldest or newest first, and the menu marks the
// sort and the display mode in use each time it opens; a stored sort it does not offer marks none.
TEST_F(AddImagesDialogTest, TheMenuSortsByPhotoDateAndMarksWhatIsInUse)
{
    const QString dated = path(QStringLiteral("dated"));
    WriteDatedPhotos(dated);
    FileInformationCache().Clear();
    AppSettings().CurrentSortMethod = SortMethodCode(TSortMethod::Folder);
    AppSettings().AddImagesThumbMode = _stlBigThumbs;
    TAddImagesHooks hooks;
    hooks.DefaultFolder = dated;
    TAddImagesDialog dialog(nullptr, hooks);
    const auto marked = [&dialog] {
        QStringList texts;
        for (QAction *a : dialog.popGrid->actions())
            if (a->isVisible() && a->isChecked())
                texts << a->text();
        return texts;
    };
    const auto openMenu = [&dialog] {
        QTest::mouseClick(dialog.btnFileDisplay, Qt::LeftButton);
        EXPECT_TRUE(WaitFor([&] { return dialog.popGrid->isVisible(); }));
    };
    const auto closeMenu = [&dialog] {
        dialog.popGrid->hide();
        EXPECT_TRUE(WaitFor([&] { return !dialog.popGrid->isVisible(); }));
    };
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(WaitFor([&] { return dialog.Folder() == dated && dialog.FileCount() == 3; }));
        openMenu();
        EXPECT_EQ(marked().join(u'|').toStdString(), "Show Photos and Videos|Large Thumbnails");
        closeMenu();
        dialog.mkSortCreateDateReversed->trigger();
        EXPECT_TRUE(Settled(dialog));
        EXPECT_EQ(Names(dialog).join(u' ').toStdString(), "y.jpg x9.jpg x10.jpg");
        dialog.tbpDetails->trigger();
        openMenu();
        EXPECT_EQ(marked().join(u'|').toStdString(),
                  "Show Photos and Videos|Sort by Date (Newest First)|Details");
        closeMenu();
        dialog.mkSortCreateDate->trigger();
        EXPECT_TRUE(Settled(dialog));
        EXPECT_EQ(Names(dialog).join(u' ').toStdString(), "x10.jpg x9.jpg y.jpg");
        dialog.btnCancel->click();
    });
    dialog.exec();
    EXPECT_EQ(AppSettings().CurrentSortMethod, SortMethodCode(TSortMethod::PhotoDate));
    EXPECT_FALSE(AppSettings().CurrentSortReverse);
    EXPECT_EQ(AppSettings().AddImagesThumbMode, _stlDetails);
}

// Counts the events of one type that reach the objects it watches.
class TEventCounter : public QObject
{
public:
    TEventCounter(QEvent::Type type, int &count)
        : FType(type)
        , FCount(count)
    {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == FType)
            ++FCount;
        return false;
    }

private:
    QEvent::Type FType;
    int &FCount;
};

// A gate a worker waits at until the test opens it (at most a minute, so nothing hangs). The window
// thread never waits there: it is counted and let through at once.
struct TGate
{
    QSemaphore Open;
    std::atomic<int> Waiting{0};
    std::atomic<int> Passed{0};
    std::atomic<int> OnWindowThread{0};
    void Wait()
    {
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            ++OnWindowThread;
        else {
            ++Waiting;
            (void)Open.tryAcquire(1, 60000);
        }
        ++Passed;
    }
};

// A folder on a stalled disk holds neither the window nor its close: the window goes on (the status line
// says the folder is being read) and the grid fills when the listing arrives; a folder chosen meanwhile
// drops the stalled folder's answer, and Cancel closes while a listing still waits.
TEST_F(AddImagesDialogTest, AStalledFolderHoldsNeitherTheWindowNorItsClose)
{
    const QString stalled = path(QStringLiteral("stalled"));
    const QString other = path(QStringLiteral("other"));
    for (const QString &f : {stalled, other})
        QDir().mkpath(f);
    writeAll(stalled + QStringLiteral("/slow1.jpg"), "x");
    writeAll(stalled + QStringLiteral("/slow2.jpg"), "x");
    writeAll(other + QStringLiteral("/near.jpg"), "x");
    const auto gate = std::make_shared<TGate>();
    TAddImagesHooks hooks;
    hooks.DefaultFolder = folder;
    hooks.ListFolder = [gate, stalled](QStringList &files, const QString &f, const TListFolderOptions &o) {
        if (f == stalled)
            gate->Wait();
        return ListFolderFiles(files, f, o);
    };
    // The window's event loop turns: a timer posted now fires.
    const auto ticks = [] {
        QObject context;
        bool ticked = false;
        QTimer::singleShot(0, &context, [&ticked] { ticked = true; });
        return QTest::qWaitFor([&] { return ticked; }, ConditionWaitMs);
    };
    {
        TAddImagesDialog dialog(nullptr, hooks);
        Run(dialog, [&](TAddImagesDialog &d) {
            ASSERT_EQ(d.FileCount(), 5);
            // The stalled folder: the window goes on while it is read.
            d.dirtree->SetPath(stalled);
            ASSERT_TRUE(QTest::qWaitFor([&] { return gate->Waiting == 1; }, ConditionWaitMs));
            EXPECT_TRUE(ticks());
            EXPECT_TRUE(d.Busy());
            EXPECT_EQ(d.FileCount(), 0);
            EXPECT_TRUE(d.lblSelStatus->text().startsWith(QStringLiteral(" Reading")))
                << d.lblSelStatus->text().toStdString();
            // Another folder meanwhile: its files are listed, the stalled folder's answer is dropped.
            d.dirtree->SetPath(other);
            ASSERT_TRUE(Settled(d));
            EXPECT_EQ(Names(d), QStringList({"near.jpg"}));
            gate->Open.release();
            ASSERT_TRUE(QTest::qWaitFor([&] { return gate->Passed == 1; }, ConditionWaitMs));
            EXPECT_TRUE(ticks());
            EXPECT_TRUE(ticks());
            EXPECT_EQ(Names(d), QStringList({"near.jpg"}));
            EXPECT_TRUE(d.lblSelStatus->text().endsWith(QStringLiteral("contains 1 file")));
            // Back to the stalled folder: the grid fills once its listing is let through.
            d.dirtree->SetPath(stalled);
            ASSERT_TRUE(QTest::qWaitFor([&] { return gate->Waiting == 2; }, ConditionWaitMs));
            EXPECT_TRUE(ticks());
            EXPECT_EQ(d.FileCount(), 0);
            gate->Open.release();
            ASSERT_TRUE(Settled(d));
            EXPECT_EQ(Names(d), QStringList({"slow1.jpg", "slow2.jpg"}));
            EXPECT_TRUE(d.lblSelStatus->text().endsWith(QStringLiteral("contains 2 files")));
            d.btnCancel->click();
        });
    }
    // Cancel while the folder is still read: the dialog closes and goes at once.
    {
        TAddImagesDialog dialog(nullptr, hooks);
        QTimer::singleShot(0, &dialog, [&] {
            dialog.dirtree->SetPath(stalled);
            EXPECT_TRUE(QTest::qWaitFor([&] { return gate->Waiting == 3; }, ConditionWaitMs));
            dialog.btnCancel->click();
        });
        EXPECT_EQ(dialog.exec(), mrCancel);
        EXPECT_EQ(dialog.FileCount(), 0);
    }
    gate->Open.release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return gate->Passed == 3; }, ConditionWaitMs));
    EXPECT_TRUE(ticks());
    EXPECT_EQ(gate->OnWindowThread, 0) << "folders were read on the window thread";
}

// Whether a photo is already a frame is looked up on a worker (it reads the files): its cell is drawn
// plain while the look is under way, the window goes on, and the cell is drawn again greyed once the
// answer comes.
TEST_F(AddImagesDialogTest, PhotosAlreadyInTheProjectTurnGreyWhenTheirLookAnswers)
{
    const auto gate = std::make_shared<TGate>();
    const QString framed = folder + QStringLiteral("/img2.jpg");
    int taken = 0;
    TAddImagesHooks hooks;
    hooks.DefaultFolder = folder;
    hooks.InProjectCheck = [gate, framed, &taken] {
        ++taken;
        return TInProjectCheck([gate, framed](const QString &file) {
            gate->Wait();
            return file == framed;
        });
    };
    TAddImagesDialog dialog(nullptr, hooks);
    int paints = 0;
    TEventCounter counter(QEvent::Paint, paints);
    const auto asked = [&](const QString &file) {
        bool grey = false;
        emit dialog.DirThumbGrid->GrayBitmap(file, grey);
        return grey;
    };
    // The looks wait at the gate, so the dialog is busy until it opens: the listing is waited for alone.
    QTimer::singleShot(0, &dialog, [&] {
        TAddImagesDialog &d = dialog;
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return d.Folder() == folder && d.FileCount() == 5; }, ConditionWaitMs));
        d.DirThumbGrid->viewport()->installEventFilter(&counter);
        // The cells were painted: their looks wait at the gate, and the window goes on meanwhile.
        d.DirThumbGrid->viewport()->repaint();
        ASSERT_TRUE(QTest::qWaitFor([&] { return gate->Waiting >= 1; }, ConditionWaitMs));
        EXPECT_TRUE(d.Busy());
        EXPECT_FALSE(asked(framed));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !d.DirThumbGrid->Loading(); }, ConditionWaitMs));
        QApplication::processEvents();
        const int before = paints;
        for (int i = 0; i < 8; ++i)
            gate->Open.release();
        ASSERT_TRUE(Settled(d));
        EXPECT_TRUE(asked(framed));
        EXPECT_FALSE(asked(folder + QStringLiteral("/img1.jpg")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return paints > before; }, ConditionWaitMs))
            << "the greyed cell was not drawn again";
        d.btnCancel->click();
    });
    EXPECT_EQ(dialog.exec(), mrCancel);
    // The project's frames are taken once, on the window thread; the files are read on a worker.
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(gate->OnWindowThread, 0) << "files were read on the window thread";
}

} // namespace
} // namespace vtl::test
