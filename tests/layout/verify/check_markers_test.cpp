// Error markers from the engine's error file: one free layout text per
// error at its position on the checked layer, ticking its type; errors of
// no type skipped; a windowed check keeps those near its windows; the
// run stops after an engine failure and when a marker cannot be stored, not
// after more than 100 errors; removal takes every marker and only markers.
#include "layout/verify/check_markers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "frame/system_tables.h"
#include "layout/data/items.h"
#include "tests/layout/verify/exchange_fixture.h"

namespace {

// Feeds hand-written error records to ReadClearanceErrors and inspects the layout texts it leaves
// in the design. The fixture supplies the error file and a tick callback that collects error
// types; a test sets the check status, writes the records, runs the reader and compares the texts
// found by Texts. The status has to be set before the reader runs, because it decides whether
// markers are made and whether the run stops.
class Markers : public layedtest::ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    run().ErrorFile = F_CreateFile(0, "@ERRFILE");
    ASSERT_NE(run().ErrorFile, 0);
    layed::ErrorMenuTick() = [this](int32_t type) { ticked_.insert(type); };
  }
  void TearDown() override {
    // The callback holds this fixture's address and is reached through a global accessor, so it
    // must be cleared before the fixture is destroyed.
    layed::ErrorMenuTick() = nullptr;
    ExchangeTest::TearDown();
  }
  void WriteErrors(const std::vector<CheckErrorRecord>& errors) const {
    ASSERT_EQ(F_Write(run().ErrorFile, errors.data(), static_cast<int32_t>(errors.size() * sizeof errors[0])),
              static_cast<int32_t>(errors.size() * sizeof errors[0]));
  }
  // The free layout texts as (link, x, y) with their records checked.
  static std::vector<std::vector<int32_t>> Texts() {
    // Each row also carries status, layer byte, width and both sizes, so comparing rows checks the
    // whole marker. Array indexes start at 1.
    std::vector<std::vector<int32_t>> texts;
    const int32_t array = DB_LayoutTextArray();
    for (int32_t i = 1; i <= OA_GetCount(array); ++i) {
      ItemRecord r;
      EXPECT_EQ(I_ReadItem(OA_Object(array, i), r), KRN_ITEM_TEXT);
      texts.push_back({r.link, r.x, r.y, r.status, r.layerByte, r.width, r.shape1, r.shape2});
      // The form feed stands in a literal of its own because E is a hex digit: written together,
      // the escape would swallow it.
      EXPECT_EQ(std::string(r.text), std::string("\x0c") + "Err " + std::to_string(r.link));
    }
    return texts;
  }
  std::set<int32_t> ticked_;
};

TEST_F(Markers, EachErrorBecomesAMarkerOnItsLayerAndTicksItsType) {
  run().CheckStatus = CHK_ERRORS_FOUND;
  // Types 0 and -3 must be skipped without ending the read. The first and last records share a
  // position, and both must survive since their types differ.
  WriteErrors({{1, 100, 200}, {0, 5, 5}, {-3, 6, 6}, {4, -300, 400}, {6, 100, 200}});
  bool stop = false;
  layed::ReadClearanceErrors(stop, 7, 29);
  EXPECT_FALSE(stop);
  const int32_t size = frame::Tables().textSizeTable[17].A;
  const std::vector<std::vector<int32_t>> expected = {
      {1, 100, 200, 3, 0x60 | 29, 1, size, size},
      {4, -300, 400, 3, 0x60 | 29, 1, size, size},
      {6, 100, 200, 3, 0x60 | 29, 1, size, size},
  };
  EXPECT_EQ(Texts(), expected);
  EXPECT_EQ(ticked_, (std::set<int32_t>{1, 4, 6}));
}

TEST_F(Markers, AWindowedCheckKeepsErrorsWithinReachTwoOfAWindow) {
  run().CheckStatus = CHK_ERRORS_FOUND;
  run().WholeBoard = 0;
  layed::StoreCheckSegment(0, 0, 0, 1000, 1000);
  layed::StoreCheckSegment(1, 0, 0, 1000, 1000);
  // The window ends at x = 1000: an error 1 unit outside is kept, one 2 units outside is dropped.
  // Both stored windows are the same box, yet an error near both gives a single marker.
  WriteErrors({{1, 500, 500}, {2, 1001, 500}, {3, 1002, 500}, {5, 5000, 5000}});
  bool stop = false;
  layed::ReadClearanceErrors(stop, 7, 2);
  const std::vector<std::vector<int32_t>> texts = Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0][0], 1);
  EXPECT_EQ(texts[1][0], 2);
  EXPECT_EQ(ticked_, (std::set<int32_t>{1, 2}));
}

TEST_F(Markers, TheRunStopsAfterAFailureOrAMarkerNotStoredNotAfterTooManyErrors) {
  // Written once and read by every case below, so each read has to begin at the start of the file.
  WriteErrors({{1, 100, 200}, {3, 300, 400}});
  struct Stop {
    std::string name;
    int32_t status;
    int32_t refuseAdd;  // the n-th append refused
    size_t markers;
    int32_t statusAfter;
    bool stops;
  };
  // With the second append refused, the first marker stays and the status changes to
  // CHK_NO_MEMORY_FOR_ERRORS; the other two cases keep the status they came with.
  for (const Stop& c :
       {Stop{"engine failure", CHK_INVALID_INPUT, 0, 0, CHK_INVALID_INPUT, true},
        Stop{"more than 100 errors", CHK_TOO_MANY_ERRORS, 0, 2, CHK_TOO_MANY_ERRORS, false},
        Stop{"a marker not stored", CHK_ERRORS_FOUND, 2, 1, CHK_NO_MEMORY_FOR_ERRORS, true}}) {
    SCOPED_TRACE(c.name);
    // Markers of the previous case would otherwise add to this one's count.
    layed::DeleteClearanceMarkers();
    run().CheckStatus = c.status;
    layedtest::Refuse().oaAddCall = c.refuseAdd;
    bool stop = false;
    layed::ReadClearanceErrors(stop, 7, 2);
    layedtest::Refuse() = {};
    EXPECT_EQ(stop, c.stops);
    EXPECT_EQ(Texts().size(), c.markers);
    EXPECT_EQ(run().CheckStatus, c.statusAfter);
  }
}

TEST_F(Markers, RemovalTakesEveryMarkerAndLeavesOtherTexts) {
  run().CheckStatus = CHK_ERRORS_FOUND;
  WriteErrors({{1, 100, 200}, {5, 300, 400}});
  bool stop = false;
  layed::ReadClearanceErrors(stop, 7, 2);
  layed::ReadClearanceErrors(stop, 7, 29);
  ItemRecord plain = layed::MarkerRecord(1, 0, 0, 2);
  // Only the status sets this text apart from a real marker, which has 3 there, so removal must go
  // by status and not by link or position.
  plain.status = 1;
  // Starting at 1 proves that the call itself reports success by setting 0.
  int32_t error = 1, index = 0;
  layed::CreateItemInOwner(error, layed::kOwnerLayoutTexts, 0, plain, "REF", index);
  ASSERT_EQ(error, 0);
  // Two errors read for each of two layers make four markers, plus the plain text.
  ASSERT_EQ(OA_GetCount(DB_LayoutTextArray()), 5);
  layed::DeleteClearanceMarkers();
  ASSERT_EQ(OA_GetCount(DB_LayoutTextArray()), 1);
  ItemRecord left;
  I_ReadItem(OA_Object(DB_LayoutTextArray(), 1), left);
  EXPECT_EQ(std::string(left.text), "REF");
}

}  // namespace
