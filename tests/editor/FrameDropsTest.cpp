// Dropping, dragging and pasting files into the frame list.
#include "MediaTestSupport.h"
#include "SessionTestSupport.h"

#include "editor/AddFiles.h"
#include "editor/FrameTransfer.h"

#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

namespace vtl::test {
namespace {

// Checks how files enter the frame list and move within it, through position-based adding, drops,
// frame drags and clipboard data. The fixture gives each test a fresh session whose project work
// folder is Show, where copies and pasted pictures land. A test usually seeds the list with
// one-letter pictures, makes a call and compares the joined letters, the current frame or the undo
// state. Questions raised on the way are answered by a ScriptedMessages object, which has to exist
// before the call that asks.
class FrameDropsTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // The copying choice lives in AppSettings(), outside the session, so it is kept here and
        // put back in TearDown. Starting from a default value stops one test's choice from
        // deciding another's result.
        oldCopying = AppSettings().SourceFileCopying;
        AppSettings().SourceFileCopying = TSourceFileCopying();
        session = MakeSession();
        QDir().mkpath(path("Show"));
        SetProjectWorkFolder(session->Project(), path("Show"));
    }
    void TearDown() override
    {
        AppSettings().SourceFileCopying = oldCopying;
        SessionTest::TearDown();
    }
    // A small real picture: the add path reads each picture's header.
    QString Picture(const QString &name)
    {
        const QString file = path(name);
        // Each path is written once and reused afterwards, so Photo("a") can serve both as input
        // and as the expected value of a comparison.
        if (!QFileInfo::exists(file)) {
            QDir().mkpath(QFileInfo(file).absolutePath());
            QImage image(16, 12, QImage::Format_RGB32);
            image.fill(Qt::gray);
            (void)image.save(file, "JPEG");
        }
        return file;
    }
    QString Photo(const QString &letter) { return Picture("pics/" + letter + ".jpg"); }
    void Frames(const QString &letters)
    {
        session->Files().ResetFileListsAndCaches(QString());
        // Set again after the reset so that later copies and pastes go to Show, whatever the reset
        // does to the project.
        SetProjectWorkFolder(session->Project(), path("Show"));
        for (const QChar c : letters)
            session->Files().AppendFrame(Photo(c));
    }
    // Joins the base names in list order: pics/a.jpg and pics/b.jpg read "ab". Folder and
    // extension are dropped, so a frame's copy in Show reads the same as its original.
    QString Order() const
    {
        QString order;
        for (const QString &f : session->FrameList().Items())
            order += QFileInfo(f).completeBaseName();
        return order;
    }

    TSourceFileCopying oldCopying;
    std::unique_ptr<TMainSession> session;
};

TEST_F(FrameDropsTest, PositionsOfMovesAndNewFiles)
{
    struct Case
    {
        const char *name;
        QString files;
        // A cell index in the list as it stands before the move. Without after, a single dragged
        // frame ends on that index: a at 3 turns abcde into bcdae. With after it ends behind that
        // cell: d at cell 1 lands on index 2, giving abdce. An index past the end, such as 10,
        // means the end.
        int position;
        bool after;
        bool reposition;
        QString order;
        // The last file placed becomes the current frame: f and g inserted at 1 occupy 1 and 2, so
        // 2 is expected.
        int current;
    };
    const Case cases[] = {
        {"first frame dragged down", "a", 3, false, true, "bcdae", 3},
        {"last frame dragged up", "e", 1, false, true, "aebcd", 1},
        {"dragged after a later cell", "b", 2, true, true, "acbde", 2},
        {"dragged after an earlier cell", "d", 1, true, true, "abdce", 2},
        {"two frames dragged to the end", "ab", 4, false, true, "cdeab", 4},
        {"a new file after the last cell", "f", 10, false, false, "abcdef", 5},
        {"new files in the middle", "fg", 1, false, false, "afgbcde", 2},
        {"a frame dropped again from outside is moved", "c", 0, false, false, "cabde", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts from abcde again, because the previous row left the list reordered or
        // longer.
        Frames("abcde");
        QStringList files;
        for (const QChar l : c.files)
            files << Photo(l);
        TAddFilesOptions options;
        options.After = c.after;
        options.Reposition = c.reposition;
        // Lets a file that is already listed be moved even when Reposition is false. In the last
        // row c dropped at 0 gives cabde, not a list with two c frames.
        options.MoveExisting = true;
        EXPECT_EQ(AddFilesAtPosition(*session, files, c.position, options), c.files.size());
        EXPECT_EQ(Order(), c.order);
        EXPECT_EQ(session->GetCurrentFrameIndex(), c.current);
        EXPECT_EQ(session->FrameList().SelectedCount(), 1);
        // The undo text follows Reposition, not what happened to the list: the last row moves c
        // and still expects "Add File".
        EXPECT_EQ(session->Undo().UndoDescription(), c.reposition ? "Reposition Frame" : "Add File");
    }
}

TEST_F(FrameDropsTest, InternalDragMakesNoCopiesWhileANewFileIsCopied)
{
    // Copying stays on for both halves, so the different outcomes come from Reposition and not
    // from the setting.
    AppSettings().SourceFileCopying.Images = true;
    Frames("abc");
    TAddFilesOptions drag;
    drag.Reposition = true;
    ASSERT_EQ(AddFilesAtPosition(*session, {Photo("a")}, 2, drag), 1);
    EXPECT_TRUE(QDir(path("Show")).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(Order(), "bca");

    ASSERT_EQ(AddFilesAtPosition(*session, {Photo("x")}, 0, TAddFilesOptions()), 1);
    // The frame must point at the copy in Show, not at pics/x.jpg.
    EXPECT_EQ(session->GetFrameFilename(0), path("Show/x.jpg"));
    EXPECT_TRUE(QFile::exists(path("Show/x.jpg")));
}

TEST_F(FrameDropsTest, AFailedCopyAnsweredYesLinksAndNoStops)
{
    AppSettings().SourceFileCopying.Images = true;
    Frames("a");
    // These pictures have to be on disk before the limit starts, since writing them under it would
    // fail as well.
    const QString x = Photo("x"), y = Photo("y"), z = Photo("z"), w = Photo("w");
    // A disk that takes no more bytes: every copy fails.
    WithFileSizeLimit(0, [&] {
        {
            // One answer for each failed copy: the first Yes is for x, the second for y.
            ScriptedMessages messages({mrYes, mrYes});
            EXPECT_EQ(AddFilesAtPosition(*session, {x, y}, 1, TAddFilesOptions()), 2);
            EXPECT_EQ(messages.Count("An error was encountered copying x.jpg to your Project folder."), 1);
            // After Yes the frame keeps the original path under pics, so it is linked without a
            // copy.
            EXPECT_EQ(session->GetFrameFilename(1), x);
            EXPECT_EQ(session->GetFrameFilename(2), y);
        }
        {
            // A single No ends the whole batch: z is not added and w is not tried, so one answer
            // is enough and the result is 0.
            ScriptedMessages messages({mrNo});
            EXPECT_EQ(AddFilesAtPosition(*session, {z, w}, 3, TAddFilesOptions()), 0);
            EXPECT_EQ(Order(), "axy");
        }
    });
}

TEST_F(FrameDropsTest, UnsupportedFilesAndFoldersAskAndCancelStopsButOneUndoTakesAllBack)
{
    Frames("ab");
    // Drops the steps left by the set-up, so the later CanUndo check speaks for the add alone.
    session->Undo().Clear(true);
    const QString bad = Touch("pics/notes.xyz");
    QDir().mkpath(path("folder"));
    // The answers are used in order: OK skips the folder and the adding goes on with d, then
    // Cancel at notes.xyz stops before e. That leaves c and d, hence a result of 2.
    ScriptedMessages messages({mrOk, mrCancel});
    EXPECT_EQ(AddFilesAtPosition(*session, {Photo("c"), path("folder"), Photo("d"), bad, Photo("e")}, 2,
                                 TAddFilesOptions()),
              2);
    EXPECT_EQ(Order(), "abcd");
    EXPECT_EQ(messages.Count("Folders cannot be added to your slideshow list."), 1);
    EXPECT_EQ(messages.Count(
                  "The file you are adding (notes.xyz) is not a supported format so it will be skipped."),
              1);
    ASSERT_TRUE(session->Undo().CanUndo());
    // One step removes both c and d, so a batch stays a single undo step even when it was
    // cancelled halfway.
    session->Undo().Undo();
    EXPECT_EQ(Order(), "ab");
}

TEST_F(FrameDropsTest, SupportedFormats)
{
    TAddFiles add(*session);
    const QString upper = Picture("pics/UPPER.JPG");
    const QString page = Touch("pics/p.kvg");
    const QString clip = path("pics/clip.avi");
    // A real clip is needed because VideoCheck looks past the extension, as the row for broken.avi
    // shows.
    ASSERT_TRUE(writeTestClip(clip, 1.0));
    const QString gone = path("gone.avi");
    const QString broken = Touch("broken.avi", "not a video at all");
    const QString doc = Touch("a.doc");
    struct Case
    {
        QString file;
        // When false, even a good clip is refused, with the wording for unsupported files.
        bool videoCheck;
        bool acceptPages;
        bool supported;
        QString message; // shown when refused
    };
    const QString unsupported = ", is not a supported image or video format.  It will not be added.";
    const Case cases[] = {
        {upper, true, true, true, {}},
        {page, true, true, true, {}},
        {page, true, false, false, "The file, " + page + unsupported},
        {clip, true, true, true, {}},
        {clip, false, true, false, "The file, " + clip + unsupported},
        {gone, true, true, false, "The file, " + gone + ", cannot be found.  It will not be added."},
        {broken, true, true, false,
         "The file, " + broken +
             ", is not a compatible video format.  Video files need to be in MPEG or standard AVI format."},
        {doc, true, true, false, "The file, " + doc + unsupported},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        ScriptedMessages messages;
        // The check gets a modifiable string, which is filled again before the second call so that
        // a change made by the first cannot carry over.
        QString file = c.file;
        EXPECT_EQ(add.checksupportedformat(
                      file, {.VideoCheck = c.videoCheck, .ShowMessages = true, .AcceptPages = c.acceptPages}),
                  c.supported);
        if (c.supported)
            EXPECT_TRUE(messages.Texts.isEmpty());
        else
            EXPECT_EQ(messages.Count(c.message), 1);
        // The verdict must not depend on ShowMessages: the same call without it returns the same
        // value and shows no refusal.
        ScriptedMessages silent;
        file = c.file;
        EXPECT_EQ(add.checksupportedformat(file, {.VideoCheck = c.videoCheck, .AcceptPages = c.acceptPages}),
                  c.supported);
        EXPECT_EQ(silent.Count("The file, "), 0);
    }
}

TEST_F(FrameDropsTest, ClipboardFileListsRoundTripAndLongNamesAreReadWhole)
{
    // The parts below the test folder come to 120 + 1 + 120 + 1 + 40 + 4 = 286 characters, which
    // already passes the 260 asserted next. Splitting them over folders keeps each name short
    // enough for common file systems.
    const QString longName =
        Picture(QString(120, 'x') + "/" + QString(120, 'y') + "/" + QString(40, 'z') + ".jpg");
    ASSERT_GT(longName.size(), 260);
    const auto data = MakeFileListMimeData({longName, Photo("a")}, true);
    // The flag passed as true puts the verb "cut" on the first line, ahead of the file URLs.
    EXPECT_TRUE(data->data("x-special/gnome-copied-files").startsWith("cut\nfile://"));
    EXPECT_EQ(GetMimeFileNames(*data), QStringList({longName, Photo("a")}));

    QMimeData uris;
    // The web address has no local path and is left out, while the local file beside it is still
    // read.
    uris.setUrls({QUrl::fromLocalFile(Photo("b")), QUrl("https://example.org/x.jpg")});
    EXPECT_EQ(GetMimeFileNames(uris), QStringList({Photo("b")}));

    // Pasted files are new frames: a frame of the show is added once more, not moved.
    Frames("a");
    EXPECT_EQ(PasteFromMimeData(*session, *data, 1), TPasteResult::Added);
    EXPECT_EQ(session->FrameList().Items(), QStringList({Photo("a"), longName, Photo("a")}));
}

TEST_F(FrameDropsTest, AnEmptyPasteTakesNoUndoStepAndAPictureIsSavedFirst)
{
    Frames("a");
    // With the history emptied, CanUndo stays false after the paste if the empty paste took no
    // step.
    session->Undo().Clear(true);
    QMimeData empty;
    empty.setText("just text");
    EXPECT_EQ(PasteFromMimeData(*session, empty, 1), TPasteResult::Empty);
    EXPECT_FALSE(session->Undo().CanUndo());

    QMimeData picture;
    picture.setImageData(FilledImage(32, 16));
    EXPECT_EQ(PasteFromMimeData(*session, picture, 1), TPasteResult::Added);
    const QString pasted = session->GetFrameFilename(1);
    EXPECT_EQ(QFileInfo(pasted).absolutePath(), path("Show"));
    EXPECT_EQ(QImage(pasted).size(), QSize(32, 16));
    EXPECT_EQ(pasted, path("Show/Image.jpg"));
    EXPECT_EQ(session->Undo().UndoDescription(), "Paste Image");
    EXPECT_EQ(session->GetCurrentFrameIndex(), 1);
    EXPECT_EQ(session->FrameList().SelectedCount(), 1);

    // A transparent picture is laid on white; without a selection it goes to the end under a free name.
    QImage clear(8, 8, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    picture.setImageData(clear);
    EXPECT_EQ(PasteFromMimeData(*session, picture, -1), TPasteResult::Added);
    ASSERT_EQ(session->GetFrameCount(), 3);
    EXPECT_EQ(session->GetFrameFilename(2), path("Show/Image 2.jpg"));
    EXPECT_EQ(session->GetCurrentFrameIndex(), 2);
    // Qt::transparent has black colour values and JPEG stores no transparency, so without the
    // white ground the pixel would come out dark. The margin below 255 allows for lossy
    // compression.
    EXPECT_GT(qGray(QImage(path("Show/Image 2.jpg")).pixel(4, 4)), 240);
    session->Undo().Undo();
    EXPECT_EQ(session->GetFrameCount(), 2);
}

TEST_F(FrameDropsTest, DropsFromOutsideAskWhenSetAndComeInNameOrderWhileAFrameDragNeverAsks)
{
    AppSettings().ConfirmDragDrop = true;
    Frames("ab");
    TAddFiles add(*session);
    const QStringList dropped{Picture("pics/Y.jpg"), Photo("x"), Photo("c")};
    {
        ScriptedMessages messages({mrCancel});
        EXPECT_EQ(DropFiles(add, dropped, 1, false), 0);
        EXPECT_EQ(messages.Texts,
                  QStringList({"Are you sure you want to add these 3 files to your slideshow?"}));
        EXPECT_EQ(Order(), "ab");
    }
    {
        ScriptedMessages messages({mrOk});
        // Beyond the last cell: the end.
        EXPECT_EQ(DropFiles(add, dropped, 99, false), 3);
        // An outside drop is sorted by name without regard to case: Y, x, c arrives as c, x, Y.
        // Plain character order would put Y first.
        EXPECT_EQ(Order(), "abcxY");
        EXPECT_EQ(session->Undo().UndoDescription(), "Add File");
    }
    {
        ScriptedMessages messages;
        // The last argument marks a frame drag, which asks nothing and keeps the given order. From
        // abcxY, taking out x and a leaves bcY, and putting them in front gives xabcY; sorting
        // would have given axbcY.
        EXPECT_EQ(DropFiles(add, {Photo("x"), Photo("a")}, 0, true), 2);
        EXPECT_TRUE(messages.Texts.isEmpty());
        EXPECT_EQ(Order(), "xabcY");
        EXPECT_EQ(session->Undo().UndoDescription(), "Reposition Frame");
    }
    {
        ScriptedMessages messages({mrOk});
        // A position of -1 also means the end. A single file is named in the question with its
        // full path, where several are counted.
        EXPECT_EQ(DropFiles(add, {Photo("d")}, -1, false), 1);
        EXPECT_EQ(
            messages.Count("Are you sure you want to add the file, " + Photo("d") + " to your slideshow?"),
            1);
        EXPECT_EQ(Order(), "xabcYd");
    }
}

TEST_F(FrameDropsTest, AFrameDragNamesItsGridAndCarriesFileUrls)
{
    const auto data = MakeFrameDragMimeData({Photo("a"), Photo("b")}, "grid-1");
    EXPECT_EQ(data->urls(), QList<QUrl>({QUrl::fromLocalFile(Photo("a")), QUrl::fromLocalFile(Photo("b"))}));
    EXPECT_EQ(GetMimeFileNames(*data), QStringList({Photo("a"), Photo("b")}));
    EXPECT_TRUE(IsFrameDragFrom(*data, "grid-1"));
    EXPECT_FALSE(IsFrameDragFrom(*data, "grid-2"));
    EXPECT_FALSE(IsFrameDragFrom(*data, QByteArray()));
    // A plain file list holds the same kind of paths but no grid name, so it must not pass for a
    // frame drag.
    EXPECT_FALSE(IsFrameDragFrom(*MakeFileListMimeData({Photo("a")}, false), "grid-1"));
}

TEST_F(FrameDropsTest, ClipboardDataNeedsASelectionOutsideFullScreen)
{
    Frames("abc");
    // Index -1 clears the selection as a whole, not one frame.
    session->FrameList().SetSelected(-1, false);
    EXPECT_EQ(FramesClipboardData(*session), nullptr);
    session->FrameList().SetSelected(0, true);
    session->FrameList().SetSelected(2, true);
    const auto copied = FramesClipboardData(*session);
    ASSERT_NE(copied, nullptr);
    // Selected frames come in list order, and the unselected b between them is left out.
    EXPECT_EQ(GetMimeFileNames(*copied), QStringList({Photo("a"), Photo("c")}));
    // Offered as a copy: a file manager never moves the photos away.
    EXPECT_TRUE(copied->data("x-special/gnome-copied-files").startsWith("copy\n"));
    session->State().FFullScreen = true;
    session->State().FFullScreenIndex = 1;
    // Frames 0 and 2 are still selected here, so it is full screen that withholds the data.
    EXPECT_EQ(FramesClipboardData(*session), nullptr);
    session->State().FFullScreen = false;

    struct Case
    {
        const char *name;
        // A QMimeData cannot be copied, so each row carries a function that fills a fresh object
        // in the loop.
        std::function<void(QMimeData &)> fill;
        bool canPaste;
    };
    const Case cases[] = {
        {"text only", [](QMimeData &d) { d.setText("words"); }, false},
        {"a web address", [](QMimeData &d) { d.setUrls({QUrl("https://example.org/a.jpg")}); }, false},
        {"a picture", [](QMimeData &d) { d.setImageData(FilledImage(4, 4)); }, true},
        {"local files", [&](QMimeData &d) { d.setUrls({QUrl::fromLocalFile(Photo("a"))}); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        c.fill(data);
        EXPECT_EQ(CanPasteMimeData(data), c.canPaste);
    }
}

} // namespace
} // namespace vtl::test
