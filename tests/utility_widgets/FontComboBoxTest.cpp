/*
 * Tests a font drop-down in two layers: the plain rules for listing a family and drawing the
 * TrueType mark, then the live widget. The widget tests run on the fonts installed on the machine,
 * so they compare rows with each other and with the font database instead of expecting fixed
 * names. An ASSERT on the row count comes before rows are used by number, and tests that need a
 * visible popup or key input first wait for the window.
 */
#include "utility/widgets/FontComboBox.h"
#include "TestSupport.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

using namespace vtl;

struct ListedCase
{
    const char *Family;
    int Flags;
    bool TTonly;
    bool Listed;
};

TEST(FontComboBoxRules, WhichFamiliesAreListed)
{
    // "Fixed" with flags 0 is listed while TTonly is false and dropped once it is true, so that
    // filter looks at the flag. "Default", "@MS Mincho" and "WST_Engl" carry the TrueType flag and
    // are still dropped, so those rules look at the name alone.
    const ListedCase cases[] = {
        {"DejaVu Sans", kFontTrueType, false, true},
        {"Default", kFontTrueType, false, false},
        {"@MS Mincho", kFontTrueType, false, false},
        {"WST_Engl", kFontTrueType, false, false},
        {"Fixed", 0, false, true},
        {"Fixed", 0, true, false},
        {"DejaVu Sans", kFontTrueType, true, true},
    };
    for (const ListedCase &c : cases) {
        SCOPED_TRACE(c.Family);
        EXPECT_EQ(FontFamilyListed(c.Family, c.Flags, c.TTonly), c.Listed);
    }
}

TEST(FontComboBoxRules, TrueTypeMarkHasBlueAndSilverT)
{
    // White is passed in as the background, so a pixel the drawing leaves alone reads as white,
    // which the last check depends on.
    const QImage mark = MakeTrueTypeMark(Qt::white).toImage();
    ASSERT_EQ(mark.size(), QSize(12, 12));
    EXPECT_EQ(mark.pixelColor(0, 0), QColor(0xC0, 0xC0, 0xC0)); // silver bar at (0, 0)
    // Lines end before their end point, as the platform's line drawing does.
    EXPECT_EQ(mark.pixelColor(4 + 6, 3), QColor(0, 0, 0xFF));     // blue bar from (4, 3)
    EXPECT_EQ(mark.pixelColor(4 + 3, 3 + 7), QColor(0, 0, 0xFF)); // blue stem
    EXPECT_EQ(mark.pixelColor(4 + 5, 3 + 8), QColor(0, 0, 0xFF)); // blue foot
    EXPECT_EQ(mark.pixelColor(4 + 3, 3 + 8), QColor(0, 0, 0xFF));
    // Column 11 lies past the end of the foot and keeps the background; a foot drawn too far to
    // the right would turn it blue.
    EXPECT_EQ(mark.pixelColor(4 + 7, 3 + 8), QColor(Qt::white));
}

TEST(FontComboBoxTest, ListsInstalledFamiliesSortedAndSelectsFirst)
{
    TExFontComboBox box;
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box, vtl::test::ConditionWaitMs));
    ASSERT_GT(box.count(), 0);
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.FontName(), box.itemText(0));
    // Strictly less, ignoring case, so a family listed twice fails as well as one out of order.
    for (int i = 1; i < box.count(); ++i)
        EXPECT_LT(box.itemText(i - 1).compare(box.itemText(i), Qt::CaseInsensitive), 0);
    for (int i = 0; i < box.count(); ++i) {
        const QString name = box.itemText(i);
        EXPECT_NE(name, "Default");
        EXPECT_FALSE(name.startsWith('@'));
        // The flag has to agree with the font database both ways: set for a scalable family, clear
        // for one that is not.
        EXPECT_EQ((box.ItemFlags(i) & kFontTrueType) != 0, QFontDatabase::isScalable(name))
            << name.toStdString();
    }
}

TEST(FontComboBoxTest, FontNameSelectsAndUnknownNameSelectsNothing)
{
    TExFontComboBox box;
    ASSERT_GT(box.count(), 1);
    const QString second = box.itemText(1);
    box.SetFontName(second);
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(box.FontName(), second);
    // An unknown name clears the earlier selection instead of keeping the second row, and the name
    // then reads as empty.
    box.SetFontName("No Such Font Family");
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(box.FontName(), "");
}

TEST(FontComboBoxTest, TrueTypeOnlyKeepsSelectedScalableFont)
{
    TExFontComboBox box;
    QString scalable;
    // The loop ends at the first scalable family, because a non-empty name stops it.
    for (int i = 0; i < box.count() && scalable.isEmpty(); ++i)
        if (box.ItemFlags(i) & kFontTrueType)
            scalable = box.itemText(i);
    ASSERT_FALSE(scalable.isEmpty());
    box.SetFontName(scalable);
    box.SetTTonly(true);
    // Compared by name, since the row number may change when families that are not TrueType leave
    // the list.
    EXPECT_EQ(box.FontName(), scalable);
    for (int i = 0; i < box.count(); ++i)
        EXPECT_TRUE(box.ItemFlags(i) & kFontTrueType);
}

TEST(FontComboBoxTest, KeysMoveTheSelection)
{
    TExFontComboBox box;
    box.show();
    box.activateWindow();
    // Focus takes effect only in an active window, so activation is awaited before setFocus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box, vtl::test::ConditionWaitMs));
    ASSERT_GT(box.count(), 1);
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.FontName(), box.itemText(1));
}

// The drop-down list shows DropDownCount rows (16) whatever the style would make of a long list.
TEST(FontComboBoxTest, DropDownShowsSixteenRows)
{
    TExFontComboBox box;
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box, vtl::test::ConditionWaitMs));
    ASSERT_GT(box.count(), 16) << "too few font families installed to fill the list";
    // The popup is opened and closed through the base class, where both calls are public and
    // virtual, so an override still runs.
    QComboBox &combo = box;
    combo.showPopup();
    QAbstractItemView *list = box.view();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, vtl::test::ConditionWaitMs));
    int shown = 0;
    // A row counts as soon as it touches the viewport, so a partly visible seventeenth row would
    // make the count 17 and fail.
    for (int row = 0; row < box.count(); ++row)
        if (list->visualRect(box.model()->index(row, 0)).intersects(list->viewport()->rect()))
            ++shown;
    EXPECT_EQ(shown, 16);
    combo.hidePopup();
}

// A row of a font of another character set is greyed, but selected it draws the highlight's text like
// every other selected row.
TEST(FontComboBoxTest, ASelectedGreyedRowDrawsTheHighlightText)
{
    TExFontComboBox box;
    ASSERT_GT(box.count(), 0);
    QPalette palette = box.palette();
    // Each role gets its own colour, so the pixels tell which one was used: green for disabled
    // text, red for highlighted text, blue for ordinary text.
    palette.setColor(QPalette::Highlight, Qt::black);
    palette.setColor(QPalette::HighlightedText, Qt::red);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::blue);
    palette.setColor(QPalette::Disabled, QPalette::Text, Qt::green);
    box.setPalette(palette);
    box.SetUseItemFont(false);
    // The flag is forced onto row 0, so the test does not need an installed font of another
    // character set.
    box.setItemData(0, kFontOtherCharset, kFontFlagsRole);
    const QModelIndex item = box.model()->index(0, 0);
    // The colour of the row's text: of the pixels that are not the row's background, the most common.
    const auto textColour = [&](bool selected) {
        QImage row(240, 24, QImage::Format_RGB32);
        QStyleOptionViewItem option;
        option.rect = row.rect();
        option.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
        QPainter painter(&row);
        box.view()->itemDelegate()->paint(&painter, option, item);
        painter.end();
        // The top right corner is taken as the background; the text is expected to leave it
        // uncovered.
        const QRgb background = row.pixel(row.width() - 1, 0);
        QHash<QRgb, int> counts;
        for (int y = 0; y < row.height(); ++y)
            for (int x = 22; x < row.width(); ++x)
                if (row.pixel(x, y) != background)
                    ++counts[row.pixel(x, y)];
        // The background is never counted, so it starts with a count of 0 and any text colour
        // beats it. A row without text returns the background and fails the comparison. Smoothed
        // glyph edges spread over many blends, which leaves the pure text colour as the most
        // common.
        QRgb most = background;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(most))
                most = it.key();
        return QColor(most);
    };
    EXPECT_EQ(textColour(false), QColor(Qt::green));
    EXPECT_EQ(textColour(true), QColor(Qt::red));
}
