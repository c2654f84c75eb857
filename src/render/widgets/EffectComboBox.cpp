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
{
    // The widest drawn name decides the width: the items come and go with the lists shown.
    const auto measureAgain = [this] { updateGeometry(); };
    connect(model(), &QAbstractItemModel::rowsInserted, this, measureAgain);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, measureAgain);
    connect(model(), &QAbstractItemModel::modelReset, this, measureAgain);
    connect(model(), &QAbstractItemModel::dataChanged, this, measureAgain);
}

int TEffectComboBox::WidestItem() const
{
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, FMeasure(this, itemText(i)));
    return widest;
}

QSize TEffectComboBox::sizeHint() const
{
    const QSize hint = QComboBox::sizeHint();
    if (!FMeasure)
        return hint;
    // The box's frame and arrow around the widest drawn name, as the style adds them to a field.
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QSize field(WidestItem(), fontMetrics().height());
    const QSize whole = style()->sizeFromContents(QStyle::CT_ComboBox, &option, field, this);
    return {std::max(hint.width(), whole.width()), hint.height()};
}

QSize TEffectComboBox::minimumSizeHint() const
{
    // A long name is never cut under the arrow.
    return FMeasure ? QSize(sizeHint().width(), QComboBox::minimumSizeHint().height())
                    : QComboBox::minimumSizeHint();
}

void TEffectComboBox::showPopup()
{
    if (FMeasure) {
        // The list's own width hint measures the item texts, which are ids: the drawn names decide.
        QAbstractItemView *list = view();
        const int widest = WidestItem();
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
