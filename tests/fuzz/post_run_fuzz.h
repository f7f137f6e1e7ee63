// Common ground of the targets of the post-processor's output runs: the
// input is a design; one the kernel loads is opened in the post-processor as
// the host opens it, in a fresh runtime with an output folder of its own,
// and one run is made through its dialog as a user makes it. Whatever the
// design, the run ends: completed, with every file of it in the folder and
// read back whole, or refused with a message and not one file written.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "post/gerber/run_state.h"
#include "post/window/cls_qrtlayps.h"
#include "post/window/postmain.h"
#include "qrt_paths.h"
#include "tests/fuzz/fuzz_support.h"

namespace fuzz {

// The files in the output folder.
inline std::vector<std::string> OutputFiles(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  return names;
}

inline bool HaveGerbv() {
  static const bool have = std::system("command -v gerbv >/dev/null 2>&1") == 0;
  return have;
}

// gerbv reads the file without a warning or an error.
inline void ExpectGerbvReads(const std::string& path, const char* exportKind) {
  if (!HaveGerbv()) return;
  const std::string log = path + ".gerbv";
  const std::string command =
      std::string("gerbv -x ") + exportKind + " -o /dev/null '" + path + "' >'" + log + "' 2>&1";
  const int rc = std::system(command.c_str());
  const std::string said = ReadWhole(log);
  std::filesystem::remove(log);
  if (rc != 0 || said.find("arning") != std::string::npos || said.find("rror") != std::string::npos)
    Finding("gerbv does not read " + path + ": " + said.substr(0, 400));
}

// Loads the input as the open design and, when the kernel takes it, the
// post-processor on it; then `run` makes its run in the main window with the
// output folder. A question the script cannot answer ends the input: the
// runs ask none of a design.
inline void RunOnDesign(const uint8_t* data, size_t size,
                        const std::function<void(layps::POSTMAIN&, const std::string&)>& run) {
  rt::testing::detail::BeginFixture();
  KRN_ResetForTests();
  const std::string root = rt::testing::Fixture::TempRoot();
  const std::string input = root + "/input.json";
  WriteWhole(input, {reinterpret_cast<const char*>(data), size});
  if (DB_LoadDataBase(input.c_str()) == 1) {
    const std::string out = root + "/out", program = root + "/program";
    std::filesystem::create_directories(out);
    std::filesystem::create_directories(program);
    WriteWhole(program + "/PSTFSI.MEN", "ENDMENU\r\n");
    std::string ini = ReadWhole(QRT_SOURCE_DIR "/examples/settings/QARTO32.INI");
    ini = std::regex_replace(ini, std::regex("JobDir=[^\r]*"), "JobDir=" + out);
    WriteWhole(root + "/QARTO32.INI", ini);
    E_SetString("IniFile", (root + "/QARTO32.INI").c_str());
    // The Gerber output folder outlives a design in the post-processor: each
    // input starts from the settings' own.
    layps::GerberNames() = layps::GerberOutputNames{};
    auto* cls = new layps::clsQrtlayps();
    cls->SetSeverPath(program);
    int16_t mode = 2;
    try {
      if (cls->Load(mode)) run(rt::Default<layps::POSTMAIN>(), out);
    } catch (const rt::ScriptFault&) {}
    cls->Release();
    for (const std::string& name : OutputFiles(out))
      if (name.rfind(".~", 0) == 0) Finding("a run left its temporary file " + name);
  }
  KRN_ResetForTests();
  rt::testing::detail::EndFixture();
}

// Chooses the menu command; its dialog is answered by the handlers set.
inline void ClickMenu(rt::Menu& menu) { rt::TheUser().ClickMenu(menu); }

}  // namespace fuzz
