#include "dialogs/FindBurnerProgress.h"

#include "utility/AviResource.h"

#include <QApplication>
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
    // Clicks into the owner are watched while the search shows.
    qApp->installEventFilter(this);
}

void TdlgFindBurnerProgress::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    FAnimation->stop();
    QDialog::hideEvent(event);
}

void TdlgFindBurnerProgress::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Losing activation to a click on the owner or a key of the window manager.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        ComeBackToFront();
}

bool TdlgFindBurnerProgress::eventFilter(QObject *watched, QEvent *event)
{
    // A click into the owner, which the window manager brings up (whether or not it was active).
    if (event->type() == QEvent::MouseButtonPress && isVisible() && parentWidget()) {
        const auto *widget = qobject_cast<const QWidget *>(watched);
        if (widget && widget->window() == parentWidget()->window())
            ComeBackToFront();
    }
    return QDialog::eventFilter(watched, event);
}

void TdlgFindBurnerProgress::ComeBackToFront()
{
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
