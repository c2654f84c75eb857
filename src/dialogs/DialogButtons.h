// The closing buttons of the output side's small dialogs.
#pragma once

#include <QString>

class QDialog;

namespace vtl {

class TsitBitBtn;

// A button of the dialog, named and captioned; a modal result other than mrNone closes the dialog with it.
TsitBitBtn *CreateDialogButton(QDialog *dialog, const QString &name, const QString &caption, int modalResult);

} // namespace vtl
