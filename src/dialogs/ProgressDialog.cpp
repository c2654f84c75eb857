#include "dialogs/ProgressDialog.h"

#include "editor/SessionProgress.h"
#include "platform/Dialogs.h"
#include "utility/widgets/MessageBoxes.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace vtl {

namespace {

constexpr int AnimationFrameMs = 60;

void DrawFolder(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(QColor(150, 110, 20), 1.5));
    p.setBrush(QColor(240, 200, 90));
    QPainterPath folder;
    folder.moveTo(r.left(), r.top() + 6);
    folder.lineTo(r.left() + r.width() * 0.4, r.top() + 6);
    folder.lineTo(r.left() + r.width() * 0.45, r.top());
    folder.lineTo(r.right(), r.top());
    folder.lineTo(r.right(), r.bottom());
    folder.lineTo(r.left(), r.bottom());
    folder.closeSubpath();
    p.drawPath(folder);
}

void DrawPhoto(QPainter &p, const QPointF &centre, double angle)
{
    p.save();
    p.translate(centre);
    p.rotate(angle);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(-16, -12, 32, 24));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 170, 230));
    p.drawRect(QRectF(-13, -9, 26, 11));
    p.setBrush(QColor(80, 160, 70));
    p.drawRect(QRectF(-13, 2, 26, 7));
    p.restore();
}

} // namespace

TProgressAnimation::TProgressAnimation(QWidget *parent)
    : QWidget(parent)
    , FTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("Animate1"));
    setFixedSize(272, 60);
    FTimer->setInterval(AnimationFrameMs);
    connect(FTimer, &QTimer::timeout, this, [this] {
        FFrame = (FFrame + 1) % FrameCount;
        update();
    });
}

void TProgressAnimation::SetAnimation(int id)
{
    if (id == FAnimation)
        return;
    FAnimation = id;
    FFrame = 0;
    if (id == 0)
        FTimer->stop();
    else
        FTimer->start();
    update();
}

bool TProgressAnimation::Running() const
{
    return FTimer->isActive();
}

void TProgressAnimation::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = double(FFrame) / (FrameCount - 1);
    const double w = width(), h = height();
    switch (FAnimation) {
    case 1005: { // photos laid one after another on a pile
        for (int i = 0; i < 3; ++i)
            DrawPhoto(p, {w / 2 + 30 + i * 3, h / 2 + 4 - i * 2}, -8 + i * 6);
        DrawPhoto(p, {20 + t * (w / 2 + 10), h / 2 - 10 + std::sin(t * 3.14159) * -12}, -30 + t * 40);
        break;
    }
    case 1007: { // a disc turning
        const QPointF c(w / 2, h / 2);
        const double r = h / 2 - 4;
        QRadialGradient shine(c, r);
        shine.setColorAt(0, QColor(235, 235, 245));
        shine.setColorAt(1, QColor(170, 180, 200));
        p.setPen(QPen(QColor(110, 110, 130), 1));
        p.setBrush(shine);
        p.drawEllipse(c, r, r);
        p.setBrush(palette().window());
        p.drawEllipse(c, r / 5, r / 5);
        p.setPen(QPen(QColor(255, 255, 255, 200), 3));
        const double a = t * 360;
        p.drawArc(QRectF(c.x() - r * 0.7, c.y() - r * 0.7, r * 1.4, r * 1.4), int(a * 16), 50 * 16);
        break;
    }
    default: { // files flying from one folder into the other
        DrawFolder(p, QRectF(10, h / 2 - 12, 44, 32));
        DrawFolder(p, QRectF(w - 54, h / 2 - 12, 44, 32));
        const double x = 40 + t * (w - 100);
        const double y = h / 2 - 6 - std::sin(t * 3.14159) * 20;
        p.setPen(QPen(QColor(90, 90, 90), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(x, y, 18, 22));
        p.setPen(QColor(150, 150, 150));
        for (int line = 0; line < 3; ++line)
            p.drawLine(QPointF(x + 3, y + 6 + line * 5), QPointF(x + 15, y + 6 + line * 5));
        break;
    }
    }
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
    // Without an animation the window is only as high as its message, bar and button.
    if (request.Animation != Animate1->Animation()) {
        Animate1->SetAnimation(request.Animation);
        Animate1->setVisible(request.Animation != 0);
        adjustSize();
    }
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
