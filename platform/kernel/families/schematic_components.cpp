// C_ schematic components (gates): creation, records, packing, pins as
// placed on their page, texts and searches.
#include "platform/kernel.h"
#include "platform/kernel/families/placement.h"
#include "platform/kernel/index/spatial_index.h"
#include "platform/kernel/store/kernel_state.h"
#include "platform/kernel/store/lookup.h"

using namespace krn;

namespace {

// A non-null result also tells callers that a design is open: C_ChangeCompPackInfo and C_ReadEntry
// then use Open() without a test.
SchematicComponent* GateOf(int32_t id) {
  return Member<SchematicComponent>(&Design::schematicComponents, id);
}

template <class F>
int32_t SearchGates(int32_t& cursor, F&& matches) {
  return SearchMembers<SchematicComponent>(&Design::schematicComponents, cursor, matches);
}

}  // namespace

namespace krn {

// Entry k counts from 1. With the component at (1000, 500) turned 90000, an entry at (100, 0)
// lands at (1000, 600). On nullptr, at is not written.
const Entry* PlacedSchematicEntry(const Design& d, const SchematicComponent& c, int32_t k, Point2& at) {
  const Symbol* s = As<Symbol>(d.symbols.Find(c.symbol));
  if (s == nullptr || k < 1 || k > static_cast<int32_t>(s->entries.size())) return nullptr;
  const Entry& e = s->entries[static_cast<size_t>(k - 1)];
  // Only the component's position and rotation are filled in; the pad level and the side keep the
  // defaults of Placement.
  Placement t;
  t.compX = c.x;
  t.compY = c.y;
  t.compRotation = c.rotation;
  at = PlacePoint(t, e.x, e.y);
  return &e;
}

}  // namespace krn

extern "C" {

int32_t C_Component(int32_t id) { return HandleOf(GateOf(id)); }

// On 0 the record is left untouched.
int32_t C_ReadComponent(int32_t id, SchematicComponentRecord& r) {
  const SchematicComponent* c = GateOf(id);
  if (c == nullptr) return 0;
  r.status = c->status;
  r.name = c->name;
  r.x = c->x;
  r.y = c->y;
  r.symbolId = c->symbol;
  r.partId = c->part;
  r.layoutComponentId = c->layoutComponent;
  r.gateNumber = c->gate;
  r.pageId = c->page;
  r.reserved9 = c->reserved9;
  r.rotation = c->rotation;
  r.itemMask = c->itemMask;
  return 1;
}

int32_t C_CreateComponent(int32_t id, const char* name, int32_t status, int32_t partId, int32_t symbolId,
                          int32_t itemMask, int32_t x, int32_t y, int32_t rotation) {
  return Guard(0, [&] {
    Design* d = Open();
    // Checked before an id is requested. The symbol is required, unlike the part, because pins are
    // placed from its entries.
    if (d == nullptr || id < 0 || symbolId == 0 || d->symbols.Find(symbolId) == nullptr) return 0;
    id = d->schematicComponents.IdForNew(id);
    if (id == 0) return 0;
    auto c = std::make_unique<SchematicComponent>();
    c->id = id;
    c->name = d->InternName(name);
    c->status = status;
    // An unknown part is no error: the component is created with part 0.
    c->part = partId != 0 && d->parts.Find(partId) != nullptr ? partId : 0;
    c->symbol = symbolId;
    c->itemMask = itemMask;
    c->x = x;
    c->y = y;
    c->rotation = G_AngleAdj(rotation);
    // There is no page argument; the component starts on the design's current page and
    // O_ChangePage can move it later.
    c->page = d->currentPage;
    // Uses the pointer Insert returns, because c is empty after the move.
    GeometryMoved(*d->schematicComponents.Insert(std::move(c)));  // nodes naming its id take their place
    return id;
  });
}

// A lay of 0 clears the link to a layout component; another value must name an existing one, or
// neither field changes.
int32_t C_ChangeCompPackInfo(int32_t sch, int32_t lay, int32_t gate) {
  SchematicComponent* c = GateOf(sch);
  if (c == nullptr || (lay != 0 && Open()->layoutComponents.Find(lay) == nullptr)) return 0;
  c->layoutComponent = lay;
  c->gate = gate;
  return 1;
}

int32_t C_ReadEntry(int32_t id, int32_t k, SymbolEntryRecord& r) {
  const SchematicComponent* c = GateOf(id);
  Point2 at;
  // at is passed by reference and read only inside ReadPlacedEntry, after PlacedSchematicEntry has
  // filled it, so the order in which the arguments are evaluated does not matter.
  return c ? ReadPlacedEntry(PlacedSchematicEntry(*Open(), *c, k, at), at, r) : 0;
}

int32_t C_CompTextArray(int32_t id) {
  SchematicComponent* c = GateOf(id);
  return c ? c->texts.Handle() : 0;
}

int32_t C_CompText(int32_t id, int32_t index) {
  SchematicComponent* c = GateOf(id);
  return c ? c->texts.Element(index) : 0;
}

// Part 0 finds the components stored without a part. The cursor carries the position, so keep it
// unchanged between calls.
int32_t C_SearchDevice(int32_t& cursor, int32_t part) {
  return SearchGates(cursor, [&](const SchematicComponent& c) { return c.part == part; });
}

int32_t C_SearchSymbol(int32_t& cursor, int32_t symbol) {
  return SearchGates(cursor, [&](const SchematicComponent& c) { return c.symbol == symbol; });
}

}  // extern "C"
