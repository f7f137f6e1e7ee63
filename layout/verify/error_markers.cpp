/*
 * Names the clearance error types and walks the error markers among the layout texts. The error
 * list and the statistics both use these two functions, so they agree on what counts as a marker.
 */
#include "layout/verify/error_markers.h"

#include "frame/messages.h"
#include "layout/verify/check_markers.h"
#include "platform/kernel.h"

namespace layed {

namespace {

struct TypeName {
  const char* number;
  const char* statistics;
  const char* list;
};
constexpr TypeName kTypeNames[] = {
    {"14171", "Pads to Close", "Pads too Close"},
    {"14165", "Pad on Pad", "Pad on Pad"},
    {"14170", "Pad/Trace/Items to Close", "Pad/Trace/Items too Close"},
    {"14166", "Pad on Trace/Item", "Pad on Trace/Item"},
    {"14206", "Trace/Items to Close", "Trace/Items too Close"},
    {"14207", "Trace/Items X-sing", "Trace/Items X-sing"},
    {"14157", "", "NonOrthogonal Trace Segment "},
};

}  // namespace

std::string ErrorTypeName(int32_t type, bool forList) {
  // Types count from 1 and the table from 0, so type 3 reads entry 2. Other numbers give an empty
  // name.
  if (type < 1 || type > kListedErrorTypes) return "";
  const TypeName& n = kTypeNames[type - 1];
  return frame::GetMessageText(forList ? n.list : n.statistics, n.number);
}

void ForEachErrorMarker(int32_t type, const std::function<void(const ItemRecord&)>& visit) {
  const int32_t texts = DB_LayoutTextArray();
  // The search resumes one past the last hit, and an index of 0 or less ends it. A text that
  // cannot be read is skipped without ending the walk.
  for (int32_t index = 0;;) {
    index = type == 0 ? OA_SearchMask(texts, index + 1, kMarkerMask)
                      : IA_SearchMaskLink(texts, index + 1, kMarkerMask, type);
    if (index <= 0) return;
    ItemRecord item;
    if (I_ReadItem(T_LayoutText(index), item) != 0 && item.kind == KRN_ITEM_TEXT) visit(item);
  }
}

}  // namespace layed
