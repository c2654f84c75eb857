/*
 * Splits a ";"-separated text into masks and tests names against them with a glob matcher written
 * out by hand. It also finds the deepest folder of a path that exists. Each function works from
 * its arguments alone, and only the folder search reads the disk.
 */
#include "utility/FileMasks.h"

#include <QDir>
#include <QFileInfo>

namespace vtl {

bool MatchesMask(const QString &name, const QString &mask)
{
    if (mask.isEmpty())
        return false;
    const QString n = name.toLower();
    const QString m = mask.toLower();
    // Greedy matching with one remembered star: on a mismatch the last star takes one character more.
    qsizetype ni = 0;
    qsizetype mi = 0;
    qsizetype starMask = -1;
    qsizetype starName = 0;
    while (ni < n.size()) {
        if (mi < m.size() && (m.at(mi) == u'?' || (m.at(mi) != u'*' && m.at(mi) == n.at(ni)))) {
            ++ni;
            ++mi;
        } else if (mi < m.size() && m.at(mi) == u'*') {
            starMask = mi++;
            starName = ni;
        } else if (starMask >= 0) {
            // For "aab" and "*ab" the star first takes nothing: "a" fits, then "b" meets the
            // second "a". The star takes one character, ni restarts at 1 and "ab" fits.
            mi = starMask + 1;
            ni = ++starName;
        } else {
            return false;
        }
    }
    while (mi < m.size() && m.at(mi) == u'*')
        ++mi;
    return mi == m.size();
}

bool MatchesAnyMask(const QString &name, const QStringList &masks)
{
    if (masks.isEmpty())
        return true;
    for (const QString &mask : masks)
        if (MatchesMask(name, mask))
            return true;
    return false;
}

QStringList SplitFileMasks(const QString &text)
{
    QStringList masks;
    for (const QString &piece : text.split(u';')) {
        const QString mask = piece.trimmed();
        if (!mask.isEmpty())
            masks << mask;
    }
    if (masks.isEmpty())
        masks << QStringLiteral("*.*");
    return masks;
}

QString NearestExistingFolder(const QString &path)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty() || QDir::isRelativePath(trimmed))
        return {};
    QString folder = QDir::cleanPath(trimmed);
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).absolutePath();
        // The root is its own parent, so the walk ends here when no folder was found.
        if (parent == folder)
            return {};
        folder = parent;
    }
    return folder;
}

} // namespace vtl
