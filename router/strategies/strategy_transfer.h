// Copying a stored strategy out to a strategy file and back in.
#pragma once

#include <cstdint>
#include <string>

namespace layrt {

// Writes the named strategy to the path, replacing a file there only once
// written whole. Returns 0, 100 when the strategy is missing, or -1 after a
// failed write (reported naming the path).
int32_t ExportStrategy(const std::string& name, const std::string& path);
// Stores the file as the strategy named by its title (in `name`), replacing
// one of that name only once stored whole. Returns 0, -1 when the file
// cannot be opened (reported naming the path), 101 when a line is not a
// 32-bit word or the strategy cannot be stored, 102 for an empty name.
int32_t ImportStrategy(const std::string& path, std::string& name);

}  // namespace layrt
