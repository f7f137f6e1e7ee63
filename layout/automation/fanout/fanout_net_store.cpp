#include "layout/automation/fanout/fanout_net_store.h"

#include <cstring>

#include "frame/design_attach.h"
#include "layout/data/hierarchy_records.h"
#include "platform/kernel.h"

namespace layed {

static_assert(sizeof(FanoutNetRecord) == kFanoutNetRecordBytes);

std::vector<FanoutNetRecord>& FanoutNets() {
  static std::vector<FanoutNetRecord> nets;
  return nets;
}

void LoadFanoutNets(std::vector<FanoutNetRecord>& nets) {
  nets.clear();
  ReadHierarchyRecords(FanoutNetsName(frame::Design().currentHierarchy), sizeof(FanoutNetRecord),
                       [&](const void* bytes) {
                         FanoutNetRecord record;
                         std::memcpy(&record, bytes, sizeof record);
                         // A record of a gone net, a second one of a net, or one
                         // the setup dialog could not have made is left out.
                         if (N_Net(record.net) == 0 || !IsFanoutRecordSettable(record)) return;
                         for (const FanoutNetRecord& r : nets)
                           if (r.net == record.net) return;
                         nets.push_back(record);
                       });
}

void SaveFanoutNets(const std::vector<FanoutNetRecord>& nets) {
  WriteHierarchyRecords(FanoutNetsName(frame::Design().currentHierarchy), nets.data(),
                        sizeof(FanoutNetRecord), nets.size());
}

}  // namespace layed
