/*
 * Runs CheckTimeValue over a table of value and fallback pairs, and checks the chosen time and the
 * logged line.
 */
#include "model/StoredTimes.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace vtl;

TEST(StoredTimesTest, CheckTimeValueFallsBackAndNeverGivesZero)
{
    struct Case
    {
        int value, fallback, expected;
        bool logged;
    };
    // A value above zero wins, otherwise the fallback counts, even a negative one: (-4, -1) gives
    // -1. When the fallback is zero as well, the result is 5 and a line is logged.
    const Case cases[] = {
        {0, 0, 5, true},    {0, 7, 7, false},    {3, 7, 3, false},    {-1, 0, 5, true},
        {0, -2, -2, false}, {-4, -1, -1, false}, {-3, -2, -2, false},
    };
    for (const Case &c : cases) {
        QStringList lines;
        const int result =
            CheckTimeValue(c.value, c.fallback, [&](const QString &routine, const QString &line) {
                EXPECT_EQ(routine, "CheckTimeValue");
                lines << line;
            });
        EXPECT_EQ(result, c.expected) << c.value << "/" << c.fallback;
        EXPECT_EQ(!lines.isEmpty(), c.logged);
        if (c.logged) {
            EXPECT_EQ(lines.first(),
                      QStringLiteral("Error: Null Display Time  (%1/%2)").arg(c.value).arg(c.fallback));
        }
    }
    EXPECT_EQ(CheckTimeValue(0, 0), 5); // without a log
}
