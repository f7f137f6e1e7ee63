// The reference-net dialog POSTRNET over one artwork of the list.
#pragma once

#include <cstdint>

namespace layps {

// Shows POSTRNET modally for artwork `index` of the list (from 1), which it
// edits in place. Until the dialog is built nothing is shown and the
// artwork stays as it was.
void ShowReferenceNetsDialog(int32_t index);

}  // namespace layps
