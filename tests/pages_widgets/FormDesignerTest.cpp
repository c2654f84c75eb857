/*
 * Drives a TFormDesigner with made-up mouse and key events over a real page of 400 x 300 pixels
 * and checks the geometry, the selection and the events that result. The fixture shows a window
 * with three shapes, activates the designer once the window is exposed and then hooks its events
 * to a shared log, which tests clear before the step they examine. Expected numbers follow from
 * the start positions of the shapes, so moving a shape in the fixture changes many tests.
 * Parameterised suites cover dragging, sizing, arrow keys and the size dialog, while the two
 * activation tests do without a window.
 */
#include "pages/widgets/FormDesigner.h"
#include "TestSupport.h"
#include "pages/FormDesignerError.h"
#include "pages/widgets/PageObjectControls.h"

#include "ModalSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace vtl;

namespace {

// A page with shapes on it and a designer over it, shown offscreen.
class DesignerFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        Window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(Window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // A sibling of the page and not a child, standing for a control in the same window that
        // the designer must not select or change.
        Outside = new QPushButton(QStringLiteral("Outside"), Window.get());
        layout->addWidget(Outside);
        Page = new QWidget(Window.get());
        Page->setObjectName(QStringLiteral("Page"));
        // The fixed size is the base of the clipping, arrow limit, paste and size dialog numbers
        // below.
        Page->setFixedSize(400, 300);
        layout->addWidget(Page);
        Designer = new TFormDesigner(Page);
        // An odd size has a true middle pixel: with 9 it is (4, 4), the point at which the sizing
        // tests press a handle.
        Designer->SetGrabSize(9);
        // The rectangle gives left, top, right and bottom, so this shape is 100 x 50 pixels at
        // (20, 20).
        A = AddShape(QStringLiteral("QShape1"), {20, 20, 120, 70});
        B = AddShape(QStringLiteral("QShape2"), {200, 40, 240, 80});
        C = AddShape(QStringLiteral("QShape3"), {60, 200, 100, 240});
        Window->show();
        // Activation waits until the window is really on screen. If that fails, the ASSERT ends
        // the set-up and the test body does not run.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get(), vtl::test::ConditionWaitMs));
        Designer->SetActive(true);
        Designer->Events.OnMoveSizeControl = [this](QWidget *W) { Log << "move " + W->objectName(); };
        Designer->Events.OnChange = [this] { Log << QStringLiteral("change"); };
        Designer->Events.OnSelectControl = [this](QWidget *W) {
            // The control is null when nothing is selected any more, and the log then gets "select
            // " with no name after it.
            Log << "select " + (W ? W->objectName() : QString());
        };
        Designer->Events.OnSelectionChange = [this] { Log << QStringLiteral("selection"); };
        Designer->Events.OnAddControl = [this](QWidget *W) { Log << "add " + W->objectName(); };
        Designer->Events.OnDeleteControl = [this](QWidget *W) { Log << "delete " + W->objectName(); };
    }

    TQShapeObjectControl *AddShape(const QString &Name, const TRect &R)
    {
        auto *shape = new TQShapeObjectControl(Page);
        shape->setObjectName(Name);
        shape->SetBounds(R);
        shape->show();
        return shape;
    }

    // Delivers the event directly, so its effect is complete on return. Button is the one that
    // changed and Buttons are those still held: a move has no changed button but the left one
    // held, a release the reverse.
    static void Send(QWidget *W, QEvent::Type Type, QPoint Pos, Qt::MouseButton Button,
                     Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        QMouseEvent e(Type, QPointF(Pos), QPointF(W->mapToGlobal(Pos)), Button, Buttons, Modifiers);
        QApplication::sendEvent(W, &e);
    }

    // Presses on Target at its local From, moves over the page in steps to the page point To, releases.
    void Drag(QWidget *Target, QPoint From, QPoint To, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        Send(Target, QEvent::MouseButtonPress, From, Qt::LeftButton, Qt::LeftButton, Modifiers);
        // Worked out before the first move, because the target itself may travel with the drag and
        // would then map to another point.
        const QPoint start = Target->mapTo(Page, From);
        // The fourth step lands exactly on To. A travel of 12 pixels, for instance, goes through
        // 3, 6 and 9 to 12. The moves are sent to the page and not to the target, with points in
        // page coordinates.
        for (int i = 1; i <= 4; ++i)
            Send(Page, QEvent::MouseMove, start + (To - start) * i / 4, Qt::NoButton, Qt::LeftButton,
                 Modifiers);
        Send(Page, QEvent::MouseButtonRelease, To, Qt::LeftButton, Qt::NoButton, Modifiers);
    }

    QWidget *Handle(TGrabPosition Position) const
    {
        // Gives null when there is no such handle, which is what the deactivation test relies on.
        return Page->findChild<QWidget *>(QStringLiteral("GrabHandle%1").arg(GrabPositionNumber(Position)));
    }

    // Owns the button, the page and, through the page, the shapes. The raw pointers below are
    // views and dangle once their object is deleted.
    std::unique_ptr<QWidget> Window;
    QPushButton *Outside = nullptr;
    QWidget *Page = nullptr;
    TFormDesigner *Designer = nullptr;
    TQShapeObjectControl *A = nullptr;
    TQShapeObjectControl *B = nullptr;
    TQShapeObjectControl *C = nullptr;
    QStringList Log;
};

struct DragCase
{
    bool Direct;
    bool Snap;
    // How far the cursor travels, while Moved is how far the object goes. The two differ when the
    // grid is on.
    QPoint Offset;
    QPoint Moved;
};

class DesignerDragTest : public DesignerFixture, public testing::WithParamInterface<DragCase>
{};

TEST_P(DesignerDragTest, ObjectMovesByTheSnappedOffset)
{
    const DragCase c = GetParam();
    Designer->Options.DirectMove = c.Direct;
    Designer->Options.SnapToGrid = c.Snap;
    const QPoint before = A->pos();
    // The press is at (30, 20) inside the shape, and the target is that same point in page
    // coordinates plus the offset.
    Drag(A, {30, 20}, A->pos() + QPoint(30, 20) + c.Offset);
    EXPECT_EQ(Designer->Control(), A);
    EXPECT_EQ(A->pos() - before, c.Moved);
    EXPECT_EQ(A->size(), QSize(100, 50));
}

// The snapped numbers fit a grid of 8. Without direct moving, the travel is rounded with halves
// going to the even count: 12 / 8 = 1.5 gives 2 steps and 20 / 8 = 2.5 also gives 2, both 16
// pixels. With direct moving, the fraction is cut off towards zero: 15 gives 8 and -15 gives -8.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesignerDragTest,
    testing::Values(DragCase{false, true, {12, 12}, {16, 16}}, DragCase{false, true, {20, 20}, {16, 16}},
                    DragCase{true, true, {15, 0}, {8, 0}}, DragCase{true, true, {-15, 15}, {-8, 8}},
                    DragCase{true, false, {13, -7}, {13, -7}}, DragCase{true, false, {0, 25}, {0, 25}},
                    DragCase{false, false, {7, 3}, {7, 3}}));

TEST_F(DesignerFixture, DragStopsWhereTheCursorMeetsThePageEdge)
{
    Designer->Options.DirectMove = true;
    // Pressed 10 pixels inside the object: the cursor stops at the page's corner, so does the drag.
    Drag(A, {10, 10}, {-300, -300});
    // The press is at page point (30, 30) and the cursor stops at (0, 0), a travel of -30, so 20 -
    // 30 = -10. The limit holds for the cursor and not for the object, which may stick out.
    EXPECT_EQ(A->pos(), QPoint(-10, -10));
}

TEST_F(DesignerFixture, TheMoveAndSizeHintShowsWhereTheObjectGoesAndGoesWithTheDrag)
{
    // Moving directly: the position the object takes.
    Designer->Options.DirectMove = true;
    Send(A, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    // The hint is there from the press on, before anything has moved.
    EXPECT_EQ(Designer->DesignerHintText(), "20, 20");
    Send(Page, QEvent::MouseMove, {50, 40}, Qt::NoButton, Qt::LeftButton);
    // The press was at page point (30, 30), so the cursor has gone 20 right and 10 down from the
    // start at (20, 20). Snapping is off by default, or these numbers would jump to the grid.
    EXPECT_EQ(Designer->DesignerHintText(), "40, 30");
    Send(Page, QEvent::MouseButtonRelease, {50, 40}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Designer->DesignerHintText(), "");

    // Sizing by a handle: the size it takes.
    Designer->SetControl(A);
    QWidget *handle = Handle(TGrabPosition::gpRightBottom);
    ASSERT_TRUE(handle && handle->isVisible());
    // Taken before the drag, since the handle moves along with the corner it belongs to.
    const QPoint at = handle->mapTo(Page, QPoint(4, 4));
    Send(handle, QEvent::MouseButtonPress, {4, 4}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(Designer->DesignerHintText(), "100 x 50");
    Send(Page, QEvent::MouseMove, at + QPoint(20, 10), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(Designer->DesignerHintText(), "120 x 60");
    Send(Page, QEvent::MouseButtonRelease, at + QPoint(20, 10), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Designer->DesignerHintText(), "");

    // Switched off, nothing shows.
    Designer->Options.ShowMoveSizeHint = false;
    Send(A, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(Designer->DesignerHintText(), "");
    // Ends the drag that the press began, so the test does not finish with the button still held.
    Send(Page, QEvent::MouseButtonRelease, {10, 10}, Qt::LeftButton, Qt::NoButton);
}

struct SizeCase
{
    TGrabPosition Position;
    QPoint Offset;
    Qt::KeyboardModifiers Modifiers;
    bool Snap;
    // Left, top, width and height, unlike the fixture's rectangles, which give the right and
    // bottom sides.
    QRect Expected;
};

class DesignerSizeTest : public DesignerFixture, public testing::WithParamInterface<SizeCase>
{};

TEST_P(DesignerSizeTest, HandleSizesTheControl)
{
    const SizeCase c = GetParam();
    Designer->Options.SnapToGrid = c.Snap;
    Designer->SetControl(A);
    QWidget *handle = Handle(c.Position);
    ASSERT_TRUE(handle && handle->isVisible());
    const QPoint at = handle->mapTo(Page, QPoint(4, 4));
    Drag(handle, {4, 4}, at + c.Offset, c.Modifiers);
    EXPECT_EQ(A->geometry(), c.Expected);
    // After the release the handle has to be showing again for the next drag.
    EXPECT_TRUE(Handle(c.Position)->isVisible());
}

// With Shift the 2:1 shape is kept: the height grows to 60, so the width becomes 120 and not 150.
// The snapped case ends at width 29 instead of 25, which puts the last pixel column at 20 + 29 - 1
// = 48, a multiple of 8. Pulling the left top handle moves the origin and leaves the right and
// bottom sides at 120 and 70.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesignerSizeTest,
    testing::Values(
        SizeCase{TGrabPosition::gpRightBottom, {50, 10}, Qt::ShiftModifier, false, QRect(20, 20, 120, 60)},
        SizeCase{TGrabPosition::gpRightBottom, {50, 10}, Qt::NoModifier, false, QRect(20, 20, 150, 60)},
        SizeCase{TGrabPosition::gpRightMiddle, {-75, 0}, Qt::NoModifier, true, QRect(20, 20, 29, 50)},
        SizeCase{TGrabPosition::gpLeftTop, {-10, -5}, Qt::NoModifier, false, QRect(10, 15, 110, 55)}));

TEST_F(DesignerFixture, RubberBandSelectsWhatItTouchesAndTheLastFoundIsCurrent)
{
    Designer->SetControl(C);
    // From the empty page across part of A and part of B.
    Drag(Page, {150, 10}, {210, 30});
    // This band ends at y = 30, above the second shape, and starts right of the first, so it
    // touches neither. An empty band also drops the shape selected before.
    ASSERT_EQ(Designer->ControlCount(), 0);
    // Drawn from right to left, so the band has to be put in order before it is compared. It spans
    // x 110 to 205 and y 10 to 45 and just reaches into both shapes.
    Drag(Page, {205, 10}, {110, 45});
    ASSERT_EQ(Designer->ControlCount(), 2);
    EXPECT_EQ(Designer->Control(), B);
    EXPECT_TRUE(Designer->IsSelected(A));
    EXPECT_FALSE(Designer->IsSelected(C));
    // With two selected no handle shows.
    EXPECT_FALSE(Handle(TGrabPosition::gpLeftTop)->isVisible());
}

TEST_F(DesignerFixture, ShiftClickAddsKeepsCurrentAndDoesNotDropTheOnlyOne)
{
    Send(A, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    Send(A, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    Send(A, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    Send(A, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    // Shift-clicking a selected shape would normally take it out, but the last one left stays
    // selected.
    EXPECT_EQ(Designer->ControlCount(), 1);
    Send(B, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    Send(B, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_EQ(Designer->ControlCount(), 2);
    // The added shape joins the selection without becoming the current one.
    EXPECT_EQ(Designer->Control(), A);
}

TEST_F(DesignerFixture, ShiftClickAfterTheSelectionWasClearedShowsHandlesThatSize)
{
    // A load, a style change or an undo clears the selection, which switches the handles off.
    Designer->SetControl(A);
    // With nothing selected, the Shift-click below has to start a new selection and also switch
    // the handles back on.
    Designer->SetControl(nullptr);
    Send(B, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    Send(B, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    ASSERT_EQ(Designer->Control(), B);
    QWidget *handle = Handle(TGrabPosition::gpRightBottom);
    ASSERT_TRUE(handle && handle->isVisible());
    Drag(handle, {4, 4}, handle->mapTo(Page, QPoint(4, 4)) + QPoint(20, 10));
    // The shape was 40 x 40, and the drag adds 20 to the width and 10 to the height. A handle that
    // was merely visible but dead would leave it unchanged.
    EXPECT_EQ(B->geometry(), QRect(200, 40, 60, 50));
}

TEST_F(DesignerFixture, EventsComeInOrderWhenOneControlReplacesAnother)
{
    Designer->SetControl(A);
    Log.clear();
    Designer->SetControl(B);
    // The old control leaves completely before the new one enters, so a listener hears "selection"
    // twice and sees an empty selection in between.
    EXPECT_EQ(Log,
              (QStringList{"delete QShape1", "selection", "add QShape2", "select QShape2", "selection"}));
    Log.clear();
    Designer->SelectNone();
    // Clearing still reports a selected control, but a null one, so handlers of that event have to
    // accept null.
    EXPECT_EQ(Log, (QStringList{"delete QShape2", "selection", "select ", "selection"}));
}

TEST_F(DesignerFixture, SetControlRules)
{
    Designer->SetControl(A);
    Designer->AddControl(B);
    Designer->AddControl(C);
    // Choosing a control that is already in the selection keeps the others selected.
    Designer->SetControl(A);
    EXPECT_EQ(Designer->ControlCount(), 3);
    // A control outside the page is ignored and the selection stays, whereas the page itself, two
    // lines further on, clears it.
    Designer->SetControl(Outside);
    EXPECT_EQ(Designer->ControlCount(), 3);
    Designer->SetControl(Page);
    EXPECT_EQ(Designer->ControlCount(), 0);
    // With the selection empty, even index 0 is out of range and raises.
    EXPECT_THROW((void)Designer->Controls(0), EFormDesigner);
    Designer->SetLockedControls({{QStringLiteral("Page.QShape3")}, false, TChildrenMode::cmNone});
    EXPECT_TRUE(Designer->IsLocked(C));
    Designer->SetControl(C);
    // A lock does not prevent selecting, it only keeps the control in its place.
    EXPECT_EQ(Designer->Control(), C);
    // The mouse does not move a locked control.
    Drag(C, {5, 5}, C->mapTo(Page, QPoint(5, 5)) + QPoint(30, 30));
    EXPECT_EQ(C->pos(), QPoint(60, 200));
    // This button is on no list of locked controls. It counts as protected all the same.
    EXPECT_TRUE(Designer->IsProtected(Outside));
}

TEST_F(DesignerFixture, FreeingASelectedControlLeavesTheSelection)
{
    Designer->SetControl(A);
    Log.clear();
    delete B;
    // The deleted shape was not selected, so nothing is reported.
    EXPECT_TRUE(Log.isEmpty());
    delete A;
    // The page no longer has this shape, and the pointer must not be used again.
    A = nullptr;
    EXPECT_EQ(Designer->ControlCount(), 0);
    // The selection lets go of the dying control by itself and reports it with two events, of
    // which "selection" comes last.
    EXPECT_EQ(Log.size(), 2);
    EXPECT_EQ(Log.at(1), QStringLiteral("selection"));
}

TEST(FormDesignerActivationTest, WithoutAFormItRaisesAndStaysOff)
{
    TFormDesigner orphan(nullptr);
    try {
        orphan.SetActive(true);
        // Reached only if nothing was raised. It fails the test and leaves it at once.
        FAIL();
    } catch (const EFormDesigner &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TFormDesigner has no parent window."));
    }
    EXPECT_FALSE(orphan.Active());
    QObject owner;
    // An owner that is no widget is accepted by the constructor. The check comes with the
    // activation, and its message differs from the one for no owner at all.
    auto *designer = new TFormDesigner(&owner);
    try {
        designer->SetActive(true);
        FAIL();
    } catch (const EFormDesigner &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Owner of TFormDesigner must be TCustomForm descendant."));
    }
    EXPECT_FALSE(designer->Active());
}

TEST(FormDesignerActivationTest, GridStepAndGrabSizeAreClamped)
{
    TFormDesigner designer(nullptr);
    // Pairs of input and expected result: one below the range, one above it and one inside. The
    // step is held between 2 and 128 and the grab size further down between 3 and 32, and neither
    // needs a form.
    const std::pair<int, int> steps[] = {{1, 2}, {200, 128}, {8, 8}};
    for (auto [in, out] : steps) {
        designer.SetGridStep(in);
        EXPECT_EQ(designer.GridStep(), out);
    }
    const std::pair<int, int> grabs[] = {{2, 3}, {40, 32}, {9, 9}};
    for (auto [in, out] : grabs) {
        designer.SetGrabSize(in);
        EXPECT_EQ(designer.GrabSize(), out);
    }
}

TEST_F(DesignerFixture, TwoSelectedShowMarksInTheirInnerCornersAndNoHandles)
{
    // Green sits in the middle byte, so the value means the same colour whichever end holds the
    // red.
    Designer->Options.MultiGrabFill = 0x0000FF00;
    Designer->SetControl(A);
    Designer->AddControl(B);
    // Lets pending paint and layout events run, so the picture taken next shows the marks.
    QApplication::processEvents();
    const QImage shot = Page->grab().toImage();
    // Points a few pixels inside the left top and right bottom corners of both shapes. For the
    // first, which spans (20, 20) to (120, 70), they are (21, 21) and (115, 65).
    for (QPoint p : {QPoint(21, 21), QPoint(115, 65), QPoint(201, 41), QPoint(235, 75)})
        EXPECT_EQ(shot.pixelColor(p), QColor(0, 255, 0)) << p.x() << "," << p.y();
    // The middle of the first shape, to show that the green comes from the marks and not from a
    // filled shape.
    EXPECT_NE(shot.pixelColor(70, 45), QColor(0, 255, 0));
    for (TGrabPosition g : {TGrabPosition::gpLeftTop, TGrabPosition::gpRightBottom})
        EXPECT_FALSE(Handle(g)->isVisible());
}

TEST_F(DesignerFixture, HandlesAreCutAtTheParentsEdge)
{
    // Moved so that its right side lies exactly on the page's edge at 400.
    B->SetBounds({360, 40, 400, 80});
    Designer->SetControl(B);
    // Centred on the last column, 399, the handle would cover 395 to 403. The page ends at 399, so
    // 5 of its 9 pixels remain. The left one, centred on 360, keeps its full width.
    EXPECT_EQ(Handle(TGrabPosition::gpRightMiddle)->geometry(), QRect(395, 55, 5, 9));
    EXPECT_EQ(Handle(TGrabPosition::gpLeftMiddle)->geometry(), QRect(356, 55, 9, 9));
    EXPECT_TRUE(Handle(TGrabPosition::gpRightMiddle)->isVisible());
}

TEST_F(DesignerFixture, CentreLockedLabelShowsTheLockedLook)
{
    // The locked look depends on this hint text, since the shape is not put on the designer's list
    // of locked controls.
    B->Hint = QStringLiteral("This object is locked to the center of the frame");
    Designer->Options.UseGrabGlyphs = true;
    // Two plain pictures in different colours, so a single pixel tells which one was drawn.
    QImage normal(10, 10, QImage::Format_RGB32);
    normal.fill(Qt::red);
    QImage locked(10, 10, QImage::Format_RGB32);
    locked.fill(QColor(128, 64, 0));
    Designer->Options.NormalGrabGlyph = normal;
    Designer->Options.LockedGrabGlyph = locked;
    Designer->SetControl(B);
    const QImage shot = Handle(TGrabPosition::gpLeftTop)->grab().toImage();
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(128, 64, 0));
    Designer->SetControl(A);
    // The handles have to return to the normal look when an ordinary shape is selected next.
    EXPECT_EQ(Handle(TGrabPosition::gpLeftTop)->grab().toImage().pixelColor(2, 2), QColor(Qt::red));
}

struct ArrowCase
{
    int Key;
    Qt::KeyboardModifiers Modifiers;
    int Presses;
    QRect Expected;
};

class DesignerArrowTest : public DesignerFixture, public testing::WithParamInterface<ArrowCase>
{};

TEST_P(DesignerArrowTest, ArrowKeysStopAtTheirLimits)
{
    const ArrowCase c = GetParam();
    Designer->SetControl(A);
    // The keys go to the page and not to the selected shape, so the designer has to apply them to
    // its selection.
    for (int i = 0; i < c.Presses; ++i)
        QTest::keyClick(Page, static_cast<Qt::Key>(c.Key), c.Modifiers);
    EXPECT_EQ(A->geometry(), c.Expected);
}

// Ctrl moves by 1 pixel, and the left side stops at 0. Ctrl with Shift moves by 8 and stops 4
// pixels short of the far edges: 296 + 100 = 396 of 400 and 246 + 50 = 296 of 300. Shift alone
// sizes by 1 pixel, and 60 presses on a height of 50 end at 0, never below.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesignerArrowTest,
    testing::Values(
        ArrowCase{Qt::Key_Right, Qt::ControlModifier, 3, QRect(23, 20, 100, 50)},
        ArrowCase{Qt::Key_Left, Qt::ControlModifier, 50, QRect(0, 20, 100, 50)},
        ArrowCase{Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, 60, QRect(296, 20, 100, 50)},
        ArrowCase{Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, 60, QRect(20, 246, 100, 50)},
        ArrowCase{Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier, 1, QRect(20, 12, 100, 50)},
        ArrowCase{Qt::Key_Right, Qt::ShiftModifier, 2, QRect(20, 20, 102, 50)},
        ArrowCase{Qt::Key_Up, Qt::ShiftModifier, 60, QRect(20, 20, 100, 0)}));

TEST_F(DesignerFixture, ThreeSelectedMovedByOneKeyGiveNineMovesAndOneChange)
{
    Designer->SetControl(A);
    Designer->AddControl(B);
    Designer->AddControl(C);
    Log.clear();
    QTest::keyClick(Page, Qt::Key_Right, Qt::ControlModifier);
    // One key gives three move events for each of the three shapes, so a listener must not count
    // them as separate steps. The single "change" is the signal for one finished step.
    EXPECT_EQ(Log.filter(QStringLiteral("move ")).size(), 9);
    EXPECT_EQ(Log.count(QStringLiteral("change")), 1);
}

TEST_F(DesignerFixture, ArrowsFromOutsideThePageGoOnlyToOnKeyDown)
{
    // With selecting and moving by keys both off, the arrow has no use left in the designer except
    // to be reported.
    Designer->Options.KeySelect = false;
    Designer->Options.KeyMove = false;
    QList<int> keys;
    Designer->Events.OnKeyDown = [&](int &Key, Qt::KeyboardModifiers) {
        keys << Key;
        // The key is passed by reference, and setting it to 0 marks it as used up.
        Key = 0;
    };
    Designer->SetControl(A);
    QTest::keyClick(Outside, Qt::Key_Left, Qt::ControlModifier);
    QTest::keyClick(Outside, Qt::Key_A);
    // The letter typed on the outside button is missing: from there, arrows are reported and
    // ordinary keys are not.
    EXPECT_EQ(keys, (QList<int>{Qt::Key_Left}));
    EXPECT_EQ(A->pos(), QPoint(20, 20));
}

// The window system makes each key event in the same place in memory: Ctrl and then the arrow come
// at one address, and the arrow is a new key, not the Ctrl press going on to the page's parents.
TEST_F(DesignerFixture, ArrowAfterCtrlAtTheSameAddressStillMoves)
{
    Designer->SetControl(A);
    Log.clear();
    // Each emplace destroys the old event and builds the new one in the same storage, which gives
    // two different keys one address.
    std::optional<QKeyEvent> key;
    key.emplace(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QApplication::sendEvent(Page, &*key);
    key.emplace(QEvent::KeyPress, Qt::Key_Right, Qt::ControlModifier);
    QApplication::sendEvent(Page, &*key);
    EXPECT_EQ(A->pos(), QPoint(21, 20));
    key.emplace(QEvent::KeyPress, Qt::Key_Right, Qt::ControlModifier, QString(), true);
    QApplication::sendEvent(Page, &*key);
    EXPECT_EQ(A->pos(), QPoint(22, 20)) << "a repeat of the held key";
    // The two arrow presses count, the Ctrl press by itself does not.
    EXPECT_EQ(Log.count(QStringLiteral("change")), 2);
}

TEST_F(DesignerFixture, AKeyAnObjectIgnoresReachesOnKeyDownOnceOnItsWayUp)
{
    QList<int> keys;
    // The handler leaves the key as it is, so the event travels on from the shape to its parents.
    // The designer meets it again there and must not report it a second time, yet the second click
    // has to count as new.
    Designer->Events.OnKeyDown = [&](int &Key, Qt::KeyboardModifiers) { keys << Key; };
    QTest::keyClick(A, Qt::Key_A);
    QTest::keyClick(A, Qt::Key_A);
    EXPECT_EQ(keys, (QList<int>{Qt::Key_A, Qt::Key_A}));
}

TEST_F(DesignerFixture, KeyModeZeroWithNothingSelectedStillChanges)
{
    Designer->SelectNone();
    Log.clear();
    // There is neither a control to move nor a neighbour to start from, but the change event has
    // to come all the same.
    Designer->MoveSizeByKey(TArrowKey::Right, TKeyMoveMode::SelectNeighbour);
    EXPECT_TRUE(Log.contains(QStringLiteral("change")));
}

TEST_F(DesignerFixture, DoubleClickOnAnObjectIsReportedAndSwallowed)
{
    QWidget *clicked = nullptr;
    Designer->Events.OnControlDblClick = [&](QWidget *W) { clicked = W; };
    Send(B, QEvent::MouseButtonDblClick, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(clicked, B);
    clicked = nullptr;
    // This point is right of and below all the shapes, so the double click hits the empty page and
    // is not reported.
    Send(Page, QEvent::MouseButtonDblClick, {380, 280}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(clicked, nullptr);
}

TEST_F(DesignerFixture, AlignAndSizeOperateOnTheSelection)
{
    A->SetBounds({0, 0, 10, 10});
    B->SetBounds({100, 0, 110, 10});
    C->SetBounds({50, 0, 60, 10});
    Designer->SetControl(A);
    Designer->AddControl(B);
    Designer->AddControl(C);
    Designer->AlignControls(TAlignMode::SpaceEqually, TAlignMode::NoChange);
    EXPECT_EQ(A->x(), 0);
    // The spacing follows the order of selection and not the position: the first stays at 0, the
    // last at 50, and the second goes halfway to 25, although it lay furthest right before.
    EXPECT_EQ(B->x(), 25);
    EXPECT_EQ(C->x(), 50);
    B->SetBounds({100, 0, 140, 30});
    // Width and height are chosen independently: the largest width is 40, from the second shape,
    // and the smallest height is 10, from the others.
    Designer->SizeControls(TSizeMode::Largest, 0, 0, TSizeMode::Smallest);
    EXPECT_EQ(A->size(), QSize(40, 10));
    EXPECT_EQ(C->size(), QSize(40, 10));
    // A locked control leaves the selection and stays.
    Designer->SetLockedControls({{QStringLiteral("QShape3")}, false, TChildrenMode::cmNone});
    Designer->SetControl(A);
    Designer->AddControl(B);
    Designer->AddControl(C);
    Designer->AlignControls(TAlignMode::CentreInParent, TAlignMode::NoChange);
    // Centring would have moved the shape away from 50 had it still been part of the selection.
    EXPECT_EQ(C->x(), 50);
    EXPECT_FALSE(Designer->IsSelected(C));
}

// The Alignment dialog is a fixed frame; OK aligns the selection by the chosen sides, Cancel leaves it.
// The Size dialog is a fixed frame too.
TEST_F(DesignerFixture, AlignmentAndSizeDialogsAreFixedFramesAndOKAligns)
{
    Designer->SetControl(A); // 20, 20 .. 120, 70
    Designer->AddControl(B); // 200, 40 .. 240, 80
    // Cancel goes first, so the shapes are still at their starting places when OK has its turn.
    for (const bool ok : {false, true}) {
        bool fixed = false;
        // Queued before the dialog opens, because the call below blocks until it closes. The timer
        // then fires inside the dialog's own event loop, while the captured locals are still
        // alive.
        QTimer::singleShot(0, [&] {
            auto *dialog = test::ActiveModal<QDialog>();
            if (!dialog)
                return;
            const test::TModalCloser closer(dialog);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Alignment"));
            // Equal minimum and maximum sizes mean that the user cannot resize the window. If no
            // dialog came up, the flag stays false and the check after the call fails.
            fixed = dialog->minimumSize() == dialog->maximumSize();
            dialog->findChild<QGroupBox *>(QStringLiteral("Horizontal"))
                ->findChildren<QRadioButton *>()
                .at(3)
                ->click(); // "&Right sides"
            dialog->findChild<QGroupBox *>(QStringLiteral("Vertical"))
                ->findChildren<QRadioButton *>()
                .at(3)
                ->click(); // "&Bottoms"
            if (ok)
                dialog->accept();
            else
                dialog->reject();
        });
        EXPECT_EQ(Designer->AlignDialog(), ok);
        EXPECT_TRUE(fixed);
        // The second shape stays and the first goes to it: its right side moves to 240, so the
        // left becomes 240 - 100 = 140, and its bottom to 80, so the top becomes 80 - 50 = 30.
        EXPECT_EQ(A->geometry(), ok ? QRect(140, 30, 100, 50) : QRect(20, 20, 100, 50)) << ok;
        EXPECT_EQ(B->geometry(), QRect(200, 40, 40, 40)) << ok;
    }
    bool fixed = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = test::ActiveModal<QDialog>();
        if (!dialog)
            return;
        const test::TModalCloser closer(dialog);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Size"));
        fixed = dialog->minimumSize() == dialog->maximumSize();
        dialog->reject();
    });
    EXPECT_FALSE(Designer->SizeDialog());
    EXPECT_TRUE(fixed);
}

struct SizeDialogCase
{
    // Typed key by key, so characters the box refuses simply drop out.
    const char *Typed;
    int Width;
};

class DesignerSizeDialogTest : public DesignerFixture, public testing::WithParamInterface<SizeDialogCase>
{};

TEST_P(DesignerSizeDialogTest, WidthBoxTakesWholeNumbersWithinThePage)
{
    const SizeDialogCase c = GetParam();
    Designer->SetControl(A);
    Designer->AddControl(B);
    QTimer::singleShot(0, [&] {
        auto *dialog = test::ActiveModal<QDialog>();
        if (!dialog)
            return;
        const test::TModalCloser closer(dialog);
        auto *box = dialog->findChild<QGroupBox *>(QStringLiteral("Width"));
        const auto radios = box->findChildren<QRadioButton *>();
        // The fourth choice takes the width from the edit box, which has to be enabled by it
        // before anything can be typed.
        radios.at(3)->click();
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("WidthEdit"));
        EXPECT_TRUE(edit->isEnabled());
        QTest::keyClicks(edit, QString::fromLatin1(c.Typed));
        dialog->accept();
    });
    EXPECT_TRUE(Designer->SizeDialog());
    EXPECT_EQ(A->width(), c.Width);
    EXPECT_EQ(B->width(), c.Width);
    // The height has its own group in the dialog, so it stays as it was when only a width is
    // given.
    EXPECT_EQ(A->height(), 50);
}

// Letters, the point and the minus sign are refused, so "12a.5" leaves 125 and "-5" leaves 5. An
// empty box counts as 0. The long number exceeds a 32-bit integer and still has to end at the
// page's width of 400 and not wrap round.
INSTANTIATE_TEST_SUITE_P(Cases, DesignerSizeDialogTest,
                         testing::Values(SizeDialogCase{"120", 120}, SizeDialogCase{"", 0},
                                         SizeDialogCase{"12a.5", 125}, SizeDialogCase{"999999999999", 400},
                                         SizeDialogCase{"-5", 5}));

TEST_F(DesignerFixture, CopyAndPasteRenameAndOverlayTheOriginals)
{
    // An unusual value, to show that the tag survives the way through the clipboard.
    A->Tag = 989898;
    Designer->SetControl(A);
    Designer->AddControl(B);
    Designer->CopyToClipboard();
    ASSERT_TRUE(Designer->CanPaste());
    Designer->PasteFromClipboard();
    // The two copies take the place of the originals in the selection, otherwise there would be
    // four.
    ASSERT_EQ(Designer->ControlCount(), 2);
    // B's copy is read first: "QShape2" and "QShape3" are taken, so it becomes "QShape4".
    auto *copyA = dynamic_cast<TPageObjectControl *>(Page->findChild<QWidget *>(QStringLiteral("QShape5")));
    auto *copyB = Page->findChild<QWidget *>(QStringLiteral("QShape4"));
    ASSERT_TRUE(copyA && copyB);
    // Copies are placed exactly on top of their originals, without an offset.
    EXPECT_EQ(copyA->geometry(), A->geometry());
    EXPECT_EQ(copyB->geometry(), B->geometry());
    EXPECT_EQ(copyA->Tag, 989898);
    EXPECT_TRUE(Designer->IsSelected(copyA));
    EXPECT_TRUE(Designer->IsSelected(copyB));
    // Copied in reverse selection order: B's copy is read first and becomes current.
    EXPECT_EQ(Designer->Control(), copyB);
}

TEST_F(DesignerFixture, PastedObjectBeyondANarrowerPageIsPushedInside)
{
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(DesignedObjectsMimeType),
                  "object Wide: TQShape\n  Left = 380\n  Top = 290\n  Width = 50\n  Height = 40\nend\n");
    // The clipboard takes ownership of the data, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(mime);
    Designer->PasteFromClipboard();
    QWidget *pasted = Page->findChild<QWidget *>(QStringLiteral("Wide"));
    ASSERT_TRUE(pasted);
    // The right side would be at 380 + 50 = 430 and the bottom at 290 + 40 = 330. The object is
    // pushed back to 400 - 50 = 350 and 300 - 40 = 260 and keeps its size.
    EXPECT_EQ(pasted->geometry(), QRect(350, 260, 50, 40));
}

TEST_F(DesignerFixture, ForeignClipboardDataIsRefusedWithAMessage)
{
    QStringList errors;
    Designer->Events.OnShowError = [&](const QString &M) { errors << M; };
    // Three kinds of bad data: a readable object of a class that does not belong on a page, text
    // that cannot be read as an object, and five megabytes of one letter.
    for (const QByteArray &data : {QByteArray("object X: TButton\n  Caption = 'Boom'\nend\n"),
                                   QByteArray("garbage {"), QByteArray(5 * 1024 * 1024, 'a')}) {
        auto *mime = new QMimeData;
        mime->setData(QString::fromLatin1(DesignedObjectsMimeType), data);
        QApplication::clipboard()->setMimeData(mime);
        // The number of children is compared around the paste, so an object left behind half-made
        // would be noticed.
        const int before = static_cast<int>(Page->children().size());
        Designer->PasteFromClipboard();
        EXPECT_EQ(static_cast<int>(Page->children().size()), before);
    }
    EXPECT_EQ(errors, QStringList(3, QStringLiteral("An object was not found on the clipboard")));
}

TEST_F(DesignerFixture, DeactivatingHandsTheObjectsTheirInputBack)
{
    Designer->SetControl(A);
    Designer->SetActive(false);
    EXPECT_EQ(Designer->ControlCount(), 0);
    // The handles are removed and not just hidden, so looking one up gives null.
    EXPECT_EQ(Handle(TGrabPosition::gpLeftTop), nullptr);
    // The same gesture would select the shape if the designer were active. Now the events go to
    // the shape itself, and the selection stays empty.
    Drag(A, {5, 5}, A->mapTo(Page, QPoint(5, 5)) + QPoint(30, 0));
    EXPECT_EQ(Designer->ControlCount(), 0);
}

} // namespace
