/*
 * Checks which controls a list of names takes in, given a control's lineage. A lineage holds one
 * name path for the control itself and one for each container above it, nearest first, and each
 * path runs from a name up to the page. The table varies the names, the children mode and the
 * inverse flag against two fixed lineages and compares only the yes or no answer of
 * NameListTakesIn.
 */
#include "pages/DesignerSelection.h"

#include <gtest/gtest.h>

using namespace vtl;

namespace {

// A label inside a group box on the page: Page > Box > Caption.
const std::vector<TControlNamePath> CaptionInBox = {
    {QStringLiteral("Caption"), QStringLiteral("Box"), QStringLiteral("Page")},
    {QStringLiteral("Box"), QStringLiteral("Page")},
};
// A shape two containers deep: Page > Outer > Inner > Star.
const std::vector<TControlNamePath> StarTwoDeep = {
    {QStringLiteral("Star"), QStringLiteral("Inner"), QStringLiteral("Outer"), QStringLiteral("Page")},
    {QStringLiteral("Inner"), QStringLiteral("Outer"), QStringLiteral("Page")},
    {QStringLiteral("Outer"), QStringLiteral("Page")},
};

// What is printed when a row fails, since the generated test names carry only an index. Lineage
// points at one of the constants above, so rows share them without copying.
struct ListCase
{
    const char *What;
    // A name may be bare or qualified with dots, outermost owner first, which is the reverse of
    // the order inside a TControlNamePath.
    QStringList Names;
    bool Inverse;
    TChildrenMode Children;
    const std::vector<TControlNamePath> *Lineage;
    bool TakenIn;
};

class DesignerNameListTest : public testing::TestWithParam<ListCase>
{};

TEST_P(DesignerNameListTest, TakesInTheControlsItNames)
{
    const ListCase &c = GetParam();
    EXPECT_EQ(NameListTakesIn({c.Names, c.Inverse, c.Children}, *c.Lineage), c.TakenIn) << c.What;
}

// A qualified name must match owners without a gap: Box.Caption and Page.Box.Caption fit,
// Page.Caption does not because Box lies between. cmNormal looks one container up, so Outer misses
// Star inside Inner, while cmRecurse looks at every container. The inverse flag turns the final
// answer round after children are counted, so Caption is out when Box is named with its children.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesignerNameListTest,
    testing::Values(
        ListCase{"own name", {"Caption"}, false, TChildrenMode::cmNone, &CaptionInBox, true},
        ListCase{
            "qualified by its owner", {"Box.Caption"}, false, TChildrenMode::cmNone, &CaptionInBox, true},
        ListCase{"qualified by every owner",
                 {"Page.Box.Caption"},
                 false,
                 TChildrenMode::cmNone,
                 &CaptionInBox,
                 true},
        ListCase{"a qualification that skips an owner",
                 {"Page.Caption"},
                 false,
                 TChildrenMode::cmNone,
                 &CaptionInBox,
                 false},
        ListCase{"names compare exactly", {"caption"}, false, TChildrenMode::cmNone, &CaptionInBox, false},
        ListCase{"the parent named, children left out",
                 {"Box"},
                 false,
                 TChildrenMode::cmNone,
                 &CaptionInBox,
                 false},
        ListCase{"the parent named, its children in",
                 {"Box"},
                 false,
                 TChildrenMode::cmNormal,
                 &CaptionInBox,
                 true},
        ListCase{"the grandparent named, only children in",
                 {"Outer"},
                 false,
                 TChildrenMode::cmNormal,
                 &StarTwoDeep,
                 false},
        ListCase{"the grandparent named, every level in",
                 {"Outer"},
                 false,
                 TChildrenMode::cmRecurse,
                 &StarTwoDeep,
                 true},
        ListCase{"a parent named by its qualified name",
                 {"Outer.Inner"},
                 false,
                 TChildrenMode::cmNormal,
                 &StarTwoDeep,
                 true},
        ListCase{"turned round, a named control is out",
                 {"Caption"},
                 true,
                 TChildrenMode::cmNone,
                 &CaptionInBox,
                 false},
        ListCase{"turned round, any other control is in",
                 {"Other"},
                 true,
                 TChildrenMode::cmNone,
                 &CaptionInBox,
                 true},
        ListCase{"turned round, the children of a named parent are out",
                 {"Box"},
                 true,
                 TChildrenMode::cmNormal,
                 &CaptionInBox,
                 false}),
    [](const testing::TestParamInfo<ListCase> &info) { return "Case" + std::to_string(info.index); });

} // namespace
