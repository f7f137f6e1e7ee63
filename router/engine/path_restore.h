// Paths put back as they were before a refused trial: in the bucket grid and
// on screen, from the values kept of them.
#pragma once

#include <cstdint>
#include <vector>

#include "router/engine/path_journal.h"
#include "router/engine/vertex_store.h"

namespace lrt {

struct Engine;

// The pin's routed path as it was before; false when the vertex store
// cannot hold it.
bool PutRoutedPathBack(Engine& e, int32_t pin, const std::vector<Vertex>& routed);
// The paths the trial pushed aside, kept by the open journal, as they were
// before; closes the journal. False when the vertex store cannot hold them.
bool PutPushedPathsBack(Engine& e);

// The routed and fanout paths of the net's pins other than `pin`, kept
// before a trial of the pin's connection: the journal keeps only other
// nets' paths, but the trial's pushes and via moves reach the net's own.
using NetPaths = std::vector<PathJournal::Kept>;
NetPaths KeepNetPaths(const Engine& e, int32_t pin);
// Those of the kept paths that the trial changed, as they were; false when
// the vertex store cannot hold them.
bool PutNetPathsBack(Engine& e, const NetPaths& kept);

}  // namespace lrt
