#include "pages/widgets/PageFrameSurface.h"

#include "pages/PageFile.h"
#include "pages/PageObjectRules.h"
#include "pages/PageServices.h"
#include "pages/PageSurface.h"
#include "platform/Dialogs.h"
#include "platform/IniFiles.h"

#include <algorithm>
#include <utility>

namespace vtl {

void SurfaceToFrame(const TPageSurface &surface, TfrmTitlePageEditor_EditFrame &frame)
{
    frame.FormDesigner1().SelectNone();
    frame.RemovePageObjects(false);
    const TPageStyle &style = surface.Style;
    frame.SetImageTextPage(surface.IsPhotoPage());
    // A new background picture starts the frame from the project's colour: the page's own colours,
    // read with it, come after.
    frame.SetBackgroundFile(style.BackgroundFile);
    frame.BackgroundColor1 = style.BackgroundColor1;
    frame.BackgroundColor2 = style.BackgroundColor2;
    frame.GradientDirection = style.GradientDirection;
    frame.DrawMethod = style.DrawMethod;
    frame.AlternateLayout = style.AlternateLayout;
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
        if (IsLockedToCenter(*object))
            control->Hint = QString::fromUtf16(CentreLockHint);
        control->SetBounds(FromQRect(object->Bounds()));
        frame.Watch(control);
        control->show();
    }
    frame.RefreshBackground(true);
    frame.RefreshDesigner();
    // The "Design for" link stays above the objects just made (a template's full-page picture).
    frame.PlaceDesignForLink();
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
    style.DrawMethod = frame.DrawMethod;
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

namespace {

// The page file writes a template's layout only with its other geometry; the snapshot keeps it always.
const QString SnapshotStyleSection = QStringLiteral("Page_Style");
const QString SnapshotLayoutKey = QStringLiteral("AlternateLayout");
// The designer's names of the objects in stacking order, which the page file does not keep (a copy
// pasted later is named after them).
const QString SnapshotSection = QStringLiteral("EditFrameSnapshot");
const QString SnapshotNamesKey = QStringLiteral("Names");

} // namespace

TPageFileSnapshot::TPageFileSnapshot(std::function<TPageSurface &()> surface)
    : FSurface(std::move(surface))
{}

void TPageFileSnapshot::WritePage(TfrmTitlePageEditor_EditFrame &frame, TCustomIniFile &ini)
{
    TPageSurface &surface = FSurface();
    FrameToSurface(frame, surface);
    vtl::WritePage(surface, ini, false);
    ini.WriteInteger(SnapshotStyleSection, SnapshotLayoutKey,
                     static_cast<int>(surface.Style.AlternateLayout));
    QStringList names;
    for (const TPageObjectControl *object : frame.CollectPageObjects(false))
        names << object->objectName();
    ini.WriteString(SnapshotSection, SnapshotNamesKey, names.join(u'|'));
}

void TPageFileSnapshot::ReadPage(TfrmTitlePageEditor_EditFrame &frame, TCustomIniFile &ini)
{
    TPageSurface &surface = FSurface();
    // Read as for editing (texts wrap, buttons do not), as the page was opened.
    TPageReadOptions options;
    options.LoadKind = TPageLoadKind::Interactive;
    options.DesignerActive = true; // undo is a step of the designer
    (void)vtl::ReadPage(surface, ini, QString(), options, MessageBoxHost());
    surface.Style.AlternateLayout = static_cast<TAlternateLayout>(
        std::clamp(ini.ReadInteger(SnapshotStyleSection, SnapshotLayoutKey, int(TAlternateLayout::None)), 0,
                   int(TAlternateLayout::None)));
    SurfaceToFrame(surface, frame);
    // Every object came back (none was left out for a missing picture): each takes its name again.
    const QStringList names = ini.ReadString(SnapshotSection, SnapshotNamesKey, QString()).split(u'|');
    const auto objects = frame.CollectPageObjects(false);
    if (std::ssize(objects) == names.size())
        for (qsizetype i = 0; i < names.size(); ++i)
            objects[static_cast<size_t>(i)]->setObjectName(names.at(i));
}

} // namespace vtl
