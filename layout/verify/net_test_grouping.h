// How a net's collected copper falls into pieces: traces into branches, pour
// outlines into area groups, nodes attached to both, and branches and groups
// joined where a trace connects to an area. A record's branch or group field
// holds its piece's number; after each step the records of one piece stand
// together, the pieces in the order of their first record.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "layout/automation/copper_areas.h"
#include "layout/data/pin_copper.h"
#include "layout/verify/net_test_collect.h"
#include "layout/verify/net_test_openings.h"

namespace layed {

class NetGrouping {
 public:
  // Takes the collected copper, every record its own piece.
  explicit NetGrouping(NetCopper copper);

  NetCopper& copper() { return copper_; }
  const std::vector<NetTestNodeRecord>& branchNodes() const { return branchNodes_; }

  // Traces whose copper meets, directly or through the copper of a via of
  // the net (its pad or barrel on a layer of its span).
  int32_t GroupTraceBranches();
  // Outlines on one layer whose edges cross or touch, or one of which lies
  // inside the other; where the film parts such outlines into islands,
  // their pieces join only as one island, and the islands only through the
  // net's copper.
  int32_t GroupPourAreas();
  // Placed nodes join the traces whose copper touches their pads, and those
  // of the vias whose copper does; one still waiting also gives a
  // branch-node record per such trace. Pins whose pads meet count as one
  // pad: a waiting pin touching no trace itself joins the branch of
  // another's, with one record.
  int32_t AttachNodesToBranches(int32_t net);
  // Nodes still waiting that lie in an area: their entries go to the area's
  // node text; a drilled pad inside areas of several layers joins them. A
  // pin the film cuts out of the pours of a layer (CutOutOfPours) lies in
  // no area of that layer. A waiting pin in no area of its own joins the areas in which a pin whose
  // pad meets its own lies.
  int32_t AttachNodesToPourAreas(int32_t net);
  // A net without traces or pour areas whose placed pins' pads all meet as
  // one piece is joined: they no longer wait.
  void JoinPinsByTheirPads(int32_t net);
  // Traces and areas that connect join their branches and groups, as often
  // as one join leads to another; sets the contact and airgap fields. A via
  // or drilled pin at a trace's end joins no area of a layer on which the
  // film cuts it out of the pours (CutOutOfPours). A pin lying in an area
  // joins it to the traces whose copper touches its pad, whether they end
  // at it or pass over it: the film joins the pad to its pour, solid or
  // through its relief.
  void JoinBranchesAndPourAreas(int32_t net, int32_t& branches, int32_t& areas);

  // The branch-node records with their branch numbers as they stand now.
  std::vector<NetTestNodeRecord> CurrentBranchNodes();

 private:
  int32_t Find(int32_t label);
  bool Union(int32_t a, int32_t b);
  // Numbers every record by its piece and puts the pieces together.
  std::pair<int32_t, int32_t> Regroup();  // branches, areas

  // A placed pin of the net with its pad's copper; pins whose pads meet,
  // directly or through others, share a pad group.
  struct PlacedPin {
    int32_t node = 0;
    NodeRecord record;
    PinCopper pad;
    double box[4] = {};
    int32_t padGroup = 0;
  };
  // The net's placed pins, read once.
  const std::vector<PlacedPin>& PlacedPins(int32_t net);
  // Each trace's copper box: x1, y1, x2, y2.
  std::vector<std::array<double, 4>> TraceBoxes() const;
  // The labels of the traces whose copper touches the copper.
  std::vector<int32_t> TracesMeeting(const PinCopper& copper, const double box[4],
                                     const std::vector<std::array<double, 4>>& boxes) const;
  // The labels of the traces whose copper touches the pin's pad, directly
  // or through a via of the net.
  std::vector<int32_t> TracesAtPin(const PlacedPin& pin,
                                   const std::vector<std::array<double, 4>>& boxes) const;
  // Each placed pin's drill and the positions of the areas its point lies
  // in on the layer of its pad (a drilled pad's on every layer), but for
  // the layers on whose pours the film cuts it out (CutOutOfPours).
  struct PinInAreas {
    int32_t drill = 0;
    std::vector<size_t> areas;
  };
  std::vector<PinInAreas> AreasHoldingPins(int32_t net);
  // The pours of the layer as the test of `net` sees them, read once.
  const LayerPours& Pours(int32_t net, int32_t layer);
  // Whether the film cuts the via or pin under a vertex (its flags and ref)
  // out of the pours of the layer (FilmCutsOutOwnVia, FilmCutsOutOwnPin).
  // Asked once per pad and layer.
  bool CutOutOfPours(int32_t net, int32_t flags, int32_t ref, int32_t layer);

  NetCopper copper_;
  std::vector<NetTestNodeRecord> branchNodes_;   // branch: the trace's label when attached
  std::vector<int32_t> parent_;                  // labels: traces 1..n, areas n+1..n+m
  std::vector<int32_t> traceLabel_, areaLabel_;  // alongside copper_.traces and copper_.areas
  std::vector<PlacedPin> pins_;
  bool pinsRead_ = false;
  // The vias of the net's traces with their copper and the labels of the
  // traces it touches.
  struct ViaPiece {
    PinCopper copper;
    double box[4] = {};
    std::vector<int32_t> traces;
  };
  std::vector<ViaPiece> vias_;
  std::map<int32_t, LayerPours> pours_;                           // by layer
  std::map<std::tuple<int32_t, int32_t, int32_t>, bool> cutOut_;  // kind, ref, layer
};

}  // namespace layed
