/*
 * Implements a push button that places and draws its own caption and multi-frame glyph, and gives
 * matching icons to plain push buttons. SetKind takes caption and modal result from a table
 * indexed by kind and picks the glyph from the list given to SetImages. On each paint StatePicture
 * delivers the frame for the present state and CalcButtonLayout the positions. A program-wide
 * switch hides glyphs: this class asks it while painting, whereas plain buttons are marked with a
 * property so that a change of the switch can find them and replace their icons.
 */
#include "utility/widgets/BitBtn.h"

#include "platform/Dialogs.h"
#include "utility/AviResource.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>
#include <array>
#include <atomic>

namespace vtl {

namespace {

// Atomic, so the flag itself may be read from any thread; the widget updates in
// SetButtonGlyphsHidden still belong to the GUI thread.
std::atomic<bool> disableAllGlyphs{false};

struct TKindDef
{
    const char *Caption;
    int ModalResult;
};

// The ordinal of TBitBtnKind is the index, so the rows must stay in the order of the enumeration
// and a new kind needs its row at the same place. A kind with mrNone, such as Help, does not end
// the dialog when clicked.
const std::array<TKindDef, 11> &KindDefs()
{
    static const std::array<TKindDef, 11> defs{{{"", mrNone},
                                                {"OK", mrOk},
                                                {"Cancel", mrCancel},
                                                {"Help", mrNone},
                                                {"Yes", mrYes},
                                                {"No", mrNo},
                                                {"Close", mrOk},
                                                {"Abort", mrAbort},
                                                {"Retry", mrRetry},
                                                {"Ignore", mrIgnore},
                                                {"All", mrAll}}};
    return defs;
}

// The transparent colour of a glyph picture: its bottom-left pixel.
QRgb TransparentColor(const QImage &picture)
{
    // A null picture has no pixel to read, so it yields the same olive that a new button starts
    // with.
    return picture.isNull() ? qRgb(128, 128, 0) : picture.pixel(0, picture.height() - 1);
}

// The frame with its transparent colour made transparent.
QImage KeyedFrame(const QImage &frame, QRgb transparent)
{
    // The conversion guarantees 32 bits per pixel, which the cast of the scan line to QRgb relies
    // on.
    QImage out = frame.convertToFormat(QImage::Format_ARGB32);
    // Alpha is masked off on both sides, so a pixel matches by colour alone, however opaque it is.
    // Matches become 0, which is fully transparent.
    const QRgb key = transparent & 0xFFFFFF;
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key)
                line[x] = 0;
    }
    return out;
}

// The disabled look of a frame: its shape in the highlight colour one pixel right and down, then in the
// shadow colour in place; the rest see-through.
QImage EmbossedFrame(const QImage &shape, const QColor &highlight, const QColor &shadow)
{
    QImage out(shape.size(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    const int w = shape.width();
    const int h = shape.height();
    // Both loops stop one short of the edge because the target pixel lies one further right and
    // down. This pass must come first: the shadow pass then overwrites the overlap, and the
    // highlight stays visible only where the shape does not cover it.
    for (int y = 0; y + 1 < h; ++y)
        for (int x = 0; x + 1 < w; ++x)
            if (qAlpha(shape.pixel(x, y)) != 0)
                out.setPixel(x + 1, y + 1, highlight.rgba());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (qAlpha(shape.pixel(x, y)) != 0)
                out.setPixel(x, y, shadow.rgba());
    return out;
}

// The property that marks a plain button with its kind's glyph.
constexpr const char *KindGlyphProperty = "vtlKindGlyph";

// Any button outside the list, including one the row does not know as a standard button, gives
// bkCustom, which makes ShowKindGlyph try the caption instead.
TBitBtnKind KindOfStandardButton(QDialogButtonBox::StandardButton button)
{
    switch (button) {
    case QDialogButtonBox::Ok:
        return TBitBtnKind::bkOK;
    case QDialogButtonBox::Cancel:
        return TBitBtnKind::bkCancel;
    case QDialogButtonBox::Help:
        return TBitBtnKind::bkHelp;
    case QDialogButtonBox::Yes:
        return TBitBtnKind::bkYes;
    case QDialogButtonBox::No:
        return TBitBtnKind::bkNo;
    case QDialogButtonBox::Close:
        return TBitBtnKind::bkClose;
    case QDialogButtonBox::Abort:
        return TBitBtnKind::bkAbort;
    case QDialogButtonBox::Retry:
        return TBitBtnKind::bkRetry;
    case QDialogButtonBox::Ignore:
        return TBitBtnKind::bkIgnore;
    case QDialogButtonBox::YesToAll:
        return TBitBtnKind::bkAll;
    default:
        return TBitBtnKind::bkCustom;
    }
}

// The glyph of a marked button as the switch wants it.
void ApplyKindGlyph(QPushButton &button)
{
    const int kind = button.property(KindGlyphProperty).toInt();
    const QList<QPixmap> &images = ButtonKindImages();
    // The list starts with OK, whose ordinal is 1, so Cancel (2) takes entry 1. A button without
    // the property reads as 0, gives index -1 and has its icon cleared.
    const int index = kind - static_cast<int>(TBitBtnKind::bkOK);
    if (ButtonGlyphsHidden() || index < 0 || index >= images.size() || images.at(index).isNull())
        button.setIcon(QIcon());
    else
        button.setIcon(QIcon(images.at(index)));
}

} // namespace

QImage PlayButtonGlyph()
{
    constexpr int previewGlyph = 1201;
    constexpr int glyphSize = 16;
    QImage glyph;
    if (!LoadResDLLBitmap(glyph, previewGlyph, true))
        return {};
    // The proportions are kept, so only the longer side is sure to be 16: a 32 by 16 picture comes
    // out as 16 by 8.
    return glyph.scaled(glyphSize, glyphSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

bool ShowKindGlyph(QPushButton &button)
{
    // The program's own button class paints its glyph itself and drops the icon when painting, so
    // an icon set here would not show.
    if (qobject_cast<TsitBitBtn *>(&button))
        return false;
    TBitBtnKind kind = TBitBtnKind::bkCustom;
    // The role in a standard button row is asked first because it does not depend on the language
    // of the caption. The text is the fallback, stripped of its mnemonic mark, so "&Help" is found
    // as "Help".
    if (auto *row = qobject_cast<QDialogButtonBox *>(button.parentWidget()))
        kind = KindOfStandardButton(row->standardButton(&button));
    if (kind == TBitBtnKind::bkCustom) {
        QString caption = button.text();
        caption.remove(QLatin1Char('&'));
        kind = BitBtnKindOfCaption(caption.trimmed());
    }
    if (kind == TBitBtnKind::bkCustom)
        return false;
    // The property has to be set before ApplyKindGlyph, which reads the kind from it. It also lets
    // SetButtonGlyphsHidden find this button later.
    button.setProperty(KindGlyphProperty, static_cast<int>(kind));
    ApplyKindGlyph(button);
    return true;
}

QString BitBtnKindCaption(TBitBtnKind kind)
{
    // The array access is unchecked, so kind must be one of the declared enumerators.
    return QString::fromLatin1(KindDefs()[static_cast<size_t>(kind)].Caption);
}

int BitBtnKindModalResult(TBitBtnKind kind)
{
    return KindDefs()[static_cast<size_t>(kind)].ModalResult;
}

bool ButtonGlyphsHidden()
{
    return disableAllGlyphs.load();
}

void SetButtonGlyphsHidden(bool v)
{
    disableAllGlyphs.store(v);
    // The switch may be set before the application object exists, or in a program without widgets;
    // the value is then stored and there is nothing to refresh.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) == nullptr)
        return;
    // TsitBitBtn is tested first because it is a QPushButton too. It looks at the switch when it
    // paints, while a marked plain button holds an icon that has to be exchanged.
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *button = qobject_cast<TsitBitBtn *>(widget)) {
            button->updateGeometry();
            button->update();
        } else if (auto *plain = qobject_cast<QPushButton *>(widget);
                   plain && plain->property(KindGlyphProperty).isValid()) {
            ApplyKindGlyph(*plain);
        }
}

// The list is built at the first call and kept until the program ends. As it holds pixmaps, that
// first call needs a running GUI application.
const QList<QPixmap> &ButtonKindImages()
{
    // The glyphs are resource pictures 1100 to 1109, in the order of the kinds.
    static const QList<QPixmap> images = [] {
        constexpr int firstGlyph = 1100;
        QList<QPixmap> list;
        for (int kind = static_cast<int>(TBitBtnKind::bkOK); kind <= static_cast<int>(TBitBtnKind::bkAll);
             ++kind) {
            QImage glyph;
            if (!LoadResDLLBitmap(glyph, firstGlyph + kind - 1, true))
                glyph = QImage();
            // A picture that fails to load still adds an empty entry; leaving it out would shift
            // all later kinds to the wrong glyph. Help (ordinal 3) is picture 1102 and must land
            // at entry 2.
            list.append(QPixmap::fromImage(glyph));
        }
        return list;
    }();
    return images;
}

TBitBtnKind BitBtnKindOfCaption(const QString &caption)
{
    // The search starts after bkCustom, whose caption is empty, and compares exactly, including
    // case. Callers have to remove mnemonic marks first.
    for (int kind = static_cast<int>(TBitBtnKind::bkOK); kind <= static_cast<int>(TBitBtnKind::bkAll); ++kind)
        if (caption == BitBtnKindCaption(static_cast<TBitBtnKind>(kind)))
            return static_cast<TBitBtnKind>(kind);
    return TBitBtnKind::bkCustom;
}

bool ButtonGlyphShown(bool disableAll, bool canDisableGlyph, bool hasCaption, int clientHeight)
{
    // All four conditions must hold to hide the glyph: with the switch set, a captioned button 25
    // pixels high loses it and one of 26 keeps it.
    return !(disableAll && canDisableGlyph && hasCaption && clientHeight <= 25);
}

TButtonLayoutResult CalcButtonLayout(const QRect &client, const QSize &glyph, const QSize &caption,
                                     TButtonLayout layout, int margin, int spacing, bool rightToLeft)
{
    // Only left and right are mirrored; the glyph stays above or below the caption in either
    // reading direction.
    if (rightToLeft) {
        if (layout == TButtonLayout::blGlyphLeft)
            layout = TButtonLayout::blGlyphRight;
        else if (layout == TButtonLayout::blGlyphRight)
            layout = TButtonLayout::blGlyphLeft;
    }
    const bool horizontal = layout == TButtonLayout::blGlyphLeft || layout == TButtonLayout::blGlyphRight;
    QPoint glyphPos;
    QPoint textPos;
    // Across the direction of the layout, glyph and caption are each centred on their own; the + 1
    // rounds an odd remainder up.
    if (horizontal) {
        glyphPos.setY((client.height() - glyph.height() + 1) / 2);
        textPos.setY((client.height() - caption.height() + 1) / 2);
    } else {
        glyphPos.setX((client.width() - glyph.width() + 1) / 2);
        textPos.setX((client.width() - caption.width() + 1) / 2);
    }
    // With only one part present there is no gap to keep, and a leftover spacing would push that
    // part off centre. This also replaces a spacing of -1.
    if (caption.isEmpty() || glyph.isEmpty() || caption.width() == 0 || glyph.width() == 0)
        spacing = 0;
    const int size = horizontal ? client.width() : client.height();
    const int g = horizontal ? glyph.width() : glyph.height();
    const int c = horizontal ? caption.width() : caption.height();
    // For a width of 75, glyph 16, caption 20 and spacing 4 the margin is (75 - 40 + 1) / 2 = 18,
    // which puts the glyph at 18 and the text at 38. With spacing -1 too, the free 39 pixels are
    // split in three: margin 13, glyph at 13, text at 42.
    if (margin == -1) {
        if (spacing == -1) {
            const int total = g + c;
            margin = (size - total) / 3;
            spacing = margin;
        } else {
            const int total = g + spacing + c;
            margin = (size - total + 1) / 2;
        }
    } else if (spacing == -1) {
        // With a fixed margin the caption is centred in what remains beyond the glyph: width 75,
        // margin 5, glyph 16 and caption 20 give a gap of 17 on either side of the text.
        spacing = (size - margin - g - c) / 2;
    }
    int glyphAt = 0;
    int textAt = 0;
    switch (layout) {
    case TButtonLayout::blGlyphLeft:
    case TButtonLayout::blGlyphTop:
        glyphAt = margin;
        textAt = glyphAt + g + spacing;
        break;
    case TButtonLayout::blGlyphRight:
    case TButtonLayout::blGlyphBottom:
        // Counted from the far edge: width 75, margin 18, glyph 16, spacing 4 and caption 20 put
        // the glyph at 41 and the text at 17.
        glyphAt = size - margin - g;
        textAt = glyphAt - spacing - c;
        break;
    }
    if (horizontal) {
        glyphPos.setX(glyphAt);
        textPos.setX(textAt);
    } else {
        glyphPos.setY(glyphAt);
        textPos.setY(textAt);
    }
    TButtonLayoutResult result;
    // Up to here the positions count from the corner of client, so its offset is added last.
    result.GlyphPos = glyphPos + client.topLeft();
    result.TextBounds = QRect(textPos + client.topLeft(), caption);
    return result;
}

TsitBitBtn::TsitBitBtn(QWidget *parent)
    : QPushButton(parent)
{
    setAttribute(Qt::WA_Hover, true);
    // Hooking the clicked signal instead of the mouse events makes keyboard activation and click()
    // take the same path through DoClick.
    connect(this, &QPushButton::clicked, this, &TsitBitBtn::DoClick);
}

TsitBitBtn::~TsitBitBtn() = default;

// The stored kind is compared with the present state instead of being reset, so putting the
// standard caption back restores it. After SetGlyph it takes a new SetKind.
TBitBtnKind TsitBitBtn::Kind() const
{
    if (FKind != TBitBtnKind::bkCustom && (text() != BitBtnKindCaption(FKind) || FModifiedGlyph))
        return TBitBtnKind::bkCustom;
    return FKind;
}

void TsitBitBtn::SetKind(TBitBtnKind kind)
{
    FKind = kind;
    // Choosing bkCustom only records the kind; caption, modal result, default state and glyph stay
    // as they are.
    if (kind == TBitBtnKind::bkCustom)
        return;
    setDefault(kind == TBitBtnKind::bkOK || kind == TBitBtnKind::bkYes);
    FCancel = kind == TBitBtnKind::bkCancel || kind == TBitBtnKind::bkNo;
    setText(BitBtnKindCaption(kind));
    FModalResult = BitBtnKindModalResult(kind);
    // The index is stored even when no list is set yet. GlyphFromImages then leaves the glyph
    // empty, and a later SetImages fetches it, so the two calls may come in either order.
    FImageIndex = static_cast<int>(kind) - 1;
    FNumGlyphs = 2;
    GlyphFromImages();
    // The standard glyph has replaced any glyph set by hand, so Kind may report the standard kind
    // again.
    FModifiedGlyph = false;
    update();
}

void TsitBitBtn::SetLayout(TButtonLayout v)
{
    if (v != FLayout) {
        FLayout = v;
        update();
    }
}

void TsitBitBtn::SetMargin(int v)
{
    if (v >= -1 && v != FMargin) {
        FMargin = v;
        update();
    }
}

void TsitBitBtn::SetSpacing(int v)
{
    // Any value is taken. -1 asks CalcButtonLayout to work out the gap; other negative values make
    // glyph and caption overlap.
    if (v != FSpacing) {
        FSpacing = v;
        update();
    }
}

void TsitBitBtn::SetStyle(TButtonStyle v)
{
    if (v != FStyle) {
        FStyle = v;
        update();
    }
}

void TsitBitBtn::SetNumGlyphs(int v)
{
    // The lower limit matters as much as the upper one: StatePicture and sizeHint divide the
    // glyph's width by this number.
    v = std::clamp(v, 1, 4);
    if (v != FNumGlyphs) {
        FNumGlyphs = v;
        update();
    }
}

void TsitBitBtn::SetCanDisableGlyph(bool v)
{
    FCanDisableGlyph = v;
    update();
}

void TsitBitBtn::SetGlyph(const QImage &glyph)
{
    FGlyph = glyph;
    // An empty glyph has no corner pixel, so the former transparent colour stays.
    if (glyph.height() > 0)
        FTransparentColor = TransparentColor(glyph);
    // Frames are taken to be square: 64 by 16 gives 4 frames, while 80 by 16 would give 5 and
    // counts as a single one. A width that is no multiple of the height, such as 40 by 16, leaves
    // the frame count unchanged.
    if (!glyph.isNull() && glyph.height() > 0 && glyph.width() % glyph.height() == 0) {
        const int frames = glyph.width() / glyph.height();
        FNumGlyphs = frames < 5 ? std::max(frames, 1) : 1;
    }
    FModifiedGlyph = true;
    update();
}

// Only the pointer is kept, so the list must outlive its use by the button. The glyph is a copy
// made at this moment: later changes inside the list do not show, and passing the same pointer
// again does nothing.
void TsitBitBtn::SetImages(const QList<QPixmap> *images)
{
    if (images != FImages) {
        FImages = images;
        GlyphFromImages();
    }
}

void TsitBitBtn::SetImageIndex(int v)
{
    if (v != FImageIndex) {
        FImageIndex = v;
        GlyphFromImages();
    }
}

void TsitBitBtn::GlyphFromImages()
{
    // Cleared first, so a missing list or an index outside it, such as the initial -1, leaves the
    // button without a glyph.
    FGlyph = QImage();
    if (FImages && FImageIndex >= 0 && FImageIndex < FImages->size()) {
        const QPixmap &entry = (*FImages)[FImageIndex];
        const QSize size = entry.size();
        // Up and disabled frames side by side; what the entry leaves see-through stays so (the soft
        // edges of a picture with an alpha channel too), anything in fuchsia is see-through as well.
        QImage glyph(size.width() * 2, size.height(), QImage::Format_ARGB32);
        // A new QImage has undefined pixels, so it must be cleared before the entry is blended
        // onto it.
        glyph.fill(Qt::transparent);
        QPainter p(&glyph);
        p.drawPixmap(0, 0, entry);
        // Fuchsia is removed before embossing; otherwise the background would count as part of the
        // shape.
        const QImage disabled =
            EmbossedFrame(KeyedFrame(glyph.copy(0, 0, size.width(), size.height()), qRgb(0xFF, 0, 0xFF)),
                          palette().color(QPalette::Light), palette().color(QPalette::Dark));
        p.drawImage(size.width(), 0, disabled);
        // Painting has to be finished before the image is handed on to FGlyph.
        p.end();
        FGlyph = glyph;
        FTransparentColor = qRgb(0xFF, 0, 0xFF);
        FNumGlyphs = 2;
    }
    update();
}

QImage TsitBitBtn::StatePicture(TButtonState state) const
{
    if (FGlyph.isNull() || FNumGlyphs < 1)
        return {};
    // The ordinal of the state is the frame number. In a 32 by 16 glyph with two frames, the up
    // frame starts at x = 0 and the disabled one at 16; the down state would need frame 2 and
    // falls back to frame 0.
    int index = static_cast<int>(state);
    if (state == TButtonState::bsDown && FNumGlyphs < 3)
        index = 0;
    const int w = FGlyph.width() / FNumGlyphs;
    const int h = FGlyph.height();
    const QRgb transparent = FTransparentColor;
    const int frame = index < FNumGlyphs ? index : 0;
    const QImage source = FGlyph.copy(frame * w, 0, w, h);
    if (state != TButtonState::bsDisabled)
        return KeyedFrame(source, transparent);
    const QPalette &pal = palette();
    const QColor highlight = pal.color(QPalette::Light);
    const QColor shadow = pal.color(QPalette::Dark);
    if (FNumGlyphs >= 2) {
        QImage out(w, h, QImage::Format_ARGB32);
        out.fill(Qt::transparent);
        // The disabled frame: white as highlight, grey as shadow, the transparent colour see-through.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QRgb c = source.pixel(x, y) & 0xFFFFFF;
                // The colour in c has lost its alpha, so alpha is tested separately: an invisible
                // white pixel would otherwise turn into solid highlight.
                if (qAlpha(source.pixel(x, y)) == 0 || c == (transparent & 0xFFFFFF))
                    continue;
                if (c == 0xFFFFFF)
                    out.setPixel(x, y, highlight.rgba());
                else if (c == 0x808080)
                    out.setPixel(x, y, shadow.rgba());
                else
                    out.setPixel(x, y, source.pixel(x, y));
            }
        return out;
    }
    // One frame: embossed from its shape.
    return EmbossedFrame(KeyedFrame(source, transparent), highlight, shadow);
}

void TsitBitBtn::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style draws only the bevel. Caption and glyph are left out of its option because they
    // are placed and drawn below.
    option.text.clear();
    option.icon = QIcon();
    if (FHot && isEnabled())
        option.state |= QStyle::State_MouseOver;
    p.drawControl(QStyle::CE_PushButtonBevel, option);
    const bool down = isDown();
    const QRect client = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // Disabled is tested first and so wins over a button that is still held down.
    const TButtonState state = !isEnabled() ? TButtonState::bsDisabled
                               : down       ? TButtonState::bsDown
                                            : TButtonState::bsUp;
    const QString caption = text();
    QSize glyphSize;
    QImage picture;
    if (GlyphShown()) {
        picture = StatePicture(state);
        glyphSize = picture.size();
    }
    // Measuring with TextShowMnemonic leaves the "&" out of the width. Without a caption the size
    // stays invalid, which CalcButtonLayout treats as no text.
    const QSize captionSize = caption.isEmpty()
                                  ? QSize()
                                  : fontMetrics().boundingRect(client, Qt::TextShowMnemonic, caption).size();
    TButtonLayoutResult layout = CalcButtonLayout(client, glyphSize, captionSize, FLayout, FMargin, FSpacing,
                                                  layoutDirection() == Qt::RightToLeft);
    // While pressed, glyph and caption move together by one pixel to the right and down.
    const QPoint press = down ? QPoint(1, 1) : QPoint();
    if (!picture.isNull())
        p.drawImage(layout.GlyphPos + press, picture);
    if (!caption.isEmpty()) {
        const QRect box = layout.TextBounds.translated(press);
        const int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
        if (!isEnabled()) {
            // The light copy is drawn first and the dark text over it, the same order as in
            // EmbossedFrame, so disabled caption and glyph look alike.
            p.setPen(palette().color(QPalette::Light));
            p.drawText(box.translated(1, 1), flags, caption);
            p.setPen(palette().color(QPalette::Dark));
        } else {
            p.setPen(palette().color(QPalette::ButtonText));
        }
        p.drawText(box, flags, caption);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(4, 4, -4, -4);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

bool TsitBitBtn::GlyphShown() const
{
    // The full height of the widget is used here, not the smaller contents area that paintEvent
    // lays out in.
    return !FGlyph.isNull() &&
           ButtonGlyphShown(ButtonGlyphsHidden(), FCanDisableGlyph, !text().isEmpty(), rect().height());
}

QSize TsitBitBtn::sizeHint() const
{
    constexpr int standardWidth = 75;
    constexpr int standardHeight = 25;
    constexpr int padding = 8;
    const QFontMetrics metrics = fontMetrics();
    const QString caption = text();
    int width = caption.isEmpty() ? 0 : metrics.horizontalAdvance(caption);
    int height = metrics.height();
    // Room for the glyph is counted even while the switch hides it, so flipping the switch does
    // not change the button's size.
    if (!FGlyph.isNull() && FNumGlyphs > 0) {
        const QSize glyph(FGlyph.width() / FNumGlyphs, FGlyph.height());
        // A negative spacing, such as the marker -1, must not narrow the button, so it counts as
        // 0. Caption 40, glyph 16 and spacing 4 make 60, and with the padding 76.
        width += glyph.width() + (caption.isEmpty() ? 0 : std::max(FSpacing, 0));
        // A button without caption keeps room for its glyph; a captioned one keeps the standard height,
        // at which the switch may hide the glyph.
        if (caption.isEmpty())
            height = std::max(height, glyph.height());
    }
    return {std::max(standardWidth, width + 2 * padding), std::max(standardHeight, height + padding)};
}

QSize TsitBitBtn::minimumSizeHint() const
{
    return sizeHint();
}

void TsitBitBtn::DoClick()
{
    // An intact Close button closes its window without emitting OnClick or using its modal result.
    // With a changed caption or glyph it goes the ordinary way below. A button without a parent is
    // its own window and must not close itself.
    if (FKind == TBitBtnKind::bkClose && Kind() == TBitBtnKind::bkClose && window() != this) {
        window()->close();
        return;
    }
    // Handlers run before the modal result is read, so one can call SetModalResult(mrNone) to keep
    // the dialog open. They must not delete the button, whose members are still needed afterwards.
    Q_EMIT OnClick();
    if (FModalResult != mrNone)
        if (auto *dialog = qobject_cast<QDialog *>(window()))
            dialog->done(FModalResult);
}

void TsitBitBtn::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    if (!FHot) {
        FHot = true;
        update();
    }
}

void TsitBitBtn::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    if (FHot) {
        FHot = false;
        update();
    }
}

void TsitBitBtn::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    // The caption's size and the embossed look are worked out in paintEvent, so a new font or
    // enabled state needs a repaint.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::EnabledChange)
        update();
}

void TsitBitBtn::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click counts as a second press.
    mousePressEvent(event);
}

} // namespace vtl
