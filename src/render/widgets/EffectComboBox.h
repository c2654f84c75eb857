// A combo box of effect ids that shows its current item with the effect list's painter, as its list
// does.
#pragma once

#include <QComboBox>

class QPainter;

namespace vtl {

class TEffectComboBox : public QComboBox
{
public:
    using TPaint = void (*)(QWidget *, QPainter &, const QRect &, const QString &);
    TEffectComboBox(TPaint paint, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TPaint FPaint;
};

} // namespace vtl
