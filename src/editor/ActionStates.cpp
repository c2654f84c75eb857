/*
 * The state of the main window's actions is worked out in separate steps: facts are read from the
 * session, two functions turn them into maps of updates keyed by action name, and
 * ApplyActionStates writes a map to the QActions. A field left unset in an update leaves that
 * property alone, so both maps can hold a part of the same action. GatherActionUpdateFacts does
 * not fill PreviewEnabled, which stays false unless the caller sets it before ActionListUpdate.
 * The last two functions handle the recent projects.
 */
#include "editor/ActionStates.h"

#include "editor/FrameSelection.h"
#include "editor/MainSession.h"
#include "editor/MainTools.h"
#include "model/ProjectTypes.h"
#include "model/UndoWithIni.h"
#include "output/BurnWizardHost.h"
#include "output/ConvertVideo.h"
#include "output/OutputFormats.h"
#include "platform/Dialogs.h"
#include "render/IEFunctions.h"
#include "utility/FileRoutine.h"
#include "utility/ThumbnailLayout.h"

#include <QAction>
#include <QFileInfo>
#include <QObject>

namespace vtl {

TActionUpdateFacts GatherActionUpdateFacts(TMainSession &session, const TActionEnvironment &env)
{
    TActionUpdateFacts f;
    f.SelectedCount = session.FrameList().SelectedCount();
    f.FrameCount = session.GetFrameCount();
    f.CurrentFile = session.State().FCurrentFile;
    f.LoadingFrame = session.State().FLoadingFrame;
    // Without a current file these fields keep their defaults, so the frame counts as an image
    // that is neither editable nor a video.
    if (!f.CurrentFile.isEmpty()) {
        f.CurrentEditable = IsEditableImageFile(TMainSession::GetFrameSourceImage(f.CurrentFile));
        f.CurrentType = GetFrameFileType(f.CurrentFile, true);
        f.CurrentIsVideo = IsVideoFile(f.CurrentFile);
        f.CurrentConvertible = f.CurrentIsVideo && CanConvertVideoFile(f.CurrentFile);
        f.CurrentMotionEffect = session.FrameRecords().GetEffectID(
            session.GetFrameKeyFor(session.GetCurrentFrameIndex(), f.CurrentFile));
    }
    f.CurrentFrameIndex = session.GetCurrentFrameIndex();
    f.CurrentIsChapter = !f.CurrentFile.isEmpty() && session.ChapterList().contains(f.CurrentFile);
    f.HasVideoFrames = session.HasVideos();
    f.ScreenOutputFormat = IsScreenOutputFormat(GetDesignOutputFormat());
    f.ClipboardHasImage = env.ClipboardHasImage;
    f.ClipboardHasFiles = env.ClipboardHasFiles;
    // Facts built by hand default to false here, and ActionListUpdate then makes no entry for
    // actUndo at all.
    f.HasUndo = true;
    f.CanUndo = session.Undo().CanUndo();
    f.UndoEnabled = session.Undo().Enabled();
    f.UndoCaption = session.Undo().GetUndoCaption();
    f.HasProjectFileName = !session.Files().ProjectFileName().isEmpty();
    f.GridDisplayMode = env.GridDisplayMode;
    f.FullScreen = session.State().FFullScreen;
    return f;
}

TActionStates ActionListUpdate(const TActionUpdateFacts &f)
{
    TActionStates s;
    const int S = f.SelectedCount;
    const int N = f.FrameCount;
    const TFrameKind T = f.CurrentType;
    // While a frame is still loading, the actions that depend on this stay disabled even though a
    // current file is known.
    const bool usable = !f.CurrentFile.isEmpty() && !f.LoadingFrame;
    const bool editable = usable && f.CurrentEditable;
    const bool page = IsPageFrameKind(T);

    // Hidden from the menus; Close Project still runs through its shortcut. Email Slideshow stays on the
    // File menu: it is the e-mail road's only way in.
    for (const char *name : {"actCloseProject", "actBurnVideoFile"})
        s[QLatin1String(name)].Visible = false;
    s[QStringLiteral("actEmailSlideshow")].Visible = true;
    s[QStringLiteral("actSortSlideshow")].Enabled = N > 1;
    s[QStringLiteral("actMoveVideosToStart")].Enabled = f.HasVideoFrames && !f.ScreenOutputFormat;
    s[QStringLiteral("actPaste")].Enabled = f.ClipboardHasImage || f.ClipboardHasFiles;
    if (f.HasUndo) {
        TActionUpdate &undo = s[QStringLiteral("actUndo")];
        undo.Enabled = f.CanUndo;
        undo.Hint = f.UndoCaption;
        undo.Visible = f.UndoEnabled;
    }
    s[QStringLiteral("actCheckProjectFiles")].Enabled = f.HasProjectFileName;

    // QHash does not promise that a reference survives an insertion, so editText is used up before
    // the next name is looked up. Keep that order when adding actions.
    TActionUpdate &editText = s[QStringLiteral("actEditText")];
    editText.Caption = page ? QStringLiteral("Edit Text") : QStringLiteral("Add Text");
    editText.Enabled = usable && S == 1 && !f.CurrentIsVideo;
    for (const char *name : {"actCut", "actCopy", "actRemove", "actMoveFrame"})
        s[QLatin1String(name)].Enabled = S > 0;
    s[QStringLiteral("actFrameMore")].Enabled = usable;
    s[QStringLiteral("actEditImage")].Enabled = editable && S == 1;
    s[QStringLiteral("actOpenInEditor")].Enabled = editable && S == 1;
    s[QStringLiteral("actCloneFrame")].Enabled = S == 1;
    for (const char *name : {"actRotateLeft", "actRotateRight", "actAutoRotate"})
        s[QLatin1String(name)].Enabled = editable;
    // This needs no single selection, unlike actViewFrame below: with three frames selected and a
    // usable image current, it is enabled and actViewFrame is not.
    s[QStringLiteral("actFrameProperties")].Enabled = usable && !f.CurrentIsVideo;
    s[QStringLiteral("actViewFrame")].Enabled = usable && S == 1;

    // Every listed mode gets a value, false included, so the check mark of the mode used before is
    // taken off.
    for (const TThumbnailDisplayMode mode :
         {_stlSmallThumbs, _stlThumbnails, _stlBigThumbs, _stlFilmStrip, _stlDetails})
        s[ViewActionOfDisplayMode(mode)].Checked = f.GridDisplayMode == mode;
    s[QStringLiteral("actGridColumns")].Enabled = f.GridDisplayMode == _stlDetails;

    s[QStringLiteral("actPreviewAll")].Enabled = f.PreviewEnabled;
    s[QStringLiteral("actPreviewAndSetTiming")].Enabled = f.PreviewEnabled;
    // Index -1 means no frame and 0 is the first one; neither enables this, so index 1 is the
    // first that can.
    s[QStringLiteral("actPreviewFromHere")].Enabled = f.PreviewEnabled && f.CurrentFrameIndex > 0;

    TActionUpdate &fullScreen = s[QStringLiteral("actFullScreen")];
    fullScreen.Checked = f.FullScreen;
    fullScreen.Enabled = N > 0;
    // This adds to the entry made above, whose Visible value stays as set.
    s[QStringLiteral("actEmailSlideshow")].Enabled = N > 0;
    s[QStringLiteral("actSelectAll")].Enabled = !f.FullScreen && N > 0;

    // With no current file the type is Image, so this action is hidden then too.
    s[QStringLiteral("actRemoveText")].Visible = T == TFrameKind::PhotoPage;
    s[QStringLiteral("actEditRevealEffect")].Visible = page && IsRevealMotionEffect(f.CurrentMotionEffect);
    s[QStringLiteral("actPDF")].Enabled = N > 1;
    s[QStringLiteral("actYouTube")].Enabled = N > 1;
    s[QStringLiteral("actConvertVideo")].Visible = S == 1 && f.CurrentIsVideo && f.CurrentConvertible;
    return s;
}

TActionStates SelectionStatusStates(const TActionUpdateFacts &f)
{
    TSelectStatusInput in;
    in.CurrentIndex = f.CurrentFrameIndex;
    // In full screen the frame shown counts as the only selected one.
    in.SelectedCount = f.FullScreen ? 1 : f.SelectedCount;
    in.FrameCount = f.FrameCount;
    if (!f.CurrentFile.isEmpty()) {
        in.CurrentIsVideo = f.CurrentIsVideo;
        in.CurrentIsTitlePage = IsPageFrameKind(f.CurrentType);
        in.CurrentIsChapter = f.CurrentIsChapter;
        in.CurrentIsEditable = f.CurrentEditable;
    }
    const TSelectStatus status = doselectstatus(in);
    TActionStates s;
    s[QStringLiteral("actPromote")].Enabled = status.Promote;
    s[QStringLiteral("actDemote")].Enabled = status.Demote;
    s[QStringLiteral("actPrint")].Enabled = status.Print;
    TActionUpdate &chapter = s[QStringLiteral("actChapter")];
    chapter.Enabled = status.SetChapter;
    chapter.Checked = status.SetChapterChecked;
    s[QStringLiteral("actPreviewSS")].Enabled = status.Preview;
    // Only the hint is set here; the caption and the enabled state of actEditText come from
    // ActionListUpdate. Joining the two maps by replacing whole entries would lose one part.
    s[QStringLiteral("actEditText")].Hint = status.EditTextHint;
    return s;
}

void ApplyActionStates(const TActionStates &states, QObject &owner)
{
    for (QAction *action : owner.findChildren<QAction *>()) {
        const auto it = states.constFind(action->objectName());
        if (it == states.constEnd())
            continue;
        const TActionUpdate &u = it.value();
        // The test asks whether a value was set, not whether it is true: an Enabled holding false
        // still disables the action.
        if (u.Enabled)
            action->setEnabled(*u.Enabled);
        if (u.Visible)
            action->setVisible(*u.Visible);
        if (u.Checked) {
            // Qt ignores setChecked on an action that is not checkable, so this has to come first.
            action->setCheckable(true);
            action->setChecked(*u.Checked);
        }
        if (u.Caption)
            action->setText(*u.Caption);
        if (u.Hint) {
            action->setToolTip(*u.Hint);
            action->setStatusTip(*u.Hint);
        }
    }
}

void DropMissingRecentProjects(QStringList &recentProjects)
{
    // Going backwards, a removal shifts only entries already looked at. With entries 1 and 2 of
    // four missing, the loop visits 3, 2, 1, 0 and removes both; going forwards, removing 1 would
    // move 2 into its place and skip it. An empty list starts at -1 and does nothing.
    for (qsizetype i = recentProjects.size() - 1; i >= 0; --i) {
        if (!QFileInfo(recentProjects.at(i)).isFile())
            recentProjects.removeAt(i);
    }
}

void MRUClick(TMainSession &session, const QString &path)
{
    const QString file = path.trimmed();
    // A folder at this path counts as missing too, since isFile is true for files only.
    if (QFileInfo(file).isFile()) {
        session.Files().LoadProjectFile(file, false, false);
        return;
    }
    session.View().Ask(RecentProjectMissingText.arg(file), TMsgDlgType::mtError, mbOK);
    // The session's own list is changed in place, and every missing entry goes, not just the one
    // clicked. The menu is rebuilt afterwards, as it would otherwise still offer the dropped
    // entries.
    DropMissingRecentProjects(session.Files().RecentProjects());
    session.View().RebuildRecentProjectsMenu();
}

} // namespace vtl
