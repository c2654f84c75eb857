/*
 * Forwards the message calls: two ask the current message host directly, the check-box form
 * becomes a request first, and ShowMessage is an information box with OK alone.
 */
#include "utility/widgets/MessageBoxes.h"

namespace vtl {

int MessageDlgDontShowAgain(const TMessageCheckOptions &options, bool &dontShow)
{
    return MessageBoxHost().AskDontShowAgain(options, dontShow);
}

int MessageDlgWithCheckBox(const TMessageCheckOptions &options, bool &checked)
{
    return ShowMessageRequest(CheckBoxRequest(options, checked));
}

int MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext)
{
    return MessageBoxHost().Ask(text, type, buttons, helpContext);
}

void ShowMessage(const QString &text)
{
    MessageDlg(text, TMsgDlgType::mtInformation, mbOK);
}

} // namespace vtl
