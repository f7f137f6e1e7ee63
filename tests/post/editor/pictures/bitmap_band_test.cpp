// The placement band of a picture: the outline of the current entry's
// picture hangs from the cursor; an entry without a picture shows only the
// cross, whatever other file of the design might be taken for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/runtime/surface/surface.h"
#include "post/editor/edit_vars.h"
#include "post/editor/pictures/bitmap_index.h"
#include "tests/post/editor/item_editor_fixture.h"

namespace {

using layps::Bitmaps;
using layps::EditVars;
using layps::testing::ItemEditor;
using layps::testing::kMm;

// A picture of 40 x 20 pixels stored in the design under `name`.
int32_t StorePicture(const char* name) {
  rt::gdi::Image image;
  image.width = 40;
  image.height = 20;
  image.pixels.assign(800, 0xFFFFFF);
  const std::vector<uint8_t> bytes = rt::gdi::EncodeBmp24(image);
  const int32_t object = F_CreateFile(0, name);
  EXPECT_GT(object, 0);
  EXPECT_EQ(F_Write(object, bytes.data(), static_cast<int32_t>(bytes.size())),
            static_cast<int32_t>(bytes.size()));
  return object;
}

TEST_F(ItemEditor, APicturesBandIsItsOutlineAndWithoutAPictureOnlyTheCross) {
  layps::POSTMAIN& main = StartOnBoard();
  main.EnterEnvironment(8);
  BitmapIndexEntry entry{};
  entry.fileObject = StorePicture("BM_LOGO");
  // A scratch picture of that name is none of the entry's.
  StorePicture("@BMTemp@");
  Bitmaps().entries = {entry, BitmapIndexEntry{}};
  const auto rectangles = [&main](int32_t current) {
    EditVars().CurrentBitmap = current;
    main.EditState = 87;
    rt::gdi::EnableDrawLog(main.ViewPicture.hDC(), true);
    rt::gdi::ClearDrawLog(main.ViewPicture.hDC());
    Move(main, 40 * kMm, 40 * kMm, 1);
    std::vector<int64_t> widths;
    for (const rt::gdi::DrawLogRecord& r : rt::gdi::DrawLog(main.ViewPicture.hDC()))
      if (r.operation == "POLYGON") widths.push_back(r.logical.at(1).x - r.logical.at(0).x);
    main.F_OST(10).SetValue(true);
    EXPECT_EQ(main.EditState, 0);
    return widths;
  };
  EXPECT_EQ(rectangles(1), std::vector<int64_t>{40 * 25000});
  EXPECT_EQ(rectangles(2), std::vector<int64_t>{});
}

}  // namespace
