// The frame properties dialog without its window: what a frame's load shows (header, caption mode,
// times, chapter, transition), the rules of the transition controls and of the word-transition text,
// the picture areas between selections and thousandths, saving one frame (or the selection) under one
// undo step per showing, and moving to the prior or next image frame (also as the remove-borders
// wizard).
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <cstdint>

#include "editor/FrameEditing.h"
#include "model/ProjectTypes.h"

namespace vtl {

class TFrameCommands;
class TMainSession;

inline const QString FramePropertiesCaption = QStringLiteral("Frame Properties");
inline const QString RemoveBordersWizardCaption = QStringLiteral("Remove Borders Wizard");
inline const QString SetFramePropertiesUndo = QStringLiteral("Set Frame Properties");
inline const QString ApplyToSelectedQuestion = QStringLiteral(
    "You have %d images selected.  Do you want to apply these changes to all the selected images?");
inline const QString NoPriorImagesText = QStringLiteral("There are no prior images.");
inline const QString NoMoreImagesText = QStringLiteral("There are no more images.");
inline const QString InvalidTransitionText =
    QStringLiteral("You have not selected a valid transition effect.");
inline const QString RevealOnPhotoText = QStringLiteral(
    "You have selected the Reveal Effect for this frame.  To use the reveal effect with a photo "
    "you must add text to it using Frame > Add Text or Clip Art.");
inline const QString RevealRefusedText =
    QStringLiteral("You cannot use a Reveal Effect for this photo because it does not have text or other "
                   "objects (To do so, return to the main window and select Frame > Add Text or Clip Art).");
inline const QString CustomOnSelectionText =
    QStringLiteral("You cannot specify a custom Pan Zoom effect when multiple files are selected.");
inline const QString DisplayErrorText =
    QStringLiteral("An error was encountered displaying your image properties.");
inline const QString FadeInNoteText =
    QStringLiteral("Note: You can specify the settings for your Fade In transition by selecting Edit > "
                   "Slideshow Properties, \"Transitions\" tab");
inline const QString TransitionDurationText = QStringLiteral("Display transition for:");
inline const QString QualityWarningText =
    QStringLiteral("Quality warning!  Your selection is smaller than %1 dimensions");

// "Zoom in to Center", whose end area is proposed for a drawn area.
constexpr int ProposedAreaEffect = 20;

// How the caption box works for a frame.
enum class TCaptionMode : std::uint8_t
{
    Own = 0,       // a photo with captions of each frame's own: editable
    NoText = 1,    // captions off
    Automatic = 2, // an automatic caption
    PhotoText = 3, // a photo page with text
    TitlePage = 4, // a title page
};

inline const QString NoTextSpecified = QStringLiteral("NO TEXT SPECIFIED");
inline const QString TextAddedToImage = QStringLiteral("TEXT ADDED TO IMAGE");
inline const QString TitlePageText = QStringLiteral("TITLE PAGE TEXT");

// The mode of a frame file (its kind with the page's source checked) under the project's caption type.
[[nodiscard]] TCaptionMode CaptionModeOf(TFrameKind frameKind, TCaptionType captionType);
// The mode read back from the caption box.
[[nodiscard]] TCaptionMode CaptionModeFromBox(bool enabled, const QString &text);
// What the box shows for a mode (the frame's own or automatic caption for modes 0 and 2).
[[nodiscard]] QString CaptionBoxText(TCaptionMode mode, const QString &caption);
// The caption of the edit button for a mode.
[[nodiscard]] QString CaptionButtonText(TCaptionMode mode);

// The word-transition text as the dialog shows it: empty takes the project's text; a leading double
// quote (and a trailing one) is dropped and means "Whole word".
struct TWordTransitionShown
{
    QString Text;
    bool WholeWord = false;
};
[[nodiscard]] TWordTransitionShown ShowWordTransitionText(const QString &stored, const QString &projectText);
// What the dialog returns: empty while the box is disabled or empty, else the text, quoted for "Whole
// word".
[[nodiscard]] QString ReturnWordTransitionText(const QString &text, bool enabled, bool wholeWord);

// The state of the transition page's controls.
struct TTransitionControls
{
    bool FirstFrame = false;
    bool Specific = false; // a transition of its own or the project default
    bool Timed = false;    // a transition of its own: its time can be set
    bool WordText = false; // the word-transition text and display
    bool Alternative = false;
    bool Advanced = false; // the advanced group
    bool DurationLabel = false;
    bool TimeEdit = false;
    bool TimeLabels = false; // "Seconds" and "Use Default"
};
// transitionId: the combo's id; timeSet: the time edit holds a time (not "Default"); engineType: the
// engine type of the id (0 when none).
[[nodiscard]] TTransitionControls GetTransitionControls(bool firstFrame, int transitionId, bool timeSet,
                                                        int engineType);

// The user's edits since the frame was loaded.
struct TFramePropertiesChanges
{
    bool DisplayTime = false;
    bool Motion = false;
    bool Transition = false;
    bool Caption = false;
    bool Chapter = false;
};
// The mask of what a save writes.
[[nodiscard]] TFramePropertyMasks FramePropertiesMask(const TFramePropertiesChanges &changes,
                                                      TCaptionMode mode, bool removeBordersEnabled);

// ---- Picture areas ----

// Where the picture lies inside the padded picture of an area view.
struct TAreaGeometry
{
    QSize Picture;    // the loaded picture
    QPoint Padding;   // its top left corner inside the padded picture
    QSize ViewClient; // the view's client size, whose shape the area takes
};
// A selection (pixels of the padded picture; all zero: none) as thousandths of the picture: moved by the
// padding, clamped into the picture (a selection wider than the picture is centred on it), then the
// largest rectangle of the view's shape centred inside.
[[nodiscard]] TRect SelectionToPerMille(const TRect &selection, const TAreaGeometry &geometry);
// The reverse: thousandths to pixels of the padded picture; all zero stays all zero.
[[nodiscard]] TRect PerMilleToSelection(const TRect &perMille, const TAreaGeometry &geometry);
// True when a selection is smaller than the output frame: factor × selection against size.
[[nodiscard]] bool SelectionTooSmall(const TRect &selection, double factor, QSize outputSize);

// ---- The dialog's work on the project ----

// What a frame's load shows.
struct TLoadedFrame
{
    int Index = -1;
    QString File;
    TVtlFileRecord Record;
    int SelectedCount = 0;
    bool SeveralSelected = false;
    bool TitlePage = false; // a title page (kind 3)
    bool FirstFrame = false;
    bool PriorEnabled = false;
    bool NextEnabled = false;
    QString Header;
    QString HeaderHint;
    QString StartTime;
    bool Chapter = false;
    TCaptionMode CaptionMode = TCaptionMode::NoText;
    QString CaptionText;
    bool RemoveBordersEnabled = false;
    QString PreviousPicture; // empty when the frame before is none, a video or missing
    QString Picture;         // the file whose picture the views show (a page's preview)
    TWordTransitionShown WordTransition;
    int AutoCropPercent = 0;
};

// The values a save gathers from the controls.
struct TFramePropertiesValues
{
    TFrameProperties Properties;
    int AutoCropPercent = 0; // 0: no automatic cropping
};

// How moving to the prior or next frame ended.
enum class TFrameStep : std::uint8_t
{
    Refused,  // the settings were not valid; nothing saved
    Moved,    // saved, and the next frame is current
    NoneLeft, // saved; no further frame qualifies and the dialog closes as saved
};

class TFramePropertiesEdit
{
public:
    TFramePropertiesEdit(TMainSession &session, TFrameCommands &commands);

    // Between creation and showing: the dialog walks the frames that still show borders.
    void SetRemoveBordersWizardMode() { FWizardMode = true; }
    [[nodiscard]] bool WizardMode() const { return FWizardMode; }
    // A new showing: the next save takes the undo snapshot.
    void Shown() { FUndoTaken = false; }
    [[nodiscard]] bool UndoTaken() const { return FUndoTaken; }

    // Reads the current frame of the main window.
    const TLoadedFrame &LoadFrame();
    [[nodiscard]] const TLoadedFrame &Frame() const { return FFrame; }
    [[nodiscard]] const TVtlProject &Project() const;

    // Writes what the changes mark: the first save of a showing takes the undo snapshot "Set Frame
    // Properties" before anything is written, the project's automatic crop included, so that one undo
    // step restores all of it.
    void SaveSettings(const TFramePropertiesValues &values, const TFramePropertiesChanges &changes,
                      TCaptionMode mode);
    // After a save: the prior (backwards) or next image frame, in the wizard one that shows borders.
    // Makes it current and gives Moved, or NoneLeft.
    [[nodiscard]] TFrameStep StepToFrame(bool backwards);

    // Reveal effects belong on title page files only.
    [[nodiscard]] bool RevealAllowed() const;

private:
    TMainSession &FSession;
    TFrameCommands &FCommands;
    TLoadedFrame FFrame;
    bool FWizardMode = false;
    bool FUndoTaken = false;
};

} // namespace vtl
