/*
 * Logs a failed check and returns; the VTL_CHECK macro decides what follows.
 */
#include "platform/Contract.h"

#include <QtGlobal>

namespace vtl {

void ReportFailedCheck(const char *condition, const char *file, int line)
{
    qCritical("Check failed: %s (%s:%d)", condition, file, line);
}

} // namespace vtl
