// Kernel functions whose families are not built yet. Each answers with the
// failure result and changes nothing; an entry leaves this file when its
// family is built.
#include "kernel.h"

extern "C" {

int32_t E_PrintScaleSetupDialog(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, PrintScaleRecord&, int32_t) { return 0; }

int32_t DB_CoverRectangle(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t DB_GetCoverDistance() { return 0; }

int32_t OA_Cover(int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }

int32_t L_Component(int32_t) { return 0; }
int32_t L_ReadComponent(int32_t, LayoutComponentRecord&) { return 0; }
int32_t L_CreateComponent(int32_t, const char*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t L_AddSchCompId(int32_t, int32_t) { return 0; }
int32_t L_GetSchCompId(int32_t, int32_t) { return 0; }
int32_t L_ChangeSchCompId(int32_t, int32_t, int32_t) { return 0; }
int32_t L_DeleteSchCompIdArray(int32_t) { return 0; }
int32_t L_ChangeCompDispAttr(int32_t, int32_t, int32_t) { return 0; }
int32_t L_ChangeItemMask(int32_t, int32_t) { return 0; }
int32_t L_ChangeCompDevice(int32_t, int32_t) { return 0; }
int32_t L_ChangeCompSymbol(int32_t, int32_t) { return 0; }
int32_t L_ReadEntry(int32_t, int32_t, SymbolEntryRecord&) { return 0; }
int32_t L_CompTextArray(int32_t) { return 0; }
int32_t L_CompText(int32_t, int32_t) { return 0; }
int32_t L_CoverComponent(int32_t, int32_t, int32_t, int32_t&) { return 0; }
int32_t L_CoverNextComponent() { return 0; }
int32_t L_CoverCompText(int32_t, int32_t, int32_t, int32_t, int32_t&) { return 0; }
int32_t L_FrameCompEntries(int32_t, int32_t*) { return 0; }
int32_t L_FrameCompItems(int32_t, int32_t*) { return 0; }
int32_t L_DrawComponent(int32_t) { return 0; }
int32_t L_DrawCompText(int32_t, int32_t) { return 0; }
int32_t L_DrawCompAllTexts(int32_t, int32_t) { return 0; }
int32_t L_DrawAllComponents(int32_t) { return 0; }
int32_t L_SearchDevice(int32_t&, int32_t) { return 0; }
int32_t L_SearchSymbol(int32_t&, int32_t) { return 0; }

int32_t C_Component(int32_t) { return 0; }
int32_t C_ReadComponent(int32_t, SchematicComponentRecord&) { return 0; }
int32_t C_CreateComponent(int32_t, const char*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t C_ChangeCompPackInfo(int32_t, int32_t, int32_t) { return 0; }
int32_t C_ReadEntry(int32_t, int32_t, SymbolEntryRecord&) { return 0; }
int32_t C_CompTextArray(int32_t) { return 0; }
int32_t C_CompText(int32_t, int32_t) { return 0; }
int32_t C_SearchDevice(int32_t&, int32_t) { return 0; }
int32_t C_SearchSymbol(int32_t&, int32_t) { return 0; }
int32_t C_DrawComponent(int32_t) { return 0; }

int32_t D_Device(int32_t) { return 0; }
int32_t D_ReadDevice(int32_t, DeviceRecord&) { return 0; }
int32_t D_ReadGroup(int32_t, int32_t, DeviceGroupRecord&) { return 0; }
int32_t D_GroupArray(int32_t) { return 0; }
int32_t D_GroupPinArray(int32_t, int32_t) { return 0; }
int32_t D_SupplyPinArray(int32_t) { return 0; }
int32_t D_ReadPin(int32_t, int32_t, DevicePinRecord&) { return 0; }
int32_t D_SearchPinNo(int32_t, int32_t) { return 0; }
int32_t D_SearchPinName(int32_t, int32_t, const char*) { return 0; }

int32_t N_Net(int32_t) { return 0; }
int32_t N_ReadNet(int32_t, NetRecord&) { return 0; }
int32_t N_CreateNet(int32_t, int32_t, const char*) { return 0; }
int32_t N_NodeMap(int32_t) { return 0; }
int32_t N_Node(int32_t, int32_t) { return 0; }
int32_t N_ReadNode(int32_t, int32_t, NodeRecord&) { return 0; }
int32_t N_CreateNode(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t N_ChangeNode(int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t N_FindCompEntry(int32_t, int32_t, int32_t&) { return 0; }
int32_t N_MaskCompNodes(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t N_MaskAllNodes(int32_t, int32_t) { return 0; }
int32_t N_CoverNode(int32_t, int32_t, int32_t, int32_t&) { return 0; }
int32_t N_SetNodeView(int32_t) { return 0; }
int32_t N_DrawNetNodes(int32_t, int32_t) { return 0; }
int32_t N_DrawAllNodes(int32_t) { return 0; }
int32_t N_DrawNetRatsnest(int32_t, int32_t, int32_t) { return 0; }
int32_t N_Bus(int32_t) { return 0; }
int32_t N_ReadBus(int32_t, BusRecord&) { return 0; }
int32_t N_ReadBusMember(int32_t, int32_t) { return 0; }
int32_t N_FindBusMember(int32_t, int32_t&) { return 0; }
int32_t N_DeleteBusMember(int32_t, int32_t) { return 0; }

int32_t T_Trace(int32_t) { return 0; }
int32_t T_ReadTrace(int32_t, TraceRecord&) { return 0; }
int32_t T_CreateTrace(int32_t, int32_t, int32_t) { return 0; }
int32_t T_ChangeTraceNet(int32_t, int32_t) { return 0; }
int32_t T_SearchNet(int32_t&, int32_t) { return 0; }
int32_t T_FindNet(int32_t) { return 0; }
int32_t T_FrameTraceLines(int32_t, int32_t, int32_t*) { return 0; }
int32_t T_CoverTrace(int32_t, int32_t, int32_t, int32_t&) { return 0; }
int32_t T_CoverNextTrace() { return 0; }
int32_t T_DrawRecords(int32_t, int32_t, int32_t) { return 0; }
int32_t T_DrawAllRecords(int32_t, int32_t) { return 0; }
int32_t T_DrawAllTraceMask(int32_t, int32_t) { return 0; }
int32_t T_ReadRecord(int32_t, int32_t, TraceVertexRecord&) { return 0; }
int32_t T_InsertRecord(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t T_InsertArcRecord(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t T_DeleteRecord(int32_t, int32_t) { return 0; }
int32_t T_ChangeRecordRef(int32_t, int32_t, int32_t) { return 0; }
int32_t T_ChangeRecordLayer(int32_t, int32_t, int32_t) { return 0; }
int32_t T_ChangeRecordWidth(int32_t, int32_t, int32_t) { return 0; }
int32_t T_ChangeRecordGap(int32_t, int32_t, int32_t) { return 0; }
int32_t T_MaskRecord(int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t T_MaskTraceRecords(int32_t, int32_t, int32_t) { return 0; }
int32_t T_MaskAllRecords(int32_t, int32_t) { return 0; }
int32_t T_MaskSelRecords(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t T_MaskNodeRecords(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t T_SearchRecordMaskRef(int32_t, int32_t, int32_t, int32_t, TraceVertexRecord&) { return 0; }
int32_t T_CreateBendPoint(int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t T_ReadBendPoint(int32_t, BendPointRecord&) { return 0; }
int32_t T_BendPoint(int32_t) { return 0; }
int32_t T_CoverBendPoint(int32_t, int32_t, int32_t) { return 0; }
int32_t T_CoverNextBendPoint() { return 0; }
int32_t T_LayoutText(int32_t) { return 0; }
int32_t T_DrawLayoutText(int32_t) { return 0; }
int32_t T_DrawLayoutAllTexts(int32_t) { return 0; }

int32_t V_Via(int32_t) { return 0; }
int32_t V_ReadVia(int32_t, ViaRecord&) { return 0; }
int32_t V_CreateVia(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t V_ChangeViaPadStack(int32_t, int32_t) { return 0; }
int32_t V_ChangeViaLayMask(int32_t, int32_t) { return 0; }
int32_t V_CoverVia(int32_t, int32_t, int32_t) { return 0; }
int32_t V_CoverNextVia() { return 0; }
int32_t V_DrawVia(int32_t) { return 0; }
int32_t V_DrawAllVias(int32_t) { return 0; }

int32_t S_ReadSymbol(int32_t, SymbolRecord&) { return 0; }
int32_t S_CopySymbol(int32_t, int32_t) { return 0; }
int32_t S_ReadEntry(int32_t, int32_t, SymbolEntryRecord&) { return 0; }
int32_t S_InsertEntry(int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t S_ChangeEntryPA(int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t S_ChangeEntryAttr(int32_t, int32_t, const char*, int32_t) { return 0; }
int32_t S_ChangeEntrySimName(int32_t, int32_t, const char*) { return 0; }
int32_t S_MaskEntry(int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t S_FrameSymbolEntries(int32_t, int32_t, int32_t*) { return 0; }
int32_t S_FrameSymbolItems(int32_t, int32_t, int32_t*) { return 0; }
int32_t S_SetCompLocation(int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t S_SetPadLocation(int32_t, int32_t, int32_t) { return 0; }
int32_t S_StoreSymbol() { return 0; }
int32_t S_RestoreSymbol() { return 0; }
int32_t S_DrawSymbol(int32_t, int32_t, int32_t) { return 0; }
int32_t S_DrawItem(int32_t, int32_t) { return 0; }
int32_t S_DrawEntry(int32_t, int32_t) { return 0; }
int32_t S_FramePadStack(int32_t, int32_t, int32_t*) { return 0; }

int32_t I_ReadItem(int32_t, ItemRecord&) { return 0; }
int32_t I_ReadItemAbs(int32_t, ItemRecord&) { return 0; }
int32_t I_ChangeItemLink(int32_t, int32_t) { return 0; }
int32_t I_ChangeItemGap(int32_t, int32_t) { return 0; }
int32_t I_ChangeItemXY(int32_t, const ItemRecord&) { return 0; }
int32_t I_ChangeItemAttr(int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t I_ChangeTextSize(int32_t, int32_t, int32_t) { return 0; }
int32_t I_FrameItem(int32_t, int32_t*) { return 0; }
int32_t I_DrawItem(int32_t) { return 0; }
int32_t I_APtoLP(int32_t*) { return 0; }
int32_t I_LPtoAP(int32_t*) { return 0; }

int32_t B_Branch(int32_t) { return 0; }
int32_t B_ReadBranch(int32_t, BranchRecord&) { return 0; }
int32_t B_ReadRecord(int32_t, int32_t, BranchVertexRecord&) { return 0; }
int32_t B_SearchRecordMaskRef(int32_t, int32_t, int32_t, int32_t, BranchVertexRecord&) { return 0; }
int32_t B_DeleteRecord(int32_t, int32_t) { return 0; }
int32_t B_ChangeRecordRef(int32_t, int32_t, int32_t) { return 0; }
int32_t B_MaskRecord(int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t B_ChangeBranchNet(int32_t, int32_t) { return 0; }
int32_t B_SearchNetPage(int32_t&, int32_t, int32_t, int32_t) { return 0; }
int32_t B_FindNetPage(int32_t, int32_t, int32_t) { return 0; }
int32_t B_BranchTextArray(int32_t) { return 0; }
int32_t B_BranchText(int32_t, int32_t) { return 0; }
int32_t B_MaskNodeRecords(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t B_MaskSelRecords(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t B_FrameBranchLines(int32_t, int32_t, int32_t*) { return 0; }
int32_t B_DrawAllRecords(int32_t, int32_t) { return 0; }

int32_t J_CreateJunction(int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t J_Junction(int32_t) { return 0; }
int32_t J_ReadJunction(int32_t, JunctionRecord&) { return 0; }

int32_t GetBmpDim(int32_t, int32_t&, int32_t&) { return 0; }
int32_t ShowDib(int32_t, int32_t, const int32_t*) { return 0; }
int32_t FrameBitmaps(int32_t, int32_t*) { return 0; }

int32_t H_DispTopic(int32_t, const char*, int32_t) { return 0; }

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
