// The form designer's drag feedback above the objects: outlines, the rubber band, alignment lines and
// the marks of a multiple selection. It takes no mouse input.
#pragma once

#include "platform/Types.h"

#include <QRegion>
#include <QWidget>

class QPainter;

namespace vtl {

class TFormDesigner;

class TDesignerOverlay : public QWidget
{
public:
    TDesignerOverlay(TFormDesigner &Designer, QWidget *Form);

    // Repaints only where the feedback was and where it now goes.
    void Refresh();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    // Draws the feedback on P, or with no painter only gathers the area it covers.
    void Draw(QPainter *P, QRegion &Covered);
    void DrawAlignmentLines(QPainter *P, QRegion &Covered, const TRect &Box, QPoint Origin);
    static QRegion Frame(const QRect &R, int Width);
    TFormDesigner &FDesigner;
    QRegion FCovered;
};

} // namespace vtl
