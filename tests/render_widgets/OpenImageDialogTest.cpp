// The open-picture dialog: its caption, the picture types it lists, the file it starts on and the
// preview it decodes on its worker while the window goes on.
#include "render/widgets/OpenImageDialog.h"

#include "FileDialogAnswer.h"
#include "ModalSupport.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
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

} // namespace
} // namespace vtl
