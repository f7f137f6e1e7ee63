// The text block dialog: the lines of a new text block, or of a picked text
// line, typed and accepted into the main window's text buffer.
#pragma once

namespace layed {

// Shows the dialog modally. Not built yet: it accepts nothing and leaves
// the text buffer and its accepted flag as they stand.
void ShowTextBlockDialog();
// The Texts mode reaches the dialog through this.
void LinkTextDialog();

}  // namespace layed
