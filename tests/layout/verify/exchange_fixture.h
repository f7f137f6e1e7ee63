// A design with a clearance run set up for layers 2 and 29 (their pad and
// trace files made, a whole-board check), a symbol to put graphic items in,
// and the records the writers leave in the files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "layout/data/items.h"
#include "layout/verify/check_exchange.h"
#include "layout/verify/check_windows.h"
#include "platform/check.h"
#include "tests/layout/data/data_fixture.h"

namespace layedtest {

class ExchangeTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    layed::ClearanceRun() = {};
    layed::ClearanceCheckWindows().assign(1, {});
    for (const int32_t layer : {2, 29}) {
      const std::string n = " " + std::to_string(layer);
      run().PadFiles[layer] = F_CreateFile(0, ("@PADFILE" + n).c_str());
      run().TraceFiles[layer] = F_CreateFile(0, ("@TRACEFILE" + n).c_str());
      run().CheckLayerMask |= uint32_t{1} << layer;
    }
    run().WholeBoard = 1;
    symbol_ = S_CreateSymbol(0, "SHAPES");
    ASSERT_NE(symbol_, 0);
    S_SetCompLocation(0, 0, 0, 0);
    S_SetPadLocation(0, 0, 0);
  }
  void TearDown() override {
    layed::ClearanceRun() = {};
    layed::ClearanceCheckWindows().assign(1, {});
    DataTest::TearDown();
  }

  static layed::ClearanceRunState& run() { return layed::ClearanceRun(); }

  // An item of the test symbol: kind, place, layer, the shape words.
  void Item(int32_t kind, int32_t x, int32_t y, int32_t layer, int32_t width, int32_t s1, int32_t s2 = 0,
            int32_t s3 = 0, int32_t s4 = 0, bool filled = false, int32_t rotation = 0,
            const std::string& text = "", int32_t status = 1, int32_t link = 0) {
    ItemRecord r;
    r.kind = kind;
    r.status = status;
    r.link = link;
    r.x = x;
    r.y = y;
    r.layerByte = static_cast<uint8_t>(96 + layer);
    r.style = filled ? KRN_ITEM_FILLED : 0;
    r.width = width;
    r.rotation = rotation;
    r.shape1 = s1;
    r.shape2 = s2;
    r.shape3 = s3;
    r.shape4 = s4;
    int32_t error = 1, index = 0;
    layed::CreateItemInOwner(error, layed::kOwnerSymbol, symbol_, r, text, index);
    ASSERT_EQ(error, 0);
  }
  // Every item of the symbol, tag 5, as a collector hands them over.
  bool Dispatch(int32_t mask = 1, bool mirror = false, int32_t exclude = 0, bool fixedTag = true) {
    bool stop = false;
    layed::DispatchItemShapes(stop, S_SymbolItemArray(symbol_), mask, fixedTag, 5, mirror, exclude);
    return stop;
  }

  template <typename Record>
  static std::vector<Record> Records(int32_t file) {
    std::vector<Record> records(static_cast<size_t>(F_GetLength(file)) / sizeof(Record));
    F_Seek(file, 0, 0);
    if (!records.empty()) F_Read(file, records.data(), static_cast<int32_t>(records.size() * sizeof(Record)));
    return records;
  }
  static std::vector<CheckTraceRecord> Traces(int32_t layer = 2) {
    return Records<CheckTraceRecord>(run().TraceFiles[layer]);
  }
  static std::vector<CheckPadRecord> Pads(int32_t layer = 2) {
    return Records<CheckPadRecord>(run().PadFiles[layer]);
  }

  // The records' bytes as words, so that byte-exact comparisons print.
  template <typename Record>
  static std::vector<int32_t> Words(const std::vector<Record>& records) {
    std::vector<int32_t> words(records.size() * sizeof(Record) / 4);
    if (!words.empty()) std::memcpy(words.data(), records.data(), words.size() * 4);
    return words;
  }

  int32_t symbol_ = 0;
};

}  // namespace layedtest
