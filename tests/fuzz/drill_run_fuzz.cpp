// The NC-drill run of the post-processor on a mutated design: NC-Drill >
// Execute completes with Excellon files (one per hole category) gerbv reads
// whole and their report, or ends with a message and no file.
#include <string>

#include "post/drill/postdrle.h"
#include "tests/fuzz/post_run_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunOnDesign(data, size, [](layps::POSTMAIN& w, const std::string& out) {
    std::string action;
    rt::TheUser().OnShown("POSTDRLE", [&action](rt::Form& f) {
      auto& d = static_cast<layps::POSTDRLE&>(f);
      rt::TheUser().AnswerFileDefault();
      rt::TheUser().Click(d.F_Continue);
      action = d.F_Action.Caption();
      if (d.Visible()) rt::TheUser().Click(d.F_Return);
    });
    fuzz::ClickMenu(w.M_ExeDrl);
    const std::vector<std::string> files = fuzz::OutputFiles(out);
    if (action != "NC-Drill Output Completed") {
      if (!files.empty()) fuzz::Finding("a run that did not complete left " + files.front());
      return;
    }
    // The NC file, one more for each further hole category, and the report.
    size_t reports = 0;
    for (const std::string& name : files)
      if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".DJR") == 0) ++reports;
    if (reports != 1 || files.size() < 2)
      fuzz::Finding("a completed run wrote " + std::to_string(files.size()) + " files, " +
                    std::to_string(reports) + " reports");
    for (const std::string& name : files)
      if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".NCD") == 0)
        fuzz::ExpectGerbvReads(out + "/" + name, "drill");
  });
  return 0;
}
