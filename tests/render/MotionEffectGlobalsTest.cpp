/*
 * Checks the translation of stored effect ids into names, engine kinds and types, icons and list
 * entries. Motion effects and transitions have separate numberings, and a reveal effect carries a
 * transition id on top of 9000. Strings of 0 and 1 say which effects a random pick may return, and
 * the pick feeds the conversions when an id means the project default. Picks made without a
 * generator argument share one seeded generator, so their results depend on the order of calls.
 */
#include "render/MotionEffectGlobals.h"
#include "render/MotionEffects.h"
#include "render/TransitionEffects.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace vtl {
namespace {

// Any id, also those no stored id reads as, to see what the routines make of every value.
constexpr TMotionEffectId Id(int code)
{
    return static_cast<TMotionEffectId>(code);
}

TEST(EffectNames, NameMotionEffectsAndTransitions)
{
    const struct
    {
        int id;
        const char *motion;
        // A null pointer marks an id whose transition name is not checked here. The rows sit on
        // both sides of the limits: 45 is the last named motion effect, 46 the custom one, and 258
        // the last transition.
        const char *transition;
    } cases[] = {{-3, "ERROR", "ERROR"},
                 {-2, "None", "None"},
                 {-1, "Default", "Default"},
                 {0, PanZoomEffectNames[0], "Cross Fade"},
                 {45, PanZoomEffectNames[45], nullptr},
                 {46, "Custom", nullptr},
                 {47, "ERROR", nullptr},
                 {248, "ERROR", "Expanding Sweep with Word"},
                 {258, "ERROR", "Expand Out from Center"},
                 {259, "ERROR", "ERROR"},
                 {8999, "ERROR", "ERROR"},
                 {9000, "Reveal Effect", "ERROR"},
                 {9258, "Reveal Effect", "ERROR"}};
    for (const auto &c : cases) {
        EXPECT_EQ(GetMotionEffectName(Id(c.id)), QString::fromLatin1(c.motion)) << c.id;
        if (c.transition) {
            EXPECT_EQ(GetTransitionName(c.id), QString::fromLatin1(c.transition)) << c.id;
        }
    }
    EXPECT_EQ(GetTransitionCategoryName(17), "Word Effects");
    // Category 19 still has a name of its own; numbers on either side of the range read as
    // unknown.
    EXPECT_EQ(GetTransitionCategoryName(19), "Unused");
    EXPECT_EQ(GetTransitionCategoryName(20), "Unknown");
    EXPECT_EQ(GetTransitionCategoryName(-1), "Unknown");
}

TEST(EffectIds, TurnIntoEngineKindsAndTypes)
{
    // Holds one character for each named motion effect. With nothing allowed, the project default
    // (-1) has nothing to pick and gives kind 0.
    const QString none(46, QLatin1Char('0'));
    const struct
    {
        int id;
        int kind;
        // The transition of a reveal is the id less 9000, so 9258 gives 258. Effects that are not
        // reveals answer 1.
        int reveal;
    } motion[] = {{-2, 0, 1},
                  {0, 1, 1},
                  {45, 46, 1},
                  {46, 47, 1},
                  {-1, 0, 1},
                  {47, 0, 1},
                  {8999, 0, 1},
                  {9005, 48, 5},
                  {9258, 48, 258},
                  // Beyond the table's entries: the default reveal, never a wrapped 16-bit number.
                  {9259, 48, 5},
                  {2147483647, 48, 5}};
    for (const auto &c : motion) {
        // A start value that no row expects proves that the call writes the result for ids of kind
        // 0 as well.
        int16_t reveal = -7;
        EXPECT_EQ(MotionEffectToPanZoomTypeEx(Id(c.id), none, reveal), c.kind) << c.id;
        EXPECT_EQ(reveal, c.reveal) << c.id;
        EXPECT_EQ(MotionEffectToPanZoomType(Id(c.id), none), c.kind) << c.id;
    }
    // With a single allowed effect the random pick has one possible answer. Index 2 stands for
    // kind 3, since kinds count from 1.
    QString third = none;
    third[2] = QLatin1Char('1');
    EXPECT_EQ(MotionEffectToPanZoomType(TMotionEffectId::ProjectDefault, third), 3);
    EXPECT_EQ(MotionEffectToPanZoomType(TMotionEffectId::ProjectDefault, QString()), 0);

    // Plain transitions use ids 0 to 248, so 249 characters cover them, and the type is the id
    // plus 1.
    const QString noTransitions(249, QLatin1Char('0'));
    QString onlyTen = noTransitions;
    onlyTen[9] = QLatin1Char('1');
    // None stays none even though the string allows a transition.
    EXPECT_EQ(TransitionIdToType(-2, onlyTen), 0);
    EXPECT_EQ(TransitionIdToType(0, noTransitions), 1);
    EXPECT_EQ(TransitionIdToType(248, noTransitions), 249);
    // Ids outside 0 to 248, other than none, are drawn from the allowed string. That includes 249,
    // which has an entry in the table but is meant for reveals. Index 9 is the one allowed place,
    // hence type 10.
    for (const int picked : {-1, -5, 249, 1000})
        EXPECT_EQ(TransitionIdToType(picked, onlyTen), 10) << picked;
    EXPECT_EQ(TransitionIdToType(-1, noTransitions), 0);
}

// A reveal of transition 0 (effect 9000, or a setting of 0) runs the default reveal transition 5 on
// every road: the engine, the preview, the panel's choice and what is stored.
TEST(EffectIds, RevealTransitionZeroReadsAsTheDefault)
{
    int16_t reveal = 0;
    EXPECT_EQ(MotionEffectToPanZoomTypeEx(TMotionEffectId::RevealBase, QString(), reveal), 48);
    EXPECT_EQ(reveal, 5);
    const TMotionEffectParams params =
        MotionEffectToPanZoomParams(TMotionEffectId::RevealBase, {}, {}, 0.25f, QString());
    EXPECT_EQ(params.Kind, 48);
    EXPECT_EQ(params.RevealTransition, 5);
    EXPECT_EQ(GetTransitionName(params.RevealTransition), "Wipe Left to Right 2");

    // Unset and 0 read as the default; every other id of the table stays as it is.
    EXPECT_LT(RevealTransitionUnset, 0);
    EXPECT_EQ(GetRevealTransition(RevealTransitionUnset), 5);
    EXPECT_EQ(GetRevealTransition(0), 5);
    EXPECT_EQ(GetRevealTransition(1), 1);
    EXPECT_EQ(GetRevealTransition(7), 7);
    EXPECT_EQ(GetRevealTransition(258), 258);
    // The table ends at 258, so 259 is the first id to fall back to the default.
    EXPECT_EQ(GetRevealTransition(259), 5);

    // The combo's reveal item keeps the frame's reveal and otherwise answers the default reveal.
    EXPECT_EQ(ComboMotionEffect(Id(9000), Id(9000), 5), Id(9000));
    // 9000 in the combo means just "a reveal", so the transition already held by the frame, here
    // 12, must survive the choice.
    EXPECT_EQ(ComboMotionEffect(Id(9000), Id(9012), 5), Id(9012));
    // The frame has no reveal to keep, so the default is written out in full: 9000 + 5.
    EXPECT_EQ(ComboMotionEffect(Id(9000), Id(-1), RevealTransitionUnset), Id(9005));
    EXPECT_EQ(ComboMotionEffect(Id(9000), Id(-1), 0), Id(9005));
    // Picking another effect replaces the frame's reveal.
    EXPECT_EQ(ComboMotionEffect(Id(12), Id(9012), 5), Id(12));
}

// A reveal keeps transition ids 1 to 258: the engine runs id + 1, and the transparent ones are the ids
// whose type is 250 to 259; 0 and ids beyond run the default (type 6).
TEST(EffectIds, RevealTransitionTypesAndTheTransparentOnes)
{
    const struct
    {
        int Transition;
        int Type;
        bool Transparent;
    } cases[] = {{0, 6, false},    {1, 2, false},    {248, 249, false}, {249, 250, true},
                 {250, 251, true}, {258, 259, true}, {259, 6, false},   {RevealTransitionUnset, 6, false}};
    for (const auto &c : cases) {
        EXPECT_EQ(RevealTransitionType(c.Transition), c.Type) << c.Transition;
        EXPECT_EQ(IsTransparentRevealTransition(c.Transition), c.Transparent) << c.Transition;
        // One function takes a transition id and the other an engine type. Comparing them catches
        // a slip of one between the two numberings.
        EXPECT_EQ(IsTransparentRevealTransition(c.Transition), IsTransparentTransition(c.Type))
            << c.Transition;
    }
}

TEST(EffectIds, ParamsTakeRectanglesOnlyForCustomEffects)
{
    const TRect start{10, 20, 500, 600};
    const TRect end{100, 200, 900, 950};
    const TMotionEffectParams custom =
        MotionEffectToPanZoomParams(TMotionEffectId::Custom, start, end, 0.4f, QString());
    EXPECT_EQ(custom.Kind, 47);
    EXPECT_EQ(custom.CustomStartRect, start);
    EXPECT_EQ(custom.CustomEndRect, end);
    EXPECT_FLOAT_EQ(custom.PercentStationary, 0.4f);
    // An effect that is not a reveal still carries transition 1 here, so this field alone does not
    // tell a reveal apart; the kind does.
    EXPECT_EQ(custom.RevealTransition, 1);

    const TMotionEffectParams named =
        MotionEffectToPanZoomParams(NamedMotionEffect(3), start, end, 0.4f, QString());
    EXPECT_EQ(named.Kind, 4);
    // The rectangles passed in are dropped, so stale custom rectangles cannot reach a named
    // effect.
    EXPECT_EQ(named.CustomStartRect, TRect{});
    EXPECT_EQ(named.CustomEndRect, TRect{});

    // All 46 effects are allowed, so the kind is random and the test can check its range but not
    // its value.
    const TMotionEffectParams byDefault = MotionEffectToPanZoomParams(
        TMotionEffectId::ProjectDefault, start, end, 0.4f, QString(46, QLatin1Char('1')));
    EXPECT_GE(byDefault.Kind, 1);
    EXPECT_LE(byDefault.Kind, 46);
    // For the project default the stationary share passed in, 0.4, is not taken over.
    EXPECT_FLOAT_EQ(byDefault.PercentStationary, 0.0f);
}

TEST(RandomPicks, ReturnOnlyAllowedEffectsUniformly)
{
    // A fixed seed makes the counts below the same on each run.
    std::mt19937 random(20261214u);
    // A sparse string, and one longer than the ids of the kind: positions beyond them are never picked.
    QString motion(46, QLatin1Char('0'));
    for (const int p : {1, 17, 46})
        motion[p - 1] = QLatin1Char('1');
    // Marks positions 250 and 259 as allowed as well. They lie beyond the 249 plain transitions,
    // so the expected set leaves them out.
    QString transitions(259, QLatin1Char('0'));
    for (const int p : {1, 120, 249, 250, 259})
        transitions[p - 1] = QLatin1Char('1');
    const std::set<int> allowedMotion{1, 17, 46};
    const std::set<int> allowedTransitions{1, 120, 249};

    std::map<int, int> motionCounts;
    std::map<int, int> transitionCounts;
    // Three allowed values share 9000 draws, so about 3000 are expected for each, give or take
    // 300. The standard deviation is near 45, which leaves ample room for chance while a skewed
    // pick still fails.
    const int draws = 9000;
    for (int i = 0; i < draws; ++i) {
        // The two added characters allow positions 47 and 48, which name no effect and must not be
        // drawn.
        ++motionCounts[PickRandomMotionEffect(motion + QStringLiteral("11"), random)];
        ++transitionCounts[PickRandomTransition(transitions, random)];
    }
    for (const auto &[kind, count] : motionCounts) {
        EXPECT_TRUE(allowedMotion.count(kind)) << kind;
        EXPECT_NEAR(count, draws / 3, draws / 30) << kind;
    }
    for (const auto &[type, count] : transitionCounts) {
        EXPECT_TRUE(allowedTransitions.count(type)) << type;
        EXPECT_NEAR(count, draws / 3, draws / 30) << type;
    }
    // The loops above visit just the values that were drawn. The sizes prove that no allowed value
    // was missed.
    EXPECT_EQ(motionCounts.size(), 3u);
    EXPECT_EQ(transitionCounts.size(), 3u);
}

TEST(RandomPicks, GiveNoneWhenNothingIsAllowed)
{
    std::mt19937 random(7u);
    // Characters other than 1 allow nothing, and the last string has its single 1 at position 47,
    // past the named effects.
    for (const QString &allowed : {QString(), QString(46, QLatin1Char('0')), QStringLiteral("x0y"),
                                   QString(46, QLatin1Char('0')) + QStringLiteral("1")}) {
        EXPECT_EQ(PickRandomMotionEffect(allowed, random), 0) << allowed.toStdString();
    }
    EXPECT_EQ(PickRandomTransition(QString(249, QLatin1Char('0')) + QStringLiteral("1111111111"), random), 0);

    // The program's own generator repeats its picks after reseeding.
    const QString all(249, QLatin1Char('1'));
    // Seeds the generator used by the overload without a generator argument. The two runs match
    // because nothing else draws from it between them.
    SetEffectRandomSeed(99u);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i)
        first.push_back(PickRandomTransition(all));
    SetEffectRandomSeed(99u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(PickRandomTransition(all), first[size_t(i)]);
}

TEST(AllowedStrings, DefaultsOfNewProjects)
{
    // Without a stored string the first 28 of the 46 named effects are allowed.
    EXPECT_EQ(GetAllowedMotionEffects(QString()),
              QString(28, QLatin1Char('1')) + QString(18, QLatin1Char('0')));
    const QString stored = QString(45, QLatin1Char('0')) + QStringLiteral("1");
    EXPECT_EQ(GetAllowedMotionEffects(stored), stored);
    // A string one character too long still yields 46 characters, so callers can index by effect.
    EXPECT_EQ(GetAllowedMotionEffects(stored + QStringLiteral("1")).size(), 46);

    const QString stored249 = QString(248, QLatin1Char('0')) + QStringLiteral("1");
    EXPECT_EQ(GetAllowedTransitions(stored249), stored249);
    // Lengths 0, 248 and 259 all miss the 249 of a stored string, so the default is built instead.
    // That default has 259 characters, one for each table entry.
    for (const QString &other : {QString(), QString(248, QLatin1Char('1')), QString(259, QLatin1Char('1'))}) {
        const QString built = GetAllowedTransitions(other);
        // Stops the test here on a wrong length, because the loop below indexes up to 258.
        ASSERT_EQ(built.size(), 259);
        for (int n = 1; n <= 259; ++n) {
            // n counts from 1 and is therefore the id plus 1: n >= 241 turns off ids 240 to 258,
            // which start with the word effects.
            const bool off = (n >= 2 && n <= 4) || (n >= 151 && n <= 158) || (n >= 161 && n <= 164) ||
                             n == 209 || n == 210 || n >= 241;
            EXPECT_EQ(built.at(n - 1), off ? QLatin1Char('0') : QLatin1Char('1')) << n;
        }
    }
}

TEST(EffectLists, MotionEffectItemsInOrder)
{
    const QStringList plain = MotionEffectListItems();
    ASSERT_EQ(plain.size(), 46);
    EXPECT_EQ(plain.front(), "0");
    EXPECT_EQ(plain.back(), "45");

    const QStringList all = MotionEffectComboItems(QString());
    // The 46 named effects plus none, default, custom and reveal.
    ASSERT_EQ(all.size(), 50);
    EXPECT_EQ(all.mid(0, 4), (QStringList{"-2", "-1", "46", "0"}));
    EXPECT_EQ(all.mid(48), (QStringList{"45", "9000"}));

    // Index 5 keeps effect 5. The four fixed entries stay in the list whatever the filter says.
    QString filter(46, QLatin1Char('0'));
    filter[5] = QLatin1Char('1');
    EXPECT_EQ(MotionEffectComboItems(filter), (QStringList{"-2", "-1", "46", "5", "9000"}));

    // The filter comes back when the first flag is false and the second true. The other two calls
    // give an empty string, which the list functions read as no filter.
    EXPECT_EQ(EffectListFilter(false, true, filter), filter);
    EXPECT_EQ(EffectListFilter(true, true, filter), QString());
    EXPECT_EQ(EffectListFilter(false, false, filter), QString());
}

TEST(EffectLists, GroupedTransitionsStandUnderTheirHeaders)
{
    const std::vector<TEffectListItem> items = TransitionListItems(QString(), true, false);
    std::set<int> listed;
    // Category of the latest header. No table entry should match -1, so an entry listed before the
    // first header fails the comparison.
    int category = -1;
    std::vector<int> headerOrder;
    for (size_t i = 0; i < items.size(); ++i) {
        const TEffectListItem &item = items[i];
        // The flag and the text must agree, because code that sees just the text tells a header by
        // its leading mark.
        EXPECT_EQ(item.Header, IsHeaderItem(item.Text));
        if (item.Header) {
            // A header stands directly before an entry of its own category.
            ASSERT_LT(i + 1, items.size());
            // Two headers in a row would mean a category shown without entries.
            ASSERT_FALSE(items[i + 1].Header);
            category = TransitionTable[size_t(items[i + 1].Text.toInt())].Category;
            EXPECT_EQ(item.Text, QLatin1Char('>') + TransitionCategoryName(category));
            headerOrder.push_back(category);
            continue;
        }
        const int id = item.Text.toInt();
        EXPECT_EQ(TransitionTable[size_t(id)].Category, category) << id;
        EXPECT_NE(category, 0);
        EXPECT_NE(category, 19);
        listed.insert(id);
    }
    EXPECT_TRUE(std::is_sorted(headerOrder.begin(), headerOrder.end()));
    // A set drops duplicates, so equal sizes mean that no category has a second header.
    EXPECT_EQ(std::set<int>(headerOrder.begin(), headerOrder.end()).size(), headerOrder.size());
    for (int id = 0; id < 259; ++id) {
        const int c = TransitionTable[size_t(id)].Category;
        // Works in both directions: a missing entry fails, and so does one from category 0 or 19,
        // which are kept out of the list.
        EXPECT_EQ(listed.count(id) == 1, c != 0 && c != 19) << id;
    }

    // Not grouped: table order, no headers.
    const std::vector<TEffectListItem> plain = TransitionListItems(QString(), false, false);
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain.front().Text, "0");
    int last = -1;
    for (const TEffectListItem &item : plain) {
        EXPECT_FALSE(item.Header);
        // Strictly rising ids also rule out duplicates.
        EXPECT_GT(item.Text.toInt(), last);
        last = item.Text.toInt();
    }
}

TEST(EffectLists, FiltersKeepWordEffectsAndRevealListsTakeFlaggedEntries)
{
    // Allows transition 0 alone, so anything else in the list is there in spite of the filter.
    QString filter(249, QLatin1Char('0'));
    filter[0] = QLatin1Char('1');
    const std::vector<TEffectListItem> combo = TransitionComboItems(filter);
    ASSERT_GE(combo.size(), 4u);
    EXPECT_EQ(combo[0].Text, "-2");
    EXPECT_EQ(combo[1].Text, "-1");
    QStringList texts;
    for (const TEffectListItem &item : combo)
        texts << item.Text;
    EXPECT_TRUE(texts.contains("0"));
    const qsizetype wordHeader = texts.indexOf(QStringLiteral(">Word Effects"));
    ASSERT_GE(wordHeader, 0);
    // The string has 0 at index 240, yet the word effects stay listed; 4 is an ordinary transition
    // and is filtered out.
    EXPECT_EQ(texts.at(wordHeader + 1), "240");
    EXPECT_TRUE(texts.contains("248"));
    EXPECT_FALSE(texts.contains("4"));

    const std::vector<TEffectListItem> reveal = TransitionListItems(QString(), false, true);
    std::set<int> ids;
    for (const TEffectListItem &item : reveal)
        ids.insert(item.Text.toInt());
    // Every flagged entry but "Cross Fade" (0): a reveal of 0 reads as the default transition, so the
    // list offers only what is kept as chosen.
    for (int id = 0; id < 259; ++id)
        EXPECT_EQ(ids.count(id) == 1, TransitionTable[size_t(id)].Reveal && id != 0) << id;
    // Fixes the number of offered reveals, so a changed flag in the table does not pass unnoticed.
    EXPECT_EQ(reveal.size(), 183u);
    for (const bool grouped : {false, true})
        for (const TEffectListItem &item : TransitionListItems(QString(), grouped, true)) {
            if (!item.Header) {
                // An offered id must read back as itself. Otherwise the user would choose one
                // transition and get the default.
                EXPECT_EQ(GetRevealTransition(item.Text.toInt()), item.Text.toInt())
                    << item.Text.toStdString();
            }
        }
}

TEST(EffectLists, ItemIdsAndIcons)
{
    EXPECT_TRUE(IsHeaderItem(">Wipes"));
    EXPECT_FALSE(IsHeaderItem(""));
    EXPECT_FALSE(IsHeaderItem("12"));
    // The second argument is the answer for text that is not a number, including empty text.
    EXPECT_EQ(EffectItemId("12", -99), 12);
    EXPECT_EQ(EffectItemId("abc", -99), -99);
    EXPECT_EQ(EffectItemId("", -1), -1);

    EXPECT_EQ(MotionEffectIconResource("9000"), 2047);
    // A named effect's icon is 2000 plus its id. Reveals share one icon, and text that is no
    // number gets a fallback.
    EXPECT_EQ(MotionEffectIconResource("5"), 2005);
    EXPECT_EQ(MotionEffectIconResource("x"), 1901);
    // Plain transitions use 3000 plus the id. Ids from 249 on borrow the icon of an earlier
    // transition, so 249 gives 3064, the number that belongs to id 64.
    const std::pair<int, int> transitions[] = {{0, 3000},   {248, 3248}, {-99, 2901}, {249, 3064},
                                               {252, 3067}, {253, 3012}, {257, 3075}, {258, 3028}};
    for (const auto &[id, resource] : transitions)
        EXPECT_EQ(TransitionIconResource(id), resource) << id;
}

} // namespace
} // namespace vtl
