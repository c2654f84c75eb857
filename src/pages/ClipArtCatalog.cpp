/*
 * Lists the clip art folder for choosing pictures: its subfolders are the categories, led by an
 * entry for all of them. ClipArtFiles reads a single folder for a named category, but walks the
 * whole tree for the entry of all.
 */
#include "pages/ClipArtCatalog.h"

#include "utility/StringListUtils.h"

#include <QDir>
#include <QFileInfo>

namespace vtl {

namespace {

// The picture types the program can draw (metafiles and vector pictures cannot be read here).
const QStringList PictureSuffixes{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                  QStringLiteral("bmp"), QStringLiteral("gif")};

void AddPictures(const QString &folder, QStringList &list)
{
    const QDir dir(folder);
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name))
        if (IsClipArtPicture(info.fileName()))
            list << info.absoluteFilePath();
}

// Takes the pictures of the folders below, not those lying in the starting folder itself. The
// depth limit ends the walk in a very deep tree.
void AddPicturesBelow(const QString &folder, QStringList &list, int depth)
{
    if (depth > 32)
        return;
    for (const QFileInfo &sub : QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // A link could lead back to a folder above it and list the same pictures again and again.
        if (sub.fileName().startsWith(u'.') || sub.isSymLink())
            continue;
        AddPictures(sub.absoluteFilePath(), list);
        AddPicturesBelow(sub.absoluteFilePath(), list, depth + 1);
    }
}

} // namespace

bool IsClipArtPicture(const QString &file)
{
    // Only the last suffix counts, in either case: "Rose.JPG" is a picture, "rose.png.txt" is not.
    return PictureSuffixes.contains(QFileInfo(file).suffix().toLower());
}

QStringList ClipArtCategories(const QString &clipArtFolder)
{
    const QDir dir(clipArtFolder);
    // An empty path must be caught first, since QDir takes it as the current directory.
    if (clipArtFolder.isEmpty() || !dir.exists())
        return {};
    QStringList list{AllClipArtCategory};
    // Linked folders are listed here although the walk skips them, so their pictures show only
    // under their own category.
    for (const QFileInfo &sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (!sub.fileName().startsWith(u'.'))
            list << sub.fileName();
    return list;
}

QStringList ClipArtFiles(const QString &clipArtFolder, const QString &category)
{
    QStringList list;
    if (category == AllClipArtCategory) {
        AddPicturesBelow(clipArtFolder, list, 0);
        // All folders together, in the natural order of the file names ("x2" before "x10").
        SortStringList(list, TSortKind::FileName, false);
    } else if (!category.contains(u'/') && category != QStringLiteral("..")) {
        // A category is one folder name. A name with a slash, or "..", leaves the list empty, as
        // filePath() could lead out of the clip art folder with it.
        AddPictures(QDir(clipArtFolder).filePath(category), list);
    }
    return list;
}

} // namespace vtl
