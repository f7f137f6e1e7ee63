#include "platform/kernel/files/design_json.h"

#include <algorithm>
#include <set>

#include "platform/kernel/files/design_records.h"
#include "platform/kernel/files/json_stream.h"
#include "platform/kernel/store/system_tables.h"

namespace krn {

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

// ---------------------------------------------------------------------------
// Symbols and parts

std::unique_ptr<Symbol> JsonReader::ReadSymbol(const Json& v, bool withId) {
  auto s = std::make_unique<Symbol>();
  if (withId) {
    ReadDocument(*this, v, records::kDesignSymbol, *s);
  } else {
    ReadDocument(*this, v, records::kSymbol, *s);
  }
  return s;
}

std::unique_ptr<Part> JsonReader::ReadPart(const Json& v, bool withId) {
  auto p = std::make_unique<Part>();
  if (withId) {
    ReadDocument(*this, v, records::kDesignPart, *p);
  } else {
    ReadDocument(*this, v, records::kPart, *p);
  }
  return p;
}

Json SymbolValue(const Symbol& s) {
  std::string text;
  JsonWriter w(text);
  WriteRecord(w, s, records::kSymbol, nullptr);
  return Json::parse(text);
}

// ---------------------------------------------------------------------------
// Heaps

namespace {

const char* const kHeapKeys[3] = {"bendPoints", "junctions", "nodes"};

void WriteInts(JsonWriter& w, std::initializer_list<int64_t> values) {
  w.BeginArray();
  for (const int64_t v : values) w.Int(v);
  w.End();
}

// Free ids: a run of three or more as [first, last], others one by one, so
// a heap is written in the size of its runs, not of its ids.
void WriteFreeIds(JsonWriter& w, const IdHeap& heap) {
  w.Key("free");
  w.BeginArray();
  for (const auto& [first, last] : heap.FreeRanges()) {
    if (static_cast<int64_t>(last) - first >= 2) {
      WriteInts(w, {first, last});
    } else {
      for (int64_t id = first; id <= last; ++id) w.Int(id);
    }
  }
  w.End();
}

// The free ids of a heap: ids, and runs [first, last] (first <= last).
std::vector<std::pair<int32_t, int32_t>> FreeRuns(JsonReader& r, const Json& heap) {
  std::vector<std::pair<int32_t, int32_t>> runs;
  const Json& list = r.ArrayMember(heap, "free");
  JsonReader::Scope s(r, "free");
  for (size_t i = 0; i < list.size(); ++i) {
    JsonReader::Scope e(r, i);
    const Json& v = list[i];
    if (!v.is_array()) {
      const int32_t id = r.Integer(v);
      runs.emplace_back(id, id);
      continue;
    }
    if (v.size() != 2) r.Fail("a run of free ids is [first, last]");
    int32_t ends[2];
    for (size_t k = 0; k < 2; ++k) {
      JsonReader::Scope end(r, k);
      ends[k] = r.Integer(v[k]);
    }
    if (ends[0] > ends[1]) r.Fail("a run of free ids is [first, last]");
    runs.emplace_back(ends[0], ends[1]);
  }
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

bool PositiveId(int32_t id) { return id > 0; }
bool NonZeroId(int32_t id) { return id != 0 && id != KRN_END_CURSOR; }
bool TraceId(int32_t id) { return id > 0 || id == -1; }

// ---------------------------------------------------------------------------
// Whole design

class DesignFileReader;

// A member of the design file's root, in the order the file has them.
// Arrays of objects are read element by element (element), some straight
// from their recorded events (recorded); the others are read by Member().
struct RootKey {
  const char* key;
  void (*write)(JsonWriter& w, const Design& d);
  void (DesignFileReader::*element)(const Json& v, size_t index) = nullptr;
  bool (DesignFileReader::*recorded)(const JsonRecording& v) = nullptr;
};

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

  static const std::vector<RootKey>& Keys();

  void Member(const std::string& key, Json& v);
  void Element(const std::string& key, size_t index, const Json& v);
  static bool Records(const std::string& key) {
    const RootKey* k = FindArray(key);
    return k != nullptr && k->recorded != nullptr;
  }
  bool Recorded(const std::string& key, const JsonRecording& v) {
    return (this->*FindArray(key)->recorded)(v);
  }
  void ArrayEnd(const std::string& key, size_t count);
  StagedTables Finish();

  // The objects of a map: each read into its kind's record and inserted.
  template <const auto& record, ObjMap Design::*map, bool (*allowed)(int32_t)>
  void ObjectOf(const Json& v, size_t) {
    auto o = std::make_unique<typename std::remove_cvref_t<decltype(record)>::Object>();
    ReadDocument(r_, v, record, *o);
    Insert(d_.*map, std::move(o), allowed);
  }
  // The same from the recorded events, when they have the shape the writer
  // gives them and pass every check; any other (and every fault) is read
  // as a document, which names the place.
  template <const auto& record, ObjMap Design::*map, bool (*allowed)(int32_t)>
  bool RecordedObject(const JsonRecording& v) {
    JsonCursor c(v);
    RecordingSource s(r_, c);
    auto o = std::make_unique<typename std::remove_cvref_t<decltype(record)>::Object>();
    try {
      if (!ReadRecord(s, record, *o) || !c.Done() || !Acceptable(d_.*map, *o, allowed)) return false;
    } catch (const LoadError&) {
      return false;
    }
    Insert(d_.*map, std::move(o), allowed);
    return true;
  }
  void Layer(const Json& v, size_t n) {
    if (n >= KRN_LAYER_COUNT) r_.Fail("32 layers are expected");
    ReadDocument(r_, v, records::kLayer, *d_.layers.layers[n]);
  }
  void TextSize(const Json& v, size_t e) {
    if (e >= 32) r_.Fail("32 text sizes are expected");
    if (!v.is_array() || v.size() != 3) r_.Fail("three numbers are expected");
    for (size_t w = 0; w < 3; ++w) {
      JsonReader::Scope ws(r_, w);
      WriteWord(staged_.textSizes.data(), static_cast<int32_t>(3 * e + w), r_.Integer(v[w]));
    }
  }
  void LayoutText(const Json& v, size_t) {
    auto item = std::make_unique<Item>();
    ReadDocument(r_, v, records::kItem, *item);
    d_.layoutTexts.Add(std::move(item));
  }

 private:
  static const RootKey* FindArray(const std::string& key);

  // One object into its map, refusing duplicate ids, ids outside what the
  // kind allows and (for unique maps) duplicate names. A net's nodes enter
  // the design's index with it.
  void Insert(ObjMap& into, std::unique_ptr<Object> o, bool (*idAllowed)(int32_t)) {
    if (!idAllowed(o->id)) r_.FailAt("id", "the id " + std::to_string(o->id) + " is not allowed here");
    if (into.Find(o->id) != nullptr) r_.FailAt("id", "the id " + std::to_string(o->id) + " appears twice");
    if (into.uniqueNames && into.NameTaken(o->name)) {
      r_.FailAt("name", "the name \"" + std::string(o->name) + "\" appears twice");
    }
    Object* taken = into.Insert(std::move(o));
    if (Net* net = As<Net>(taken))
      net->nodes.ForEachUnchanged([&](Object& node) { d_.nodesById[node.id] = static_cast<Node*>(&node); });
  }

  // Whether Insert takes the object.
  static bool Acceptable(const ObjMap& into, const Object& o, bool (*idAllowed)(int32_t)) {
    return idAllowed(o.id) && into.Find(o.id) == nullptr && !(into.uniqueNames && into.NameTaken(o.name));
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
  Json root_ = Json::object();  // the members read at the end
};

// The records of a list of owned objects.
template <class L, class R>
void WriteAll(JsonWriter& w, const L& list, const R& record, const Design& d) {
  w.BeginArray();
  for (const auto& o : list) WriteRecord(w, *o, record, &d);
  w.End();
}

// The objects of a map in walk order.
template <const auto& record, ObjMap Design::*map>
void WriteObjects(JsonWriter& w, const Design& d) {
  using T = typename std::remove_cvref_t<decltype(record)>::Object;
  w.BeginArray();
  (d.*map).ForEachUnchanged([&](Object& o) { WriteRecord(w, static_cast<const T&>(o), record, &d); });
  w.End();
}

template <const auto& record, ObjMap Design::*map, bool (*allowed)(int32_t)>
RootKey Objects(const char* key, bool recorded = false) {
  return {key, &WriteObjects<record, map>, &DesignFileReader::ObjectOf<record, map, allowed>,
          recorded ? &DesignFileReader::RecordedObject<record, map, allowed> : nullptr};
}

const std::vector<RootKey>& DesignFileReader::Keys() {
  using D = Design;
  static const std::vector<RootKey> keys = {
      {"format", [](JsonWriter& w, const D&) { w.String("QRT-DESIGN"); }},
      {"version", [](JsonWriter& w, const D&) { w.Int(kDesignFormatVersion); }},
      {"name", [](JsonWriter& w, const D& d) { w.Bytes(d.self.name ? d.self.name : ""); }},
      {"currentHierarchy", [](JsonWriter& w, const D& d) { w.Int(d.currentHierarchy); }},
      {"currentPage", [](JsonWriter& w, const D& d) { w.Int(d.currentPage); }},
      Objects<records::kHierarchy, &D::hierarchies, PositiveId>("hierarchies"),
      Objects<records::kPage, &D::pages, PositiveId>("pages"),
      {"layers", [](JsonWriter& w, const D& d) { WriteAll(w, d.layers.layers, records::kLayer, d); },
       &DesignFileReader::Layer},
      {"systemTables",
       [](JsonWriter& w, const D&) {
         w.BeginObject();
         for (const TableInfo& t : SystemTables()) {
           w.Key(std::to_string(t.number));
           w.String(Base64Encode(SystemTableBlock(t.number), static_cast<size_t>(t.bytes)));
         }
         w.End();
       }},
      {"textSizes",
       [](JsonWriter& w, const D&) {
         w.BeginArray();
         const uint8_t* block = TextSizeBlock();
         for (int32_t e = 0; e < 32; ++e)
           WriteInts(w, {ReadWord(block, 3 * e), ReadWord(block, 3 * e + 1), ReadWord(block, 3 * e + 2)});
         w.End();
       },
       &DesignFileReader::TextSize},
      {"heaps",
       [](JsonWriter& w, const D& d) {
         w.BeginObject();
         for (int k = 0; k < 3; ++k) {
           w.Key(kHeapKeys[k]);
           w.BeginObject();
           w.Key("high");
           w.Int(d.heaps[k].High());
           WriteFreeIds(w, d.heaps[k]);
           w.End();
         }
         w.End();
       }},
      Objects<records::kDesignPart, &D::parts, NonZeroId>("parts"),
      Objects<records::kDesignSymbol, &D::symbols, NonZeroId>("symbols"),
      Objects<records::kPadStack, &D::padStacks, PositiveId>("padStacks"),
      Objects<records::kLayoutComponent, &D::layoutComponents, PositiveId>("layoutComponents", true),
      Objects<records::kSchematicComponent, &D::schematicComponents, PositiveId>("schematicComponents"),
      Objects<records::kNet, &D::nets, PositiveId>("nets", true),
      Objects<records::kBus, &D::buses, PositiveId>("buses"),
      Objects<records::kBranch, &D::branches, PositiveId>("branches"),
      Objects<records::kPoint<Junction>, &D::junctions, PositiveId>("junctions"),
      Objects<records::kPoint<BendPoint>, &D::bendPoints, PositiveId>("bendPoints"),
      Objects<records::kVia, &D::vias, PositiveId>("vias"),
      Objects<records::kTrace, &D::traces, TraceId>("traces"),
      {"layoutTexts", [](JsonWriter& w, const D& d) { WriteAll(w, d.layoutTexts.items, records::kItem, d); },
       &DesignFileReader::LayoutText},
      Objects<records::kFile, &D::files, PositiveId>("files"),
  };
  return keys;
}

const RootKey* DesignFileReader::FindArray(const std::string& key) {
  // The elements of one array come one after the other.
  thread_local const RootKey* last = nullptr;
  if (last != nullptr && key == last->key) return last;
  for (const RootKey& k : Keys())
    if (k.element != nullptr && key == k.key) return last = &k;
  return nullptr;
}

void DesignFileReader::Element(const std::string& key, size_t index, const Json& v) {
  const RootKey* array = FindArray(key);
  if (array == nullptr) return;  // an unknown key, or one that is no array (refused at its end)
  JsonReader::Scope k(r_, key);
  JsonReader::Scope e(r_, index);
  (this->*array->element)(v, index);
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
  for (const RootKey& k : Keys())
    if (seen_.count(k.key) == 0) r_.Fail(std::string("missing key \"") + k.key + "\"");
  ReadDocument(r_, root_, records::kDesignName, d_.self);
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
      live.reserve(d_.nodesById.size());
      for (const auto& [id, node] : d_.nodesById) live.push_back(id);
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

std::string WriteDesign(const Design& d) {
  std::string text;
  text.reserve(d.fileSize + d.fileSize / 8);
  JsonWriter w(text);
  w.BeginObject();
  for (const RootKey& k : DesignFileReader::Keys()) {
    w.Key(k.key);
    k.write(w, d);
  }
  w.End();
  w.Finish();
  d.fileSize = text.size();
  return text;
}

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
