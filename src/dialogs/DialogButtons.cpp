#include "dialogs/DialogButtons.h"

#include "platform/Dialogs.h"
#include "utility/widgets/BitBtn.h"

#include <QDialog>
#include <QHBoxLayout>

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

QHBoxLayout *CreateOKCancelRow(QDialog *dialog, TsitBitBtn *&ok, TsitBitBtn *&cancel)
{
    ok = CreateDialogButton(dialog, QStringLiteral("btnOK"), QStringLiteral("OK"), mrOk);
    ok->setDefault(true);
    cancel = CreateDialogButton(dialog, QStringLiteral("btnCancel"), QStringLiteral("Cancel"), mrCancel);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

} // namespace vtl
