#include "render/widgets/EffectLists.h"
#include "platform/Exception.h"
#include "render/MotionEffectGlobals.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <gtest/gtest.h>

namespace vtl {
namespace {

constexpr TMotionEffectId Id(int code)
{
    return static_cast<TMotionEffectId>(code);
}

TEST(EffectCombos, KeepTheChosenRevealEffect)
{
    QComboBox combo;
    FillMotionEffectComboItems(combo, QString());
    ASSERT_EQ(combo.count(), 50);
    EXPECT_EQ(combo.itemText(0), "-2");
    EXPECT_EQ(combo.itemText(49), "9000");

    SetComboMotionEffect(combo, Id(9012));
    EXPECT_EQ(combo.currentText(), "9000");
    EXPECT_EQ(GetComboTag(combo), 9012);
    EXPECT_EQ(GetComboMotionEffect(combo, 5), Id(9012));

    // Cross Fade (transition 0) stays chosen as the reveal effect.
    SetComboMotionEffect(combo, Id(9000));
    EXPECT_EQ(GetComboMotionEffect(combo, 5), Id(9000));

    // The reveal item picked without a kept reveal id answers the default reveal transition.
    SetComboMotionEffect(combo, Id(3));
    EXPECT_EQ(combo.currentText(), "3");
    combo.setCurrentIndex(combo.findText("9000"));
    EXPECT_EQ(GetComboMotionEffect(combo, RevealTransitionUnset), Id(9005));
    EXPECT_EQ(GetComboMotionEffect(combo, 12), Id(9012));

    // An id without an item is added and selected.
    QString filter(46, QLatin1Char('0'));
    filter[1] = QLatin1Char('1');
    FillMotionEffectComboItems(combo, filter);
    EXPECT_EQ(combo.count(), 5);
    SetComboMotionEffect(combo, Id(20));
    EXPECT_EQ(combo.count(), 6);
    EXPECT_EQ(combo.currentText(), "20");
    EXPECT_EQ(GetComboMotionEffect(combo, 5), Id(20));
    combo.setCurrentIndex(-1);
    EXPECT_EQ(GetComboMotionEffect(combo, 5), Id(-1));
}

TEST(EffectCombos, TransitionListsAndCheckLists)
{
    QComboBox combo;
    FillTransitionComboItems(combo, QString());
    const std::vector<TEffectListItem> items = TransitionComboItems(QString());
    ASSERT_EQ(combo.count(), int(items.size()));
    EXPECT_EQ(combo.itemText(2), items[2].Text);

    QListWidget checkList;
    checkList.addItem("old");
    FillTransitionCheckList(checkList, true);
    const std::vector<TEffectListItem> grouped = TransitionListItems(QString(), true, false);
    ASSERT_EQ(checkList.count(), int(grouped.size()));
    for (int i = 0; i < checkList.count(); ++i)
        EXPECT_EQ(IsCheckListHeader(checkList, i), grouped[size_t(i)].Header) << i;
    EXPECT_FALSE(HasCheckedItem(checkList));

    QListWidget reveal;
    FillRevealTransitionList(reveal, false);
    ASSERT_GT(reveal.count(), 0);
    EXPECT_EQ(reveal.item(0)->text(), "0");
}

TEST(EffectItemPainters, DrawNamesIconsAndHeaders)
{
    QListWidget list;
    QImage image(240, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter canvas(&image);
        canvas.setBrush(Qt::white);
        canvas.setPen(Qt::black);
        DrawTransitionItem(&list, canvas, QRect(0, 0, 240, 20), ">Wipes");
        DrawTransitionItem(&list, canvas, QRect(0, 0, 240, 20), "12");
        DrawTransitionItem(&list, canvas, QRect(0, 0, 240, 20), "not a number");
        DrawMotionEffectItem(&list, canvas, QRect(0, 0, 240, 20), "9000");
        DrawMotionEffectItem(&list, canvas, QRect(0, 0, 240, 20), "x");
    }
    QLabel label;
    QPainter canvas(&image);
    try {
        DrawTransitionItem(&label, canvas, QRect(0, 0, 240, 20), ">Wipes");
        ADD_FAILURE() << "no exception";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), "Unknown control");
    }
    canvas.end();

    // On screen the items draw through the owner-draw delegate without falling back.
    QListWidget shown;
    FillTransitionCheckList(shown, true);
    TOwnerDrawDelegate *delegate = SetOwnerDraw(shown, TransitionItemPainter());
    shown.resize(300, 200);
    shown.show();
    const QImage grabbed = shown.grab().toImage();
    EXPECT_FALSE(delegate->IsStandardStyle());
    EXPECT_FALSE(grabbed.isNull());
}

} // namespace
} // namespace vtl
