/*
 * Converts the message to UTF-8 once, so what() needs no conversion.
 */
#include "platform/Exception.h"

#include <utility>

namespace vtl {

Exception::Exception(QString message)
    : FMessage(std::move(message))
    , FUtf8(FMessage.toUtf8())
{}

} // namespace vtl
