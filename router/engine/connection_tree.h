// The connection tree of one net over its existing copper: which pin is
// joined to which. Copper that joins two pins becomes the routed path of one
// of them; pins the copper does not join are tied in by distance.
#pragma once

#include <cstdint>

namespace lrt {

struct Engine;
struct PreloadNet;

// Runs the tree steps for the net of the tables and gives back the pieces'
// vertices; false (304/500) when a routed path cannot be entered into the
// grid.
bool BuildConnectionTree(Engine& e, PreloadNet& t);

// The last tree step: drops the partners of the net's nodes that join copper
// groups already joined (a node and a partner of one group, a second
// connection between two groups, a loop through a pin of no group).
void CleanHardLinkPartners(Engine& e, int32_t net);

}  // namespace lrt
