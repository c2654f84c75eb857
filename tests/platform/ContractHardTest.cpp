// The debug behaviour of VTL_CHECK: a failed check stops the program.
#undef NDEBUG
#define VTL_CHECK_HARD
#include "platform/Contract.h"

#include <gtest/gtest.h>

namespace vtl::test {
namespace {

int Half(int count)
{
    VTL_CHECK(count > 0, return -1);
    return count / 2;
}

TEST(ContractHardTest, AFailedCheckStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EQ(Half(8), 4);
    EXPECT_DEATH((void)Half(0), "Check failed: count > 0");
}

} // namespace
} // namespace vtl::test
