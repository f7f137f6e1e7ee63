// Edit > Add Targets/Venting&Thieving Areas on the example in millimetres:
// the dialog shows a design without a stored record all off with the
// smallest frame, Default and Accept store the whole record, typed values
// are taken in the display unit or beeped at, rows switch their own bit
// once, and Cancel keeps the record.
#include "post/drill/postcamp.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/user/user.h"
#include "post/drill/cam_extras.h"
#include "post/window/postmain.h"
#include "tests/post/gerber/example_gerber_fixture.h"

namespace {

using layps::CamExtras;
using layps::CamExtrasRecord;
using layps::POSTCAMP;

class CamDialog : public gerber_test::ExampleGerber {
 protected:
  void SetUp() override {
    ExampleGerber::SetUp();
    ClickMenu(rt::Default<layps::POSTMAIN>().M_Mm);
  }
  // The menu entry, with `during` run while the dialog shows; it must end
  // the dialog.
  static void Open(const std::function<void(POSTCAMP&)>& during) {
    rt::TheUser().OnShown("POSTCAMP", [during](rt::Form&) { during(rt::Default<POSTCAMP>()); });
    ClickMenu(rt::Default<layps::POSTMAIN>().M_Targets);
    EXPECT_FALSE(rt::Default<POSTCAMP>().Loaded());
  }
  static std::string Stored() {
    const int32_t id = OM_FindName(DB_FileMap(), layps::CamExtrasObjectName());
    if (id < 1) return {};
    std::string bytes(static_cast<size_t>(F_GetLength(id)), '\0');
    F_Seek(id, 0, 0);
    F_Read(id, bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
  }
  static std::array<int32_t, 18> Words(const CamExtrasRecord& r) {
    std::array<int32_t, 18> w{};
    std::memcpy(w.data(), &r, sizeof r);
    return w;
  }
  // Types `text` into the value row and ends it with Enter.
  static void TypeValue(POSTCAMP& d, int32_t row, const std::string& text) {
    rt::TheUser().GridClick(d.F_CAMParamsValues, row, 1);
    EXPECT_TRUE(d.F_ParamV.Visible());
    rt::TheUser().SetText(d.F_ParamV, text);
    rt::TheUser().Type(d.F_ParamV, "{ENTER}");
    EXPECT_FALSE(d.F_ParamV.Visible());
  }
};

TEST_F(CamDialog, AllOffUntilDefaultAndAcceptStoreTheWholeRecord) {
  ASSERT_TRUE(Stored().empty());
  Open([](POSTCAMP& d) {
    for (int32_t row = 1; row <= 18; ++row) EXPECT_EQ(d.F_CAMParams.TextMatrix(row, 1), "No ") << row;
    EXPECT_EQ(d.F_CAMParamsValues.TextMatrix(1, 1), "24.000mm");
    EXPECT_EQ(d.F_CAMParamsValues.TextMatrix(2, 1), "1.000mm");
    for (int32_t row = 3; row <= 13; ++row)
      EXPECT_EQ(d.F_CAMParamsValues.TextMatrix(row, 1), "0.000mm") << row;
    EXPECT_EQ(d.F_CAMParamsValues.TextMatrix(14, 1), "3.200mm");
    EXPECT_EQ(d.F_CAMParams.TextMatrix(13, 0), "Locating pin target right centre");
    rt::TheUser().Click(d.F_Cancel);
  });
  EXPECT_EQ(Words(CamExtras().record), (std::array<int32_t, 18>{})) << "Cancel keeps the record";
  EXPECT_TRUE(Stored().empty());

  Open([](POSTCAMP& d) {
    rt::TheUser().Click(d.F_Default);
    EXPECT_EQ(d.F_CAMParams.TextMatrix(1, 1), "Yes");
    EXPECT_EQ(d.F_CAMParams.TextMatrix(3, 1), "No ");
    rt::TheUser().Click(d.F_Accept);
  });
  const std::array<int32_t, 18> want{3, 11, 111, 7, 2400000, 100000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 320000};
  EXPECT_EQ(Words(CamExtras().record), want);
  const std::string bytes = Stored();
  ASSERT_EQ(bytes.size(), 72u);
  std::array<int32_t, 18> stored{};
  std::memcpy(stored.data(), bytes.data(), 72);
  EXPECT_EQ(stored, want);
  EXPECT_STREQ(layps::CamExtrasObjectName(), ("PLAYER@32CAM" + std::string(DB_CurHier() < 10 ? "0" : "") +
                                              std::to_string(DB_CurHier() % 100))
                                                 .c_str());
}

TEST_F(CamDialog, TypedValuesAndRowChoices) {
  struct Case {
    const char* what;
    int32_t row;
    const char* text;
    int32_t CamExtrasRecord::*field;
    int32_t want;
    bool beep;
  };
  const Case cases[] = {
      {"decimal comma", 2, "2,5", &CamExtrasRecord::AreaGap, 250000, false},
      {"with the unit", 2, "2.5mm", &CamExtrasRecord::AreaGap, 250000, false},
      {"above 1,100 mm", 2, "1200", &CamExtrasRecord::AreaGap, 250000, true},
      {"no number: the smallest width", 1, "wide", &CamExtrasRecord::AreaWidth, 2400000, false},
      {"a negative shift as typed", 3, "-1.5", &CamExtrasRecord::AlignShiftX, -150000, false},
      {"punch hole", 14, "2", &CamExtrasRecord::PunchHoleDiameter, 200000, false},
      {"a negative punch hole", 14, "-2", &CamExtrasRecord::PunchHoleDiameter, 200000, true},
      {"a punch hole of 0", 14, "0", &CamExtrasRecord::PunchHoleDiameter, 320000, false},
  };
  Open([&cases](POSTCAMP& d) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const size_t beeps = rt::TheUser().Beeps().size();
      TypeValue(d, c.row, c.text);
      EXPECT_EQ(d.Copy().*c.field, c.want);
      EXPECT_EQ(rt::TheUser().Beeps().size(), beeps + (c.beep ? 1 : 0));
    }
    // Each row switches its own bit once; the header row nothing.
    rt::TheUser().GridClick(d.F_CAMParams, 13, 1);
    EXPECT_EQ(d.Copy().PinTargetFlags, 0x80);
    rt::TheUser().GridClick(d.F_CAMParams, 14, 0);
    EXPECT_EQ(d.Copy().PinTargetFlags, 0xC0);
    EXPECT_EQ(d.F_CAMParams.TextMatrix(14, 1), "Yes");
    rt::TheUser().GridClick(d.F_CAMParams, 0, 1);
    rt::TheUser().GridClick(d.F_CAMParams, 6, 1);
    EXPECT_EQ(d.Copy().AreaFlags, 2);
    EXPECT_EQ(d.Copy().PinTargetFlags, 0xC0);
    // A value left by choosing another row is taken all the same.
    rt::TheUser().GridClick(d.F_CAMParamsValues, 5, 1);
    rt::TheUser().SetText(d.F_ParamV, "1");
    rt::TheUser().GridClick(d.F_CAMParams, 16, 1);
    EXPECT_EQ(d.Copy().PinShiftXY, 100000);
    EXPECT_EQ(d.Copy().CouponFlags, 1);
    EXPECT_EQ(CamExtras().record.AreaGap, 0) << "only Accept changes the record";
    rt::TheUser().Click(d.F_Accept);
  });
  const CamExtrasRecord& r = CamExtras().record;
  EXPECT_EQ(r.AreaGap, 250000);
  EXPECT_EQ(r.PinTargetFlags, 0xC0);
  EXPECT_EQ(r.PunchHoleDiameter, 320000);
  EXPECT_EQ(r.PinShiftXY, 100000);
}

// In inches the values show five decimals at most: Enter on a row left as
// it shows keeps the stored value, which reading the rounded text back
// changed (a 30 mm frame became 29.99994 mm, a 3.2 mm punch hole 3.19999
// mm).
TEST_F(CamDialog, ARowLeftAsItShowsKeepsItsValue) {
  ClickMenu(rt::Default<layps::POSTMAIN>().M_Inches);
  CamExtrasRecord& r = CamExtras().record;
  r.AreaWidth = 3000000;
  r.AreaGap = 150000;
  r.PinShiftXY = 30000;
  r.CouponEShiftY = -1234567;
  r.PunchHoleDiameter = 320000;
  const std::array<int32_t, 18> before = Words(r);
  Open([](POSTCAMP& d) {
    EXPECT_EQ(d.F_CAMParamsValues.TextMatrix(1, 1), "1.1811\"") << "shown rounded";
    for (int32_t row = 1; row <= 14; ++row) TypeValue(d, row, d.F_CAMParamsValues.TextMatrix(row, 1));
    rt::TheUser().Click(d.F_Accept);
  });
  EXPECT_EQ(Words(CamExtras().record), before);
}

}  // namespace
