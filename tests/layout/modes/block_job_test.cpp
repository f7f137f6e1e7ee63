// Block Edit through the host on the example with a trace, a via and a text
// planted (jobs/blocks.qjs), checked on the block file and the designs the
// job saved: the file's records in their order, the block placed a quarter
// turned with new names and new nets, and with option 8 joined to the nets
// of their names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "layout/data/items.h"
#include "platform/kernel.h"
#include "qrt_paths.h"
#include "tests/layout/data/data_fixture.h"
#include "tests/layout/modes/job_designs.h"

namespace {

using nlohmann::json;

constexpr int32_t kVcc = 3, kC6Pin1Node = 29, kU3Pin8Node = 32, kWidth = 20000;
// The box's centre: the block's origin in the file.
constexpr int32_t kAx = 3937000, kAy = 1905000;
// Where the block is placed.
constexpr int32_t kPx = 6096000, kPy = 7112000;

class BlockJob : public layedtest::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    Open("examples/design/EXAMPLE.QDB");
    const int32_t trace = T_CreateTrace(0, 1, kVcc);
    const int32_t bend = T_CreateBendPoint(0, 1, 3905000, 2000000);
    const int32_t via = V_CreateVia(0, 1 | 2, 4270000, 2000000, 1, KRN_VIA_THROUGH_MASK);
    ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_NODE | 1, kC6Pin1Node, 2, kWidth), 0);
    ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_BEND | 1, bend, 2, kWidth), 0);
    ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_VIA | 1, via, 2, kWidth), 0);
    ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_NODE | 1, kU3Pin8Node, 2, kWidth), 0);
    ItemRecord text;
    text.kind = KRN_ITEM_TEXT;
    text.status = 1;
    text.layerByte = 2;
    text.x = 3600000;
    text.y = 2700000;
    text.shape1 = text.shape2 = 12700;
    int32_t error = 0, index = 0;
    layed::CreateItemInOwner(error, layed::kOwnerLayoutTexts, 0, text, "BLK, 1", index);
    ASSERT_EQ(error, 0);
    ASSERT_EQ(DB_SaveDataBase(C("BLOCKS.QDB").c_str()), 1) << DB_GetLastError();
    // The example's settings with its libraries where the tree keeps them:
    // the block's parts come from there.
    std::ifstream in(std::string(QRT_SOURCE_DIR) + "/examples/settings/QARTO32.INI", std::ios::binary);
    std::string settings((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string lib = "LibDir=..\\lib";
    ASSERT_NE(settings.find(lib), std::string::npos);
    settings.replace(settings.find(lib), lib.size(),
                     "LibDir=" + std::string(QRT_SOURCE_DIR) + "/examples/lib");
    std::ofstream(C("QARTO32.INI"), std::ios::binary) << settings;
    const std::string command = layedtest::kHost + " --drive-c " + drive_.path + " " +
                                layedtest::ModesJob("blocks.qjs") + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "the job failed";
  }
  std::string C(const std::string& name) const { return drive_.path + "/" + name; }

  layedtest::TempFolder drive_;
};

// A component's pin as the design places it (quarter turns about its
// origin).
std::pair<long, long> PinAt(const json& design, const std::string& name, int entry) {
  const json* c = layedtest::ByName(design["layoutComponents"], name);
  if (c == nullptr) return {0, 0};
  const json* package = layedtest::ById(design["symbols"], (*c)["package"].get<int>());
  long x = (*package)["entries"][entry - 1]["x"], y = (*package)["entries"][entry - 1]["y"];
  for (int k = 0; k < (*c)["rotation"].get<int>() / 90000 % 4; ++k) x = -std::exchange(y, x);
  return {(*c)["x"].get<long>() + x, (*c)["y"].get<long>() + y};
}

// The net of a component's pin; "" when it has none.
std::string PinNet(const json& design, const std::string& name, int entry) {
  const json* c = layedtest::ByName(design["layoutComponents"], name);
  if (c == nullptr) return "";
  for (const auto& net : design["nets"])
    for (const auto& node : net["nodes"])
      if (node["layout"][0] == (*c)["id"] && node["layout"][1] == entry) return net["name"];
  return "";
}

TEST_F(BlockJob, TheBlockFileComesBackTurnedWithNewNamesAndNets) {
  std::ifstream in(C("U3.ELB"), std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> types;
  for (size_t at = 0; at < file.size();) {
    const size_t end = file.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    types.push_back(file.substr(at, 3));
    // Each record is followed by an empty line, the last one excepted.
    at = end + 2;
    if (at < file.size()) {
      EXPECT_EQ(file.substr(at, 2), "\r\n") << types.back();
      at += 2;
    }
  }
  EXPECT_EQ(types, (std::vector<std::string>{"090", "600", "600", "300", "301", "301", "300", "301", "301",
                                             "300", "301", "300", "301", "300", "301", "300", "301", "301",
                                             "300", "301", "700", "701", "701", "701", "701", "800", "999"}));
  EXPECT_EQ(file.substr(0, 22), "090,-1270000,-1778000\r");

  const json placed = layedtest::LoadDesign(C("PLACED.QDB"));
  const json* u5 = layedtest::ByName(placed["layoutComponents"], "U5");
  const json* c9 = layedtest::ByName(placed["layoutComponents"], "C9");
  ASSERT_NE(u5, nullptr);
  ASSERT_NE(c9, nullptr);
  EXPECT_EQ(std::pair((*u5)["x"].get<long>(), (*u5)["y"].get<long>()),
            std::pair(long{kPx - (1600000 - kAy)}, long{kPy + (4000000 - kAx)}));
  EXPECT_EQ((*u5)["rotation"], 90000);
  EXPECT_EQ(std::pair((*c9)["x"].get<long>(), (*c9)["y"].get<long>()),
            std::pair(long{kPx - (2400000 - kAy)}, long{kPy + (4000000 - kAx)}));
  EXPECT_EQ(PinNet(placed, "U3", 8), "VCC");
  const std::string vcc = PinNet(placed, "U5", 8);
  EXPECT_EQ(vcc.substr(0, 2), "UN");
  EXPECT_EQ(PinNet(placed, "C9", 1), vcc);
  EXPECT_EQ(PinNet(placed, "C9", 2).substr(0, 2), "UN");
  EXPECT_NE(PinNet(placed, "C9", 2), vcc);
  // The copied trace runs from C9's pin 1 to U5's pin 8 on that net.
  const std::vector<json> traces = layedtest::CopperTraces(placed);
  ASSERT_EQ(traces.size(), 2u);
  const json& copy = traces[1]["records"];
  ASSERT_EQ(copy.size(), 4u);
  EXPECT_EQ(traces[1]["net"], (*layedtest::ByName(placed["nets"], vcc))["id"]);
  EXPECT_EQ(std::pair(copy[0][5].get<long>(), copy[0][6].get<long>()), PinAt(placed, "C9", 1));
  EXPECT_EQ(std::pair(copy[3][5].get<long>(), copy[3][6].get<long>()), PinAt(placed, "U5", 8));

  // With option 8 the block's nodes join the nets of those names.
  const json joined = layedtest::LoadDesign(C("JOINED.QDB"));
  EXPECT_EQ(PinNet(joined, "U6", 8), "VCC");
  EXPECT_EQ(PinNet(joined, "C10", 1), "VCC");
  EXPECT_EQ(PinNet(joined, "C10", 2), "GND");
}

}  // namespace
