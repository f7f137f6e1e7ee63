/*
 * Moves the output options between the settings file and one global set of structs. Each group has
 * a key table that LoadGroup and SaveGroup both walk, so names, defaults and fields are stated
 * once for both directions. After the raw load, the Gerber, drill and dimension loaders correct
 * values in the structs, and a later save writes those corrected values back. Magazine size, tool
 * unit and tool decimals are instead corrected on each reading through their own functions, which
 * leave the stored fields alone. Writing goes key by key through WriteIniString, which reports its
 * own failures.
 */
#include "post/services/output_settings.h"

#include <algorithm>
#include <cmath>
#include <variant>
#include <vector>

#include "frame/error_table.h"
#include "frame/settings.h"
#include "frame/text_routines.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/win32/win32.h"

namespace layps {

namespace {

OutputSettingsGroups g_settings;

// One key of a group: its name, its default as the file would hold it, and
// the field it fills (an integer or a Double).
template <class Group>
struct Key {
  // The texts are held as bare pointers, so they must outlive the table; the string literals below
  // do.
  const char* name;
  const char* defaultText;
  std::variant<int32_t Group::*, double Group::*> field;
};

// Each value is parsed as a Double first, whatever its field; an integer field then takes it
// through ClampLng. A default is text too and takes the same path as a stored value.
template <class Group>
void LoadGroup(const char* section, const std::vector<Key<Group>>& keys, Group& group) {
  for (const Key<Group>& k : keys) {
    const double v = frame::ValLocale(frame::ReadIniString(section, k.name, k.defaultText));
    if (auto* i = std::get_if<int32_t Group::*>(&k.field)) {
      group.*(*i) = rt::ClampLng(v);
    } else {
      group.*std::get<double Group::*>(k.field) = v;
    }
  }
}

// Every key is written even after a failed one: each failure shows its box.
template <class Group>
void SaveGroup(const char* section, const std::vector<Key<Group>>& keys, const Group& group) {
  int32_t error = 0;
  for (const Key<Group>& k : keys) {
    if (auto* i = std::get_if<int32_t Group::*>(&k.field)) {
      WriteIniString(section, k.name, rt::Str(group.*(*i)), error);
    } else {
      WriteIniString(section, k.name, rt::Str(group.*std::get<double Group::*>(k.field)), error);
    }
  }
}

using G = GerberSettings;
// Built on the first call and kept for the whole run. A new field needs its row here to be both
// loaded and saved. The defaults of XYFormB and XYFormA, 2 and 3, are repeated as the fallback in
// LoadGerberSettings and should change with it.
const std::vector<Key<G>>& GerberKeys() {
  static const std::vector<Key<G>> keys = {
      {"Outchan", "0", &G::Outchan},
      {"Outcom", "0", &G::Outcom},
      {"Outlpt", "0", &G::Outlpt},
      {"OutFormat", "0", &G::OutFormat},
      {"XYcunit", "0", &G::XYcunit},
      {"XYFormB", "2", &G::XYFormB},
      {"XYFormA", "3", &G::XYFormA},
      {"OMZeros", "0", &G::OMZeros},
      {"XYScale", "1.0", &G::XYScale},
      {"BadRate", "5", &G::BadRate},
      {"Overwrt", "0", &G::Overwrt},
      {"FlmChng", "0", &G::FlmChng},
      {"CntsFle", "0", &G::CntsFle},
      {"AptsLst", "0", &G::AptsLst},
      {"ArcStep", "10", &G::ArcStep},
      {"Arcinterpolate", "0", &G::Arcinterpolate},
      {"Autofill", "0", &G::Autofill},
      {"Flashfill", "0", &G::Flashfill},
      {"StepCmdEmbeded", "0", &G::StepCmdEmbeded},
      {"AutoApt", "0", &G::AutoApt},
      {"PosNegSingle", "0", &G::PosNegSingle},
      {"PosNegBackground", "0", &G::PosNegBackground},
  };
  return keys;
}

using D = DrillSettings;
// The digit defaults 2 and 4 belong to XYcunit 0, but LoadDrillSettings sets both digit fields
// anew from the unit, so what is stored for them does not survive a load.
const std::vector<Key<D>>& DrillKeys() {
  static const std::vector<Key<D>> keys = {
      {"Outcode", "0", &D::Outcode},   {"XYcunit", "0", &D::XYcunit},         {"XYFormB", "2", &D::XYFormB},
      {"XYFormA", "4", &D::XYFormA},   {"OMZeros", "0", &D::OMZeros},         {"OptType", "0", &D::OptType},
      {"OptAxis", "0", &D::OptAxis},   {"MagSize", "8", &D::MagSize},         {"BadRate", "5", &D::BadRate},
      {"CmpHole", "1", &D::CmpHole},   {"ThruVia", "1", &D::ThruVia},         {"BurdVia", "0", &D::BurdVia},
      {"Toolunt", "1", &D::Toolunt},   {"Tooldgtinch", "3", &D::Tooldgtinch}, {"Tooldgt", "1", &D::Tooldgt},
      {"Comments", "1", &D::Comments},
  };
  return keys;
}

using P = PickPlaceSettings;
const std::vector<Key<P>>& PickPlaceKeys() {
  static const std::vector<Key<P>> keys = {
      {"CXYRefe", "0", &P::CXYRefe},  {"CXYUnit", "0", &P::CXYUnit},  {"NameSrt", "0", &P::NameSrt},
      {"CmpName", "-1", &P::CmpName}, {"DevName", "-1", &P::DevName}, {"CpValue", "-1", &P::CpValue},
      {"CmpPone", "-1", &P::CmpPone}, {"CmpUref", "0", &P::CmpUref},  {"CmpSpad", "0", &P::CmpSpad},
      {"CmpSout", "0", &P::CmpSout},  {"CmpSglb", "-1", &P::CmpSglb}, {"CmpCpad", "0", &P::CmpCpad},
      {"CmpCout", "0", &P::CmpCout},  {"CmpCglb", "-1", &P::CmpCglb}, {"CmpCRot", "-1", &P::CmpCRot},
  };
  return keys;
}

using M = DimensionSettings;
// LoadDimensionSettings repeats 2.54 and .508 as its fallbacks for lengths that are not finite;
// keep the two places equal.
const std::vector<Key<M>>& DimensionKeys() {
  static const std::vector<Key<M>> keys = {
      {"DimUnit", "0", &M::DimUnit},          {"DimUtext", "-1", &M::DimUtext},
      {"DimArrow", "-1", &M::DimArrow},       {"DimArrowLM", "2.54", &M::DimArrowLM},
      {"DimArrowWM", ".508", &M::DimArrowWM}, {"DimSuffix", "0", &M::DimSuffix},
      {"DimPrefix", "0", &M::DimPrefix},      {"DimMTsize", "1", &M::DimMTsize},
      {"DimSTsize", "1", &M::DimSTsize},      {"DimPTsize", "1", &M::DimPTsize},
      {"DimLineWM", "12700", &M::DimLineWM},  {"DimDigits", "1", &M::DimDigits},
  };
  return keys;
}

}  // namespace

OutputSettingsGroups& OutputSettings() { return g_settings; }

namespace {
// The zeros a file omits: its header and report say leading for 1 and
// trailing for anything else, so its coordinates must too.
int32_t ZeroOmission(int32_t stored) { return stored == 1 ? 1 : 0; }
}  // namespace

// A film takes a number format that readers take: one to six integer and
// decimal digits (2.3, the setup's first choice, for any other pair: readers
// refuse seven decimals, and twenty digits overflow a coordinate), and a
// scale above 0 (an empty key would put every point at the origin).
void LoadGerberSettings() {
  GerberSettings& g = g_settings.gerber;
  LoadGroup("POSTGBR", GerberKeys(), g);
  // One bad half replaces the pair: a stored 2.7 becomes 2.3, and so does 0.4, rather than a mix
  // of stored and default digits.
  if (g.XYFormB < 1 || g.XYFormB > 6 || g.XYFormA < 1 || g.XYFormA > 6) {
    g.XYFormB = 2;
    g.XYFormA = 3;
  }
  g.OMZeros = ZeroOmission(g.OMZeros);
  // Written as a negated comparison so that a NaN, which compares false with everything, also ends
  // as 1.0.
  if (!(g.XYScale > 0)) g.XYScale = 1.0;
}
void LoadPickPlaceSettings() { LoadGroup("POSTPCK", PickPlaceKeys(), g_settings.pickPlace); }
namespace {
// The finite test comes first because std::clamp would hand a NaN straight back. With the arrow
// length's limits, 30 gives 25.4 and -1 gives 0, while NaN and either infinity give 2.54.
double InRange(double v, double lowest, double highest, double otherwise) {
  return std::isfinite(v) ? std::clamp(v, lowest, highest) : otherwise;
}
}  // namespace

void LoadDimensionSettings() {
  DimensionSettings& d = g_settings.dimension;
  LoadGroup("POSTDIM", DimensionKeys(), d);
  d.DimUnit = d.DimUnit == 1 ? 1 : 0;
  d.DimArrowLM = InRange(d.DimArrowLM, 0, kLongestDimensionArrowMm, 2.54);
  // Half the length limit, so the width ends at 12.7 mm at most.
  d.DimArrowWM = InRange(d.DimArrowWM, 0, kLongestDimensionArrowMm / 2, .508);
  d.DimLineWM = std::clamp(d.DimLineWM, kThinnestDimensionLine, kWidestDimensionLine);
  d.DimDigits = std::clamp(d.DimDigits, 0, kMostDimensionDigits);
  for (int32_t* size : {&d.DimMTsize, &d.DimSTsize, &d.DimPTsize})
    *size = std::clamp(*size, 1, kLargestDimensionTextSize);
}

// The digits follow from the unit, so change the unit through here and not by setting XYcunit
// alone. Unit 1 gives 3.3; any other value counts as 0 and gives 2.4.
void SetDrillCoordinateUnit(DrillSettings& s, int32_t unit) {
  s.XYcunit = unit == 1 ? 1 : 0;
  s.XYFormB = s.XYcunit == 0 ? 2 : 3;
  s.XYFormA = s.XYcunit == 0 ? 4 : 3;
}

// Drill output is always ASCII, and its coordinates have the digits of
// their unit and the zeros the header says, whatever the file held.
int32_t MagazineSize(const DrillSettings& s) { return s.MagSize >= 1 && s.MagSize <= 32 ? s.MagSize : 8; }

// The stored value is left as it is, so code that reads Toolunt directly may see a unit that this
// function would replace by 1.
int32_t ToolUnit(const DrillSettings& s) { return s.Toolunt == 0 || s.Toolunt == 1 ? s.Toolunt : 1; }

// The unit selects which precision field is read, so pass the unit the size is shown in. In inches
// a Tooldgtinch of 5 gives 3; in millimetres a Tooldgt of 2 stays 2 and one of 7 gives 1.
int32_t ToolDecimals(const DrillSettings& s, int32_t unit) {
  const int32_t n = unit == 0 ? s.Tooldgtinch : s.Tooldgt;
  return n >= 0 && n <= 3 ? n : (unit == 0 ? 3 : 1);
}

void LoadDrillSettings() {
  LoadGroup("POSTDRL", DrillKeys(), g_settings.drill);
  g_settings.drill.Outcode = 0;
  g_settings.drill.OMZeros = ZeroOmission(g_settings.drill.OMZeros);
  // Must follow LoadGroup, which fills both the unit read here and the digits overwritten here: a
  // file with unit 1 and digits 2.4 ends up as 3.3.
  SetDrillCoordinateUnit(g_settings.drill, g_settings.drill.XYcunit);
}

// The four savers write the fields as they stand, without a range check, so a value changed after
// loading is first corrected at the next load.
void SaveGerberSettings() { SaveGroup("POSTGBR", GerberKeys(), g_settings.gerber); }
void SaveDrillSettings() { SaveGroup("POSTDRL", DrillKeys(), g_settings.drill); }
void SavePickPlaceSettings() { SaveGroup("POSTPCK", PickPlaceKeys(), g_settings.pickPlace); }
void SaveDimensionSettings() { SaveGroup("POSTDIM", DimensionKeys(), g_settings.dimension); }

void ReadApertureTableName() {
  // A missing key reads as the text NONE, not as an empty name.
  g_settings.apertureTableName = frame::ReadIniString("POSTART", "Aper", "NONE");
}

void SaveApertureTableName() {
  int32_t error = 0;
  WriteIniString("POSTART", "Aper", g_settings.apertureTableName, error);
}

void ReadProductIdentity() {
  g_settings.product.SysName = frame::ReadIniString("Qarto32", "SysName", "Qarto32");
  g_settings.product.Ver = frame::ReadIniString("Qarto32", "Ver", "1.0");
  g_settings.product.Rev = frame::ReadIniString("Qarto32", "Rev", "930630");
}

void WriteIniString(const std::string& section, const std::string& key, const std::string& value,
                    int32_t& error) {
  const std::string& path = frame::Settings().iniFilePath;
  frame::CurrentFileName() = path;
  // The Windows call returns nonzero for success, the reverse of the error codes used here. Both
  // outcomes set error, so the caller need not clear it first.
  if (win::WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path.c_str()) != 0) {
    error = 0;
    return;
  }
  frame::ReportWriteError(path);
  error = 1;
}

}  // namespace layps
