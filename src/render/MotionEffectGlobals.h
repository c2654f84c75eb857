// The vocabulary between the project's effect numbers and the effect engine: names of motion effects
// and transitions, turning a frame's motion effect or transition id into what the engine draws
// (picking at random among the allowed ones for the project default), the default allowed-effect
// strings of a new project, the items of the effect lists and the icon numbers of their painters.
//
// Motion effect ids: -2 none, -1 the project default, 0 to 45 the named effects, 46 custom rectangles,
// 9000 and above a reveal effect (9000 + transition id). Transition ids: -2 none, -1 the project
// default, 0 to 248 the transition of engine type id + 1 (249 to 258, the transparent types, only as
// reveal effects). Allowed-effect strings hold "1" or "0" per id; empty switches the kind off.
//
// The project's settings (its allowed strings, the stored default selections, the switch that hides
// effects the project does not use, the default reveal transition) belong to the model and are
// passed in by the callers.
#pragma once

#include "platform/Types.h"
#include "utility/StoredCodes.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <random>
#include <vector>

namespace vtl {

// Ids 0 to 45 are the named effects.
inline constexpr int MotionEffectIdCount = MotionEffectIdCode(TMotionEffectId::Custom);

inline constexpr int TransitionIdNone = -2;
inline constexpr int TransitionIdDefault = -1;
// Ids 0 to 248 are chosen for frames; the table has 259 entries.
inline constexpr int TransitionIdCount = 249;
inline constexpr int TransitionEntryCount = 259;
inline constexpr int TransitionCategoryWordEffects = 17;
inline constexpr int TransitionCategoryUnused = 19;

// A reveal transition that is not set.
inline constexpr int RevealTransitionUnset = -1;
// The reveal transition used where none is set, and for transition 0: a reveal setting or effect
// (9000) of 0 reads as this one wherever it is previewed, stored or rendered.
inline constexpr int DefaultRevealTransition = 5;

// ---- Names ----

QString GetMotionEffectName(TMotionEffectId Id);
QString GetTransitionName(int Id);
QString GetTransitionCategoryName(int Category);

// ---- Random picks ----

// The program's generator for effect picks, seeded once from the system; tests reseed it.
std::mt19937 &EffectRandomGenerator();
void SetEffectRandomSeed(uint32_t Seed);

// A uniform pick among the allowed positions: the engine kind (1 to 46) or the transition type (1 to
// 249) whose character is "1"; 0 (none) when nothing is allowed. Characters beyond the ids of the kind
// are never picked.
int PickRandomMotionEffect(const QString &Allowed, std::mt19937 &Random);
int PickRandomMotionEffect(const QString &Allowed);
int PickRandomTransition(const QString &Allowed, std::mt19937 &Random);
int PickRandomTransition(const QString &Allowed);

// ---- Ids to the engine ----

// The engine kind of a motion effect id: 0 none, 1 to 46 named, 47 custom, 48 reveal (with Reveal the
// transition id; an id beyond the table's entries reveals with the default). Reveal is 1 for every
// other id. The project default and unknown ids pick among Allowed.
uint8_t MotionEffectToPanZoomTypeEx(TMotionEffectId Id, const QString &Allowed, int16_t &Reveal);
uint8_t MotionEffectToPanZoomType(TMotionEffectId Id, const QString &Allowed);
// The engine type of a transition id: -2 gives 0; 0 to 248 give id + 1; anything else picks.
int TransitionIdToType(int Id, const QString &Allowed);

// What the preview and the renderer need of a frame's motion effect.
struct TMotionEffectParams
{
    uint8_t Kind = 0;
    TRect CustomStartRect;
    TRect CustomEndRect;
    float PercentStationary = 0;
    int16_t RevealTransition = 0;
};
// The frame's custom rectangles count only for kind 47; the stationary share is 0 for the project
// default (-1).
TMotionEffectParams MotionEffectToPanZoomParams(TMotionEffectId EffectID, const TRect &StartRect,
                                                const TRect &EndRect, float PercentStationary,
                                                const QString &Allowed);

// The reveal transition of a reveal setting: a transition id 1 to 258 as it stands, anything else (0,
// RevealTransitionUnset, beyond the table) the default.
int GetRevealTransition(int Transition);
// The engine transition type a reveal setting runs: its transition id (as GetRevealTransition) + 1.
[[nodiscard]] int RevealTransitionType(int Transition);
// True when a reveal setting's transition is a transparent one (engine types 250 to 259): only the
// page's objects move in, over the page's first picture.
[[nodiscard]] bool IsTransparentRevealTransition(int Transition);

// ---- Default allowed strings ----

// The stored default selection when it has exactly 46 characters, else ids 0 to 27 allowed.
QString GetAllowedMotionEffects(const QString &StoredSelection);
// The stored default selection when it has exactly 249 characters, else the built 259-character string
// that leaves out category 0, 17 and 19 and the types 2 to 4, 151 to 158, 161 to 164, 209 and 210.
QString GetAllowedTransitions(const QString &StoredSelection);

// ---- List items (ids as decimal text; headers ">" and the category name) ----

struct TEffectListItem
{
    QString Text;
    bool Header = false;

    bool operator==(const TEffectListItem &) const = default;
};

// The filter an effect combo box uses: empty (everything) when All is set, when the program does not
// hide unused effects, or when the project's string is empty; else the project's string.
QString EffectListFilter(bool All, bool HideEffectsNotUsedInProject, const QString &ProjectEffects);

// 0 to 45.
QStringList MotionEffectListItems();
// -2, -1, 46, 0 to 45, 9000; with a filter, the named effects 0 to 45 only where its character is "1".
QStringList MotionEffectComboItems(const QString &Filter);
// Table entries in order, or grouped by category (0 to 18) under a header before each category's
// first entry. RevealOnly offers the entries with the reveal flag that a reveal setting keeps as chosen
// (not entry 0, which reads as the default reveal transition); else category 0 is left out. A
// filter keeps entry i when its character i + 1 is "1"; word effects (category 17) are always offered.
std::vector<TEffectListItem> TransitionListItems(const QString &Filter, bool Grouped, bool RevealOnly);
// -2, -1, then the grouped list with Filter.
std::vector<TEffectListItem> TransitionComboItems(const QString &Filter);

bool IsHeaderItem(const QString &Text);
// The id of an item text; Fallback when it is not a number.
int EffectItemId(const QString &Text, int Fallback);
// The motion effect a combo box answers: its item's id, or for the item 9000 the reveal id the combo
// keeps (Tag, when 9000 or more), else 9000 + the default reveal transition.
TMotionEffectId ComboMotionEffect(TMotionEffectId ItemId, TMotionEffectId Tag,
                                  int DefaultRevealTransitionSetting);

// ---- Icons of the effect lists ----

// Resource number of a motion effect item's icon: 2047 for the item 9000, else 2000 + id (-99 when the
// text is not a number).
int MotionEffectIconResource(const QString &ItemText);
// Resource number of a transition item's icon: 3000 + id; the transparent types use the icon of the
// opaque type with the same movement.
int TransitionIconResource(int Id);

} // namespace vtl
