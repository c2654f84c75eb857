#include "pages/PageRenderHost.h"

#include "model/ProjectTypes.h"
#include "pages/PageServices.h"
#include "utility/LogFile.h"

#include <QFile>

namespace vtl {

namespace {

TPageRenderInput InputOf(const QString &pageFile)
{
    TPageRenderInput input;
    input.PageFile = pageFile;
    return input;
}

} // namespace

bool TPageRenderHost::GenerateTitlePage(const QString &file, int mode, QImage &bitmap, int autoCropPercent,
                                        const TRect &displayRect, QPoint margins,
                                        const TVtlBackground &background, QSize size, QImage &fullBitmap)
{
    const TPageRenderResult result = RenderPageToBitmap(InputOf(file), mode, bitmap, fullBitmap,
                                                        {.Size = size,
                                                         .MarginPercent = margins,
                                                         .Background = background,
                                                         .CropPerMille = displayRect,
                                                         .FitMode = autoCropPercent});
    return result.Ok && !bitmap.isNull();
}

bool TPagePCSlideshowHost::CreateTitlePageImage(const QString &pageFile, const QString &imageFile,
                                                bool withInitial, bool direct,
                                                const TVtlBackground &background, int vertMargin,
                                                int horzMargin, int quality, QSize size)
{
    // An earlier picture never passes for this one.
    QFile::remove(imageFile);
    const QString initialFile = vtl::GetInitialImageFileName(imageFile);
    if (withInitial)
        QFile::remove(initialFile);
    QImage page;
    QImage full;
    const TPageRenderResult result = RenderPageToBitmap(InputOf(pageFile), withInitial ? 1 : 0, page, full,
                                                        {.Size = size,
                                                         .MarginPercent = QPoint(horzMargin, vertMargin),
                                                         .Background = background,
                                                         .Direct = direct});
    if (!result.Ok)
        return false;
    if (!withInitial)
        return SaveBitmapImage(page, imageFile, quality);
    return SaveBitmapImage(full, imageFile, quality) && SaveBitmapImage(page, initialFile, quality);
}

bool TPagePCSlideshowHost::EnsurePageTransparencyImage(const QString &pageFile, QSize size,
                                                       const QString &file)
{
    return vtl::EnsurePageTransparencyImage(InputOf(pageFile), size.width(), size.height(), file);
}

QString TPagePCSlideshowHost::GetInitialImageFileName(const QString &file)
{
    return vtl::GetInitialImageFileName(file);
}

QString TPagePCSlideshowHost::GetTransparencyFileName(const QString &file)
{
    return vtl::GetTransparencyFileName(file);
}

void InstallPageServices()
{
    static TPagePCSlideshowHost host;
    SetPCSlideshowHost(&host);
    TVtlModelServices services = ModelServices();
    services.GetPageSourceFile = [](const QString &pageFile, bool fallBack) {
        return GetPageSourceFile(pageFile, fallBack);
    };
    (void)SetModelServices(services);
}

} // namespace vtl
