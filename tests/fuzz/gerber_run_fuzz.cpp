// The Gerber run of the post-processor on a mutated design: Gerber >
// Execute(Artworks) completes with files gerbv reads whole, or ends with a
// message and no file.
#include <string>

#include "post/gerber/postgbre.h"
#include "tests/fuzz/post_run_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunOnDesign(data, size, [](layps::POSTMAIN& w, const std::string& out) {
    std::string action;
    rt::TheUser().OnShown("POSTGBRE", [&action](rt::Form& f) {
      auto& d = static_cast<layps::POSTGBRE&>(f);
      rt::TheUser().Click(d.F_Continue);
      action = d.F_Action.Caption();
      rt::TheUser().Click(d.F_Return);
    });
    fuzz::ClickMenu(w.M_ExeGbr);
    const std::vector<std::string> files = fuzz::OutputFiles(out);
    if (action != "GERBER ASCII Output Completed") {
      if (!files.empty()) fuzz::Finding("a run that did not complete left " + files.front());
      return;
    }
    int gerberFiles = 0;
    for (const std::string& name : files) {
      if (name.size() < 4 || name.compare(name.size() - 4, 4, ".GBR") != 0) continue;
      ++gerberFiles;
      fuzz::ExpectGerbvReads(out + "/" + name, "rs274x");
    }
    if (gerberFiles == 0) fuzz::Finding("a completed run wrote no Gerber file");
  });
  return 0;
}
