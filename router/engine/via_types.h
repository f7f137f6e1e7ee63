// The via-type table: the diameters of the kernel's via pad stacks 1..7 on
// every copper layer, read when the bucket grid is allocated.
#pragma once

#include <cstdint>

#include "router/engine/error_state.h"
#include "router/engine/global_memory.h"
#include "router/engine/tables.h"

namespace lrt {

// Allocates the table and fills it from the design's pad-stack map; false
// with location 10 and reason 1 or 2 when the table cannot be had.
bool BuildViaTypeTable(Table<ViaTypeEntry>& table, ErrorState& error);

// True when t names a via of the design: one of 1..7 and, once the table is
// read, a pad stack with pad items. Any other would lay vias of no pad stack,
// or bare holes; nor may a path end or change layer on a via of the board
// that is not of such a type.
bool IsDesignViaType(const Table<ViaTypeEntry>& table, int32_t t);

// The layers the net is routed on: its own, less those on which its via type
// has no pad, where a trace would end on the via's bare hole and the drill
// would cut it off. All of its own while the table is unread or the type
// lays no via.
int32_t NetRoutingLayers(const Table<ViaTypeEntry>& table, const NetEntry& net);

}  // namespace lrt
