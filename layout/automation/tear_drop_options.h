// The layout editor's one current tear-drop options record, which the
// tear-drop dialog edits and the tear-drop creation reads; set to the
// defaults at every (re)initialisation of the editor.
#pragma once

#include "frame/startup_defaults.h"

namespace layed {

using TearDropOptionRecord = frame::TearDropOptionRecord;
TearDropOptionRecord& TearDropOptions();

}  // namespace layed
