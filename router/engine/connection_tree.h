// The connection tree of one net over its existing copper: which pin is
// joined to which. Copper that joins two pins becomes the routed path of one
// of them; pins the copper does not join are tied in by distance.
#pragma once

namespace lrt {

struct Engine;
struct PreloadNet;

// Runs the tree steps for the net of the tables and gives back the pieces'
// vertices; false (304/500) when a routed path cannot be entered into the
// grid.
bool BuildConnectionTree(Engine& e, PreloadNet& t);

}  // namespace lrt
