/*
 * Tests the helpers that keep typed values as text in the registry, against a store file in a
 * temporary folder. The fixture points TRegistry at that file and opens one key for the tests that
 * use a registry object; the other helpers get a key path and open what they need themselves. The
 * store name is shared by all TRegistry objects, so it is set before a key is opened and reset
 * when the test ends.
 */
#include "utility/RegistryUtils.h"
#include "TestSupport.h"
#include "utility/Routine.h"

#include <QFileInfo>

using namespace vtl;

namespace {

// Every test works on a registry store of its own.
class RegistryHelpers : public vtl::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        TRegistry::SetStoreFileName(path("registry.ini"));
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs with a
        // key that did not open.
        ASSERT_TRUE(reg.OpenKey(key, true));
    }
    void TearDown() override
    {
        // The key is closed while its store is still the current one; only then is the store name
        // given back.
        reg.CloseKey();
        TRegistry::SetStoreFileName(QString());
    }
    // Passes only when write throws an EError with exactly this text. An exception of another type
    // leaves this function and fails the test in the framework.
    static void expectSavingError(const std::function<void()> &write)
    {
        try {
            write();
            ADD_FAILURE() << "the failed write passed as success";
        } catch (const EError &e) {
            EXPECT_EQ(e.Message(), "Error encountered saving registry");
        }
    }

    const QString key = "SOFTWARE\\Morvik\\DVD Vantelo\\Tests";
    TRegistry reg;
};

} // namespace

TEST_F(RegistryHelpers, TypedValuesRoundTripAsText)
{
    WriteRegBool(reg, "Flag", true);
    WriteRegInteger(reg, "Count", -42);
    WriteRegFloat(reg, "Ratio", 2.5);
    const TDateTime when = EncodeDateTime(2024, 2, 29, 13, 14, 15, 0);
    WriteRegDateTime(reg, "When", when);
    WriteRegColor(reg, "Colour", clRed);
    WriteRegColor(reg, "Custom", TColor(0x00123456));
    WriteRegPoint(reg, "Where", MakePoint(-3, 70));

    // These texts are the stored format itself. Reading back through the helpers alone would not
    // notice a change made to both the writer and the reader, though it would break values already
    // stored.
    EXPECT_EQ(reg.ReadString("Flag"), "True");
    EXPECT_EQ(reg.ReadString("Count"), "-42");
    EXPECT_EQ(reg.ReadString("Ratio"), "2.5");
    EXPECT_EQ(reg.ReadString("Where"), "-3,70");
    EXPECT_TRUE(ReadRegBool(reg, "Flag"));
    EXPECT_EQ(ReadRegInteger(reg, "Count", 0), -42);
    EXPECT_DOUBLE_EQ(ReadRegFloat(reg, "Ratio", 0), 2.5);
    EXPECT_DOUBLE_EQ(ReadRegTime(reg, "When", 0), when);
    EXPECT_EQ(ReadRegColor(reg, "Colour", clBlack), clRed);
    EXPECT_EQ(ReadRegColor(reg, "Custom", clBlack), TColor(0x00123456));
    const TPoint where = ReadRegPoint(reg, "Where", 0, 0);
    EXPECT_EQ(where.X, -3);
    EXPECT_EQ(where.Y, 70);

    // A second registry object (as the other program would) sees the same texts.
    TRegistry other(KEY_READ);
    ASSERT_TRUE(other.OpenKeyReadOnly(key));
    EXPECT_EQ(ReadRegInteger(other, "Count", 0), -42);
}

TEST_F(RegistryHelpers, DefaultsForMissingOrBadValues)
{
    reg.WriteString("Yes", "yes");
    reg.WriteString("One", "1");
    reg.WriteString("Text", "abc");
    reg.WriteString("Comma", "1,5");
    reg.WriteString("Single", "12");
    EXPECT_TRUE(ReadRegBoolDef(reg, "Yes", false));
    // The default is false too, so this line alone does not show how "1" is read; the loop at the
    // end does, where ReadRegBool throws for it.
    EXPECT_FALSE(ReadRegBoolDef(reg, "One", false)); // only -1 means true
    EXPECT_TRUE(ReadRegBoolDef(reg, "Missing", true));
    EXPECT_EQ(ReadRegInteger(reg, "Text", 7), 7);
    EXPECT_EQ(ReadRegInteger(reg, "Missing", 8), 8);
    // A comma is taken as the decimal sign, so "1,5" is 1.5 and not a bad number.
    EXPECT_DOUBLE_EQ(ReadRegFloat(reg, "Comma", 0), 1.5);
    EXPECT_DOUBLE_EQ(ReadRegFloat(reg, "Text", 3.25), 3.25);
    EXPECT_DOUBLE_EQ(ReadRegTime(reg, "Text", 5.0), 5.0);
    EXPECT_EQ(ReadRegColor(reg, "Missing", clBlue), clBlue);
    // Half a point is no point: with only "12" stored, the whole default (4, 5) comes back and not
    // (12, 5).
    const TPoint single = ReadRegPoint(reg, "Single", 4, 5);
    EXPECT_EQ(single.X, 4);
    EXPECT_EQ(single.Y, 5);
    const TPoint missing = ReadRegPoint(reg, "Missing", 6, 7);
    EXPECT_EQ(missing.X, 6);
    // Without a default there is nothing to fall back on, so a missing value raises the same error
    // as a text that is no Boolean word.
    for (const char *name : {"Missing", "Text", "One"}) {
        try {
            ReadRegBool(reg, name);
            ADD_FAILURE() << name;
        } catch (const EQFunctionError &e) {
            EXPECT_EQ(e.Message(), "Not a boolean string");
        }
    }
}

TEST_F(RegistryHelpers, SelfContainedStrings)
{
    WriteRegistryString("SOFTWARE\\Morvik\\VTL Viewer", "LastShow", "/home/me/Trip.vtl");
    // Key paths and value names are found whatever their case.
    EXPECT_EQ(ReadRegistryString("software\\morvik\\vtl viewer", "lastshow"), "/home/me/Trip.vtl");
    WriteRegistryString("SOFTWARE\\Morvik\\VTL Viewer", "LastShow", "");
    EXPECT_EQ(ReadRegistryString("SOFTWARE\\Morvik\\VTL Viewer", "LastShow"), "");
    TRegistry check(KEY_READ);
    ASSERT_TRUE(check.OpenKeyReadOnly("SOFTWARE\\Morvik\\VTL Viewer"));
    // Writing an empty text removes the value. Reading cannot show this, since a missing value and
    // an empty one both come back as an empty text.
    EXPECT_FALSE(check.ValueExists("LastShow"));

    EXPECT_EQ(ReadRegistryString("SOFTWARE\\Nobody\\Here", "x"), "");
    // The read above must not leave keys behind, neither the one asked for nor its parent.
    EXPECT_FALSE(check.KeyExists("\\SOFTWARE\\Nobody\\Here"));
    EXPECT_FALSE(check.KeyExists("\\SOFTWARE\\Nobody"));

    WriteAppRegString("DVD Vantelo", "", "LastUsedDVDMenuBackgroundSource", "Folder");
    WriteAppRegString("DVD Vantelo", "Warning", "Shown", "True");
    // With an empty section the value lies directly under the application's own key, where the
    // general reader finds it as well.
    EXPECT_EQ(ReadRegistryString("SOFTWARE\\Morvik\\DVD Vantelo", "LastUsedDVDMenuBackgroundSource"),
              "Folder");
    EXPECT_EQ(ReadAppRegString("DVD Vantelo", "", "LastUsedDVDMenuBackgroundSource"), "Folder");
    EXPECT_EQ(ReadAppRegString("DVD Vantelo", "Warning", "Shown"), "True");
    EXPECT_EQ(ReadAppRegString("DVD Vantelo", "Nothing", "Shown"), "");
}

TEST_F(RegistryHelpers, FailedWritesRaise)
{
    // A root that is not kept cannot be opened for writing.
    expectSavingError([] { WriteRegistryString("SOFTWARE\\Morvik", "x", "1", HKEY_LOCAL_MACHINE); });
    // A store that cannot be written: its folder is a file.
    vtl::test::writeAll(path("blocked"), "a file, not a folder");
    TRegistry::SetStoreFileName(path("blocked/registry.ini"));
    expectSavingError([] { WriteRegistryString("SOFTWARE\\Morvik\\DVD Vantelo", "LastProject", "/x.vtl"); });
    // An empty text means a removal, and that must reach the store too, so it fails like any other
    // write.
    expectSavingError([] { WriteAppRegString("DVD Vantelo", "", "LastProject", ""); });
    // Reading from the same store raises nothing and gives an empty text.
    EXPECT_EQ(ReadAppRegString("DVD Vantelo", "", "LastProject"), "");
}
