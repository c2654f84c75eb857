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

QHBoxLayout *CreateOKCancelRow(QDialog *dialog, TsitBitBtn *&ok, TsitBitBtn *&cancel,
                               const TOKCancelRowOptions &options)
{
    const bool byResult = options.Closing == TRowClosing::ModalResults;
    ok = CreateDialogButton(dialog, options.OKName, QStringLiteral("OK"),
                            byResult ? options.OKResult : mrNone);
    ok->setDefault(true);
    cancel = CreateDialogButton(dialog, options.CancelName, QStringLiteral("Cancel"),
                                byResult ? mrCancel : mrNone);
    if (!byResult) {
        if (options.OKResult != mrNone)
            QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
        QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    }
    auto *row = new QHBoxLayout;
    if (options.Leading)
        row->addWidget(options.Leading);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

QHBoxLayout *CreateOKCancelRow(QDialog *dialog, const TOKCancelRowOptions &options)
{
    TsitBitBtn *ok = nullptr;
    TsitBitBtn *cancel = nullptr;
    return CreateOKCancelRow(dialog, ok, cancel, options);
}

} // namespace vtl
