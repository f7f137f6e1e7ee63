// The library loader through the kernel's public functions: a file opened
// as either kind of library has its directory listed and every item loaded
// into a design as a part or a symbol and drawn; opened to write and closed
// unchanged, the file keeps its bytes.
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/kernel.h"
#include "platform/runtime/surface/surface.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (DB_CreateDataBase("Library", "MAINHIER", "MAINPAGE") != 1) fuzz::Finding("no new design");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int32_t hdc = rt::gdi::CreateMemorySurface(32, 32, 0);
  const std::string path = fuzz::Scratch("input.lib");
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  fuzz::WriteWhole(path, bytes);
  for (const bool parts : {false, true}) {
    const char* kind = parts ? KRN_LIBRARY_PARTS : KRN_LIBRARY_SYMBOLS;
    const int32_t lib = E_OpenLibrary(path.c_str(), kind, KRN_LIB_READ);
    if (lib == 0) {
      if (std::strlen(DB_GetLastError()) == 0) fuzz::Finding("a refused library names no error");
      continue;
    }
    for (int32_t i = 0; i < 100000; ++i) {
      const char* name = E_GetLibDirName(lib, i);
      if (name == nullptr) break;
      const int32_t item = E_OpenLibToRead(lib, name);
      if (item == 0) fuzz::Finding(std::string("a listed item does not open: ") + name);
      const int32_t map = parts ? DB_DeviceMap() : DB_SymbMap();
      const int32_t id = parts ? D_LoadDevice(0, item) : S_LoadSymbol(0, item);
      if (id == 0) continue;  // e.g. a part of that name is there already
      if (!parts) {
        ViewRecord v;
        v.zoom = 10000;
        v.width = v.height = 32;
        v.drawMode = KRN_DRAW_DRAW;
        if (G_OpenDC(hdc, v) == 1) {
          S_DrawSymbol(id, 0, 1);
          G_CloseDC();
        }
      }
      if (OM_Delete(map, id) != 1) fuzz::Finding("a loaded item cannot be deleted again");
    }
    if (E_CloseLibrary(lib) != 1) fuzz::Finding("a library opened to read does not close");
    const int32_t again = E_OpenLibrary(path.c_str(), kind, KRN_LIB_WRITE);
    if (again == 0)
      fuzz::Finding(std::string("a readable library does not open to write: ") + DB_GetLastError());
    if (E_CloseLibrary(again) != 1 || fuzz::ReadWhole(path) != bytes)
      fuzz::Finding("a library opened to write and closed unchanged was changed");
  }
  return 0;
}
