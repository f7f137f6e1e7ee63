// The check that every pin and via of the design has its pad stack. A
// damaged design can name one it lacks; the writers would leave out that
// pin's or via's hole and pads, so an output run refuses the design first.
#pragma once

#include <string>

namespace layps {

// Which objects the run's output depends on.
enum class PadStackUse { kPins, kPinsAndVias };

// The first pin or via whose pad stack the design lacks, as
// "U1 pin 3 (pad stack 4 of package DIP14)" or "Via 12 (pad stack 9)";
// empty when all are there.
std::string FindMissingPadStack(PadStackUse use);
// Whether all are there; otherwise the message naming the first, false.
// Read once by each output run before it writes anything.
bool PadStacksPresent(PadStackUse use);

}  // namespace layps
