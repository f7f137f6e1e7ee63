// A fresh design whose pad, trace and error file objects the clearance
// engine is called on, and the errors it wrote.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/check.h"
#include "platform/check_test.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "tests/platform/kernel/design_builders.h"

class CheckEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    KRN_ResetForTests();
    CHK_FailForTests(0);
    ASSERT_TRUE(NewDesign());
    padFile = F_CreateFile(0, "@PADFILE  2");
    traceFile = F_CreateFile(0, "@TRACEFILE  2");
    errorFile = F_CreateFile(0, "@ERRFILE");
    ASSERT_NE(padFile, 0);
    ASSERT_NE(traceFile, 0);
    ASSERT_NE(errorFile, 0);
  }
  void TearDown() override {
    CHK_FailForTests(0);
    KRN_ResetForTests();
  }

  // Replaces the file's contents with the records.
  template <typename Record>
  static void Fill(int32_t file, const std::vector<Record>& records) {
    ASSERT_EQ(F_SetLength(file, 0), 1);
    ASSERT_EQ(F_Seek(file, 0, 0), 1);
    const auto bytes = static_cast<int32_t>(records.size() * sizeof(Record));
    if (bytes > 0) {
      ASSERT_EQ(F_Write(file, records.data(), bytes), bytes);
    }
  }

  int32_t Check(const std::vector<CheckPadRecord>& pads, const std::vector<CheckTraceRecord>& traces,
                int32_t padToPad, int32_t padToTrace, int32_t traceToTrace) {
    Fill(padFile, pads);
    Fill(traceFile, traces);
    return LayCheck(padFile, traceFile, errorFile, padToPad, padToTrace, traceToTrace);
  }

  // Every record of the error file: the errors and their other places.
  std::vector<CheckErrorRecord> Records() const {
    std::vector<CheckErrorRecord> records(static_cast<size_t>(F_GetLength(errorFile)) /
                                          sizeof(CheckErrorRecord));
    F_Seek(errorFile, 0, 0);
    if (!records.empty()) {
      EXPECT_EQ(F_Read(errorFile, records.data(), F_GetLength(errorFile)), F_GetLength(errorFile));
    }
    EXPECT_EQ(F_GetLength(errorFile) % 12, 0);
    return records;
  }
  // The errors alone, as a reader of the whole board takes them.
  std::vector<CheckErrorRecord> Errors() const {
    std::vector<CheckErrorRecord> errors = Records();
    std::erase_if(errors, [](const CheckErrorRecord& e) { return e.type <= 0; });
    return errors;
  }

  int32_t padFile = 0, traceFile = 0, errorFile = 0;
};
