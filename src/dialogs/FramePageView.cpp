/*
 * Derives the shape of the design format from the settings and makes picture views of a fixed size
 * in that shape.
 */
#include "dialogs/FramePageView.h"

#include "model/Globals.h"
#include "output/OutputFormats.h"
#include "render/widgets/ImageView.h"
#include "utility/Rounding.h"

namespace vtl {

double FrameDesignAspect()
{
    const double aspect =
        GetOutputFormatAspectRatio(FormatOrDVD(AppSettings().OptimizeOutputForFormat), BurnDefaultsArePAL());
    // A ratio of zero must not get out, as NewFramePageView divides by it.
    return aspect > 0 ? aspect : 4.0 / 3.0;
}

TImageView *NewFramePageView(QWidget *parent, const char *name, int width)
{
    auto *view = new TImageView(parent);
    view->setObjectName(QLatin1String(name));
    view->SetMouseInteraction({});
    view->setFixedWidth(width);
    // A width of 240 at 4:3 gives a height of 180.
    view->setFixedHeight(static_cast<int>(Round(width / FrameDesignAspect())));
    return view;
}

} // namespace vtl
