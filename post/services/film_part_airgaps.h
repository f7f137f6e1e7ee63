// The airgaps of the parts' copper on one film, set per copper layer in the
// "Airgap for layer objects" dialog for drilled pads, surface pads and the
// packages' conductors, and kept in the design as the file object
// "PADGAPS@32". Pad stacks and packages are shared by the parts of both
// sides, and their item of layer n is copper on film n for a
// component-side part and on film 31 - n for a solder-side one, so one
// item gap cannot carry two films' settings: the film's values are put on
// those items while that film is plotted or drawn, and the design's gaps
// come back afterwards.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace layps {

inline constexpr const char* kFilmPartAirgapObjectName = "PADGAPS@32";

enum class PartCopper { kDrilledPads, kSurfacePads, kConductors };

// The airgap the film of `layer` gives that copper, as the open design
// holds it; -1 when it has none (also for a missing or damaged object).
int32_t FilmPartAirgap(int32_t layer, PartCopper what);
// Sets it and stores the table in the design; false (after the message)
// when the design could not take it.
bool SetFilmPartAirgap(int32_t layer, PartCopper what, int32_t gap);

// While it lives, every conductor item of the packages and their pad
// stacks that shows on the film of `layer` (its own layer for
// component-side parts, 31 - layer for solder-side ones) carries that
// film's airgap of its kind, where the film has one.
class FilmPartAirgapScope {
 public:
  explicit FilmPartAirgapScope(int32_t layer);
  ~FilmPartAirgapScope();
  FilmPartAirgapScope(const FilmPartAirgapScope&) = delete;
  FilmPartAirgapScope& operator=(const FilmPartAirgapScope&) = delete;
  // Whether it put any film airgap on an item.
  bool Changes() const { return !changed_.empty(); }

 private:
  void Put(int32_t items, int32_t layer, int32_t gap);
  std::vector<std::pair<int32_t, int32_t>> changed_;  // item, design gap
};

}  // namespace layps
