// Files dropped or pasted into the frame list: which files are accepted, their insertion at a position
// (new files, and frames dragged inside the grid), and the file lists of the clipboard.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QImage;
class QMimeData;

namespace vtl {

class TMainSession;

// Video extensions the drop road knows.
inline const QString DropVideoExtList =
    QStringLiteral("*.avi;*.flic;*.fli;*.flc;*.mpg;*.mpeg;*.mpe;*.m1v;*.m2v;*.wmv;");

struct TSupportedFormatOptions
{
    bool VideoCheck = true;
    bool ShowMessages = false;
    bool AcceptPages = true;
};

// An image by extension, a page (when accepted) or a video with a length; with ShowMessages the reason
// for a refusal is shown. videoLength gives a video's length in seconds (the media facts by default).
[[nodiscard]] bool checksupportedformat(const QString &file, const TSupportedFormatOptions &options,
                                        const std::function<double(const QString &)> &videoLength = {});

struct TAddFilesOptions
{
    bool After = false;       // the position means after that frame
    bool Reposition = false;  // frames dragged inside the grid: no copies, undo "Reposition Frame"
    bool MoveExisting = true; // a file that is a frame already is moved, not added again
};

// Inserts the files at position (appended beyond the end). Returns the number of frames added or
// moved. One undo step covers the whole call; a refused file, a folder or a failed copy asks, and
// Cancel (or No to a failed copy) ends the call with what was added so far.
int AddFilesAtPosition(TMainSession &session, const QStringList &files, int position,
                       const TAddFilesOptions &options);

// ---- Clipboard ----

// The file names a clipboard or drop offers: "x-special/gnome-copied-files" (its first line "copy" or
// "cut"), else "text/uri-list" local files; names are read whole.
[[nodiscard]] QStringList GetMimeFileNames(const QMimeData &data);
// The selected frames' files for the clipboard or a drag: URLs, the URI list and the GNOME copied-files
// list ("cut" with cut).
[[nodiscard]] std::unique_ptr<QMimeData> MakeFileListMimeData(const QStringList &files, bool cut);

// What a paste did.
enum class TPasteResult
{
    Empty,   // nothing usable: the caller beeps; no undo step was taken
    Added,   // files or a pasted picture were added
    Nothing, // the files were refused
};

// Pastes at position: files named on the clipboard, else a picture, which is saved as a PNG in the work
// folder first.
TPasteResult PasteFromMimeData(TMainSession &session, const QMimeData &data, int position);

} // namespace vtl
