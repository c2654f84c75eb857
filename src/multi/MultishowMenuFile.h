// The menu file of a multi-slideshow PC disc as the authoring program writes it and the viewer reads
// it: a page file in the folder "VTL_FILES" with, besides the page, the menu's music, title and TV
// format in [PageInfo] and the finish action of each slideshow. Slideshow n (from 1) lies in the
// disc's folder "Slideshow_" + n.
#pragma once

#include <QString>
#include <cstdint>

namespace vtl {

class TCustomIniFile;

inline const QString MultishowMenuFileName = QStringLiteral("Slideshows.VanteloMenu");
inline const QString MultishowMenuExt = QStringLiteral(".VanteloMenu");
inline const QString MultishowFilesFolder = QStringLiteral("VTL_FILES");
inline const QString MultishowSlideshowPrefix = QStringLiteral("Slideshow_");
inline const QString MultishowPageInfoSection = QStringLiteral("PageInfo");
inline const QString MultishowMusicKey = QStringLiteral("Music");
inline const QString MultishowTitleKey = QStringLiteral("Title");
inline const QString MultishowTVFormatKey = QStringLiteral("TVFormat");
// Written: key "FinishAction" in section "Slideshow_" + n. Older discs hold the other layout:
// key "Slideshow_" + n in section "FinishAction".
inline const QString MultishowFinishActionKey = QStringLiteral("FinishAction");

// Finish actions of a slideshow on a disc. The files store the numbers.
enum class TZvtFinishAction : int
{
    zfaReturnToMenu = 0,
    zfaNextSlideshow = 1, // the first after the last
    zfaReplay = 2,
};

// The three actions in their stored order.
inline constexpr TZvtFinishAction ZvtFinishActions[] = {
    TZvtFinishAction::zfaReturnToMenu, TZvtFinishAction::zfaNextSlideshow, TZvtFinishAction::zfaReplay};

[[nodiscard]] constexpr int ZvtFinishActionCode(TZvtFinishAction action)
{
    return static_cast<int>(action);
}

// The action a stored number names. A number none of the three names is kept as read (a later save
// writes it back unchanged) and acts as a return to the menu.
[[nodiscard]] constexpr TZvtFinishAction ZvtFinishActionFromCode(int code)
{
    return static_cast<TZvtFinishAction>(code);
}

// "Slideshow_" + number (number from 1).
inline QString MultishowSlideshowSection(int number)
{
    return MultishowSlideshowPrefix + QString::number(number);
}

// The finish action of slideshow number (from 1) in a menu, in either layout; a return to the menu
// when absent or not a number.
[[nodiscard]] TZvtFinishAction ReadMenuFinishAction(const TCustomIniFile &menu, int number);
[[nodiscard]] TZvtFinishAction ReadMenuFinishAction(const QString &menuFile, int number);
// Writes it in the authoring program's layout.
void WriteMenuFinishAction(const QString &menuFile, int number, TZvtFinishAction finishAction);

} // namespace vtl
