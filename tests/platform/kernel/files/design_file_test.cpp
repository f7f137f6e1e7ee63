// Design files: byte-identical round trips, refused files that leave the
// open design as it was, and saves that never damage the file already there.
#include <algorithm>
#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "platform/runtime/files/files.h"
#include "qrt_paths.h"
#include "tests/platform/kernel/design_builders.h"
#include "tests/platform/kernel/kernel_fixture.h"

namespace {

using Json = nlohmann::ordered_json;

class DesignFiles : public KernelTest {};

TEST_F(DesignFiles, EveryKindRoundTripsByteIdentically) {
  const std::string fixture = ReadFile(FixturePath("every_kind.json"));
  LoadFixture();
  EXPECT_STREQ(DB_GetLastError(), "") << "a kernel-written file needs no repair";
  const std::string first = Saved();
  EXPECT_EQ(first, fixture);
  ASSERT_EQ(DB_LoadDataBase(Path("saved_form.json").c_str()), 1) << DB_GetLastError();
  EXPECT_EQ(Saved(), first);
  // What loaded is what the file says.
  EXPECT_STREQ(O_GetName(DB_DataBase()), "Every kind");
  EXPECT_EQ(DB_CurHier(), 1);
  EXPECT_EQ(DB_CurPage(), 1);
  EXPECT_EQ(OM_GetCount(DB_SymbMap()), 4);
  EXPECT_EQ(OM_GetCount(DB_TraceMap()), 2);
  EXPECT_NE(OM_Object(DB_TraceMap(), -1), 0);
  EXPECT_EQ(OM_GetCount(DB_PadStackMap()), 2);
  EXPECT_EQ(OM_GetCount(S_SymbolPadStackMap(1)), 1);
  EXPECT_EQ(OA_GetCount(S_SymbolEntryArray(1)), 2);
  EXPECT_EQ(OA_GetCount(DB_LayoutTextArray()), 2);
  EXPECT_EQ(OM_FindName(DB_FileMap(), "PLAYER@32"), 1);
}

// Every object's keys in the other order, with another program's key in
// each, and a key given twice (its last value counts): the design reads as
// it does in the writer's shape.
void Reshape(Json& v) {
  if (!v.is_structured()) return;
  for (Json& e : v) Reshape(e);
  if (!v.is_object()) return;
  Json reversed = Json::object();
  for (auto it = v.rbegin(); it != v.rend(); ++it) reversed[it.key()] = it.value();
  reversed["note"] = Json::array({1, Json::object({{"id", -1}})});
  v = std::move(reversed);
}

TEST_F(DesignFiles, RecordsInAnotherShapeReadTheSame) {
  LoadFixture();
  const std::string canonical = Saved();
  Json j = Json::parse(canonical);
  ASSERT_FALSE(j["nets"].empty());
  Reshape(j);
  j["systemTables"].erase("note");  // its keys are table numbers
  std::string text = j.dump(1);
  // The first "status" after the nets' key given twice, the first time wrong.
  const size_t status = text.find("\"status\"", text.find("\"nets\""));
  ASSERT_NE(status, std::string::npos);
  text.insert(status, "\"status\": \"wrong\",\n");
  const std::string path = Path("other_shape.json");
  WriteFile(path, text);
  ASSERT_EQ(DB_LoadDataBase(path.c_str()), 1) << DB_GetLastError();
  EXPECT_EQ(Saved(), canonical);
}

uint64_t Digest(const std::string& bytes) {  // FNV-1a
  uint64_t h = 14695981039346656037ull;
  for (const char c : bytes) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  return h;
}

// Every design file of the tree (fixtures, fuzzing seeds, generated boards,
// the example) read and written: the bytes the writer gave before its
// records were each described once (the file itself where it is in the
// writer's form, else their digest), and the same again from what it wrote.
TEST_F(DesignFiles, EveryDesignOfTheTreeIsWrittenAsBefore) {
  struct Case {
    const char* file;
    uint64_t digest;  // 0: the file is what the writer gives
  };
  const Case cases[] = {
      {"examples/design/EXAMPLE.QDB", 17203449633671750883ull},
      {"tests/fixtures/kernel/every_kind.json", 0},
      {"tests/fixtures/kernel/genboard_8.json", 0},  // genboard.py, 8 components, seed 1
      {"tests/fixtures/layout/broken_references.json", 9189517572197387797ull},
      {"tests/fixtures/layout/broken_traces.json", 10213355699704514317ull},
      {"tests/fixtures/layout/bus_junctions.json", 914898403248835580ull},
      {"tests/fixtures/layout/net_changes.json", 18362799882148828246ull},
      {"tests/fixtures/layout/net_pages3.json", 17273558129447581046ull},
      {"tests/fixtures/layout/net_pages5.json", 13166404263191354179ull},
      {"tests/fixtures/layout/net_split.json", 7591211535250105338ull},
      {"tests/fixtures/post/genboard_400.QDB", 0},  // genboard.py, 400 components, seed 1, as saved
      {"tests/fuzz/corpus/gerber_run/cam_extras.json", 14258390355261726840ull},
      {"tests/fuzz/corpus/router_load/routed_board.json", 6935234649697075614ull},
      {"tests/router/algorithms/fixtures/board12_seed2.QDB", 9167939283336174553ull},
      {"tests/router/algorithms/fixtures/board12_seed3.QDB", 12865551513753396028ull},
      {"tests/router/algorithms/fixtures/board12_seed6.QDB", 17883395893021521262ull},
      {"tests/router/algorithms/fixtures/board12_seed7.QDB", 3082536060925301319ull},
      {"tests/router/algorithms/fixtures/genboard30_seed1.QDB", 5309111274356170352ull},
      {"tests/router/algorithms/fixtures/genboard60_seed9.QDB", 12763090803523532665ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = std::string(QRT_SOURCE_DIR) + "/" + c.file;
    ASSERT_EQ(DB_LoadDataBase(path.c_str()), 1) << DB_GetLastError();
    const std::string first = Saved();
    if (c.digest == 0) {
      EXPECT_EQ(first, ReadFile(path));
    } else {
      EXPECT_EQ(Digest(first), c.digest);
    }
    ASSERT_EQ(DB_LoadDataBase(Path("saved_form.json").c_str()), 1) << DB_GetLastError();
    EXPECT_EQ(Saved(), first);
  }
}

TEST_F(DesignFiles, ANewDesignRoundTrips) {
  ASSERT_EQ(DB_CreateDataBase("Untitled", "MAINHIER", "MAINPAGE"), 1);
  const std::string first = Saved();
  ASSERT_EQ(DB_LoadDataBase(Path("saved_form.json").c_str()), 1) << DB_GetLastError();
  EXPECT_EQ(Saved(), first);
  EXPECT_STREQ(O_GetName(OM_Object(DB_HierarchyMap(), DB_CurHier())), "MAINHIER");
  EXPECT_STREQ(O_GetName(DB_Page(DB_CurPage())), "MAINPAGE");
}

TEST_F(DesignFiles, EveryByteValueSurvivesInNamesAndFileObjects) {
  ASSERT_TRUE(NewDesign());
  std::string name;
  for (int c = 1; c < 256; ++c)
    if (c != ' ') name.push_back(static_cast<char>(c));
  ASSERT_EQ(S_CreateSymbol(1, name.c_str()), 1);
  const std::string high = "\x80\xA0\xE9\xFF";
  ASSERT_EQ(S_CreateSymbol(2, high.c_str()), 2);
  const int32_t file = F_CreateFile(0, "BYTES");
  uint8_t bytes[256];
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<uint8_t>(i);
  ASSERT_EQ(F_Write(file, bytes, 256), 256);
  const std::string path = Path("bytes.json");
  ASSERT_EQ(DB_SaveDataBase(path.c_str()), 1) << DB_GetLastError();
  ASSERT_EQ(DB_LoadDataBase(path.c_str()), 1) << DB_GetLastError();
  EXPECT_EQ(std::string(O_GetName(S_Symbol(1))), name);
  EXPECT_EQ(std::string(O_GetName(S_Symbol(2))), high);
  EXPECT_EQ(OM_FindName(DB_SymbMap(), high.c_str()), 2);
  uint8_t back[300] = {};
  ASSERT_EQ(F_Read(file, back, 300), 256) << "file objects keep their ids";
  EXPECT_EQ(std::memcmp(back, bytes, 256), 0);
}

// A malformed file: a change to the fixture, and what the error must say.
struct Malformed {
  const char* what;
  std::function<void(Json&)> change;  // nullptr: the text below replaces the file
  const char* text;
  const char* error;
};

TEST_F(DesignFiles, MalformedFilesAreRefusedAndChangeNothing) {
  const std::vector<Malformed> cases = {
      {"syntax error", nullptr, "{\n \"format\": \"QRT-DESIGN\",\n \"version\": 1,,\n}", "line 3, column 15"},
      {"empty file", nullptr, "", "line 1, column 1"},
      {"not a design", [](Json& j) { j["format"] = "QRT-LIBRARY"; }, nullptr, "/format"},
      {"newer version", [](Json& j) { j["version"] = 2; }, nullptr, "newer"},
      {"missing key", [](Json& j) { j.erase("vias"); }, nullptr, "missing key \"vias\""},
      {"missing key in a record", [](Json& j) { j["nets"][0].erase("status"); }, nullptr,
       "/nets/0: missing key \"status\""},
      {"duplicate id", [](Json& j) { j["symbols"][1]["id"] = 1; }, nullptr,
       "/symbols/1/id: the id 1 appears twice"},
      {"node id used twice", [](Json& j) { j["nets"][1]["nodes"][0]["id"] = 1; }, nullptr,
       "/nets/1/nodes/0/id: the node id 1 is used twice"},
      {"two kind bits", [](Json& j) { j["traces"][0]["records"][1][0] = 4 | 8 | 1; }, nullptr,
       "/traces/0/records/1: the record carries two kind bits"},
      {"arc and vertex kind", [](Json& j) { j["traces"][1]["records"][2][0] = 0x10 | 4; }, nullptr,
       "two kind bits"},
      {"arc of radius 0", [](Json& j) { j["traces"][1]["records"][2][3] = 0; }, nullptr,
       "/traces/1/records/2: the arc record has a radius below 1"},
      {"arc radius off its centre", [](Json& j) { j["traces"][1]["records"][2][3] = 283843; }, nullptr,
       "/traces/1/records/2: the arc record's radius disagrees with its centre offset"},
      {"negative net id", [](Json& j) { j["nets"][0]["id"] = -3; }, nullptr,
       "/nets/0/id: the id -3 is not allowed"},
      {"negative net of a trace", [](Json& j) { j["traces"][0]["net"] = -2; }, nullptr, "/traces/0/net"},
      {"negative trace other than the outline", [](Json& j) { j["traces"][0]["id"] = -2; }, nullptr,
       "/traces/0/id"},
      {"wrong table size", [](Json& j) { j["systemTables"]["11"] = "//8="; }, nullptr,
       "system table 11 has 2 bytes, 4 expected"},
      {"no such table", [](Json& j) { j["systemTables"]["3"] = "AAAA"; }, nullptr, "no system table \"3\""},
      {"wrong type", [](Json& j) { j["vias"][0]["x"] = "300000"; }, nullptr,
       "/vias/0/x: an integer is expected"},
      {"number out of range", [](Json& j) { j["vias"][0]["y"] = 4294967296LL; }, nullptr, "32-bit range"},
      {"text too long", [](Json& j) { j["layoutTexts"][0]["text"] = std::string(1024, 'T'); }, nullptr,
       "/layoutTexts/0/text: the text is longer than 1,023 bytes"},
      {"character above one byte", [](Json& j) { j["nets"][0]["name"] = "\u20AC"; }, nullptr, "/nets/0/name"},
      {"duplicate unique name", [](Json& j) { j["nets"][1]["name"] = "GND"; }, nullptr,
       "/nets/1/name: the name \"GND\" appears twice"},
      {"31 layers", [](Json& j) { j["layers"].erase(31); }, nullptr, "32 layers"},
      {"missing current page", [](Json& j) { j["currentPage"] = 7; }, nullptr, "no page has the id 7"},
      {"item kind", [](Json& j) { j["layoutTexts"][1]["kind"] = 7; }, nullptr, "/layoutTexts/1/kind"},
      {"layer byte", [](Json& j) { j["symbols"][0]["items"][0]["layer"] = 256; }, nullptr,
       "/symbols/0/items/0/layer"},
      {"bad base64", [](Json& j) { j["files"][0]["data"] = "AB!="; }, nullptr, "/files/0/data"},
      {"negative hole", [](Json& j) { j["symbols"][0]["padStacks"][0]["hole"] = -1200; }, nullptr,
       "/symbols/0/padStacks/0/hole: the value -1200 is outside 0.."},
  };
  const Json fixture = Json::parse(ReadFile(FixturePath("every_kind.json")));
  LoadFixture();
  const std::string before = Saved();
  for (const Malformed& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text;
    if (c.change) {
      Json j = fixture;
      c.change(j);
      text = j.dump(1);
    } else {
      text = c.text;
    }
    const std::string path = Path("malformed.json");
    WriteFile(path, text);
    EXPECT_EQ(DB_LoadDataBase(path.c_str()), 0);
    const std::string error = DB_GetLastError();
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_NE(error.find("malformed.json"), std::string::npos) << "the error names the file: " << error;
    EXPECT_EQ(Saved(), before) << "the open design is unchanged";
  }
  EXPECT_EQ(DB_LoadDataBase(Path("missing.json").c_str()), 0);
  EXPECT_NE(std::string(DB_GetLastError()).find("missing.json"), std::string::npos);
  EXPECT_EQ(Saved(), before);
}

// The marks of a highlighted net are the screen's, and the marks 0x100,
// 0x200 and 0x400 of a node or net a running command's: a save leaves them
// out, so that marking and unmarking saves the bytes saved before, and a
// file that still holds them opens without them (a route cancelled later in
// the net would delete a node left with 0x200). The net's own bit 1 is also
// its dialog class and is kept.
TEST_F(DesignFiles, ScreenAndCommandMarksAreNeitherSavedNorLoaded) {
  LoadFixture();
  const std::string plain = Saved();
  const int32_t net = OM_FindName(DB_NetMap(), "GND");
  ASSERT_NE(net, 0);
  const int32_t trace = T_Trace(1);
  constexpr int32_t kNetMarks = 0x80 | 0x100 | 0x200 | 0x400;
  constexpr int32_t kNodeMarks = 0x01 | kNetMarks;
  const auto mark = [&](int32_t value) {
    O_Mask(N_Net(net), value & kNetMarks, kNetMarks);
    OM_MaskAll(N_NodeMap(net), value, kNodeMarks);
    O_Mask(trace, value & 0x80, 0x80);
    T_MaskTraceRecords(1, value & 0x80, 0x80);
  };
  for (const int32_t value : {0x01, 0x80, 0x100, 0x200, 0x400}) {
    SCOPED_TRACE(value);
    mark(value);
    EXPECT_EQ(Saved(), plain);
    mark(0);
  }
  Json marked = Json::parse(plain);
  for (Json& n : marked["nets"]) {
    n["status"] = n["status"].get<int32_t>() | kNetMarks;
    for (Json& node : n["nodes"]) node["status"] = node["status"].get<int32_t>() | kNodeMarks;
  }
  for (Json& t : marked["traces"]) {
    t["status"] = t["status"].get<int32_t>() | 0x80;
    for (Json& r : t["records"]) r[0] = r[0].get<int32_t>() | 0x80;
  }
  WriteFile(Path("marked.json"), marked.dump(1));
  ASSERT_EQ(DB_LoadDataBase(Path("marked.json").c_str()), 1) << DB_GetLastError();
  EXPECT_EQ(Saved(), plain);
  NetRecord r;
  ASSERT_EQ(N_ReadNet(net, r), 1);
  EXPECT_EQ(O_GetStatus(N_Net(net)) & kNetMarks, 0);
  const int32_t nodes = N_NodeMap(net);
  int32_t cursor = OM_GetFirst(nodes);
  for (int32_t node = OM_SearchMask(nodes, cursor, 0, 0); node != 0;
       node = OM_SearchMask(nodes, cursor, 0, 0))
    EXPECT_EQ(O_GetStatus(N_Node(net, node)) & kNodeMarks, 0) << node;
}

// The marks 0x100, 0x200, 0x2000 and 0x4000 of a via belong to a running
// command (a picked via, a block's or a trace edit's vias, a film run's in a
// pour, the clearance check's): a save while one is set saves the bytes
// saved before, and a file that holds them opens without them. The via's
// drawn bit 1, its type bits and 256 of the file (made at a layer change)
// are its own and kept; that setting is no mark, so a command's marking and
// clearing 256 over every via neither finds nor drops it.
TEST_F(DesignFiles, ViaCommandMarksAreNeitherSavedNorLoaded) {
  LoadFixture();
  const std::string plain = Saved();
  ASSERT_GT(OM_GetCount(DB_ViaMap()), 0);
  constexpr int32_t kMarks = 0x200 | 0x2000 | 0x4000;
  for (const int32_t mark : {0x100, 0x200, 0x2000, 0x4000}) {
    SCOPED_TRACE(mark);
    OM_MaskAll(DB_ViaMap(), mark, mark);
    EXPECT_EQ(Saved(), plain);
    OM_MaskAll(DB_ViaMap(), 0, mark);
  }
  Json marked = Json::parse(plain);
  ASSERT_FALSE(marked["vias"].empty());
  for (Json& v : marked["vias"]) v["status"] = v["status"].get<int32_t>() | kMarks | 256 | 4;
  WriteFile(Path("marked.json"), marked.dump(1));
  ASSERT_EQ(DB_LoadDataBase(Path("marked.json").c_str()), 1) << DB_GetLastError();
  EXPECT_EQ(OM_FindMask(DB_ViaMap(), 256, 256), 0);
  OM_MaskAll(DB_ViaMap(), 0, 256);
  const Json saved = Json::parse(Saved());
  for (const Json& v : saved["vias"]) {
    const int32_t via = v["id"].get<int32_t>();
    ViaRecord read;
    ASSERT_EQ(V_ReadVia(via, read), 1) << via;
    EXPECT_EQ(read.status & kMarks, 0) << via;
    EXPECT_EQ(read.status & (256 | 4), 256 | 4) << via;
    EXPECT_EQ(v["status"].get<int32_t>(), read.status) << via;
  }
}

// The marks of a layout component belong to a running command: 0x1000 to
// the clearance check, 4 to a move or a placement, which erases the
// component (4 on, its drawn bit 1 off) till it draws it again. A save while
// one is set saves the bytes saved at rest, and a file that holds them opens
// with the components at rest, drawn; their side and lock bits are kept.
TEST_F(DesignFiles, ComponentCommandMarksAreNeitherSavedNorLoaded) {
  LoadFixture();
  const std::string plain = Saved();
  ASSERT_GT(OM_GetCount(DB_LayCompMap()), 0);
  struct Mark {
    int32_t value, mask;
  };
  for (const Mark m : {Mark{0x1000, 0x1000}, Mark{4, 4 | 1}}) {
    SCOPED_TRACE(m.value);
    OM_MaskAll(DB_LayCompMap(), m.value, m.mask);
    EXPECT_EQ(Saved(), plain);
    OM_MaskAll(DB_LayCompMap(), m.mask & 1, m.mask);
  }
  Json marked = Json::parse(plain);
  for (Json& c : marked["layoutComponents"])
    c["status"] = (c["status"].get<int32_t>() & ~1) | 0x1000 | 4 | 32;
  WriteFile(Path("marked.json"), marked.dump(1));
  ASSERT_EQ(DB_LoadDataBase(Path("marked.json").c_str()), 1) << DB_GetLastError();
  for (const Json& c : marked["layoutComponents"])
    EXPECT_EQ(O_GetStatus(L_Component(c["id"].get<int32_t>())),
              (c["status"].get<int32_t>() & ~(0x1000 | 4)) | 1)
        << c["id"];
}

// The marks 0x100 and 0x200 of a trace and of its records belong to a
// running command (a route's trace and the records it made, a block's or a
// trace edit's), and so does 0x1000 of a trace (the clearance check's): a
// save while one is set saves the bytes saved before, and a file that holds
// them opens without them. The drawn bit, the kinds and 256 of the board
// outline (no datum marks) are design data and kept; the outline's setting
// is no mark, so a command's marking and clearing 256 leaves it.
TEST_F(DesignFiles, TraceCommandMarksAreNeitherSavedNorLoaded) {
  LoadFixture();
  const std::string plain = Saved();
  TraceRecord outline;
  ASSERT_EQ(T_ReadTrace(-1, outline), 1);
  ASSERT_EQ(outline.status & 0x100, 0x100);
  EXPECT_EQ(OM_FindMask(DB_TraceMap(), 0x100, 0x100), 0);
  constexpr int32_t kRecordMarks = 0x100 | 0x200, kMarks = kRecordMarks | 0x1000;
  for (const int32_t mark : {0x100, 0x200, 0x1000}) {
    SCOPED_TRACE(mark);
    OM_MaskAll(DB_TraceMap(), mark, mark);
    T_MaskAllRecords(mark & kRecordMarks, mark & kRecordMarks);
    EXPECT_EQ(Saved(), plain);
    OM_MaskAll(DB_TraceMap(), 0, mark);
    T_MaskAllRecords(0, mark & kRecordMarks);
    EXPECT_EQ(Saved(), plain);
  }
  Json marked = Json::parse(plain);
  for (Json& t : marked["traces"]) {
    t["status"] = t["status"].get<int32_t>() | kMarks;
    for (Json& r : t["records"]) r[0] = r[0].get<int32_t>() | kRecordMarks;
  }
  WriteFile(Path("marked.json"), marked.dump(1));
  ASSERT_EQ(DB_LoadDataBase(Path("marked.json").c_str()), 1) << DB_GetLastError();
  const Json saved = Json::parse(plain);
  for (const Json& t : saved["traces"]) {
    const int32_t id = t["id"].get<int32_t>();
    TraceRecord read;
    ASSERT_EQ(T_ReadTrace(id, read), 1) << id;
    EXPECT_EQ(read.status, t["status"].get<int32_t>()) << id;
    for (size_t i = 0; i < t["records"].size(); ++i) {
      TraceVertexRecord r;
      ASSERT_EQ(T_ReadRecord(id, static_cast<int32_t>(i + 1), r), 1) << id;
      EXPECT_EQ(r.flags, t["records"][i][0].get<int32_t>()) << id << " " << i;
    }
  }
}

// A root list given twice, empty or not, before or after the other: the
// two would mix in one map, so the file is refused. Another root value given
// twice counts with its last value, as a record's do.
TEST_F(DesignFiles, ARootKeyGivenTwice) {
  const std::string fixture = ReadFile(FixturePath("every_kind.json"));
  LoadFixture();
  const std::string before = Saved();
  const size_t end = fixture.rfind('}');
  for (const std::string& text :
       {"{\"layoutTexts\": []," + fixture.substr(1), fixture.substr(0, end) + ", \"nets\": []}"}) {
    WriteFile(Path("twice.json"), text);
    EXPECT_EQ(DB_LoadDataBase(Path("twice.json").c_str()), 0);
    EXPECT_NE(std::string(DB_GetLastError()).find("is given twice"), std::string::npos) << DB_GetLastError();
    EXPECT_EQ(Saved(), before);
  }
  // The heaps and the tables given first are forgotten: the heaps repair
  // nothing, and table 11, which the last tables leave out, takes its default.
  Json last = Json::parse(fixture);
  last["systemTables"].erase("11");
  WriteFile(Path("last.json"), last.dump(1));
  ASSERT_EQ(DB_LoadDataBase(Path("last.json").c_str()), 1) << DB_GetLastError();
  const std::string lastOnly = Saved();
  WriteFile(Path("twice.json"),
            "{\"heaps\": {\"bendPoints\": {\"high\": 9, \"free\": [7, 8]}, \"junctions\": {\"high\": 3, "
            "\"free\": [2]}, \"nodes\": {\"high\": 9, \"free\": [[6, 9]]}}, \"systemTables\": {\"11\": "
            "\"AQAAAA==\"}," +
                last.dump(1).substr(1));
  ASSERT_EQ(DB_LoadDataBase(Path("twice.json").c_str()), 1) << DB_GetLastError();
  EXPECT_STREQ(DB_GetLastError(), "");
  EXPECT_EQ(Saved(), lastOnly);
}

TEST_F(DesignFiles, FilesThatNeedRepairLoadAndSayWhat) {
  Json j = Json::parse(ReadFile(FixturePath("every_kind.json")));
  j["traces"][0]["records"][0][0] = 3 | 0x20;  // 0x20 on a vertex record
  j["vias"][1]["layerMask"] = -1;
  j["vias"][0]["layerMask"] = 1;  // layer 0 alone: no copper
  j["symbols"][0].erase("roundSize");
  j["symbols"][0]["entries"][0].erase("pinName");
  WriteFile(Path("repair.json"), j.dump(1));
  ASSERT_EQ(DB_LoadDataBase(Path("repair.json").c_str()), 1) << DB_GetLastError();
  EXPECT_NE(std::string(DB_GetLastError()).find("/traces/0/records/0: bit 0x20 dropped"), std::string::npos)
      << DB_GetLastError();
  EXPECT_NE(std::string(DB_GetLastError()).find("/vias/0: a via on no copper layer made a through via"),
            std::string::npos)
      << DB_GetLastError();
  const std::string saved = Saved();
  EXPECT_NE(saved.find("[3, 2, 2, 2540, 500, 100000, 200000]"), std::string::npos);
  EXPECT_NE(saved.find("\"layerMask\": 2147483646, \"padStack\": 1"), std::string::npos);
  EXPECT_NE(saved.find("\"layerMask\": 2147483646, \"padStack\": 3"), std::string::npos);
  EXPECT_EQ(DB_CreateDataBase("Untitled", "H", "P"), 1);
}

// The reader refuses a negative hole, so the kernel never keeps one: a hole
// set below 0 is a surface pad's 0, and the design saved with it reopens.
TEST_F(DesignFiles, ANegativeHoleIsKeptAsASurfacePadAndTheDesignReopens) {
  ASSERT_TRUE(NewDesign());
  const int32_t stack = S_MakePadStack();
  ASSERT_EQ(OM_Add(DB_PadStackMap(), stack, 1), 1);
  ASSERT_EQ(S_ChangePadStackHole(stack, -1200, 3), 1);
  const std::string path = Path("negative_hole.json");
  ASSERT_EQ(DB_SaveDataBase(path.c_str()), 1) << DB_GetLastError();
  ASSERT_EQ(DB_LoadDataBase(path.c_str()), 1) << DB_GetLastError();
  PadStackRecord r;
  ASSERT_EQ(S_ReadPadStack(OM_Object(DB_PadStackMap(), 1), r), 1);
  EXPECT_EQ(r.holeDiameter, 0);
  EXPECT_EQ(r.holeCategory, 3);
}

TEST_F(DesignFiles, AFailedSaveLeavesTheOldFile) {
  LoadFixture();
  const std::string path = Path("design.json");
  WriteFile(path, "the old design");
  WriteFile(path + ".tmp", "a file of the user's");
  std::filesystem::permissions(path,
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  auto files = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = files();
  // A fault after the new content was written.
  rt::testing::Fixture::FailFileOpen("design.json", 75);
  EXPECT_EQ(DB_SaveDataBase(path.c_str()), 0);
  EXPECT_NE(std::string(DB_GetLastError()).find("design.json"), std::string::npos) << DB_GetLastError();
  EXPECT_EQ(ReadFile(path), "the old design");
  EXPECT_EQ(files(), before);
  rt::detail::ClearInjectedOpenErrors();
  // Nor in a folder that does not exist.
  EXPECT_EQ(DB_SaveDataBase(Path("no/such/folder/design.json").c_str()), 0);
  // A save that works replaces the file, keeps its permissions, leaves no
  // temporary file and does not touch the user's file of the same name with ".tmp".
  EXPECT_EQ(DB_SaveDataBase(path.c_str()), 1) << DB_GetLastError();
  EXPECT_EQ(ReadFile(path), ReadFile(FixturePath("every_kind.json")));
  EXPECT_EQ(files(), before);
  EXPECT_EQ(ReadFile(path + ".tmp"), "a file of the user's");
  EXPECT_EQ(std::filesystem::status(path).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ASSERT_EQ(DB_DiscardDataBase(), 1);
  EXPECT_EQ(DB_SaveDataBase(path.c_str()), 0) << "no design open";
}

TEST_F(DesignFiles, WindowsPathsNameTheSameFiles) {
  std::filesystem::create_directories(std::filesystem::path(rt::testing::Fixture::DriveC()) / "Qarto32" /
                                      "JOB");
  LoadFixture();
  ASSERT_EQ(DB_SaveDataBase("\\Qarto32\\JOB\\Qarto32.TMP"), 1) << DB_GetLastError();
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(rt::testing::Fixture::DriveC()) /
                                      "Qarto32/JOB/Qarto32.TMP"));
  ASSERT_EQ(DB_CreateDataBase("Untitled", "H", "P"), 1);
  ASSERT_EQ(DB_LoadDataBase("c:\\QARTO32\\job\\qarto32.tmp"), 1) << DB_GetLastError();
  EXPECT_STREQ(O_GetName(DB_DataBase()), "Every kind");
  struct Case {
    const char* path;
    const char* error;
  };
  for (const Case& c :
       {Case{"\\\\server\\share\\x.json", "Path not found"}, Case{"Q:\\x.json", "Device unavailable"}}) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(DB_SaveDataBase(c.path), 0);
    EXPECT_NE(std::string(DB_GetLastError()).find(c.error), std::string::npos) << DB_GetLastError();
    EXPECT_EQ(DB_LoadDataBase(c.path), 0);
    EXPECT_NE(std::string(DB_GetLastError()).find(c.path), std::string::npos) << DB_GetLastError();
    EXPECT_EQ(E_OpenLibrary(c.path, KRN_LIBRARY_SYMBOLS, KRN_LIB_WRITE), 0);
  }
  EXPECT_STREQ(O_GetName(DB_DataBase()), "Every kind");
}

TEST_F(DesignFiles, LoadReplacesTheDesignAndItsPointers) {
  ASSERT_EQ(DB_CreateDataBase("First", "H", "P"), 1);
  const char* name = O_GetName(DB_DataBase());
  EXPECT_STREQ(name, "First");
  ASSERT_EQ(S_CreateSymbol(1, "OLD"), 1);
  const char* symbolName = O_GetName(S_Symbol(1));
  ASSERT_EQ(O_Rename(S_Symbol(1), "RENAMED"), 1);
  EXPECT_STREQ(symbolName, "OLD") << "a rename leaves the old text in place";
  ASSERT_EQ(OM_Delete(DB_SymbMap(), 1), 1);
  EXPECT_STREQ(symbolName, "OLD") << "so does a deletion";
  LoadFixture();
  EXPECT_STREQ(O_GetName(DB_DataBase()), "Every kind");
  EXPECT_EQ(OM_FindName(DB_SymbMap(), "RENAMED"), 0);
}

}  // namespace
