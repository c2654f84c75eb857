#pragma once

#include "dialogs/TitlePageEditor.h"

class QWidget;

namespace vtl {

class TAddFiles;
class TMainSession;

// The page editor's view of the open project: its folders, default font and log. Without add
// files, pictures keep their own names.
[[nodiscard]] TPageEditorContext PageEditorContext(TMainSession &Session, TAddFiles *AddFiles);

// What the page editor asks of the program: clip art, undo setting, background colour and tips.
// The window gives the screen the computer-screen format designs for.
[[nodiscard]] TPageEditorHooks PageEditorHooks(TMainSession &Session, const QWidget *Window);

} // namespace vtl
