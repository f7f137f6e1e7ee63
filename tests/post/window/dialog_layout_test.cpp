// The post-processor's dialogs as a person sees them: every control shows
// whole inside its frame or window, and no two controls a person clicks or
// types into lie on top of each other (the upper one would hide the other
// and take its clicks).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "layout/dialogs/postdvia.h"
#include "platform/runtime/forms/forms.h"
#include "platform/runtime/testing/testing.h"
#include "post/checks/postghrf.h"
#include "post/checks/postlagp.h"
#include "post/checks/reference_nets.h"
#include "post/drill/postcamp.h"
#include "post/drill/postdrle.h"
#include "post/drill/postdrlp.h"
#include "post/drill/postpick.h"
#include "post/editor/pictures/bitmap_manager.h"
#include "post/editor/postbdim.h"
#include "post/gerber/postapt.h"
#include "post/gerber/postgbra.h"
#include "post/gerber/postgbre.h"
#include "post/gerber/postgbri.h"
#include "post/gerber/postgbrm.h"
#include "post/gerber/postgbrp.h"
#include "post/print/postdclr.h"
#include "post/print/postptsh.h"
#include "post/print/viewer/postgbrf.h"
#include "post/window/postmain.h"

namespace {

using Rect = rt::Window::RectPx;

// The edges are compared inclusively, so a control flush with its container's border still counts
// as whole: (0,0)-(100,20) fits in (0,0)-(100,50), while a right edge of 101 does not. Both
// rectangles must be in the same coordinates, as nothing is converted here.
bool Inside(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

std::string Text(const Rect& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

// Decides by the exact kind name. A kind missing from the list is still tested for being cut off,
// but may overlap its neighbours without a fault.
bool TakesInput(const rt::Control& c) {
  static const std::vector<std::string> kinds = {"CommandButton", "CheckBox", "OptionButton",
                                                 "TextBox",       "ComboBox", "ListBox"};
  return std::find(kinds.begin(), kinds.end(), c.Kind()) != kinds.end();
}

// The faults of one form's design: controls cut off by their container and
// controls a person uses lying on one another.
std::vector<std::string> LayoutFaults(rt::Form& form) {
  std::vector<std::string> faults;
  // The form comes first, then every control that is not a menu, so a nested control is measured
  // against its direct parent and not against the form. A control without children adds nothing,
  // since its inner loops have nothing to run over.
  std::vector<const rt::Window*> containers = {&form};
  for (rt::Control* c : form.AllControls())
    if (!c->IsMenu()) containers.push_back(c);
  for (const rt::Window* container : containers) {
    std::vector<const rt::Control*> shown;
    // Only direct children that pass all three tests are gathered, so a control with RawVisible
    // false can neither be cut off nor cover another. Overlaps are therefore looked for among
    // siblings only.
    for (const rt::Control* c : container->Children())
      if (!c->IsMenu() && c->RawVisible() && c->Windowed()) shown.push_back(c);
    for (size_t i = 0; i < shown.size(); ++i) {
      const Rect r = shown[i]->OuterRectPx();
      // A cut-off control goes on to the overlap test, so one control can yield both sorts of
      // fault.
      if (!Inside(r, container->ClientRectPx()))
        faults.push_back(shown[i]->Path() + " " + Text(r) + " is cut off by " + container->Path() + " " +
                         Text(container->ClientRectPx()));
      if (!TakesInput(*shown[i])) continue;
      // Starting after i reports each pair once and never sets a control against itself: three
      // controls give the pairs 0-1, 0-2 and 1-2.
      for (size_t j = i + 1; j < shown.size(); ++j)
        if (TakesInput(*shown[j]) && r.Overlaps(shown[j]->OuterRectPx()))
          faults.push_back(shown[i]->Path() + " " + Text(r) + " lies on " + shown[j]->Path() + " " +
                           Text(shown[j]->OuterRectPx()));
    }
  }
  return faults;
}

TEST(DialogLayout, EveryControlShowsWholeAndApartFromTheOthers) {
  // Declared before the first form is fetched, and it lives until the test ends.
  rt::testing::Fixture fixture;
  // Not the unconnected-nodes list: it lays its controls out as it is shown.
  const std::vector<std::function<rt::Form&()>> forms = {
      []() -> rt::Form& { return rt::Default<layps::POSTGHRF>(); },
      []() -> rt::Form& { return rt::Default<layps::POSTLAGP>(); },
      []() -> rt::Form& { return rt::Default<layps::POSTRNET>(); },
      []() -> rt::Form& { return rt::Default<layps::POSTSNET>(); },
      []() -> rt::Form& { return rt::Default<layps::POSTCAMP>(); },
      []() -> rt::Form& { return rt::Default<layps::POSTDRLE>(); },
      []() -> rt::Form& { return rt::Default<layps::POSTDRLP>(); },
      []() -> rt::Form& { return rt::Default<layps::POSTPICK>(); },
      []() -> rt::Form& { return rt::Default<layps::QRTBMP>(); },
      []() -> rt::Form& { return rt::Default<layps::POSTBDIM>(); },
      []() -> rt::Form& { return rt::Default<layps::POSTAPT>(); },
      []() -> rt::Form& { return rt::Default<layps::POSTGBRA>(); },
      []() -> rt::Form& { return rt::Default<layps::POSTGBRE>(); },
      []() -> rt::Form& { return rt::Default<layps::POSTGBRI>(); },
      []() -> rt::Form& { return rt::Default<layps::POSTGBRM>(); },
      []() -> rt::Form& { return rt::Default<layps::POSTGBRP>(); },
      []() -> rt::Form& { return rt::Default<layps::POSTDCLR>(); },
      []() -> rt::Form& { return rt::Default<layps::POSTPTSH>(); },
      []() -> rt::Form& { return rt::Default<layps::POSTGBRF>(); },
      []() -> rt::Form& { return rt::Default<layed::POSTDVIA>(); },
      []() -> rt::Form& { return rt::Default<layps::POSTMAIN>(); },
  };
  // The list holds functions rather than forms, so each form is fetched only when its turn comes.
  for (const auto& form : forms) {
    rt::Form& f = form();
    // ADD_FAILURE does not end the test, so one run lists the faults of all the forms.
    for (const std::string& fault : LayoutFaults(f)) ADD_FAILURE() << fault;
  }
}

}  // namespace
