// The design the stored-record targets read from: one new design with the
// nets A, B and C, and the input stored under a file object's name.
#pragma once

#include <cstdint>
#include <string>

#include "frame/design_attach.h"
#include "platform/kernel.h"
#include "tests/fuzz/fuzz_support.h"

namespace fuzz {

inline void OpenDesignWithThreeNets() {
  if (DB_CreateDataBase("Nets", "MAINHIER", "MAINPAGE") != 1) Finding("no new design");
  frame::Design().currentHierarchy = DB_CurHier();
  for (const char* name : {"A", "B", "C"})
    if (N_CreateNet(0, 0, name) == 0) Finding("no net");
}

// The input as the object `name`; false when the kernel takes it only in part.
inline bool StoreObject(const std::string& name, const uint8_t* data, size_t size) {
  const int32_t file = F_CreateFile(0, name.c_str());
  if (file == 0) Finding("no file object");
  return size == 0 || F_Write(file, data, static_cast<int32_t>(size)) == static_cast<int32_t>(size);
}

}  // namespace fuzz
