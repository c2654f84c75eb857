#pragma once

namespace vtl {

// What every program of ours sets up first, before any window, thread or picture is made:
// - frame-sized picture memory stays in the process (KeepFrameMemoryInProcess);
// - a write past the file size limit (RLIMIT_FSIZE, as set by ulimit -f or prlimit --fsize) fails with
//   "File too large" instead of ending the process by SIGXFSZ, so that a save reports its reason and
//   the open project stays in the window. Programs started from here inherit that too.
void SetUpProgramProcess();

} // namespace vtl
