// Kernel functions whose families are not built yet. Each answers with the
// failure result and changes nothing; an entry leaves this file when its
// family is built.
#include "kernel.h"

extern "C" {

int32_t E_PrintScaleSetupDialog(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, PrintScaleRecord&, int32_t) { return 0; }

int32_t DB_GetCoverDistance() { return 0; }

int32_t OA_Cover(int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }

int32_t L_CoverComponent(int32_t, int32_t, int32_t, int32_t&) { return 0; }
int32_t L_CoverNextComponent() { return 0; }
int32_t L_CoverCompText(int32_t, int32_t, int32_t, int32_t, int32_t&) { return 0; }

int32_t C_DrawComponent(int32_t) { return 0; }


int32_t N_CoverNode(int32_t, int32_t, int32_t, int32_t&) { return 0; }

int32_t T_CoverTrace(int32_t, int32_t, int32_t, int32_t&) { return 0; }
int32_t T_CoverNextTrace() { return 0; }
int32_t T_CoverBendPoint(int32_t, int32_t, int32_t) { return 0; }
int32_t T_CoverNextBendPoint() { return 0; }

int32_t V_CoverVia(int32_t, int32_t, int32_t) { return 0; }
int32_t V_CoverNextVia() { return 0; }



int32_t B_DrawAllRecords(int32_t, int32_t) { return 0; }


int32_t GetBmpDim(int32_t, int32_t&, int32_t&) { return 0; }
int32_t ShowDib(int32_t, int32_t, const int32_t*) { return 0; }
int32_t FrameBitmaps(int32_t, int32_t*) { return 0; }



}  // extern "C"
