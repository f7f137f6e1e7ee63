// The router window started on the bundled example with a folder for
// strategy files, and the stored strategies and files as bytes.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/kernel.h"
#include "router/strategies/rtstrgsl.h"
#include "router/strategies/strategy_record.h"
#include "tests/router/frontend/router_window_fixture.h"

namespace layrt_test {

// The bytes of the open design's stored strategy, "<none>" when it has none.
inline std::string StoredStrategy(const std::string& name) {
  const int32_t f = layrt::FindStrategyObject(name);
  if (f <= 0) return "<none>";
  std::string b(static_cast<size_t>(F_GetLength(f)), '\0');
  F_Seek(f, 0, 0);
  F_Read(f, b.data(), static_cast<int32_t>(b.size()));
  return b;
}

class StrategyFiles : public RouterWindow {
 protected:
  void SetUp() override {
    RouterWindow::SetUp();
    ASSERT_TRUE(Start("VELMORA"));
    dir_ = rt::testing::Fixture::TempRoot() + "/rsf";
    fs::create_directories(dir_);
  }
  static void Store(const std::string& name, const std::string& bytes) {
    const int32_t f = F_CreateFile(0, ("LROUTER_BATCH_" + name).c_str());
    ASSERT_NE(f, 0);
    ASSERT_EQ(F_Write(f, bytes.data(), static_cast<int32_t>(bytes.size())),
              static_cast<int32_t>(bytes.size()));
  }
  static std::string Stored(const std::string& name) { return StoredStrategy(name); }
  // Runs the stored strategy `name` from the manager the Strategy menu opens.
  static void RunStrategy(const std::string& name) {
    U().OnShown("RTSTRGSL", [name](rt::Form& f) {
      auto& m = static_cast<layrt::RTSTRGSL&>(f);
      U().Choose(m.List_Batch, name);
      U().Click(m.ComBut_Run);
    });
    U().ClickMenu(W().M_Strategy);
  }
  static std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string dir_;
};

}  // namespace layrt_test
