// The tips of the day: "TipOfDay.qdl" in the program folder, section "Tips" with "Tip_Count" and one
// "Tip_%d" text per tip (1 to the count). The shown tip wraps around at both ends.
#pragma once

#include <QString>

namespace vtl {

inline const QString TipFileName = QStringLiteral("TipOfDay.qdl");
// The tip number that asks for a random tip.
constexpr int RandomTip = -99;

struct TTip
{
    int Number = 0;
    QString Heading; // "Tip of the Day #n"
    QString Text;
};

class TTipOfTheDay
{
public:
    explicit TTipOfTheDay(const QString &tipFile);

    // False when the file holds no tips; else the tip for number (RandomTip picks one; above the count
    // wraps to 1, 0 or below to the count) with its number made valid.
    [[nodiscard]] bool LoadTip(int number, TTip &tip) const;
    [[nodiscard]] int Count() const { return FCount; }

private:
    QString FFile;
    int FCount = 0;
};

} // namespace vtl
