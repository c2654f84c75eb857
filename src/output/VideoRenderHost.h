// What the renderer asks of its caller for painting: the background, the logo, captions and title
// pages.
#pragma once

#include "model/ProjectTypes.h"
#include "output/LogoPainter.h"
#include "output/ProjectBackground.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

namespace vtl {

// How a title page is drawn: plain (the page), or for a reveal (the initial picture and the full
// page), with a transparent transition or not. The numbers are the page renderer's.
enum class TTitlePageMode : int
{
    Plain = 0,
    Reveal = 1,
    TransparentReveal = 2
};

// A title page frame to draw: the page file, how, and the frame's crop, display rectangle, margins,
// background and size.
struct TTitlePageRequest
{
    QString File;
    TTitlePageMode Mode = TTitlePageMode::Plain;
    int AutoCropPercent = 0;
    TRect DisplayRect;
    QPoint Margins;
    TVtlBackground Background;
    QSize Size;
};

// What the main window and the page renderer give the renderer. The base paints the project's
// background and logo as the preview does (ProjectBackground.h, LogoPainter.h; the logo loaded once
// per host, and the job's renderer makes one host per job through TBurnWizardHost::CreateRenderHost),
// and builds captions by the rule the preview takes them from (CaptionText.h).
//
// Threads: PaintBackgroundBitmap is called from the renderer's worker threads, several at once and
// beside the calling thread's own host calls, so it must be reentrant (it may read shared state that
// nothing changes during a run, never change it, and never touch a widget). DrawLogo is called from
// the renderer's draw lane, one call at a time, beside the calling thread's other calls: it may keep
// the logo it loaded, and touches nothing else. Every other call comes from the thread that runs the
// conversion.
class TVideoRenderHost
{
public:
    virtual ~TVideoRenderHost() = default;

    // Bitmap made at size and filled with the background; picture is what a blurred background is
    // made from.
    virtual void PaintBackgroundBitmap(QImage &bitmap, QSize size, const TVtlBackground &background,
                                       const QImage &picture = QImage());
    // The look of the project's background, its texture read once.
    [[nodiscard]] TImageViewBackground BackgroundLook(const TVtlBackground &background);
    // The caption of file under the project's caption settings; ownCaption is the frame's own text.
    // Virtual so that tests can watch the renderer ask.
    virtual QString BuildFrameCaption(const QString &file, const TFrameCaptions &captions,
                                      const QString &ownCaption);
    virtual void DrawLogo(QImage &bitmap, int marginPercent, const TLogoDisplay &logo);
    // Plain: the page into bitmap; a reveal: the initial picture into bitmap, the full page into
    // fullBitmap. False when it cannot.
    virtual bool GenerateTitlePage(const TTitlePageRequest &request, QImage &bitmap, QImage &fullBitmap);
    // How often the logo and background textures were read.
    int LogoLoads() const { return FLogo.LoadCount(); }
    int TextureLoads() const { return FBackground.TextureLoads(); }

private:
    TProjectBackground FBackground;
    TLogoPainter FLogo;
};

} // namespace vtl
