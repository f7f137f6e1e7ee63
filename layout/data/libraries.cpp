/*
 * Finds parts and symbols by name in the design, loads them from library files when they are not
 * there, and deletes those no component uses. FindOrLoad looks in the design first, then walks the
 * settings' library list through LoadFromLibraries, which leaves the hit open in the shared
 * Libraries() handles for LoadItem to read. The handles must be used and the library closed before
 * the next search overwrites them. Loading under an id first frees that id, so whatever stood
 * there is deleted or moved to another id.
 */
#include "layout/data/libraries.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "frame/error_table.h"
#include "frame/message_box.h"
#include "frame/messages.h"
#include "frame/settings.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/files/files.h"

namespace layed {

LibrarySearch& Libraries() {
  static LibrarySearch search;
  return search;
}

namespace {

using ComponentSearch = int32_t (*)(int32_t& cursor, int32_t id);

// Whether a component of the map the search walks refers to the id.
bool Uses(int32_t map, ComponentSearch search, int32_t id) {
  // The search starts at the map's first id; one hit is enough, so it is not continued.
  int32_t cursor = OM_GetFirst(map);
  return search(cursor, id) > 0;
}

// Schematic and layout components are both asked, as either may refer to the part.
bool PartInUse(int32_t partId) {
  return Uses(DB_SchCompMap(), C_SearchDevice, partId) || Uses(DB_LayCompMap(), L_SearchDevice, partId);
}

bool SymbolInUse(int32_t symbolId) {
  return Uses(DB_SchCompMap(), C_SearchSymbol, symbolId) || Uses(DB_LayCompMap(), L_SearchSymbol, symbolId);
}

// The status bits that tell a symbol of the search kind: kind 0 schematic
// symbols, 1 packages, any other kind any symbol.
struct SymbolKind {
  int32_t value = 0;
  int32_t mask = 0;
};
SymbolKind KindOf(int32_t kind) {
  if (kind == kSchematicSymbol) return {KRN_SYMBOL_SCHEMATIC, KRN_SYMBOL_KIND_MASK};
  // Value 0 with mask 0 fits any symbol, because a status masked with 0 is always 0.
  if (kind == kPackage) return {KRN_SYMBOL_PACKAGE, KRN_SYMBOL_PACKAGE};
  return {};
}

bool IsOfKind(int32_t symbolId, int32_t kind) {
  const SymbolKind k = KindOf(kind);
  return (O_GetStatus(S_Symbol(symbolId)) & k.mask) == k.value;
}

// Loads a part (symbol false) or symbol from an open library item under id.
int32_t LoadItem(bool symbol, int32_t id, int32_t item, const std::string& name) {
  if (symbol) {
    // The id must be vacant before the load; a symbol still in use there lives on under another
    // id.
    FreeSymbolId(id);
    const int32_t loaded = S_LoadSymbol(id, item);
    // The loaded symbol takes the name asked for, without outer spaces, so that a later search in
    // the design by that name finds it.
    if (loaded != 0) O_Rename(S_Symbol(loaded), rt::Trim(name).c_str());
    return loaded;
  }
  FreePartId(id);
  const int32_t loaded = D_LoadDevice(id, item);
  if (loaded != 0) O_Rename(D_Device(loaded), rt::Trim(name).c_str());
  return loaded;
}

void LoadFromOneLibrary(bool symbol, int32_t& error, int32_t& id, const std::string& path,
                        const std::string& name) {
  error = 1;
  const int32_t library =
      E_OpenLibrary(path.c_str(), symbol ? KRN_LIBRARY_SYMBOLS : KRN_LIBRARY_PARTS, KRN_LIB_READ);
  if (library < 1) return;
  const int32_t item = E_OpenLibToRead(library, name.c_str());
  if (item > 0) {
    // On entry id says where to load; afterwards it holds the id loaded, or 0 if the load failed.
    // When the library or item does not open, it keeps the caller's value.
    id = LoadItem(symbol, id, item, name);
    if (id != 0) error = 0;
  }
  E_CloseLibrary(library);
}

void FindOrLoad(bool symbol, int32_t& error, int32_t kind, const std::string& name, int32_t& id,
                std::string& source, int32_t& index) {
  id = 0;
  source.clear();
  if (symbol)
    FindSymbolByName(error, kind, id, name);
  else
    FindPartByName(error, id, name);
  // A hit in the design leaves index as the caller set it, since no library list position belongs
  // to it.
  if (error == 0) {
    source = frame::GetMessageText("Local library", "99852");
    return;
  }
  // Parts and packages load under -1, other symbols under -2, so a package and a schematic symbol
  // can both be held as temporaries. Loading another of the same sort replaces the one before,
  // unless that is in use.
  const int32_t temporary = !symbol ? -1 : (kind == kPackage ? -1 : -2);
  // A symbol library holds both kinds: an item of the name that is of the
  // other kind is taken out again and the search goes on after its library.
  for (size_t from = 1;; from = static_cast<size_t>(index) + 1) {
    source.clear();
    // Symbol kinds 0 and 1 become list kinds 1 and 2, as list kind 0 is the parts list.
    LoadFromLibraries(error, symbol ? kind + 1 : 0, name, source, index, from);
    if (error != 0) return;
    id = LoadItem(symbol, temporary, Libraries().libraryItemHandle, name);
    // LoadFromLibraries left this library open; it is closed whether or not the item loaded.
    E_CloseLibrary(Libraries().libraryHandle);
    error = id == 0 ? 1 : 0;
    if (error != 0 || !symbol || IsOfKind(id, kind)) return;
    // The rejected symbol was loaded just now under the temporary id, so it is removed before the
    // next library is tried.
    OM_Delete(DB_SymbMap(), id);
    id = 0;
  }
}

}  // namespace

void FindPartByName(int32_t& error, int32_t& id, const std::string& name) {
  int32_t cursor = OM_GetFirst(DB_DeviceMap());
  id = OM_SearchName(DB_DeviceMap(), cursor, name.c_str());
  error = id == 0 ? 1 : 0;
}

void FindSymbolByName(int32_t& error, int32_t kind, int32_t& id, const std::string& name) {
  const SymbolKind k = KindOf(kind);
  int32_t cursor = OM_GetFirst(DB_SymbMap());
  // The kind is part of the search, so a symbol of the same name but the other kind does not hide
  // the one wanted.
  id = OM_SearchNameMask(DB_SymbMap(), cursor, name.c_str(), k.value, k.mask);
  error = id == 0 ? 1 : 0;
}

void LoadFromLibraries(int32_t& error, int32_t listKind, const std::string& name, std::string& source,
                       int32_t& index, size_t first) {
  error = 1;
  const frame::SettingsValues& s = frame::Settings();
  const std::vector<std::string>& list =
      listKind == 0 ? s.partLibraries : (listKind == 1 ? s.symbolLibraries : s.packageLibraries);
  const char* signature = listKind == 0 ? KRN_LIBRARY_PARTS : KRN_LIBRARY_SYMBOLS;
  // Position 0 of the list is never read: a first of 0 or 1 starts at 1, and a list with a single
  // entry yields nothing.
  for (size_t i = std::max<size_t>(first, 1); i < list.size(); ++i) {
    const std::string path = s.libDir + "\\" + list[i];
    frame::CurrentFileName() = path;
    const int32_t library = E_OpenLibrary(path.c_str(), signature, KRN_LIB_READ);
    if (library <= 0) {
      // Stopping here keeps a later library from supplying a different item of the same name in
      // place of the unreadable one.
      if (ReportUnreadableLibrary(path, signature)) return;
      continue;
    }
    const int32_t item = E_OpenLibToRead(library, name.c_str());
    if (item > 0) {
      error = 0;
      source = path;
      index = static_cast<int32_t>(i);
      // On success the library stays open, and the caller has to close libraryHandle once the item
      // is read.
      Libraries() = {library, item};
      return;
    }
    E_CloseLibrary(library);
  }
}

void FindOrLoadPart(int32_t& error, const std::string& name, int32_t& id, std::string& source,
                    int32_t& index) {
  FindOrLoad(false, error, 0, name, id, source, index);
}

void FindOrLoadSymbol(int32_t& error, int32_t kind, const std::string& name, int32_t& id, std::string& source,
                      int32_t& index) {
  FindOrLoad(true, error, kind, name, id, source, index);
}

void LoadPartFromLibrary(int32_t& error, int32_t& id, const std::string& path, const std::string& name) {
  LoadFromOneLibrary(false, error, id, path, name);
}

void LoadSymbolFromLibrary(int32_t& error, int32_t& id, const std::string& path, const std::string& name) {
  LoadFromOneLibrary(true, error, id, path, name);
}

void FreePartId(int32_t id) {
  if (D_Device(id) == 0) return;
  if (PartInUse(id))
    OM_ChangeId(DB_DeviceMap(), id, 0);
  else
    OM_Delete(DB_DeviceMap(), id);
}

void FreeSymbolId(int32_t id) {
  if (S_Symbol(id) == 0) return;
  if (SymbolInUse(id))
    OM_ChangeId(DB_SymbMap(), id, 0);
  else
    OM_Delete(DB_SymbMap(), id);
}

void DeleteUnusedPart(int32_t& error, int32_t partId) {
  error = 1;
  // Checked before anything is touched, so error 1 leaves the design as it was.
  if (PartInUse(partId)) return;
  OM_Delete(DB_DeviceMap(), partId);
  error = 0;
}

void DeleteUnusedSymbol(int32_t& inUse, int32_t kind, int32_t symbolId) {
  inUse = 0;
  // Only the map that suits the kind is searched: schematic components for kind 0, layout
  // components for kind 1.
  if (kind == kSchematicSymbol && Uses(DB_SchCompMap(), C_SearchSymbol, symbolId)) inUse = 1;
  if (kind == kPackage && Uses(DB_LayCompMap(), L_SearchSymbol, symbolId)) inUse = 1;
  if (inUse == 0) OM_Delete(DB_SymbMap(), symbolId);
}

bool ReportUnreadableLibrary(const std::string& path, const char* signature) {
  // Fetched first, because the second E_OpenLibrary below may replace the kernel's last error.
  const std::string reason = DB_GetLastError();
  std::string file;
  std::error_code ec;
  // A path that cannot be mapped is treated like a missing file. The error code form of exists
  // reports a failed check as false instead of throwing.
  if (rt::Try([&] { file = rt::MapPath(path); }) != 0 || !std::filesystem::exists(file, ec)) return false;
  const char* other =
      std::strcmp(signature, KRN_LIBRARY_PARTS) == 0 ? KRN_LIBRARY_SYMBOLS : KRN_LIBRARY_PARTS;
  // Opening with the other signature tells a sound library of the other kind from a damaged file;
  // with a parts signature passed in, the symbols signature is tried.
  const int32_t asOther = E_OpenLibrary(path.c_str(), other, KRN_LIB_READ);
  if (asOther > 0) {
    E_CloseLibrary(asOther);
    return false;
  }
  frame::ShowMessageBox(frame::GetMessageText("Can't read file: ", "99365") + path + "\r\n" + reason,
                        frame::kIconExclamation, frame::ErrorBoxTitle());
  return true;
}

}  // namespace layed
