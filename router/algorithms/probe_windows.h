// The probe window search: escape points found in windows beside both ends
// of a connection, joined in three legs.
#pragma once

#include <cstdint>

namespace lrt {

struct Engine;

// Window start b, length t, width w. False on an error that ends the chain;
// routed = 1 when a path was accepted.
bool ProbeWindowSearch(Engine& e, int32_t pin, int32_t b, int32_t t, int32_t w, int32_t& routed);

}  // namespace lrt
