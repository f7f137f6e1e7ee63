// The component list text on the example in millimetres: lines parsed into
// entries (positions by mode, parts and packages made permanent), and each
// fault reported with exactly its line selected as shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "layout/data/board.h"
#include "layout/data/component_list_exchange.h"
#include "layout/dialogs/laybtext.h"
#include "layout/dialogs/layinet.h"
#include "platform/runtime/testing/testing.h"
#include "tests/layout/modes/components_fixture.h"

namespace layedtest {
namespace {

rt::User& U() { return rt::TheUser(); }

class ComponentListDialog : public ComponentsMode {
 protected:
  struct Result {
    bool accepted = false;
    std::vector<layed::ComponentListEntry> entries;
    int32_t selStart = -1, selLength = -1;
    std::string box;  // the fault reported
  };
  // Opens the dialog in create or relocate mode over the caller's text,
  // replaces the lines above "@END" by `lines` and presses Accept; a
  // refused text is cancelled afterwards.
  static Result Run(bool create, const std::string& lines, int32_t mode = layed::kListAbsolute) {
    layed::ComponentListExchange& list = layed::ComponentList();
    list.creationList = create;
    list.coordinateMode = mode;
    list.text = "\r\n@END\r\n";
    list.entries.clear();
    Result r;
    const size_t boxes = U().Boxes().size();
    U().OnShown("LAYBTEXT", [&](rt::Form& f) {
      auto& form = static_cast<layed::LAYBTEXT&>(f);
      if (!lines.empty()) {
        const std::string shown = form.F_TxtBuffer.Text();
        form.F_TxtBuffer.SetText(lines + shown.substr(shown.find("@END")));
      }
      U().AnswerBox(1);
      U().Click(form.F_Accept);
      r.accepted = list.accepted;
      r.entries = list.entries;
      r.selStart = form.F_TxtBuffer.SelStart();
      r.selLength = form.F_TxtBuffer.SelLength();
      if (U().Boxes().size() > boxes) r.box = U().Boxes().back().prompt;
      if (form.Visible()) {
        U().Click(form.F_Return);
      } else {
        U().AnswerQueue("box").clear();
      }
    });
    list.show();
    return r;
  }
  // The Components mode's list, created from `lines` by its Accept.
  static void CreateFromList(const std::string& lines) {
    rt::TheUser().ClickMenu(Main().M_FSI(1));
    Function(0);
    Main().F_OST(0).SetValue(true);
    U().OnShown("LAYBTEXT", [lines](rt::Form& f) {
      auto& form = static_cast<layed::LAYBTEXT&>(f);
      const std::string shown = form.F_TxtBuffer.Text();
      form.F_TxtBuffer.SetText(lines + shown.substr(shown.find("@END")));
      U().Click(form.F_Accept);
    });
    ClickBoard(5000000, 5000000);
  }
};

TEST_F(ComponentListDialog, CreateLinesGiveEntriesAtTheirModesPlaces) {
  Start();
  layed::UpdateBoardFrame();
  const int32_t dx = layed::Board().boardFrame[0], dy = layed::Board().boardFrame[1];
  const int32_t c0805 = OM_FindName(DB_SymbMap(), "C0805");
  ASSERT_GT(c0805, 0);
  ASSERT_EQ(OM_FindName(DB_DeviceMap(), "LM393"), 0);
  // A position, a mode letter overriding the set mode, blanks anywhere, and
  // three fields at the board datum whatever the mode.
  const Result r = Run(true, "R90,s,C0805,10,20,90,A\r\n R91 , s, C0805 ,1,2,360,B\r\nU9,d,LM393\r\n",
                       layed::kListAbsolute);
  ASSERT_TRUE(r.accepted) << r.box;
  ASSERT_EQ(r.entries.size(), 3u);
  const int32_t lm393 = OM_FindName(DB_DeviceMap(), "LM393");
  EXPECT_GT(lm393, 0);  // made permanent under a kernel-chosen id
  EXPECT_EQ(OM_Object(DB_DeviceMap(), -1), 0);
  EXPECT_EQ(OM_Object(DB_SymbMap(), -1), 0);
  EXPECT_EQ(OM_Object(DB_SymbMap(), -2), 0);
  const auto e = [](const layed::ComponentListEntry& x) {
    return std::tuple(x.name, x.x, x.y, x.rotation, x.kind, x.id);
  };
  EXPECT_EQ(e(r.entries[0]),
            std::tuple(std::string("R90"), 1000000, 2000000, 90000, layed::kListPackage, c0805));
  EXPECT_EQ(e(r.entries[1]), std::tuple(std::string("R91"), dx + 100000, dy + 200000, G_AngleAdj(360000),
                                        layed::kListPackage, c0805));
  EXPECT_EQ(e(r.entries[2]), std::tuple(std::string("U9"), dx, dy, 0, layed::kListPart, lm393));
}

TEST_F(ComponentListDialog, FaultsSelectExactlyTheirLineAsShown) {
  Start();
  const std::string first = "R90,s,C0805\r\n";  // 13 characters with its line end
  struct Case {
    const char* name;
    bool create;
    std::string lines;
    int32_t start, length;
    std::string fault;
    bool wholeText = false;  // the lines are the dialog's whole text
  };
  const std::string blanks = "R 91 , s,C0805, 1 ,2,0,V";
  const Case cases[] = {
      {"untouched text", true, "", 0, 1, "Wrong Format"},
      {"vector mode in a creation", true, first + blanks + "\r\n", 13,
       static_cast<int32_t>(blanks.size()) + 1, "Wrong coordinate mode"},
      {"rotation beyond 360", true, first + "R92,s,C0805,0,0,360.5\r\n", 13, 22, "Out of Range"},
      {"position without rotation", true, first + "R92,s,C0805,1,2\r\n", 13, 16, "Wrong Format"},
      {"upper-case reference mode", true, "R92,S,C0805\r\n", 0, 12, "Wrong Format"},
      {"no name", true, first + ",s,C0805\r\n", 13, 9, "Wrong Format"},
      {"rotation mistyped", true, first + "R92,s,C0805,10,20,9O,A\r\n", 13, 23, "Wrong Format"},
      {"relocation without x", false, "U1,,1,0\r\n", 0, 8, "Wrong Format"},
      {"name of the design", true, "U1,s,C0805\r\n", 0, 11, "ComponentU1 already exists"},
      {"name of a line above, cut to 15", true,
       first + "ABCDEFGHIJKLMNOPQRST,s,C0805\r\nABCDEFGHIJKLMNOxx,s,C0805\r\n", 13 + 30, 26,
       "ComponentABCDEFGHIJKLMNO already exists"},
      {"unknown part", true, "R92,d,NOSUCHPART\r\n", 0, 17, "Part: NOSUCHPART not found"},
      {"unknown component", false, "X99,1,1,0\r\n", 0, 10, "ComponentX99 not found"},
      {"relocation without rotation", false, "U1,1,1\r\n", 0, 7, "Wrong Format"},
      {"no end line", false, "U1,1,1,0\r\nEND", 12, 1, "'@END' line missing or misplaced", true},
      // The lines read before it are not kept either.
      {"end line without its line end", false, "U1,1,1,0\r\n@END", 10, 1, "Text missing or misplaced", true},
      // A blank between "\r" and "\n" still ends the line: the fault's line
      // is selected as shown, also with no plain line end after it.
      {"line end with a blank inside", false, "U1,1,1,0\r \nX99,1,1,0\r\n", 11, 10, "ComponentX99 not found"},
      {"only line ends with a blank inside", false, "U1,1,1,0\r \nX99,1,1,0\r \n@END", 11, 10,
       "ComponentX99 not found", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result r;
    if (c.wholeText) {
      layed::ComponentListExchange& list = layed::ComponentList();
      list.creationList = c.create;
      list.coordinateMode = layed::kListAbsolute;
      list.text = "";
      U().OnShown("LAYBTEXT", [&](rt::Form& f) {
        auto& form = static_cast<layed::LAYBTEXT&>(f);
        form.F_TxtBuffer.SetText(c.lines);
        U().AnswerBox(1);
        U().Click(form.F_Accept);
        r.accepted = list.accepted;
        r.entries = list.entries;
        r.box = U().Boxes().back().prompt;
        r.selStart = form.F_TxtBuffer.SelStart();
        r.selLength = form.F_TxtBuffer.SelLength();
        U().Click(form.F_Return);
      });
      list.show();
    } else {
      r = Run(c.create, c.lines);
    }
    EXPECT_FALSE(r.accepted);
    EXPECT_TRUE(r.entries.empty());
    EXPECT_EQ(std::pair(r.selStart, r.selLength), std::pair(c.start, c.length));
    EXPECT_EQ(r.box, std::string(c.create ? "Edit Comp. List Create Error" : "Edit Comp. Relocate Error") +
                         ":\r\n" + c.fault);
  }
}

TEST_F(ComponentListDialog, RelocationLinesMoveByModeAndVector) {
  Start();
  layed::UpdateBoardFrame();
  const int32_t dx = layed::Board().boardFrame[0], dy = layed::Board().boardFrame[1];
  const LayoutComponentRecord u1 = Read(Component("U1"));
  const Result r = Run(false, "U1,+1,1,0,V\r\nU2,1,1,0\r\nU3,-1,2.5,45,A\r\n", layed::kListBoardDatum);
  ASSERT_TRUE(r.accepted) << r.box;
  ASSERT_EQ(r.entries.size(), 3u);
  EXPECT_EQ(std::tuple(r.entries[0].name, r.entries[0].x, r.entries[0].y),
            std::tuple(std::string("U1"), u1.x + 100000, u1.y + 100000));
  EXPECT_EQ(std::tuple(r.entries[1].x, r.entries[1].y), std::tuple(dx + 100000, dy + 100000));
  EXPECT_EQ(std::tuple(r.entries[2].x, r.entries[2].y, r.entries[2].rotation),
            std::tuple(-100000, 250000, 45000));
  // Cancel empties the text: the caller does nothing.
  layed::ComponentListExchange& list = layed::ComponentList();
  list.creationList = false;
  U().OnShown("LAYBTEXT", [](rt::Form& f) { U().Click(static_cast<layed::LAYBTEXT&>(f).F_Return); });
  list.show();
  EXPECT_TRUE(list.text.empty());
  EXPECT_FALSE(list.accepted);
}

// A gate made for a pad when the pad joined a net stands on its symbol
// from the library. A part listed afterwards loads its gates' symbols: the
// gate must keep its own symbol in the design and in the saved design,
// not lose it nor take the listed part's.
TEST_F(ComponentListDialog, AGateMadeForAPadKeepsItsSymbolWhenAPartIsListed) {
  Start();
  const auto clickPin = [](const char* component, int32_t entry) {
    SymbolEntryRecord e;
    ASSERT_NE(L_ReadEntry(Component(component), entry, e), 0);
    ClickBoard(e.x, e.y);
  };
  // Nets mode: TP_AMP deleted, and a net of its two pins made anew.
  U().ClickMenu(Main().M_FSI(4));
  Function(4);
  U().AnswerPopup("M_Yes", -1, "Delete TP_AMP?");
  ASSERT_NO_FATAL_FAILURE(clickPin("R8", 2));
  Function(0);
  ASSERT_NO_FATAL_FAILURE(clickPin("R8", 2));
  ASSERT_NO_FATAL_FAILURE(clickPin("J2", 2));
  U().OnShown("LAYINET", [](rt::Form& f) { U().Click(static_cast<layed::LAYINET&>(f).F_Accept); });
  Option(1);
  MoveTo(100000, 100000);
  // The gate's symbol and the pin the node of J2,2 stands on, by name.
  const auto gateOfJ2 = [] {
    const int32_t gate = L_GetSchCompId(Component("J2"), 1);
    SchematicComponentRecord g;
    if (gate <= 0 || C_ReadComponent(gate, g) == 0 || S_Symbol(g.symbolId) == 0)
      return std::pair<std::string, std::string>();
    NodeRecord n{};
    int32_t net = 0;
    N_SetNodeView(KRN_VIEW_LAYOUT);
    const int32_t node = N_FindCompEntry(Component("J2"), 2, net);
    N_SetNodeView(KRN_VIEW_SCHEMATIC);
    SymbolEntryRecord e{};
    if (node == 0 || N_ReadNode(net, node, n) == 0 || S_ReadEntry(g.symbolId, n.schEntry, e) <= 0)
      return std::pair<std::string, std::string>(O_GetName(S_Symbol(g.symbolId)), "");
    return std::pair<std::string, std::string>(O_GetName(S_Symbol(g.symbolId)), e.pinName);
  };
  const std::pair<std::string, std::string> before = gateOfJ2();
  ASSERT_FALSE(before.second.empty()) << before.first;

  // Components mode: a dual comparator from the list.
  CreateFromList("U20,d,LM393,10,10,0,A\r\n");
  ASSERT_NE(Component("U20"), 0);
  EXPECT_EQ(gateOfJ2(), before);

  const std::string path = rt::testing::Fixture::TempRoot() + "/listed.QDB";
  ASSERT_EQ(DB_SaveDataBase(path.c_str()), 1);
  ASSERT_EQ(DB_LoadDataBase(path.c_str()), 1) << DB_GetLastError();
  EXPECT_EQ(gateOfJ2(), before);
}

// Symbol libraries hold packages and schematic symbols alike. The first
// library of the symbol list is the user's packages, one of them named
// OPAMP as the comparator's gate symbol: the gates take the schematic
// OPAMP of the next library, not the package.
TEST_F(ComponentListDialog, AListedPartsGatesTakeASymbolOfTheirKind) {
  namespace fs = std::filesystem;
  const std::string examples = std::string(QRT_SOURCE_DIR) + "/examples/lib";
  const std::string lib = rt::testing::Fixture::TempRoot() + "/lib";
  fs::create_directories(lib);
  for (const char* file : {"EXPARTS.QDL", "EXPARTS2.QDL", "EXSCH.QSL", "EXPACK.PACKAGE"})
    fs::copy_file(examples + "/" + file, lib + "/" + file, fs::copy_options::overwrite_existing);
  std::ifstream in(examples + "/EXPACK.PACKAGE", std::ios::binary);
  std::string packages((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (size_t at = packages.find("\"SOIC8\""); at != std::string::npos; at = packages.find("\"SOIC8\""))
    packages.replace(at, 7, "\"OPAMP\"");
  std::ofstream(lib + "/MYPACK.QSL", std::ios::binary) << packages;
  std::string settings = ExampleLibrarySettings();
  settings.replace(settings.find(examples), examples.size(), lib);
  settings.replace(settings.find("1=EXSCH.QSL"), 11, "1=MYPACK.QSL\r\n2=EXSCH.QSL");
  Start(settings);
  const size_t boxes = U().Boxes().size();
  CreateFromList("U20,d,LM393,10,10,0,A\r\n");
  EXPECT_EQ(U().Boxes().size(), boxes) << U().Boxes().back().prompt;
  const int32_t u20 = Component("U20");
  ASSERT_NE(u20, 0);
  ASSERT_EQ(Read(u20).gateCount, 2);
  for (int32_t g = 1; g <= 2; ++g) {
    SchematicComponentRecord gate;
    ASSERT_NE(C_ReadComponent(L_GetSchCompId(u20, g), gate), 0) << g;
    EXPECT_EQ(std::string(O_GetName(S_Symbol(gate.symbolId))), "OPAMP") << g;
    EXPECT_EQ(O_GetStatus(S_Symbol(gate.symbolId)) & KRN_SYMBOL_KIND_MASK, KRN_SYMBOL_SCHEMATIC) << g;
  }
  // No package of that name came into the design.
  int32_t error = 0, package = 0;
  layed::FindSymbolByName(error, layed::kPackage, package, "OPAMP");
  EXPECT_EQ(package, 0);
}

}  // namespace
}  // namespace layedtest
