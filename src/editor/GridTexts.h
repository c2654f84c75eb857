// What the frame grid's cells say: captions and detail lines per display mode, the details view's
// columns and heading row, display-time and crop-ratio texts, and the chapter mark drawn over a cell.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>

#include "platform/Types.h"
#include "utility/StoredCodes.h"
#include "utility/ThumbnailLayout.h"

class QPainter;

namespace vtl {

class TMainSession;

// Grid display modes: 0 file names, 1 small thumbnails, 2 thumbnails, 3 big thumbnails, 4 film strip,
// 5 details.
enum : int
{
    gdmFileNames = 0,
    gdmSmallThumbnails = 1,
    gdmThumbnails = 2,
    gdmBigThumbnails = 3,
    gdmFilmStrip = 4,
    gdmDetails = 5,
};

// The cell index that asks for the details view's heading row.
inline constexpr int HeadingRowIndex = -123;

// The modes whose cells carry texts about the frame.
[[nodiscard]] constexpr bool ModeShowsFrameTexts(int mode)
{
    return mode == 1 || mode == 3 || mode == 4 || mode == 5;
}

// Seconds with one decimal, trailing zeros dropped; long form " second(s)", short " sec"; a default time
// gets " (default)" or " *". Empty when seconds is not above 0.
[[nodiscard]] QString FormatDisplayTimeText(double seconds, bool isDefault, bool longForm);
// A frame's display time: a video's length or its own time; without ownOnly an image without its own
// time shows the project default.
// The frame is the one at index when that shows fileName.
[[nodiscard]] QString GetDisplayTimeText(TMainSession &session, int index, const QString &fileName,
                                         bool longForm, bool ownOnly);

// The hint of a frame's cell under the mouse: its number, file, start and display time, one a line;
// empty for an index outside the frame list.
[[nodiscard]] QString GetFrameCellHint(TMainSession &session, int index);

// A cell's texts in the thumbnail modes.
struct TCellTexts
{
    QString Caption;
    QString Line1;
    QString Line2;
};
// Caption comes in as the grid's (the file name); time is the short display-time text (the default
// filled in only in mode 1), startSeconds the frame's start when fully shown.
[[nodiscard]] TCellTexts GetThumbCellTexts(int mode, int index, const QString &caption, const QString &time,
                                           double startSeconds, bool showFilenamesInGrid);
// The same with the session's times and settings; modes 0 and 5 leave the texts as they are.
void ThumbgridShowFilename(TMainSession &session, int mode, int index, const QString &fileName,
                           QString &caption, QString &line1, QString &line2);

// The columns of the details view: "id:width" entries (editor/DetailsColumns.h). An empty layout is
// filled with the columns shown by default.
// One field per column; the heading row (HeadingRowIndex) takes the headings.
[[nodiscard]] TArrayTextFields ThumbGridGetTextFields(TMainSession &session, int index,
                                                      const QString &fileName, QStringList &columnLayout,
                                                      bool hideExtensions);

// The output whose proportions a frame's crop has.
enum class TCropFormat
{
    NotCropped,
    VCD,
    SVCD,
    DVD,
    WidescreenDVD
};

// What the crop of a frame is judged from: the picture's size in pixels, the frame's motion effect and
// its rectangles in thousandths of the picture (the custom effect's start and end, the still display).
struct TFrameCropGeometry
{
    int PictureWidth = 0;
    int PictureHeight = 0;
    TMotionEffectId MotionEffect = TMotionEffectId::ProjectDefault;
    TRect StartRect{};
    TRect EndRect{};
    TRect DisplayRect{};
};

// The crop of a frame; Ntsc is the standard the proportions say, or the burn defaults' where they say none.
struct TFrameCrop
{
    TCropFormat Format = TCropFormat::NotCropped;
    bool Ntsc = false;
};
[[nodiscard]] TFrameCrop GetCropFormat(const TFrameCropGeometry &frame);
// The crop format's text for a frame.
[[nodiscard]] QString GetCropFormatText(TCropFormat format, bool ntsc);
[[nodiscard]] QString GetCropRatioText(TMainSession &session, const QString &fileName, bool useCache);

// The program folder's icon of a frame's kind in the details view: "VtlVideo.ico", "VtlTxImg.ico" (a
// page made from a photo), "VtlTitle.ico" (any other page) or "VtlImage.ico".
[[nodiscard]] QString FrameKindIconName(const QString &fileName);

// Marks a chapter's first frame on its cell (nothing in mode 0).
void DrawChapterMark(QPainter &canvas, const QRect &rect, int mode, const QColor &windowColor);

} // namespace vtl
