// The template of a component made from a part, or from a package alone:
// the part or package found in the design or loaded from the libraries,
// and one gate row per group of the part.
#pragma once

#include <cstdint>
#include <string>

namespace layed {

// With `part` not empty (and not "none"): the part, its package from the
// part's package text, and its gates; otherwise the package `package`.
// Fills the part and package of Components().currentComponentInfo, its gate
// count, and the gate list. error 0, or the failure reported and 1.
void PrepareComponentTemplate(int32_t& error, const std::string& part, const std::string& package);

}  // namespace layed
