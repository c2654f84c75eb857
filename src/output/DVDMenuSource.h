// A menu the creation job puts in front of a single slideshow on a DVD: the disc starts in it, its
// buttons play the slideshow or one of its chapters, and the slideshow returns to it at its end. The
// page side makes it (pages/PageDVDMenu.h); the job only asks.
#pragma once

#include "utility/StoredCodes.h"

#include <QString>

namespace vtl {

class TBurnDiskJob;

struct TDVDMenuFiles
{
    QString VobFile;        // the menu MPEG with its button subpictures
    QString ButtonCommands; // one dvdauthor button element per button, each followed by CR LF
};

class TDVDMenuSource
{
public:
    virtual ~TDVDMenuSource() = default;
    // Makes the menu for a slideshow of chapterCount chapters in the job's temporary folder; false
    // (with the reason logged through the job) when it cannot.
    [[nodiscard]] virtual bool MakeDVDMenu(TBurnDiskJob &job, TTVFormat tvFormat, int chapterCount,
                                           TDVDMenuFiles &menu) = 0;
};

} // namespace vtl
