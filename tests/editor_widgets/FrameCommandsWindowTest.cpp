// The frame commands on the main window: the handlers on the actions, removal through the Delete key's
// action, the outside editor started as a real process with the path as one argument, the "Move
// Frames" dialog, and the image editor and map dialogs opened from their actions.
#include "MainWindowTestSupport.h"
#include "ModalSupport.h"
#include "SettingsScope.h"

#include "dialogs/EditImageDialog.h"
#include "dialogs/InsertMapDialog.h"
#include "dialogs/MoveFramesDialog.h"
#include "editor/FrameCaptions.h"
#include "editor/Preview.h"
#include "editor/widgets/MainActions.h"
#include "editor/widgets/MainFrameCommands.h"
#include "editor/widgets/MainWindow.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "model/ProjectCaches.h"
#include "model/UndoWithIni.h"
#include "platform/Dialogs.h"
#include "render/IEFunctions.h"
#include "render/widgets/ImageView.h"
#include "utility/ThumbnailLayout.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <exiv2/exiv2.hpp>

namespace vtl::test {
namespace {

// Every box is answered with answer; the texts are kept.
class AnsweredMessages
{
public:
    // The handler captures this, so it writes into this very object. An AnsweredMessages must
    // therefore stay where it was built for as long as its handler is installed.
    explicit AnsweredMessages(int answer)
        : FScope([this, answer](const TMessageRequest &request) {
            // Texts are kept in the order the boxes come up. A test can compare the whole list
            // with the questions it expects, and an empty list shows that no box appeared.
            Texts << request.Text;
            return answer;
        })
    {}
    // Declared before FScope, so it is built before the handler can be called and destroyed after
    // the handler object is gone.
    QStringList Texts;

private:
    TScopedMessageHandler FScope;
};

// A test opens a project with Start, chooses frames with Select and triggers actions with Run,
// then checks the session, the widgets or the files on disk. The window is a member so that it can
// be destroyed at a chosen moment, either in TearDown or between the rounds of a loop.
class FrameCommandsWindowTest : public MainWindowFixture
{
protected:
    // The two settings are read after the base set-up, so the values put back later are the ones
    // the base fixture left.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        oldExtView = AppSettings().ExtView;
        oldConfirm = AppSettings().ConfirmFrameRemoval;
    }
    // The window goes first, while the settings and the base fixture it was started with still
    // stand. The base is torn down last, in the reverse order of SetUp.
    void TearDown() override
    {
        window.reset();
        AppSettings().ExtView = oldExtView;
        AppSettings().ConfirmFrameRemoval = oldConfirm;
        MainWindowFixture::TearDown();
    }
    // Opens a fresh project with the given number of frames and waits until the window has
    // settled. An ASSERT that fails in here leaves only this helper; the calling test carries on
    // with its next line.
    void Start(int frames)
    {
        const QString project = MakeProject(QStringLiteral("Trip"), frames);
        window = std::make_unique<TfrmMain>(TMainWindowOptions{{project}});
        window->show();
        ASSERT_TRUE(SettleStart(*window));
        ASSERT_EQ(window->Session().GetFrameCount(), frames);
    }
    // Sets the selection, the current row and the current file together, because commands may read
    // any of the three. It doesn't load the picture: a test that looks at the frame panel calls
    // ShowCurrentFrame afterwards.
    void Select(const QList<int> &rows, int current)
    {
        TThumbnailItemList &list = window->Session().FrameList();
        // Starts from an empty selection, so that exactly the given rows end up selected and the
        // counts in the questions can be foretold.
        list.SetSelected(-1, false);
        for (const int row : rows)
            list.SetSelected(row, true);
        list.SetItemIndex(current);
        window->Session().State().FCurrentFile = list.Item(current);
    }
    // Runs the action once the update rule has enabled it for the selection.
    void Run(QAction *action)
    {
        // Qt ignores trigger() on a disabled action, so without this wait a command could silently
        // do nothing. A command that opens a modal dialog returns only when the dialog closes, so
        // whatever answers the dialog must be set up before Run is called.
        ASSERT_TRUE(RunUntil([&] { return action->isEnabled(); })) << action->objectName().toStdString();
        action->trigger();
    }

    std::unique_ptr<TfrmMain> window;
    QString oldExtView;
    int oldConfirm = 0;
};

TEST_F(FrameCommandsWindowTest, TheFrameActionsCarryTheirHandlers)
{
    // One frame is enough here: the test only asks whether a handler is attached and triggers
    // nothing.
    Start(1);
    TMainActions &a = window->Actions();
    for (QAction *action : {Named<QAction>(*window, "actRemove"),
                            Named<QAction>(*window, "actRotateLeft"),
                            Named<QAction>(*window, "actRotateRight"),
                            Named<QAction>(*window, "actAutoRotate"),
                            Named<QAction>(*window, "actEditText"),
                            Named<QAction>(*window, "pitConvertToTitlePage"),
                            Named<QAction>(*window, "actTitleFrame"),
                            Named<QAction>(*window, "actBlankFrame"),
                            Named<QAction>(*window, "actAddMap"),
                            Named<QAction>(*window, "actAddMapHeader"),
                            Named<QAction>(*window, "actAddMapForFiles"),
                            Named<QAction>(*window, "actCloneFrame"),
                            Named<QAction>(*window, "actMoveFrame"),
                            Named<QAction>(*window, "actPromote"),
                            Named<QAction>(*window, "actDemote"),
                            Named<QAction>(*window, "actChapter"),
                            Named<QAction>(*window, "actOpenInEditor"),
                            Named<QAction>(*window, "actConvertVideo"),
                            Named<QAction>(*window, "actMoveVideosToStart"),
                            Named<QAction>(*window, "actSortSlideshowHeader"),
                            Named<QAction>(*window, "actSortSlideshow"),
                            Named<QAction>(*window, "actRemoveBorders"),
                            Named<QAction>(*window, "actEditRevealEffect"),
                            Named<QAction>(*window, "actFrameProperties")})
        EXPECT_TRUE(a.HasHandler(action)) << action->objectName().toStdString();
}

TEST_F(FrameCommandsWindowTest, RemoveAsksAndTakesTheSelectedFramesOut)
{
    Start(4);
    AppSettings().ConfirmFrameRemoval = 0;
    // Noted before the removal. Of rows 0 to 3, rows 1 and 2 leave, so the file from row 3 must
    // then be found at row 1.
    const QString kept = window->Session().GetFrameFilename(3);
    Select({1, 2}, 1);
    AnsweredMessages messages(mrYes);
    Run(Named<QAction>(*window, "actRemove"));
    EXPECT_EQ(messages.Texts,
              QStringList{"Are you sure you want to remove these 2 files from your project?"});
    ASSERT_EQ(window->Session().GetFrameCount(), 2);
    EXPECT_EQ(window->Session().GetFrameFilename(1), kept);
    // Both frames left in one command, so a single undo must bring the count from 2 back to 4.
    Run(Named<QAction>(*window, "actUndo"));
    EXPECT_EQ(window->Session().GetFrameCount(), 4);
}

// Select All and Remove take every frame out: the frame panel shows no frame any more (no label, no
// picture, no caption), as the grid says there are none.
TEST_F(FrameCommandsWindowTest, RemovingEveryFrameEmptiesTheFramePanel)
{
    Start(2);
    AppSettings().ConfirmFrameRemoval = 0;
    TMainSession &session = window->Session();
    // The caption is stored under the frame's file name. It gives the caption box a text whose
    // disappearance can be checked later.
    session.FrameRecords().SetCaption(session.GetFrameFilename(0), QStringLiteral("Beach"));
    session.SelectFrame(0);
    window->ShowCurrentFrame(true, false);
    // The picture arrives after ShowCurrentFrame has returned, so the panel is read only once
    // loading has ended.
    ASSERT_TRUE(RunUntil([&] { return !session.State().FLoadingFrame; }));
    auto *label = Named<QLabel>(*window, "lblCurrentFrame");
    auto *view = Named<TImageView>(*window, "ieImage");
    auto *caption = Named<QLineEdit>(*window, "edtFrameCaption");
    // These three checks prove that the panel was filled beforehand; otherwise the checks for
    // emptiness after the removal would pass on a panel that never showed anything.
    ASSERT_TRUE(label->text().startsWith(QStringLiteral("Frame 1"))) << label->text().toStdString();
    ASSERT_FALSE(view->IsEmpty());
    ASSERT_EQ(caption->text(), QStringLiteral("Beach"));

    Run(Named<QAction>(*window, "actSelectAll"));
    AnsweredMessages messages(mrYes);
    Run(Named<QAction>(*window, "actRemove"));
    EXPECT_EQ(messages.Texts,
              QStringList{"Are you sure you want to remove these 2 files from your project?"});
    ASSERT_EQ(session.GetFrameCount(), 0);
    // Only the "Frame" prefix is ruled out, so the test doesn't depend on what the label says for
    // an empty project.
    EXPECT_FALSE(label->text().startsWith(QStringLiteral("Frame"))) << label->text().toStdString();
    EXPECT_TRUE(view->IsEmpty());
    EXPECT_EQ(caption->text(), QString());
    EXPECT_TRUE(session.State().FCurrentFile.isEmpty());
}

TEST_F(FrameCommandsWindowTest, TheOutsideEditorGetsThePathAsOneArgumentWithoutAShell)
{
    Start(1);
    // A picture whose name a shell would split and run: it must arrive whole and run nothing.
    const QString odd = path("odd dir/it's a $(touch pwned); `x` & \"y\".jpg");
    QDir().mkpath(QFileInfo(odd).absolutePath());
    ASSERT_TRUE(QFile::copy(window->Session().GetFrameFilename(0), odd));
    // Points the existing frame at the oddly named copy, so the command meets the path the way it
    // meets any other frame's file.
    window->Session().Files().ReplaceFrameFile(0, odd);
    Select({0}, 0);

    const QString record = path("args.txt");
    const QString editor = path("editor.sh");
    // The script appends each argument it receives as a line of its own. A path split at its
    // spaces would therefore leave several lines instead of one.
    writeAll(editor, QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; done\n")
                         .arg(record)
                         .toUtf8());
    // The script is started as a program in its own right, which needs the execute permission.
    QFile::setPermissions(editor, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    AppSettings().ExtView = editor;
    AnsweredMessages messages(mrOk);
    Run(Named<QAction>(*window, "actOpenInEditor"));
    EXPECT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join('\n').toStdString();
    // The editor is a separate process that may still be running when the action returns, so the
    // test waits until it has written something.
    ASSERT_TRUE(RunUntil([&] { return QFileInfo(record).size() > 0; }));
    EXPECT_EQ(QString::fromUtf8(readAll(record)), odd + "\n");
    // Had a shell run the name, touch would have left its file in the working directory of that
    // shell. Both likely places are checked: the picture's folder and the test's own current
    // directory.
    EXPECT_FALSE(QFileInfo::exists(path("odd dir/pwned")));
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("pwned")));
}

TEST_F(FrameCommandsWindowTest, TheMoveFramesDialogGivesTheTarget)
{
    Start(6);
    using K = TFrameMoveTarget::TKind;
    struct Case
    {
        const char *choice;
        int item;
        K kind;
        int frame;
    };
    // Item 3 is chosen in every case, though only the last one uses it. For the start and the end
    // the dialog must give the right kind whatever the list holds.
    for (const Case &c : {Case{"rdbMoveToStart", 3, K::Start, 0}, Case{"rdbMoveToEnd", 3, K::End, 0},
                          Case{"rdbMoveToPosition", 3, K::AfterFrame, 3}}) {
        // A new dialog for each case, so the defaults checked next are those of a dialog nobody
        // has touched: "start" chosen, the frame list disabled and at item 0.
        TdlgMoveFrames dialog(window->Session());
        EXPECT_EQ(dialog.windowTitle(), "Move Frames");
        EXPECT_TRUE(dialog.rdbMoveToStart->isChecked());
        EXPECT_FALSE(dialog.cmbFrame->isEnabled());
        EXPECT_EQ(dialog.cmbFrame->count(), 6);
        EXPECT_EQ(dialog.cmbFrame->currentIndex(), 0);
        dialog.findChild<QRadioButton *>(c.choice)->setChecked(true);
        dialog.cmbFrame->setCurrentIndex(c.item);
        EXPECT_EQ(dialog.cmbFrame->isEnabled(), c.kind == K::AfterFrame);
        const TFrameMoveTarget target = dialog.Target();
        EXPECT_EQ(target.Kind, c.kind) << c.choice;
        // The frame number is compared only where it counts. With "rdbMoveToPosition" and item 3
        // the target is AfterFrame with Frame 3, the same 0-based index as in the list.
        if (c.kind == K::AfterFrame) {
            EXPECT_EQ(target.Frame, c.frame);
        }
    }
}

TEST_F(FrameCommandsWindowTest, MoveFrameRunsTheDialogAndMovesTheSelection)
{
    Start(4);
    const QStringList before = window->Session().FrameList().Items();
    Select({2, 3}, 2);
    window->ShowCurrentFrame(true, false);
    auto *label = Named<QLabel>(*window, "lblCurrentFrame");
    ASSERT_TRUE(RunUntil([&] { return !window->Session().State().FLoadingFrame; }));
    ASSERT_EQ(label->text(), FrameLabelText(2, before.at(2)));
    QAction *move = Named<QAction>(*window, "actMoveFrame");
    // The wait comes before the timer is queued, and the action is then triggered directly instead
    // of through Run. A zero timer that fired during a wait would find no dialog, and nobody would
    // be left to close the real one.
    ASSERT_TRUE(RunUntil([&] { return move->isEnabled(); }));
    // Queued beforehand because trigger() blocks while the dialog is open; the timer fires inside
    // the dialog's own event loop.
    QTimer::singleShot(0, [] {
        auto *dialog = ActiveModal<TdlgMoveFrames>();
        if (!dialog)
            return;
        dialog->rdbMoveToStart->setChecked(true);
        dialog->accept();
    });
    move->trigger();
    // The selected frames go to the front as a group and keep their order: with a, b, c, d and
    // rows 2 and 3 selected, the result is c, d, a, b.
    EXPECT_EQ(window->Session().FrameList().Items(),
              (QStringList{before.at(2), before.at(3), before.at(0), before.at(1)}));
    // The frame shown keeps its picture and its header gives its new place.
    ASSERT_TRUE(RunUntil([&] { return !window->Session().State().FLoadingFrame; }));
    EXPECT_EQ(label->text(), FrameLabelText(0, before.at(2)));
}

TEST_F(FrameCommandsWindowTest, EditImageOpensTheImageEditorOnTheFramePicture)
{
    Start(2);
    Select({1}, 1);
    const QString frame = window->Session().GetFrameFilename(1);
    QString caption;
    bool copyOffered = false;
    // No resolution the editor could report, so the check for 5 fails if the editor never
    // appeared.
    int printResolution = -1;
    // "Print" in the editor prints at the stored print resolution.
    window->Session().Settings().PrinterOutputDPI = 5;
    // Answers the editor once it is shown.
    QTimer poll;
    // The timer repeats because Run may first have to wait for the action. Ticks that find no
    // editor simply return, and the timer stops itself once the editor is there.
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *editor = qobject_cast<TEditImageDialog *>(QApplication::activeModalWidget());
        if (!editor)
            return;
        poll.stop();
        caption = editor->windowTitle();
        // isHidden() asks whether the box itself was hidden, which doesn't depend on whether its
        // parents are on screen yet.
        copyOffered = !editor->chkSaveChangesToCopy->isHidden();
        printResolution = editor->PrinterOutputDPI();
        editor->reject(); // nothing changed: no question
    });
    poll.start();
    AnsweredMessages messages(mrOk);
    Run(Named<QAction>(*window, "actEditImage"));
    EXPECT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join('|').toStdString();
    EXPECT_EQ(caption, QStringLiteral("Edit Photo (%1)").arg(QFileInfo(frame).fileName()));
    // Saving to a copy is offered only for a picture outside the project's work folder.
    EXPECT_EQ(copyOffered, !frame.startsWith(window->Session().Files().GetWorkFolder(false)));
    EXPECT_EQ(printResolution, 5);
    EXPECT_EQ(window->Session().GetFrameFilename(1), frame);
    EXPECT_FALSE(window->Session().Files().ProjectChanged());
}

// The image editor's picture keeps the photo's EXIF date and IPTC caption, whether it goes to a copy or
// over the photo itself, so a caption made of them reads the same after editing.
TEST_F(FrameCommandsWindowTest, TheImageEditorKeepsThePhotosDateAndCaption)
{
    const QString captionTemplate = QStringLiteral("%FileDate% %FileTime% - %IPTC-Description%");
    for (const bool toCopy : {true, false}) {
        Start(1);
        Select({0}, 0);
        const QString photo = window->Session().GetFrameFilename(0);
        {
            // The block ends the life of the Exiv2 image before the program reads the file again.
            auto image = Exiv2::ImageFactory::open(photo.toStdString());
            image->readMetadata();
            Exiv2::ExifData exif;
            exif["Exif.Photo.DateTimeOriginal"] = "2010:05:01 14:30:00";
            exif["Exif.Image.Make"] = "Morvik";
            image->setExifData(exif);
            Exiv2::IptcData iptc;
            iptc["Iptc.Application2.Caption"] = "Harbour at dawn";
            image->setIptcData(iptc);
            image->writeMetadata();
        }
        // The file was changed behind the program's back. Dropping its cached entry makes the
        // caption come from the new metadata.
        FileInformationCache().Remove(photo);
        const QString before = GetFrameCaptionFromTemplate(window->Session(), photo, captionTemplate);
        // Makes sure the caption really carries the IPTC text before editing; two captions that
        // both lacked it would also compare equal.
        ASSERT_TRUE(before.endsWith(QStringLiteral(" - Harbour at dawn"))) << before.toStdString();

        // Turns the picture in the editor and closes it with OK, through its own controls.
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *editor = qobject_cast<TEditImageDialog *>(QApplication::activeModalWidget());
            // The editor may be on screen before its picture has loaded. Until there is a picture
            // and the turn is enabled the tick does nothing, and the next one tries again.
            if (!editor || editor->Session().Picture().isNull() || !editor->actRotateRight->isEnabled())
                return;
            poll.stop();
            editor->actRotateRight->trigger();
            editor->chkSaveChangesToCopy->setChecked(toCopy);
            QTest::mouseClick(editor->btnok, Qt::LeftButton);
        });
        poll.start();
        AnsweredMessages messages(mrOk);
        Run(Named<QAction>(*window, "actEditImage"));
        EXPECT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join('|').toStdString();

        const QString edited = window->Session().GetFrameFilename(0);
        // With toCopy the frame must now name another file; without it the frame must keep the
        // same path.
        EXPECT_EQ(edited != photo, toCopy) << edited.toStdString();
        // The 320 by 240 photo has been turned once, so width and height have changed places. This
        // also shows that the edit was really written to disk.
        ASSERT_EQ(QImage(edited).size(), QSize(240, 320)) << edited.toStdString();
        FileInformationCache().Remove(edited);
        EXPECT_EQ(GetFrameCaptionFromTemplate(window->Session(), edited, captionTemplate).toStdString(),
                  before.toStdString())
            << "to copy: " << toCopy;
        // Written upright: no orientation turns it again.
        EXPECT_EQ(TIEFunctions().GetJPEGOrientation(edited, false), 1);
        // Closes this window before the next round. Start builds the new window before it lets go
        // of the old one, so without this the two would exist side by side for a while.
        window.reset();
    }
}

// Rotating turns the photo; one undo step turns it back.
TEST_F(FrameCommandsWindowTest, UndoTurnsARotatedPhotoBack)
{
    Start(2);
    Select({1}, 1);
    const QString photo = window->Session().GetFrameFilename(1);
    const QImage before(photo);
    ASSERT_EQ(before.size(), QSize(320, 240));
    AnsweredMessages messages(mrOk);
    Run(Named<QAction>(*window, "actRotateLeft"));
    // The size is read from the file, not from the view: the command rewrites the photo on disk.
    ASSERT_EQ(QImage(photo).size(), QSize(240, 320)) << messages.Texts.join('|').toStdString();
    QAction *undo = Named<QAction>(*window, "actUndo");
    ASSERT_TRUE(RunUntil([&] { return undo->isEnabled(); }));
    EXPECT_EQ(window->Session().Undo().GetUndoCaption(), QStringLiteral("Undo Rotate Left"));
    undo->trigger();
    const QImage after(photo);
    ASSERT_EQ(after.size(), before.size());
    // A JPEG turned losslessly both ways: the same picture.
    int differing = 0;
    // Every fourth pixel in both directions is compared, 80 by 60 or 4800 samples. A grey
    // difference of up to 8 is let pass as decoding noise; a picture turned the wrong way would
    // differ by far more.
    for (int y = 0; y < after.height(); y += 4)
        for (int x = 0; x < after.width(); x += 4)
            differing += std::abs(qGray(after.pixel(x, y)) - qGray(before.pixel(x, y))) > 8;
    EXPECT_EQ(differing, 0);
    // The turn was the only step recorded, so nothing may be left to undo.
    EXPECT_FALSE(window->Session().Undo().CanUndo());
    EXPECT_EQ(window->Session().GetFrameFilename(1), photo);
    EXPECT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join('|').toStdString();
}

// The undo of a turn gives back the user's own file, byte for byte, whether the turn was lossless or
// had to encode the picture anew (edges that are not whole blocks).
TEST_F(FrameCommandsWindowTest, UndoOfARotationGivesBackThePhotosOwnBytes)
{
    struct TCase
    {
        const char *Name;
        QSize Size;
        const char *Action;
    };
    // JPEG stores a picture in blocks of 8 or 16 pixels a side. 320 and 240 divide evenly by both.
    // 300 leaves 4 over 8 and 12 over 16, and 203 leaves 3 and 11, so those edges end in partial
    // blocks, where a turn cannot simply rearrange the blocks.
    const TCase cases[] = {
        {"whole blocks", {320, 240}, "actRotateRight"},
        {"partial blocks", {300, 203}, "actRotateRight"},
        {"partial blocks, left", {300, 203}, "actRotateLeft"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Start(2);
        Select({1}, 1);
        const QString photo = window->Session().GetFrameFilename(1);
        QImage picture(c.Size, QImage::Format_RGB32);
        // A pattern without symmetry, each channel wrapping at 256: at x = 100 the red value is
        // 700 & 255 = 188. A picture turned or mirrored wrongly cannot look like the original.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, ((x + y) * 3) & 255));
        ASSERT_TRUE(picture.save(photo, "JPEG", 88));
        FileInformationCache().Remove(photo);
        // Read after the save above, so these are the bytes of the new picture and not those of
        // the project's first photo.
        const QByteArray before = readAll(photo);
        AnsweredMessages messages(mrOk);
        Run(Named<QAction>(*window, c.Action));
        ASSERT_EQ(QImage(photo).size(), c.Size.transposed()) << messages.Texts.join('|').toStdString();
        // The turn must have changed the file; otherwise the comparison after the undo would prove
        // nothing.
        ASSERT_NE(readAll(photo), before);
        QAction *undo = Named<QAction>(*window, "actUndo");
        ASSERT_TRUE(RunUntil([&] { return undo->isEnabled(); }));
        undo->trigger();
        // Turning the picture back and encoding it again would hardly give identical bytes, so
        // this holds the undo to restoring the file itself.
        EXPECT_EQ(readAll(photo), before);
        EXPECT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join('|').toStdString();
        window.reset();
    }
}

TEST_F(FrameCommandsWindowTest, InsertMapOpensTheMapDialog)
{
    // Tiles from a closed local port: the test never reaches a real tile server.
    const TSettingsScope settings;
    AppSettings().MapTileServer = QStringLiteral("https://127.0.0.1:9/{z}/{x}/{y}.png");
    Start(2);
    Select({1}, 1);
    // Cancel first, then OK. The cancelled round must add nothing, so the 2 frames become 3 and
    // not 4.
    for (const bool ok : {false, true}) {
        QTimer::singleShot(0, [ok] {
            auto *dialog = ActiveModal<TdlgInsertMap>();
            if (!dialog)
                return;
            (ok ? dialog->btnOK : dialog->btnCancel)->click();
        });
        Run(Named<QAction>(*window, "actAddMap"));
    }
    ASSERT_EQ(window->Session().GetFrameCount(), 3);
    int maps = 0;
    // Counts the frames by file name, so the check doesn't depend on where the map was inserted.
    for (int i = 0; i < 3; ++i)
        maps += QFileInfo(window->Session().GetFrameFilename(i)).fileName() == "Map.jpg" ? 1 : 0;
    EXPECT_EQ(maps, 1);
}

} // namespace
} // namespace vtl::test
