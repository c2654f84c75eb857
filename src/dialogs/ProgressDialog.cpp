#include "dialogs/ProgressDialog.h"

#include "editor/SessionProgress.h"
#include "platform/Dialogs.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vtl {

TdlgProgress::TdlgProgress(std::function<void()> onCancel)
    : QDialog(nullptr)
    , FOnCancel(std::move(onCancel))
{
    setObjectName(QStringLiteral("dlgProgress"));
    setWindowTitle(QStringLiteral("Progress"));
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    lblmessage = new QLabel(this);
    lblmessage->setObjectName(QStringLiteral("lblmessage"));
    lblmessage->setWordWrap(true);
    lblmessage->setMinimumWidth(320);
    layout->addWidget(lblmessage);
    pbrProgress = new QProgressBar(this);
    pbrProgress->setObjectName(QStringLiteral("pbrProgress"));
    layout->addWidget(pbrProgress);
    AfterStartCancel = new QPushButton(QStringLiteral("Cancel"), this);
    AfterStartCancel->setObjectName(QStringLiteral("AfterStartCancel"));
    AfterStartCancel->setDefault(true);
    layout->addWidget(AfterStartCancel, 0, Qt::AlignRight);
    connect(AfterStartCancel, &QPushButton::clicked, this, &TdlgProgress::actCancelProcessingExecute);
}

void TdlgProgress::Update(const TProgressRequest &request)
{
    if (!request.Caption.isEmpty())
        setWindowTitle(request.Caption);
    lblmessage->setText(request.Message);
    const int maximum = std::max(1, request.Maximum);
    pbrProgress->setRange(0, maximum);
    pbrProgress->setValue(std::clamp(request.Position, 0, maximum));
    AfterStartCancel->setVisible(request.Cancellable);
    if (!isVisible())
        show();
}

void TdlgProgress::reject()
{
    // Escape and the window's close button ask as Cancel does; the window itself stays until the work
    // ends.
    if (AfterStartCancel->isVisible())
        actCancelProcessingExecute();
}

void TdlgProgress::actCancelProcessingExecute()
{
    FPaused = true;
    pbrProgress->setEnabled(false);
    if (MessageDlg(CancelProcessingQuestion, TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes) {
        if (FOnCancel)
            FOnCancel();
        return;
    }
    FPaused = false;
    pbrProgress->setEnabled(true);
}

} // namespace vtl
