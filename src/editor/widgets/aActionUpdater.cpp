#include "editor/widgets/aActionUpdater.h"

#include "editor/aActionStates.h"
#include "editor/aFrameSelection.h"
#include "editor/widgets/aMain.h"
#include "editor/widgets/aMainActions.h"
#include "utility/widgets/QThumbnailGrid.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace vtl {

TActionUpdater::TActionUpdater(TfrmMain &window)
    : QObject(&window)
    , FWindow(window)
{
    // The clipboard is asked only when it changes: asking may wait on another program.
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        auto read = [this, clipboard] {
            const QMimeData *data = clipboard->mimeData();
            FClipboardHasImage = data && data->hasImage();
        };
        connect(clipboard, &QClipboard::dataChanged, this, read);
        read();
    }
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TActionUpdater::ActionListUpdate);
}

void TActionUpdater::ActionListUpdate()
{
    TMainSession &session = FWindow.Session();
    // The states the selection status owns: promote and demote by position, print, the chapter mark and
    // the preview need frames, the edit-text hint follows the frame kind.
    const TSelectStatus status = doselectstatus(GetSelectStatusInput(session));
    const TMainActions &a = FWindow.Actions();
    a.actPromote->setEnabled(status.Promote);
    a.actDemote->setEnabled(status.Demote);
    a.actPrint->setEnabled(status.Print);
    a.actChapter->setEnabled(status.SetChapter);
    a.actChapter->setChecked(status.SetChapterChecked);
    a.actPreviewSS->setEnabled(status.Preview);
    a.actEditText->setToolTip(status.EditTextHint);
    a.actEditText->setStatusTip(status.EditTextHint);
    TActionEnvironment env;
    env.ClipboardHasImage = FClipboardHasImage;
    env.GridDisplayMode = static_cast<int>(FWindow.ThumbGrid().DisplayMode());
    env.PreviewEnabled = a.actPreviewSS->isEnabled();
    ApplyActionStates(vtl::ActionListUpdate(GatherActionUpdateFacts(session, env)), FWindow);
}

} // namespace vtl
