// Soft contracts: VTL_CHECK(cond, action) states a precondition where the code relies on it.
//
// When cond is false the failed condition is reported with its file and line (qCritical, which the
// program's message handler writes to its log), and then
//   - in release builds (NDEBUG), or wherever VTL_CHECK_SOFT is defined before this header: action
//     runs, so that the program recovers and goes on (for example `return false`, `return {}`);
//   - in debug builds: the program stops (std::abort), so that the fault is seen where it happens.
//
// Rules:
//   - Check only what a fault in our own code can break (an index out of range, a part not set, calls
//     in the wrong order). Outside input (files, settings, the user's entries, tools) is never checked
//     this way: it gets an error message or an exception.
//   - action leaves a state the caller can live with: a neutral result, nothing half changed. It runs
//     inside the macro's own block: use `return`, never `break` or `continue`.
//   - cond has no side effects; it is evaluated once.
//   - VTL_CHECK_HARD keeps the stop in a release build; VTL_CHECK_SOFT wins over it (tests of the
//     release behaviour define it).
#pragma once

#include <cstdlib>

namespace vtl {

// Writes "Check failed: <condition> (<file>:<line>)" as a critical message.
void ReportFailedCheck(const char *condition, const char *file, int line);

} // namespace vtl

#if defined(VTL_CHECK_SOFT) || (defined(NDEBUG) && !defined(VTL_CHECK_HARD))
#define VTL_CHECK(cond, action)                                                                              \
    do {                                                                                                     \
        if (!(cond)) [[unlikely]] {                                                                          \
            ::vtl::ReportFailedCheck(#cond, __FILE__, __LINE__);                                             \
            action;                                                                                          \
        }                                                                                                    \
    } while (false)
#else
#define VTL_CHECK(cond, action)                                                                              \
    do {                                                                                                     \
        if (!(cond)) [[unlikely]] {                                                                          \
            ::vtl::ReportFailedCheck(#cond, __FILE__, __LINE__);                                             \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)
#endif
