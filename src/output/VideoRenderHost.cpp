/*
 * Serves the renderer's painting requests by passing them on, with one background cache and one
 * logo painter per host, so that all frames painted through a host share what it loaded.
 */
#include "output/VideoRenderHost.h"

#include <QPainter>

#include "render/CaptionText.h"

namespace vtl {

void TVideoRenderHost::PaintBackgroundBitmap(QImage &bitmap, QSize size, const TVtlBackground &background,
                                             const QImage &picture)
{
    FBackground.Paint(bitmap, size, background, picture);
}

TImageViewBackground TVideoRenderHost::BackgroundLook(const TVtlBackground &background)
{
    return FBackground.Look(background);
}

QString TVideoRenderHost::BuildFrameCaption(const QString &file, const TFrameCaptions &captions,
                                            const QString &ownCaption)
{
    return GetFrameCaption(captions, file, ownCaption);
}

void TVideoRenderHost::DrawLogo(QImage &bitmap, int marginPercent, const TLogoDisplay &logo)
{
    QPainter p(&bitmap);
    (void)FLogo.Draw(p, bitmap.rect(), marginPercent, logo);
}

bool TVideoRenderHost::GenerateTitlePage(const TTitlePageRequest &, QImage &, QImage &)
{
    // The base draws no pages: LoadSourceFrame throws on false, so title pages need a derived
    // host.
    return false;
}

} // namespace vtl
