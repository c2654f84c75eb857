// The image editor's picture and its rules, without the window: the undo history, the selection and its
// fit to an output format's aspect ratio, the editing commands, the sepia effect's bookkeeping, and
// which file the edited picture is written to at the end.
#pragma once

#include "platform/Types.h"
#include "render/IEFunctions.h"
#include "render/PictureEffects.h"
#include "utility/StoredCodes.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <deque>
#include <functional>
#include <optional>

namespace vtl {

// How the mouse works on the picture.
enum class TSelectionMode : int
{
    Pan = 0,
    Rectangle = 2,
    Polygon = 3,
    Oval = 4,
    Colour = 5,
};

// The part of the selection the user drags: 0 none, 1 top-left, 2 top, 3 top-right, 4 left, 5 right,
// 6 bottom-left, 7 bottom, 8 bottom-right, 9 a new rectangle (button just pressed).
namespace DragGrip {
constexpr int None = 0;
constexpr int TopLeft = 1;
constexpr int Top = 2;
constexpr int TopRight = 3;
constexpr int Left = 4;
constexpr int Right = 5;
constexpr int BottomLeft = 6;
constexpr int Bottom = 7;
constexpr int BottomRight = 8;
constexpr int Pressed = 9;
} // namespace DragGrip

// What the ratio fit works on. Rectangles are inclusive: (Left, Top) and (Right, Bottom) are pixels.
struct TRatioFitInput
{
    std::optional<TRect> Selection; // none: no selection
    QSize Picture;
    float Ratio = 0;     // width / height; 0 or less: no ratio
    bool Locked = false; // crop mode with a ratio chosen
    int Grip = DragGrip::None;
    std::optional<TRect> MouseDownRect;
};

// The selection fitted into the picture and, when locked, to the ratio, the part opposite the dragged
// grip staying where it is.
[[nodiscard]] TRect FitSelectionToRatio(const TRatioFitInput &input);
// The grip being dragged, from the selection (normalised) and the one when the button went down.
[[nodiscard]] int DeriveDragGrip(const TRect &selection, const TRect &mouseDown);
// The aspect ratio of an output format for the default TV format; 0 for none.
[[nodiscard]] float CropRatioOfFormat(TOutputFormat format);
// "Crop for: " and the format's short name ("None" without one).
[[nodiscard]] QString CropRatioLabel(TOutputFormat format);

// Where the edited picture goes when the editor closes with changes.
struct TImageSaveChoice
{
    QString FileName;        // the file shown
    QString CopyFileName;    // the proposed copy; empty: no copy offered
    bool SaveToCopy = false; // "Don't change original photo"
};

class TImageEditSession
{
public:
    static constexpr int UndoLimit = 10;

    // What the image routines ask goes to questions (the editor's window).
    TImageEditSession(const QString &fileName, bool allowEditing, TQuestionHost &questions);

    // Loads FileName; false (and the reason in error) when it cannot be read.
    [[nodiscard]] bool Load(QString &error);
    void SetPicture(const QImage &picture);
    const QImage &Picture() const { return FPicture; }
    const QString &FileName() const { return FFileName; }
    bool AllowEditing() const { return FAllowEditing; }
    bool Modified() const { return FModified; }
    bool SavedAs() const { return FSavedAs; }
    const QString &SaveFileName() const { return FSaveFileName; }

    // ---- History ----
    void SaveUndoStep();
    [[nodiscard]] bool CanUndo() const;
    // Steps back one snapshot; back at the picture as loaded, the picture counts as unchanged again.
    void Undo();
    int UndoPosition() const { return FUndoPosition; }
    int HistoryCount() const { return int(FHistory.size()); }

    // ---- Selection (picture pixels, inclusive) ----
    bool HasSelection() const { return !FArea.IsEmpty(); }
    // The selection's bounding rectangle, inclusive; all 0 without one.
    TRect Selection() const;
    const TPictureArea &Area() const { return FArea; }
    void SetSelection(const TRect &rect);
    // The selection as the crop boxes hold it: its edges, right and bottom one past its last pixels, so
    // that the whole picture is (0, 0, width, height). All 0 without a selection.
    [[nodiscard]] TRect CropEdges() const;
    void SetCropEdges(const TRect &edges);
    void SetArea(const TPictureArea &area);
    void ClearSelection();
    // Crop mode and the ratio ("OptimizeOutputForFormat") decide how FitSelection locks the rectangle.
    bool CropMode() const { return FCropMode; }
    // Entering selects 5 % to 95 % of each side when nothing is selected, fitted to the ratio.
    void SetCropMode(bool on);
    int Grip() const { return FGrip; }
    void MouseDown();
    void SelectionChanging();
    // The fit of the current selection; with apply the selection takes it. Errors change nothing.
    TRect FitSelection(bool apply);
    // True when the crop boxes (edges, see CropEdges) cover the whole picture.
    [[nodiscard]] bool CoversWholePicture(const TRect &boxes) const;

    // ---- Commands: each false when nothing changed. In view-only mode they change the picture shown,
    // which is never written. ----
    bool RotateLeft();
    bool RotateRight();
    // A turn by angle degrees clockwise (0 and 360 do nothing) or a flip, as the rotate dialog asks.
    bool Transform(const TImageTransform &transform);
    bool Grey();
    bool AutoFix();
    // The colour and effects dialog's confirmed adjustment over the selection (the whole picture
    // without one); the dialog's snapshot is recorded by the caller before the dialog opens.
    bool Adjust(const TColorAdjustment &adjustment);
    bool Sharpen();
    // False without a selection (nothing changed).
    bool RedEye();
    // Cuts the picture to the selection's bounds; snapshot: record an undo step first.
    bool CropToSelection(bool snapshot);
    // The border dialog's drawing on the picture, after an undo step.
    bool ApplyBorder(const std::function<void(QImage &)> &draw);

    // ---- Sepia ----
    void BeginSepia();
    // Grey, then the hue (2 x colour) and intensity over the picture as it was before the effect.
    void ApplySepia(int colour, int intensity);
    bool SepiaApplied() const { return FSepiaBase.has_value(); }
    void CommitSepia();
    // Returns the picture to what it was before the effect.
    void CancelSepia();

    // ---- Closing ----
    // Whether closing without OK should ask "Save changes to your image?": after a change not yet saved
    // as a file of its own (in view-only mode too, where even Yes writes nothing).
    [[nodiscard]] bool AskSaveOnClose() const;
    // Save As: the picture to file, with the photo's EXIF and IPTC data; on success SaveFileName and
    // SavedAs. Never in view-only mode, which writes no file.
    [[nodiscard]] bool SaveAs(const QString &file, int quality);
    // The file the edited picture goes to: the Save As file when there was one (so an OK after a Save
    // As never writes the original when a copy was asked for), the copy when asked for, else the file;
    // a format the program cannot write becomes ".jpeg".
    [[nodiscard]] QString SaveTarget(const TImageSaveChoice &choice) const;
    // Writes the picture to SaveTarget with the photo's EXIF and IPTC data (its date and caption stay);
    // true and fileName set to it on success. Nothing is written in view-only mode, or right after a
    // Save As.
    [[nodiscard]] bool SaveEdited(const TImageSaveChoice &choice, int quality, QString &fileName);
    // Why the last write failed: the file and the system's reason.
    const QString &SaveError() const { return FSaveError; }

private:
    void ProcessorSnapshot();
    // The picture written to file, carrying over the metadata of the file loaded.
    bool WritePicture(const QString &file, int quality);
    void Changed();
    bool Editable() const { return !FPicture.isNull(); }

    QString FFileName;
    QString FSaveFileName;
    QString FSaveError;
    bool FAllowEditing = false;
    bool FModified = false;
    bool FSavedAs = false;
    QImage FPicture;
    QImage FLoadedPicture;       // as loaded: an undo back to it leaves nothing to save
    std::deque<QImage> FHistory; // newest first
    int FUndoPosition = 0;
    TPictureArea FArea;
    bool FCropMode = false;
    int FGrip = DragGrip::None;
    std::optional<TRect> FMouseDownRect;
    std::optional<QImage> FSepiaBase;
    TIEFunctions FIE;
};

} // namespace vtl
