// Caption text objects of the media conversion library: a font, colours and a shadow, measured and
// drawn with QPainter onto output frames.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

class QPainter;

namespace vtl {

using MclText = int32_t;

// Font style bits of MclTextSetFont.
enum : int
{
    MCL_FONT_BOLD = 1,
    MCL_FONT_ITALIC = 2,
    MCL_FONT_UNDERLINE = 4,
};

// Shadow styles of MclTextShadow.
enum : int
{
    MCL_SHADOW_NONE = 0,
    MCL_SHADOW_DROP = 1,
    MCL_SHADOW_BORDER = 2,
};

// A new text object (white text, black shadow, no background, 12 points); 0 never names one.
MclText MclTextCreate();
int MclTextFree(MclText Text);
// Size in points at 96 dots per inch, as the frames are drawn; Charset is ignored (text is Unicode).
int MclTextSetFont(MclText Text, const QString &Name, int Size, int Style, int Charset);
// A colour as 0x00BBGGRR.
uint32_t MclRGB(int Red, int Green, int Blue);
int MclTextSetColor(MclText Text, uint32_t Color, uint32_t ShadowColor, uint32_t BackgroundColor,
                    bool NoBackground);
int MclTextShadow(MclText Text, int Style, int OffsetX, int OffsetY);
// Width of the widest line and the height of one line, in pixels.
int MclTextGetExtents(MclText Text, const QString &Line, int &Width, int &Height);
// Draws the text with its top-left corner at X, Y.
int MclImgText(QImage &Image, MclText Text, int X, int Y, const QString &Line);
// Draws the frame scaled into the rectangle of the painter's device.
int MclImgShowInRect(const QImage &Image, QPainter &Painter, int X, int Y, int Width, int Height, int Flags);

} // namespace vtl
