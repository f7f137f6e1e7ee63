// I_ item creation: new unattached items, filed into an array by OA_Add.
#include "platform/kernel.h"
#include "platform/kernel/store/kernel_state.h"

using namespace krn;

namespace {

// Builds items that belong to no array yet and parks them in the open design's looseItems under
// their handle, which the caller gets back. Each maker checks for an open design first, because
// Keep uses Open() unchecked, and 0 means nothing was made. The handle is read before the move,
// since the pointer is empty afterwards.
int32_t Keep(std::unique_ptr<Item> item) {
  const int32_t handle = item->Handle();
  Open()->looseItems.emplace(handle, std::move(item));
  return handle;
}

}  // namespace

extern "C" {

int32_t I_MakeItem(const ItemRecord& r) {
  return Guard(0, [&] {
    // Kinds outside the range are refused. The record's text is not taken over; I_MakeText is the
    // maker that sets one.
    if (Open() == nullptr || r.kind < KRN_ITEM_LINE || r.kind > KRN_ITEM_ARC) return 0;
    auto item = std::make_unique<Item>();
    item->itemKind = r.kind;
    item->status = r.status;
    item->link = r.link;
    item->x = r.x;
    item->y = r.y;
    item->layer = r.layerByte;
    item->style = r.style;
    item->width = r.width;
    item->gap = r.gap;
    item->rotation = G_AngleAdj(r.rotation);
    item->shape1 = r.shape1;
    item->shape2 = r.shape2;
    item->shape3 = r.shape3;
    item->shape4 = r.shape4;
    return Keep(std::move(item));
  });
}

int32_t I_MakeText(int32_t x, int32_t y, int32_t rotation, int32_t a, int32_t b, const char* text,
                   int32_t status, int32_t layerByte, int32_t width) {
  return Guard(0, [&] {
    Design* d = Open();
    if (d == nullptr || CreationRefused()) return 0;
    auto item = std::make_unique<Item>();
    item->itemKind = KRN_ITEM_TEXT;
    item->status = status;
    item->x = x;
    item->y = y;
    item->rotation = G_AngleAdj(rotation);
    item->shape1 = a;
    item->shape2 = b;
    // Only the low 8 bits survive the cast: 257 is stored as layer 1.
    item->layer = static_cast<uint8_t>(layerByte);
    item->width = width;
    // The item keeps the result of Intern for the cut text, not the caller's pointer.
    item->text = d->Intern(CutText(text));
    return Keep(std::move(item));
  });
}

int32_t I_MakeCircle(int32_t x, int32_t y, int32_t radius, int32_t width, int32_t layerByte, int32_t style,
                     int32_t status) {
  return Guard(0, [&] {
    if (Open() == nullptr) return 0;
    auto item = std::make_unique<Item>();
    item->itemKind = KRN_ITEM_CIRCLE;
    item->status = status;
    item->x = x;
    item->y = y;
    // shape1 holds the radius; the remaining shape fields, gap and rotation keep the defaults of a
    // new Item.
    item->shape1 = radius;
    item->width = width;
    item->layer = static_cast<uint8_t>(layerByte);
    item->style = static_cast<uint8_t>(style);
    return Keep(std::move(item));
  });
}

}  // extern "C"
