// The bitmap manager from bitmap tool 0: a file chosen and placed, a stored
// picture chosen again, the clipboard's image stored through TEMP.BMP, the
// size limit, files that are no pictures, empty choices, and the stored
// pictures no placement uses deleted.
#include "post/editor/pictures/bitmap_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "frame/settings.h"
#include "frame/system_tables.h"
#include "platform/kernel.h"
#include "platform/runtime/files/files.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "platform/runtime/win32/screen.h"
#include "post/editor/edit_vars.h"
#include "post/editor/pictures/bitmap_index.h"
#include "tests/form_shown.h"
#include "tests/post/editor/item_editor_fixture.h"

namespace {

rt::User& U() { return rt::TheUser(); }
using layps::Bitmaps;
using layps::QRTBMP;

constexpr int32_t kGrid = 63500, kX = 32 * kGrid, kY = 62 * kGrid;

rt::gdi::Image Filled(int32_t w, int32_t h, uint32_t colour) {
  rt::gdi::Image image;
  image.width = w;
  image.height = h;
  image.pixels.assign(static_cast<size_t>(w * h), colour);
  return image;
}

class BitmapManager : public layps::testing::ItemEditor {
 protected:
  // The bitmaps environment with tool 0, the system folder C:\SYS.
  layps::POSTMAIN& StartManager() {
    std::filesystem::create_directories(Sys(""));
    layps::POSTMAIN& main = StartOnBoard();
    frame::Settings().sysDir = "C:\\SYS";
    main.EnterEnvironment(8);
    frame::Tables().snapStep = kGrid;
    main.F_FSI(0).SetValue(true);
    return main;
  }
  static std::string Sys(const std::string& name) { return rt::testing::Fixture::DriveC() + "/SYS/" + name; }
  static void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(Sys(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static std::vector<uint8_t> Bytes(const std::string& name) {
    std::ifstream in(Sys(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Tool 0 at (kX, kY) with `act` in the manager; true when a placement
  // followed, which a click then fixes.
  static bool Use(layps::POSTMAIN& main, const std::function<void(QRTBMP&)>& act) {
    formtest::ActWhenShown<QRTBMP>(
        "QRTBMP", [&main] { Click(main, kX, kY); }, act);
    if (main.EditState != 87) return false;
    Move(main, kX + kGrid, kY);
    Click(main, kX, kY);
    return main.EditState == 0;
  }
  static std::string LastBox() {
    const auto& boxes = U().Boxes().Entries();
    return boxes.empty() ? "" : boxes.back().prompt + " | " + boxes.back().title;
  }
  static int32_t Picture(const std::string& name) {
    return OM_FindName(DB_FileMap(), ("BM_" + name).c_str());
  }
};

TEST_F(BitmapManager, AFileIsStoredOnceAndChosenAgainFromTheLibrary) {
  layps::POSTMAIN& main = StartManager();
  const std::vector<uint8_t> bmp = rt::gdi::EncodeBmp24(Filled(5, 3, 0x3C7A19));
  Write("logo.bmp", bmp);
  ASSERT_TRUE(Use(main, [](QRTBMP& d) {
    EXPECT_EQ(d.Caption(), "Qarto32 Import Bitmap");
    EXPECT_EQ(d.BM_Count.Caption(), "0 Item(s)");
    EXPECT_FALSE(d.FileEdit_Text.Visible());
    U().Choose(d.Imp_File, "logo.bmp");
    EXPECT_TRUE(d.FileEdit_Text.Visible());
    EXPECT_EQ(d.FileEdit_Text.Text(), "LOGO");
    EXPECT_EQ(d.Imp_Text.Text(), "logo.bmp");
    EXPECT_EQ(d.Imp_Image.GetPicture().WidthPx(), 5);
    U().Click(d.cmd_Load);
  }));
  const int32_t object = Picture("LOGO");
  ASSERT_GT(object, 0);
  std::vector<uint8_t> stored(static_cast<size_t>(F_GetLength(object)));
  F_Seek(object, 0, 0);
  F_Read(object, stored.data(), static_cast<int32_t>(stored.size()));
  EXPECT_EQ(stored, bmp);
  ASSERT_EQ(Bitmaps().entries.size(), 1u);
  EXPECT_EQ(Bitmaps().entries[0].x, kX);

  // From the library: the same object, nothing imported.
  ASSERT_TRUE(Use(main, [](QRTBMP& d) {
    EXPECT_EQ(d.BM_Count.Caption(), "1 Item(s)");
    U().Choose(d.BM_BrowseList, "LOGO");
    U().Click(d.cmd_Load);
  }));
  ASSERT_EQ(Bitmaps().entries.size(), 2u);
  EXPECT_EQ(Bitmaps().entries[1].fileObject, object);

  // Close places nothing.
  EXPECT_FALSE(Use(main, [](QRTBMP& d) { U().Click(d.B_End); }));
  EXPECT_EQ(Bitmaps().entries.size(), 2u);
  EXPECT_EQ(main.EditState, 0);
}

TEST_F(BitmapManager, FilesThatAreNoPicturesOrTooLargeAndEmptyChoicesPlaceNothing) {
  layps::POSTMAIN& main = StartManager();
  Write("logo.bmp", rt::gdi::EncodeBmp24(Filled(5, 3, 0x3C7A19)));
  Write("bad.bmp", {'n', 'o', ' ', 'p', 'i', 'c'});
  // A picture padded to exactly the limit, and one byte over it.
  std::vector<uint8_t> large = rt::gdi::EncodeBmp24(Filled(8, 8, 0x123456));
  large.resize(4194304, 0);
  Write("large.bmp", large);
  large.push_back(0);
  Write("huge.bmp", large);
  // A drive whose folder is gone.
  rt::SetDriveRoot('Q', rt::testing::Fixture::TempRoot() + "/gone");
  ASSERT_TRUE(Use(main, [](QRTBMP& d) {
    U().AnswerBox(1);
    d.Imp_Drive.SetDrive("q:");
    EXPECT_EQ(LastBox().substr(0, 23), "Insert disk in drive Q:");
    U().AnswerBox(1);
    U().Click(d.cmd_Load);
    EXPECT_EQ(LastBox(), "Select Bitmap File  | Qarto32 - Postprocessing");
    U().Choose(d.Imp_File, "logo.bmp");
    U().AnswerBox(1);
    U().Choose(d.Imp_File, "bad.bmp");
    EXPECT_EQ(LastBox().substr(0, 29), "Can't Load file: C:\\SYS\\bad.b");
    // The file that did not load is no choice, not even under the name the
    // file before it left in the name box.
    U().AnswerBox(1);
    U().Click(d.cmd_Load);
    EXPECT_EQ(LastBox(), "Select Bitmap File  | Qarto32 - Postprocessing");
    EXPECT_TRUE(d.Visible());
    // A picture whose name was blanked, or cut to a dot and what follows,
    // has no name to be stored under.
    U().Choose(d.Imp_File, "logo.bmp");
    for (const char* name : {" ", ".BMP"}) {
      U().SetText(d.FileEdit_Text, name);
      U().AnswerBox(1);
      U().Click(d.cmd_Load);
      EXPECT_EQ(LastBox(), "Select Bitmap File  | Qarto32 - Postprocessing") << name;
      EXPECT_TRUE(d.Visible());
    }
    U().Choose(d.Imp_File, "huge.bmp");
    U().AnswerBox(1);
    U().Click(d.cmd_Load);
    EXPECT_EQ(LastBox(), "Sorry! bitmap size greater 64Kb | C:\\SYS\\huge.bmp");
    EXPECT_TRUE(d.Visible());
    // A choice after the refusal is placed.
    U().Choose(d.Imp_File, "large.bmp");
    U().Click(d.cmd_Load);
  }));
  rt::SetDriveRoot('Q', "");
  EXPECT_GT(Picture("LARGE"), 0);
  EXPECT_LE(Picture("HUGE"), 0);
  EXPECT_LE(Picture("BAD"), 0);
  EXPECT_LE(Picture("LOGO"), 0);
  EXPECT_LE(Picture(""), 0);
  EXPECT_EQ(Bitmaps().entries.size(), 1u);
}

TEST_F(BitmapManager, TheClipboardsImageIsStoredThroughTheScratchFileUnderAFreeName) {
  layps::POSTMAIN& main = StartManager();
  rt::Clipboard().Clear();
  EXPECT_FALSE(Use(main, [](QRTBMP& d) {
    U().AnswerBox(1);
    U().Click(d.cmd_LoadClip);
    EXPECT_EQ(LastBox(), "Image not found in the Clipboard. | Postprocessing");
    EXPECT_FALSE(d.FileEdit_Text.Visible());
    U().Click(d.B_End);
  }));
  const rt::gdi::Image image = Filled(7, 5, 0x3C7A19);
  rt::Clipboard().SetData(rt::Picture::FromPixels(7, 5, image.pixels));
  ASSERT_TRUE(Use(main, [](QRTBMP& d) {
    U().Click(d.cmd_LoadClip);
    EXPECT_EQ(d.FileEdit_Text.Text(), "CLIP");
    U().Click(d.cmd_Load);
  }));
  const int32_t clip = Picture("CLIP");
  ASSERT_GT(clip, 0);
  EXPECT_EQ(F_GetLength(clip), static_cast<int32_t>(Bytes("TEMP.BMP").size()));
  int32_t w = 0, h = 0;
  ASSERT_TRUE(layps::BitmapPixelSize(clip, w, h));
  EXPECT_EQ(std::pair(w, h), std::pair(7, 5));

  // The same name again is refused; the pasted image stays chosen for
  // another name.
  ASSERT_TRUE(Use(main, [](QRTBMP& d) {
    U().Click(d.cmd_LoadClip);
    U().AnswerBox(1);
    U().Click(d.cmd_Load);
    EXPECT_EQ(LastBox(), "File Already Exists | Qarto32 - Postprocessing");
    EXPECT_TRUE(d.Visible());
    // The part before a dot is the name the picture would be stored under.
    U().SetText(d.FileEdit_Text, "clip.new");
    U().AnswerBox(1);
    U().Click(d.cmd_Load);
    EXPECT_EQ(LastBox(), "File Already Exists | Qarto32 - Postprocessing");
    EXPECT_TRUE(d.Visible());
    U().SetText(d.FileEdit_Text, "SECOND");
    U().Click(d.cmd_Load);
  }));
  EXPECT_GT(Picture("SECOND"), 0);
  EXPECT_EQ(Bitmaps().entries.size(), 2u);
}

TEST_F(BitmapManager, DeleteUnusedKeepsPicturesPlacedAnywhere) {
  layps::POSTMAIN& main = StartManager();
  const std::vector<uint8_t> bmp = rt::gdi::EncodeBmp24(Filled(2, 2, 0x3C7A19));
  std::vector<int32_t> objects;
  for (const char* name : {"BM_HERE", "BM_ELSEWHERE", "BM_SCHEMATIC", "BM_NOWHERE"}) {
    objects.push_back(F_CreateFile(0, name));
    F_Write(objects.back(), bmp.data(), static_cast<int32_t>(bmp.size()));
  }
  Bitmaps().entries = {{objects[0], 0, 0, -1, DB_CurHier(), 1, {}},
                       {objects[1], 0, 0, -1, DB_CurHier() + 1, 1, {}},
                       {objects[2], 0, 0, 3, DB_CurHier(), 0, {}}};
  layps::SaveBitmapIndex();
  EXPECT_FALSE(Use(main, [](QRTBMP& d) {
    EXPECT_EQ(d.BM_Count.Caption(), "4 Item(s)");
    U().Click(d.cmd_DelUnused);
    EXPECT_EQ(d.BM_Count.Caption(), "3 Item(s)");
    U().Click(d.B_End);
  }));
  EXPECT_GT(Picture("HERE"), 0);
  EXPECT_GT(Picture("ELSEWHERE"), 0);
  EXPECT_GT(Picture("SCHEMATIC"), 0);
  EXPECT_LE(Picture("NOWHERE"), 0);
}

}  // namespace
