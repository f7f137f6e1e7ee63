// Preloading existing copper: the design's traces of every loaded net become
// pieces joined at junctions, from which the connection tree gives each pin
// its partner and copper that joins two pins becomes a routed path.
#pragma once

namespace lrt {

struct Engine;

// False with the error state set at the first failure; the design is never
// changed. At the end, the layers of the board's one-layer copper join the
// probed layers (copper_layers.h).
bool PreloadingTraces(Engine& e);

}  // namespace lrt
