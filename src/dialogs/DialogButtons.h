// The closing buttons of the output side's small dialogs.
#pragma once

#include "platform/Dialogs.h"

#include <QString>

class QDialog;
class QHBoxLayout;
class QWidget;

namespace vtl {

class TsitBitBtn;

// A button of the dialog, named and captioned; a modal result other than mrNone closes the dialog with it.
TsitBitBtn *CreateDialogButton(QDialog *dialog, const QString &name, const QString &caption, int modalResult);
// How the buttons of an OK/Cancel row close their dialog.
enum class TRowClosing
{
    ModalResults, // OK closes it with OKResult, Cancel with mrCancel
    AcceptReject, // OK calls the dialog's accept(), Cancel its reject() (either may be overridden)
};

// What an OK/Cancel row holds beside its two buttons and how they close the dialog.
struct TOKCancelRowOptions
{
    TRowClosing Closing = TRowClosing::ModalResults;
    int OKResult = mrOk; // mrNone: OK's own handler closes the dialog (after its checks)
    QString OKName = QStringLiteral("btnOK");
    QString CancelName = QStringLiteral("btnCancel");
    QWidget *Leading = nullptr; // at the row's left, before the stretch
};

// "OK" (the default button) and "Cancel" at the right of a new row.
QHBoxLayout *CreateOKCancelRow(QDialog *dialog, TsitBitBtn *&ok, TsitBitBtn *&cancel,
                               const TOKCancelRowOptions &options = {});
// Makes the dialog at least as wide as the window manager needs to show its whole title (in a bold
// face of the application's font, beside the window's icon and buttons).
void KeepTitleWhole(QDialog &dialog);
// Makes the dialog at least as tall as its layout needs at the dialog's smallest width, so that its
// word-wrapped texts read whole at every size the window takes (the window's own minimum does not
// count the lines a text wraps into). Called once the texts are set, before the dialog shows.
void KeepWrappedTextWhole(QDialog &dialog);
// The same row where the dialog keeps no pointer to its buttons.
QHBoxLayout *CreateOKCancelRow(QDialog *dialog, const TOKCancelRowOptions &options = {});

} // namespace vtl
