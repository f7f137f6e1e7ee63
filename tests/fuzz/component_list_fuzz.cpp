// The component list text read from whatever bytes are typed: both parsers
// on a design with one component, U1 at (1,000,000, 2,000,000), and the
// package P8. A text is taken only when it holds an "@END" line; every
// entry taken lies in the work area and names a component the way the
// mode asks (a free name when creating, U1 when moving).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frame/startup_defaults.h"
#include "layout/data/component_list_exchange.h"
#include "layout/dialogs/laybtext.h"
#include "platform/kernel.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/user/user.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/stored_records_design.h"

RT_PROJECT("Qrtlayed", "Qarto32 - Layout Design")

namespace {

constexpr int32_t kWorkArea = 220000000;

void OpenDesign() {
  fuzz::OpenDesignWithThreeNets();
  const int32_t package = S_CreateSymbol(0, "P8");
  if (package == 0 || O_Mask(S_Symbol(package), 2, 3) == 0) fuzz::Finding("no package");
  if (L_CreateComponent(0, "U1", 1, 0, package, 1, 1000000, 2000000, 0) == 0) fuzz::Finding("no component");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rt::TheUser().AnswerBox(1, "Qarto32", true);
  // The unit factors the editor sets at its start: without them no position
  // converts and every line would be refused.
  frame::InitDefaultSettings();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OpenDesign();
  const std::string text(reinterpret_cast<const char*>(data), size);
  layed::ComponentListExchange& list = layed::ComponentList();
  for (const bool create : {true, false}) {
    list.creationList = create;
    list.coordinateMode = layed::kListBoardDatum;
    layed::LAYBTEXT form;
    form.Load();
    form.Show();  // the text is parsed in the shown dialog (the error line takes the focus)
    form.F_TxtBuffer.SetText(text);
    if (create) {
      form.ParseComponentList();
    } else {
      form.ParseComponentRelocation();
    }
    if (list.accepted && text.find("@END") == std::string::npos)
      fuzz::Finding("a text without @END was taken");
    for (const layed::ComponentListEntry& e : list.entries) {
      if (!list.accepted) fuzz::Finding("entries of a refused text were kept");
      if (std::abs(static_cast<int64_t>(e.x)) > kWorkArea || std::abs(static_cast<int64_t>(e.y)) > kWorkArea)
        fuzz::Finding("an entry beyond the work area");
      if (create == (e.name == "U1")) fuzz::Finding("an entry names the wrong component");
    }
    form.Unload();
  }
  return 0;
}
