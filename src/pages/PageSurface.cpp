/*
 * Keeps a page's objects in one owned list and hides where a label, a picture or a shape stores
 * its bounds and reveal mode. Add appends in front of the earlier objects; CollectPageObjects
 * lists them in that stacking order or sorted by PositionBefore. FittedPictureRect works on sizes
 * alone and places a background picture.
 */
#include "pages/PageSurface.h"

#include <algorithm>
#include <cmath>

namespace vtl {

TPageObject::TPageObject(TItem item)
    : Item(std::move(item))
{}

bool TPageObject::IsButton() const
{
    const TVtlLabel *label = Label();
    return label && label->LabelType() == pltDVDButton;
}

// Labels and shapes carry their own bounds, while a picture's are kept in this object; a picture's
// bounds can therefore be set only once it is inside a TPageObject.
QRect TPageObject::Bounds() const
{
    if (const TVtlLabel *label = Label())
        return label->Bounds;
    if (const TQShape *shape = Shape())
        return shape->Bounds();
    return FImageBounds;
}

void TPageObject::SetBounds(const QRect &bounds)
{
    if (TVtlLabel *label = Label())
        label->Bounds = bounds;
    else if (TQShape *shape = Shape())
        shape->SetBounds(bounds);
    else
        FImageBounds = bounds;
}

TRevealMode TPageObject::RevealEffectMode() const
{
    if (const TVtlLabel *label = Label())
        return label->RevealEffectMode;
    if (const TVtlImage *image = Image())
        return image->RevealEffectMode;
    return FShapeReveal;
}

void TPageObject::SetRevealEffectMode(TRevealMode mode)
{
    if (TVtlLabel *label = Label())
        label->RevealEffectMode = mode;
    else if (TVtlImage *image = Image())
        image->RevealEffectMode = mode;
    else
        FShapeReveal = mode;
}

TPageSurface::TPageSurface(int width, int height)
    : Width(width)
    , Height(height)
{}

TPageSurface::~TPageSurface() = default;

void TPageSurface::AddToLog(const QString &routine, const QString &text) const
{
    if (Log)
        Log(routine, text);
}

TPageObject &TPageSurface::Add(TPageObject::TItem item)
{
    // The object has its own heap block, so the returned reference stays valid while further
    // objects are added, until this one is erased.
    Objects.push_back(std::make_unique<TPageObject>(std::move(item)));
    TPageObject &object = *Objects.back();
    if (TVtlLabel *label = object.Label())
        label->ParentWidth = Width;
    return object;
}

void TPageSurface::Clear()
{
    Objects.clear();
}

// Centres up to 4 pixels apart count as one row: with equal heights, tops of 100 and 104 give d =
// -4, so the left edges decide.
bool PositionBefore(const QRect &a, const QRect &b)
{
    const int d = (a.top() + a.height() / 2) - (b.top() + b.height() / 2);
    if (std::abs(d) > 4)
        return d < 0;
    return a.left() < b.left();
}

std::vector<const TPageObject *> TPageSurface::CollectPageObjects(bool positionOrder) const
{
    std::vector<const TPageObject *> list;
    list.reserve(Objects.size());
    for (const auto &object : Objects)
        list.push_back(object.get());
    // Insertion sort: the row tolerance makes the order not transitive, which no library sort allows.
    if (positionOrder)
        for (size_t i = 1; i < list.size(); ++i)
            for (size_t j = i; j > 0 && PositionBefore(list[j]->Bounds(), list[j - 1]->Bounds()); --j)
                std::swap(list[j], list[j - 1]);
    return list;
}

QRect FittedPictureRect(QSize picture, QSize surface)
{
    if (picture.width() <= 0 || picture.height() <= 0)
        return QRect(QPoint(0, 0), surface);
    // One pixel is added to each surface side and the results are rounded up, so that no gap stays
    // along a touched side: a 1024 x 512 picture on 720 x 576 gets the ratio 721 / 1024 and
    // becomes 721 x 361 at (0, 107).
    const double ratio =
        std::min((surface.width() + 1.0) / picture.width(), (surface.height() + 1.0) / picture.height());
    const int w = static_cast<int>(std::ceil(picture.width() * ratio));
    const int h = static_cast<int>(std::ceil(picture.height() * ratio));
    return QRect((surface.width() - w) / 2, (surface.height() - h) / 2, w, h);
}

} // namespace vtl
