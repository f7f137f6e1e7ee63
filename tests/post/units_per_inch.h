// Database units in an inch, as a double so that film and picture
// coordinates in inches divide without truncation.
#pragma once

inline constexpr double kUnitsPerInch = 2540000.0;
