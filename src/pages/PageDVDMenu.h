// A menu page as the DVD menu of a single slideshow: the page rendered at the DVD frame size, encoded
// as a short still MPEG, its highlight and select pictures multiplexed in by spumux, and one button
// command per button (link 1 and play-all start the slideshow, link n jumps to chapter n).
#pragma once

#include "output/DVDMenuSource.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace vtl {

// Encodes the picture as seconds of DVD MPEG-2 video (no sound) for the TV format; false with the
// reason in error.
[[nodiscard]] bool EncodeMenuVideo(const QImage &picture, const QString &file, TTVFormat tvFormat,
                                   double seconds, QString &error);

class TPageDVDMenu : public TDVDMenuSource
{
public:
    explicit TPageDVDMenu(QString pageFile);

    // Where missing pictures of the page are looked for.
    QString WorkFolder;
    QStringList ClipArtFolders;
    QString TexturesFolder;
    double Seconds = 1;

    [[nodiscard]] bool MakeDVDMenu(TBurnDiskJob &job, TTVFormat tvFormat, int chapterCount,
                                   TDVDMenuFiles &menu) override;

private:
    QString FPageFile;
};

} // namespace vtl
