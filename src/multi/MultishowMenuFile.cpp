/*
 * Reads and writes one slideshow's finish action in a menu file; the reader that takes a path
 * opens the file and leaves the lookup to the reader that takes an open ini.
 */
#include "multi/MultishowMenuFile.h"

#include "model/IniUtils.h"
#include "platform/IniFiles.h"
#include "platform/SysUtils.h"

namespace vtl {

TZvtFinishAction ReadMenuFinishAction(const TCustomIniFile &menu, int number)
{
    const QString section = MultishowSlideshowSection(number);
    QString text = menu.ReadString(section, MultishowFinishActionKey, QString());
    // A blank value counts as absent, so section and key are then swapped: slideshow 2 is looked
    // up as key "Slideshow_2" in section "FinishAction".
    if (text.trimmed().isEmpty())
        text = menu.ReadString(MultishowFinishActionKey, section, QString());
    return ZvtFinishActionFromCode(
        StrToIntDef(text.trimmed(), ZvtFinishActionCode(TZvtFinishAction::zfaReturnToMenu)));
}

TZvtFinishAction ReadMenuFinishAction(const QString &menuFile, int number)
{
    const TMemIniFile menu(menuFile);
    return ReadMenuFinishAction(menu, number);
}

void WriteMenuFinishAction(const QString &menuFile, int number, TZvtFinishAction finishAction)
{
    WriteIniFileString(menuFile, MultishowSlideshowSection(number), MultishowFinishActionKey,
                       QString::number(ZvtFinishActionCode(finishAction)));
}

} // namespace vtl
