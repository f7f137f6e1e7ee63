// The stored list of nets to test read from whatever bytes the design holds
// under its name: only nets that exist come back, never more ids than the
// object holds whole or in part, a damaged object is deleted and a whole one
// kept, and the list saved again reads back the same.
#include <cmath>
#include <cstdint>
#include <vector>

#include "frame/design_attach.h"
#include "layout/verify/test_net_list.h"
#include "platform/kernel.h"
#include "platform/runtime/forms/project.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/stored_records_design.h"

// The verification library reaches the layout editor's frame.
RT_PROJECT("Qrtlayed", "Qarto32 - Layout Design")

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::OpenDesignWithThreeNets();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name = layed::TestNetListName(frame::Design().currentHierarchy);
  if (!fuzz::StoreObject(name, data, size)) return 0;
  std::vector<int32_t> nets = {99};
  layed::LoadTestNets(nets);
  const auto slots = static_cast<size_t>(std::nearbyint(size / 4.0));
  if (nets.size() > slots) fuzz::Finding("more ids than the object holds");
  for (const int32_t id : nets)
    if (N_Net(id) == 0) fuzz::Finding("a net that does not exist");
  const bool damaged = slots * 4 > size;
  if ((OM_FindName(DB_FileMap(), name.c_str()) != 0) == damaged)
    fuzz::Finding(damaged ? "a damaged object was kept" : "a whole object was deleted");
  layed::SaveTestNets(nets);
  std::vector<int32_t> again;
  layed::LoadTestNets(again);
  if (again != nets) fuzz::Finding("the saved list reads back otherwise");
  return 0;
}
