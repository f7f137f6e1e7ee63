// What differs between the libraries that carry the frame, and the main
// window through which the frame reaches the host.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace rt {
class Form;
}  // namespace rt

namespace frame {

struct LibraryProfile {
  std::string registryName;       // "QRTLAYED": state string key, own entry of "AllAps"
  std::string fileName;           // the library's file name without extension (help file)
  std::string menuProfile;        // "LAYFSI.MEN"
  bool lineEndOnWrite = true;     // WriteFileLine adds CR LF (the post-processor's callers add their own)
  bool registersMessage = false;  // LoadAppRegistry registers the suite's window message
  // Shows the library's message for an unreadable menu profile; empty: the
  // numbered error 8 "Cant Read Menu Profile".
  std::function<void()> menuProfileFailed;
};

extern const LibraryProfile kLayoutEditor;
extern const LibraryProfile kPostProcessor;
extern const LibraryProfile kRouterFrontEnd;

// Chosen by the library when its class is created.
void UseLibrary(const LibraryProfile& profile);
const LibraryProfile& Library();

// The library's main window as the frame calls it by name.
class MainWindow {
 public:
  virtual rt::Form& Window() = 0;
  virtual void AP_SendCmd(std::string Aname, std::string sCommand) = 0;
  virtual void AP_SendCmdAll(std::string sCommand) = 0;
  virtual void AP_Shell(std::string sFileName, int16_t iMode) = 0;
  virtual void ShutDown() = 0;
  virtual void SetExitAnyWay(bool value) = 0;

 protected:
  ~MainWindow() = default;
};

void SetMainForm(MainWindow* window);
// The main window; error 91 when none is set.
MainWindow& MainForm();
bool HasMainForm();

}  // namespace frame
