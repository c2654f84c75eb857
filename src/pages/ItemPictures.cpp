/*
 * Draws the small picture of a text item: one letter is picked, fitted to the drawing size by
 * trying point sizes downwards, painted, and the result scaled down smoothly. Measuring and
 * painting both use an image from DrawnPicture, so the size found holds for the letter drawn.
 */
#include "pages/ItemPictures.h"

#include <QFontMetrics>
#include <QPainter>

namespace vtl {

namespace {

constexpr int LargestSampleSize = 47;
constexpr int SmallestSampleSize = 10;

// A picture of the drawn size, so that the letter is measured as it is drawn.
QImage DrawnPicture()
{
    return QImage(ItemPictureDrawSize, QImage::Format_RGB32);
}

} // namespace

QString TextSampleLetter(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("A") : trimmed.left(1);
}

int TextSampleFontSize(const QFont &font, const QString &letter)
{
    const QImage device = DrawnPicture();
    QFont sized = font;
    // The loop ends at 11. Size 10 is returned without being measured, so a very wide font can
    // still overrun the picture there.
    for (int size = LargestSampleSize; size > SmallestSampleSize; --size) {
        sized.setPointSize(size);
        const QFontMetrics metrics(sized, &device);
        if (metrics.horizontalAdvance(letter) < ItemPictureDrawSize.width() &&
            metrics.height() < ItemPictureDrawSize.height())
            return size;
    }
    return SmallestSampleSize;
}

QImage TextSampleItemPicture(const QString &text, const QFont &font, TColor fontColor,
                             const QColor &background)
{
    QImage picture = DrawnPicture();
    picture.fill(background);
    const QString letter = TextSampleLetter(text);
    QFont sized = font;
    sized.setPointSize(TextSampleFontSize(font, letter));
    {
        // The inner block ends the painter before the picture is read by scaled.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(sized);
        painter.setPen(ColorToQColor(fontColor));
        painter.drawText(picture.rect(), Qt::AlignCenter, letter);
    }
    return picture.scaled(ItemPictureShownSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace vtl
