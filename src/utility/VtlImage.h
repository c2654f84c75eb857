// The picture object of title pages and menu pages: photos and clip art placed on a page. Remembers its
// file, keeps a bitmap copy of the picture for later processing, has a border and a reveal effect
// setting, and draws itself into any rectangle of a painter, optionally through the caller's
// resampling step.
#pragma once

#include "platform/Graphics.h"
#include "utility/StoredCodes.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <functional>

class QPainter;

namespace vtl {

// Resamples Bitmap to Width by Height in place; true when it did.
using TVtlImageResample = std::function<bool(QImage &Bitmap, int Width, int Height)>;

class TVtlImage
{
public:
    TRevealMode RevealEffectMode = TRevealMode::Both;
    QString Filename;
    int BorderWidth = 0;
    TColor BorderColor = clGray;
    // Applied by the page loader when it builds the picture; the object draws the picture unrotated.
    int Rotation = 0;
    bool Transparent = false;
    // The picture as loaded (empty for a metafile, which cannot be drawn here).
    QImage Picture;
    // A bitmap copy of the loaded picture; 0 by 0 for a metafile.
    QImage OriginalBitmap;

    bool MaintainAspectRatio() const { return FProportional; }
    // Sets both centring and keeping the aspect ratio.
    void SetMaintainAspectRatio(bool Value)
    {
        FCenter = Value;
        FProportional = Value;
    }
    bool Center() const { return FCenter; }

    // Stores the name and loads the file. A metafile leaves Picture and OriginalBitmap empty (0 by 0),
    // which the page loader takes as a load to try another way. Raises EIEException for a missing file
    // or a picture that cannot be read.
    void LoadFromFile_(const QString &FileName);

    // Draws the picture into Rect: fitted and centred when keeping the aspect ratio; through Resample
    // when given and the rectangle is at least 40 by 40 and the object is not transparent; then the
    // border inside Rect.
    void PaintTo(QPainter &Canvas, const QRect &Rect, const TVtlImageResample &Resample = {}) const;

private:
    bool FCenter = false;
    bool FProportional = false;
};

} // namespace vtl
