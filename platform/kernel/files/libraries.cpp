// Part and symbol libraries: JSON files of named items, read into the design
// and written back atomically.
#include <unistd.h>
#include <deque>
#include <optional>

#include "platform/kernel.h"
#include "platform/kernel/files/design_json.h"
#include "platform/kernel/files/file_io.h"
#include "platform/kernel/files/record_fields.h"
#include "platform/kernel/index/spatial_index.h"
#include "platform/kernel/store/kernel_state.h"

using namespace krn;

namespace krn {

namespace {

constexpr const char* kLibraryFormat = "QRT-LIBRARY";

// Declared ahead because LibraryItem holds a reference to its library, while Library in turn owns
// its items.
class Library;

// An item handle: an item read from the library, or one being written.
class LibraryItem : public Handled {
 public:
  static constexpr Kind kKind = Kind::LibraryItem;
  LibraryItem(Library& owner, std::string itemName, bool isPending)
      : Handled(kKind), library(owner), name(std::move(itemName)), pending(isPending) {}
  // The owner keeps this item in itemHandles, so the reference stays good for the item's whole
  // life.
  Library& library;
  // The item keeps the name, not a pointer to the entry: EntryOf looks the entry up again at each
  // use and so sees content replaced in the meantime.
  std::string name;
  // Set for handles from E_OpenLibToWrite, clear for those from E_OpenLibToRead. Saving and
  // closing accept only pending items, loading only the others.
  bool pending;
  std::optional<Json> content;  // what S_SaveSymbol put into a pending item
};

struct LibraryEntry {
  std::string name;  // bytes, as compared and listed
  Json content;      // the "symbol" or "part" value
};

class Library : public Handled {
 public:
  static constexpr Kind kKind = Kind::Library;
  Library() : Handled(kKind) {}
  std::string path;  // mapped
  std::string kind;
  bool writable = false;
  // Set once a written item is taken into entries; E_CloseLibrary writes the file only then.
  bool changed = false;
  std::deque<LibraryEntry> entries;  // directory order; names stay put while open
  std::deque<std::unique_ptr<LibraryItem>> itemHandles;

  // The reader and the writer both take the key from here, so a file is written under the key it
  // is read by.
  const char* ContentKey() const { return kind == KRN_LIBRARY_PARTS ? "part" : "symbol"; }
  // Linear search that compares bytes exactly, so callers pass a name that went through
  // NormalizeName, as the stored ones did.
  LibraryEntry* Find(std::string_view name) {
    for (LibraryEntry& e : entries)
      if (e.name == name) return &e;
    return nullptr;
  }
};

// The list is allocated once and never deleted, so no library is destroyed by static destructors
// at program exit.
std::vector<std::unique_ptr<Library>>& Libraries() {
  static auto* libraries = new std::vector<std::unique_ptr<Library>>();
  return *libraries;
}

Library* LibraryOf(int32_t handle) { return HandleAs<Library>(handle); }

// Reads and checks a library file; every item must read as its kind's object.
void ReadLibrary(const std::string& text, Library& lib) {
  // The reader needs a design to read into. This one serves only to check the items and goes away
  // with the call; the library keeps their JSON.
  Design scratch;
  JsonReader r(scratch);
  const JsonRecording doc = RecordJson(text);
  const Source root(r, doc);
  // The format is checked before version, kind and items, so a foreign JSON file is told that it
  // is no library, not that some key is wrong.
  root.Member("format", [&](const Source& v) {
    const char* notLibrary = "this is no library file (format \"QRT-LIBRARY\" expected)";
    if (v.String(notLibrary) != kLibraryFormat) r.Fail(notLibrary);
  });
  root.Member("version", [&](const Source& v) {
    const int32_t version = v.Int();
    if (version > kLibraryFormatVersion || version < 1)
      r.Fail("the library has version " + std::to_string(version) + ", which this program does not read");
  });
  const std::string notKind = "the library is not of kind \"" + lib.kind + "\"";
  root.Member("kind", [&](const Source& v) {
    if (v.String(notKind.c_str()) != lib.kind) r.Fail(notKind);
  });
  root.Member("items", [&](const Source& items) {
    items.List([&](const Source& item) {
      std::string name;
      item.Member("name", [&](const Source& v) { name = NormalizeName(v.Bytes()); });
      Json content;
      // The object built here is dropped at once: reading it makes a faulty item fail when the
      // library is opened, not later when it is loaded.
      item.Member(lib.ContentKey(), [&](const Source& v) {
        content = v.Value();
        if (lib.kind == KRN_LIBRARY_PARTS) {
          r.ReadPart(content);
        } else {
          r.ReadSymbol(content);
        }
      });
      // Names are compared after normalizing, so two spellings that normalize to the same name are
      // refused too. Find could reach only the first of them.
      if (lib.Find(name) != nullptr) r.Fail("the item name \"" + name + "\" appears twice");
      lib.entries.push_back(LibraryEntry{name, std::move(content)});
    });
  });
}

// Writes the entries in directory order under the current format version, whatever version the
// file had when it was read.
std::string WriteLibrary(const Library& lib) {
  Json doc = Json::object();
  doc["format"] = kLibraryFormat;
  doc["version"] = kLibraryFormatVersion;
  doc["kind"] = lib.kind;
  Json items = Json::array();
  for (const LibraryEntry& e : lib.entries) {
    Json item = Json::object();
    item["name"] = BytesToUtf8(e.name);
    item[lib.ContentKey()] = e.content;
    items.push_back(std::move(item));
  }
  doc["items"] = std::move(items);
  return FormatJson(doc);
}

// The library entry a read item handle names, or nullptr.
const LibraryEntry* EntryOf(int32_t itemHandle, const char* kind) {
  LibraryItem* item = HandleAs<LibraryItem>(itemHandle);
  // A pending item is refused even when the library already has an entry of its name: it stands
  // for content still being written.
  if (item == nullptr || item->pending || item->library.kind != kind) return nullptr;
  return item->library.Find(item->name);
}

}  // namespace

// Nothing is written here: changes not yet saved by E_CloseLibrary are dropped, and all library
// and item handles go with their objects.
void CloseAllLibraries() { Libraries().clear(); }

}  // namespace krn

extern "C" {

int32_t E_OpenLibrary(const char* path, const char* kind, int32_t mode) {
  return Guard(0, [&] {
    // A null kind becomes an empty string first, since std::string must not be built from a null
    // pointer.
    const std::string k(kind ? kind : "");
    if (k != KRN_LIBRARY_PARTS && k != KRN_LIBRARY_SYMBOLS) {
      SetLastError("Unknown library kind \"" + k + "\"");
      return 0;
    }
    if (mode != KRN_LIB_READ && mode != KRN_LIB_WRITE) {
      SetLastError("Unknown library mode " + std::to_string(mode));
      return 0;
    }
    auto lib = std::make_unique<Library>();
    lib->path = MapKernelPath(path);
    lib->kind = k;
    lib->writable = mode == KRN_LIB_WRITE;
    std::string text, error;
    if (ReadWholeFile(lib->path, text, error)) {
      try {
        ReadLibrary(text, *lib);
      } catch (const LoadError& e) {
        SetLastError("\"" + lib->path + "\": " + e.what());
        return 0;
      }
    } else if (!lib->writable || ::access(lib->path.c_str(), F_OK) == 0) {
      SetLastError(error);
      return 0;
    }
    // Taken before the move, which leaves lib null.
    const int32_t handle = lib->Handle();
    Libraries().push_back(std::move(lib));
    return handle;
  });
}

// Gives nullptr past the last entry, so a caller can count i up from 0 until then. The pointer
// holds while the library is open: entries are only appended or given new content, and a deque
// does not move its elements when it grows at the end.
const char* E_GetLibDirName(int32_t lib, int32_t i) {
  Library* l = LibraryOf(lib);
  if (l == nullptr || i < 0 || static_cast<size_t>(i) >= l->entries.size()) return nullptr;
  return l->entries[static_cast<size_t>(i)].name.c_str();
}

int32_t E_OpenLibToRead(int32_t lib, const char* name) {
  return Guard(0, [&] {
    Library* l = LibraryOf(lib);
    if (l == nullptr) return 0;
    LibraryEntry* e = l->Find(NormalizeName(name));
    if (e == nullptr) return 0;
    // Opening the same item again gives the handle it already has, so repeated reads do not pile
    // up handles.
    for (const auto& h : l->itemHandles)
      if (!h->pending && h->name == e->name) return h->Handle();
    l->itemHandles.push_back(std::make_unique<LibraryItem>(*l, e->name, false));
    return l->itemHandles.back()->Handle();
  });
}

int32_t E_OpenLibToWrite(int32_t lib, const char* name) {
  return Guard(0, [&] {
    Library* l = LibraryOf(lib);
    const std::string n = NormalizeName(name);
    if (l == nullptr || !l->writable || n.empty()) return 0;
    // Each call makes a new pending handle, also for a name in use. The directory stays as it is
    // until E_CloseLibWrite.
    l->itemHandles.push_back(std::make_unique<LibraryItem>(*l, n, true));
    return l->itemHandles.back()->Handle();
  });
}

int32_t S_SaveSymbol(int32_t id, int32_t libItemWrite) {
  return Guard(0, [&] {
    Design* d = Open();
    LibraryItem* item = HandleAs<LibraryItem>(libItemWrite);
    Symbol* s = d ? As<Symbol>(d->symbols.Find(id)) : nullptr;
    if (s == nullptr || item == nullptr || !item->pending || item->library.kind != KRN_LIBRARY_SYMBOLS)
      return 0;
    // Only the pending item changes here. A second save into it replaces the first, and
    // E_CloseLibWrite moves the result into the library.
    item->content = SymbolValue(*s);
    return 1;
  });
}

int32_t E_CloseLibWrite(int32_t pendingItem) {
  return Guard(0, [&] {
    LibraryItem* item = HandleAs<LibraryItem>(pendingItem);
    if (item == nullptr || !item->pending) return 0;
    Library& l = item->library;
    // An item closed without a save just loses its handle; the library does not count as changed.
    if (item->content) {
      if (LibraryEntry* e = l.Find(item->name)) {
        // Replacing only the content keeps the entry's place in the directory and the name pointer
        // given out by E_GetLibDirName.
        e->content = std::move(*item->content);
      } else {
        l.entries.push_back(LibraryEntry{item->name, std::move(*item->content)});
      }
      l.changed = true;
    }
    // Destroys the item, so this must come last; item dangles afterwards.
    std::erase_if(l.itemHandles, [&](const auto& h) { return h.get() == item; });
    return 1;
  });
}

int32_t E_CloseLibrary(int32_t lib) {
  return Guard(0, [&] {
    Library* l = LibraryOf(lib);
    if (l == nullptr) return 0;
    int32_t result = 1;
    if (l->writable && l->changed) {
      std::string error;
      if (!WriteFileAtomically(l->path, WriteLibrary(*l), error)) {
        SetLastError(error);
        result = 0;
      }
    }
    // The library is closed even when writing failed: the caller gets 0 and the error, and the
    // changes in memory are gone. Its item handles end with it.
    std::erase_if(Libraries(), [&](const auto& p) { return p.get() == l; });
    return result;
  });
}

int32_t S_LoadSymbol(int32_t id, int32_t libItem) {
  return Guard(0, [&] {
    Design* d = Open();
    const LibraryEntry* e = EntryOf(libItem, KRN_LIBRARY_SYMBOLS);
    if (d == nullptr || e == nullptr) return 0;
    id = d->symbols.IdForNew(id);
    if (id == 0) return 0;
    // The stored JSON is read afresh into the open design, so each load makes a separate symbol.
    JsonReader r(*d);
    std::unique_ptr<Symbol> s = r.ReadSymbol(e->content);
    s->id = id;
    s->name = d->Intern(e->name);
    // The id and name are set before Insert takes ownership; SymbolChanged then gets the symbol as
    // it stands in the design.
    SymbolChanged(static_cast<const Symbol&>(*d->symbols.Insert(std::move(s))));
    return id;
  });
}

int32_t D_LoadDevice(int32_t id, int32_t libItem) {
  return Guard(0, [&] {
    Design* d = Open();
    const LibraryEntry* e = EntryOf(libItem, KRN_LIBRARY_PARTS);
    if (d == nullptr || e == nullptr) return 0;
    id = d->parts.IdForNew(id);
    if (id == 0) return 0;
    JsonReader r(*d);
    std::unique_ptr<Part> p = r.ReadPart(e->content);
    p->name = d->Intern(e->name);
    // Checked before Insert, so a part whose name is already in the design leaves the part list
    // untouched.
    if (d->parts.NameTaken(p->name)) return 0;
    p->id = id;
    p->status |= KRN_PART_IN_DESIGN;
    d->parts.Insert(std::move(p));
    return id;
  });
}

}  // extern "C"
