/*
 * Keeps one shared CommandFlags for the program, handed out by reference.
 */
#include "layout/window/command_state.h"

namespace layed {

namespace {
CommandFlags commandFlags;
}  // namespace

CommandFlags& Command() { return commandFlags; }

}  // namespace layed
