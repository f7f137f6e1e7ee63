// The airgaps of the parts' copper on one film, set per copper layer in the
// "Airgap for layer objects" dialog for drilled pads, surface pads and the
// packages' conductors, and kept in the design as the file object
// "PADGAPS@32". Pad stacks and packages are shared by the parts of both
// sides, and their item of layer n is copper on film n for a
// component-side part and on film 31 - n for a solder-side one, so one
// item gap cannot carry two films' settings: while a film is plotted or
// drawn, or the net test asks how a pin's opening in a pour of the layer
// reaches, its values are the kernel's film gaps of those items, which the
// film's writers, grown drawing and the pour cut-out rules read, and the
// design keeps its own gaps.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace layed {

inline constexpr const char* kFilmPartAirgapObjectName = "PADGAPS@32";

enum class PartCopper { kDrilledPads, kSurfacePads, kConductors };

// Per copper layer 1..30 (element 0 unused) each kind's airgap; -1 none.
using FilmPartAirgapTable = std::array<std::array<int32_t, 3>, 31>;

// The table the open design holds; a missing or damaged object gives no
// film values.
FilmPartAirgapTable ReadFilmPartAirgaps();
// The bytes of the file object that holds the table.
std::string StoredFilmPartAirgaps(const FilmPartAirgapTable& table);

// The airgap the film of `layer` gives that copper, as the open design
// holds it; -1 when it has none (also for a missing or damaged object).
int32_t FilmPartAirgap(int32_t layer, PartCopper what);

// While it lives, every conductor item of the packages and their pad
// stacks that shows on the film of `layer` (its own layer for
// component-side parts, 31 - layer for solder-side ones) has that film's
// airgap of its kind as its film gap (I_FilmGap), where the film has one.
// On a `poured` film, such an item and a via pad whose gap there is 0 has
// the clearance a pour keeps from it (PourClearance): the pour of another
// net is not to touch it. The design is not changed: a save, an edit or a
// read by anything else meanwhile meets the items' own gaps. Scopes do not
// nest: the end of one clears every film gap it gave.
class FilmPartAirgapScope {
 public:
  FilmPartAirgapScope(int32_t layer, bool poured);
  ~FilmPartAirgapScope();
  FilmPartAirgapScope(const FilmPartAirgapScope&) = delete;
  FilmPartAirgapScope& operator=(const FilmPartAirgapScope&) = delete;
  // Whether it gave any item a film gap.
  bool Changes() const { return !changed_.empty(); }

 private:
  void Put(int32_t items, int32_t layer, int32_t gap, bool poured);
  std::vector<int32_t> changed_;  // the items given a film gap
};

}  // namespace layed
