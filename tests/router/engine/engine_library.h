// The engine library loaded by name, with its exports bound by name, as the
// front end binds them.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "qrt_paths.h"

namespace lrt_test {

class EngineLibrary {
 public:
  EngineLibrary() {
    const std::string path = std::string(QRT_BINARY_DIR) + "/bin/libQRTLAYRT32.so";
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) ADD_FAILURE() << "cannot load " << path << ": " << dlerror();
  }
  ~EngineLibrary() {
    if (handle_) dlclose(handle_);
  }
  EngineLibrary(const EngineLibrary&) = delete;
  EngineLibrary& operator=(const EngineLibrary&) = delete;

  bool Loaded() const { return handle_ != nullptr; }

  // The export `name` as a function of type F; a missing export fails the test.
  template <class F>
  F* Bind(const char* name) const {
    void* symbol = handle_ ? dlsym(handle_, name) : nullptr;
    if (!symbol) ADD_FAILURE() << "export missing: " << name;
    return reinterpret_cast<F*>(symbol);
  }

 private:
  void* handle_ = nullptr;
};

}  // namespace lrt_test
