// What the error statistics and the error list read of the clearance error
// markers (check_markers.h): the names of the error types, and a walk over
// the markers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/kernel_records.h"

namespace layed {

// Types 1..6 come from the check; 7, the non-orthogonal traces, only listed.
inline constexpr int32_t kCheckErrorTypes = 6;
inline constexpr int32_t kListedErrorTypes = 7;

// The name of error type 1..7 as the statistics (`forList` false) or the
// error list shows it: one message number each, two built-in defaults.
std::string ErrorTypeName(int32_t type, bool forList);

// Calls `visit` with every marker of the free layout texts that reads as a
// text: all markers (type 0), or those of one type.
void ForEachErrorMarker(int32_t type, const std::function<void(const ItemRecord&)>& visit);

}  // namespace layed
