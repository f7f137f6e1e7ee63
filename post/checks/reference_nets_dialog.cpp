/*
 * Ignores the index it is given and returns at once.
 */
#include "post/checks/reference_nets_dialog.h"

namespace layps {

void ShowReferenceNetsDialog(int32_t) {}

}  // namespace layps
