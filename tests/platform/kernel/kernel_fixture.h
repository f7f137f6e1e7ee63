// Common ground of the kernel's tests: a fresh kernel per test, a scratch
// folder, fixtures and the saved form of the open design.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/testing/testing.h"
#include "qrt_paths.h"

class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KRN_ResetForTests();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() / ("qrt_kernel_" + std::string(info->test_suite_name()) +
                                                     "_" + info->name() + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    KRN_ResetForTests();
    std::filesystem::remove_all(dir_);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  static std::string FixturePath(const std::string& name) {
    return std::string(QRT_SOURCE_DIR) + "/tests/fixtures/kernel/" + name;
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
  }

  // Opens a fixture design; fails the test when it does not load.
  void LoadFixture(const std::string& name = "every_kind.json") {
    ASSERT_EQ(DB_LoadDataBase(FixturePath(name).c_str()), 1) << DB_GetLastError();
  }

  // The open design as the kernel saves it.
  std::string Saved() {
    const std::string path = Path("saved_form.json");
    EXPECT_EQ(DB_SaveDataBase(path.c_str()), 1) << DB_GetLastError();
    return ReadFile(path);
  }

  rt::testing::Fixture runtime_;
  std::filesystem::path dir_;
};
