// Kernel functions whose families are not built yet. Each answers with the
// failure result and changes nothing; an entry leaves this file when its
// family is built.
#include "kernel.h"

extern "C" {

















}  // extern "C"
