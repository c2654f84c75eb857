// The frame commands of the main window: removal and its question, turning photos, chapter marks, the
// outside editor, GPS positions, new pages and maps, cloning, moving and sorting, the remove-borders
// step and the frame properties path.
#include "SessionTestSupport.h"

#include "ReadOnlyFolder.h"
#include "editor/AddFiles.h"
#include "editor/AutoRotation.h"
#include "editor/FrameCommands.h"
#include "editor/FrameOrderSettings.h"
#include "model/Globals.h"

#include <QDateTime>
#include <QImage>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>
#include <unistd.h>

namespace vtl::test {
namespace {

class FakeFrameTools : public TFrameCommandsHost
{
public:
    // Keeps a balance, not a total: a lock adds 1 and a release takes 1 away, so 0 after a command
    // means that each lock was released.
    void LockGrid(bool lock) override { GridLocks += lock ? 1 : -1; }
    void RefreshThumbnail(const QString &file) override { Refreshed << file; }
    void LeaveFullScreen() override { ++FullScreenLeft; }
    void ShowPreviousFrame() override { ++Previous; }
    void ShowNextFrame() override { ++Next; }
    TMotionEffectId PanelMotionEffect() override { return PanelEffect; }
    void SetPanelMotionEffect(TMotionEffectId effect) override { PanelEffect = effect; }
    // The page file changes only when PageAnswer is set, so a test can also play a user who keeps
    // the page the dialog was given. Of the suggestions only the first is recorded.
    bool CreateTitleFrame(QString &pageFile, const QStringList &suggestions, TRevealSettings &) override
    {
        Calls << "CreateTitleFrame " + pageFile + " " + suggestions.value(0);
        if (!PageAnswer.isEmpty())
            pageFile = PageAnswer;
        return Save;
    }
    // Unlike CreateTitleFrame this writes PageAnswer into pageFile even when it is empty or Save
    // is false, so a caller has to go by the returned value and not by the name.
    bool EditTitleFrame(QString &pageFile, const QString &templateOrSource, const QString &text,
                        TRevealSettings &) override
    {
        Calls << "EditTitleFrame " + templateOrSource + "|" + text;
        pageFile = PageAnswer;
        return Save;
    }
    bool EditImageText(const QString &photo, QString &pageFile, const QString &first, TRevealSettings &,
                       const QStringList &) override
    {
        Calls << "EditImageText " + photo + "|" + first;
        pageFile = PageAnswer;
        return Save;
    }
    bool EditPageRevealEffect(const QString &pageFile, TRevealSettings &reveal) override
    {
        Calls << "EditPageRevealEffect " + pageFile;
        reveal = RevealAnswer;
        return Save;
    }
    void DeletePageImageFiles(const QString &pageFile) override
    {
        Calls << "DeletePageImageFiles " + pageFile;
    }
    // A null list is recorded as "(none)", which tells it apart from a list without entries. An
    // empty PageAnswer plays the cancelled dialog.
    QString CreateMapImage(const QStringList *coordinates) override
    {
        Calls << "CreateMapImage " + (coordinates ? coordinates->join(';') : QStringLiteral("(none)"));
        return PageAnswer;
    }
    // Fills the target even when Save is false, so a test can show that a refused dialog moves
    // nothing although it names a position.
    bool SelectFrameMovePosition(int, TFrameMoveTarget &target) override
    {
        target = MoveTarget;
        return Save;
    }
    bool ShowSortDialog(bool multipleSelected, TSortChoice &choice) override
    {
        SortAskedWithMultiple = multipleSelected;
        choice = Sort;
        return Save;
    }
    // Keeps the whole request, hands back through pageLeft the page the user was on when leaving,
    // and returns the code that decides which dialog opens next.
    int ShowFramePropertiesDialog(const TFramePropertiesRequest &request, int &pageLeft) override
    {
        Requests << request;
        pageLeft = PageLeft;
        return PropertiesResult;
    }
    // The recorded text joins the file, the offered copy and "edit" or "view" with bars, so that a
    // test can split it. The file name changes only when EditedAnswer is set, whatever Save says.
    bool EditImageFile(QString &file, const QString &copyFile, bool allowEditing) override
    {
        Calls << "EditImageFile " + file + "|" + copyFile + "|" + (allowEditing ? "edit" : "view");
        if (!EditedAnswer.isEmpty())
            file = EditedAnswer;
        return Save;
    }
    QString SelectPhotoEditor(const QString &) override
    {
        Calls << "SelectPhotoEditor";
        return EditorAnswer;
    }
    // Stores the arguments of each launch as a list of its own: the number of launches can be
    // counted, and a file name has to arrive as one whole argument.
    bool StartEditor(const QString &program, const QStringList &arguments) override
    {
        Calls << "StartEditor " + program;
        Launched << arguments;
        return StartResult;
    }

    int GridLocks = 0;
    QStringList Refreshed;
    int FullScreenLeft = 0;
    int Previous = 0;
    int Next = 0;
    TMotionEffectId PanelEffect = TMotionEffectId::ProjectDefault;
    bool Save = true;
    QString PageAnswer;
    TRevealSettings RevealAnswer;
    TFrameMoveTarget MoveTarget;
    TSortChoice Sort;
    bool SortAskedWithMultiple = false;
    QList<TFramePropertiesRequest> Requests;
    int PageLeft = 0;
    // A result that opens no further dialog; 97, 98 and 99 are the ones that do.
    int PropertiesResult = 2;
    QString EditorAnswer;
    QString EditedAnswer;
    bool StartResult = true;
    QList<QStringList> Launched;
    QStringList Calls;
};

// Cancels the progress display once it reaches a position.
class CancellingView : public RecordingView
{
public:
    // The position is stored before the cancel, so the step at which the user cancels is in the
    // list as well: CancelAt 2 leaves {1, 2}.
    void ShowProgressDialog(const TProgressRequest &request) override
    {
        RecordingView::ShowProgressDialog(request);
        Positions << request.Position;
        if (Session && request.Position == CancelAt)
            Session->Progress().CancelProgress();
    }
    // Must be set before CancelAt has an effect; while it is null the view only records.
    TMainSession *Session = nullptr;
    // Matches no position of a progress display that counts up from 1, so nothing is cancelled
    // unless a test asks for it.
    int CancelAt = -1;
    QList<int> Positions;
};

// Answers every box with answer, clearing its check box when asked; keeps the requests.
class CheckBoxMessages
{
public:
    CheckBoxMessages(int answer, bool clearCheckBox)
        : FScope([this, answer, clearCheckBox](const TMessageRequest &request) {
            Requests << request;
            if (request.CheckBoxState) {
                // CheckBoxState points to a value owned by the caller, and the copy kept in
                // Requests holds the same pointer. The value is therefore read here, while the box
                // is open and before it is changed.
                CheckBoxBefore << *request.CheckBoxState;
                if (clearCheckBox)
                    *request.CheckBoxState = false;
            }
            return answer;
        })
    {}
    QList<TMessageRequest> Requests;
    QList<bool> CheckBoxBefore;

private:
    // Declared last: its handler writes to the two lists above, which are therefore built before
    // it and destroyed after it.
    TScopedMessageHandler FScope;
};

class FrameCommandsTest : public SessionTest
{
protected:
    // The source copying settings belong to the whole program, so they are kept aside, replaced by
    // fresh ones and given back in TearDown. The objects are made in the order of their
    // dependence: TAddFiles needs the session, and TFrameCommands needs both.
    void SetUp() override
    {
        SessionTest::SetUp();
        oldCopying = AppSettings().SourceFileCopying;
        AppSettings().SourceFileCopying = TSourceFileCopying();
        session = MakeSession();
        session->SetView(&view);
        view.Session = session.get();
        QDir().mkpath(path("Show"));
        SetProjectWorkFolder(session->Project(), path("Show"));
        addFiles = std::make_unique<TAddFiles>(*session);
        commands = std::make_unique<TFrameCommands>(*session, *addFiles, &tools);
    }
    // Takes the objects down in reverse order, since commands refers to addFiles and the session,
    // and addFiles to the session.
    void TearDown() override
    {
        commands.reset();
        addFiles.reset();
        session.reset();
        AppSettings().SourceFileCopying = oldCopying;
        SessionTest::TearDown();
    }

    // A real picture: the commands read pictures; letters name the frames.
    QString Photo(const QString &name, QSize size = {16, 12})
    {
        const QString file = path("pics/" + name + ".jpg");
        // A second call with the same name returns the file as it is. Photo("b") can thus name a
        // frame in an expectation without wiping tags written into it, and the size counts only
        // for the first call.
        if (!QFileInfo::exists(file)) {
            QDir().mkpath(QFileInfo(file).absolutePath());
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::gray);
            EXPECT_TRUE(image.save(file, "JPEG"));
        }
        return file;
    }
    // Frames by letter: upper-case letters are videos (no file needed), lower-case photos.
    void Frames(const QString &letters)
    {
        // Empties the project so that a loop can run many cases in one session. The work folder is
        // set again after each reset, so new pages and copies keep going to "Show".
        session->Files().ResetFileListsAndCaches(QString());
        SetProjectWorkFolder(session->Project(), path("Show"));
        for (const QChar c : letters)
            session->Files().AppendFrame(c.isUpper() ? path(QStringLiteral("videos/%1.mpg").arg(c))
                                                     : Photo(c));
    }
    // Joins the names without folder and extension, so Title.kvg between a.jpg and b.jpg reads
    // "aTitleb". A photo and a page made from it look alike here; tests that must tell them apart
    // compare the full paths.
    QString Order() const
    {
        QString order;
        for (const QString &f : session->FrameList().Items())
            order += QFileInfo(f).completeBaseName();
        return order;
    }
    // Selects a frame when its base name occurs anywhere in letters, so longer names work too, as
    // in "p1p2p3", and both frames of a repeated photo are taken. The current row is an index and
    // need not be among the selected ones.
    void Select(const QString &letters, int current)
    {
        TThumbnailItemList &list = session->FrameList();
        list.SetSelected(-1, false);
        for (int i = 0; i < list.Count(); ++i)
            list.SetSelected(i, letters.contains(QFileInfo(list.Item(i)).completeBaseName()));
        list.SetItemIndex(current);
    }

    TSourceFileCopying oldCopying;
    CancellingView view;
    FakeFrameTools tools;
    std::unique_ptr<TMainSession> session;
    std::unique_ptr<TAddFiles> addFiles;
    std::unique_ptr<TFrameCommands> commands;
};

// ---- Removal ----

TEST_F(FrameCommandsTest, RemovalAsksByCountAndSettingAndTheCheckBoxStoresTheSetting)
{
    // setting is the stored ConfirmFrameRemoval: 0 asks before each removal, 1 asks only when
    // several frames go, 2 does not ask.
    struct Case
    {
        QString selected;
        int setting;
        bool clearBox;
        int answer;
        bool asks;
        int settingAfter;
        QString orderAfter;
    };
    // Clearing the box lifts the setting just far enough for the removal at hand: one frame takes
    // 0 to 1, several take it to 2. With the answer No the setting stays, even if the box was
    // cleared, as the last row shows.
    const Case cases[] = {
        {"b", 0, false, mrYes, true, 0, "acd"},  {"b", 0, true, mrYes, true, 1, "acd"},
        {"b", 0, false, mrNo, true, 0, "abcd"},  {"b", 1, false, mrYes, false, 1, "acd"},
        {"b", 2, false, mrYes, false, 2, "acd"}, {"bc", 1, false, mrYes, true, 1, "ad"},
        {"bcd", 0, true, mrYes, true, 2, "a"},   {"bc", 2, false, mrYes, false, 2, "ad"},
        {"bc", 1, true, mrNo, true, 1, "abcd"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.selected + " setting " + QString::number(c.setting) + (c.clearBox ? " cleared" : ""))
                         .toStdString());
        Frames("abcd");
        Select(c.selected, 1);
        // Drops earlier steps, so that CanUndo below speaks of this removal alone.
        session->Undo().Clear(true);
        AppSettings().ConfirmFrameRemoval = c.setting;
        CheckBoxMessages messages(c.answer, c.clearBox);
        commands->actRemoveExecute();

        ASSERT_EQ(messages.Requests.size(), c.asks ? 1 : 0);
        if (c.asks) {
            const TMessageRequest &r = messages.Requests.first();
            EXPECT_EQ(r.Caption, "Remove Frames");
            EXPECT_EQ(r.Type, TMsgDlgType::mtConfirmation);
            EXPECT_EQ(r.Buttons, mbYes | mbNo);
            EXPECT_EQ(r.DefaultResult, mrYes);
            EXPECT_EQ(r.CheckCaption, "Always confirm frame removal");
            // The box starts ticked also when the setting is 1 and the question comes only because
            // several frames are selected.
            EXPECT_TRUE(messages.CheckBoxBefore.value(0));
            EXPECT_EQ(r.Text,
                      c.selected.size() == 1
                          ? QString("Are you sure you want to remove b.jpg from your project?")
                          : QString("Are you sure you want to remove these %1 files from your project?")
                                .arg(c.selected.size()));
        }
        EXPECT_EQ(AppSettings().ConfirmFrameRemoval, c.settingAfter);
        EXPECT_EQ(Order(), c.orderAfter);
        const bool removed = c.orderAfter != "abcd";
        EXPECT_EQ(session->Undo().CanUndo(), removed);
        EXPECT_EQ(tools.GridLocks, 0) << "the grid lock is always released";
    }
}

TEST_F(FrameCommandsTest, OneUndoBringsRemovedFramesBackWithTheirChapterMarks)
{
    ScriptedMessages messages({mrYes});
    Frames("abcd");
    // Index 2 is "c", one of the two frames to go, so its mark has to leave the chapter list with
    // it and return on undo.
    session->ChapterList() << session->GetFrameFilename(2);
    Select("bc", 1);
    AppSettings().ConfirmFrameRemoval = 0;
    commands->actRemoveExecute();
    EXPECT_EQ(Order(), "ad");
    EXPECT_TRUE(session->ChapterList().isEmpty());
    // The current frame was "b"; after its removal the state must not go on naming a file that is
    // no longer in the project.
    EXPECT_TRUE(session->State().FCurrentFile.isEmpty());
    ASSERT_TRUE(session->Undo().CanUndo());
    EXPECT_EQ(session->Undo().UndoDescription(), "Remove Frame");
    session->Undo().Undo();
    EXPECT_EQ(Order(), "abcd");
    EXPECT_EQ(session->ChapterList(), QStringList{Photo("c")});
}

TEST_F(FrameCommandsTest, RemovingTheLastFrameInFullScreenSaysSoAndLeavesFullScreen)
{
    Frames("a");
    session->State().FFullScreen = true;
    session->State().FFullScreenIndex = 0;
    // Removes without a question, so the only box left to see is the one about the empty project.
    AppSettings().ConfirmFrameRemoval = 2;
    ScriptedMessages messages;
    commands->actRemoveExecute();
    EXPECT_EQ(session->GetFrameCount(), 0);
    EXPECT_EQ(messages.Texts, QStringList{"There are no images remaining in your project!"});
    EXPECT_EQ(tools.FullScreenLeft, 1);
    EXPECT_FALSE(session->State().FFullScreen);
    EXPECT_FALSE(session->State().FHideAll);
}

TEST_F(FrameCommandsTest, NothingSelectedRemovesNothingAndAsksNothing)
{
    Frames("ab");
    // There is a current row but no selection: removal goes by the selected frames and must not
    // fall back to the current one.
    Select("", 0);
    ScriptedMessages messages;
    commands->actRemoveExecute();
    EXPECT_TRUE(messages.Texts.isEmpty());
    EXPECT_EQ(Order(), "ab");
}

// ---- Chapters ----

TEST_F(FrameCommandsTest, ChapterMarkTogglesAndUndoTakesItBack)
{
    Frames("abc");
    Select("b", 1);
    session->Undo().Clear(true);
    commands->actChapterExecute();
    EXPECT_TRUE(commands->IsChapter(Photo("b")));
    EXPECT_EQ(session->State().FCurrentFile, Photo("b"));
    EXPECT_TRUE(session->Files().ProjectChanged());
    ASSERT_TRUE(session->Undo().CanUndo());
    EXPECT_EQ(session->Undo().GetUndoCaption(), "Undo Set DVD Chapter");
    session->Undo().Undo();
    EXPECT_FALSE(commands->IsChapter(Photo("b")));
    EXPECT_EQ(Order(), "abc");

    // Set, then cleared again by the second toggle; undo gives back the mark.
    Select("b", 1);
    commands->actChapterExecute();
    commands->actChapterExecute();
    EXPECT_FALSE(commands->IsChapter(Photo("b")));
    session->Undo().Undo();
    EXPECT_TRUE(commands->IsChapter(Photo("b")));
}

TEST_F(FrameCommandsTest, OnlyFramesOfTheProjectBecomeChapters)
{
    Frames("ab");
    // A file that is no frame of the project is passed over without an error.
    commands->SetChapter(path("elsewhere.jpg"), true);
    EXPECT_TRUE(session->ChapterList().isEmpty());
    // Setting the mark twice leaves one entry, so one clearing call is enough to take it away.
    commands->SetChapter(Photo("b"), true);
    commands->SetChapter(Photo("b"), true);
    EXPECT_EQ(session->ChapterList(), QStringList{Photo("b")});
    commands->SetChapter(Photo("b"), false);
    EXPECT_TRUE(session->ChapterList().isEmpty());
}

// ---- The outside editor ----

TEST_F(FrameCommandsTest, SevenLaunchesAskOnceBeforeTheFifth)
{
    // Four editors are started before the question. OK goes on through all seven without asking
    // again; Cancel leaves it at the four already running.
    for (const int answer : {mrOk, mrCancel}) {
        SCOPED_TRACE(answer);
        Frames("abcdefg");
        Select("abcdefg", 0);
        tools.Launched.clear();
        AppSettings().ExtView = "/opt/editor/bin/photo-editor";
        ScriptedMessages messages({answer});
        commands->actOpenInEditorExecute();
        EXPECT_EQ(messages.Texts,
                  QStringList{"Are you sure you wish to continue launching these files into your editor?"});
        ASSERT_EQ(tools.Launched.size(), answer == mrOk ? 7 : 4);
        for (int i = 0; i < tools.Launched.size(); ++i)
            EXPECT_EQ(tools.Launched.at(i), QStringList{session->GetFrameFilename(i)}) << "one argument";
        EXPECT_EQ(tools.Calls.count("StartEditor /opt/editor/bin/photo-editor"), tools.Launched.size());
        tools.Calls.clear();
    }
}

TEST_F(FrameCommandsTest, AMissingEditorIsAskedForOnce)
{
    struct Case
    {
        int answer;
        QString chosen;
        int launches;
    };
    // No, or Yes without a program chosen, launches nothing and leaves ExtView empty, so there is
    // still no editor set. A chosen program is stored and used at once for the selected frame.
    for (const Case &c : {Case{mrNo, "", 0}, Case{mrYes, "", 0}, Case{mrYes, "/usr/bin/editor", 1}}) {
        Frames("a");
        Select("a", 0);
        AppSettings().ExtView.clear();
        tools.EditorAnswer = c.chosen;
        tools.Launched.clear();
        tools.Calls.clear();
        ScriptedMessages messages({c.answer});
        commands->actOpenInEditorExecute();
        EXPECT_EQ(messages.Texts.value(0),
                  "You have not specified your photo editor.  Do you want to do this now?");
        EXPECT_EQ(tools.Calls.count("SelectPhotoEditor"), c.answer == mrYes ? 1 : 0);
        EXPECT_EQ(AppSettings().ExtView, c.chosen);
        EXPECT_EQ(tools.Launched.size(), c.launches);
    }
}

TEST_F(FrameCommandsTest, AnEditorThatDoesNotStartSaysSoAndStops)
{
    Frames("abc");
    Select("abc", 0);
    AppSettings().ExtView = "/nowhere/editor";
    // Three frames are selected, yet one launch and one message are expected: the first failure
    // ends the loop, so the user is not told the same thing for each frame.
    tools.StartResult = false;
    ScriptedMessages messages;
    commands->actOpenInEditorExecute();
    EXPECT_EQ(tools.Launched.size(), 1);
    EXPECT_EQ(messages.Texts, QStringList{"Your photo editor, /nowhere/editor, could not be started."});
}

// ---- Rotation ----

// The largest difference of one colour channel between two pictures of one size; 255 when the sizes
// differ.
int MaxChannelDifference(const QImage &a, const QImage &b)
{
    // Checked first, because the loop reads both pictures at the same coordinates and would leave
    // the smaller one.
    if (a.size() != b.size())
        return 255;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

// Uses pictures with a red corner on blue, since the plain grey ones of Photo would not show which
// way they were turned.
class RotationTest : public FrameCommandsTest
{
protected:
    // A JPEG of the test picture (red top-left quarter on blue) at size.
    QString TestJpeg(const QString &name, QSize size)
    {
        const QString file = path("pics/" + name + ".jpg");
        QDir().mkpath(QFileInfo(file).absolutePath());
        // Quality 100 keeps the compression loss low, so that red and blue stay clear of the
        // limits in the corner checks.
        EXPECT_TRUE(test::Picture(size.width(), size.height()).save(file, "JPEG", 100));
        return file;
    }
    // Writes the camera's orientation tag into a JPEG file.
    static void SetCameraOrientation(const QString &file, int orientation)
    {
        auto image = Exiv2::ImageFactory::open(file.toStdString());
        image->readMetadata();
        Exiv2::ExifData exif;
        // The orientation tag is a 16-bit value in EXIF, and Exiv2 picks the stored type from the
        // type assigned, hence the cast.
        exif["Exif.Image.Orientation"] = uint16_t(orientation);
        image->setExifData(exif);
        image->writeMetadata();
    }
};

TEST_F(RotationTest, PhotosTurnLeftAndRightWithTheirPixels)
{
    struct Case
    {
        QSize size; // 32 x 16 turns block by block; 36 x 20 has partial blocks and is encoded again
        bool left;
        int tolerance;
    };
    // The tolerance is the largest difference allowed in one colour channel out of 255. Encoding
    // the picture a second time loses more along the hard edge between red and blue than turning
    // its blocks, so the partial sizes get 64 and not 24.
    for (const Case &c : {Case{{32, 16}, true, 24}, Case{{32, 16}, false, 24}, Case{{36, 20}, true, 64},
                          Case{{36, 20}, false, 64}}) {
        SCOPED_TRACE(QString("%1x%2 %3")
                         .arg(c.size.width())
                         .arg(c.size.height())
                         .arg(c.left ? "left" : "right")
                         .toStdString());
        // The same file is written anew for each case, so a turn does not build on the one before.
        const QString file = TestJpeg("turn", c.size);
        // Read back from the JPEG, not taken from the drawn picture: the loss of the first save is
        // then in both sides of the comparison.
        const QImage before(file);
        session->Files().ResetFileListsAndCaches(QString());
        session->Files().AppendFrame(file);
        Select("turn", 0);
        tools.Refreshed.clear();
        ScriptedMessages messages;
        commands->actRotateLeftExecute(c.left);
        EXPECT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join('\n').toStdString();
        const QImage after(file);
        ASSERT_EQ(after.size(), c.size.transposed());
        // Positive angles turn clockwise in Qt's coordinates, where y grows downwards, so left is
        // -90.
        const QImage expected = before.transformed(QTransform().rotate(c.left ? -90 : 90));
        EXPECT_LE(MaxChannelDifference(after.convertToFormat(QImage::Format_RGB32),
                                       expected.convertToFormat(QImage::Format_RGB32)),
                  c.tolerance);
        // The red quarter went to the bottom-left corner (left) or the top-right corner (right).
        const QPoint red = c.left ? QPoint(1, after.height() - 2) : QPoint(after.width() - 2, 1);
        EXPECT_GT(qRed(after.pixel(red)), 200);
        EXPECT_LT(qBlue(after.pixel(red)), 60);
        EXPECT_EQ(tools.Refreshed, QStringList{file});
        EXPECT_EQ(tools.GridLocks, 0);
    }
}

TEST_F(RotationTest, AFailingTurnLeavesThePhotoWholeSaysSoAndEndsTheLoop)
{
    const QString broken = path("pics/broken.jpg");
    QDir().mkpath(path("pics"));
    // Starts with the bytes of a JPEG but holds no picture, so the turn fails on the content and
    // not on a missing file.
    writeAll(broken, QByteArray("\xFF\xD8\xFF\xE0 this is not a picture"));
    const QString good = TestJpeg("good", {32, 16});
    const QByteArray brokenBytes = readAll(broken), goodBytes = readAll(good);
    session->Files().AppendFrame(broken);
    // Stands behind the broken photo, so its unchanged bytes show that the command went no
    // further.
    session->Files().AppendFrame(good);
    // Both base names occur in this string, which selects both frames.
    Select("brokengood", 0);
    ScriptedMessages messages;
    commands->actRotateLeftExecute(false);
    EXPECT_EQ(messages.Texts, QStringList{"An error was encountered rotating the file, " + broken + "."});
    EXPECT_EQ(readAll(broken), brokenBytes);
    EXPECT_EQ(readAll(good), goodBytes) << "the loop ends at the failure";
    EXPECT_EQ(QDir(path("pics")).entryList(QDir::Files).size(), 2) << "no work file left behind";
}

TEST_F(RotationTest, APhotoThatCannotBeWrittenIsLeftWhole)
{
    const QString file = TestJpeg("full", {64, 48});
    const QByteArray before = readAll(file);
    session->Files().AppendFrame(file);
    Select("full", 0);
    ScriptedMessages messages;
    if (geteuid() != 0) {
        // Without write permission on the folder no file can be created or renamed in it, although
        // the photo itself stays writable.
        QFile::setPermissions(path("pics"), QFile::ReadOwner | QFile::ExeOwner);
        commands->actRotateLeftExecute(true);
        // Given back before the checks, so that the folder can be read and cleaned up whatever
        // they find.
        QFile::setPermissions(path("pics"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    } else {
        // Permissions do not bind root: a disk that takes nothing more refuses as well.
        WithFileSizeLimit(64, [&] { commands->actRotateLeftExecute(true); });
    }
    EXPECT_EQ(messages.Count("An error was encountered rotating the file, " + file + "."), 1);
    EXPECT_EQ(readAll(file), before);
    // Only the photo may be in the folder: a half-written work file beside it would show up in
    // this list.
    EXPECT_EQ(QDir(path("pics")).entryList(QDir::Files), QStringList{"full.jpg"});
}

TEST_F(RotationTest, ManyFramesShowProgressFromTheFirstAndCancelEndsTheCommand)
{
    // Without this setting the command might run without a display, and the view could neither
    // record positions nor cancel.
    session->Settings().FShowDlgProgress = true;
    QList<QByteArray> before;
    for (const QString name : {"p1", "p2", "p3", "p4", "p5"}) {
        session->Files().AppendFrame(TestJpeg(name, {32, 16}));
        // Keeps the bytes of each photo right after it was added, to tell later which ones were
        // turned.
        before << readAll(session->GetFrameFilename(session->GetFrameCount() - 1));
    }
    Select("p1p2p3p4p5", 0);
    // The cancel comes while the second photo is announced. That photo is still finished, so p1
    // and p2 change and p3 to p5 keep their bytes.
    view.CancelAt = 2;
    ScriptedMessages messages;
    commands->actRotateLeftExecute(true);
    EXPECT_EQ(view.Positions, (QList<int>{1, 2}));
    EXPECT_EQ(view.LastProgress.Message, "Rotating the file, p2.jpg");
    EXPECT_EQ(view.LastProgress.Caption, "Processing...");
    EXPECT_EQ(view.LastProgress.Maximum, 5);
    EXPECT_EQ(view.LastProgress.Animation, 1000);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(readAll(session->GetFrameFilename(i)) != before.at(i), i < 2) << i;
    EXPECT_GE(view.DialogHides, 1);
}

TEST_F(RotationTest, VideosAndNothingSelected)
{
    Frames("aV");
    Select("", 0);
    ScriptedMessages messages;
    commands->actRotateLeftExecute(true);
    EXPECT_EQ(messages.Texts, QStringList{"There are no images selected"});
    // The clip is not on disk here, and still the message speaks of its kind: a video is refused
    // before anything tries to read it.
    Select("V", 1);
    messages.Texts.clear();
    commands->actRotateLeftExecute(true);
    EXPECT_EQ(messages.Texts, QStringList{"The file, V.mpg, cannot be edited because it is not an image."});
}

TEST_F(RotationTest, AutoRotateTurnsPhotosByTheirCameraOrientation)
{
    const QString file = TestJpeg("camera", {32, 16});
    // Orientation 6 calls for a quarter turn clockwise, so 32 x 16 becomes 16 x 32. The other
    // photo carries no tag and must keep its bytes.
    SetCameraOrientation(file, 6);
    const QString upright = TestJpeg("upright", {32, 16});
    const QByteArray uprightBytes = readAll(upright);
    session->Files().AppendFrame(file);
    session->Files().AppendFrame(upright);
    session->Files().AppendFrame(path("videos/V.mpg"));
    // The preview shows the first photo: it is loaded again, turned, as its thumbnail is.
    session->SelectFrame(0);
    // Set back after the selection, so that only frames shown by the command are counted.
    view.FramesShown = 0;
    commands->actAutoRotateExecute();
    EXPECT_EQ(QImage(file).size(), QSize(16, 32));
    EXPECT_EQ(readAll(upright), uprightBytes);
    // Both photos get a new thumbnail, also the one that needed no turn; the video is left out.
    EXPECT_EQ(tools.Refreshed, (QStringList{file, upright}));
    EXPECT_EQ(view.FramesShown, 1);
    // A clip shown in the preview is left playing.
    session->SelectFrame(2);
    view.FramesShown = 0;
    commands->actAutoRotateExecute();
    EXPECT_EQ(view.FramesShown, 0);
}

// A photo whose read-only mark cannot be cleared: every way of turning it tells the user so before the
// turn fails, and the photo stays as it was.
TEST_F(RotationTest, APhotoThatStaysReadOnlySaysSoOnEveryWayOfTurningIt)
{
    const QString file = TestJpeg("locked", {32, 16});
    SetCameraOrientation(file, 6);
    const QByteArray before = readAll(file);
    const TLockedFile locked(file);
    // Where the mark can be cleared the turn would succeed and there would be no warning to look
    // for.
    if (!locked.Locked())
        GTEST_SKIP() << "the file's read-only mark can be cleared here";
    session->Files().AppendFrame(file);
    Select("locked", 0);
    const QString warning =
        QStringLiteral("An error was encountered resetting the read-only tag on the file, %1.  ").arg(file);
    // The ways report the failure differently: the command returns nothing, RotateFrameImage gives
    // false, and the two orientation passes give 0 turned photos. The warning has to be the same
    // for all of them.
    const struct
    {
        const char *Way;
        std::function<void()> Turn;
    } ways[] = {
        {"rotate command", [&] { commands->actRotateLeftExecute(true); }},
        {"frame properties", [&] { EXPECT_FALSE(commands->RotateFrameImage(file, false)); }},
        {"camera orientation", [&] { EXPECT_EQ(AutoRotateByOrientation({file}, MessageBoxHost()), 0); }},
        {"auto-rotate dialog",
         [&] {
             QStringList files{file};
             std::vector<TRotateFile> entries = ReadRotateFiles(files, false);
             TAutoRotateHooks hooks;
             hooks.Questions = &MessageBoxHost();
             // Chooses to go on after an error, so the result of 0 comes from the failed turn and
             // not from the user stopping the run.
             hooks.ContinueAfterError = [](const QString &, const QString &) { return true; };
             EXPECT_EQ(RotateCheckedFiles(entries, files, {}, hooks), 0);
         }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.Way);
        ScriptedMessages messages;
        way.Turn();
        ASSERT_FALSE(messages.Texts.isEmpty());
        // The warning must be the first box and come once. Further boxes about the failed turn may
        // follow, so their number is not checked.
        EXPECT_EQ(messages.Texts.first(), warning);
        EXPECT_EQ(messages.Count(warning), 1);
        EXPECT_EQ(readAll(file), before);
    }
}

// ---- GPS ----

// Writes a GPS position into a picture with exiv2.
void WriteGPS(const QString &file, const char *latitude, const char *latitudeRef, const char *longitude,
              const char *longitudeRef)
{
    auto image = Exiv2::ImageFactory::open(file.toStdString());
    image->readMetadata();
    Exiv2::ExifData exif;
    // EXIF stores an angle as three unsigned fractions for degrees, minutes and seconds:
    // "3540/100" is 35.4 seconds. As they cannot be negative, the hemisphere goes into the two Ref
    // tags.
    Exiv2::URationalValue lat, lon;
    lat.read(latitude);
    lon.read(longitude);
    exif.add(Exiv2::ExifKey("Exif.GPSInfo.GPSLatitude"), &lat);
    exif.add(Exiv2::ExifKey("Exif.GPSInfo.GPSLongitude"), &lon);
    exif["Exif.GPSInfo.GPSLatitudeRef"] = latitudeRef;
    exif["Exif.GPSInfo.GPSLongitudeRef"] = longitudeRef;
    image->setExifData(exif);
    image->writeMetadata();
}

TEST_F(FrameCommandsTest, GPSPositionsOfTheSelectedFrames)
{
    Frames("abcd");
    WriteGPS(Photo("b"), "33/1 51/1 3540/100", "S", "151/1 12/1 2880/100", "E");
    WriteGPS(Photo("d"), "48/1 51/1 0/1", "N", "2/1 21/1 0/1", "W");

    TGPSPosition position;
    ASSERT_TRUE(ReadGPSPosition(Photo("b"), position));
    // South turns the latitude negative: 33 + 51 / 60 + 35.4 / 3600 gives -33.859833. East stays
    // positive.
    EXPECT_NEAR(position.Latitude, -(33 + 51 / 60.0 + 35.4 / 3600), 1e-9);
    EXPECT_NEAR(position.Longitude, 151 + 12 / 60.0 + 28.8 / 3600, 1e-9);
    EXPECT_FALSE(ReadGPSPosition(Photo("a"), position));

    struct Case
    {
        QString selected;
        bool found;
        QStringList coordinates;
    };
    // The texts hold latitude, then longitude, with six decimals. For "d" that is 48 + 51 / 60 =
    // 48.850000 and, being west, -(2 + 21 / 60) = -2.350000. Frames without a position are passed
    // over, and one frame with a position is enough for true.
    const Case cases[] = {
        {"a", false, {}},
        {"c", false, {}},
        {"ab", true, {"-33.859833,151.208000"}},
        {"abcd", true, {"-33.859833,151.208000", "48.850000,-2.350000"}},
        {"", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.selected).toStdString());
        Select(c.selected, 0);
        // With a null list the method only says whether there is a position; the answer has to
        // match the call that gathers them.
        EXPECT_EQ(commands->GetGPSOfSelectedFrames(nullptr), c.found);
        QStringList list;
        EXPECT_EQ(commands->GetGPSOfSelectedFrames(&list), c.found);
        EXPECT_EQ(list, c.coordinates);
    }
    // Nothing in full screen.
    Select("b", 1);
    session->State().FFullScreen = true;
    EXPECT_FALSE(commands->GetGPSOfSelectedFrames(nullptr));
}

TEST_F(FrameCommandsTest, MapFramesComeFromTheMapDialogWithPinsForTheSelection)
{
    Frames("ab");
    WriteGPS(Photo("b"), "10/1 0/1 0/1", "N", "20/1 30/1 0/1", "E");
    const QString map = path("Show/Map.jpg");
    tools.PageAnswer = map;
    Select("ab", 1);
    commands->actAddMapExecute(true);
    // "a" has no position and gives no pin; 20 degrees and 30 minutes of "b" become 20.500000.
    EXPECT_EQ(tools.Calls, QStringList{"CreateMapImage 10.000000,20.500000"});
    // The map takes the row of the current frame "b" and pushes it back by one, then becomes the
    // current and only selected frame.
    EXPECT_EQ(session->FrameList().Items(), (QStringList{Photo("a"), map, Photo("b")}));
    EXPECT_EQ(session->FrameList().ItemIndex(), 1);
    EXPECT_EQ(session->FrameList().SelectedCount(), 1);
    EXPECT_EQ(session->FrameRecords().GetMotionEffectID(map), -2);
    EXPECT_TRUE(session->StartUp().IsShowFramePending());
    // One undo takes the map out again, and only the map.
    EXPECT_EQ(session->Undo().UndoDescription(), QStringLiteral("Insert Map"));
    session->Undo().Undo();
    EXPECT_EQ(session->FrameList().Items(), (QStringList{Photo("a"), Photo("b")}));

    tools.Calls.clear();
    tools.PageAnswer.clear();
    // Without pins for the selection the dialog gets a null list, although "b" has a position.
    commands->actAddMapExecute(false);
    EXPECT_EQ(tools.Calls, QStringList{"CreateMapImage (none)"});
    EXPECT_EQ(session->GetFrameCount(), 2);
    EXPECT_FALSE(session->Undo().CanUndo()) << "a cancelled map takes no undo step";
}

// ---- Pages ----

TEST_F(FrameCommandsTest, TitleAndBlankFramesGoBeforeTheCurrentFrameWithTheRevealDefaults)
{
    // The page inserted below has to take over both the effect number 7 and the stationary share
    // of 0.25 from here.
    AppSettings().DefaultRevealEffect = TRevealSettings{7, true, 0.25f};
    AppSettings().DefaultTemplate = "Plain (Black)";
    struct Case
    {
        bool blank;
        bool save;
        QString call;
        QString undo;
    };
    // A title frame starts from the default template with the slideshow's title as text; a blank
    // one passes neither, so the recorded call ends in a bare bar.
    const Case cases[] = {
        {false, true, "EditTitleFrame Plain (Black)|Summer", "Insert Title Frame"},
        {true, true, "EditTitleFrame |", "Insert Blank Frame"},
        {false, false, "EditTitleFrame Plain (Black)|Summer", "Insert Title Frame"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.call).toStdString());
        Frames("ab");
        session->Files().SetSlideshowTitle("Summer");
        Select("b", 1);
        tools.Calls.clear();
        tools.Save = c.save;
        tools.PageAnswer = path("Show/Title.kvg");
        commands->actTitleFrameExecute(c.blank);
        EXPECT_EQ(tools.Calls, QStringList{c.call});
        EXPECT_EQ(session->Undo().UndoDescription(), c.undo);
        if (c.save) {
            EXPECT_EQ(Order(), "aTitleb");
            EXPECT_EQ(session->FrameList().ItemIndex(), 1);
            // A reveal effect is stored as 9000 plus its number, so 7 gives 9007.
            EXPECT_EQ(session->FrameRecords().GetMotionEffectID(path("Show/Title.kvg")), 9007);
            EXPECT_FLOAT_EQ(session->FrameRecords().GetEffectPercentStationary(path("Show/Title.kvg")),
                            0.25f);
        } else {
            EXPECT_EQ(Order(), "ab");
        }
    }
}

TEST_F(FrameCommandsTest, TextOnAPhotoMakesAPageThatTakesTheFramesPlace)
{
    // Both ways put the page in the place of "b" and hand over its caption as the first text. They
    // differ in the dialog: converting opens the page editor with the photo as its source, adding
    // text opens the image text editor.
    for (const bool convert : {false, true}) {
        SCOPED_TRACE(convert);
        Frames("ab");
        session->FrameRecords().SetCaption(Photo("b"), "Beach");
        Select("b", 1);
        tools.Calls.clear();
        tools.PageAnswer = path("Show/b.kvg");
        tools.PanelEffect = NamedMotionEffect(3);
        commands->actEditTextExecute(convert);
        EXPECT_EQ(tools.Calls,
                  QStringList{(convert ? "EditTitleFrame " : "EditImageText ") + Photo("b") + "|Beach"});
        EXPECT_EQ(session->Undo().UndoDescription(), convert ? "Convert Image to Page" : "Add Text to Image");
        EXPECT_EQ(session->FrameList().Items(), (QStringList{Photo("a"), path("Show/b.kvg")}));
        EXPECT_EQ(session->State().FCurrentFile, path("Show/b.kvg"));
        EXPECT_EQ(session->FrameRecords().GetCaption(path("Show/b.kvg")), "Beach")
            << "the frame's values follow";
    }
}

TEST_F(FrameCommandsTest, RevealEffectOfAPageIsStoredWhenConfirmed)
{
    Frames("a");
    const QString page = path("Show/p.kvg");
    session->Files().AppendFrame(page);
    Select("p", 1);
    // Starts from another reveal effect than the one answered, so that the panel's change to 12
    // can be seen.
    tools.PanelEffect = RevealMotionEffect(3);
    tools.RevealAnswer = TRevealSettings{12, true, 0.4f};
    commands->actEditRevealEffectExecute();
    EXPECT_EQ(tools.Calls, QStringList{"EditPageRevealEffect " + page});
    // The record holds 9000 + 12, and the panel is set to the same effect so that the two do not
    // disagree.
    EXPECT_EQ(session->FrameRecords().GetMotionEffectID(page), 9012);
    EXPECT_EQ(tools.PanelEffect, RevealMotionEffect(12));
    EXPECT_TRUE(session->Files().ProjectChanged());

    // Not confirmed, or not a page: nothing stored.
    tools.Save = false;
    // An answer is given although the dialog is not confirmed: 9012 must stay, so the answer alone
    // may not be stored.
    tools.RevealAnswer = TRevealSettings{20, true, 0.4f};
    EXPECT_FALSE(commands->EditFrameRevealEffect());
    EXPECT_EQ(session->FrameRecords().GetMotionEffectID(page), 9012);
    Select("a", 0);
    tools.Save = true;
    EXPECT_FALSE(commands->EditFrameRevealEffect());
}

TEST_F(FrameCommandsTest, RevealPropsFollowThePanelsChoice)
{
    AppSettings().DefaultRevealEffect = TRevealSettings{0, true, 0.5f};
    AppSettings().DefaultPhotoWithTextRevealEffect = TRevealSettings{0, false, 0.3f};
    Frames("a");
    Select("a", 0);
    session->FrameRecords().SetEffectPercentStationary(Photo("a"), 0.7f);
    // The panel holds no reveal effect here, so the defaults for photos with text apply: 0.3 is
    // taken and the frame's own 0.7 ignored. The result names effect 5, although the default holds
    // 0.
    tools.PanelEffect = NamedMotionEffect(12);
    EXPECT_EQ(commands->GetFrameRevealProps(), (TRevealSettings{5, false, 0.3f}));
    // With a reveal effect on the panel the frame's own stationary share of 0.7 counts, before the
    // 0.5 of the default.
    tools.PanelEffect = TMotionEffectId::RevealBase;
    EXPECT_EQ(commands->GetFrameRevealProps(), (TRevealSettings{0, true, 0.7f}));
}

// ---- Cloning, moving, promoting, videos, sorting ----

TEST_F(FrameCommandsTest, CloneInsertsACopyAfterTheCurrentFrame)
{
    Frames("abc");
    Select("b", 1);
    commands->actCloneFrameExecute();
    ASSERT_EQ(session->GetFrameCount(), 4);
    // The current frame is at 1, so the copy is at 2. It is a file of its own in the work folder
    // with the same bytes, which lets it be changed without touching "b".
    const QString copy = session->GetFrameFilename(2);
    EXPECT_TRUE(copy.startsWith(path("Show/")));
    EXPECT_EQ(readAll(copy), readAll(Photo("b")));
    EXPECT_EQ(session->Undo().UndoDescription(), "Clone Frame");
}

TEST_F(FrameCommandsTest, MoveFrameTakesTheSelectionToTheChosenPosition)
{
    using K = TFrameMoveTarget::TKind;
    struct Case
    {
        bool confirm;
        TFrameMoveTarget target;
        QString expected;
    };
    // "Insert after frame: Frame k" puts the frames right after frame k (index k - 1).
    const Case cases[] = {{true, {K::Start, 0}, "cdabe"},      {true, {K::End, 0}, "abecd"},
                          {true, {K::AfterFrame, 0}, "acdbe"}, {true, {K::AfterFrame, 4}, "abecd"},
                          {true, {K::AfterFrame, 1}, "abcde"}, {true, {K::AfterFrame, 2}, "abcde"},
                          {false, {K::Start, 0}, "abcde"}};
    // "c" and "d" move together and keep their order. After index 0 they follow "a", which gives
    // "acdbe"; after 1 they are where they were, and after 2 the target is one of the moved frames
    // itself, so both leave "abcde".
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        Frames("abcde");
        Select("cd", 2);
        session->Undo().Clear(true);
        tools.Save = c.confirm;
        tools.MoveTarget = c.target;
        commands->actMoveFrameExecute();
        EXPECT_EQ(Order(), c.expected);
        // The undo list was emptied before, so an empty description means that a refused move, or
        // one that changes nothing, takes no undo step.
        EXPECT_EQ(session->Undo().UndoDescription(), c.expected == "abcde" ? QString() : "Reposition Frame");
    }
}

TEST_F(FrameCommandsTest, PromoteAndDemoteMoveFramesOrShowTheNeighbourWhilePreviewing)
{
    struct Case
    {
        bool preview;
        bool fullScreen;
        // -1 goes towards the start and 1 towards the end. While a preview runs or full screen is
        // on, the same sign picks the previous or the next frame to show, and the order stays.
        int tag;
        QString order;
        int previous;
        int next;
    };
    const Case cases[] = {
        {false, false, -1, "acbd", 0, 0}, {false, false, 1, "abdc", 0, 0}, {true, false, -1, "abcd", 1, 0},
        {false, true, 1, "abcd", 0, 1},   {true, true, 1, "abcd", 0, 1},
    };
    for (const Case &c : cases) {
        Frames("abcd");
        Select("c", 2);
        session->State().FPreviewRunning = c.preview;
        session->State().FFullScreen = c.fullScreen;
        // Both counters are set back for each row, since the tools object lives through the whole
        // loop.
        tools.Previous = tools.Next = 0;
        commands->actPromoteExecute(c.tag);
        EXPECT_EQ(Order(), c.order);
        EXPECT_EQ(tools.Previous, c.previous);
        EXPECT_EQ(tools.Next, c.next);
    }
}

TEST_F(FrameCommandsTest, VideosMoveToTheStart)
{
    struct Case
    {
        QString before;
        QString after;
    };
    // The photos keep their order among themselves in each row. A project without videos and an
    // empty one must come through unharmed.
    for (const Case &c : {Case{"aVbW", "VWab"}, Case{"VaW", "WVa"}, Case{"abc", "abc"}, Case{"VW", "WV"},
                          Case{"abV", "Vab"}, Case{"", ""}}) {
        SCOPED_TRACE((c.before).toStdString());
        Frames(c.before);
        commands->actMoveVideosToStartExecute();
        EXPECT_EQ(Order(), c.after);
        EXPECT_EQ(session->Undo().UndoDescription(), "Move Videos to Start");
    }
}

TEST_F(FrameCommandsTest, SortTakesTheDialogsChoices)
{
    struct Case
    {
        TSortMethod type;
        bool all;
        bool reverse;
        QString expected;
    };
    using enum TSortMethod;
    // Without "all", only the rows held by the selected frames are filled anew. In "cebda" these
    // are 0, 2 and 3 for "c", "b" and "d": by name they receive b, c, d, giving "becda", and in
    // reverse d, c, b, giving "decba". Dates sort the oldest first, and "e" is the oldest.
    const Case cases[] = {
        {FileName, true, false, "abcde"},  {FileName, true, true, "edcba"},
        {FileName, false, true, "decba"},  {PhotoDate, true, false, "edcba"},
        {PhotoDate, true, true, "abcde"},  {EditDate, false, false, "decba"},
        {FileName, false, false, "becda"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(SortMethodCode(c.type)).arg(c.all).arg(c.reverse).toStdString());
        Frames("cebda");
        // Newer photos and files by letter: "a" is the newest.
        const QDateTime base = QDateTime::currentDateTime().addDays(-10);
        for (const QString &f : session->FrameList().Items()) {
            // Each letter is one hour older than the one before it: "b" lies one hour and "e" four
            // hours before "a".
            const QDateTime date =
                base.addSecs(-3600 * (QFileInfo(f).completeBaseName().at(0).unicode() - 'a'));
            auto image = Exiv2::ImageFactory::open(f.toStdString());
            image->readMetadata();
            Exiv2::ExifData exif;
            exif["Exif.Photo.DateTimeOriginal"] = date.toString("yyyy:MM:dd HH:mm:ss").toStdString();
            image->setExifData(exif);
            image->writeMetadata();
            QFile file(f);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            // Set after the tags, because writing them changes the file's modification time.
            ASSERT_TRUE(file.setFileTime(date, QFileDevice::FileModificationTime));
        }
        // The session may have read the photos' dates before they were changed; with old entries
        // in the cache the sort would not see the new ones.
        FileInformationCache().Clear();
        Select("cbd", 0);
        tools.Sort = TSortChoice{c.type, c.all, c.reverse};
        commands->actSortSlideshowHeaderExecute();
        EXPECT_TRUE(tools.SortAskedWithMultiple);
        EXPECT_EQ(Order(), c.expected);
        EXPECT_EQ(session->FrameList().SelectedCount(), 3) << "the same frames stay selected";
        // The current row follows the frame, not the number: "c" starts at 0 and is at 2 once the
        // list reads "abcde".
        EXPECT_EQ(QFileInfo(session->FrameList().Item(session->FrameList().ItemIndex())).completeBaseName(),
                  "c");
        EXPECT_EQ(session->Undo().UndoDescription(), "Sort Slideshow");
        EXPECT_EQ(AppSettings().CurrentSortMethod, SortMethodCode(c.type))
            << "the method is remembered as its number";
    }
}

TEST(SortMethodTest, DialogItemsAndStoredCodesNameTheMethods)
{
    using enum TSortMethod;
    // The dialog's items in their order: "File Name", "Photo Date", "Edit Date", "Folder", "Random".
    const TSortMethod byIndex[] = {FileName, PhotoDate, EditDate, Folder, Random};
    for (int i = 0; i < SortOrderItems.size(); ++i)
        EXPECT_EQ(SortTypeOfIndex(i), byIndex[i]) << SortOrderItems[i].toStdString();
    // An index outside the dialog's list, such as -1 for no choice, falls back to the file name.
    EXPECT_EQ(SortTypeOfIndex(-1), FileName);
    EXPECT_EQ(SortTypeOfIndex(5), FileName);

    // The stored codes are not the dialog's indexes: PhotoDate is item 1 but code 7. Codes without
    // a method read as FileName, so a strange value in the settings still gives a usable sort.
    const struct
    {
        int code;
        TSortMethod method;
    } codes[] = {{1, FileName}, {2, Folder},   {3, EditDate}, {6, Random},   {7, PhotoDate},
                 {0, FileName}, {4, FileName}, {5, FileName}, {8, FileName}, {-1, FileName}};
    for (const auto &c : codes)
        EXPECT_EQ(SortMethodFromCode(c.code), c.method) << c.code;
    // Each method has to survive being stored and read back, which the fallback to FileName would
    // otherwise hide.
    for (const TSortMethod m : byIndex)
        EXPECT_EQ(SortMethodFromCode(SortMethodCode(m)), m);
}

// ---- Borders and frame properties ----

TEST_F(FrameCommandsTest, RemoveBordersFindsTheFirstFrameWithBorders)
{
    Frames("aVbc");
    const QString page = path("Show/t.kvg");
    // A display rectangle on "a" and a motion effect on "b" both count as borders dealt with, and
    // "V" is a video. The search therefore passes over 1 and 2 and stops at "c", index 3.
    session->FrameRecords().SetDisplayRect(Photo("a"), Rect(10, 10, 990, 990));
    session->FrameRecords().SetMotionEffectID(Photo("b"), 46);
    Select("a", 0);
    commands->actRemoveBordersExecute();
    EXPECT_EQ(session->GetCurrentFrameIndex(), 3);
    ASSERT_EQ(tools.Requests.size(), 1);
    EXPECT_TRUE(tools.Requests.first().RemoveBordersMode);
    // The second argument picks the direction. Backwards from 3 comes 2, then from 2 comes 0, as
    // the video at 1 is skipped; forwards from the last frame there is nothing, which is -1.
    EXPECT_EQ(commands->FindNextImageFrame(3, true, false), 2);
    EXPECT_EQ(commands->FindNextImageFrame(2, true, false), 0);
    EXPECT_EQ(commands->FindNextImageFrame(3, false, false), -1);

    // Now the last photo is dealt with too, so the user is told that it is done and no dialog
    // opens.
    session->FrameRecords().SetDisplayRect(Photo("c"), Rect(0, 0, 1000, 900));
    tools.Requests.clear();
    ScriptedMessages messages;
    commands->actRemoveBordersExecute();
    EXPECT_EQ(messages.Texts, QStringList{BordersRemovedText});
    EXPECT_TRUE(tools.Requests.isEmpty());
}

TEST_F(FrameCommandsTest, EditImageOffersAJPEGCopyInTheWorkFolderAndTheFrameFollowsIt)
{
    Frames("ab");
    Select("b", 1);
    tools.Save = true;
    tools.EditedAnswer = path("Show/b-edited.jpg");
    commands->EditFrameImage();
    ASSERT_EQ(tools.Calls.size(), 1);
    // Cuts the recorded call at its bars into the photo, the name offered for the copy, and the
    // mode.
    const QStringList parts = tools.Calls.at(0).mid(QStringLiteral("EditImageFile ").size()).split('|');
    EXPECT_EQ(parts.value(0), Photo("b"));
    EXPECT_EQ(QFileInfo(parts.value(1)).absolutePath(), path("Show"));
    EXPECT_TRUE(parts.value(1).endsWith(".jpg"));
    EXPECT_EQ(parts.value(2), "edit");
    EXPECT_EQ(session->FrameList().Item(1), path("Show/b-edited.jpg"));
    // Thumbnails are asked for under both names, the photo that was in the frame and the file that
    // took its place.
    EXPECT_TRUE(tools.Refreshed.contains(Photo("b")));
    EXPECT_TRUE(tools.Refreshed.contains(path("Show/b-edited.jpg")));
    // One undo step puts the photo back.
    EXPECT_EQ(session->Undo().GetUndoCaption(), QStringLiteral("Undo Edit Image"));
    session->Undo().Undo();
    EXPECT_EQ(session->FrameList().Item(1), Photo("b"));

    // Nothing written: the frame stays, and the work folder made for the copy goes again.
    tools.Calls.clear();
    tools.Save = false;
    ASSERT_TRUE(QDir(path("Show")).removeRecursively());
    Select("a", 0);
    commands->EditFrameImage();
    EXPECT_EQ(session->FrameList().Item(0), Photo("a"));
    ASSERT_EQ(tools.Calls.size(), 1);
    EXPECT_TRUE(tools.Calls.at(0).contains(path("Show/")));
    EXPECT_FALSE(QFileInfo::exists(path("Show")));
}

TEST_F(FrameCommandsTest, FramePropertiesRouteTheirResultsAndRememberThePage)
{
    struct Case
    {
        int result;
        QString call;
    };
    Frames("ab");
    const QString page = path("Show/p.kvg");
    // The page names photo "a" as its SourceFile; result 98 has to open the image editor on that
    // photo and not on the page.
    writeAll(page, "[PageInfo]\r\nItems=1\r\n[Page_Style]\r\nSourceFile=" + Photo("a").toUtf8() + "\r\n");
    session->Files().AppendFrame(page);
    for (const Case &c :
         {Case{97, "EditPageRevealEffect " + page}, Case{98, "EditImageFile " + Photo("a") + "|"},
          Case{99, "CreateTitleFrame " + page + " a"}, Case{1, ""}, Case{2, ""}}) {
        SCOPED_TRACE(c.result);
        Select("p", 2);
        tools.Calls.clear();
        // No dialog is confirmed, so each result starts from the same unchanged page.
        tools.Save = false;
        tools.PropertiesResult = c.result;
        commands->actFramePropertiesExecute(-1);
        if (c.call.isEmpty())
            EXPECT_TRUE(tools.Calls.isEmpty());
        else
            EXPECT_TRUE(tools.Calls.value(0).startsWith(c.call)) << tools.Calls.value(0).toStdString();
    }

    tools.PropertiesResult = 1;
    // Drops the requests of the loop above, so that the page list holds the five calls that
    // follow.
    tools.Requests.clear();
    tools.PageLeft = 3;
    commands->actFramePropertiesExecute(2);
    commands->ShowFrameProperties(false, false);
    commands->ShowFrameProperties(true, false);
    tools.PageLeft = 4;
    commands->ShowFrameProperties(false, true);
    commands->ShowFrameProperties(false, false);
    // The first call asks for page 2 and is left on 3, so the second opens on 3. The third asks
    // for page 1 through its first argument and is left on 3 again. The remove-borders call opens
    // on 3 and is left on 4, which is not kept, so the last one opens on 3.
    QList<int> pages;
    for (const auto &r : tools.Requests)
        pages << r.Page;
    EXPECT_EQ(pages, (QList<int>{2, 3, 1, 3, 3})) << "the remove-borders mode leaves the page alone";
}

TEST_F(FrameCommandsTest, FramePropertiesNeedAnExistingFrameThatIsNoVideo)
{
    ScriptedMessages messages;
    commands->ShowFrameProperties(false, false);
    EXPECT_EQ(messages.Texts.value(0), "You have not selected an image");
    session->Files().AppendFrame(path("gone.jpg"));
    Select("gone", 0);
    commands->ShowFrameProperties(false, false);
    EXPECT_EQ(messages.Texts.value(1), "The file could not be found: \r\n" + path("gone.jpg"));
    Frames("V");
    Select("V", 0);
    // The clip exists this time, so it is turned away for being a video and not for being missing,
    // and this happens without a box.
    Touch("videos/V.mpg");
    commands->ShowFrameProperties(false, false);
    EXPECT_EQ(messages.Texts.size(), 2);
    EXPECT_TRUE(tools.Requests.isEmpty());
}

} // namespace
} // namespace vtl::test

namespace vtl::test {
namespace {

// ---- Converting a video frame ----

class ConvertingTools : public TAddFilesHost
{
public:
    // Goes through the same message handler as the commands' own boxes, so ScriptedMessages can
    // answer and record the question.
    int AskUser(const TMessageRequest &request) override { return ShowMessageRequest(request); }
    // Writes the target only when the conversion is to succeed. Its text lets the test recognise
    // the frame's new file by content.
    TConversionEnd ConvertVideoFile(const QString &source, const QString &target, const QString &) override
    {
        Conversions << source;
        if (End == TConversionEnd::Converted)
            writeAll(target, "converted");
        return End;
    }
    QStringList Conversions;
    TConversionEnd End = TConversionEnd::Converted;
};

// A conversion that took place replaces the frame and is one undo step; a refusal, a failure and the
// user's own Cancel leave the frame, and no undo step; only a failure says so.
TEST_F(FrameCommandsTest, AVideoFrameIsReplacedByItsConversionOrLeftAsItWas)
{
    ConvertingTools converter;
    addFiles->SetTools(&converter);
    const QString question = "Do you want to convert V.mpg to a more compatible video format?";
    struct Case
    {
        const char *name;
        int answer;
        TConversionEnd end;
        bool replaced;
        QStringList messages;
    };
    const Case cases[] = {
        {"converted", mrYes, TConversionEnd::Converted, true, {question}},
        {"refused", mrNo, TConversionEnd::Converted, false, {question}},
        {"failed",
         mrYes,
         TConversionEnd::Failed,
         false,
         {question, "The video file, V.mpg, could not be converted."}},
        {"cancelled", mrYes, TConversionEnd::Cancelled, false, {question}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Frames("aV");
        Touch("videos/V.mpg");
        Select("V", 1);
        // Takes away the steps of earlier rows, or CanUndo would be true for a refusal as well.
        session->Undo().Clear(true);
        converter.Conversions.clear();
        converter.End = c.end;
        tools.Refreshed.clear();
        // The second answer is for the box about the failure; the other rows show only the
        // question.
        ScriptedMessages messages({c.answer, mrOk});
        commands->actConvertVideoExecute();
        EXPECT_EQ(messages.Texts, c.messages);
        EXPECT_EQ(converter.Conversions.size(), c.answer == mrYes ? 1 : 0);
        const QString frame = session->GetFrameFilename(1);
        if (c.replaced) {
            // Only the folder and the start of the name are fixed here; the rest of the target's
            // name is left to the command.
            EXPECT_TRUE(frame.startsWith(path("Show/V")));
            EXPECT_EQ(readAll(frame), "converted");
            EXPECT_EQ(session->State().FCurrentFile, frame);
            EXPECT_EQ(tools.Refreshed, QStringList{path("videos/V.mpg")});
            EXPECT_EQ(session->Undo().UndoDescription(), "Convert Video");
        } else {
            EXPECT_EQ(frame, path("videos/V.mpg"));
            EXPECT_FALSE(session->Undo().CanUndo());
        }
    }
    // converter ends with this test while addFiles lives on until TearDown, so the pointer to it
    // is taken back first.
    addFiles->SetTools(nullptr);
}

// A frame whose file is replaced (an edited picture saved under a new name) keeps its settings, a
// repeated photo's second frame its own; the old file's entries stay for its other frames.
TEST_F(FrameCommandsTest, AReplacedFrameFileKeepsTheFramesSettings)
{
    Frames("aba");
    TVtlFrameRecords &records = session->FrameRecords();
    // The first and the third frame show the same file. Their settings go through GetFrameKey,
    // because the plain file name would not tell the two apart.
    records.SetDisplayTime(session->GetFrameKey(0), 7);
    records.SetCaption(session->GetFrameKey(0), QStringLiteral("first"));
    records.SetDisplayTime(session->GetFrameKey(2), 9);
    records.SetCaption(session->GetFrameKey(2), QStringLiteral("again"));
    const QString edited = Photo("edited");
    session->Files().ReplaceFrameFile(2, edited);
    EXPECT_EQ(session->GetFrameFilename(2), edited);
    EXPECT_EQ(records.GetDisplayTime(session->GetFrameKey(2)), 9);
    EXPECT_EQ(records.GetCaption(session->GetFrameKey(2)), QStringLiteral("again"));
    // The first frame still shows the old file, so replacing the third must neither move nor
    // delete its entries.
    EXPECT_EQ(records.GetDisplayTime(session->GetFrameKey(0)), 7);
    EXPECT_EQ(records.GetCaption(session->GetFrameKey(0)), QStringLiteral("first"));
    // The same file again: nothing changes.
    session->Files().ReplaceFrameFile(0, session->GetFrameFilename(0));
    EXPECT_EQ(records.GetDisplayTime(session->GetFrameKey(0)), 7);
}

// ---- Text on a page ----

TEST_F(FrameCommandsTest, APageLeftWithoutObjectsBecomesItsPhotoAgain)
{
    Frames("ab");
    // SourceFile links the page to its photo, and Items says how many objects lie on it; the
    // command goes by that number when it decides whether the page stays.
    const QString page = Touch("Show/b.kvg", "[Page_Style]\r\nSourceFile=" + Photo("b").toUtf8() +
                                                 "\r\n[PageInfo]\r\nItems=2\r\n");
    session->Files().ReplaceFrameFile(1, page);
    Select("b", 1);
    tools.PanelEffect = NamedMotionEffect(4);

    // Saved with objects: the page stays and keeps the panel's effect.
    commands->actEditTextExecute(false);
    // A frame that is already a page opens the page editor, not the image text editor used for
    // photos. Only the beginning is compared, as the suggested text behind it does not matter
    // here.
    EXPECT_EQ(tools.Calls.value(0).left(QString("CreateTitleFrame " + page).size()),
              "CreateTitleFrame " + page);
    EXPECT_EQ(session->GetFrameFilename(1), page);
    EXPECT_EQ(session->FrameRecords().GetMotionEffectID(page), 4);

    // Saved with every object taken out: the photo comes back in the page's place.
    writeAll(page, "[Page_Style]\r\nSourceFile=" + Photo("b").toUtf8() + "\r\n[PageInfo]\r\nItems=0\r\n");
    commands->actEditTextExecute(false);
    EXPECT_EQ(session->GetFrameFilename(1), Photo("b"));
    EXPECT_EQ(session->State().FCurrentFile, Photo("b"));
}

} // namespace
} // namespace vtl::test

namespace vtl::test {
namespace {

TEST_F(FrameCommandsTest, RemovingTextTurnsAPhotoPageBackIntoItsPhoto)
{
    Frames("ab");
    const QString photoPage = Touch("Show/b.kvg", "[Page_Style]\r\nSourceFile=" + Photo("b").toUtf8() +
                                                      "\r\n[PageInfo]\r\nItems=2\r\n");
    const QString titlePage = Touch("Show/t.kvg", "[PageInfo]\r\nItems=1\r\n");
    session->Files().ReplaceFrameFile(1, photoPage);
    session->Files().AppendFrame(titlePage);
    // A reveal effect, 9000 + 5, which has a meaning only for a page; below it must not pass to
    // the photo.
    session->FrameRecords().SetMotionEffectID(photoPage, 9005);

    struct Case
    {
        int row;
        int answer;
        QString message;
        bool removed;
    };
    // Row 0 is a plain photo, 1 a page with a source photo and 2 a title page without one. Only
    // row 1 leads to a question; the others are just told why nothing happens. The accepted
    // removal comes last, since it replaces the page that the refused one needs.
    const Case cases[] = {
        {0, mrYes, "The selected image does not have any text assigned to it.", false},
        {2, mrYes, "Text cannot be automatically removed from title pages.", false},
        {1, mrNo, "Are you sure you want to remove all text and clip art from the file, b.jpg?", false},
        {1, mrYes, "Are you sure you want to remove all text and clip art from the file, b.jpg?", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row * 10 + c.answer);
        session->FrameList().SetSelected(-1, false);
        session->FrameList().SetSelected(c.row, true);
        session->FrameList().SetItemIndex(c.row);
        session->Undo().Clear(true);
        ScriptedMessages messages({c.answer});
        EXPECT_EQ(commands->RemoveTextFromFrame(), c.removed);
        EXPECT_EQ(messages.Texts, QStringList{c.message});
        EXPECT_EQ(session->GetFrameFilename(1), c.removed ? Photo("b") : photoPage);
        EXPECT_EQ(session->Undo().CanUndo(), c.removed);
    }
    EXPECT_EQ(session->FrameRecords().GetMotionEffectID(Photo("b")), -1) << "no reveal effect on a photo";
    // The undo list was emptied before the last case, so this one step belongs to the accepted
    // removal and brings the page back.
    session->Undo().Undo();
    EXPECT_EQ(session->GetFrameFilename(1), photoPage);
}

} // namespace
} // namespace vtl::test
