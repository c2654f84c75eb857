// The Paste action is enabled while the clipboard holds something a paste can take.
#include "editor/ActionStates.h"

#include <gtest/gtest.h>

namespace vtl::test {
namespace {

// Feeds each pairing of the two clipboard facts to ActionListUpdate and expects actPaste to be
// enabled when at least one is true, so {false, true} gives true.
TEST(PasteActionStateTest, APictureOrFileNamesEnablePaste)
{
    struct Case
    {
        bool image;
        bool files;
        bool enabled;
    };
    const Case cases[] = {
        {false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "image " << c.image << ", files " << c.files);
        TActionUpdateFacts facts;
        facts.ClipboardHasImage = c.image;
        facts.ClipboardHasFiles = c.files;
        const TActionStates states = ActionListUpdate(facts);
        // Enabled is optional, so it must hold a value before the next line dereferences it; a
        // failure here ends the test and skips the remaining cases.
        ASSERT_TRUE(states.value(QStringLiteral("actPaste")).Enabled.has_value());
        EXPECT_EQ(*states.value(QStringLiteral("actPaste")).Enabled, c.enabled);
    }
}

} // namespace
} // namespace vtl::test
