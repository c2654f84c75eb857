// The main window's add path: the action, files added through the window's add path reaching the frame
// grid, and the add-images dialog's "Add All".
#include "MainWindowTestSupport.h"
#include "ModalSupport.h"

#include "dialogs/AddImagesDialog.h"
#include "editor/AddFiles.h"
#include "editor/FrameCaptions.h"
#include "editor/MainSession.h"
#include "editor/widgets/MainWindow.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "model/ProjectCaches.h"
#include "platform/ImageCodecs.h"
#include "platform/ImageIO.h"
#include "render/widgets/ImageView.h"
#include "utility/ThumbnailLayout.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMap>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <exiv2/exiv2.hpp>
#include <utility>

namespace vtl::test {
namespace {

// Photos are added to a real main window, and the frames, the selection, the preview and the
// copied files are checked afterwards. Two ways are used: AddFilesToProject with given paths, and
// AddPhotosFromDialog, which blocks in a modal dialog until that is closed. For the second way the
// answer must be queued before the call; AnswerAddAll does so with a timer that fires inside the
// dialog's event loop. The dialog lists the folder in FDefaultImagesFolder, so tests set that
// first. A window also needs its start-up to finish before its frames can be relied on.
class AddPhotosWindowTest : public MainWindowFixture
{
protected:
    // The add-images dialog, once it lists count files, answered with Add All (new frames at the end).
    static void AnswerAddAll(int count)
    {
        // The lambda runs after AnswerAddAll has returned, so count is captured by value; a
        // reference would dangle by then.
        QTimer::singleShot(0, [count] {
            auto *dialog = ActiveModal<TAddImagesDialog>();
            if (!dialog)
                return;
            // Set up before the first assertion: a failed ASSERT leaves this lambda alone, and
            // AddPhotosFromDialog would go on waiting for a dialog that nobody closes.
            const TModalCloser closer(dialog);
            // The folder's files are not all listed when the dialog opens, and Add All pressed too
            // early would add fewer.
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->FileCount() == count; }, ConditionWaitMs));
            dialog->SetInsertAtCurrent(false);
            QTest::mouseClick(dialog->btnAddAll, Qt::LeftButton);
        });
    }
};

TEST_F(AddPhotosWindowTest, AddedFilesReachTheGridAfterTheSelectedFrame)
{
    const QString project = MakeProject(QStringLiteral("Trip"), 2);
    TMainWindowOptions options;
    options.Parameters = {project};
    TfrmMain window(options);
    window.show();
    // The project given as a parameter is loaded during start-up; before the grid is released the
    // frame count could still be that of an unfinished load.
    ASSERT_TRUE(RunUntil([&] { return !window.Session().StartUp().IsGridSuspended(); }));

    ASSERT_NE(Named<QAction>(window, "actAddPhotos"), nullptr);
    EXPECT_EQ(Named<QAction>(window, "actAddPhotos")->text(), QStringLiteral("Add Photos and Videos..."));
    EXPECT_EQ(Named<QAction>(window, "actAddPhotos")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));

    // The photo gets a folder of its own, apart from the project's pictures.
    QDir().mkpath(path(QStringLiteral("in")));
    const QString photo = path(QStringLiteral("in/added.jpg"));
    QImage image(90, 60, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(photo, "JPEG"));

    const QString first = window.Session().GetFrameFilename(0);
    window.Session().SelectFrame(0);
    // With true as the second argument the files go in after the selected frame, so the photo
    // lands at index 1 between the two old frames. With false they go to the end.
    window.AddFiles().AddFilesToProject({photo}, true, false);
    EXPECT_EQ(window.Session().GetFrameCount(), 3);
    EXPECT_EQ(window.Session().GetFrameFilename(0), first);
    EXPECT_EQ(QFileInfo(window.Session().GetFrameFilename(1)).fileName(), QStringLiteral("added.jpg"));
    // The grid reads its cells from the attached control, so the count is checked there as well as
    // in the session.
    ASSERT_NE(window.ThumbGrid().AttachedFileControl(), nullptr);
    EXPECT_EQ(window.ThumbGrid().AttachedFileControl()->Count(), 3);
    EXPECT_TRUE(window.Session().Files().ProjectChanged());
}

TEST_F(AddPhotosWindowTest, AddAllInTheAddImagesDialogAddsTheFolderInNaturalOrder)
{
    const QString project = MakeProject(QStringLiteral("Walk"), 1);
    TMainWindowOptions options;
    options.Parameters = {project};
    TfrmMain window(options);
    window.show();
    ASSERT_TRUE(RunUntil([&] { return !window.Session().StartUp().IsGridSuspended(); }));

    const QString folder = path(QStringLiteral("walk"));
    QDir().mkpath(folder);
    // Created in neither order, and with numbers that tell the sortings apart: by plain text img10
    // would come before img2. The text file must not be listed, which is why three files are
    // awaited below.
    for (const char *name : {"img10.jpg", "img2.jpg", "img1.jpg", "notes.txt"}) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        if (QString::fromLatin1(name).endsWith(QLatin1String(".jpg")))
            ASSERT_TRUE(image.save(folder + QLatin1Char('/') + QLatin1String(name), "JPEG"));
        else
            writeAll(folder + QLatin1Char('/') + QLatin1String(name), "x");
    }
    // Decides which folder the dialog opens with, so it has to be set before the call.
    window.Session().Settings().FDefaultImagesFolder = folder;
    AnswerAddAll(3);
    ASSERT_TRUE(window.AddFiles().AddPhotosFromDialog(false));
    QStringList names;
    // Starts at 1, because frame 0 belongs to the project as it was loaded.
    for (int i = 1; i < window.Session().GetFrameCount(); ++i)
        names << QFileInfo(window.Session().GetFrameFilename(i)).fileName();
    EXPECT_EQ(names, QStringList({"img1.jpg", "img2.jpg", "img10.jpg"}));
    EXPECT_EQ(window.Session().Settings().FDefaultImagesFolder, folder);
}

// The add-images dialog greys a photo the show already holds, also where the frame is the work folder's
// copy of it (same name start, same size); a photo of the same name but other bytes, and a new one, stay.
TEST_F(AddPhotosWindowTest, TheAddImagesDialogGreysPhotosWhoseCopiesAreFrames)
{
    const QString folder = path(QStringLiteral("camera"));
    QDir().mkpath(folder);
    // EXPECT in place of ASSERT, since the lambda returns the file's path.
    const auto photo = [&](const QString &name, int width) {
        QImage image(width, 30, QImage::Format_RGB32);
        image.fill(Qt::darkYellow);
        const QString file = folder + QLatin1Char('/') + name;
        EXPECT_TRUE(image.save(file, "JPEG"));
        return file;
    };
    // Three cases: beach.jpg is copied byte for byte, hill.jpg has a namesake among the frames
    // with other content, and lake.jpg has no counterpart.
    const QString copied = photo(QStringLiteral("beach.jpg"), 40);
    const QString resized = photo(QStringLiteral("hill.jpg"), 40);
    const QString fresh = photo(QStringLiteral("lake.jpg"), 40);
    // The show's frames are copies in a folder of their own, as the program makes them.
    const QString work = path(QStringLiteral("work"));
    QDir().mkpath(work);
    ASSERT_TRUE(QFile::copy(copied, work + QStringLiteral("/beach.jpg")));
    QImage other(80, 30, QImage::Format_RGB32);
    other.fill(Qt::darkBlue);
    ASSERT_TRUE(other.save(work + QStringLiteral("/hill.jpg"), "JPEG"));
    // The two hill.jpg files must differ in size, or the case would not test what it is meant to.
    ASSERT_NE(QFileInfo(work + QStringLiteral("/hill.jpg")).size(), QFileInfo(resized).size());
    TMainWindowOptions options;
    options.Parameters = {SaveProject(
        QStringLiteral("Copies"), {work + QStringLiteral("/beach.jpg"), work + QStringLiteral("/hill.jpg")})};
    TfrmMain window(options);
    window.show();
    ASSERT_TRUE(RunUntil([&] { return !window.Session().StartUp().IsGridSuspended(); }));
    ASSERT_EQ(window.Session().GetFrameCount(), 2);

    window.Session().Settings().FDefaultImagesFolder = folder;
    // Filled from inside the dialog and read after it. Capturing it by reference works because
    // AddPhotosFromDialog does not return before the dialog is closed.
    QMap<QString, bool> greyed;
    QTimer::singleShot(0, [&] {
        auto *dialog = ActiveModal<TAddImagesDialog>();
        if (!dialog)
            return;
        const TModalCloser closer(dialog);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->FileCount() == 3; }, ConditionWaitMs));
        // Asks for each listed file as the grid does when it paints a cell. The answer comes back
        // through the bool passed by reference, and stays false when the slot does not set it.
        const auto ask = [&] {
            for (int i = 0; i < dialog->FileCount(); ++i) {
                bool grey = false;
                emit dialog->DirThumbGrid->GrayBitmap(dialog->GetFile(i), grey);
                greyed[QFileInfo(dialog->GetFile(i)).fileName()] = grey;
            }
        };
        // The first asks start the looks, which read the files on a worker; their answers follow.
        ask();
        // Waits for the worker's looks to end, so that the second round gets final answers; it
        // overwrites the entries of the first.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->Busy(); }, ConditionWaitMs));
        ask();
        QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
    });
    // Cancel makes the call return false, and the frame count below shows that nothing was added.
    EXPECT_FALSE(window.AddFiles().AddPhotosFromDialog(false));
    EXPECT_EQ(greyed, (QMap<QString, bool>{{"beach.jpg", true}, {"hill.jpg", false}, {"lake.jpg", false}}));
    EXPECT_EQ(window.Session().GetFrameCount(), 2);
}

// Photos added to a show without frames: the first of them becomes the current frame, selected in the
// grid, and the preview shows it without a click in the grid.
TEST_F(AddPhotosWindowTest, TheFirstPhotoAddedToAnEmptyShowIsCurrentAndShownInThePreview)
{
    const auto window = Start({MakeProject(QStringLiteral("Blank"), 0)});
    ASSERT_NE(window, nullptr);
    TMainSession &session = window->Session();
    ASSERT_EQ(session.GetFrameCount(), 0);
    const QString folder = path(QStringLiteral("harbour"));
    QDir().mkpath(folder);
    // The colours are far apart, 160 in red alone, so the preview's centre tells which photo is
    // shown even after JPEG compression.
    const QColor first(200, 40, 40), second(40, 60, 200);
    // The names sort in the order of the colours, which makes the red photo the first one added.
    for (const auto &[name, colour] : {std::pair{"a_quay.jpg", first}, std::pair{"b_boats.jpg", second}}) {
        QImage picture(160, 120, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(folder + QLatin1Char('/') + QLatin1String(name), "JPEG", 95));
    }
    session.Settings().FDefaultImagesFolder = folder;
    AnswerAddAll(2);
    ASSERT_TRUE(window->AddFiles().AddPhotosFromDialog(false));
    ASSERT_EQ(session.GetFrameCount(), 2);
    EXPECT_EQ(QFileInfo(session.GetFrameFilename(0)).fileName(), QStringLiteral("a_quay.jpg"));
    EXPECT_EQ(session.GetCurrentFrameIndex(), 0);
    EXPECT_TRUE(session.FrameList().Selected(0));
    EXPECT_FALSE(session.FrameList().Selected(1));

    auto *view = Named<TImageView>(*window, "ieImage");
    ASSERT_NE(view, nullptr);
    // Draws the widget as it is now and takes its middle pixel. An empty grab gives a default
    // colour, whose parts are 0 and which is not near the red expected.
    const auto shownColour = [&] {
        const QImage shot = view->grab().toImage();
        return shot.isNull() ? QColor() : shot.pixelColor(shot.rect().center());
    };
    const auto near = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) < 30 && std::abs(a.green() - b.green()) < 30 &&
               std::abs(a.blue() - b.blue()) < 30;
    };
    // The preview follows later through the event loop, hence the wait. Both conditions are
    // needed: the file name may be set before the picture is painted.
    EXPECT_TRUE(RunUntil([&] {
        return session.State().FCurrentFile == session.GetFrameFilename(0) && near(shownColour(), first);
    })) << "shown: "
        << session.State().FCurrentFile.toStdString() << ", " << shownColour().name().toStdString();
}

// Photos added to the end of a show keep the frame the user was on current, selected and shown.
TEST_F(AddPhotosWindowTest, PhotosAddedToAShowKeepItsCurrentFrameShown)
{
    const auto window = Start({MakeProject(QStringLiteral("Pier"), 2)});
    ASSERT_NE(window, nullptr);
    TMainSession &session = window->Session();
    session.SelectFrame(1);
    // The frame is shown on request and later, so the wait below makes sure that the second frame
    // really is on view before photos are added.
    session.StartUp().RequestShowFrame();
    const QString second = session.GetFrameFilename(1);
    ASSERT_TRUE(RunUntil([&] { return session.State().FCurrentFile == second; }));
    const QString folder = path(QStringLiteral("pier"));
    QDir().mkpath(folder);
    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    ASSERT_TRUE(picture.save(folder + QStringLiteral("/gull.jpg"), "JPEG"));
    session.Settings().FDefaultImagesFolder = folder;
    AnswerAddAll(1);
    ASSERT_TRUE(window->AddFiles().AddPhotosFromDialog(false));
    ASSERT_EQ(session.GetFrameCount(), 3);
    // Without this wait the checks could pass on the old state while a request to show another
    // frame was still waiting.
    ASSERT_TRUE(RunUntil([&] { return !session.StartUp().IsShowFramePending(); }));
    EXPECT_EQ(session.GetCurrentFrameIndex(), 1);
    EXPECT_EQ(session.FrameList().SelectedCount(), 1);
    EXPECT_TRUE(session.FrameList().Selected(1));
    EXPECT_EQ(session.State().FCurrentFile, second);
}

// A photo over the downsizing limit is added as a smaller copy that keeps the photo's EXIF and IPTC data
// (upright, at its new size), so captions made of them read as they do for the photo itself: both when
// the copy is scaled as it is decoded and when the photo is turned as its orientation says.
TEST_F(AddPhotosWindowTest, ADownsizedCopyKeepsThePhotosDateAndCaption)
{
    const QString project = MakeProject(QStringLiteral("Coast"), 1);
    TMainWindowOptions options;
    options.Parameters = {project};
    TfrmMain window(options);
    window.show();
    ASSERT_TRUE(RunUntil([&] { return !window.Session().StartUp().IsGridSuspended(); }));
    // AppSettings() is shared by the whole program. The old value is captured here, and the guard
    // puts it back on each way out, also when an ASSERT ends the test early.
    const auto restore = qScopeGuard(
        [downsize = AppSettings().DownsizeLargePhotos] { AppSettings().DownsizeLargePhotos = downsize; });
    AppSettings().DownsizeLargePhotos = 1; // a limit of 1254 pixels
    // The turned photo is turned by the downsizing itself, not by the Auto-Rotate question.
    const auto rotate = qScopeGuard(
        [on = AppSettings().AutoRotateCameraImages] { AppSettings().AutoRotateCameraImages = on; });
    AppSettings().AutoRotateCameraImages = false;
    const int limit = GetDownsizeLimit(1);
    const QString captionTemplate = QStringLiteral("%FileDate% %FileTime% | %IPTC-Description%");
    struct TCase
    {
        const char *Name;
        int Orientation;
        QSize Expected;
    };
    // 1500 x 1000 scaled to a longer side of 1254 gives 1000 * 1254 / 1500 = 836. Orientation 6
    // means a quarter turn, so the upright copy has the sides swapped.
    const TCase cases[] = {{"in/plain.jpg", 1, {limit, 836}}, {"in/turned.jpg", 6, {836, limit}}};
    QDir().mkpath(path(QStringLiteral("in")));
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        QImage picture(1500, 1000, QImage::Format_RGB32);
        picture.fill(QColor(30, 120, 90));
        TIOParams params;
        params.JPEG_Quality = 90;
        // The orientation is part of the EXIF data, so that data has to be switched on for the
        // second case to differ from the first.
        params.EXIF_HasEXIF = true;
        params.EXIF_Orientation = c.Orientation;
        const TResult<QByteArray> written = codec::WriteJPEG(picture, params);
        ASSERT_TRUE(written.Ok()) << written.Error().toStdString();
        const QByteArray &data = written.Value();
        const QString photo = path(QString::fromLatin1(c.Name));
        writeAll(photo, data);
        {
            auto image = Exiv2::ImageFactory::open(photo.toStdString());
            // The existing data is read first, because writeMetadata stores what the object holds;
            // the orientation just written would otherwise be lost.
            image->readMetadata();
            image->exifData()["Exif.Photo.DateTimeOriginal"] = "2013:06:21 07:45:10";
            Exiv2::IptcData iptc;
            iptc["Iptc.Application2.Caption"] = "Harbour wall";
            image->setIptcData(iptc);
            image->writeMetadata();
        }
        // Made from the photo itself before it is added, as the standard for the copy's caption.
        const QString expectedCaption = GetFrameCaptionFromTemplate(window.Session(), photo, captionTemplate);
        // Shows that the template finds the description. Two captions that both lacked it would
        // compare equal below and prove nothing.
        ASSERT_TRUE(expectedCaption.endsWith(QStringLiteral(" | Harbour wall")))
            << expectedCaption.toStdString();

        // Files added with false go to the end, so the old count is the index of the new frame.
        const int count = window.Session().GetFrameCount();
        window.AddFiles().AddFilesToProject({photo}, false, false);
        ASSERT_EQ(window.Session().GetFrameCount(), count + 1);
        const QString copy = window.Session().GetFrameFilename(count);
        // The frame must be a copy in the work folder; if it were the photo itself, the date and
        // caption checks would hold without any data having been carried over.
        ASSERT_TRUE(window.AddFiles().IsInWorkFolder(copy)) << copy.toStdString();
        TImageIO io;
        ASSERT_TRUE(io.ParamsFromFile(copy));
        EXPECT_EQ(QSize(io.Params.Width, io.Params.Height), c.Expected);
        EXPECT_EQ(io.Params.EXIF_DateTimeOriginal, QStringLiteral("2013:06:21 07:45:10"));
        EXPECT_EQ(io.Params.IPTC_Caption(), QStringLiteral("Harbour wall"));
        // The copy's pixels are already upright. If 6 were kept, a viewer that follows the
        // orientation would turn the picture a second time.
        EXPECT_EQ(io.Params.EXIF_Orientation, 1);
        // The size noted in the EXIF data has to follow the scaled picture and not stay at 1500 x
        // 1000.
        EXPECT_EQ(QSize(io.Params.EXIF_ExifImageWidth, io.Params.EXIF_ExifImageHeight), c.Expected);
        EXPECT_EQ(GetFrameCaptionFromTemplate(window.Session(), copy, captionTemplate).toStdString(),
                  expectedCaption.toStdString());
    }
}

} // namespace
} // namespace vtl::test
