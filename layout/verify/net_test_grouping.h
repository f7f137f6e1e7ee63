// How a net's collected copper falls into pieces: traces into branches, pour
// outlines into area groups, nodes attached to both, and branches and groups
// joined where a trace connects to an area. A record's branch or group field
// holds its piece's number; after each step the records of one piece stand
// together, the pieces in the order of their first record.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "layout/verify/net_test_collect.h"

namespace layed {

class NetGrouping {
 public:
  // Takes the collected copper, every record its own piece.
  explicit NetGrouping(NetCopper copper);

  NetCopper& copper() { return copper_; }
  const std::vector<NetTestNodeRecord>& branchNodes() const { return branchNodes_; }

  int32_t GroupTraceBranches();
  // Outlines on one layer whose edges cross or touch.
  int32_t GroupPourAreas();
  // Placed nodes join the traces whose copper touches their pads; one still
  // waiting also gives a branch-node record per such trace.
  int32_t AttachNodesToBranches(int32_t net);
  // Nodes still waiting that lie in an area: their entries go to the area's
  // node text; a drilled pad inside areas of several layers joins them.
  int32_t AttachNodesToPourAreas(int32_t net);
  // Traces and areas that connect join their branches and groups, as often
  // as one join leads to another; sets the contact and airgap fields.
  void JoinBranchesAndPourAreas(int32_t& branches, int32_t& areas);

  // The branch-node records with their branch numbers as they stand now.
  std::vector<NetTestNodeRecord> CurrentBranchNodes();

 private:
  int32_t Find(int32_t label);
  bool Union(int32_t a, int32_t b);
  // Numbers every record by its piece and puts the pieces together.
  std::pair<int32_t, int32_t> Regroup();  // branches, areas

  NetCopper copper_;
  std::vector<NetTestNodeRecord> branchNodes_;   // branch: the trace's label when attached
  std::vector<int32_t> parent_;                  // labels: traces 1..n, areas n+1..n+m
  std::vector<int32_t> traceLabel_, areaLabel_;  // alongside copper_.traces and copper_.areas
};

}  // namespace layed
