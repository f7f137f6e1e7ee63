// The component list text: creates many components from lines "name,d|s,
// part or package[,x,y,rotation[,mode]]", or moves the components of a block
// from lines "name,x,y,rotation[,mode]". The dialog parses and checks the
// text, makes the named parts and packages permanent objects of the design,
// and hands the parsed entries back through ComponentList(); a faulty line
// is reported and selected.
#pragma once

#include <cstdint>
#include <string>

#include "frame/text_routines.h"
#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_menu.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

class LAYBTEXT : public rt::Form {
 public:
  LAYBTEXT();

  rt::TextBox F_TxtBuffer{this, "F_TxtBuffer"};
  rt::Frame F_FClose{this, "F_FClose"};
  rt::CommandButton F_Accept{&F_FClose, "F_Accept"};
  rt::CommandButton F_Return{&F_FClose, "F_Return"};
  rt::Menu M_Ref{this, "M_Ref"};
  rt::MenuArray M_Cref{&M_Ref, "M_Cref", 0, 3};

  void ParseComponentList();
  void ParseComponentRelocation();

 private:
  struct Line {
    size_t start = 0;   // in the text as shown
    size_t length = 0;  // without its CR LF
  };
  void FormLoad();
  void LayOut();
  void SelectMode(int16_t index);
  // Runs `parseLine` over the lines up to "@END"; 0 when the whole text
  // parsed, else the fault reported.
  template <class ParseLine>
  void ParseLines(int32_t openLineFault, ParseLine parseLine);
  int32_t ParseCreateLine();
  int32_t ParseRelocateLine();
  int32_t ConvertListPosition(int32_t mode, int32_t currentX, int32_t currentY);
  int32_t EnsureListPart(const std::string& name);
  int32_t EnsureListPackage(const std::string& name);
  void ReportComponentListError(int32_t fault, size_t start, size_t length);

  int32_t FieldCount() const { return fields_.Count(); }

  // The fields of the line being parsed, its name, position, rotation and reference.
  frame::SplitResult fields_;
  std::string name_;
  double x_ = 0, y_ = 0, rotation_ = 0;
  int32_t refKind_ = 0, refId_ = 0;
  // The part, package and gate symbol met last, for the messages.
  std::string partName_, packageName_, symbolName_;
};

// Fills ComponentList().show with the modal show of the dialog.
void InstallComponentListDialog();

}  // namespace layed
