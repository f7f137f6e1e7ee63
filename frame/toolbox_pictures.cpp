// The toolbox pictures: strips composed from the built-in drawings, cells
// shown on the ribbons, and the count of cells a profile names in vain.
#include "frame/toolbox_pictures.h"

#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "platform/runtime/surface/surface.h"

namespace frame {

namespace {

constexpr int32_t kCellSide = 20;
constexpr uint32_t kButtonFace = 0xC0C0C0;

// Names must match exactly, extension included; nullptr when there is no such file.
const EmbeddedFile* FindFile(const std::string& name) {
  for (const EmbeddedFile& f : EmbeddedToolboxFiles())
    if (name == f.name) return &f;
  return nullptr;
}

// The cells holding a drawing, by strip.
std::map<const rt::PictureClip*, std::set<int32_t>>& DrawnCells() {
  // Keyed by the strip's address, so a strip must be queried through the same object that was
  // built; a copy has no entry.
  static std::map<const rt::PictureClip*, std::set<int32_t>> cells;
  return cells;
}

// The drawings of one strip by cell, from the window's list.
std::map<int32_t, std::string> StripList(const std::string& window, const std::string& strip) {
  std::map<int32_t, std::string> cells;
  const EmbeddedFile* list = FindFile(window + ".strips");
  if (list == nullptr) return cells;
  std::istringstream in(std::string(reinterpret_cast<const char*>(list->data), list->size));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name, drawing;
    int32_t cell = -1;
    // Comment lines, lines with fewer than three fields, other strips' lines and negative cells
    // are skipped. If a cell is listed twice, the later line wins.
    if (line.empty() || line[0] == '#' || !(fields >> name >> cell >> drawing) || name != strip || cell < 0)
      continue;
    cells[cell] = drawing;
  }
  return cells;
}

}  // namespace

void BuildPictureStrip(rt::PictureClip& clip, const std::string& window, const std::string& strip) {
  std::set<int32_t>& drawn = DrawnCells()[&clip];
  // Cleared before the early return below, so a strip rebuilt from an empty list no longer reports
  // its former cells.
  drawn.clear();
  const std::map<int32_t, std::string> cells = StripList(window, strip);
  if (cells.empty()) {
    clip.SetPicture(rt::Picture());
    return;
  }
  // The highest cell sets the width, so cell numbers stay equal to column numbers even with gaps:
  // cells 0 and 4 make five columns, 100 pixels wide, and columns 1 to 3 keep the button face
  // colour.
  const int32_t count = cells.rbegin()->first + 1;
  const int32_t width = count * kCellSide;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * kCellSide, kButtonFace);
  for (const auto& [cell, drawing] : cells) {
    const EmbeddedFile* f = FindFile(drawing + ".png");
    if (f == nullptr) continue;
    const auto image = rt::gdi::DecodePng(f->data, f->size);
    // The copy below assumes exactly 20 x 20 pixels; another size would read outside the image or
    // leave part of the cell unfilled.
    if (!image || image->width != kCellSide || image->height != kCellSide) continue;
    // In a strip 100 pixels wide, row 1 of cell 2 starts at pixel 1 * 100 + 2 * 20 = 140.
    for (int32_t y = 0; y < kCellSide; ++y)
      for (int32_t x = 0; x < kCellSide; ++x)
        pixels[static_cast<size_t>(y) * width + cell * kCellSide + x] = image->At(x, y);
    // Reached after a successful copy, so a drawing that is absent, undecodable or of the wrong
    // size leaves its cell counted as missing.
    drawn.insert(cell);
  }
  clip.SetPicture(rt::Picture::FromPixels(width, kCellSide, std::move(pixels)));
  clip.SetRows(1);
  clip.SetCols(static_cast<int16_t>(count));
}

// The strip list names an option strip by its control index, such as "P_OST(3)"; indices without a
// control are passed over.
void BuildToolboxStrips(const std::string& window, rt::PictureClip& functions,
                        const rt::ControlArray<rt::PictureClip>& options) {
  BuildPictureStrip(functions, window, "P_FSI");
  for (int32_t i = options.LBound(); i <= options.UBound(); ++i)
    if (options.Exists(i)) BuildPictureStrip(options(i), window, "P_OST(" + std::to_string(i) + ")");
}

bool StripHasCell(const rt::PictureClip& strip, int32_t cell) {
  // Uses find because operator[] would add an empty entry for each strip asked about.
  auto it = DrawnCells().find(&strip);
  return it != DrawnCells().end() && it->second.count(cell) != 0;
}

void ShowToolboxCell(rt::SSRibbon& button, const rt::PictureClip* strip, int32_t cell,
                     const std::string& hint) {
  button.SetToolTipText(hint);
  // Both branches set picture and caption, so a button reused for another cell keeps nothing of
  // the previous one.
  if (strip != nullptr && StripHasCell(*strip, cell)) {
    button.SetPicture(strip->GraphicCell(cell));
    button.SetCaption("");
  } else {
    button.SetPicture(rt::Picture());
    button.SetCaption(hint);
  }
}

const rt::PictureClip* OptionStrip(const rt::ControlArray<rt::PictureClip>& options, int32_t mode) {
  return options.Exists(mode) ? &options(mode) : nullptr;
}

// Counts references rather than distinct cells, so a cell named twice and lacking counts twice.
// The table position of a mode is also the index of its option strip.
std::string MissingPicturesReport(const rt::PictureClip& functions,
                                  const rt::ControlArray<rt::PictureClip>& options,
                                  const std::string& profile) {
  int32_t missing = 0;
  const ToolboxTable& table = ToolboxModes();
  for (size_t m = 0; m < table.size(); ++m) {
    const ToolboxModeRecord& mode = table[m];
    const rt::PictureClip* optionStrip = OptionStrip(options, static_cast<int32_t>(m));
    for (size_t f = 0; f < mode.Functions.size(); ++f) {
      const ToolboxFunctionEntry& e = mode.Functions[f];
      // The options of a disabled function are not counted either.
      if (e.Enabled == 0) continue;
      // Pictures run consecutively from the mode's first: with FirstPicture 12, the function at
      // index 2 needs cell 14.
      if (!StripHasCell(functions, mode.FirstPicture + static_cast<int32_t>(f))) ++missing;
      for (size_t o = 0; o < e.Options.size(); ++o)
        if (e.Options[o].Enabled != 0 &&
            (optionStrip == nullptr ||
             !StripHasCell(*optionStrip, e.FirstOptionPicture + static_cast<int32_t>(o))))
          ++missing;
    }
  }
  if (missing == 0) return "";
  return "The menu profile " + profile + " names " + std::to_string(missing) +
         " toolbox pictures that are missing; their buttons show their hints.";
}

}  // namespace frame
