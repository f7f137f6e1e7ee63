// One placement run of the engine: the design's components and obstacles
// (placed components, keep-off zones, the copper that stays) as read at the
// open, and the search for a free position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel_records.h"
#include "platform/placer.h"
#include "platform/placer/board_area.h"
#include "platform/placer/fixed_copper.h"
#include "platform/placer/pattern_data.h"

namespace plc {

// One way a component may stand: its rotation and its extent (pads and
// package items) relative to the origin.
struct Orientation {
  int32_t rotation = 0;
  Box extent;
};

struct Piece {
  int32_t id = 0;
  bool solderSide = false;
  Box extent;           // as it stands, relative to the origin
  int64_t originX = 0;  // where the component stood at the open
  int64_t originY = 0;
  int pattern = 0;  // 1..4 when its side's prefixes name it, 0 placed freely
  // The turns tried in order, the one it stands in first.
  std::vector<Orientation> orientations;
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
  // in `code` when it found no room (11: it stays where it stood and the
  // run goes on with the next) or could not be moved (29). Done() says when
  // every one has had its turn.
  bool PlaceNext(int32_t& code);
  bool Done() const { return next_ >= toPlace_.size(); }
  bool Empty() const { return toPlace_.empty(); }
  // How many found no room.
  size_t PassedOver() const { return passedOver_; }

 private:
  bool Fits(const Piece& piece, const Box& box) const;
  // The first free origin for the extent: on the pattern's crossings, or
  // anywhere on the board for a component without a pattern.
  bool FindPlace(const Piece& piece, const Box& e, int64_t& x, int64_t& y) const;
  void ChooseOrientations(Piece& piece, const LayoutComponentRecord& r, const std::string& name) const;

  PlacementParameterRecord parameters_{};
  BoardOutline outline_;
  std::vector<Piece> locked_;
  std::vector<Piece> toPlace_;
  std::vector<Zone> zones_;
  FixedCopper copper_;
  PatternData patterns_;
  std::vector<Box> taken_;  // boxes of the locked and the placed components
  size_t next_ = 0;
  size_t passedOver_ = 0;
};

}  // namespace plc
