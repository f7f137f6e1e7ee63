// The fanout net records of a hierarchy, kept in the design as the file
// object "#FANOUTNETS" + two digits: the records back to back, no header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "layout/automation/fanout/fanout_net_record.h"
#include "layout/data/net_keyed_records.h"

namespace layed {

// The editor's one working list: loaded by the setup dialog and the
// generation, edited in place by the dialog.
std::vector<FanoutNetRecord>& FanoutNets();
// The stored records of the current hierarchy without those of nets that are
// gone, without a net's second record and without records holding values the
// setup dialog cannot set. The count is the length over 72 rounded to even; a
// short read deletes the object and keeps the records read before it.
void LoadFanoutNets(std::vector<FanoutNetRecord>& nets);
// Replaces the stored records; an empty list leaves no object. The old
// records stay when the new ones cannot be written whole.
void SaveFanoutNets(const std::vector<FanoutNetRecord>& nets);

}  // namespace layed
