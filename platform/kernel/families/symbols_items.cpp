// Symbols' records, copies and entries; items read (as stored or as placed)
// and changed through their handles.
#include "platform/kernel.h"
#include "platform/kernel/families/placement.h"
#include "platform/kernel/index/spatial_index.h"
#include "platform/kernel/store/kernel_state.h"
#include "platform/kernel/store/lookup.h"

using namespace krn;

namespace {

Symbol* SymbolOf(int32_t id) { return Member<Symbol>(&Design::symbols, id); }

// Entry numbers are 1-based, so k 1 is entries[0], and with three entries k 0 or 4 gives nullptr,
// as does an unknown symbol. The pointer goes straight into the vector, so it must not be kept
// across S_InsertEntry, which can move the entries.
Entry* EntryOf(int32_t symbol, int32_t k) {
  Symbol* s = SymbolOf(symbol);
  if (s == nullptr || k < 1 || k > static_cast<int32_t>(s->entries.size())) return nullptr;
  return &s->entries[static_cast<size_t>(k - 1)];
}

// Open() is tested first, so no handle is resolved while no design is open; the I_ functions below
// turn the nullptr into a return of 0.
Item* ItemOf(int32_t handle) { return Open() ? HandleAs<Item>(handle) : nullptr; }

// Copies field by field and leaves owner out, because the new item goes into a different array
// from the one it was read from. A field added to Item has to be added here as well, or symbol
// copies lose it.
std::unique_ptr<Item> CopyItem(const Item& from) {
  auto to = std::make_unique<Item>();
  to->itemKind = from.itemKind;
  to->status = from.status;
  to->link = from.link;
  to->x = from.x;
  to->y = from.y;
  to->layer = from.layer;
  to->style = from.style;
  to->width = from.width;
  to->gap = from.gap;
  to->rotation = from.rotation;
  to->shape1 = from.shape1;
  to->shape2 = from.shape2;
  to->shape3 = from.shape3;
  to->shape4 = from.shape4;
  to->text = from.text;  // pooled: lives as long as the design
  return to;
}

// Appends clones to whatever the target already holds, so the two arrays share no Item and a later
// change to one symbol's drawing leaves the other's alone.
void CopyItems(const ItemArray& from, ItemArray& to) {
  for (const auto& item : from.items) to.Add(CopyItem(*item));
}

}  // namespace

namespace krn {

// The single place where an entry is turned into its record: S_ReadEntry uses it for stored
// coordinates, and ReadPlacedEntry overwrites x and y afterwards.
void ReadEntryRecord(const Entry& e, SymbolEntryRecord& r) {
  r.status = 0;
  r.flags = e.flags;
  r.x = e.x;
  r.y = e.y;
  r.rotation = e.rotation;
  r.pinName = e.pinName;
  r.padStackIndex = e.padStackIndex;
  r.textOffsetY = e.textOffsetY;
  r.textRotation = e.textRotation;
  r.type = e.type;
  r.reserved9 = 0;
}

// Takes the position ready-made from the caller and replaces just x and y; rotation and
// textRotation stay as stored in the symbol. A null entry returns 0 and leaves r untouched.
int32_t ReadPlacedEntry(const Entry* e, const Point2& at, SymbolEntryRecord& r) {
  if (e == nullptr) return 0;
  ReadEntryRecord(*e, r);
  r.x = at.x;
  r.y = at.y;
  return 1;
}

}  // namespace krn

extern "C" {

int32_t S_ReadSymbol(int32_t id, SymbolRecord& r) {
  Symbol* s = SymbolOf(id);
  if (s == nullptr) return 0;
  r.status = s->status;
  r.entryCount = static_cast<int32_t>(s->entries.size());
  r.reserved2 = r.reserved3 = r.reserved4 = 0;
  r.roundSize = s->roundSize;
  return 1;
}

// Returns the id the copy really got, which IdForNew settles from the requested target, or 0 when
// it refuses. The copy is deep: items and pad stacks are cloned, while entries are copied by
// value.
int32_t S_CopySymbol(int32_t source, int32_t target) {
  return Guard(0, [&] {
    Design* d = Open();
    Symbol* from = SymbolOf(source);
    if (d == nullptr || from == nullptr) return 0;
    target = d->symbols.IdForNew(target);
    if (target == 0) return 0;
    // The copy is completed before it goes into the design, so an exception halfway through cannot
    // leave a partly filled symbol there.
    auto to = std::make_unique<Symbol>();
    to->id = target;
    to->status = from->status;
    to->name = from->name;
    to->roundSize = from->roundSize;
    to->entries = from->entries;
    CopyItems(from->items, to->items);
    from->padStacks.ForEach([&](Object& o) {
      const auto& ps = static_cast<const PadStack&>(o);
      auto copy = std::make_unique<PadStack>();
      // Pad stacks keep their ids in the copy; they live in the symbol's own collection, so equal
      // ids in two symbols do not collide.
      copy->id = ps.id;
      copy->status = ps.status;
      copy->hole = ps.hole;
      copy->category = ps.category;
      CopyItems(ps.items, copy->items);
      to->padStacks.Insert(std::move(copy));
    });
    SymbolChanged(static_cast<const Symbol&>(*d->symbols.Insert(std::move(to))));
    return target;
  });
}

int32_t S_ReadEntry(int32_t id, int32_t k, SymbolEntryRecord& r) {
  const Entry* e = EntryOf(id, k);
  if (e == nullptr) return 0;
  ReadEntryRecord(*e, r);
  return 1;
}

// The new entry goes behind entry number after, with 0 meaning in front of all. With after 2 it
// lands in slot 2 and the call returns 3; the entries that followed move up by one, so numbers a
// caller remembers for them are out of date.
int32_t S_InsertEntry(int32_t id, int32_t after, int32_t x, int32_t y) {
  return Guard(0, [&] {
    Symbol* s = SymbolOf(id);
    if (s == nullptr || after < 0 || after > static_cast<int32_t>(s->entries.size())) return 0;
    SymbolChanged(*s);
    Entry e;
    e.x = x;
    e.y = y;
    s->entries.insert(s->entries.begin() + after, e);
    return after + 1;
  });
}

// The parameter names do not match the fields: comp is stored as the pad stack index, pin as the
// text's y offset and net as the text's rotation.
int32_t S_ChangeEntryPA(int32_t id, int32_t k, int32_t comp, int32_t pin, int32_t net) {
  Entry* e = EntryOf(id, k);
  if (e == nullptr) return 0;
  if (Symbol* s = SymbolOf(id)) SymbolChanged(*s);
  e->padStackIndex = comp;
  e->textOffsetY = pin;
  e->textRotation = net;
  return 1;
}

int32_t S_ChangeEntryAttr(int32_t id, int32_t k, const char* name, int32_t type) {
  return Guard(0, [&] {
    Entry* e = EntryOf(id, k);
    if (e == nullptr) return 0;
    // The name is interned in the open design's pool, so the entry does not depend on the caller's
    // buffer. Open() cannot be null here, since EntryOf has just found an entry in that design.
    e->pinName = Open()->InternName(name);
    e->type = type;
    return 1;
  });
}

int32_t S_ChangeEntrySimName(int32_t id, int32_t k, const char* name) {
  return Guard(0, [&] {
    Entry* e = EntryOf(id, k);
    if (e == nullptr) return 0;
    e->simName = Open()->InternName(name);
    return 1;
  });
}

int32_t S_MaskEntry(int32_t id, int32_t k, int32_t value, int32_t mask) {
  Entry* e = EntryOf(id, k);
  if (e == nullptr) return 0;
  e->flags = ApplyMask(e->flags, value, mask);
  return 1;
}

// Success is reported as the item's kind rather than as 1, so a caller learns which kind of item
// filled the record.
int32_t I_ReadItem(int32_t item, ItemRecord& r) {
  const Item* it = ItemOf(item);
  if (it == nullptr) return 0;
  it->Read(r);
  return it->itemKind;
}

// Works like I_ReadItem but sends the item through the placement held in the kernel state, so the
// result depends on the placement set before the call. The stored item is not changed.
int32_t I_ReadItemAbs(int32_t item, ItemRecord& r) {
  const Item* it = ItemOf(item);
  if (it == nullptr) return 0;
  PlaceItem(*it, State().placement, r);
  return it->itemKind;
}

int32_t I_ChangeItemLink(int32_t item, int32_t link) {
  Item* it = ItemOf(item);
  if (it == nullptr) return 0;
  it->link = link;
  return 1;
}

int32_t I_ChangeItemGap(int32_t item, int32_t gap) {
  Item* it = ItemOf(item);
  // The owner is notified before the fields are written, and a bad handle must be kept away from
  // it->owner; the other geometry setters follow the same pattern.
  if (it != nullptr) ItemsChanged(it->owner);
  if (it == nullptr) return 0;
  it->gap = gap;
  return 1;
}

int32_t I_ChangeItemXY(int32_t item, const ItemRecord& r) {
  Item* it = ItemOf(item);
  if (it != nullptr) ItemsChanged(it->owner);
  if (it == nullptr) return 0;
  it->x = r.x;
  it->y = r.y;
  it->rotation = G_AngleAdj(r.rotation);
  // A text item's shape1 and shape2 hold the two values set by I_ChangeTextSize, so moving a text
  // must not overwrite them with the record's shape words.
  if (it->itemKind != KRN_ITEM_TEXT) {
    it->shape1 = r.shape1;
    it->shape2 = r.shape2;
    it->shape3 = r.shape3;
    it->shape4 = r.shape4;
  }
  return 1;
}

int32_t I_ChangeItemAttr(int32_t item, int32_t status, int32_t layerByte, int32_t style, int32_t width) {
  Item* it = ItemOf(item);
  if (it != nullptr) ItemsChanged(it->owner);
  if (it == nullptr) return 0;
  it->status = status;
  // Layer and style are kept as single bytes, so higher bits are dropped: 257 is stored as 1.
  it->layer = static_cast<uint8_t>(layerByte);
  it->style = static_cast<uint8_t>(style);
  it->width = width;
  return 1;
}

int32_t I_ChangeTextSize(int32_t item, int32_t a, int32_t b) {
  Item* it = ItemOf(item);
  if (it != nullptr) ItemsChanged(it->owner);
  if (it == nullptr || it->itemKind != KRN_ITEM_TEXT) return 0;
  it->shape1 = a;
  it->shape2 = b;
  return 1;
}

}  // extern "C"
