// Pictures written through the program's own image saving (the format follows the extension), for
// tests that need files of formats Qt cannot write, such as PCX.
#pragma once

#include "render/IEFunctions.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

namespace vtl::test {

inline QString SavePictureFile(const QString &file, const QImage &picture)
{
    TIEFunctions ie;
    QImage copy = picture;
    EXPECT_TRUE(ie.SaveBitmap(copy, file, false, 95, false)) << file.toStdString();
    return file;
}

} // namespace vtl::test
