/*
 * Fills combo boxes and lists with effect ids and draws those ids as names with icons. The item
 * texts stay ids, so the painters and the functions that read a selection turn the text back into
 * an id each time. A reveal effect is only one item in a combo box, and the exact reveal id is
 * kept beside it in a property of the widget. The painters and the width measurement fetch their
 * icons through two one-picture caches shared by all controls, one for motion effects and one for
 * transitions.
 */
#include "render/widgets/EffectLists.h"

#include "platform/Exception.h"
#include "platform/Graphics.h"
#include "render/MotionEffectGlobals.h"
#include "utility/AviResource.h"

#include <QComboBox>
#include <QListWidget>
#include <QPainter>
#include <QVariant>

namespace vtl {

namespace {

const char *const TagProperty = "Tag";

// The icon last drawn by one painter, with the key it was loaded for.
struct TIconCache
{
    QImage Bitmap = QImage(1, 1, QImage::Format_RGB32);
    int Key = -99;
};

// Returns the icon for the key, loading it only when the key differs from the last one. Adding
// 10000 keeps the disabled look apart from the enabled one: key base 3012 becomes 13012. The
// reference points into the cache, so the next call with another key changes the picture behind
// it.
const QImage &CachedIcon(TIconCache &Cache, int Resource, int KeyBase, bool Enabled)
{
    const int key = KeyBase + (Enabled ? 0 : 10000);
    // A bitmap under 2 pixels wide counts as not loaded, so loading is tried again at each call
    // even when the key matches.
    if (Cache.Bitmap.width() < 2 || Cache.Key != key) {
        // A missing picture leaves the cache empty: the item is drawn without its icon.
        (void)LoadResDLLBitmap(Cache.Bitmap, Resource, Enabled);
        Cache.Key = key;
    }
    return Cache.Bitmap;
}

TIconCache &MotionEffectIconCache()
{
    static TIconCache cache;
    return cache;
}

// Kept apart from the motion effect cache, so that painting both kinds of list in turn does not
// make each push out the other's icon.
TIconCache &TransitionIconCache()
{
    static TIconCache cache;
    return cache;
}

// Headers go in as plain texts; DrawTransitionItem tells them apart later by the text alone.
void AddItems(QComboBox &List, const std::vector<TEffectListItem> &Items)
{
    for (const TEffectListItem &item : Items)
        List.addItem(item.Text);
}

void AddItems(QListWidget &List, const std::vector<TEffectListItem> &Items)
{
    for (const TEffectListItem &item : Items)
        List.addItem(item.Text);
}

void DrawHeaderItem(QWidget *Control, QPainter &Canvas, const QRect &Rect, const QString &ItemText)
{
    if (!qobject_cast<QComboBox *>(Control) && !qobject_cast<QListWidget *>(Control))
        throw Exception(QStringLiteral("Unknown control"));
    QFont font = Canvas.font();
    font.setBold(true);
    font.setPointSize(9);
    Canvas.setFont(font);
    Canvas.setPen(ColorToQColor(cl3DDkShadow));
    // Uses the brush the caller left on the canvas, so the background must be chosen before the
    // call. The bold font and the pen set above stay on the canvas afterwards.
    Canvas.fillRect(Rect, Canvas.brush());
    const QFontMetrics metrics(font);
    // Centred on the item's middle line.
    const int top = Rect.top() + Rect.height() / 2 - metrics.height() / 2;
    // drawText takes the baseline, hence the added ascent: a row at 40, 20 high, with a font 14
    // high and ascent 11 starts at 43 and has its baseline at 54. The first character of the text
    // is not drawn.
    Canvas.drawText(QPoint(Rect.left() + 4, top + metrics.ascent()), ItemText.mid(1));
}

QString MotionEffectItemName(const QString &ItemText)
{
    return GetMotionEffectName(MotionEffectIdFromCode(EffectItemId(ItemText, -1)));
}

} // namespace

int GetComboTag(const QComboBox &Combo)
{
    const QVariant tag = Combo.property(TagProperty);
    return tag.isValid() ? tag.toInt() : -1;
}

void SetComboTag(QComboBox &Combo, int Tag)
{
    Combo.setProperty(TagProperty, Tag);
}

// Clearing first makes a refill replace the items instead of adding to them. The combo box's tag
// is left alone, so a kept effect outlives the refill.
void FillMotionEffectList(QComboBox &List)
{
    List.clear();
    List.addItems(MotionEffectListItems());
}

void FillMotionEffectList(QListWidget &List)
{
    List.clear();
    List.addItems(MotionEffectListItems());
}

void FillMotionEffectComboItems(QComboBox &Combo, const QString &Filter)
{
    Combo.clear();
    Combo.addItems(MotionEffectComboItems(Filter));
}

void FillTransitionComboItems(QComboBox &Combo, const QString &Filter)
{
    Combo.clear();
    AddItems(Combo, TransitionComboItems(Filter));
}

void FillTransitionCheckList(QListWidget &CheckList, bool Grouped)
{
    CheckList.clear();
    // Headers need their own call here, unlike in the reveal lists, so that they do not become
    // items to be ticked.
    for (const TEffectListItem &item : TransitionListItems(QString(), Grouped, false)) {
        if (item.Header)
            AddCheckListHeader(CheckList, item.Text);
        else
            AddCheckedItem(CheckList, item.Text, false);
    }
}

void FillRevealTransitionList(QComboBox &List, bool Grouped)
{
    List.clear();
    AddItems(List, TransitionListItems(QString(), Grouped, true));
}

void FillRevealTransitionList(QListWidget &List, bool Grouped)
{
    List.clear();
    AddItems(List, TransitionListItems(QString(), Grouped, true));
}

TMotionEffectId GetComboMotionEffect(const QComboBox &Combo, int DefaultRevealTransition)
{
    if (Combo.currentIndex() < 0)
        return TMotionEffectId::ProjectDefault;
    const int id = EffectItemId(Combo.itemText(Combo.currentIndex()), -1);
    // The item says which kind of effect was chosen and the tag which reveal was kept; neither is
    // enough alone for a reveal.
    return ComboMotionEffect(MotionEffectIdFromCode(id), MotionEffectIdFromCode(GetComboTag(Combo)),
                             DefaultRevealTransition);
}

void SetComboMotionEffect(QComboBox &Combo, TMotionEffectId Id)
{
    // The tag is set before the selection moves, so a handler of the index change that calls
    // GetComboMotionEffect already finds the new id.
    SetComboTag(Combo, MotionEffectIdCode(Id));
    // All reveal ids are looked up under the one code of RevealBase; any other id is looked up
    // under its own.
    const QString text =
        QString::number(MotionEffectIdCode(IsRevealMotionEffect(Id) ? TMotionEffectId::RevealBase : Id));
    const int found = Combo.findText(text, Qt::MatchExactly);
    if (found >= 0) {
        Combo.setCurrentIndex(found);
        return;
    }
    // The item added carries the full id, also for a reveal id whose shared item is not in the
    // list, for instance after filtering.
    Combo.addItem(QString::number(MotionEffectIdCode(Id)));
    Combo.setCurrentIndex(Combo.count() - 1);
}

void DrawMotionEffectItem(QWidget *Control, QPainter &Canvas, const QRect &Rect, const QString &ItemText)
{
    const int resource = MotionEffectIconResource(ItemText);
    const QImage &icon = CachedIcon(MotionEffectIconCache(), resource, resource, Control->isEnabled());
    DrawListItemBitmap(Control, Canvas, Rect, MotionEffectItemName(ItemText), icon);
}

// Uses the same name and icon as the drawing, so the two widths agree. It goes through the same
// cache, so measuring a whole list leaves the last item's icon there.
int MotionEffectItemWidth(const QWidget *Control, const QString &ItemText)
{
    const int resource = MotionEffectIconResource(ItemText);
    const QImage &icon = CachedIcon(MotionEffectIconCache(), resource, resource, Control->isEnabled());
    return ListItemBitmapWidth(Control->font(), MotionEffectItemName(ItemText), icon);
}

void DrawTransitionItem(QWidget *Control, QPainter &Canvas, const QRect &Rect, const QString &ItemText)
{
    // Must come first: a header's text holds no id to look up.
    if (IsHeaderItem(ItemText)) {
        DrawHeaderItem(Control, Canvas, Rect, ItemText);
        return;
    }
    const int id = EffectItemId(ItemText, -99);
    const QImage &icon =
        CachedIcon(TransitionIconCache(), TransitionIconResource(id), 3000 + id, Control->isEnabled());
    DrawListItemBitmap(Control, Canvas, Rect, GetTransitionName(id), icon);
}

TOwnerDrawPainter MotionEffectItemPainter()
{
    // The lambda captures nothing, so one painter can serve several controls; the control and
    // canvas arrive with each item.
    return [](const TOwnerDrawItem &item) {
        DrawMotionEffectItem(item.Control, item.Canvas, item.Rect, item.Text);
    };
}

TOwnerDrawPainter TransitionItemPainter()
{
    return [](const TOwnerDrawItem &item) {
        DrawTransitionItem(item.Control, item.Canvas, item.Rect, item.Text);
    };
}

} // namespace vtl
