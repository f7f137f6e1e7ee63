// The clearance check's exchange files: the state of a run, the two record
// writers (which keep a windowed check inside its windows) and the
// conversion of every graphic shape into the engine's two primitives, round
// pads and segments (records in platform/check.h).
//
// Every operation takes the run's stop flag first: a writer sets it when a
// record cannot be written whole (CheckStatus -6), and every converter
// returns as soon as it is set.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "layout/data/items.h"
#include "layout/verify/pour_copper_shapes.h"
#include "platform/check.h"
#include "platform/kernel_records.h"

namespace layed {

// The pour pass's measure of one net's pours as the film has them against
// the copper of every other net: the film cuts each such shape out of the
// pour with its own opening (its film gap), so the pour copper comes that
// close to it wherever the two meet. While it is on, the writers write
// nothing: of the copper of other nets they keep the shapes whose opening
// (ShapeGap of the run) is narrower than their clearance (the pad-to-trace
// gap for pads and flat-ended segments, else the trace-to-trace gap), to be
// measured against the pour alone, and the openings of the others, which
// can hold them; the net's own copper is left out.
struct PourCopperCheck {
  bool on = false;
  int32_t net = 0;
  int32_t padClearance = 0;
  int32_t traceClearance = 0;
  std::vector<PourShape> taken;
  std::vector<PourShape> openings;
};

// How far the shapes written reach from the placement's origin: their
// copper, and along either axis the box of the opening a poured film cuts
// round them (of gap ShapeGap; none for kNoOpening).
struct ShapeReach {
  double copper = 0;
  double opening = 0;
};

// The state of one clearance check run, held while the run window is loaded.
struct ClearanceRunState {
  std::array<int32_t, 32> PadFiles{};    // by layer, 1..30 used; 0 = none
  std::array<int32_t, 32> TraceFiles{};  // by layer, 1..30 used; 0 = none
  uint32_t CheckLayerMask = 0;           // bit n for every selected layer n
  int32_t NextFreeTag = 0;               // decremented before each use
  int32_t CurrentPadFile = 0;
  int32_t CurrentTraceFile = 0;
  int32_t ErrorFile = 0;
  std::string CurrentLayerName;  // never cleared
  int32_t RunState = 0;          // kRunRunning, kRunCancelled, kRunCompleted
  int32_t CheckStatus = 0;       // the engine's result or the run's own code
  int32_t WholeBoard = 0;        // 1 for a board check, 0 for a windowed one
  int32_t FillWidth = 0;         // strokes filling a filled triangle: twice the smallest gap less 2; 0 none
  int32_t PourFillSpacing = 0;   // lines filling a pour area: the trace-to-trace gap less 1; 0 none
  PourCopperCheck PourCopper;    // while one net's pours are measured against other copper
  int32_t ShapeGap = 0;          // the opening a poured film cuts round the shapes being written
  int32_t WindowMargin = 0;      // how far beyond a window copper can meet in an error inside it
  bool PourOpened = false;       // the engine measures pour copper against copper the film opens
  ShapeReach* Reach = nullptr;   // while set, the writers write nothing and widen it
  bool PadStrokes = false;       // while set, the strokes written are a pad's copper
  std::string CutShortLayers;    // the layers of the pass with more than 100 errors, ", " between
  std::string Problem;           // the pass's result line when it says the check is incomplete
};
ClearanceRunState& ClearanceRun();

inline constexpr int32_t kRunRunning = 0;
inline constexpr int32_t kRunCancelled = 1;
inline constexpr int32_t kRunCompleted = 2;

// The opening of a shape that has none of its own: another shape's opening
// holds it.
inline constexpr int32_t kNoOpening = std::numeric_limits<int32_t>::max();

// CheckStatus of a record that could not be written.
inline constexpr int32_t kCheckAreaTooLarge = -6;

// The two writers: pump the window messages, widen the run's Reach when it
// has one (and write nothing), else append one record to the
// layer's pad or trace file, unless the layer has no file, a windowed check
// finds the pad's copper within WindowMargin (and its centre within its
// size) of none of the windows 1..n (a check of pour copper still keeps such
// a pad's opening), or a check of pour copper keeps
// it in memory instead (PourCopperCheck). The trace record holds
// the points as passed; a windowed check writes instead the stretches of
// the segment that come within WindowMargin of a window, each lying exactly
// on it, and nothing when none does; outside the pour pass also narrower
// copies of it inside windows whose grid points are too few to cut it there.
// A round-ended stroke of a pad (PadStrokes: an oblong pad drawn as a line)
// goes as pads, its two round ends and the flat-ended stretch between them,
// so that the engine measures it with the pad values.
void WritePadRecord(bool& stop, int32_t size, int32_t tag, int32_t x, int32_t y, int32_t layer);
void WriteTraceRecord(bool& stop, int32_t width, int32_t tag, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      int32_t layer);

// The trace records of a file, read from its start.
std::vector<CheckTraceRecord> ReadTraceRecords(int32_t file);
// The pour's records and the shapes of other copper appended to the
// layer's files as they are, every shape with its own tag.
void WritePourBatch(bool& stop, int32_t layer, const std::vector<CheckTraceRecord>& pour,
                    const std::vector<PourShape>& shapes);

void AddPad(bool& stop, int32_t tag, int32_t x, int32_t y, int32_t size, int32_t layer);
void AddSegment(bool& stop, int32_t tag, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width,
                int32_t layer);
// Chords of an arc about (cx, cy), angles in degrees counter-clockwise from
// the x axis: steps of start / nearest(start / 5) (1 degree from 0), each
// cut into equal pieces of a sagitta of at most 127 (at most 64 pieces),
// then a closing chord to the exact end; each chord widened by twice its
// sagitta (rounded up), so that it covers its piece of the arc and reaches
// at most 254 beyond it. A sweep beyond a full turn is the whole circle.
void AddArcSegments(bool& stop, int32_t tag, int32_t cx, int32_t cy, int32_t radius, int32_t width,
                    double start, double sweep, int32_t layer);
// One flat-ended segment along the long axis, between the midpoints of the
// short sides; (x, y) is a corner, w runs along rotation, h across.
void AddFilledRectangle(bool& stop, int32_t tag, int32_t x, int32_t y, int32_t w, int32_t h, double rotation,
                        int32_t layer);
// A filled triangle: its outline at width 1, and inside it, where it is
// wider than `fill`, round-ended strokes of that width side by side along
// its longest edge, kept within it; copper inside the triangle then lies
// within half the fill width of a stroke or of the outline.
void AddFilledTriangle(bool& stop, int32_t tag, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2,
                       int32_t y2, int32_t fill, int32_t layer);
// The inside of a pour area (a closed ring of points, the last repeating the
// first): width-1 lines across it `spacing` apart, each ending a unit short
// of the outline, so that copper of another net lying wholly inside comes
// within half the spacing (and a unit) of a line or of the outline, while
// nothing lies outside the outline. At most 4096 lines: a huge area takes
// them farther apart.
void AddPourFill(bool& stop, int32_t tag, const std::vector<PolygonVertexRecord>& ring, int32_t spacing,
                 int32_t layer);
// A filled rectangle or circle item in board coordinates; other kinds add nothing.
void AddFilledItem(bool& stop, int32_t tag, const ItemRecord& item, int32_t layer);
void AddRectangleOutline(bool& stop, int32_t tag, int32_t x, int32_t y, int32_t w, int32_t h, double rotation,
                         int32_t width, int32_t layer);
// The pen strokes of a text as the kernel strokes it (rotation in 1/1000
// degree, mirror non-zero for a mirrored text); nothing for blanks.
void AddTextStrokes(bool& stop, int32_t tag, int32_t x, int32_t y, int32_t width, int32_t size1,
                    int32_t size2, int32_t rotation, int32_t mirror, const std::string& text, int32_t layer);

// The attribute values of a copper pour outline item.
inline constexpr int32_t kPourOutline = 8 | 64;

// The width a stroke (a trace, a line, an outline, an arc, a text's pen
// stroke) is checked with: its own, or for a stroke of no width the widest
// line a film draws it with, the aperture table's narrowest (at most 2540
// in every table the post-processor makes from a design). A pour area's
// copper ends at its outline's middle, whatever the outline's width: its
// outline is measured at width 0.
inline constexpr int32_t kHairlineWidth = 2540;
inline int32_t CheckedStrokeWidth(int32_t width) { return width == 0 ? kHairlineWidth : width; }

// True when the running check covers `layer` (1..30).
bool OnCheckedLayer(int32_t layer);

// Every item of the array, read in board coordinates under the placement
// the caller has set, that lies on a layer of CheckLayerMask (after the flip
// of a mirrored component) and carries every bit of `mask` but not every bit
// of a non-zero `exclude`, converted by its kind, with its film gap
// (I_FilmGap) as the run's ShapeGap. Its tag is `tag` when
// fixedTag is set, else the item's link. The items of a surface pad (a pad
// stack without a hole) on the copper layers 3..29 before the flip are
// left out: such a pad reaches only the outer layer of its side, as the
// films plot and the views show it. Stops on a cancel or a failed write.
void DispatchItemShapes(bool& stop, int32_t items, int32_t mask, bool fixedTag, int32_t tag, bool mirror,
                        int32_t exclude = 0, bool surfacePad = false);

}  // namespace layed
