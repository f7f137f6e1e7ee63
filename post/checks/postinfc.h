// The post-processor's information lists (POSTINFC): the editor's lists
// without buses, with the post-processor's texts, places and messages.
#pragma once

#include <cstdint>

namespace layed {
struct InfoListProfile;
}

namespace layps {

const layed::InfoListProfile& PostInfoListProfile();
// Shows POSTINFC modally for map kind 1..5 (components, parts, packages,
// symbols, nets).
void ShowPostInformationList(int32_t kind);

}  // namespace layps
