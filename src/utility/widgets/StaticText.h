// A caption on a filled background; it sizes itself to its text.
#pragma once

#include "platform/Graphics.h"

#include <QString>
#include <QWidget>

namespace vtl {

class TQStaticText : public QWidget
{
    Q_OBJECT

public:
    explicit TQStaticText(QWidget *parent = nullptr);

    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &v) { Set(FCaption, v); }
    int SpacingLeft() const { return FSpacingLeft; }
    void SetSpacingLeft(int v) { Set(FSpacingLeft, v); }
    int SpacingTop() const { return FSpacingTop; }
    void SetSpacingTop(int v) { Set(FSpacingTop, v); }
    int SpacingRight() const { return FSpacingRight; }
    void SetSpacingRight(int v) { Set(FSpacingRight, v); }
    int SpacingBottom() const { return FSpacingBottom; }
    void SetSpacingBottom(int v) { Set(FSpacingBottom, v); }
    TColor Color() const { return FColor; }
    void SetColor(TColor v) { Set(FColor, v); }
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool v) { Set(FAutoSize, v); }

    // The size the control takes for its caption and spacings.
    QSize ContentSize() const;
    // In a layout the control keeps the size it gives itself.
    QSize sizeHint() const override;

Q_SIGNALS:
    void OnClick();
    void OnMouseEnter();
    void OnMouseLeave();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    template <typename T> void Set(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        AdjustSize();
        update();
    }
    void AdjustSize();

    QString FCaption;
    int FSpacingLeft = 8;
    int FSpacingTop = 4;
    int FSpacingRight = 4;
    int FSpacingBottom = 4;
    bool FAutoSize = true;
    TColor FColor = clBtnFace;
};

// A 1-pixel line from (x1, y1) up to but not including (x2, y2), as the platform's canvas draws its
// lines (so the small marks of the controls have their designed size).
void CanvasLine(QPainter &painter, int x1, int y1, int x2, int y2);

} // namespace vtl
