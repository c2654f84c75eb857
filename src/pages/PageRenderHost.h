// Pages for the outputs: the renderer's title frames and the PC slideshow's page pictures drawn by
// the page renderer, and the page services the model asks for.
#pragma once

#include "output/PCSlideshowOutput.h"
#include "output/VideoRenderer.h"

namespace vtl {

// A renderer host whose title frames are the pages themselves.
class TPageRenderHost : public TVideoRenderHost
{
public:
    bool GenerateTitlePage(const TTitlePageRequest &request, QImage &bitmap, QImage &fullBitmap) override;
};

// The PC slideshow's page pictures drawn by the page renderer.
class TPagePCSlideshowHost : public TPCSlideshowHost
{
public:
    bool CreateTitlePageImage(const QString &pageFile, const QString &imageFile,
                              const TPageImageOptions &options) override;
    bool EnsurePageTransparencyImage(const QString &pageFile, QSize size, const QString &file) override;
    QString GetInitialImageFileName(const QString &file) override;
    QString GetTransparencyFileName(const QString &file) override;
};

// Installs the page side's answers: the PC slideshow host and the model's source photo lookup.
void InstallPageServices();

} // namespace vtl
