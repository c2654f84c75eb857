#include "pages/widgets/PageFrameSurface.h"

#include "pages/PageObjectRules.h"
#include "pages/PageSurface.h"
#include "pages/widgets/PageEditFrame.h"

namespace vtl {

void SurfaceToFrame(const TPageSurface &surface, TfrmTitlePageEditor_EditFrame &frame)
{
    frame.FormDesigner1().SelectNone();
    frame.RemovePageObjects(false);
    const TPageStyle &style = surface.Style;
    frame.BackgroundColor1 = style.BackgroundColor1;
    frame.BackgroundColor2 = style.BackgroundColor2;
    frame.GradientDirection = style.GradientDirection;
    frame.DrawMethod = static_cast<TDrawMethod>(static_cast<int>(style.DrawMethod));
    frame.AlternateLayout = style.AlternateLayout;
    frame.SetImageTextPage(surface.IsPhotoPage());
    frame.SetBackgroundFile(style.BackgroundFile);
    frame.SetShowTexture(style.ShowTexture);
    for (const auto &object : surface.Objects) {
        TPageObjectControl *control = nullptr;
        if (const TVtlLabel *label = object->Label()) {
            auto *c = new TVtlLabelControl(&frame);
            auto repaint = c->Label().OnRepaint;
            c->Label() = *label;
            c->Label().OnRepaint = repaint;
            control = c;
        } else if (const TVtlImage *image = object->Image()) {
            auto *c = new TVtlImageControl(&frame);
            c->Image() = *image;
            control = c;
        } else if (const TQShape *shape = object->Shape()) {
            auto *c = new TQShapeObjectControl(&frame);
            auto repaint = c->Shape().OnRepaint;
            c->Shape() = *shape;
            c->Shape().OnRepaint = repaint;
            c->Shape().OnBoundsChanged = nullptr;
            control = c;
        }
        if (!control)
            continue;
        control->SetRevealEffectMode(object->RevealEffectMode());
        control->Tag = object->Tag;
        if (object->CenterLocked)
            control->Hint = QString::fromUtf16(CentreLockHint);
        control->SetBounds(FromQRect(object->Bounds()));
        frame.Watch(control);
        control->show();
    }
    frame.RefreshBackground(true);
    frame.RefreshDesigner();
}

void FrameToSurface(const TfrmTitlePageEditor_EditFrame &frame, TPageSurface &surface)
{
    surface.Width = frame.width();
    surface.Height = frame.height();
    surface.Objects.clear();
    TPageStyle &style = surface.Style;
    style.BackgroundColor1 = frame.BackgroundColor1;
    style.BackgroundColor2 = frame.BackgroundColor2;
    style.GradientDirection = frame.GradientDirection;
    style.DrawMethod = static_cast<TTextureDrawMethod>(static_cast<int>(frame.DrawMethod));
    style.BackgroundFile = frame.GetBackgroundFile();
    style.ShowTexture = frame.ShowTexture();
    style.AlternateLayout = frame.AlternateLayout;
    for (TPageObjectControl *control : frame.CollectPageObjects(false)) {
        const QRect bounds = ToQRect(control->Bounds());
        TPageObject *added = nullptr;
        if (auto *c = dynamic_cast<TVtlLabelControl *>(control)) {
            TVtlLabel label = c->Label();
            label.OnRepaint = nullptr;
            label.ParentWidth = surface.Width;
            added = &surface.Add(std::move(label));
        } else if (auto *c = dynamic_cast<TVtlImageControl *>(control)) {
            added = &surface.Add(c->Image());
        } else if (auto *c = dynamic_cast<TQShapeObjectControl *>(control)) {
            TQShape shape = c->Shape();
            shape.OnRepaint = nullptr;
            shape.OnBoundsChanged = nullptr;
            added = &surface.Add(std::move(shape));
        }
        if (!added)
            continue;
        added->SetBounds(bounds);
        added->SetRevealEffectMode(control->RevealEffectMode());
        added->Tag = control->Tag;
        added->CenterLocked = control->Hint == QStringView(CentreLockHint);
    }
}

} // namespace vtl
