// Parts, packages and schematic symbols found in the design or loaded from
// the libraries the settings list, and removed again when nothing uses them.
#pragma once

#include <cstdint>
#include <string>

namespace layed {

// The library and item the last successful library search left open.
struct LibrarySearch {
  int32_t libraryHandle = 0;
  int32_t libraryItemHandle = 0;
};
LibrarySearch& Libraries();

// Symbol kinds of the symbol searches: 0 schematic symbol, 1 package.
inline constexpr int32_t kSchematicSymbol = 0;
inline constexpr int32_t kPackage = 1;

void FindPartByName(int32_t& error, int32_t& id, const std::string& name);
// Kind 0 schematic symbols, 1 packages, any other kind any symbol.
void FindSymbolByName(int32_t& error, int32_t kind, int32_t& id, const std::string& name);
// The first library of the list, from list position `first` on, holding the
// item (list kind 0 parts, 1 schematic symbols, any other packages) is left
// open with the item. Missing files and libraries of the other kind are
// passed over; a listed file that reads as no library is named in a message
// box and ends the search (error 1).
void LoadFromLibraries(int32_t& error, int32_t listKind, const std::string& name, std::string& source,
                       int32_t& index, size_t first = 1);
// From the design ("Local library") or loaded from the libraries and named
// as asked. A symbol of the name that is not of the kind asked for is
// passed over, in the design and in the libraries.
void FindOrLoadPart(int32_t& error, const std::string& name, int32_t& id, std::string& source,
                    int32_t& index);
void FindOrLoadSymbol(int32_t& error, int32_t kind, const std::string& name, int32_t& id, std::string& source,
                      int32_t& index);
// Loads the item of one library file under `id`.
void LoadPartFromLibrary(int32_t& error, int32_t& id, const std::string& path, const std::string& name);
void LoadSymbolFromLibrary(int32_t& error, int32_t& id, const std::string& path, const std::string& name);
// Frees `id` (a temporary one) for a load: an unused part or symbol there is
// deleted, one a component or gate uses is kept under a free id.
void FreePartId(int32_t id);
void FreeSymbolId(int32_t id);
// Deletes a part no component uses; error 1 and nothing deleted otherwise.
void DeleteUnusedPart(int32_t& error, int32_t partId);
// Kind 0: a schematic symbol no gate uses, 1: a package no layout component
// uses, any other kind: unconditionally; inUse 1 and nothing deleted else.
void DeleteUnusedSymbol(int32_t& inUse, int32_t kind, int32_t symbolId);

// After a library that did not open (E_OpenLibrary 0): a file there that
// reads as no library of either kind is named with the kernel's reason in
// a message box, and true returned. A missing file and a library of the
// other kind give false and no message. A damaged library may hold the
// item asked for, and a later library's item of that name may be another
// one (other pads, other pins).
bool ReportUnreadableLibrary(const std::string& path, const char* signature);

}  // namespace layed
