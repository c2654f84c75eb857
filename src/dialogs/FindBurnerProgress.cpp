#include "dialogs/FindBurnerProgress.h"

#include "utility/AviResource.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMovie>
#include <QTimer>
#include <QVBoxLayout>

namespace vtl {

namespace {

constexpr int FindBurnerAnimation = 1010;

} // namespace

TdlgFindBurnerProgress::TdlgFindBurnerProgress(QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("dlgFindBurnerProgress"));
    setWindowTitle(QStringLiteral("Searching for Burners..."));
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
    layout->addWidget(lblInfo);
    layout->addWidget(Animate);
    setFixedWidth(300);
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

void TdlgFindBurnerProgress::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // A click on the window behind does not hide the search: once the window manager has brought that
    // window up, this one comes back to the front.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                raise();
        });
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
