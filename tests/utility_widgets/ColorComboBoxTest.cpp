/*
 * Exercises the colour combo box through its three linked views of one colour: the selected item,
 * the number and the HTML text. Writing one of them must bring the others into line, and picking
 * an item must do the same and fire OnChange. The last item, 16, stands for a custom colour and
 * runs a colour dialog, which the tests replace by a function of their own.
 */
#include "utility/widgets/ColorComboBox.h"

#include "TestSupport.h"

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>

using namespace vtl;

namespace {

// Picks an item as the user does: open the list, move to the item, press Enter.
void PickItem(TColorComboBox &box, int index)
{
    // Moving the current index only marks the item in the open list. The Enter key goes to the
    // view, not the box, and makes the choice.
    box.setFocus();
    box.showPopup();
    QAbstractItemView *view = box.view();
    view->setCurrentIndex(view->model()->index(index, 0));
    QTest::keyClick(view, Qt::Key_Return);
}

class ColorComboBoxTest : public vtl::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box, test::ConditionWaitMs));
    }
    // The dialog runner is shared by the whole program and the ones set here capture a test's
    // locals by reference, so none may stay set.
    void TearDown() override { SetColorDialogRunner({}); }

    TColorComboBox box;
};

} // namespace

TEST_F(ColorComboBoxTest, StartsBlackWithSeventeenItems)
{
    EXPECT_EQ(box.count(), 17);
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.ColorValue(), 0);
    EXPECT_EQ(box.HTMLcolor(), "#000000");
    EXPECT_TRUE(box.ShowText());
    EXPECT_EQ(box.width(), 120);
}

// The number holds blue, green and red from high to low, the text red first: 0x00A5FF is #FFA500.
struct ColorCase
{
    TColor Value;
    int Index;
    const char *Html;
};

TEST_F(ColorComboBoxTest, WritingColorValueSelectsItemAndSetsHtml)
{
    const ColorCase cases[] = {
        {0x0000FF, 7, "#FF0000"},  // Red
        {0x00A5FF, 16, "#FFA500"}, // no named entry: the custom item
        {0x808000, 15, "#008080"}, // Teal
        {0xFFFFFF, 3, "#FFFFFF"},  // White, not the custom item that starts white
    };
    for (const ColorCase &c : cases) {
        SCOPED_TRACE(c.Html);
        box.SetColorValue(c.Value);
        EXPECT_EQ(box.currentIndex(), c.Index);
        EXPECT_EQ(box.HTMLcolor(), c.Html);
        EXPECT_EQ(box.ColorValue(), c.Value);
    }
    box.SetColorValue(0x00A5FF);
    EXPECT_EQ(box.ItemColor(16), 0x00A5FF);
}

TEST_F(ColorComboBoxTest, WritingHtmlColor)
{
    // The text is read in either case and given back in upper case.
    box.SetHTMLcolor("#ff0000");
    EXPECT_EQ(box.currentIndex(), 7);
    EXPECT_EQ(box.ColorValue(), clRed);
    EXPECT_EQ(box.HTMLcolor(), "#FF0000");

    box.SetHTMLcolor("");
    EXPECT_EQ(box.ColorValue(), clBlack);
    EXPECT_EQ(box.HTMLcolor(), "#000000");

    // Text that is no colour gives white as the number, but the text itself is kept, in upper
    // case.
    box.SetHTMLcolor("#zz");
    EXPECT_EQ(box.ColorValue(), clWhite);
    EXPECT_EQ(box.HTMLcolor(), "#ZZ");
}

TEST_F(ColorComboBoxTest, PickingANamedItemChangesColourAndFiresOnChange)
{
    QSignalSpy changes(&box, &TColorComboBox::OnChange);
    PickItem(box, 5);
    EXPECT_EQ(box.ColorValue(), clBlue);
    EXPECT_EQ(box.HTMLcolor(), "#0000FF");
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(ColorComboBoxTest, CustomItemRunsColourDialogAndKeepsCustomColours)
{
    // Nothing has been written to this file yet, so the first run has to start from the default
    // lines.
    const QString file = path("colors.txt");
    box.SetColorFile(file);
    QStringList seen;
    SetColorDialogRunner([&](QWidget *, QColor &color, QStringList &lines) {
        seen = lines;
        lines += "ColorA=123456";
        color = QColor(0xFF, 0xA5, 0x00);
        return true;
    });
    PickItem(box, 16);
    EXPECT_EQ(seen, DefaultCustomColorLines());
    EXPECT_EQ(box.ColorValue(), 0x00A5FF);
    EXPECT_EQ(box.currentIndex(), 16);
    EXPECT_TRUE(LoadCustomColorLines(file).contains("ColorA=123456"));

    // Cancelled: the colour stays, the custom colours are still saved; the next run starts from the file.
    box.SetColorValue(clGreen);
    SetColorDialogRunner([&](QWidget *, QColor &color, QStringList &lines) {
        seen = lines;
        // The black chosen here must be dropped because the runner returns false, while the lines
        // replace the whole file, ColorA included.
        color = Qt::black;
        lines = QStringList{"ColorB=000000"};
        return false;
    });
    PickItem(box, 16);
    EXPECT_TRUE(seen.contains("ColorA=123456"));
    EXPECT_EQ(box.ColorValue(), clGreen);
    EXPECT_EQ(LoadCustomColorLines(file), QStringList{"ColorB=000000"});
}

TEST_F(ColorComboBoxTest, DrawsSwatchInItsColour)
{
    box.SetColorValue(clRed);
    const QImage face = box.grab().toImage();
    // The swatch starts 4 pixels into the edit field and is filled with the colour.
    bool red = false;
    // Scans the middle row of the left half only, so the exact start of the swatch does not
    // matter.
    for (int x = 0; x < face.width() / 2 && !red; ++x)
        red = face.pixelColor(x, face.height() / 2) == QColor(Qt::red);
    EXPECT_TRUE(red);
}
