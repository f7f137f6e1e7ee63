// The post-processor's tear-drop settings dialog (POSTTDRP), from the
// Preferences menu: its own options, which its artwork tear drops read.
#pragma once

namespace layps {

void ShowTearDropSettingsDialog();

}  // namespace layps
