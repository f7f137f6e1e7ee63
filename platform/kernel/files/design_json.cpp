/*
 * Writes a design as JSON text and reads such text back into an empty one; the same record
 * descriptions also serve single library items. Both directions run off one static table of root
 * keys: writing walks it in order, while reading looks up each root member as the text streams in.
 * Objects go straight into the design's maps, whereas tables, text sizes and heaps are held in a
 * DesignFile. Settle must come last, because the current hierarchy and page and the id heaps can
 * be checked only against all the objects. Faults throw LoadError with the JSON path; what can be
 * mended is noted in the reader's repairs.
 */
#include "platform/kernel/files/design_json.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <set>

#include "platform/kernel/files/design_records.h"
#include "platform/kernel/files/json_stream.h"
#include "platform/kernel/store/system_tables.h"

namespace krn {

// Keys and element numbers are joined with slashes, so a fault in the id of the third net is
// placed at /nets/2/id.
std::string JsonReader::Where() const {
  std::string p;
  // An index step holds a default string_view, whose data is null; testing the pointer rather than
  // emptiness keeps an empty key "" a key.
  for (const Step& s : path_)
    p += "/" + (s.key.data() != nullptr ? std::string(s.key) : std::to_string(s.index));
  return p.empty() ? "/" : p;
}

void JsonReader::Fail(const std::string& message) const { throw LoadError(Where() + ": " + message); }

void JsonReader::FailAt(std::string_view key, const std::string& message) {
  // The key is on the path only while the message is built: the throw unwinds the scope, so a
  // caller that catches finds the path as it was.
  Scope s(*this, key);
  Fail(message);
}

// A library item: a symbol or a part without its id.
template <class T, class R>
std::unique_ptr<T> ReadItem(JsonReader& r, const Json& v, const R& record) {
  auto t = std::make_unique<T>();
  // The record readers take a Source over a recording, not a Json tree, so the value goes back
  // through text. The recording is a temporary that lasts until ReadRecord returns.
  ReadRecord(Source(r, RecordJson(v.dump())), record, *t);
  return t;
}

std::unique_ptr<Symbol> JsonReader::ReadSymbol(const Json& v) {
  return ReadItem<Symbol>(*this, v, records::kSymbol);
}
std::unique_ptr<Part> JsonReader::ReadPart(const Json& v) { return ReadItem<Part>(*this, v, records::kPart); }

Json SymbolValue(const Symbol& s) {
  std::string text;
  JsonWriter w(text);
  // No design is passed, so the fields of a symbol record must be writable without one.
  WriteRecord(w, s, records::kSymbol, nullptr);
  return Json::parse(text);
}

namespace {

// The heaps as written: free ids alone, runs of three or more as runs.
records::Heaps HeapsOf(const Design& d) {
  records::Heaps file;
  for (int k = 0; k < 3; ++k) {
    records::Heap& h = file.*records::kHeapOf[k];
    h.high = d.heaps[k].High();
    for (const auto& [first, last] : d.heaps[k].FreeRanges()) {
      // The range 5..7 stays one run (7 - 5 = 2), 5..6 becomes the two single ids 5 and 6, and
      // 9..9 is one entry. The subtraction is done in 64 bits so that a wide range cannot
      // overflow.
      const bool run = static_cast<int64_t>(last) - first >= 2;
      h.free.push_back({first, run ? last : first});
      if (!run && first != last) h.free.push_back({last, last});
    }
  }
  return file;
}

// A heap of the file made consistent with its live objects, each repair named.
void SetHeap(JsonReader& r, int k, const records::Heap& h, std::vector<int32_t> live) {
  const std::string heap = "heap " + std::string(records::kHeapKeys[k]);
  r.d.heaps[k].Load(h.high, h.free, std::move(live), [&](int64_t first, int64_t last) {
    r.repairs.push_back(heap +
                        (first == last ? ": id " + std::to_string(first)
                                       : ": ids " + std::to_string(first) + ".." + std::to_string(last)) +
                        " removed from the free list");
  });
  // Compared after the load, as Load may leave a mark different from the one in the file.
  if (r.d.heaps[k].High() != h.high)
    r.repairs.push_back(heap + ": high-water mark raised from " + std::to_string(h.high) + " to " +
                        std::to_string(r.d.heaps[k].High()));
}

// The design file being read member by member as the text streams in: the
// objects go into their maps as they come; what depends on others (the
// current hierarchy and page, the heaps) and the missing keys are settled
// at the end.
struct DesignFile {
  explicit DesignFile(JsonReader& reader) : r(reader) {}
  JsonReader& r;
  // Initialised from r, so r has to be declared before it.
  Design& d = r.d;
  StagedTables staged;
  records::Heaps heaps;
  // Root keys met so far, by their names in the key table: Settle finds missing keys with it, and
  // ReadDesign finds lists given twice.
  std::set<std::string> seen;
};

// A member of the design file's root, in the order the file has them: how
// it is written and read, whole or (elementWise) element by element (with
// count, exactly that many).
struct RootKey {
  const char* key;
  std::function<void(JsonWriter& w, const Design& d)> write;
  // The index is the element's place in its array; a member read whole gets 0.
  std::function<void(DesignFile& f, const Source& v, size_t index)> read;
  bool elementWise = false;
  // 0 leaves the length free. Any other value needs a countMessage, which becomes the text of the
  // failure.
  size_t count = 0;
  const char* countMessage = nullptr;
};

// A field of the design: a list read element by element, another whole.
template <class F>
RootKey Field(F f) {
  auto write = [f](JsonWriter& w, const Design& d) { f.Write(w, d, &d); };
  // Decided at compile time by whether the field type has a ReadElement member; the last
  // initialiser sets elementWise to match, and that flag selects the callback in ReadDesign that
  // may use the key.
  if constexpr (requires { &F::ReadElement; }) {
    return {f.key, write, [f](DesignFile& file, const Source& v, size_t) { f.ReadElement(v, file.d); }, true};
  } else {
    return {f.key, write, [f](DesignFile& file, const Source& v, size_t) { f.Read(v, file.d); }};
  }
}

bool PositiveId(int32_t id) { return id > 0; }
// Parts and symbols may carry negative ids, unlike the kinds checked by PositiveId; KRN_END_CURSOR
// is kept out so that no id of theirs can equal it.
bool NonZeroId(int32_t id) { return id != 0 && id != KRN_END_CURSOR; }
bool TraceId(int32_t id) { return id > 0 || id == -1; }

// One object into its map, refusing duplicate ids, ids outside what the
// kind allows and (for unique maps) duplicate names. A net's nodes enter
// the design's index with it.
template <class T, ObjMap Design::*map, bool (*allowed)(int32_t)>
void Insert(JsonReader& r, Design& d, std::unique_ptr<T> o) {
  ObjMap& into = d.*map;
  // The checks all come before the insert, so a refused object is still owned here and is
  // destroyed as the error unwinds.
  if (!allowed(o->id)) r.FailAt("id", "the id " + std::to_string(o->id) + " is not allowed here");
  if (into.Find(o->id) != nullptr) r.FailAt("id", "the id " + std::to_string(o->id) + " appears twice");
  if (into.uniqueNames && into.NameTaken(o->name))
    r.FailAt("name", "the name \"" + std::string(o->name) + "\" appears twice");
  Object* taken = into.Insert(std::move(o));
  // Done once the net is accepted, so the index gets no pointers to nodes of a refused net. The
  // reader of the next net relies on these entries to find node ids already used by earlier nets.
  if (Net* net = As<Net>(taken))
    net->nodes.ForEachUnchanged([&](Object& node) { d.nodesById[node.id] = static_cast<Node*>(&node); });
}

// The objects of a map, in walk order.
template <ObjMap Design::*map, bool (*allowed)(int32_t) = PositiveId, class R>
RootKey Objects(const char* key, R record) {
  return Field(List(key, map, record, &Insert<typename R::Object, map, allowed>));
}

void Format(DesignFile& f, const Source& v, size_t) {
  const char* notDesign = "this is no design file (format \"QRT-DESIGN\" expected)";
  // A value that is not a string fails with the same message as a wrong string.
  if (v.String(notDesign) != "QRT-DESIGN") f.r.Fail(notDesign);
}

void Version(DesignFile& f, const Source& v, size_t) {
  const int32_t version = v.Int();
  // With kDesignFormatVersion at 1, version 2 fails here as too new and version 0 fails below, so
  // just 1 passes.
  if (version > kDesignFormatVersion) {
    f.r.Fail("the file has version " + std::to_string(version) + ", newer than this program reads (" +
             std::to_string(kDesignFormatVersion) + ")");
  }
  if (version < 1) f.r.Fail("the version " + std::to_string(version) + " is not valid");
}

void SystemTable(DesignFile& f, std::string_view key, const Source& v) {
  int32_t n = -1;
  // The whole key must be a number: for "12x" the parse stops before the end. An empty key or an
  // overflowing number does reach the end, but from_chars then leaves n at its initial -1.
  if (std::from_chars(key.data(), key.data() + key.size(), n).ptr != key.data() + key.size()) n = -1;
  const int32_t size = n >= 0 ? SystemTableSize(n) : 0;
  if (size == 0) f.r.Fail("there is no system table \"" + std::string(key) + "\"");
  auto bytes = Base64Decode(v.String("a base64 string is expected"));
  if (!bytes) f.r.Fail("the table is no valid base64");
  if (bytes->size() != static_cast<size_t>(size))
    f.r.Fail("system table " + std::string(key) + " has " + std::to_string(bytes->size()) + " bytes, " +
             std::to_string(size) + " expected");
  // Comes after the size check because it gets a bare pointer without a length.
  for (std::string& repair : RepairTableIndex(n, bytes->data())) f.r.repairs.push_back(std::move(repair));
  f.staged.tables[n] = std::move(*bytes);
}

// A table the file leaves out takes its default; a key given twice counts
// at its first place with its last value, and so do the tables given twice.
void SystemTablesOf(DesignFile& f, const Source& tables, size_t) {
  for (const TableInfo& t : SystemTables()) {
    f.staged.tables[t.number].resize(static_cast<size_t>(t.bytes));
    DefaultTable(t.number, f.staged.tables[t.number].data());
  }
  // For the keys "3", "5", "3" the first walk notes the third member as the last place of "3". The
  // second walk then reads "3" from there at its first turn, reads "5", and skips the final "3"
  // because its entry is erased.
  std::map<std::string_view, size_t> last;
  tables.Members([&](std::string_view key, size_t p) { last[key] = p; });
  tables.Members([&](std::string_view key, size_t) {
    const auto it = last.find(key);
    if (it == last.end()) return;  // read at its first place
    tables.At(key, it->second, [&](const Source& v) { SystemTable(f, key, v); });
    last.erase(it);
  });
}

void TextSize(DesignFile& f, const Source& v, size_t e) {
  const auto at = v.Elements<3>("three numbers are expected", "three numbers are expected");
  for (size_t w = 0; w < 3; ++w) {
    v.At(w, at[w], [&](const Source& n) {
      // The sizes lie as consecutive words, three to a row: row 2, number 1 is word 7. ReadDesign
      // refuses an index of 32 or more before calling this, so the highest word is 3 * 31 + 2 =
      // 95.
      WriteWord(f.staged.textSizes.data(), static_cast<int32_t>(3 * e + w), n.Int());
    });
  }
}

// Built at the first call and not changed afterwards, so the pointers that Find hands out and
// caches stay valid. The order of the entries is the order in which WriteDesign writes them.
const std::vector<RootKey>& Keys() {
  using D = Design;
  using F = DesignFile;
  static const std::vector<RootKey> keys = {
      {"format", [](JsonWriter& w, const D&) { w.String("QRT-DESIGN"); }, &Format},
      {"version", [](JsonWriter& w, const D&) { w.Int(kDesignFormatVersion); }, &Version},
      {"name", [](JsonWriter& w, const D& d) { records::kName.Write(w, d.self, &d); },
       [](F& f, const Source& v, size_t) { records::kName.Read(v, f.d.self); }},
      Field(Int("currentHierarchy", &D::currentHierarchy)),
      Field(Int("currentPage", &D::currentPage)),
      Objects<&D::hierarchies>("hierarchies", records::kHierarchy),
      Objects<&D::pages>("pages", records::kPage),
      {"layers",
       [](JsonWriter& w, const D& d) {
         w.BeginArray();
         for (const auto& layer : d.layers.layers) WriteRecord(w, *layer, records::kLayer, &d);
         w.End();
       },
       [](F& f, const Source& v, size_t n) { ReadRecord(v, records::kLayer, *f.d.layers.layers[n]); }, true,
       KRN_LAYER_COUNT, "32 layers are expected"},
      {"systemTables",
       [](JsonWriter& w, const D&) {
         // The bytes come from the process-wide blocks, not from the design passed in, so the text
         // holds what those blocks contain at the moment of writing.
         w.BeginObject();
         for (const TableInfo& t : SystemTables()) {
           w.Key(std::to_string(t.number));
           w.String(Base64Encode(SystemTableBlock(t.number), static_cast<size_t>(t.bytes)));
         }
         w.End();
       },
       &SystemTablesOf},
      {"textSizes",
       [](JsonWriter& w, const D&) {
         w.BeginArray();
         // The 96 words become 32 arrays of three: words 0, 3, 6 and so on open an array, and
         // words 2, 5, 8 and so on close it.
         for (int32_t word = 0; word < 3 * 32; ++word) {
           if (word % 3 == 0) w.BeginArray();
           w.Int(ReadWord(TextSizeBlock(), word));
           if (word % 3 == 2) w.End();
         }
         w.End();
       },
       &TextSize, true, 32, "32 text sizes are expected"},
      {"heaps", [](JsonWriter& w, const D& d) { WriteRecord(w, HeapsOf(d), records::kHeaps, &d); },
       [](F& f, const Source& v, size_t) {
         // The free ids are appended as they are read, so without this reset those of an earlier
         // "heaps" member would remain in the list.
         f.heaps = {};  // given twice, the last counts
         ReadRecord(v, records::kHeaps, f.heaps);
       }},
      Objects<&D::parts, NonZeroId>("parts", records::kDesignPart),
      Objects<&D::symbols, NonZeroId>("symbols", records::kDesignSymbol),
      Objects<&D::padStacks>("padStacks", records::kPadStack),
      Objects<&D::layoutComponents>("layoutComponents", records::kLayoutComponent),
      Objects<&D::schematicComponents>("schematicComponents", records::kSchematicComponent),
      Objects<&D::nets>("nets", records::kNet),
      Objects<&D::buses>("buses", records::kBus),
      Objects<&D::branches>("branches", records::kBranch),
      Objects<&D::junctions>("junctions", records::kPoint<Junction>),
      Objects<&D::bendPoints>("bendPoints", records::kPoint<BendPoint>),
      Objects<&D::vias>("vias", records::kVia),
      Objects<&D::traces, TraceId>("traces", records::kTrace),
      Field(List("layoutTexts", &D::layoutTexts, records::kItem)),
      Objects<&D::files>("files", records::kFile),
  };
  return keys;
}

// The root key of that name read element by element (or whole).
const RootKey* Find(const std::string& key, bool elementWise) {
  // The elements of one array come one after the other.
  thread_local const RootKey* last = nullptr;
  // Both name and mode must match; otherwise a key read whole could be handed out for an array
  // element.
  if (last != nullptr && key == last->key && last->elementWise == elementWise) return last;
  for (const RootKey& k : Keys())
    if (k.elementWise == elementWise && key == k.key) return last = &k;
  // Null means an unknown key or one that is read the other way; ReadDesign tells the two apart by
  // asking with the other flag.
  return nullptr;
}

void Settle(DesignFile& f) {
  Design& d = f.d;
  for (const RootKey& k : Keys())
    if (f.seen.count(k.key) == 0) f.r.Fail(std::string("missing key \"") + k.key + "\"");
  if (d.hierarchies.Find(d.currentHierarchy) == nullptr)
    f.r.FailAt("currentHierarchy", "no hierarchy has the id " + std::to_string(d.currentHierarchy));
  if (d.pages.Find(d.currentPage) == nullptr)
    f.r.FailAt("currentPage", "no page has the id " + std::to_string(d.currentPage));
  for (int k = 0; k < 3; ++k) {
    std::vector<int32_t> live;
    // The KRN_HEAP_ constants count from 1 and the heap arrays from 0, hence k + 1. Node ids come
    // from the index that Insert filled, as nodes live inside their nets and have no map of their
    // own here.
    if (k + 1 == KRN_HEAP_NODES) {
      live.reserve(d.nodesById.size());
      for (const auto& [id, node] : d.nodesById) live.push_back(id);
    } else {
      (k + 1 == KRN_HEAP_BEND_POINTS ? d.bendPoints : d.junctions).ForEachUnchanged([&](Object& o) {
        live.push_back(o.id);
      });
    }
    SetHeap(f.r, k, f.heaps.*records::kHeapOf[k], std::move(live));
  }
}

}  // namespace

std::string WriteDesign(const Design& d) {
  std::string text;
  // Reserves the last known size plus an eighth, 900 bytes for 800, so that a design that has
  // grown a little is written without moving the buffer.
  text.reserve(d.fileSize + d.fileSize / 8);
  JsonWriter w(text);
  w.BeginObject();
  for (const RootKey& k : Keys()) {
    w.Key(k.key);
    k.write(w, d);
  }
  w.End();
  w.Finish();
  d.fileSize = text.size();
  return text;
}

StagedTables ReadDesign(std::string_view text, JsonReader& r) {
  DesignFile f(r);
  // TextSize writes words straight into this buffer, so it must have its full size before the text
  // is read.
  f.staged.textSizes.assign(KRN_TEXT_SIZE_TABLE_BYTES, 0);
  // Layer elements are read into existing layers by index rather than inserted, so the defaults
  // must be made first.
  f.d.SetDefaultLayers();
  StreamJson(text, JsonMembers{
                       [](const std::string& key) { return Find(key, false) == nullptr; },
                       [&](const std::string& key, const JsonRecording& v) {
                         // A key meant to be read by element that arrives here as one value was
                         // not an array.
                         if (Find(key, true) != nullptr) r.FailAt(key, "an array is expected");
                         const RootKey* k = Find(key, false);
                         if (k == nullptr) return;  // another program's key
                         // The result is ignored: a whole member given twice is read again and its
                         // later value counts, whereas a list given twice is refused.
                         f.seen.insert(k->key);
                         JsonReader::Scope s(r, key);
                         k->read(f, Source(r, v), 0);
                       },
                       [&](const std::string& key, size_t index, const JsonRecording& v) {
                         const RootKey* k = Find(key, true);
                         if (k == nullptr) return;  // another program's key
                         // A list given twice would mix two lists in one map: refused.
                         if (index == 0 && f.seen.count(k->key) != 0)
                           r.FailAt(key, "the list is given twice");
                         JsonReader::Scope s(r, key), e(r, index);
                         // Stops a 33rd layer at index 32, before the read would go past the last
                         // layer.
                         if (k->count != 0 && index >= k->count) r.Fail(k->countMessage);
                         k->read(f, Source(r, v), index);
                       },
                       [&](const std::string& key, size_t count) {
                         const RootKey* k = Find(key, true);
                         if (k == nullptr) return;
                         // The list is marked only at its end, so its own first element passes the
                         // test for index 0 above. A second list without elements skips that test
                         // and is caught here.
                         if (!f.seen.insert(k->key).second) r.FailAt(key, "the list is given twice");
                         // Catches arrays that are too short: 31 layers pass the index test one by
                         // one and fail here.
                         if (k->count != 0 && count != k->count) r.FailAt(key, k->countMessage);
                       },
                   });
  Settle(f);
  // A member is not moved implicitly on return, so without the move the table bytes would be
  // copied.
  return std::move(f.staged);
}

}  // namespace krn
