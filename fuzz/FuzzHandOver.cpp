// The single-instance hand-over: a message of any bytes as a second start's connection delivers it,
// and a message taken read as the running instance reads a command line. A message taken, written
// again and read back gives the same parameters.
#include "FuzzSupport.h"
#include "editor/CommandLine.h"
#include "editor/InstanceHandOver.h"
#include "editor/OneInstance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    constexpr int maxBytes = 1 << 20;
    QStringList parameters;
    QString reason;
    if (vtl::TOneInstance::ParseMessage(vtl::fuzz::Bytes(data, size), maxBytes, parameters, reason) !=
        vtl::TOneInstance::TMessageParse::Complete)
        return 0;
    QStringList again;
    if (vtl::TOneInstance::ParseMessage(vtl::TOneInstance::EncodeParameters(parameters), maxBytes, again,
                                        reason) != vtl::TOneInstance::TMessageParse::Complete ||
        again != parameters)
        __builtin_trap();
    (void)vtl::ParseCommandLine(parameters);
    (void)vtl::ParametersForHandOver(parameters, QStringLiteral("/home/user/photos"));
    return 0;
}
