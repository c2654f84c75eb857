/*
 * Builds the two bundles through which the page editor works on the open project: a context of
 * folders, default font and log, and a set of hooks for pictures, timing and tips. Values such as
 * folders, colour and undo setting are copied once at build time, while the lambdas go back to the
 * session at each call. The session, and the add-files object when one is given, must therefore
 * outlive both bundles.
 */
#include "editor/widgets/PageEditorWiring.h"

#include "editor/AddFiles.h"
#include "editor/MainSession.h"
#include "editor/ProjectFiles.h"
#include "editor/SessionFolders.h"
#include "model/MainSettings.h"
#include "model/UndoWithIni.h"

#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace vtl {

// The page editor's view of the open project.
TPageEditorContext PageEditorContext(TMainSession &Session, TAddFiles *AddFiles)
{
    TPageEditorContext context;
    context.TemplatesFolder = Session.Folders().GetFolder(TFolderKind::Templates);
    context.TexturesFolder = Session.Folders().GetFolder(TFolderKind::Textures);
    context.ClipArtFolders = {Session.Folders().GetFolder(TFolderKind::ClipArt)};
    context.WorkFolder = Session.Files().GetWorkFolder(true);
    const TDefaultTextFont &font = Session.Settings().FDefaultTextFont;
    // The name decides the colour and style as well: without one the font is Arial, bold, in
    // 0x0000FF. The size falls back by itself, so a stored "Verdana" of size 0 becomes Verdana 32
    // in its stored colour and style.
    context.TextFont = TPageDefaultFont{
        font.Name.isEmpty() ? QStringLiteral("Arial") : font.Name, font.Size > 0 ? font.Size : 32,
        font.Name.isEmpty() ? 0x0000FF : font.Color, font.Name.isEmpty() ? TFontStyles(fsBold) : font.Style};
    // A page read or a font chosen in the editor sets the program's default text font.
    TMainSession *owner = &Session;
    context.DefaultFontChanged = [owner](const TPageDefaultFont &font) {
        TDefaultTextFont &stored = owner->Settings().FDefaultTextFont;
        stored.Name = font.Name;
        stored.Size = font.Size;
        stored.Color = font.Color;
        stored.Style = font.Style;
    };
    if (AddFiles)
        context.UniqueWorkFileName = [AddFiles](const QString &name) {
            return AddFiles->GetUniqueWorkFilename(name);
        };
    context.Log = [owner](const QString &routine, const QString &text) {
        owner->AddToSlideshowLog(routine, text);
    };
    return context;
}

TPageEditorHooks PageEditorHooks(TMainSession &Session, const QWidget *Window)
{
    TPageEditorHooks hooks;
    TMainSession *session = &Session;
    hooks.ClipArtFolder = session->Folders().GetFolder(TFolderKind::ClipArt);
    // The current frame's own display time, else the project's default.
    hooks.DisplaySeconds = [session] {
        QString file;
        // A frame time of 0 or less counts as unset, like the -1 for no current frame. With own 0
        // and a project default of 7 the result is 7.0; with both at 0 it is 5.0.
        const int own = session->GetCurrentFrameFile(file)
                            ? session->FrameRecords().GetDisplayTime(session->GetCurrentFrameKey())
                            : -1;
        const int delay = own > 0 ? own : session->Project().DefaultDelay;
        return delay > 0 ? double(delay) : 5.0;
    };
    // A picture from the computer is copied into the work folder when the copy settings ask.
    hooks.CopyToWorkFolder = [session](const QString &file) {
        TProjectFiles &files = session->Files();
        if (!files.ShouldCopyToWorkFolder(file, false))
            return file;
        // An empty name means the copy failed; the page then uses the picture from where it lies.
        const QString copy = files.CopyFileToWorkFolder(file, files.GetWorkFolder(true));
        return copy.isEmpty() ? file : copy;
    };
    if (Window && Window->screen())
        hooks.ScreenSize = Window->screen()->size();
    hooks.ProjectBackgroundColor = session->Project().Background.BGColor;
    hooks.UndoEnabled = session->Undo().Enabled();
    hooks.UsageTip = [session](int tip, const QString &text, const QString &heading) {
        session->ShowUsageTip(tip, text, heading);
    };
    // Shown once the drag that snapped the text back is over.
    hooks.CentreLockTip = [session] {
        // The zero timer fires from the event loop after the running mouse handler has returned.
        // Having the session as its context cancels the tip if the session goes first.
        QTimer::singleShot(0, session, [session] {
            session->ShowUsageTip(
                11,
                QStringLiteral("The selected text object has been locked to the center of the "
                               "frame.  To disable locking click \"Edit Text\" and uncheck "
                               "the relevant option"),
                QStringLiteral("Locked to Center"));
        });
    };
    return hooks;
}

} // namespace vtl
