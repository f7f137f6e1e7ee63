// The bundled example read back through the kernel: the board the main job
// opens must stay a placed, unrouted two-layer board whose parts all come
// from its libraries.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/kernel_records.h"
#include "qrt_paths.h"

namespace {

const std::string kExample = std::string(QRT_SOURCE_DIR) + "/examples/";
constexpr int32_t kMm = 100000;

using Frame = std::array<int32_t, 4>;  // x1, y1, x2, y2

bool Overlap(const Frame& a, const Frame& b) {
  return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
}

std::set<std::string> LibraryItems(const std::string& file, const char* kind) {
  std::set<std::string> names;
  const int32_t lib = E_OpenLibrary((kExample + file).c_str(), kind, 0);
  EXPECT_NE(lib, 0) << file << ": " << DB_GetLastError();
  for (int32_t i = 0; const char* n = E_GetLibDirName(lib, i); ++i) names.insert(n);
  E_CloseLibrary(lib);
  return names;
}

TEST(Example, IsAPlacedUnroutedBoardFromItsLibraries) {
  ASSERT_EQ(DB_LoadDataBase((kExample + "design/EXAMPLE.QDB").c_str()), 1) << DB_GetLastError();
  EXPECT_STREQ(DB_GetLastError(), "");  // nothing had to be repaired

  // The outline: a closed rectangle of 100 x 80 mm.
  Frame board{};
  ASSERT_EQ(T_FrameTraceLines(-1, -1, board.data()), 1);
  EXPECT_EQ(board, (Frame{0, 0, 100 * kMm, 80 * kMm}));
  EXPECT_EQ(OM_GetCount(DB_TraceMap()), 1);  // no copper yet
  EXPECT_EQ(OM_GetCount(DB_ViaMap()), 0);
  // Seven via types: fewer, and the layout editor would replace them by its defaults.
  EXPECT_EQ(OM_GetCount(DB_PadStackMap()), 7);

  // Components inside the board, none on another's pads or body.
  const std::set<std::string> packages = LibraryItems("lib/EXPACK.PACKAGE", "QartoSLL00");
  std::map<std::string, Frame> bodies;
  std::set<std::string> usedPackages;
  int32_t cursor = 0;
  for (int32_t id; (id = OM_SearchMask(DB_LayCompMap(), cursor, 0, 0)) != 0;) {
    const std::string name = O_GetName(L_Component(id));
    Frame pads{}, items{};
    ASSERT_EQ(L_FrameCompEntries(id, pads.data()), 1) << name;
    ASSERT_EQ(L_FrameCompItems(id, items.data()), 1) << name;
    const Frame whole{std::min(pads[0], items[0]), std::min(pads[1], items[1]), std::max(pads[2], items[2]),
                      std::max(pads[3], items[3])};
    EXPECT_TRUE(whole[0] > board[0] && whole[1] > board[1] && whole[2] < board[2] && whole[3] < board[3])
        << name;
    for (const auto& [other, frame] : bodies) EXPECT_FALSE(Overlap(whole, frame)) << name << " on " << other;
    bodies[name] = whole;
    LayoutComponentRecord c{};
    ASSERT_EQ(L_ReadComponent(id, c), 1);
    const std::string package = O_GetName(S_Symbol(c.packageId));
    EXPECT_EQ(packages.count(package), 1u) << name << ": " << package;
    usedPackages.insert(package);
  }
  EXPECT_GE(bodies.size(), 20u);
  for (const char* p : {"DIP14", "SOIC14", "SOIC8", "TO92", "AXIAL400", "RAD5", "C0805", "HDR1X6"})
    EXPECT_EQ(usedPackages.count(p), 1u) << p;

  // Nets: every one joins at least two pins, GND and VCC among them.
  std::set<std::string> nets;
  cursor = 0;
  for (int32_t id; (id = OM_SearchMask(DB_NetMap(), cursor, 0, 0)) != 0;) {
    NetRecord n{};
    ASSERT_EQ(N_ReadNet(id, n), 1);
    nets.insert(n.name);
    EXPECT_GE(n.nodeCount, 2) << n.name;
  }
  EXPECT_GE(nets.size(), 25u);
  EXPECT_EQ(nets.count("GND") + nets.count("VCC"), 2u);

  // Every part is in the part library, its gates' symbols in the symbol library.
  const std::set<std::string> parts = LibraryItems("lib/EXPARTS.QDL", "QartoDLL00");
  const std::set<std::string> symbols = LibraryItems("lib/EXSCH.QSL", "QartoSLL00");
  cursor = 0;
  for (int32_t id; (id = OM_SearchMask(DB_DeviceMap(), cursor, 0, 0)) != 0;) {
    DeviceRecord d{};
    ASSERT_EQ(D_ReadDevice(id, d), 1);
    EXPECT_EQ(parts.count(d.name), 1u) << d.name;
    for (int32_t g = 1; g <= d.gateCount; ++g) {
      DeviceGroupRecord gate{};
      ASSERT_EQ(D_ReadGroup(id, g, gate), 1) << d.name;
      EXPECT_EQ(symbols.count(gate.symbolName), 1u) << d.name << ": " << gate.symbolName;
    }
  }
  DB_DiscardDataBase();
}

}  // namespace
