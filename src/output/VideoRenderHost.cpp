#include "output/VideoRenderHost.h"

#include <QFileInfo>
#include <QPainter>

namespace vtl {

void TVideoRenderHost::PaintBackgroundBitmap(QImage &bitmap, QSize size, const TVtlBackground &background,
                                             const QImage &picture)
{
    FBackground.Paint(bitmap, size, background, picture);
}

QString TVideoRenderHost::BuildFrameCaption(const QString &file, const TFrameCaptions &captions,
                                            const QString &ownCaption)
{
    switch (captions.GetCaptionType()) {
    case TCaptionType::FileName:
        return captions.CaptionHideExt ? QFileInfo(file).completeBaseName() : QFileInfo(file).fileName();
    case TCaptionType::Template:
        return captions.CaptionCustomText;
    case TCaptionType::Own:
        return ownCaption;
    case TCaptionType::FileDate:
    case TCaptionType::None:
        break;
    }
    return {};
}

void TVideoRenderHost::DrawLogo(QImage &bitmap, int marginPercent, const TLogoDisplay &logo)
{
    QPainter p(&bitmap);
    (void)FLogo.Draw(p, bitmap.rect(), marginPercent, logo);
}

bool TVideoRenderHost::GenerateTitlePage(const TTitlePageRequest &, QImage &, QImage &)
{
    return false;
}

} // namespace vtl
