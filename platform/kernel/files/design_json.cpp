#include "platform/kernel/files/design_json.h"

#include <algorithm>
#include <set>

#include "platform/kernel/families/trace_links.h"
#include "platform/kernel/store/system_tables.h"

namespace krn {

namespace {

// Calls f(element) for each element of the array under key, with the
// element's index in the path.
template <class F>
void EachOf(JsonReader& r, const Json& obj, const char* key, F&& f) {
  const Json& list = r.ArrayMember(obj, key);
  JsonReader::Scope s(r, key);
  for (size_t i = 0; i < list.size(); ++i) {
    JsonReader::Scope e(r, i);
    f(list[i]);
  }
}

std::vector<int32_t> IntList(JsonReader& r, const Json& obj, const char* key) {
  std::vector<int32_t> out;
  EachOf(r, obj, key, [&](const Json& v) { out.push_back(r.Integer(v)); });
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Reader basics

std::string JsonReader::Where() const {
  std::string p;
  for (const std::string& step : path_) p += "/" + step;
  return p.empty() ? "/" : p;
}

void JsonReader::Fail(const std::string& message) const { throw LoadError(Where() + ": " + message); }

void JsonReader::FailAt(const std::string& step, const std::string& message) {
  Scope s(*this, step);
  Fail(message);
}

int32_t JsonReader::NonZeroId(const Json& obj) {
  const int32_t id = IntMember(obj, "id");
  if (id == 0 || id == KRN_END_CURSOR) FailAt("id", "the id " + std::to_string(id) + " is not allowed");
  return id;
}

const Json& JsonReader::ExpectObject(const Json& v) {
  if (!v.is_object()) Fail("an object is expected");
  return v;
}

const Json& JsonReader::Member(const Json& obj, const char* key) {
  ExpectObject(obj);
  auto it = obj.find(key);
  if (it == obj.end()) Fail(std::string("missing key \"") + key + "\"");
  return *it;
}

const Json* JsonReader::OptionalMember(const Json& obj, const char* key) {
  ExpectObject(obj);
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

const Json& JsonReader::ArrayMember(const Json& obj, const char* key) {
  const Json& v = Member(obj, key);
  if (!v.is_array()) {
    FailAt(key, "an array is expected");
  }
  return v;
}

int32_t JsonReader::Integer(const Json& v) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(INT32_MAX)) Fail("the number is outside the 32-bit range");
    return static_cast<int32_t>(u);
  }
  if (v.is_number_integer()) {
    const auto i = v.get<int64_t>();
    if (i < INT32_MIN || i > INT32_MAX) Fail("the number is outside the 32-bit range");
    return static_cast<int32_t>(i);
  }
  Fail("an integer is expected");
}

int32_t JsonReader::IntMember(const Json& obj, const char* key) {
  const Json& v = Member(obj, key);
  Scope s(*this, key);
  return Integer(v);
}

int32_t JsonReader::IntRange(const Json& obj, const char* key, int32_t lo, int32_t hi) {
  const int32_t v = IntMember(obj, key);
  if (v < lo || v > hi) {
    FailAt(key, "the value " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." +
                    std::to_string(hi));
  }
  return v;
}

std::string JsonReader::Bytes(const Json& v) {
  if (!v.is_string()) Fail("a string is expected");
  auto b = Utf8ToBytes(v.get_ref<const std::string&>());
  if (!b) Fail("the string holds a character outside U+0001..U+00FF");
  return *b;
}

const char* JsonReader::NameMember(const Json& obj, const char* key) {
  const Json& v = Member(obj, key);
  Scope s(*this, key);
  const std::string b = Bytes(v);
  if (b.size() > static_cast<size_t>(KRN_MAX_NAME)) Fail("the name is longer than 255 bytes");
  return d.Intern(NormalizeName(b));
}

const char* JsonReader::TextMember(const Json& obj, const char* key, bool optional) {
  const Json* v = optional ? OptionalMember(obj, key) : &Member(obj, key);
  if (v == nullptr) return "";
  Scope s(*this, key);
  const std::string b = Bytes(*v);
  if (b.size() > static_cast<size_t>(KRN_MAX_TEXT)) Fail("the text is longer than 1,023 bytes");
  return d.Intern(b);
}

// ---------------------------------------------------------------------------
// Items, pad stacks, symbols, parts

std::unique_ptr<Item> JsonReader::ReadItem(const Json& v) {
  ExpectObject(v);
  auto it = std::make_unique<Item>();
  it->itemKind = IntRange(v, "kind", KRN_ITEM_LINE, KRN_ITEM_TEXT);
  it->status = IntMember(v, "status");
  it->link = IntMember(v, "link");
  it->x = IntMember(v, "x");
  it->y = IntMember(v, "y");
  it->layer = static_cast<uint8_t>(IntRange(v, "layer", 0, 255));
  it->style = static_cast<uint8_t>(IntRange(v, "style", 0, 255));
  it->width = IntMember(v, "width");
  it->gap = IntMember(v, "gap");
  it->rotation = IntRange(v, "rotation", 0, 359999);
  const Json& shape = ArrayMember(v, "shape");
  {
    Scope s(*this, "shape");
    if (shape.size() != 4) Fail("four shape words are expected");
    int32_t* const words[4] = {&it->shape1, &it->shape2, &it->shape3, &it->shape4};
    for (size_t k = 0; k < 4; ++k) {
      Scope e(*this, k);
      *words[k] = Integer(shape[k]);
    }
  }
  it->text = TextMember(v, "text", true);
  if (it->itemKind != KRN_ITEM_TEXT && it->text[0] != '\0') {
    FailAt("text", "only a text item carries a text");
  }
  return it;
}

void JsonReader::ReadItems(const Json& obj, const char* key, ItemArray& into) {
  EachOf(*this, obj, key, [&](const Json& v) { into.Add(ReadItem(v)); });
}

std::unique_ptr<PadStack> JsonReader::ReadPadStack(const Json& v) {
  ExpectObject(v);
  auto ps = std::make_unique<PadStack>();
  ps->id = IntRange(v, "number", 1, INT32_MAX);
  ps->status = IntMember(v, "status");
  ps->hole = IntMember(v, "hole");
  ps->category = IntMember(v, "category");
  ReadItems(v, "items", ps->items);
  return ps;
}

std::unique_ptr<Symbol> JsonReader::ReadSymbol(const Json& v, bool withId) {
  ExpectObject(v);
  auto s = std::make_unique<Symbol>();
  if (withId) s->id = NonZeroId(v);
  s->name = NameMember(v, "name");
  s->status = IntMember(v, "status");
  if (const Json* round = OptionalMember(v, "roundSize")) {
    Scope k(*this, "roundSize");
    s->roundSize = Integer(*round);
  }
  EachOf(*this, v, "entries", [&](const Json& entry) {
    const Json& ev = ExpectObject(entry);
    Entry en;
    en.flags = IntMember(ev, "flags");
    en.x = IntMember(ev, "x");
    en.y = IntMember(ev, "y");
    en.rotation = IntRange(ev, "rotation", 0, 359999);
    en.pinName = TextMember(ev, "pinName", true);
    en.padStackIndex = IntMember(ev, "w5");
    en.textOffsetY = IntMember(ev, "w6");
    en.textRotation = IntMember(ev, "w7");
    en.type = IntMember(ev, "type");
    en.simName = TextMember(ev, "simName", true);
    s->entries.push_back(en);
  });
  ReadItems(v, "items", s->items);
  EachOf(*this, v, "padStacks", [&](const Json& stack) {
    auto ps = ReadPadStack(stack);
    if (s->padStacks.Find(ps->id) != nullptr)
      Fail("pad stack number " + std::to_string(ps->id) + " appears twice");
    s->padStacks.Insert(std::move(ps));
  });
  return s;
}

namespace {

void ReadPins(JsonReader& r, const Json& obj, const char* key, PinArray& into) {
  EachOf(r, obj, key, [&](const Json& pin) {
    if (!pin.is_array() || pin.size() != 2) r.Fail("a pin is [number, \"name\"]");
    Pin p;
    {
      JsonReader::Scope k(r, size_t{0});
      p.number = r.Integer(pin[0]);
    }
    JsonReader::Scope k(r, size_t{1});
    const std::string name = r.Bytes(pin[1]);
    if (name.size() > static_cast<size_t>(KRN_MAX_NAME)) r.Fail("the name is longer than 255 bytes");
    p.name = r.d.Intern(NormalizeName(name));
    into.pins.push_back(p);
  });
}

}  // namespace

std::unique_ptr<Part> JsonReader::ReadPart(const Json& v, bool withId) {
  ExpectObject(v);
  auto p = std::make_unique<Part>();
  if (withId) p->id = NonZeroId(v);
  p->name = NameMember(v, "name");
  p->status = IntMember(v, "status");
  p->prefix = TextMember(v, "prefix", false);
  p->packageText = TextMember(v, "packageText", false);
  EachOf(*this, v, "gates", [&](const Json& gate) {
    const Json& gv = ExpectObject(gate);
    auto g = std::make_unique<Gate>();
    g->id = p->gates.Count() + 1;
    g->name = NameMember(gv, "name");
    g->symbolName = NameMember(gv, "symbol");
    ReadPins(*this, gv, "pins", g->pins);
    p->gates.gates.push_back(std::move(g));
  });
  ReadPins(*this, v, "supplyPins", p->supplyPins);
  return p;
}

// ---------------------------------------------------------------------------
// Writers

namespace {

Json Str(const char* s) { return Json(BytesToUtf8(s ? s : "")); }

Json WriteItems(const ItemArray& a) {
  Json list = Json::array();
  for (const auto& item : a.items) list.push_back(WriteItem(*item));
  return list;
}

Json WritePadStack(const PadStack& ps) {
  Json j = Json::object();
  j["number"] = ps.id;
  j["status"] = ps.status;
  j["hole"] = ps.hole;
  j["category"] = ps.category;
  j["items"] = WriteItems(ps.items);
  return j;
}

Json WritePins(const PinArray& pins) {
  Json list = Json::array();
  for (const Pin& p : pins.pins) list.push_back(Json::array({p.number, Str(p.name)}));
  return list;
}

}  // namespace

Json WriteItem(const Item& item) {
  Json j = Json::object();
  j["kind"] = item.itemKind;
  j["status"] = item.status;
  j["link"] = item.link;
  j["x"] = item.x;
  j["y"] = item.y;
  j["layer"] = item.layer;
  j["style"] = item.style;
  j["width"] = item.width;
  j["gap"] = item.gap;
  j["rotation"] = item.rotation;
  j["shape"] = Json::array({item.shape1, item.shape2, item.shape3, item.shape4});
  if (item.itemKind == KRN_ITEM_TEXT) j["text"] = Str(item.text);
  return j;
}

Json WriteSymbol(const Symbol& s, bool withId) {
  Json j = Json::object();
  if (withId) j["id"] = s.id;
  j["name"] = Str(s.name);
  j["status"] = s.status;
  j["roundSize"] = s.roundSize;
  Json entries = Json::array();
  for (const Entry& e : s.entries) {
    Json ej = Json::object();
    ej["flags"] = e.flags;
    ej["x"] = e.x;
    ej["y"] = e.y;
    ej["rotation"] = e.rotation;
    ej["pinName"] = Str(e.pinName);
    ej["w5"] = e.padStackIndex;
    ej["w6"] = e.textOffsetY;
    ej["w7"] = e.textRotation;
    ej["type"] = e.type;
    ej["simName"] = Str(e.simName);
    entries.push_back(std::move(ej));
  }
  j["entries"] = std::move(entries);
  j["items"] = WriteItems(s.items);
  Json stacks = Json::array();
  s.padStacks.ForEach([&](Object& o) { stacks.push_back(WritePadStack(static_cast<PadStack&>(o))); });
  j["padStacks"] = std::move(stacks);
  return j;
}

Json WritePart(const Part& p, bool withId) {
  Json j = Json::object();
  if (withId) j["id"] = p.id;
  j["name"] = Str(p.name);
  j["status"] = p.status;
  j["prefix"] = Str(p.prefix);
  j["packageText"] = Str(p.packageText);
  Json gates = Json::array();
  for (const auto& g : p.gates.gates) {
    Json gj = Json::object();
    gj["name"] = Str(g->name);
    gj["symbol"] = Str(g->symbolName);
    gj["pins"] = WritePins(g->pins);
    gates.push_back(std::move(gj));
  }
  j["gates"] = std::move(gates);
  j["supplyPins"] = WritePins(p.supplyPins);
  return j;
}

// ---------------------------------------------------------------------------
// Whole design: writer

namespace {

const char* const kHeapKeys[3] = {"bendPoints", "junctions", "nodes"};

template <class F>
Json WriteMap(const ObjMap& m, F&& write) {
  Json list = Json::array();
  m.ForEach([&](Object& o) { list.push_back(write(o)); });
  return list;
}

}  // namespace

Json WriteDesign(const Design& d) {
  Json j = Json::object();
  j["format"] = "QRT-DESIGN";
  j["version"] = kDesignFormatVersion;
  j["name"] = Str(d.self.name);
  j["currentHierarchy"] = d.currentHierarchy;
  j["currentPage"] = d.currentPage;
  j["hierarchies"] = WriteMap(d.hierarchies, [](Object& o) {
    return Json{{"id", o.id}, {"name", Str(o.name)}, {"status", o.status}};
  });
  j["pages"] = WriteMap(d.pages, [](Object& o) {
    auto& p = static_cast<Page&>(o);
    return Json{{"id", p.id},
                {"name", Str(p.name)},
                {"status", p.status},
                {"number", p.number},
                {"centre", Json::array({p.centreX, p.centreY})},
                {"size", Json::array({p.width, p.height})}};
  });
  Json layers = Json::array();
  for (const auto& l : d.layers.layers) layers.push_back(Json{{"name", Str(l->name)}, {"type", l->status}});
  j["layers"] = std::move(layers);
  Json tables = Json::object();
  for (const TableInfo& t : SystemTables())
    tables[std::to_string(t.number)] = Base64Encode(SystemTableBlock(t.number), static_cast<size_t>(t.bytes));
  j["systemTables"] = std::move(tables);
  Json sizes = Json::array();
  for (int32_t e = 0; e < 32; ++e) {
    const uint8_t* block = TextSizeBlock();
    sizes.push_back(
        Json::array({ReadWord(block, 3 * e), ReadWord(block, 3 * e + 1), ReadWord(block, 3 * e + 2)}));
  }
  j["textSizes"] = std::move(sizes);
  Json heaps = Json::object();
  for (int k = 0; k < 3; ++k)
    heaps[kHeapKeys[k]] = Json{{"high", d.heaps[k].High()}, {"free", d.heaps[k].FreeIds()}};
  j["heaps"] = std::move(heaps);
  j["parts"] = WriteMap(d.parts, [](Object& o) { return WritePart(static_cast<Part&>(o), true); });
  j["symbols"] = WriteMap(d.symbols, [](Object& o) { return WriteSymbol(static_cast<Symbol&>(o), true); });
  j["padStacks"] = WriteMap(d.padStacks, [](Object& o) { return WritePadStack(static_cast<PadStack&>(o)); });
  j["layoutComponents"] = WriteMap(d.layoutComponents, [](Object& o) {
    auto& c = static_cast<LayoutComponent&>(o);
    Json cj = Json::object();
    cj["id"] = c.id;
    cj["name"] = Str(c.name);
    cj["status"] = c.status;
    cj["x"] = c.x;
    cj["y"] = c.y;
    cj["rotation"] = c.rotation;
    cj["package"] = c.package;
    cj["part"] = c.part;
    cj["itemMask"] = c.itemMask;
    cj["gates"] = c.gates;
    cj["texts"] = WriteItems(c.texts);
    return cj;
  });
  j["schematicComponents"] = WriteMap(d.schematicComponents, [](Object& o) {
    auto& c = static_cast<SchematicComponent&>(o);
    Json cj = Json::object();
    cj["id"] = c.id;
    cj["name"] = Str(c.name);
    cj["status"] = c.status;
    cj["x"] = c.x;
    cj["y"] = c.y;
    cj["symbol"] = c.symbol;
    cj["part"] = c.part;
    cj["layoutComponent"] = c.layoutComponent;
    cj["gate"] = c.gate;
    cj["page"] = c.page;
    cj["reserved9"] = c.reserved9;
    cj["rotation"] = c.rotation;
    cj["itemMask"] = c.itemMask;
    cj["texts"] = WriteItems(c.texts);
    return cj;
  });
  j["nets"] = WriteMap(d.nets, [](Object& o) {
    auto& n = static_cast<Net&>(o);
    Json nodes = WriteMap(n.nodes, [](Object& no) {
      auto& node = static_cast<Node&>(no);
      return Json{{"id", node.id},
                  {"status", node.status},
                  {"sch", Json::array({node.schComp, node.schEntry})},
                  {"layout", Json::array({node.layComp, node.layEntry})}};
    });
    return Json{{"id", n.id}, {"name", Str(n.name)}, {"status", n.status}, {"nodes", std::move(nodes)}};
  });
  j["buses"] = WriteMap(d.buses, [](Object& o) {
    auto& b = static_cast<Bus&>(o);
    return Json{{"id", b.id}, {"name", Str(b.name)}, {"status", b.status}, {"members", b.members}};
  });
  j["branches"] = WriteMap(d.branches, [](Object& o) {
    auto& b = static_cast<Branch&>(o);
    Json vertices = Json::array();
    for (const BranchVertexRecord& v : b.vertices)
      vertices.push_back(Json::array({v.status, v.refId, v.x, v.y}));
    return Json{{"id", b.id},
                {"status", b.status},
                {"net", b.net},
                {"page", b.page},
                {"vertices", std::move(vertices)},
                {"texts", WriteItems(b.texts)}};
  });
  j["junctions"] = WriteMap(d.junctions, [](Object& o) {
    auto& p = static_cast<Junction&>(o);
    return Json{{"id", p.id}, {"status", p.status}, {"x", p.x}, {"y", p.y}};
  });
  j["bendPoints"] = WriteMap(d.bendPoints, [](Object& o) {
    auto& p = static_cast<BendPoint&>(o);
    return Json{{"id", p.id}, {"status", p.status}, {"x", p.x}, {"y", p.y}};
  });
  j["vias"] = WriteMap(d.vias, [](Object& o) {
    auto& v = static_cast<Via&>(o);
    return Json{{"id", v.id}, {"status", v.status},       {"x", v.x},
                {"y", v.y},   {"layerMask", v.layerMask}, {"padStack", v.padStack}};
  });
  j["traces"] = WriteMap(d.traces, [&d](Object& o) {
    auto& t = static_cast<Trace&>(o);
    Json records = Json::array();
    for (size_t i = 0; i < t.records.size(); ++i) {
      const TraceVertexRecord& r = t.records[i];
      const Point2 at = RecordPosition(d, t, i);  // the last known position
      records.push_back(Json::array({r.flags, r.ref, r.layer, r.width, r.gap, at.x, at.y}));
    }
    return Json{{"id", t.id}, {"status", t.status}, {"net", t.net}, {"records", std::move(records)}};
  });
  j["layoutTexts"] = WriteItems(d.layoutTexts);
  j["files"] = WriteMap(d.files, [](Object& o) {
    auto& f = static_cast<FileObject&>(o);
    return Json{{"id", f.id}, {"name", Str(f.name)}, {"data", Base64Encode(f.data.data(), f.data.size())}};
  });
  return j;
}

// ---------------------------------------------------------------------------
// Whole design: reader

namespace {

// A new object of kind T with the "id", "status" and, for named kinds, "name" of v.
template <class T>
std::unique_ptr<T> Head(JsonReader& r, const Json& v, bool named) {
  r.ExpectObject(v);
  auto o = std::make_unique<T>();
  o->id = r.IntMember(v, "id");
  if (named) o->name = r.NameMember(v, "name");
  o->status = r.IntMember(v, "status");
  return o;
}

// Reads a list of objects into a map, refusing duplicate ids, ids outside
// what the kind allows and (for unique maps) duplicate names.
template <class F>
void ReadMap(JsonReader& r, const Json& doc, const char* key, ObjMap& into, F&& readOne,
             bool (*idAllowed)(int32_t)) {
  EachOf(r, doc, key, [&](const Json& v) {
    std::unique_ptr<Object> o = readOne(v);
    if (!idAllowed(o->id)) {
      r.FailAt("id", "the id " + std::to_string(o->id) + " is not allowed here");
    }
    if (into.Find(o->id) != nullptr) {
      r.FailAt("id", "the id " + std::to_string(o->id) + " appears twice");
    }
    if (into.uniqueNames && into.NameTaken(o->name)) {
      r.FailAt("name", "the name \"" + std::string(o->name) + "\" appears twice");
    }
    into.Insert(std::move(o));
  });
}

bool PositiveId(int32_t id) { return id > 0; }
bool NonZeroId(int32_t id) { return id != 0 && id != KRN_END_CURSOR; }
bool TraceId(int32_t id) { return id > 0 || id == -1; }

std::pair<int32_t, int32_t> Pair(JsonReader& r, const Json& obj, const char* key) {
  const Json& v = r.ArrayMember(obj, key);
  JsonReader::Scope s(r, key);
  if (v.size() != 2) r.Fail("two numbers are expected");
  int32_t a, b;
  {
    JsonReader::Scope e(r, size_t{0});
    a = r.Integer(v[0]);
  }
  JsonReader::Scope e(r, size_t{1});
  b = r.Integer(v[1]);
  return {a, b};
}

// A trace record: exactly one of the kinds 2, 4, 8, 0x10 (or none on a
// vertex record); arcs need a radius of at least 1; 0x20 only on arcs.
TraceVertexRecord ReadTraceRecord(JsonReader& r, const Json& v) {
  if (!v.is_array() || v.size() != 7) r.Fail("a trace record is seven numbers");
  int32_t w[7];
  for (size_t k = 0; k < 7; ++k) {
    JsonReader::Scope e(r, k);
    w[k] = r.Integer(v[k]);
  }
  TraceVertexRecord rec{w[0], w[1], w[2], w[3], w[4], w[5], w[6]};
  const int32_t kinds = rec.flags & KRN_REC_KIND_MASK;
  if (std::popcount(static_cast<uint32_t>(kinds)) > 1) r.Fail("the record carries two kind bits");
  if (rec.IsArc()) {
    if (rec.Radius() < 1) r.Fail("the arc record has a radius below 1");
  } else {
    if ((rec.flags & KRN_REC_CLOCKWISE) != 0) {
      rec.flags &= ~KRN_REC_CLOCKWISE;
      r.repairs.push_back(r.Where() + ": bit 0x20 dropped from a vertex record");
    }
    if (rec.layer < 0 || rec.layer > 31) r.Fail("the layer is outside 0..31");
  }
  return rec;
}

void ReadHeap(JsonReader& r, const Json& heaps, int k, Design& d) {
  const Json& h = r.Member(heaps, kHeapKeys[k]);
  JsonReader::Scope s(r, kHeapKeys[k]);
  const int32_t high = r.IntRange(h, "high", 0, INT32_MAX);
  const std::vector<int32_t> ids = IntList(r, h, "free");
  // Made consistent with the live objects: the mark covers every live id,
  // and no live id (nor one outside 1..mark) is free.
  const int32_t kind = k + 1;
  const int32_t newHigh = std::max(high, d.LargestLiveId(kind));
  std::vector<int32_t> kept;
  std::set<int32_t> seen;
  for (int32_t id : ids) {
    if (id < 1 || id > newHigh || d.LiveHeapId(kind, id) || !seen.insert(id).second) {
      r.repairs.push_back("heap " + std::string(kHeapKeys[k]) + ": id " + std::to_string(id) +
                          " removed from the free list");
      continue;
    }
    kept.push_back(id);
  }
  d.heaps[k].Set(high, kept);
  if (newHigh != high) {
    // Live ids above the mark count as explicit creations: the ids
    // between them become free.
    std::vector<int32_t> above;
    if (kind == KRN_HEAP_NODES) {
      for (const auto& [id, node] : d.nodesById)
        if (id > high) above.push_back(id);
    } else {
      (kind == KRN_HEAP_BEND_POINTS ? d.bendPoints : d.junctions).ForEach([&](Object& o) {
        if (o.id > high) above.push_back(o.id);
      });
    }
    std::sort(above.begin(), above.end());
    for (int32_t id : above) d.heaps[k].TakeExplicit(id);
    r.repairs.push_back("heap " + std::string(kHeapKeys[k]) + ": high-water mark raised from " +
                        std::to_string(high) + " to " + std::to_string(newHigh));
  }
}

}  // namespace

StagedTables ReadDesign(const Json& doc, JsonReader& r) {
  Design& d = r.d;
  r.ExpectObject(doc);
  {
    const Json& format = r.Member(doc, "format");
    if (!format.is_string() || format.get<std::string>() != "QRT-DESIGN") {
      r.FailAt("format", "this is no design file (format \"QRT-DESIGN\" expected)");
    }
    const int32_t version = r.IntMember(doc, "version");
    if (version > kDesignFormatVersion) {
      r.FailAt("version", "the file has version " + std::to_string(version) +
                              ", newer than this program reads (" + std::to_string(kDesignFormatVersion) +
                              ")");
    }
    if (version < 1) {
      r.FailAt("version", "the version " + std::to_string(version) + " is not valid");
    }
  }
  d.self.name = r.NameMember(doc, "name");

  ReadMap(
      r, doc, "hierarchies", d.hierarchies,
      [&](const Json& v) { return std::unique_ptr<Object>(Head<Hierarchy>(r, v, true)); }, PositiveId);
  ReadMap(
      r, doc, "pages", d.pages,
      [&](const Json& v) {
        auto p = Head<Page>(r, v, true);
        p->number = r.IntMember(v, "number");
        std::tie(p->centreX, p->centreY) = Pair(r, v, "centre");
        std::tie(p->width, p->height) = Pair(r, v, "size");
        return std::unique_ptr<Object>(std::move(p));
      },
      PositiveId);
  d.currentHierarchy = r.IntMember(doc, "currentHierarchy");
  if (d.hierarchies.Find(d.currentHierarchy) == nullptr) {
    r.FailAt("currentHierarchy", "no hierarchy has the id " + std::to_string(d.currentHierarchy));
  }
  d.currentPage = r.IntMember(doc, "currentPage");
  if (d.pages.Find(d.currentPage) == nullptr) {
    r.FailAt("currentPage", "no page has the id " + std::to_string(d.currentPage));
  }

  {
    const Json& layers = r.ArrayMember(doc, "layers");
    JsonReader::Scope s(r, "layers");
    if (layers.size() != KRN_LAYER_COUNT) r.Fail("32 layers are expected");
    d.SetDefaultLayers();
    for (size_t n = 0; n < layers.size(); ++n) {
      JsonReader::Scope e(r, n);
      d.layers.layers[n]->name = r.NameMember(layers[n], "name");
      d.layers.layers[n]->status = r.IntMember(layers[n], "type");
    }
  }

  StagedTables staged;
  for (const TableInfo& t : SystemTables()) {
    std::vector<uint8_t> image(static_cast<size_t>(t.bytes));
    DefaultTable(t.number, image.data());
    staged.tables[t.number] = std::move(image);
  }
  {
    const Json& tables = r.Member(doc, "systemTables");
    JsonReader::Scope s(r, "systemTables");
    r.ExpectObject(tables);
    for (auto it = tables.begin(); it != tables.end(); ++it) {
      JsonReader::Scope k(r, it.key());
      int32_t n = -1;
      try {
        size_t used = 0;
        n = std::stoi(it.key(), &used);
        if (used != it.key().size()) n = -1;
      } catch (const std::exception&) {
        n = -1;
      }
      const int32_t size = n >= 0 ? SystemTableSize(n) : 0;
      if (size == 0) r.Fail("there is no system table \"" + it.key() + "\"");
      if (!it.value().is_string()) r.Fail("a base64 string is expected");
      auto bytes = Base64Decode(it.value().get_ref<const std::string&>());
      if (!bytes) r.Fail("the table is no valid base64");
      if (bytes->size() != static_cast<size_t>(size))
        r.Fail("system table " + it.key() + " has " + std::to_string(bytes->size()) + " bytes, " +
               std::to_string(size) + " expected");
      for (std::string& repair : RepairTableIndex(n, bytes->data())) r.repairs.push_back(std::move(repair));
      staged.tables[n] = std::move(*bytes);
    }
  }
  {
    const Json& sizes = r.ArrayMember(doc, "textSizes");
    JsonReader::Scope s(r, "textSizes");
    if (sizes.size() != 32) r.Fail("32 text sizes are expected");
    staged.textSizes.assign(KRN_TEXT_SIZE_TABLE_BYTES, 0);
    for (size_t e = 0; e < 32; ++e) {
      JsonReader::Scope k(r, e);
      if (!sizes[e].is_array() || sizes[e].size() != 3) r.Fail("three numbers are expected");
      for (size_t w = 0; w < 3; ++w) {
        JsonReader::Scope ws(r, w);
        WriteWord(staged.textSizes.data(), static_cast<int32_t>(3 * e + w), r.Integer(sizes[e][w]));
      }
    }
  }

  ReadMap(
      r, doc, "parts", d.parts, [&](const Json& v) { return std::unique_ptr<Object>(r.ReadPart(v, true)); },
      NonZeroId);
  ReadMap(
      r, doc, "symbols", d.symbols,
      [&](const Json& v) { return std::unique_ptr<Object>(r.ReadSymbol(v, true)); }, NonZeroId);
  ReadMap(
      r, doc, "padStacks", d.padStacks,
      [&](const Json& v) { return std::unique_ptr<Object>(r.ReadPadStack(v)); }, PositiveId);
  ReadMap(
      r, doc, "layoutComponents", d.layoutComponents,
      [&](const Json& v) {
        auto c = Head<LayoutComponent>(r, v, true);
        c->x = r.IntMember(v, "x");
        c->y = r.IntMember(v, "y");
        c->rotation = r.IntRange(v, "rotation", 0, 359999);
        c->package = r.IntMember(v, "package");
        c->part = r.IntMember(v, "part");
        c->itemMask = r.IntMember(v, "itemMask");
        c->gates = IntList(r, v, "gates");
        r.ReadItems(v, "texts", c->texts);
        return std::unique_ptr<Object>(std::move(c));
      },
      PositiveId);
  ReadMap(
      r, doc, "schematicComponents", d.schematicComponents,
      [&](const Json& v) {
        auto c = Head<SchematicComponent>(r, v, true);
        c->x = r.IntMember(v, "x");
        c->y = r.IntMember(v, "y");
        c->symbol = r.IntMember(v, "symbol");
        c->part = r.IntMember(v, "part");
        c->layoutComponent = r.IntMember(v, "layoutComponent");
        c->gate = r.IntMember(v, "gate");
        c->page = r.IntMember(v, "page");
        c->reserved9 = r.IntMember(v, "reserved9");
        c->rotation = r.IntRange(v, "rotation", 0, 359999);
        c->itemMask = r.IntMember(v, "itemMask");
        r.ReadItems(v, "texts", c->texts);
        return std::unique_ptr<Object>(std::move(c));
      },
      PositiveId);
  ReadMap(
      r, doc, "nets", d.nets,
      [&](const Json& v) {
        auto n = Head<Net>(r, v, true);
        EachOf(r, v, "nodes", [&](const Json& nv) {
          auto node = Head<Node>(r, nv, false);
          if (node->id <= 0) {
            r.FailAt("id", "the id " + std::to_string(node->id) + " is not allowed here");
          }
          if (d.nodesById.count(node->id) != 0) {
            r.FailAt("id", "the node id " + std::to_string(node->id) + " is used twice");
          }
          std::tie(node->schComp, node->schEntry) = Pair(r, nv, "sch");
          std::tie(node->layComp, node->layEntry) = Pair(r, nv, "layout");
          node->net = n.get();
          d.nodesById[node->id] = node.get();
          n->nodes.Insert(std::move(node));
        });
        return std::unique_ptr<Object>(std::move(n));
      },
      PositiveId);
  ReadMap(
      r, doc, "buses", d.buses,
      [&](const Json& v) {
        auto b = Head<Bus>(r, v, true);
        b->members = IntList(r, v, "members");
        return std::unique_ptr<Object>(std::move(b));
      },
      PositiveId);
  ReadMap(
      r, doc, "branches", d.branches,
      [&](const Json& v) {
        auto b = Head<Branch>(r, v, false);
        b->net = r.IntMember(v, "net");
        b->page = r.IntMember(v, "page");
        EachOf(r, v, "vertices", [&](const Json& vv) {
          if (!vv.is_array() || vv.size() != 4) r.Fail("a wire vertex is four numbers");
          int32_t w[4];
          for (size_t k = 0; k < 4; ++k) {
            JsonReader::Scope ks(r, k);
            w[k] = r.Integer(vv[k]);
          }
          if ((w[0] & 6) == 6) r.Fail("the vertex carries two kind bits");
          b->vertices.push_back(BranchVertexRecord{w[0], w[1], w[2], w[3]});
        });
        r.ReadItems(v, "texts", b->texts);
        return std::unique_ptr<Object>(std::move(b));
      },
      PositiveId);
  auto point = [&](auto* kind) {
    return [&r](const Json& v) {
      auto p = Head<std::remove_pointer_t<decltype(kind)>>(r, v, false);
      p->x = r.IntMember(v, "x");
      p->y = r.IntMember(v, "y");
      return std::unique_ptr<Object>(std::move(p));
    };
  };
  ReadMap(r, doc, "junctions", d.junctions, point(static_cast<Junction*>(nullptr)), PositiveId);
  ReadMap(r, doc, "bendPoints", d.bendPoints, point(static_cast<BendPoint*>(nullptr)), PositiveId);
  ReadMap(
      r, doc, "vias", d.vias,
      [&](const Json& v) {
        auto via = Head<Via>(r, v, false);
        via->x = r.IntMember(v, "x");
        via->y = r.IntMember(v, "y");
        via->layerMask = r.IntMember(v, "layerMask");
        if (via->layerMask == -1) via->layerMask = KRN_VIA_THROUGH_MASK;
        via->padStack = r.IntMember(v, "padStack");
        return std::unique_ptr<Object>(std::move(via));
      },
      PositiveId);
  ReadMap(
      r, doc, "traces", d.traces,
      [&](const Json& v) {
        auto t = Head<Trace>(r, v, false);
        t->net = r.IntMember(v, "net");
        if (t->net < 0) {
          r.FailAt("net", "the net id " + std::to_string(t->net) + " is negative");
        }
        EachOf(r, v, "records", [&](const Json& rv) { t->records.push_back(ReadTraceRecord(r, rv)); });
        return std::unique_ptr<Object>(std::move(t));
      },
      TraceId);
  r.ReadItems(doc, "layoutTexts", d.layoutTexts);
  ReadMap(
      r, doc, "files", d.files,
      [&](const Json& v) {
        r.ExpectObject(v);
        auto f = std::make_unique<FileObject>();
        f->id = r.IntMember(v, "id");
        f->name = r.NameMember(v, "name");
        const Json& data = r.Member(v, "data");
        JsonReader::Scope s(r, "data");
        if (!data.is_string()) r.Fail("a base64 string is expected");
        auto bytes = Base64Decode(data.get_ref<const std::string&>());
        if (!bytes) r.Fail("the data is no valid base64");
        f->data = std::move(*bytes);
        return std::unique_ptr<Object>(std::move(f));
      },
      PositiveId);

  {
    const Json& heaps = r.Member(doc, "heaps");
    JsonReader::Scope s(r, "heaps");
    r.ExpectObject(heaps);
    for (int k = 0; k < 3; ++k) ReadHeap(r, heaps, k, d);
  }
  return staged;
}

}  // namespace krn
