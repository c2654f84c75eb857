/*
 * Checks the text helpers used in burning and the progress events: sizes, times, names made unique
 * on the disc, and percentages sent as Qt signals. The text cases compare exact output, so a
 * change in rounding or wording shows at once. The rename functions take a counter by reference
 * and advance it, which makes the order of their calls matter. TsbCallBackEventer remembers the
 * last percentage between calls until it is reset.
 */
#include "burning/BurnText.h"
#include "burning/BurnEvents.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vtl {
namespace {

TEST(BurnTextTest, SizeTexts)
{
    struct Case
    {
        std::int64_t Bytes;
        bool NoUnit;
        const char *Text;
    };
    // KB texts drop the fraction: 1048575 bytes is just short of 1024 KB and reads 1023 KB. GB
    // texts round to two decimals: 4700000000 / 1073741824 is about 4.377 and reads 4.38. A
    // negative size is shown without its sign.
    const Case cases[] = {{0, false, "0 b"},
                          {1023, false, "1023 b"},
                          {1024, false, "1 KB"},
                          {1048575, false, "1023 KB"},
                          {1048576, false, "1 MB"},
                          {1073741824, false, "1.00 GB"},
                          {4700000000LL, false, "4.38 GB"},
                          {-2048, false, "2 KB"},
                          {1024, true, "1"}};
    for (const Case &c : cases)
        EXPECT_EQ(BytesToSizeText(c.NoUnit, c.Bytes), QString::fromLatin1(c.Text)) << c.Bytes;
}

TEST(BurnTextTest, TimesYesNoAndReplacing)
{
    EXPECT_EQ(GetTimeFormatFor(59 * 60 + 59), QStringLiteral("59:59"));
    EXPECT_EQ(GetTimeFormatFor(3600), QStringLiteral("1:00:00"));
    // One second of 44100 Hz 16-bit stereo is 176400 bytes, so this is 75 seconds. Minutes are
    // padded to two digits, hours are not.
    EXPECT_EQ(GetTimeFormatFor(AudioBytesToTime(176400 * 75)), QStringLiteral("01:15"));
    EXPECT_EQ(BoolToYesNo(true), QStringLiteral("Yes"));
    EXPECT_EQ(BoolToYesNo(false), QStringLiteral("No"));
    EXPECT_TRUE(SameTextNoCase(QStringLiteral("boot.IMG"), QStringLiteral("BOOT.img")));
    // Inserted text is not searched again, or replacing a by aa would never end.
    EXPECT_EQ(ReplaceEveryText(QStringLiteral("aaa"), QStringLiteral("a"), QStringLiteral("aa")),
              QStringLiteral("aaaaaa"));
    EXPECT_EQ(ReplaceEveryText(QStringLiteral("xAbA"), QStringLiteral("A"), QString()), QStringLiteral("xb"));
}

TEST(BurnTextTest, ISO9660RenamesStayEightDotThree)
{
    struct Case
    {
        const char *Name;
        int Counter;
        const char *Renamed;
    };
    // The counter's digits come out of the eight characters: 10 leaves six of the name, 123 leaves
    // five. The extension and a ";1" version stay behind the number.
    const Case cases[] = {
        {"ABCDEFGHIJ.TXT;1", 1, "ABCDEFG1.TXT;1"},
        {"ABCDEFGHIJ.TXT;1", 9, "ABCDEFG9.TXT;1"},
        {"ABCDEFGHIJ.TXT;1", 10, "ABCDEF10.TXT;1"},
        {"ABCDEFGHIJ.TXT;1", 123, "ABCDE123.TXT;1"},
        {"ABCDEFGH.JPG", 10, "ABCDEF10.JPG"},
        {"AB.JPG", 10, "AB10.JPG"},
        {"A", 1, "A01"},
        {"NOEXTENSIONNAME", 2, "NOEXTEN2"},
    };
    for (const Case &c : cases) {
        // A copy, because the function advances the counter it is given and the table is const.
        int counter = c.Counter;
        const QString renamed = RenameISO9660Collision(QString::fromLatin1(c.Name), counter);
        EXPECT_EQ(renamed, QString::fromLatin1(c.Renamed)) << c.Name << " " << c.Counter;
        EXPECT_EQ(counter, c.Counter + 1);
        EXPECT_LE(renamed.section(QLatin1Char('.'), 0, 0).size(), 8) << c.Name;
    }
}

TEST(BurnTextTest, JolietRenamesUseAFixedDateFormAndACounter)
{
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
    struct Case
    {
        const char *Name;
        const char *Renamed;
    };
    // Forbidden characters become one underscore each, so "show?" is followed by two: its own and
    // the separator. A stem of one character is padded, "x" to "x0".
    const Case cases[] = {
        {"photo.jpg", "photo_20260304_050607_1.jpg"},
        {"my: show?.mpg", "my_ show__20260304_050607_2.mpg"},
        {"a*b\\c;d", "a_b_c_d_20260304_050607_3"},
        {"x", "x0_20260304_050607_4"},
    };
    // One counter runs through the whole table, so the numbers 1 to 4 in the expected names depend
    // on the order of the rows.
    int counter = 1;
    for (const Case &c : cases)
        EXPECT_EQ(RenameJolietCollision(QString::fromUtf8(c.Name), when, counter),
                  QString::fromUtf8(c.Renamed));
    // The same name renamed twice in one second gives two names.
    EXPECT_NE(RenameJolietCollision(QStringLiteral("a.jpg"), when, counter),
              RenameJolietCollision(QStringLiteral("a.jpg"), when, counter));
    EXPECT_EQ(JolietSafeName(QString::fromUtf8("ok\x01/name")), QStringLiteral("ok__name"));
}

TEST(BurnTextTest, ProgressReportsAreDeduplicatedAndShownAfterAReset)
{
    TsbCallBackEventer eventer;
    QSignalSpy progress(&eventer, &TsbCallBackEventer::OnProgress);
    QSignalSpy buffer(&eventer, &TsbCallBackEventer::OnBuffer);
    // The first report after a reset is shown, 0 % included.
    eventer.ResetProgress();
    // Percentages are cut to whole numbers and repeats are dropped: 0 and 1 of 1000 both give 0,
    // 10 and 19 both give 1. That leaves 0, 1, 2 and 100.
    eventer.ReportWriteProgress(0, 1000);
    eventer.ReportWriteProgress(1, 1000);
    eventer.ReportWriteProgress(10, 1000);
    eventer.ReportWriteProgress(19, 1000);
    eventer.ReportWriteProgress(20, 1000);
    eventer.ReportWriteProgress(1000, 1000);
    eventer.ReportWriteProgress(5, 0); // no total: nothing
    ASSERT_EQ(progress.count(), 4);
    EXPECT_EQ(progress.at(0).at(0).toInt(), 0);
    EXPECT_EQ(progress.at(1).at(0).toInt(), 1);
    EXPECT_EQ(progress.at(2).at(0).toInt(), 2);
    EXPECT_EQ(progress.at(3).at(0).toInt(), 100);
    // Both report methods share the remembered percentage, so 100 is dropped here and shown again
    // only after the reset.
    eventer.ReportProgress(100);
    EXPECT_EQ(progress.count(), 4);
    eventer.ResetProgress();
    eventer.ReportProgress(100);
    EXPECT_EQ(progress.count(), 5);
    eventer.ReportBuffer(0, 0);
    // The level is the part not covered by the second number: (1000 - 250) of 1000 is 75 %. The
    // zero total before it sends nothing.
    eventer.ReportBuffer(1000, 250);
    ASSERT_EQ(buffer.count(), 1);
    EXPECT_EQ(buffer.at(0).at(0).toInt(), 75);
}

} // namespace
} // namespace vtl
