// Schematic wires following the removal of pins, nets and broken wires: the
// vertices at removed pins go, wires left too short go, and the junctions and
// node marks only those wires used are released.
#pragma once

#include <cstdint>

namespace layed {

// Deletes a wire with its node and junction vertices and releases what no
// other wire uses; false when the wire cannot be read or the kernel refuses
// to delete it.
bool DeleteBranch(int32_t branchId);
// Deletes the wire vertices carrying the mask (with a component, after
// marking those at its pins, entry 0 all pins) and the wires left too short.
void DeleteMarkedBranchRecords(int32_t schComponentId, int32_t entry, int32_t mask);
// Resets the status of junctions on a bus's wires that no other wire uses.
void UpdateBusJunctions(int32_t busId);

}  // namespace layed
