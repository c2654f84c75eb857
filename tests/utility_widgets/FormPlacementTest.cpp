/*
 * Tests how a form's position, size and related state are saved to an INI file or registry store
 * and brought back. The pure rules for clamping and value texts are checked first, without a
 * window. The other tests share a fixture that keeps both stores in the test's own directory: one
 * form is shown, moved and closed to write the values, then a second form reads them. Placements
 * that only read are made inactive, so their own end does not overwrite what was stored.
 */
#include "utility/widgets/FormPlacement.h"

#include "platform/IniFiles.h"
#include "platform/Registry.h"

#include "TestSupport.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QWidget>

using namespace vtl;

namespace {

// The full size of the screen, not the part left free by panels, because it forms part of a stored
// value's name, as in "NormPos(1920x1080)".
QSize ScreenSize()
{
    return QGuiApplication::primaryScreen()->geometry().size();
}

// Rounded, since Qt reports the density as a fraction while the store keeps an integer.
int ScreenPPI()
{
    return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
}

// Gives each test its own INI file and registry store, so stored placements neither leak between
// tests nor touch the user's settings.
class PlacementTest : public vtl::test::TempDirTest
{
protected:
    void SetUp() override
    {
        // The base class is set up first, because path() is used right after it.
        TempDirTest::SetUp();
        TRegistry::SetStoreFileName(path("registry.ini"));
        ini = path("forms.ini");
    }
    void TearDown() override { TRegistry::SetStoreFileName(QString()); }

    // A form with a placement on the INI file; shown, moved, and closed.
    void ShowMoveClose(const QRect &geometry, int version = 0)
    {
        QWidget form;
        auto *placement = new TQFormPlacement(&form);
        placement->SetIniFileName(ini);
        placement->SetIniSection("DisplayImage");
        placement->SetVersion(version);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, test::ConditionWaitMs));
        // Moved only once the window is exposed, so the placing done while showing cannot override
        // the geometry that is to be saved.
        form.setGeometry(geometry);
        form.close();
    }

    QRect Restored(int version = 0)
    {
        QWidget form;
        // A recognisable starting geometry: a test that gets (5, 5, 120, 90) back knows that
        // nothing was restored.
        form.setGeometry(5, 5, 120, 90);
        auto *placement = new TQFormPlacement(&form);
        placement->SetIniFileName(ini);
        placement->SetIniSection("DisplayImage");
        placement->SetVersion(version);
        placement->SetActive(false); // no save at the end
        form.show();
        // An active placement restores by itself on show; this one is inactive, so it is asked
        // directly.
        placement->RestoreFormPlacement();
        return form.geometry();
    }

    QString ini;
};

} // namespace

TEST(PlacementRules, ClampIntoScreensThatExist)
{
    // The second screen of the pair starts at x = 800, where the first one ends, and has a
    // different height.
    const QList<QRect> one{QRect(0, 0, 800, 600)};
    const QList<QRect> two{QRect(0, 0, 800, 600), QRect(800, 0, 1024, 768)};
    struct Case
    {
        QRect Stored;
        QList<QRect> Screens;
        QRect Result;
    };
    // A form off the right and bottom edges moves back just far enough: on 800x600 a 300x200 form
    // ends up at 800 - 300 = 500 and 600 - 200 = 400. With two screens the larger overlap decides:
    // at x = 700 the form covers 100 pixels of the first and 200 of the second, so it moves to x =
    // 800. Without any overlap, as at x = 3000, the first screen is used.
    const Case cases[] = {
        {QRect(10, 20, 300, 200), one, QRect(10, 20, 300, 200)},       // already inside
        {QRect(2000, 1500, 300, 200), one, QRect(500, 400, 300, 200)}, // on a screen that is gone
        {QRect(-500, -50, 300, 200), one, QRect(0, 0, 300, 200)},
        {QRect(700, 100, 300, 200), one, QRect(500, 100, 300, 200)},   // partly off the edge
        {QRect(0, 0, 1600, 1200), one, QRect(0, 0, 800, 600)},         // larger than the screen
        {QRect(1000, 100, 300, 200), two, QRect(1000, 100, 300, 200)}, // on the second screen
        {QRect(700, 100, 300, 200), two, QRect(800, 100, 300, 200)},   // mostly on the second
        {QRect(3000, 100, 300, 200), two, QRect(500, 100, 300, 200)},  // nowhere: the first screen
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClampPlacementRect(c.Stored, c.Screens), c.Result)
            << c.Stored.x() << "," << c.Stored.y() << " " << c.Stored.width() << "x" << c.Stored.height();
}

TEST(PlacementRules, ValueTexts)
{
    EXPECT_EQ(ScreenValueName("NormPos", QSize(1920, 1080)), "NormPos(1920x1080)");
    EXPECT_EQ(PlacementNumbersText(1, -2, 3, 4), "1,-2,3,4");
    // Numbers missing at the end keep their defaults, here 3 and 4.
    EXPECT_EQ(ParsePlacementNumbers("10,20", {1, 2, 3, 4}), (QList<int>{10, 20, 3, 4}));
    // An unreadable or empty field takes the default of its own position, and later fields keep
    // their places: "a" gives 1, the empty third field gives 3.
    EXPECT_EQ(ParsePlacementNumbers("a,5,,7", {1, 2, 3, 4}), (QList<int>{1, 5, 3, 7}));
    // A second pair of quotes is added only when the text both begins and ends with the same kind
    // of quote; a single leading quote is left as it is.
    EXPECT_EQ(QuoteIniValue("\"quoted\""), "\"\"quoted\"\"");
    EXPECT_EQ(QuoteIniValue("'x'"), "\"'x'\"");
    EXPECT_EQ(QuoteIniValue("\"half"), "\"half");
}

TEST_F(PlacementTest, SavedOnCloseAndRestoredOnShow)
{
    ShowMoveClose(QRect(40, 50, 300, 200));
    TIniFile file(ini);
    // The text holds edges, not a size: left 40, top 50, right 40 + 300 = 340, bottom 50 + 200 =
    // 250.
    EXPECT_EQ(file.ReadString("DisplayImage", "NormPos", ""), "40,50,340,250");
    EXPECT_EQ(file.ReadString("DisplayImage", ScreenValueName("NormPos", ScreenSize()), ""), "40,50,340,250");
    EXPECT_EQ(file.ReadInteger("DisplayImage", "ShowCmd", 0), 1);
    EXPECT_EQ(file.ReadInteger("DisplayImage", "PixelsPerInch", 0), ScreenPPI());
    // A form saved by closing is stored as not visible; one destroyed while open is stored as "1".
    EXPECT_EQ(file.ReadString("DisplayImage", "Visible", ""), "0");

    // The next form of the kind opens where the last one was.
    QWidget form;
    auto *placement = new TQFormPlacement(&form);
    placement->SetIniFileName(ini);
    placement->SetIniSection("DisplayImage");
    // There is no explicit restore here: showing the form with an active placement has to do it.
    form.show();
    EXPECT_EQ(form.geometry(), QRect(40, 50, 300, 200));
    EXPECT_TRUE(placement->Restored());
}

TEST_F(PlacementTest, StoredPlacementOffTheScreensIsClampedIn)
{
    ShowMoveClose(QRect(40, 50, 300, 200));
    TIniFile file(ini);
    const QSize screen = ScreenSize();
    // The left edge lies 500 pixels beyond the screen and the right edge 800, so the stored form
    // is still 300x200 and only its position has to change.
    const QString far = PlacementNumbersText(screen.width() + 500, 100, screen.width() + 800, 300);
    file.WriteString("DisplayImage", "NormPos", far);
    // Both names get the far position, so the result does not depend on which of them is read.
    file.WriteString("DisplayImage", ScreenValueName("NormPos", screen), far);
    const QRect restored = Restored();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(restored)) << restored.x() << "," << restored.y();
    EXPECT_EQ(restored.size(), QSize(300, 200));
}

TEST_F(PlacementTest, OtherScreenSizeUsesPlainValue)
{
    ShowMoveClose(QRect(40, 50, 300, 200));
    TIniFile file(ini);
    // Removes the value for the current screen size. What remains is one for a foreign size, which
    // must be ignored, and the plain one, which must be used.
    file.EraseSection("DisplayImage");
    file.WriteString("DisplayImage", "NormPos(12345x678)", "1,1,101,101");
    file.WriteString("DisplayImage", "NormPos", "60,70,260,170");
    // The density went with the section and has to be written back, as a placement without a
    // matching one might not be restored.
    file.WriteInteger("DisplayImage", "PixelsPerInch", ScreenPPI());
    // The edges 60,70,260,170 turn back into a size of 200x100.
    EXPECT_EQ(Restored(), QRect(60, 70, 200, 100));
}

TEST_F(PlacementTest, OtherPixelDensityOrOlderVersionRestoresNothing)
{
    ShowMoveClose(QRect(40, 50, 300, 200), 1);
    // The values were saved as version 1, so a form asking for version 2 keeps its starting
    // geometry.
    EXPECT_EQ(Restored(2), QRect(5, 5, 120, 90));
    EXPECT_EQ(Restored(1), QRect(40, 50, 300, 200));
    // Picks a density that surely differs from the real one: 96 on a screen of 120, otherwise 120.
    TIniFile(ini).WriteInteger("DisplayImage", "PixelsPerInch", ScreenPPI() == 120 ? 96 : 120);
    EXPECT_EQ(Restored(1), QRect(5, 5, 120, 90));
}

TEST_F(PlacementTest, FixedSizeFormKeepsItsSize)
{
    ShowMoveClose(QRect(40, 50, 300, 200));
    QWidget form;
    form.setFixedSize(150, 100);
    auto *placement = new TQFormPlacement(&form);
    placement->SetIniFileName(ini);
    placement->SetIniSection("DisplayImage");
    placement->SetActive(false);
    form.show();
    placement->RestoreFormPlacement();
    // The position comes from the store, while the stored 300x200 gives way to the fixed 150x100.
    EXPECT_EQ(form.geometry(), QRect(40, 50, 150, 100));
}

TEST_F(PlacementTest, SavedOnceWhenClosedAndDestroyed)
{
    // Declared outside the blocks, because the handlers still count while a form is being
    // destroyed at the end of its block.
    int saves = 0;
    {
        QWidget form;
        auto *placement = new TQFormPlacement(&form);
        placement->SetIniFileName(ini);
        QObject::connect(placement, &TQFormPlacement::OnSavePlacement, [&] { ++saves; });
        form.show();
        form.close();
    }
    // Closing saves, and the destruction that follows must not save again.
    EXPECT_EQ(saves, 1);

    // Destroyed without a close: saved from the destruction, marked visible.
    saves = 0;
    {
        QWidget form;
        auto *placement = new TQFormPlacement(&form);
        placement->SetIniFileName(ini);
        // A section of its own, so the values of the first form cannot satisfy the checks below.
        placement->SetIniSection("Destroyed");
        QObject::connect(placement, &TQFormPlacement::OnSavePlacement, [&] { ++saves; });
        form.show();
    }
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(TIniFile(ini).ReadString("Destroyed", "Visible", ""), "1");

    // Never shown: nothing is saved over the stored values.
    {
        QWidget form;
        auto *placement = new TQFormPlacement(&form);
        placement->SetIniFileName(ini);
        placement->SetIniSection("NeverShown");
    }
    EXPECT_EQ(TIniFile(ini).ReadString("NeverShown", "NormPos", "none"), "none");
}

TEST_F(PlacementTest, VetoEventsAndCloseRefusedByForm)
{
    QWidget form;
    auto *placement = new TQFormPlacement(&form);
    placement->SetIniFileName(ini);
    // The handler answers through the reference: setting allow to false cancels the save.
    placement->OnBeforeSavePlacement = [](QObject *, bool &allow) { allow = false; };
    form.show();
    form.close();
    EXPECT_FALSE(placement->Saved());
    // No section was set, so the values would have gone to the one named after the form's class.
    EXPECT_EQ(TIniFile(ini).ReadString("QWidget", "NormPos", "none"), "none");
}

TEST_F(PlacementTest, RegistryStoreAndActiveControl)
{
    {
        QWidget form;
        form.setGeometry(30, 40, 250, 150);
        auto *edit = new QLineEdit(&form);
        // The active control is stored by object name, so the forms that save and restore must use
        // the same names.
        edit->setObjectName("edtName");
        auto *other = new QLineEdit(&form);
        other->setObjectName("edtOther");
        other->move(0, 40);
        auto *placement = new TQFormPlacement(&form);
        placement->SetUseRegistry(true);
        placement->SetIniFileName("Software\\Morvik\\DVD Vantelo\\FormPos");
        placement->SetIniSection("DisplayImage");
        placement->SetOptions(placement->Options() | fpActiveControl);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form, test::ConditionWaitMs));
        // Focus goes to the second field, so that restoring it can be told from the focus a form
        // gives its first field.
        other->setFocus();
        form.setGeometry(30, 40, 250, 150);
        form.close();
    }
    TRegIniFile reg("Software\\Morvik\\DVD Vantelo\\FormPos", KEY_READ);
    // Right is 30 + 250 = 280 and bottom 40 + 150 = 190.
    EXPECT_EQ(reg.ReadString("DisplayImage", "NormPos", ""), "30,40,280,190");
    EXPECT_EQ(reg.ReadString("DisplayImage", "ActiveControl", ""), "edtOther");
    // The default of -1 would show a missing value; version 0 is written even though it was never
    // set.
    EXPECT_EQ(reg.ReadInteger("DisplayImage", "FormVersion", -1), 0);

    QWidget form;
    auto *edit = new QLineEdit(&form);
    edit->setObjectName("edtName");
    auto *other = new QLineEdit(&form);
    other->setObjectName("edtOther");
    auto *placement = new TQFormPlacement(&form);
    placement->SetUseRegistry(true);
    placement->SetIniFileName("Software\\Morvik\\DVD Vantelo\\FormPos");
    placement->SetIniSection("DisplayImage");
    placement->SetOptions(placement->Options() | fpActiveControl);
    placement->SetActive(false);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form, test::ConditionWaitMs));
    placement->RestoreFormPlacement();
    EXPECT_EQ(form.geometry(), QRect(30, 40, 250, 150));
    EXPECT_EQ(form.focusWidget(), other);
}

TEST_F(PlacementTest, PreventResizeAndLimits)
{
    QWidget form;
    form.resize(200, 150);
    auto *placement = new TQFormPlacement(&form);
    placement->SetIniFileName(ini);
    placement->SetPreventResize(true);
    // Both limits take the size the form has when resizing is forbidden, so resize() has to come
    // first.
    EXPECT_EQ(form.minimumSize(), QSize(200, 150));
    EXPECT_EQ(form.maximumSize(), QSize(200, 150));
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    QWidget limited;
    auto *limits = new TQFormPlacement(&limited);
    TWinMinMaxInfo info;
    info.MinTrackWidth = 100;
    info.MinTrackHeight = 80;
    info.MaxTrackWidth = 400;
    limits->SetMinMaxInfo(info);
    EXPECT_EQ(limited.minimumSize(), QSize(100, 80));
    EXPECT_EQ(limited.maximumWidth(), 400);
    // The height limit was left at 0, which means none, so Qt's own maximum stays.
    EXPECT_EQ(limited.maximumHeight(), QWIDGETSIZE_MAX);
}

// The form's own size limits stand where the placement's limits are 0: showing the form keeps them, a
// non-zero limit replaces only its own value, and limits set back to 0 give the form's own again.
TEST_F(PlacementTest, TheFormsOwnLimitsStandWhereThePlacementsAreZero)
{
    QWidget form;
    form.setMinimumSize(300, 300);
    form.setMaximumSize(900, 800);
    form.resize(400, 400);
    auto *placement = new TQFormPlacement(&form);
    placement->SetIniFileName(ini);
    placement->SetActive(false);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    placement->RestoreFormPlacement();
    EXPECT_EQ(form.minimumSize(), QSize(300, 300));
    EXPECT_EQ(form.maximumSize(), QSize(900, 800));

    TWinMinMaxInfo info;
    info.MinTrackWidth = 350;
    info.MaxTrackHeight = 700;
    placement->SetMinMaxInfo(info);
    // Only the width of the minimum and the height of the maximum were given; 300 and 900 are
    // still the form's own.
    EXPECT_EQ(form.minimumSize(), QSize(350, 300));
    EXPECT_EQ(form.maximumSize(), QSize(900, 700));
    // By now the form carries the changed limits, so the placement must have kept the original
    // ones to give them back.
    placement->SetMinMaxInfo(TWinMinMaxInfo());
    EXPECT_EQ(form.minimumSize(), QSize(300, 300));
    EXPECT_EQ(form.maximumSize(), QSize(900, 800));
}

TEST_F(PlacementTest, SingleValuesAndDefaultSection)
{
    QWidget form;
    // Declared after the form and so destroyed before it; in the other order the form would delete
    // a child that lives on the stack.
    TQFormPlacement placement(&form);
    placement.SetIniFileName(ini);
    EXPECT_EQ(placement.IniSection(), "QWidget");
    placement.WriteInteger("Zoom", 150);
    placement.WriteString("Name", "\"quoted\"");
    EXPECT_EQ(placement.ReadInteger("Zoom", 0), 150);
    // The outer quotes belong to the value and must survive being written and read.
    EXPECT_EQ(placement.ReadString("Name", ""), "\"quoted\"");
    EXPECT_EQ(placement.ReadInteger("Missing", 7), 7);
}

TEST_F(PlacementTest, DialogClosedByItsButtonsIsSaved)
{
    {
        QDialog dialog;
        auto *placement = new TQFormPlacement(&dialog);
        placement->SetIniFileName(ini);
        placement->SetIniSection("DisplayImage");
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, test::ConditionWaitMs));
        dialog.setGeometry(60, 70, 320, 240);
        // The dialog ends through accept(), without the test calling close(), and must be saved
        // all the same.
        dialog.accept();
        // Checked inside the block, since the placement is destroyed along with the dialog.
        EXPECT_TRUE(placement->Saved());
    }
    EXPECT_EQ(TIniFile(ini).ReadString("DisplayImage", "NormPos", ""), "60,70,380,310");
    EXPECT_EQ(TIniFile(ini).ReadString("DisplayImage", "Visible", ""), "0");
}
