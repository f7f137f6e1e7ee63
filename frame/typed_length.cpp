/*
 * Divides the typed number by the display unit's factor, giving millimetres, then multiplies by
 * unitsPerMm, unrounded.
 */
#include "frame/typed_length.h"

#include "frame/startup_defaults.h"
#include "frame/text_routines.h"

namespace frame {

double ReadLength(std::string_view text) {
  const size_t unit = Startup().displayUnit == 0 ? 0 : 1;
  return ValLocale(text) / Defaults().unitFactor[unit] * Defaults().unitsPerMm;
}

}  // namespace frame
