// The pictures that lists of page objects draw beside an item: a text object as its first letter.
#pragma once

#include "platform/Graphics.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>

namespace vtl {

// The size an item picture is drawn at, and the size a list shows it at.
inline constexpr QSize ItemPictureDrawSize{72, 60};
inline constexpr QSize ItemPictureShownSize{36, 30};

// The letter a text's item shows: the first character of the trimmed text, "A" for an empty one.
[[nodiscard]] QString TextSampleLetter(const QString &text);
// The largest point size from 47 down to 10 at which the letter in the font is narrower and lower than
// the drawn picture; 10 when none is.
[[nodiscard]] int TextSampleFontSize(const QFont &font, const QString &letter);
// A text's item picture: its letter in its font and colour at the size above, centred on the
// background, drawn at 72 x 60 and reduced to 36 x 30.
[[nodiscard]] QImage TextSampleItemPicture(const QString &text, const QFont &font, TColor fontColor,
                                           const QColor &background);

} // namespace vtl
