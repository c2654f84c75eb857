/*
 * Turns a file name into an icon index, an index into a picture, and a shortcut into its target.
 * GetSysIconIndex picks icon names from the file's MIME type and asks one process-wide table for
 * an index. Every TShellImageList reads that same table, so an index fits the small and the large
 * list alike and only the drawn size differs. The table only grows, so an index once handed out
 * keeps its icon. Shortcut resolution is separate and doesn't touch the table.
 */
#include "utility/ShellIcons.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QUrl>

#include <vector>

namespace vtl {

namespace {

// The icons handed out so far, by index; index 0 stays empty so that every valid index is positive.
class TIconTable
{
public:
    static TIconTable &Instance()
    {
        static TIconTable table;
        return table;
    }

    int IndexOf(const QString &iconName)
    {
        // Held from lookup to insertion, so two threads asking for the same new name cannot add it
        // twice.
        QMutexLocker lock(&FLock);
        const auto found = FByName.constFind(iconName);
        if (found != FByName.constEnd())
            return *found;
        const QIcon icon = QIcon::fromTheme(iconName);
        // A miss is not remembered; the theme is asked again the next time this name comes up.
        if (icon.isNull())
            return -1;
        FIcons.push_back(icon);
        const int index = int(FIcons.size()) - 1;
        FByName.insert(iconName, index);
        return index;
    }

    // Counts the empty slot 0 too: 1 before any icon is loaded, 4 after three.
    int Count() const
    {
        QMutexLocker lock(&FLock);
        return int(FIcons.size());
    }

    QIcon Icon(int index) const
    {
        // The icon is returned by value, because a reference into the vector could dangle once
        // another thread appends.
        QMutexLocker lock(&FLock);
        return index > 0 && index < int(FIcons.size()) ? FIcons[size_t(index)] : QIcon();
    }

private:
    TIconTable() { FIcons.emplace_back(); }

    // Mutable so that the const readers can lock it; guards both containers below.
    mutable QMutex FLock;
    std::vector<QIcon> FIcons;
    QHash<QString, int> FByName;
};

} // namespace

TShellImageList::TShellImageList(int size)
    : FSize(size)
{}

int TShellImageList::Count() const
{
    return TIconTable::Instance().Count();
}

QIcon TShellImageList::GetIcon(int index) const
{
    return TIconTable::Instance().Icon(index);
}

QPixmap TShellImageList::GetBitmap(int index) const
{
    const QIcon icon = GetIcon(index);
    return icon.isNull() ? QPixmap() : icon.pixmap(FSize, FSize);
}

void TShellImageList::Draw(QPainter &canvas, int x, int y, int index) const
{
    const QPixmap pixmap = GetBitmap(index);
    if (!pixmap.isNull())
        canvas.drawPixmap(x, y, pixmap);
}

TQShellIcons::TQShellIcons(QObject *owner)
    : QObject(owner)
    , FSmallImages(std::make_unique<TShellImageList>(16))
    , FLargeImages(std::make_unique<TShellImageList>(32))
{
    // A theme without even the generic file icon gives nothing to draw.
    FFailed = QIcon::fromTheme(QStringLiteral("text-x-generic")).isNull() &&
              QIcon::fromTheme(QStringLiteral("unknown")).isNull();
}

TQShellIcons::~TQShellIcons() = default;

int GetSysIconIndex(const QString &fileName)
{
    static const QMimeDatabase mimeDatabase;
    const QFileInfo info(fileName);
    // Only the name decides for a file that cannot be read (a drive without a disc asks nothing).
    const QMimeType mime = info.isDir() ? mimeDatabase.mimeTypeForName(QStringLiteral("inode/directory"))
                           : info.isReadable()
                               ? mimeDatabase.mimeTypeForFile(info)
                               : mimeDatabase.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    // From the most specific to the most general: a PNG tries "image-png", then "image-x-generic",
    // then the two fallbacks. The first one the theme has wins.
    const QStringList names{mime.iconName(), mime.genericIconName(), QStringLiteral("text-x-generic"),
                            QStringLiteral("unknown")};
    for (const QString &name : names) {
        if (name.isEmpty())
            continue;
        const int index = TIconTable::Instance().IndexOf(name);
        if (index > 0)
            return index;
    }
    return -1;
}

bool IsShortcutFile(const QString &fileName)
{
    const QString lower = fileName.toLower();
    return lower.endsWith(QLatin1String(".lnk")) || lower.endsWith(QLatin1String(".desktop")) ||
           QFileInfo(fileName).isSymLink();
}

namespace {

// The file a ".desktop" link points to ("Type=Link" with a "file:" URL); "" for anything else.
QString desktopLinkTarget(const QString &fileName)
{
    QFile file(fileName);
    // A link file is tiny, so anything above 64 KB is refused before it is read into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 65536)
        return {};
    bool inEntry = false;
    QString type, url;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[')) {
            // Keys count only inside this group; any other group header switches reading off
            // again.
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry)
            continue;
        if (line.startsWith(QLatin1String("Type=")))
            type = line.mid(5).trimmed();
        else if (line.startsWith(QLatin1String("URL=")))
            url = line.mid(4).trimmed();
    }
    if (type != QLatin1String("Link") || url.isEmpty())
        return {};
    const QUrl target(url);
    if (target.isLocalFile())
        return target.toLocalFile();
    // A plain absolute path has no "file:" scheme and so fails the test above, yet is accepted; a
    // web address gives "".
    return url.startsWith(u'/') ? url : QString();
}

} // namespace

// Follows one step only: a target that is itself a shortcut is returned unresolved. The symbolic
// link test comes first, so a link named "a.desktop" yields its link target without being parsed.
// A ".lnk" file that is no symbolic link comes back as its own name.
QString ResolveShortcut(const QString &fileName)
{
    if (!IsShortcutFile(fileName))
        return fileName;
    const QFileInfo info(fileName);
    QString target;
    if (info.isSymLink())
        target = info.symLinkTarget();
    else if (fileName.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive))
        target = desktopLinkTarget(fileName);
    return target.isEmpty() ? fileName : target;
}

} // namespace vtl
