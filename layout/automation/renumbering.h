// Renumbering of components: the settings and result of the dialog LAYRENUM
// ("Renumber Components"), the collection of the components whose names are
// the prefix and a number, and their geometric order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

struct RenumberEntry {
  int32_t componentId = 0;
  int32_t x = 0;  // the reference point, one coordinate quantised to the channel
  int32_t y = 0;
};

// What the dialog leaves for the renumber command.
struct RenumberResult {
  int32_t accepted = 0;  // -1 Accept with components found, 0 otherwise
  std::string prefix = "IC";
  int32_t startNumber = 1;
  // Entries 1..n: the component side in numbering order, then the solder
  // side; entry 0 unused.
  std::vector<RenumberEntry> componentWorkList{RenumberEntry{}};
};
RenumberResult& Renumbering();

struct RenumberSettings {
  int32_t corner = 1;     // 1 upper left, 2 lower left, 3 upper right, 4 lower right
  int32_t direction = 1;  // 1 columns, 2 rows
  int32_t reference = 0;  // 0 the component's position, 1 the centre of its pins
  int32_t channel = 9;    // channel width 2,540 x 2^channel
};

// Appends the components of one side (0 component side, 2 solder side)
// whose names are the prefix followed by a digit, in the kernel's map order.
void CollectRenumberComponents(const RenumberSettings& s, int32_t side, const std::string& prefix,
                               std::vector<RenumberEntry>& list);
// Sorts entries first..last by channel, then within each channel, as the
// direction and corner say; stable.
void SortRenumberRuns(std::vector<RenumberEntry>& list, size_t first, size_t last, int32_t direction,
                      int32_t corner);

class LAYRENUM : public rt::Form {
 public:
  LAYRENUM();

  rt::Frame Frame3D3{this, "Frame3D3"};
  rt::TextBox F_Prefix{&Frame3D3, "F_Prefix"};
  rt::Frame Frame3D4{this, "Frame3D4"};
  rt::TextBox F_Start{&Frame3D4, "F_Start"};
  rt::Frame Frame3D2{this, "Frame3D2"};
  rt::ControlArray<rt::OptionButton> F_Dir{&Frame3D2, "F_Dir", 1, 2};
  rt::Frame Frame3D1{this, "Frame3D1"};
  rt::ControlArray<rt::OptionButton> F_Corner{&Frame3D1, "F_Corner", 1, 4};
  rt::Frame Frame3D5{this, "Frame3D5"};
  rt::ControlArray<rt::OptionButton> F_Coord{&Frame3D5, "F_Coord", 0, 1};
  rt::Frame Frame3D6{this, "Frame3D6"};
  rt::ComboBox F_Channel{&Frame3D6, "F_Channel"};
  rt::CommandButton F_Continue{this, "F_Continue"};
  rt::CommandButton F_Cancel{this, "F_Cancel"};

  RenumberSettings settings;

 private:
  void Form_Load();
  void ApplyRenumberPrefix();
  void ApplyRenumberStart();
  void F_Continue_Click();
  void F_Cancel_Click();
};

// Shows LAYRENUM modally.
void ShowRenumberDialog();

}  // namespace layed
