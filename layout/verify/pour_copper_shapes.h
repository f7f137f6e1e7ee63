// The copper of other nets that the check of one net's pours meets: the
// shapes a poured film brings closer to the pour than their clearance, the
// wider openings the film cuts round the others, and the batches in which
// the engine measures the first against the pour.
#pragma once

#include <cstdint>
#include <vector>

namespace layed {

// A round pad (its diameter as width, both ends at its centre) or a segment
// as the engine takes it (a negative width: flat-ended), of one conductor
// (tag), with the opening the film cuts round it (gap) and the clearance it
// keeps from the pour.
struct PourShape {
  bool pad = false;
  int32_t width = 0;
  int32_t tag = 0;
  int32_t x1 = 0;
  int32_t y1 = 0;
  int32_t x2 = 0;
  int32_t y2 = 0;
  int32_t gap = 0;
  int32_t clearance = 0;
};

struct ShapeBox {
  double left, bottom, right, top;
};
// The box of a taken shape's copper grown by its clearance: an opening
// whose box (OpeningBox) lies apart from it holds none of it.
ShapeBox HoldingBox(const PourShape& taken);
// The box of the opening round a shape: its copper grown by its gap.
ShapeBox OpeningBox(const PourShape& opening);
// Whether two boxes meet (touching edges included).
bool BoxesMeet(const ShapeBox& a, const ShapeBox& b);

// The holding boxes of the copper taken against a pour: an opening whose box
// meets none of them holds none of that copper.
class HeldCopper {
 public:
  explicit HeldCopper(const std::vector<PourShape>& taken);
  bool Empty() const { return boxes_.empty(); }
  // Whether an opening of box `openings` may hold some of the copper.
  bool MayHold(const ShapeBox& openings) const;

 private:
  std::vector<ShapeBox> boxes_;
  ShapeBox all_;  // the frame of the boxes
};

// The shapes of `taken` that `openings` do not hold, in their order. One is
// held when its copper grown by its clearance lies wholly inside the
// openings, one of them or several together: the film's pour, cut back to
// them, then keeps the clearance from the shape, however narrow the shape's
// own opening. It errs only towards keeping a shape: grown copper that
// touches the edge of a union of openings, or comes within about a unit of
// it, is not taken as held.
std::vector<PourShape> NotHeldInOpenings(const std::vector<PourShape>& taken,
                                         const std::vector<PourShape>& openings);

// The shapes grouped for one engine call each: every conductor whole in one
// group, in the order of its first shape; no two conductors of a group come
// within `reach` of each other (so they cannot violate each other, which
// the check of the copper itself marks), and a group holds only conductors
// that the film joins to the pour (a shape of gap 0 or less) or only others.
std::vector<std::vector<PourShape>> PourBatches(const std::vector<PourShape>& shapes, int32_t reach);

}  // namespace layed
