/*
 * Checks the effect combo boxes and check lists from filling, through selection, to painting. The
 * combo tests fill a box, set an effect id and read it back, which brings out the state a box
 * keeps beside its visible text. The list tests compare the widgets with the item vectors that
 * describe the same lists. The painter tests call the draw functions directly on an image and then
 * let the owner-draw delegate paint a shown list, so both routes are exercised.
 */
#include "render/widgets/EffectLists.h"
#include "platform/Exception.h"
#include "render/MotionEffectGlobals.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <algorithm>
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

    // Reveal ids share the single item "9000": the box shows that text while its tag keeps the
    // full id. Reading back gives 9012 and not 9005, so the tag wins over the fallback transition
    // 5 passed in.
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
    // Choosing 3 has dropped the kept reveal id, so the second argument now decides: 12 gives 9000
    // + 12 = 9012, and the unset value gives 9005.
    combo.setCurrentIndex(combo.findText("9000"));
    EXPECT_EQ(GetComboMotionEffect(combo, RevealTransitionUnset), Id(9005));
    EXPECT_EQ(GetComboMotionEffect(combo, 12), Id(9012));

    // An id without an item is added and selected.
    QString filter(46, QLatin1Char('0'));
    // The counts fit 46 filtered items plus four the filter leaves alone: 46 + 4 = 50 with an
    // empty filter, and 1 + 4 = 5 with only position 1 set.
    filter[1] = QLatin1Char('1');
    FillMotionEffectComboItems(combo, filter);
    EXPECT_EQ(combo.count(), 5);
    SetComboMotionEffect(combo, Id(20));
    EXPECT_EQ(combo.count(), 6);
    EXPECT_EQ(combo.currentText(), "20");
    EXPECT_EQ(GetComboMotionEffect(combo, 5), Id(20));
    // With no item selected the answer is -1, not the reveal fallback.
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
    // The stale item must go when the list is filled; if it stayed, the count below would be one
    // too high.
    checkList.addItem("old");
    FillTransitionCheckList(checkList, true);
    const std::vector<TEffectListItem> grouped = TransitionListItems(QString(), true, false);
    ASSERT_EQ(checkList.count(), int(grouped.size()));
    for (int i = 0; i < checkList.count(); ++i)
        EXPECT_EQ(IsCheckListHeader(checkList, i), grouped[size_t(i)].Header) << i;
    EXPECT_EQ(FirstCheckedIndex(checkList), -1);

    QListWidget reveal;
    FillRevealTransitionList(reveal, false);
    ASSERT_GT(reveal.count(), 0);
    // Cross Fade (0) reads back as another transition in a reveal: the list leaves it out.
    EXPECT_TRUE(reveal.findItems("0", Qt::MatchExactly).isEmpty());
    EXPECT_EQ(reveal.item(0)->text(), "4");
}

TEST(EffectItemPainters, DrawNamesIconsAndHeaders)
{
    QListWidget list;
    QImage image(240, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends this painter before another one opens on the same image, since a
        // QImage takes one active painter at a time.
        QPainter canvas(&image);
        canvas.setBrush(Qt::white);
        canvas.setPen(Qt::black);
        DrawTransitionItem(&list, canvas, QRect(0, 0, 240, 20), ">Wipes");
        DrawTransitionItem(&list, canvas, QRect(0, 0, 240, 20), "12");
        // Text that is no number must be drawn without throwing; an exception here would fail the
        // test.
        DrawTransitionItem(&list, canvas, QRect(0, 0, 240, 20), "not a number");
        DrawMotionEffectItem(&list, canvas, QRect(0, 0, 240, 20), "9000");
        DrawMotionEffectItem(&list, canvas, QRect(0, 0, 240, 20), "x");
    }
    QLabel label;
    QPainter canvas(&image);
    try {
        // A label is neither a list nor a combo box, so the draw function has to refuse it instead
        // of painting.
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
    // Grabbing renders the list, so the delegate has painted items before its fallback flag is
    // read.
    const QImage grabbed = shown.grab().toImage();
    EXPECT_FALSE(delegate->IsStandardStyle());
    EXPECT_FALSE(grabbed.isNull());
}

// Every effect a list offers draws its own small picture at the left of its item: many colours, not
// the bare item background.
TEST(EffectItemPainters, EveryEffectHasItsPicture)
{
    // Pixels in colour: the name beside the picture is black on white.
    const auto coloured = [](const QImage &image, const QRect &area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb p = image.pixel(x, y);
                const int high = std::max({qRed(p), qGreen(p), qBlue(p)});
                const int low = std::min({qRed(p), qGreen(p), qBlue(p)});
                // Grey has equal channels and a spread of 0, so antialiased text is not counted; a
                // pixel of (200, 120, 90) has a spread of 110 and is.
                count += high - low > 30 ? 1 : 0;
            }
        return count;
    };
    QComboBox motions;
    FillMotionEffectComboItems(motions, QString());
    QComboBox transitions;
    FillTransitionComboItems(transitions, QString());
    // Both draw functions share one signature, so a table of box and function lets the same loop
    // check motion effects and transitions.
    const struct
    {
        QComboBox *Combo;
        void (*Draw)(QWidget *, QPainter &, const QRect &, const QString &);
    } lists[] = {{&motions, &DrawMotionEffectItem}, {&transitions, &DrawTransitionItem}};
    for (const auto &list : lists) {
        for (int i = 0; i < list.Combo->count(); ++i) {
            const QString text = list.Combo->itemText(i);
            if (IsHeaderItem(text))
                continue;
            SCOPED_TRACE(text.toStdString());
            // A fresh image for each item keeps the colours of an earlier picture out of the
            // count.
            QImage image(240, 20, QImage::Format_RGB32);
            image.fill(Qt::white);
            {
                QPainter canvas(&image);
                canvas.setBrush(Qt::white);
                canvas.setPen(Qt::black);
                list.Draw(list.Combo, canvas, image.rect(), text);
            }
            EXPECT_GE(coloured(image, image.rect()), 20);
        }
    }

    // The transition list as it opens, to look at.
    QListWidget shown;
    FillTransitionCheckList(shown, true);
    SetOwnerDraw(shown, TransitionItemPainter());
    shown.resize(300, 400);
    shown.show();
    // The grabs are saved only when the variable names a folder; nothing from here on is asserted.
    if (!qEnvironmentVariableIsEmpty("VTL_GRAB_FOLDER"))
        shown.grab().save(qEnvironmentVariable("VTL_GRAB_FOLDER") + QStringLiteral("/TransitionList.png"));
    QListWidget motionList;
    for (int i = 0; i < motions.count(); ++i)
        motionList.addItem(motions.itemText(i));
    SetOwnerDraw(motionList, MotionEffectItemPainter());
    motionList.resize(300, 900);
    motionList.show();
    if (!qEnvironmentVariableIsEmpty("VTL_GRAB_FOLDER"))
        motionList.grab().save(qEnvironmentVariable("VTL_GRAB_FOLDER") + QStringLiteral("/MotionList.png"));
}

} // namespace
} // namespace vtl
