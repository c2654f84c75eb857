/*
 * Checks reading and writing page files by round trips through a temporary folder. Tests either
 * save a surface and read it back, or write ini text by hand, load it and look at the objects;
 * some open the saved file again as an ini to check the stored keys. LoadPageFile reports trouble
 * in its result, while SavePageFile and ReadPage throw EError. The program role is global and
 * changes how captions and links are treated, so a test that switches it must set it back to
 * Authoring.
 */
#include "AnsweringHost.h"
#include "PageFixtures.h"

#include "model/ProgramRole.h"
#include "pages/PageFile.h"
#include "platform/Dialogs.h"
#include "platform/IniFiles.h"
#include "utility/FileRoutine.h"
#include "utility/Routine.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScopeGuard>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <vector>

using namespace vtl;
using namespace vtl::test;

namespace {

// Helpers for the two usual starting points: a page file read into a surface, and a file made from
// literal text.
class PageFileTest : public TempDirTest
{
protected:
    // Reads file into a new surface of the size.
    std::unique_ptr<TPageSurface> Read(const QString &file, int w, int h, TPageReadOptions options = {})
    {
        auto surface = std::make_unique<TPageSurface>(w, h);
        const TResult<TPageFileFacts> loaded = LoadPageFile(*surface, file, options, NoQuestionHost());
        // This check does not stop the test, so a surface comes back even after a failed load.
        // Callers that index into Objects therefore assert the count first.
        EXPECT_TRUE(loaded.Ok()) << loaded.Error().toStdString();
        return surface;
    }
    QString WriteIni(const QString &name, const QString &text)
    {
        const QString file = path(name);
        writeAll(file, text.toUtf8());
        return file;
    }
};

// The page is read at its own size, so the objects should match apart from rounding in the stored
// positions.
TEST_F(PageFileTest, WriteThenReadAtTheSameSizeGivesTheSameObjects)
{
    TPageSurface page(720, 576);
    FillMenuPage(page, MakeJpeg(tempDir.path(), 1, {800, 600}));
    const QString file = path(QStringLiteral("menu.kvg"));
    SavePageFile(page, file);
    const auto back = Read(file, 720, 576);
    // An assertion is needed here because the loop indexes both lists by the same number.
    ASSERT_EQ(back->Objects.size(), page.Objects.size());
    for (size_t i = 0; i < page.Objects.size(); ++i) {
        const TPageObject &a = *page.Objects[i];
        const TPageObject &b = *back->Objects[i];
        EXPECT_EQ(a.Item.index(), b.Item.index()) << i;
        const QRect ra = a.Bounds();
        const QRect rb = b.Bounds();
        // Positions go through stored whole numbers and back to pixels, so each edge may be off by
        // one.
        EXPECT_NEAR(ra.left(), rb.left(), 1) << i;
        EXPECT_NEAR(ra.top(), rb.top(), 1) << i;
        EXPECT_NEAR(ra.width(), rb.width(), 1) << i;
        EXPECT_NEAR(ra.height(), rb.height(), 1) << i;
        EXPECT_EQ(a.RevealEffectMode(), b.RevealEffectMode()) << i;
        if (a.Label()) {
            EXPECT_EQ(a.Label()->Caption, b.Label()->Caption);
            EXPECT_EQ(a.Label()->Font.family(), b.Label()->Font.family());
            EXPECT_EQ(a.Label()->Font.pointSize(), b.Label()->Font.pointSize());
            EXPECT_EQ(a.Label()->Font.bold(), b.Label()->Font.bold());
            EXPECT_EQ(a.Label()->FontColor, b.Label()->FontColor);
            EXPECT_EQ(a.Label()->DVDButtonLinkIndex, b.Label()->DVDButtonLinkIndex);
            EXPECT_EQ(a.IsButton(), b.IsButton());
        }
        if (a.Shape()) {
            EXPECT_EQ(a.Shape()->Shape(), b.Shape()->Shape());
            EXPECT_EQ(a.Shape()->Brush().Color, b.Shape()->Brush().Color);
            EXPECT_EQ(a.Shape()->Pen().Width, b.Shape()->Pen().Width);
        }
    }
    EXPECT_EQ(back->Style.BackgroundFile, page.Style.BackgroundFile);
    EXPECT_TRUE(back->Style.ShowTexture);
    EXPECT_EQ(back->Style.DrawMethod, TTextureDrawMethod::Stretch);
    EXPECT_EQ(back->Style.ButtonStyle.HighlightColor, page.Style.ButtonStyle.HighlightColor);
    EXPECT_EQ(back->Style.ButtonStyle.SelectColor, page.Style.ButtonStyle.SelectColor);
}

// Every reveal mode of every kind of item is stored as its number, reads back as the same mode and is
// saved again as the same number.
TEST_F(PageFileTest, EveryRevealModeOfEveryKindOfItemKeepsItsStoredNumber)
{
    // The picture must exist on disk: a clip-art item whose file cannot be found is dropped on
    // reading, which would shift every later index.
    const QString picture = path(QStringLiteral("clip.png"));
    ASSERT_TRUE(Picture(16, 16).save(picture));
    struct Case
    {
        TRevealMode Mode;
        QString Stored;
    };
    const Case modes[] = {{TRevealMode::Both, QStringLiteral("0")},
                          {TRevealMode::StartOnly, QStringLiteral("1")},
                          {TRevealMode::EndOnly, QStringLiteral("2")}};
    // These texts serve twice: they choose what to build below and are the ItemType values
    // expected in the file.
    const QStringList kinds{QStringLiteral("Label"), QStringLiteral("Button"), QStringLiteral("Clip Art"),
                            QStringLiteral("Shape")};
    TPageSurface page(720, 576);
    int top = 0;
    for (const Case &c : modes)
        for (const QString &kind : kinds) {
            // Points at the object just added and is used only before the next Add.
            TPageObject *added = nullptr;
            if (kind == u"Clip Art") {
                TVtlImage image;
                image.Filename = picture;
                added = &page.Add(std::move(image));
            } else if (kind == u"Shape") {
                added = &page.Add(TQShape());
            } else {
                TVtlLabel label;
                label.Caption = kind;
                if (kind == u"Button")
                    label.SetLabelType(pltDVDButton);
                added = &page.Add(std::move(label));
            }
            // Each item sits 40 pixels below the last, so all twelve fit: the last starts at 480
            // and ends at 510 on a page 576 high.
            added->SetBounds(QRect(10, top += 40, 200, 30));
            added->SetRevealEffectMode(c.Mode);
        }
    const QString file = path(QStringLiteral("modes.kvg"));
    SavePageFile(page, file);
    const auto back = Read(file, 720, 576);
    ASSERT_EQ(back->Objects.size(), page.Objects.size());
    const QString again = path(QStringLiteral("again.kvg"));
    // Saving the page that was read shows that the number is stable over a second round, not just
    // correct once.
    SavePageFile(*back, again);

    const TMemIniFile saved(file);
    const TMemIniFile savedAgain(again);
    for (size_t i = 0; i < page.Objects.size(); ++i) {
        // The items were added kind by kind within each mode, so index 5 is mode 5 / 4 = 1 and
        // kind 5 % 4 = 1: a Button with StartOnly.
        const Case &c = modes[i / kinds.size()];
        const QString kind = kinds.at(static_cast<int>(i % kinds.size()));
        // Sections count from 1 while Objects counts from 0.
        const QString section = QStringLiteral("Item_%1").arg(i + 1);
        const std::string what = (kind + QStringLiteral(" mode ") + c.Stored).toStdString();
        EXPECT_EQ(saved.ReadString(section, QStringLiteral("ItemType"), {}), kind);
        EXPECT_EQ(saved.ReadString(section, QStringLiteral("RevealEffectMode"), {}), c.Stored) << what;
        EXPECT_EQ(back->Objects[i]->RevealEffectMode(), c.Mode) << what;
        EXPECT_EQ(savedAgain.ReadString(section, QStringLiteral("RevealEffectMode"), {}), c.Stored) << what;
    }
}

// A stored number that names no reveal mode reads as the item's default (a text comes with the reveal,
// every other item shows throughout), and the page is saved with that default.
TEST_F(PageFileTest, AStoredNumberThatNamesNoRevealModeReadsAsTheItemsDefault)
{
    const QString picture = path(QStringLiteral("clip.png"));
    ASSERT_TRUE(Picture(16, 16).save(picture));
    struct Case
    {
        // ItemType decides the fallback, so the same bad number is tried on more than one kind.
        QString ItemType;
        QString Stored; // empty: no key
        TRevealMode Read;
        QString SavedBack;
    };
    // A label falls back to EndOnly, stored as 2, and the others to Both, stored as 0. The valid
    // rows show that the fallback does not replace a good value, and the two extreme integers that
    // a number far out of range does not turn into a mode.
    const Case cases[] = {
        {QStringLiteral("Label"), QStringLiteral("-1"), TRevealMode::EndOnly, QStringLiteral("2")},
        {QStringLiteral("Label"), QStringLiteral("3"), TRevealMode::EndOnly, QStringLiteral("2")},
        {QStringLiteral("Label"), QStringLiteral("often"), TRevealMode::EndOnly, QStringLiteral("2")},
        {QStringLiteral("Label"), QString(), TRevealMode::EndOnly, QStringLiteral("2")},
        {QStringLiteral("Label"), QStringLiteral("1"), TRevealMode::StartOnly, QStringLiteral("1")},
        {QStringLiteral("Button"), QStringLiteral("3"), TRevealMode::Both, QStringLiteral("0")},
        {QStringLiteral("Button"), QStringLiteral("-1"), TRevealMode::Both, QStringLiteral("0")},
        {QStringLiteral("Button"), QString(), TRevealMode::Both, QStringLiteral("0")},
        {QStringLiteral("Clip Art"), QStringLiteral("5"), TRevealMode::Both, QStringLiteral("0")},
        {QStringLiteral("Clip Art"), QStringLiteral("2"), TRevealMode::EndOnly, QStringLiteral("2")},
        {QStringLiteral("Shape"), QStringLiteral("2147483647"), TRevealMode::Both, QStringLiteral("0")},
        {QStringLiteral("Shape"), QStringLiteral("-2147483648"), TRevealMode::Both, QStringLiteral("0")},
        {QStringLiteral("Shape"), QStringLiteral("1"), TRevealMode::StartOnly, QStringLiteral("1")},
    };
    QString text = QStringLiteral("[PageInfo]\nItems=%1\nAlbumVersion=3\n").arg(std::size(cases));
    int n = 0;
    for (const Case &c : cases) {
        ++n;
        // Every section gets both a caption and an existing picture, so one text serves all kinds.
        text += QStringLiteral("[Item_%1]\nItemType=%2\nLeft=10\nTop=%3\nWidth=100\nHeight=30\n"
                               "CenterLocked=False\nCaption=Text\nFilename=%4\n")
                    .arg(n)
                    .arg(c.ItemType)
                    .arg(n * 35)
                    .arg(picture);
        // The key is added last, while its own section is still the open one; with no stored text
        // the key is missing altogether.
        if (!c.Stored.isEmpty())
            text += QStringLiteral("RevealEffectMode=%1\n").arg(c.Stored);
    }
    const QString file = WriteIni(QStringLiteral("odd.kvg"), text);
    const auto back = Read(file, 720, 576);
    ASSERT_EQ(back->Objects.size(), std::size(cases));
    const QString again = path(QStringLiteral("again.kvg"));
    SavePageFile(*back, again);
    const TMemIniFile saved(again);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        const std::string what = (c.ItemType + QStringLiteral(" stored as ") + c.Stored).toStdString();
        // The mode is checked both in memory and in the file saved again, so a bad number must not
        // survive in the page unnoticed.
        EXPECT_EQ(back->Objects[i]->RevealEffectMode(), c.Read) << what;
        EXPECT_EQ(
            saved.ReadString(QStringLiteral("Item_%1").arg(i + 1), QStringLiteral("RevealEffectMode"), {}),
            c.SavedBack)
            << what;
    }
}

TEST_F(PageFileTest, ReadAtAnotherSizeKeepsTheFractionsOfThePage)
{
    TPageSurface page(720, 576);
    FillMenuPage(page, QString());
    const QString file = path(QStringLiteral("menu.kvg"));
    SavePageFile(page, file);
    struct Case
    {
        int w, h;
    };
    // Twice the size, half the size, and a page stretched across only, where the two axes need
    // different factors.
    for (const Case c : {Case{1440, 1152}, Case{360, 288}, Case{1024, 576}}) {
        const auto back = Read(file, c.w, c.h);
        ASSERT_EQ(back->Objects.size(), page.Objects.size());
        for (size_t i = 0; i < page.Objects.size(); ++i) {
            // Labels have no fixed proportion to the page at another size, so only the other kinds
            // are compared.
            if (page.Objects[i]->Label())
                continue; // texts may grow to fit their text at another size
            const QRect a = page.Objects[i]->Bounds();
            const QRect b = back->Objects[i]->Bounds();
            const double fx = double(c.w) / 720;
            const double fy = double(c.h) / 576;
            // The stored value may be off by one original pixel, which grows with the factor, plus
            // one for rounding here: at 1440 across the factor is 2 and the tolerance 3.
            EXPECT_NEAR(b.left(), a.left() * fx, 1 + fx) << c.w << " " << i;
            EXPECT_NEAR(b.top(), a.top() * fy, 1 + fy) << c.w << " " << i;
            EXPECT_NEAR(b.width(), a.width() * fx, 1 + fx) << c.w << " " << i;
            EXPECT_NEAR(b.height(), a.height() * fy, 1 + fy) << c.w << " " << i;
        }
    }
}

TEST_F(PageFileTest, PixelOnlyItemsScaleByTheDesignSizeOr480By360)
{
    struct Case
    {
        QString design;
        QRect expected; // read on 960 x 720
    };
    // On a page of 960 x 720 a design of 480 x 360 doubles everything, so left 10 becomes 20.
    // Without the keys the same design size is assumed, and a design as large as the page leaves
    // the numbers as they are.
    const Case cases[] = {
        {QStringLiteral("PageDesignWidth=480\nPageDesignHeight=360\n"), QRect(20, 40, 200, 100)},
        {QString(), QRect(20, 40, 200, 100)},
        {QStringLiteral("PageDesignWidth=960\nPageDesignHeight=720\n"), QRect(10, 20, 100, 50)},
    };
    for (const Case &c : cases) {
        // The item has no Scaled keys, so its pixel values are the only geometry to go by.
        const QString file =
            WriteIni(QStringLiteral("p.kvg"),
                     QStringLiteral("[PageInfo]\nItems=1\nAlbumVersion=-302\n") + c.design +
                         QStringLiteral("[Item_1]\nItemType=Shape\nLeft=10\nTop=20\nWidth=100\n"
                                        "Height=50\n"));
        const auto back = Read(file, 960, 720);
        ASSERT_EQ(back->Objects.size(), 1u);
        EXPECT_EQ(back->Objects[0]->Bounds(), c.expected) << c.design.toStdString();
    }
}

TEST_F(PageFileTest, SavingErasesStaleItemKeysAndSectionsAboveTheNewCount)
{
    // The file already holds three items and a foreign section, as when a page with fewer objects
    // is saved over an older one.
    const QString file =
        WriteIni(QStringLiteral("p.kvg"), QStringLiteral("[Item_1]\nItemType=Button\nLinkIndex=3\n"
                                                         "LinkFilename=old.vtl\nStale=1\n"
                                                         "[Item_2]\nItemType=Shape\n"
                                                         "[Item_3]\nItemType=Shape\n"
                                                         "[Other]\nKept=yes\n"));
    TPageSurface page(720, 576);
    TVtlLabel label;
    label.Caption = QStringLiteral("Title");
    page.Add(std::move(label)).SetBounds(QRect(10, 10, 300, 50));
    SavePageFile(page, file);

    TMemIniFile ini(file);
    // Item_1 is used again for a label, so a link left over from the old button would belong to
    // the wrong object.
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Item_1"), QStringLiteral("LinkIndex")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Item_1"), QStringLiteral("Stale")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Item_1"), QStringLiteral("ItemType"), QString()),
              QStringLiteral("Label"));
    // Sections above the new count must go, or a later page with more items could pick up old
    // keys.
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Item_2")));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Item_3")));
    // Saving works into the existing file and does not replace it, so sections that are not the
    // page's own stay.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Other"), QStringLiteral("Kept"), QString()),
              QStringLiteral("yes"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("PageInfo"), QStringLiteral("Items"), 0), 1);
    const auto back = Read(file, 720, 576);
    EXPECT_EQ(back->Objects.size(), 1u);
}

// The wait cursor shows while a page is read and is gone when reading ends; a question put to the
// user meanwhile (an object that cannot be made) shows with the normal cursor.
TEST_F(PageFileTest, ReadingShowsTheWaitCursorButNotOverAQuestion)
{
    // The missing picture comes first so that the question falls in the middle of reading, with a
    // label still to come.
    const QString file = WriteIni(QStringLiteral("busy.kvg"),
                                  QStringLiteral("[PageInfo]\nItems=2\nAlbumVersion=-302\n"
                                                 "[Item_1]\nItemType=Clip Art\nLeft=10\nTop=10\nWidth=50\n"
                                                 "Height=50\nFilename=/gone/missing.png\n"
                                                 "[Item_2]\nItemType=Label\nCaption=Title\n"));
    // No override cursor means the normal one shows, which is recorded as an empty value.
    const auto cursorNow = [] {
        const QCursor *cursor = QGuiApplication::overrideCursor();
        return cursor ? std::optional<Qt::CursorShape>(cursor->shape()) : std::nullopt;
    };
    std::vector<std::optional<Qt::CursorShape>> whileReading;
    std::vector<std::optional<Qt::CursorShape>> whileAsking;
    struct TRecordingHost : TAnsweringHost
    {
        // Must be set before loading, because calling an empty std::function throws.
        std::function<void()> Asked;
        int AskUser(const TMessageRequest &request) override
        {
            // The cursor is recorded before the question is answered, while it would be on screen.
            Asked();
            return TAnsweringHost::AskUser(request);
        }
    } host;
    host.Asked = [&] { whileAsking.push_back(cursorNow()); };
    TPageSurface page(720, 576);
    // The log callback serves as a probe: it runs during the read and notes which cursor is set at
    // that moment.
    page.Log = [&](const QString &, const QString &) { whileReading.push_back(cursorNow()); };
    // An override left by something else would spoil every record below, so the test stops if
    // there is one.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    const TResult<TPageFileFacts> loaded = LoadPageFile(page, file, {}, host);
    ASSERT_TRUE(loaded.Ok()) << loaded.Error().toStdString();
    ASSERT_EQ(host.Texts.size(), 1);
    // The picture that could not be loaded is left out and the label after it is still read.
    EXPECT_EQ(page.Objects.size(), 1u);
    ASSERT_FALSE(whileReading.empty());
    EXPECT_EQ(whileReading.front(), std::optional<Qt::CursorShape>(Qt::WaitCursor));
    // Exactly one question, and no override cursor in place while it was asked.
    EXPECT_EQ(whileAsking, std::vector<std::optional<Qt::CursorShape>>{std::nullopt});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A page that cannot be written says so in the words the user sees, with the reason; asking for the
// alternate geometry of a page without an alternate layout is refused before anything is written.
TEST_F(PageFileTest, ASaveThatFailsSaysSoWithItsReason)
{
    TPageSurface page(720, 576);
    TVtlLabel label;
    label.Caption = QStringLiteral("Title");
    page.Add(std::move(label)).SetBounds(QRect(10, 10, 300, 50));
    // The folder is never created, so the save must fail for a reason outside the page itself.
    const QString missingFolder = path(QStringLiteral("gone/p.kvg"));
    try {
        SavePageFile(page, missingFolder);
        // Reached only when nothing was thrown, which would mean that the failure went unreported.
        ADD_FAILURE() << "a page was saved into a folder that does not exist";
    } catch (const EError &e) {
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.startsWith(QStringLiteral("An error was encountered saving your file: ")))
            << message.toStdString();
        // Text beyond the prefix is the reason; its wording depends on the system, so only its
        // presence is checked.
        EXPECT_GT(message.size(), QStringLiteral("An error was encountered saving your file: ").size());
    }
    const QString file = path(QStringLiteral("alt.kvg"));
    try {
        // The third argument asks for the alternate geometry, and this page has no alternate
        // layout set.
        SavePageFile(page, file, true);
        ADD_FAILURE() << "alternate geometry was saved without an alternate layout";
    } catch (const EError &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("You have not selected an alternate layout!"));
    }
    EXPECT_FALSE(QFileInfo::exists(file));
}

// Every number in a page file comes from outside, so each is brought into range on reading instead
// of being used as it stands.
TEST_F(PageFileTest, OutsideValuesAreBounded)
{
    const QString file = WriteIni(
        QStringLiteral("p.kvg"),
        QStringLiteral(
            "[PageInfo]\nItems=2000000000\nAlbumVersion=-302\nPageDesignWidth=0\nPageDesignHeight=-5\n"
            "[Item_1]\nItemType=Label\nCaption=~Big~\nScaledLeft=999999999\nScaledTop=-999999999\n"
            "ScaledWidth=2147483647\nScaledHeight=5\nScaledFontSize=2147483647\nCenterLocked=False\n"
            "[Item_2]\nItemType=Shape\nLeft=2147483647\nTop=5\nWidth=2147483647\nHeight=-40\n"
            "ShapeType=999\nShapeFrameWidth=100000\nShapeGradient=-4\n"));
    const auto back = Read(file, 720, 576);
    // Two billion items are announced and only two sections exist; the count must not make objects
    // or hold up the loop for sections that are not there.
    ASSERT_EQ(back->Objects.size(), 2u);
    for (const auto &object : back->Objects) {
        const QRect r = object->Bounds();
        EXPECT_LE(std::abs(r.left()), MaxPageExtent);
        EXPECT_LE(std::abs(r.top()), MaxPageExtent);
        // The height of -40 must not become a negative size.
        EXPECT_GE(r.width(), 0);
        EXPECT_LE(r.width(), MaxPageExtent);
        EXPECT_GE(r.height(), 0);
        EXPECT_LE(r.height(), MaxPageExtent);
    }
    EXPECT_LE(back->Objects[0]->Label()->Font.pointSize(), MaxPageFontSize);
    // A shape number past the end, 999, reads as 74, and a negative gradient as 0.
    EXPECT_EQ(back->Objects[1]->Shape()->Shape(), 74);
    EXPECT_LE(back->Objects[1]->Shape()->Pen().Width, 1000);
    EXPECT_EQ(back->Objects[1]->Shape()->GradientStyle(), 0);
}

TEST_F(PageFileTest, ALegacyPageOpensWithItsObjectsLaidOutOnTheSurface)
{
    const QString picture = path(QStringLiteral("clip.png"));
    // The left half is red and the right half blue, so a turn can be told from two pixels.
    ASSERT_TRUE(HalfRedHalfBlue().save(picture));
    const QString texture = path(QStringLiteral("paper.png"));
    ASSERT_TRUE(HalfRedHalfBlue(8, 8).save(texture));
    const QString file = path(QStringLiteral("old.kvg"));
    writeAll(file, LegacyPageText(picture, texture));

    TPageSurface page(720, 576); // the form was 480 x 360: 1.5 times across, 1.6 times down
    const TResult<TPageFileFacts> loaded = LoadPageFile(page, file, {}, NoQuestionHost());
    ASSERT_TRUE(loaded.Ok()) << loaded.Error().toStdString();
    EXPECT_FALSE(loaded.Value().HasSourcePhoto);
    ASSERT_EQ(page.Objects.size(), 3u);
    const TVtlLabel *title = page.Objects[0]->Label();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Caption, QStringLiteral("Old title"));
    EXPECT_EQ(page.Objects[0]->Tag, MainTextLabelTag);
    // In form pixels this is 40, 20, 400, 40: across, 40 x 1.5 = 60 and 400 x 1.5 = 600; down, 20
    // x 1.6 = 32 and 40 x 1.6 = 64.
    EXPECT_EQ(page.Objects[0]->Bounds(), QRect(60, 32, 600, 64));
    ASSERT_NE(page.Objects[1]->Shape(), nullptr);
    EXPECT_EQ(page.Objects[1]->Bounds(), QRect(30, 320, 150, 96));
    const TVtlImage *image = page.Objects[2]->Image();
    ASSERT_NE(image, nullptr);
    // The same factors apply to the turned picture: its 40 x 80 on the form becomes 60 x 128.
    EXPECT_EQ(page.Objects[2]->Bounds(), QRect(450, 240, 60, 128));
    // Turned clockwise: the red left half is now on top.
    EXPECT_EQ(image->Picture.size(), QSize(40, 80));
    // The unturned bitmap is kept beside the turned one, so its size still has width and height
    // the first way round.
    EXPECT_EQ(image->OriginalBitmap.size(), QSize(80, 40));
    EXPECT_EQ(QColor(image->Picture.pixel(20, 10)), QColor(Qt::red));
    EXPECT_EQ(QColor(image->Picture.pixel(20, 70)), QColor(Qt::blue));
    // The form's own properties: the navy page with its texture tiled.
    EXPECT_EQ(page.Style.BackgroundColor1, clNavy);
    EXPECT_EQ(page.Style.BackgroundColor2, clNavy);
    EXPECT_EQ(page.Style.BackgroundFile, texture);
    EXPECT_TRUE(page.Style.ShowTexture);
    EXPECT_EQ(page.Style.DrawMethod, TTextureDrawMethod::Tile);
}

// Reading must end with an error in the result, not with an exception, for text that breaks off
// and for text that nests too deeply.
TEST_F(PageFileTest, ALegacyPageThatCannotBeReadGivesItsError)
{
    // A damaged form, and a form with more nesting than any page has.
    QByteArray deep = "object A: TfrmTitlePageEditor_EditFrame\n";
    // Fifty objects opened inside one another and none closed.
    for (int i = 0; i < 50; ++i)
        deep += "object B: TQShape\n";
    // The first text has a string without its closing quote.
    for (const QByteArray &text : {QByteArray("object A: TfrmEdit\n  Caption = 'open\nend\n"), deep}) {
        const QString file = path(QStringLiteral("old.kvg"));
        writeAll(file, text);
        TPageSurface page(720, 576);
        const TResult<TPageFileFacts> loaded = LoadPageFile(page, file, {}, NoQuestionHost());
        EXPECT_FALSE(loaded.Ok());
        EXPECT_TRUE(
            loaded.Error().startsWith(QStringLiteral("An error was encoutered while reading this page: ")))
            << loaded.Error().toStdString();
    }
    // An old page that came without a file (an undo snapshot, say) cannot be read.
    TMemIniFile ini(QString{});
    TPageSurface page(720, 576);
    // ReadPage throws where LoadPageFile gives a result; the cast only drops the unused return
    // value.
    EXPECT_THROW((void)ReadPage(page, ini, QString(), {}, NoQuestionHost()), EError);
}

TEST_F(PageFileTest, SavingKeepsTheOtherLayoutsGeometryOfATemplate)
{
    // The item carries two sets of geometry, Scaled for the normal layout and Alternate for the
    // other, with different numbers so that a mix-up shows.
    const QString file =
        WriteIni(QStringLiteral("t.kvg"),
                 QStringLiteral(
                     "[PageInfo]\nItems=1\nAlbumVersion=-302\nPageDesignWidth=720\nPageDesignHeight=576\n"
                     "[Item_1]\nItemType=Shape\nAlternateLeft=100\nAlternateTop=200\nAlternateWidth=300\n"
                     "AlternateHeight=400\nScaledLeft=10\nScaledTop=20\nScaledWidth=30\nScaledHeight=40\n"));
    auto page = Read(file, 720, 576);
    // A normal save may rewrite the Scaled keys but has to leave the Alternate ones of the same
    // item as they were.
    SavePageFile(*page, file);
    {
        // The block ends the life of this reader before the same file is saved again below.
        const TMemIniFile saved(file);
        EXPECT_EQ(saved.ReadInteger(QStringLiteral("Item_1"), QStringLiteral("AlternateLeft"), -1), 100);
        EXPECT_EQ(saved.ReadInteger(QStringLiteral("Item_1"), QStringLiteral("AlternateHeight"), -1), 400);
        EXPECT_EQ(saved.ReadInteger(QStringLiteral("Item_1"), QStringLiteral("ScaledLeft"), -1), 10);
    }
    // The template authoring save writes the alternate layout and keeps the normal one.
    page->AlternateLayoutMode = true;
    page->Style.AlternateLayout = TAlternateLayout::Left;
    page->Objects[0]->SetBounds(QRect(208, 0, 208, 288));
    SavePageFile(*page, file, true);
    const TMemIniFile saved(file);
    // The height 288 is half of 576 and is stored as 500, in thousandths. Left 208 also gives 500,
    // so across the unit is about 416 pixels and not the whole 720.
    EXPECT_EQ(saved.ReadInteger(QStringLiteral("Item_1"), QStringLiteral("AlternateLeft"), -1), 500);
    EXPECT_EQ(saved.ReadInteger(QStringLiteral("Item_1"), QStringLiteral("AlternateHeight"), -1), 500);
    EXPECT_EQ(saved.ReadInteger(QStringLiteral("Item_1"), QStringLiteral("ScaledLeft"), -1), 10);
    EXPECT_EQ(saved.ReadInteger(QStringLiteral("Item_1"), QStringLiteral("ScaledHeight"), -1), 40);
}

TEST_F(PageFileTest, EveryShippedTemplateRestylesThePagesMainText)
{
    const QDir folder(QStringLiteral(VTL_SHIPPED_DATA "/Templates"));
    const QFileInfoList templates = folder.entryInfoList({QStringLiteral("*.kvg")}, QDir::Files, QDir::Name);
    // Guards against a wrong or empty folder, with which the loop would pass without checking
    // anything.
    ASSERT_GE(templates.size(), 6);
    // The template a new title frame starts from is there.
    EXPECT_TRUE(folder.exists(QStringLiteral("Plain (Black).kvg")));
    for (const QFileInfo &info : templates) {
        SCOPED_TRACE(info.fileName().toStdString());
        // The style box shows each template's preview picture.
        EXPECT_TRUE(folder.exists(info.completeBaseName() + QStringLiteral("_Preview.jpg")));
        // The expected font, size and position come from each template itself, so a changed
        // template needs no change here.
        const TMemIniFile ini(info.absoluteFilePath());
        const QString fontName =
            ini.ReadString(QStringLiteral("Default_Font"), QStringLiteral("DefaultFontName"), {});
        const int fontSize =
            ini.ReadInteger(QStringLiteral("Default_Font"), QStringLiteral("DefaultFontSize"), 0);
        // 50 is the value taken when the key is missing and stands for a text centred down the
        // page, as the check at the end of the loop shows.
        const int top = ini.ReadInteger(QStringLiteral("Page_Style"), QStringLiteral("DefaultTextTop"), 50);
        // The default of -1 makes a missing count fail below, as the page could not then hold
        // items + 2 = 1 object.
        const int items = ini.ReadInteger(QStringLiteral("PageInfo"), QStringLiteral("Items"), -1);

        TPageSurface page(720, 576);
        TVtlLabel main;
        main.Caption = QStringLiteral("Our Summer");
        main.Font = QFont(QStringLiteral("DejaVu Sans"));
        // The font size and the bounds are set to values of the test's own, so the checks below
        // show whether the template restyled the text.
        main.Font.setPointSize(12);
        page.Add(std::move(main)).SetBounds(QRect(5, 5, 700, 30));
        // The tag is how the template finds the text to restyle; the shape added next has none and
        // should simply stay.
        page.Objects.back()->Tag = MainTextLabelTag;
        TQShape own;
        page.Add(std::move(own)).SetBounds(QRect(1, 1, 10, 10));

        TPageReadOptions options;
        options.ReadMode = TPageReadMode::ApplyTemplate;
        options.LoadKind = TPageLoadKind::Interactive;
        const TResult<TPageFileFacts> loaded =
            LoadPageFile(page, info.absoluteFilePath(), options, NoQuestionHost());
        ASSERT_TRUE(loaded.Ok()) << loaded.Error().toStdString();
        // The page's own objects stay; the template's come as template objects.
        ASSERT_EQ(int(page.Objects.size()), items + 2);
        int templateObjects = 0;
        const TPageObject *text = nullptr;
        for (const auto &o : page.Objects) {
            // The comparison adds 1 or 0, which counts the objects the template brought.
            templateObjects += o->Tag == TemplateObjectTag;
            if (o->Tag == MainTextLabelTag)
                text = o.get();
        }
        EXPECT_EQ(templateObjects, items);
        ASSERT_NE(text, nullptr);
        const TVtlLabel &label = *text->Label();
        EXPECT_EQ(label.Font.family(), fontName);
        EXPECT_EQ(label.Font.pointSize(), fontSize);
        EXPECT_EQ(label.FontColor, page.DefaultFont.Color);
        const QRect r = text->Bounds();
        const QFontMetrics metrics(label.Font);
        // The text has to fit its box on one line in the new font and still stay within the page.
        EXPECT_GE(r.width(), metrics.horizontalAdvance(label.Caption));
        EXPECT_LE(r.width(), 720);
        // One pixel of slack covers an odd remainder when the free width is halved.
        EXPECT_LE(std::abs(r.left() - (720 - r.width()) / 2), 1);
        if (top == 50) {
            EXPECT_LE(std::abs(r.top() - (576 - r.height()) / 2), 1);
        } else {
            // Any other value is a percentage of the page height in whole numbers: 20 would give
            // 576 x 20 / 100 = 115.
            EXPECT_EQ(r.top(), 576 * top / 100);
        }
        if (page.Style.ShowTexture) {
            // The template names its texture in a form that must lead to a real file where the
            // program is installed.
            EXPECT_TRUE(QFileInfo(page.Style.BackgroundFile).isFile())
                << page.Style.BackgroundFile.toStdString();
        }
    }
}

TEST_F(PageFileTest, PlaceholdersTakeTheHeadingAndTheSlideshowEntries)
{
    // The third caption is in lower case, as the placeholder is recognised whatever its case.
    const QString file =
        WriteIni(QStringLiteral("p.kvg"), QStringLiteral("[PageInfo]\nItems=5\nAlbumVersion=-302\n"
                                                         "[Item_1]\nItemType=Label\nCaption=%Heading%\n"
                                                         "[Item_2]\nItemType=Button\nCaption=%Slideshow%\n"
                                                         "[Item_3]\nItemType=Button\nCaption=%slideshow%\n"
                                                         "[Item_4]\nItemType=Button\nCaption=%Slideshow%\n"
                                                         "[Item_5]\nItemType=Button\nCaption=%Slideshow%\n"));
    // An entry is a link number, a colon and a caption: the first gives link 1 and the caption
    // Summer. Negative numbers are allowed, and an entry without a number becomes the caption with
    // link 0.
    QStringList entries{QStringLiteral("1: Summer"), QStringLiteral("-1: Play All"), QStringLiteral("x")};
    TPageReadOptions options;
    options.Entries = &entries;
    const auto back = Read(file, 720, 576, options);
    ASSERT_EQ(back->Objects.size(), 3u); // no heading: its text goes; the fourth button has no entry left
    EXPECT_EQ(back->Objects[0]->Label()->Caption, QStringLiteral("Summer"));
    EXPECT_EQ(back->Objects[0]->Label()->DVDButtonLinkIndex, 1);
    EXPECT_EQ(back->Objects[1]->Label()->Caption, QStringLiteral("Play All"));
    EXPECT_EQ(back->Objects[1]->Label()->DVDButtonLinkIndex, -1);
    EXPECT_EQ(back->Objects[2]->Label()->Caption, QStringLiteral("x"));
    EXPECT_EQ(back->Objects[2]->Label()->DVDButtonLinkIndex, 0);

    // With a heading but no entries the label stays and all four buttons go, leaving one object.
    TPageReadOptions heading;
    heading.Heading = QStringLiteral("My Trip");
    const auto withHeading = Read(file, 720, 576, heading);
    ASSERT_EQ(withHeading->Objects.size(), 1u);
    EXPECT_EQ(withHeading->Objects[0]->Label()->Caption, QStringLiteral("My Trip"));
}

// The player fills no placeholders: a text that reads "%Heading%" or "%Slideshow%" is shown as it
// stands, a button keeping its stored link.
TEST_F(PageFileTest, ThePlayerKeepsPlaceholderCaptionsAsStored)
{
    const QString file =
        WriteIni(QStringLiteral("p.kvg"), QStringLiteral("[PageInfo]\nItems=2\nAlbumVersion=-302\n"
                                                         "[Item_1]\nItemType=Label\nCaption=%Heading%\n"
                                                         "[Item_2]\nItemType=Button\nCaption=%Slideshow%\n"
                                                         "LinkIndex=2\n"));
    SelectProgramRole(TProgramRole::Player);
    // The guard sets the role back even when an assertion leaves the test early; otherwise later
    // tests would run as the player.
    const auto authoring = qScopeGuard([] { SelectProgramRole(TProgramRole::Authoring); });
    QStringList entries{QStringLiteral("1: Summer")};
    TPageReadOptions options;
    options.Entries = &entries;
    const auto back = Read(file, 720, 576, options);
    ASSERT_EQ(back->Objects.size(), 2u);
    EXPECT_EQ(back->Objects[0]->Label()->Caption, QStringLiteral("%Heading%"));
    EXPECT_EQ(back->Objects[1]->Label()->Caption, QStringLiteral("%Slideshow%"));
    // The link is the LinkIndex stored in the file, not the 1 that the entry offers.
    EXPECT_EQ(back->Objects[1]->Label()->DVDButtonLinkIndex, 2);
    // The list must come back untouched, since no button took an entry from it.
    EXPECT_EQ(entries.size(), 1);
}

TEST_F(PageFileTest, ButtonLinksComeFromTheSlideshowFileList)
{
    // Both buttons store 7, so a link of 2 can only have come from the file name.
    const QString file = WriteIni(QStringLiteral("p.kvg"),
                                  QStringLiteral("[PageInfo]\nItems=2\nAlbumVersion=-302\n"
                                                 "[Item_1]\nItemType=Button\nCaption=~A~\nLinkIndex=7\n"
                                                 "LinkFilename=/shows/B.vtl\n"
                                                 "[Item_2]\nItemType=Button\nCaption=~B~\nLinkIndex=7\n"
                                                 "LinkFilename=/shows/gone.vtl\n"));
    TPageSurface page(720, 576);
    // Links count from 1 in this list. B.vtl matches b.vtl without regard to case and gives 2;
    // gone.vtl is not in the list, so that button keeps its stored 7.
    page.SlideshowFiles = {QStringLiteral("/shows/a.vtl"), QStringLiteral("/shows/b.vtl")};
    ASSERT_TRUE(LoadPageFile(page, file, {}, NoQuestionHost()).Ok());
    ASSERT_EQ(page.Objects.size(), 2u);
    EXPECT_EQ(page.Objects[0]->Label()->DVDButtonLinkIndex, 2);
    EXPECT_EQ(page.Objects[1]->Label()->DVDButtonLinkIndex, 7);
}

// The authoring program keeps each button's slideshow file beside its number; the player, which knows
// no slideshow files of a menu, writes the number only.
TEST_F(PageFileTest, ButtonsKeepTheirSlideshowFileOnlyInTheAuthoringProgram)
{
    // Made before the loop so that the role is restored however the loop ends.
    const auto authoring = qScopeGuard([] { SelectProgramRole(TProgramRole::Authoring); });
    for (const TProgramRole role : {TProgramRole::Authoring, TProgramRole::Player}) {
        SelectProgramRole(role);
        const bool player = role == TProgramRole::Player;
        SCOPED_TRACE(player ? "player" : "authoring");
        TPageSurface page(720, 576);
        // The list is filled for both roles, so a missing LinkFilename in the player's file is due
        // to the role and not to an empty list.
        page.SlideshowFiles = {QStringLiteral("/shows/a.vtl"), QStringLiteral("/shows/b.vtl")};
        TVtlLabel label;
        label.Caption = QStringLiteral("~B~");
        label.SetLabelType(pltDVDButton);
        label.DVDButtonLinkIndex = 2;
        page.Add(std::move(label)).SetBounds(QRect(10, 10, 300, 50));
        const QString file = path(player ? QStringLiteral("player.kvg") : QStringLiteral("authoring.kvg"));
        SavePageFile(page, file);
        TMemIniFile ini(file);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("Item_1"), QStringLiteral("LinkIndex"), 0), 2);
        EXPECT_EQ(ini.ValueExists(QStringLiteral("Item_1"), QStringLiteral("LinkFilename")), !player);
    }
}

// An ini value is a single line, so the line break has to be stored in another form. The double
// slash of the address and the quotes must come through that unchanged.
TEST_F(PageFileTest, CaptionsKeepLineBreaksAndWebAddresses)
{
    TPageSurface page(720, 576);
    TVtlLabel label;
    label.Caption = QStringLiteral("Line one\r\nsee http://example.com \"quoted\"");
    page.Add(std::move(label)).SetBounds(QRect(10, 10, 500, 100));
    const QString file = path(QStringLiteral("c.kvg"));
    SavePageFile(page, file);
    const auto back = Read(file, 720, 576);
    ASSERT_EQ(back->Objects.size(), 1u);
    EXPECT_EQ(back->Objects[0]->Label()->Caption, page.Objects[0]->Label()->Caption);
}

TEST(PageFileTexts, ItemFontStyles)
{
    struct Case
    {
        QString text;
        TFontStyles style;
    };
    // Each letter counts only in its own place, bold, italic, underline, and only as a capital.
    // Fewer than three characters give no style at all, while characters after the third are
    // ignored.
    const Case cases[] = {
        {QStringLiteral("B--"), fsBold},
        {QStringLiteral("b--"), {}},
        {QStringLiteral("-IU"), fsItalic | fsUnderline},
        {QStringLiteral("BI"), {}},
        {QStringLiteral("BIUx"), fsBold | fsItalic | fsUnderline},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TextToItemFontStyle(c.text), c.style) << c.text.toStdString();
    // Writing always fills three places, with a dash for a style that is off, so the text can be
    // read again by position.
    EXPECT_EQ(ItemFontStyleToText(fsBold | fsUnderline), QStringLiteral("B-U"));
    EXPECT_EQ(ItemFontStyleToText({}), QStringLiteral("---"));
}

TEST(PageFileTexts, ProgramPaths)
{
    QString app = GetAppFolder();
    // Trailing slashes are removed so that the expected paths below have exactly one slash after
    // the folder.
    while (app.endsWith(QLatin1Char('/')))
        app.chop(1);
    EXPECT_EQ(MakeProgramRelativePath(app + QStringLiteral("/Templates/a.jpg")),
              QStringLiteral("%/Templates/a.jpg"));
    // A file outside the program folder keeps its full path.
    EXPECT_EQ(MakeProgramRelativePath(QStringLiteral("/home/me/a.jpg")), QStringLiteral("/home/me/a.jpg"));
    // Backslashes are turned into slashes along with the expansion.
    EXPECT_EQ(ExpandProgramPath(QStringLiteral("%\\Templates\\a.jpg")),
              app + QStringLiteral("/Templates/a.jpg"));
    // The percent sign stands for the program folder only at the start; inside a folder name it is
    // an ordinary character.
    EXPECT_EQ(ExpandProgramPath(QStringLiteral("/home/100%/a.jpg")), QStringLiteral("/home/100%/a.jpg"));
}

// The first label has no CenterLocked key, so centring is the default; the second turns it off and
// stays at 0.
TEST_F(PageFileTest, CentreLockedTextsAreCentred)
{
    const QString file =
        WriteIni(QStringLiteral("p.kvg"),
                 QStringLiteral("[PageInfo]\nItems=2\nAlbumVersion=-302\nPageDesignWidth=720\n"
                                "PageDesignHeight=576\n"
                                "[Item_1]\nItemType=Label\nCaption=~A~\nLeft=0\nTop=0\nWidth=100\n"
                                "Height=40\n"
                                "[Item_2]\nItemType=Label\nCaption=~B~\nLeft=0\nTop=0\nWidth=100\n"
                                "Height=40\nCenterLocked=False\n"));
    const auto back = Read(file, 720, 576);
    ASSERT_EQ(back->Objects.size(), 2u);
    // The width is taken from the object read, since a label may have grown to fit its text. At
    // 100 pixels it would give 310.
    EXPECT_EQ(back->Objects[0]->Bounds().left(), (720 - back->Objects[0]->Bounds().width()) / 2);
    EXPECT_EQ(back->Objects[1]->Bounds().left(), 0);
}

// A page file larger than a page can be, or one that is not a regular file, is refused at once.
TEST_F(PageFileTest, OversizedOrIrregularPageFilesAreRefused)
{
    const QString huge = path(QStringLiteral("huge.kvg"));
    {
        // The block closes the file before it is loaded.
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.write("[PageInfo]\nItems=1\nAlbumVersion=3\n") > 0);
        // Growing the file keeps its valid beginning, so only the size, one byte over the limit,
        // can cause the refusal.
        ASSERT_TRUE(file.resize(MaxPageFileBytes + 1));
    }
    const QString fifo = path(QStringLiteral("fifo.kvg"));
    // Opening a pipe for reading waits until something opens it for writing. Nothing does here, so
    // a reader that did not look at the kind of file first would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString &file : {huge, fifo}) {
        TPageSurface page(720, 576);
        const TResult<TPageFileFacts> loaded = LoadPageFile(page, file, {}, NoQuestionHost());
        EXPECT_FALSE(loaded.Ok()) << file.toStdString();
        EXPECT_FALSE(loaded.Error().isEmpty());
    }
}

// A relative clip-art name never resolves against the working folder nor climbs out of the clip-art
// folder; a name inside one of its subfolders still reads.
TEST_F(PageFileTest, ARelativeClipArtNameResolvesInTheClipArtFolderOnly)
{
    const QString clipArt = path(QStringLiteral("ClipArt"));
    // Two levels deep, so that the name climbing one folder up would find a real picture from
    // here.
    const QString working = path(QStringLiteral("work/inner"));
    ASSERT_TRUE(QDir().mkpath(clipArt + QStringLiteral("/Shapes")) && QDir().mkpath(working));
    ASSERT_TRUE(Picture(16, 16).save(clipArt + QStringLiteral("/Shapes/star.png")));
    // This picture and here.png exist, so a lookup against the working folder would succeed and
    // show up in the result.
    ASSERT_TRUE(Picture(16, 16).save(path(QStringLiteral("work/outside.png"))));
    ASSERT_TRUE(Picture(16, 16).save(working + QStringLiteral("/here.png")));
    QString text = QStringLiteral("[PageInfo]\nItems=4\nAlbumVersion=3\n");
    const QStringList names{QStringLiteral("../outside.png"), QStringLiteral("here.png"),
                            QStringLiteral("../../../../../../../../etc/passwd"),
                            QStringLiteral("Shapes/star.png")};
    for (int n = 0; n < names.size(); ++n)
        text += QStringLiteral("[Item_%1]\nItemType=Clip Art\nLeft=10\nTop=10\nWidth=50\nHeight=50\n"
                               "CenterLocked=False\nFilename=%2\n")
                    .arg(n + 1)
                    .arg(names.at(n));
    const QString file = WriteIni(QStringLiteral("clip.kvg"), text);
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(working));
    TPageSurface page(720, 576);
    page.ClipArtFolders = {clipArt};
    // The result is kept and asserted only after the working folder is restored, as a failed
    // assertion would leave the test in the wrong folder.
    const bool read = LoadPageFile(page, file, {}, NoQuestionHost()).Ok();
    ASSERT_TRUE(QDir::setCurrent(before));
    ASSERT_TRUE(read);
    QStringList loaded;
    for (const auto &object : page.Objects)
        if (const TVtlImage *image = object->Image())
            loaded << image->Filename;
    // Of the four names only the one inside the clip-art folder loads, and it comes back as a full
    // path.
    EXPECT_EQ(loaded, QStringList{clipArt + QStringLiteral("/Shapes/star.png")});
}

// A picture stored under a path that no longer exists (a page made on another machine) is found by its
// name in the clip-art categories, in their listed order, then in the project's work folder.
TEST_F(PageFileTest, AMovedClipArtPictureIsFoundInTheCategoriesThenTheWorkFolder)
{
    const QString clipArt = path(QStringLiteral("ClipArt"));
    const QString work = path(QStringLiteral("work"));
    for (const char *folder : {"/Animals", "/Birds", "/Zoo"})
        ASSERT_TRUE(QDir().mkpath(clipArt + QLatin1String(folder)));
    ASSERT_TRUE(QDir().mkpath(work));
    ASSERT_TRUE(Picture(16, 16).save(clipArt + QStringLiteral("/Birds/owl.png")));
    // The owl is in two categories on purpose: Birds comes before Zoo, so its copy must win.
    ASSERT_TRUE(Picture(16, 16).save(clipArt + QStringLiteral("/Zoo/owl.png")));
    ASSERT_TRUE(Picture(16, 16).save(clipArt + QStringLiteral("/Zoo/cat.png")));
    ASSERT_TRUE(Picture(16, 16).save(work + QStringLiteral("/dog.png")));
    struct Case
    {
        const char *stored;
        QString expected;
    };
    // The cat was stored under Animals but lies in Zoo, so only the file name counts and not the
    // old category. The dog is in no category and is left to the work folder.
    const std::vector<Case> cases{
        {"/gone/ClipArt/Birds/owl.png", clipArt + QStringLiteral("/Birds/owl.png")},
        {"/gone/ClipArt/Animals/cat.png", clipArt + QStringLiteral("/Zoo/cat.png")},
        {"/gone/dog.png", work + QStringLiteral("/dog.png")},
    };
    for (const Case &c : cases) {
        const QString file = WriteIni(QStringLiteral("moved.kvg"),
                                      QStringLiteral("[PageInfo]\nItems=1\nAlbumVersion=3\n[Item_1]\n"
                                                     "ItemType=Clip Art\nLeft=10\nTop=10\nWidth=50\n"
                                                     "Height=50\nCenterLocked=False\nFilename=%1\n")
                                          .arg(QLatin1String(c.stored)));
        TPageSurface page(720, 576);
        page.ClipArtFolders = {clipArt};
        page.WorkFolder = work;
        const TResult<TPageFileFacts> loaded = LoadPageFile(page, file, {}, NoQuestionHost());
        ASSERT_TRUE(loaded.Ok()) << c.stored << ": " << loaded.Error().toStdString();
        ASSERT_EQ(page.Objects.size(), 1u) << c.stored;
        ASSERT_NE(page.Objects.front()->Image(), nullptr) << c.stored;
        EXPECT_EQ(page.Objects.front()->Image()->Filename, c.expected) << c.stored;
    }
}

} // namespace
