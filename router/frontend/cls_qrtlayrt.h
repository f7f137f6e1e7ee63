// The autorouter front end's creatable class.
#pragma once

#include <string>

#include "frame/host_class.h"

namespace layrt {

class clsQrtlayrt : public frame::HostClass {
 public:
  clsQrtlayrt();
  ~clsQrtlayrt() override;

 protected:
  rt::Form& MainWindowForm() override;
  void ExecuteCommand(std::string& sCommand) override;
};

}  // namespace layrt
