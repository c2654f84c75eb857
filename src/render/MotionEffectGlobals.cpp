/*
 * Translates effect ids into the type numbers the engine takes and into the names, list entries
 * and icon numbers shown for them. Allowed and filter strings hold one character per id, with "1"
 * marking a usable one. Ids count from 0 and types from 1, so conversions add one, and a random
 * pick returns a 1-based position that already serves as a type. Picks made without a generator
 * argument share one generator, so seeding it makes a run of motion effect and transition picks
 * repeatable.
 */
#include "render/MotionEffectGlobals.h"

#include "render/MotionEffects.h"
#include "render/TransitionEffects.h"

#include <algorithm>
#include <array>

namespace vtl {

namespace {

constexpr int LastTransitionEntry = TransitionEntryCount - 1;

// The positions (1-based) of the first Count characters of Allowed that are "1".
std::vector<int> AllowedPositions(const QString &Allowed, int Count)
{
    std::vector<int> positions;
    // A short string allows nothing past its end, and characters beyond Count are ignored. "0110"
    // with a Count of 4 gives the positions 2 and 3.
    const int n = std::min<int>(int(Allowed.size()), Count);
    for (int i = 0; i < n; ++i)
        if (Allowed.at(i) == QLatin1Char('1'))
            positions.push_back(i + 1);
    return positions;
}

int PickAllowed(const QString &Allowed, int Count, std::mt19937 &Random)
{
    const std::vector<int> positions = AllowedPositions(Allowed, Count);
    // 0 is free to mean "nothing allowed" because positions start at 1. The test must precede the
    // distribution, whose upper bound would wrap around for an empty list.
    if (positions.empty())
        return 0;
    std::uniform_int_distribution<size_t> pick(0, positions.size() - 1);
    return positions[pick(Random)];
}

// An index past the end of the string counts as not allowed; Index must not be negative.
bool FilterAllows(const QString &Filter, int Index)
{
    return Index < Filter.size() && Filter.at(Index) == QLatin1Char('1');
}

} // namespace

// ---- Names ----

QString GetMotionEffectName(TMotionEffectId Id)
{
    // The reveal and named effects cover ranges of ids, so they are tested before the switch,
    // which handles single ids. The name table is indexed only once the id is known to be a named
    // one.
    if (IsRevealMotionEffect(Id))
        return QStringLiteral("Reveal Effect");
    if (IsNamedMotionEffect(Id))
        return QString::fromLatin1(PanZoomEffectNames[size_t(MotionEffectIdCode(Id))]);
    switch (Id) {
    case TMotionEffectId::Custom:
        return QStringLiteral("Custom");
    case TMotionEffectId::None:
        return QStringLiteral("None");
    case TMotionEffectId::ProjectDefault:
        return QStringLiteral("Default");
    default:
        return QStringLiteral("ERROR");
    }
}

QString GetTransitionName(int Id)
{
    // The bound is the whole table, so the transparent transitions from TransitionIdCount upwards
    // have names too, although random picks leave them out.
    if (Id >= 0 && Id < TransitionEntryCount)
        return QString::fromLatin1(TransitionTable[size_t(Id)].Name);
    if (Id == TransitionIdNone)
        return QStringLiteral("None");
    if (Id == TransitionIdDefault)
        return QStringLiteral("Default");
    return QStringLiteral("ERROR");
}

QString GetTransitionCategoryName(int Category)
{
    return TransitionCategoryName(Category);
}

// ---- Random picks ----

std::mt19937 &EffectRandomGenerator()
{
    // Seeded once, on first use. The reference matters: each draw advances the shared state, while
    // a copy would repeat the same numbers.
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

void SetEffectRandomSeed(uint32_t Seed)
{
    // The same seed repeats the picks only if the calls that follow come in the same order, since
    // both kinds of effect draw from this sequence.
    EffectRandomGenerator().seed(Seed);
}

int PickRandomMotionEffect(const QString &Allowed, std::mt19937 &Random)
{
    return PickAllowed(Allowed, MotionEffectIdCount, Random);
}

int PickRandomMotionEffect(const QString &Allowed)
{
    return PickRandomMotionEffect(Allowed, EffectRandomGenerator());
}

int PickRandomTransition(const QString &Allowed, std::mt19937 &Random)
{
    // Counting only to TransitionIdCount keeps the transparent transitions out of random picks,
    // even when the string is longer and marks them.
    return PickAllowed(Allowed, TransitionIdCount, Random);
}

int PickRandomTransition(const QString &Allowed)
{
    return PickRandomTransition(Allowed, EffectRandomGenerator());
}

// ---- Ids to the engine ----

uint8_t MotionEffectToPanZoomTypeEx(TMotionEffectId Id, const QString &Allowed, int16_t &Reveal)
{
    // Set before the branches so that the caller gets a defined value for effects that are not
    // reveals.
    Reveal = 1;
    if (IsRevealMotionEffect(Id)) {
        // Id - RevealBase cannot wrap: the ids are at least RevealBase.
        Reveal = int16_t(GetRevealTransition(RevealEffectTransition(Id)));
        return PanZoomKindReveal;
    }
    if (Id == TMotionEffectId::None)
        return PanZoomKindNone;
    // Named codes start at 0 and types at 1, so code 0 becomes type 1.
    if (IsNamedMotionEffect(Id))
        return uint8_t(MotionEffectIdCode(Id) + 1);
    if (Id == TMotionEffectId::Custom)
        return PanZoomKindCustom;
    // Whatever is left, the project default included, becomes a random pick, or 0 when Allowed
    // permits nothing. Repeated calls can therefore differ for the same id.
    return uint8_t(PickRandomMotionEffect(Allowed));
}

uint8_t MotionEffectToPanZoomType(TMotionEffectId Id, const QString &Allowed)
{
    int16_t reveal = 0;
    return MotionEffectToPanZoomTypeEx(Id, Allowed, reveal);
}

int TransitionIdToType(int Id, const QString &Allowed)
{
    if (Id == TransitionIdNone)
        return iettNone;
    if (Id >= 0 && Id < TransitionIdCount)
        return Id + 1;
    // Reached by the ids not handled above, including the transparent ones from TransitionIdCount
    // up; yields 0 when nothing is allowed.
    return PickRandomTransition(Allowed);
}

TMotionEffectParams MotionEffectToPanZoomParams(TMotionEffectId EffectID, const TRect &StartRect,
                                                const TRect &EndRect, float PercentStationary,
                                                const QString &Allowed)
{
    TMotionEffectParams params;
    // Passing the field itself as the output fills RevealTransition in the same call. Calling once
    // also matters for a random pick, which a second call could change.
    params.Kind = MotionEffectToPanZoomTypeEx(EffectID, Allowed, params.RevealTransition);
    if (params.Kind == PanZoomKindCustom) {
        params.CustomStartRect = StartRect;
        params.CustomEndRect = EndRect;
    }
    // The test looks at the id and not at Kind, which by now holds the effect picked in place of
    // the default.
    params.PercentStationary = EffectID == TMotionEffectId::ProjectDefault ? 0.0f : PercentStationary;
    return params;
}

int GetRevealTransition(int Transition)
{
    // Id 0 is refused along with negative and too large ones, so it also turns into the default
    // reveal transition.
    if (Transition > 0 && Transition <= LastTransitionEntry)
        return Transition;
    return DefaultRevealTransition;
}

int RevealTransitionType(int Transition)
{
    return GetRevealTransition(Transition) + 1;
}

bool IsTransparentRevealTransition(int Transition)
{
    return IsTransparentTransition(RevealTransitionType(Transition));
}

// ---- Default allowed strings ----

QString GetAllowedMotionEffects(const QString &StoredSelection)
{
    // The length is the only check: a stored string of another length, an empty one included, is
    // dropped whole rather than padded or cut.
    if (StoredSelection.size() == MotionEffectIdCount)
        return StoredSelection;
    // The "Full Zoom" family (28 to 45) is left out of new projects.
    return QString(28, QLatin1Char('1')) + QString(18, QLatin1Char('0'));
}

QString GetAllowedTransitions(const QString &StoredSelection)
{
    if (StoredSelection.size() == TransitionIdCount)
        return StoredSelection;
    // Works on 1-based types, hence the i + 1 in the call below: table indexes 1 to 3 are the
    // excluded types 2 to 4.
    const auto excludedType = [](int type) {
        return (type >= 2 && type <= 4) || (type >= 151 && type <= 158) || (type >= 161 && type <= 164) ||
               type == 209 || type == 210;
    };
    // Covers the whole table, whereas a stored selection has TransitionIdCount characters, so code
    // that takes either must not rely on one length.
    QString allowed(TransitionEntryCount, QLatin1Char('1'));
    for (int i = 0; i < TransitionEntryCount; ++i) {
        const int category = TransitionTable[size_t(i)].Category;
        if (category == 0 || category == TransitionCategoryWordEffects ||
            category == TransitionCategoryUnused || excludedType(i + 1))
            allowed[i] = QLatin1Char('0');
    }
    return allowed;
}

// ---- List items ----

QString EffectListFilter(bool All, bool HideEffectsNotUsedInProject, const QString &ProjectEffects)
{
    // An empty filter means that nothing is filtered out, which the list functions test before
    // looking at single characters.
    if (All || !HideEffectsNotUsedInProject)
        return {};
    return ProjectEffects;
}

QStringList MotionEffectListItems()
{
    QStringList items;
    for (int id = 0; id < MotionEffectIdCount; ++id)
        items << QString::number(id);
    return items;
}

QStringList MotionEffectComboItems(const QString &Filter)
{
    // None, the default and custom are listed whatever the filter says, as is the single reveal
    // entry at the end. That entry stands for all reveal effects; ComboMotionEffect settles which
    // one is meant.
    QStringList items{QString::number(MotionEffectIdCode(TMotionEffectId::None)),
                      QString::number(MotionEffectIdCode(TMotionEffectId::ProjectDefault)),
                      QString::number(MotionEffectIdCode(TMotionEffectId::Custom))};
    for (int id = 0; id < MotionEffectIdCount; ++id)
        if (Filter.isEmpty() || FilterAllows(Filter, id))
            items << QString::number(id);
    items << QString::number(MotionEffectIdCode(TMotionEffectId::RevealBase));
    return items;
}

std::vector<TEffectListItem> TransitionListItems(const QString &Filter, bool Grouped, bool RevealOnly)
{
    std::vector<TEffectListItem> items;
    // A heading waits here until an entry of its category is accepted, so a category whose entries
    // are all filtered out shows no heading.
    QString pendingHeader;
    const auto offer = [&](int i) {
        const TEffect &entry = TransitionTable[size_t(i)];
        // A reveal choice that would read back as another transition is not offered.
        if (RevealOnly ? !entry.Reveal || GetRevealTransition(i) != i : entry.Category == 0)
            return;
        // Word effects pass even when the filter does not mark them; the default allowed string
        // has them all at "0".
        if (!Filter.isEmpty() && !FilterAllows(Filter, i) && entry.Category != TransitionCategoryWordEffects)
            return;
        if (!pendingHeader.isEmpty())
            items.push_back({QLatin1Char('>') + pendingHeader, true});
        // Cleared after the first accepted entry, so later ones in the category do not repeat the
        // heading.
        pendingHeader.clear();
        items.push_back({QString::number(i), false});
    };
    if (!Grouped) {
        for (int i = 0; i < TransitionEntryCount; ++i)
            offer(i);
        return items;
    }
    // Categories from TransitionCategoryUnused up are absent from the grouped list, though the
    // ungrouped one can hold them. Category 0 yields entries only for RevealOnly, since offer
    // refuses it otherwise.
    for (int category = 0; category < TransitionCategoryUnused; ++category) {
        pendingHeader = TransitionCategoryName(category);
        for (int i = 0; i < TransitionEntryCount; ++i)
            if (TransitionTable[size_t(i)].Category == category)
                offer(i);
    }
    return items;
}

std::vector<TEffectListItem> TransitionComboItems(const QString &Filter)
{
    std::vector<TEffectListItem> items{{QString::number(TransitionIdNone), false},
                                       {QString::number(TransitionIdDefault), false}};
    const std::vector<TEffectListItem> grouped = TransitionListItems(Filter, true, false);
    items.insert(items.end(), grouped.begin(), grouped.end());
    return items;
}

bool IsHeaderItem(const QString &Text)
{
    return Text.startsWith(QLatin1Char('>'));
}

// A heading's text is not a number because of its ">" and so gives Fallback, as does empty text.
int EffectItemId(const QString &Text, int Fallback)
{
    bool ok = false;
    const int id = Text.trimmed().toInt(&ok);
    return ok ? id : Fallback;
}

TMotionEffectId ComboMotionEffect(TMotionEffectId ItemId, TMotionEffectId Tag,
                                  int DefaultRevealTransitionSetting)
{
    if (ItemId != TMotionEffectId::RevealBase)
        return ItemId;
    // Choosing the reveal entry again keeps the transition already held in Tag; only a Tag of
    // another kind takes the default setting, with unusable values replaced.
    if (IsRevealMotionEffect(Tag))
        return Tag;
    return RevealMotionEffect(GetRevealTransition(DefaultRevealTransitionSetting));
}

// ---- Icons ----

int MotionEffectIconResource(const QString &ItemText)
{
    // Item 5 maps to 2005, while the reveal entry has a number of its own. Text without a number
    // becomes -99 and so 1901.
    const int id = EffectItemId(ItemText, -99);
    return id == MotionEffectIdCode(TMotionEffectId::RevealBase) ? 2047 : 2000 + id;
}

int TransitionIconResource(int Id)
{
    // The opaque type with the same movement as each transparent type 250 to 259.
    static constexpr std::array<int, 10> opaque{65, 66, 67, 68, 13, 14, 15, 16, 76, 29};
    // The table holds 1-based types, hence 2999 instead of 3000. The first transparent id maps to
    // type 65 and 3064, the same icon that id 64 gets below.
    if (Id >= TransitionIdCount && Id < TransitionEntryCount)
        return 2999 + opaque[size_t(Id - TransitionIdCount)];
    return 3000 + Id;
}

} // namespace vtl
