/*
 * Reads the tip count once at construction, then opens the file again for each tip, so the count
 * stays fixed while the texts are read fresh.
 */
#include "editor/TipOfTheDay.h"

#include "platform/IniFiles.h"

#include <QRandomGenerator>

namespace vtl {

namespace {
const QString TipsSection = QStringLiteral("Tips");
}

TTipOfTheDay::TTipOfTheDay(const QString &tipFile)
    : FFile(tipFile)
{
    const TMemIniFile ini(FFile);
    FCount = ini.ReadInteger(TipsSection, QStringLiteral("Tip_Count"), 0);
}

bool TTipOfTheDay::LoadTip(int number, TTip &tip) const
{
    if (FCount <= 0)
        return false;
    // The upper bound is exclusive, hence the + 1 to reach the last tip. The check above
    // guarantees at least one number to draw from.
    if (number == RandomTip)
        number = QRandomGenerator::global()->bounded(1, FCount + 1);
    if (number > FCount)
        number = 1;
    else if (number <= 0)
        number = FCount;
    const TMemIniFile ini(FFile);
    QString text = ini.ReadString(TipsSection, QStringLiteral("Tip_%1").arg(number), QString());
    if (text.isEmpty())
        text = QStringLiteral("Gosh darn it!  What happened to tip #%1?").arg(number);
    tip.Number = number;
    tip.Heading = QStringLiteral("Tip of the Day #%1").arg(number);
    tip.Text = text;
    return true;
}

} // namespace vtl
