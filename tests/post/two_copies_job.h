// The host-job lines that set a panel of two copies across, 5 mm apart, in
// the Gerber setup dialog; `checks` are job lines run in the dialog before
// it closes.
#pragma once

#include <string>

namespace layps::testing {

inline std::string TwoCopiesAcrossJob(const std::string& checks = "") {
  return "when-shown POSTGBRP {\n"
         "  click POSTGBRP.F_ODUnit(1)\n"
         "  set POSTGBRP.F_Step(0) \"2\"\n"
         "  keys \"{ENTER}\"\n"
         "  set POSTGBRP.F_Dist(0) \"5\"\n"
         "  keys \"{ENTER}\"\n" +
         checks +
         "  click POSTGBRP.F_Return\n"
         "}\n"
         "menu POSTMAIN.M_GbrSetup\n";
}

}  // namespace layps::testing
