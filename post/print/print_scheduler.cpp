#include "post/print/print_scheduler.h"

namespace layps {

void ShowPrintScheduler() {}

}  // namespace layps
