#include "render/TransitionRoutines.h"

#include "render/RectTransitions.h"
#include "render/RegionTransitions.h"
#include "render/ShapeTransitions.h"
#include "render/TransitionDrawing.h"
#include "render/TransitionHelpers.h"

#include <array>
#include <utility>

namespace vtl {

namespace {

// Draws a frame of type: the families draw the frames between the ends; at the end every type shows
// the incoming picture, but for the overlay slides, which end on the outgoing picture under the overlay.
void DrawNamedTransition(int type, const TIETransitionFrame &frame)
{
    if (frame.Percent >= 100 && !(IsTransparentTransition(type) && HasOverlay())) {
        CopyWhole(frame.Canvas, frame.ToPicture);
        return;
    }
    if (IsRectTransition(type))
        DrawRectTransition(type, frame);
    else if (IsRegionTransition(type))
        DrawRegionTransition(type, frame);
    else
        DrawShapeTransition(type, frame);
}

template <int Type> void Routine(const TIETransitionFrame &frame)
{
    DrawNamedTransition(Type, frame);
}

bool HasStandardRoutine(int type)
{
    return IsRectTransition(type) || IsRegionTransition(type) || IsShapeTransition(type);
}

template <size_t... Types>
constexpr std::array<TIETransitionRoutine, sizeof...(Types)> RoutineTable(std::index_sequence<Types...>)
{
    return {&Routine<int(Types)>...};
}

} // namespace

TIETransitionRoutine StandardTransitionRoutine(int type)
{
    static constexpr auto routines = RoutineTable(std::make_index_sequence<TransitionTypeCount>());
    if (type < 0 || type >= TransitionTypeCount || IsEngineTransition(type) || !HasStandardRoutine(type))
        return nullptr;
    return routines[size_t(type)];
}

} // namespace vtl
