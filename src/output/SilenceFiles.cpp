#include "output/SilenceFiles.h"

#include "platform/Mcl.h"

namespace vtl {

int ParseSilenceFileName(const QString &fileName)
{
    // The media conversion library plays such names itself; one parser serves both.
    return MclSilenceSeconds(fileName);
}

bool IsSilenceFileName(const QString &fileName)
{
    return ParseSilenceFileName(fileName) > 0;
}

QString MakeSilenceFileName(int seconds)
{
    return "Silence~" + QString::number(seconds);
}

} // namespace vtl
