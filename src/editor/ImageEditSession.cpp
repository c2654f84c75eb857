/*
 * Fits a selection rectangle to a picture and an aspect ratio, and runs an editing session on one
 * picture held in memory. Editing commands normally store a snapshot, change FPicture and call
 * Changed, whose two flags later decide whether closing asks and whether SaveEdited writes. A drag
 * runs as MouseDown, SelectionChanging, then FitSelection(true), which passes the session's state
 * to FitSelectionToRatio. The sepia effect runs as BeginSepia, ApplySepia as often as wanted, then
 * CommitSepia or CancelSepia. Both ways of saving end in WritePicture, which reads the loaded file
 * again for its metadata.
 */
#include "editor/ImageEditSession.h"

#include "model/Globals.h"
#include "model/ProjectTypes.h"
#include "output/OutputFormats.h"
#include "platform/ImageIO.h"
#include "platform/ImageProc.h"
#include "utility/FileRoutine.h"
#include "utility/Rounding.h"
#include "utility/Routine.h"

#include <QFileInfo>
#include <algorithm>

namespace vtl {

namespace {

constexpr int SharpenIntensity = 5;
constexpr int SharpenRadius = 2;
constexpr int OutsideTolerance = 3;

int RoundInt(double value)
{
    return int(Round(value));
}

// Built from two corner points, so Right and Bottom count as pixels: 0 to 99 is 100 wide. An
// all-zero TRect therefore gives one pixel, not an empty rectangle.
QRect InclusiveRect(const TRect &r)
{
    return QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom));
}

} // namespace

// ---- Ratio fit ----

TRect FitSelectionToRatio(const TRatioFitInput &input)
{
    const int pw = input.Picture.width();
    const int ph = input.Picture.height();
    // Without a selection the fit works on the single pixel at (0, 0). The corners are then put in
    // order, so a rectangle drawn upwards or to the left fits like any other.
    TRect sel = input.Selection.value_or(TRect{});
    const int x1 = std::min(sel.Left, sel.Right);
    const int x2 = std::max(sel.Left, sel.Right);
    const int y1 = std::min(sel.Top, sel.Bottom);
    const int y2 = std::max(sel.Top, sel.Bottom);
    // A rectangle that starts before the top or left edge is shifted, not cut, because its size is
    // still taken from the unclamped corners: x from -10 to 50 becomes 0 to 60.
    int top = std::max(y1, 0);
    int left = std::max(x1, 0);
    // A rectangle that passes the right or bottom edge is cut there; one that reaches it stays whole, so
    // the whole picture can be chosen.
    int w = x2 - x1 + 1;
    if (w + left > pw)
        w = pw - left;
    int h = y2 - y1 + 1;
    if (h + top > ph)
        h = ph - top;
    int right = left + w - 1;
    int bottom = top + h - 1;
    TRect r{left, top, right, bottom};
    // The test for a ratio above 0 also protects the divisions by ratio below.
    if (input.Locked && input.Ratio > 0) {
        const double ratio = input.Ratio;
        const int cx = left + w / 2;
        const int cy = top + h / 2;
        // Width for the height, kept inside from the fixed left edge (grips 8, 3) or right edge (6, 0).
        auto widthFromLeft = [&] {
            // The lambdas change h or w of the enclosing function as well as returning a value, so
            // a case must call its lambda before it builds the rectangle. With a picture 400 wide,
            // left 100, h 300 and ratio 1.5, the width 450 does not fit: it becomes 300 and h
            // drops to 200.
            int wr = RoundInt(h * ratio);
            if (left + wr > pw) {
                wr = pw - left;
                h = RoundInt(wr / ratio);
            }
            return wr;
        };
        auto widthFromRight = [&] {
            int wr = RoundInt(h * ratio);
            if (right - wr < 0) {
                wr = right;
                h = RoundInt(right / ratio);
            }
            return wr;
        };
        auto centredLeft = [&](int &wr) {
            // The top and bottom grips set the height, and the width grows or shrinks evenly about
            // the old centre. For x from 100 to 199, h 100 and ratio 1.5, cx is 150 and the width
            // 150, so the result runs from 75 to 224.
            wr = RoundInt(h * ratio);
            int l = cx - wr / 2;
            if (wr > pw) {
                wr = pw;
                l = 0;
                h = RoundInt(pw / ratio);
            }
            if (l + wr > pw)
                l = pw - wr + 1;
            if (l < 0)
                l = 0;
            return l;
        };
        auto centredTop = [&](int &hr) {
            // The same idea for the left and right grips: the width decides the height, about cy.
            // When the height is more than the picture has, it is limited to ph and w is reduced
            // to match.
            hr = RoundInt(w / ratio);
            int t = cy - hr / 2;
            if (hr > ph) {
                hr = ph;
                t = 0;
                w = RoundInt(ph * ratio);
            }
            if (t + hr > ph)
                t = ph - hr + 1;
            if (t < 0)
                t = 0;
            return t;
        };
        // At the corners and at the top and bottom edges the height decides the width; at the left
        // and right edges the width decides the height.
        switch (input.Grip) {
        case DragGrip::BottomRight: {
            const int wr = widthFromLeft();
            r = {left, top, left + wr - 1, top + h - 1};
            break;
        }
        case DragGrip::BottomLeft: {
            const int wr = widthFromRight();
            r = {right - wr + 1, top, right, top + h - 1};
            break;
        }
        case DragGrip::TopRight: {
            const int wr = widthFromLeft();
            r = {left, bottom - h + 1, left + wr - 1, bottom};
            break;
        }
        case DragGrip::Bottom: {
            int wr = 0;
            const int l = centredLeft(wr);
            r = {l, top, l + wr - 1, top + h - 1};
            break;
        }
        case DragGrip::Top: {
            int wr = 0;
            const int l = centredLeft(wr);
            r = {l, bottom - h + 1, l + wr - 1, bottom};
            break;
        }
        case DragGrip::Right: {
            int hr = 0;
            const int t = centredTop(hr);
            r = {left, t, left + w - 1, t + hr - 1};
            break;
        }
        case DragGrip::Left: {
            int hr = 0;
            const int t = centredTop(hr);
            r = {right - w + 1, t, right, t + hr - 1};
            break;
        }
        default: { // none, the top-left corner or a new rectangle: the bottom-right corner stays
            const int wr = widthFromRight();
            r = {right - wr + 1, bottom - h + 1, right, bottom};
            break;
        }
        }
    }
    // Moved back into the picture.
    if (r.Right >= pw) {
        // The span is read from the old Right, so Left has to be set before Right is overwritten.
        // The blocks below depend on their order in the same way.
        r.Left = pw - (r.Right - r.Left);
        r.Right = pw - 1;
    }
    if (r.Left < 0) {
        r.Right = (r.Right - r.Left) - 1;
        r.Left = 0;
    }
    if (r.Bottom >= ph) {
        r.Top = ph - (r.Bottom - r.Top);
        r.Bottom = ph - 1;
    }
    if (r.Top < 0) {
        r.Bottom = (r.Bottom - r.Top) - 1;
        r.Top = 0;
    }
    // A result still more than OutsideTolerance pixels beyond an edge is given up for the
    // rectangle held at mouse-down. Without one, the result is returned as it stands.
    const bool outside = r.Left < -OutsideTolerance || r.Top < -OutsideTolerance ||
                         r.Right > pw - 1 + OutsideTolerance || r.Bottom > ph - 1 + OutsideTolerance;
    if (outside && input.MouseDownRect)
        r = *input.MouseDownRect;
    return r;
}

// A grip is recognised by the edges that differ. Corners are tested before single edges, since a
// corner drag moves two: from (10, 10, 50, 50) to (10, 10, 80, 90) right and bottom differ, which
// gives BottomRight. Four changed edges mean a new or moved rectangle, not a grip.
int DeriveDragGrip(const TRect &s, const TRect &m)
{
    const bool top = s.Top != m.Top;
    const bool left = s.Left != m.Left;
    const bool right = s.Right != m.Right;
    const bool bottom = s.Bottom != m.Bottom;
    if (top && left && right && bottom)
        return DragGrip::None;
    if (top && left)
        return DragGrip::TopLeft;
    if (top && right)
        return DragGrip::TopRight;
    if (top)
        return DragGrip::Top;
    if (bottom && left)
        return DragGrip::BottomLeft;
    if (bottom && right)
        return DragGrip::BottomRight;
    if (bottom)
        return DragGrip::Bottom;
    if (left)
        return DragGrip::Left;
    if (right)
        return DragGrip::Right;
    return DragGrip::None;
}

float CropRatioOfFormat(TOutputFormat format)
{
    // A ratio of 0 makes FitSelectionToRatio leave the shape free.
    if (format == TOutputFormat::None)
        return 0;
    return GetOutputFormatAspectRatio(format, BurnDefaultsArePAL());
}

QString CropRatioLabel(TOutputFormat format)
{
    const QString name = GetOutputFormatName(format, QStringLiteral("None"));
    return QStringLiteral("Crop for: ") + (name.isEmpty() ? QStringLiteral("None") : name);
}

// ---- Session ----

TImageEditSession::TImageEditSession(const QString &fileName, bool allowEditing, TQuestionHost &questions)
    : FFileName(fileName)
    , FAllowEditing(allowEditing)
{
    // Only the address is handed over, so questions must stay alive as long as the image routines
    // may ask something.
    FIE.Questions = &questions;
}

bool TImageEditSession::Load(QString &error)
{
    QImage picture;
    if (!FIE.LoadBitmap(picture, FFileName, false, true, 0, 0) || picture.isNull()) {
        error = QStringLiteral("An error was encountered loading the file, %1.")
                    .arg(QFileInfo(FFileName).fileName());
        return false;
    }
    SetPicture(picture);
    return true;
}

void TImageEditSession::SetPicture(const QImage &picture)
{
    // The loaded picture is kept after the conversion, so that Undo compares two pictures that
    // went through the same step. QImage shares its pixels until one copy is changed, which keeps
    // this copy and the snapshots cheap. History, selection and the modified flag are not reset
    // here.
    FPicture = ConvertTo24Bit(picture);
    FLoadedPicture = FPicture;
}

// Must run before FPicture is changed. The newest snapshot is at index 0 and the oldest falls off
// the back beyond UndoLimit. FUndoPosition is left alone; SaveUndoStep sets it to 0.
void TImageEditSession::ProcessorSnapshot()
{
    FHistory.push_front(FPicture);
    while (int(FHistory.size()) > UndoLimit)
        FHistory.pop_back();
}

void TImageEditSession::SaveUndoStep()
{
    ProcessorSnapshot();
    FUndoPosition = 0;
}

bool TImageEditSession::CanUndo() const
{
    return FUndoPosition < int(FHistory.size());
}

void TImageEditSession::Undo()
{
    if (!CanUndo())
        return;
    // Snapshots stay in the history and only the position moves. With B newer than A, the first
    // undo shows B, the second A, and then the position equals the size and CanUndo is false. The
    // picture being left is not stored, so there is no redo.
    FPicture = FHistory[size_t(FUndoPosition)];
    ++FUndoPosition;
    // The snapshot may have another size or orientation, where the old selection would mark the
    // wrong pixels.
    ClearSelection();
    // Every change taken back: closing has nothing to ask or write.
    if (FPicture == FLoadedPicture)
        FModified = false;
}

void TImageEditSession::Changed()
{
    // A file written earlier by SaveAs no longer holds the current picture, so clearing FSavedAs
    // makes AskSaveOnClose and SaveEdited treat it as unsaved again.
    FModified = true;
    FSavedAs = false;
}

TRect TImageEditSession::Selection() const
{
    if (FArea.IsEmpty())
        return {};
    // For a polygon or oval this is the box around it. QRect's right() and bottom() are the last
    // pixels inside, which matches the inclusive TRect.
    const QRect &b = FArea.Bounds;
    return {b.left(), b.top(), b.right(), b.bottom()};
}

void TImageEditSession::SetSelection(const TRect &rect)
{
    FArea = TPictureArea::Rectangle(InclusiveRect(rect));
}

TRect TImageEditSession::CropEdges() const
{
    if (!HasSelection())
        return {};
    const TRect s = Selection();
    return {s.Left, s.Top, s.Right + 1, s.Bottom + 1};
}

void TImageEditSession::SetCropEdges(const TRect &edges)
{
    // The reverse of CropEdges: edges 100 to 300 select pixels 100 to 299. All-zero edges, which
    // CropEdges returns without a selection, become a rectangle of width and height 0.
    SetSelection({edges.Left, edges.Top, edges.Right - 1, edges.Bottom - 1});
}

void TImageEditSession::SetArea(const TPictureArea &area)
{
    FArea = area;
}

void TImageEditSession::ClearSelection()
{
    FArea = {};
}

void TImageEditSession::SetCropMode(bool on)
{
    FCropMode = on;
    if (!FCropMode)
        return;
    if (!HasSelection()) {
        const int w = FPicture.width();
        const int h = FPicture.height();
        SetCropEdges({PercentOf(w, 5), PercentOf(h, 5), PercentOf(w, 95), PercentOf(h, 95)});
    }
    // A grip left from an earlier drag must not steer this fit; with None the bottom-right corner
    // stays in place.
    FGrip = DragGrip::None;
    (void)FitSelection(true);
}

void TImageEditSession::MouseDown()
{
    // With nothing selected an all-zero rectangle is stored instead of no value, because
    // SelectionChanging ignores changes until a mouse-down rectangle exists.
    FMouseDownRect = HasSelection() ? std::optional<TRect>(Selection()) : std::optional<TRect>(TRect{});
    FGrip = DragGrip::Pressed;
}

void TImageEditSession::SelectionChanging()
{
    if (!HasSelection() || !FMouseDownRect)
        return;
    FGrip = DeriveDragGrip(Selection(), *FMouseDownRect);
}

TRect TImageEditSession::FitSelection(bool apply)
{
    TRatioFitInput input;
    if (HasSelection())
        input.Selection = Selection();
    input.Picture = FPicture.size();
    input.Ratio = CropRatioOfFormat(AppSettings().OptimizeOutputForFormat);
    input.Locked = FCropMode && AppSettings().OptimizeOutputForFormat != TOutputFormat::None;
    input.Grip = FGrip;
    input.MouseDownRect = FMouseDownRect;
    const TRect fitted = FitSelectionToRatio(input);
    // SetSelection would replace a masked area by a plain rectangle, so masked areas are left
    // alone. The size tests reject a selection lying wholly outside: one starting at x 500 in a
    // picture 400 wide comes back with Right 399, left of its Left.
    if (apply && FArea.Mask.isNull() && fitted.Right >= fitted.Left && fitted.Bottom >= fitted.Top)
        SetSelection(fitted);
    // Ends the drag even when the fit was not taken; SelectionChanging then does nothing until the
    // next MouseDown.
    if (apply)
        FMouseDownRect.reset();
    return fitted;
}

bool TImageEditSession::CoversWholePicture(const TRect &b) const
{
    return b.Top == 0 && b.Left == 0 && b.Right == FPicture.width() && b.Bottom == FPicture.height();
}

bool TImageEditSession::RotateLeft()
{
    if (!Editable())
        return false;
    ProcessorSnapshot();
    FPicture = RotateImage(FPicture, 90, false, Qt::black);
    // The selection's coordinates belong to the picture before the turn.
    ClearSelection();
    Changed();
    return true;
}

bool TImageEditSession::RotateRight()
{
    if (!Editable())
        return false;
    ProcessorSnapshot();
    FPicture = RotateImage(FPicture, 270, false, Qt::black);
    ClearSelection();
    Changed();
    return true;
}

bool TImageEditSession::Transform(const TImageTransform &transform)
{
    if (!Editable())
        return false;
    // C++ keeps the sign in a remainder, hence the second step: -90 becomes 270 and 720 becomes 0.
    // The value serves only the test below; TransformBitmap gets the angle as it came.
    const int angle = ((transform.Angle % 360) + 360) % 360;
    if (transform.Rotate && angle == 0 && !transform.FlipHorizontal && !transform.FlipVertical)
        return false;
    // The work is done on a copy and the snapshot follows only on success, so a failed transform
    // leaves picture and history untouched.
    QImage turned = FPicture;
    TImageTransform t = transform;
    t.HighQuality = true;
    if (!FIE.TransformBitmap(turned, t) || turned.isNull())
        return false;
    ProcessorSnapshot();
    FPicture = ConvertTo24Bit(turned);
    ClearSelection();
    Changed();
    return true;
}

bool TImageEditSession::Grey()
{
    if (!Editable())
        return false;
    // Both calls store the same picture, so this command takes two of the UndoLimit places.
    SaveUndoStep();
    ProcessorSnapshot();
    ConvertToGrey(FPicture, FArea);
    Changed();
    return true;
}

bool TImageEditSession::Adjust(const TColorAdjustment &adjustment)
{
    // The snapshot is recorded before the dialog opens (SaveUndoStep); confirming adds the
    // processor's own.
    if (!Editable() || adjustment.IsIdentity())
        return false;
    ProcessorSnapshot();
    const QSize before = FPicture.size();
    AdjustPicture(FPicture, adjustment, FArea);
    if (FPicture.size() != before) // a soft shadow grows the picture: the selection no longer fits it
        ClearSelection();
    Changed();
    return true;
}

bool TImageEditSession::AutoFix()
{
    if (!Editable())
        return false;
    SaveUndoStep();
    ProcessorSnapshot();
    AutoFixColors(FPicture, FArea);
    Changed();
    return true;
}

bool TImageEditSession::Sharpen()
{
    if (!Editable())
        return false;
    SaveUndoStep();
    SharpenPicture(FPicture, SharpenIntensity, SharpenRadius, FArea);
    Changed();
    return true;
}

bool TImageEditSession::RedEye()
{
    if (!Editable() || !HasSelection())
        return false;
    SaveUndoStep();
    RemoveRedEye(FPicture, FArea);
    Changed();
    return true;
}

bool TImageEditSession::CropToSelection(bool snapshot)
{
    if (!Editable() || !HasSelection())
        return false;
    // The selection may reach past the picture, and QImage::copy would fill the part outside with
    // blank pixels. An oval or polygon is cut to its box, not to its shape.
    const QRect bounds = FArea.Bounds.intersected(FPicture.rect());
    if (bounds.isEmpty())
        return false;
    if (snapshot)
        SaveUndoStep();
    FPicture = FPicture.copy(bounds);
    ClearSelection();
    Changed();
    return true;
}

bool TImageEditSession::ApplyBorder(const std::function<void(QImage &)> &draw)
{
    if (!Editable() || !draw)
        return false;
    SaveUndoStep();
    draw(FPicture);
    // The callback may leave the image in another format; this returns it to the one SetPicture
    // establishes.
    FPicture = ConvertTo24Bit(FPicture);
    Changed();
    return true;
}

void TImageEditSession::BeginSepia()
{
    // The base picture is not taken here but by the first ApplySepia, so opening and closing the
    // effect without applying it costs no undo step.
    FSepiaBase.reset();
}

void TImageEditSession::ApplySepia(int colour, int intensity)
{
    if (!Editable())
        return;
    // Only the first application stores the base and an undo step, so trying many settings does
    // not push older steps out of the history. Changed is left to CommitSepia, so a preview does
    // not count as a modification.
    if (!FSepiaBase) {
        FSepiaBase = FPicture;
        SaveUndoStep();
    }
    // Each application starts again from the picture before the effect.
    FPicture = *FSepiaBase;
    ConvertToGrey(FPicture, FArea);
    ColorizePicture(FPicture, 2 * colour, intensity, FArea);
}

void TImageEditSession::CommitSepia()
{
    if (FSepiaBase)
        Changed();
    FSepiaBase.reset();
}

void TImageEditSession::CancelSepia()
{
    if (FSepiaBase) {
        // The modified flag needs no repair, since ApplySepia never set it.
        FPicture = *FSepiaBase;
        // The undo step taken for the effect goes too: there is nothing to take back.
        if (!FHistory.empty() && FUndoPosition == 0)
            FHistory.pop_front();
    }
    FSepiaBase.reset();
}

bool TImageEditSession::AskSaveOnClose() const
{
    // Asked in view-only mode too, though nothing is written there whatever the answer.
    return FModified && !FSavedAs;
}

bool TImageEditSession::SaveAs(const QString &file, int quality)
{
    if (!FAllowEditing || FPicture.isNull() || file.isEmpty())
        return false;
    if (!WritePicture(file, quality))
        return false;
    // Set only after a successful write, so a failed Save As still counts as unsaved. FModified
    // stays true; FSavedAs is what keeps SaveEdited from writing again.
    FSaveFileName = file;
    FSavedAs = true;
    return true;
}

QString TImageEditSession::SaveTarget(const TImageSaveChoice &choice) const
{
    QString target = choice.FileName;
    if (!FSaveFileName.isEmpty() && choice.SaveToCopy)
        target = FSaveFileName;
    else if (!choice.CopyFileName.isEmpty() && choice.SaveToCopy)
        target = choice.CopyFileName;
    // The test also covers a name chosen in Save As. completeBaseName drops only the last
    // extension, so with a listed extension "a.b.ext" becomes "a.b.jpeg".
    if (FileMatchesExtList(target, GetReadOnlyImageExtensions())) {
        const QFileInfo info(target);
        target = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".jpeg");
    }
    return target;
}

bool TImageEditSession::SaveEdited(const TImageSaveChoice &choice, int quality, QString &fileName)
{
    // False here means there was nothing to write, and SaveError is not updated; false further
    // down means the write failed. fileName changes only on success.
    if (!FAllowEditing || !FModified || FSavedAs)
        return false;
    const QString target = SaveTarget(choice);
    if (!WritePicture(target, quality))
        return false;
    fileName = target;
    return true;
}

bool TImageEditSession::WritePicture(const QString &file, int quality)
{
    // Read before writing: the target may be the original itself.
    const TResult<QByteArray> original = ReadFileBytes(FFileName);
    QImage picture = FPicture;
    QByteArray data;
    // Cleared first, so that after a successful write no older reason remains.
    FSaveError.clear();
    if (!FIE.EncodeBitmap(picture, file, {.Quality = quality, .ResetOrientation = true}, data)) {
        FSaveError = QStringLiteral("cannot encode the picture for %1").arg(file);
        return false;
    }
    // Metadata that cannot follow costs only the date and caption texts.
    QString error;
    // When the original could not be read, the picture is still written, without its metadata and
    // without a warning.
    if (original && !CarryPictureMetadata(original.Value(), data, picture.size(), error))
        qWarning("Metadata not carried to %s: %s", qUtf8Printable(file), qUtf8Printable(error));
    // One replacement of the file: the picture and its metadata whole, or the old file as it was.
    FIE.CheckReadOnlyFile(file);
    if (!WriteFileAtomic(file, data, error)) {
        FSaveError = error;
        return false;
    }
    return true;
}

} // namespace vtl
