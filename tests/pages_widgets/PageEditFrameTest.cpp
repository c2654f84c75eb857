/*
 * Puts a live page editing frame in a shown window and checks how it reacts to drags, keys, menus,
 * background settings, page loading and undo. Each test gets its own window, with a push button
 * above a 720 by 576 frame; keys sent to that button test input coming from outside the page.
 * Tests place objects through the frame's create calls, act through synthetic events or direct
 * calls, then read back geometry, selection, pixels or counters. A newly placed object becomes the
 * selection, so a test that needs another one sets it through the form designer first.
 */
#include "pages/widgets/PageEditFrame.h"
#include "TestSupport.h"
#include "pages/PageSurface.h"
#include "pages/widgets/PageFrameSurface.h"
#include "utility/widgets/StaticText.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

using namespace vtl;

namespace {

// The window owns the button and the frame through Qt parenting, so the raw pointers are valid
// only as long as Window is. Dir is declared before Window and is therefore destroyed after it:
// the widgets are gone before the folder with their pictures is removed.
class EditFrameFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(Window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        Outside = new QPushButton(QStringLiteral("Outside"), Window.get());
        layout->addWidget(Outside);
        // The fixed size is what the expected coordinates in the tests are worked out from, such
        // as the centred left edge of 310 or the clamped position 620, 516. Changing it means
        // working those out again.
        Frame = new TfrmTitlePageEditor_EditFrame(Window.get());
        Frame->setFixedSize(720, 576);
        layout->addWidget(Frame);
        Window->show();
        // Waits until the window is really on screen, since later tests rely on visible children,
        // global positions and painting.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get(), vtl::test::ConditionWaitMs));
        Frame->OnCentreLockTip = [this] { ++Tips; };
    }

    // Pos is in W's own coordinates; the matching global position is derived from it, so W must
    // already be placed. Button is the one that changed and Buttons is the state after the event,
    // which is why a move passes NoButton with the left button held and a release passes the
    // reverse.
    static void Send(QWidget *W, QEvent::Type Type, QPoint Pos, Qt::MouseButton Button,
                     Qt::MouseButtons Buttons)
    {
        QMouseEvent e(Type, QPointF(Pos), QPointF(W->mapToGlobal(Pos)), Button, Buttons, Qt::NoModifier);
        QApplication::sendEvent(W, &e);
    }

    // The press goes to the object, but the moves and the release go to the frame, in the frame's
    // coordinates. From is relative to Target, By is the whole distance.
    void Drag(QWidget *Target, QPoint From, QPoint By)
    {
        Send(Target, QEvent::MouseButtonPress, From, Qt::LeftButton, Qt::LeftButton);
        // Mapped once, before the first move. Target shifts during the drag, so mapping again
        // inside the loop would add its own movement to the distance.
        const QPoint start = Target->mapTo(Frame, From);
        // Four steps rather than one jump, so the object passes through places in between: a drag
        // of 130 goes by way of about 33, 65 and 98. Centre lock can therefore react on the way,
        // not just at the end.
        for (int i = 1; i <= 4; ++i)
            Send(Frame, QEvent::MouseMove, start + By * i / 4, Qt::NoButton, Qt::LeftButton);
        Send(Frame, QEvent::MouseButtonRelease, start + By, Qt::LeftButton, Qt::NoButton);
    }

    // Writes a single-colour picture into the temporary folder and returns its full path. The file
    // format follows from the suffix in Name. A failed save is reported with EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    QString Picture(const QString &Name, QSize Size, const QColor &Colour)
    {
        QImage image(Size, QImage::Format_RGB32);
        image.fill(Colour);
        const QString path = Dir.filePath(Name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    TVtlLabelControl *CentredText(int Width)
    {
        TTextObjectOptions o;
        o.Caption = QStringLiteral("Title");
        o.Placement = TTextPlacement::AsGiven;
        // Bounds are left, top, right, bottom, so the width equals Width. The left edge of 0 is
        // deliberately off centre: with a width of 100 the lock has to bring the text to (720 -
        // 100) / 2 = 310.
        o.Bounds = {0, 100, Width, 140};
        o.KeepAsStored = true;
        o.CentreLock = true;
        return Frame->CreateTextObject(o);
    }

    QTemporaryDir Dir;
    std::unique_ptr<QWidget> Window;
    QPushButton *Outside = nullptr;
    TfrmTitlePageEditor_EditFrame *Frame = nullptr;
    int Tips = 0;
};

struct CentreCase
{
    int By;
    // Left edge after the release: 310 when the text snapped back, 310 + By when it was let go.
    int ExpectedLeft;
    bool Locked;
    int Tips; // 1: the tip shows, 0: it does not, -1: not asked (a long drag snaps back on its way)
};

class EditFrameCentreLockTest : public EditFrameFixture, public testing::WithParamInterface<CentreCase>
{};

TEST_P(EditFrameCentreLockTest, DraggedCentredTextSnapsBackTipsOrIsReleased)
{
    const CentreCase c = GetParam();
    TVtlLabelControl *text = CentredText(100);
    ASSERT_EQ(text->x(), 310);
    Drag(text, {10, 10}, {c.By, 0});
    EXPECT_EQ(text->x(), c.ExpectedLeft);
    // The control's hint doubles as the sign of the lock: it is filled while the text is locked
    // and empty once the drag has released it.
    EXPECT_EQ(text->Hint.isEmpty(), !c.Locked);
    if (c.Tips >= 0) {
        EXPECT_EQ(Tips > 0, c.Tips > 0);
    }
}

// Drags of 8 and 30 to either side end back at 310, and of these only the 30s must show the tip. A
// drag of 130 breaks the lock, so the text stays where it was dropped, at 310 + 130 = 440.
INSTANTIATE_TEST_SUITE_P(Cases, EditFrameCentreLockTest,
                         testing::Values(CentreCase{8, 310, true, 0}, CentreCase{30, 310, true, 1},
                                         CentreCase{-30, 310, true, 1}, CentreCase{130, 440, false, -1}));

TEST_F(EditFrameFixture, TheFormatLinkIsWrittenInTheControlsType)
{
    const auto *link = Frame->findChild<TQStaticText *>(QStringLiteral("lnkAspectRatio"));
    ASSERT_NE(link, nullptr);
    // QApplication::font with a widget gives the default font for that widget's class, so this
    // fails if the link is given a font of its own.
    EXPECT_EQ(link->font(), QApplication::font(link));
    EXPECT_LT(QFontMetrics(link->font()).height(), 27);
}

// The format link is a filled caption sized to its text; a click on it asks for the format menu.
TEST_F(EditFrameFixture, TheFormatLinkIsAFilledCaptionThatAsksForTheFormats)
{
    auto *link = Frame->findChild<TQStaticText *>(QStringLiteral("lnkAspectRatio"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Caption(), QStringLiteral("Design for: DVD"));
    EXPECT_EQ(link->size(), link->ContentSize());
    // A longer caption set later must widen the link as well, not just the one it was created
    // with.
    link->SetCaption(QStringLiteral("Design for: Widescreen DVD"));
    EXPECT_EQ(link->width(), link->ContentSize().width());
    int asked = 0;
    Frame->OnDesignForClick = [&asked] { ++asked; };
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    EXPECT_EQ(asked, 1);
}

// A page read into the frame (a style template) whose shape covers the whole page leaves the "Design
// for" link on top, where a click reaches it.
TEST_F(EditFrameFixture, TheFormatLinkStaysAboveAReadPagesObjects)
{
    TPageSurface surface;
    surface.Width = Frame->width();
    surface.Height = Frame->height();
    TQShape cover;
    surface.Add(cover).SetBounds(QRect(QPoint(0, 0), Frame->size()));
    SurfaceToFrame(surface, *Frame);
    QApplication::processEvents();
    auto *link = Frame->findChild<TQStaticText *>(QStringLiteral("lnkAspectRatio"));
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(link->isVisible());
    // The centre is in the coordinates of the link's parent, while childAt expects the frame's, so
    // this relies on the link being a direct child of the frame. childAt returns the deepest
    // widget at the point, hence a child of the link is accepted too.
    const QPoint centre = link->geometry().center();
    QWidget *top = Frame->childAt(centre);
    EXPECT_TRUE(top == link || link->isAncestorOf(top)) << (top ? top->metaObject()->className() : "nothing");
}

TEST_F(EditFrameFixture, ObjectsStayInsideThePage)
{
    TShapeObjectOptions o;
    o.UseBounds = true;
    o.Bounds = {600, 500, 700, 560};
    TQShapeObjectControl *shape = Frame->CreateShapeObject(o);
    Drag(shape, {50, 30}, {60, 40});
    // The drag would put the shape at 660, 540. Its right and bottom edges stop at the page's
    // instead: 720 - 100 = 620 and 576 - 60 = 516.
    EXPECT_EQ(shape->geometry(), QRect(620, 516, 100, 60));
    o.Bounds = {0, 0, 2000, 100};
    TQShapeObjectControl *wide = Frame->CreateShapeObject(o);
    // An object wider than the page cannot be fitted by moving it, so its width is cut from 2000
    // to 720.
    EXPECT_EQ(wide->geometry(), QRect(0, 0, 720, 100));
}

TEST_F(EditFrameFixture, ObjectsPlacedWithoutAPositionCascade)
{
    std::vector<QPoint> at;
    for (int i = 0; i < 19; ++i)
        at.push_back(Frame->CreateShapeObject({})->pos());
    // Each placement goes 16 further right and down from 32, 32. Number 16 lands on 32 + 16 * 16 =
    // 288; the next would be at 304 but starts over at 32.
    EXPECT_EQ(at[0], QPoint(32, 32));
    EXPECT_EQ(at[4] - at[3], QPoint(16, 16));
    EXPECT_EQ(at[16], QPoint(288, 288));
    EXPECT_EQ(at[17], QPoint(32, 32));
    // The last one placed is the selected one.
    EXPECT_EQ(Frame->FormDesigner1().ControlCount(), 1);
}

// BackgroundLoads counts how often the picture is read, and the test follows the running total. A
// refresh or repaint with unchanged settings must not raise it; a new file, draw method or page
// size must.
TEST_F(EditFrameFixture, BackgroundReloadsOnlyWhenItsSettingsChange)
{
    const QString texture = Picture(QStringLiteral("texture.png"), QSize(64, 48), Qt::green);
    Frame->SetShowTexture(true);
    // Showing the texture without a file has nothing to load.
    EXPECT_EQ(Frame->BackgroundLoads(), 0);
    Frame->SetBackgroundFile(texture);
    EXPECT_EQ(Frame->BackgroundLoads(), 1);
    Frame->RefreshBackground(true);
    Frame->repaint();
    EXPECT_EQ(Frame->BackgroundLoads(), 1);
    Frame->DrawMethod = TTextureDrawMethod::Stretch;
    Frame->RefreshBackground(true);
    EXPECT_EQ(Frame->BackgroundLoads(), 2);
    EXPECT_EQ(Frame->PictureRect().Width(), 721);
    Frame->setFixedSize(640, 480);
    EXPECT_EQ(Frame->BackgroundLoads(), 3);
    Frame->SetShowTexture(false);
    EXPECT_EQ(Frame->BackgroundLoads(), 3);
    // Switching the texture off drops the bitmap without counting as a load.
    EXPECT_TRUE(Frame->BackgroundBitmap().isNull());
    const QString other = Picture(QStringLiteral("other.png"), QSize(10, 10), Qt::blue);
    Frame->SetShowTexture(true);
    Frame->SetBackgroundFile(other);
    // Two loads on top of the three: the dropped texture is read again when it is switched on,
    // then the other file replaces it.
    EXPECT_EQ(Frame->BackgroundLoads(), 5);
    // Tiled over the page.
    Frame->DrawMethod = TTextureDrawMethod::Tile;
    Frame->RefreshBackground(true);
    const QImage shot = Frame->grab().toImage();
    // The picture is 10 by 10, so blue at 600, 300 can only come from repeating it across the
    // page.
    EXPECT_EQ(shot.pixelColor(600, 300), QColor(Qt::blue));
}

TEST_F(EditFrameFixture, GradientBackgroundPaintsThePage)
{
    // Colours hold red in the lowest byte and blue in the third, so this one is red and the next
    // is blue. Direction 1 runs from left to right.
    Frame->BackgroundColor1 = 0x000000FF;
    Frame->BackgroundColor2 = 0x00FF0000;
    Frame->GradientDirection = 1;
    Frame->FormDesigner1().SetActive(false);
    const QImage shot = Frame->grab().toImage();
    // The samples lie just inside the edges, where a little of the other colour is already mixed
    // in, so they are compared with a threshold. With two equal colours below, the fill is plain
    // and the match must be exact.
    EXPECT_GT(shot.pixelColor(1, 300).red(), 240);
    EXPECT_GT(shot.pixelColor(715, 300).blue(), 240);
    Frame->BackgroundColor2 = Frame->BackgroundColor1;
    EXPECT_EQ(Frame->grab().toImage().pixelColor(360, 200), QColor(Qt::red));
}

TEST_F(EditFrameFixture, OneUndoStepTakesBackShowAtEnd)
{
    TShapeObjectOptions o;
    o.UseBounds = true;
    o.Bounds = {10, 10, 60, 60};
    Frame->CreateShapeObject(o)->setObjectName(QStringLiteral("First"));
    o.Bounds = {100, 10, 160, 60};
    Frame->CreateShapeObject(o)->setObjectName(QStringLiteral("Second"));
    TFormDesigner &d = Frame->FormDesigner1();
    d.SetControl(Frame->findChild<QWidget *>(QStringLiteral("First")));
    d.AddControl(Frame->findChild<QWidget *>(QStringLiteral("Second")));
    Frame->ShowRevealClick(TRevealMode::EndOnly);
    for (TPageObjectControl *object : Frame->CollectPageObjects(false))
        EXPECT_EQ(object->RevealEffectMode(), TRevealMode::EndOnly);
    EXPECT_EQ(Frame->Undo().GetUndoCaption(), QStringLiteral("Undo Edit Reveal Effect"));
    Frame->tbiUndoClick();
    // Collected afresh instead of keeping pointers from before the undo, so the checks hold even
    // if undo rebuilds the objects. Names, order and geometry must come back along with the mode.
    const auto objects = Frame->CollectPageObjects(false);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->objectName(), QStringLiteral("First"));
    EXPECT_EQ(objects[1]->geometry(), QRect(100, 10, 60, 50));
    for (TPageObjectControl *object : objects)
        EXPECT_EQ(object->RevealEffectMode(), TRevealMode::Both);
    // One undo covers both objects, and nothing else is left to take back: placing the shapes
    // directly did not add steps of its own.
    EXPECT_FALSE(Frame->Undo().CanUndo());
}

// The "Reveal Effect" sub-menu checks the selected object's mode, and each of its items gives the
// selection its mode.
TEST_F(EditFrameFixture, TheRevealMenuShowsAndSetsEveryMode)
{
    TShapeObjectOptions o;
    o.UseBounds = true;
    o.Bounds = {10, 10, 60, 60};
    TQShapeObjectControl *shape = Frame->CreateShapeObject(o);
    Frame->FormDesigner1().SetControl(shape);
    Frame->SetRevealEffectEnabled(true);
    auto *reveal = Frame->popDesigner().findChild<QMenu *>(QStringLiteral("tbpRevealEffect"));
    ASSERT_NE(reveal, nullptr);
    const auto item = [reveal](const char *caption) -> QAction * {
        for (QAction *a : reveal->actions())
            if (a->text() == QLatin1String(caption))
                return a;
        return nullptr;
    };
    struct Case
    {
        const char *Item;
        TRevealMode Mode;
    };
    const Case cases[] = {{"Show at Start", TRevealMode::StartOnly},
                          {"Show Always", TRevealMode::Both},
                          {"Show at End", TRevealMode::EndOnly}};
    // Runs all nine pairs, including from a mode to itself, so triggering the item that is already
    // checked must keep the mode rather than clear it.
    for (const Case &from : cases)
        for (const Case &to : cases) {
            shape->SetRevealEffectMode(from.Mode);
            // The check marks are brought up to date when the menu pops up, so this has to follow
            // the mode change. Comparing the whole list below also catches a second checked item.
            Frame->popDesignerPopup();
            QStringList checked;
            for (QAction *a : reveal->actions())
                if (a->isChecked())
                    checked << a->text();
            EXPECT_EQ(checked, QStringList{QString::fromLatin1(from.Item)});
            ASSERT_NE(item(to.Item), nullptr) << to.Item;
            item(to.Item)->trigger();
            EXPECT_EQ(shape->RevealEffectMode(), to.Mode) << from.Item << " to " << to.Item;
        }
}

TEST_F(EditFrameFixture, LegacyTextFormPageLoadsObjectsAndBackground)
{
    const QString texture = Picture(QStringLiteral("paper.png"), QSize(32, 32), QColor(200, 180, 120));
    const QString page = Dir.filePath(QStringLiteral("old.kvg"));
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text imitates an old form file. The form's Caption carries the background path, and #39
    // is the character code of an apostrophe, joined to the quoted parts around it, so the label
    // reads Our 'holiday'.
    file.write(
        "object frmTitlePageEditor_EditFrame: TfrmTitlePageEditor_EditFrame\n"
        "  Left = 0\n  Top = 0\n  Caption = '" +
        texture.toUtf8() +
        "'\n  Color = clNavy\n  Tag = 1\n  Hint = 'photo.jpg'\n  PixelsPerInch = 96\n"
        "  object VtlLabel1: TVtlLabel\n    Left = 40\n    Top = 30\n    Width = 300\n    Height = 50\n"
        "    Caption = 'Our '#39'holiday'#39\n    Font.Height = -27\n    Tag = 727272\n  end\n"
        "  object QShape1: TQShape\n    Left = 400\n    Top = 300\n    Width = 80\n    Height = 60\n"
        "    Shape = 1\n  end\n"
        "  object VtlImage1: TVtlImage\n    Left = 100\n    Top = 200\n    Width = 64\n    Height = 64\n"
        "    Filename = '" +
        texture.toUtf8() + "'\n  end\nend\n");
    // Closed before reading, so that the buffered text is on disk when the frame opens the file.
    file.close();
    bool hasSourcePhoto = false;
    Frame->ReadLegacyPage(page, hasSourcePhoto);
    // No photo.jpg exists in the folder, so the flag cannot depend on finding the file.
    EXPECT_TRUE(hasSourcePhoto);
    const auto objects = Frame->CollectPageObjects(false);
    ASSERT_EQ(objects.size(), 3u);
    auto *label = dynamic_cast<TVtlLabelControl *>(objects[0]);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->Label().Caption, QStringLiteral("Our 'holiday'"));
    EXPECT_EQ(label->Tag, 727272);
    EXPECT_EQ(objects[1]->geometry(), QRect(400, 300, 80, 60));
    EXPECT_EQ(objects[2]->Kind(), TPageObjectKind::Image);
    EXPECT_EQ(Frame->GetBackgroundFile(), texture);
    EXPECT_TRUE(Frame->ShowTexture());
    EXPECT_EQ(Frame->DrawMethod, TTextureDrawMethod::Tile);
    EXPECT_EQ(Frame->BackgroundColor1, clNavy);
    EXPECT_EQ(Frame->BackgroundColor2, clNavy);
    EXPECT_FALSE(Frame->BackgroundBitmap().isNull());
}

TEST_F(EditFrameFixture, PreviewButtonsHighlightAndActivate)
{
    TTextObjectOptions o;
    o.Button = true;
    o.Placement = TTextPlacement::AsGiven;
    o.KeepAsStored = true;
    o.Caption = QStringLiteral("None");
    o.Bounds = {10, 10, 200, 50};
    // Created before LinkIndex is set, because the same options are reused for the second button.
    // This one is a button without a link.
    TVtlLabelControl *none = Frame->CreateTextObject(o);
    o.Caption = QStringLiteral("Show 3");
    o.Bounds = {10, 100, 200, 140};
    o.LinkIndex = 3;
    TVtlLabelControl *three = Frame->CreateTextObject(o);
    QList<int> links;
    Frame->OnButtonActivated = [&](int Link) { links << Link; };
    Frame->SetSurfacePreview(true);
    EXPECT_TRUE(Frame->IsSurfacePreview());
    // With no button named, the highlight falls to the first one placed. Hovering over another
    // moves it there, so one of the two is lit at a time.
    Frame->HighlightButton(nullptr);
    EXPECT_TRUE(none->Label().DVDButtonActive());
    EXPECT_FALSE(three->Label().DVDButtonActive());
    Send(none, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    // Pressing a button without a link reports nothing, whereas the linked one below reports its
    // index, 3.
    EXPECT_TRUE(links.isEmpty());
    Send(three, QEvent::MouseMove, {5, 5}, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(three->Label().DVDButtonActive());
    EXPECT_FALSE(none->Label().DVDButtonActive());
    Send(three, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(links, (QList<int>{3}));
}

// An arrow key without a modifier steps the selection to the neighbouring object; with nothing
// selected it selects nothing, and nothing moves.
TEST_F(EditFrameFixture, PlainArrowWithNothingSelectedSelectsNothing)
{
    TShapeObjectOptions o;
    o.UseBounds = true;
    o.Bounds = {10, 10, 60, 60};
    TQShapeObjectControl *first = Frame->CreateShapeObject(o);
    o.Bounds = {200, 10, 250, 60};
    TQShapeObjectControl *second = Frame->CreateShapeObject(o);
    TFormDesigner &designer = Frame->FormDesigner1();
    // Placing the second shape selected it, so the selection has to be cleared to get the empty
    // case.
    designer.SetControl(nullptr);
    ASSERT_EQ(designer.ControlCount(), 0);
    Outside->setFocus();
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up}) {
        QTest::keyClick(Outside, key);
        EXPECT_EQ(designer.ControlCount(), 0) << key;
    }
    EXPECT_EQ(first->pos(), QPoint(10, 10));
    EXPECT_EQ(second->pos(), QPoint(200, 10));
    // With an object selected the arrow goes on to the next one.
    designer.SetControl(first);
    QTest::keyClick(Outside, Qt::Key_Right);
    EXPECT_EQ(designer.Control(), second);
}

TEST_F(EditFrameFixture, KeysFromOutsideThePageMoveCopyAndPaste)
{
    TShapeObjectOptions o;
    o.UseBounds = true;
    o.Bounds = {10, 10, 60, 60};
    TQShapeObjectControl *shape = Frame->CreateShapeObject(o);
    // Named by hand so that the pasted copy gets a predictable name, QShape2.
    shape->setObjectName(QStringLiteral("QShape1"));
    Outside->setFocus();
    // Placing the object counts as the first interaction, so the arrows work at once.
    QTest::keyClick(Outside, Qt::Key_Right, Qt::ControlModifier);
    // Control with an arrow moves by 1. Adding Shift makes the step 8, from 10 to 18, and Shift
    // alone changes the size by 1 instead of the position.
    EXPECT_EQ(shape->pos(), QPoint(11, 10));
    QTest::keyClick(Outside, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(shape->pos(), QPoint(11, 18));
    EXPECT_EQ(shape->size(), QSize(50, 50));
    QTest::keyClick(Outside, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(shape->size(), QSize(51, 50));
    QTest::keyClick(Outside, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(Outside, Qt::Key_V, Qt::ControlModifier);
    auto *copy = Frame->findChild<QWidget *>(QStringLiteral("QShape2"));
    ASSERT_TRUE(copy);
    // The copy lies exactly on top of the original, without an offset.
    EXPECT_EQ(copy->geometry(), shape->geometry());
    QTest::keyClick(Outside, Qt::Key_Delete);
    // Delete removes one object of the two, and undo then brings it back.
    EXPECT_EQ(Frame->CollectPageObjects(false).size(), 1u);
    QTest::keyClick(Outside, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Frame->CollectPageObjects(false).size(), 2u);
}

} // namespace

namespace {

// A text that comes onto the page while label positions are shown shows its position too: added, pasted
// or brought back by Undo.
TEST_F(EditFrameFixture, EveryTextTakesTheShownLabelPositions)
{
    Frame->SetShowLabelPositions(true);
    // False for a widget that is not a text control, including null, so a wrong object fails the
    // check instead of crashing it.
    const auto shows = [](QWidget *W) {
        auto *label = dynamic_cast<TVtlLabelControl *>(W);
        return label && label->Label().ShowLabelPosition;
    };
    TTextObjectOptions o;
    o.Caption = QStringLiteral("Added");
    o.Placement = TTextPlacement::AsGiven;
    o.Bounds = {10, 10, 200, 60};
    TVtlLabelControl *added = Frame->CreateTextObject(o);
    added->setObjectName(QStringLiteral("VtlLabel1"));
    EXPECT_TRUE(shows(added)) << "added";
    Frame->FormDesigner1().SetControl(added);
    Frame->tbiCopyClick();
    Frame->tbiPasteClick();
    auto *pasted = Frame->findChild<QWidget *>(QStringLiteral("VtlLabel2"));
    ASSERT_TRUE(pasted);
    EXPECT_TRUE(shows(pasted)) << "pasted";
    // Selects the first text again so that the deletion hits it and not the pasted one. After this
    // the added pointer must not be used; the restored text is found by collecting the objects
    // anew.
    Frame->FormDesigner1().SetControl(added);
    Frame->DeleteSelectedObjects(QStringLiteral("Remove Objects"));
    Frame->tbiUndoClick();
    const auto objects = Frame->CollectPageObjects(false);
    ASSERT_EQ(objects.size(), 2u);
    for (TPageObjectControl *object : objects)
        EXPECT_TRUE(shows(object)) << "restored " << object->objectName().toStdString();
    // Switching off has to reach the texts already on the page, including the pasted and the
    // restored one.
    Frame->SetShowLabelPositions(false);
    for (TPageObjectControl *object : Frame->CollectPageObjects(false))
        EXPECT_FALSE(shows(object));
}

} // namespace
