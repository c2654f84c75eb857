// The open-picture dialog: its caption, the picture types it lists, the file it starts on and the
// preview it decodes on its worker while the window goes on.
#include "render/widgets/OpenImageDialog.h"

#include "FileDialogAnswer.h"
#include "ModalSupport.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace vtl {
namespace {

using namespace vtl::test;

// Runs action on the open-picture dialog once it is the modal window.
void WhenOpen(std::function<void(TOpenImageDialog &)> action)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (!QApplication::activeModalWidget())
            return;
        timer->stop();
        timer->deleteLater();
        auto *dialog = ActiveModal<TOpenImageDialog>();
        if (!dialog)
            return;
        const TModalCloser closer(dialog, TModalClose::AfterFatalFailure);
        action(*dialog);
    });
    timer->start(10);
}

// A GIF of 8 x 8 pixels whose frames are each of one colour (red, green, blue or white), a tenth of a
// second each, looping.
QByteArray AnimatedGif(const QList<int> &colours)
{
    QByteArray gif("GIF89a");
    const auto u16 = [&gif](int v) { gif.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    u16(8), u16(8);
    // A global table of four colours, background 0.
    gif.append(char(0x91)).append('\0').append('\0');
    gif.append("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12);
    gif.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (const int colour : colours) {
        // 10 hundredths of a second, nothing transparent.
        gif.append("\x21\xF9\x04\x04", 4), u16(10), gif.append('\0').append('\0');
        gif.append(','), u16(0), u16(0), u16(8), u16(8), gif.append('\0');
        // Codes of 3 bits from a clear code before every two pixels, so that the width never grows.
        QByteArray codes;
        quint32 bits = 0;
        int count = 0;
        const auto put = [&](int code) {
            bits |= quint32(code) << count;
            count += 3;
            while (count >= 8) {
                codes.append(char(bits & 0xFF));
                bits >>= 8;
                count -= 8;
            }
        };
        for (int pixel = 0; pixel < 64; pixel += 2)
            put(4), put(colour), put(colour);
        put(5);
        if (count > 0)
            codes.append(char(bits & 0xFF));
        gif.append('\x02').append(char(codes.size())).append(codes).append('\0');
    }
    gif.append(';');
    return gif;
}

class OpenImageDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString Save(const QString &name, QColor colour)
    {
        const QString file = folder.filePath(name);
        EXPECT_TRUE(FilledImage(300, 150, colour.rgb()).save(file));
        return file;
    }
    QTemporaryDir folder;
};

TEST_F(OpenImageDialogTest, StartsOnTheFileShowsItsPreviewAndGivesTheChosenFile)
{
    const QString red = Save(QStringLiteral("red.png"), Qt::red);
    const QString blue = Save(QStringLiteral("blue.jpg"), Qt::blue);
    QString caption;
    QStringList filters;
    QStringList selected;
    bool previewedRed = false;
    bool previewedBlue = false;
    QColor previewCentre;
    WhenOpen([&](TOpenImageDialog &dialog) {
        caption = dialog.windowTitle();
        filters = dialog.nameFilters();
        selected = dialog.selectedFiles();
        previewedRed = QTest::qWaitFor([&] { return dialog.PreviewFile() == red; }, ConditionWaitMs);
        // The preview follows the file under the cursor.
        if (QWidget *focus = dialog.focusWidget())
            focus->clearFocus();
        dialog.selectFile(blue);
        previewedBlue = QTest::qWaitFor([&] { return dialog.PreviewFile() == blue; }, ConditionWaitMs);
        if (const auto *preview = dialog.findChild<QLabel *>(QStringLiteral("imgPreview")))
            previewCentre = preview->pixmap().toImage().pixelColor(TOpenImageDialog::PreviewSize / 2, 40);
        (void)AnswerFileDialog(dialog, blue);
    });
    QString chosen;
    ASSERT_TRUE(ExecuteOpenImageDialog({.FileName = red}, chosen));
    EXPECT_EQ(chosen, blue);
    EXPECT_EQ(caption, QStringLiteral("Please select an Image"));
    ASSERT_EQ(filters.size(), 1);
    EXPECT_TRUE(filters.constFirst().startsWith(QStringLiteral("All Supported Pictures (")));
    EXPECT_TRUE(filters.constFirst().contains(QStringLiteral("*.psd")));
    EXPECT_EQ(selected, QStringList{red});
    EXPECT_TRUE(previewedRed);
    EXPECT_TRUE(previewedBlue);
    EXPECT_LT(previewCentre.red(), 40);
    EXPECT_GT(previewCentre.blue(), 200);
}

TEST_F(OpenImageDialogTest, AFolderToStartInSelectsNoFileAndCancelGivesNothing)
{
    const QString red = Save(QStringLiteral("red.png"), Qt::red);
    const QString sub = folder.filePath(QStringLiteral("Textures"));
    ASSERT_TRUE(QDir().mkpath(sub));
    QString caption;
    QString directory;
    QString preview = QStringLiteral("?");
    WhenOpen([&](TOpenImageDialog &dialog) {
        caption = dialog.windowTitle();
        directory = dialog.directory().absolutePath();
        preview = dialog.PreviewFile();
        dialog.reject();
    });
    QString chosen = QStringLiteral("unchanged");
    EXPECT_FALSE(ExecuteOpenImageDialog(
        {.Title = QStringLiteral("Select a Texture File"), .FileName = red, .InitialDir = sub}, chosen));
    EXPECT_EQ(chosen, QStringLiteral("unchanged"));
    EXPECT_EQ(caption, QStringLiteral("Select a Texture File"));
    EXPECT_EQ(QDir(directory), QDir(sub));
    EXPECT_TRUE(preview.isEmpty());
}

// An animated picture plays in the preview, each frame in turn, with the frames decoded on the worker.
TEST_F(OpenImageDialogTest, AnAnimatedPicturePlaysInThePreview)
{
    const QString animated = folder.filePath(QStringLiteral("blink.gif"));
    {
        QFile file(animated);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_GT(file.write(AnimatedGif({0, 2})), 0);
    }
    const QString still = Save(QStringLiteral("still.png"), Qt::green);
    int frames = -1;
    QSet<QRgb> shown;
    int stillFrames = -1;
    WhenOpen([&](TOpenImageDialog &dialog) {
        if (!QTest::qWaitFor([&] { return dialog.PreviewFile() == animated; }, ConditionWaitMs))
            return;
        frames = dialog.PreviewFrameCount();
        const auto *preview = dialog.findChild<QLabel *>(QStringLiteral("imgPreview"));
        if (!preview)
            return;
        // The preview's middle turns from red to blue and back.
        const auto middle = [preview] {
            return preview->pixmap().toImage().pixel(TOpenImageDialog::PreviewSize / 2,
                                                     TOpenImageDialog::PreviewSize / 2) |
                   0xFF000000u;
        };
        (void)QTest::qWaitFor(
            [&] {
                shown.insert(middle());
                return shown.contains(qRgb(255, 0, 0)) && shown.contains(qRgb(0, 0, 255));
            },
            ConditionWaitMs);
        // A still picture has no frames to play.
        if (QWidget *focus = dialog.focusWidget())
            focus->clearFocus();
        dialog.selectFile(still);
        if (QTest::qWaitFor([&] { return dialog.PreviewFile() == still; }, ConditionWaitMs))
            stillFrames = dialog.PreviewFrameCount();
        dialog.reject();
    });
    QString chosen;
    EXPECT_FALSE(ExecuteOpenImageDialog({.FileName = animated}, chosen));
    EXPECT_EQ(frames, 2);
    EXPECT_TRUE(shown.contains(qRgb(255, 0, 0)));
    EXPECT_TRUE(shown.contains(qRgb(0, 0, 255)));
    EXPECT_EQ(stillFrames, 0);
}

} // namespace
} // namespace vtl
