// The airgaps of component pads on one film, set per copper layer and pad
// class in the "Airgap for layer objects" dialog and kept in the design as
// the file object "PADGAPS@32". A pad stack is shared by the parts of both
// sides, and its item of layer n is the pad on film n of a component-side
// part and on film 31 - n of a solder-side one, so one item gap cannot
// carry two films' settings: the film's value is put on the pad items
// while that film is plotted or drawn, and the design's gaps come back
// afterwards.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace layps {

inline constexpr const char* kFilmPadAirgapObjectName = "PADGAPS@32";

// The airgap the film of `layer` gives pads with a hole (drilled) or
// without, as the open design holds it; -1 when it has none (also for a
// missing or damaged object).
int32_t FilmPadAirgap(int32_t layer, bool drilled);
// Sets it and stores the table in the design; false (after the message)
// when the design could not take it.
bool SetFilmPadAirgap(int32_t layer, bool drilled, int32_t gap);

// While it lives, every conductor item of the packages' pad stacks that
// shows on the film of `layer` (its own layer for component-side parts,
// 31 - layer for solder-side ones) carries that film's airgap of its class.
class FilmPadAirgapScope {
 public:
  explicit FilmPadAirgapScope(int32_t layer);
  ~FilmPadAirgapScope();
  FilmPadAirgapScope(const FilmPadAirgapScope&) = delete;
  FilmPadAirgapScope& operator=(const FilmPadAirgapScope&) = delete;

 private:
  std::vector<std::pair<int32_t, int32_t>> changed_;  // item, design gap
};

}  // namespace layps
