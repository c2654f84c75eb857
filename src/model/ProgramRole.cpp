#include "model/ProgramRole.h"

#include <atomic>

namespace vtl {

namespace {

// Read by worker threads too (frame sizes while a show decodes ahead).
std::atomic<TProgramRole> Role{TProgramRole::Authoring};

} // namespace

void SelectProgramRole(TProgramRole role)
{
    Role.store(role, std::memory_order_relaxed);
}

TProgramRole ProgramRole()
{
    return Role.load(std::memory_order_relaxed);
}

} // namespace vtl
