// The paths of other nets that a trial pushes aside, kept as they were
// before its first push: a trial refused after its pushes were committed
// (the optimisation's dearer path, a re-route that fails, each put back as
// the old one) puts them back too (PutPushedPathsBack, path_restore.h), so
// that the old path never returns into room the pushes took.
#pragma once

#include <cstdint>
#include <vector>

#include "router/engine/tables.h"
#include "router/engine/vertex_store.h"

namespace lrt {

class PathJournal {
 public:
  struct Kept {
    int32_t pin;
    std::vector<Vertex> routed, fanout;
  };

  // Starts keeping for a trial of a connection of the net, whose own paths
  // (the trial's, some held for a while by another pin of the net) the
  // trial restores itself; what was kept before is forgotten.
  void Open(int32_t trialNet);
  // Stops keeping and forgets.
  void Close();
  // Keeps the pin's routed and fanout paths without their provisional
  // changes, the first time the open trial touches the pin; nothing when
  // the journal is not open.
  void Keep(const VertexStore& s, const Table<NodeEntry>& nodes, int32_t pin);
  // The pins kept so far.
  std::vector<int32_t> Pins() const;
  // What was kept, the latest first; closes.
  std::vector<Kept> Take();

 private:
  bool open_ = false;
  int32_t trialNet_ = 0;
  std::vector<Kept> kept_;
};

}  // namespace lrt
