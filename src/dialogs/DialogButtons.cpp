/*
 * Builds the closing buttons of dialogs and sets size minimums that keep titles and wrapped texts
 * readable. A row's buttons close the dialog either by their modal result or through accept() and
 * reject(); in the second case they are created with mrNone, so the two ways do not both act.
 * KeepWrappedTextWhole() reads the dialog's minimum width, so a call to KeepTitleWhole() belongs
 * before it.
 */
#include "dialogs/DialogButtons.h"

#include "platform/Dialogs.h"
#include "utility/widgets/BitBtn.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>

#include <algorithm>

namespace vtl {

TsitBitBtn *CreateDialogButton(QDialog *dialog, const QString &name, const QString &caption, int modalResult)
{
    auto *button = new TsitBitBtn(dialog);
    button->setObjectName(name);
    // The standard captions bring their kind's glyph from the shared list.
    button->SetImages(&ButtonKindImages());
    const TBitBtnKind kind = BitBtnKindOfCaption(caption);
    if (kind != TBitBtnKind::bkCustom && kind != TBitBtnKind::bkClose) {
        // The default flag is put back after SetKind(), so the kind does not decide which button
        // answers Enter.
        const bool wasDefault = button->isDefault();
        button->SetKind(kind);
        button->setDefault(wasDefault);
    }
    // Set after the kind, so that the caller's caption is the one that stays.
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
        // With mrNone OK is left unconnected, and the caller's own handler has to close the
        // dialog.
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

void KeepTitleWhole(QDialog &dialog)
{
    // The icon, the three buttons and the margins of a title bar.
    constexpr int titleBarExtra = 140;
    QFont font = QApplication::font();
    font.setBold(true);
    const int width = QFontMetrics(font).horizontalAdvance(dialog.windowTitle()) + titleBarExtra;
    dialog.setMinimumWidth(std::max(dialog.minimumWidth(), width));
}

void KeepWrappedTextWhole(QDialog &dialog)
{
    QLayout *layout = dialog.layout();
    if (!layout || !layout->hasHeightForWidth())
        return;
    // Brings the layout up to date with the texts before its sizes are read.
    layout->activate();
    const QSize least = layout->totalMinimumSize();
    const int width = std::max(dialog.minimumWidth(), least.width());
    // If the layout needs 120 pixels at its least size but 150 once the texts wrap at the minimum
    // width, the dialog gets 150.
    dialog.setMinimumHeight(std::max(least.height(), layout->totalMinimumHeightForWidth(width)));
}

QHBoxLayout *CreateOKCancelRow(QDialog *dialog, const TOKCancelRowOptions &options)
{
    // The pointers are dropped on return, but the buttons live on as children of the dialog.
    TsitBitBtn *ok = nullptr;
    TsitBitBtn *cancel = nullptr;
    return CreateOKCancelRow(dialog, ok, cancel, options);
}

} // namespace vtl
