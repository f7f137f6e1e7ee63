// The other applications of the suite, known through the kernel's string
// settings: the registry list, running flags and state strings, the busy
// check, and starting or commanding another application through the host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace frame {

struct AppRegistry {
  std::vector<std::string> names;  // the entries of "AllAps", as read (not trimmed)
  int32_t windowMessage = 0;       // the suite's registered window message, where used
  int32_t editDialogOpen = 0;      // field 3 of the state string
  int32_t modalDepth = 0;          // field 5: modal dialogs open
};
AppRegistry& Registry();

struct AppState {
  std::string caption;
  int32_t windowState = 0;
  int32_t editDialogOpen = 0;  // fields 3, 4 and 5
  int32_t busyValue = 0;
  int32_t modalDepth = 0;
  bool Busy() const { return editDialogOpen != 0 || busyValue != 0 || modalDepth != 0; }
};

// A state string split into its five fields; missing fields read as 0.
AppState ParseAppState(const std::string& text);
// The five fields joined with commas, numbers with a blank before them when
// not negative.
std::string FormatAppState(const std::string& caption, int32_t windowState, int32_t a, int32_t b, int32_t c);

void LoadAppRegistry();
void PublishAppState(int32_t up, int32_t busy);
bool IsAppRunning(const std::string& name);
void ReadAppState(const std::string& name, std::string& caption, int32_t& windowState, int32_t& a, int32_t& b,
                  int32_t& c);
void CheckAppsBusy(int32_t& flag, std::string& caption);
// Whether another application of the suite is busy; the user has then been
// told which one ("Finish current operation for: ").
bool AnotherAppBusy();
void StartOrActivateApp(const std::string& name, int16_t mode);
void SendToApp(const std::string& target, const std::string& command);
void SendToAll(const std::string& text);
int32_t IsViewLocked();

}  // namespace frame
