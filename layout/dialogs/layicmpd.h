// "Create components (Part)": a part from a part library or the design,
// its package and a gate's symbol previewed, its gates and pins on "Part
// Info"; Accept describes the new component (or the new part of an
// exchanged one) in CurrentComponentInfo and the gate list.
#pragma once

#include <cstdint>
#include <string>

#include "layout/dialogs/component_library_form.h"
#include "platform/kernel_records.h"

namespace layed {

class LAYICMPD : public ComponentLibraryForm {
 public:
  LAYICMPD();

  rt::Label F_CprefixLabel{this, "F_CprefixLabel"};
  rt::Label F_Cprefix{this, "F_Cprefix"};
  rt::CommandButton F_DevInfo{this, "F_DevInfo"};

  // Loads the part named in F_Cref.
  void EditDevice() { ChooseByName(); }
  const std::string& PartName() const { return partName_; }
  int32_t PartId() const { return partId_; }

 protected:
  void InitialiseOpening() override;
  void ChooseFromList(int16_t list) override;
  void ChooseByName() override;
  void Accept() override;
  void Cancel() override;

 private:
  void Choose(From from, std::string name);
  // Drops the current part and previews, deleting unused temporary copies.
  void Abandon();
  bool TakePackage(const std::string& name, int32_t id, const std::string& source);
  void ShowPartInfo();

  std::string partName_, partSource_;
  int32_t partId_ = 0;
  DeviceRecord part_;
};

}  // namespace layed
