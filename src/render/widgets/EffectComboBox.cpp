#include "render/widgets/EffectComboBox.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace vtl {

TEffectComboBox::TEffectComboBox(TPaint paint, QWidget *parent)
    : QComboBox(parent)
    , FPaint(paint)
{}

void TEffectComboBox::paintEvent(QPaintEvent *event)
{
    (void)event;
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0)
        return;
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    FPaint(this, painter, field, currentText());
}

} // namespace vtl
