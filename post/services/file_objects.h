// Named file objects of the design written safely: the new contents are
// written whole under a name of their own before they replace the old
// object.
#pragma once

#include <string>

namespace layps {

// True when the object `name` now holds exactly `bytes`; on false the old
// object (if any) is as it was and no new one is left behind.
bool ReplaceFileObject(const std::string& name, const std::string& bytes);

}  // namespace layps
