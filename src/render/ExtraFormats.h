// Four extra readable formats registered with the imaging platform: Autodesk Animator pictures,
// Photoshop images, Paint Shop Pro images and Encapsulated PostScript (its TIFF preview). They are
// read, never written.
#pragma once

#include "platform/Exception.h"

#include <QByteArray>
#include <QImage>

namespace vtl {

class EQFormatsError : public Exception
{
public:
    using Exception::Exception;
};

constexpr int ioAutodesk = 10001;
constexpr int ioPSD = 10002;
constexpr int ioPSP = 10003;
constexpr int ioEPS = 10004;

// Registers the four formats once per run; later calls do nothing.
void RegisterExtraFormats();

} // namespace vtl
