#include "platform/kernel/files/design_json.h"

#include <algorithm>
#include <set>

#include "platform/kernel/families/trace_links.h"
#include "platform/kernel/files/json_stream.h"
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
  ps->hole = IntRange(v, "hole", 0, INT32_MAX);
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

// Small helpers that keep the writers below close to the file's shape.
void Field(JsonWriter& w, const char* key, int64_t value) {
  w.Key(key);
  w.Int(value);
}

void TextField(JsonWriter& w, const char* key, const char* bytes) {
  w.Key(key);
  w.Bytes(bytes ? bytes : "");
}

void Ints(JsonWriter& w, std::initializer_list<int64_t> values) {
  w.BeginArray();
  for (const int64_t v : values) w.Int(v);
  w.End();
}

void IntsField(JsonWriter& w, const char* key, const std::vector<int32_t>& values) {
  w.Key(key);
  w.BeginArray();
  for (const int32_t v : values) w.Int(v);
  w.End();
}

void WriteItems(JsonWriter& w, const char* key, const ItemArray& a) {
  w.Key(key);
  w.BeginArray();
  for (const auto& item : a.items) WriteItem(w, *item);
  w.End();
}

void WritePadStack(JsonWriter& w, const PadStack& ps) {
  w.BeginObject();
  Field(w, "number", ps.id);
  Field(w, "status", ps.status);
  Field(w, "hole", ps.hole);
  Field(w, "category", ps.category);
  WriteItems(w, "items", ps.items);
  w.End();
}

void WritePins(JsonWriter& w, const char* key, const PinArray& pins) {
  w.Key(key);
  w.BeginArray();
  for (const Pin& p : pins.pins) {
    w.BeginArray();
    w.Int(p.number);
    w.Bytes(p.name ? p.name : "");
    w.End();
  }
  w.End();
}

}  // namespace

void WriteItem(JsonWriter& w, const Item& item) {
  w.BeginObject();
  Field(w, "kind", item.itemKind);
  Field(w, "status", item.status);
  Field(w, "link", item.link);
  Field(w, "x", item.x);
  Field(w, "y", item.y);
  Field(w, "layer", item.layer);
  Field(w, "style", item.style);
  Field(w, "width", item.width);
  Field(w, "gap", item.gap);
  Field(w, "rotation", item.rotation);
  w.Key("shape");
  Ints(w, {item.shape1, item.shape2, item.shape3, item.shape4});
  if (item.itemKind == KRN_ITEM_TEXT) TextField(w, "text", item.text);
  w.End();
}

void WriteSymbol(JsonWriter& w, const Symbol& s, bool withId) {
  w.BeginObject();
  if (withId) Field(w, "id", s.id);
  TextField(w, "name", s.name);
  Field(w, "status", s.status);
  Field(w, "roundSize", s.roundSize);
  w.Key("entries");
  w.BeginArray();
  for (const Entry& e : s.entries) {
    w.BeginObject();
    Field(w, "flags", e.flags);
    Field(w, "x", e.x);
    Field(w, "y", e.y);
    Field(w, "rotation", e.rotation);
    TextField(w, "pinName", e.pinName);
    Field(w, "w5", e.padStackIndex);
    Field(w, "w6", e.textOffsetY);
    Field(w, "w7", e.textRotation);
    Field(w, "type", e.type);
    TextField(w, "simName", e.simName);
    w.End();
  }
  w.End();
  WriteItems(w, "items", s.items);
  w.Key("padStacks");
  w.BeginArray();
  s.padStacks.ForEach([&](Object& o) { WritePadStack(w, static_cast<PadStack&>(o)); });
  w.End();
  w.End();
}

Json SymbolValue(const Symbol& s) {
  std::string text;
  JsonWriter w(text);
  WriteSymbol(w, s, false);
  return Json::parse(text);
}

void WritePart(JsonWriter& w, const Part& p, bool withId) {
  w.BeginObject();
  if (withId) Field(w, "id", p.id);
  TextField(w, "name", p.name);
  Field(w, "status", p.status);
  TextField(w, "prefix", p.prefix);
  TextField(w, "packageText", p.packageText);
  w.Key("gates");
  w.BeginArray();
  for (const auto& g : p.gates.gates) {
    w.BeginObject();
    TextField(w, "name", g->name);
    TextField(w, "symbol", g->symbolName);
    WritePins(w, "pins", g->pins);
    w.End();
  }
  w.End();
  WritePins(w, "supplyPins", p.supplyPins);
  w.End();
}

// ---------------------------------------------------------------------------
// Whole design: writer

namespace {

const char* const kHeapKeys[3] = {"bendPoints", "junctions", "nodes"};

// The objects of a map in walk order, each written by write(o).
template <class T, class F>
void WriteMap(JsonWriter& w, const char* key, const ObjMap& m, F&& write) {
  w.Key(key);
  w.BeginArray();
  m.ForEachUnchanged([&](Object& o) { write(static_cast<T&>(o)); });
  w.End();
}

// Free ids: a run of three or more as [first, last], others one by one, so
// a heap is written in the size of its runs, not of its ids.
void WriteFreeIds(JsonWriter& w, const IdHeap& heap) {
  w.Key("free");
  w.BeginArray();
  for (const auto& [first, last] : heap.FreeRanges()) {
    if (static_cast<int64_t>(last) - first >= 2) {
      Ints(w, {first, last});
    } else {
      for (int64_t id = first; id <= last; ++id) w.Int(id);
    }
  }
  w.End();
}

}  // namespace

std::string WriteDesign(const Design& d) {
  std::string text;
  text.reserve(d.fileSize + d.fileSize / 8);
  JsonWriter w(text);
  w.BeginObject();
  w.Key("format");
  w.String("QRT-DESIGN");
  Field(w, "version", kDesignFormatVersion);
  TextField(w, "name", d.self.name);
  Field(w, "currentHierarchy", d.currentHierarchy);
  Field(w, "currentPage", d.currentPage);
  WriteMap<Object>(w, "hierarchies", d.hierarchies, [&](Object& o) {
    w.BeginObject();
    Field(w, "id", o.id);
    TextField(w, "name", o.name);
    Field(w, "status", o.status);
    w.End();
  });
  WriteMap<Page>(w, "pages", d.pages, [&](Page& p) {
    w.BeginObject();
    Field(w, "id", p.id);
    TextField(w, "name", p.name);
    Field(w, "status", p.status);
    Field(w, "number", p.number);
    w.Key("centre");
    Ints(w, {p.centreX, p.centreY});
    w.Key("size");
    Ints(w, {p.width, p.height});
    w.End();
  });
  w.Key("layers");
  w.BeginArray();
  for (const auto& l : d.layers.layers) {
    w.BeginObject();
    TextField(w, "name", l->name);
    Field(w, "type", l->status);
    w.End();
  }
  w.End();
  w.Key("systemTables");
  w.BeginObject();
  for (const TableInfo& t : SystemTables()) {
    w.Key(std::to_string(t.number));
    w.String(Base64Encode(SystemTableBlock(t.number), static_cast<size_t>(t.bytes)));
  }
  w.End();
  w.Key("textSizes");
  w.BeginArray();
  const uint8_t* block = TextSizeBlock();
  for (int32_t e = 0; e < 32; ++e)
    Ints(w, {ReadWord(block, 3 * e), ReadWord(block, 3 * e + 1), ReadWord(block, 3 * e + 2)});
  w.End();
  w.Key("heaps");
  w.BeginObject();
  for (int k = 0; k < 3; ++k) {
    w.Key(kHeapKeys[k]);
    w.BeginObject();
    Field(w, "high", d.heaps[k].High());
    WriteFreeIds(w, d.heaps[k]);
    w.End();
  }
  w.End();
  WriteMap<Part>(w, "parts", d.parts, [&](Part& p) { WritePart(w, p, true); });
  WriteMap<Symbol>(w, "symbols", d.symbols, [&](Symbol& s) { WriteSymbol(w, s, true); });
  WriteMap<PadStack>(w, "padStacks", d.padStacks, [&](PadStack& ps) { WritePadStack(w, ps); });
  WriteMap<LayoutComponent>(w, "layoutComponents", d.layoutComponents, [&](LayoutComponent& c) {
    w.BeginObject();
    Field(w, "id", c.id);
    TextField(w, "name", c.name);
    Field(w, "status", c.status);
    Field(w, "x", c.x);
    Field(w, "y", c.y);
    Field(w, "rotation", c.rotation);
    Field(w, "package", c.package);
    Field(w, "part", c.part);
    Field(w, "itemMask", c.itemMask);
    IntsField(w, "gates", c.gates);
    WriteItems(w, "texts", c.texts);
    w.End();
  });
  WriteMap<SchematicComponent>(w, "schematicComponents", d.schematicComponents, [&](SchematicComponent& c) {
    w.BeginObject();
    Field(w, "id", c.id);
    TextField(w, "name", c.name);
    Field(w, "status", c.status);
    Field(w, "x", c.x);
    Field(w, "y", c.y);
    Field(w, "symbol", c.symbol);
    Field(w, "part", c.part);
    Field(w, "layoutComponent", c.layoutComponent);
    Field(w, "gate", c.gate);
    Field(w, "page", c.page);
    Field(w, "reserved9", c.reserved9);
    Field(w, "rotation", c.rotation);
    Field(w, "itemMask", c.itemMask);
    WriteItems(w, "texts", c.texts);
    w.End();
  });
  WriteMap<Net>(w, "nets", d.nets, [&](Net& n) {
    w.BeginObject();
    Field(w, "id", n.id);
    TextField(w, "name", n.name);
    Field(w, "status", n.status);
    WriteMap<Node>(w, "nodes", n.nodes, [&](Node& node) {
      w.BeginObject();
      Field(w, "id", node.id);
      Field(w, "status", node.status);
      w.Key("sch");
      Ints(w, {node.schComp, node.schEntry});
      w.Key("layout");
      Ints(w, {node.layComp, node.layEntry});
      w.End();
    });
    w.End();
  });
  WriteMap<Bus>(w, "buses", d.buses, [&](Bus& b) {
    w.BeginObject();
    Field(w, "id", b.id);
    TextField(w, "name", b.name);
    Field(w, "status", b.status);
    IntsField(w, "members", b.members);
    w.End();
  });
  WriteMap<Branch>(w, "branches", d.branches, [&](Branch& b) {
    w.BeginObject();
    Field(w, "id", b.id);
    Field(w, "status", b.status);
    Field(w, "net", b.net);
    Field(w, "page", b.page);
    w.Key("vertices");
    w.BeginArray();
    for (const BranchVertexRecord& v : b.vertices) Ints(w, {v.status, v.refId, v.x, v.y});
    w.End();
    WriteItems(w, "texts", b.texts);
    w.End();
  });
  auto point = [&](auto& p) {
    w.BeginObject();
    Field(w, "id", p.id);
    Field(w, "status", p.status);
    Field(w, "x", p.x);
    Field(w, "y", p.y);
    w.End();
  };
  WriteMap<Junction>(w, "junctions", d.junctions, point);
  WriteMap<BendPoint>(w, "bendPoints", d.bendPoints, point);
  WriteMap<Via>(w, "vias", d.vias, [&](Via& v) {
    w.BeginObject();
    Field(w, "id", v.id);
    Field(w, "status", v.status);
    Field(w, "x", v.x);
    Field(w, "y", v.y);
    Field(w, "layerMask", v.layerMask);
    Field(w, "padStack", v.padStack);
    w.End();
  });
  WriteMap<Trace>(w, "traces", d.traces, [&](Trace& t) {
    w.BeginObject();
    Field(w, "id", t.id);
    Field(w, "status", t.status);
    Field(w, "net", t.net);
    w.Key("records");
    w.BeginArray();
    for (size_t i = 0; i < t.records.size(); ++i) {
      const TraceVertexRecord& r = t.records[i];
      const Point2 at = RecordPosition(d, t, i);  // the last known position
      Ints(w, {r.flags, r.ref, r.layer, r.width, r.gap, at.x, at.y});
    }
    w.End();
    w.End();
  });
  WriteItems(w, "layoutTexts", d.layoutTexts);
  WriteMap<FileObject>(w, "files", d.files, [&](FileObject& f) {
    w.BeginObject();
    Field(w, "id", f.id);
    TextField(w, "name", f.name);
    w.Key("data");
    w.String(Base64Encode(f.data.data(), f.data.size()));
    w.End();
  });
  w.End();
  w.Finish();
  d.fileSize = text.size();
  return text;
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

// The free ids of a heap: ids, and runs [first, last] (first <= last).
std::vector<std::pair<int32_t, int32_t>> FreeRuns(JsonReader& r, const Json& heap) {
  std::vector<std::pair<int32_t, int32_t>> runs;
  EachOf(r, heap, "free", [&](const Json& v) {
    if (!v.is_array()) {
      const int32_t id = r.Integer(v);
      runs.emplace_back(id, id);
      return;
    }
    if (v.size() != 2) r.Fail("a run of free ids is [first, last]");
    int32_t ends[2];
    for (size_t k = 0; k < 2; ++k) {
      JsonReader::Scope e(r, k);
      ends[k] = r.Integer(v[k]);
    }
    if (ends[0] > ends[1]) r.Fail("a run of free ids is [first, last]");
    runs.emplace_back(ends[0], ends[1]);
  });
  return runs;
}

// The heap's ids read back, with the ids of its live objects (in any order).
void ReadHeap(JsonReader& r, const Json& heaps, int k, Design& d, std::vector<int32_t> live) {
  const Json& h = r.Member(heaps, kHeapKeys[k]);
  JsonReader::Scope s(r, kHeapKeys[k]);
  const int32_t high = r.IntRange(h, "high", 0, INT32_MAX);
  const std::vector<std::pair<int32_t, int32_t>> runs = FreeRuns(r, h);
  // Made consistent with the live objects: the mark covers every live id,
  // and no live id (nor one outside 1..mark) is free.
  const int32_t newHigh = std::max(high, live.empty() ? 0 : *std::max_element(live.begin(), live.end()));
  if (!runs.empty() || newHigh != high) std::sort(live.begin(), live.end());
  auto removed = [&](int64_t first, int64_t last) {
    r.repairs.push_back("heap " + std::string(kHeapKeys[k]) +
                        (first == last ? ": id " + std::to_string(first)
                                       : ": ids " + std::to_string(first) + ".." + std::to_string(last)) +
                        " removed from the free list");
  };
  IdHeap kept;
  kept.Set(newHigh, {});
  for (const auto& [first, last] : runs) {
    const int64_t from = std::max<int64_t>(first, 1), to = std::min<int64_t>(last, newHigh);
    if (from > to) {
      removed(first, last);
      continue;
    }
    if (first < from) removed(first, from - 1);
    if (to < last) removed(to + 1, last);
    // The pieces between live ids, each id taken once.
    int64_t next = from;
    auto take = [&](int64_t a, int64_t b) {
      std::vector<std::pair<int64_t, int64_t>> taken;  // parts of a..b already free
      const auto& ranges = kept.FreeRanges();
      auto it = ranges.upper_bound(static_cast<int32_t>(a));
      if (it != ranges.begin()) --it;
      for (; it != ranges.end() && it->first <= b; ++it) {
        const int64_t lo = std::max<int64_t>(it->first, a), hi = std::min<int64_t>(it->second, b);
        if (lo <= hi) taken.emplace_back(lo, hi);
      }
      int64_t at = a;
      for (const auto& [lo, hi] : taken) {
        if (at < lo) kept.GiveRange(static_cast<int32_t>(at), static_cast<int32_t>(lo - 1));
        removed(lo, hi);
        at = hi + 1;
      }
      if (at <= b) kept.GiveRange(static_cast<int32_t>(at), static_cast<int32_t>(b));
    };
    for (auto it = std::lower_bound(live.begin(), live.end(), static_cast<int32_t>(from));
         it != live.end() && *it <= to; ++it) {
      take(next, *it - 1);
      removed(*it, *it);
      next = *it + 1;
    }
    take(next, to);
  }
  d.heaps[k].Set(high, kept.FreeRanges());
  if (newHigh != high) {
    // Live ids above the mark count as explicit creations: the ids
    // between them become free.
    for (auto it = std::upper_bound(live.begin(), live.end(), high); it != live.end(); ++it)
      d.heaps[k].TakeExplicit(*it);
    r.repairs.push_back("heap " + std::string(kHeapKeys[k]) + ": high-water mark raised from " +
                        std::to_string(high) + " to " + std::to_string(newHigh));
  }
}

// A design file read member by member as the text streams in: the objects
// go into their maps as they come; what depends on others (the current
// hierarchy and page, the heaps) and the missing keys are settled at the end.
class DesignFileReader {
 public:
  explicit DesignFileReader(JsonReader& r) : r_(r), d_(r.d) {
    for (const TableInfo& t : SystemTables()) {
      std::vector<uint8_t> image(static_cast<size_t>(t.bytes));
      DefaultTable(t.number, image.data());
      staged_.tables[t.number] = std::move(image);
    }
    staged_.textSizes.assign(KRN_TEXT_SIZE_TABLE_BYTES, 0);
    d_.SetDefaultLayers();
  }

  void Member(const std::string& key, Json& v);
  void Element(const std::string& key, size_t index, const Json& v);
  static bool Records(const std::string& key) { return key == "nets" || key == "layoutComponents"; }
  bool Recorded(const std::string& key, const JsonRecording& v);
  void ArrayEnd(const std::string& key, size_t count);
  StagedTables Finish();

 private:
  using ElementReader = void (DesignFileReader::*)(const Json& v, size_t index);
  struct ArrayKey {
    const char* key;
    ElementReader read;
  };
  static const std::vector<ArrayKey>& ArrayKeys();
  static const ArrayKey* FindArray(const std::string& key);

  // One object into its map, refusing duplicate ids, ids outside what the
  // kind allows and (for unique maps) duplicate names.
  void Insert(ObjMap& into, std::unique_ptr<Object> o, bool (*idAllowed)(int32_t)) {
    if (!idAllowed(o->id)) r_.FailAt("id", "the id " + std::to_string(o->id) + " is not allowed here");
    if (into.Find(o->id) != nullptr) r_.FailAt("id", "the id " + std::to_string(o->id) + " appears twice");
    if (into.uniqueNames && into.NameTaken(o->name)) {
      r_.FailAt("name", "the name \"" + std::string(o->name) + "\" appears twice");
    }
    into.Insert(std::move(o));
  }

  // Whether Insert takes the object.
  static bool Acceptable(const ObjMap& into, const Object& o, bool (*idAllowed)(int32_t)) {
    return idAllowed(o.id) && into.Find(o.id) == nullptr && !(into.uniqueNames && into.NameTaken(o.name));
  }

  // Nets and layout components come straight from their recorded events
  // when they have the shape the writer gives them and pass every check;
  // any other (and every fault) is read as a document, which names the place.
  const char* NameFrom(JsonCursor& c) {
    std::string_view text;
    if (!c.String(text)) return nullptr;
    const auto bytes = Utf8ToBytes(text);
    if (!bytes || bytes->size() > static_cast<size_t>(KRN_MAX_NAME)) return nullptr;
    return d_.Intern(NormalizeName(*bytes));
  }
  static bool IntFrom(JsonCursor& c, const char* key, int32_t& v) { return c.Key(key) && c.Int(v); }
  static bool IntFrom(JsonCursor& c, const char* key, int32_t& v, int32_t lo, int32_t hi) {
    return IntFrom(c, key, v) && v >= lo && v <= hi;
  }
  std::unique_ptr<Item> ItemFrom(JsonCursor& c) {
    auto it = std::make_unique<Item>();
    int32_t layer = 0, style = 0;
    if (!c.Begin(true) || !IntFrom(c, "kind", it->itemKind, KRN_ITEM_LINE, KRN_ITEM_TEXT) ||
        !IntFrom(c, "status", it->status) || !IntFrom(c, "link", it->link) || !IntFrom(c, "x", it->x) ||
        !IntFrom(c, "y", it->y) || !IntFrom(c, "layer", layer, 0, 255) ||
        !IntFrom(c, "style", style, 0, 255) || !IntFrom(c, "width", it->width) ||
        !IntFrom(c, "gap", it->gap) || !IntFrom(c, "rotation", it->rotation, 0, 359999) || !c.Key("shape") ||
        !c.Begin(false) || !c.Int(it->shape1) || !c.Int(it->shape2) || !c.Int(it->shape3) ||
        !c.Int(it->shape4) || !c.End())
      return nullptr;
    it->layer = static_cast<uint8_t>(layer);
    it->style = static_cast<uint8_t>(style);
    if (c.Key("text")) {
      std::string_view text;
      if (!c.String(text)) return nullptr;
      const auto bytes = Utf8ToBytes(text);
      if (!bytes || bytes->size() > static_cast<size_t>(KRN_MAX_TEXT)) return nullptr;
      it->text = d_.Intern(*bytes);
    }
    if (!c.End() || (it->itemKind != KRN_ITEM_TEXT && it->text[0] != '\0')) return nullptr;
    return it;
  }
  bool NetFrom(const JsonRecording& v) {
    JsonCursor c(v);
    auto n = std::make_unique<Net>();
    if (!c.Begin(true) || !IntFrom(c, "id", n->id) || !c.Key("name") || (n->name = NameFrom(c)) == nullptr ||
        !IntFrom(c, "status", n->status) || !c.Key("nodes") || !c.Begin(false))
      return false;
    std::vector<Node*> nodes;  // in the file's order
    while (!c.AtEnd()) {
      auto node = std::make_unique<Node>();
      if (!c.Begin(true) || !IntFrom(c, "id", node->id) || !IntFrom(c, "status", node->status) ||
          !c.Key("sch") || !c.Begin(false) || !c.Int(node->schComp) || !c.Int(node->schEntry) || !c.End() ||
          !c.Key("layout") || !c.Begin(false) || !c.Int(node->layComp) || !c.Int(node->layEntry) ||
          !c.End() || !c.End())
        return false;
      if (node->id <= 0 || d_.nodesById.count(node->id) != 0 || n->nodes.Find(node->id) != nullptr)
        return false;
      node->net = n.get();
      nodes.push_back(node.get());
      n->nodes.Insert(std::move(node));
    }
    if (!c.End() || !c.End() || !c.Done() || !Acceptable(d_.nets, *n, PositiveId)) return false;
    for (Node* node : nodes) {
      d_.nodesById[node->id] = node;
      nodeIds_.push_back(node->id);
    }
    d_.nets.Insert(std::move(n));
    return true;
  }
  bool LayoutComponentFrom(const JsonRecording& v) {
    JsonCursor c(v);
    auto comp = std::make_unique<LayoutComponent>();
    if (!c.Begin(true) || !IntFrom(c, "id", comp->id) || !c.Key("name") ||
        (comp->name = NameFrom(c)) == nullptr || !IntFrom(c, "status", comp->status) ||
        !IntFrom(c, "x", comp->x) || !IntFrom(c, "y", comp->y) ||
        !IntFrom(c, "rotation", comp->rotation, 0, 359999) || !IntFrom(c, "package", comp->package) ||
        !IntFrom(c, "part", comp->part) || !IntFrom(c, "itemMask", comp->itemMask) || !c.Key("gates") ||
        !c.Begin(false))
      return false;
    for (int32_t gate = 0; !c.AtEnd(); comp->gates.push_back(gate))
      if (!c.Int(gate)) return false;
    if (!c.End() || !c.Key("texts") || !c.Begin(false)) return false;
    while (!c.AtEnd()) {
      auto item = ItemFrom(c);
      if (item == nullptr) return false;
      comp->texts.Add(std::move(item));
    }
    if (!c.End() || !c.End() || !c.Done() || !Acceptable(d_.layoutComponents, *comp, PositiveId))
      return false;
    d_.layoutComponents.Insert(std::move(comp));
    return true;
  }

  void Hierarchy(const Json& v, size_t) {
    Insert(d_.hierarchies, Head<krn::Hierarchy>(r_, v, true), PositiveId);
  }
  void Page(const Json& v, size_t) {
    auto p = Head<krn::Page>(r_, v, true);
    p->number = r_.IntMember(v, "number");
    std::tie(p->centreX, p->centreY) = Pair(r_, v, "centre");
    std::tie(p->width, p->height) = Pair(r_, v, "size");
    Insert(d_.pages, std::move(p), PositiveId);
  }
  void Layer(const Json& v, size_t n) {
    if (n >= KRN_LAYER_COUNT) r_.Fail("32 layers are expected");
    d_.layers.layers[n]->name = r_.NameMember(v, "name");
    d_.layers.layers[n]->status = r_.IntMember(v, "type");
  }
  void TextSize(const Json& v, size_t e) {
    if (e >= 32) r_.Fail("32 text sizes are expected");
    if (!v.is_array() || v.size() != 3) r_.Fail("three numbers are expected");
    for (size_t w = 0; w < 3; ++w) {
      JsonReader::Scope ws(r_, w);
      WriteWord(staged_.textSizes.data(), static_cast<int32_t>(3 * e + w), r_.Integer(v[w]));
    }
  }
  void PartOf(const Json& v, size_t) { Insert(d_.parts, r_.ReadPart(v, true), NonZeroId); }
  void SymbolOf(const Json& v, size_t) { Insert(d_.symbols, r_.ReadSymbol(v, true), NonZeroId); }
  void PadStackOf(const Json& v, size_t) { Insert(d_.padStacks, r_.ReadPadStack(v), PositiveId); }
  void LayoutComponentOf(const Json& v, size_t) {
    auto c = Head<LayoutComponent>(r_, v, true);
    c->x = r_.IntMember(v, "x");
    c->y = r_.IntMember(v, "y");
    c->rotation = r_.IntRange(v, "rotation", 0, 359999);
    c->package = r_.IntMember(v, "package");
    c->part = r_.IntMember(v, "part");
    c->itemMask = r_.IntMember(v, "itemMask");
    c->gates = IntList(r_, v, "gates");
    r_.ReadItems(v, "texts", c->texts);
    Insert(d_.layoutComponents, std::move(c), PositiveId);
  }
  void SchematicComponentOf(const Json& v, size_t) {
    auto c = Head<SchematicComponent>(r_, v, true);
    c->x = r_.IntMember(v, "x");
    c->y = r_.IntMember(v, "y");
    c->symbol = r_.IntMember(v, "symbol");
    c->part = r_.IntMember(v, "part");
    c->layoutComponent = r_.IntMember(v, "layoutComponent");
    c->gate = r_.IntMember(v, "gate");
    c->page = r_.IntMember(v, "page");
    c->reserved9 = r_.IntMember(v, "reserved9");
    c->rotation = r_.IntRange(v, "rotation", 0, 359999);
    c->itemMask = r_.IntMember(v, "itemMask");
    r_.ReadItems(v, "texts", c->texts);
    Insert(d_.schematicComponents, std::move(c), PositiveId);
  }
  void NetOf(const Json& v, size_t) {
    auto n = Head<Net>(r_, v, true);
    EachOf(r_, v, "nodes", [&](const Json& nv) {
      auto node = Head<Node>(r_, nv, false);
      if (node->id <= 0) r_.FailAt("id", "the id " + std::to_string(node->id) + " is not allowed here");
      if (d_.nodesById.count(node->id) != 0) {
        r_.FailAt("id", "the node id " + std::to_string(node->id) + " is used twice");
      }
      std::tie(node->schComp, node->schEntry) = Pair(r_, nv, "sch");
      std::tie(node->layComp, node->layEntry) = Pair(r_, nv, "layout");
      node->net = n.get();
      d_.nodesById[node->id] = node.get();
      nodeIds_.push_back(node->id);
      n->nodes.Insert(std::move(node));
    });
    Insert(d_.nets, std::move(n), PositiveId);
  }
  void BusOf(const Json& v, size_t) {
    auto b = Head<Bus>(r_, v, true);
    b->members = IntList(r_, v, "members");
    Insert(d_.buses, std::move(b), PositiveId);
  }
  void BranchOf(const Json& v, size_t) {
    auto b = Head<Branch>(r_, v, false);
    b->net = r_.IntMember(v, "net");
    b->page = r_.IntMember(v, "page");
    EachOf(r_, v, "vertices", [&](const Json& vv) {
      if (!vv.is_array() || vv.size() != 4) r_.Fail("a wire vertex is four numbers");
      int32_t w[4];
      for (size_t k = 0; k < 4; ++k) {
        JsonReader::Scope ks(r_, k);
        w[k] = r_.Integer(vv[k]);
      }
      if ((w[0] & 6) == 6) r_.Fail("the vertex carries two kind bits");
      b->vertices.push_back(BranchVertexRecord{w[0], w[1], w[2], w[3]});
    });
    r_.ReadItems(v, "texts", b->texts);
    Insert(d_.branches, std::move(b), PositiveId);
  }
  template <class T>
  std::unique_ptr<T> Point(const Json& v) {
    auto p = Head<T>(r_, v, false);
    p->x = r_.IntMember(v, "x");
    p->y = r_.IntMember(v, "y");
    return p;
  }
  void JunctionOf(const Json& v, size_t) { Insert(d_.junctions, Point<Junction>(v), PositiveId); }
  void BendPointOf(const Json& v, size_t) { Insert(d_.bendPoints, Point<BendPoint>(v), PositiveId); }
  void ViaOf(const Json& v, size_t) {
    auto via = Point<Via>(v);
    via->layerMask = r_.IntMember(v, "layerMask");
    if (via->layerMask == -1) via->layerMask = KRN_VIA_THROUGH_MASK;
    via->padStack = r_.IntMember(v, "padStack");
    Insert(d_.vias, std::move(via), PositiveId);
  }
  void TraceOf(const Json& v, size_t) {
    auto t = Head<Trace>(r_, v, false);
    t->net = r_.IntMember(v, "net");
    if (t->net < 0) r_.FailAt("net", "the net id " + std::to_string(t->net) + " is negative");
    EachOf(r_, v, "records", [&](const Json& rv) { t->records.push_back(ReadTraceRecord(r_, rv)); });
    Insert(d_.traces, std::move(t), TraceId);
  }
  void LayoutTextOf(const Json& v, size_t) { d_.layoutTexts.Add(r_.ReadItem(v)); }
  void FileOf(const Json& v, size_t) {
    r_.ExpectObject(v);
    auto f = std::make_unique<FileObject>();
    f->id = r_.IntMember(v, "id");
    f->name = r_.NameMember(v, "name");
    {
      const Json& data = r_.Member(v, "data");
      JsonReader::Scope s(r_, "data");
      if (!data.is_string()) r_.Fail("a base64 string is expected");
      auto bytes = Base64Decode(data.get_ref<const std::string&>());
      if (!bytes) r_.Fail("the data is no valid base64");
      f->data = std::move(*bytes);
    }
    Insert(d_.files, std::move(f), PositiveId);
  }

  void SystemTablesOf(const Json& tables) {
    r_.ExpectObject(tables);
    for (auto it = tables.begin(); it != tables.end(); ++it) {
      JsonReader::Scope k(r_, it.key());
      int32_t n = -1;
      try {
        size_t used = 0;
        n = std::stoi(it.key(), &used);
        if (used != it.key().size()) n = -1;
      } catch (const std::exception&) {
        n = -1;
      }
      const int32_t size = n >= 0 ? SystemTableSize(n) : 0;
      if (size == 0) r_.Fail("there is no system table \"" + it.key() + "\"");
      if (!it.value().is_string()) r_.Fail("a base64 string is expected");
      auto bytes = Base64Decode(it.value().get_ref<const std::string&>());
      if (!bytes) r_.Fail("the table is no valid base64");
      if (bytes->size() != static_cast<size_t>(size))
        r_.Fail("system table " + it.key() + " has " + std::to_string(bytes->size()) + " bytes, " +
                std::to_string(size) + " expected");
      for (std::string& repair : RepairTableIndex(n, bytes->data())) r_.repairs.push_back(std::move(repair));
      staged_.tables[n] = std::move(*bytes);
    }
  }

  JsonReader& r_;
  Design& d_;
  StagedTables staged_;
  std::set<std::string> seen_;
  std::vector<int32_t> nodeIds_;  // of every node read
  Json root_ = Json::object();    // the members read at the end
};

const std::vector<DesignFileReader::ArrayKey>& DesignFileReader::ArrayKeys() {
  static const std::vector<ArrayKey> keys = {
      {"hierarchies", &DesignFileReader::Hierarchy},
      {"pages", &DesignFileReader::Page},
      {"layers", &DesignFileReader::Layer},
      {"textSizes", &DesignFileReader::TextSize},
      {"parts", &DesignFileReader::PartOf},
      {"symbols", &DesignFileReader::SymbolOf},
      {"padStacks", &DesignFileReader::PadStackOf},
      {"layoutComponents", &DesignFileReader::LayoutComponentOf},
      {"schematicComponents", &DesignFileReader::SchematicComponentOf},
      {"nets", &DesignFileReader::NetOf},
      {"buses", &DesignFileReader::BusOf},
      {"branches", &DesignFileReader::BranchOf},
      {"junctions", &DesignFileReader::JunctionOf},
      {"bendPoints", &DesignFileReader::BendPointOf},
      {"vias", &DesignFileReader::ViaOf},
      {"traces", &DesignFileReader::TraceOf},
      {"layoutTexts", &DesignFileReader::LayoutTextOf},
      {"files", &DesignFileReader::FileOf},
  };
  return keys;
}

const DesignFileReader::ArrayKey* DesignFileReader::FindArray(const std::string& key) {
  // The elements of one array come one after the other.
  thread_local const ArrayKey* last = nullptr;
  if (last != nullptr && key == last->key) return last;
  for (const ArrayKey& k : ArrayKeys())
    if (key == k.key) return last = &k;
  return nullptr;
}

void DesignFileReader::Element(const std::string& key, size_t index, const Json& v) {
  const ArrayKey* array = FindArray(key);
  if (array == nullptr) return;  // an unknown key, or one that is no array (refused at its end)
  JsonReader::Scope k(r_, key);
  JsonReader::Scope e(r_, index);
  (this->*array->read)(v, index);
}

bool DesignFileReader::Recorded(const std::string& key, const JsonRecording& v) {
  return key == "nets" ? NetFrom(v) : LayoutComponentFrom(v);
}

void DesignFileReader::ArrayEnd(const std::string& key, size_t count) {
  if (FindArray(key) == nullptr) {
    Json empty = Json::array();
    Member(key, empty);
    return;
  }
  seen_.insert(key);
  if (key == "layers" && count != KRN_LAYER_COUNT) r_.FailAt(key, "32 layers are expected");
  if (key == "textSizes" && count != 32) r_.FailAt(key, "32 text sizes are expected");
}

void DesignFileReader::Member(const std::string& key, Json& v) {
  if (FindArray(key) != nullptr) r_.FailAt(key, "an array is expected");
  seen_.insert(key);
  if (key == "format") {
    if (!v.is_string() || v.get_ref<const std::string&>() != "QRT-DESIGN") {
      r_.FailAt("format", "this is no design file (format \"QRT-DESIGN\" expected)");
    }
  } else if (key == "version") {
    JsonReader::Scope s(r_, key);
    const int32_t version = r_.Integer(v);
    if (version > kDesignFormatVersion) {
      r_.Fail("the file has version " + std::to_string(version) + ", newer than this program reads (" +
              std::to_string(kDesignFormatVersion) + ")");
    }
    if (version < 1) r_.Fail("the version " + std::to_string(version) + " is not valid");
  } else if (key == "systemTables") {
    JsonReader::Scope s(r_, key);
    SystemTablesOf(v);
  } else if (key == "name" || key == "currentHierarchy" || key == "currentPage" || key == "heaps") {
    root_[key] = std::move(v);
  }
}

StagedTables DesignFileReader::Finish() {
  static const char* const kRequired[] = {"format",
                                          "version",
                                          "name",
                                          "hierarchies",
                                          "pages",
                                          "currentHierarchy",
                                          "currentPage",
                                          "layers",
                                          "systemTables",
                                          "textSizes",
                                          "parts",
                                          "symbols",
                                          "padStacks",
                                          "layoutComponents",
                                          "schematicComponents",
                                          "nets",
                                          "buses",
                                          "branches",
                                          "junctions",
                                          "bendPoints",
                                          "vias",
                                          "traces",
                                          "layoutTexts",
                                          "files",
                                          "heaps"};
  for (const char* key : kRequired)
    if (seen_.count(key) == 0) r_.Fail(std::string("missing key \"") + key + "\"");
  d_.self.name = r_.NameMember(root_, "name");
  d_.currentHierarchy = r_.IntMember(root_, "currentHierarchy");
  if (d_.hierarchies.Find(d_.currentHierarchy) == nullptr) {
    r_.FailAt("currentHierarchy", "no hierarchy has the id " + std::to_string(d_.currentHierarchy));
  }
  d_.currentPage = r_.IntMember(root_, "currentPage");
  if (d_.pages.Find(d_.currentPage) == nullptr) {
    r_.FailAt("currentPage", "no page has the id " + std::to_string(d_.currentPage));
  }
  const Json& heaps = r_.Member(root_, "heaps");
  JsonReader::Scope s(r_, "heaps");
  r_.ExpectObject(heaps);
  for (int k = 0; k < 3; ++k) {
    std::vector<int32_t> live;
    if (k + 1 == KRN_HEAP_NODES) {
      live = std::move(nodeIds_);
    } else {
      (k + 1 == KRN_HEAP_BEND_POINTS ? d_.bendPoints : d_.junctions).ForEachUnchanged([&](Object& o) {
        live.push_back(o.id);
      });
    }
    ReadHeap(r_, heaps, k, d_, std::move(live));
  }
  return std::move(staged_);
}

}  // namespace

StagedTables ReadDesign(std::string_view text, JsonReader& r) {
  DesignFileReader reader(r);
  StreamJson(text, JsonMembers{
                       [&](const std::string& key, Json& v) { reader.Member(key, v); },
                       [&](const std::string& key, size_t index, Json& v) { reader.Element(key, index, v); },
                       [&](const std::string& key, size_t count) { reader.ArrayEnd(key, count); },
                       &DesignFileReader::Records,
                       [&](const std::string& key, size_t, const JsonRecording& v) {
                         return reader.Recorded(key, v);
                       },
                   });
  return reader.Finish();
}

}  // namespace krn
