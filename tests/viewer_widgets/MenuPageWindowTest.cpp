// The multi-slideshow menu as a page: its buttons' links under a click, play all and exit closing the
// menu with their links, Escape closing without a choice, and no division by a zero page size.
#include "viewer/widgets/MenuPageWindow.h"
#include "TestSupport.h"
#include "ViewerProjects.h"
#include "platform/OutsideFile.h"
#include "viewer/ViewerChoice.h"

#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QTest>
#include <memory>
#include <sys/stat.h>

namespace vtl::test {
namespace {

class MenuPageWindowTest : public TempDirTest
{
protected:
    QString WriteMenu()
    {
        return WriteViewerMenu(path(QStringLiteral("Slideshows.VanteloMenu")),
                               {{QStringLiteral("One"), QRect(100, 100, 200, 50), 1},
                                {QStringLiteral("Two"), QRect(100, 200, 200, 50), 2},
                                {QStringLiteral("Play All"), QRect(400, 100, 200, 50), PlayAllLink},
                                {QStringLiteral("Exit"), QRect(400, 200, 200, 50), ExitLink},
                                {QStringLiteral("Nothing"), QRect(400, 300, 200, 50), 0}});
    }
};

TEST_F(MenuPageWindowTest, ButtonsUnderAClickGiveTheirLinks)
{
    const TMenuPageLayout layout = LoadMenuPageLayout(WriteMenu());
    ASSERT_EQ(layout.PageSize, QSize(720, 576));
    EXPECT_EQ(layout.Buttons.size(), 4); // the unlinked one is no button of the menu
    EXPECT_FALSE(layout.Picture.isNull());
    // Shown at twice the size, centred in a wider view.
    const QSize view(1640, 1152);
    const int dx = (1640 - 1440) / 2;
    EXPECT_EQ(MenuLinkAt(layout, view, QPoint(dx + 2 * 150, 2 * 120)), 1);
    EXPECT_EQ(MenuLinkAt(layout, view, QPoint(dx + 2 * 150, 2 * 220)), 2);
    EXPECT_EQ(MenuLinkAt(layout, view, QPoint(dx + 2 * 450, 2 * 120)), PlayAllLink);
    EXPECT_EQ(MenuLinkAt(layout, view, QPoint(dx + 2 * 450, 2 * 220)), ExitLink);
    EXPECT_EQ(MenuLinkAt(layout, view, QPoint(dx + 2 * 450, 2 * 320)), 0);
    EXPECT_EQ(MenuLinkAt(layout, view, QPoint(10, 10)), 0);
    // Zero sizes answer no button.
    EXPECT_EQ(MenuLinkAt(layout, QSize(0, 0), QPoint(0, 0)), 0);
    EXPECT_EQ(MenuLinkAt(TMenuPageLayout(), view, QPoint(300, 300)), 0);
}

TEST_F(MenuPageWindowTest, PlayAllAndExitCloseTheMenuWithTheirLinks)
{
    const QString menu = WriteMenu();
    for (const int link : {PlayAllLink, ExitLink}) {
        TMenuPageWindow window(menu);
        window.resize(720, 576);
        window.show();
        const QPoint at(link == PlayAllLink ? 450 : 450, link == PlayAllLink ? 120 : 220);
        QTest::mouseClick(&window, Qt::LeftButton, {}, at);
        EXPECT_EQ(window.ChosenLink(), link);
        EXPECT_EQ(window.result(), QDialog::Accepted);
    }
    TMenuPageWindow window(menu);
    window.resize(720, 576);
    window.show();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(window.ChosenLink(), 0);
    EXPECT_EQ(window.result(), QDialog::Rejected);
    // The keyboard moves between the buttons from the first one; Enter chooses.
    TMenuPageWindow keys(menu);
    keys.resize(720, 576);
    keys.show();
    QTest::keyClick(&keys, Qt::Key_Tab);
    QTest::keyClick(&keys, Qt::Key_Tab);
    QTest::keyClick(&keys, Qt::Key_Return);
    EXPECT_EQ(keys.ChosenLink(), keys.Layout().Buttons.at(2).Link);
}

// A menu just opened has its first button highlighted, so Enter or Space chooses it at once; the
// highlight follows the pointer onto a button and stays where it is over the page between buttons.
TEST_F(MenuPageWindowTest, TheFirstButtonStartsHighlightedAndTheHighlightFollowsThePointer)
{
    const QString menu = WriteMenu();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        TMenuPageWindow window(menu);
        window.resize(720, 576);
        window.show();
        EXPECT_EQ(window.HighlightedButton(), 0);
        QTest::keyClick(&window, key);
        EXPECT_EQ(window.ChosenLink(), 1);
        EXPECT_EQ(window.result(), QDialog::Accepted);
    }
    TMenuPageWindow window(menu);
    window.resize(720, 576);
    window.show();
    const QImage before = window.grab().toImage();
    QTest::mouseMove(&window, QPoint(450, 120)); // over "Play All"
    EXPECT_EQ(window.HighlightedButton(), 2);
    // The highlight is drawn where the pointer is.
    EXPECT_NE(window.grab().toImage(), before);
    QTest::mouseMove(&window, QPoint(650, 500)); // between the buttons
    EXPECT_EQ(window.HighlightedButton(), 2);
    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_EQ(window.ChosenLink(), PlayAllLink);
}

// The Exit button is drawn as every other button, on the delivered picture (made without buttons) and
// without one: the drawing differs from that of the same menu without the Exit button at its place
// only.
TEST_F(MenuPageWindowTest, TheExitButtonIsDrawn)
{
    const QRect exitArea(400, 200, 200, 50);
    const QList<TViewerMenuButton> others = {
        {QStringLiteral("One"), QRect(100, 100, 200, 50), 1},
        {QStringLiteral("Play All"), QRect(400, 100, 200, 50), PlayAllLink}};
    for (const bool picture : {true, false}) {
        SCOPED_TRACE(picture ? "with the delivered picture" : "drawn alone");
        const QString withExit =
            WriteViewerMenu(path(QStringLiteral("exit/Slideshows.VanteloMenu")),
                            others + QList<TViewerMenuButton>{{QStringLiteral("Exit"), exitArea, ExitLink}});
        const QString without = WriteViewerMenu(path(QStringLiteral("plain/Slideshows.VanteloMenu")), others);
        for (const QString &folder : {QStringLiteral("exit"), QStringLiteral("plain")}) {
            const QString jpg = path(folder + QStringLiteral("/Slideshows.jpg"));
            QFile::remove(jpg);
            if (picture) {
                QImage background(720, 576, QImage::Format_RGB32);
                background.fill(QColor(20, 40, 120));
                ASSERT_TRUE(background.save(jpg, "JPG", 95));
            }
        }
        const TMenuPageLayout a = LoadMenuPageLayout(withExit);
        const TMenuPageLayout b = LoadMenuPageLayout(without);
        ASSERT_EQ(a.Picture.size(), b.Picture.size());
        ASSERT_EQ(a.Picture.size(), QSize(720, 576));
        const QImage x = a.Picture.convertToFormat(QImage::Format_RGB32);
        const QImage y = b.Picture.convertToFormat(QImage::Format_RGB32);
        int inside = 0;
        int outside = 0;
        for (int row = 0; row < x.height(); ++row)
            for (int col = 0; col < x.width(); ++col)
                if (x.pixel(col, row) != y.pixel(col, row))
                    ++(exitArea.contains(col, row) ? inside : outside);
        EXPECT_GT(inside, 100);
        EXPECT_EQ(outside, 0);
        // And it ends the menu with its link.
        TMenuPageWindow window(withExit);
        window.resize(720, 576);
        window.show();
        QTest::mouseClick(&window, Qt::LeftButton, {}, exitArea.center());
        EXPECT_EQ(window.ChosenLink(), ExitLink);
    }
}

TEST_F(MenuPageWindowTest, UnreadableMenuHasNoButtons)
{
    writeAll(path(QStringLiteral("bad.VanteloMenu")), "not a page");
    const TMenuPageLayout layout = LoadMenuPageLayout(path(QStringLiteral("bad.VanteloMenu")));
    EXPECT_TRUE(layout.Buttons.isEmpty());
    TMenuPageWindow window(path(QStringLiteral("bad.VanteloMenu")));
    window.resize(300, 200);
    window.show();
    EXPECT_FALSE(window.ClickAt(QPoint(150, 100)));
    (void)window.grab(); // paints without a picture
}

// A menu file that is a FIFO or larger than the text cap, and a menu picture that is a FIFO, neither
// block the menu nor end the program: the menu shows without buttons, or with its page drawn.
TEST_F(MenuPageWindowTest, AMenuOrPictureThatIsNoRegularFileNeitherBlocksNorAborts)
{
    for (const QString &menu : WriteUnreadableMenus(tempDir.path())) {
        SCOPED_TRACE(menu.toStdString());
        EXPECT_TRUE(LoadMenuPageLayout(menu).Buttons.isEmpty());
        std::unique_ptr<TMenuPageWindow> window;
        EXPECT_NO_THROW(window = std::make_unique<TMenuPageWindow>(menu));
        ASSERT_TRUE(window);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Slideshow"));
    }

    const QString menu = WriteMenu();
    const QString picture = path(QStringLiteral("Slideshows.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(picture).constData(), 0600), 0);
    const TMenuPageLayout layout = LoadMenuPageLayout(menu);
    EXPECT_EQ(layout.Buttons.size(), 4);
    EXPECT_EQ(layout.Picture.size(), QSize(720, 576)); // the page drawn in its place
}

} // namespace
} // namespace vtl::test
