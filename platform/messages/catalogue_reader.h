// The reader of a message catalogue (its format: platform/messages.h).
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <unordered_map>

namespace msg {

using Catalogue = std::unordered_map<int32_t, std::string>;

// The texts of the lines "number=text"; the first line of a number counts.
Catalogue ReadCatalogue(std::istream& in);

}  // namespace msg
