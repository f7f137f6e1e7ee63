/*
 * Keeps the one PostWindowLink that callers of WindowLink share and may change.
 */
#include "post/services/window_link.h"

namespace layps {

namespace {
PostWindowLink g_link;
}  // namespace

PostWindowLink& WindowLink() { return g_link; }

}  // namespace layps
