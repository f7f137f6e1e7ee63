// RS-274-D runs of the example with its aperture table damaged in one
// place: the run ends at once with a message naming the line, or stops
// where the table cannot draw the copper; it never reports completion with
// copper missing, and leaves no file it did not finish.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "frame/settings.h"
#include "platform/runtime/user/user.h"
#include "post/services/output_settings.h"
#include "qrt_paths.h"
#include "tests/post/gerber/example_gerber_fixture.h"

namespace {

using namespace gerber_test;  // NOLINT(google-build-using-namespace)

class DamagedTableRun : public ExampleGerber {
 protected:
  void SetUp() override {
    ExampleGerber::SetUp();
    layps::GerberSettings& g = layps::OutputSettings().gerber;
    g.OutFormat = 0;
    g.AutoApt = 0;
    g.Overwrt = -1;
    system_ = rt::testing::Fixture::TempRoot() + "/system";
    fs::create_directories(system_);
    frame::Settings().sysDir = system_;
  }
  // The example's table with its first record replaced.
  void WriteTable(const std::string& firstRecord) {
    std::string text = ReadAll(QRT_SOURCE_DIR "/examples/program/EXAMPLE.APT");
    text.replace(0, text.find("\r\n"), firstRecord);
    std::ofstream(system_ + "/EXAMPLE.APT", std::ios::binary) << text;
  }
  std::string system_;
};

TEST_F(DamagedTableRun, RefusedTableEndsTheRunBeforeAnyFile) {
  const struct {
    const char* record;
    const char* cause;
  } cases[] = {
      {"0,10,10,11", "Line 1: size 0 is below 254, the smallest the output format can express"},
      {"1,10,10,11", "Line 1: size 1 is below 254, the smallest the output format can express"},
      {"9525,1,10,11", "Line 1: D-code 1 is outside 10..999"},
      {"9525,12345,10,11", "Line 1: D-code 12345 is outside 10..999"},
      {"9525,-10,10,11", "Line 1: D-code -10 is outside 10..999"},
      {"9525,12,10,11", "Line 2: D-code 12 is also on line 1"},
  };
  for (const auto& c : cases) {
    WriteTable(c.record);
    rt::TheUser().AnswerBox(1, "EXAMPLE.APT");
    Execute();
    ASSERT_FALSE(rt::TheUser().Boxes().empty()) << c.record;
    EXPECT_EQ(rt::TheUser().Boxes().back().title, c.cause);
    EXPECT_TRUE(fs::is_empty(out_)) << c.record;
    EXPECT_EQ(LastAction().find("Completed"), std::string::npos) << c.record;
  }
}

TEST_F(DamagedTableRun, TableWithoutLineAperturesStopsAtTheFirstLine) {
  std::string text;
  std::istringstream in(ReadAll(QRT_SOURCE_DIR "/examples/program/EXAMPLE.APT"));
  for (std::string line; std::getline(in, line);) {
    const size_t comma = line.find(',');
    if (line[0] != '"') line = line.substr(0, comma) + ",0" + line.substr(line.find(',', comma + 1));
    text += line + "\n";
  }
  std::ofstream(system_ + "/EXAMPLE.APT", std::ios::binary) << text;
  rt::TheUser().AnswerBox(1, "Can't find Aperture to finish Line: ");
  Execute();
  EXPECT_NE(LastAction().find("Cancelled"), std::string::npos) << LastAction();
  EXPECT_TRUE(fs::is_empty(out_));
}

}  // namespace
