/*
 * Prepares a frame for the properties dialog, holds the rules that turn stored values into what
 * the controls show and back, and writes the edited values to the selected frames. LoadFrame
 * gathers what the dialog needs into FFrame; SaveSettings, StepToFrame and RevealAllowed work from
 * that copy, so LoadFrame must run before them and again after a step. The free functions keep no
 * state and come partly in pairs, one for each direction: caption box, word transition text and
 * picture area. Areas are stored in thousandths of the picture and drawn in view pixels. The first
 * save takes the undo snapshot that later saves rely on.
 */
#include "editor/FramePropertiesEdit.h"

#include "editor/FrameCaptions.h"
#include "editor/FrameCommands.h"
#include "editor/MainSession.h"
#include "editor/ProjectFiles.h"
#include "editor/SlideshowDetails.h"
#include "editor/StartTimes.h"
#include "pages/PageServices.h"
#include "render/MotionEffects.h"
#include "utility/Rounding.h"
#include "utility/StoredCodes.h"
#include "utility/ThumbnailLayout.h"

#include <QFileInfo>
#include <algorithm>

namespace vtl {

// The kind of frame wins over the project's caption type: a title page stays TitlePage even when
// captions are set to None.
TCaptionMode CaptionModeOf(TFrameKind frameKind, TCaptionType captionType)
{
    if (frameKind == TFrameKind::TitlePage)
        return TCaptionMode::TitlePage;
    if (frameKind == TFrameKind::PhotoPage)
        return TCaptionMode::PhotoText;
    if (captionType == TCaptionType::Own)
        return TCaptionMode::Own;
    if (captionType == TCaptionType::None)
        return TCaptionMode::NoText;
    return TCaptionMode::Automatic;
}

// The reverse of CaptionBoxText. An enabled box is the user's own caption even if its words match
// one of the fixed texts; those are compared only when the box is disabled, and other text there
// means an automatic caption.
TCaptionMode CaptionModeFromBox(bool enabled, const QString &text)
{
    if (enabled)
        return TCaptionMode::Own;
    if (text.compare(NoTextSpecified, Qt::CaseInsensitive) == 0)
        return TCaptionMode::NoText;
    if (text.compare(TextAddedToImage, Qt::CaseInsensitive) == 0)
        return TCaptionMode::PhotoText;
    if (text.compare(TitlePageText, Qt::CaseInsensitive) == 0)
        return TCaptionMode::TitlePage;
    return TCaptionMode::Automatic;
}

// The caption passed in is used for Own and Automatic; the other three modes ignore it and show
// their fixed text.
QString CaptionBoxText(TCaptionMode mode, const QString &caption)
{
    switch (mode) {
    case TCaptionMode::NoText:
        return NoTextSpecified;
    case TCaptionMode::PhotoText:
        return TextAddedToImage;
    case TCaptionMode::TitlePage:
        return TitlePageText;
    case TCaptionMode::Own:
    case TCaptionMode::Automatic:
        break;
    }
    return caption;
}

QString CaptionButtonText(TCaptionMode mode)
{
    switch (mode) {
    case TCaptionMode::NoText:
        return QStringLiteral("Add Text...");
    case TCaptionMode::PhotoText:
    case TCaptionMode::TitlePage:
        return QStringLiteral("Edit Text...");
    case TCaptionMode::Own:
    case TCaptionMode::Automatic:
        break;
    }
    return QStringLiteral("Customize...");
}

// An opening quote is the mark for whole words: "Fade" in quotes shows Fade with WholeWord set. A
// missing closing quote is accepted, and a quote at the end alone changes nothing. An empty stored
// text falls back to the project's, whose quotes are read the same way.
TWordTransitionShown ShowWordTransitionText(const QString &stored, const QString &projectText)
{
    TWordTransitionShown shown;
    QString text = stored.isEmpty() ? projectText : stored;
    if (text.startsWith(u'"')) {
        text.remove(0, 1);
        if (text.endsWith(u'"'))
            text.chop(1);
        shown.WholeWord = true;
    }
    shown.Text = text;
    return shown;
}

// Puts back the quotes that ShowWordTransitionText removed. A disabled or empty field gives empty
// text, which SaveSettings replaces with the project's text.
QString ReturnWordTransitionText(const QString &text, bool enabled, bool wholeWord)
{
    if (!enabled || text.isEmpty())
        return {};
    return wholeWord ? u'"' + text + u'"' : text;
}

// The flags build on one another: -2 or the first frame clears Specific, and -1 leaves Specific
// set but clears Timed. A later frame with id 5 and no time set gets the time edit without its
// labels. The first frame keeps just the duration label.
TTransitionControls GetTransitionControls(bool firstFrame, int transitionId, bool timeSet, int engineType)
{
    TTransitionControls c;
    c.FirstFrame = firstFrame;
    c.Specific = !firstFrame && transitionId != -2;
    c.Timed = c.Specific && transitionId != -1;
    c.DurationLabel = c.Timed || firstFrame;
    c.TimeEdit = c.Timed;
    c.TimeLabels = c.Timed && timeSet;
    const int type = c.Specific ? engineType : 0;
    c.WordText = c.Specific && TMainSession::IsWordTransition(type);
    c.Alternative = c.Specific && TMainSession::TransitionHasAlternative(type);
    c.Advanced = c.WordText || c.Alternative;
    return c;
}

// Names the properties to be written, so that with several frames selected the untouched ones stay
// as they are. The caption counts in Own mode alone, because in the other modes the box holds
// fixed or generated text that must not be stored as a caption.
TFramePropertyMasks FramePropertiesMask(const TFramePropertiesChanges &changes, TCaptionMode mode,
                                        bool removeBordersEnabled)
{
    TFramePropertyMasks mask;
    if (changes.Caption && mode == TCaptionMode::Own)
        mask |= fpmCaption;
    if (changes.DisplayTime)
        mask |= fpmDisplayTime;
    // The rectangles and the stationary share belong to the effect, so they are written together
    // with it.
    if (changes.Motion)
        mask |= fpmMotionEffect | fpmEffectRects | fpmEffectStationary;
    if (changes.Transition)
        mask |= fpmTransitionEffect | fpmTransitionTime | fpmTransitionAlt;
    // Has no change flag of its own: the display rectangle is written on each save for which
    // border removal is enabled.
    if (removeBordersEnabled)
        mask |= fpmDisplayRect;
    if (changes.Chapter)
        mask |= fpmChapter;
    return mask;
}

// ---- Picture areas ----

namespace {

// Keeps [low, high) of length e inside [0, size): centred when it sticks out on both sides.
void ClampSpan(int &low, int &high, int size)
{
    // With size 100, -10..30 moves to 0..40 and 80..120 to 60..100, both keeping their length. A
    // span longer than the picture that sticks out on one side is cut: -50..90 becomes 0..100. One
    // that sticks out on both sides keeps its length: -20..140 becomes -30..130, still outside.
    const int e = high - low;
    if (low < 0 && high > size) {
        low = static_cast<int>(Round((size - e) / 2.0));
        high = low + e;
    } else if (low < 0) {
        low = 0;
        high = std::min(e, size);
    } else if (high > size) {
        low = size - std::min(e, size);
        high = size;
    }
}

} // namespace

// Takes the padding off first, so that the picture's corner is 0,0 before the spans are clamped.
// An empty selection stays empty.
TRect SelectionToPerMille(const TRect &selection, const TAreaGeometry &geometry)
{
    if (IsPanZoomRectEmpty(selection))
        return {};
    const int w = geometry.Picture.width();
    const int h = geometry.Picture.height();
    TRect r = MakeRect(selection.Left - geometry.Padding.x(), selection.Top - geometry.Padding.y(),
                       selection.Right - geometry.Padding.x(), selection.Bottom - geometry.Padding.y());
    if (w > 1)
        ClampSpan(r.Left, r.Right, w);
    if (h > 1)
        ClampSpan(r.Top, r.Bottom, h);
    // Done after clamping, so the area fitted to the view's proportions starts from one already
    // moved into the picture. A view without a size leaves the clamped area as it is.
    if (geometry.ViewClient.width() > 0 && geometry.ViewClient.height() > 0) {
        TRect fitted;
        GetAlignedFitRect(r, geometry.ViewClient.width(), geometry.ViewClient.height(), 1, 1, fitted);
        r = fitted;
    }
    // Thousandths of a picture without width or height have no meaning, so the area is given as
    // empty.
    if (w <= 0 || h <= 0)
        return {};
    TRect perMille = RectToPerMille(geometry.Picture, r);
    // A wider than the picture selection, centred, still reaches outside: keep thousandths in range.
    perMille.Left = std::clamp(perMille.Left, 0, 1000);
    perMille.Top = std::clamp(perMille.Top, 0, 1000);
    perMille.Right = std::clamp(perMille.Right, 0, 1000);
    perMille.Bottom = std::clamp(perMille.Bottom, 0, 1000);
    return perMille;
}

// Adds the padding that SelectionToPerMille took off. Rounding and clamping on the way there mean
// that a selection converted and brought back may differ from the one drawn.
TRect PerMilleToSelection(const TRect &perMille, const TAreaGeometry &geometry)
{
    if (IsPanZoomRectEmpty(perMille))
        return {};
    const TRect r = PerMilleToRect(geometry.Picture, perMille);
    return MakeRect(r.Left + geometry.Padding.x(), r.Top + geometry.Padding.y(),
                    r.Right + geometry.Padding.x(), r.Bottom + geometry.Padding.y());
}

// One side falling short is enough. With factor 2 and an output of 800 x 600, a selection of 400 x
// 300 just passes, while 399 x 300 gives 798 and is too small. An empty selection is not reported.
bool SelectionTooSmall(const TRect &selection, double factor, QSize outputSize)
{
    if (IsPanZoomRectEmpty(selection))
        return false;
    return !(factor * selection.Width() >= outputSize.width() &&
             factor * selection.Height() >= outputSize.height());
}

// ---- TFramePropertiesEdit ----

TFramePropertiesEdit::TFramePropertiesEdit(TMainSession &session, TFrameCommands &commands)
    : FSession(session)
    , FCommands(commands)
{}

const TVtlProject &TFramePropertiesEdit::Project() const
{
    return FSession.Project();
}

namespace {

// The picture a frame shows in the dialog: a page's preview picture when there is one, else its photo.
QString FramePictureFile(const QString &file)
{
    if (!HasTitlePageExt(file))
        return file;
    const QString preview = GetPagePreviewFileName(file);
    if (QFileInfo::exists(preview))
        return preview;
    return GetPageSourceFile(file, false);
}

} // namespace

// Reads the frame at the list's current index. The reference returned is to FFrame, so the next
// call overwrites what an earlier caller still holds.
const TLoadedFrame &TFramePropertiesEdit::LoadFrame()
{
    TLoadedFrame f;
    TThumbnailItemList &list = FSession.FrameList();
    f.Index = list.ItemIndex();
    const int count = FSession.GetFrameCount();
    f.AutoCropPercent = FSession.Project().AutoCropPercent;
    f.PriorEnabled = f.Index > 0;
    f.NextEnabled = f.Index < count - 1;
    f.SelectedCount = list.SelectedCount();
    f.SeveralSelected = f.SelectedCount > 1;
    // With no current frame the file name stays empty, and the lookups below run with that empty
    // name.
    if (f.Index >= 0 && f.Index < count)
        f.File = FSession.GetFrameFilename(f.Index);
    f.Record = FSession.FrameRecords().GetFileRecord(FSession.GetFrameKeyFor(f.Index, f.File));
    // The record is found by key, so its file name is set to the one the frame list gives.
    f.Record.FileName = f.File;
    if (f.SeveralSelected) {
        f.Header = QStringLiteral("%1 Selected Files").arg(f.SelectedCount);
        f.HeaderHint = f.Header;
    } else {
        f.Header = QStringLiteral("Frame %1: %2").arg(f.Index + 1).arg(QFileInfo(f.File).fileName());
        f.HeaderHint = QStringLiteral("Frame %1: %2").arg(f.Index + 1).arg(f.File);
    }
    if (f.Index >= 0)
        f.StartTime = FormatMinSec(static_cast<int>(
            Round(FSession.StartTimes().GetFrameStartTime(f.Index, TStartTimeKind::FullyShown, true))));
    f.Chapter = FCommands.IsChapter(f.File);
    const TFrameKind kind = GetFrameFileType(f.File, true);
    f.TitlePage = kind == TFrameKind::TitlePage;
    f.CaptionMode = CaptionModeOf(kind, FSession.Project().FrameCaptions.GetCaptionType());
    // Own shows the stored caption, Automatic the one worked out for this frame, and the remaining
    // modes their fixed text.
    f.CaptionText = f.CaptionMode == TCaptionMode::Own         ? f.Record.Caption
                    : f.CaptionMode == TCaptionMode::Automatic ? GetFrameCaption(FSession, f.Index, f.File)
                                                               : CaptionBoxText(f.CaptionMode, QString());
    // The first frame has no previous picture, and a video or a missing file is left out as well,
    // so PreviousPicture may be empty.
    if (f.Index > 0) {
        const QString previous = FramePictureFile(FSession.GetFrameFilename(f.Index - 1));
        if (!IsSupportedVideoFile(previous) && QFileInfo::exists(previous))
            f.PreviousPicture = previous;
    }
    f.Picture = FramePictureFile(f.File);
    // Also decides in SaveSettings whether the display rectangle is written, which keeps one
    // frame's crop from spreading over a selection of several.
    f.RemoveBordersEnabled = !f.SeveralSelected && !f.TitlePage;
    f.FirstFrame = !f.SeveralSelected && f.Index == 0;
    f.WordTransition =
        ShowWordTransitionText(f.Record.WordTransitionText, FSession.Project().WordTransitionText);
    FFrame = f;
    return FFrame;
}

// Relies on FFrame from the last LoadFrame for the border flag. ApplyFrameProperties gets an empty
// undo description, as the snapshot for the whole edit is taken here.
void TFramePropertiesEdit::SaveSettings(const TFramePropertiesValues &values,
                                        const TFramePropertiesChanges &changes, TCaptionMode mode)
{
    const TFramePropertyMasks mask = FramePropertiesMask(changes, mode, FFrame.RemoveBordersEnabled);
    // The snapshot comes first, so that undo restores the crop percentage together with the frames.
    if (!FUndoTaken) {
        FSession.Files().SaveUndo(SetFramePropertiesUndo);
        // Later saves through this object skip the snapshot, so a single undo goes back to the
        // state before the first of them.
        FUndoTaken = true;
    }
    // The crop percentage belongs to the project, not to a frame, so it is written whatever the
    // mask holds, and the project is marked as changed only when the value differs.
    if (FSession.Project().AutoCropPercent != values.AutoCropPercent) {
        FSession.Project().AutoCropPercent = values.AutoCropPercent;
        FSession.Files().SetProjectHasChanged(false);
    }
    // A copy, because the empty word text is filled in from the project before it is applied.
    TFrameProperties properties = values.Properties;
    if (properties.WordTransitionText.isEmpty())
        properties.WordTransitionText = FSession.Project().WordTransitionText;
    (void)ApplyFrameProperties(FSession, ApplyToSelectedQuestion, mask, QString(), properties);
}

// The search starts from the loaded frame, and a result below 0 leaves everything as it was. After
// Moved, FFrame still describes the old frame until LoadFrame runs again, so pending values have
// to be saved before the step.
TFrameStep TFramePropertiesEdit::StepToFrame(bool backwards)
{
    const int next = FCommands.FindNextImageFrame(FFrame.Index, backwards, FWizardMode);
    if (next < 0)
        return TFrameStep::NoneLeft;
    (void)FSession.GoToFrame(next);
    FSession.View().RepaintThumbGrid();
    FSession.View().ShowCurrentFrame(true, false);
    return TFrameStep::Moved;
}

bool TFramePropertiesEdit::RevealAllowed() const
{
    return IsTitlePageFile(FFrame.File);
}

} // namespace vtl
