#include "dialogs/FindBurnerProgress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace vtl {

TdlgFindBurnerProgress::TdlgFindBurnerProgress(QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("dlgFindBurnerProgress"));
    setWindowTitle(QStringLiteral("Searching for Burners..."));
    lblInfo = new QLabel(this);
    QFont bold = lblInfo->font();
    bold.setBold(true);
    lblInfo->setFont(bold);
    // A busy bar stands for the search animation.
    Animate = new QProgressBar(this);
    Animate->setRange(0, 0);
    Animate->setTextVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblInfo);
    layout->addWidget(Animate);
    setFixedWidth(300);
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
