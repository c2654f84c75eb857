// The CSV export and import of the frame list and the text lists.
#include "SessionTestSupport.h"

#include "editor/FrameLists.h"

namespace vtl::test {
namespace {

// Checks how frame lists are written to and read from CSV and plain text. Some tests call the
// record and line parsers directly; the fixture's tests go through a session, where
// LoadProjectFile reads a list into frames, captions and music. An imported list becomes an
// unnamed project titled after the list file and still counts as unsaved, so a further load in the
// same session asks first. ScriptedMessages therefore has to exist before the loading starts.
class FrameListsTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        session = MakeSession();
    }
    std::unique_ptr<TMainSession> session;
};

TEST(CsvTest, QuotingRoundTripsAwkwardFields)
{
    // The fields hold what could break a record apart: commas, quotes, both kinds of line break,
    // an empty field and a lone quote.
    const QStringList fields = {QStringLiteral("plain"),
                                QStringLiteral("with, comma"),
                                QStringLiteral("say \"cheese\""),
                                QStringLiteral("two\r\nlines"),
                                QStringLiteral("lf\nonly"),
                                QString(),
                                QStringLiteral("\"")};
    // CsvRecord returns a record without a line end, so the caller adds the CRLF between records
    // and after the last.
    const QString text = CsvRecord(fields) + QStringLiteral("\r\n") + CsvRecord({QStringLiteral("x")}) +
                         QStringLiteral("\r\n");
    EXPECT_TRUE(CsvRecord({QStringLiteral("say \"cheese\"")}) == QStringLiteral("\"say \"\"cheese\"\"\""));
    const QList<QStringList> rows = ParseCsv(text);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0), fields);
    EXPECT_EQ(rows.at(1), QStringList{QStringLiteral("x")});
}

TEST(CsvTest, UnquotedFieldsBlankLinesAndEmptyFields)
{
    // LF and CRLF are mixed on purpose. The blank second line gives no row, so four lines become
    // three rows, and the last counts although no line break follows it. In the third line the
    // closing comma opens one more empty field, giving three.
    const QList<QStringList> rows = ParseCsv(QStringLiteral("a,b,,d\n\n\"q\",,\r\nlast"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0), (QStringList{"a", "b", "", "d"}));
    EXPECT_EQ(rows.at(1), (QStringList{"q", "", ""}));
    EXPECT_EQ(rows.at(2), QStringList{"last"});
}

TEST(CsvTest, RowsOfShortLinesUseTheDefaults)
{
    // Columns that a short line lacks keep the values set by ClearFileRecord, so the expected
    // record is built with that call too.
    const TVtlFileRecord onlyFile = FrameRecordFromCsv({QStringLiteral("/p/a.jpg")});
    TVtlFileRecord cleared;
    ClearFileRecord(cleared);
    cleared.FileName = QStringLiteral("/p/a.jpg");
    EXPECT_EQ(onlyFile, cleared);
    const TVtlFileRecord threeFields = FrameRecordFromCsv({"/p/a.jpg", "", "7"});
    EXPECT_EQ(threeFields.DisplayTime, 7);
    EXPECT_EQ(threeFields.MotionEffect.EffectID, -1);
    // Text in a number column falls back to -1 instead of 0, here for "soon", "y" and "z". A
    // rectangle with two numbers instead of four is dropped as a whole.
    const TVtlFileRecord nonsense =
        FrameRecordFromCsv({"/p/a.jpg", "", "soon", "x", "", "", "y", "z", "1,2"});
    EXPECT_EQ(nonsense.DisplayTime, -1);
    EXPECT_EQ(nonsense.Transition.Effect, -1);
    EXPECT_EQ(nonsense.Transition.Time, -1);
    EXPECT_EQ(nonsense.DisplayRect, TRect());
}

TEST(TextListTest, HashSplitsOffTheCaption)
{
    struct Case
    {
        const char *Line;
        const char *File;
        const char *Caption;
        // Tells an empty caption from none: "/p/c.jpg#" has a caption of no characters, while
        // "/p/a.jpg" has no caption.
        bool HasCaption;
    };
    // The first hash splits the line, and later ones belong to the caption: "/p/b.jpg#one#two"
    // gives "one#two". A line that starts with a hash is taken whole as a file name, even with a
    // second hash in it. Backslashes in the file part become forward slashes.
    const Case cases[] = {
        {"/p/a.jpg", "/p/a.jpg", "", false},
        {"/p/a.jpg#Sunset", "/p/a.jpg", "Sunset", true},
        {"#/p/odd.jpg", "#/p/odd.jpg", "", false},
        {"#/p/odd.jpg#x", "#/p/odd.jpg#x", "", false},
        {"/p/b.jpg#one#two", "/p/b.jpg", "one#two", true},
        {"/p/c.jpg#", "/p/c.jpg", "", true},
        {"C:\\Photos\\d.jpg#Win", "C:/Photos/d.jpg", "Win", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Line);
        const TTextListEntry entry = ParseTextListLine(QString::fromUtf8(c.Line));
        EXPECT_EQ(entry.File, QString::fromUtf8(c.File));
        EXPECT_EQ(entry.Caption, QString::fromUtf8(c.Caption));
        EXPECT_EQ(entry.HasCaption, c.HasCaption);
    }
}

TEST_F(FrameListsTest, ExportThenImportGivesTheSameProject)
{
    ScriptedMessages messages;
    const QString a = Touch(QStringLiteral("pics/a.jpg"));
    const QString b = Touch(QStringLiteral("pics/b, with comma.jpg"));
    const QString c = Touch(QStringLiteral("pics/c.jpg"));
    const QString song = Touch(QStringLiteral("music/song.mp3"));
    TVtlFileRecord ra;
    ClearFileRecord(ra);
    // Quotes, a comma and a line break in one caption test the quoting through a real file, as the
    // comma in the second file's name does for paths.
    ra.Caption = QStringLiteral("He said \"wow\", then\r\nleft");
    ra.DisplayTime = 8;
    ra.MotionEffect = MakeFrameMotionEffect(46, TRect{10, 20, 900, 950}, TRect{0, 0, 500, 500}, 0);
    ra.Transition = MakeFrameTransition(12, 3, false);
    ra.DisplayRect = TRect{5, 6, 995, 996};
    TVtlFileRecord rb;
    ClearFileRecord(rb);
    rb.MotionEffect.EffectID = 7;
    // -2 has to come back as -2 and not turn into -1, the value an unset transition has.
    rb.Transition.Effect = -2;
    session->Files().AppendFrame(a, ra);
    session->Files().AppendFrame(b, rb);
    session->Files().AppendFrame(c);
    // "Silence~5" is a music entry with no file behind it, so the import has to recognise it by
    // its text.
    session->MusicList() = {song, QStringLiteral("Silence~5")};
    const QString csv = path(QStringLiteral("list.csv"));
    session->Files().ExportFrameListToCSV(csv);

    const QByteArray bytes = readAll(csv);
    EXPECT_TRUE(
        bytes.startsWith("\"Filename\",\"Description\",\"Display_Time\",\"Image_Effect\","
                         "\"Custom_Image_Effect_Start_Rect\",\"Custom_Image_Effect_End_Rect\","
                         "\"Transition_Effect\",\"Transition_Effect_Duration\",\"Display_Rect\"\r\n"));
    // Music rows carry their lengths: a silence its own, an unreadable song none.
    EXPECT_TRUE(bytes.contains("\"Silence~5\",\"\",\"5\"")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("song.mp3\",\"\",\"0\"")) << bytes.toStdString();

    // A second session knows nothing of the first, so whatever it holds afterwards came from the
    // CSV.
    auto other = MakeSession();
    other->Files().LoadProjectFile(csv, false, false);
    EXPECT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(other->FrameList().Items(), (QStringList{a, b, c}));
    for (const QString &file : {a, b, c}) {
        SCOPED_TRACE(file.toStdString());
        TVtlFileRecord expected = session->FrameRecords().GetFileRecord(file);
        TVtlFileRecord actual = other->FrameRecords().GetFileRecord(file);
        EXPECT_EQ(actual, expected);
    }
    // Frames and music share one CSV, yet the two music rows must land here and not among the
    // three frames checked above.
    EXPECT_EQ(other->MusicList(), (QStringList{song, QStringLiteral("Silence~5")}));
    EXPECT_EQ(other->Project().Title, QStringLiteral("list"));
    EXPECT_TRUE(other->Files().ProjectFileName().isEmpty());
    EXPECT_TRUE(other->Files().ProjectChanged()) << "an import is not saved yet";
}

TEST_F(FrameListsTest, FirstLineIsSkippedOnlyWhenItNamesNoFile)
{
    ScriptedMessages messages;
    const QString a = Touch(QStringLiteral("pics/a.jpg"));
    const QString b = Touch(QStringLiteral("pics/b.jpg"));
    // The first line holds column titles and must not become a frame.
    writeAll(
        path(QStringLiteral("header.csv")),
        (QStringLiteral("\"Filename\",\"Description\"\r\n\"") + a + QStringLiteral("\",\"A\"\r\n")).toUtf8());
    // Here the first line is already a frame, so skipping it blindly would lose a. In the second
    // line two commas leave the caption empty and put 4 in the display time column.
    writeAll(path(QStringLiteral("bare.csv")),
             (a + QStringLiteral("\r\n") + b + QStringLiteral(",,4\r\n")).toUtf8());
    session->Files().LoadProjectFile(path(QStringLiteral("header.csv")), false, false);
    EXPECT_EQ(session->FrameList().Items(), QStringList{a});
    EXPECT_EQ(session->FrameRecords().GetCaption(a), QStringLiteral("A"));
    messages.Answer(mrNo); // the import is unsaved
    // The loaded list replaces the earlier one: a appears once, not twice.
    session->Files().LoadProjectFile(path(QStringLiteral("bare.csv")), false, false);
    EXPECT_EQ(session->FrameList().Items(), (QStringList{a, b}));
    EXPECT_EQ(session->FrameRecords().GetDisplayTime(b), 4);
}

TEST_F(FrameListsTest, MissingFilesOfACsvAskForTheMissingFilesDialog)
{
    ScriptedMessages messages;
    // The path does not exist, yet this first line is kept as a frame. Telling titles from files
    // therefore cannot rest on whether the file is found.
    writeAll(path(QStringLiteral("gone.csv")), "\"/nowhere/a.jpg\"\r\n");
    session->Files().LoadProjectFile(path(QStringLiteral("gone.csv")), false, false);
    EXPECT_EQ(session->GetFrameCount(), 1);
    EXPECT_TRUE(session->StartUp().IsMissingFilesDialogPending());
    // The idle chain shows the dialog once start-up is over.
    session->StartUp().EndSetUp();
    session->StartUp().ReleaseGrid();
    session->StartUp().DetailsUpdated();
    session->StartUp().AppIdle();
    // Delivers what was posted to the session at once, as the test runs no event loop that would
    // do it.
    QCoreApplication::sendPostedEvents(session.get());
    EXPECT_EQ(Dialogs.MissingFilesDialogs, 1);
}

TEST_F(FrameListsTest, TextListsAddFramesCaptionsAndMusic)
{
    ScriptedMessages messages;
    const QString a = Touch(QStringLiteral("pics/a.jpg"));
    const QString song = Touch(QStringLiteral("music/song.mp3"));
    // Each line takes another path: a file with a caption, a name starting with a hash, a sound
    // file that goes to the music list, and a blank line that adds nothing.
    writeAll(path(QStringLiteral("old.kvt")),
             (a + QStringLiteral("#First one\r\n#odd.jpg\r\n") + song + QStringLiteral("\r\n\r\n")).toUtf8());
    session->Files().LoadProjectFile(path(QStringLiteral("old.kvt")), false, false);
    EXPECT_EQ(session->FrameList().Items(), (QStringList{a, QStringLiteral("#odd.jpg")}));
    EXPECT_EQ(session->FrameRecords().GetCaption(a), QStringLiteral("First one"));
    EXPECT_EQ(session->MusicList(), QStringList{song});
    EXPECT_EQ(session->Project().Title, QStringLiteral("old"));

    // Saved under a list name, the frames are written one a line.
    Dialogs.SaveAnswer = path(QStringLiteral("frames"));
    Dialogs.SaveFilterIndex = 4;
    ASSERT_TRUE(session->Files().SaveProject(true, false));
    // Just the paths are written: the caption "First one" and the song are not in the file.
    EXPECT_EQ(readAll(path(QStringLiteral("frames.txt"))), (a + QStringLiteral("\r\n#odd.jpg\r\n")).toUtf8());
}

// A list opened over a saved project is a new, unnamed project: saving it never writes over the
// project that was open, with or without a question.
TEST_F(FrameListsTest, AListOpenedOverASavedProjectLeavesThatProjectAlone)
{
    ScriptedMessages messages;
    const QString a = Touch(QStringLiteral("pics/a.jpg"));
    const QString b = Touch(QStringLiteral("pics/b.jpg"));
    // CSV and text lists are both tried, each over its own session with a newly saved project.
    for (const char *list : {"imp.csv", "imp.txt"}) {
        SCOPED_TRACE(list);
        auto own = MakeSession();
        own->Files().AppendFrame(a);
        own->Files().AppendFrame(b);
        const QString project = path(QStringLiteral("Trip.vtl"));
        own->Files().SetProjectFileName(project);
        // Saving first puts the project on disk for the later comparison and leaves nothing
        // unsaved for the load to ask about.
        ASSERT_TRUE(own->Files().SaveProject(false, false));
        const QByteArray saved = readAll(project);
        ASSERT_FALSE(saved.isEmpty());
        writeAll(path(QString::fromLatin1(list)), (b + QStringLiteral("\r\n")).toUtf8());
        own->Files().LoadProjectFile(path(QString::fromLatin1(list)), false, false);
        EXPECT_EQ(own->FrameList().Items(), QStringList{b});
        EXPECT_TRUE(own->Files().ProjectFileName().isEmpty());
        // Comparing bytes also catches a rewrite that would still load as the same project.
        EXPECT_EQ(readAll(project), saved);
    }
}

TEST_F(FrameListsTest, ExportOnAFullDiskLeavesTheOldListWhole)
{
    ScriptedMessages messages;
    const QString csv = Touch(QStringLiteral("keep.csv"), "\"old\"\r\n");
    // The 200 names alone take 3490 bytes (10 of 16, 90 of 17 and 100 of 18 characters), so the
    // export is sure to pass the limit of 2048.
    for (int i = 0; i < 200; ++i)
        session->Files().AppendFrame(QStringLiteral("/pics/frame%1.jpg").arg(i));
    bool raised = false;
    WithFileSizeLimit(2048, [&] {
        // Caught inside the callback, so the exception does not have to travel through
        // WithFileSizeLimit.
        try {
            session->Files().ExportFrameListToCSV(csv);
        } catch (const std::exception &) {
            raised = true;
        }
    });
    EXPECT_TRUE(raised);
    // A failed export must leave the earlier file as it was, neither cut short nor half replaced.
    EXPECT_EQ(readAll(csv), QByteArray("\"old\"\r\n"));
}

} // namespace
} // namespace vtl::test
