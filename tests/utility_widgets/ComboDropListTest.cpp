/*
 * Tests an edit field with a drop-down list: what opens the list, what closes it, and when the
 * text changes. Keys, clicks and hand-made mouse events go to the edit, its button, the open list
 * or the whole window, and the tests then ask Dropped, the marked row and the text. The rule
 * behind most of them is that moving through the list only marks an item, while Enter or a click
 * writes it to the edit. The placement tests at the end feed CalcDropPlacement with plain
 * rectangles and then open a real list near the bottom and the top of the screen.
 */
#include "utility/widgets/ComboDropList.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using namespace vtl;

namespace {

// Gives each test an active form with a focused edit and five items in rows 0 to 4. The form owns
// the edit, so the pointer is not deleted here.
class ComboDropListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form.resize(300, 200);
        edit = new TComboDropList(&form);
        edit->setGeometry(10, 10, 150, 24);
        // Upper and lower case are mixed on purpose, and two items begin with B, so that a search
        // by letter has a first and a second candidate.
        edit->SetItems({"Apple", "banana", "Blueberry", "Cherry", "date"});
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form, vtl::test::ConditionWaitMs));
        edit->setFocus();
    }
    // Closes a list that a test left open while the form and the edit still exist.
    void TearDown() override { edit->CloseUp(); }

    QWidget form;
    TComboDropList *edit = nullptr;
};

} // namespace

TEST_F(ComboDropListTest, TypingALetterOpensAtFirstItemWithIt)
{
    struct Case
    {
        Qt::Key Key;
        const char *Selected;
    };
    // "banana" for B shows two things: the letter is compared without regard to case, and the
    // first of the two matches wins over "Blueberry".
    const Case cases[] = {{Qt::Key_B, "banana"}, {Qt::Key_C, "Cherry"}, {Qt::Key_D, "date"}};
    for (const Case &c : cases) {
        QTest::keyClick(edit, c.Key);
        ASSERT_TRUE(edit->Dropped());
        ASSERT_NE(edit->ListBox(), nullptr);
        ASSERT_NE(edit->ListBox()->currentItem(), nullptr);
        EXPECT_EQ(edit->ListBox()->currentItem()->text(), c.Selected);
        // Closed before the next letter, which must open the list anew from the edit and not
        // search in one that is already open.
        edit->CloseUp();
        EXPECT_FALSE(edit->Dropped());
    }
}

TEST_F(ComboDropListTest, LeftAndRightDoNotOpen)
{
    for (Qt::Key key :
         {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown}) {
        QTest::keyClick(edit, key);
        EXPECT_FALSE(edit->Dropped()) << key;
    }
    // Proves that the edit could have opened its list, so the keys before it were turned down for
    // what they are.
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(edit->Dropped());
}

TEST_F(ComboDropListTest, AllowKeyboardCanStopOpening)
{
    // The handler is asked with the key and answers through its last parameter. A goes through the
    // same handler and opens, so only the refused key is held back.
    edit->OnAllowKeyboard = [](TComboDropList *, int key, bool &allow) { allow = key != Qt::Key_X; };
    QTest::keyClick(edit, Qt::Key_X);
    EXPECT_FALSE(edit->Dropped());
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_TRUE(edit->Dropped());
}

TEST_F(ComboDropListTest, ChoosingInTheListSetsTextAndCloses)
{
    QSignalSpy closes(edit, &TComboDropList::OnClose);
    QSignalSpy shows(edit, &TComboDropList::OnShowDropList);
    QTest::keyClick(edit, Qt::Key_A);
    ASSERT_TRUE(edit->Dropped());
    EXPECT_EQ(shows.count(), 1);
    TInplaceListBox *list = edit->ListBox();
    // The letter A opened the list at row 0, so one step down marks row 1, "banana", and Return
    // chooses it.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(edit->Dropped());
    EXPECT_EQ(closes.count(), 1);
    EXPECT_EQ(edit->text(), "banana");

    // Opening again selects the item equal to the text; a mouse click picks and closes.
    QTest::mouseClick(edit->Button(), Qt::LeftButton);
    ASSERT_TRUE(edit->Dropped());
    // The list is fetched again after each opening, so the test does not rely on the same object
    // being used twice.
    list = edit->ListBox();
    EXPECT_EQ(list->currentItem()->text(), "banana");
    // The item's rectangle is in coordinates of the viewport, which is why the click is sent there
    // and not to the list itself.
    const QRect cherry = list->visualItemRect(list->item(3));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cherry.center());
    EXPECT_FALSE(edit->Dropped());
    EXPECT_EQ(edit->text(), "Cherry");
}

// Moving the mouse over the open list only marks the item under it: the text changes on a click or
// Enter, never on the way there.
TEST_F(ComboDropListTest, HoverMarksTheItemButOnlyAClickOrEnterChoosesIt)
{
    edit->setText("date");
    // Set up after setText, so that the change made by the test itself is not counted.
    QSignalSpy changes(edit, &QLineEdit::textChanged);
    auto hover = [](TInplaceListBox *list, int row) {
        const QPointF at = list->visualItemRect(list->item(row)).center();
        // A move with no button held, sent straight to the viewport, so that the result does not
        // depend on where the real pointer is.
        QMouseEvent move(QEvent::MouseMove, at, list->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &move);
    };
    QTest::mouseClick(edit->Button(), Qt::LeftButton);
    ASSERT_TRUE(edit->Dropped());
    // Starts from the marked row 4 and goes both up and down, so the mark has to follow the
    // pointer and not just the direction of the move.
    for (const int row : {1, 3, 0}) {
        hover(edit->ListBox(), row);
        EXPECT_EQ(edit->ListBox()->currentRow(), row);
    }
    QTest::keyClick(edit->ListBox(), Qt::Key_Escape);
    EXPECT_FALSE(edit->Dropped());
    EXPECT_EQ(edit->text(), "date");
    EXPECT_EQ(changes.count(), 0);

    QTest::mouseClick(edit->Button(), Qt::LeftButton);
    ASSERT_TRUE(edit->Dropped());
    hover(edit->ListBox(), 3);
    EXPECT_EQ(edit->text(), "date");
    QTest::keyClick(edit->ListBox(), Qt::Key_Return);
    EXPECT_FALSE(edit->Dropped());
    EXPECT_EQ(edit->text(), "Cherry");
    // The count runs over both openings: none for the one left with Escape, one for the choice of
    // "Cherry".
    EXPECT_EQ(changes.count(), 1);
}

// Moving through the open list with the keys only marks the items passed: the text changes once, on
// Enter, to the item marked last; Escape after moving leaves it as it was.
TEST_F(ComboDropListTest, KeysMoveTheMarkButOnlyEnterChooses)
{
    edit->setText("Cherry");
    QSignalSpy changes(edit, &QLineEdit::textChanged);
    struct Step
    {
        Qt::Key Key;
        int Row;
    };
    const Step steps[] = {{Qt::Key_Home, 0}, {Qt::Key_Down, 1}, {Qt::Key_Down, 2},
                          {Qt::Key_End, 4},  {Qt::Key_Up, 3},   {Qt::Key_Home, 0}};
    // Runs the same steps twice. Escape has to leave "Cherry" in place, or the text checks of the
    // second round would fail; Return then makes the only change.
    for (const Qt::Key close : {Qt::Key_Escape, Qt::Key_Return}) {
        QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(edit->Dropped());
        for (const Step &step : steps) {
            QTest::keyClick(edit->ListBox(), step.Key);
            EXPECT_EQ(edit->ListBox()->currentRow(), step.Row) << step.Key;
            EXPECT_EQ(edit->text(), "Cherry") << step.Key;
        }
        // The steps end at row 0, so this marks row 1. Return must therefore give "banana", which
        // is neither the old text nor the item of the last step.
        QTest::keyClick(edit->ListBox(), Qt::Key_Down);
        QTest::keyClick(edit->ListBox(), close);
        EXPECT_FALSE(edit->Dropped());
    }
    EXPECT_EQ(edit->text(), "banana");
    EXPECT_EQ(changes.count(), 1);
}

// A press on the edit opens the list; its release, which the open pop-up receives, leaves it open.
TEST_F(ComboDropListTest, ThePressThatOpensTheListDoesNotCloseItOnItsRelease)
{
    edit->setText("date");
    QTest::mousePress(edit, Qt::LeftButton, {}, QPoint(20, 12));
    ASSERT_TRUE(edit->Dropped());
    TInplaceListBox *list = edit->ListBox();
    // The release happens where the press was, on the edit, but is delivered to the list, so its
    // place has to be given in the viewport's coordinates. There it falls outside the items.
    const QPointF outside = list->viewport()->mapFromGlobal(edit->mapToGlobal(QPointF(20, 12)));
    QMouseEvent release(QEvent::MouseButtonRelease, outside, edit->mapToGlobal(QPointF(20, 12)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &release);
    EXPECT_TRUE(edit->Dropped());
    EXPECT_EQ(edit->text(), "date");
    // A click in the list still chooses and closes.
    const QRect cherry = list->visualItemRect(list->item(3));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cherry.center());
    EXPECT_FALSE(edit->Dropped());
    EXPECT_EQ(edit->text(), "Cherry");
}

TEST_F(ComboDropListTest, EscapeClosesWithoutChange)
{
    edit->setText("date");
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(edit->Dropped());
    QTest::keyClick(edit->ListBox(), Qt::Key_Escape);
    EXPECT_FALSE(edit->Dropped());
    EXPECT_EQ(edit->text(), "date");
}

TEST_F(ComboDropListTest, ButtonWhileOpenClosesWithoutReopening)
{
    QTest::mouseClick(edit->Button(), Qt::LeftButton);
    ASSERT_TRUE(edit->Dropped());
    QTest::mouseClick(edit->Button(), Qt::LeftButton);
    EXPECT_FALSE(edit->Dropped());
    // A later click opens it again.
    QTest::qWait(150);
    QTest::mouseClick(edit->Button(), Qt::LeftButton);
    EXPECT_TRUE(edit->Dropped());
}

// The button clicked as a user clicks it, through the window: the open list's pop-up holds the mouse,
// so the click that closes the list lands on the pop-up first, whether or not the platform then
// passes its press on to the button. Open, close and open take three clicks, and the first click
// gives the edit the focus.
TEST_F(ComboDropListTest, ThreeClicksOnTheButtonOpenCloseAndOpenTheList)
{
    // Takes the focus away from the combo edit, so that the first click on the button has to bring
    // it back.
    auto *other = new QLineEdit(&form);
    other->setGeometry(10, 60, 150, 24);
    other->show();
    other->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }, vtl::test::ConditionWaitMs));
    QWindow *window = form.windowHandle();
    ASSERT_NE(window, nullptr);
    const QPoint at = edit->Button()->mapTo(&form, edit->Button()->rect().center());
    // Puts the real pointer where the clicks go, so that code asking for the cursor position sees
    // the same point as the events carry.
    QCursor::setPos(form.mapToGlobal(at));
    const auto click = [&] {
        // Sent to the window and not to the button, so that Qt finds the receiver itself and an
        // open pop-up gets its turn first. A click sent to the button directly would pass the
        // pop-up by.
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        // What the press set off (a press passed on by the platform) comes before the release.
        QCoreApplication::processEvents();
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    };
    const bool expected[] = {true, false, true};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        click();
        EXPECT_EQ(edit->Dropped(), expected[i]);
        // Holds after each of the three clicks: opening and closing the list must both leave the
        // focus with the edit.
        EXPECT_EQ(form.focusWidget(), edit);
    }
}

TEST_F(ComboDropListTest, ClickOnEditTogglesList)
{
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_TRUE(edit->Dropped());
    edit->CloseUp();
    // Right after a close the click belongs to the closing.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_FALSE(edit->Dropped());
}

TEST_F(ComboDropListTest, PopupWidth)
{
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(edit->Dropped());
    // With no width set the pop-up is as wide as the edit, 150. A set width replaces that, and 0
    // goes back to the default before the automatic width is tried.
    EXPECT_EQ(edit->PopupForm()->width(), edit->width());
    edit->CloseUp();

    edit->SetDropDownWidth(260);
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(edit->PopupForm()->width(), 260);
    edit->CloseUp();

    edit->SetDropDownWidth(0);
    edit->SetItems({"A much longer item than the edit box is wide, surely"});
    edit->SetAutoDropWidthSize(true);
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    EXPECT_GT(edit->PopupForm()->width(), edit->width());
}

TEST_F(ComboDropListTest, OwnerDrawnItems)
{
    int drawn = 0;
    edit->SetDropDownStyle(TListBoxStyle::lbOwnerDrawFixed);
    edit->SetDropDownItemHeight(30);
    edit->OnDropDownDrawItem = [&](TComboDropList *, QPainter &p, int, const QRect &r, QStyle::State) {
        ++drawn;
        p.fillRect(r, Qt::green);
    };
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(edit->Dropped());
    const QImage image = edit->PopupForm()->grab().toImage();
    EXPECT_GT(drawn, 0);
    // The point lies in the first row, which is 30 pixels high, so its green comes from the
    // handler.
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::green));
    // The height is that of seven rows although there are five items: 30 * 7 + 2 = 212.
    EXPECT_EQ(edit->PopupForm()->height(), 30 * 7 + 2);
}

// The top of an edit 24 pixels high, the direction asked for, and whether the list must end up
// above it.
struct PlacementCase
{
    int EditTop;
    TDropDownDirection Direction;
    bool Upwards;
};

TEST(ComboDropListPlacement, OpensUpwardsOnlyNearTheBottom)
{
    const QRect desktop(0, 0, 800, 600);
    const QSize popup(150, 100);
    // At 560 the list would end near 560 + 24 + 100 = 684, below the 600 of the desktop, so it
    // turns upwards. At 100 it would fit exactly, 100 - 100 = 0, but the top has to be greater
    // than the height, so it opens downwards.
    const PlacementCase cases[] = {
        {560, TDropDownDirection::ddDown, true}, // no room below
        {20, TDropDownDirection::ddDown, false}, // near the top: down again
        {20, TDropDownDirection::ddUp, false},   // no room above
        {300, TDropDownDirection::ddUp, true},   {300, TDropDownDirection::ddDown, false},
        {100, TDropDownDirection::ddUp, false}, // y equals the height
    };
    for (const PlacementCase &c : cases) {
        const TDropPlacement p =
            CalcDropPlacement(QRect(100, c.EditTop, 150, 24), popup, desktop, c.Direction, false);
        EXPECT_EQ(p.Upwards, c.Upwards) << c.EditTop;
        // Upwards the list ends where the edit begins, 560 - 100 = 460. Downwards it overlaps the
        // edit by 2 pixels, 20 + 24 - 2 = 42.
        EXPECT_EQ(p.Rect.top(), c.Upwards ? c.EditTop - 100 : c.EditTop + 24 - 2);
        EXPECT_EQ(p.Rect.left(), 98);
    }
    // Past the right edge: moved in; right-aligned when wider than the edit.
    EXPECT_EQ(CalcDropPlacement(QRect(700, 10, 150, 24), popup, desktop, TDropDownDirection::ddDown, false)
                  .Rect.left(),
              650);
    // The list is wider than the edit, 150 against 80, so it sticks out to the left: it starts at
    // 28 and ends at 178, 2 pixels short of the edit's right side at 180.
    EXPECT_EQ(CalcDropPlacement(QRect(100, 10, 80, 24), popup, desktop, TDropDownDirection::ddDown, true)
                  .Rect.left(),
              100 + 80 - 150 - 2);
}

TEST(ComboDropListPlacement, AutomaticDirectionHoldsForOneOpening)
{
    QWidget form;
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableVirtualGeometry();
    auto *edit = new TComboDropList(&form);
    edit->resize(150, 24);
    edit->SetItems({"a", "b", "c"});
    // Leaves about 60 pixels down to the end of the usable screen area, too little for the list
    // below the edit.
    form.setGeometry(area.left() + 10, area.bottom() - 60, 200, 40);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, vtl::test::ConditionWaitMs));
    edit->DropDown(false);
    EXPECT_TRUE(edit->OpenedUpwards());
    edit->CloseUp();
    form.move(area.left() + 10, area.top() + 10);
    // Lets the move take effect before the edit's position on the screen is used again.
    QTest::qWait(10);
    edit->DropDown(false);
    EXPECT_FALSE(edit->OpenedUpwards());
    // Opening upwards for lack of room must not change the property, or the second opening would
    // have kept the direction of the first.
    EXPECT_EQ(edit->DropDownDirection(), TDropDownDirection::ddDown);
    edit->CloseUp();
}
