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
int32_t L_DrawComponent(int32_t) { return 0; }
int32_t L_DrawCompText(int32_t, int32_t) { return 0; }
int32_t L_DrawCompAllTexts(int32_t, int32_t) { return 0; }
int32_t L_DrawAllComponents(int32_t) { return 0; }

int32_t C_DrawComponent(int32_t) { return 0; }


int32_t N_CoverNode(int32_t, int32_t, int32_t, int32_t&) { return 0; }
int32_t N_DrawNetNodes(int32_t, int32_t) { return 0; }
int32_t N_DrawAllNodes(int32_t) { return 0; }
int32_t N_DrawNetRatsnest(int32_t, int32_t, int32_t) { return 0; }

int32_t T_CoverTrace(int32_t, int32_t, int32_t, int32_t&) { return 0; }
int32_t T_CoverNextTrace() { return 0; }
int32_t T_DrawRecords(int32_t, int32_t, int32_t) { return 0; }
int32_t T_DrawAllRecords(int32_t, int32_t) { return 0; }
int32_t T_DrawAllTraceMask(int32_t, int32_t) { return 0; }
int32_t T_CoverBendPoint(int32_t, int32_t, int32_t) { return 0; }
int32_t T_CoverNextBendPoint() { return 0; }
int32_t T_DrawLayoutText(int32_t) { return 0; }
int32_t T_DrawLayoutAllTexts(int32_t) { return 0; }

int32_t V_CoverVia(int32_t, int32_t, int32_t) { return 0; }
int32_t V_CoverNextVia() { return 0; }
int32_t V_DrawVia(int32_t) { return 0; }
int32_t V_DrawAllVias(int32_t) { return 0; }

int32_t S_DrawSymbol(int32_t, int32_t, int32_t) { return 0; }
int32_t S_DrawItem(int32_t, int32_t) { return 0; }
int32_t S_DrawEntry(int32_t, int32_t) { return 0; }

int32_t I_DrawItem(int32_t) { return 0; }

int32_t B_DrawAllRecords(int32_t, int32_t) { return 0; }


int32_t GetBmpDim(int32_t, int32_t&, int32_t&) { return 0; }
int32_t ShowDib(int32_t, int32_t, const int32_t*) { return 0; }
int32_t FrameBitmaps(int32_t, int32_t*) { return 0; }


int32_t G_OpenDC(int32_t, const ViewRecord&) { return 0; }
int32_t G_OpenDC2(int32_t, const ViewRecord&) { return 0; }
int32_t G_CloseDC() { return 0; }
int32_t G_GetDC() { return 0; }
int32_t G_DPtoLP(int32_t*) { return 0; }
int32_t G_SetDrawMode(int32_t) { return 0; }
int32_t G_SetColor(int32_t) { return 0; }
int32_t G_SetStyle(int32_t) { return 0; }
int32_t G_SetWidth(int32_t) { return 0; }
int32_t G_Line(int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t G_Rectangle(int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t G_Circle(int32_t, int32_t, int32_t) { return 0; }
int32_t G_Triangle(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t G_Polygon(const int32_t*, int32_t) { return 0; }
int32_t G_Arc(int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t G_Arc2(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t G_Text(int32_t, int32_t, const char*) { return 0; }
int32_t G_OpenMF(int32_t) { return 0; }
int32_t G_CloseMF() { return 0; }
int32_t G_PlayEnhMetaFile(int32_t, int32_t) { return 0; }
int32_t G_DeleteEnhMetaFile(int32_t) { return 0; }
int32_t G_CopyView(int32_t, int32_t, int32_t&) { return 0; }
int32_t G_DispView(int32_t, int32_t, int32_t) { return 0; }
int32_t G_DeleteObject(int32_t, int32_t) { return 0; }
int32_t G_CopyScreen(int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t G_SelectCur(int32_t) { return 0; }
int32_t G_DelCur(int32_t) { return 0; }
int32_t G_GetThickPens() { return 0; }
int32_t G_FreeThickPen(int32_t, int32_t) { return 0; }
int32_t G_DrawGrid(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t G_OpenBitmapDC(int32_t, int32_t, int32_t) { return 0; }
int32_t G_DeleteBitmapDC(int32_t) { return 0; }
int32_t G_DrawBitmap(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t G_GetPixel(int32_t, int32_t, int32_t) { return 0; }
int32_t G_ExtFloodFill(int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }

}  // extern "C"
