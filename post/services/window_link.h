// What the services read from and ask of the post-processor's main window,
// which sets these when it loads: its display mode word and active side,
// the view's background, and starting a program of the suite with an
// argument. Unset, they read 0 and do nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace layps {

struct PostWindowLink {
  std::function<int32_t()> displayMode;  // bit 8 monochrome
  std::function<int32_t()> activeSide;   // 0 component side, 1 solder side
  // Makes the cached picture invalid and gives the view this background.
  std::function<void(int32_t rgb)> setViewBackground;
  // The window's AP_Shell with a third argument (the host starts `name`).
  std::function<void(const std::string& name, int16_t mode, const std::string& argument)> shell;
  // Enables or disables item `index` of the environment menu.
  std::function<void(int32_t index, bool enabled)> enableEnvironment;
  // Enables or disables the Gerber menu's Execute(Mech.Plot).
  std::function<void(bool enabled)> enableMechanicalPlot;
  // The artwork display's centreline option (0 off, 160 on), the current
  // line width, and the draw mode bits of a printout (64 while printing).
  std::function<int32_t()> artworkCentrelines;
  std::function<int32_t()> currentLineWidth;
  std::function<int32_t()> printDrawModeBits;
  // Writes the message line and paints it at once.
  std::function<void(const std::string& text)> messageLine;
  // Writes a word into the window's mailbox F_Bitm ("PANND": pan to PanTarget).
  std::function<void(const std::string& word)> bitmapMailbox;
};
PostWindowLink& WindowLink();

}  // namespace layps
