#include "layout/modes/repeated_trace.h"

namespace layed {

void CreateRepeatedTrace() {}

}  // namespace layed
