// The design-database kernel (libQRTKernel32.so): one open design, the
// process-wide string settings, libraries, file objects and drawing.
//
// Every function returns non-zero for success or found and 0 for failure,
// none or the end of a walk; a failing call leaves the kernel as it was.
// Strings returned are owned by the kernel. All calls come from the one
// user-interface thread.
#pragma once

#include <cstdint>

#include "platform/kernel_records.h"

extern "C" {

// ---- E_ environment ---------------------------------------------------------
const char* E_GetString(const char* name);
// C linkage, here and up to the closing brace, puts no parameter types into the symbol names.
// Library and callers must therefore be built with the same declarations, and no two functions can
// share a name.
int32_t E_SetString(const char* name, const char* value);
// The result is an untyped address, so the caller must know the layout that belongs to `n`; the
// compiler checks nothing.
void* E_SysTable(int32_t n);
// The count is in bytes, not elements, and both buffers must hold that many. The destination comes
// first, unlike in S_CopySymbol.
int32_t E_MemCopy(void* destination, const void* source, int32_t bytes);
// 0 means failure, so test the result before passing it on as a `lib`.
int32_t E_OpenLibrary(const char* path, const char* kind, int32_t mode);
// The returned name belongs to the kernel and must not be freed; a null pointer marks failure or
// the end when walking through `i`.
const char* E_GetLibDirName(int32_t lib, int32_t i);
int32_t E_OpenLibToRead(int32_t lib, const char* name);
int32_t E_OpenLibToWrite(int32_t lib, const char* name);
// Takes the pending item, while E_CloseLibrary takes the library. Both are int32_t, so a mix-up
// compiles.
int32_t E_CloseLibWrite(int32_t pendingItem);
int32_t E_CloseLibrary(int32_t lib);
// The record is passed by non-const reference, so the kernel can write the result back into the
// caller's variable.
int32_t E_PrintScaleSetupDialog(int32_t printerDC, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                int32_t unitsPerInch, PrintScaleRecord& r, int32_t ownerHWnd);

// ---- DB_ design level -------------------------------------------------------
int32_t DB_DataBase();
int32_t DB_CreateDataBase(const char* name, const char* hierarchy, const char* page);
int32_t DB_LoadDataBase(const char* path);
int32_t DB_SaveDataBase(const char* path);
int32_t DB_DiscardDataBase();
// Read or copy the text right after the failing call, since the kernel owns it and a later failure
// may replace it.
const char* DB_GetLastError();
int32_t DB_CurHier();
int32_t DB_HierarchyMap();
int32_t DB_CurPage();
int32_t DB_SetCurPage(int32_t page);
int32_t DB_PageMap();
int32_t DB_Page(int32_t page);
// The caller provides the record and the kernel fills it. Use its content only after a non-zero
// result; the same goes for the other Read functions with a record parameter.
int32_t DB_ReadPage(int32_t page, PageRecord& r);
// The map getters take no argument because one design is open at a time. Their results serve as
// the `map` of the OM_ functions.
int32_t DB_NetMap();
int32_t DB_BusMap();
int32_t DB_BranchMap();
int32_t DB_JunctMap();
int32_t DB_TraceMap();
int32_t DB_ViaMap();
int32_t DB_BendPointMap();
int32_t DB_LayCompMap();
int32_t DB_SchCompMap();
int32_t DB_DeviceMap();
int32_t DB_SymbMap();
int32_t DB_PadStackMap();
int32_t DB_FileMap();
// This is an array, not a map, so it goes to the OA_ functions, which address items by index
// instead of by id or key.
int32_t DB_LayoutTextArray();
int32_t DB_LayerArray();
void* DB_TextSizeTable();
// A point with its reach comes first, then the rectangle as corner and size. All seven values are
// int32_t, so a wrong order goes unnoticed.
int32_t DB_CoverRectangle(int32_t x, int32_t y, int32_t reach, int32_t rx, int32_t ry, int32_t w, int32_t h);
int32_t DB_GetCoverDistance();

// ---- OM_ object maps --------------------------------------------------------
int32_t OM_GetFirst(int32_t map);
// The cursor carries the position from call to call, so a walk needs its own variable, left alone
// between calls. A result of 0 ends the loop.
int32_t OM_SearchMask(int32_t map, int32_t& cursor, int32_t value, int32_t mask);
// Without a cursor there is no way to go on from the result; use OM_SearchMask to visit all
// matches.
int32_t OM_FindMask(int32_t map, int32_t value, int32_t mask);
// The value stands before the mask, as in the other calls that take both; a swapped pair would
// still compile.
int32_t OM_MaskAll(int32_t map, int32_t value, int32_t mask);
int32_t OM_GetCount(int32_t map);
int32_t OM_Object(int32_t map, int32_t key);
int32_t OM_FindName(int32_t map, const char* name);
int32_t OM_SearchName(int32_t map, int32_t& cursor, const char* name);
int32_t OM_SearchNameMask(int32_t map, int32_t& cursor, const char* name, int32_t value, int32_t mask);
int32_t OM_SearchNamePrefix(int32_t map, int32_t& cursor, const char* prefix);
// The size of the buffer is not passed, so the caller must make it large enough for the resulting
// name and its terminating zero.
int32_t OM_FindNextFreeNumSuffix(int32_t map, const char* prefix, char* buffer);
int32_t OM_Delete(int32_t map, int32_t id);
int32_t OM_DeleteAll(int32_t map);
int32_t OM_Add(int32_t map, int32_t handle, int32_t number);
int32_t OM_ChangeId(int32_t map, int32_t oldId, int32_t newId);

// ---- OA_ arrays and IA_ item searches ---------------------------------------
int32_t OA_GetCount(int32_t array);
int32_t OA_Object(int32_t array, int32_t index);
int32_t OA_Add(int32_t array, int32_t item);
int32_t OA_Delete(int32_t array, int32_t index);
// `start` is passed by value, so unlike an OM_ cursor it does not advance by itself; the caller
// must work out the next start from the result.
int32_t OA_SearchMask(int32_t array, int32_t start, int32_t mask);
int32_t OA_MaskAll(int32_t array, int32_t value, int32_t mask);
int32_t OA_Cover(int32_t array, int32_t start, int32_t x, int32_t y, int32_t aperture);
int32_t IA_SearchMaskLink(int32_t array, int32_t start, int32_t mask, int32_t link);
int32_t IA_FindFreeLink(int32_t array);

// ---- O_ generic objects -----------------------------------------------------
int32_t O_Mask(int32_t handle, int32_t value, int32_t mask);
int32_t O_GetStatus(int32_t handle);
const char* O_GetName(int32_t handle);
// Copy the text from O_GetName before renaming if the old name is still needed, because that
// string is the kernel's own.
int32_t O_Rename(int32_t handle, const char* name);
int32_t O_ChangePosition(int32_t handle, int32_t x, int32_t y);
int32_t O_ChangePage(int32_t handle, int32_t page);
int32_t O_TestPage(int32_t handle, int32_t page);

// ---- L_ layout components ---------------------------------------------------
int32_t L_Component(int32_t id);
int32_t L_ReadComponent(int32_t id, LayoutComponentRecord& r);
// Apart from the name all arguments are int32_t, so their order is the caller's responsibility.
// C_CreateComponent has the same order, with a symbol in place of the package.
int32_t L_CreateComponent(int32_t id, const char* name, int32_t status, int32_t partId, int32_t packageId,
                          int32_t itemMask, int32_t x, int32_t y, int32_t rotation);
int32_t L_AddSchCompId(int32_t comp, int32_t sch);
int32_t L_GetSchCompId(int32_t comp, int32_t slot);
int32_t L_ChangeSchCompId(int32_t comp, int32_t slot, int32_t sch);
int32_t L_DeleteSchCompIdArray(int32_t comp);
int32_t L_ChangeCompDispAttr(int32_t comp, int32_t rotation, int32_t side);
int32_t L_ChangeItemMask(int32_t comp, int32_t mask);
int32_t L_ChangeCompDevice(int32_t comp, int32_t part);
int32_t L_ChangeCompSymbol(int32_t comp, int32_t package);
int32_t L_ReadEntry(int32_t comp, int32_t k, SymbolEntryRecord& r);
int32_t L_CompTextArray(int32_t comp);
int32_t L_CompText(int32_t comp, int32_t index);
// The result tells whether something was found and `entry` is a second output; ignore it when the
// result is 0.
int32_t L_CoverComponent(int32_t x, int32_t y, int32_t aperture, int32_t& entry);
// Takes no arguments, so the kernel itself remembers the search begun by L_CoverComponent. Do not
// begin another such search inside the loop.
int32_t L_CoverNextComponent();
int32_t L_CoverCompText(int32_t mask, int32_t x, int32_t y, int32_t aperture, int32_t& comp);
// `frame` must point to an array of the caller; its length is not part of the signature, so the
// compiler cannot check it.
int32_t L_FrameCompEntries(int32_t comp, int32_t* frame);
int32_t L_FrameCompItems(int32_t comp, int32_t* frame);
// No device context is passed, so the output goes to the one the kernel has open; see G_OpenDC.
int32_t L_DrawComponent(int32_t comp);
int32_t L_DrawCompText(int32_t comp, int32_t index);
int32_t L_DrawCompAllTexts(int32_t comp, int32_t mask);
int32_t L_DrawAllComponents(int32_t mask);
int32_t L_SearchDevice(int32_t& cursor, int32_t part);
int32_t L_SearchSymbol(int32_t& cursor, int32_t package);

// ---- C_ schematic components ------------------------------------------------
int32_t C_Component(int32_t id);
int32_t C_ReadComponent(int32_t id, SchematicComponentRecord& r);
int32_t C_CreateComponent(int32_t id, const char* name, int32_t status, int32_t partId, int32_t symbolId,
                          int32_t itemMask, int32_t x, int32_t y, int32_t rotation);
int32_t C_ChangeCompPackInfo(int32_t sch, int32_t lay, int32_t gate);
int32_t C_ReadEntry(int32_t id, int32_t k, SymbolEntryRecord& r);
int32_t C_CompTextArray(int32_t id);
int32_t C_CompText(int32_t id, int32_t index);
int32_t C_SearchDevice(int32_t& cursor, int32_t part);
int32_t C_SearchSymbol(int32_t& cursor, int32_t symbol);
int32_t C_DrawComponent(int32_t id);

// ---- D_ parts ---------------------------------------------------------------
int32_t D_Device(int32_t id);
int32_t D_ReadDevice(int32_t id, DeviceRecord& r);
int32_t D_ReadGroup(int32_t part, int32_t gate, DeviceGroupRecord& r);
int32_t D_GroupArray(int32_t part);
int32_t D_GroupPinArray(int32_t part, int32_t gate);
// Takes the part alone, while D_GroupPinArray also needs a gate. Either result serves as the
// `pinArray` of the pin functions below.
int32_t D_SupplyPinArray(int32_t part);
int32_t D_ReadPin(int32_t pinArray, int32_t index, DevicePinRecord& r);
int32_t D_SearchPinNo(int32_t pinArray, int32_t pinNumber);
// The start index makes it possible to go on behind a hit, for a name carried by several pins;
// D_SearchPinNo has no such parameter.
int32_t D_SearchPinName(int32_t pinArray, int32_t start, const char* name);
int32_t D_LoadDevice(int32_t id, int32_t libItem);

// ---- N_ nets, nodes and buses -----------------------------------------------
int32_t N_Net(int32_t id);
int32_t N_ReadNet(int32_t id, NetRecord& r);
int32_t N_CreateNet(int32_t id, int32_t status, const char* name);
int32_t N_NodeMap(int32_t net);
// A node is addressed by net and node together; the node number alone is not enough for any of the
// calls that read or change one.
int32_t N_Node(int32_t net, int32_t node);
int32_t N_ReadNode(int32_t net, int32_t node, NodeRecord& r);
// Two pairs of component and entry are passed, the schematic one first and the layout one second.
int32_t N_CreateNode(int32_t net, int32_t node, int32_t schComp, int32_t schEntry, int32_t layComp,
                     int32_t layEntry);
int32_t N_ChangeNode(int32_t net, int32_t node, int32_t comp, int32_t entry);
// Goes the opposite way to N_ReadNode: from component and entry to the node, with the net
// delivered through the reference. Both are needed to address the node.
int32_t N_FindCompEntry(int32_t comp, int32_t entry, int32_t& net);
int32_t N_MaskCompNodes(int32_t comp, int32_t entry, int32_t v1, int32_t m1, int32_t v2, int32_t m2);
int32_t N_MaskAllNodes(int32_t value, int32_t mask);
int32_t N_CoverNode(int32_t x, int32_t y, int32_t aperture, int32_t& net);
// The view is set in the kernel and not passed to the drawing calls below, so set it before them.
int32_t N_SetNodeView(int32_t view);
int32_t N_DrawNetNodes(int32_t net, int32_t mask);
int32_t N_DrawAllNodes(int32_t mask);
int32_t N_DrawNetRatsnest(int32_t net, int32_t kind, int32_t flag);
int32_t N_Bus(int32_t id);
int32_t N_ReadBus(int32_t id, BusRecord& r);
int32_t N_ReadBusMember(int32_t bus, int32_t index);
// `index` is an output here, and an input of N_ReadBusMember and N_DeleteBusMember.
int32_t N_FindBusMember(int32_t net, int32_t& index);
int32_t N_DeleteBusMember(int32_t bus, int32_t index);

// ---- T_ traces, records, bend points, layout texts --------------------------
int32_t T_Trace(int32_t id);
int32_t T_ReadTrace(int32_t id, TraceRecord& r);
int32_t T_CreateTrace(int32_t id, int32_t status, int32_t net);
int32_t T_ChangeTraceNet(int32_t trace, int32_t net);
int32_t T_SearchNet(int32_t& cursor, int32_t net);
// Gives a single result; to visit all traces of a net, walk with T_SearchNet and its cursor.
int32_t T_FindNet(int32_t net);
int32_t T_FrameTraceLines(int32_t trace, int32_t selector, int32_t* frame);
int32_t T_CoverTrace(int32_t x, int32_t y, int32_t d, int32_t& seg);
// Continues the search that T_CoverTrace began, but has no `seg` output, so that variable keeps
// the value of the first hit.
int32_t T_CoverNextTrace();
int32_t T_DrawRecords(int32_t trace, int32_t first, int32_t count);
int32_t T_DrawAllRecords(int32_t trace, int32_t mask);
int32_t T_DrawAllTraceMask(int32_t value, int32_t mask);
int32_t T_ReadRecord(int32_t trace, int32_t index, TraceVertexRecord& r);
// Records behind the insertion point get higher indexes, so an index kept from before the call
// must be worked out again.
int32_t T_InsertRecord(int32_t trace, int32_t position, int32_t flags, int32_t ref, int32_t layer,
                       int32_t width);
// The centre is given as a pair of offsets, not as a position on the board.
int32_t T_InsertArcRecord(int32_t trace, int32_t position, int32_t flags, int32_t centreDx, int32_t centreDy,
                          int32_t radius);
int32_t T_DeleteRecord(int32_t trace, int32_t index);
// This and the next three calls each change one property. If a later one fails, it leaves the
// kernel as it was, but the changes already made by earlier calls stay.
int32_t T_ChangeRecordRef(int32_t trace, int32_t index, int32_t id);
int32_t T_ChangeRecordLayer(int32_t trace, int32_t index, int32_t value);
int32_t T_ChangeRecordWidth(int32_t trace, int32_t index, int32_t value);
int32_t T_ChangeRecordGap(int32_t trace, int32_t index, int32_t value);
int32_t T_MaskRecord(int32_t trace, int32_t index, int32_t value, int32_t mask);
int32_t T_MaskTraceRecords(int32_t trace, int32_t value, int32_t mask);
int32_t T_MaskAllRecords(int32_t value, int32_t mask);
// Three pairs of value and mask follow the kind and id, in the order tv with tm, rv with rm, v3
// with m3.
int32_t T_MaskSelRecords(int32_t kind, int32_t id, int32_t tv, int32_t tm, int32_t rv, int32_t rm, int32_t v3,
                         int32_t m3);
int32_t T_MaskNodeRecords(int32_t comp, int32_t entry, int32_t tv, int32_t tm, int32_t rv, int32_t rm,
                          int32_t v3, int32_t m3);
// The record found is delivered in `r` as well, which saves a T_ReadRecord. `start` is by value
// and has to be moved on by the caller.
int32_t T_SearchRecordMaskRef(int32_t trace, int32_t start, int32_t mask, int32_t ref, TraceVertexRecord& r);
int32_t T_CreateBendPoint(int32_t id, int32_t status, int32_t x, int32_t y);
int32_t T_ReadBendPoint(int32_t id, BendPointRecord& r);
int32_t T_BendPoint(int32_t id);
int32_t T_CoverBendPoint(int32_t x, int32_t y, int32_t d);
int32_t T_CoverNextBendPoint();
int32_t T_LayoutText(int32_t index);
int32_t T_DrawLayoutText(int32_t index);
int32_t T_DrawLayoutAllTexts(int32_t mask);

// ---- V_ vias ----------------------------------------------------------------
int32_t V_Via(int32_t id);
int32_t V_ReadVia(int32_t id, ViaRecord& r);
int32_t V_CreateVia(int32_t id, int32_t status, int32_t x, int32_t y, int32_t padStack, int32_t layerMask);
int32_t V_ChangeViaPadStack(int32_t via, int32_t padStack);
int32_t V_ChangeViaLayMask(int32_t via, int32_t mask);
int32_t V_CoverVia(int32_t x, int32_t y, int32_t d);
// Depends on a preceding V_CoverVia, whose point and reach are not passed again.
int32_t V_CoverNextVia();
int32_t V_DrawVia(int32_t via);
int32_t V_DrawAllVias(int32_t mask);

// ---- S_ symbols, entries, pad stacks ----------------------------------------
int32_t S_Symbol(int32_t id);
int32_t S_ReadSymbol(int32_t id, SymbolRecord& r);
int32_t S_CreateSymbol(int32_t id, const char* name);
// The source comes first and the target second; swapping the two ids would overwrite the wrong
// symbol without any complaint from the compiler.
int32_t S_CopySymbol(int32_t source, int32_t target);
int32_t S_SymbolEntryArray(int32_t id);
int32_t S_ReadEntry(int32_t id, int32_t k, SymbolEntryRecord& r);
// The position is given by the entry it follows, not by the index the new entry will have.
int32_t S_InsertEntry(int32_t id, int32_t after, int32_t x, int32_t y);
int32_t S_ChangeEntryPA(int32_t id, int32_t k, int32_t comp, int32_t pin, int32_t net);
int32_t S_ChangeEntryAttr(int32_t id, int32_t k, const char* name, int32_t type);
int32_t S_ChangeEntrySimName(int32_t id, int32_t k, const char* name);
int32_t S_MaskEntry(int32_t id, int32_t k, int32_t value, int32_t mask);
int32_t S_SymbolItemArray(int32_t id);
int32_t S_SymbolItem(int32_t id, int32_t index);
int32_t S_SymbolPadStackMap(int32_t package);
int32_t S_FrameSymbolEntries(int32_t symbol, int32_t mask, int32_t* frame);
int32_t S_FrameSymbolItems(int32_t symbol, int32_t mask, int32_t* frame);
// The placement is kept in the kernel. S_DrawSymbol has no position parameters, so set the
// location before drawing, and set it again for the next component.
int32_t S_SetCompLocation(int32_t x, int32_t y, int32_t rotation, int32_t side);
int32_t S_SetPadLocation(int32_t x, int32_t y, int32_t rotation);
int32_t S_StoreSymbol();
// Takes no argument, so what it brings back is held by the kernel and needs an earlier
// S_StoreSymbol.
int32_t S_RestoreSymbol();
int32_t S_DrawSymbol(int32_t symbol, int32_t itemMask, int32_t entryFlag);
int32_t S_DrawItem(int32_t symbol, int32_t index);
int32_t S_DrawEntry(int32_t package, int32_t k);
int32_t S_LoadSymbol(int32_t id, int32_t libItem);
// Needs a library item opened for writing, where S_LoadSymbol takes one opened for reading; the
// types do not tell them apart.
int32_t S_SaveSymbol(int32_t id, int32_t libItemWrite);
// No id is passed in, so the result is the handle the other pad stack calls need; keep it.
int32_t S_MakePadStack();
int32_t S_ReadPadStack(int32_t handle, PadStackRecord& r);
int32_t S_ChangePadStackHole(int32_t handle, int32_t diameter, int32_t category);
int32_t S_PadStackItemArray(int32_t handle);
int32_t S_FramePadStack(int32_t handle, int32_t mask, int32_t* frame);

// ---- I_ graphic items -------------------------------------------------------
int32_t I_ReadItem(int32_t item, ItemRecord& r);
int32_t I_ReadItemAbs(int32_t item, ItemRecord& r);
// The record is input only. No array is named, so placing the new item in one takes an OA_Add with
// the returned handle.
int32_t I_MakeItem(const ItemRecord& r);
int32_t I_MakeText(int32_t x, int32_t y, int32_t rotation, int32_t a, int32_t b, const char* text,
                   int32_t status, int32_t layerByte, int32_t width);
int32_t I_MakeCircle(int32_t x, int32_t y, int32_t radius, int32_t width, int32_t layerByte, int32_t style,
                     int32_t status);
int32_t I_ChangeItemLink(int32_t item, int32_t link);
int32_t I_ChangeItemGap(int32_t item, int32_t gap);
// The gap one film shows for the item, in place of its own, while that film
// is written or drawn grown; the design keeps the item's gap. A negative gap
// drops it. I_FilmGap gives the film's gap, else the item's own (0: no item).
int32_t I_SetFilmGap(int32_t item, int32_t gap);
// With an own gap of 10 and a film gap of 4 this gives 4; after I_SetFilmGap(item, -1) it gives 10
// again. A film gap of 0 is a real setting, so a result of 0 does not prove that the item is
// missing.
int32_t I_FilmGap(int32_t item);
int32_t I_ChangeItemXY(int32_t item, const ItemRecord& r);
int32_t I_ChangeItemAttr(int32_t item, int32_t status, int32_t layerByte, int32_t style, int32_t width);
int32_t I_ChangeTextSize(int32_t item, int32_t a, int32_t b);
int32_t I_FrameItem(int32_t item, int32_t* frame);
int32_t I_DrawItem(int32_t item);
// Converts the coordinates in place, so copy the point first if the old values are still needed;
// I_LPtoAP goes the other way.
int32_t I_APtoLP(int32_t* point);
int32_t I_LPtoAP(int32_t* point);

// ---- B_ schematic wires, J_ junctions ---------------------------------------
int32_t B_Branch(int32_t id);
int32_t B_ReadBranch(int32_t id, BranchRecord& r);
int32_t B_ReadRecord(int32_t branch, int32_t index, BranchVertexRecord& r);
int32_t B_SearchRecordMaskRef(int32_t branch, int32_t start, int32_t mask, int32_t ref,
                              BranchVertexRecord& r);
int32_t B_DeleteRecord(int32_t branch, int32_t index);
int32_t B_ChangeRecordRef(int32_t branch, int32_t index, int32_t id);
int32_t B_MaskRecord(int32_t branch, int32_t index, int32_t value, int32_t mask);
int32_t B_ChangeBranchNet(int32_t branch, int32_t net);
// The cursor comes first, then kind, net and page; B_FindNetPage takes the same three without a
// cursor and gives a single result.
int32_t B_SearchNetPage(int32_t& cursor, int32_t kind, int32_t net, int32_t page);
int32_t B_FindNetPage(int32_t kind, int32_t net, int32_t page);
int32_t B_BranchTextArray(int32_t branch);
int32_t B_BranchText(int32_t branch, int32_t index);
int32_t B_MaskNodeRecords(int32_t comp, int32_t entry, int32_t wv, int32_t wm, int32_t rv, int32_t rm,
                          int32_t v3, int32_t m3);
int32_t B_MaskSelRecords(int32_t kind, int32_t id, int32_t wv, int32_t wm, int32_t rv, int32_t rm, int32_t v3,
                         int32_t m3);
int32_t B_FrameBranchLines(int32_t branch, int32_t selector, int32_t* frame);
int32_t B_DrawAllRecords(int32_t branch, int32_t mask);
int32_t J_CreateJunction(int32_t id, int32_t status, int32_t x, int32_t y);
int32_t J_Junction(int32_t id);
int32_t J_ReadJunction(int32_t id, JunctionRecord& r);

// ---- Id heaps -----------------------------------------------------------------
int32_t GetFreeID(int32_t kind);
// The kind selects the heap in all four calls of this group, but stands last here and first in the
// others.
int32_t AddToHeap(int32_t map, int32_t id, int32_t kind);
int32_t MakeHeap(int32_t kind, int32_t flag);
int32_t SaveHeap(int32_t kind);

// ---- Bitmaps kept in the design, help -----------------------------------------
int32_t GetBmpDim(int32_t fileObject, int32_t& width, int32_t& height);
int32_t ShowDib(int32_t hWnd, int32_t hDC, const int32_t* entry);
int32_t FrameBitmaps(int32_t kind, int32_t* frame);
int32_t H_DispTopic(int32_t hWnd, const char* helpFile, int32_t context);

// ---- F_ file objects ----------------------------------------------------------
int32_t F_CreateFile(int32_t mode, const char* name);
int32_t F_File(int32_t id);
// F_Read and F_Write take no offset, so they work at the position kept with the file object, which
// this call moves.
int32_t F_Seek(int32_t id, int32_t offset, int32_t origin);
// The convention promises non-zero for success, not a byte count; compare with F_GetLength
// beforehand if the exact amount matters.
int32_t F_Read(int32_t id, void* buffer, int32_t n);
int32_t F_Write(int32_t id, const void* buffer, int32_t n);
int32_t F_GetLength(int32_t id);
int32_t F_SetLength(int32_t id, int32_t n);

// ---- G_ drawing ---------------------------------------------------------------
int32_t G_OpenDC(int32_t hDC, const ViewRecord& v);
// For a bitmap context, such as one from G_OpenBitmapDC, with the same kind of view record as
// G_OpenDC.
int32_t G_OpenDC2(int32_t bitmapDC, const ViewRecord& v);
// Takes no argument and so ends whichever context is open; pair it with the opening call on all
// paths, early returns included.
int32_t G_CloseDC();
int32_t G_GetDC();
int32_t G_DPtoLP(int32_t* point);
// Mode, colour, style, width and text settings are kept by the kernel. The shape calls below pass
// geometry alone, so set these first.
int32_t G_SetDrawMode(int32_t mode);
int32_t G_SetColor(int32_t code);
int32_t G_SetStyle(int32_t style);
int32_t G_SetWidth(int32_t width);
int32_t G_SetTextMode(int32_t rotation, int32_t a, int32_t b);
int32_t G_SetTextMirror(int32_t flag);
int32_t G_Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Takes a corner with width and height, whereas G_DrawBitmap takes two corners.
int32_t G_Rectangle(int32_t x, int32_t y, int32_t w, int32_t h, int32_t rotation);
int32_t G_Circle(int32_t x, int32_t y, int32_t r);
int32_t G_Triangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
int32_t G_Polygon(const int32_t* points, int32_t n);
int32_t G_Arc(int32_t x, int32_t y, int32_t r, int32_t start, int32_t sweep);
// Describes the arc by its centre and two end points, where G_Arc uses a start angle and a sweep.
int32_t G_Arc2(int32_t cx, int32_t cy, int32_t r, int32_t xa, int32_t ya, int32_t xb, int32_t yb);
int32_t G_Text(int32_t x, int32_t y, const char* text);
int32_t G_GetTextSize(int32_t a, int32_t b, int32_t n, int32_t* size);
int32_t G_EnumerateText(int32_t x, int32_t y, const char* text);
int32_t G_AngleAdj(int32_t angle);
// Both angles are references and are changed in place, so constants cannot be passed.
int32_t G_ArcNormalize(int32_t& start, int32_t& sweep);
int32_t G_OpenMF(int32_t hDC);
int32_t G_CloseMF();
int32_t G_PlayEnhMetaFile(int32_t hDC, int32_t metafile);
// Call it after the last G_PlayEnhMetaFile of the same handle.
int32_t G_DeleteEnhMetaFile(int32_t metafile);
// Two values come back, the copy as the result and its context through the reference. G_DispView
// needs the first, and G_DeleteObject needs both to release them.
int32_t G_CopyView(int32_t hWnd, int32_t hDC, int32_t& copyDC);
int32_t G_DispView(int32_t hWnd, int32_t hDC, int32_t copy);
int32_t G_DeleteObject(int32_t copy, int32_t copyDC);
int32_t G_CopyScreen(int32_t hWnd, int32_t left, int32_t top, int32_t right, int32_t bottom);
int32_t G_SelectCur(int32_t n);
int32_t G_DelCur(int32_t cursor);
int32_t G_GetThickPens();
int32_t G_FreeThickPen(int32_t a, int32_t b);
int32_t G_DrawGrid(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t step, int32_t shown);
int32_t G_OpenBitmapDC(int32_t viewDC, int32_t width, int32_t height);
// Ends the life of a context from G_OpenBitmapDC; G_GetPixel and G_ExtFloodFill need it alive, so
// delete it after them.
int32_t G_DeleteBitmapDC(int32_t bitmapDC);
int32_t G_DrawBitmap(int32_t hWnd, int32_t hDC, int32_t x1, int32_t yTop, int32_t x2, int32_t yBottom);
int32_t G_GetPixel(int32_t bitmapDC, int32_t x, int32_t y);
int32_t G_ExtFloodFill(int32_t bitmapDC, int32_t x, int32_t y, int32_t colour, int32_t type);

}  // extern "C"
