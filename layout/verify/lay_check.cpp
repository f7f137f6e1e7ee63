#include "layout/verify/lay_check.h"

#include <dlfcn.h>

#include "platform/check.h"

namespace layed {

namespace {

struct Binding {
  std::string path;  // chosen by SetCheckEngineLibraryPath, else empty
  void* handle = nullptr;
  decltype(&LayCheck) layCheck = nullptr;
  decltype(&LayCheckInWindows) layCheckInWindows = nullptr;
};

Binding& Bound() {
  static Binding binding;
  return binding;
}

// The engine beside the file this code is in (the libraries are built into
// one folder), else by name.
void* EngineHandle(const Binding& b) {
  if (!b.path.empty()) return dlopen(b.path.c_str(), RTLD_NOW | RTLD_LOCAL);
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&Bound), &info) != 0 && info.dli_fname != nullptr) {
    const std::string self = info.dli_fname;
    const size_t slash = self.find_last_of('/');
    if (slash != std::string::npos) {
      void* beside = dlopen((self.substr(0, slash + 1) + kCheckEngineFile).c_str(), RTLD_NOW | RTLD_LOCAL);
      if (beside != nullptr) return beside;
    }
  }
  return dlopen(kCheckEngineFile, RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

bool CallLayCheck(int32_t& result, int32_t padFile, int32_t traceFile, int32_t errorFile, int32_t padToPad,
                  int32_t padToTrace, int32_t traceToTrace, int32_t windowFile) {
  Binding& b = Bound();
  if (b.layCheck == nullptr) {
    if (b.handle == nullptr) b.handle = EngineHandle(b);
    if (b.handle == nullptr) return false;
    b.layCheck = reinterpret_cast<decltype(&LayCheck)>(dlsym(b.handle, "LayCheck"));
    if (b.layCheck == nullptr) return false;
    b.layCheckInWindows =
        reinterpret_cast<decltype(&LayCheckInWindows)>(dlsym(b.handle, "LayCheckInWindows"));
  }
  if (windowFile != 0 && b.layCheckInWindows != nullptr)
    result =
        b.layCheckInWindows(padFile, traceFile, errorFile, padToPad, padToTrace, traceToTrace, windowFile);
  else
    result = b.layCheck(padFile, traceFile, errorFile, padToPad, padToTrace, traceToTrace);
  return true;
}

// A library bound before stays loaded: a caller may still hold its code.
void SetCheckEngineLibraryPath(const std::string& path) {
  Binding& b = Bound();
  b.path = path;
  b.handle = nullptr;
  b.layCheck = nullptr;
  b.layCheckInWindows = nullptr;
}

}  // namespace layed
