// New names from the kernel: a prefix and the lowest free number of a map.
#pragma once

#include <cstdint>
#include <string>

namespace frame {

// error 0 and the name, or error 1 and the prefix itself when the kernel
// finds no free number (no message).
void GetNextFreeName(int32_t& error, int32_t map, const std::string& prefix, std::string& name);

}  // namespace frame
