// The example loaded into the kernel with a snap of 1 mm, as the editor's
// host jobs draw on it: the board's frame and the numbers of the host
// command "BL" that show that frame.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "qrt_paths.h"

namespace layps::testing {

struct SnappedExample {
  std::array<int32_t, 4> frame{};
  std::string fit;
};

inline SnappedExample LoadExampleSnappedToMm() {
  constexpr int32_t kMillimetre = 100000;
  KRN_ResetForTests();
  EXPECT_NE(DB_LoadDataBase(QRT_SOURCE_DIR "/examples/design/EXAMPLE.QDB"), 0);
  auto* snaps = static_cast<int32_t*>(E_SysTable(6));
  snaps[8] = kMillimetre;
  snaps[0] = 8;
  SnappedExample e;
  int32_t* f = e.frame.data();
  EXPECT_NE(T_FrameTraceLines(-1, KRN_LAYER_ALL, f), 0);
  for (int32_t v : {f[0] - f[2], f[1] - f[3], f[2], f[3], f[0], f[1], DB_CurHier()})
    e.fit += "," + std::to_string(v);
  return e;
}

}  // namespace layps::testing
