// The post-processor's item property window POSTITMED and text block dialog
// POSTITXT: the layout editor's forms over the post-processor's units,
// formats, text sizes and text settings, opened by its item tools.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace layps {

// What the opener (the item editor) hands the property window: its
// current-item target and the main window's controls the window uses.
struct PostItemEditBinding {
  int32_t* ownerSymbol = nullptr;
  int32_t* itemIndex = nullptr;
  bool* refreshOnActivate = nullptr;
  std::function<int32_t()> environment;                        // 1, 2: no layer list; 5 copper
  std::function<void(const std::string& word)> bitmapMailbox;  // POSTMAIN's F_Bitm
  std::function<void(bool enabled)> enableUnitMenu;            // POSTMAIN's M_UnitMenu
  std::function<void()> pressLastOption;                       // POSTMAIN's F_OST(10) := true
};

// Loads POSTITMED (it shows itself) over the item the binding names; a
// loaded window reads the item anew when the refresh flag is set.
void LoadItemPropertyWindow(const PostItemEditBinding& binding);
void UnloadItemPropertyWindow();

// The post-processor's text-block buffer and text settings.
struct PostTextBlockSettings {
  std::string buffer;  // lines separated by CR LF
  bool accepted = false;
  int32_t linePitch = 0;  // 0: the default pitch
  bool editingExisting = false;
};
PostTextBlockSettings& PostTextBlock();

// Shows POSTITXT modally over PostTextBlock() (the caller raises the modal
// depth and publishes the state around it, as the text tools do); true when
// it was accepted with some text.
bool ShowTextBlockDialog();

}  // namespace layps
