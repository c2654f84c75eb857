/*
 * Checks that file names map to the right theme icons and that links resolve to their targets,
 * with files made in a temporary folder. The icon test swaps Qt's global icon theme for one with a
 * single flat colour per icon, so one pixel of a returned bitmap tells which icon was chosen.
 * Indexes from the free function GetSysIconIndex are then used on both image lists of a
 * TQShellIcons. The shortcut test works on links written to disk and leaves the theme alone.
 */
#include "utility/ShellIcons.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QUrl>

#include <unistd.h>

using namespace vtl;
using vtl::test::writeAll;

namespace {

// An icon theme of the test's own: a JPEG icon, a folder icon and the generic file icon, each drawn
// in its own colour.
class IconTheme : public vtl::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The theme settings are process-wide in Qt, so they are kept here before being replaced
        // and TearDown puts them back for later tests.
        savedPaths = QIcon::themeSearchPaths();
        savedTheme = QIcon::themeName();
        const QString theme = path("icons/vtltest");
        QDir().mkpath(theme + "/16x16/mimetypes");
        QDir().mkpath(theme + "/16x16/places");
        // Qt searches just the directories listed in index.theme, so a new icon folder must be
        // added to this text as well as created above.
        writeAll(theme + "/index.theme",
                 "[Icon Theme]\nName=vtltest\nDirectories=16x16/mimetypes,16x16/places\n\n"
                 "[16x16/mimetypes]\nSize=16\nType=Fixed\n\n[16x16/places]\nSize=16\nType=Fixed\n");
        icon(theme + "/16x16/mimetypes/image-jpeg.png", Qt::red);
        icon(theme + "/16x16/mimetypes/text-x-generic.png", Qt::green);
        icon(theme + "/16x16/places/folder.png", Qt::blue);
        QIcon::setThemeSearchPaths({path("icons")});
        QIcon::setThemeName("vtltest");
    }
    void TearDown() override
    {
        QIcon::setThemeSearchPaths(savedPaths);
        QIcon::setThemeName(savedTheme);
    }
    static void icon(const QString &file, Qt::GlobalColor colour)
    {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(colour);
        // A failed ASSERT_TRUE returns from this helper alone: the test is marked as failed, but
        // SetUp carries on.
        ASSERT_TRUE(image.save(file));
    }
    static QRgb colourOf(const QPixmap &pixmap) { return pixmap.toImage().pixel(8, 8) & 0xFFFFFF; }

    QStringList savedPaths;
    QString savedTheme;
};

} // namespace

TEST_F(IconTheme, IconsByTypeSharedBetweenBothLists)
{
    TQShellIcons icons;
    EXPECT_FALSE(icons.Failed());
    writeAll(path("photo.jpg"), "\xff\xd8\xff\xe0 not much of a picture");
    const int jpeg = GetSysIconIndex(path("photo.jpg"));
    const int jpeg2 = GetSysIconIndex(path("missing/other.JPG")); // by the name alone
    const int folder = GetSysIconIndex(tempDir.path());
    const int other = GetSysIconIndex(path("data.vtlunknown"));
    // Index 0 has no bitmap, as checked below, so a found icon must lie above it.
    ASSERT_GT(jpeg, 0);
    EXPECT_EQ(jpeg2, jpeg);
    ASSERT_GT(folder, 0);
    ASSERT_GT(other, 0);
    EXPECT_NE(folder, jpeg);
    EXPECT_NE(other, jpeg);

    EXPECT_EQ(icons.SmallImages()->GetBitmap(jpeg).size(), QSize(16, 16));
    EXPECT_EQ(colourOf(icons.SmallImages()->GetBitmap(jpeg)), 0xFF0000u);
    EXPECT_EQ(colourOf(icons.LargeImages()->GetBitmap(folder)), 0x0000FFu);
    EXPECT_EQ(colourOf(icons.SmallImages()->GetBitmap(other)), 0x00FF00u);
    // The empty slot 0 and three different icons make at least 4.
    EXPECT_GE(icons.SmallImages()->Count(), 4);
    EXPECT_TRUE(icons.SmallImages()->GetBitmap(-1).isNull());
    EXPECT_TRUE(icons.SmallImages()->GetBitmap(0).isNull());

    QImage canvas(20, 20, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        icons.SmallImages()->Draw(painter, 2, 2, jpeg);
    }
    // Drawn at (2, 2), the 16x16 icon covers 2 to 17 both ways: (10, 10) lies inside it and (0, 0)
    // keeps the background.
    EXPECT_EQ(canvas.pixel(10, 10) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(canvas.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
}

class Shortcuts : public vtl::test::TempDirTest
{};

TEST_F(Shortcuts, LinksResolveToTheirTargets)
{
    writeAll(path("target.jpg"), "x");
    ASSERT_EQ(::symlink(QFile::encodeName(path("target.jpg")).constData(),
                        QFile::encodeName(path("link.jpg")).constData()),
              0);
    writeAll(path("Photo.desktop"),
             "[Desktop Entry]\nType=Link\nName=Photo\nURL=file://" +
                 QUrl::fromLocalFile(path("target.jpg")).path(QUrl::FullyEncoded).toUtf8() + "\n");
    // This entry starts a program instead of naming a file, so it has no target and resolves to
    // itself.
    writeAll(path("App.desktop"), "[Desktop Entry]\nType=Application\nExec=rm -rf /\n");
    writeAll(path("Broken.LNK"), "not a shell link");
    writeAll(path("plain.jpg"), "x");

    // The upper-case extension is enough; the content need not be a valid link.
    EXPECT_TRUE(IsShortcutFile(path("Broken.LNK")));
    EXPECT_TRUE(IsShortcutFile(path("link.jpg")));
    EXPECT_FALSE(IsShortcutFile(path("plain.jpg")));
    EXPECT_EQ(ResolveShortcut(path("plain.jpg")), path("plain.jpg"));
    EXPECT_EQ(ResolveShortcut(path("link.jpg")), path("target.jpg"));
    EXPECT_EQ(ResolveShortcut(path("Photo.desktop")), path("target.jpg"));
    // Whatever cannot be resolved comes back unchanged, even a file that does not exist, so
    // callers get a usable path instead of an empty one.
    EXPECT_EQ(ResolveShortcut(path("App.desktop")), path("App.desktop"));
    EXPECT_EQ(ResolveShortcut(path("Broken.LNK")), path("Broken.LNK"));
    EXPECT_EQ(ResolveShortcut(path("gone.lnk")), path("gone.lnk"));
}
