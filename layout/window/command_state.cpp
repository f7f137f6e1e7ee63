#include "layout/window/command_state.h"

namespace layed {

namespace {
CommandFlags g_command;
}  // namespace

CommandFlags& Command() { return g_command; }

}  // namespace layed
