// The Apertures and Sizes dialog on a hand-made artwork display file: its
// rows of D-code, inch, mm and count, a size typed in inches taken and one
// beyond 50.8 mm refused, Update writing only the changed size (read back
// by a reader of the records of its own) and Close leaving the file as it
// was.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/input_box.h"
#include "platform/runtime/user/user.h"
#include "post/gerber/postgbri.h"
#include "tests/post/window/post_window.h"

namespace {

// code, value, x, y: 21 bytes, little-endian.
struct Record {
  uint8_t code;
  int32_t value;
  double x, y;
};

std::string Encode(const std::vector<Record>& records) {
  std::string bytes;
  for (const Record& r : records) {
    char b[21];
    b[0] = static_cast<char>(r.code);
    std::memcpy(b + 1, &r.value, 4);
    std::memcpy(b + 5, &r.x, 8);
    std::memcpy(b + 13, &r.y, 8);
    bytes.append(b, 21);
  }
  return bytes;
}

std::vector<Record> Decode(const std::string& bytes) {
  std::vector<Record> records;
  for (size_t at = 0; at + 21 <= bytes.size(); at += 21) {
    Record r{};
    r.code = static_cast<uint8_t>(bytes[at]);
    std::memcpy(&r.value, bytes.data() + at + 1, 4);
    std::memcpy(&r.x, bytes.data() + at + 5, 8);
    std::memcpy(&r.y, bytes.data() + at + 13, 8);
    records.push_back(r);
  }
  return records;
}

// A 1 x 2 inch image offset by 0.5 inch: a D10 flash, a D11 line; line
// aperture D11 of 0.254 mm used 3 times (record 10), round D10 of 1 mm used
// twice (record 12), no square apertures.
const std::vector<Record> kFile = {{1, 0, 0, 0},
                                   {1, 1, 2540000, 5080000},
                                   {1, 0, 1270000, 1270000},
                                   {1, 0, 10, 12},
                                   {1, 0, 14, 0},
                                   {5, 10, 100000, 100000},
                                   {6, 1, 0, 0},
                                   {7, 11, 200000, 0},
                                   {9, 0, 0, 0},
                                   {10, 11, 25400, 3},
                                   {19, 0, 0, 0},
                                   {20, 10, 100000, 2},
                                   {29, 0, 0, 0},
                                   {39, 0, 0, 0}};

class AperturesAndSizes : public layps::testing::PostWindow {
 protected:
  void SetUp() override {
    PostWindow::SetUp();
    path_ = rt::testing::Fixture::TempRoot() + "/VIEW.ART";
    std::ofstream(path_, std::ios::binary) << Encode(kFile);
    MakeOutline(10000000, 5000000);
    Start();
  }
  std::string Bytes() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Types `text` into the next input box.
  static void Answer(const std::string& text) {
    rt::TheUser().OnShown("QrtInpBG", [text](rt::Form& f) {
      auto& box = static_cast<frame::QrtInpBG&>(f);
      rt::TheUser().SetText(box.InpText, text);
      rt::TheUser().Click(box.InpOK);
    });
  }
  std::string path_;
};

TEST_F(AperturesAndSizes, RowsSizesAndAnUpdateOfOnlyTheSizes) {
  rt::User& u = rt::TheUser();
  u.OnShown("POSTGBRI", [&u](rt::Form& f) {
    auto& d = static_cast<layps::POSTGBRI&>(f);
    struct Row {
      int16_t grid;
      const char *dcode, *inch, *mm, *count;
    };
    for (const Row& r :
         {Row{0, "D11* ", "0.0100", "0.254", " 3"}, Row{1, "D10* ", "0.03937", "1.000", " 2"}}) {
      EXPECT_EQ(d.F_Uapts(r.grid).TextMatrix(1, 0), r.dcode);
      EXPECT_EQ(d.F_Uapts(r.grid).TextMatrix(1, 1), r.inch);
      EXPECT_EQ(d.F_Uapts(r.grid).TextMatrix(1, 2), r.mm);
      EXPECT_EQ(d.F_Uapts(r.grid).TextMatrix(1, 3), r.count);
      EXPECT_TRUE(d.F_Uapts(r.grid).Enabled());
    }
    EXPECT_FALSE(d.F_Uapts(2).Enabled());
    EXPECT_EQ(d.F_Uapts(2).TextMatrix(1, 0), "");
    EXPECT_EQ(d.F_Usizes.TextMatrix(1, 1), "1.0000");
    EXPECT_EQ(d.F_Usizes.TextMatrix(1, 4), "50.800");
    EXPECT_EQ(d.F_Usizes.TextMatrix(2, 2), "12.700");

    Answer("0.1");
    u.GridDblClick(d.F_Uapts(0), 1, 1);
    EXPECT_EQ(d.F_Uapts(0).TextMatrix(1, 2), "2.540");
    u.Beeps().Clear();
    Answer("51");
    u.GridDblClick(d.F_Uapts(1), 1, 2);
    EXPECT_EQ(u.Beeps().size(), 1u);
    EXPECT_EQ(d.F_Uapts(1).TextMatrix(1, 2), "1.000");
    u.Click(d.F_Supdate);
  });
  layps::ShowApertureDialog(path_);

  std::vector<Record> expected = kFile;
  expected[9].x = 254000;
  const std::vector<Record> written = Decode(Bytes());
  ASSERT_EQ(written.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(written[i].code, expected[i].code) << i;
    EXPECT_EQ(written[i].value, expected[i].value) << i;
    EXPECT_EQ(written[i].x, expected[i].x) << i;
    EXPECT_EQ(written[i].y, expected[i].y) << i;
  }
}

TEST_F(AperturesAndSizes, CloseLeavesTheFileAsItWas) {
  rt::User& u = rt::TheUser();
  const std::string before = Bytes();
  u.OnShown("POSTGBRI", [&u](rt::Form& f) {
    auto& d = static_cast<layps::POSTGBRI&>(f);
    Answer("0.5");
    u.GridDblClick(d.F_Uapts(1), 1, 2);
    EXPECT_EQ(d.F_Uapts(1).TextMatrix(1, 2), "0.500");
    u.Click(d.F_SReturn);
  });
  layps::ShowApertureDialog(path_);
  EXPECT_EQ(Bytes(), before);
}

}  // namespace
