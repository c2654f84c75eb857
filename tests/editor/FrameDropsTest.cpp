// Dropping, dragging and pasting files into the frame list.
#include "SessionTestSupport.h"

#include "editor/aFrameDrops.h"

#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

namespace vtl::test {
namespace {

class FrameDropsTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        oldCopying = SourceFileCopying;
        SourceFileCopying = TSourceFileCopying();
        session = MakeSession();
        QDir().mkpath(path("Show"));
        SetProjectWorkFolder(session->Project(), path("Show"));
    }
    void TearDown() override
    {
        SourceFileCopying = oldCopying;
        SessionTest::TearDown();
    }
    // A small real picture: the add road reads each picture's header.
    QString Picture(const QString &name)
    {
        const QString file = path(name);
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
        session->ResetFileListsAndCaches(QString());
        SetProjectWorkFolder(session->Project(), path("Show"));
        for (const QChar c : letters)
            session->AppendFrame(Photo(c));
    }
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
        int position;
        bool after;
        bool reposition;
        QString order;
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
        Frames("abcde");
        QStringList files;
        for (const QChar l : c.files)
            files << Photo(l);
        TAddFilesOptions options;
        options.After = c.after;
        options.Reposition = c.reposition;
        options.MoveExisting = true;
        EXPECT_EQ(AddFilesAtPosition(*session, files, c.position, options), c.files.size());
        EXPECT_EQ(Order(), c.order);
        EXPECT_EQ(session->GetCurrentFrameIndex(), c.current);
        EXPECT_EQ(session->FrameList().SelectedCount(), 1);
        EXPECT_EQ(session->Undo().UndoDescription(), c.reposition ? "Reposition Frame" : "Add File");
    }
}

TEST_F(FrameDropsTest, InternalDragMakesNoCopiesWhileANewFileIsCopied)
{
    SourceFileCopying.Images = true;
    Frames("abc");
    TAddFilesOptions drag;
    drag.Reposition = true;
    ASSERT_EQ(AddFilesAtPosition(*session, {Photo("a")}, 2, drag), 1);
    EXPECT_TRUE(QDir(path("Show")).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(Order(), "bca");

    ASSERT_EQ(AddFilesAtPosition(*session, {Photo("x")}, 0, TAddFilesOptions()), 1);
    EXPECT_EQ(session->GetFrameFilename(0), path("Show/x.jpg"));
    EXPECT_TRUE(QFile::exists(path("Show/x.jpg")));
}

TEST_F(FrameDropsTest, AFailedCopyAnsweredYesLinksAndNoStops)
{
    SourceFileCopying.Images = true;
    Frames("a");
    const QString x = Photo("x"), y = Photo("y"), z = Photo("z"), w = Photo("w");
    // A disk that takes no more bytes: every copy fails.
    WithFileSizeLimit(0, [&] {
        {
            ScriptedMessages messages({mrYes, mrYes});
            EXPECT_EQ(AddFilesAtPosition(*session, {x, y}, 1, TAddFilesOptions()), 2);
            EXPECT_EQ(messages.Count("An error was encountered copying x.jpg to your Project folder."), 1);
            EXPECT_EQ(session->GetFrameFilename(1), x);
            EXPECT_EQ(session->GetFrameFilename(2), y);
        }
        {
            ScriptedMessages messages({mrNo});
            EXPECT_EQ(AddFilesAtPosition(*session, {z, w}, 3, TAddFilesOptions()), 0);
            EXPECT_EQ(Order(), "axy");
        }
    });
}

TEST_F(FrameDropsTest, UnsupportedFilesAndFoldersAskAndCancelStopsButOneUndoTakesAllBack)
{
    Frames("ab");
    session->Undo().Clear(true);
    const QString bad = Touch("pics/notes.xyz");
    QDir().mkpath(path("folder"));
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
    session->Undo().Undo();
    EXPECT_EQ(Order(), "ab");
}

TEST_F(FrameDropsTest, SupportedFormats)
{
    ScriptedMessages messages;
    const auto noLength = [](const QString &) { return 0.0; };
    const auto length = [](const QString &) { return 3.0; };
    EXPECT_TRUE(checksupportedformat("/x/a.JPG", {}, noLength));
    EXPECT_TRUE(checksupportedformat("/x/p.kvg", {}, noLength));
    EXPECT_FALSE(checksupportedformat("/x/p.kvg", {true, false, false}, noLength));
    EXPECT_TRUE(checksupportedformat("/x/v.mpg", {}, length));
    EXPECT_FALSE(checksupportedformat(path("gone.avi"), {true, true, true}, noLength));
    EXPECT_EQ(messages.Count("The file, " + path("gone.avi") + ", cannot be found.  It will not be added."),
              1);
    const QString broken = Touch("broken.avi");
    EXPECT_FALSE(checksupportedformat(broken, {true, true, true}, noLength));
    EXPECT_EQ(
        messages.Count(", is not a compatible video format.  Video files need to be in MPEG or standard AVI"),
        1);
    EXPECT_FALSE(checksupportedformat("/x/a.doc", {true, true, true}, noLength));
    EXPECT_EQ(messages.Count(
                  "The file, /x/a.doc, is not a supported image or video format.  It will not be added."),
              1);
}

TEST_F(FrameDropsTest, ClipboardFileListsRoundTripAndLongNamesAreReadWhole)
{
    const QString longName =
        Picture(QString(120, 'x') + "/" + QString(120, 'y') + "/" + QString(40, 'z') + ".jpg");
    ASSERT_GT(longName.size(), 260);
    const auto data = MakeFileListMimeData({longName, Photo("a")}, true);
    EXPECT_TRUE(data->data("x-special/gnome-copied-files").startsWith("cut\nfile://"));
    EXPECT_EQ(GetMimeFileNames(*data), QStringList({longName, Photo("a")}));

    QMimeData uris;
    uris.setUrls({QUrl::fromLocalFile(Photo("b")), QUrl("https://example.org/x.jpg")});
    EXPECT_EQ(GetMimeFileNames(uris), QStringList({Photo("b")}));

    Frames("a");
    EXPECT_EQ(PasteFromMimeData(*session, *data, 1), TPasteResult::Added);
    EXPECT_EQ(session->GetFrameFilename(0), longName);
}

TEST_F(FrameDropsTest, AnEmptyPasteTakesNoUndoStepAndAPictureIsSavedFirst)
{
    Frames("a");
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
}

} // namespace
} // namespace vtl::test
