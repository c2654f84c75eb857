// One sizing handle of the form designer: a small widget beside the framed control on its parent,
// filled or drawn with the designer's glyph, locked handles in their own look.
#pragma once

#include "pages/GrabHandlePlacement.h"

#include <QWidget>

namespace vtl {

class TFormDesigner;

class TGrabHandle : public QWidget
{
public:
    TGrabHandle(TFormDesigner &Designer, TGrabPosition Position, QWidget *Parent);

    [[nodiscard]] TGrabPosition Position() const { return FPosition; }
    bool Locked = false;
    bool CenterLocked = false;

    // Takes the shape of the glyph when the designer draws glyphs.
    void ApplyShape();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    TFormDesigner &FDesigner;
    TGrabPosition FPosition;
};

} // namespace vtl
