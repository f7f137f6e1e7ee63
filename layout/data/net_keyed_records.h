// The stores of a hierarchy whose records begin with the id of the net they
// belong to: the nets chosen for the net test and the fanout net records.
// A deleted net's records leave them, for the kernel gives its id to the
// next net made, which would take them over.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace layed {

// "#TESTCONNECTNETS" + two digits: the ids alone, 4 bytes each.
std::string TestNetListName(int32_t hierarchy);
// "#FANOUTNETS" + two digits: records of kFanoutNetRecordBytes.
std::string FanoutNetsName(int32_t hierarchy);
inline constexpr int32_t kFanoutNetRecordBytes = 72;

// Drops the net's records from the current hierarchy's stores; a store left
// as it was is not written.
void ForgetNetRecords(int32_t net);
// Told of each net ForgetNetRecords let go, while a window holds a copy of
// a store (the net test window its chosen nets): the copy lets it go too,
// or the window would write the id back for the next net made.
std::function<void(int32_t net)>& ForgottenNetHook();

}  // namespace layed
