// The fanout net records in the design: 72 bytes each at their offsets as an
// outside reader sees them, damaged objects (the count is the length over 72
// rounded to even), records of gone nets, names per hierarchy, and the via
// fields taken from the via type's pad stack on the record's side.
#include "layout/automation/fanout/fanout_net_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/design_attach.h"
#include "layout/data/board.h"
#include "layout/data/via_padstacks.h"
#include "platform/kernel.h"
#include "tests/layout/automation/fanout_board.h"

namespace {

using layed::FanoutNetRecord;

// Both helpers build the object's name from the current hierarchy at the moment of the call, so a
// test that changes the hierarchy also changes which object they see.
class FanoutNetStore : public layedtest::FanoutBoard {
 protected:
  // Yields 0 when the hierarchy has no stored object.
  static int32_t Stored() {
    return OM_FindName(DB_FileMap(), layed::FanoutNetsName(frame::Design().currentHierarchy).c_str());
  }
  static std::vector<FanoutNetRecord> Loaded() {
    // Starts with three records so that a load which left old contents in place would show up in
    // the size.
    std::vector<FanoutNetRecord> nets(3);
    layed::LoadFanoutNets(nets);
    return nets;
  }
};

// The stored bytes read as little-endian words, apart from the record type.
std::vector<int32_t> StoredWords(int32_t file) {
  std::vector<unsigned char> bytes(static_cast<size_t>(F_GetLength(file)));
  F_Seek(file, 0, 0);
  EXPECT_EQ(F_Read(file, bytes.data(), static_cast<int32_t>(bytes.size())),
            static_cast<int32_t>(bytes.size()));
  std::vector<int32_t> words;
  // Each group of four bytes makes one word, lowest byte first. The top byte is widened to
  // unsigned before the shift by 24, which keeps it out of an int's sign bit.
  for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
    words.push_back(static_cast<int32_t>(bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 |
                                         static_cast<uint32_t>(bytes[i + 3]) << 24));
  return words;
}

TEST_F(FanoutNetStore, NamesCarryTheHierarchysLastTwoDigits) {
  EXPECT_EQ(layed::FanoutNetsName(1), "#FANOUTNETS01");
  EXPECT_EQ(layed::FanoutNetsName(12), "#FANOUTNETS12");
  EXPECT_EQ(layed::FanoutNetsName(123), "#FANOUTNETS23");
}

TEST_F(FanoutNetStore, DefaultRecordsAreStoredAs72BytesAtTheirOffsets) {
  MakeVia(1, 60000, 80000);
  const int32_t a = N_CreateNet(0, 0, "GND"), b = N_CreateNet(0, 0, "VCC");
  FanoutNetRecord second = Record(b);
  second.side = 29;
  second.checkConflicts = 1;
  layed::SaveFanoutNets({Record(a), second});
  ASSERT_NE(Stored(), 0);
  const std::vector<int32_t> words = StoredWords(Stored());
  // The via was made with 60000 on side 2 and 80000 on side 29. The default side is 2, so the pad
  // size is 60000, and the min length and the box edges are half of it, 30000.
  const std::vector<int32_t> first = {a,     12700, 30000, 60000, 0,     1, 1, -30000, -30000,
                                      30000, 30000, 60000, 0,     30480, 2, 8, 0,      20320};
  ASSERT_EQ(words.size(), 36u);
  EXPECT_EQ(std::vector<int32_t>(words.begin(), words.begin() + 18), first);
  // The second record starts at word 18, byte 72. Its side is word 14 of the record and its
  // conflict flag word 16.
  EXPECT_EQ(words[18], b);
  EXPECT_EQ(words[18 + 14], 29);
  EXPECT_EQ(words[18 + 16], 1);
  const std::vector<FanoutNetRecord> back = Loaded();
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].side, 29);
  EXPECT_EQ(back[0].viaPadSize, 60000);
}

TEST_F(FanoutNetStore, DamagedObjectsKeepTheRecordsReadBeforeTheDamage) {
  const int32_t a = N_CreateNet(0, 0, "A"), b = N_CreateNet(0, 0, "B");
  const std::vector<FanoutNetRecord> two = {Record(a), Record(b)};
  struct Case {
    int32_t length;
    size_t records;
    bool kept;
  };
  // 108 / 72 = 1.5 rounds to 2, but the second record has only 36 bytes: one record is kept and
  // the object is deleted. 180 / 72 = 2.5 rounds to 2, so the 36 bytes left over are ignored and
  // the object stays.
  for (const Case& k : std::vector<Case>{
           {144, 2, true}, {100, 1, true}, {108, 1, false}, {36, 0, true}, {50, 0, false}, {180, 2, true}}) {
    SCOPED_TRACE(k.length);
    const int32_t f = F_CreateFile(0, layed::FanoutNetsName(frame::Design().currentHierarchy).c_str());
    ASSERT_NE(f, 0);
    std::vector<unsigned char> bytes(216, 0x55);
    std::memcpy(bytes.data(), two.data(), 144);
    ASSERT_EQ(F_Write(f, bytes.data(), k.length), k.length);
    // The load comes before the check on the object, because loading is what deletes a damaged
    // one.
    EXPECT_EQ(Loaded().size(), k.records);
    EXPECT_EQ(Stored() != 0, k.kept);
    // Saving an empty list removes the object, which frees the name for the next case.
    layed::SaveFanoutNets({});
    EXPECT_EQ(Stored(), 0);
  }
}

TEST_F(FanoutNetStore, RecordsOfGoneNetsDropOutAndHierarchiesKeepTheirOwn) {
  const int32_t a = N_CreateNet(0, 0, "A"), b = N_CreateNet(0, 0, "B"), c = N_CreateNet(0, 0, "C");
  // Saved out of creation order, with the net to be deleted in the middle, so the result also
  // shows that the stored order survives.
  layed::SaveFanoutNets({Record(c), Record(a), Record(b)});
  ASSERT_NE(OM_Delete(DB_NetMap(), a), 0);
  std::vector<int32_t> nets;
  for (const FanoutNetRecord& r : Loaded()) nets.push_back(r.net);
  EXPECT_EQ(nets, (std::vector<int32_t>{c, b}));
  frame::Design().currentHierarchy += 1;
  EXPECT_TRUE(Loaded().empty());
  layed::SaveFanoutNets({Record(b)});
  frame::Design().currentHierarchy -= 1;
  EXPECT_EQ(Loaded().size(), 2u);
}

TEST_F(FanoutNetStore, ViaFieldsFollowTheViaTypeOnTheRecordsSide) {
  MakeVia(1, 60000, 80000);
  MakeVia(3, 90001, 50000);
  struct Case {
    int32_t viaNumber, side, minLength, maxLength;
    int32_t wantMin, wantMax, wantSize, wantX2;
  };
  // Both lengths are raised to at least half the pad, and the max to at least the min: with no pad
  // stack, 1000 and 500 become 1000 and 1000.
  const std::vector<Case> cases = {
      {3, 2, 10000, 20000, 45000, 45000, 90001, 45000},  // 45,000.5 to even
      {3, 29, 10000, 20000, 25000, 25000, 50000, 25000},
      {3, 2, 50000, 70000, 50000, 70000, 90001, 45000},  // larger lengths stay
      {1, 29, 0, 0, 40000, 40000, 80000, 40000},
      {5, 2, 1000, 500, 1000, 1000, 0, 0},  // no pad stack for type 5
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.viaNumber * 100 + k.side);
    FanoutNetRecord r = Record(1);
    r.viaNumber = k.viaNumber;
    r.side = k.side;
    r.minLength = k.minLength;
    r.maxLength = k.maxLength;
    layed::UpdateFanoutViaFields(r);
    EXPECT_EQ(r.minLength, k.wantMin);
    EXPECT_EQ(r.maxLength, k.wantMax);
    EXPECT_EQ(r.viaPadSize, k.wantSize);
    EXPECT_EQ(r.viaBoxX2, k.wantX2);
    // The box is centred on the via, so its lower edge mirrors the right one.
    EXPECT_EQ(r.viaBoxY1, -k.wantX2);
  }
}

}  // namespace
