/*
 * Stores artwork as fixed-length binary records and draws it on screen. Records 1 to 5 hold the
 * header, drawing items run from record 6 to a code 9 record, and the header says where the three
 * aperture sections start. ReadArtHeaderAndApertures must fill the shared header and aperture
 * lists before ArtImageReach or DrawArtFile uses them. DrawArtFile picks the colours and frame,
 * then DrawArtItems replays the items. A failed record read or write reports the error and closes
 * the file itself.
 */
#include "post/services/art_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "frame/error_table.h"
#include "frame/file_routines.h"
#include "layout/data/view_state.h"
#include "layout/window/view/whole_design.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/files/files.h"
#include "post/services/aperture_table.h"
#include "post/services/artwork_drawing.h"
#include "post/services/output_constants.h"
#include "post/services/output_format.h"
#include "post/services/polygon_fill.h"
#include "post/services/post_messages.h"

namespace layps {

namespace {

// The farthest an item may lie from the image centre on either axis; the background rectangle in
// DrawArtFile covers this same range.
constexpr double kLimit = 220000000.0;
constexpr int32_t kFilledStyle = 16;
constexpr int32_t kNormalDrawing = 4;
// The copies of one record at most, across and up together.
constexpr double kMostCopies = 10000;
constexpr uint8_t kSectionCode[3] = {10, 20, 30};

// Lines, round pads and square pads, in that order. Slot 0 of each list is unused, which lets Find
// return 0 for an absent D-code.
std::array<ArtApertureList, 3>& Lists() {
  static std::array<ArtApertureList, 3> lists{ArtApertureList(1), ArtApertureList(1), ArtApertureList(1)};
  return lists;
}

// Clamping before the cast keeps large values within the range of int32_t.
int32_t Whole(double v) {
  return static_cast<int32_t>(std::clamp(std::nearbyint(v), -2147483648.0, 2147483647.0));
}

// The entry of the D-code in the list, 0 when absent.
int32_t Find(const ArtApertureList& list, int32_t dcode) {
  for (size_t i = 1; i < list.size(); ++i)
    if (list[i].dcode == dcode) return static_cast<int32_t>(i);
  return 0;
}

}  // namespace

// The layout is the code at byte 0, the value at 1 to 4, x at 5 to 12 and y at 13 to 20, low byte
// first. Shifting makes the file independent of the machine's byte order: a value of 300 gives 44
// at byte 1 and 1 at byte 2. DecodeArtRecord must mirror any change here.
std::array<char, kArtRecordLength> EncodeArtRecord(const ArtFileRecord& r) {
  std::array<char, kArtRecordLength> bytes{};
  bytes[0] = static_cast<char>(r.code);
  const uint32_t value = static_cast<uint32_t>(r.value);
  for (int i = 0; i < 4; ++i)
    bytes[static_cast<size_t>(1 + i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  uint64_t x = 0, y = 0;
  std::memcpy(&x, &r.x, 8);
  std::memcpy(&y, &r.y, 8);
  for (int i = 0; i < 8; ++i) {
    bytes[static_cast<size_t>(5 + i)] = static_cast<char>((x >> (8 * i)) & 0xFF);
    bytes[static_cast<size_t>(13 + i)] = static_cast<char>((y >> (8 * i)) & 0xFF);
  }
  return bytes;
}

ArtFileRecord DecodeArtRecord(const char* bytes) {
  // The step through unsigned char stops bytes of 128 and above from being sign-extended and
  // spoiling the bits above them.
  auto byte = [bytes](int i) { return static_cast<uint64_t>(static_cast<unsigned char>(bytes[i])); };
  ArtFileRecord r;
  r.code = static_cast<uint8_t>(byte(0));
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(byte(1 + i) << (8 * i));
  r.value = static_cast<int32_t>(value);
  uint64_t x = 0, y = 0;
  for (int i = 0; i < 8; ++i) {
    x |= byte(5 + i) << (8 * i);
    y |= byte(13 + i) << (8 * i);
  }
  std::memcpy(&r.x, &x, 8);
  std::memcpy(&r.y, &y, 8);
  return r;
}

// A kind outside 0..2 gets the nearest list instead of reading past the array.
ArtApertureList& ArtApertures(int32_t kind) { return Lists()[static_cast<size_t>(std::clamp(kind, 0, 2))]; }

ArtFileHeader& ArtHeader() {
  static ArtFileHeader header;
  return header;
}

ArtFile& CurrentArtFile() {
  static ArtFile file;
  return file;
}

// The error is set on failure but not cleared on success, so callers pass a variable that starts
// at 0. After a failure the file is already closed, and keepOnFailure only chooses how CloseFile
// is called.
void WriteArtRecord(int32_t& error, const ArtFile& file, const ArtFileRecord& record, int32_t recordNumber,
                    bool keepOnFailure) {
  try {
    const std::array<char, kArtRecordLength> bytes = EncodeArtRecord(record);
    rt::Put(file.number, recordNumber, bytes.data(), bytes.size());
  } catch (const rt::BasicError& e) {
    rt::Err().Set(e);
    frame::ReportWriteError(file.path);
    frame::CloseFile(keepOnFailure ? 0 : 1, file.number, file.path);
    error = 1;
  }
}

void ReadArtRecord(int32_t& error, const ArtFile& file, ArtFileRecord& record, int32_t recordNumber) {
  try {
    std::array<char, kArtRecordLength> bytes{};
    rt::Get(file.number, recordNumber, bytes.data(), bytes.size());
    record = DecodeArtRecord(bytes.data());
  } catch (const rt::BasicError& e) {
    rt::Err().Set(e);
    frame::ReportReadError(file.path);
    frame::CloseFile(0, file.number, file.path);
    error = 1;
  }
}

void SplitApertureTableByType() {
  for (ArtApertureList& list : Lists()) list.assign(1, ArtApertureEntry{});
  const std::vector<ApertureEntry>& table = ApertureTable();
  for (size_t i = 1; i < table.size(); ++i) {
    const ApertureEntry& e = table[i];
    if (e.lineDcode != 0) Lists()[0].push_back({e.lineDcode, e.size, 0});
    if (e.roundDcode != 0) Lists()[1].push_back({e.roundDcode, e.size, 0});
    if (e.squareDcode != 0) Lists()[2].push_back({e.squareDcode, e.size, 0});
  }
}

// A flash is looked for among the round pads first, then the square ones.
void FindOrAddArtAperture(int32_t dcode, bool flash, int32_t& kind, int32_t& index) {
  kind = 1;
  if (flash) {
    index = Find(Lists()[1], dcode);
    if (index != 0) return;
    index = Find(Lists()[2], dcode);
    if (index != 0) {
      kind = 2;
      return;
    }
    // An unknown D-code becomes a round pad of size 0. DrawArtItems treats size 0 as missing, so
    // the size must be filled in before drawing.
    Lists()[1].push_back({dcode, 0, 0});
    index = static_cast<int32_t>(Lists()[1].size()) - 1;
    return;
  }
  index = Find(Lists()[0], dcode);
  if (index != 0) return;
  Lists()[0].push_back({dcode, 0, 0});
  index = static_cast<int32_t>(Lists()[0].size()) - 1;
}

// Apertures without uses are left out. The end record's code is the section's plus 9, and
// recordNumber stops on it: two used apertures from record 40 fill 40 and 41, and 42 is returned
// with the end record in it.
void WriteArtApertureSection(int32_t& error, int32_t kind, const ArtFile& file, int32_t& recordNumber,
                             bool keepOnFailure) {
  const ArtApertureList& list = ArtApertures(kind);
  const uint8_t code = kSectionCode[std::clamp(kind, 0, 2)];
  for (size_t i = 1; i < list.size(); ++i) {
    if (list[i].uses <= 0) continue;
    int32_t failed = 0;
    WriteArtRecord(failed, file, {code, list[i].dcode, static_cast<double>(list[i].size), list[i].uses},
                   recordNumber, keepOnFailure);
    if (failed != 0) {
      error = 1;
      return;
    }
    ++recordNumber;
  }
  WriteArtRecord(error, file, {static_cast<uint8_t>(code + 9), 0, 0, 0}, recordNumber, keepOnFailure);
}

// The first record with another code ends the list. Unlike in WriteArtApertureSection,
// recordNumber is left one past that record.
void ReadArtApertureSection(int32_t& error, int32_t kind, const ArtFile& file, int32_t& recordNumber) {
  ArtApertureList& list = ArtApertures(kind);
  list.assign(1, ArtApertureEntry{});
  const uint8_t code = kSectionCode[std::clamp(kind, 0, 2)];
  for (;;) {
    ArtFileRecord r;
    int32_t failed = 0;
    ReadArtRecord(failed, file, r, recordNumber);
    ++recordNumber;
    if (failed != 0) {
      error = 1;
      return;
    }
    if (r.code != code) return;
    list.push_back({r.value, Whole(r.x), r.y});
  }
}

void ReadArtHeaderAndApertures(int32_t& error, const ArtFile& file, bool rewrite) {
  // Element 0 is unused, so indexes equal record numbers. All five are read before ArtHeader
  // changes, which leaves the old header intact when a read fails.
  ArtFileRecord r[6];
  for (int32_t k = 1; k <= 5; ++k) {
    int32_t failed = 0;
    ReadArtRecord(failed, file, r[k], k);
    if (failed != 0) {
      error = 1;
      return;
    }
  }
  ArtFileHeader& h = ArtHeader();
  h.left = r[1].x;
  h.bottom = r[1].y;
  h.polarity = r[2].value;
  h.right = r[2].x;
  h.top = r[2].y;
  h.superimpose = r[3].value;
  h.offsetX = r[3].x;
  h.offsetY = r[3].y;
  // The starts are record numbers kept in coordinate fields, hence the rounding from double.
  h.sectionStart = {Whole(r[4].x), Whole(r[4].y), Whole(r[5].x)};
  // When rewriting, the lists in memory are the source: they are written to the file at the starts
  // just read, not replaced from it.
  if (rewrite) {
    RewriteArtApertureSections(error, file);
    return;
  }
  for (int32_t kind = 0; kind <= 2; ++kind) {
    int32_t at = h.sectionStart[static_cast<size_t>(kind)];
    int32_t failed = 0;
    ReadArtApertureSection(failed, kind, file, at);
    if (failed != 0) {
      error = 1;
      return;
    }
  }
}

// Sections are written in place, so each must fit in the records reserved for it ahead of whatever
// follows.
void RewriteArtApertureSections(int32_t& error, const ArtFile& file) {
  for (int32_t kind = 0; kind <= 2; ++kind) {
    int32_t at = ArtHeader().sectionStart[static_cast<size_t>(kind)];
    int32_t failed = 0;
    WriteArtApertureSection(failed, kind, file, at, true);
    if (failed != 0) {
      error = 1;
      return;
    }
  }
}

// How far the picture extends past the outermost coordinates: half the widest aperture, or the
// film margin if a frame is drawn and that is larger. A margin of 5 mm is 500000 units, so it
// outweighs the 12700 of a 25400 aperture. The framed condition must match the cases in
// DrawArtFile that call frame.
double ArtImageReach(bool blackBackground) {
  const ArtFileHeader& h = ArtHeader();
  const bool framed = h.superimpose != 0 || blackBackground || (h.polarity & 3) == 2;
  double widest = 0;
  for (const ArtApertureList& list : Lists())
    for (size_t i = 1; i < list.size(); ++i) widest = std::max(widest, static_cast<double>(list[i].size));
  return std::max(framed ? UnitConstants().filmMarginMm * 100000 : 0.0, widest / 2);
}

void DrawArtFile(const ArtFile& file, bool background, bool blackBackground) {
  if (background) {
    G_SetStyle(2);
    G_SetColor(0);
    G_Rectangle(-220000000, -220000000, 440000000, 440000000, 0);
  }
  G_SetColor(0);
  const ArtFileHeader& h = ArtHeader();
  const double w = h.right - h.left, ht = h.top - h.bottom;
  const double margin = UnitConstants().filmMarginMm * 100000;
  // A negative image stays one when its layers name their polarity too.
  const bool negative = (h.polarity & 3) == 2;
  // The image is centred on the origin, so a width of 1000 with a margin of 100 starts at -600 and
  // is 1200 wide.
  auto frame = [&](int32_t colour, double m) {
    G_SetStyle(kFilledStyle);
    G_SetColor(colour);
    G_Rectangle(Whole(-w / 2 - m), Whole(-ht / 2 - m), Whole(w + 2 * m), Whole(ht + 2 * m), 0);
  };
  int32_t colour = 0;
  // Items take the colour opposite to their frame: 15 on a frame of 0, or 0 on a frame of 15. A
  // positive image without a black background has no frame and draws in 0.
  if (h.superimpose != 0 || (blackBackground && !negative)) {
    frame(0, margin);
    colour = 15;
  } else if (blackBackground) {
    frame(15, margin);
  } else if (negative) {
    // The exposed field reaches past the outermost points, as their pads do.
    frame(0, margin);
    colour = 15;
  }
  G_SetColor(colour);
  int32_t error = 0;
  DrawArtItems(error, file, blackBackground);
  frame::CloseFile(0, file.number, file.path);
}

// Replays the records as a small state machine: 6 sets the start point and mode, 7 draws to a
// point, 8 gives an arc centre or closes a region, 5 flashes a pad. The image polarity, layer
// polarity and copy settings hold until another record changes them.
void DrawArtItems(int32_t& error, const ArtFile& file, bool blackBackground) {
  const ArtFileHeader& h = ArtHeader();
  const double w = h.right - h.left, ht = h.top - h.bottom;
  G_SetDrawMode(layed::View().drawFlags | kNormalDrawing);
  int32_t copiesX = 1, copiesY = 1;
  double stepX = 0, stepY = 0;
  int32_t dcode = -1, size = 0, state = 0;
  bool negativeImage = false, clearLayer = false;
  bool square = false;
  double px = 0, py = 0, cx = 0, cy = 0, radius = 0;
  PointArray polygon;
  auto lookUp = [&](int32_t code, bool flash) {
    if (code == dcode) return true;
    const ArtApertureList* lists[] = {&Lists()[flash ? 1 : 0], flash ? &Lists()[2] : nullptr};
    for (int pass = 0; pass < 2 && lists[pass] != nullptr; ++pass) {
      const int32_t i = Find(*lists[pass], code);
      // An entry of size 0 counts as not found, so a D-code added without a size ends in message
      // 90.
      if (i != 0 && (*lists[pass])[static_cast<size_t>(i)].size != 0) {
        dcode = code;
        size = (*lists[pass])[static_cast<size_t>(i)].size;
        square = pass == 1;
        return true;
      }
    }
    ShowPostMessage(90, FormatDcodeField(code));
    return false;
  };
  for (int32_t recordNumber = 6;; ++recordNumber) {
    if (layed::DrawingCancelled()) {
      error = 1;
      return;
    }
    ArtFileRecord r;
    int32_t failed = 0;
    ReadArtRecord(failed, file, r, recordNumber);
    if (failed != 0) {
      error = 1;
      return;
    }
    // Moves the image centre to the origin: with left 1000 and right 5000, an x of 1000 becomes
    // -2000 and 5000 becomes 2000.
    const double x = r.x - h.left - w / 2, y = r.y - h.bottom - ht / 2;
    // The end record and codes from 50 up hold no positions, so the limit does not apply to them.
    if (r.code != 9 && r.code < 50 && (std::fabs(x) > kLimit || std::fabs(y) > kLimit)) {
      ShowPostMessage(88, "");
      error = 1;
      return;
    }
    // The first copy has no offset; three copies with a step of 1000 are drawn at 0, 1000 and
    // 2000.
    auto eachCopy = [&](auto draw) {
      for (int32_t i = 1; i <= copiesX; ++i)
        for (int32_t j = 1; j <= copiesY; ++j) draw((i - 1) * stepX, (j - 1) * stepY);
    };
    switch (r.code) {
      case 9: error = 0; return;
      case 5:
        // The message has been shown by lookUp, and drawing stops here with error 0, not as a
        // failure.
        if (!lookUp(r.value, true)) {
          error = 0;
          return;
        }
        eachCopy([&](double dx, double dy) { DrawFlashPrimitive(x + dx, y + dy, size, square); });
        break;
      case 6:
        px = x;
        py = y;
        state = r.value;
        // The polygon starts with an unused slot 0, then the region's first vertex.
        if (state == 36) polygon = {PolygonVertexRecord{}, PolygonVertexRecord{0, x, y}};
        break;
      case 7:
        // A region's vertices need no aperture.
        if (state == 36) {
          polygon.push_back(PolygonVertexRecord{0, x, y});
          break;
        }
        if (!lookUp(r.value, false)) {
          error = 0;
          return;
        }
        // An arc that ends where it began is a full circle. The points are compared exactly.
        if ((state == 2 || state == 3) && px == x && py == y) state = 4;
        eachCopy([&](double dx, double dy) {
          switch (state) {
            case 1: DrawLinePrimitive(px + dx, py + dy, x + dx, y + dy, size); break;
            // Modes 2 and 3 pass the same two points in opposite order, which sets the direction
            // of the arc.
            case 2: DrawArcPrimitive(cx + dx, cy + dy, radius, x + dx, y + dy, px + dx, py + dy, size); break;
            case 3: DrawArcPrimitive(cx + dx, cy + dy, radius, px + dx, py + dy, x + dx, y + dy, size); break;
            case 4: DrawCirclePrimitive(cx + dx, cy + dy, radius, size); break;
            default: break;
          }
        });
        // Back to straight lines: a further 7 without a new 6 continues from this point as a line.
        state = 1;
        px = x;
        py = y;
        break;
      case 8:
        if (r.value < 0) {
          // A polygon needs three points; a shorter one draws nothing.
          if (polygon.size() >= 4) {
            // A region is its outline: no pen left from a line may widen it.
            // Filled as one polygon, an outline cut in to a hole (a plane
            // round its clearances) keeps the hole open.
            G_SetWidth(0);
            G_SetStyle(kFilledStyle);
            eachCopy([&](double dx, double dy) {
              std::vector<int32_t> points;
              for (size_t k = 1; k < polygon.size(); ++k) {
                points.push_back(Whole(polygon[k].x + dx));
                points.push_back(Whole(polygon[k].y + dy));
              }
              // Points are x, y pairs and the count leaves out slot 0: four vertices give eight
              // numbers and a count of 4.
              G_Polygon(points.data(), static_cast<int32_t>(polygon.size() - 1));
            });
          }
          polygon.clear();
        } else {
          cx = x;
          cy = y;
          radius = r.value;
        }
        // This reset means an arc's centre record must come before the 6 that sets its mode; in
        // the other order the arc would be drawn as a line.
        state = 1;
        break;
      case 50:
        if (r.value == 1) {
          // A panel of one long row or column of boards is drawn whole.
          const auto count = [](double v, double most) {
            return static_cast<int32_t>(std::isfinite(v) ? std::clamp(std::nearbyint(v), 1.0, most) : 1.0);
          };
          copiesX = count(r.x, kMostCopies);
          // The limit covers the product of both counts: 3 copies across leave at most 3333 up,
          // and 10000 across leave 1.
          copiesY = count(r.y, std::floor(kMostCopies / copiesX));
        } else if (r.value == 2) {
          stepX = r.x;
          stepY = r.y;
        }
        break;
      case 51:
      case 52:
        if (r.value == 0 || r.value == 1) {
          // Dark items of a negative image are clear on the film, clear ones dark.
          (r.code == 51 ? negativeImage : clearLayer) = r.value == 1;
          const bool inverted = h.superimpose == 0 && blackBackground;
          // Two set flags cancel out. Without inversion an item draws in 0 when both or neither
          // are set and in 92 when just one is; inversion swaps the two colours.
          G_SetColor((negativeImage != clearLayer) == inverted ? 0 : 92);
        }
        break;
      // An unknown code ends the drawing with message 8, but error stays 0 and what was drawn
      // remains.
      default:
        ShowPostMessage(8, "");
        error = 0;
        return;
    }
  }
}

}  // namespace layps
