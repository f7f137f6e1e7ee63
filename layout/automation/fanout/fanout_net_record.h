// One net's fanout parameters: 18 signed 32-bit integers, 72 bytes, kept in
// memory and in the design in this order (least significant byte first).
// Lengths are database units.
#pragma once

#include <cstdint>
#include <vector>

namespace layed {

struct FanoutNetRecord {
  int32_t net = 0;
  int32_t width = 0;
  int32_t minLength = 0;    // first distance tried from the pad's edge
  int32_t maxLength = 0;    // last distance tried
  int32_t viasInside = 0;   // a pad inside its net's pour ends in a via (1) or a bend point (0)
  int32_t viasOutside = 0;  // the same outside every pour of its net
  int32_t viaNumber = 0;    // via type 1..7
  int32_t viaBoxX1 = 0;
  int32_t viaBoxY1 = 0;
  int32_t viaBoxX2 = 0;
  int32_t viaBoxY2 = 0;
  int32_t viaPadSize = 0;  // of the via pad stack on the side layer
  int32_t airgapInside = 0;
  int32_t airgapOutside = 0;
  int32_t side = 0;             // 2 component side, 29 solder side
  int32_t escapeDirection = 0;  // 1 Outward, 2 Inwards, 4 In & Outward, 8 Any
  int32_t checkConflicts = 0;
  int32_t clearance = 0;  // of the conflict test; half of it is the search step
};
static_assert(sizeof(FanoutNetRecord) == 72);

inline constexpr int32_t kFanoutComponentSide = 2;
inline constexpr int32_t kFanoutSolderSide = 29;
// The largest width, min or max length the setup dialog takes, and the
// largest airgap or clearance.
inline constexpr int32_t kFanoutMaxLength = 5080000;
inline constexpr int32_t kFanoutMaxGap = 508000;

// Whether every field but the net and the via fields holds a value the setup
// dialog can give it.
bool IsFanoutRecordSettable(const FanoutNetRecord& record);

// Every field but the net set to its default, the via fields from via type 1.
void SetFanoutDefaults(FanoutNetRecord& record);
// The via fields from the record's via type on its side; min length raised
// to half the via pad size, max length to min length where smaller.
void UpdateFanoutViaFields(FanoutNetRecord& record);
// The via fields alone, the lengths as they are.
void MeasureFanoutVia(FanoutNetRecord& record);
// The pad size of via type `viaNumber` on copper layer `side`; 0 when the
// design has no pad stack for that type.
int32_t FanoutViaPadSize(int32_t viaNumber, int32_t side);
// What a fanout via of a type occupies on the copper layers 2..29 it goes
// through, layers alike in one group.
struct FanoutViaLayers {
  uint32_t layers = 0;  // bit n: copper layer n
  int32_t size = 0;     // the pad size there, at least the hole
  // The width of the smallest circle about the via's centre that holds the
  // pad and the hole: the size of a round pad, the diagonal of a square one
  // (rounded up).
  int32_t span = 0;
};
// Empty when the design has no pad stack for the type.
std::vector<FanoutViaLayers> FanoutViaReach(int32_t viaNumber);

}  // namespace layed
