// The layout editor's window for the edit modes' benchmarks: loaded through
// its class, as the host loads it, on the open design with the example's
// menu profile, and board points turned into the view's pixels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "layout/window/cls_qrtlayed.h"
#include "layout/window/laymain.h"
#include "platform/host.h"
#include "platform/kernel.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/user/user.h"
#include "qrt_paths.h"

namespace layedbench {

struct Sink : host::NotifySink {
  void NotifyServer(std::string&, std::string&) override {}
};

// The editor's class with its window up and the whole board in the view;
// nullptr when the window does not load. `folder` names the temporary
// folder of its settings file.
inline layed::clsQrtlayed* StartEditor(const std::string& folder, Sink& sink) {
  const auto dir = std::filesystem::temp_directory_path() / folder;
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "qarto32.ini") << "[ShortCutsLay]\r\n1=1,0\r\n";
  E_SetString("IniFile", (dir / "qarto32.ini").string().c_str());
  E_SetString("AllAps", "QRTLAYED,QRTLAYPS,QRTLAYRT");
  auto* cls = new layed::clsQrtlayed();
  cls->Advise(&sink);
  cls->SetSeverPath(QRT_SOURCE_DIR "/examples/program");
  int16_t mode = 0;
  if (!cls->Load(mode)) {
    cls->Release();
    return nullptr;
  }
  rt::TheUser().Choose(rt::Default<layed::LAYMAIN>().ZoomMode, "Board");
  return cls;
}

// The view's pixel of a board point, with the view's mapping as it stands.
inline rt::gdi::Point Pixel(layed::LAYMAIN& main, int32_t x, int32_t y) {
  rt::gdi::Point p{x, y};
  main.OpenViewContext();
  rt::gdi::LPtoDP(main.ViewPicture.hDC(), &p, 1);
  main.CloseViewContext();
  return p;
}

}  // namespace layedbench
