#include "render/widgets/EffectComboBox.h"

#include <QAbstractItemView>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>

namespace vtl {

TEffectComboBox::TEffectComboBox(TPaint paint, QWidget *parent, TMeasure measure)
    : QComboBox(parent)
    , FPaint(paint)
    , FMeasure(measure)
{}

void TEffectComboBox::showPopup()
{
    if (FMeasure) {
        // The list's own width hint measures the item texts, which are ids: the drawn names decide.
        QAbstractItemView *list = view();
        int widest = 0;
        for (int i = 0; i < count(); ++i)
            widest = std::max(widest, FMeasure(list, itemText(i)));
        const int scrollBar = count() > maxVisibleItems()
                                  ? list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list)
                                  : 0;
        list->setMinimumWidth(widest + 2 * list->frameWidth() + scrollBar);
    }
    QComboBox::showPopup();
}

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
