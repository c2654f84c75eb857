// Four extra readable formats registered with the imaging platform: Autodesk Animator pictures,
// Photoshop images, Paint Shop Pro images and Encapsulated PostScript (its TIFF preview). They are
// read, never written.
#pragma once

#include "platform/Exception.h"
#include "platform/ImageIO.h"

#include <QByteArray>
#include <QImage>

namespace vtl {

class EQFormatsError : public Exception
{
public:
    using Exception::Exception;
};

constexpr TIOFileType ioAutodesk = static_cast<TIOFileType>(10001);
constexpr TIOFileType ioPSD = static_cast<TIOFileType>(10002);
constexpr TIOFileType ioPSP = static_cast<TIOFileType>(10003);
constexpr TIOFileType ioEPS = static_cast<TIOFileType>(10004);

// Registers the four formats once per run (the application does so as it starts); later calls do
// nothing.
void RegisterExtraFormats();

} // namespace vtl
