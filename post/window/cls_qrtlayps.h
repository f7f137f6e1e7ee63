// The post-processor's creatable class: the one-window variant of the host
// class.
#pragma once

#include <string>

#include "frame/host_class.h"

namespace layps {

class clsQrtlayps : public frame::HostClass {
 public:
  clsQrtlayps();
  ~clsQrtlayps() override;

 protected:
  rt::Form& MainWindowForm() override;
  void ExecuteCommand(std::string& sCommand) override;
};

}  // namespace layps
