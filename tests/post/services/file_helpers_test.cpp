// The post-processor's file helpers: output names made from design names,
// asking before replacing a file, binary
// and random files, reading characters, saving a symbol to a library.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "frame/settings.h"
#include "platform/kernel.h"
#include "platform/runtime/files/files.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "post/services/file_helpers.h"
#include "post/services/post_messages.h"
#include "tests/post/post_test_design.h"

namespace layps {
namespace {

// Keeps the files of these tests in the fixture's temporary folder. Writing is binary, so the
// bytes reach the disk unchanged, and replaces what the file held before.
class FileHelpers : public testing::PostDesign {
 protected:
  static std::string Path(const std::string& name) { return rt::testing::Fixture::TempRoot() + "/" + name; }
  static void Write(const std::string& name, const std::string& bytes) {
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the code under test opens it.
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
};

TEST_F(FileHelpers, DesignNamesBecomeNamesInTheOutputFolder) {
  // Each replaced character becomes one underscore, so the length stays the same: the six
  // characters of "../../" give six underscores. A dot is replaced at the start of a name or next
  // to another dot, while the single one in "my.board" stays. The last row passes its length, as
  // the string would otherwise end at the null character.
  const std::pair<std::string, std::string> cases[] = {
      {"EXAMPLE", "EXAMPLE"},
      {"../../", "______"},
      {"..\\..\\x", "______x"},
      {"C:\\JOB\\B", "C__JOB_B"},
      {"/etc/passwd", "_etc_passwd"},
      {"..", "__"},
      {".hidden", "_hidden"},
      {"a..b", "a__b"},
      {"my.board", "my.board"},
      {"TOP\r\nSIDE", "TOP__SIDE"},
      {"a*b?c\"d<e>f|g", "a_b_c_d_e_f_g"},
      {std::string("x\0y", 3), "x_y"},
  };
  for (const auto& [name, safe] : cases) EXPECT_EQ(SafeFileName(name), safe) << name;
}

TEST_F(FileHelpers, ConfirmOverwriteAsksOnlyForAFileThatExists) {
  PostTitles().operationCaption = "Gerber Output";
  int32_t answer = -1;
  ConfirmOverwrite(answer, rt::FreeFile(), Path("NEW.GBR"));
  EXPECT_EQ(answer, 0);
  EXPECT_TRUE(rt::TheUser().Boxes().empty());
  Write("OLD.GBR", "G04*");
  // 6 and 7 are the Yes and No results of a message box. Yes gives 0, the same answer as for a
  // file that doesn't exist, and No gives 1.
  for (const auto& [pressed, want] : {std::pair{6, 0}, {7, 1}}) {
    // The answer has to be queued before the call, which asks the question and returns within the
    // next line.
    rt::TheUser().AnswerBox(pressed);
    ConfirmOverwrite(answer, rt::FreeFile(), Path("OLD.GBR"));
    EXPECT_EQ(answer, want) << pressed;
  }
  ASSERT_EQ(rt::TheUser().Boxes().size(), 2u);
  EXPECT_EQ(rt::TheUser().Boxes()[0].prompt,
            Path("OLD.GBR") + "\nThis file already exists.\n\nReplace Existing File?");
  EXPECT_EQ(rt::TheUser().Boxes()[0].title, "Qarto32 - Postprocessing (Gerber Output)");
  EXPECT_EQ(rt::TheUser().Boxes()[0].icon, 48);
  // The file it looked at is closed again: it can be opened for output.
  EXPECT_EQ(rt::Try([&] {
              const int16_t n = rt::FreeFile();
              rt::Open(Path("OLD.GBR"), rt::OpenMode::Output, n);
              rt::Close(n);
            }),
            0);
}

TEST_F(FileHelpers, RandomFileIsCreatedEmptyAndReadByRecord) {
  // The file starts with 50 bytes so that the length of 0 after creation proves they were dropped.
  Write("VIEW.ART", std::string(50, 'x'));
  int32_t error = -1;
  int16_t file = 0;
  CreateRandomFile(error, file, Path("VIEW.ART"), 21);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(rt::LOF(file), 0);  // the old contents are gone
  // Twenty letters and the terminating null fill the record's 21 bytes exactly.
  const char record[21] = "abcdefghijklmnopqrst";
  rt::Put(file, 2, record, 21);
  rt::Close(file);
  // Unlike the creation above, this open must keep the contents, or record 2 could not be read
  // back. The record length has to be the same 21, since it sets where record 2 begins.
  OpenRandomFile(error, file, Path("VIEW.ART"), 21);
  ASSERT_EQ(error, 0);
  char back[21] = {};
  rt::Get(file, 2, back, 21);
  EXPECT_EQ(std::string(back, 21), std::string(record, 21));
  rt::Close(file);
  EXPECT_TRUE(rt::TheUser().Boxes().empty());
}

TEST_F(FileHelpers, OpenFailuresNameThePath) {
  // The three functions take different parameters. Lambdas without captures convert to plain
  // function pointers, which gives them one signature for the table.
  struct Case {
    const char* what;
    void (*open)(int32_t&, int16_t&, const std::string&);
    const char* prompt;
  };
  const Case cases[] = {
      {"binary", [](int32_t& e, int16_t& n, const std::string& p) { OpenBinaryFile(e, n, p); },
       "Can't read file: "},
      {"random", [](int32_t& e, int16_t& n, const std::string& p) { OpenRandomFile(e, n, p, 21); },
       "Can't create/write to file: "},
      {"new random", [](int32_t& e, int16_t& n, const std::string& p) { CreateRandomFile(e, n, p, 21); },
       "Can't create/write to file: "},
  };
  // Opening any file that matches the pattern now fails with runtime error 75. The helpers report
  // this as 1 and don't pass the number on.
  rt::testing::Fixture::FailFileOpen("LOCKED.*", 75);
  for (const Case& c : cases) {
    // Cleared for each case, so that the count of one box below belongs to this case alone.
    rt::TheUser().Boxes().Clear();
    int32_t error = 0;
    int16_t file = 0;
    c.open(error, file, Path("LOCKED.ART"));
    EXPECT_EQ(error, 1) << c.what;
    ASSERT_EQ(rt::TheUser().Boxes().size(), 1u) << c.what;
    EXPECT_EQ(rt::TheUser().Boxes()[0].prompt, c.prompt + Path("LOCKED.ART")) << c.what;
    EXPECT_NE(rt::FreeFile(), 0);
    // 52 is the runtime's error for a bad file number, so getting it from Close shows that the
    // failed open left nothing behind under that number.
    EXPECT_EQ(rt::Try([&] { rt::Close(file); }), 52) << c.what;  // no number is left open
  }
}

TEST_F(FileHelpers, ReadFileChars) {
  Write("G.GBR", "%FSLAX23Y23*%");
  int32_t error = -1;
  int16_t file = 0;
  OpenBinaryFile(error, file, Path("G.GBR"));
  ASSERT_EQ(error, 0);
  // The message for a failed read takes its name from here, not from the path given to the open,
  // which is why the prompt below has no folder.
  frame::CurrentFileName() = "G.GBR";
  std::string text = "    ";  // a count of 0 reads as many as the text is long
  int32_t count = 0;
  ReadFileChars(error, file, text, count);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(text, "%FSL");
  EXPECT_EQ(count, 4);
  std::string none;
  count = 0;
  // A value that the function doesn't set itself in this test, so finding it again shows that
  // error was not touched.
  error = 5;
  ReadFileChars(error, file, none, count);  // nothing to read: error unchanged
  EXPECT_EQ(error, 5);
  // The file has 13 bytes and 4 are read, so 9 are left for a request of 20.
  count = 20;  // more than is left
  ReadFileChars(error, file, text, count);
  EXPECT_EQ(error, 1);
  ASSERT_EQ(rt::TheUser().Boxes().size(), 1u);
  EXPECT_EQ(rt::TheUser().Boxes()[0].prompt, "Can't read file: G.GBR");
  rt::Close(file);
}

TEST_F(FileHelpers, SymbolSavedToALibraryOnlyWhenTheFileIsWritten) {
  ASSERT_EQ(S_CreateSymbol(-201, "@BRDNOTES"), -201);
  int32_t error = -1;
  SaveSymbolToLibrary(error, Path("NOTES.SLL"), -201, "NOTES1");
  EXPECT_EQ(error, 0);
  // Reading the library back through the kernel checks the file itself and not just the error
  // value. The symbol is its first entry, index 0.
  const int32_t lib = E_OpenLibrary(Path("NOTES.SLL").c_str(), "QartoSLL00", 0);
  ASSERT_GT(lib, 0);
  EXPECT_STREQ(E_GetLibDirName(lib, 0), "NOTES1");
  E_CloseLibrary(lib);
  SaveSymbolToLibrary(error, Path("NOTES.SLL"), -999, "NOTES2");  // no such symbol
  EXPECT_EQ(error, 1);
  // The symbol is the one that was saved without error above, so only the failing open can cause
  // the error here.
  rt::testing::Fixture::FailFileOpen("FULL.SLL", 61);
  SaveSymbolToLibrary(error, Path("FULL.SLL"), -201, "NOTES1");
  EXPECT_EQ(error, 1);
}

}  // namespace
}  // namespace layps
