// General conversions and text routines, and the program's general exception classes.
#pragma once

#include "Exception.h"

namespace vtl {

// General failures of the program ("Error encountered saving registry", "Directory not found" ...).
class EError : public Exception
{
public:
    using Exception::Exception;
};

// Failures of the conversion routines ("Not a boolean string").
class EQFunctionError : public Exception
{
public:
    using Exception::Exception;
};

// Failures of the file routines.
class EQFileError : public Exception
{
public:
    using Exception::Exception;
};

} // namespace vtl
