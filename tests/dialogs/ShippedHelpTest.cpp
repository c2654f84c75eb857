// Every help topic the code opens ships as a page in data/Help, with the anchor the code names.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

// A file that cannot be opened and an empty one both give an empty string, so an empty help page
// counts as missing.
QString ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Topic names in the sources' string literals: "page.htm" with an optional "#anchor".
QSet<QString> TopicsInSources(const QString &root)
{
    // The quotes must enclose the topic alone: "index4.htm#part" matches, while "Help/index4.htm"
    // does not because of the slash. The captured text excludes the quotes.
    static const QRegularExpression topic(QStringLiteral(R"re("([A-Za-z0-9_]+\.htm(?:#[A-Za-z0-9_]+)?)")re"));
    QSet<QString> topics;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString text = ReadAll(it.next());
        for (auto m = topic.globalMatch(text); m.hasNext();)
            topics.insert(m.next().captured(1));
    }
    return topics;
}

TEST(ShippedHelpTest, EveryTopicTheCodeOpensHasItsPageAndAnchor)
{
    const QString help = QStringLiteral(VTL_SHIPPED_DATA "/Help/");
    const QSet<QString> topics = TopicsInSources(QStringLiteral(VTL_SOURCE_TREE "/src"));
    // The main window's, the image editor's, the page editor's and the wizards' topics at least.
    for (const char *known :
         {"index.htm", "index4.htm", "index19.htm", "index23.htm", "index25.htm", "index26.htm"})
        EXPECT_TRUE(topics.contains(QLatin1String(known))) << known;

    // An empty set would pass this loop without a single check, which is why known topics are
    // looked for first.
    for (const QString &topic : topics) {
        const QString page = topic.section(QLatin1Char('#'), 0, 0);
        // Empty for a topic without "#", in which case the page alone is enough.
        const QString anchor = topic.section(QLatin1Char('#'), 1);
        const QString text = ReadAll(help + page);
        // A missing page ends the test at once, while missing anchors are gathered over all
        // topics.
        ASSERT_FALSE(text.isEmpty()) << "no help page " << page.toStdString();
        if (!anchor.isEmpty()) {
            EXPECT_TRUE(text.contains(QStringLiteral("id=\"%1\"").arg(anchor)) ||
                        text.contains(QStringLiteral("name=\"%1\"").arg(anchor)))
                << topic.toStdString();
        }
    }
}

TEST(ShippedHelpTest, ContentsPageLinksOnlyToPagesThatShip)
{
    const QString help = QStringLiteral(VTL_SHIPPED_DATA "/Help/");
    // The target ends before a "#", so "index4.htm#part" is checked as index4.htm. A link within
    // the same page, such as "#part", does not match at all.
    static const QRegularExpression link(QStringLiteral(R"re(href="([^"#]+))re"));
    // Goes through each page lying directly in the folder, not just the contents page.
    QDirIterator it(help, {QStringLiteral("*.htm")}, QDir::Files);
    int pages = 0;
    while (it.hasNext()) {
        const QString page = it.next();
        ++pages;
        for (auto m = link.globalMatch(ReadAll(page)); m.hasNext();) {
            const QString target = m.next().captured(1);
            // A colon marks a target with a scheme, such as a web address, which is no file in the
            // folder.
            if (!target.contains(QLatin1Char(':'))) {
                EXPECT_TRUE(QFile::exists(help + target))
                    << page.toStdString() << " -> " << target.toStdString();
            }
        }
    }
    // Keeps an empty or misplaced help folder from passing unnoticed.
    EXPECT_GT(pages, 5);
}

} // namespace
