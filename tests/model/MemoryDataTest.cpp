/*
 * Exercises a store that keeps text under a key built from an item and a field, with typed writers
 * and readers that all go through that text. The parameterised tests check the text forms and the
 * fallback defaults under the locales given at their instantiation. The cache tests put reads
 * between writes, deletions and clears, since a read can leave a remembered value that the next
 * change has to drop. The last tests cover a store that compares its keys exactly and one that is
 * destroyed by its owner.
 */
#include "model/MemoryData.h"

#include "LocaleSupport.h"

#include <QPointer>

namespace vtl {
namespace {

class MemoryDataTest : public test::LocaleTest
{
protected:
    TQCustomMemoryData data;
};

TEST_P(MemoryDataTest, KeepsTypedValuesInTheirTextForms)
{
    const QString item = QStringLiteral("/photos/a.jpg");
    // The milliseconds are zero because the text form checked below ends at whole seconds, so the
    // value survives the trip through text unchanged.
    const TDateTime when = EncodeDateTime(2026, 12, 14, 7, 5, 3, 0);
    data.WriteString(item, QStringLiteral("CAPTION"), QStringLiteral("Hello, world"));
    data.WriteInteger(item, QStringLiteral("DISPLAY_TIME"), -1);
    data.WriteRect(item, QStringLiteral("DISPLAY_RECT"), Rect(10, 20, 990, 980));
    data.WriteFloat(item, QStringLiteral("EFFECT_PERCENT_STATIONARY"), 0.85);
    data.WriteBool(item, QStringLiteral("TRANSITION_SHOW_ALT"), true);
    data.WriteDateTime(item, QStringLiteral("DATE"), when);

    EXPECT_EQ(data.ReadString(item, QStringLiteral("CAPTION")), QStringLiteral("Hello, world"));
    // The default of 5 differs from the stored -1, so a reader that treated -1 as "no value" would
    // be caught.
    EXPECT_EQ(data.ReadInteger(item, QStringLiteral("DISPLAY_TIME"), 5), -1);
    EXPECT_EQ(data.ReadRect(item, QStringLiteral("DISPLAY_RECT")), Rect(10, 20, 990, 980));
    EXPECT_DOUBLE_EQ(data.ReadFloat(item, QStringLiteral("EFFECT_PERCENT_STATIONARY"), 0), 0.85);
    EXPECT_TRUE(data.ReadBool(item, QStringLiteral("TRANSITION_SHOW_ALT"), false));
    EXPECT_DOUBLE_EQ(data.ReadDateTime(item, QStringLiteral("DATE"), 0), when);

    // The same text whatever the machine's locale.
    EXPECT_EQ(data.ReadString(item, QStringLiteral("DISPLAY_TIME")), QStringLiteral("-1"));
    // The four numbers stand in the order in which Rect() takes them, joined by commas without
    // spaces.
    EXPECT_EQ(data.ReadString(item, QStringLiteral("DISPLAY_RECT")), QStringLiteral("10,20,990,980"));
    EXPECT_EQ(data.ReadString(item, QStringLiteral("EFFECT_PERCENT_STATIONARY")), QStringLiteral("0.85"));
    EXPECT_EQ(data.ReadString(item, QStringLiteral("TRANSITION_SHOW_ALT")), QStringLiteral("True"));
    EXPECT_EQ(data.ReadString(item, QStringLiteral("DATE")), QStringLiteral("2026-12-14 07:05:03"));
    EXPECT_EQ(data.Count(), 6);

    // A comma-decimal text (written by another machine) reads too.
    data.WriteString(item, QStringLiteral("F"), QStringLiteral("0,25"));
    // The default is 1, so getting 0.25 shows that the comma was parsed and the text was not
    // rejected.
    EXPECT_DOUBLE_EQ(data.ReadFloat(item, QStringLiteral("F"), 1), 0.25);
}

TEST_P(MemoryDataTest, AbsentOrUnreadableValuesGiveTheDefault)
{
    const QString f = QStringLiteral("F");
    EXPECT_EQ(data.ReadString(QStringLiteral("x"), f), QString());
    EXPECT_EQ(data.ReadInteger(QStringLiteral("x"), f, 7), 7);
    // ReadRect takes no default argument, so an absent value gives an empty TRect.
    EXPECT_EQ(data.ReadRect(QStringLiteral("x"), f), TRect{});
    EXPECT_DOUBLE_EQ(data.ReadFloat(QStringLiteral("x"), f, 2.5), 2.5);
    EXPECT_DOUBLE_EQ(data.ReadDateTime(QStringLiteral("x"), f, 3.0), 3.0);
    EXPECT_TRUE(data.ReadBool(QStringLiteral("x"), f, true));

    // The reads below pass 9, true and 9 as defaults, so those values in a row usually mean that
    // the text was refused. For example, "1.5" is no integer and gives 9, yet it reads as the
    // number 1.5. "1,2,3" has too few parts for a rectangle and too many commas for a decimal
    // number, so it falls back everywhere.
    const struct
    {
        const char *text;
        int integer;
        bool boolean;
        TRect rect;
        double number;
    } cases[] = {
        {"12abc", 9, true, TRect{}, 9},   {"1,2,3", 9, true, TRect{}, 9},
        {"1,2,x,4", 9, true, TRect{}, 9}, {"1,2,3,4", 9, true, Rect(1, 2, 3, 4), 9},
        {"maybe", 9, true, TRect{}, 9},   {"No", 9, false, TRect{}, 9},
        {"-1", -1, true, TRect{}, -1},    {"0", 0, false, TRect{}, 0},
        {"1.5", 9, true, TRect{}, 1.5},
    };
    for (const auto &c : cases) {
        // The same entry is overwritten on each pass, so the reads must also follow the latest
        // text and not the previous row's.
        data.WriteString(QStringLiteral("y"), f, QString::fromLatin1(c.text));
        EXPECT_EQ(data.ReadInteger(QStringLiteral("y"), f, 9), c.integer) << c.text;
        EXPECT_EQ(data.ReadBool(QStringLiteral("y"), f, true), c.boolean) << c.text;
        EXPECT_EQ(data.ReadRect(QStringLiteral("y"), f), c.rect) << c.text;
        EXPECT_DOUBLE_EQ(data.ReadFloat(QStringLiteral("y"), f, 9), c.number) << c.text;
        // None of the texts is a date, not even the plain numbers, so the default of 4 comes back
        // for the whole table.
        EXPECT_DOUBLE_EQ(data.ReadDateTime(QStringLiteral("y"), f, 4), 4) << c.text;
    }
}

VTL_INSTANTIATE_LOCALES(MemoryDataTest);

class MemoryDataCacheTest : public ::testing::Test
{
protected:
    QString read(const char *item, const char *field = "F")
    {
        return data.ReadString(QString::fromUtf8(item), QString::fromUtf8(field));
    }
    // The value comes before the field, unlike in WriteString, so that the field can default to
    // "F".
    void write(const char *item, const char *value, const char *field = "F")
    {
        data.WriteString(QString::fromUtf8(item), QString::fromUtf8(field), QString::fromUtf8(value));
    }

    TQCustomMemoryData data;
};

TEST_F(MemoryDataCacheTest, ReadsNeverSeeAStaleValue)
{
    // Reading after each write matters: it gives the cache a value that the following change could
    // leave stale.
    write("a", "x");
    EXPECT_EQ(read("a"), QStringLiteral("x"));
    EXPECT_EQ(read("A", "f"), QStringLiteral("x")); // cache hit in another ASCII case
    write("a", "y");
    EXPECT_EQ(read("a"), QStringLiteral("y"));
    EXPECT_EQ(read("A"), QStringLiteral("y"));
    // Writing an empty text removes the entry instead of storing an empty value, and it finds the
    // entry although the item is spelled in the other case.
    write("A", "");
    EXPECT_FALSE(data.HasValues());
    EXPECT_EQ(read("a"), QString());
    // The typed reader gives its default after the removal, so a removed entry counts as absent
    // and not as zero.
    EXPECT_EQ(data.ReadInteger(QStringLiteral("a"), QStringLiteral("F"), 42), 42);

    write("a", "x");
    EXPECT_EQ(read("a"), QStringLiteral("x"));
    data.DeleteValue(QStringLiteral("A"), QStringLiteral("f"));
    EXPECT_EQ(read("a"), QString());

    write("a", "x");
    EXPECT_EQ(read("a"), QStringLiteral("x"));
    // Clear has to drop the cached "x" along with the entries, otherwise the next read would still
    // return it.
    data.Clear();
    EXPECT_EQ(read("a"), QString());
    EXPECT_FALSE(data.HasValues());
}

TEST_F(MemoryDataCacheTest, ItemsThatDifferOnlyInCaseAreOneEntry)
{
    // Non-ASCII letters: the keys differ (only ASCII is upper-cased), the entries compare equal.
    write("\xc3\xa9t\xc3\xa9", "1"); // "été"
    EXPECT_EQ(read("\xc3\xa9t\xc3\xa9"), QStringLiteral("1"));
    // This replaces the entry written under the lower-case spelling, so the count stays 1. The
    // value cached under the first spelling must go too, although its key text is different.
    write("\xc3\x89T\xc3\x89", "2"); // "ÉTÉ"
    EXPECT_EQ(data.Count(), 1);
    EXPECT_EQ(read("\xc3\xa9t\xc3\xa9"), QStringLiteral("2"));
    write("\xc3\x89T\xc3\x89", "3");
    EXPECT_EQ(read("\xc3\xa9t\xc3\xa9"), QStringLiteral("3"));
    write("\xc3\xa9t\xc3\xa9", "");
    EXPECT_EQ(read("\xc3\x89T\xc3\x89"), QString());
    EXPECT_FALSE(data.HasValues());

    // Keys compare by case alone, never by a collation that would merge "my-photo" and "myphoto".
    write("my-photo.jpg", "hyphen");
    write("myphoto.jpg", "plain");
    write("my'photo.jpg", "apostrophe");
    EXPECT_EQ(data.Count(), 3);
    // The hyphen and the apostrophe take part in the comparison while ASCII case does not, so this
    // finds the first entry only.
    EXPECT_EQ(read("MY-PHOTO.JPG"), QStringLiteral("hyphen"));
    EXPECT_EQ(read("myphoto.jpg"), QStringLiteral("plain"));
    data.Clear();

    // The key is not escaped.
    write("A~B", "v", "C");
    // Item "A~B" with field "C" and item "a" with field "b~c" both make the key "A~B~C", so the
    // two pairs address one entry.
    EXPECT_EQ(read("a", "b~c"), QStringLiteral("v"));
    EXPECT_EQ(MakeMemoryDataKey(QStringLiteral("a~b"), QStringLiteral("c")), QStringLiteral("A~B~C"));
    // With an empty field the key is the item alone, without a trailing "~".
    EXPECT_EQ(MakeMemoryDataKey(QStringLiteral("item"), QString()), QStringLiteral("ITEM"));
}

TEST_F(MemoryDataCacheTest, EmptyItemChangesNothingNotEvenTheCache)
{
    write("a", "x");
    EXPECT_EQ(read("a"), QStringLiteral("x"));
    // A write without an item is ignored, so the count stays at 1 and the value cached for "a"
    // remains valid.
    write("", "z");
    EXPECT_EQ(data.Count(), 1);
    EXPECT_EQ(read("a"), QStringLiteral("x"));
    EXPECT_EQ(read(""), QString());
}

TEST_F(MemoryDataCacheTest, CopyValue)
{
    write("old", "v");
    write("new", "stale");
    // The last argument chooses between copying and moving: false keeps the source, true in the
    // call further down removes it.
    data.CopyValue(QStringLiteral("old"), QStringLiteral("new"), QStringLiteral("F"), false);
    EXPECT_EQ(read("new"), QStringLiteral("v"));
    EXPECT_EQ(read("old"), QStringLiteral("v"));
    data.CopyValue(QStringLiteral("old"), QStringLiteral("moved"), QStringLiteral("F"), true);
    EXPECT_EQ(read("moved"), QStringLiteral("v"));
    EXPECT_EQ(read("old"), QString());
    // A missing source removes the target.
    data.CopyValue(QStringLiteral("nothing"), QStringLiteral("new"), QStringLiteral("F"), false);
    EXPECT_EQ(read("new"), QString());
    // Only "moved" is left, since "old" was moved away and "new" was removed by the copy from a
    // missing source.
    EXPECT_EQ(data.Count(), 1);
}

TEST_F(MemoryDataCacheTest, EntriesStaySortedThroughBulkLoads)
{
    // While sorting is off the items arrive out of order. EnableSorting has to put them in key
    // order again, which EntryKeys shows and the lookup of "b" then uses.
    data.DisableSorting();
    for (const char *item : {"c", "a", "B", "d"})
        write(item, "1");
    data.EnableSorting();
    EXPECT_EQ(data.EntryKeys(), (QStringList{"A~F", "B~F", "C~F", "D~F"}));
    EXPECT_EQ(read("b"), QStringLiteral("1"));
}

// Stores keyed by file paths compare their keys exactly.
TEST(MemoryDataExactKeys, KeysDifferingInCaseAreSeparateEntries)
{
    // With exact keys neither ASCII nor accented letters are folded, so paths differing only in
    // case stay apart.
    TQCustomMemoryData data(nullptr, TMemoryDataKeys::ExactKeys);
    data.WriteString(QStringLiteral("/p/a.jpg"), QStringLiteral("CAPTION"), QStringLiteral("lower"));
    data.WriteString(QStringLiteral("/p/A.jpg"), QStringLiteral("CAPTION"), QStringLiteral("upper"));
    data.WriteString(QStringLiteral("/p/\u00e9.jpg"), QStringLiteral("CAPTION"), QStringLiteral("accent"));
    // Here the path is the field and not the item, so the exact comparison has to cover both parts
    // of the key.
    data.WriteString(QStringLiteral("3"), QStringLiteral("/p/a.jpg"), QStringLiteral("12.5"));
    EXPECT_EQ(data.Count(), 4);
    EXPECT_EQ(data.ReadString(QStringLiteral("/p/a.jpg"), QStringLiteral("CAPTION")),
              QStringLiteral("lower"));
    EXPECT_EQ(data.ReadString(QStringLiteral("/p/A.jpg"), QStringLiteral("CAPTION")),
              QStringLiteral("upper"));
    // Reading the lower-case path again after the upper-case one shows that the cache keeps the
    // two spellings apart as well.
    EXPECT_EQ(data.ReadString(QStringLiteral("/p/a.jpg"), QStringLiteral("CAPTION")),
              QStringLiteral("lower"));
    EXPECT_EQ(data.ReadString(QStringLiteral("/p/\u00c9.jpg"), QStringLiteral("CAPTION")), QString());
    EXPECT_EQ(data.ReadString(QStringLiteral("3"), QStringLiteral("/p/A.jpg")), QString());
    EXPECT_EQ(data.ReadString(QStringLiteral("3"), QStringLiteral("/p/a.jpg")), QStringLiteral("12.5"));
    data.DeleteValue(QStringLiteral("/p/A.jpg"), QStringLiteral("CAPTION"));
    EXPECT_EQ(data.ReadString(QStringLiteral("/p/a.jpg"), QStringLiteral("CAPTION")),
              QStringLiteral("lower"));
    EXPECT_EQ(data.Count(), 3);
}

TEST(MemoryDataOwner, OwnerFreesTheStore)
{
    auto owner = std::make_unique<QObject>();
    // The store is a child of the owner, so the test does not delete it. QPointer turns null when
    // its object is destroyed, which makes the deletion visible after the reset.
    QPointer<TQCustomMemoryData> store = new TQCustomMemoryData(owner.get());
    store->WriteInteger(QStringLiteral("1"), QStringLiteral("VID_LEN"), 5);
    owner.reset();
    EXPECT_TRUE(store.isNull());
}

} // namespace
} // namespace vtl
