// Pictures kept in the design: the file's bytes in "BM_" + its name, one
// 52-byte index entry per placement, shown at 25,000 units per pixel, found
// topmost first, hidden with their layer, other hierarchies' and schematic
// entries kept as they were; refusals that leave no entry behind; the
// mailbox F_Bitm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/system_tables.h"
#include "layout/data/items.h"
#include "layout/data/net_report.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/files/files.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "post/editor/edit_vars.h"
#include "post/editor/highlights.h"
#include "post/editor/pictures/bitmap_index.h"
#include "tests/post/editor/item_editor_fixture.h"

namespace {

using layps::Bitmaps;
using layps::EditVars;
using layps::testing::ItemEditor;
using layps::testing::kMm;

// Points on the grid the placement snaps to.
constexpr int32_t kGrid = 63500, kX = 32 * kGrid, kY = 62 * kGrid;
constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kWhite = 0xFFFFFF;

// A 5 x 3 picture (rows padded to 16 bytes): the top row red, green, blue,
// red, green, the rest white.
std::vector<uint8_t> OddBmp() {
  rt::gdi::Image image;
  image.width = 5;
  image.height = 3;
  image.pixels.assign(15, kWhite);
  const uint32_t top[5] = {kRed, kGreen, kBlue, kRed, kGreen};
  std::copy(std::begin(top), std::end(top), image.pixels.begin());
  return rt::gdi::EncodeBmp24(image);
}

std::vector<uint8_t> ObjectBytes(int32_t object) {
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max(F_GetLength(object), 0)));
  F_Seek(object, 0, 0);
  if (!bytes.empty()) F_Read(object, bytes.data(), static_cast<int32_t>(bytes.size()));
  return bytes;
}

std::vector<BitmapIndexEntry> StoredIndex() {
  const std::vector<uint8_t> bytes = ObjectBytes(OM_FindName(DB_FileMap(), "@Bitmap@"));
  std::vector<BitmapIndexEntry> entries(bytes.size() / sizeof(BitmapIndexEntry));
  if (!entries.empty()) std::memcpy(entries.data(), bytes.data(), entries.size() * sizeof(BitmapIndexEntry));
  return entries;
}

class PlacedBitmaps : public ItemEditor {
 protected:
  // The board with the bitmaps environment current and the view close
  // enough for 10 view pixels per picture pixel.
  layps::POSTMAIN& StartPictures() {
    layps::POSTMAIN& main = StartOnBoard();
    main.EnterEnvironment(8);
    frame::Tables().snapStep = kGrid;
    layed::View().viewZoom = 2500;
    layed::View().viewCentreX = kX + 3 * kGrid;
    layed::View().viewCentreNegY = -(kY - 2 * kGrid);
    main.RedrawScreen();
    return main;
  }
  std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::string path = rt::testing::Fixture::DriveC() + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return "C:\\" + name;
  }
  // The manager's choice of a file, placed with its top-left corner at the
  // point through the placement state.
  static bool Place(layps::POSTMAIN& main, const std::string& path, int32_t x, int32_t y, bool allLayers) {
    layps::BitmapStore& s = Bitmaps();
    s.name = path;
    s.pictureName = path;
    s.fromLibrary = 0;
    s.allLayers = allLayers ? -1 : 0;
    s.layer = 5;
    if (!layps::AddBitmapEntry(s.name, x, y)) return false;
    main.EditState = 87;
    SetQuietly(main, 0, allLayers);
    // A move elsewhere first: the band's first point may go unsnapped.
    Move(main, x + kGrid, y);
    Click(main, x, y);
    return main.EditState == 0;
  }
  static uint32_t ViewPixel(layps::POSTMAIN& main, int32_t x, int32_t y) {
    const auto [px, py] = PixelOf(main, x, y);
    const rt::gdi::Image image = rt::gdi::SurfaceImage(main.ViewPicture.hDC()).value();
    return image
        .pixels[static_cast<size_t>(static_cast<int32_t>(py) * image.width + static_cast<int32_t>(px))];
  }
  // The centre of picture pixel (i, j) of a picture placed at (x, y).
  static std::pair<int32_t, int32_t> PixelCentre(int32_t x, int32_t y, int32_t i, int32_t j) {
    return {x + i * 25000 + 12500, y - j * 25000 - 12500};
  }
  static int32_t PictureObjects() {
    int32_t n = 0;
    for (const char* name : {"BM_LOGO", "BM_MARK", "BM_CLIP"})
      n += OM_FindName(DB_FileMap(), name) > 0 ? 1 : 0;
    return n;
  }
};

TEST_F(PlacedBitmaps, APlacedPictureIsKeptInTheDesignAndShownAtItsPlace) {
  layps::POSTMAIN& main = StartPictures();
  const std::vector<uint8_t> bmp = OddBmp();
  const std::string path = WriteFile("logo.bmp", bmp);
  const int32_t x = kX, y = kY;
  ASSERT_TRUE(Place(main, path, x, y, true));

  const int32_t object = OM_FindName(DB_FileMap(), "BM_LOGO");
  ASSERT_GT(object, 0);
  EXPECT_EQ(ObjectBytes(object), bmp);
  const std::vector<BitmapIndexEntry> stored = StoredIndex();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].fileObject, object);
  EXPECT_EQ(stored[0].x, x);
  EXPECT_EQ(stored[0].y, y);
  EXPECT_EQ(stored[0].layer, -1);
  EXPECT_EQ(stored[0].hierarchy, DB_CurHier());
  EXPECT_EQ(stored[0].viewKind, 1);
  for (int32_t r : stored[0].reserved) EXPECT_EQ(r, -1);
  EXPECT_EQ(EditVars().CurrentBitmap, 0);
  EXPECT_EQ(Bitmaps().name, " ");

  main.RedrawScreen();
  const uint32_t top[5] = {kRed, kGreen, kBlue, kRed, kGreen};
  for (int32_t i = 0; i < 5; ++i) {
    const auto [px, py] = PixelCentre(x, y, i, 0);
    EXPECT_EQ(ViewPixel(main, px, py), top[i]) << i;
    const auto [wx, wy] = PixelCentre(x, y, i, 2);
    EXPECT_EQ(ViewPixel(main, wx, wy), kWhite) << i;
  }
  // Just outside the 125,000 x 75,000 rectangle: the board's background.
  EXPECT_NE(ViewPixel(main, x + 125000 + 12500, y - 12500), kGreen);
  EXPECT_NE(ViewPixel(main, x + 12500, y - 75000 - 12500), kWhite);

  // A second placement of the same name takes the stored picture.
  ASSERT_TRUE(Place(main, path, kX + 4 * kGrid, kY, true));
  EXPECT_EQ(PictureObjects(), 1);
  ASSERT_EQ(StoredIndex().size(), 2u);
  EXPECT_EQ(StoredIndex()[1].fileObject, object);

  // The end button of a placement removes its entry again.
  Bitmaps().name = path;
  Bitmaps().pictureName = path;
  ASSERT_TRUE(layps::AddBitmapEntry(path, 10 * kMm, 10 * kMm));
  main.EditState = 87;
  EXPECT_EQ(StoredIndex().size(), 3u);
  main.F_OST(10).SetValue(true);
  EXPECT_EQ(main.EditState, 0);
  EXPECT_EQ(StoredIndex().size(), 2u);
}

TEST_F(PlacedBitmaps, TheTopmostIsFoundFirstAndAMovedPictureGoesOnTop) {
  layps::POSTMAIN& main = StartPictures();
  const std::string path = WriteFile("logo.bmp", OddBmp());
  // 125,000 wide: the second covers the first's right half.
  ASSERT_TRUE(Place(main, path, kX, kY, true));
  ASSERT_TRUE(Place(main, path, kX + kGrid, kY, true));
  const int32_t overlapX = kX + kGrid + 10000, overlapY = kY - 10000;
  EXPECT_EQ(layps::FindBitmapAt(overlapX, overlapY), 2);
  EXPECT_EQ(EditVars().CurrentBitmap, 2);
  EXPECT_EQ(layps::FindBitmapAt(kX + 10000, overlapY), 1);
  EXPECT_EQ(layps::FindBitmapAt(kX - 10000, overlapY), 0);
  EXPECT_EQ(EditVars().CurrentBitmap, 0);

  // Tool 2 on the first picture's own part moves it: it ends up last.
  main.F_FSI(2).SetValue(true);
  Click(main, kX + 10000, overlapY);
  ASSERT_EQ(main.EditState, 88);
  Move(main, kX + 2 * kGrid, kY);
  Click(main, kX + 2 * kGrid, kY);
  EXPECT_EQ(main.EditState, 0);
  const std::vector<BitmapIndexEntry> stored = StoredIndex();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].x, kX + kGrid);
  EXPECT_EQ(stored[1].x, kX + 2 * kGrid);
  EXPECT_EQ(stored[1].y, kY);
  for (int32_t r : stored[1].reserved) EXPECT_EQ(r, -1);
  // Where both cover the point the moved one is found.
  const int32_t bothX = kX + 2 * kGrid + 10000;
  EXPECT_EQ(layps::FindBitmapAt(bothX, overlapY), 2);

  // Tool 3 asks first: No keeps it, Yes deletes it from the index.
  main.F_FSI(3).SetValue(true);
  rt::TheUser().AnswerPopup("M_No");
  Click(main, bothX, overlapY);
  EXPECT_EQ(StoredIndex().size(), 2u);
  rt::TheUser().AnswerPopup("M_Yes");
  Click(main, bothX, overlapY);
  ASSERT_EQ(StoredIndex().size(), 1u);
  EXPECT_EQ(StoredIndex()[0].x, kX + kGrid);
  EXPECT_EQ(EditVars().CurrentBitmap, 0);
  EXPECT_GT(OM_FindName(DB_FileMap(), "BM_LOGO"), 0);  // the picture stays
}

TEST_F(PlacedBitmaps, OnlyEntriesOfThisViewAreShownAndOthersStayAsTheyWere) {
  layps::POSTMAIN& main = StartPictures();
  const std::string path = WriteFile("logo.bmp", OddBmp());
  const int32_t x2 = kX + 3 * kGrid, y2 = kY - 3 * kGrid;
  ASSERT_TRUE(Place(main, path, kX, kY, false));  // the current layer
  ASSERT_TRUE(Place(main, path, x2, kY, true));   // every layer
  const int32_t object = OM_FindName(DB_FileMap(), "BM_LOGO");
  // A schematic entry, one of another hierarchy, and one naming no picture.
  BitmapIndexEntry schematic{object, kX, y2, 0, DB_CurHier(), 0, {1, 2, 3, 4, 5, 6, 7}};
  BitmapIndexEntry elsewhere{object, x2, y2, -1, DB_CurHier() + 1, 1, {7, 6, 5, 4, 3, 2, 1}};
  BitmapIndexEntry none{0, kX + 6 * kGrid, y2, -1, DB_CurHier(), 1, {0, 0, 0, 0, 0, 0, 0}};
  Bitmaps().entries.push_back(schematic);
  Bitmaps().entries.push_back(elsewhere);
  Bitmaps().entries.push_back(none);
  layps::SaveBitmapIndex();
  const std::vector<uint8_t> saved = ObjectBytes(Bitmaps().indexFile);
  ASSERT_EQ(saved.size(), 5u * 52u);

  main.RedrawScreen();
  const auto on = [&](int32_t x, int32_t y) { return ViewPixel(main, x + 12500, y - 12500) == kRed; };
  EXPECT_TRUE(on(kX, kY));
  EXPECT_TRUE(on(x2, kY));
  EXPECT_FALSE(on(kX, y2));
  EXPECT_FALSE(on(x2, y2));
  EXPECT_EQ(layps::FindBitmapAt(kX + 1, y2 - 1), 0);
  EXPECT_EQ(layps::FindBitmapAt(x2 + 1, y2 - 1), 0);
  EXPECT_EQ(layps::FindBitmapAt(kX + 6 * kGrid + 1, y2 - 1), 0);

  // The first took the current layer at its placement.
  const int32_t layer = StoredIndex()[0].layer;
  ASSERT_GE(layer, 0);
  frame::LayerTable()[static_cast<size_t>(layer)].Shown = 0;
  main.RedrawScreen();
  EXPECT_FALSE(on(kX, kY));
  EXPECT_TRUE(on(x2, kY));
  EXPECT_EQ(layps::FindBitmapAt(kX + 1, kY - 1), 0);
  EXPECT_EQ(layps::FindBitmapAt(x2 + 1, kY - 1), 2);

  // Moving and deleting this view's entries leave the others' bytes alone;
  // a reload reads the same table back.
  layps::MoveBitmapEntry(2, kX + 6 * kGrid, kY);
  layps::DeleteBitmapEntry(5);
  layps::LoadBitmapIndex();
  ASSERT_EQ(Bitmaps().entries.size(), 4u);
  EXPECT_EQ(std::memcmp(&Bitmaps().entries[1], &schematic, 52), 0);
  EXPECT_EQ(std::memcmp(&Bitmaps().entries[2], &elsewhere, 52), 0);
  EXPECT_EQ(Bitmaps().entries[3].x, kX + 6 * kGrid);
}

TEST_F(PlacedBitmaps, APictureThatCannotBeStoredWholeOrATableThatIsFullMakesNoEntry) {
  layps::POSTMAIN& main = StartPictures();
  const std::string path = WriteFile("logo.bmp", OddBmp());
  const size_t earlier = rt::TheUser().Boxes().Entries().size();
  const auto boxes = [earlier] {
    std::vector<std::string> prompts;
    for (const rt::BoxRecord& b : rt::TheUser().Boxes()) prompts.push_back(b.prompt);
    return std::vector<std::string>(prompts.begin() + static_cast<std::ptrdiff_t>(earlier), prompts.end());
  };
  // The kernel takes only part of the file.
  KRN_SetFileObjectLimit(20);
  rt::TheUser().AnswerBox(1);
  EXPECT_FALSE(Place(main, path, kX, kY, true));
  KRN_SetFileObjectLimit(KRN_FILE_OBJECT_LIMIT);
  EXPECT_TRUE(Bitmaps().entries.empty());
  EXPECT_LE(OM_FindName(DB_FileMap(), "BM_LOGO"), 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "Can't Load file: " + path);
  // A file that is gone, and one that is no picture (any more).
  rt::TheUser().AnswerBox(1);
  EXPECT_FALSE(Place(main, path + ".gone", kX, kY, true));
  EXPECT_TRUE(Bitmaps().entries.empty());
  ASSERT_EQ(boxes().size(), 2u);
  std::vector<uint8_t> cut = OddBmp();
  cut.resize(cut.size() / 2);
  rt::TheUser().AnswerBox(1);
  EXPECT_FALSE(Place(main, WriteFile("logo.bmp", cut), kX, kY, true));
  EXPECT_TRUE(Bitmaps().entries.empty());
  EXPECT_LE(OM_FindName(DB_FileMap(), "BM_LOGO"), 0);
  ASSERT_EQ(boxes().size(), 3u);
  EXPECT_EQ(boxes()[2], "Can't Load file: " + path);

  Bitmaps().entries.assign(layps::kMostBitmapEntries, BitmapIndexEntry{});
  rt::TheUser().AnswerBox(1);
  EXPECT_FALSE(Place(main, path, kX, kY, true));
  EXPECT_EQ(Bitmaps().entries.size(), static_cast<size_t>(layps::kMostBitmapEntries));
  ASSERT_EQ(boxes().size(), 4u);
  EXPECT_NE(boxes()[3].find("32767"), std::string::npos);
  EXPECT_EQ(main.EditState, 0);
}

// An index that holds more entries than can be placed here (the others'
// placements count too) is kept whole: an edit saves every entry back.
TEST_F(PlacedBitmaps, AnIndexBeyondThePlacementCapIsSavedWhole) {
  StartPictures();
  const int32_t count = layps::kMostBitmapEntries + 2;
  std::vector<BitmapIndexEntry> stored(static_cast<size_t>(count));
  for (int32_t n = 0; n < count; ++n) stored[static_cast<size_t>(n)] = {0, n, -n, 0, DB_CurHier() + 1, 1, {}};
  const int32_t index = OM_FindName(DB_FileMap(), "@Bitmap@");
  ASSERT_GT(index, 0);
  const auto bytes = static_cast<int32_t>(stored.size() * sizeof(BitmapIndexEntry));
  F_SetLength(index, 0);
  F_Seek(index, 0, 0);
  ASSERT_EQ(F_Write(index, stored.data(), bytes), bytes);
  layps::OpenBitmapIndex();
  layps::MoveBitmapEntry(1, 5, 6);
  std::rotate(stored.begin(), stored.begin() + 1, stored.end());
  stored.back().x = 5;
  stored.back().y = 6;
  const std::vector<BitmapIndexEntry> saved = StoredIndex();
  ASSERT_EQ(saved.size(), stored.size());
  EXPECT_EQ(std::memcmp(saved.data(), stored.data(), static_cast<size_t>(bytes)), 0);
}

TEST_F(PlacedBitmaps, BaseFileNames) {
  const struct {
    const char* text;
    const char* base;
  } cases[] = {{"C:\\PICS\\LOGO.BMP", "LOGO"}, {"C:\\A\\LOGO.BMP", "LOGO"}, {"A.B.C", "A"}, {"LOGO", "LOGO"},
               {"C:\\PICS\\.BMP", ""},         {"C:\\PICS\\", ""}};
  for (const auto& c : cases) EXPECT_EQ(layps::BaseFileName(c.text), c.base) << c.text;
}

class Mailbox : public layps::testing::ItemEditorItems {};

TEST_F(Mailbox, TheMailboxHighlightsAgainPansAndIsEmptiedEachTime) {
  layps::POSTMAIN& main = StartOnBoard();
  SetUpNotes(main);
  EditVars().EditItemIndex = 1;
  layed::CurrentItem() = ReadItem(symbol_, 1);
  EditVars().ItemSelected = -1;
  main.F_Bitm.SetText("B");
  EXPECT_EQ(main.F_Bitm.Text(), "");
  const int32_t highlight = EditVars().FeedbackMetafile;
  main.F_Bitm.SetText("B");
  EXPECT_EQ(main.F_Bitm.Text(), "");
  EXPECT_NE(EditVars().FeedbackMetafile, highlight);  // replaced, not added

  const std::vector<uint32_t> before = Pixels(main);
  const int32_t centreX = layed::View().viewCentreX;
  main.F_Bitm.SetText("OTHER");
  EXPECT_EQ(main.F_Bitm.Text(), "");
  EXPECT_EQ(layed::View().viewCentreX, centreX);
  EXPECT_EQ(Pixels(main), before);

  layed::PanTarget()[0] = 30 * kMm;
  layed::PanTarget()[1] = -20 * kMm;
  main.F_Bitm.SetText("PANND");
  EXPECT_EQ(main.F_Bitm.Text(), "");
  EXPECT_EQ(layed::View().viewCentreX, 30 * kMm);
  EXPECT_EQ(layed::View().viewCentreNegY, -20 * kMm);
  EXPECT_NE(Pixels(main), before);
}

}  // namespace
