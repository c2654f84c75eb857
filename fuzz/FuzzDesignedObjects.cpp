// Designed objects in text form (clipboard data and legacy pages): read, mapped onto page objects, and
// written back.
#include "FuzzSupport.h"
#include "pages/DesignedObjectStream.h"
#include "pages/PageObjectStreaming.h"
#include "render/Shape.h"
#include "render/VtlLabel.h"
#include "utility/VtlImage.h"

namespace {

// Runs the property readers over one parsed object and then, by recursion, over its children, so
// the call depth follows the nesting of the input. The objects filled here are local and dropped;
// only the reading itself is exercised.
void MapObject(const vtl::TDesignedObject &Object)
{
    vtl::TPageObjectCommon common;
    vtl::ReadPageObjectCommon(Object, common);
    const auto skip = [](const QString &) { return true; };
    // A class name without a page object kind gives an empty optional. Such an object gets the
    // common read only, but its children are still visited below.
    if (const auto kind = vtl::PageObjectKindOfClass(Object.ClassName)) {
        switch (*kind) {
        case vtl::TPageObjectKind::Label: {
            vtl::TVtlLabel label;
            vtl::ReadLabelProperties(Object, label, skip);
            break;
        }
        case vtl::TPageObjectKind::Image: {
            vtl::TVtlImage image;
            vtl::ReadImageProperties(Object, image, skip);
            break;
        }
        case vtl::TPageObjectKind::Shape: {
            vtl::TQShape shape;
            vtl::ReadShapeProperties(Object, shape, skip);
            break;
        }
        }
    }
    for (const vtl::TDesignedObject &child : Object.Children)
        MapObject(child);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One try covers the whole list, so an exception from one object also ends the run for those
    // after it.
    try {
        const auto objects = vtl::ReadDesignedObjects(vtl::fuzz::Bytes(data, size));
        for (const vtl::TDesignedObject &object : objects) {
            MapObject(object);
            (void)vtl::ReadLegacyPageSettings(object);
            (void)vtl::WriteDesignedObject(object);
        }
    } catch (const std::exception &) {
        // A refusal is a good answer.
    }
    return 0;
}
