// Basic file statements: sequential text, Write #, Get and Put, names, errors.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/runtime/basic/basic.h"
#include "platform/runtime/files/files.h"
#include "platform/runtime/testing/testing.h"
#include "tests/platform/runtime/basic_test_support.h"

namespace {

using basic_test::ErrorOf;
using basic_test::ReadBytes;
using basic_test::WriteBytes;
using rt::OpenMode;
using rt::testing::Fixture;
namespace fs = std::filesystem;

// Two libraries, each with its own file numbers.
struct Libraries {
  // The addresses of these two members tell the libraries apart, so the object must live as long
  // as its tables are used.
  int a = 0, b = 0;
  rt::FileTable& A() { return rt::detail::FilesOf(&a); }
  rt::FileTable& B() { return rt::detail::FilesOf(&b); }
};

TEST(FileStatements, LineInputEndsLinesAtCrLfCrAndLf) {
  Fixture fx;
  Libraries lib;
  // The pair CR LF counts as one line end, so only the doubled pair after "d" gives an empty line,
  // and "e" counts as a line without any ending.
  WriteBytes(fx.DriveC() + "/lines.txt", "a\r\nb\rc\nd\r\n\r\ne");
  lib.A().Open("C:\\LINES.TXT", OpenMode::Input, 1);
  std::vector<std::string> got;
  while (!lib.A().Eof(1)) got.push_back(lib.A().LineInput(1));
  EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
  EXPECT_EQ(ErrorOf([&] { lib.A().LineInput(1); }), 62);
  lib.A().Close(1);

  WriteBytes(fx.DriveC() + "/empty.txt", "");
  // An empty file is at its end at once; it does not give one empty line.
  lib.A().Open("C:\\empty.txt", OpenMode::Input, 1);
  EXPECT_TRUE(lib.A().Eof(1));
  EXPECT_EQ(ErrorOf([&] { lib.A().LineInput(1); }), 62);
}

TEST(FileStatements, InputFieldsWithQuotes) {
  Fixture fx;
  Libraries lib;
  WriteBytes(fx.DriveC() + "/apertures.txt",
             "\"#\",\"a,b\", 12 ,  x y  ,\"q\"\r\n"
             "3.5,\t-2\n"
             ",\"\"\r\n"
             "12abc, 7 ");
  rt::FileTable& f = lib.A();
  f.Open("C:\\apertures.txt", OpenMode::Input, 3);
  // Quotes protect the comma in "a,b" and are dropped. Blanks around a bare field go, but the one
  // inside "x y" stays.
  for (const char* expected : {"#", "a,b", "12", "x y", "q"}) EXPECT_EQ(f.InputField(3), expected);
  EXPECT_EQ(f.InputNumber(3), 3.5);
  // A line end closes a field just as a comma does, so reading runs on from "-2" into the next
  // line, whose leading comma makes an empty field.
  EXPECT_EQ(f.InputNumber(3), -2);
  EXPECT_EQ(f.InputNumber(3), 0);  // an empty field
  EXPECT_EQ(f.InputField(3), "");
  // The bad field "12abc" is used up although it raises an error, so the next call reads 7.
  EXPECT_EQ(ErrorOf([&] { f.InputNumber(3); }), 13);  // more than a number
  EXPECT_EQ(f.InputNumber(3), 7);
  EXPECT_EQ(ErrorOf([&] { f.InputField(3); }), 62);
}

TEST(FileStatements, PrintAndWriteBytes) {
  Fixture fx;
  Libraries lib;
  fx.SetLocale(0x0407, 0x0407);  // files never carry the locale's separator
  rt::FileTable& f = lib.A();
  f.Open("C:\\out.txt", OpenMode::Output, 2);
  // Write # puts commas between the fields, quotes only the texts and ends the line with CR LF.
  f.WriteFields(2, {25400, 11, 0, 0});
  f.WriteFields(2, {"#", "#", "#", "#"});
  f.WriteFields(2, {0.5, -1.25, "x y", 1e-7});
  // Print leaves the line open, so the number follows on the same line. Str puts a blank in the
  // place of the sign and drops the zero before the point: " .508".
  f.Print(2, "G04 test*");
  f.PrintLine(2, rt::Str(0.508));
  f.Close(2);
  EXPECT_EQ(ReadBytes(fx.DriveC() + "/out.txt"),
            "25400,11,0,0\r\n\"#\",\"#\",\"#\",\"#\"\r\n0.5,-1.25,\"x y\",1E-07\r\nG04 test* .508\r\n");

  f.Open("C:\\out.txt", OpenMode::Append, 2);
  // The four lines take 14 + 17 + 23 + 16 = 70 bytes, each with its CR LF.
  EXPECT_EQ(f.LOF(2), 70);
  f.PrintLine(2, "more");
  f.Close(2);
  EXPECT_EQ(ReadBytes(fx.DriveC() + "/out.txt").substr(70), "more\r\n");

  f.Open("C:\\out.txt", OpenMode::Output, 2);  // emptied
  f.Close(2);
  EXPECT_EQ(fs::file_size(fx.DriveC() + "/out.txt"), 0u);
}

TEST(FileStatements, BinaryGetBeyondTheEndFillsZerosAndSetsEof) {
  Fixture fx;
  Libraries lib;
  WriteBytes(fx.DriveC() + "/data.bin", "0123456789");
  rt::FileTable& f = lib.A();
  f.Open("C:\\data.bin", OpenMode::Binary, 1);
  char buf[6];
  // Positions count from 1, so position 3 is the character '2'. Five bytes end at position 7,
  // which Loc gives, while Seek gives the next one, 8.
  f.Get(1, 3, buf, 5);
  EXPECT_EQ(std::string(buf, 5), "23456");
  EXPECT_FALSE(f.Eof(1));
  EXPECT_EQ(f.Seek(1), 8);
  EXPECT_EQ(f.Loc(1), 7);
  // Filled with 'x' so that the two zeros expected below can only come from Get.
  std::memset(buf, 'x', sizeof buf);
  f.Get(1, 0, buf, 5);  // from the current position: 3 bytes left
  EXPECT_EQ(std::string(buf, 5), std::string("789\0\0", 5));
  EXPECT_TRUE(f.Eof(1));
  // Bytes 12 and 13 are written and the skipped byte 11 becomes zero, which makes the length 13.
  f.Put(1, 12, "AB", 2);  // beyond the end extends the file
  EXPECT_EQ(f.LOF(1), 13);
  f.Seek(1, 1);
  EXPECT_EQ(f.InputChars(1, 4), "0123");
  // After four characters only nine of the 13 bytes are left, so 20 cannot be read; unlike Get,
  // InputChars raises an error and does not fill up with zeros.
  EXPECT_EQ(ErrorOf([&] { f.InputChars(1, 20); }), 62);
  EXPECT_EQ(ErrorOf([&] { f.Get(1, -1, buf, 1); }), 63);
  f.Close(1);
  EXPECT_EQ(ReadBytes(fx.DriveC() + "/data.bin"), std::string("0123456789\0AB", 13));
}

TEST(FileStatements, RandomRecords) {
  Fixture fx;
  Libraries lib;
  rt::FileTable& f = lib.A();
  // The last argument is the record length, 8 bytes, the size of rec.
  f.Open("C:\\records.dat", OpenMode::Random, 4, 8);  // created when missing
  int32_t rec[2] = {1, 10};
  f.Put(4, 1, rec, sizeof rec);
  rec[0] = 2;
  f.Put(4, 0, rec, sizeof rec);  // the next record
  rec[0] = 5;
  // Record 5 starts at byte (5 - 1) * 8 = 32. Only the four bytes given are written, with no
  // padding to the full record, so the file is 36 bytes long.
  f.Put(4, 5, rec, 4);
  EXPECT_EQ(f.LOF(4), 36);
  EXPECT_EQ(f.Loc(4), 5);
  int32_t got[2] = {-1, -1};
  f.Get(4, 2, got, sizeof got);
  EXPECT_EQ(got[0], 2);
  EXPECT_EQ(got[1], 10);
  // Record 3 was never written but lies before the end of the file, so Eof stays false.
  f.Get(4, 3, got, sizeof got);  // a gap reads as zeros
  EXPECT_EQ(got[0], 0);
  EXPECT_FALSE(f.Eof(4));
  // Record 9 would start at byte 64, past the 36 bytes of the file: zeros again, but now Eof is
  // set.
  f.Get(4, 9, got, sizeof got);
  EXPECT_EQ(got[0], 0);
  EXPECT_TRUE(f.Eof(4));
  f.Seek(4, 1);
  f.Get(4, 0, got, sizeof got);
  EXPECT_EQ(got[0], 1);
  // In Random mode Seek counts records, not bytes: after record 1 comes 2.
  EXPECT_EQ(f.Seek(4), 2);
  char big[9];
  EXPECT_EQ(ErrorOf([&] { f.Get(4, 1, big, sizeof big); }), 59);  // longer than a record
  EXPECT_EQ(ErrorOf([&] { f.Put(4, -1, rec, 4); }), 63);
}

TEST(FileStatements, NumbersBelongToTheirLibrary) {
  Fixture fx;
  Libraries lib;
  EXPECT_EQ(lib.A().FreeFile(), 1);
  lib.A().Open("C:\\one.txt", OpenMode::Output, 1);
  lib.A().Open("C:\\three.txt", OpenMode::Output, 3);
  // The lowest unused number is given, so the gap between 1 and 3 is filled first.
  EXPECT_EQ(lib.A().FreeFile(), 2);
  EXPECT_EQ(lib.B().FreeFile(), 1);
  lib.B().Open("C:\\two.txt", OpenMode::Output, 1);  // the same number in another library
  lib.A().CloseAll();
  EXPECT_EQ(lib.A().FreeFile(), 1);
  EXPECT_EQ(ErrorOf([&] { lib.A().Close(1); }), 52);
  // Opens all 255 valid numbers, which leaves FreeFile nothing to give.
  for (int16_t n = 1; n <= 255; ++n) lib.A().Open("C:\\f" + std::to_string(n), OpenMode::Binary, n);
  EXPECT_EQ(ErrorOf([&] { lib.A().FreeFile(); }), 67);
}

TEST(FileStatements, TheCallingLibraryHasItsOwnTable) {
  Fixture fx;
  Libraries other;
  other.A().Open("C:\\other.txt", OpenMode::Output, 1);
  const int16_t n = rt::FreeFile();
  EXPECT_EQ(n, 1);  // number 1 of another library does not count
  rt::Open("C:\\mine.txt", OpenMode::Output, n);
  // FreeFile does not reserve its number; the result moves on to 2 only because number 1 has been
  // opened in between.
  EXPECT_EQ(rt::FreeFile(), 2);
  rt::PrintLine(n, "mine");
  rt::Close(n);
  EXPECT_EQ(ReadBytes(fx.DriveC() + "/mine.txt"), "mine\r\n");
}

TEST(FileStatements, ErrorsOfOpenAndModes) {
  Fixture fx;
  Libraries lib;
  WriteBytes(fx.DriveC() + "/in.txt", "line\r\n");
  fs::create_directories(fx.DriveC() + "/Folder");
  rt::FileTable& a = lib.A();
  rt::FileTable& b = lib.B();
  // These two files stay open while the rows run, since many rows need a number or a file that is
  // already in use.
  a.Open("C:\\in.txt", OpenMode::Input, 1);
  a.Open("C:\\out.txt", OpenMode::Output, 2);
  struct Row {
    const char* what;
    std::function<void()> statement;
    int32_t error;
  };
  const Row rows[] = {
      {"missing file", [&] { a.Open("C:\\none.txt", OpenMode::Input, 5); }, 53},
      {"missing folder", [&] { a.Open("C:\\NoFolder\\x.txt", OpenMode::Output, 5); }, 76},
      {"folder as file", [&] { a.Open("C:\\Folder", OpenMode::Output, 5); }, 75},
      {"number in use", [&] { a.Open("C:\\other.txt", OpenMode::Output, 1); }, 55},
      {"output of an open file", [&] { b.Open("C:\\IN.TXT", OpenMode::Output, 1); }, 55},
      {"binary of an open file", [&] { b.Open("C:\\in.txt", OpenMode::Binary, 1); }, 55},
      {"input of an output file", [&] { b.Open("C:\\out.txt", OpenMode::Input, 1); }, 55},
      {"number out of range", [&] { a.Open("C:\\x.txt", OpenMode::Output, 256); }, 52},
      {"unmapped drive", [&] { a.Open("Q:\\x.txt", OpenMode::Output, 5); }, 68},
      {"read an output file", [&] { a.LineInput(2); }, 54},
      {"print to an input file", [&] { a.Print(1, "x"); }, 54},
      {"put to an input file", [&] { a.Put(1, 1, "x", 1); }, 54},
      {"unknown number", [&] { a.LineInput(9); }, 52},
  };
  // Several rows share number 5, so a failed Open must not keep it; number 1 of the second library
  // also has to be free for the Open after the loop.
  for (const Row& r : rows) EXPECT_EQ(ErrorOf(r.statement), r.error) << r.what;
  b.Open("C:\\in.txt", OpenMode::Input, 1);  // two readers are fine
  EXPECT_EQ(b.LineInput(1), "line");
  EXPECT_FALSE(fs::exists(fx.DriveC() + "/NoFolder"));

  // The pattern ignores case, so "*.gbr" also catches "Board.GBR", and the open fails before a
  // file is made.
  fx.FailFileOpen("*.gbr", 61);
  EXPECT_EQ(ErrorOf([&] { a.Open("C:\\Board.GBR", OpenMode::Output, 7); }), 61);
  EXPECT_FALSE(fs::exists(fx.DriveC() + "/Board.GBR"));
  EXPECT_EQ(rt::BasicError(61).Description(), "Disk full");
}

TEST(FileStatements, NamesKillAndDir) {
  Fixture fx;
  Libraries lib;
  const std::string c = fx.DriveC();
  // Mixed case shows the sorting: in byte order "C.gbr" would come first, before "a.gbr".
  for (const char* n : {"b.GBR", "a.gbr", "C.gbr", "notes.txt"}) WriteBytes(c + "/Out/" + n, "data");
  fs::create_directories(c + "/Out/Sub.gbr");

  // Dir with a path starts a search and Dir without one goes on with it; an empty text marks its
  // end.
  EXPECT_EQ(rt::Dir("C:\\out\\*.GBR"), "a.gbr");  // sorted ignoring case
  EXPECT_EQ(rt::Dir(), "b.GBR");
  EXPECT_EQ(rt::Dir(), "C.gbr");
  EXPECT_EQ(rt::Dir(), "");
  // Attribute 16 adds folders to the files, so "Sub.gbr" turns up here but not in the search
  // above.
  EXPECT_EQ(rt::Dir("C:\\out\\*.gbr", 16), "a.gbr");
  std::vector<std::string> all{"a.gbr"};
  for (std::string n = rt::Dir(); !n.empty(); n = rt::Dir()) all.push_back(n);
  EXPECT_EQ(all, (std::vector<std::string>{"a.gbr", "b.GBR", "C.gbr", "Sub.gbr"}));
  EXPECT_EQ(rt::Dir("C:\\out\\NOTES.TXT"), "notes.txt");
  EXPECT_EQ(rt::Dir("C:\\nowhere\\*.*"), "");
  // A path that ends in a backslash lists the files of that folder.
  EXPECT_EQ(rt::Dir("C:\\out\\"), "a.gbr");

  EXPECT_EQ(rt::FileLen("C:\\OUT\\notes.txt"), 4);
  EXPECT_EQ(ErrorOf([] { rt::FileLen("C:\\out\\none.txt"); }), 53);

  EXPECT_EQ(ErrorOf([] { rt::Name("C:\\out\\none.txt", "C:\\out\\x.txt"); }), 53);
  // The target differs from the existing "a.gbr" only in case and still counts as taken.
  EXPECT_EQ(ErrorOf([] { rt::Name("C:\\out\\notes.txt", "C:\\out\\A.GBR"); }), 58);
  rt::Name("C:\\out\\NOTES.txt", "C:\\out\\Renamed.txt");
  EXPECT_TRUE(fs::exists(c + "/Out/Renamed.txt"));

  lib.A().Open("C:\\out\\Renamed.txt", OpenMode::Input, 1);
  // The file was opened through another library's table, yet Kill refuses it: the check for open
  // files covers more than the caller's own numbers.
  EXPECT_EQ(ErrorOf([] { rt::Kill("C:\\out\\renamed.txt"); }), 75);  // open in this process
  lib.A().Close(1);
  EXPECT_EQ(ErrorOf([] { rt::Kill("C:\\out\\Sub.gbr"); }), 75);  // a folder
  EXPECT_EQ(ErrorOf([] { rt::Kill("C:\\out\\*.drl"); }), 53);
  EXPECT_EQ(ErrorOf([] { rt::Kill("C:\\out\\none.txt"); }), 53);
  rt::Kill("C:\\out\\*.gbr");  // every matching file, no folder
  EXPECT_EQ(rt::Dir("C:\\out\\*.*", 16), "Renamed.txt");
  EXPECT_EQ(rt::Dir(), "Sub.gbr");
  rt::Kill("C:\\out\\renamed.txt");
  EXPECT_FALSE(fs::exists(c + "/Out/Renamed.txt"));

  rt::MkDir("C:\\out\\New");
  EXPECT_TRUE(fs::is_directory(c + "/Out/New"));
  EXPECT_EQ(ErrorOf([] { rt::MkDir("C:\\out\\new"); }), 75);
  EXPECT_EQ(ErrorOf([] { rt::MkDir("C:\\none\\deeper"); }), 76);
  // A folder with something in it cannot be removed, so the file has to go before RmDir succeeds.
  WriteBytes(c + "/Out/New/f", "x");
  EXPECT_EQ(ErrorOf([] { rt::RmDir("C:\\out\\new"); }), 75);
  rt::Kill("C:\\out\\new\\f");
  rt::RmDir("C:\\out\\new");
  EXPECT_FALSE(fs::exists(c + "/Out/New"));
  EXPECT_EQ(ErrorOf([] { rt::RmDir("C:\\out\\new"); }), 76);
}

}  // namespace
