/*
 * Keeps caption styles in one process-wide table keyed by integer handles, and measures and paints
 * text with them. The setters change an entry in place under a single mutex; measuring and drawing
 * copy the entry first and then work without the lock, so a slow paint does not hold up other
 * threads. Both split text into lines and take metrics from the same font, so measured widths
 * match the drawn backgrounds.
 */
#include "platform/MclText.h"

#include "platform/Mcl.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <cmath>
#include <map>
#include <mutex>

namespace vtl {

namespace {

struct TTextObject
{
    QFont Font;
    QColor Color = Qt::white;
    QColor ShadowColor = Qt::black;
    QColor BackgroundColor = Qt::black;
    bool NoBackground = true;
    int ShadowStyle = MCL_SHADOW_NONE;
    int OffsetX = 1;
    int OffsetY = 1;
};

std::mutex GTextMutex;
std::map<MclText, TTextObject> GTexts;
MclText GNextText = 1;

// Red is the lowest byte, the layout MclRGB packs: 0x0080FF gives red 255, green 128, blue 0. The
// top byte is ignored.
QColor FromRGB(uint32_t c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Copies the object of Text into Object; false for an unknown handle.
bool Find(MclText text, TTextObject &object)
{
    std::lock_guard lock(GTextMutex);
    const auto it = GTexts.find(text);
    if (it == GTexts.end())
        return false;
    object = it->second;
    return true;
}

// Runs fn on the stored object while the lock is held. The mutex is not recursive, so fn must not
// call anything here that locks it again.
template <typename Fn> int Change(MclText text, Fn fn)
{
    std::lock_guard lock(GTextMutex);
    const auto it = GTexts.find(text);
    if (it == GTexts.end())
        return MCL_ERR_INVALID_HANDLE;
    fn(it->second);
    return MCL_OK;
}

QStringList Lines(const QString &text)
{
    QString t = text;
    // The pair goes first, so that a CR LF counts as one break and not two. Empty text still
    // yields one empty line.
    t.replace("\r\n", "\n").replace('\r', '\n');
    return t.split('\n');
}

} // namespace

MclText MclTextCreate()
{
    std::lock_guard lock(GTextMutex);
    const MclText handle = GNextText++;
    if (GNextText <= 0)
        GNextText = 1;
    TTextObject object;
    object.Font.setPixelSize(16);
    GTexts[handle] = object;
    return handle;
}

int MclTextFree(MclText text)
{
    std::lock_guard lock(GTextMutex);
    return GTexts.erase(text) ? MCL_OK : MCL_ERR_INVALID_HANDLE;
}

int MclTextSetFont(MclText text, const QString &name, int size, int style, int)
{
    return Change(text, [&](TTextObject &o) {
        // A fresh QFont replaces the old one, so no earlier size or style carries over.
        o.Font = QFont(name);
        // Points become pixels at 96 dpi: 12 gives 16, and 10 gives 13.33, rounded to 13. The
        // floor of 1 is there because Qt rejects pixel sizes of zero or less.
        o.Font.setPixelSize(std::max(1, int(std::lround(size * 96.0 / 72.0))));
        o.Font.setBold(style & MCL_FONT_BOLD);
        o.Font.setItalic(style & MCL_FONT_ITALIC);
        o.Font.setUnderline(style & MCL_FONT_UNDERLINE);
    });
}

uint32_t MclRGB(int red, int green, int blue)
{
    return uint32_t(red & 0xFF) | uint32_t(green & 0xFF) << 8 | uint32_t(blue & 0xFF) << 16;
}

int MclTextSetColor(MclText text, uint32_t color, uint32_t shadowColor, uint32_t backgroundColor,
                    bool noBackground)
{
    return Change(text, [&](TTextObject &o) {
        o.Color = FromRGB(color);
        o.ShadowColor = FromRGB(shadowColor);
        o.BackgroundColor = FromRGB(backgroundColor);
        o.NoBackground = noBackground;
    });
}

int MclTextShadow(MclText text, int style, int offsetX, int offsetY)
{
    return Change(text, [&](TTextObject &o) {
        o.ShadowStyle = style;
        o.OffsetX = offsetX;
        o.OffsetY = offsetY;
    });
}

int MclTextGetExtents(MclText text, const QString &line, int &width, int &height)
{
    TTextObject o;
    if (!Find(text, o))
        return MCL_ERR_INVALID_HANDLE;
    const QFontMetrics fm(o.Font);
    width = 0;
    for (const QString &l : Lines(line))
        width = std::max(width, fm.horizontalAdvance(l));
    height = fm.height();
    return MCL_OK;
}

int MclImgText(QImage &image, MclText text, int x, int y, const QString &line)
{
    TTextObject o;
    if (!Find(text, o))
        return MCL_ERR_INVALID_HANDLE;
    if (image.isNull())
        return MCL_ERR_INVALID_ARGUMENT;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(o.Font);
    const QFontMetrics fm(o.Font);
    const QStringList lines = Lines(line);
    for (int i = 0; i < lines.size(); ++i) {
        const int top = y + i * fm.height();
        const QString &l = lines[i];
        if (!o.NoBackground)
            p.fillRect(QRect(x, top, fm.horizontalAdvance(l), fm.height()), o.BackgroundColor);
        // drawText places the baseline, so the ascent is added to make y the top of the first
        // line.
        const QPointF base(x, top + fm.ascent());
        if (o.ShadowStyle == MCL_SHADOW_DROP) {
            p.setPen(o.ShadowColor);
            p.drawText(base + QPointF(o.OffsetX, o.OffsetY), l);
        } else if (o.ShadowStyle == MCL_SHADOW_BORDER) {
            // A stroke is centred on the glyph outline, so twice the offset leaves the full offset
            // visible outside: OffsetX 3 gives a pen of 6. OffsetY plays no part in this style.
            QPainterPath path;
            path.addText(base, o.Font, l);
            p.strokePath(path, QPen(o.ShadowColor, 2.0 * std::max(1, std::abs(o.OffsetX))));
        }
        // The text is drawn last, covering the inner half of the border stroke.
        p.setPen(o.Color);
        p.drawText(base, l);
    }
    return MCL_OK;
}

int MclImgShowInRect(const QImage &image, QPainter &painter, int x, int y, int width, int height, int)
{
    if (image.isNull() || width <= 0 || height <= 0)
        return MCL_ERR_INVALID_ARGUMENT;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The image is stretched to the rectangle without keeping its proportions.
    painter.drawImage(QRect(x, y, width, height), image);
    return MCL_OK;
}

} // namespace vtl
