// The "Convert Video" dialog over stand-in tools: it shows the tool's lines, closes with the result,
// and "Cancel" stops a running conversion without touching the target.
#include "dialogs/ConvertVideoDialog.h"
#include "TestSupport.h"
#include "platform/Dialogs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace vtl::test {
namespace {

// Runs the dialog against small shell scripts that take the place of the conversion tool. SetUp
// writes a settings file with one format, a source clip and a target that already has content, so
// that a run which must not touch the target can be caught by reading it back. Tool() writes the
// script and makes it the program the dialog starts, so it has to be called before a conversion
// begins. The settings path and the program are globals, which TearDown puts back for other tests.
class ConvertVideoDialogTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The section name is the format name that the tests pass to Prepare and ConvertVideoFile.
        writeAll(path("ffmpeg.qdl"), "[MPEG-4]\nVideoCodec=mpeg4\nAudioCodec=aac\nExtension=.mp4\n");
        ConversionSettingsFile = path("ffmpeg.qdl");
        writeAll(path("clip.avi"), "source");
        writeAll(path("clip.mp4"), "the user's video");
    }
    void TearDown() override
    {
        ConversionSettingsFile.clear();
        ConversionToolProgram = QStringLiteral("ffmpeg");
    }

    void Tool(const QByteArray &body)
    {
        const QString file = path("tool");
        writeAll(file, "#!/bin/sh\n" + body);
        // The script is started directly as a program, so it needs the execute permission.
        QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ExeOwner);
        ConversionToolProgram = file;
    }

    // Declared before the handler that fills it, so it is still there while the handler is
    // installed.
    QStringList Boxes;
    TScopedMessageHandler boxes{[this](const TMessageRequest &r) {
        Boxes << r.Text;
        return int(mrOk);
    }};
};

TEST_F(ConvertVideoDialogTest, CancelStopsTheToolAndKeepsTheTarget)
{
    // With exec the shell becomes the sleep, so stopping the tool leaves no child process behind.
    // The sleep keeps the tool running until Cancel is clicked.
    Tool("echo started\nexec sleep 120\n");
    TdlgConvertVideo dialog;
    dialog.Prepare(path("clip.avi"), path("clip.mp4"), "MPEG-4");
    dialog.show();
    // Waits for the tool's own output, so that Cancel meets a conversion that is really running.
    ASSERT_TRUE(WaitFor([&] { return dialog.memProcessLog->toPlainText().contains("started"); }));
    EXPECT_EQ(dialog.windowTitle(), "Convert Video");
    EXPECT_EQ(dialog.memProcessLog->toPlainText(), "Converting clip.avi...\nstarted");
    ASSERT_TRUE(dialog.Job().IsRunning());
    QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return !dialog.isVisible(); })) << "the dialog stays open";
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.Job().WasCancelled());
    EXPECT_TRUE(dialog.Cancelled());
    // A cancel is the user's own wish and is not reported in a box.
    EXPECT_TRUE(Boxes.isEmpty());
    EXPECT_EQ(readAll(path("clip.mp4")), "the user's video");
}

// The scripts' loop leaves the last argument, the output file, in "last". The second case writes
// "half" there and then fails, and the target must still hold the user's video. The third shows
// that an .mp3 target changes the title to "Convert Audio".
TEST_F(ConvertVideoDialogTest, EndsWithTheConversionsResult)
{
    struct TCase
    {
        const char *Target;
        QByteArray Body;
        bool Result;
        const char *Title;
        QByteArray Content;
    };
    const TCase cases[] = {
        {"clip.mp4", "for last; do :; done\nprintf 'new video' > \"$last\"\n", true, "Convert Video",
         "new video"},
        {"clip.mp4", "for last; do :; done\nprintf 'half' > \"$last\"\nexit 1\n", false, "Convert Video",
         "the user's video"},
        {"song.mp3", "for last; do :; done\nprintf 'tune' > \"$last\"\n", true, "Convert Audio", "tune"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Target);
        // The first case replaces this file, so it is written anew for the next one.
        writeAll(path("clip.mp4"), "the user's video");
        Tool(c.Body);
        TdlgConvertVideo dialog;
        dialog.Prepare(path("clip.avi"), path(c.Target), "MPEG-4");
        // No button is pressed here: the dialog closes by itself when the tool ends.
        EXPECT_EQ(dialog.exec() == QDialog::Accepted, c.Result);
        EXPECT_EQ(dialog.windowTitle(), c.Title);
        EXPECT_EQ(readAll(path(c.Target)), c.Content);
    }
    // The script of the last case is still installed and would write "tune", so the content
    // "source" shows a plain copy without the tool.
    EXPECT_TRUE(ConvertVideoFile(nullptr, path("clip.avi"), path("copy.avi"), CopyFileOnlyFormat));
    EXPECT_EQ(readAll(path("copy.avi")), "source");
    // A tool that fails is no Cancel of the user's.
    Tool("exit 1\n");
    // Starts as true, so the check below shows that the call itself set it to false.
    bool cancelled = true;
    EXPECT_FALSE(ConvertVideoFile(nullptr, path("clip.avi"), path("clip.mp4"), "MPEG-4", &cancelled));
    EXPECT_FALSE(cancelled);
}

} // namespace
} // namespace vtl::test
