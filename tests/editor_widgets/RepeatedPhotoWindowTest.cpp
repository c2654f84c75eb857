// Frames that show one photo several times, through the main window: each keeps its own caption,
// motion effect and display time through an open and a save (the file comes back byte for byte), an
// edit of one, and a move of one past another of the same photo.
#include "MainWindowTestSupport.h"
#include "SettingsScope.h"

#include "editor/FrameSelection.h"
#include "editor/MainSession.h"
#include "editor/widgets/MainActions.h"
#include "editor/widgets/MainFramePanel.h"
#include "editor/widgets/MainWindow.h"
#include "model/Globals.h"
#include "model/IniUtils.h"
#include "model/VanteloIO.h"
#include "platform/IniFiles.h"
#include "render/MotionEffectGlobals.h"
#include "utility/ThumbnailLayout.h"
#include "utility/widgets/SpinEdit.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <algorithm>
#include <iterator>

namespace vtl::test {
namespace {

// Frames 1, 5 and 9 of nine show the same photo, each with settings of its own.
constexpr int FrameCount = 9;
const int RepeatedAt[] = {0, 4, 8};

class RepeatedPhotoWindowTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Saves stamp this time, so a save of an unchanged project writes the same bytes.
        FOldClock = SetProjectClock([] { return TDateTime(45000.5); });
    }
    void TearDown() override
    {
        Window.reset();
        SetProjectClock(FOldClock);
        MainWindowFixture::TearDown();
    }

    static TVtlFileRecord Record(const QString &file, int occurrence)
    {
        TVtlFileRecord record;
        record.FileName = file;
        if (occurrence < 0)
            return record;
        record.Caption = QStringLiteral("Visit %1").arg(occurrence + 1);
        record.DisplayTime = 4 + 2 * occurrence;
        record.MotionEffect.EffectID = 3 + 5 * occurrence;
        return record;
    }

    // The project file as the writer lays it out, written section by section so that it stands as a
    // program that kept every frame's settings would have saved it; with the length and size the
    // program works out for it (a plain save stores what it works out).
    QString WriteProject(int length = 0, int sizeAsDVD = 0)
    {
        const QString folder = path(QStringLiteral("pictures"));
        QDir().mkpath(folder);
        const QString photo = MakeJpeg(folder, 1, QSize(320, 240));
        const QString file = path(QStringLiteral("Repeats.vtl"));
        TMemIniFile ini(file);
        WriteIniDateTime(ini, SectionMeta, QStringLiteral("CreateDate"), 45000.5);
        int occurrence = 0;
        for (int i = 0; i < FrameCount; ++i) {
            const bool repeated =
                std::find(std::begin(RepeatedAt), std::end(RepeatedAt), i) != std::end(RepeatedAt);
            const QString frame = repeated ? photo : MakeJpeg(folder, i + 2, QSize(320, 240));
            WriteImageEntry(ini, i, Record(frame, repeated ? occurrence++ : -1), QString());
        }
        TVtlProject project;
        SetDefaultProjectSettings(project);
        // The default transitions, also for a write before any window installed the model's answers.
        project.Transitions = GetAllowedTransitions(QString());
        project.Title = QStringLiteral("Repeats");
        project.SlideshowLength = length;
        project.SlideshowSizeAsDVD = sizeAsDVD;
        WriteProjectSettings(ini, file, project, 0, 0, FrameCount);
        ini.UpdateFile();
        return file;
    }

    void Open(const QString &file)
    {
        Window = Start({file});
        ASSERT_TRUE(RunUntil([&] { return Window->Session().GetFrameCount() == FrameCount; }));
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get(), ConditionWaitMs));
    }

    void Save()
    {
        Named<QAction>(*Window, "actSaveProject")->trigger();
        QApplication::processEvents();
    }

    static QByteArray Bytes(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // One per-frame section of the saved file, by frame index.
    static QString Value(const QString &file, const QString &section, int index)
    {
        TMemIniFile ini(file);
        QString value = ini.ReadString(section, QStringLiteral("Image_%1").arg(index + 1), QString());
        // Captions are stored between "~" marks, which keep their outer spaces.
        if (value.size() >= 2 && value.startsWith(u'~') && value.endsWith(u'~'))
            value = value.mid(1, value.size() - 2);
        return value;
    }

    std::unique_ptr<TfrmMain> Window;

private:
    TProjectClock FOldClock;
};

TEST_F(RepeatedPhotoWindowTest, OpenAndSaveWritesTheProjectBackByteForByte)
{
    // The length and size the program stores for the project, as a save of it would hold them.
    QString file = WriteProject();
    Open(file);
    // The details (length and size) are worked out once the window has settled.
    ASSERT_TRUE(RunUntil([&] { return Window->Session().Project().SlideshowLength > 0; }));
    const int length = Window->Session().Project().SlideshowLength;
    const int size = Window->Session().Project().SlideshowSizeAsDVD;
    Window.reset();
    file = WriteProject(length, size);
    const QByteArray before = Bytes(file);
    ASSERT_FALSE(before.isEmpty());
    Open(file);
    Save();
    const QByteArray after = Bytes(file);
    EXPECT_EQ(QString::fromUtf8(after).toStdString(), QString::fromUtf8(before).toStdString());
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(Value(file, SectionCaptions, RepeatedAt[n]), QStringLiteral("Visit %1").arg(n + 1));
        EXPECT_EQ(Value(file, SectionIntervals, RepeatedAt[n]), QString::number(4 + 2 * n));
    }
}

TEST_F(RepeatedPhotoWindowTest, EditingOneFramesDisplayTimeLeavesTheOthersOfItsPhoto)
{
    const QString file = WriteProject();
    Open(file);
    TMainSession &session = Window->Session();
    session.SelectFrame(0);
    Window->FramePanel().UpdateFrameControls(false);
    EXPECT_EQ(Window->FramePanel().spnImageDisplayTime->text(), QStringLiteral("4"));

    QWidget *field = Window->FramePanel().spnImageDisplayTime;
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, QStringLiteral("11"));
    Window->ThumbGrid().setFocus();
    QApplication::processEvents();
    Save();

    EXPECT_EQ(Value(file, SectionIntervals, 0), QStringLiteral("11"));
    EXPECT_EQ(Value(file, SectionIntervals, 4), QStringLiteral("6"));
    EXPECT_EQ(Value(file, SectionIntervals, 8), QStringLiteral("8"));
    // The panel shows each frame's own time.
    session.SelectFrame(8);
    Window->FramePanel().UpdateFrameControls(false);
    EXPECT_EQ(Window->FramePanel().spnImageDisplayTime->text(), QStringLiteral("8"));
}

TEST_F(RepeatedPhotoWindowTest, AFrameMovedPastAnotherOfItsPhotoTakesItsSettingsAlong)
{
    const QString file = WriteProject();
    Open(file);
    TMainSession &session = Window->Session();
    // The last frame of the photo promoted, one step at a time, to the front.
    session.SelectFrame(8);
    for (int step = 0; step < 8; ++step) {
        ASSERT_TRUE(RunUntil([&] { return Named<QAction>(*Window, "actPromote")->isEnabled(); }));
        Named<QAction>(*Window, "actPromote")->trigger();
    }
    ASSERT_EQ(session.GetCurrentFrameIndex(), 0);
    Save();

    // Frame 1 is the third visit, then the first (now frame 2) and the second (now frame 6).
    EXPECT_EQ(Value(file, SectionCaptions, 0), QStringLiteral("Visit 3"));
    EXPECT_EQ(Value(file, SectionCaptions, 1), QStringLiteral("Visit 1"));
    EXPECT_EQ(Value(file, SectionCaptions, 5), QStringLiteral("Visit 2"));
    EXPECT_EQ(Value(file, SectionIntervals, 0), QStringLiteral("8"));
    EXPECT_EQ(Value(file, SectionIntervals, 1), QStringLiteral("4"));
    EXPECT_EQ(Value(file, SectionMotionEffects, 0), MotionEffectToText(Record(QString(), 2).MotionEffect));
    // Removing the first visit (without the question) leaves the others theirs.
    const TSettingsScope settings;
    AppSettings().ConfirmFrameRemoval = 1;
    session.SelectFrame(1);
    ASSERT_TRUE(RunUntil([&] { return Named<QAction>(*Window, "actRemove")->isEnabled(); }));
    Named<QAction>(*Window, "actRemove")->trigger();
    QApplication::processEvents();
    Save();
    EXPECT_EQ(Value(file, SectionCaptions, 0), QStringLiteral("Visit 3"));
    EXPECT_EQ(Value(file, SectionCaptions, 4), QStringLiteral("Visit 2"));
    EXPECT_EQ(Value(file, SectionIntervals, 4), QStringLiteral("6"));
}

} // namespace
} // namespace vtl::test
