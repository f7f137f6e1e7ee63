#include "platform/kernel/files/design_json.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/kernel/files/design_records.h"
#include "platform/kernel/files/json_stream.h"
#include "platform/kernel/store/system_tables.h"

namespace krn {

// ---------------------------------------------------------------------------
// Reader basics

std::string JsonReader::Where() const {
  std::string p;
  for (const Step& s : path_)
    p += "/" + (s.key.data() != nullptr ? std::string(s.key) : std::to_string(s.index));
  return p.empty() ? "/" : p;
}

void JsonReader::Fail(const std::string& message) const { throw LoadError(Where() + ": " + message); }

void JsonReader::FailAt(std::string_view key, const std::string& message) {
  Scope s(*this, key);
  Fail(message);
}

// ---------------------------------------------------------------------------
// Library items

template <class T, class R>
std::unique_ptr<T> ReadItem(JsonReader& r, const Json& v, const R& record) {
  const JsonRecording value = RecordJson(v.dump());
  auto t = std::make_unique<T>();
  ReadRecord(Source(r, value), record, *t);
  return t;
}

std::unique_ptr<Symbol> JsonReader::ReadSymbol(const Json& v) {
  return ReadItem<Symbol>(*this, v, records::kSymbol);
}
std::unique_ptr<Part> JsonReader::ReadPart(const Json& v) { return ReadItem<Part>(*this, v, records::kPart); }

Json SymbolValue(const Symbol& s) {
  std::string text;
  JsonWriter w(text);
  WriteRecord(w, s, records::kSymbol, nullptr);
  return Json::parse(text);
}

namespace {

// ---------------------------------------------------------------------------
// Heaps

// The heaps as written: free ids alone, runs of three or more as runs.
records::Heaps HeapsOf(const Design& d) {
  records::Heaps file;
  for (int k = 0; k < 3; ++k) {
    records::Heap& h = file.*records::kHeapOf[k];
    h.high = d.heaps[k].High();
    for (const auto& [first, last] : d.heaps[k].FreeRanges()) {
      if (static_cast<int64_t>(last) - first >= 2) {
        h.free.push_back({first, last});
      } else {
        for (int64_t id = first; id <= last; ++id)
          h.free.push_back({static_cast<int32_t>(id), static_cast<int32_t>(id)});
      }
    }
  }
  return file;
}

// A heap of the file made consistent with its live objects (in any order):
// the mark covers every live id, and no live id, none outside 1..mark and
// none given twice is free. Each repair is named.
void SetHeap(JsonReader& r, int k, records::Heap h, std::vector<int32_t> live) {
  const std::string heap = "heap " + std::string(records::kHeapKeys[k]);
  auto removed = [&](int64_t first, int64_t last) {
    r.repairs.push_back(heap +
                        (first == last ? ": id " + std::to_string(first)
                                       : ": ids " + std::to_string(first) + ".." + std::to_string(last)) +
                        " removed from the free list");
  };
  const int32_t high = std::max(h.high, live.empty() ? 0 : *std::max_element(live.begin(), live.end()));
  if (!h.free.empty() || high != h.high) std::sort(live.begin(), live.end());
  std::stable_sort(h.free.begin(), h.free.end(), [](auto& a, auto& b) { return a.first < b.first; });
  IdHeap kept;
  kept.Set(high, {});
  int64_t next = 1;  // the lowest id no run has given yet
  for (const records::FreeRun& run : h.free) {
    int64_t from = std::max<int64_t>(run.first, next);
    const int64_t to = std::min<int64_t>(run.last, high);
    if (from > to) {
      removed(run.first, run.last);
      continue;
    }
    if (run.first < from) removed(run.first, from - 1);
    if (to < run.last) removed(to + 1, run.last);
    next = to + 1;
    // The pieces between live ids.
    for (auto it = std::lower_bound(live.begin(), live.end(), from); it != live.end() && *it <= to; ++it) {
      if (from < *it) kept.GiveRange(static_cast<int32_t>(from), *it - 1);
      removed(*it, *it);
      from = *it + 1;
    }
    if (from <= to) kept.GiveRange(static_cast<int32_t>(from), static_cast<int32_t>(to));
  }
  r.d.heaps[k].Set(h.high, kept.FreeRanges());
  if (high == h.high) return;
  // Live ids above the mark count as explicit creations: the ids between them become free.
  for (auto it = std::upper_bound(live.begin(), live.end(), h.high); it != live.end(); ++it)
    r.d.heaps[k].TakeExplicit(*it);
  r.repairs.push_back(heap + ": high-water mark raised from " + std::to_string(h.high) + " to " +
                      std::to_string(high));
}

bool PositiveId(int32_t id) { return id > 0; }
bool NonZeroId(int32_t id) { return id != 0 && id != KRN_END_CURSOR; }
bool TraceId(int32_t id) { return id > 0 || id == -1; }

// ---------------------------------------------------------------------------
// Whole design

class DesignFileReader;

// A member of the design file's root, in the order the file has them: how
// it is written and read, a value whole (read) or an array element by
// element (element; with count, exactly that many).
struct RootKey {
  const char* key;
  void (*write)(JsonWriter& w, const Design& d);
  void (DesignFileReader::*read)(const Source& v) = nullptr;
  void (DesignFileReader::*element)(const Source& v, size_t index) = nullptr;
  size_t count = 0;
  const char* countMessage = nullptr;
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
  static const RootKey* Find(const std::string& key, bool array);

  void Member(const std::string& key, const JsonRecording& v) {
    if (Find(key, true) != nullptr) r_.FailAt(key, "an array is expected");
    const RootKey* k = Find(key, false);
    if (k == nullptr) return;  // another program's key
    seen_.insert(k->key);
    JsonReader::Scope s(r_, key);
    (this->*k->read)(Source(r_, v));
  }
  void Element(const std::string& key, size_t index, const JsonRecording& v) {
    const RootKey* k = Find(key, true);
    if (k == nullptr) return;  // another program's key
    JsonReader::Scope s(r_, key), e(r_, index);
    if (k->count != 0 && index >= k->count) r_.Fail(k->countMessage);
    (this->*k->element)(Source(r_, v), index);
  }
  void ArrayEnd(const std::string& key, size_t count) {
    const RootKey* k = Find(key, true);
    if (k == nullptr) return;
    seen_.insert(k->key);
    if (k->count != 0 && count != k->count) r_.FailAt(key, k->countMessage);
  }
  StagedTables Finish() {
    for (const RootKey& k : Keys())
      if (seen_.count(k.key) == 0) r_.Fail(std::string("missing key \"") + k.key + "\"");
    if (d_.hierarchies.Find(d_.currentHierarchy) == nullptr)
      r_.FailAt("currentHierarchy", "no hierarchy has the id " + std::to_string(d_.currentHierarchy));
    if (d_.pages.Find(d_.currentPage) == nullptr)
      r_.FailAt("currentPage", "no page has the id " + std::to_string(d_.currentPage));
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
      SetHeap(r_, k, heaps_.*records::kHeapOf[k], std::move(live));
    }
    return std::move(staged_);
  }

  // The objects of a map: each read into its kind's record and inserted.
  template <const auto& record, ObjMap Design::*map, bool (*allowed)(int32_t)>
  void ObjectOf(const Source& v, size_t) {
    auto o = std::make_unique<typename std::remove_cvref_t<decltype(record)>::Object>();
    ReadRecord(v, record, *o);
    Insert(d_.*map, std::move(o), allowed);
  }
  void Layer(const Source& v, size_t n) { ReadRecord(v, records::kLayer, *d_.layers.layers[n]); }
  void TextSize(const Source& v, size_t e) {
    const auto at = v.Elements<3>("three numbers are expected", "three numbers are expected");
    for (size_t w = 0; w < 3; ++w) {
      v.At(w, at[w], [&](const Source& n) {
        WriteWord(staged_.textSizes.data(), static_cast<int32_t>(3 * e + w), n.Int());
      });
    }
  }
  void LayoutText(const Source& v, size_t) {
    auto item = std::make_unique<Item>();
    ReadRecord(v, records::kItem, *item);
    d_.layoutTexts.Add(std::move(item));
  }
  void Format(const Source& v) {
    const char* notDesign = "this is no design file (format \"QRT-DESIGN\" expected)";
    if (v.String(notDesign) != "QRT-DESIGN") r_.Fail(notDesign);
  }
  void Version(const Source& v) {
    const int32_t version = v.Int();
    if (version > kDesignFormatVersion) {
      r_.Fail("the file has version " + std::to_string(version) + ", newer than this program reads (" +
              std::to_string(kDesignFormatVersion) + ")");
    }
    if (version < 1) r_.Fail("the version " + std::to_string(version) + " is not valid");
  }
  void Name(const Source& v) { records::kName.Read(v, d_.self); }
  template <int32_t Design::*member>
  void IntOf(const Source& v) {
    d_.*member = v.Int();
  }
  void Heaps(const Source& v) { ReadRecord(v, records::kHeaps, heaps_); }
  // A key given twice counts at its first place with its last value.
  void SystemTablesOf(const Source& tables) {
    std::map<std::string_view, size_t> last;
    tables.Members([&](std::string_view key, size_t p) { last[key] = p; });
    tables.Members([&](std::string_view key, size_t) {
      const auto it = last.find(key);
      if (it == last.end()) return;  // read at its first place
      tables.At(key, it->second, [&](const Source& v) { SystemTable(std::string(key), v); });
      last.erase(it);
    });
  }
  void SystemTable(const std::string& key, const Source& v) {
    int32_t n = -1;
    try {
      size_t used = 0;
      n = std::stoi(key, &used);
      if (used != key.size()) n = -1;
    } catch (const std::exception&) {
      n = -1;
    }
    const int32_t size = n >= 0 ? SystemTableSize(n) : 0;
    if (size == 0) r_.Fail("there is no system table \"" + key + "\"");
    auto bytes = Base64Decode(v.String("a base64 string is expected"));
    if (!bytes) r_.Fail("the table is no valid base64");
    if (bytes->size() != static_cast<size_t>(size))
      r_.Fail("system table " + key + " has " + std::to_string(bytes->size()) + " bytes, " +
              std::to_string(size) + " expected");
    for (std::string& repair : RepairTableIndex(n, bytes->data())) r_.repairs.push_back(std::move(repair));
    staged_.tables[n] = std::move(*bytes);
  }

 private:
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

  JsonReader& r_;
  Design& d_;
  StagedTables staged_;
  records::Heaps heaps_;
  std::set<std::string> seen_;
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
RootKey Objects(const char* key) {
  return {key, &WriteObjects<record, map>, nullptr, &DesignFileReader::ObjectOf<record, map, allowed>};
}

const std::vector<RootKey>& DesignFileReader::Keys() {
  using D = Design;
  using R = DesignFileReader;
  static const std::vector<RootKey> keys = {
      {"format", [](JsonWriter& w, const D&) { w.String("QRT-DESIGN"); }, &R::Format},
      {"version", [](JsonWriter& w, const D&) { w.Int(kDesignFormatVersion); }, &R::Version},
      {"name", [](JsonWriter& w, const D& d) { records::kName.Write(w, d.self, &d); }, &R::Name},
      {"currentHierarchy", [](JsonWriter& w, const D& d) { w.Int(d.currentHierarchy); },
       &R::IntOf<&D::currentHierarchy>},
      {"currentPage", [](JsonWriter& w, const D& d) { w.Int(d.currentPage); }, &R::IntOf<&D::currentPage>},
      Objects<records::kHierarchy, &D::hierarchies, PositiveId>("hierarchies"),
      Objects<records::kPage, &D::pages, PositiveId>("pages"),
      {"layers", [](JsonWriter& w, const D& d) { WriteAll(w, d.layers.layers, records::kLayer, d); }, nullptr,
       &R::Layer, KRN_LAYER_COUNT, "32 layers are expected"},
      {"systemTables",
       [](JsonWriter& w, const D&) {
         w.BeginObject();
         for (const TableInfo& t : SystemTables()) {
           w.Key(std::to_string(t.number));
           w.String(Base64Encode(SystemTableBlock(t.number), static_cast<size_t>(t.bytes)));
         }
         w.End();
       },
       &R::SystemTablesOf},
      {"textSizes",
       [](JsonWriter& w, const D&) {
         w.BeginArray();
         for (int32_t word = 0; word < 3 * 32; ++word) {
           if (word % 3 == 0) w.BeginArray();
           w.Int(ReadWord(TextSizeBlock(), word));
           if (word % 3 == 2) w.End();
         }
         w.End();
       },
       nullptr, &R::TextSize, 32, "32 text sizes are expected"},
      {"heaps", [](JsonWriter& w, const D& d) { WriteRecord(w, HeapsOf(d), records::kHeaps, &d); },
       &R::Heaps},
      Objects<records::kDesignPart, &D::parts, NonZeroId>("parts"),
      Objects<records::kDesignSymbol, &D::symbols, NonZeroId>("symbols"),
      Objects<records::kPadStack, &D::padStacks, PositiveId>("padStacks"),
      Objects<records::kLayoutComponent, &D::layoutComponents, PositiveId>("layoutComponents"),
      Objects<records::kSchematicComponent, &D::schematicComponents, PositiveId>("schematicComponents"),
      Objects<records::kNet, &D::nets, PositiveId>("nets"),
      Objects<records::kBus, &D::buses, PositiveId>("buses"),
      Objects<records::kBranch, &D::branches, PositiveId>("branches"),
      Objects<records::kPoint<Junction>, &D::junctions, PositiveId>("junctions"),
      Objects<records::kPoint<BendPoint>, &D::bendPoints, PositiveId>("bendPoints"),
      Objects<records::kVia, &D::vias, PositiveId>("vias"),
      Objects<records::kTrace, &D::traces, TraceId>("traces"),
      {"layoutTexts", [](JsonWriter& w, const D& d) { WriteAll(w, d.layoutTexts.items, records::kItem, d); },
       nullptr, &R::LayoutText},
      Objects<records::kFile, &D::files, PositiveId>("files"),
  };
  return keys;
}

const RootKey* DesignFileReader::Find(const std::string& key, bool array) {
  // The elements of one array come one after the other.
  thread_local const RootKey* last = nullptr;
  if (last != nullptr && key == last->key && (last->element != nullptr) == array) return last;
  for (const RootKey& k : Keys())
    if ((k.element != nullptr) == array && key == k.key) return last = &k;
  return nullptr;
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
                       [](const std::string& key) { return DesignFileReader::Find(key, false) == nullptr; },
                       [&](const std::string& key, const JsonRecording& v) { reader.Member(key, v); },
                       [&](const std::string& key, size_t index, const JsonRecording& v) {
                         reader.Element(key, index, v);
                       },
                       [&](const std::string& key, size_t count) { reader.ArrayEnd(key, count); },
                   });
  return reader.Finish();
}

}  // namespace krn
