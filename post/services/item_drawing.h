// Single items of a symbol (owner id) or of the layout texts (owner 0)
// drawn, erased and deleted, with mark 1 always saying whether the view
// shows the item; each sets the view-changed flag.
#pragma once

#include <cstdint>

namespace layps {

// The mark an item gets when the erasing routines find it; RedrawMaskedItems
// takes it away again.
inline constexpr int32_t kErasingMark = 256;

void DrawOwnerItem(int32_t owner, int32_t index, int32_t drawMode);
void EraseItem(bool deleteItem, int32_t owner, int32_t index);
// Every item of the symbol carrying `mask` loses it and is drawn.
void RedrawMaskedItems(int32_t symbolId, int32_t mask);
void EraseMaskedItems(int32_t symbolId, bool deleteItems, int32_t mask);
// Erased, never deleted.
void EraseLinkedItems(int32_t symbolId, int32_t mask, int32_t link);
// The net's items of mask 5 whose size word is `key` (the teardrops of one
// pad or via) erased and deleted.
void DeleteNetAreaItems(int32_t symbolId, int32_t netId, int32_t key);

}  // namespace layps
