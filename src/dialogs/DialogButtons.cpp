#include "dialogs/DialogButtons.h"

#include "utility/widgets/scBitBtn.h"

#include <QDialog>

namespace vtl {

TsitBitBtn *CreateDialogButton(QDialog *dialog, const QString &name, const QString &caption, int modalResult)
{
    auto *button = new TsitBitBtn(dialog);
    button->setObjectName(name);
    button->setText(caption);
    // The button closes its window with the result itself.
    button->SetModalResult(modalResult);
    return button;
}

} // namespace vtl
