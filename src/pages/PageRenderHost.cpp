/*
 * Connects the page renderer to the code that needs finished page pictures: the video renderer's
 * title frames and the PC slideshow's image files. Each picture request wraps the page file in a
 * TPageRenderInput and is passed on with the caller's options. Slideshow pictures are also saved
 * to disk here. InstallPageServices registers the slideshow host and gives the model its source
 * photo lookup.
 */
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

bool TPageRenderHost::GenerateTitlePage(const TTitlePageRequest &request, QImage &bitmap, QImage &fullBitmap)
{
    const TPageRenderResult result =
        RenderPageToBitmap(InputOf(request.File), request.Mode, bitmap, fullBitmap,
                           {.Size = request.Size,
                            .MarginPercent = request.Margins,
                            .Background = request.Background,
                            .CropPerMille = request.DisplayRect,
                            .FitCropPercent = request.AutoCropPercent});
    // A render that reports success but leaves the bitmap empty still counts as a failure.
    return result.Ok && !bitmap.isNull();
}

bool TPagePCSlideshowHost::CreateTitlePageImage(const QString &pageFile, const QString &imageFile,
                                                const TPageImageOptions &options)
{
    const bool withInitial = options.WithInitial;
    const int quality = options.Quality;
    // An earlier picture never passes for this one.
    QFile::remove(imageFile);
    const QString initialFile = vtl::GetInitialImageFileName(imageFile);
    // Without WithInitial an initial picture already on disk is left alone, since none is written
    // to replace it.
    if (withInitial)
        QFile::remove(initialFile);
    QImage page;
    QImage full;
    const TPageRenderResult result = RenderPageToBitmap(
        InputOf(pageFile), withInitial ? TTitlePageMode::Reveal : TTitlePageMode::Plain, page, full,
        {.Size = options.Size,
         .MarginPercent = QPoint(options.HorzMargin, options.VertMargin),
         .Background = options.Background,
         .Direct = options.Direct});
    if (!result.Ok)
        return false;
    if (!withInitial)
        return SaveBitmapImage(page, imageFile, quality);
    // In reveal mode page holds the starting state and full the finished page, so full goes to the
    // main file. The initial picture is written only after the main one has been saved.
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
    // Static because its address is handed out and must stay valid after this function returns.
    static TPagePCSlideshowHost host;
    SetPCSlideshowHost(&host);
    // The current services are copied and one member is replaced, so that the others stay
    // installed.
    TVtlModelServices services = ModelServices();
    services.GetPageSourceFile = [](const QString &pageFile, bool fallBack) {
        return GetPageSourceFile(pageFile, fallBack);
    };
    (void)SetModelServices(services);
}

} // namespace vtl
