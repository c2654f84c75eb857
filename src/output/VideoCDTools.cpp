/*
 * Looks up both disc tools by bare name on the search path at each call.
 */
#include "output/VideoCDTools.h"

#include <QStandardPaths>

namespace vtl {

QString FindVideoCDImager()
{
    return QStandardPaths::findExecutable(QStringLiteral("vcdimager"));
}

QString FindCueImageWriter()
{
    return QStandardPaths::findExecutable(QStringLiteral("cdrdao"));
}

} // namespace vtl
