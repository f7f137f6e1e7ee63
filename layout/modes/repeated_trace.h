// The repeated trace: one copy of the trace template per click at the
// origin the band keeps in the template's element 0. Only its documented
// minimum stands yet: no copy is made.
#pragma once

namespace layed {

void CreateRepeatedTrace();

}  // namespace layed
