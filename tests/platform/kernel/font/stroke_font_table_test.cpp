// The committed stroke-font table is what the generator makes of the font
// file, and the generator refuses a damaged font without touching its output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "qrt_paths.h"

namespace {

namespace fs = std::filesystem;

// Runs the Python generator as a separate process and compares its output with the table kept in
// the source tree. RunGenerator builds the shell command, sends the error output to a file in a
// temporary folder and returns it with the status. One test uses the installed font and demands
// equal bytes; the other feeds damaged fonts and checks that an existing output stays as it was.
const fs::path kSource = QRT_SOURCE_DIR;
const fs::path kGenerator = kSource / "tools" / "make_stroke_font.py";
const fs::path kTable = kSource / "platform" / "kernel" / "font" / "stroke_font_table.cpp";
const fs::path kFont = "/usr/share/hershey-fonts/rowmans.jhf";

// A file that cannot be opened gives an empty string and no error, so callers must check for
// emptiness where it matters.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  // The stream is a temporary and closes at the end of the statement, so the text is on disk
  // before the generator starts.
  std::ofstream(path, std::ios::binary) << text;
}

std::string Quoted(const fs::path& path) {
  std::string out = "'";
  // Inside single quotes the shell takes everything literally except the quote itself, which has
  // to be closed, escaped and reopened: it's becomes 'it'\''s'.
  for (char c : path.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct GeneratorRun {
  // The value from std::system, which is not the plain exit code; only zero or nonzero is
  // meaningful here.
  int status;
  std::string errors;
};

GeneratorRun RunGenerator(const fs::path& font, const fs::path& output, const fs::path& work) {
  const fs::path errors = work / "errors.txt";
  const std::string command =
      "python3 " + Quoted(kGenerator) + " " + Quoted(font) + " " + Quoted(output) + " 2> " + Quoted(errors);
  const int status = std::system(command.c_str());
  return {status, ReadFile(errors)};
}

class StrokeFontGenerator : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(::testing::TempDir()) / "stroke_font_XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs the string's own writable
    // buffer.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "cannot make a temporary folder";
    work_ = pattern;
  }
  void TearDown() override {
    if (!work_.empty()) fs::remove_all(work_);
  }
  fs::path work_;
};

TEST_F(StrokeFontGenerator, CommittedTableEqualsGeneratedOne) {
  ASSERT_TRUE(fs::exists(kFont)) << kFont << " is missing: install the Debian package hershey-fonts-data";
  const fs::path output = work_ / "table.cpp";
  const GeneratorRun run = RunGenerator(kFont, output, work_);
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::string generated = ReadFile(output);
  ASSERT_FALSE(generated.empty());
  EXPECT_TRUE(generated == ReadFile(kTable))
      << "platform/kernel/font/stroke_font_table.cpp differs from what tools/make_stroke_font.py makes; "
         "run the script and commit its output";
}

TEST_F(StrokeFontGenerator, DamagedFontIsRefusedAndOutputKept) {
  // Two good records followed by a damaged one; the font needs 95 records.
  const std::string good = "  699  1JZ\n  714  9MWRFRT RRYQZR[SZRY\n";
  // The second good record announces 9 pairs and has them: MW RF RT " R" RY QZ R[ SZ RY. The first
  // bad record announces 6 but holds only JZ NF NM " R" VF.
  struct Case {
    const char* what;
    std::string font;
  } cases[] = {
      {"record ends early", good + "  717  6JZNFNM RVF\n"},
      {"pair count not a number", good + "  717 x6JZNFNM RVFVM\n"},
      {"control character as coordinate", good + "  717  2JZ\x01R\n"},
      {"too few glyphs", good},
  };
  const fs::path output = work_ / "table.cpp";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(work_ / "font.jhf", c.font);
    // Restored for each case, so that one failing case does not spoil the check of the next.
    WriteFile(output, "previous table\n");
    const GeneratorRun run = RunGenerator(work_ / "font.jhf", output, work_);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.errors.find("font.jhf"), std::string::npos) << run.errors;
    EXPECT_EQ(ReadFile(output), "previous table\n");
  }
}

}  // namespace
