// The NC-drill database: the holes of a run grouped into eight patches, each
// with its tools (distinct diameters at the tool precision) and hole counts,
// the multiple-hole list, and the collection of pin and via holes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace layps {

inline constexpr int32_t kPatchCount = 8;

struct DrillHoleRecord {
  int32_t OncePerFilm = 0;  // 1 hole of a CAM extra, drilled once per film
  int32_t Patch = 0;
  int32_t Diameter = 0;  // at the tool precision
  int32_t X = 0, Y = 0;
  bool operator==(const DrillHoleRecord&) const = default;
};

struct DuplicateHoleRecord {
  int32_t X = 0, Y = 0;
  std::string name;
};

struct NcDrillDatabase {
  // Element 0 of each list is unused.
  std::vector<DrillHoleRecord> holes{DrillHoleRecord{}};
  std::vector<DuplicateHoleRecord> duplicates{DuplicateHoleRecord{}};
  // Per patch: element 0 the tool count (ToolDiameter) or the patch total
  // (RepeatedHoles, OnceHoles); element j tool j.
  std::array<std::vector<int32_t>, kPatchCount> ToolDiameter, RepeatedHoles, OnceHoles;
  int32_t repeatedCount = 0, onceCount = 0, duplicateCount = 0, zeroDiameterCount = 0;

  NcDrillDatabase() { ClearTools(); }
  int32_t HoleCount() const { return static_cast<int32_t>(holes.size()) - 1; }
  int32_t ToolCount(int32_t patch) const { return ToolDiameter[static_cast<size_t>(patch)][0]; }
  // Holes of tool j of patch p over the whole film.
  int32_t DrilledHoles(int32_t patch, int32_t tool, int32_t copies) const;
  void ClearTools();
  // Empties holes, tools and counters; the multiple-hole list stays.
  void ClearHoles();

  // The multiple-hole check's index of (x, y, diameter) of the listed holes,
  // each with the OncePerFilm of the first hole there.
  struct HoleKeyHash {
    size_t operator()(const std::array<int32_t, 3>& k) const;
  };
  std::unordered_map<std::array<int32_t, 3>, int32_t, HoleKeyHash> holeIndex;
};
NcDrillDatabase& DrillDatabase();

// What a run of the NC-drill output keeps besides the database.
struct DrillRunState {
  bool multipleHoleCheck = false;  // F_Mcheck, kept between openings
  std::string MainHead;
  std::array<std::string, kPatchCount> PatchHead;
  std::string secondHeader;   // the tape label's second header line
  int32_t wantedViaMask = 0;  // the chosen sandwich's layer mask of a buried-via run
  std::string reportText;
};
DrillRunState& DrillRun();

// The diameter brought to the tool precision of the settings (written with
// the tool unit's decimals and read back); the diameter itself when that
// gives 0.
int32_t ToToolPrecision(int32_t diameter);
// A length in database units in the unit (0 inch, 1 mm) with n decimals and
// "." as separator; n = 0 ends with the point.
std::string ToolSizeText(int32_t diameter, int32_t unit, int32_t decimals);
// A tool's diameter in the unit with that unit's decimals of the settings,
// or with as many more as it takes to read back as the same tool: in the
// other unit than the tools' (0.014 in is 0.3556 mm, not 0.4, which a
// 0.016 in tool would share) or for a hole below the tool precision.
std::string ToolDiameterText(int32_t diameter, int32_t unit);

void AddDrillHole(int32_t patch, int32_t diameter, int32_t oncePerFilm, int32_t x, int32_t y,
                  const std::string& name);
void AddHoleToToolTable(int32_t patch, int32_t diameter, int32_t oncePerFilm);
// Error 1 when the user cancelled, or after the message naming a drilled
// pad stack whose hole category is none of the patches.
void CollectPinAndViaHoles(int32_t& error);
void SortPatchTools();

// Progress and action texts of the run's dialog; unset they do nothing.
struct DrillRunDisplay {
  std::function<void(const std::string& text)> action;
  std::function<void(int32_t done, int32_t total)> percent;
};
DrillRunDisplay& DrillDisplay();
void ShowDrillAction(const std::string& text);
void ShowDrillPercent(int32_t done, int32_t total);
// Cancel test of the long loops: the message queue is polled so that Cancel
// can be pressed, then the flag is read.
bool DrillCancelled();

}  // namespace layps
