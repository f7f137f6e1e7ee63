// File objects: positions, reads until a short read, writes up to the
// per-object limit, replacement by name, persistence.
#include <cstring>
#include <vector>

#include "tests/platform/kernel/design_builders.h"
#include "tests/platform/kernel/kernel_fixture.h"

namespace {

// Exercises named byte objects stored inside a design, each with its own length and current
// position. A table of steps drives one object through seeks, reads, writes and length changes,
// where each step starts from the position the previous one left. The other tests cover refused
// arguments, the size limit, replacement by name, and what a save and load keep. SetUp opens a new
// design first, because without one no object can be created.
class FileObjects : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    ASSERT_TRUE(NewDesign());
  }
  // Sizes the string from the object's length, then reads from the start. The position ends up
  // behind the last byte, so a test that cares about the position must check it before calling
  // this.
  static std::string Contents(int32_t id) {
    std::string out(static_cast<size_t>(F_GetLength(id)), '\0');
    F_Seek(id, 0, 0);
    F_Read(id, out.data(), static_cast<int32_t>(out.size()));
    return out;
  }
};

// Steps on one object, each with its result and the length afterwards; the
// reads and writes that follow a step show where it left the position.
struct Step {
  enum Op { Seek, Read, Write, SetLength } op;
  int32_t a, b;      // seek: offset, origin; read: count; set length: n
  const char* text;  // write: the bytes; read: what comes back
  int32_t result;
  int32_t length;
};

// The position can be followed by hand. After "abcdef", a seek of -2 from the end gives 4, and
// "XYZ" makes the length 7. From there -8 would give -1 and is refused, while +2 gives 9, so "!"
// lands at 9 and bytes 7 and 8 become zero. Origins 0, 1 and 2 are the start, the current position
// and the end.
TEST_F(FileObjects, SeekReadWriteAndLength) {
  const int32_t id = F_CreateFile(0, "@ERRFILE");
  ASSERT_NE(id, 0);
  const Step steps[] = {
      {Step::Write, 0, 0, "abcdef", 6, 6},
      {Step::Read, 4, 0, "", 0, 6},  // at the end
      {Step::Seek, 0, 0, nullptr, 1, 6},
      {Step::Read, 4, 0, "abcd", 4, 6},
      {Step::Read, 4, 0, "ef", 2, 6},  // the short read at the end
      {Step::Read, 4, 0, "", 0, 6},
      {Step::Seek, -2, 2, nullptr, 1, 6},
      {Step::Write, 0, 0, "XYZ", 3, 7},
      {Step::Seek, -8, 1, nullptr, 0, 7},  // before the start: refused, position kept
      {Step::Seek, 2, 1, nullptr, 1, 7},   // past the end
      {Step::Write, 0, 0, "!", 1, 10},     // the gap fills with zeros
      {Step::Seek, 5, 0, nullptr, 1, 10},
      {Step::Read, 5, 0, std::string_view("YZ\0\0!", 5).data(), 5, 10},
      {Step::SetLength, 4, 0, nullptr, 1, 4},
      {Step::Read, 4, 0, "", 0, 4},  // the position moved back to the new end
      {Step::SetLength, 6, 0, nullptr, 1, 6},
      {Step::SetLength, -1, 0, nullptr, 0, 6},
      {Step::Read, 0, 0, "", 0, 6},
      {Step::Read, 4, 0, std::string_view("\0\0", 2).data(), 2, 6},  // zero-extended, position kept at 4
      {Step::Seek, 1, 0, nullptr, 1, 6},
      {Step::Read, 2, 0, "bc", 2, 6},
  };
  int k = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "step " << k++);
    char buffer[16] = {};
    int32_t result = 0;
    switch (s.op) {
      case Step::Seek: result = F_Seek(id, s.a, s.b); break;
      case Step::Read: result = F_Read(id, buffer, s.a); break;
      // The length comes from strlen, so a write step cannot hold a zero byte.
      case Step::Write: result = F_Write(id, s.text, static_cast<int32_t>(std::strlen(s.text))); break;
      case Step::SetLength: result = F_SetLength(id, s.a); break;
    }
    EXPECT_EQ(result, s.result);
    if (s.op == Step::Read) {
      // Both strings are built with an explicit length, so that zero bytes are compared too
      // instead of ending the text.
      EXPECT_EQ(std::string(buffer, static_cast<size_t>(result)),
                std::string(s.text, static_cast<size_t>(result)));
    }
    EXPECT_EQ(F_GetLength(id), s.length);
  }
  EXPECT_EQ(Contents(id), std::string("abcd\0\0", 6));
}

TEST_F(FileObjects, BadIdsAndArguments) {
  char buffer[4];
  for (int32_t bad : {0, -1, 99}) {
    EXPECT_EQ(F_Read(bad, buffer, 4), 0);
    EXPECT_EQ(F_Write(bad, "x", 1), 0);
    EXPECT_EQ(F_GetLength(bad), 0);
    EXPECT_EQ(F_Seek(bad, 0, 0), 0);
    EXPECT_EQ(F_SetLength(bad, 0), 0);
    EXPECT_EQ(F_File(bad), 0);
  }
  const int32_t id = F_CreateFile(0, "F");
  EXPECT_EQ(F_Seek(id, 0, 3), 0) << "no such origin";
  EXPECT_EQ(F_Write(id, "x", 0), 0);
  EXPECT_EQ(F_Write(id, "x", -1), 0);
  EXPECT_EQ(F_CreateFile(0, ""), 0);
  EXPECT_EQ(F_CreateFile(0, "   "), 0);
  // Comes last because it takes away the design that the earlier calls need.
  ASSERT_EQ(DB_DiscardDataBase(), 1);
  EXPECT_EQ(F_CreateFile(0, "F"), 0) << "no design";
}

TEST_F(FileObjects, TheLimitGivesAShortWrite) {
  KRN_SetFileObjectLimit(10);
  const int32_t id = F_CreateFile(0, "@PADFILE 1");
  EXPECT_EQ(F_Write(id, "12345678", 8), 8);
  // Two bytes still fit, 10 - 8, so the write stores "12" and reports 2. SetLength does not cut in
  // this way: 11 is refused as a whole and the length stays 10.
  EXPECT_EQ(F_Write(id, "12345678", 8), 2) << "cut at the limit";
  EXPECT_EQ(F_Write(id, "1", 1), 0);
  EXPECT_EQ(F_GetLength(id), 10);
  EXPECT_EQ(F_SetLength(id, 11), 0);
  EXPECT_EQ(Contents(id), "1234567812");
}

TEST_F(FileObjects, CreatingANameAgainReplacesTheObject) {
  const int32_t first = F_CreateFile(0, "@PADFILE 1");
  const int32_t other = F_CreateFile(0, "@PADFILE 2");
  ASSERT_EQ(F_Write(first, "old", 3), 3);
  // The handle is fetched before the replacement, so that the old object can still be asked for
  // its status, which must then be 0.
  const int32_t handle = F_File(first);
  // Trailing blanks do not count in a name, so this is "@PADFILE 1" again.
  const int32_t again = F_CreateFile(0, "@PADFILE 1   ");
  ASSERT_NE(again, 0);
  EXPECT_EQ(O_GetStatus(handle), 0);
  EXPECT_EQ(F_GetLength(again), 0);
  EXPECT_EQ(OM_GetCount(DB_FileMap()), 2);
  int32_t cursor = 0;
  EXPECT_EQ(OM_SearchName(DB_FileMap(), cursor, "@PADFILE 1"), again);
  // The cursor remembers where the last search stopped, so a second hit here would mean that the
  // old object was still in the map.
  EXPECT_EQ(OM_SearchName(DB_FileMap(), cursor, "@PADFILE 1"), 0);
  EXPECT_STREQ(O_GetName(F_File(other)), "@PADFILE 2");
}

TEST_F(FileObjects, ContentsPersistAndPositionsStartAtZero) {
  const int32_t id = F_CreateFile(0, "PLAYER@32");
  std::string bytes;
  // 37 is odd, so the pattern passes through all 256 byte values, zero and those above 0x7F
  // included. The saved form must not treat the contents as text.
  for (int i = 0; i < 1000; ++i) bytes.push_back(static_cast<char>((i * 37) & 0xFF));
  ASSERT_EQ(F_Write(id, bytes.data(), 1000), 1000);
  ASSERT_EQ(F_CreateFile(0, "EMPTY"), 2);
  const std::string path = Path("files.json");
  ASSERT_EQ(DB_SaveDataBase(path.c_str()), 1);
  ASSERT_EQ(DB_LoadDataBase(path.c_str()), 1) << DB_GetLastError();
  char first[4];
  // The write left the position at 1000. This read comes before Contents, whose own seek would
  // hide a position carried over by the load.
  EXPECT_EQ(F_Read(id, first, 4), 4) << "the position is 0 after a load";
  EXPECT_EQ(Contents(id), bytes);
  EXPECT_EQ(F_GetLength(2), 0);
}

}  // namespace
