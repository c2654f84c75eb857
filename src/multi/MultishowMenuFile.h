// The menu file of a multi-slideshow PC disc as the authoring program writes it and the viewer reads
// it: a page file in the folder "VTL_FILES" with, besides the page, the menu's music, title and TV
// format in [PageInfo] and the finish action of each slideshow. Slideshow n (from 1) lies in the
// disc's folder "Slideshow_" + n.
#pragma once

#include <QString>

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

// Finish actions of a slideshow on a disc.
enum TZvtFinishAction : int
{
    zfaReturnToMenu = 0,
    zfaNextSlideshow = 1, // the first after the last
    zfaReplay = 2,
};

// "Slideshow_" + number (number from 1).
inline QString MultishowSlideshowSection(int number)
{
    return MultishowSlideshowPrefix + QString::number(number);
}

// The finish action of slideshow number (from 1) in a menu, in either layout; 0 when absent or not
// a number.
int ReadMenuFinishAction(const TCustomIniFile &menu, int number);
int ReadMenuFinishAction(const QString &menuFile, int number);
// Writes it in the authoring program's layout.
void WriteMenuFinishAction(const QString &menuFile, int number, int finishAction);

} // namespace vtl
