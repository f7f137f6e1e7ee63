// The preload's work tables for the net in hand: pieces of existing copper,
// their ends and the junctions where ends meet. Index 0 of each is unused.
#pragma once

#include <cstdint>
#include <vector>

namespace lrt {

constexpr int32_t kTraceIdLimit = 16000;     // kernel trace ids 1..15999
constexpr int32_t kPieceCapacity = 2000;     // pieces 1..1999 per net
constexpr int32_t kEndCapacity = 6000;       // end entries 1..5999 per net
constexpr int32_t kJunctionCapacity = 5000;  // junctions 1..4999 per net
constexpr int32_t kSearchNodeCapacity = 5000;

struct PreloadPiece {
  int32_t first, last;  // vertices, linked first to last
  // The pin at each end while pieces are read; the junction once they exist.
  int32_t startEnd, endEnd;
  int64_t length;  // Manhattan length
};

struct PieceEnd {
  int32_t vertex;
  int32_t node;  // the pin there; after the junction step the far junction
  int32_t piece;
};

struct CopperJunction {
  int32_t pin;  // node index or 0
  int32_t firstEnd, endCount;
  int32_t label;
};

struct PreloadNet {
  int32_t net = 0;
  std::vector<PreloadPiece> pieces{PreloadPiece{}};
  std::vector<PieceEnd> ends{PieceEnd{}};
  std::vector<CopperJunction> junctions{CopperJunction{}};
};

}  // namespace lrt
