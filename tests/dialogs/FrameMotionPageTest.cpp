// The "Image Motion" page of the frame properties: its effect box shows every effect's whole name.
#include "DialogTestSupport.h"

#include "dialogs/FrameMotionPage.h"
#include "render/MotionEffectGlobals.h"
#include "render/widgets/EffectLists.h"

#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QVBoxLayout>

namespace vtl::test {
namespace {

// The room the closed box has for its drawn item.
int FieldWidth(const QComboBox &combo)
{
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    return combo.style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo)
        .width();
}

// The closed box is as wide as its longest drawn name ("Pan from Top Right to Bottom Left") needs, at
// the window's first size and however the window is sized after.
TEST(FrameMotionPageTest, ClosedEffectBoxShowsTheLongestNameWhole)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *page = new TFrameMotionPage(&window);
    layout->addWidget(page);
    QComboBox &combo = *page->cmbFMotionEffect;
    FillMotionEffectComboItems(combo, EffectListFilter(true, false, QString()));
    ASSERT_GT(combo.count(), 10);
    int widest = 0;
    for (int i = 0; i < combo.count(); ++i)
        widest = std::max(widest, MotionEffectItemWidth(&combo, combo.itemText(i)));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, ConditionWaitMs));
    for (const int extra : {0, 200, -400}) {
        SCOPED_TRACE(extra);
        window.resize(window.sizeHint().width() + extra, window.height());
        QApplication::processEvents();
        EXPECT_GE(FieldWidth(combo), widest) << combo.width();
    }
    combo.setCurrentIndex(combo.findText(QStringLiteral("1")));
    window.resize(window.sizeHint());
    QApplication::processEvents();
    GrabTo(window, QStringLiteral("frame-motion-page.png"));
}

} // namespace
} // namespace vtl::test
