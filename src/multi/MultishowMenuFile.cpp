#include "multi/MultishowMenuFile.h"

#include "model/IniUtils.h"

namespace vtl {

int ReadMenuFinishAction(const QString &menuFile, int number)
{
    const QString section = MultishowSlideshowSection(number);
    const QString written = ReadIniFileString(menuFile, section, MultishowFinishActionKey, QString());
    if (!written.isEmpty())
        return StrToIntDef(written, zfaReturnToMenu);
    return ReadIniFileInteger(menuFile, MultishowFinishActionKey, section, zfaReturnToMenu);
}

void WriteMenuFinishAction(const QString &menuFile, int number, int finishAction)
{
    WriteIniFileString(menuFile, MultishowSlideshowSection(number), MultishowFinishActionKey,
                       QString::number(finishAction));
}

} // namespace vtl
