/*
 * Takes a net out of both stores of the current hierarchy: each store is read record by record,
 * and those whose first four bytes hold another id are kept and written back. The hook is called
 * last, whether or not a record was dropped.
 */
#include "layout/data/net_keyed_records.h"

#include <cstring>
#include <utility>
#include <vector>

#include "frame/design_attach.h"
#include "layout/data/hierarchy_records.h"

namespace layed {

std::string TestNetListName(int32_t hierarchy) { return HierarchyRecordsName("#TESTCONNECTNETS", hierarchy); }

std::string FanoutNetsName(int32_t hierarchy) { return HierarchyRecordsName("#FANOUTNETS", hierarchy); }

std::function<void(int32_t net)>& ForgottenNetHook() {
  static std::function<void(int32_t)> hook;
  return hook;
}

void ForgetNetRecords(int32_t net) {
  const int32_t hierarchy = frame::Design().currentHierarchy;
  for (const auto& [name, size] : {std::pair{TestNetListName(hierarchy), 4},
                                   std::pair{FanoutNetsName(hierarchy), kFanoutNetRecordBytes}}) {
    std::vector<unsigned char> kept;
    bool dropped = false;
    ReadHierarchyRecords(name, size, [&, size = size](const void* bytes) {
      int32_t id = 0;
      std::memcpy(&id, bytes, 4);
      if (id == net) {
        dropped = true;
        return;
      }
      const auto* b = static_cast<const unsigned char*>(bytes);
      kept.insert(kept.end(), b, b + size);
    });
    // The count comes from the bytes kept: 144 bytes of 72-byte records make 2, and dropping the
    // only record writes a count of 0.
    if (dropped) WriteHierarchyRecords(name, kept.data(), size, kept.size() / static_cast<size_t>(size));
  }
  if (ForgottenNetHook()) ForgottenNetHook()(net);
}

}  // namespace layed
