// The stored fanout net records read from whatever bytes the design holds
// under their name: only records of nets that exist come back, one per net
// and each with values the setup dialog can set, never more
// than the object holds whole or in part, a damaged object is deleted and a
// whole one kept, and the records saved again read back the same.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "frame/design_attach.h"
#include "layout/automation/fanout/fanout_net_store.h"
#include "platform/kernel.h"
#include "platform/runtime/forms/project.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/stored_records_design.h"

// The automation library reaches the layout editor's frame.
RT_PROJECT("Qrtlayed", "Qarto32 - Layout Design")

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::OpenDesignWithThreeNets();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name = layed::FanoutNetsName(frame::Design().currentHierarchy);
  if (!fuzz::StoreObject(name, data, size)) return 0;
  std::vector<layed::FanoutNetRecord> nets(2);
  layed::LoadFanoutNets(nets);
  constexpr size_t kSize = sizeof(layed::FanoutNetRecord);
  const auto slots = static_cast<size_t>(std::nearbyint(static_cast<double>(size) / kSize));
  if (nets.size() > slots) fuzz::Finding("more records than the object holds");
  for (size_t k = 0; k < nets.size(); ++k) {
    const layed::FanoutNetRecord& r = nets[k];
    if (N_Net(r.net) == 0) fuzz::Finding("a record of a net that does not exist");
    if (!layed::IsFanoutRecordSettable(r)) fuzz::Finding("a record the setup dialog cannot make");
    for (size_t j = 0; j < k; ++j)
      if (nets[j].net == r.net) fuzz::Finding("two records of one net");
  }
  const bool damaged = slots * kSize > size;
  if ((OM_FindName(DB_FileMap(), name.c_str()) != 0) == damaged)
    fuzz::Finding(damaged ? "a damaged object was kept" : "a whole object was deleted");
  layed::SaveFanoutNets(nets);
  std::vector<layed::FanoutNetRecord> again;
  layed::LoadFanoutNets(again);
  if (again.size() != nets.size() ||
      (!nets.empty() && std::memcmp(again.data(), nets.data(), nets.size() * kSize) != 0))
    fuzz::Finding("the saved records read back otherwise");
  return 0;
}
