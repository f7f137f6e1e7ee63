/*
 * The functions here ignore their arguments and at most clear the stop flag, so a caller testing
 * it after such a step carries on with nothing added.
 */
#include "post/gerber/later_writers.h"

namespace layps {

void WriteComponentGraphics(int32_t& stop, int32_t layer, int32_t opening) {
  (void)layer;
  (void)opening;
  stop = 0;
}

void WriteLayoutTexts(int32_t& stop, int32_t layer, int32_t opening) {
  (void)layer;
  (void)opening;
  stop = 0;
}

void WriteBoardOutline(int32_t& stop, int32_t layer, int32_t fullOutline) {
  (void)layer;
  (void)fullOutline;
  stop = 0;
}

void WritePlaneItems(int32_t& stop, int32_t layer, int32_t opening) {
  (void)layer;
  (void)opening;
  stop = 0;
}

void WriteGerberJobReport() {}

}  // namespace layps
