// The design loader through the kernel's public functions: a refused file
// leaves the open design exactly as it was; an accepted one is walked and
// drawn, and saved, reopened and saved again to the same bytes.
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/kernel.h"
#include "platform/runtime/surface/surface.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// The path is fixed on first use and shared by the initializer, which writes the file, and by each
// accepted input, which loads it again at the end.
const std::string& Baseline() {
  static const std::string path = fuzz::Scratch("baseline.json");
  return path;
}

// The saved form of the open design.
std::string SavedForm(const char* name) {
  const std::string path = fuzz::Scratch(name);
  // A failed save is a finding in itself, because every design that got as far as being open is
  // expected to save.
  if (DB_SaveDataBase(path.c_str()) != 1)
    fuzz::Finding(std::string("an open design does not save: ") + DB_GetLastError());
  return fuzz::ReadWhole(path);
}

// Every member of every map by the cursor walk, with its name and status,
// and the records of the kinds that have them.
void Walk() {
  const int32_t maps[] = {DB_HierarchyMap(), DB_PageMap(),   DB_NetMap(),  DB_BusMap(),       DB_BranchMap(),
                          DB_JunctMap(),     DB_TraceMap(),  DB_ViaMap(),  DB_BendPointMap(), DB_LayCompMap(),
                          DB_SchCompMap(),   DB_DeviceMap(), DB_SymbMap(), DB_PadStackMap(),  DB_FileMap()};
  for (const int32_t map : maps) {
    // OM_SearchMask moves the cursor on and returns 0 after the last member, which ends the loop.
    int32_t cursor = OM_GetFirst(map);
    int32_t steps = 0;
    while (const int32_t id = OM_SearchMask(map, cursor, 0, 0)) {
      const int32_t handle = OM_Object(map, id);
      O_GetStatus(handle);
      // Taking the length reads the name through to its terminator, so a name without one is run
      // over here; a null name is skipped.
      if (const char* name = O_GetName(handle)) (void)std::strlen(name);
      if (map == DB_LayCompMap()) {
        LayoutComponentRecord r;
        L_ReadComponent(id, r);
        for (int32_t i = 0, n = OA_GetCount(L_CompTextArray(id)); i < n && i < 1000; ++i)
          OA_Object(L_CompTextArray(id), i);
      } else if (map == DB_TraceMap()) {
        TraceRecord t;
        if (T_ReadTrace(id, t) == 1) {
          TraceVertexRecord v;
          // Records are read by index until the first one that is not there; the cap of 10000
          // keeps a reader that never fails from hanging the run.
          for (int32_t i = 0; i < 10000 && T_ReadRecord(id, i, v) == 1; ++i) {}
        }
      } else if (map == DB_ViaMap()) {
        ViaRecord v;
        if (V_ReadVia(id, v) == 1 && (v.layerMask & KRN_VIA_THROUGH_MASK) == 0)
          fuzz::Finding("a via on no copper layer was loaded");
      } else if (map == DB_NetMap()) {
        NetRecord r;
        N_ReadNet(id, r);
      } else if (map == DB_BendPointMap()) {
        BendPointRecord b;
        T_ReadBendPoint(id, b);
      }
      // The limit counts per map, so a map with more than 100000 members is reported just like a
      // cursor that runs in circles.
      if (++steps > 100000) fuzz::Finding("a map walk does not end");
    }
  }
}

// Everything drawn on a small surface, plain and grown.
void Draw() {
  // The surface is created once per process and reused, so repeated inputs do not pile up
  // surfaces.
  static const int32_t hdc = rt::gdi::CreateMemorySurface(64, 48, 0);
  ViewRecord v;
  v.zoom = 20000;
  v.width = 64;
  v.height = 48;
  v.drawMode = KRN_DRAW_DRAW;
  if (G_OpenDC(hdc, v) != 1) fuzz::Finding("a view does not open");
  // The second pass adds the grown and pad-frame flags to the plain mode, sending the same objects
  // through both ways of drawing.
  for (const int32_t mode : {KRN_DRAW_DRAW, KRN_DRAW_DRAW | KRN_DRAW_GROWN | KRN_DRAW_PAD_FRAMES}) {
    G_SetDrawMode(mode);
    T_DrawAllTraceMask(0, 0);
    V_DrawAllVias(0);
    L_DrawAllComponents(0);
    T_DrawLayoutAllTexts(1);
    N_DrawAllNodes(0);
    // One cursor serves all the loops below, so it has to be set to the start of each map before
    // that map is searched.
    int32_t cursor = OM_GetFirst(DB_SymbMap());
    while (const int32_t id = OM_SearchMask(DB_SymbMap(), cursor, 0, 0)) S_DrawSymbol(id, 0, 1);
    cursor = OM_GetFirst(DB_SchCompMap());
    while (const int32_t id = OM_SearchMask(DB_SchCompMap(), cursor, 0, 0)) C_DrawComponent(id);
    cursor = OM_GetFirst(DB_BranchMap());
    while (const int32_t id = OM_SearchMask(DB_BranchMap(), cursor, 0, 0)) B_DrawAllRecords(id, 0);
    cursor = OM_GetFirst(DB_NetMap());
    while (const int32_t id = OM_SearchMask(DB_NetMap(), cursor, 0, 0)) N_DrawNetRatsnest(id, 0, 1);
  }
  G_CloseDC();
}

// Filled once by the initializer, then compared with the saved form after every refused input.
std::string& BaselineForm() {
  static std::string form;
  return form;
}

}  // namespace

// The open design between inputs: a new design as saved and loaded again.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (DB_CreateDataBase("Baseline", "MAINHIER", "MAINPAGE") != 1) fuzz::Finding("no new design");
  if (DB_SaveDataBase(Baseline().c_str()) != 1 || DB_LoadDataBase(Baseline().c_str()) != 1)
    fuzz::Finding("a new design does not save and load");
  // The reference is taken from the design after loading, so later comparisons are between saves
  // of a loaded design.
  BaselineForm() = SavedForm("baseline_again.json");
  return 0;
}

// Each input starts with the baseline open. A refused one returns early without reloading, having
// checked that the baseline is unchanged; an accepted one replaces it and must load it again
// before returning.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& baseline = BaselineForm();
  const std::string input = fuzz::Scratch("input.json");
  fuzz::WriteWhole(input, {reinterpret_cast<const char*>(data), size});
  if (DB_LoadDataBase(input.c_str()) != 1) {
    if (std::strlen(DB_GetLastError()) == 0) fuzz::Finding("a refused design names no error");
    if (SavedForm("after_refusal.json") != baseline) fuzz::Finding("a refused design changed the open one");
    return 0;
  }
  Walk();
  Draw();
  // The input's own bytes are not compared, as an accepted file may be laid out differently from a
  // saved one. The first save, made after walking and drawing, is the reference for the second.
  const std::string first = SavedForm("first.json");
  if (DB_LoadDataBase(fuzz::Scratch("first.json").c_str()) != 1)
    fuzz::Finding(std::string("a saved design does not reopen: ") + DB_GetLastError());
  if (SavedForm("second.json") != first) fuzz::Finding("a reopened design saves to other bytes");
  if (DB_LoadDataBase(Baseline().c_str()) != 1) fuzz::Finding("the baseline does not load");
  return 0;
}
