// Symbols and pad stacks as containers: creation, their item arrays and
// pad-stack maps, and the pad stacks' own words.
#include <algorithm>

#include "platform/kernel.h"
#include "platform/kernel/index/spatial_index.h"
#include "platform/kernel/store/kernel_state.h"

using namespace krn;

namespace {

Symbol* SymbolOf(int32_t id) {
  Design* d = Open();
  return d ? As<Symbol>(d->symbols.Find(id)) : nullptr;
}

// A pad stack of the open design by handle, filed or not.
PadStack* PadStackOf(int32_t handle) { return Open() ? HandleAs<PadStack>(handle) : nullptr; }

}  // namespace

extern "C" {

int32_t S_Symbol(int32_t id) {
  Symbol* s = SymbolOf(id);
  return s ? s->Handle() : 0;
}

int32_t S_CreateSymbol(int32_t id, const char* name) {
  return Guard(0, [&] {
    Design* d = Open();
    if (d == nullptr) return 0;
    id = d->symbols.IdForNew(id);
    if (id == 0) return 0;
    auto s = std::make_unique<Symbol>();
    s->id = id;
    s->status = KRN_SYMBOL_PACKAGE;
    s->name = d->InternName(name);
    d->symbols.Insert(std::move(s));
    return id;
  });
}

int32_t S_SymbolEntryArray(int32_t id) {
  Symbol* s = SymbolOf(id);
  return s ? s->entryArray.Handle() : 0;
}

int32_t S_SymbolItemArray(int32_t id) {
  Symbol* s = SymbolOf(id);
  return s ? s->items.Handle() : 0;
}

int32_t S_SymbolItem(int32_t id, int32_t index) {
  Symbol* s = SymbolOf(id);
  return s ? s->items.Element(index) : 0;
}

int32_t S_SymbolPadStackMap(int32_t package) {
  Symbol* s = SymbolOf(package);
  return s ? s->padStacks.Handle() : 0;
}

int32_t S_MakePadStack() {
  return Guard(0, [&] {
    Design* d = Open();
    if (d == nullptr) return 0;
    auto ps = std::make_unique<PadStack>();
    const int32_t handle = ps->Handle();
    d->loosePadStacks.emplace(handle, std::move(ps));
    return handle;
  });
}

int32_t S_ReadPadStack(int32_t handle, PadStackRecord& r) {
  PadStack* ps = PadStackOf(handle);
  if (ps == nullptr) return 0;
  r.status = ps->status;
  r.holeDiameter = ps->hole;
  r.holeCategory = ps->category;
  return 1;
}

int32_t S_ChangePadStackHole(int32_t handle, int32_t diameter, int32_t category) {
  PadStack* ps = PadStackOf(handle);
  if (ps == nullptr) return 0;
  PadStackChanged(*ps);
  ps->hole = std::max(diameter, 0);  // 0 or less is a surface pad; the design file keeps no negative hole
  ps->category = category;
  return 1;
}

int32_t S_PadStackItemArray(int32_t handle) {
  PadStack* ps = PadStackOf(handle);
  return ps ? ps->items.Handle() : 0;
}

}  // extern "C"
