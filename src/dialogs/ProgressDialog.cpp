#include "dialogs/ProgressDialog.h"

#include "editor/SessionProgress.h"
#include "platform/Dialogs.h"
#include "utility/AviResource.h"
#include "utility/widgets/MessageBoxes.h"

#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace vtl {

TProgressAnimation::TProgressAnimation(QWidget *parent)
    : QLabel(parent)
    , FMovie(new QMovie(this))
{
    setObjectName(QStringLiteral("Animate1"));
    setAlignment(Qt::AlignCenter);
    setMovie(FMovie);
    // The animation plays once, up to its stop frame, and stays there.
    connect(FMovie, &QMovie::frameChanged, this, [this](int frame) {
        const int last = FMovie->frameCount() > 0 ? FMovie->frameCount() - 1 : StopFrame;
        if (frame >= std::min(StopFrame, last))
            FMovie->setPaused(true);
    });
}

bool TProgressAnimation::SetAnimation(int id)
{
    if (id == FAnimation)
        return Loaded();
    FAnimation = id;
    const bool loaded = SetAnimateFromResDLL(FMovie, id) && id != 0;
    if (loaded) {
        FMovie->jumpToFrame(0);
        setFixedSize(FMovie->currentImage().size());
        FMovie->start();
    }
    return loaded;
}

bool TProgressAnimation::Loaded() const
{
    return FAnimation != 0 && FMovie->isValid();
}

int TProgressAnimation::Frame() const
{
    return FMovie->currentFrameNumber();
}

bool TProgressAnimation::Running() const
{
    return FMovie->state() == QMovie::Running;
}

TdlgProgress::TdlgProgress(std::function<void()> onCancel)
    : QDialog(nullptr)
    , FOnCancel(std::move(onCancel))
{
    setObjectName(QStringLiteral("dlgProgress"));
    setWindowTitle(QStringLiteral("Progress"));
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    Animate1 = new TProgressAnimation(this);
    Animate1->hide();
    layout->addWidget(Animate1, 0, Qt::AlignHCenter);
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
    // Without an animation (number 0, or one that does not load) the window is only as high as its
    // message, bar and button.
    if (request.Animation != Animate1->Animation()) {
        Animate1->setVisible(Animate1->SetAnimation(request.Animation));
        adjustSize();
    }
    if (!isVisible())
        show();
}

void TdlgProgress::StayAbove(QWidget *window)
{
    QWindow *above = window ? window->window()->windowHandle() : nullptr;
    if (!above)
        return;
    // Only the native window carries the link; the window stays owned by its creator.
    (void)winId();
    QWindow *own = windowHandle();
    // A box of this window's own (its cancel question) stays above it, never the other way round.
    if (above == own || own->isAncestorOf(above, QWindow::IncludeTransients))
        return;
    if (own->transientParent() != above)
        own->setTransientParent(above);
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
