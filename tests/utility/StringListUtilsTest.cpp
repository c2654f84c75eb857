/*
 * Pins down the order of names, paths, extensions, dates and sizes in string lists, and the
 * helpers that insert into a recent-items list or split a text. The comparison tests are
 * parameterised by locale with one set of expected results, so the order must not depend on the
 * user's language. The sorting tests go through SortStringList, where the kind picks the rule, or
 * SortListBoxItems, which can limit the sort to selected rows. Both change the list in place, so
 * tests that need the input again keep a copy.
 */
#include "utility/StringListUtils.h"

#include "LocaleSupport.h"
#include "TestSupport.h"
#include "utility/Routine.h"

#include <QDateTime>
#include <QFile>
#include <set>

namespace vtl {
namespace {

class NaturalOrderTest : public test::LocaleTest
{};

TEST_P(NaturalOrderTest, ComparesNumbersByValue)
{
    // Digit runs compare by value, so 10 comes after 9, and letters ignore case. When one text is
    // the start of the other the longer one sorts first: "a1b" before "a1", and "" after "a". Of
    // two equal numbers the one with more leading zeros comes first, as "x007" before "x7". The
    // 30-digit pair is too long for a built-in integer, so digit runs cannot simply be converted.
    const struct
    {
        const char *a, *b;
        int result;
    } cases[] = {
        {"file10", "file9", 1},
        {"file10", "file11", -1},
        {"File2", "file2", 0},
        {"a1b", "a1", -1},
        {"img2", "img", -1},
        {"x01", "x1", -1},
        {"x1", "x01", 1},
        {"x007", "x7", -1},
        {"1a", "a", -1},
        {"abc", "abd", -1},
        {"a10b2", "a10b10", -1},
        {"", "", 0},
        {"", "a", 1},
        {"123456789012345678901234567890", "123456789012345678901234567891", -1},
        {"v2.10", "v2.9", 1},
        {"_a", "a", 1}, // "_" sorts after the upper-cased letters
    };
    for (const auto &c : cases) {
        const QString a = QString::fromLatin1(c.a);
        const QString b = QString::fromLatin1(c.b);
        EXPECT_EQ(NaturalCompare(a, b), c.result) << c.a << " / " << c.b;
        // Swapping the arguments must flip the sign exactly; a sort needs this symmetry.
        EXPECT_EQ(NaturalCompare(b, a), -c.result) << c.b << " / " << c.a;
    }
}

TEST_P(NaturalOrderTest, SortsFileNamesWithoutFolders)
{
    QStringList list{"/z/img10.jpg", "/a/img9.jpg", "/m/IMG1.jpg", "/b/img9.jpg"};
    SortStringList(list, TSortKind::FileName, false);
    EXPECT_EQ(list, (QStringList{"/m/IMG1.jpg", "/a/img9.jpg", "/b/img9.jpg", "/z/img10.jpg"}));
    // The two img9.jpg tie, since folders do not count, and /a stays before /b here too. Reverse
    // therefore turns the comparison round, not the finished list, which would have put /b first.
    SortStringList(list, TSortKind::FileName, true);
    EXPECT_EQ(list, (QStringList{"/z/img10.jpg", "/a/img9.jpg", "/b/img9.jpg", "/m/IMG1.jpg"}));
    QStringList unknownKind{"b10", "b9"};
    // A kind outside the enum still sorts, with 9 before 10, instead of leaving the list as it
    // was.
    SortStringList(unknownKind, static_cast<TSortKind>(42), false);
    EXPECT_EQ(unknownKind, (QStringList{"b9", "b10"}));
}

TEST_P(NaturalOrderTest, SortsPathsAndExtensionsIgnoringCase)
{
    QStringList paths{"b", "A", "c", "a2"};
    SortStringList(paths, TSortKind::Path, false);
    // "A" comes before "a2" here, while NaturalCompare puts a longer text before its own
    // beginning, so Path does not follow the natural order.
    EXPECT_EQ(paths, (QStringList{"A", "a2", "b", "c"}));
    QStringList exts{"/x.d/x.png", "y.JPG", "z.gif", "noext"};
    SortStringList(exts, TSortKind::Extension, false);
    // The dot in the folder name /x.d must not be taken for the extension. A name without one
    // counts as empty and sorts first, and JPG falls between gif and png because case is ignored.
    EXPECT_EQ(exts, (QStringList{"noext", "z.gif", "y.JPG", "/x.d/x.png"}));
    SortStringList(exts, TSortKind::Extension, true);
    EXPECT_EQ(exts, (QStringList{"/x.d/x.png", "y.JPG", "z.gif", "noext"}));
}

VTL_INSTANTIATE_LOCALES(NaturalOrderTest);

class FileSortTest : public test::TempDirTest
{};

TEST_F(FileSortTest, SortsByDateAndSize)
{
    // Ages 5, 1, 3 and sizes 30, 10, 20 give opposite orders, so sorting by the wrong attribute
    // shows up at once.
    const QDateTime base = QDateTime::currentDateTime().addDays(-10);
    const QStringList names{"old", "new", "mid"};
    const int ages[] = {5, 1, 3};
    const int sizes[] = {30, 10, 20};
    QStringList paths;
    for (int i = 0; i < 3; ++i) {
        const QString p = path(names[i]);
        test::writeAll(p, QByteArray(sizes[i], 'x'));
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The time is set after the content is written, since a later write would replace it with
        // the current time.
        ASSERT_TRUE(f.setFileTime(base.addDays(-ages[i]), QFileDevice::FileModificationTime));
        paths << p;
    }
    QStringList list = paths;
    SortStringList(list, TSortKind::FileDate, false);
    EXPECT_EQ(list, (QStringList{path("old"), path("mid"), path("new")}));
    SortStringList(list, TSortKind::FileDate, true);
    EXPECT_EQ(list, (QStringList{path("new"), path("mid"), path("old")}));
    list = paths;
    list << path("missing");
    SortStringList(list, TSortKind::FileSize, false);
    // A file that cannot be found sorts as the smallest, before the one of 10 bytes.
    EXPECT_EQ(list, (QStringList{path("missing"), path("new"), path("mid"), path("old")}));
}

TEST(StringListSort, RandomOrderIsAShuffle)
{
    QStringList original;
    for (int i = 0; i < 12; ++i)
        original << QString::number(i);
    std::set<QStringList> orders;
    // Twelve items have 479,001,600 orders, so five equal shuffles in a row are practically
    // impossible and no fixed seed is needed.
    for (int run = 0; run < 5; ++run) {
        QStringList list = original;
        SortStringList(list, TSortKind::Random, false);
        QStringList sorted = list;
        SortStringList(sorted, TSortKind::FileName, false);
        EXPECT_EQ(sorted, original); // a permutation: nothing lost or doubled
        orders.insert(list);
    }
    EXPECT_GT(orders.size(), 1u);
}

TEST(StringListSort, CustomComparisonIgnoresReverse)
{
    const auto byLength = [](const QString &a, const QString &b) {
        return static_cast<int>(a.size()) - static_cast<int>(b.size());
    };
    QStringList list{"ccc", "a", "bb", "d"};
    // Reverse is passed as true, yet the lengths come out ascending: 1, 1, 2, 3.
    SortStringList(list, TSortKind::Custom, true, byLength);
    EXPECT_EQ(list, (QStringList{"a", "d", "bb", "ccc"})); // stable: "a" stays before "d"
}

TEST(StringListSort, ListBoxSortsSelectedItemsInTheirOwnPlaces)
{
    const QStringList items{"e", "d", "c", "b", "a"};
    QStringList list = items;
    // Rows 1 and 3 hold "d" and "b"; sorted, they go back into the same two rows while "e", "c"
    // and "a" stay put. The indexes may come in any order.
    SortListBoxItems(list, {3, 1}, false, TSortKind::Path, false, {}, false);
    EXPECT_EQ(list, (QStringList{"e", "b", "c", "d", "a"}));
    list = items;
    SortListBoxItems(list, {2}, false, TSortKind::Path, false, {}, false);
    EXPECT_EQ(list, items);
    SortListBoxItems(list, {}, false, TSortKind::Path, false, {}, true);
    EXPECT_EQ(list, (QStringList{"a", "b", "c", "d", "e"}));
    try {
        // The call must throw before touching anything else; ADD_FAILURE reports the case where it
        // returns normally.
        SortListBoxItems(list, {}, true, TSortKind::Path, false, {}, true);
        ADD_FAILURE() << "no exception";
    } catch (const EError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Listbox already sorted"));
    }
}

TEST(StringListHelpers, InsertMRUItem)
{
    const QStringList eight{"1", "2", "3", "4", "5", "6", "7", "8"};
    // With keepAfter at -1, an older copy behind position is removed, ignoring case, and the list
    // is cut to maxCount, where 0 means no limit: "9" put before eight items pushes out "8". An
    // empty text changes nothing, and a position past the end appends.
    const struct
    {
        QStringList before;
        const char *text;
        int maxCount, keepAfter, position;
        QStringList after;
    } cases[] = {
        {{"a", "b", "c", "d"}, "d", 8, -1, 0, {"d", "a", "b", "c"}},
        {{"a", "b", "c", "D"}, "d", 8, -1, 0, {"d", "a", "b", "c"}},
        {eight, "9", 8, -1, 0, {"9", "1", "2", "3", "4", "5", "6", "7"}},
        {eight, "4", 8, -1, 0, {"4", "1", "2", "3", "5", "6", "7", "8"}},
        {{"a", "b"}, "", 8, -1, 0, {"a", "b"}},
        {{"a", "b", "c"}, "a", 0, -1, 2, {"a", "b", "a", "c"}}, // a copy before position stays
        {{"a", "b", "c"}, "c", 0, 1, 0, {"c", "a", "b", "c"}},  // a copy beyond keepAfter stays
        {{"a", "b", "c"}, "x", 2, 0, 0, {"x", "a", "b", "c"}},  // no cut unless keepAfter is -1
        {{"a"}, "x", 0, -1, 5, {"a", "x"}},
    };
    for (const auto &c : cases) {
        QStringList list = c.before;
        InsertMRUItem(list, QString::fromLatin1(c.text), c.maxCount, c.keepAfter, c.position);
        EXPECT_EQ(list, c.after) << c.text;
    }
}

TEST(StringListHelpers, SmallHelpers)
{
    QStringList list{"a"};
    SplitToList(list, u'|', QStringLiteral("Text files|*.txt; *.log||\"q\""));
    // The old content "a" is replaced, the empty piece between the two bars is kept, and quotes
    // and blanks pass through untouched.
    EXPECT_EQ(list, (QStringList{"Text files", "*.txt; *.log", "", "\"q\""}));
}

} // namespace
} // namespace vtl
