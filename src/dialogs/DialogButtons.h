// The closing buttons of the output side's small dialogs.
#pragma once

#include <QString>

class QDialog;
class QHBoxLayout;

namespace vtl {

class TsitBitBtn;

// A button of the dialog, named and captioned; a modal result other than mrNone closes the dialog with it.
TsitBitBtn *CreateDialogButton(QDialog *dialog, const QString &name, const QString &caption, int modalResult);
// "OK" (the default button, btnOK) and "Cancel" (btnCancel) at the right of a new row.
QHBoxLayout *CreateOKCancelRow(QDialog *dialog, TsitBitBtn *&ok, TsitBitBtn *&cancel);

} // namespace vtl
