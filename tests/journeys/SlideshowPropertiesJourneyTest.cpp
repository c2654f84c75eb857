// Slideshow Properties as its users work it: Vantelo started on a saved project, the dialog opened with
// its keys, its buttons clicked through the X server, judged from the screen and the files it leaves.
#include "JourneyProjects.h"
#include "JourneySupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vtl::journey {
namespace {

// Buttons of Slideshow Properties: "Record Now..." on the Music page from the window's top right
// corner, Cancel from its bottom right.
const QPoint RecordNowButton(-78, 120);
const QPoint CancelButton(-132, -44);
// Buttons of the recorder "Record Narration": the first row from its top left corner, Save from its
// bottom right.
const QPoint StartRecordingButton(60, 41);
const QPoint StopButton(157, 41);
const QPoint SaveButton(-139, -43);
// More bytes than a second of the recorder's lowest quality (8-bit mono at 11025 samples a second).
constexpr qint64 OneSecondOfSound = 11025 + 44;

class SlideshowPropertiesJourney : public JourneyTest
{
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        // No usage tip stands in front of the dialogs.
        WriteUsageTipsOff();
    }

    // Opens Slideshow Properties (Shift+Alt+Return) on its Music page (Ctrl+Tab three times) and waits
    // until it stands still; its id, empty when it did not come.
    QString OpenMusicPage(const QString &window)
    {
        if (!Key(QStringLiteral("shift+alt+Return"), window))
            return {};
        const QString properties = WaitForWindow(QStringLiteral("^Slideshow Properties$"), 20000);
        if (properties.isEmpty())
            return {};
        const QRect area = WindowGeometry(properties);
        if (WaitForStillScreen(area, 500, 10000).isNull())
            return {};
        for (int page = 0; page < 3; ++page)
            if (!Key(QStringLiteral("ctrl+Tab"), properties))
                return {};
        if (WaitForStillScreen(area, 500, 10000).isNull())
            return {};
        return properties;
    }

    // Waits until the main window stands still for a second; that grab, or a null image.
    QImage WaitForSettledWindow(const QString &window)
    {
        return WaitForStillScreen(WindowGeometry(window), 1000, 20000);
    }

    TJourneyProcess *FEditor = nullptr;
};

// A narration recorded with "Record Now..." on the Music page is the only copy there is: Cancel on
// Slideshow Properties leaves it on disk as it was saved (the sound server's null output gives the input).
TEST_F(SlideshowPropertiesJourney, ARecordingStaysAfterCancel)
{
    ASSERT_TRUE(StartSoundServer());
    // A microphone that hears silence: the server's sound input.
    (void)Pactl({QStringLiteral("load-module"), QStringLiteral("module-null-source"),
                 QStringLiteral("source_name=microphone")});
    ASSERT_TRUE(Pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sources")})
                    .contains(QStringLiteral("microphone")))
        << "the sound server has no input";
    TJourneyProject project;
    project.Frames = CaptionedFrames(Path(QStringLiteral("show")), 1, 3);
    const QString file = Path(QStringLiteral("show/Narrated.vtl"));
    ASSERT_TRUE(WriteProject(file, project));
    const QString window = StartEditorOn(file, QStringLiteral("Narrated"), FEditor);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    const QString properties = OpenMusicPage(window);
    ASSERT_FALSE(properties.isEmpty())
        << "no Slideshow Properties: "
        << KeepGrab(GrabScreen(), QStringLiteral("no-properties")).toStdString();
    const QRect area = WindowGeometry(properties);
    const QImage empty = GrabScreen();
    KeepGrab(empty, QStringLiteral("music-page"));

    ASSERT_TRUE(ClickInWindow(properties, RecordNowButton));
    const QString recorder = WaitForWindow(QStringLiteral("^Record Narration$"), 20000);
    ASSERT_FALSE(recorder.isEmpty()) << KeepGrab(GrabScreen(), QStringLiteral("no-recorder")).toStdString();
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(recorder), 500, 10000).isNull());
    ASSERT_TRUE(ClickInWindow(recorder, StartRecordingButton));
    // The recording goes into the project's folder beside its file; a second of sound is enough.
    const QDir work(Path(QStringLiteral("show/Narrated")));
    QString recording;
    const bool recorded = WaitUntil(
        [&] {
            const QFileInfoList found = work.entryInfoList({QStringLiteral("Sound*.wav")}, QDir::Files);
            if (found.isEmpty())
                return false;
            recording = found.constFirst().absoluteFilePath();
            return found.constFirst().size() > OneSecondOfSound;
        },
        30000);
    KeepGrab(GrabScreen(), QStringLiteral("recording"));
    ASSERT_TRUE(recorded) << "nothing recorded into " << work.path().toStdString() << "\n"
                          << ProgramOutputs();
    ASSERT_TRUE(ClickInWindow(recorder, StopButton));
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(recorder), 500, 10000).isNull());
    ASSERT_TRUE(ClickInWindow(recorder, SaveButton));
    ASSERT_TRUE(WaitUntil([&] { return FindWindows(QStringLiteral("^Record Narration$")).isEmpty(); }, 20000))
        << "the recorder stayed: " << KeepGrab(GrabScreen(), QStringLiteral("recorder-stayed")).toStdString();
    // The play list shows the recording.
    const QImage listed =
        WaitForGrab([&](const QImage &grab) { return ChangedShare(empty, grab, area) > 0.001; }, 10000);
    ASSERT_FALSE(listed.isNull()) << "the play list did not change";
    ASSERT_FALSE(WaitForStillScreen(area, 500, 10000).isNull());
    KeepGrab(GrabScreen(), QStringLiteral("listed"));
    QFile saved(recording);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray sound = saved.readAll();
    saved.close();

    ASSERT_TRUE(ClickInWindow(properties, CancelButton));
    ASSERT_TRUE(
        WaitUntil([&] { return FindWindows(QStringLiteral("^Slideshow Properties$")).isEmpty(); }, 20000))
        << "Slideshow Properties stayed: " << KeepGrab(GrabScreen(), QStringLiteral("stayed")).toStdString();
    ASSERT_FALSE(WaitForSettledWindow(window).isNull());
    KeepGrab(GrabScreen(), QStringLiteral("cancelled"));
    ASSERT_TRUE(QFileInfo::exists(recording)) << "the recording was deleted";
    QFile kept(recording);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), sound) << "the recording changed";
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

} // namespace
} // namespace vtl::journey
