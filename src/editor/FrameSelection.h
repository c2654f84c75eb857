// What the frame list's selection allows (the frame actions' states), moving selected frames up and
// down the list, and the texts of drops and drags.
#pragma once

#include <QString>
#include <QStringList>

namespace vtl {

class TMainSession;
class TThumbnailItemList;

// The facts of the selection the action states depend on.
struct TSelectStatusInput
{
    int CurrentIndex = -1; // the list's item index (-1: none)
    int SelectedCount = 0; // 1 in full screen
    int FrameCount = 0;
    bool RandomOrder = false; // the preview runs in random order
    int RandomFramesLeft = 0; // frame numbers left in the random order
    bool CurrentIsVideo = false;
    bool CurrentIsTitlePage = false;
    bool CurrentIsChapter = false;  // the current frame's file is in the chapter list
    bool CurrentIsEditable = false; // its image (a page's source photo) can be edited
};

// Enabled states, checks and texts of the frame actions.
struct TSelectStatus
{
    bool Promote = false;
    bool Demote = false;
    bool PreviousImage = false;
    bool NextImage = false;
    bool Remove = false;
    bool ViewFrame = false;
    bool EditText = false;
    QString EditTextCaption;
    QString EditTextHint;
    bool Print = false;
    bool SetChapter = false;
    bool SetChapterChecked = false;
    bool EditImage = false;
    bool RotateLeft = false;
    bool RotateRight = false;
    bool Preview = false;
    // With nothing selected the frame label and its hint are reset.
    bool NothingSelected = false;
    QString FrameLabel;
    QString FrameLabelHint;
};

inline const QString EditTextCaptionText = QStringLiteral("Edit Text");
inline const QString EditTextHintText =
    QStringLiteral("Edit the text or clip art of the current image or title page");
inline const QString AddTextCaptionText = QStringLiteral("Add Text");
inline const QString AddTextHintText = QStringLiteral("Add text, shapes or clip art to the current image");

// The action states for a selection.
[[nodiscard]] TSelectStatus doselectstatus(const TSelectStatusInput &input);
// A picture the image editor can change: not a page, and of an image type (icons and the formats of
// the imaging libraries included).
[[nodiscard]] bool IsEditableImageFile(const QString &file);
// The facts of the session's selection (editable: the current frame's file is an image or a page).
[[nodiscard]] TSelectStatusInput GetSelectStatusInput(TMainSession &session);

// A list with frames has a current frame and a selected one: the first frame becomes the current one
// when none is, and is selected when nothing is.
void GiveListACurrentFrame(TThumbnailItemList &list);

// Moves the item at from to to, keeping its selection; the item index follows the item it was on.
void MoveFrameItem(TThumbnailItemList &list, int from, int to);

// Moves the selected frames by step (below 1 up, else down) as a block: a frame that would pass an end
// of the list or a frame that could not move stays. Returns whether anything moved; a move that moves
// nothing takes no undo step and leaves the project unchanged.
bool MoveSelectedFrame(TMainSession &session, int step);

// " the folder, name", " the file, name" or " these N files" for the drop question.
[[nodiscard]] QString GetPLuralText(const QStringList &files);
// The question a drop of files asks.
[[nodiscard]] QString GetDropQuestion(const QStringList &files);

// The files of the selected frames in list order (the frame shown in full screen).
[[nodiscard]] QStringList GetSelectedFiles(TMainSession &session);

} // namespace vtl
