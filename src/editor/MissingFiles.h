// The project's missing files without the window: every frame's file, the source photo of each photo
// page and each music file of the active list are checked; the missing ones become items ("I" or "M",
// the missing path, "#", the project entry it belongs to), the whole check is written to the report
// "MissingFiles.txt", and missing items are removed from the project or looked for in a chosen folder.
#pragma once

#include <QString>
#include <QStringList>

namespace vtl {

class TMainSession;

inline const QString RemoveMissingQuestion = QStringLiteral(
    "You have not selected any files to remove from your project.  Do you want to remove all of the files?");
inline const QString RemoveMissingErrorText = QStringLiteral("Error encountered removing your missing files");
inline const QString RelocateMissingErrorText =
    QStringLiteral("Error encountered relocating your missing files");
inline const QString NoneFoundInFolderText =
    QStringLiteral("None of your missing files could be found in the folder, ");
inline const QString AllFilesAvailableText = QStringLiteral("All of your project's files are available");

struct TMissingFileItem
{
    bool Music = false;
    QString File;  // the missing file
    QString Entry; // the frame's file (a page for its photo) or the music entry
};
[[nodiscard]] QString MissingFileItemText(const TMissingFileItem &item);
[[nodiscard]] TMissingFileItem ParseMissingFileItem(const QString &text);

// The result of a check: the items and the three headings.
struct TMissingFilesCheck
{
    QStringList Items;
    QString Heading1;
    QString Heading2;
    QString Heading3;
};

class TMissingFiles
{
public:
    explicit TMissingFiles(TMainSession &session);

    // Checks the project and writes the report (a failure to write is ignored).
    [[nodiscard]] TMissingFilesCheck CheckProjectFiles();
    // Removes the items' entries from the project; false after the error message.
    bool Remove(const QStringList &items);
    // Points the items found in folder at it (selected or not); the number found, after the message
    // when none was.
    int Relocate(const QStringList &items, const QString &folder);

private:
    void TakeUndo(const QString &description);

    TMainSession &FSession;
    bool FUndoTaken = false;
};

} // namespace vtl
