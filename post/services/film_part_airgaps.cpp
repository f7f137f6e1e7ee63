/*
 * Changes one film airgap by reading the whole stored table, setting one value and replacing the
 * stored object.
 */
#include "post/services/film_part_airgaps.h"

#include "post/services/file_objects.h"
#include "post/services/post_messages.h"

namespace layps {

bool SetFilmPartAirgap(int32_t layer, PartCopper what, int32_t gap) {
  // A layer without film airgaps counts as done, with nothing stored.
  if (layer < 1 || layer > 30) return true;
  layed::FilmPartAirgapTable t = layed::ReadFilmPartAirgaps();
  t[static_cast<size_t>(layer)][static_cast<size_t>(what)] = gap < 0 ? -1 : gap;
  if (ReplaceFileObject(kFilmPartAirgapObjectName, layed::StoredFilmPartAirgaps(t))) return true;
  ShowPostMessage(86, kFilmPartAirgapObjectName);
  return false;
}

}  // namespace layps
