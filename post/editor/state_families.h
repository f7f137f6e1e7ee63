// Each family of edit states adds its entries to the table (one file per
// family, with its entries, bands and clicks).
#pragma once

#include <array>

#include "post/editor/edit_states.h"

namespace layps {

using EditStateTable = std::array<EditStateEntry, 100>;

void AddQueryStates(EditStateTable& t);      // 10, 11, 80, 89
void AddItemStates(EditStateTable& t);       // 21, 22, 23, 25, 26
void AddBlockStates(EditStateTable& t);      // 24, 27, 28, 29, 30, 99
void AddDimensionStates(EditStateTable& t);  // 40, 41, 42, 43
void AddTextStates(EditStateTable& t);       // 44, 45, 54, 64, 65
void AddCopperStates(EditStateTable& t);     // 70, 71, 91, 92, 93, 94
void AddBitmapStates(EditStateTable& t);     // 87, 88

}  // namespace layps
