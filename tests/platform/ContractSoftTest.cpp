// The release behaviour of VTL_CHECK, whatever the build type of the tests.
#define VTL_CHECK_SOFT
#include "platform/Contract.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <gtest/gtest.h>

namespace vtl::test {
namespace {

QStringList &Messages()
{
    static QStringList messages;
    return messages;
}

void Collect(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtCriticalMsg)
        Messages() << text;
}

// A routine whose precondition is a positive count; it answers -1 when it is broken.
int Half(int count)
{
    VTL_CHECK(count > 0, return -1);
    return count / 2;
}

TEST(ContractSoftTest, AFailedCheckIsLoggedAndItsActionRuns)
{
    Messages().clear();
    const QtMessageHandler previous = qInstallMessageHandler(Collect);
    const int good = Half(8);
    const int bad = Half(0);
    qInstallMessageHandler(previous);

    EXPECT_EQ(good, 4);
    EXPECT_EQ(bad, -1);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages().first().startsWith(QStringLiteral("Check failed: count > 0 (")));
    EXPECT_TRUE(Messages().first().contains(QStringLiteral("ContractSoftTest.cpp:")));
}

TEST(ContractSoftTest, TheConditionIsEvaluatedOnce)
{
    const QtMessageHandler previous = qInstallMessageHandler(Collect);
    int evaluated = 0;
    bool recovered = false;
    [&] { VTL_CHECK(++evaluated == 0, recovered = true; return); }();
    qInstallMessageHandler(previous);
    EXPECT_EQ(evaluated, 1);
    EXPECT_TRUE(recovered);
}

} // namespace
} // namespace vtl::test
