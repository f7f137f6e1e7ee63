// Loading the nets: each net's pins attached to the engine's nodes and
// chained, nets of fewer than two pins dropped, the settings the user gave
// restored from kept rows, the rows sorted by name, the copper areas
// collected.
#pragma once

namespace lrt {

struct Engine;

bool LoadNets(Engine& e);
// Every net's copper areas from the outline lines of the copper range; false
// when memory runs out.
bool CollectCopperAreas(Engine& e);
// Once the via-type table is read: a via type a net took from its kept row
// that names no via of the design (the design changed between two loads) is
// dropped, so that the net lays no via of no pad stack; the class via set
// next gives it one.
void DropViasNotOfTheDesign(Engine& e);

}  // namespace lrt
