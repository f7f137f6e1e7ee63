// L_ layout components: creation, records, gate slots, placement changes,
// entries as placed, texts and searches.
#include "platform/kernel.h"
#include "platform/kernel/families/placement.h"
#include "platform/kernel/index/spatial_index.h"
#include "platform/kernel/store/kernel_state.h"
#include "platform/kernel/store/lookup.h"

using namespace krn;

namespace {

// Finds layout components by id in the open design, reads and changes them, and works out where
// their pins lie. Part, package and gates are held as ids and the package is looked up again at
// each use, so a component whose package is gone has no placed entries. A pin position is the
// package entry carried through ComponentPlacement. Creation and changes of rotation, side or
// package are reported through GeometryMoved; gate, part and mask changes are not. Entry numbers
// and gate slots count from 1.
LayoutComponent* CompOf(int32_t id) { return Member<LayoutComponent>(&Design::layoutComponents, id); }

// A symbol without the package flag fails just like an unknown id.
bool IsPackage(const Design& d, int32_t id) {
  const Object* s = d.symbols.Find(id);
  return s != nullptr && (s->status & KRN_SYMBOL_PACKAGE) != 0;
}

}  // namespace

namespace krn {

Symbol* PackageOf(const Design& d, const LayoutComponent& c) { return As<Symbol>(d.symbols.Find(c.package)); }

// padStackIndex is a key in this symbol's own pad stack map, so it means nothing for another
// symbol.
const PadStack* EntryPad(const Symbol& s, const Entry& e) {
  return As<PadStack>(s.padStacks.Find(e.padStackIndex));
}

// t is written as soon as the entry is found, so it can change even when the result is null
// because the entry has no pad stack.
const PadStack* NodePad(const Design& d, const Node& n, Placement& t) {
  const auto* c = As<LayoutComponent>(d.layoutComponents.Find(n.layComp));
  const Symbol* s = c ? PackageOf(d, *c) : nullptr;
  // Entry 1 is element 0. A node without a layout pin has entry 0 and ends here.
  if (s == nullptr || n.layEntry < 1 || n.layEntry > static_cast<int32_t>(s->entries.size())) return nullptr;
  const Entry& e = s->entries[static_cast<size_t>(n.layEntry) - 1];
  t = WithPad(ComponentPlacement(*c), e.x, e.y, e.rotation);
  return EntryPad(*s, e);
}

// On a null result at is left as the caller had it.
const Entry* PlacedLayoutEntry(const Design& d, const LayoutComponent& c, int32_t k, Point2& at) {
  const Symbol* s = PackageOf(d, c);
  if (s == nullptr || k < 1 || k > static_cast<int32_t>(s->entries.size())) return nullptr;
  const Entry& e = s->entries[static_cast<size_t>(k - 1)];
  at = PlacePoint(ComponentPlacement(c), e.x, e.y);
  return &e;
}

}  // namespace krn

extern "C" {

int32_t L_Component(int32_t id) { return HandleOf(CompOf(id)); }

int32_t L_ReadComponent(int32_t id, LayoutComponentRecord& r) {
  const LayoutComponent* c = CompOf(id);
  if (c == nullptr) return 0;
  r.status = c->status;
  r.name = c->name;
  r.x = c->x;
  r.y = c->y;
  r.rotation = c->rotation;
  r.packageId = c->package;
  r.partId = c->part;
  r.itemMask = c->itemMask;
  r.gateCount = static_cast<int32_t>(c->gates.size());
  return 1;
}

int32_t L_CreateComponent(int32_t id, const char* name, int32_t status, int32_t partId, int32_t packageId,
                          int32_t itemMask, int32_t x, int32_t y, int32_t rotation) {
  return Guard(0, [&] {
    Design* d = Open();
    if (d == nullptr || id < 0 || !IsPackage(*d, packageId)) return 0;
    id = d->layoutComponents.IdForNew(id);
    if (id == 0) return 0;
    // The name is normalized before the check, so the comparison uses the same spelling that is
    // stored.
    const std::string n = NormalizeName(name);
    if (d->layoutComponents.NameTaken(n)) return 0;
    auto c = std::make_unique<LayoutComponent>();
    c->id = id;
    c->name = d->Intern(n);
    c->status = status;
    // An unknown part does not stop the creation; the component is stored with part 0, meaning
    // none. An unknown package, in contrast, is refused above.
    c->part = d->parts.Find(partId) != nullptr && partId != 0 ? partId : 0;
    c->package = packageId;
    c->itemMask = itemMask;
    c->x = x;
    c->y = y;
    c->rotation = G_AngleAdj(rotation);
    GeometryMoved(*d->layoutComponents.Insert(std::move(c)));
    return id;
  });
}

int32_t L_AddSchCompId(int32_t comp, int32_t sch) {
  return Guard(0, [&] {
    LayoutComponent* c = CompOf(comp);
    if (c == nullptr || Open()->schematicComponents.Find(sch) == nullptr) return 0;
    // The gate takes the next slot. Nothing stops the same schematic component from being added
    // twice.
    c->gates.push_back(sch);
    return 1;
  });
}

int32_t L_GetSchCompId(int32_t comp, int32_t slot) {
  const LayoutComponent* c = CompOf(comp);
  if (c == nullptr || slot < 1 || slot > static_cast<int32_t>(c->gates.size())) return 0;
  return c->gates[static_cast<size_t>(slot - 1)];
}

int32_t L_ChangeSchCompId(int32_t comp, int32_t slot, int32_t sch) {
  LayoutComponent* c = CompOf(comp);
  if (c == nullptr || slot < 1 || slot > static_cast<int32_t>(c->gates.size())) return 0;
  // Id 0 empties the slot without moving the later ones, so their slot numbers stay valid.
  if (sch != 0 && Open()->schematicComponents.Find(sch) == nullptr) return 0;
  c->gates[static_cast<size_t>(slot - 1)] = sch;
  return 1;
}

int32_t L_DeleteSchCompIdArray(int32_t comp) {
  LayoutComponent* c = CompOf(comp);
  if (c == nullptr) return 0;
  c->gates.clear();
  return 1;
}

int32_t L_ChangeCompDispAttr(int32_t comp, int32_t rotation, int32_t side) {
  LayoutComponent* c = CompOf(comp);
  if (c == nullptr) return 0;
  GeometryMoved(*c);
  c->rotation = G_AngleAdj(rotation);
  // Any nonzero side means the solder side; the flag is also the mask, so the other status bits
  // are left out of the change.
  c->status = ApplyMask(c->status, side != 0 ? KRN_COMP_SOLDER_SIDE : 0, KRN_COMP_SOLDER_SIDE);
  return 1;
}

int32_t L_ChangeItemMask(int32_t comp, int32_t mask) {
  LayoutComponent* c = CompOf(comp);
  if (c == nullptr) return 0;
  c->itemMask = mask;
  return 1;
}

int32_t L_ChangeCompDevice(int32_t comp, int32_t part) {
  LayoutComponent* c = CompOf(comp);
  // Part 0 detaches the component from its part; any other id must exist.
  if (c == nullptr || (part != 0 && Open()->parts.Find(part) == nullptr)) return 0;
  c->part = part;
  return 1;
}

int32_t L_ChangeCompSymbol(int32_t comp, int32_t package) {
  LayoutComponent* c = CompOf(comp);
  if (c == nullptr || !IsPackage(*Open(), package)) return 0;
  // Nodes keep their entry numbers, which from now on count into the new package. One that exceeds
  // the new entry count no longer has a position.
  c->package = package;
  GeometryMoved(*c);
  return 1;
}

int32_t L_ReadEntry(int32_t comp, int32_t k, SymbolEntryRecord& r) {
  const LayoutComponent* c = CompOf(comp);
  Point2 at;
  return c ? ReadPlacedEntry(PlacedLayoutEntry(*Open(), *c, k, at), at, r) : 0;
}

int32_t L_CompTextArray(int32_t comp) {
  LayoutComponent* c = CompOf(comp);
  return c ? c->texts.Handle() : 0;
}

int32_t L_CompText(int32_t comp, int32_t index) {
  LayoutComponent* c = CompOf(comp);
  return c ? c->texts.Element(index) : 0;
}

// Searching for part 0 finds the components that have no part.
int32_t L_SearchDevice(int32_t& cursor, int32_t part) {
  return SearchMembers<LayoutComponent>(&Design::layoutComponents, cursor,
                                        [&](const LayoutComponent& c) { return c.part == part; });
}

int32_t L_SearchSymbol(int32_t& cursor, int32_t package) {
  return SearchMembers<LayoutComponent>(&Design::layoutComponents, cursor,
                                        [&](const LayoutComponent& c) { return c.package == package; });
}

}  // extern "C"
