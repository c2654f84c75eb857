// Fonts and texts as a user meets them: the captions' font list of Slideshow Properties opened with a
// click and a font chosen from it, and a photo that stays read-only turned with the rotate keys. Vantelo
// started on a saved project, judged from grabs, the boxes that come and the files it leaves.
#include "JourneyProjects.h"
#include "JourneySupport.h"
#include "ReadOnlyFolder.h"

#include <QFile>
#include <QRegularExpression>

namespace vtl::journey {
namespace {

// The captions' font box on the Frame Captions page of Slideshow Properties, from the window's top left
// corner; OK from its bottom right.
const QPoint CaptionFontBox(286, 144);
const QPoint OKButton(-214, -44);
// On the Transitions page of Slideshow Properties: "Display transition effects" from the window's top
// left corner, "Advanced..." from its bottom right.
const QPoint TransitionsCheck(28, 35);
const QPoint AdvancedButton(-151, -300);
// The word transition's font box in "Advanced Project Transition Options", from its top left corner.
const QPoint WordFontBox(207, 57);
// The style's highlight, in which the list draws its selected row.
const QColor SelectedRowColour(48, 140, 198);
// The blue "T" of the TrueType mark.
const QColor TrueTypeMarkColour(0, 0, 255);
// The yellow of a warning box's sign.
const QColor WarningSignColour(255, 255, 0);
// Half the height of the font box.
constexpr int FontBoxHalfHeight = 12;
// Rows the font list shows.
constexpr int FontListRows = 16;

class FontAndTextJourney : public JourneyTest
{
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        // No usage tip stands in front of the dialogs.
        WriteUsageTipsOff();
    }

    // A project of one photo with its caption in font, saved as show/name.vtl; its file.
    QString WriteShow(const QString &name, const QString &font)
    {
        TJourneyProject project;
        project.Frames = CaptionedFrames(Path(QStringLiteral("show")), 1, 3);
        const QString file = Path(QStringLiteral("show/%1.vtl").arg(name));
        EXPECT_TRUE(WriteProject(file, project));
        // The captions' font as the project stores it.
        QFile stored(file);
        EXPECT_TRUE(stored.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(stored.readAll());
        stored.close();
        text.replace(QRegularExpression(QStringLiteral("(?m)^CaptionFontName=.*$")),
                     QStringLiteral("CaptionFontName=") + font);
        EXPECT_TRUE(stored.open(QIODevice::WriteOnly | QIODevice::Truncate));
        stored.write(text.toUtf8());
        return file;
    }

    // The value of key in a saved project file.
    static QString StoredValue(const QString &file, const QString &key)
    {
        QFile stored(file);
        if (!stored.open(QIODevice::ReadOnly))
            return {};
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("(?m)^") + key + QStringLiteral("=(.*)$"))
                .match(QString::fromUtf8(stored.readAll()));
        return match.hasMatch() ? match.captured(1).trimmed() : QString();
    }

    // The smallest rectangle of area holding every pixel that differs between two grabs.
    static QRect ChangedBounds(const QImage &a, const QImage &b, const QRect &area)
    {
        QRect bounds;
        const QRect clipped = area & a.rect() & b.rect();
        for (int y = clipped.top(); y <= clipped.bottom(); ++y)
            for (int x = clipped.left(); x <= clipped.right(); ++x)
                if (!NearColour(a.pixel(x, y), QColor(b.pixel(x, y)), 24))
                    bounds |= QRect(x, y, 1, 1);
        return bounds;
    }

    // Starts Vantelo on the project file titled title and opens Slideshow Properties on page (kept as
    // pageName): the main window, the dialog and the grab of the page.
    void StartOnPropertiesPage(const QString &file, const QString &title, int page, const QString &pageName,
                               QString &window, QString &properties, QImage &shown)
    {
        window = StartEditorOn(file, title, FEditor);
        ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
        OpenSlideshowProperties(window, page, pageName, properties, shown);
    }

    // Clicks the font box at box of window, shown the grab before, and judges the list that opens: sixteen
    // rows high with the TrueType mark. The column of the marks; empty when the list did not open.
    QRect OpenFontList(const QString &window, QPoint box, const QImage &shown)
    {
        const QRect area = WindowGeometry(window);
        if (!ClickInWindow(window, box)) {
            ADD_FAILURE() << "no click";
            return {};
        }
        // The list drops below the box (half its height under the point clicked).
        const int boxBottom = WindowPoint(window, box).y() + FontBoxHalfHeight;
        const QRect below(area.left(), boxBottom, area.width(), ScreenSize.height() - boxBottom);
        const QImage opened = WaitForGrab(
            [&](const QImage &grab) { return ChangedBounds(shown, grab, below).height() > 100; }, 10000);
        const QImage list = opened.isNull() ? QImage() : WaitForStillScreen(below, 500, 10000);
        if (list.isNull()) {
            ADD_FAILURE() << "the font list did not open (window at " << area.x() << "," << area.y() << " "
                          << area.width() << "x" << area.height()
                          << "): " << KeepGrab(GrabScreen(), QStringLiteral("not-opened")).toStdString();
            return {};
        }
        KeepGrab(list, QStringLiteral("font-list"));
        // The list's rows: the selected row is drawn in the highlight colour, and the list is sixteen of
        // them high (its frame aside).
        const QRect changed = ChangedBounds(shown, list, below);
        const QRect selectedRow = ColourBounds(list, changed, SelectedRowColour, 60);
        EXPECT_FALSE(selectedRow.isEmpty()) << "no highlighted row in the list";
        const double rows = selectedRow.isEmpty() ? 0 : double(changed.height()) / selectedRow.height();
        EXPECT_GT(rows, FontListRows - 1)
            << "list " << changed.height() << " px, row " << selectedRow.height();
        EXPECT_LT(rows, FontListRows + 1)
            << "list " << changed.height() << " px, row " << selectedRow.height();
        // The TrueType mark: its blue "T" stands in the rows' left margin.
        const QRect marks(changed.left(), changed.top(), 24, changed.height());
        EXPECT_GT(CountColour(list, marks, TrueTypeMarkColour, 40), 20);
        return marks;
    }

    TJourneyProcess *FEditor = nullptr;
};

// The captions' font list opens with a click on the font box and shows sixteen rows with the TrueType
// mark; a font chosen from it with the keys is the captions' font after OK and a save.
TEST_F(FontAndTextJourney, TheCaptionFontListShowsSixteenRowsAndTakesTheChoice)
{
    const QString file = WriteShow(QStringLiteral("Fonts"), QStringLiteral("No Such Family"));
    ASSERT_EQ(StoredValue(file, QStringLiteral("CaptionFontName")), QStringLiteral("No Such Family"));
    // The Frame Captions page is the fifth.
    QString window;
    QString properties;
    QImage page;
    StartOnPropertiesPage(file, QStringLiteral("Fonts"), 4, QStringLiteral("captions-page"), window,
                          properties, page);
    if (HasFatalFailure())
        return;
    const QRect marks = OpenFontList(properties, CaptionFontBox, page);
    if (marks.isEmpty())
        return;

    // The first font of the list, taken with the keys, and OK.
    ASSERT_TRUE(Key(QStringLiteral("Home")));
    ASSERT_TRUE(Key(QStringLiteral("Return")));
    // The list closes: no mark is left where its rows were.
    ASSERT_TRUE(
        WaitUntil([&] { return CountColour(GrabScreen(), marks, TrueTypeMarkColour, 40) < 5; }, 10000))
        << "the font list stayed open: "
        << KeepGrab(GrabScreen(), QStringLiteral("still-open")).toStdString();
    ASSERT_TRUE(ClickInWindow(properties, OKButton));
    ASSERT_TRUE(
        WaitUntil([&] { return FindWindows(QStringLiteral("^Slideshow Properties$")).isEmpty(); }, 20000))
        << "Slideshow Properties stayed: " << KeepGrab(GrabScreen(), QStringLiteral("stayed")).toStdString();
    ASSERT_TRUE(Key(QStringLiteral("ctrl+s"), window));
    QString stored;
    EXPECT_TRUE(WaitUntil(
        [&] {
            stored = StoredValue(file, QStringLiteral("CaptionFontName"));
            return stored != QStringLiteral("No Such Family");
        },
        20000))
        << "the chosen font was not saved";
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// The word transition's font list in "Advanced Project Transition Options" is the program's font box:
// opened with a click it shows sixteen rows with the TrueType mark.
TEST_F(FontAndTextJourney, TheWordTransitionFontListIsTheProgramsFontBox)
{
    const QString file = WriteShow(QStringLiteral("Words"), QStringLiteral("Tahoma"));
    // The Transitions page is the third.
    QString window;
    QString properties;
    QImage page;
    StartOnPropertiesPage(file, QStringLiteral("Words"), 2, QStringLiteral("transitions-page"), window,
                          properties, page);
    if (HasFatalFailure())
        return;
    // The button is there for a show with transitions.
    ASSERT_TRUE(ClickInWindow(properties, TransitionsCheck));
    const QRect area = WindowGeometry(properties);
    ASSERT_FALSE(WaitForGrab([&](const QImage &grab) { return ChangedShare(page, grab, area) > 0.02; }, 10000)
                     .isNull())
        << "the transitions did not switch on";
    ASSERT_FALSE(WaitForStillScreen(area, 500, 10000).isNull());
    ASSERT_TRUE(ClickInWindow(properties, AdvancedButton));
    const QString advanced = WaitForWindow(QStringLiteral("^Advanced Project Transition Options$"), 20000);
    ASSERT_FALSE(advanced.isEmpty()) << KeepGrab(GrabScreen(), QStringLiteral("no-advanced")).toStdString();
    const QImage shown = WaitForStillScreen(WindowGeometry(advanced), 500, 10000);
    ASSERT_FALSE(shown.isNull());
    KeepGrab(shown, QStringLiteral("advanced"));
    const QRect marks = OpenFontList(advanced, WordFontBox, shown);
    if (marks.isEmpty())
        return;
    // The list closes without a choice, and both dialogs close without a change.
    ASSERT_TRUE(Key(QStringLiteral("Escape")));
    ASSERT_TRUE(
        WaitUntil([&] { return CountColour(GrabScreen(), marks, TrueTypeMarkColour, 40) < 5; }, 10000))
        << "the font list stayed open: "
        << KeepGrab(GrabScreen(), QStringLiteral("still-open")).toStdString();
    ASSERT_TRUE(Key(QStringLiteral("Escape"), advanced));
    ASSERT_TRUE(WaitUntil(
        [&] { return FindWindows(QStringLiteral("^Advanced Project Transition Options$")).isEmpty(); },
        20000));
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// A photo whose read-only mark cannot be cleared, turned with Ctrl+, : a warning box says so before the
// box that tells the turn failed, and the photo stays as it was.
TEST_F(FontAndTextJourney, TurningAPhotoThatStaysReadOnlySaysSo)
{
    const QString file = WriteShow(QStringLiteral("Locked"), QStringLiteral("Tahoma"));
    const QString photo = Path(QStringLiteral("show/Photo0.jpg"));
    QFile original(photo);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();
    const test::TLockedFile locked(photo);
    if (!locked.Locked())
        GTEST_SKIP() << "the photo's read-only mark can be cleared here";
    const QString window = StartEditorOn(file, QStringLiteral("Locked"), FEditor);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    ASSERT_TRUE(Key(QStringLiteral("ctrl+comma"), window));
    // The boxes carry the program's title: the warning first, then the failed turn.
    QStringList boxes;
    QList<bool> warnings;
    for (int box = 0; box < 3; ++box) {
        const QString shown = WaitForWindow(QStringLiteral("^DVD Vantelo$"), box < 2 ? 20000 : 3000);
        if (shown.isEmpty())
            break;
        const QRect boxArea = WindowGeometry(shown);
        QImage grab = WaitForStillScreen(boxArea, 500, 10000);
        if (grab.isNull())
            grab = GrabScreen();
        boxes << KeepGrab(grab, QStringLiteral("box-%1").arg(box));
        // The warning's yellow triangle.
        warnings << (CountColour(grab, boxArea, WarningSignColour, 60) > 50);
        ASSERT_TRUE(Key(QStringLiteral("Return"), shown));
        ASSERT_TRUE(
            WaitUntil([&] { return !FindWindows(QStringLiteral("^DVD Vantelo$")).contains(shown); }, 10000));
    }
    EXPECT_EQ(warnings, (QList<bool>{true, false})) << boxes.join(QStringLiteral(", ")).toStdString() << "\n"
                                                    << ProgramOutputs();
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), before) << "the photo changed";
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

} // namespace
} // namespace vtl::journey
