// File name masks as globs and the nearest existing folder of a path.
#include "TestSupport.h"

#include "utility/FileMasks.h"

#include <QDir>
#include <gtest/gtest.h>

namespace vtl::test {
namespace {

// One row: a file name, the mask to try on it and the expected answer.
struct MaskCase
{
    const char *Name;
    const char *Mask;
    bool Matches;
};

TEST(FileMasksTest, MasksMatchAsGlobsWithBacktracking)
{
    // For "abcabd" and "*abd" the first try fails at "c", so the star has to grow to "abc" before
    // the rest fits. A star may also take nothing, as in "img.jpg" and "img*.jpg", while a
    // question mark needs exactly one character.
    const MaskCase cases[] = {
        {"a.jpg.jpg", "*.jpg", true}, // the star takes "a.jpg", not just "a"
        {"PHOTO.JPG", "*.jpg", true},
        {"photo.jpeg", "*.jpg", false},
        {"img1.jpg", "img?.jpg", true},
        {"img.jpg", "img?.jpg", false},
        {"img12.jpg", "img?.jpg", false},
        {"img001.jpg", "img*.jpg", true},
        {"img.jpg", "img*.jpg", true},
        {"readme", "*.*", false},
        {"readme.txt", "*.*", true},
        {"readme", "*", true},
        {"", "*", true},
        {"readme", "", false},
        {"abcabd", "*abd", true},
        {"ab", "a*b*", true},
        {"aXbXc", "a*b*c", true},
        {"aXbXd", "a*b*c", false},
        {"photo.jpg", "photo.jpg", true},
        {"photo.jpg", "Photo.JPG", true},
        {"[1].jpg", "[1].jpg", true}, // brackets are plain characters
        {"1.jpg", "[1].jpg", false},
    };
    for (const MaskCase &c : cases)
        EXPECT_EQ(MatchesMask(QString::fromUtf8(c.Name), QString::fromUtf8(c.Mask)), c.Matches)
            << c.Name << " ~ " << c.Mask;
}

TEST(FileMasksTest, AnyMaskAndMaskLists)
{
    // An empty list lets every name through, whereas a single empty mask in the table above
    // matches nothing.
    EXPECT_TRUE(MatchesAnyMask(QStringLiteral("x.png"), {}));
    EXPECT_TRUE(MatchesAnyMask(QStringLiteral("x.png"), {QStringLiteral("*.jpg"), QStringLiteral("*.png")}));
    EXPECT_FALSE(MatchesAnyMask(QStringLiteral("x.gif"), {QStringLiteral("*.jpg"), QStringLiteral("*.png")}));
    // Blanks around a mask are cut and empty pieces dropped. A text with no mask at all becomes
    // "*.*".
    EXPECT_EQ(SplitFileMasks(QStringLiteral(" *.jpg ; ;*.png;")), QStringList({"*.jpg", "*.png"}));
    EXPECT_EQ(SplitFileMasks(QStringLiteral("  ")), QStringList({"*.*"}));
}

class NearestFolderTest : public TempDirTest
{};

TEST_F(NearestFolderTest, MissingPartsAreCutBack)
{
    QDir().mkpath(path("a/b"));
    // An existing folder is its own answer; otherwise parts are cut from the end until a folder is
    // found.
    EXPECT_EQ(NearestExistingFolder(path("a/b")), path("a/b"));
    EXPECT_EQ(NearestExistingFolder(path("a/b/c/d")), path("a/b"));
    EXPECT_EQ(NearestExistingFolder(path("a/./b/../b/")), path("a/b"));
    writeAll(path("a/file.txt"), "x");
    // A file is no folder, so the answer is the folder that holds it.
    EXPECT_EQ(NearestExistingFolder(path("a/file.txt")), path("a"));
    // A relative path has no fixed start to cut back to, so it gives an empty string, as an empty
    // path does.
    EXPECT_EQ(NearestExistingFolder(QStringLiteral("relative/path")), QString());
    EXPECT_EQ(NearestExistingFolder(QString()), QString());
}

} // namespace
} // namespace vtl::test
