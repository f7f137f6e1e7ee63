// The files of one output run: nothing reaches the folder before the run
// commits, a discarded run leaves it as it was, a committed file keeps the
// old file's permissions and a link stays a link; a file of an earlier run
// that the run writes no more goes with the commit and with nothing else.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "frame/file_routines.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "post/services/output_run.h"
#include "tests/post/post_test_design.h"

namespace layps {
namespace {

namespace fs = std::filesystem;

class OutputFiles : public testing::PostDesign {
 protected:
  void SetUp() override {
    PostDesign::SetUp();
    folder_ = rt::testing::Fixture::TempRoot() + "/out";
    fs::create_directories(folder_);
  }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  static std::string Read(const std::string& path) {
    std::stringstream s;
    s << std::ifstream(path, std::ios::binary).rdbuf();
    return s.str();
  }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder_))
      names.insert(e.path().filename().string());
    return names;
  }
  // Opens `name` in the set and writes `text` to it.
  void Stage(OutputFileSet& files, const std::string& name, const std::string& text) {
    int32_t error = 0;
    int16_t number = 0;
    files.Open(error, number, Path(name));
    ASSERT_EQ(error, 0);
    frame::WriteFileLine(error, number, text);
    ASSERT_EQ(error, 0);
  }
  std::string folder_;
};

TEST_F(OutputFiles, NothingChangesBeforeTheCommitAndNothingAfterADiscard) {
  std::ofstream(Path("real.gbr"), std::ios::binary) << "old";
  fs::permissions(Path("real.gbr"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("real.gbr", Path("link.gbr"));
  const std::set<std::string> before = Names();
  {
    OutputFileSet files;
    Stage(files, "link.gbr", "discarded");
    Stage(files, "new.gbr", "discarded");
    files.Discard();
  }
  EXPECT_EQ(Names(), before);
  EXPECT_EQ(Read(Path("real.gbr")), "old");

  OutputFileSet files;
  Stage(files, "link.gbr", "new");
  Stage(files, "new.gbr", "more");
  EXPECT_EQ(Read(Path("real.gbr")), "old");
  EXPECT_FALSE(fs::exists(Path("new.gbr")));
  int32_t error = 0;
  files.Commit(error);
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(files.Empty());
  EXPECT_EQ(Names(), (std::set<std::string>{"link.gbr", "new.gbr", "real.gbr"}));
  EXPECT_TRUE(fs::is_symlink(Path("link.gbr")));
  EXPECT_EQ(Read(Path("real.gbr")), "new\r\n");
  EXPECT_EQ(Read(Path("new.gbr")), "more\r\n");
  EXPECT_EQ(fs::status(Path("real.gbr")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(OutputFiles, AFileThatMayNotBeReplacedIsRefusedAtOnce) {
  std::ofstream(Path("locked.gbr"), std::ios::binary) << "old";
  fs::permissions(Path("locked.gbr"), fs::perms::owner_read);
  rt::TheUser().AnswerBox(1, Path("locked.gbr"));
  OutputFileSet files;
  int32_t error = 0;
  int16_t number = 0;
  files.Open(error, number, Path("locked.gbr"));
  EXPECT_EQ(error, 1);
  EXPECT_TRUE(files.Empty());
  EXPECT_EQ(Names(), (std::set<std::string>{"locked.gbr"}));
  fs::permissions(Path("locked.gbr"), fs::perms::owner_all);
}

// The files to be removed go only when the run's files are put in place: a
// discarded run and a failed commit keep them. A folder of such a name
// stays; a link stays a link, its file goes.
TEST_F(OutputFiles, FilesOfAnEarlierRunGoOnlyWithTheCommit) {
  std::ofstream(Path("board.ncd"), std::ios::binary) << "old";
  std::ofstream(Path("board_P1.ncd"), std::ios::binary) << "old patch 1";
  std::ofstream(Path("real_P3.ncd"), std::ios::binary) << "old patch 3";
  fs::create_symlink("real_P3.ncd", Path("board_P3.ncd"));
  fs::create_directory(Path("board_P2.ncd"));
  std::set<std::string> before = Names();
  auto stage = [this](OutputFileSet& files) {
    Stage(files, "board.ncd", "new");
    for (const char* name : {"board_P1.ncd", "board_P2.ncd", "board_P3.ncd", "board_P4.ncd"})
      files.RemoveAtCommit(Path(name));
  };
  {
    OutputFileSet files;
    stage(files);
    files.Discard();
  }
  EXPECT_EQ(Names(), before);

  // A file of the run cannot be put in place (a folder took its name
  // meanwhile): the files of the earlier run all stay.
  {
    OutputFileSet files;
    Stage(files, "taken.ncd", "new");
    stage(files);
    fs::create_directories(Path("taken.ncd/inside"));
    int32_t error = 0;
    files.Commit(error);
    EXPECT_EQ(error, 1);
  }
  before.insert("taken.ncd");
  EXPECT_EQ(Names(), before);
  EXPECT_EQ(Read(Path("board_P1.ncd")), "old patch 1");
  EXPECT_EQ(Read(Path("board_P3.ncd")), "old patch 3");

  OutputFileSet files;
  stage(files);
  int32_t error = 0;
  files.Commit(error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(Names(), (std::set<std::string>{"board.ncd", "board_P2.ncd", "board_P3.ncd", "taken.ncd"}));
  EXPECT_EQ(Read(Path("board.ncd")), "new\r\n");
  EXPECT_TRUE(fs::is_symlink(Path("board_P3.ncd")));
}

}  // namespace
}  // namespace layps
