// What a box copy of a view leaves on the clipboard: exactly the part of the
// view between its corners.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/runtime/win32/screen.h"

namespace boxcopy {

// `view`: the view's pixels as they were, `width` a row; the box from (x0, y0)
// up to, not including, (x1, y1).
inline void ExpectClipboardHoldsViewBox(const std::vector<uint32_t>& view, int32_t width, int32_t x0,
                                        int32_t y0, int32_t x1, int32_t y1) {
  ASSERT_TRUE(rt::Clipboard().GetFormat(8));
  const rt::Picture copy = rt::Clipboard().GetData(8);
  ASSERT_EQ(copy.WidthPx(), x1 - x0);
  ASSERT_EQ(copy.HeightPx(), y1 - y0);
  std::vector<uint32_t> expected;
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x) expected.push_back(view[static_cast<size_t>(y * width + x)]);
  EXPECT_EQ(copy.Pixels(), expected);
}

}  // namespace boxcopy
