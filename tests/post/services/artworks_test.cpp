// The artwork list kept in the design: its stored bytes (read back by an
// independent reader), load and save, a failed save, and the reference nets
// kept in step with the pour areas.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/user/user.h"
#include "post/services/artworks.h"
#include "post/services/design_context.h"
#include "qrt_paths.h"
#include "tests/post/post_test_design.h"

namespace layps {
namespace {

class ArtworkList : public testing::PostDesign {
 protected:
  void SetUp() override {
    PostDesign::SetUp();
    EnsureSpecialSymbols();
    Artworks().assign(1, ArtworkRecord{});
  }
  static int32_t Net(const char* name) {
    const int32_t id = OM_GetCount(DB_NetMap()) + 1;
    EXPECT_NE(N_CreateNet(id, 4, name), 0);
    return id;
  }
  // A pour area item of the net on the layer.
  static void Pour(int32_t net, int32_t layer) {
    ItemRecord r;
    r.kind = KRN_ITEM_LINE;
    r.status = 0x58;
    r.link = net;
    r.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + layer);
    r.shape1 = 1000;
    ASSERT_NE(OA_Add(S_SymbolItemArray(SpecialSymbolId(SpecialSymbol::kCopperPour)), I_MakeItem(r)), 0);
  }
  static int32_t StoredLength() {
    const int32_t id = OM_FindName(DB_FileMap(), "PLAYER@32");
    return id < 1 ? -1 : F_GetLength(id);
  }
  // What the independent reader makes of the stored object.
  static std::string ReadIndependently() {
    const int32_t id = OM_FindName(DB_FileMap(), "PLAYER@32");
    std::string bytes(static_cast<size_t>(F_GetLength(id)), '\0');
    F_Seek(id, 0, 0);
    F_Read(id, bytes.data(), static_cast<int32_t>(bytes.size()));
    const std::string path = rt::testing::Fixture::TempRoot() + "/player.bin";
    std::ofstream(path, std::ios::binary) << bytes;
    const std::string command = "python3 " QRT_SOURCE_DIR "/tests/post/services/player_reader.py " + path;
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    EXPECT_EQ(pclose(p), 0);
    return out;
  }
  static std::string Expected(const ArtworkRecord& a) {
    std::string s;
    for (int32_t v :
         {a.layer, a.mirror, a.copperPourAreas, a.referenceNetCount, a.boardOutline, a.fullBoardOutline,
          a.smdPads, a.viaPads, a.graphicPrimitives, a.copperPlanes, a.traceSegments, a.texts, a.pmdPads}) {
      s += std::to_string(v) + " ";
    }
    s += "[" + a.layerName + "]";
    for (int r = 0; r < 16; ++r) {
      const ReferenceNetEntry& e = a.referenceNets[static_cast<size_t>(r)];
      s += " " + std::to_string(e.hrPads) + "," + std::to_string(e.smdPads) + ",[" + e.netName + "]";
    }
    return s + " " + std::to_string(a.referenceNets[16].hrPads) + "," +
           std::to_string(a.referenceNets[16].smdPads & 0xFFFF) + "\n";
  }
};

TEST_F(ArtworkList, ThreeArtworksStoredInTheirLayoutAndLoadedBack) {
  const int32_t gnd = Net("GND");
  Pour(gnd, 2);
  Artworks().push_back(NewArtwork(2, "Component Side"));
  Artworks().push_back(NewArtwork(29, "Solder Side"));
  Artworks().push_back(NewArtwork(0, "Top Silk"));
  SyncReferenceNets(SpecialSymbolId(SpecialSymbol::kCopperPour), Artworks()[1]);
  Artworks()[2].mirror = -1;
  Artworks()[3].referenceNets[16] = {-1, -1, ""};  // past the count: only what the layout keeps of it
  const std::vector<ArtworkRecord> saved = Artworks();
  SaveArtworkList();
  EXPECT_EQ(StoredLength(), 1374);
  EXPECT_EQ(ReadIndependently(), Expected(saved[1]) + Expected(saved[2]) + Expected(saved[3]));
  EXPECT_NE(Expected(saved[1]).find("2 0 -1 1 -1 0 -1 "), std::string::npos);  // pour areas, one net
  EXPECT_NE(Expected(saved[1]).find("-1,-1,[GND            ]"), std::string::npos);

  LoadArtworkList();
  ASSERT_EQ(ArtworkCount(), 3);
  EXPECT_EQ(Artworks()[1], saved[1]);
  EXPECT_EQ(Artworks()[2], saved[2]);
  ArtworkRecord third = saved[3];
  third.referenceNets[16] = ReferenceNetEntry{};  // rows past the count are emptied by the load
  EXPECT_EQ(Artworks()[3], third);
  // Row 16 keeps only the low half of its SMD flag, which still counts as on.
  const ArtworkRecord restored = RestoreArtwork(StoreArtwork(saved[3]).data());
  EXPECT_EQ(restored.referenceNets[16], (ReferenceNetEntry{-1, 65535, ""}));
  EXPECT_EQ(GetYesNoLiteral(restored.referenceNets[16].smdPads), "Yes");
  EXPECT_EQ(GetYesNoLiteral(0), "No ");
  EXPECT_EQ(Artworks()[0], ArtworkRecord{});

  Artworks().resize(1);
  SaveArtworkList();
  EXPECT_EQ(StoredLength(), -1);
  LoadArtworkList();
  EXPECT_EQ(ArtworkCount(), 0);
}

TEST_F(ArtworkList, FailedSaveKeepsTheOldListAndSaysSo) {
  Artworks().push_back(NewArtwork(2, "Component Side"));
  SaveArtworkList();
  Artworks().push_back(NewArtwork(29, "Solder Side"));
  KRN_SetFileObjectLimit(600);
  SaveArtworkList();
  KRN_SetFileObjectLimit(0);
  ASSERT_EQ(rt::TheUser().Boxes().size(), 1u);
  EXPECT_EQ(rt::TheUser().Boxes()[0].prompt, "Save of PLAYER@32 failed");
  EXPECT_EQ(StoredLength(), 458);
  EXPECT_EQ(OM_FindName(DB_FileMap(), "PLAYER@32$NEW"), 0);
  // A damaged object of one and a half records gives the whole one.
  const int32_t id = OM_FindName(DB_FileMap(), "PLAYER@32");
  F_Seek(id, 0, 2);
  F_Write(id, std::string(229, 'x').data(), 229);
  LoadArtworkList();
  EXPECT_EQ(ArtworkCount(), 1);
}

TEST_F(ArtworkList, ReferenceNetsFollowThePourAreas) {
  const int32_t a = Net("A"), b = Net("B"), c = Net("C"), d = Net("D");
  Pour(a, 2), Pour(b, 2), Pour(c, 3), Pour(d, 2);
  ArtworkRecord art = NewArtwork(2, "Component Side");
  art.referenceNetCount = 3;
  art.referenceNets[1] = {0, 0, "C              "};
  art.referenceNets[2] = {0, -1, "A              "};
  art.referenceNets[3] = {-1, -1, "GONE           "};
  SyncReferenceNets(SpecialSymbolId(SpecialSymbol::kCopperPour), art);
  EXPECT_EQ(art.copperPourAreas, -1);
  ASSERT_EQ(art.referenceNetCount, 3);
  EXPECT_EQ(art.referenceNets[1], (ReferenceNetEntry{0, -1, "A              "}));
  EXPECT_EQ(art.referenceNets[2], (ReferenceNetEntry{-1, -1, "B              "}));
  EXPECT_EQ(art.referenceNets[3], (ReferenceNetEntry{-1, -1, "D              "}));
  ArtworkRecord silk = NewArtwork(0, "Top Silk");
  SyncReferenceNets(SpecialSymbolId(SpecialSymbol::kCopperPour), silk);
  EXPECT_EQ(silk.referenceNetCount, 0);
  EXPECT_EQ(silk.copperPourAreas, 0);
}

// A net pouring on both sides, its first pour on the component side: the
// solder side's artwork keeps its row there with the flags the user gave
// it, sync after sync.
TEST_F(ArtworkList, ANetPouringOnBothSidesKeepsItsFlagsOnEach) {
  const int32_t gnd = Net("GND");
  Pour(gnd, 2), Pour(gnd, 29);
  for (const int32_t layer : {2, 29}) {
    SCOPED_TRACE(layer);
    ArtworkRecord art = NewArtwork(layer, "Side");
    art.referenceNetCount = 1;
    art.referenceNets[1] = {0, -1, "GND            "};
    for (int32_t sync = 0; sync < 2; ++sync) {
      SyncReferenceNets(SpecialSymbolId(SpecialSymbol::kCopperPour), art);
      ASSERT_EQ(art.referenceNetCount, 1);
      EXPECT_EQ(art.referenceNets[1], (ReferenceNetEntry{0, -1, "GND            "}));
    }
  }
}

// Rows whose names the stored record cut: one that begins the name of one
// poured net alone is that net again, with its flags; two that begin the
// names of two poured nets alike cannot tell which is which, and the two
// nets come back as new rows.
TEST_F(ArtworkList, ACutNameIsItsNetAgainWhereNoOtherBeginsSo) {
  const int32_t power = Net("POWER_RAIL_FILTERED"), bus0 = Net("DATA_BUS_SIGNAL_0"),
                bus1 = Net("DATA_BUS_SIGNAL_1");
  Pour(bus0, 2), Pour(bus1, 2), Pour(power, 2);
  ArtworkRecord art = NewArtwork(2, "Component Side");
  art.referenceNetCount = 3;
  art.referenceNets[1] = {0, 0, "DATA_BUS_SIGNAL"};
  art.referenceNets[2] = {0, -1, "POWER_RAIL_FILT"};
  art.referenceNets[3] = {0, 0, "DATA_BUS_SIGNAL"};
  SyncReferenceNets(SpecialSymbolId(SpecialSymbol::kCopperPour), art);
  ASSERT_EQ(art.referenceNetCount, 3);
  EXPECT_EQ(art.referenceNets[1], (ReferenceNetEntry{0, -1, "POWER_RAIL_FILTERED"}));
  EXPECT_EQ(art.referenceNets[2], (ReferenceNetEntry{-1, -1, "DATA_BUS_SIGNAL_0"}));
  EXPECT_EQ(art.referenceNets[3], (ReferenceNetEntry{-1, -1, "DATA_BUS_SIGNAL_1"}));
}

// Nets whose names begin with the same 15 characters, one of exactly those
// 15, all poured, each row with the user's own flags: stored and loaded
// back, each row is its own net again with its flags.
TEST_F(ArtworkList, NetsThatBeginAlikeKeepTheirOwnFlagsAcrossSaveAndLoad) {
  for (const char* name : {"DATA_BUS_SIGNAL_0", "DATA_BUS_SIGNAL", "DATA_BUS_SIGNAL_1"}) Pour(Net(name), 2);
  ArtworkRecord art = NewArtwork(2, "Component Side");
  art.referenceNetCount = 3;
  art.referenceNets[1] = {-1, 0, "DATA_BUS_SIGNAL_1"};
  art.referenceNets[2] = {0, 0, "DATA_BUS_SIGNAL"};
  art.referenceNets[3] = {0, -1, "DATA_BUS_SIGNAL_0"};
  art.copperPourAreas = -1;
  Artworks().push_back(art);
  SaveArtworkList();
  LoadArtworkList();
  ASSERT_EQ(ArtworkCount(), 1);
  EXPECT_EQ(Artworks()[1], art);
}

TEST_F(ArtworkList, SixteenReferenceNetsKeepFifteenWholeRowsAcrossSaveAndLoad) {
  ArtworkRecord art = NewArtwork(2, "Component Side");
  for (int i = 1; i <= 17; ++i) {
    const std::string name = "NET" + std::to_string(i) + "_WITH_A_LONG_NAME";
    Pour(Net(name.c_str()), 2);
    if (i <= 16) art.referenceNets[static_cast<size_t>(i)] = {i % 2 ? -1 : 0, 0, rt::PadField(name, 15)};
  }
  art.referenceNetCount = 16;
  SyncReferenceNets(SpecialSymbolId(SpecialSymbol::kCopperPour), art);
  ASSERT_EQ(art.referenceNetCount, 15);
  // Each row, its name cut as the stored record cuts it, is its net again,
  // with its whole name and the user's flags.
  for (int i = 1; i <= 15; ++i)
    EXPECT_EQ(art.referenceNets[static_cast<size_t>(i)],
              (ReferenceNetEntry{i % 2 ? -1 : 0, 0, "NET" + std::to_string(i) + "_WITH_A_LONG_NAME"}))
        << i;
  Artworks().push_back(art);
  SaveArtworkList();
  LoadArtworkList();
  ASSERT_EQ(ArtworkCount(), 1);
  EXPECT_EQ(Artworks()[1], art);  // every user flag survives
}

}  // namespace
}  // namespace layps

namespace layps {
namespace {

TEST_F(ArtworkList, TheExampleHasAnArtworkPerOutputLayer) {
  ASSERT_NE(DB_LoadDataBase(ExamplePath().c_str()), 0) << DB_GetLastError();
  UseDesign();
  LoadArtworkList();
  const struct {
    int32_t layer;
    const char* name;
  } want[] = {{0, "Top Silk"},     {1, "Top Mask"},     {2, "Component Side"},
              {29, "Solder Side"}, {30, "Bottom Mask"}, {31, "Bottom Silk"}};
  ASSERT_EQ(ArtworkCount(), 6);
  for (int32_t i = 1; i <= 6; ++i) {
    EXPECT_EQ(Artworks()[static_cast<size_t>(i)], NewArtwork(want[i - 1].layer, want[i - 1].name)) << i;
  }
}

}  // namespace
}  // namespace layps
