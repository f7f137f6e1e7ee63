// Design and library files that are hostile in size rather than in content:
// heaps far above their objects, nesting without end, tokens and repair
// lists longer than an error text may be.
#include <string>

#include <nlohmann/json.hpp>

#include "tests/platform/kernel/kernel_fixture.h"

namespace {

using Json = nlohmann::ordered_json;

class DesignFileLimits : public KernelTest {
 protected:
  // The saved form of a new, empty design.
  Json EmptyDesign() {
    EXPECT_EQ(DB_CreateDataBase("Untitled", "MAINHIER", "MAINPAGE"), 1);
    return Json::parse(Saved());
  }
  // Writes the document and loads it; returns what DB_LoadDataBase returned.
  int32_t Load(const Json& j, const std::string& name = "design.json") {
    WriteFile(Path(name), j.dump(1));
    return DB_LoadDataBase(Path(name).c_str());
  }
};

TEST_F(DesignFileLimits, FreeIdsAreWrittenAsRunsAndReadInBothForms) {
  Json j = EmptyDesign();
  j["bendPoints"] = Json::array({{{"id", 2000000000}, {"status", 1}, {"x", 0}, {"y", 0}}});
  j["junctions"] = Json::array({{{"id", 4}, {"status", 1}, {"x", 0}, {"y", 0}}});
  // The old form, one id at a time; and a run that holds a live id.
  j["heaps"]["junctions"] = {{"high", 9}, {"free", {2, 3, 5, 6, 7, 9}}};
  j["heaps"]["nodes"] = {{"high", 20}, {"free", {1, Json::array({3, 12}), 14}}};
  ASSERT_EQ(Load(j), 1) << DB_GetLastError();
  EXPECT_NE(std::string(DB_GetLastError()).find("high-water mark raised from 0 to 2000000000"),
            std::string::npos);
  const std::string saved = Saved();  // ran out of memory, one id at a time
  const Json back = Json::parse(saved);
  EXPECT_EQ(back["heaps"]["bendPoints"].dump(), R"({"high":2000000000,"free":[[1,1999999999]]})");
  EXPECT_EQ(back["heaps"]["junctions"].dump(), R"({"high":9,"free":[2,3,[5,7],9]})");
  EXPECT_EQ(back["heaps"]["nodes"].dump(), R"({"high":20,"free":[1,[3,12],14]})");
  ASSERT_EQ(DB_LoadDataBase(Path("saved_form.json").c_str()), 1) << DB_GetLastError();
  EXPECT_STREQ(DB_GetLastError(), "");
  EXPECT_EQ(Saved(), saved);
  EXPECT_EQ(GetFreeID(KRN_HEAP_BEND_POINTS), 1);
  EXPECT_EQ(GetFreeID(KRN_HEAP_BEND_POINTS), 2);
  EXPECT_EQ(GetFreeID(KRN_HEAP_JUNCTIONS), 2);

  // Runs are made consistent like ids: the live id 4 and what lies outside 1..high leave them.
  j["heaps"]["junctions"] = {{"high", 9}, {"free", {Json::array({-5, 12}), Json::array({8, 9})}}};
  ASSERT_EQ(Load(j), 1) << DB_GetLastError();
  const std::string repairs = DB_GetLastError();
  for (const char* repair : {"junctions: ids -5..0 removed", "junctions: ids 10..12 removed",
                             "junctions: id 4 removed", "junctions: ids 8..9 removed"})
    EXPECT_NE(repairs.find(repair), std::string::npos) << repair << " in " << repairs;
  EXPECT_EQ(Json::parse(Saved())["heaps"]["junctions"].dump(), R"({"high":9,"free":[[1,3],[5,9]]})");

  j["heaps"]["junctions"] = {{"high", 9}, {"free", {Json::array({5, 3})}}};
  EXPECT_EQ(Load(j), 0);
  EXPECT_NE(
      std::string(DB_GetLastError()).find("/heaps/junctions/free/0: a run of free ids is [first, last]"),
      std::string::npos)
      << DB_GetLastError();
}

TEST_F(DesignFileLimits, DeepNestingIsRefusedWithItsPath) {
  const std::string deep = std::string(5000, '[') + std::string(5000, ']');
  LoadFixture();
  const std::string before = Saved();
  std::string design = Saved();
  design.replace(design.find("\"layoutTexts\": ["), 16, "\"layoutTexts\": [" + deep + ", ");
  WriteFile(Path("deep.json"), design);
  EXPECT_EQ(DB_LoadDataBase(Path("deep.json").c_str()), 0);
  std::string error = DB_GetLastError();
  EXPECT_NE(error.find("deep.json"), std::string::npos) << error;
  EXPECT_NE(error.find("/layoutTexts/0/0/0/0/0/"), std::string::npos) << error;
  EXPECT_NE(error.find("nested more than 64 levels"), std::string::npos) << error;
  EXPECT_EQ(Saved(), before);

  WriteFile(Path("deep.lib"), R"({"format": "QRT-LIBRARY", "version": 1, "kind": ")" +
                                  std::string(KRN_LIBRARY_SYMBOLS) +
                                  R"(", "items": [{"name": "X", "symbol": )" + deep + "}]}");
  EXPECT_EQ(E_OpenLibrary(Path("deep.lib").c_str(), KRN_LIBRARY_SYMBOLS, KRN_LIB_READ), 0);
  error = DB_GetLastError();
  EXPECT_NE(error.find("deep.lib"), std::string::npos) << error;
  EXPECT_NE(error.find("/items/0/symbol/0/0/"), std::string::npos) << error;
}

TEST_F(DesignFileLimits, ErrorTextsStayWithinTheirBuffer) {
  LoadFixture();
  // A 100 KB token: the position once, the token cut.
  WriteFile(Path("token.json"), R"({"name": ")" + std::string(100000, 'a') + "\n\"}");
  EXPECT_EQ(DB_LoadDataBase(Path("token.json").c_str()), 0);
  std::string error = DB_GetLastError();
  EXPECT_LE(error.size(), 1023u);
  EXPECT_NE(error.find("token.json\": line 1, column 100011: "), std::string::npos) << error;
  EXPECT_EQ(error.find("line", error.find("column")), std::string::npos) << "the position once: " << error;
  EXPECT_NE(error.find("more bytes)"), std::string::npos) << error;

  // A path longer than the text holds.
  const std::string longName = std::string(1500, 'p') + ".json";
  EXPECT_EQ(DB_LoadDataBase(Path(longName).c_str()), 0);
  EXPECT_LE(std::string(DB_GetLastError()).size(), 1023u);

  // 2,000 repairs: as many as fit, and the count of the others.
  Json j = Json::parse(ReadFile(FixturePath("every_kind.json")));
  Json ids = Json::array();
  for (int k = 0; k < 2000; ++k) ids.push_back(1000 + 2 * k);
  j["heaps"]["junctions"]["free"] = ids;
  WriteFile(Path("repairs.json"), j.dump(1));
  ASSERT_EQ(DB_LoadDataBase(Path("repairs.json").c_str()), 1) << DB_GetLastError();
  error = DB_GetLastError();
  EXPECT_LE(error.size(), 1023u);
  const size_t listed = static_cast<size_t>(std::count(error.begin(), error.end(), '\n'));
  EXPECT_GT(listed, 10u);
  EXPECT_NE(error.find("\n... and " + std::to_string(2000 - listed) + " more repairs"), std::string::npos)
      << error;
}

}  // namespace
