/*
 * Wraps each headless page object (label, picture or shape) in a child widget that paints it and
 * converts it to and from a TDesignedObject record. Writing goes through ToStream, which adds the
 * common properties first and then the kind's own through WriteOwnProperties.
 * CreatePageObjectControl runs the other way: it picks the kind from the class name, reads the
 * kind's own properties, then applies the common ones and the parent.
 */
#include "pages/widgets/PageObjectControls.h"

#include "pages/FormDesignerError.h"
#include "pages/PageImageLoading.h"

#include <QFileInfo>
#include <QPainter>

#include <memory>

namespace vtl {

TPageObjectControl::TPageObjectControl(QWidget *Parent)
    : QWidget(Parent)
{
    setFocusPolicy(Qt::NoFocus);
}

// Right and Bottom lie one past the last pixel: x 10 and width 100 give Right 110, where
// QRect::right() would give 109.
TRect TPageObjectControl::Bounds() const
{
    const QRect g = geometry();
    return {g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
}

// Takes edges as Bounds() returns them, so the two round-trip. A negative width or height becomes
// 0.
void TPageObjectControl::SetBounds(const TRect &R)
{
    setGeometry(R.Left, R.Top, std::max(0, R.Width()), std::max(0, R.Height()));
}

TDesignedObject TPageObjectControl::ToStream() const
{
    TDesignedObject object;
    object.ClassName = PageObjectClassName(Kind());
    // isHidden() tells whether this object itself was hidden; isVisible() would also be false
    // while only the page around it is not shown.
    WritePageObjectCommon(object, TPageObjectCommon{objectName(), Bounds(), Tag, Hint, !isHidden()});
    WriteOwnProperties(object);
    return object;
}

TVtlLabelControl::TVtlLabelControl(QWidget *Parent)
    : TPageObjectControl(Parent)
{
    // The callback belongs to this widget. Code that assigns a whole label over FLabel replaces it
    // and has to put it back, as SurfaceToFrame does.
    FLabel.OnRepaint = [this] { update(); };
}

void TVtlLabelControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    FLabel.Paint(p);
}

// Together with moveEvent this keeps the label's Bounds equal to the widget's place in its parent.
// Qt holds both events back while the widget is hidden, so Bounds catches up when it is shown.
void TVtlLabelControl::resizeEvent(QResizeEvent *)
{
    FLabel.Bounds = geometry();
}

void TVtlLabelControl::moveEvent(QMoveEvent *)
{
    FLabel.Bounds = geometry();
}

void TVtlLabelControl::WriteOwnProperties(TDesignedObject &Object) const
{
    WriteLabelProperties(Object, FLabel);
}

TVtlImageControl::TVtlImageControl(QWidget *Parent)
    : TPageObjectControl(Parent)
{}

void TVtlImageControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    FImage.PaintTo(p, rect());
}

void TVtlImageControl::WriteOwnProperties(TDesignedObject &Object) const
{
    WriteImageProperties(Object, FImage);
}

TQShapeObjectControl::TQShapeObjectControl(QWidget *Parent)
    : TPageObjectControl(Parent)
{
    FShape.OnRepaint = [this] { update(); };
}

void TQShapeObjectControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The painter starts at the widget's own corner, so the shape gets bounds from 0,0 and not its
    // place on the page.
    FShape.SetBounds(QRect(0, 0, width(), height()));
    FShape.DrawShape(p, width(), height());
}

void TQShapeObjectControl::WriteOwnProperties(TDesignedObject &Object) const
{
    WriteShapeProperties(Object, FShape);
    // A shape's reveal mode is kept in the control, not in FShape, so WriteShapeProperties cannot
    // supply it. CreatePageObjectControl reads it back separately too.
    Object.Set(QStringLiteral("RevealEffectMode"), TStreamValue::FromInt(RevealModeCode(FRevealEffectMode)));
}

TPageObjectControl *CreatePageObjectControl(const TDesignedObject &Object, QWidget *Parent,
                                            const TStreamReadError &OnError)
{
    const auto kind = PageObjectKindOfClass(Object.ClassName);
    if (!kind)
        throw EFormDesigner(QStringLiteral("Class %1 not found").arg(Object.ClassName));
    // Owns the control until the end, so an exception on the way deletes it; after release() the
    // parent does, or the caller if Parent is null.
    std::unique_ptr<TPageObjectControl> control;
    switch (*kind) {
    case TPageObjectKind::Label: {
        auto label = std::make_unique<TVtlLabelControl>(nullptr);
        ReadLabelProperties(Object, label->Label(), OnError);
        control = std::move(label);
        break;
    }
    case TPageObjectKind::Image: {
        auto image = std::make_unique<TVtlImageControl>(nullptr);
        ReadImageProperties(Object, image->Image(), OnError);
        const QString file = image->Image().Filename;
        // Loaded as a page loads it: turned by its rotation. A picture that cannot be read leaves the
        // object empty.
        if (!file.isEmpty() && QFileInfo::exists(file))
            (void)LoadPageImage(image->Image(), file, nullptr);
        control = std::move(image);
        break;
    }
    case TPageObjectKind::Shape: {
        auto shape = std::make_unique<TQShapeObjectControl>(nullptr);
        ReadShapeProperties(Object, shape->Shape(), OnError);
        shape->SetRevealEffectMode(StreamedRevealMode(Object).value_or(TRevealMode::Both));
        control = std::move(shape);
        break;
    }
    }
    TPageObjectCommon common;
    ReadPageObjectCommon(Object, common);
    control->setObjectName(common.Name);
    control->Tag = common.Tag;
    control->Hint = common.Hint;
    control->SetBounds(common.Bounds);
    // The parent must come before the visibility: setParent hides a widget, and showing one
    // without a parent would open it as a window of its own.
    control->setParent(Parent);
    control->setVisible(common.Visible);
    return control.release();
}

} // namespace vtl
