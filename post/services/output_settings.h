// The post-processor's sections of the settings file: the Gerber, NC-drill,
// pick-and-place and dimensioning options, the current aperture table name
// and the product identity printed in output headers.
#pragma once

#include <cstdint>
#include <string>

namespace layps {

struct GerberSettings {
  int32_t Outchan = 0, Outcom = 0, Outlpt = 0;
  int32_t OutFormat = 0;  // 0 RS-274-D, 1 RS-274-X
  int32_t XYcunit = 0;    // 0 inch, 1 millimetre
  int32_t XYFormB = 0, XYFormA = 0;
  int32_t OMZeros = 0;  // 0 trailing zeros omitted, 1 leading
  double XYScale = 0;
  int32_t BadRate = 0, Overwrt = 0, FlmChng = 0, CntsFle = 0, AptsLst = 0;
  double ArcStep = 0;
  int32_t Arcinterpolate = 0, Autofill = 0, Flashfill = 0, StepCmdEmbeded = 0, AutoApt = 0;
  int32_t PosNegSingle = 0, PosNegBackground = 0;
};

struct DrillSettings {
  int32_t Outcode = 0, XYcunit = 0, XYFormB = 0, XYFormA = 0, OMZeros = 0, OptType = 0, OptAxis = 0;
  int32_t MagSize = 0, BadRate = 0, CmpHole = 0, ThruVia = 0, BurdVia = 0, Toolunt = 0;
  int32_t Tooldgtinch = 0, Tooldgt = 0, Comments = 0;
};

struct PickPlaceSettings {
  int32_t CXYRefe = 0, CXYUnit = 0, NameSrt = 0, CmpName = 0, DevName = 0, CpValue = 0, CmpPone = 0;
  int32_t CmpUref = 0, CmpSpad = 0, CmpSout = 0, CmpSglb = 0, CmpCpad = 0, CmpCout = 0, CmpCglb = 0;
  int32_t CmpCRot = 0;
};

struct DimensionSettings {
  int32_t DimUnit = 0, DimUtext = 0, DimArrow = 0;
  double DimArrowLM = 0, DimArrowWM = 0;
  int32_t DimSuffix = 0, DimPrefix = 0, DimMTsize = 0, DimSTsize = 0, DimPTsize = 0, DimLineWM = 0;
  int32_t DimDigits = 0;
};
// What the dimensioning dialog takes: arrow lengths and widths up to
// 25.4 mm, line widths of 1..5,080,000 database units, 0..4 decimals and
// text sizes 1..15.
inline constexpr double kLongestDimensionArrowMm = 25.4;
inline constexpr int32_t kThinnestDimensionLine = 1, kWidestDimensionLine = 5080000;
inline constexpr int32_t kMostDimensionDigits = 4, kLargestDimensionTextSize = 15;

struct ProductIdentity {
  std::string SysName, Ver, Rev;
};

// The groups as loaded; zeros and empty texts before the first design load.
struct OutputSettingsGroups {
  GerberSettings gerber;
  DrillSettings drill;
  PickPlaceSettings pickPlace;
  DimensionSettings dimension;
  std::string apertureTableName;  // "POSTART" Aper
  ProductIdentity product;
};
OutputSettingsGroups& OutputSettings();

// The coordinate unit of the NC-drill files (0 inches, 1 metric) with the
// digits that go with it, 2.4 and 3.3: a file states its unit and omitted
// zeros but not its digits, which a reader takes by the unit.
void SetDrillCoordinateUnit(DrillSettings& s, int32_t unit);
// Tools per magazine load: a stored size the setup cannot offer (outside
// 1..32) counts as the default 8, which the setup shows for it, so that the
// NC comments, the drill report and the template legend stop alike.
int32_t MagazineSize(const DrillSettings& s);
// The unit of tool sizes (0 inch, 1 millimetre) and the decimals of tool
// sizes in a unit: a stored unit or precision the setup cannot offer counts
// as the default that the setup shows for it (millimetres; 3 decimals in
// inches, 1 in millimetres), so that the NC file, the report, the grid and
// the template legend give each tool alike, before and after the setup.
int32_t ToolUnit(const DrillSettings& s);
int32_t ToolDecimals(const DrillSettings& s, int32_t unit);

void LoadGerberSettings();
void LoadDrillSettings();
void LoadPickPlaceSettings();
// Values the dialog could not have stored come in nearest to what it takes
// (a length that is not a number as the default, a unit other than 1 as
// inches), so that a damaged file neither asks for endless decimals nor
// gives arrowheads or lines beyond any coordinate, and every display reads
// the unit alike.
void LoadDimensionSettings();
void SaveGerberSettings();
void SaveDrillSettings();
void SavePickPlaceSettings();
void SaveDimensionSettings();
void ReadApertureTableName();
void SaveApertureTableName();
void ReadProductIdentity();

// Writes one key of the settings file; error 0, or 1 after the write-error
// box naming the settings file.
void WriteIniString(const std::string& section, const std::string& key, const std::string& value,
                    int32_t& error);

}  // namespace layps
