// The strategy manager as the user meets it from the Strategy menu: create,
// refusals, export and import through the file dialog, delete, exit.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/kernel.h"
#include "router/strategies/rtstrgsl.h"
#include "router/strategies/strategy_record.h"
#include "tests/router/frontend/router_window_fixture.h"

namespace layrt_test {
namespace {

class StrategyManager : public RouterWindow {
 protected:
  void SetUp() override {
    RouterWindow::SetUp();
    ASSERT_TRUE(Start("VELMORA"));
    LoadBoard();
    dir_ = rt::testing::Fixture::TempRoot() + "/rsf";
    fs::create_directories(dir_);
  }
  // Opens the manager, lets `act` work in it, then leaves by Exit.
  static void InManager(std::function<void(layrt::RTSTRGSL&)> act) {
    U().OnShown("RTSTRGSL", [act](rt::Form& f) {
      auto& m = static_cast<layrt::RTSTRGSL&>(f);
      act(m);
      U().Click(m.ComBut_Exit);
    });
    U().ClickMenu(W().M_Strategy);
  }
  static std::vector<std::string> Listed(layrt::RTSTRGSL& m) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < m.List_Batch.ListCount(); ++i) names.push_back(m.List_Batch.List(i));
    return names;
  }
  static std::vector<int32_t> Stored(const std::string& name) {
    const int32_t f = layrt::FindStrategyObject(name);
    if (f <= 0) return {-999};
    std::vector<int32_t> w(static_cast<size_t>(F_GetLength(f)) / 4);
    F_Seek(f, 0, 0);
    F_Read(f, w.data(), static_cast<int32_t>(w.size() * 4));
    return w;
  }
  static std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void Create(layrt::RTSTRGSL& m, const std::string& typed) {
    U().SetText(m.Text_NewBatch, typed);
    U().Click(m.ComBut_Create);
  }
  std::string dir_;
};

TEST_F(StrategyManager, CreatesRefusesExportsImportsDeletes) {
  const std::string dir = dir_;
  InManager([&](layrt::RTSTRGSL& m) {
    Create(m, " night run ");
    EXPECT_EQ(Listed(m), std::vector<std::string>{"NIGHT"});
    EXPECT_EQ(Stored("NIGHT"), (std::vector<int32_t>{1, 0}));
    EXPECT_FALSE(m.ComBut_Create.Visible());
    Create(m, "   ");
    Create(m, "night");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"No specified Strategy Name", "Strategy already exists"}));
    EXPECT_EQ(Listed(m), std::vector<std::string>{"NIGHT"});

    U().Choose(m.List_Batch, "NIGHT");
    EXPECT_EQ(m.Lab_Selected.Caption(), "NIGHT");
    EXPECT_TRUE(m.ComBut_Export.Visible());
    U().CancelFile();
    U().Click(m.ComBut_Export);
    EXPECT_FALSE(fs::exists(dir + "/NIGHT.RSF"));
    U().AnswerFile(dir + "/NIGHT.RSF");
    U().Click(m.ComBut_Export);
    EXPECT_EQ(FileText(dir + "/NIGHT.RSF"), " 1\r\n 0\r\n");

    std::ofstream(dir + "/late run.rsf", std::ios::binary) << " 2\r\n 3\r\n 0\r\n";
    U().AnswerFile(dir + "/late run.rsf");
    U().Click(m.ComBut_Import);
    EXPECT_EQ(Listed(m), (std::vector<std::string>{"LATE RUN", "NIGHT"}));
    EXPECT_EQ(Stored("LATE RUN"), (std::vector<int32_t>{2, 3, 0}));
    EXPECT_FALSE(m.ComBut_Delete.Visible());
    EXPECT_EQ(m.Lab_Selected.Caption(), "");

    U().Choose(m.List_Batch, "NIGHT");
    U().Click(m.ComBut_Delete);
    EXPECT_EQ(Listed(m), std::vector<std::string>{"LATE RUN"});
    EXPECT_EQ(Stored("NIGHT"), std::vector<int32_t>{-999});
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
  });
  EXPECT_FALSE(layrt::Run().StrategyToRun);  // Exit runs nothing
  // Listed again from the design on the next opening.
  InManager([](layrt::RTSTRGSL& m) { EXPECT_EQ(Listed(m), std::vector<std::string>{"LATE RUN"}); });
}

}  // namespace
}  // namespace layrt_test
