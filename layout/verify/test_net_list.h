// The nets chosen for the net test, kept in the design per hierarchy as the
// file object "#TESTCONNECTNETS" + two digits: their ids as 32-bit integers,
// least significant byte first, in the order they were chosen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "layout/data/net_keyed_records.h"

namespace layed {

// The stored list of the current hierarchy without the nets that are gone;
// a damaged object is deleted and the ids read before the damage are kept.
void LoadTestNets(std::vector<int32_t>& nets);
// Replaces the stored list; an empty list leaves no object. The old list
// stays when the new one cannot be written whole.
void SaveTestNets(const std::vector<int32_t>& nets);

}  // namespace layed
