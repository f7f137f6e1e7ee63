// What the part library dialog (LAYICMPD) and the package library dialog
// (LAYICMPS) share: the library grid and its item list, the design's list,
// the new component's name, rotation, side and repeat grid, the previews,
// the library search hand-off, and the end of Accept and Cancel. Both stay
// loaded between openings and are shown modeless over the disabled main
// window, whose opener waits until Accept or Cancel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

// A previewed object: 0 none, -1 a temporary part or package, -2 a
// temporary schematic symbol, else an object of the design.
struct PreviewSlot {
  std::string name;
  int32_t id = 0;
  std::string source;  // a library path or "Local library"
  int32_t offsetX = 0, offsetY = 0;
  int32_t scale = 1;  // database units per pixel
};

class ComponentLibraryForm : public rt::Form {
 public:
  // The captions that differ (with their message numbers): the library
  // frame, the two list counts and the name box's label.
  struct Captions {
    const char* libraries[2];
    const char* libraryList[2];
    const char* designList[2];
    const char* name[2];
  };
  // `slots` previews (the package is the last); `kind` is the library kind
  // of the grid's files.
  ComponentLibraryForm(const char* name, int16_t slots, const char* kind, const Captions& captions);

  rt::Frame F_LibFrame{this, "F_LibFrame"};
  rt::MSGrid F_Libs{&F_LibFrame, "F_Libs"};
  rt::Label F_LibName{this, "F_LibName"};
  rt::ControlArray<rt::ComboBox> F_BrowseList{this, "F_BrowseList", 0, 1};
  rt::ControlArray<rt::Label> F_Count{this, "F_Count", 0, 1};
  rt::Label F_CrefLabel{this, "F_CrefLabel"};
  rt::TextBox F_Cref{this, "F_Cref"};
  rt::Frame F_Geom{this, "F_Geom"};
  rt::Label F_CnameLabel{&F_Geom, "F_CnameLabel"};
  rt::TextBox F_Cname{&F_Geom, "F_Cname"};
  rt::Label F_CrotLabel{&F_Geom, "F_CrotLabel"};
  rt::TextBox F_Crot{&F_Geom, "F_Crot"};
  rt::CheckBox F_Cmirror{&F_Geom, "F_Cmirror"};
  rt::CheckBox F_Crepeat{&F_Geom, "F_Crepeat"};
  rt::Frame F_Mcframe{&F_Geom, "F_Mcframe"};
  rt::ControlArray<rt::Label> F_CstepLabel{&F_Mcframe, "F_CstepLabel", 0, 1};
  rt::ControlArray<rt::TextBox> F_Cstep{&F_Mcframe, "F_Cstep", 0, 1};
  rt::ControlArray<rt::Label> F_CpitchLabel{&F_Mcframe, "F_CpitchLabel", 0, 1};
  rt::ControlArray<rt::TextBox> F_Cpitch{&F_Mcframe, "F_Cpitch", 0, 1};
  rt::ControlArray<rt::OptionButton> F_Mcunit{&F_Mcframe, "F_Mcunit", 0, 1};
  rt::ControlArray<rt::PictureBox> ViewPicture;
  rt::ControlArray<rt::Frame> F_SmbFrame;
  rt::ControlArray<rt::Label> F_Slibname;
  rt::CommandButton F_Accept{this, "F_Accept"};
  rt::CommandButton F_Cancel{this, "F_Cancel"};
  rt::CommandButton F_SearchEngine{this, "F_SearchEngine"};

  // Raised when an opening has initialised the dialog, and by Accept and
  // Cancel; NotifyClass is never raised (the class relays it to the host).
  rt::Event<std::string&, std::string&> NotifyClass{this, "NotifyClass"};
  rt::Event<> Initialise{this, "Initialise"};
  rt::Event<> Terminate{this, "Terminate"};

  // The slot previewing the package.
  int16_t PackageSlot() const { return static_cast<int16_t>(slots_ - 1); }
  const PreviewSlot& Slot(int16_t i) const { return preview_[static_cast<size_t>(i)]; }
  int32_t PitchUnit() const { return pitchUnit_; }

 protected:
  // Step 2 of an opening: the dialog's own part.
  virtual void InitialiseOpening() = 0;
  // A name chosen from list 0 (library) or 1 (design).
  virtual void ChooseFromList(int16_t list) = 0;
  // The name typed into F_Cref.
  virtual void ChooseByName() = 0;
  virtual void Accept() = 0;
  virtual void Cancel() = 0;

  enum class From { Library, Design, Name };

  // The caption, F_Geom by mode, the repeat values shown (create mode).
  void ShowModeAndValues();
  // Rebuilds the library grid from `entries` (element 0 unused).
  void BuildLibraryGrid(const std::vector<std::string>& entries);
  void PickLibrary(int32_t row);
  // List 0 the selected library's items, 1 the design's objects of the
  // map selected by `value` under `mask`; the first entry is chosen.
  void FillList(int16_t list, int32_t map, int32_t value, int32_t mask);
  void ShowValues();
  void ReadComponentName();
  void SetPreview(int16_t slot, const std::string& name, int32_t id, const std::string& source);
  void ClearPreview(int16_t slot);
  void PaintPreview(int16_t slot);
  void ShowPreviewCaptions();
  void ShowAllLayers();
  // Tells the library search application the mode ("SD" parts, "SL"
  // packages).
  void AnnounceSearch(const std::string& mode);
  // The common end: accepted or not, the layer table's visibility back in
  // the kernel, hidden, the class told, the opener released.
  void Close(bool accepted);
  // The id a temporary object gets in `map`; 0 when it cannot.
  static int32_t MakePermanent(int32_t map, int32_t temporary);

  std::vector<PreviewSlot> preview_;
  std::string libraryPath_;
  int32_t lastListedRow_ = 0;
  bool typedRef_ = false;
  bool typedName_ = false;
  bool choosing_ = false;  // a list's choice is being loaded

 private:
  void ReadRotation();
  void ReadStep(int16_t index);
  void ReadPitch(int16_t index);
  void SetPitchUnit(int16_t unit);

  int16_t slots_;
  const char* libraryKind_;
  int32_t pitchUnit_ = 0;
  bool edited_[7] = {};
};

}  // namespace layed
