// The pick-and-place list of the post-processor on a mutated design: the
// list is written whole, from its board line to its end line, or not at all.
#include <string>

#include "post/drill/postpick.h"
#include "tests/fuzz/post_run_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunOnDesign(data, size, [](layps::POSTMAIN& w, const std::string& out) {
    std::string action;
    rt::TheUser().OnShown("POSTPICK", [&action](rt::Form& f) {
      auto& d = static_cast<layps::POSTPICK&>(f);
      rt::TheUser().AnswerFileDefault();
      rt::TheUser().Click(d.F_Continue);
      action = d.F_Action.Caption();
      if (d.Visible()) rt::TheUser().Click(d.F_Cancel);
    });
    fuzz::ClickMenu(w.M_PickGeneric);
    const std::vector<std::string> files = fuzz::OutputFiles(out);
    if (action != "P&&P Generation Completed") {
      if (!files.empty()) fuzz::Finding("a list that was not completed left " + files.front());
      return;
    }
    if (files.size() != 1) fuzz::Finding("a completed list wrote " + std::to_string(files.size()) + " files");
    const std::string list = fuzz::ReadWhole(out + "/" + files.front());
    const std::string end = "@ENDFILE\r\n";
    if (list.rfind("@BOARD,", 0) != 0 || list.size() < end.size() ||
        list.compare(list.size() - end.size(), end.size(), end) != 0)
      fuzz::Finding("a completed list is not whole");
  });
  return 0;
}
