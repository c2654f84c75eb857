// The imaging platform's own exception class: raised by the image view, the transition engine and the
// picture objects with a message text.
#pragma once

#include "platform/Exception.h"

namespace vtl {

class EIEException : public Exception
{
public:
    using Exception::Exception;
};

} // namespace vtl
