// "Create components (Symbol)": a package from a package library or the
// design, previewed; Accept describes a new component without part and
// gates (or the new package of an exchanged one) in CurrentComponentInfo.
#pragma once

#include <cstdint>
#include <string>

#include "layout/dialogs/component_library_form.h"

namespace layed {

class LAYICMPS : public ComponentLibraryForm {
 public:
  LAYICMPS();

  // Loads the package named in F_Cref.
  void EditSymbol() { ChooseByName(); }

 protected:
  void InitialiseOpening() override;
  void ChooseFromList(int16_t list) override;
  void ChooseByName() override;
  void Accept() override;
  void Cancel() override;

 private:
  void Choose(From from, std::string name);
  void Abandon();
  // The name box has the focus where it is shown (create mode).
  void FocusName();
};

// The grid's name of a package library entry: its name before the first
// "." followed by ".PACKAGE".
std::string PackageLibraryFile(const std::string& entry);

}  // namespace layed
