// The form designer's own failures (activation, selection index, malformed designed-object streams).
#pragma once

#include "platform/Exception.h"

namespace vtl {

class EFormDesigner : public Exception
{
public:
    using Exception::Exception;
};

} // namespace vtl
