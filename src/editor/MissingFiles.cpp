/*
 * Finds project files that are no longer on disk and removes their entries or points them at a new
 * folder. CheckProjectFiles turns each missing file into a text item and writes a report; a caller
 * hands back chosen items to Remove or Relocate, which parse them and edit the session's frames,
 * music or pages. Item text is thus the only link between check and repair, and both ends must
 * agree on its format. Both repairs take an undo step before the first change and mark the project
 * and its times as changed afterwards.
 */
#include "editor/MissingFiles.h"

#include "editor/MainMusic.h"
#include "editor/MainSession.h"
#include "editor/ProjectFiles.h"
#include "model/Globals.h"
#include "pages/PageServices.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "platform/TextEncoding.h"
#include "utility/FileRoutine.h"
#include "utility/SystemRoutine.h"
#include "utility/ThumbnailLayout.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace vtl {

// A missing photo "D:/a.jpg" used by the frame "C:/p.jpg" becomes "ID:/a.jpg#C:/p.jpg". For a
// plain frame or a music file, the path and the entry are the same.
QString MissingFileItemText(const TMissingFileItem &item)
{
    return (item.Music ? QStringLiteral("M") : QStringLiteral("I")) + item.File + u'#' + item.Entry;
}

// Reverses MissingFileItemText: the first character gives the kind, and the rest is split at the
// first "#". Text without "#" is taken as a path with an empty entry, and any first letter other
// than "M" counts as an image.
TMissingFileItem ParseMissingFileItem(const QString &text)
{
    TMissingFileItem item;
    item.Music = text.startsWith(u'M');
    const QString rest = text.mid(1);
    const qsizetype hash = rest.indexOf(u'#');
    item.File = hash < 0 ? rest : rest.left(hash);
    item.Entry = hash < 0 ? QString() : rest.mid(hash + 1);
    return item;
}

TMissingFiles::TMissingFiles(TMainSession &session)
    : FSession(session)
{}

TMissingFilesCheck TMissingFiles::CheckProjectFiles()
{
    TMissingFilesCheck check;
    QStringList report;
    QString version = GetAppProductVersion();
    if (version.isEmpty())
        version = QStringLiteral("?.?");
    // The system's short date and long time.
    const QDateTime now = QDateTime::currentDateTime();
    report << QStringLiteral("Version: DVD Vantelo ") + version
           << QStringLiteral("Project: ") + FSession.Files().ProjectFileName()
           << QStringLiteral("Date: ") + QLocale().toString(now.date(), QLocale::ShortFormat) + u' ' +
                  QLocale().toString(now.time(), QLocale::LongFormat)
           << QString();
    // A file on a drive that is not there counts as missing, without any system box.
    const auto found = [&check](const QString &file, const QString &entry, bool music) {
        // An empty name counts as found, so it never becomes an item that nobody could locate.
        if (file.isEmpty() || SafeFileExists(file))
            return true;
        check.Items << MissingFileItemText({music, file, entry});
        return false;
    };
    const auto state = [](bool ok) { return ok ? QStringLiteral("Found") : QStringLiteral("MISSING"); };
    const int frames = FSession.GetFrameCount();
    report << QStringLiteral("Images: %1").arg(frames);
    for (int i = 0; i < frames; ++i) {
        const QString file = FSession.GetFrameFilename(i);
        const bool ok = found(file, file, false);
        // The number is filled in first, then the path and state in a single arg call. That call
        // replaces both markers in one pass, so a "%3" inside a path is left alone.
        report << QStringLiteral("%1: %2 = %3").arg(i + 1).arg(file, state(ok));
        // The photo is looked up only when the page itself was found, since its name has to be
        // read from the page.
        if (ok && IsTitlePageFile(file)) {
            const QString photo = GetPageSourceFile(file, false);
            // The item names the photo as the missing file but the page as its entry. Remove then
            // deletes the page's frame, and Relocate knows which page to rewrite.
            if (!photo.isEmpty())
                report << QStringLiteral("  + %1 = %2").arg(photo, state(found(photo, file, false)));
        }
    }
    const QStringList &music = FSession.GetActiveMusicList();
    report << QString() << QStringLiteral("Music: %1").arg(music.size());
    for (qsizetype i = music.size() - 1; i >= 0; --i) {
        const QString entry = music.at(i);
        // Silence entries stand for no file, so they are reported as found without a look at the
        // disk.
        const bool ok = IsSilenceEntry(entry) || found(entry, entry, true);
        report << QStringLiteral("%1: %2 = %3").arg(i + 1).arg(entry, state(ok));
    }
    if (check.Items.isEmpty()) {
        check.Heading2 = AllFilesAvailableText;
    } else {
        check.Heading1 =
            check.Items.size() == 1
                ? QStringLiteral("One of your project's files cannot be found!")
                : QStringLiteral("%1 of your project's files cannot be found!").arg(check.Items.size());
        check.Heading2 =
            QStringLiteral("If the missing files are from a CD or DVD check that it is inserted.");
        check.Heading3 = QStringLiteral(
            "Otherwise use the \"Specify\" function to browse the new location of these files");
    }
    // The headings are settled before this line because the report repeats them. On success only
    // the second one has text, and the other two leave blank lines.
    report << QString() << QStringLiteral("Failures: %1").arg(check.Items.size()) << check.Heading1
           << check.Heading2 << check.Heading3;
    (void)SaveFileAtomic(GetLogFileName(AppSettings().LoggingSettings, 4),
                         (report.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    return check;
}

// One undo step covers everything done through this object, whether Remove, Relocate or several
// calls of them, and it keeps the first call's description. The flag is set after saving, so a
// save that throws can be tried again.
void TMissingFiles::TakeUndo(const QString &description)
{
    if (FUndoTaken)
        return;
    FSession.Files().SaveUndo(description);
    FUndoTaken = true;
}

bool TMissingFiles::Remove(const QStringList &items)
{
    TakeUndo(QStringLiteral("Remove Missing Files"));
    try {
        for (qsizetype i = items.size() - 1; i >= 0; --i) {
            const TMissingFileItem item = ParseMissingFileItem(items.at(i));
            if (item.Music) {
                QStringList &list = FSession.MusicList();
                // removeOne takes out a single occurrence. A file listed twice produced two items
                // in the check, and each of them removes one entry.
                if (!list.removeOne(item.Entry))
                    throw Exception(RemoveMissingErrorText);
                // The stored music length no longer fits the shortened list.
                FSession.Music().ClearMusicLength();
            } else {
                // The position is looked up anew for each item, because every deletion shifts the
                // frames behind it.
                const int index = FSession.IndexOfFrame(item.Entry);
                if (index < 0)
                    throw Exception(RemoveMissingErrorText);
                FSession.FrameList().Delete(index);
            }
        }
        FSession.Files().SetProjectHasChanged(true);
        FSession.Files().SetSlideshowTimesHaveChanged();
    } catch (const std::exception &) {
        FSession.View().Ask(RemoveMissingErrorText, TMsgDlgType::mtError, mbOK);
        return false;
    }
    return true;
}

int TMissingFiles::Relocate(const QStringList &items, const QString &folder)
{
    TakeUndo(QStringLiteral("Locate Missing Files"));
    int foundCount = 0;
    try {
        for (qsizetype i = items.size() - 1; i >= 0; --i) {
            const TMissingFileItem item = ParseMissingFileItem(items.at(i));
            // Only the file name is kept: "D:/pics/a.jpg" with the folder "E:/new" is looked for
            // as "E:/new/a.jpg". Subfolders are not searched.
            const QString newName = QDir(folder).filePath(QFileInfo(item.File).fileName());
            if (!SafeFileExists(newName))
                continue;
            ++foundCount;
            if (item.Music) {
                QStringList &list = FSession.MusicList();
                // A replaced entry no longer matches, so the second item of a file listed twice
                // finds the next occurrence.
                const qsizetype at = list.indexOf(item.Entry);
                if (at >= 0)
                    list[at] = newName;
            } else if (IsTitlePageFile(newName) || !IsTitlePageFile(item.Entry)) {
                FSession.Files().RelocateProjectFile(item.Entry, newName);
            } else {
                // A page's photo: the page names the new place.
                SetPageSourceFile(item.Entry, newName);
            }
        }
        // With nothing found the project is untouched, so it returns before the change marks are
        // set.
        if (foundCount == 0) {
            FSession.View().Ask(NoneFoundInFolderText + folder, TMsgDlgType::mtError, mbOK);
            return 0;
        }
        FSession.Files().SetProjectHasChanged(true);
        FSession.Files().SetSlideshowTimesHaveChanged();
    } catch (const std::exception &) {
        FSession.View().Ask(RelocateMissingErrorText, TMsgDlgType::mtError, mbOK);
    }
    return foundCount;
}

} // namespace vtl
