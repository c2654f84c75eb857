/*
 * Pins the contents of the transition table as seen through TransitionEffect, which turns a type
 * number into a table entry or nullptr. Names, categories and reveal flags are compared with lists
 * written out here, and totals guard against gaps in those lists. Types appear both as named
 * constants and as bare numbers, so inserting or reordering a type breaks several tests at once.
 * The tests only read the table and share no other state, so their order does not matter.
 */
#include "render/TransitionEffects.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace vtl {
namespace {

TEST(TransitionTable, HoldsTheNamedTypesInOrder)
{
    ASSERT_EQ(TransitionTable.size(), 259u);
    // A sample spread over the table. An entry inserted or dropped in the middle shifts the names
    // behind it, which shows up at the next sampled type.
    const struct
    {
        int type;
        const char *name;
    } cases[] = {{iettCrossDissolve, "Cross Fade"},
                 {iettFadeOutIn, "Fade Out then In"},
                 {iettMoveLeftRight2, "Slide Out Left to Right"},
                 {iettCenterZoom2, "Expand In to Center"},
                 {iettWipeDiagonalFromTopLeft, "Wipe diagonal from Top Left"},
                 {iettSweepClockwise, "Half Sweep Clockwise"},
                 {iettPushUpAndSlideOut, "Push up and Slide out"},
                 {iettRectanglesFromTheLeft, "Wide Bars from the Left"},
                 {iettDiagonalBoxWipe, "Diamond Wipe In and Out"},
                 {iettTriangularWipe, "Rotational Triangular Wipe"},
                 {iettZigzagWipeToHorizon, "Zigzag Wipe To Horizon"},
                 {iettCubeRotateFromBottom2, "3D Cube Rotate from Bottom"},
                 {iettWordFullExpandingSweep, "Expanding Sweep with Word"},
                 {iettQuartersSlideInToCenter, "Quarters Slide in to Center"},
                 {iettQuartersSlideInToCenter_Transparent, "Quarters Slide in to Middle"},
                 {iettCenterZoom1_Transparent, "Expand Out from Center"}};
    for (const auto &c : cases) {
        const TEffect *effect = TransitionEffect(c.type);
        // Asserted rather than expected, because the next line dereferences the entry.
        ASSERT_NE(effect, nullptr) << c.type;
        EXPECT_STREQ(effect->Name, c.name) << c.type;
    }
    // Pan and zoom lies one past the last entry, type 259. The type count is one more than the
    // highest type, so it is not the number of table entries.
    EXPECT_EQ(iettPanZoom, 260);
    EXPECT_EQ(TransitionTypeCount, 261);
}

TEST(TransitionTable, NoneAndPanZoomHaveNoEntry)
{
    EXPECT_EQ(TransitionEffect(iettNone), nullptr);
    EXPECT_EQ(TransitionEffect(iettPanZoom), nullptr);
    // Numbers outside the range of types must give nullptr too, so a caller can pass an unchecked
    // type as long as it tests the result.
    EXPECT_EQ(TransitionEffect(-1), nullptr);
    EXPECT_EQ(TransitionEffect(1000), nullptr);
}

// Names repeat only where a transparent slide bears its opaque model's name.
TEST(TransitionTable, NamesRepeatOnlyForTransparentSlides)
{
    // The second member of insert's result is false for a name already in the set, so a repeated
    // name among types 1 to 249 is reported with the later type.
    std::set<std::string> opaque;
    for (int type = 1; type <= 249; ++type)
        EXPECT_TRUE(opaque.insert(TransitionEffect(type)->Name).second) << type;
    // The order matters: model i belongs to type 250 + i, so 250 pairs with iettSlideInFromLeft
    // and 257 with iettFromBottomRight.
    const int models[] = {iettSlideInFromLeft,   iettSlideInFromRight, iettSlideInFromTop,
                          iettSlideInFromBottom, iettFromUpLeft,       iettFromUpRight,
                          iettFromBottomLeft,    iettFromBottomRight};
    for (int i = 0; i < 8; ++i)
        EXPECT_STREQ(TransitionEffect(250 + i)->Name, TransitionEffect(models[i])->Name);
    // The loop above ends at 257, so this pair is checked on its own; 258 is not compared.
    EXPECT_STREQ(TransitionEffect(259)->Name, TransitionEffect(iettCenterZoom1)->Name);
}

TEST(TransitionTable, CategoriesAsListed)
{
    // Category, then its types as inclusive ranges.
    const std::vector<std::pair<int, std::vector<std::pair<int, int>>>> categories = {
        {0, {{250, 259}}},
        {1, {{1, 1}, {4, 4}, {186, 189}, {215, 218}, {237, 240}}},
        {2, {{5, 12}, {27, 28}, {49, 56}, {74, 74}}},
        {3, {{61, 64}, {147, 150}, {219, 222}, {228, 234}}},
        {4, {{77, 84}}},
        {5, {{133, 136}, {171, 176}, {179, 180}, {190, 191}, {223, 226}}},
        {6, {{117, 118}, {177, 178}, {181, 182}, {201, 210}}},
        {7, {{183, 183}, {211, 214}}},
        {8, {{95, 112}}},
        {9, {{85, 94}, {119, 132}, {165, 168}}},
        {10, {{13, 16}, {18, 18}, {20, 20}, {22, 22}, {24, 24}, {65, 68}, {76, 76}}},
        {11, {{17, 17}, {19, 19}, {21, 21}, {23, 23}, {151, 158}}},
        {12, {{69, 73}}},
        {13, {{29, 48}, {75, 75}}},
        {14, {{113, 116}, {196, 200}}},
        {15, {{25, 26}, {185, 185}, {192, 195}, {227, 227}}},
        {16, {{137, 146}, {169, 170}, {184, 184}, {235, 236}}},
        {17, {{241, 249}}},
        {18, {{57, 60}, {159, 164}}},
        {19, {{2, 3}}}};
    // Counts the types visited. A range missing from the list lowers the total below 259 and one
    // listed twice raises it.
    int seen = 0;
    for (const auto &[category, ranges] : categories)
        for (const auto &[from, to] : ranges)
            for (int type = from; type <= to; ++type, ++seen)
                EXPECT_EQ(TransitionEffect(type)->Category, category) << type;
    EXPECT_EQ(seen, 259);
    EXPECT_EQ(TransitionCategoryName(0), "Sliding Text");
    EXPECT_EQ(TransitionCategoryName(7), "Center In and Out Wipes");
    EXPECT_EQ(TransitionCategoryName(19), "Unused");
    // The categories run from 0 to 19, so these two calls probe one step past either end.
    EXPECT_EQ(TransitionCategoryName(20), "Unknown");
    EXPECT_EQ(TransitionCategoryName(-1), "Unknown");
}

TEST(TransitionTable, RevealFlags)
{
    // Inclusive ranges of the types whose Reveal flag is off. They hold 75 types, which leaves 259
    // - 75 = 184 with the flag on.
    const std::vector<std::pair<int, int>> clear = {{2, 4},     {13, 24},   {29, 48},   {57, 60},
                                                    {65, 73},   {75, 76},   {143, 144}, {151, 158},
                                                    {169, 170}, {186, 189}, {241, 249}};
    std::set<int> notReveal;
    for (const auto &[from, to] : clear)
        for (int type = from; type <= to; ++type)
            notReveal.insert(type);
    int reveals = 0;
    for (int type = 1; type <= 259; ++type) {
        EXPECT_EQ(TransitionEffect(type)->Reveal, notReveal.count(type) == 0) << type;
        // A set flag adds 1, so the sum is the number of revealing types.
        reveals += TransitionEffect(type)->Reveal;
    }
    EXPECT_EQ(reveals, 184);
    EXPECT_TRUE(TransitionEffect(iettCrossDissolve)->Reveal);
    EXPECT_TRUE(TransitionEffect(iettCubeRotateFromLeft2)->Reveal);
}

TEST(TransitionTable, TransparentTypes)
{
    // Both edges of the transparent range 250 to 259 are tested from inside and outside.
    EXPECT_FALSE(IsTransparentTransition(iettNone));
    EXPECT_FALSE(IsTransparentTransition(249));
    EXPECT_TRUE(IsTransparentTransition(250));
    EXPECT_TRUE(IsTransparentTransition(259));
    EXPECT_FALSE(IsTransparentTransition(iettPanZoom));
}

} // namespace
} // namespace vtl
