/*
 * Drives the bitmap button TsitBitBtn and its free helpers from outside, with pictures built in
 * memory. The property tests set a kind, caption, glyph, margin or frame count and read back what
 * the button made of it. ButtonGlyphShown and CalcButtonLayout are plain functions fed with tables
 * of numbers, so their rules are checked without a window. The remaining tests show a form, send
 * mouse events or grab the painted button, and look at signals, dialog results and pixels. The
 * hiding of glyphs is a program-wide setting, so it is changed through a scope guard.
 */
#include "utility/widgets/BitBtn.h"
#include "TestSupport.h"

#include "platform/Dialogs.h"

#include <QDialog>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace vtl;

namespace {

// A two-frame 16 x 16 glyph on olive: a red square (up) and a grey one (disabled).
QImage TwoFrameGlyph()
{
    // The width is twice the height, which makes two square frames: 32 / 16 = 2. The squares start
    // at x = 4 and x = 20 = 16 + 4, so they sit at the same place within their frames and a test
    // can probe either frame's picture at the same coordinates.
    QImage glyph(32, 16, QImage::Format_RGB32);
    glyph.fill(QColor(128, 128, 0));
    QPainter p(&glyph);
    p.fillRect(4, 4, 8, 8, Qt::red);
    p.fillRect(20, 4, 8, 8, QColor(128, 128, 128));
    return glyph;
}

// Holds the program-wide setting for one scope, so that a test left early by a failed ASSERT does
// not pass it on to the next one. The destructor sets false, not the earlier value, so two of
// these must not be nested.
class ScopedDisableGlyphs
{
public:
    explicit ScopedDisableGlyphs(bool v) { SetButtonGlyphsHidden(v); }
    ~ScopedDisableGlyphs() { SetButtonGlyphsHidden(false); }
};

// Looks for an exact match, alpha included. A pixel blended with its neighbours does not count, so
// the colour searched for has to be painted as a solid area.
bool HasColor(const QImage &image, const QColor &color)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == color)
                return true;
    return false;
}

} // namespace

// One kind with the values that SetKind alone must bring about. The image index is not listed,
// because it follows from the kind's number.
struct KindCase
{
    TBitBtnKind Kind;
    const char *Caption;
    int ModalResult;
    bool Default;
    bool Cancel;
};

TEST(scBitBtnTest, KindsSetCaptionModalResultAndGlyphEntry)
{
    // bkClose shares mrOk with bkOK but is not a default button, and bkHelp has no modal result at
    // all. The default flag belongs to OK and Yes, the cancel flag to Cancel and No.
    const KindCase cases[] = {
        {TBitBtnKind::bkOK, "OK", mrOk, true, false},
        {TBitBtnKind::bkCancel, "Cancel", mrCancel, false, true},
        {TBitBtnKind::bkHelp, "Help", mrNone, false, false},
        {TBitBtnKind::bkYes, "Yes", mrYes, true, false},
        {TBitBtnKind::bkNo, "No", mrNo, false, true},
        {TBitBtnKind::bkClose, "Close", mrOk, false, false},
        {TBitBtnKind::bkAbort, "Abort", mrAbort, false, false},
        {TBitBtnKind::bkRetry, "Retry", mrRetry, false, false},
        {TBitBtnKind::bkIgnore, "Ignore", mrIgnore, false, false},
        {TBitBtnKind::bkAll, "All", mrAll, false, false},
    };
    for (const KindCase &c : cases) {
        SCOPED_TRACE(c.Caption);
        // A new button for each row, so that a default or cancel flag set by one kind cannot hide
        // that the next kind failed to set its own.
        TsitBitBtn button;
        button.SetKind(c.Kind);
        EXPECT_EQ(button.text(), c.Caption);
        EXPECT_EQ(button.ModalResult(), c.ModalResult);
        EXPECT_EQ(button.isDefault(), c.Default);
        EXPECT_EQ(button.Cancel(), c.Cancel);
        // Ties the order of the enumeration to the order of the image list: a kind uses the entry
        // one below its own number. Inserting a kind in the middle would shift the pictures of
        // those after it.
        EXPECT_EQ(button.ImageIndex(), static_cast<int>(c.Kind) - 1);
        EXPECT_EQ(button.Kind(), c.Kind);
    }
}

TEST(scBitBtnTest, CancelKindTakesGlyphFromImageList)
{
    // Declared before the button, which is given a pointer to it, so the list is destroyed after
    // the button. Green comes first and red second to tell entry 0 from entry 1.
    QList<QPixmap> images;
    for (QColor c : {QColor(Qt::green), QColor(Qt::red)}) {
        QPixmap p(16, 16);
        p.fill(c);
        images += p;
    }
    TsitBitBtn button;
    button.SetImages(&images);
    button.SetKind(TBitBtnKind::bkCancel);
    // The 16 x 16 list picture has become a glyph of two frames side by side, 32 / 16 = 2. Red in
    // the middle of the up frame proves that entry 1 was taken.
    ASSERT_EQ(button.Glyph().size(), QSize(32, 16));
    EXPECT_EQ(button.NumGlyphs(), 2);
    EXPECT_EQ(button.StatePicture(TButtonState::bsUp).pixelColor(8, 8), QColor(Qt::red));
}

TEST(scBitBtnTest, ChangedCaptionOrGlyphMakesKindCustom)
{
    TsitBitBtn button;
    button.SetKind(TBitBtnKind::bkOK);
    button.setText("Okay");
    EXPECT_EQ(button.Kind(), TBitBtnKind::bkCustom);
    // The kind is not lost for good when the caption changes: putting the standard caption back
    // makes it bkOK again. A glyph of one's own makes the kind custom even though the caption
    // still fits.
    button.setText("OK");
    EXPECT_EQ(button.Kind(), TBitBtnKind::bkOK);
    button.SetGlyph(TwoFrameGlyph());
    EXPECT_EQ(button.Kind(), TBitBtnKind::bkCustom);
}

TEST(scBitBtnTest, PropertyLimits)
{
    TsitBitBtn button;
    button.SetMargin(-2);
    EXPECT_EQ(button.Margin(), -1);
    // Starting from 3 shows that a value below -1 is ignored and not raised to -1, which the first
    // check alone could not tell apart.
    button.SetMargin(3);
    button.SetMargin(-2);
    EXPECT_EQ(button.Margin(), 3);
    button.SetNumGlyphs(6);
    EXPECT_EQ(button.NumGlyphs(), 4);
    // 80 / 16 = 5 frames is more than the 4 allowed. A count set by hand is cut to 4, but one
    // worked out from the picture falls back to 1, so the whole image counts as one frame.
    QImage five(80, 16, QImage::Format_RGB32);
    five.fill(Qt::white);
    button.SetGlyph(five);
    EXPECT_EQ(button.NumGlyphs(), 1);
    button.SetGlyph(TwoFrameGlyph());
    EXPECT_EQ(button.NumGlyphs(), 2);
}

// The first three fields and the height are the arguments of ButtonGlyphShown in their order; the
// last is the expected answer.
struct GlyphShownCase
{
    bool DisableAll;
    bool CanDisable;
    bool Caption;
    int Height;
    bool Shown;
};

TEST(scBitBtnTest, GlyphHiddenOnlyOnSmallCaptionedButtons)
{
    // The first row meets all the conditions for hiding. Each later row changes one of them, and
    // that alone brings the glyph back.
    const GlyphShownCase cases[] = {
        {true, true, true, 25, false}, {true, true, true, 30, true},  {true, true, false, 25, true},
        {true, false, true, 25, true}, {false, true, true, 25, true},
    };
    for (const GlyphShownCase &c : cases)
        EXPECT_EQ(ButtonGlyphShown(c.DisableAll, c.CanDisable, c.Caption, c.Height), c.Shown);

    // And on screen: the red glyph shows on a 30-pixel button, not on a 25-pixel one.
    ScopedDisableGlyphs disable(true);
    QWidget form;
    TsitBitBtn small(&form);
    // Both buttons get the same caption and glyph and differ in height only, 25 against 30, so the
    // height must decide which one shows red.
    small.setText("Go");
    small.SetGlyph(TwoFrameGlyph());
    small.setGeometry(0, 0, 90, 25);
    TsitBitBtn tall(&form);
    tall.setText("Go");
    tall.SetGlyph(TwoFrameGlyph());
    tall.setGeometry(0, 40, 90, 30);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, vtl::test::ConditionWaitMs));
    EXPECT_FALSE(HasColor(small.grab().toImage(), Qt::red));
    EXPECT_TRUE(HasColor(tall.grab().toImage(), Qt::red));
}

// Input and expected top left corners for one layout. A margin or spacing of -1 asks for the value
// to be worked out from the free space.
struct LayoutCase
{
    TButtonLayout Layout;
    int Margin;
    int Spacing;
    QPoint Glyph;
    QPoint Text;
};

TEST(scBitBtnTest, LayoutOfGlyphAndCaption)
{
    // A 100 x 30 client, a 16 x 16 glyph, a 40 x 14 caption.
    const QRect client(0, 0, 100, 30);
    // Across the layout direction both parts are centred: the glyph at y = (30 - 16) / 2 = 7, the
    // caption at (30 - 14) / 2 = 8. With the glyph on the right and margin 5 it starts at 100 - 5
    // - 16 = 79, and the caption at 79 - 4 - 40 = 35.
    const QSize glyph(16, 16);
    const QSize caption(40, 14);
    const LayoutCase cases[] = {
        {TButtonLayout::blGlyphLeft, -1, 4, {20, 7}, {40, 8}}, // margin (100 - 60 + 1) / 2 = 20
        {TButtonLayout::blGlyphLeft, 5, 4, {5, 7}, {25, 8}},
        {TButtonLayout::blGlyphRight, 5, 4, {79, 7}, {35, 8}},
        {TButtonLayout::blGlyphLeft, -1, -1, {14, 7}, {44, 8}}, // (100 - 56) / 3 = 14 each
        {TButtonLayout::blGlyphLeft, 10, -1, {10, 7}, {43, 8}}, // spacing (100 - 10 - 56) / 2 = 17
        {TButtonLayout::blGlyphTop, 0, 0, {42, 0}, {30, 16}},
        {TButtonLayout::blGlyphBottom, 0, 0, {42, 14}, {30, 0}},
    };
    for (const LayoutCase &c : cases) {
        const TButtonLayoutResult r =
            CalcButtonLayout(client, glyph, caption, c.Layout, c.Margin, c.Spacing, false);
        EXPECT_EQ(r.GlyphPos, c.Glyph) << static_cast<int>(c.Layout) << " " << c.Margin << " " << c.Spacing;
        EXPECT_EQ(r.TextBounds.topLeft(), c.Text)
            << static_cast<int>(c.Layout) << " " << c.Margin << " " << c.Spacing;
    }
    // Right to left swaps left and right.
    const TButtonLayoutResult rtl =
        CalcButtonLayout(client, glyph, caption, TButtonLayout::blGlyphLeft, 5, 4, true);
    // The same place as in the blGlyphRight row with margin 5, although blGlyphLeft was asked for.
    EXPECT_EQ(rtl.GlyphPos, QPoint(79, 7));
}

TEST(scBitBtnTest, DisabledStatePictures)
{
    TsitBitBtn button;
    button.SetGlyph(TwoFrameGlyph());
    // Two frames: the disabled frame's grey turns into the shadow colour, the olive becomes see-through.
    const QImage disabled = button.StatePicture(TButtonState::bsDisabled);
    // (8, 8) lies inside the square, which covers 4 to 11 both ways; (0, 0) lies on the
    // background.
    EXPECT_EQ(disabled.pixel(8, 8), button.palette().color(QPalette::Dark).rgba());
    EXPECT_EQ(disabled.pixelColor(0, 0).alpha(), 0);
    // Down with fewer than three frames uses the up picture.
    EXPECT_EQ(button.StatePicture(TButtonState::bsDown), button.StatePicture(TButtonState::bsUp));

    // One frame: embossed, highlight one pixel right and down of the shape, shadow on it.
    QImage one(16, 16, QImage::Format_RGB32);
    one.fill(QColor(128, 128, 0));
    // The unnamed painter ends with this statement, so the image is no longer being painted on
    // when the button gets it.
    QPainter(&one).fillRect(4, 4, 8, 8, Qt::red);
    button.SetGlyph(one);
    const QImage embossed = button.StatePicture(TButtonState::bsDisabled);
    EXPECT_EQ(embossed.pixel(8, 8), button.palette().color(QPalette::Dark).rgba());
    // (12, 12) is outside the square but inside its copy moved by one pixel, 5 to 12, so only the
    // highlight reaches it. At (8, 8) both overlap and the shadow wins; (2, 2) is in neither and
    // stays see-through.
    EXPECT_EQ(embossed.pixel(12, 12), button.palette().color(QPalette::Light).rgba());
    EXPECT_EQ(embossed.pixelColor(2, 2).alpha(), 0);
}

TEST(scBitBtnTest, ClickSetsModalResultOfDialog)
{
    QDialog dialog;
    TsitBitBtn cancel(&dialog);
    cancel.SetKind(TBitBtnKind::bkCancel);
    QSignalSpy clicks(&cancel, &TsitBitBtn::OnClick);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, vtl::test::ConditionWaitMs));
    QTest::mouseClick(&cancel, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    // The dialog is shown without a modal loop, so its result can be read straight after the
    // click. The signal and the modal result both come from the one click.
    EXPECT_EQ(dialog.result(), mrCancel);
}

TEST(scBitBtnTest, CloseKindClosesFormWithoutOnClick)
{
    QWidget form;
    TsitBitBtn close(&form);
    close.SetKind(TBitBtnKind::bkClose);
    QSignalSpy clicks(&close, &TsitBitBtn::OnClick);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, vtl::test::ConditionWaitMs));
    QTest::mouseClick(&close, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    // Closing takes the place of the click signal for this kind, so a handler connected to OnClick
    // does not run.
    EXPECT_EQ(clicks.count(), 0);
}

TEST(scBitBtnTest, DoubleClickClicksTwice)
{
    QWidget form;
    TsitBitBtn button(&form);
    button.setText("Next");
    button.resize(80, 25);
    QSignalSpy clicks(&button, &TsitBitBtn::OnClick);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, vtl::test::ConditionWaitMs));
    // What the window system sends for a double click: press, release, double click, release.
    QTest::mousePress(&button, Qt::LeftButton);
    QTest::mouseRelease(&button, Qt::LeftButton);
    QTest::mouseDClick(&button, Qt::LeftButton);
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 2);
}

TEST(scBitBtnTest, LooksDifferOnPressAndDisable)
{
    QWidget form;
    TsitBitBtn button(&form);
    button.setText("OK");
    button.SetGlyph(TwoFrameGlyph());
    button.resize(90, 30);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, vtl::test::ConditionWaitMs));
    const QImage up = button.grab().toImage();
    button.setDown(true);
    const QImage down = button.grab().toImage();
    // Released again first, so that the next picture differs from the first by the disabled state
    // alone.
    button.setDown(false);
    button.setEnabled(false);
    const QImage disabled = button.grab().toImage();
    EXPECT_NE(up, down);
    EXPECT_NE(up, disabled);
    EXPECT_TRUE(HasColor(up, Qt::red));
    // The disabled look comes from the second frame, which has no red, so any red left would mean
    // that the up frame was drawn.
    EXPECT_FALSE(HasColor(disabled, Qt::red));
}
