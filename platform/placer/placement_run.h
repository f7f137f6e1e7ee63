// One placement run of the engine: the design's components and obstacles
// as read at the open, and the search for a free position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/placer.h"
#include "platform/placer/board_area.h"

namespace plc {

struct Piece {
  int32_t id = 0;
  bool solderSide = false;
  Box extent;           // pads and package items relative to the origin
  int64_t originX = 0;  // where the component stood at the open
  int64_t originY = 0;
};

struct Zone {
  Box box;
  bool solderSide = false;
};

class PlacementRun {
 public:
  // Reads the outline, the components and the keep-off zones; the result
  // code on failure.
  int32_t Open(const PlacementParameterRecord& parameters);
  // Takes the locked components as they stand.
  void TakeLocked();
  // Places the next unlocked component, largest first; false with the code
  // in `code` when it found no room (11) or could not move it (29). Done()
  // says when every one is placed.
  bool PlaceNext(int32_t& code);
  bool Done() const { return next_ >= toPlace_.size(); }
  bool Empty() const { return toPlace_.empty(); }

 private:
  bool Fits(const Piece& piece, const Box& box) const;

  PlacementParameterRecord parameters_{};
  BoardOutline outline_;
  std::vector<Piece> locked_;
  std::vector<Piece> toPlace_;
  std::vector<Zone> zones_;
  std::vector<Box> taken_;  // boxes of the locked and the placed components
  size_t next_ = 0;
};

}  // namespace plc
