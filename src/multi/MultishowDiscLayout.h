// The parts of a multi-slideshow disc that are worked out rather than rendered: the titles of the
// dvdauthor layout with the post commands that carry out each slideshow's finish action (and Play
// All), the menu's TV format and frame size, and the menu background fitted to the menu frame.
#pragma once

#include "multi/MultishowMenuFile.h"
#include "output/DVDAuthor.h"
#include "utility/StoredCodes.h"

#include <QSize>
#include <QString>
#include <vector>

namespace vtl {

// One title of the disc: its prepared video, chapters and finish action.
struct TMultishowTitle
{
    QString Video;
    QString Chapters;
    TZvtFinishAction FinishAction = TZvtFinishAction::zfaReturnToMenu;
};

// Where a title goes at its end: played from its own button, and played under Play All.
struct TMultishowPostActions
{
    TDVDTitleEnd Normal = TDVDTitleEnd::Menu();
    TDVDTitleEnd PlayAll = TDVDTitleEnd::Menu();
};
[[nodiscard]] TMultishowPostActions GetMultishowPostActions(int index, int count,
                                                            TZvtFinishAction finishAction);

// The pgc lines of the titles in disc order; with Play All each post command is conditional on
// register g4. Raises EError "Cannot find " + the video when one is missing.
QString CreateMultishowTitles(const std::vector<TMultishowTitle> &titles, bool hasPlayAll);

// Above this many menu entries a widescreen menu becomes 4:3: its buttons would not fit.
constexpr int MaxWideMenuEntries = 12;
// The disc's TV format, or its 4:3 form when the entries (slideshows, and Play All) exceed 12.
TTVFormat GetMenuTVFormat(TTVFormat tvFormat, int slideshowCount, bool playAll);

// The fitted menu background in the project's output folder: source name (+ "_Custom" for the
// page editor's own), size and alignment letter, "_Texture.jpg".
QString GetMenuTextureFileName(const QString &outputFolder, const QString &source, QSize size, int alignment,
                               bool replaceLast);
// Only a fitted background the program made may go: inside the output folder, named "..._Texture.jpg".
bool MayDeleteMenuTexture(const QString &file, const QString &outputFolder);
// Makes (or reuses) the fitted background: the source scaled to cover the size and cropped by the
// alignment (0 left or top, 2 right or bottom, else centred). With replaceLast the last one made
// (lastTexture) is deleted when a new one is needed and lastTexture names the new one. Raises EError
// when the picture cannot be made.
QString MakeMenuTexture(const QString &outputFolder, const QString &source, QSize size, int alignment,
                        bool replaceLast, QString &lastTexture);

} // namespace vtl
