#include "dialogs/FindBurnerProgress.h"

#include "utility/AviResource.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QVBoxLayout>

namespace vtl {

namespace {

constexpr int FindBurnerAnimation = 1010;

} // namespace

// A dialog of the owner that the window manager keeps above it: window managers stack the transients of
// a modal owner (the wizard) below it unless they are modal too, which would take the wizard's input;
// above the normal windows the search window stays in front of the wizard whatever is clicked. Without a
// frame from the window manager there are no border icons; the window draws its caption and border.
TdlgFindBurnerProgress::TdlgFindBurnerProgress(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("dlgFindBurnerProgress"));
    setWindowTitle(QStringLiteral("Searching for Burners..."));
    lblCaption = new QLabel(windowTitle(), this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setAutoFillBackground(true);
    lblCaption->setBackgroundRole(QPalette::Highlight);
    lblCaption->setForegroundRole(QPalette::HighlightedText);
    lblCaption->setContentsMargins(4, 2, 4, 2);
    QFont captionFont = lblCaption->font();
    captionFont.setBold(true);
    lblCaption->setFont(captionFont);
    lblInfo = new QLabel(this);
    QFont bold = lblInfo->font();
    bold.setBold(true);
    lblInfo->setFont(bold);
    FAnimation = new QMovie(this);
    (void)SetAnimateFromResDLL(FAnimation, FindBurnerAnimation);
    Animate = new QLabel(this);
    Animate->setObjectName(QStringLiteral("Animate"));
    Animate->setAlignment(Qt::AlignCenter);
    Animate->setMovie(FAnimation);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(lblCaption);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(9, 9, 9, 9);
    body->addWidget(lblInfo);
    body->addWidget(Animate);
    layout->addLayout(body);
    // One size: nothing to resize or maximise.
    lblInfo->setMinimumWidth(280);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TdlgFindBurnerProgress::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A resource that does not play leaves the window without its animation, nothing more.
    if (FAnimation->isValid())
        FAnimation->start();
}

void TdlgFindBurnerProgress::hideEvent(QHideEvent *event)
{
    FAnimation->stop();
    QDialog::hideEvent(event);
}

void TdlgFindBurnerProgress::reject() {}

void TdlgFindBurnerProgress::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

void TdlgFindBurnerProgress::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TdlgFindBurnerProgress::ShowSearching()
{
    lblInfo->setText(QStringLiteral("Refreshing Burner List"));
    show();
    raise();
    ++FTimesShown;
    QCoreApplication::processEvents();
}

} // namespace vtl
