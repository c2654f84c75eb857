// A combo box of effect ids that shows its current item with the effect list's painter, as its list
// does. Given the width each item's drawing takes, its list opens wide enough for every item.
#pragma once

#include <QComboBox>

class QPainter;

namespace vtl {

class TEffectComboBox : public QComboBox
{
public:
    using TPaint = void (*)(QWidget *, QPainter &, const QRect &, const QString &);
    using TMeasure = int (*)(const QWidget *, const QString &);
    TEffectComboBox(TPaint paint, QWidget *parent, TMeasure measure = nullptr);

    void showPopup() override;
    // Wide enough for the widest drawn item beside the arrow, also at least that wide.
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] int WidestItem() const;

    TPaint FPaint;
    TMeasure FMeasure;
};

} // namespace vtl
