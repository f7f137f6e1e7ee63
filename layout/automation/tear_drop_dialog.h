// The tear-drop options dialog (LAYTDRP) that the main window's menu opens;
// it applies its own result.
#pragma once

namespace layed {

void ShowTearDropDialog();

}  // namespace layed
