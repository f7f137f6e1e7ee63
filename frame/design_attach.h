// Attaching to the design the host has open in the kernel.
#pragma once

#include <cstdint>
#include <string>

namespace frame {

struct DesignAttachment {
  int32_t databaseHandle = 0;
  std::string databaseName;
  int32_t currentHierarchy = 0;
  std::string hierarchyName;
};
DesignAttachment& Design();

// The open design; with none, error 100 is shown and the main window closes.
void GetCurrentDatabase(int32_t& database);

}  // namespace frame
