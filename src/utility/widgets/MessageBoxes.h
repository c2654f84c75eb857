// The program's message boxes, called from the windows: each goes through the program's message handler
// (platform/Dialogs.h), which shows a real box or, in tests, gives scripted answers. Code below the
// windows asks through the question host its window gives it instead.
#pragma once

#include "platform/Dialogs.h"

#include <QString>

namespace vtl {

// Nothing is shown while dontShow is set (the result is the default result); afterwards dontShow holds
// the check box's state.
int MessageDlgDontShowAgain(const TMessageCheckOptions &options, bool &dontShow);
// Always shown; checked gives the box's first state and receives its last.
int MessageDlgWithCheckBox(const TMessageCheckOptions &options, bool &checked);
int MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);
void ShowMessage(const QString &text);

} // namespace vtl
