/*
 * Shows the frames of a running conversion in a small tool window, stretched to the window's size.
 * ShowAt opens it at the stored position, ShowPicture replaces the frame on display and a resize
 * blanks it. Closing stores the position and switches the preview off, both in the settings and in
 * the TConversionPreview it was given.
 */
#include "dialogs/PreviewConversionDialog.h"

#include "model/Globals.h"
#include "output/ConversionPreview.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace vtl {

TdlgPreviewConversion::TdlgPreviewConversion(QWidget *owner, TConversionPreview &preview)
    : QWidget(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , FPreview(preview)
{
    setObjectName(QStringLiteral("dlgPreviewConversion"));
    setWindowTitle(QStringLiteral("Slideshow Preview"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The picture is scaled to the label, and the ignored size policy keeps the picture's own size
    // from influencing the layout.
    Image1->setScaledContents(true);
    Image1->setMinimumSize(1, 1);
    Image1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Image1);
    resize(201, 177);
}

void TdlgPreviewConversion::ShowAt(QSize clientSize)
{
    // A window already on screen keeps the place and size the user gave it.
    if (isVisible())
        return;
    move(AppSettings().BurnDefaults.PreviewConversiondlgPosX,
         AppSettings().BurnDefaults.PreviewConversiondlgPosY);
    resize(clientSize.expandedTo(QSize(1, 1)));
    show();
}

void TdlgPreviewConversion::ShowPicture(const QImage &picture)
{
    Image1->setPixmap(QPixmap::fromImage(picture));
}

void TdlgPreviewConversion::closeEvent(QCloseEvent *event)
{
    // The user closed it: the preview stays off until switched on again.
    AppSettings().BurnDefaults.PreviewConversiondlgPosX = x();
    AppSettings().BurnDefaults.PreviewConversiondlgPosY = y();
    AppSettings().BurnDefaults.ShowConversionPreview = false;
    FPreview.SetOn(false);
    QWidget::closeEvent(event);
}

void TdlgPreviewConversion::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new size starts black until the next frame arrives.
    QPixmap black(Image1->size().expandedTo(QSize(1, 1)));
    black.fill(Qt::black);
    Image1->setPixmap(black);
}

} // namespace vtl
