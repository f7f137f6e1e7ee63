// Kernel functions whose families are not built yet. Each answers with the
// failure result and changes nothing; an entry leaves this file when its
// family is built.
#include "kernel.h"

extern "C" {

int32_t E_PrintScaleSetupDialog(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, PrintScaleRecord&, int32_t) { return 0; }
















}  // extern "C"
