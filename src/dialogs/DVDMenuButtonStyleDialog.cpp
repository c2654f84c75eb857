/*
 * Lets the user pick a button shape and two colours, and hands the choice back as a new style
 * value. The constructor fills the controls from the style it is given; after that the controls
 * hold the state. A change in one of them only asks the preview label to repaint, and the event
 * filter draws the shape from what the controls show at that moment. The caller reads the result
 * through Style().
 */
#include "dialogs/DVDMenuButtonStyleDialog.h"

#include "dialogs/DialogButtons.h"
#include "utility/widgets/ColorComboBox.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace vtl {

TdlgDVDMenuButtonStyle::TdlgDVDMenuButtonStyle(const TDVDMenuButtonStyle &style, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgDVDMenuButtonStyle"));
    setWindowTitle(QStringLiteral("DVD Menu Button Style"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    cmbDvdButtonStyle = new QComboBox(this);
    cmbDvdButtonStyle->setObjectName(QStringLiteral("cmbDvdButtonStyle"));
    // Entries go in by shape number, so an entry's index is the shape itself; setCurrentIndex()
    // below and Style() both depend on that order.
    for (int i = 0; i < DVDButtonStyleCount; ++i)
        cmbDvdButtonStyle->addItem(DVDButtonStyleName(i));
    cmbDvdButtonStyle->setCurrentIndex(style.Shape);
    form->addRow(QStringLiteral("Button style:"), cmbDvdButtonStyle);
    // Either colour may be "None": that mark is left out.
    cmbHighlight = new TColorComboBox(this);
    cmbHighlight->AddNoneItem();
    cmbHighlight->SetColorValue(style.HighlightColor);
    form->addRow(QStringLiteral("Color when selected:"), cmbHighlight);
    cmbSelect = new TColorComboBox(this);
    cmbSelect->AddNoneItem();
    cmbSelect->SetColorValue(style.SelectColor);
    form->addRow(QStringLiteral("Color after clicked:"), cmbSelect);
    FPreview = new QLabel(this);
    FPreview->setObjectName(QStringLiteral("pnlPreview"));
    FPreview->setMinimumSize(160, 60);
    // Sends the label's paint events through eventFilter(), which draws the preview.
    FPreview->installEventFilter(this);
    layout->addWidget(FPreview);
    layout->addLayout(CreateOKCancelRow(this, {.Closing = TRowClosing::AcceptReject}));
    connect(cmbDvdButtonStyle, &QComboBox::currentIndexChanged, FPreview, qOverload<>(&QWidget::update));
    connect(cmbHighlight, &TColorComboBox::OnChange, FPreview, qOverload<>(&QWidget::update));
    connect(cmbSelect, &TColorComboBox::OnChange, FPreview, qOverload<>(&QWidget::update));
}

TDVDMenuButtonStyle TdlgDVDMenuButtonStyle::Style() const
{
    // With no entry selected currentIndex() is -1, which the cast alone would turn into 255;
    // std::max makes it shape 0 instead.
    return TDVDMenuButtonStyle{static_cast<uint8_t>(std::max(0, cmbDvdButtonStyle->currentIndex())),
                               cmbSelect->ColorValue(), cmbHighlight->ColorValue()};
}

bool TdlgDVDMenuButtonStyle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FPreview && event->type() == QEvent::Paint) {
        QPainter p(FPreview);
        // The shape fills the whole box, unfilled, in the highlight colour.
        const TRect r{0, 0, FPreview->width(), FPreview->height()};
        DrawDVDButtonShape(p, r, cmbDvdButtonStyle->currentIndex(), clNone, cmbHighlight->ColorValue());
        // Returning true ends the event here, so the label's own painting does not run after the
        // shape is drawn.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vtl
