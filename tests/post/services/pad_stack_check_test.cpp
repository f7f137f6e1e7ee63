// The example with a component whose package, or a pin or a through via
// whose pad stack, the design lacks: the Gerber and NC-drill runs refuse it
// before their first file, naming the component, pin or via; the placement
// list refuses a missing package always, a missing pin pad stack only where
// it measures pads.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "frame/text_routines.h"
#include "platform/kernel.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/user/user.h"
#include "post/drill/postpick.h"
#include "post/services/output_settings.h"
#include "post/window/postmain.h"
#include "tests/post/gerber/example_gerber_fixture.h"

namespace {

using namespace gerber_test;  // NOLINT(google-build-using-namespace)

struct Case {
  const char* name;
  std::function<std::string()> damage;  // returns the message naming the damage
  bool listRefused;                     // the placement list refuses it
  bool padColumnsRefused;               // the placement list with pad sizes refuses it
};

const Case kCases[] = {
    {"ThroughVia",
     [] {
       EXPECT_EQ(OM_Object(DB_PadStackMap(), 99), 0);
       const int32_t via = V_CreateVia(0, 1, 30000000, 30000000, 99, KRN_VIA_THROUGH_MASK);
       EXPECT_NE(via, 0);
       return "Can't find Pad Stack: Via " + std::to_string(via) + " (pad stack 99)";
     },
     false, false},
    {"ComponentPin",
     [] {
       const int32_t c = First(DB_LayCompMap());
       LayoutComponentRecord r;
       SymbolEntryRecord pin;
       EXPECT_NE(L_ReadComponent(c, r), 0);
       EXPECT_NE(S_ReadEntry(r.packageId, 1, pin), 0);
       OM_Delete(S_SymbolPadStackMap(r.packageId), pin.padStackIndex);
       return "Can't find Pad Stack: " + std::string(r.name) + " pin 1 (pad stack " +
              std::to_string(pin.padStackIndex) + " of package " +
              frame::ReadCString(O_GetName(S_Symbol(r.packageId))) + ")";
     },
     false, true},
    {"ComponentPackage",
     [] {
       const int32_t c = First(DB_LayCompMap());
       LayoutComponentRecord r;
       EXPECT_NE(L_ReadComponent(c, r), 0);
       const std::string package = frame::ReadCString(O_GetName(S_Symbol(r.packageId)));
       EXPECT_NE(OM_Delete(DB_SymbMap(), r.packageId), 0);
       return "Can't find Symbol/Package: " + std::string(r.name) + " (package " + package + ")";
     },
     true, true},
};

class MissingPadStack : public ExampleGerber, public ::testing::WithParamInterface<Case> {
 protected:
  // Pick & Place through its dialog into the output folder; a refused run
  // asks for no file.
  void WritePlacementList(bool refused) {
    rt::User& u = rt::TheUser();
    u.OnShown("POSTPICK", [this, &u, refused](rt::Form& f) {
      auto& d = static_cast<layps::POSTPICK&>(f);
      if (!refused) u.AnswerFile(Out("EXAMPLE.PCK"));
      u.Click(d.F_Continue);
      u.Click(d.F_Cancel);
    });
    ClickMenu(rt::Default<layps::POSTMAIN>().M_PickGeneric);
  }
};

TEST_P(MissingPadStack, RunsRefuseTheDesignBeforeTheirFirstFile) {
  const std::string named = GetParam().damage();
  rt::User& u = rt::TheUser();

  u.AnswerBox(1, named);
  Execute();
  EXPECT_TRUE(fs::is_empty(out_));

  u.AnswerBox(1, named);
  ExecuteDrill();
  EXPECT_TRUE(fs::is_empty(out_));
  EXPECT_TRUE(fs::is_empty(rt::testing::Fixture::DriveC()));

  // Without pad columns the list needs no pad stack; with them a missing
  // pin pad stack would shrink the pin's pad to a point.
  layps::PickPlaceSettings& p = layps::OutputSettings().pickPlace;
  p.CmpSpad = p.CmpSglb = p.CmpCpad = p.CmpCglb = 0;
  if (GetParam().listRefused) u.AnswerBox(1, named);
  WritePlacementList(GetParam().listRefused);
  EXPECT_EQ(fs::exists(Out("EXAMPLE.PCK")), !GetParam().listRefused);
  fs::remove(Out("EXAMPLE.PCK"));
  p.CmpSpad = 1;
  if (GetParam().padColumnsRefused) u.AnswerBox(1, named);
  WritePlacementList(GetParam().padColumnsRefused);
  EXPECT_EQ(fs::exists(Out("EXAMPLE.PCK")), !GetParam().padColumnsRefused);
}

INSTANTIATE_TEST_SUITE_P(OneObject, MissingPadStack, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
