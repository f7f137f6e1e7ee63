// The block file read from whatever bytes the file holds: the header read
// and the load on a design with the nets A, B and C. A file the reader
// refuses leaves the design as it was; a header is taken exactly when the
// first line is one; no via is loaded on no copper layer.
#include <cstdint>
#include <string>
#include <vector>

#include "layout/data/board.h"
#include "layout/editing/block_operations.h"
#include "layout/editing/block_transforms.h"
#include "layout/editing/command_state.h"
#include "layout/modes/block_file_format.h"
#include "layout/modes/block_files.h"
#include "platform/kernel.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/user/user.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/stored_records_design.h"

// The modes' library reaches the layout editor's frame.
RT_PROJECT("Qrtlayed", "Qarto32 - Layout Design")

namespace {

int32_t Count(int32_t map) {
  int32_t n = 0, cursor = OM_GetFirst(map);
  while (OM_SearchMask(map, cursor, 0, 0) != 0) ++n;
  return n;
}

// Whether every via of the design has a copper layer.
bool ViasOnCopper() {
  int32_t cursor = OM_GetFirst(DB_ViaMap());
  for (int32_t id = OM_SearchMask(DB_ViaMap(), cursor, 0, 0); id != 0;
       id = OM_SearchMask(DB_ViaMap(), cursor, 0, 0)) {
    ViaRecord v;
    if (V_ReadVia(id, v) == 1 && (v.layerMask & KRN_VIA_THROUGH_MASK) == 0) return false;
  }
  return true;
}

std::vector<int32_t> Counts() {
  return {Count(DB_LayCompMap()), Count(DB_NetMap()), Count(DB_TraceMap()), Count(DB_ViaMap()),
          OA_GetCount(DB_LayoutTextArray())};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every error box is answered (titled by the application, or naming the
  // scratch file); none may wait for a person.
  rt::TheUser().AnswerBox(1, "Qarto32", true);
  rt::TheUser().AnswerBox(1, "qrt_fuzz", true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::OpenDesignWithThreeNets();
  // The via pad stacks, so that a via takes the pad stack and layers its
  // record gives.
  layed::EnsureDefaultViaPadstacks();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string path = fuzz::Scratch("BLOCK.ELB");
  fuzz::WriteWhole(path, text);
  layed::Block().BlockFileName = path;
  layed::Command().AnchorPoint = {1000000, 2000000};
  int32_t error = 0;
  layed::ReadBlockFileHeader(error, path);
  std::vector<layed::BlockRecord> first;
  layed::BlockFileFault fault;
  const std::string line = text.substr(0, text.find_first_of("\r\n"));
  const bool header = layed::ParseBlockFile(line + "\n999\n", first, fault) && !first.empty() &&
                      first[0].type == layed::kBlockHeader;
  if ((error == 0) != header)
    fuzz::Finding(header ? "a header was refused" : "a header was taken that is none");
  layed::Transform().InsertionPoint = {500000, 500000};
  layed::Transform().TransformAngle = 90;
  const std::vector<int32_t> before = Counts();
  std::vector<layed::BlockRecord> records;
  const bool readable = layed::ParseBlockFile(text, records, fault);
  layed::LoadBlockFile(error, 0);
  if (!readable && Counts() != before) fuzz::Finding("a refused file changed the design");
  if (!readable && error == 0) fuzz::Finding("a refused file loaded");
  if (!ViasOnCopper()) fuzz::Finding("a via on no copper layer was loaded");
  return 0;
}
