// Files dropped or pasted into the frame list: their insertion at a position (new files, and frames
// dragged inside the grid), the data of a drag out of the grid and the file lists of the clipboard.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class QMimeData;

namespace vtl {

class TAddFiles;
class TMainSession;

struct TAddFilesOptions
{
    bool After = false;       // the position means after that frame
    bool Reposition = false;  // frames dragged inside the grid: no copies, undo "Reposition Frame"
    bool MoveExisting = true; // a file that is a frame already is moved, not added again
};

// Inserts the files at position (appended beyond the end). Returns the number of frames added or
// moved. One undo step covers the whole call; a refused file, a folder or a failed copy asks, and
// Cancel (or No to a failed copy) ends the call with what was added so far.
int AddFilesAtPosition(TAddFiles &add, const QStringList &files, int position,
                       const TAddFilesOptions &options);
// The same through an add path with the built-in tools.
int AddFilesAtPosition(TMainSession &session, const QStringList &files, int position,
                       const TAddFilesOptions &options);

// Files dropped on the frame grid or the window. position is the frame under the drop point (below 0
// or beyond the list: the end). A drop from outside asks first when "ConfirmDragDrop" is on and adds
// its files in name order; frames dragged inside the grid (internalDrag) are repositioned. Gives the
// number of frames added or moved.
int DropFiles(TAddFiles &add, QStringList files, int position, bool internalDrag);

// ---- Drags out of the grid ----

// The selected frames' files as a drag: file URLs for other programs, and a mark that names the grid
// the drag started in (token), so that a drop there repositions instead of adding.
[[nodiscard]] std::unique_ptr<QMimeData> MakeFrameDragMimeData(const QStringList &files,
                                                               const QByteArray &token);
// The drag started in the grid that token names.
[[nodiscard]] bool IsFrameDragFrom(const QMimeData &data, const QByteArray &token);

// ---- Clipboard ----

// The file names a clipboard or drop offers: "x-special/gnome-copied-files" (its first line "copy" or
// "cut"), else "text/uri-list" local files; names are read whole.
[[nodiscard]] QStringList GetMimeFileNames(const QMimeData &data);
// The selected frames' files for the clipboard or a drag: URLs, the URI list and the GNOME copied-files
// list ("cut" with cut).
[[nodiscard]] std::unique_ptr<QMimeData> MakeFileListMimeData(const QStringList &files, bool cut);

// The clipboard offers a picture or file names a paste can take.
[[nodiscard]] bool CanPasteMimeData(const QMimeData &data);
// The selected frames' files for the clipboard, for Copy and Cut alike; null in full screen or with
// nothing selected. The list is offered as a copy even for Cut: cutting frames takes them out of the
// show, and a file manager that pasted a cut list would move the photos themselves away.
[[nodiscard]] std::unique_ptr<QMimeData> FramesClipboardData(TMainSession &session);

// What a paste did.
enum class TPasteResult
{
    Empty,   // nothing usable: the caller beeps; no undo step was taken
    Added,   // files or a pasted picture were added
    Nothing, // the files were refused, or the picture could not be saved (the error was shown)
};

// Pastes at position (below 0: the end): the files named on the clipboard are added as new frames
// (frames of the show are added again, not moved); else a picture, which is saved as "Image.jpg" (or
// a free name like it) in the work folder first, added under the undo step "Paste Image" and made the
// current frame.
TPasteResult PasteFromMimeData(TAddFiles &add, const QMimeData &data, int position);
// The same through an add path with the built-in tools.
TPasteResult PasteFromMimeData(TMainSession &session, const QMimeData &data, int position);

} // namespace vtl
