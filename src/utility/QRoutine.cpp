#include "QRoutine.h"

namespace vtl {} // namespace vtl
