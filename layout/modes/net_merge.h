// Two nets made one after the user's yes: the surviving net is chosen by
// the nets' classes (a bus member, else a power net, else a named net, else
// the first), and a power net is never merged with a bus member nor two bus
// members with each other.
#pragma once

#include <cstdint>

namespace layed {

// error 0 when merged; on return firstNet is the surviving net and
// secondNet the one merged into it (the ids are swapped when the second
// survives).
void MergeTwoNets(int32_t& error, int32_t& firstNet, int32_t& secondNet);

}  // namespace layed
