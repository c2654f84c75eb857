/*
 * Sets process-wide picture memory handling and ignores the file size signal.
 */
#include "platform/ProgramProcess.h"

#include "platform/FrameMemory.h"

#include <csignal>

namespace vtl {

void SetUpProgramProcess()
{
    KeepFrameMemoryInProcess();
    (void)std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace vtl
