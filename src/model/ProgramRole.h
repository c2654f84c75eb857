// The program a process runs as. The player shares the authoring program's session, windows and
// tables; the few places where the two behave differently ask this. The player selects its role once,
// at start-up, before any window exists; everything else runs as the authoring program.
#pragma once

#include <cstdint>

namespace vtl {

enum class TProgramRole : std::uint8_t
{
    Authoring,
    Player,
};

void SelectProgramRole(TProgramRole role);
[[nodiscard]] TProgramRole ProgramRole();
[[nodiscard]] inline bool IsPlayerRole()
{
    return ProgramRole() == TProgramRole::Player;
}

} // namespace vtl
