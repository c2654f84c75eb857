// The program's resource pictures: the animations of the progress and burner-search windows and the
// small preview bitmaps of the effect lists, by number. They are compiled into the program (Qt
// resources under ":/utility"), never read from the working folder. A missing resource is never an error
// for the user: the animation stays empty, the bitmap becomes 1 x 1.
#pragma once

#include "platform/Exception.h"

#include <QIcon>
#include <QImage>

class QMovie;

namespace vtl {

class EAviError : public Exception
{
public:
    using Exception::Exception;
};

// Makes the animation play resource ResId; 0 clears it. False when there is no such animation.
bool SetAnimateFromResDLL(QMovie *Animate, int ResId);
// Loads bitmap resource ResId; greyed and lightened when Enabled is false. False (and 1 x 1) when missing.
[[nodiscard]] bool LoadResDLLBitmap(QImage &Bitmap, int ResId, bool Enabled);
// A picture of the main window's image list, which lists draw beside their items, by its number: the
// bitmap resource 4000 + Index, greyed like any bitmap when Enabled is false; 1 x 1 when missing.
[[nodiscard]] QImage MainImageListBitmap(int Index, bool Enabled = true);
// The same picture as the icon a list item carries.
[[nodiscard]] QIcon MainImageListIcon(int Index);
// The grey of a disabled item: (R + G + B) div 3, times 1.4 cut to an integer, at most 255.
QImage GreyedBitmap(const QImage &Bitmap);

} // namespace vtl
