/*
 * Works out which frame actions the current selection permits, and moves selected frames within
 * the list. GetSelectStatusInput reads the session into a plain struct and doselectstatus turns
 * that struct into action states without touching the session, so the rules can be evaluated on
 * their own. A move is planned in full by PlanMoves before MoveSelectedFrame saves the undo step
 * and changes the list, because each move shifts the indices the plan is built from. Full screen
 * counts as a selection of one frame, whatever the grid has selected.
 */
#include "editor/FrameSelection.h"

#include <QFileInfo>
#include <algorithm>

#include "editor/CurrentFrame.h"
#include "editor/MainSession.h"
#include "model/ProjectTypes.h"
#include "platform/Dialogs.h"
#include "render/IEFunctions.h"
#include "utility/FileRoutine.h"
#include "utility/ThumbnailLayout.h"

namespace vtl {

TSelectStatus doselectstatus(const TSelectStatusInput &input)
{
    TSelectStatus st;
    const int n = input.CurrentIndex + 1;
    const int s = input.SelectedCount;
    const int c = input.FrameCount;

    // n is one-based, so a single selected first frame (index 0, n = 1) cannot be promoted. With
    // two or more selected both directions are enabled wherever the frames lie, and PlanMoves
    // decides which of them can really move.
    st.Promote = (n > 1 && s >= 1) || s > 1;
    st.Demote = (n < c && s >= 1) || s > 1;
    if (input.RandomOrder) {
        // In random order the place in the list says nothing about what follows, so both
        // directions hang on the same count.
        st.PreviousImage = input.RandomFramesLeft > 1;
        st.NextImage = st.PreviousImage;
    } else {
        st.PreviousImage = n > 1;
        st.NextImage = n < c;
    }
    st.Remove = s >= 1;
    st.ViewFrame = s == 1;
    st.EditText = s == 1 && !input.CurrentIsVideo;
    st.EditTextCaption = input.CurrentIsTitlePage ? EditTextCaptionText : AddTextCaptionText;
    st.EditTextHint = input.CurrentIsTitlePage ? EditTextHintText : AddTextHintText;
    st.Print = c > 0;
    st.SetChapter = s >= 1 && n > 1;
    st.SetChapterChecked = input.CurrentIsChapter;
    st.EditImage = s == 1 && input.CurrentIsEditable;
    st.RotateLeft = st.EditImage;
    st.RotateRight = st.EditImage;
    st.Preview = c > 0;
    if (s == 0) {
        st.NothingSelected = true;
        st.FrameLabel = QStringLiteral("Current Frame:");
        st.FrameLabelHint = QStringLiteral("No Image");
    }
    return st;
}

bool IsEditableImageFile(const QString &file)
{
    // The page test comes first, so a title page file is refused whatever the extension list
    // holds.
    return !file.isEmpty() && !HasTitlePageExt(file) &&
           FileMatchesExtList(file, GetImageFileExtensions(true, true));
}

TSelectStatusInput GetSelectStatusInput(TMainSession &session)
{
    // RandomOrder and RandomFramesLeft keep their defaults here, so a caller that needs the
    // random-order rule must fill them in before calling doselectstatus.
    TSelectStatusInput in;
    const TMainSessionState &state = session.State();
    in.CurrentIndex = session.GetCurrentFrameIndex();
    in.FrameCount = session.GetFrameCount();
    in.SelectedCount = state.FFullScreen ? 1 : session.FrameList().SelectedCount();
    QString file;
    if (session.GetCurrentFrameFile(file)) {
        in.CurrentIsVideo = IsSupportedVideoFile(file);
        in.CurrentIsTitlePage = HasTitlePageExt(file);
        in.CurrentIsChapter = session.ChapterList().contains(file);
        const QString image = in.CurrentIsTitlePage ? TMainSession::GetFrameSourceImage(file) : file;
        in.CurrentIsEditable = IsEditableImageFile(image);
    }
    return in;
}

void GiveListACurrentFrame(TThumbnailItemList &list)
{
    if (list.Count() == 0)
        return;
    if (list.ItemIndex() < 0)
        list.SetItemIndex(0);
    if (list.SelectedCount() == 0)
        list.SetSelected(0, true);
}

void MoveFrameItem(TThumbnailItemList &list, int from, int to)
{
    list.Move(from, to);
}

namespace {

// Indices hold for the moment the move is made, after the earlier moves of the same plan, so the
// plan must be run in order.
struct TFrameMove
{
    int From;
    int To;
};

// The moves a step makes, in the order they are made.
QList<TFrameMove> PlanMoves(const TThumbnailItemList &list, int step)
{
    QList<TFrameMove> moves;
    if (step == 0)
        return moves;
    const int count = list.Count();
    QList<int> selected;
    for (int i = 0; i < count; ++i)
        if (list.Selected(i))
            selected << i;
    // Moving down starts with the lowest frame. With frames 1 and 2 selected and step 1, 2 goes to
    // 3 and then 1 to 2; the other way round, the first move would push frame 2 up to 1.
    if (step >= 1)
        std::reverse(selected.begin(), selected.end());
    // The nearest position that cannot be entered: at first just outside the list, then the index
    // of the last blocked frame. With 5 frames, step 1 and 1, 3 and 4 selected, 4 is blocked by
    // the end, 3 by 4, and only 1 moves, to 2.
    int limit = step < 1 ? -1 : count;
    for (const int i : selected) {
        const int t = i + step;
        if ((step > 0 && t >= limit) || (step <= 0 && t <= limit)) {
            limit = i;
            continue;
        }
        moves << TFrameMove{i, t};
    }
    return moves;
}

} // namespace

bool MoveSelectedFrame(TMainSession &session, int step)
{
    TThumbnailItemList &list = session.FrameList();
    if (list.SelectedCount() == 0)
        return false;
    session.ShowUsageTip(9,
                         QStringLiteral("You can also move an item by dragging it to the desired position."),
                         QStringLiteral("Reordering Frames"));
    const QList<TFrameMove> moves = PlanMoves(list, step);
    if (moves.isEmpty())
        return false;
    // Must precede the first move, so that the saved state has the old order.
    session.Files().SaveUndo(step < 1 ? QStringLiteral("Promote Frame") : QStringLiteral("Demote Frame"));
    for (const TFrameMove &move : moves) {
        MoveFrameItem(list, move.From, move.To);
        // Selects the frame at its new index, so a repeated call carries the same frames further.
        list.SetSelected(move.To, true);
    }
    session.Files().SetProjectHasChanged(true);
    session.View().UpdateThumbGrid();
    CurrentFrameChanged(session, TFrameChange::Place);
    return true;
}

// The texts begin with a space because GetDropQuestion joins them straight onto "add". An empty
// list reads " these 0 files".
QString GetPLuralText(const QStringList &files)
{
    if (files.size() == 1) {
        const QString &name = files.first();
        return QFileInfo(name).isDir() ? QStringLiteral(" the folder, ") + name
                                       : QStringLiteral(" the file, ") + name;
    }
    return QStringLiteral(" these %1 files").arg(files.size());
}

QString GetDropQuestion(const QStringList &files)
{
    return QStringLiteral("Are you sure you want to add") + GetPLuralText(files) +
           QStringLiteral(" to your slideshow?");
}

// More than a query: an empty result shows a message and any other stops the preview. A caller
// that must stay silent checks the selection first, as FramesClipboardData does.
QStringList GetSelectedFiles(TMainSession &session)
{
    QStringList files;
    const TMainSessionState &state = session.State();
    TThumbnailItemList &list = session.FrameList();
    if (state.FFullScreen) {
        const QString file = session.GetFrameFilename(state.FFullScreenIndex);
        if (!file.isEmpty())
            files << file;
    } else {
        for (int i = 0; i < list.Count(); ++i)
            if (list.Selected(i))
                files << list.Item(i);
    }
    if (files.isEmpty())
        session.View().Ask(QStringLiteral("There are no images selected"), TMsgDlgType::mtInformation, mbOK);
    else
        session.View().StopPreview();
    return files;
}

} // namespace vtl
