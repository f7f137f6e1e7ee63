// The check that every component has its package and every pin and via its
// pad stack. A damaged design can name a package or pad stack it lacks; the
// writers would leave out that part's or pin's or via's holes and pads, so
// an output run refuses the design first.
#pragma once

#include <cstdint>
#include <string>

namespace layps {

// Which objects the run's output depends on: the components' packages,
// also their pins' pad stacks, also the vias' pad stacks.
enum class PadStackUse { kPackages, kPins, kPinsAndVias };

// The first object the design lacks, as the post-processor's message code
// and its detail: 16 for a component's package ("U1 (package DIP14)"), 95
// for a pad stack ("U1 pin 3 (pad stack 4 of package DIP14)" or
// "Via 12 (pad stack 9)"); code 0 when all are there.
struct MissingPadSource {
  int32_t message = 0;
  std::string detail;
};
MissingPadSource FindMissingPadSource(PadStackUse use);
// Whether all are there; otherwise the message naming the first, false.
// Read once by each output run before it writes anything.
bool PadSourcesPresent(PadStackUse use);

}  // namespace layps
