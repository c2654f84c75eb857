// The frame combo boxes: one item per frame holding its 0-based index and its text, the current frame chosen
// by default, items drawn as "Frame n: name" with a dotted line over chapter frames.
#include "MainWindowTestSupport.h"

#include "dialogs/FrameComboBox.h"
#include "dialogs/SyncFramesToMusicDialog.h"
#include "editor/MainSession.h"
#include "model/MainSettings.h"
#include "utility/widgets/ListRoutine.h"

#include <QComboBox>
#include <QPainter>

namespace vtl::test {
namespace {

class FrameComboBoxTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        Session = std::make_unique<TMainSession>(TMainSessionParts{});
        for (const char *file : {"/p/beach.jpg", "/p/clip.mp4", "/p/title.kvg"})
            Session->Files().AppendFrame(QString::fromUtf8(file));
    }
    void TearDown() override
    {
        Session.reset();
        MainWindowFixture::TearDown();
    }
    std::unique_ptr<TMainSession> Session;
};

TEST_F(FrameComboBoxTest, OneItemPerFrameWithTheCurrentOneChosen)
{
    QComboBox combo;
    combo.addItem(QStringLiteral("left over"));
    Session->SelectFrame(1);
    FillFrameComboBox(*Session, combo, -1);
    ASSERT_EQ(combo.count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(combo.itemData(i).toInt(), i);
        EXPECT_EQ(combo.itemText(i), FrameComboItemText(*Session, i));
    }
    EXPECT_EQ(combo.currentIndex(), 1);
    // Each item is at least as high as the font's text with the frame above and below.
    const auto *delegate = dynamic_cast<TOwnerDrawDelegate *>(combo.itemDelegate());
    ASSERT_NE(delegate, nullptr);
    EXPECT_GE(delegate->ItemHeight(), QFontMetrics(combo.font()).height());
    FillFrameComboBox(*Session, combo, 2);
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentIndex(), 2);
}

TEST_F(FrameComboBoxTest, ItemTextsFollowTheGridsExtensionSetting)
{
    Session->Settings().ThumbGrid.HideFileExtensions = false;
    EXPECT_EQ(FrameComboItemText(*Session, 0), QStringLiteral("Frame 1: beach.jpg"));
    EXPECT_EQ(FrameComboItemText(*Session, 2), QStringLiteral("Frame 3: title.kvg"));
    Session->Settings().ThumbGrid.HideFileExtensions = true;
    EXPECT_EQ(FrameComboItemText(*Session, 1), QStringLiteral("Frame 2: clip"));
}

TEST_F(FrameComboBoxTest, ChapterFramesGetADottedLineAlongTheTop)
{
    Session->ChapterList() << QStringLiteral("/p/clip.mp4");
    QComboBox combo;
    FillFrameComboBox(*Session, combo, 0);
    auto topRowHasChapterGrey = [&](int index) {
        QImage canvas(200, 20, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        {
            QPainter painter(&canvas);
            DrawFrameComboItem(*Session, combo, painter, index, QRect(0, 0, 200, 20));
        }
        int grey = 0;
        for (int x = 0; x < canvas.width(); ++x)
            grey += canvas.pixel(x, 0) == qRgb(0xD3, 0xD3, 0xD3) ? 1 : 0;
        return grey > 20;
    };
    EXPECT_FALSE(topRowHasChapterGrey(0));
    EXPECT_TRUE(topRowHasChapterGrey(1));
    EXPECT_FALSE(topRowHasChapterGrey(2));
}

// The music sync dialog's two frame lists are such frame lists: drawn with their marks, named as
// the grid names them, at the current frame.
TEST_F(FrameComboBoxTest, SyncDialogListsAreFrameLists)
{
    Session->Settings().ThumbGrid.HideFileExtensions = true;
    Session->SelectFrame(2);
    TdlgSyncFramesToMusic dialog(nullptr, *Session);
    for (QComboBox *combo : {dialog.cmbFrame, dialog.cmbFirstFrame}) {
        SCOPED_TRACE(combo->objectName().toStdString());
        EXPECT_NE(dynamic_cast<TOwnerDrawDelegate *>(combo->itemDelegate()), nullptr);
        ASSERT_EQ(combo->count(), 3);
        EXPECT_EQ(combo->itemText(1), QStringLiteral("Frame 2: clip"));
        EXPECT_EQ(combo->currentIndex(), 2);
    }
}

} // namespace
} // namespace vtl::test
