// The effect lists on screen: filling combo boxes and check lists with motion effects and transitions,
// reading and setting the motion effect a combo box shows, and painting their items with icon and name.
// Filters and the default reveal transition come from the caller (see render/MotionEffectGlobals.h).
#pragma once

#include "utility/StoredCodes.h"
#include "utility/widgets/ListRoutine.h"

#include <QRect>
#include <QString>

class QComboBox;
class QListWidget;
class QPainter;
class QWidget;

namespace vtl {

// The combo box's kept motion effect (its "Tag"); -1 when none was set.
int GetComboTag(const QComboBox &Combo);
void SetComboTag(QComboBox &Combo, int Tag);

void FillMotionEffectList(QComboBox &List);
void FillMotionEffectList(QListWidget &List);
// Filter: EffectListFilter of the project's motion effects; empty lists every effect.
void FillMotionEffectComboItems(QComboBox &Combo, const QString &Filter);
// Filter: EffectListFilter of the project's transitions; empty lists every transition.
void FillTransitionComboItems(QComboBox &Combo, const QString &Filter);
// Every transition as an unchecked item, category headers marked as headers when grouped.
void FillTransitionCheckList(QListWidget &CheckList, bool Grouped);
void FillRevealTransitionList(QComboBox &List, bool Grouped);
void FillRevealTransitionList(QListWidget &List, bool Grouped);

// The chosen motion effect; for the reveal item the kept reveal id, else 9000 + the default reveal
// transition. -1 when nothing is selected.
TMotionEffectId GetComboMotionEffect(const QComboBox &Combo, int DefaultRevealTransition);
// Keeps Id and selects its item (the reveal item for a reveal id); an id without an item is added.
void SetComboMotionEffect(QComboBox &Combo, TMotionEffectId Id);

// Item painters with icon and name (for SetOwnerDraw). DrawTransitionItem draws headers too and raises
// Exception "Unknown control" for a header on a control that is no combo box or check list.
void DrawMotionEffectItem(QWidget *Control, QPainter &Canvas, const QRect &Rect, const QString &ItemText);
void DrawTransitionItem(QWidget *Control, QPainter &Canvas, const QRect &Rect, const QString &ItemText);
TOwnerDrawPainter MotionEffectItemPainter();
// The width a motion effect item takes as DrawMotionEffectItem draws it in Control.
[[nodiscard]] int MotionEffectItemWidth(const QWidget *Control, const QString &ItemText);
TOwnerDrawPainter TransitionItemPainter();

} // namespace vtl
