/*
 * Works out how the titles of the disc follow one another and what shape and background its menu
 * gets. CreateMultishowTitles walks the titles in order, asks GetMultishowPostActions where each
 * goes at its end and joins the pgc texts. MakeMenuTexture derives a file name from source name,
 * size and alignment, and a file already there under that name is used again. The caller keeps
 * lastTexture between calls, as no state is held here.
 */
#include "multi/MultishowDiscLayout.h"

#include "model/ProjectTypes.h"
#include "output/DVDAuthor.h"
#include "output/OutputFormats.h"
#include "pages/PageServices.h"
#include "utility/FileRoutine.h"
#include "utility/ImageRoutine.h"
#include "utility/Routine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace vtl {

// The index counts from 0 and title numbers from 1, so the next title is index + 2. Of three
// slideshows with zfaNextSlideshow, index 0 goes on to title 2 and index 2 wraps round to title 1.
TMultishowPostActions GetMultishowPostActions(int index, int count, TZvtFinishAction finishAction)
{
    const bool last = index == count - 1;
    TMultishowPostActions actions;
    switch (finishAction) {
    case TZvtFinishAction::zfaNextSlideshow:
        actions.Normal = TDVDTitleEnd::PlayTitle(last ? 1 : index + 2);
        break;
    case TZvtFinishAction::zfaReplay:
        actions.Normal = TDVDTitleEnd::PlayAgain();
        break;
    default:
        actions.Normal = TDVDTitleEnd::Menu();
        break;
    }
    // Under Play All a title before the last ignores its own finish action, so a zfaReplay in the
    // middle cannot hold up the run. The last title returns to the menu only for zfaReturnToMenu;
    // otherwise the run starts again at title 1.
    if (!last)
        actions.PlayAll = TDVDTitleEnd::PlayTitle(index + 2);
    else
        actions.PlayAll = finishAction != TZvtFinishAction::zfaReturnToMenu ? TDVDTitleEnd::PlayTitle(1)
                                                                            : TDVDTitleEnd::Menu();
    return actions;
}

QString CreateMultishowTitles(const std::vector<TMultishowTitle> &titles, bool hasPlayAll)
{
    QStringList lines;
    const int count = static_cast<int>(titles.size());
    for (int i = 0; i < count; ++i) {
        const TMultishowTitle &title = titles[static_cast<size_t>(i)];
        if (!QFileInfo(title.Video).isFile())
            throw EError(QStringLiteral("Cannot find ") + title.Video);
        const TMultishowPostActions actions = GetMultishowPostActions(i, count, title.FinishAction);
        lines << GetDVDTitlePGC(title.Video, title.Chapters, actions.Normal, hasPlayAll, actions.PlayAll);
    }
    return lines.join(QStringLiteral("\r\n"));
}

TTVFormat GetMenuTVFormat(TTVFormat tvFormat, int slideshowCount, bool playAll)
{
    // Play All needs a button too: 12 slideshows alone keep a widescreen menu, but with Play All
    // they make 13 entries and the menu turns 4:3.
    const int entries = slideshowCount + (playAll ? 1 : 0);
    if (entries > MaxWideMenuEntries && IsWidescreenFormat(tvFormat))
        return StandardAspectFormat(tvFormat);
    return tvFormat;
}

QString GetMenuTextureFileName(const QString &outputFolder, const QString &source, QSize size, int alignment,
                               bool replaceLast)
{
    QString name = QFileInfo(source).completeBaseName();
    if (!replaceLast)
        name += QStringLiteral("_Custom");
    return IncludeTrailingSlash(outputFolder) + QStringLiteral("%1_%2_%3_%4_Texture.jpg")
                                                    .arg(name)
                                                    .arg(size.width())
                                                    .arg(size.height())
                                                    .arg(PageAlignmentToCode(alignment));
}

bool MayDeleteMenuTexture(const QString &file, const QString &outputFolder)
{
    if (file.isEmpty() || outputFolder.isEmpty() || !file.endsWith(QStringLiteral("_Texture.jpg")))
        return false;
    const QFileInfo info(file);
    // Both sides are compared with links resolved, and a file in a subfolder does not match. The
    // canonical path is empty for a folder that does not exist, hence the test for it below.
    const QString folder = QFileInfo(ExcludeTrailingSlash(outputFolder)).canonicalFilePath();
    return !folder.isEmpty() && info.exists() && info.canonicalPath() == folder;
}

QString MakeMenuTexture(const QString &outputFolder, const QString &source, QSize size, int alignment,
                        bool replaceLast, QString &lastTexture)
{
    if (source.isEmpty())
        return {};
    const QString file = GetMenuTextureFileName(outputFolder, source, size, alignment, replaceLast);
    if (QFileInfo(file).isFile())
        return file;
    // Reached only when no file of the wanted name exists, so a reused background is never deleted
    // here.
    if (replaceLast && MayDeleteMenuTexture(lastTexture, outputFolder))
        QFile::remove(lastTexture);
    if (!MakeCoveringPicture(source, file, size, alignment))
        throw EError(QStringLiteral("Unable to create DVD menu background image: %1 (Source: %2, %3 x %4)")
                         .arg(file, source)
                         .arg(size.width())
                         .arg(size.height()));
    if (replaceLast)
        lastTexture = file;
    return file;
}

} // namespace vtl
