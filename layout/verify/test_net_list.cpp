/*
 * Keeps the current hierarchy's chosen nets as bare 4-byte ids; loading replaces the caller's list
 * and drops ids that no longer name a net, so saving it again removes them for good.
 */
#include "layout/verify/test_net_list.h"

#include <cstring>

#include "frame/design_attach.h"
#include "layout/data/hierarchy_records.h"
#include "platform/kernel.h"

namespace layed {

void LoadTestNets(std::vector<int32_t>& nets) {
  nets.clear();
  ReadHierarchyRecords(TestNetListName(frame::Design().currentHierarchy), 4, [&](const void* bytes) {
    int32_t id = 0;
    std::memcpy(&id, bytes, 4);
    if (N_Net(id) != 0) nets.push_back(id);
  });
}

void SaveTestNets(const std::vector<int32_t>& nets) {
  WriteHierarchyRecords(TestNetListName(frame::Design().currentHierarchy), nets.data(), 4, nets.size());
}

}  // namespace layed
