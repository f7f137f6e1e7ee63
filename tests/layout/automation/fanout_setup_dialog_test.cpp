// "Fanout Autogeneration Setup" as the user drives it from the Auto menu:
// nets moved between the lists, a net's record shown and edited row by row,
// typed lengths taken or refused, Accept and Cancel.
#include "layout/automation/dialogs/laysfout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frame/design_attach.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/automation/fanout/fanout_net_store.h"
#include "platform/kernel.h"
#include "tests/form_shown.h"
#include "tests/layout/automation/fanout_board.h"
#include "tests/layout/window/tools_fixture.h"

namespace {

using layed::FanoutNetRecord;
using layed::LAYSFOUT;
using layedtest::U;

class FanoutSetup : public layedtest::EditorTools, protected layedtest::FanoutBoardMaker {
 protected:
  void SetUp() override {
    EditorTools::SetUp();
    main_ = &Start(JobDir());
    // Via type 3 larger than the editor's default type 1 (142,240) on the
    // component side, smaller on the solder side.
    ASSERT_NE(OM_Delete(DB_PadStackMap(), 3), 0);
    MakeVia(3, 157480, 50000);
    for (const char* name : {"VCC", "CLK", "GND", "SIG"}) ASSERT_NE(N_CreateNet(0, 0, name), 0);
  }
  // Opens the dialog from its menu and runs `act` on it; `act` closes it.
  void Open(const std::function<void(LAYSFOUT&)>& act) {
    formtest::ActWhenShown<LAYSFOUT>("LAYSFOUT", main_->M_AutoFanSetup, act);
  }
  static std::vector<std::string> Entries(const rt::ListBox& list) {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < list.ListCount(); ++i) texts.push_back(list.List(i));
    return texts;
  }
  // Selects exactly the named nets in list k and presses its arrow.
  static void Move(LAYSFOUT& d, int32_t k, const std::vector<std::string>& names) {
    for (int32_t i = 0; i < d.F_Nets(k).ListCount(); ++i)
      d.F_Nets(k).SetSelected(i, std::find(names.begin(), names.end(), d.F_Nets(k).List(i)) != names.end());
    U().Click(d.F_AddDelete(k));
  }
  static int32_t NetId(const char* name) { return OM_FindName(DB_NetMap(), name); }
  static std::vector<int32_t> RecordNets() {
    std::vector<int32_t> nets;
    for (const FanoutNetRecord& r : layed::FanoutNets()) nets.push_back(r.net);
    return nets;
  }
  // The stored object's bytes as little-endian words; empty when none.
  static std::vector<int32_t> StoredWords() {
    const int32_t f = OM_FindName(DB_FileMap(), "#FANOUTNETS01");
    if (f == 0) return {};
    std::vector<unsigned char> bytes(static_cast<size_t>(F_GetLength(f)));
    F_Seek(f, 0, 0);
    F_Read(f, bytes.data(), static_cast<int32_t>(bytes.size()));
    std::vector<int32_t> words;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
      words.push_back(static_cast<int32_t>(bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 |
                                           static_cast<uint32_t>(bytes[i + 3]) << 24));
    return words;
  }
  static size_t Beeps() { return U().Beeps().size(); }

  layed::LAYMAIN* main_ = nullptr;
};

TEST_F(FanoutSetup, NetsMovedByTheArrowsGetAndLoseTheirRecords) {
  Open([&](LAYSFOUT& d) {
    EXPECT_EQ(d.Caption(), "Fanout Autogeneration Setup");
    EXPECT_EQ(Entries(d.F_Nets(0)), (std::vector<std::string>{"CLK", "GND", "SIG", "VCC"}));
    EXPECT_TRUE(Entries(d.F_Nets(1)).empty());
    Move(d, 0, {"GND", "SIG", "VCC"});
    EXPECT_EQ(Entries(d.F_Nets(0)), std::vector<std::string>{"CLK"});
    EXPECT_EQ(Entries(d.F_Nets(1)), (std::vector<std::string>{"GND", "SIG", "VCC"}));
    // Records in the order the nets stood in the list, with the defaults.
    EXPECT_EQ(RecordNets(), (std::vector<int32_t>{NetId("GND"), NetId("SIG"), NetId("VCC")}));
    // A click in the left list shows nothing, one in the right list the record.
    U().Choose(d.F_Nets(0), "CLK");
    EXPECT_EQ(d.F_ParamFrame.Caption(), "");
    U().Choose(d.F_Nets(1), "GND");
    EXPECT_EQ(d.F_ParamFrame.Caption(), "Fanout parameters for Net: GND ");
    EXPECT_EQ(d.F_Fparams.TextMatrix(1, 1), "Component ");
    EXPECT_EQ(d.F_Fparams.TextMatrix(5, 1), "#1");
    EXPECT_EQ(d.F_Fparams.TextMatrix(7, 1), "Yes");
    EXPECT_EQ(d.F_Fparams.TextMatrix(8, 1), "Any");
    EXPECT_EQ(d.F_Fparams.TextMatrix(9, 1), frame::FormatLength(71120));
    Move(d, 1, {"SIG"});
    EXPECT_EQ(RecordNets(), (std::vector<int32_t>{NetId("GND"), NetId("VCC")}));
    EXPECT_EQ(d.F_ParamFrame.Caption(), "");
    Move(d, 0, {"SIG"});
    U().Click(d.F_Accept);
  });
  // Stored as an outside reader sees it: 72 bytes a net, defaults at their offsets.
  const std::vector<int32_t> words = StoredWords();
  ASSERT_EQ(words.size(), 54u);
  const std::vector<int32_t> defaults = {12700, 71120,  142240, 0,     1, 1, -71120, -71120, 71120,
                                         71120, 142240, 0,      30480, 2, 8, 0,      20320};
  const int32_t nets[] = {NetId("GND"), NetId("VCC"), NetId("SIG")};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(words[k * 18], nets[k]);
    EXPECT_EQ(std::vector<int32_t>(words.begin() + static_cast<long>(k * 18 + 1),
                                   words.begin() + static_cast<long>(k * 18 + 18)),
              defaults);
  }

  // Cancel after changes leaves the store as it was.
  Open([&](LAYSFOUT& d) {
    EXPECT_EQ(Entries(d.F_Nets(1)), (std::vector<std::string>{"GND", "SIG", "VCC"}));
    Move(d, 1, {"GND", "VCC"});
    U().Click(d.F_Cancel);
  });
  EXPECT_EQ(StoredWords(), words);
  // Accept with the list emptied leaves no object.
  Open([&](LAYSFOUT& d) {
    Move(d, 1, {"GND", "SIG", "VCC"});
    U().Click(d.F_Accept);
  });
  EXPECT_EQ(OM_FindName(DB_FileMap(), "#FANOUTNETS01"), 0);
}

TEST_F(FanoutSetup, ChoicesAndTypedValuesAreTakenWithinTheirRange) {
  Open([&](LAYSFOUT& d) {
    Move(d, 0, {"GND"});
    // No net shown: a row click opens no editor.
    U().GridClick(d.F_Fparams, 9, 1);
    EXPECT_FALSE(d.F_Value.Visible());
    U().Choose(d.F_Nets(1), "GND");
    U().GridClick(d.F_Fparams, 0, 1);
    EXPECT_FALSE(d.F_Value.Visible() || d.F_ValueList.Visible() || d.F_ValueCombo.Visible());

    // Via type 3 raises min and max length to half its pad size.
    U().GridClick(d.F_Fparams, 5, 1);
    ASSERT_TRUE(d.F_ValueList.Visible());
    EXPECT_FALSE(d.F_Accept.Enabled());
    EXPECT_EQ(d.F_Prompt.Caption(), "Via Padstack number");
    EXPECT_EQ(d.F_ValueList.ListIndex(), 0);
    U().Choose(d.F_ValueList, "#3");
    EXPECT_FALSE(d.F_ValueList.Visible());
    EXPECT_TRUE(d.F_Accept.Enabled());
    const FanoutNetRecord& r = layed::FanoutNets().front();
    EXPECT_EQ(r.viaNumber, 3);
    EXPECT_EQ(r.minLength, 78740);
    EXPECT_EQ(r.maxLength, 142240);  // not below min length: kept
    EXPECT_EQ(r.viaPadSize, 157480);
    EXPECT_EQ(d.F_Fparams.TextMatrix(9, 1), frame::FormatLength(78740));

    U().GridClick(d.F_Fparams, 1, 1);
    U().Choose(d.F_ValueList, "Solder ");
    EXPECT_EQ(r.side, 29);
    EXPECT_EQ(r.viaPadSize, 50000);
    EXPECT_EQ(r.minLength, 78740);  // lengths are never lowered
    U().GridClick(d.F_Fparams, 8, 1);
    U().Choose(d.F_ValueList, "In & Outward");
    EXPECT_EQ(r.escapeDirection, 4);
    U().GridClick(d.F_Fparams, 11, 1);
    U().Choose(d.F_ValueList, "Yes");
    EXPECT_EQ(r.checkConflicts, 1);
    EXPECT_EQ(d.F_Fparams.TextMatrix(11, 1), "Yes");

    struct Case {
      bool mm;
      int32_t row;
      const char* typed;
      int32_t FanoutNetRecord::*field;
      int32_t want;  // the field afterwards
      bool beep;
    };
    const Case cases[] = {
        {true, 2, "0", &FanoutNetRecord::width, 12700, true},
        {true, 2, "0,2", &FanoutNetRecord::width, 20000, false},
        {true, 2, "51", &FanoutNetRecord::width, 20000, true},
        {true, 2, "0.000004", &FanoutNetRecord::width, 20000, true},  // rounds to no unit
        {true, 3, "0", &FanoutNetRecord::airgapInside, 0, false},
        {true, 12, "5", &FanoutNetRecord::clearance, 500000, false},
        {true, 12, "5.1", &FanoutNetRecord::clearance, 500000, true},
        {true, 12, "O.2", &FanoutNetRecord::clearance, 500000, true},  // no number: not 0
        {false, 12, "0.21", &FanoutNetRecord::clearance, 500000, true},
        {false, 12, "0.008\"", &FanoutNetRecord::clearance, 20320, false},
        {true, 10, "x", &FanoutNetRecord::maxLength, 142240, true},
        {true, 2, "0,3x", &FanoutNetRecord::width, 20000, true},
        {true, 9, "0", &FanoutNetRecord::minLength, 25000, false},  // raised to half the pad
        {true, 10, "51", &FanoutNetRecord::maxLength, 142240, true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.row) + " " + c.typed);
      frame::Startup().displayUnit = c.mm ? 1 : 0;
      const size_t before = Beeps();
      U().GridClick(d.F_Fparams, c.row, 1);
      rt::Control& editor = c.row == 2 ? static_cast<rt::Control&>(d.F_ValueCombo) : d.F_Value;
      ASSERT_TRUE(editor.Visible());
      U().SetText(editor, c.typed);
      U().Keys("~");
      EXPECT_FALSE(editor.Visible());
      EXPECT_EQ(Beeps() - before, c.beep ? 1u : 0u);
      EXPECT_EQ(r.*c.field, c.want);
    }
    // A width chosen from the list is the listed width itself.
    U().GridClick(d.F_Fparams, 2, 1);
    U().Choose(d.F_ValueCombo, 3);
    EXPECT_EQ(r.width, frame::Tables().lineWidthList[3]);
    U().Click(d.F_Accept);
  });
  const std::vector<int32_t> words = StoredWords();
  ASSERT_EQ(words.size(), 18u);
  EXPECT_EQ(words[14], 29);
  EXPECT_EQ(words[6], 3);
  EXPECT_EQ(words[11], 50000);
  EXPECT_EQ(words[17], 20320);
}

}  // namespace
