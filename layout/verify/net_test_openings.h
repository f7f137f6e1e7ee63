// The openings the film of a layer cuts into a net's pours: round other
// nets' copper (their traces and arcs with their gap, their pins' pads with
// the film's airgaps and their holes, and every via no trace of the net
// reaches, by the rules of copper_areas), round the pins of no net, along
// the relieve items, and round the net's own copper where the film opens it
// too (the heat-relief patterns of its pins, the pins and vias it cuts out
// of the net's pours, its traces with a gap). The
// board's copper is read once and kept by layer and owner, so a test of
// many nets reads it once.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "layout/data/pin_copper.h"
#include "layout/verify/net_test_collect.h"

namespace layed {

class PourOpenings {
 public:
  // The openings on `layer` round the copper of every net but `net` (its
  // traces as collected are `copper`): other nets' traces net by net, their
  // pins net by net, the pins of no net, the vias, the relieve items; last
  // the heat-relief patterns of the net's pins, its own pins and vias that
  // the film cuts out of its pours, and its own traces that the film opens
  // with a gap.
  std::vector<PinCopper::Shape> Foreign(int32_t net, int32_t layer, const NetCopper& copper);

 private:
  // Shapes in board order, each owner's (a net, a via, or 0 for the pins
  // of no net) ending at its end.
  struct Runs {
    std::vector<PinCopper::Shape> shapes;
    std::vector<std::pair<int32_t, size_t>> ends;
  };
  struct Layer {
    Runs traces, pins, vias;
    std::vector<PinCopper::Shape> relieve;  // the relieve items
  };
  // Every net's traces; the tested net's are taken as its test read them,
  // whose node marks they carry.
  void ReadTraces(int32_t net, const NetCopper& copper);
  const Layer& OnLayer(int32_t layer);

  bool tracesRead_ = false;
  std::vector<int32_t> nets_;  // in the net map's order
  std::map<int32_t, std::vector<TraceSegmentRecord>> segments_;
  std::map<int32_t, Layer> layers_;
};

// The pours of a layer as the test of one net sees them.
struct LayerPours {
  CopperAreaTables all;      // every net's
  CopperAreaTables foreign;  // every other net's
  // More nets pour on the layer than its artwork's film joins to their own
  // pours (kMostJoinedPourNets): which ones it joins is the artwork's to
  // say, so each is taken as one whose pins and vias the film cuts out.
  bool crowded = false;
};
LayerPours ReadLayerPours(int32_t net, int32_t layer);

// Whether the layer's film cuts a pin of the net (its node and record) out
// of the net's own pours there too: where the pin's opening reaches another
// net's pour, so as not to join the two nets, where a trace of the net ends
// at it on that layer (IsTraceEndOnLayer), where its point lies in no pour
// of the net there (its opening may still reach one), and on a crowded
// layer; a pin under a relieve item (IsUnderRelieveItem) only where it
// reaches another net's pour or on a crowded layer. Asked with the layer's film airgaps in place
// (FilmPartAirgapScope).
bool FilmCutsOutOwnPin(int32_t net, int32_t node, const NodeRecord& r, int32_t layer,
                       const LayerPours& pours);
// Whether the layer's film cuts a via of the net out of the net's own pours
// there too: where the via's opening reaches another net's pour, and on a
// crowded layer.
bool FilmCutsOutOwnVia(const ViaRecord& via, int32_t layer, const LayerPours& pours);

// The centre line of a segment, an arc as its chords, and how far the
// chords stray from the curve.
std::vector<CopperPoint> SegmentCentreLine(const TraceSegmentRecord& s, double& strays);

// While one lives, the net tests take their pour openings from one reading
// of the board's copper, made when the first of them needs it: for a run of
// tests over a board that does not change meanwhile.
class NetTestRun {
 public:
  NetTestRun();
  ~NetTestRun();
  NetTestRun(const NetTestRun&) = delete;
  NetTestRun& operator=(const NetTestRun&) = delete;

  // The openings of the innermost run going on; nullptr outside one.
  static PourOpenings* Openings();

 private:
  PourOpenings openings_;
  NetTestRun* outer_;
};

}  // namespace layed
