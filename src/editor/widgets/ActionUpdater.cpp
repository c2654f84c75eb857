/*
 * Refreshes the window's actions each time the event loop is about to wait. Clipboard changes only
 * update two flags; ActionListUpdate combines them with the session and grid state, works out the
 * action states and applies them to the window.
 */
#include "editor/widgets/ActionUpdater.h"

#include "editor/ActionStates.h"
#include "editor/FrameTransfer.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QWidget>

namespace vtl {

TActionUpdater::TActionUpdater(QWidget &window, TMainSession &session, TQThumbnailGrid &grid)
    : QObject(&window)
    , FWindow(window)
    , FSession(session)
    , FGrid(grid)
{
    // The clipboard is asked only when it changes: asking may wait on another program.
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        auto read = [this, clipboard] {
            const QMimeData *data = clipboard->mimeData();
            FClipboardHasImage = data && data->hasImage();
            FClipboardHasFiles = data && CanPasteMimeData(*data);
        };
        connect(clipboard, &QClipboard::dataChanged, this, read);
        // Reads the present contents once, since dataChanged reports only later changes.
        read();
    }
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TActionUpdater::ActionListUpdate);
}

void TActionUpdater::ActionListUpdate()
{
    TActionEnvironment env;
    env.ClipboardHasImage = FClipboardHasImage;
    env.ClipboardHasFiles = FClipboardHasFiles;
    env.GridDisplayMode = FGrid.DisplayMode();
    TActionUpdateFacts facts = GatherActionUpdateFacts(FSession, env);
    // The selection status first: the list's rule reads the preview action's state from it.
    const TActionStates selection = SelectionStatusStates(facts);
    ApplyActionStates(selection, FWindow);
    // An action missing from the selection states, or one without an Enabled value, counts as
    // disabled.
    facts.PreviewEnabled = selection.value(QStringLiteral("actPreviewSS")).Enabled.value_or(false);
    // The qualifier is needed because this method hides the free function of the same name.
    ApplyActionStates(vtl::ActionListUpdate(facts), FWindow);
}

} // namespace vtl
