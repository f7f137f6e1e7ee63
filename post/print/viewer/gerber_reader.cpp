#include "post/print/viewer/gerber_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "frame/error_table.h"
#include "frame/file_routines.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/files/files.h"
#include "post/print/viewer/aperture_outlines.h"
#include "post/print/viewer/gerber_viewer_settings.h"
#include "post/services/art_file.h"
#include "post/services/file_helpers.h"
#include "post/services/output_constants.h"
#include "post/services/output_run.h"
#include "post/services/post_messages.h"

namespace layps {

namespace {

constexpr int64_t kBufferSize = 1024;
constexpr double kUnitsPerMm = 100000;
constexpr double kRadiusLimit = 220000000;
constexpr double kExtentLimit = 440000000;
// The corners of all apertures' outlines held at once, at most: far more
// than the pads of any board, far less than memory.
constexpr size_t kMostHeldCorners = 2000000;
constexpr double kRegionArcStep = std::numbers::pi / 36;  // 5 degrees per region vertex

// Action states.
constexpr int32_t kSelected = 0, kDraw = 1, kMove = 2, kFlash = 3;
constexpr int32_t kStepRepeat = -1, kImagePolarity = -2, kLayerPolarity = -3;
constexpr int32_t kProgramEnd = 90, kInputEnd = 91, kRefused = 92;

// Letters of a data block, in the order of their texts.
enum Letter { kD, kX, kY, kM, kG, kI, kJ, kLetters };

double UnitFactor(int32_t unit) { return unit == 0 ? 1 / 25.4 : 1.0; }

int32_t Whole(double v) {
  return static_cast<int32_t>(std::clamp(std::nearbyint(v), -2147483648.0, 2147483647.0));
}

std::string Trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The fields of an SF, OF or SR value: each of X, Y, I, J, A, B starts one,
// signs, digits and points are its text.
std::array<std::string, 6> LetterFields(std::string_view value, bool present[6]) {
  static constexpr std::string_view kLetters = "XYIJAB";
  std::array<std::string, 6> fields{};
  int current = -1;
  for (int k = 0; k < 6; ++k) present[k] = false;
  for (char c : value) {
    const size_t at = kLetters.find(c);
    if (at != std::string_view::npos) {
      current = static_cast<int>(at);
      present[current] = true;
      fields[static_cast<size_t>(current)].clear();
    } else if (current >= 0 &&
               (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.')) {
      fields[static_cast<size_t>(current)] += c;
    }
  }
  return fields;
}

// Whether a block mirrors, rotates, scales or swaps the axes of the image,
// which the display file cannot hold; the plain values (the post-processor's
// own films write them) leave the image as its coordinates say.
bool TransformsImage(const std::string& code, const std::string& value) {
  bool present[6];
  const std::array<std::string, 6> f = LetterFields(value, present);
  const auto given = [&](int k, double plain) {
    return present[k] && rt::Val(f[static_cast<size_t>(k)]) != plain;
  };
  if (code == "MI") return given(4, 0) || given(5, 0);
  if (code == "SF") return given(4, 1) || given(5, 1);
  if (code == "IR") return std::fmod(rt::Val(value), 360) != 0;
  if (code == "AS") return value.find("AY") != std::string::npos;
  return false;
}

class GerberReader {
 public:
  GerberReader(int32_t fileCount, const GerberProgress& progress)
      : settings_(GerberViewer()), art_(CurrentArtFile()), fileCount_(fileCount), progress_(progress) {}

  GerberRunOutcome Run();

 private:
  // Input.
  bool OpenInput(const std::string& path);
  bool Refill();
  void CloseInput();
  // Tokenizer.
  void Tokenize();
  void InterpretG();
  void FlushShortG(bool atBlockEnd);
  bool EndOfBlock();
  void SelectAperture(double dcode);
  int32_t ParameterBlock();
  void ApertureDefinition(const std::string& value);
  double Scale(int axis) const;
  double Coordinate(const std::string& text, int axis) const;
  double Position(const std::string& text, int axis) const;
  // Actions and output.
  bool Act();
  bool Draw();
  bool DrawWithRectangle(double halfX, double halfY);
  bool FillOutline(const std::vector<std::array<double, 2>>& points);
  bool Skipped();
  bool RegionArc(double cx, double cy);
  void CoverArc(double cx, double cy, double radius);
  void Flash();
  void UpdateExtents(double x, double y);
  // The next record, or record `over` written again.
  bool Write(uint8_t code, int32_t value, double a = 0, double b = 0, int32_t over = 0);
  bool CloseContour();
  GerberRunOutcome Abort();

  GerberViewerSettings& settings_;
  ArtFile& art_;
  int32_t fileCount_;
  const GerberProgress& progress_;
  bool artOpen_ = false;
  OutputFileSet staged_;  // the display file being written
  int32_t recordNumber_ = 1;

  // The Gerber file and its buffer (positions 0-based).
  int16_t input_ = 0;
  bool inputOpen_ = false;
  std::string inputPath_;
  int64_t length_ = 0, bufferStart_ = 0, nextRead_ = 0;
  std::string buffer_;
  size_t next_ = 0;

  // The block being read.
  std::array<std::string, kLetters> letters_{};
  int letter_ = -1;
  bool inComment_ = false, inParameter_ = false;
  std::string collected_;
  std::vector<std::string> parameters_;

  int32_t state_ = kSelected;
  int32_t lastAction_ = 0;  // the last D action 1..9, repeated by a block without D-code
  int32_t dcode_ = 0;
  // The D-codes of the display file, where the file's own cannot be: a
  // superimposed file's definitions of D-codes the file before it used.
  std::map<int32_t, int32_t> listed_;
  std::set<int32_t> usedBefore_;  // by the files read before this one
  int32_t Listed(int32_t dcode) const {
    const auto it = listed_.find(dcode);
    return it == listed_.end() ? dcode : it->second;
  }
  double x_ = 0, y_ = 0, i_ = 0, j_ = 0;
  double penX_ = 0, penY_ = 0;  // where the next stroke starts
  bool strokePending_ = true;
  int32_t mode_ = 1;  // 1 linear, 2 clockwise, 3 counter-clockwise
  bool circular_ = false;
  int32_t quadrant_ = 0;      // 74 single, 75 multi quadrant
  bool incremental_ = false;  // coordinates are distances from the current point
  bool inRegion_ = false, regionEnd_ = false, contourOpen_ = false;

  double repeatX_ = 1, repeatY_ = 1, stepX_ = 0, stepY_ = 0;
  // The output offset (database units) that a film without scale or offset
  // blocks of its own carries in its coordinates, as the post-processor
  // writes it: a distance on the film, not grown by the scale.
  std::array<double, 2> filmOffset_{};
  bool stepRepeatGiven_ = false;
  int32_t imagePolarity_ = 0, layerPolarity_ = 0, polarityWord_ = 0;
  bool aperturesReplaced_ = false;

  // The shapes AD parameters gave D-codes, where the lists cannot tell them:
  // rectangles, circles with a hole, the outlines other shapes flash, and
  // what the display file cannot show (`drawn`, `flashed` false).
  struct Shape {
    bool drawn = true, flashed = true;
    double x = 0, y = 0;  // a rectangle's sizes, a circle's diameter as x
    std::string type;
    double hole = 0;                // the diameter of the hole a flash leaves open
    std::vector<Outline> outlines;  // what a flash fills, about its point
  };
  std::map<int32_t, Shape> shapes_;
  std::map<std::string, std::vector<std::string>> macros_;  // AM bodies by name
  bool FlashOutline(const Shape& shape);
  Shape OtherShape(const std::string& type, const std::vector<double>& given) const;
  std::vector<std::string> skipped_;  // the D-codes whose flashes and draws were left out
  size_t heldCorners_ = 0;            // in the outlines of `shapes_`
  void ForgetShape(int32_t dcode);

  // The points drawn, with their step-and-repeat copies.
  struct Extents {
    bool started = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    void Add(double x, double y);
  };
  Extents extents_;
  bool outside_ = false;  // a coordinate too large for any number

  // What a file drew: its records (from the first to before the end), their
  // extents, and the image offset of its OF block (database units) at its end.
  struct FileImage {
    int32_t firstRecord = 0, endRecord = 0;
    Extents extents;
    std::array<double, 2> offset{};
  };
  std::vector<FileImage> files_;
  // The OF block's offset of the file being read, in database units.
  double ImageOffset(int axis) const;
  bool PlaceOnLastFilesOffset();

  bool drawLooked_ = false, flashLooked_ = false;
  int32_t drawIndex_ = 0, flashKind_ = 1, flashIndex_ = 0;
};

GerberRunOutcome GerberReader::Run() {
  SplitApertureTableByType();
  aperturesReplaced_ = false;
  int32_t error = 0;
  // Written beside the display file and put in its place when complete: a
  // run that fails leaves the file that was there.
  staged_.OpenRandom(error, art_.number, art_.path, kArtRecordLength);
  if (error != 0) {
    art_.path.clear();
    return GerberRunOutcome::NotCreated;
  }
  artOpen_ = true;
  recordNumber_ = 1;
  for (int32_t r = 1; r <= 5; ++r)
    if (!Write(1, 0)) return Abort();

  for (int32_t k = 1; k <= fileCount_; ++k) {
    repeatX_ = repeatY_ = 1;
    stepX_ = stepY_ = 0;
    if (k == 2 && stepRepeatGiven_) {
      if (!Write(50, 1, 1, 1) || !Write(50, 2, 0, 0)) return Abort();
      stepRepeatGiven_ = false;
    }
    settings_.offset = {0, 0};
    ConvertOffsetsToUnits();
    filmOffset_ = {static_cast<double>(StepRepeat().offsetXUnits),
                   static_cast<double>(StepRepeat().offsetYUnits)};
    state_ = kSelected;
    lastAction_ = 0;
    dcode_ = 0;
    listed_.clear();
    usedBefore_.clear();
    for (int32_t kind = 0; kind <= 2; ++kind)
      for (size_t e = 1; e < ArtApertures(kind).size(); ++e)
        if (ArtApertures(kind)[e].uses > 0) usedBefore_.insert(ArtApertures(kind)[e].dcode);
    drawLooked_ = flashLooked_ = false;
    x_ = y_ = i_ = j_ = 0;
    penX_ = penY_ = 0;
    strokePending_ = true;
    mode_ = 1;
    circular_ = false;
    quadrant_ = 0;
    incremental_ = false;
    inRegion_ = regionEnd_ = false;
    letters_ = {};
    letter_ = -1;
    inComment_ = inParameter_ = false;
    collected_.clear();
    parameters_.clear();

    files_.push_back(FileImage{recordNumber_, 0, {}, {}});
    if (!OpenInput(k == 1 ? settings_.backgroundPath : settings_.superimposedPath)) return Abort();
    if (settings_.superimpose) {
      imagePolarity_ = k == 1 ? 1 : 0;
      polarityWord_ |= k == 1 ? 2 : 1;
      if (!Write(51, imagePolarity_)) return Abort();
    }
    int32_t shown = 0;
    while (state_ != kProgramEnd) {
      // An empty file has no share to show: its first refill ends the input.
      if (length_ > 0) {
        const int64_t at = bufferStart_ + static_cast<int64_t>(next_);
        const auto percent = static_cast<int32_t>(std::nearbyint(static_cast<double>(at) * 100.0 / length_));
        if (percent > shown) {
          shown = percent;
          if (progress_) progress_(percent, k);
        }
      }
      try {
        Tokenize();
      } catch (const rt::BasicError&) {
        // A number too large for a Double (hundreds of digits, &H beyond
        // 32 bits) is a value outside the limits like any other.
        ShowPostMessage(88, "");
        return Abort();
      }
      if (regionEnd_) {
        regionEnd_ = false;
        if (!CloseContour()) return Abort();
      }
      if (!Act()) return Abort();
    }
    CloseInput();
    // A region the file left open ends with it.
    if (!CloseContour()) return Abort();
    files_.back().endRecord = recordNumber_;
    files_.back().offset = {ImageOffset(0), ImageOffset(1)};
  }
  if (!PlaceOnLastFilesOffset()) return Abort();

  const Extents& e = extents_;
  if (outside_ || e.maxX - e.minX > kExtentLimit || e.maxY - e.minY > kExtentLimit) {
    ShowPostMessage(88, "");
    return Abort();
  }
  if (!Write(9, 0)) return Abort();
  std::array<int32_t, 3> starts{};
  for (int32_t kind = 0; kind <= 2; ++kind) {
    starts[static_cast<size_t>(kind)] = recordNumber_;
    WriteArtApertureSection(error, kind, art_, recordNumber_, true);
    if (error != 0) {
      artOpen_ = false;
      return Abort();
    }
    ++recordNumber_;
  }
  const ArtFileRecord header[5] = {{1, 0, e.minX, e.minY},
                                   {1, polarityWord_, e.maxX, e.maxY},
                                   {1, settings_.superimpose ? 1 : 0, ImageOffset(0), ImageOffset(1)},
                                   {1, 0, static_cast<double>(starts[0]), static_cast<double>(starts[1])},
                                   {1, 0, static_cast<double>(starts[2]), 0}};
  for (int32_t r = 0; r < 5; ++r) {
    WriteArtRecord(error, art_, header[r], r + 1, true);
    if (error != 0) {
      artOpen_ = false;
      return Abort();
    }
  }
  staged_.Commit(error);
  artOpen_ = false;
  if (error != 0) return Abort();
  if (!skipped_.empty()) {
    // A box names a few; a file of many macros has them all left out alike.
    constexpr size_t kNamed = 8;
    std::string names;
    for (size_t k = 0; k < std::min(kNamed, skipped_.size()); ++k)
      names += (k == 0 ? "" : ", ") + skipped_[k];
    if (skipped_.size() > kNamed) names += " ... (" + std::to_string(skipped_.size()) + ")";
    ShowPostMessage(92, names);
  }
  return GerberRunOutcome::Completed;
}

GerberRunOutcome GerberReader::Abort() {
  CloseInput();
  staged_.Discard();
  artOpen_ = false;
  // The view must not draw a file that is gone.
  art_.path.clear();
  return GerberRunOutcome::Aborted;
}

bool GerberReader::Write(uint8_t code, int32_t value, double a, double b, int32_t over) {
  int32_t error = 0;
  WriteArtRecord(error, art_, {code, value, a, b}, over != 0 ? over : recordNumber_, true);
  if (error != 0) {
    artOpen_ = false;  // the writer closed the file; the run drops it
    return false;
  }
  if (over == 0) ++recordNumber_;
  return true;
}

bool GerberReader::CloseContour() {
  if (!contourOpen_) return true;
  contourOpen_ = false;
  return Write(8, -1);
}

bool GerberReader::OpenInput(const std::string& path) {
  int32_t error = 0;
  frame::OpenFileForRead(error, input_, path);
  if (error != 0) return false;
  inputOpen_ = true;
  inputPath_ = path;
  length_ = 0;
  try {
    length_ = rt::LOF(input_);
  } catch (const rt::BasicError& e) {
    rt::Err().Set(e);
    frame::ReportReadError(path);
    CloseInput();
    return false;
  }
  buffer_.clear();
  next_ = 0;
  bufferStart_ = 0;
  nextRead_ = 0;
  return true;
}

bool GerberReader::Refill() {
  if (!inputOpen_ || nextRead_ >= length_) return false;
  const int64_t count = std::min(kBufferSize, length_ - nextRead_);
  try {
    buffer_ = rt::InputChars(input_, static_cast<int32_t>(count));
  } catch (const rt::BasicError& e) {
    rt::Err().Set(e);
    frame::ReportReadError(inputPath_);
    CloseInput();
    return false;
  }
  bufferStart_ = nextRead_;
  nextRead_ += count;
  next_ = 0;
  return true;
}

void GerberReader::CloseInput() {
  if (!inputOpen_) return;
  inputOpen_ = false;
  frame::CloseFile(0, input_, inputPath_);
}

void GerberReader::Tokenize() {
  static constexpr std::string_view kLetterChars = "DXYMGIJ";
  for (;;) {
    if (next_ >= buffer_.size() && !Refill()) {
      state_ = kInputEnd;
      return;
    }
    const char c = buffer_[next_++];
    if (inComment_) {
      if (c == '*') {
        inComment_ = false;
        if (EndOfBlock()) return;
      }
      continue;
    }
    if (inParameter_) {
      if (c == '*') {
        parameters_.push_back(Trimmed(collected_));
        collected_.clear();
        if (EndOfBlock()) return;
      } else if (c == '%') {
        inParameter_ = false;
        const int32_t result = ParameterBlock();
        parameters_.clear();
        if (result != 0) {
          state_ = result;
          return;
        }
      } else if (c != '\r' && c != '\n') {
        collected_ += c;
      }
      continue;
    }
    const size_t letter = kLetterChars.find(c);
    if (letter != std::string_view::npos) {
      FlushShortG(false);
      if (inComment_) continue;
      letter_ = static_cast<int>(letter);
      // A letter given twice in a block holds its later value; an aperture
      // chosen before the block's operation is chosen for it.
      std::string& text = letters_[letter];
      if (letter == kD && !text.empty() && rt::Val(text) > 9) SelectAperture(rt::Val(text));
      text.clear();
    } else if (c == '+' || c == '-' || (c >= '0' && c <= '9')) {
      if (letter_ < 0) continue;
      std::string& text = letters_[static_cast<size_t>(letter_)];
      text += c;
      if (letter_ == kG && text.size() == 2) InterpretG();
    } else if (c == '%') {
      FlushShortG(true);
      inParameter_ = true;
    } else if (c == '*') {
      FlushShortG(true);
      if (EndOfBlock()) return;
    }
  }
}

void GerberReader::InterpretG() {
  std::string& g = letters_[kG];
  const std::string code = g;
  g.clear();
  if (code == "04") {
    inComment_ = true;
  } else if (code == "74" || code == "75") {
    quadrant_ = code == "74" ? 74 : 75;
  } else if (code == "01") {
    circular_ = false;
    mode_ = 1;
  } else if (code == "02" || code == "03") {
    circular_ = true;
    mode_ = code == "02" ? 2 : 3;
  } else if (code == "36") {
    inRegion_ = true;
    // The region's outline starts at the current point, moved to or not.
    penX_ = x_;
    penY_ = y_;
    strokePending_ = true;
  } else if (code == "70" || code == "71") {
    // The unit as a code rather than a block (as some CAM programs give it
    // alone); it holds as MO does.
    settings_.unit = code == "70" ? 0 : 1;
  } else if (code == "90" || code == "91") {
    incremental_ = code == "91";
  } else if (code == "37") {
    inRegion_ = false;
    regionEnd_ = true;
  }
}

// A one-digit G code ("G1") acts when the next letter or the block end
// comes; a comment it starts at the block end has nothing left to skip.
void GerberReader::FlushShortG(bool atBlockEnd) {
  std::string& g = letters_[kG];
  if (g.size() != 1) {
    g.clear();
    return;
  }
  if (g[0] < '0' || g[0] > '9') {
    g.clear();
    return;
  }
  g.insert(g.begin(), '0');
  InterpretG();
  if (atBlockEnd) inComment_ = false;
}

bool GerberReader::EndOfBlock() {
  letter_ = -1;
  const auto has = [this](Letter l) { return !letters_[l].empty(); };
  // Only D, coordinates and arc offsets carry something (the end aside).
  // The program stop M00 of older files ends them as M02 does.
  if (has(kM) && (rt::Val(letters_[kM]) == 2 || rt::Val(letters_[kM]) == 0)) {
    letters_ = {};
    state_ = kProgramEnd;
    return true;
  }
  if (!has(kD) && !has(kX) && !has(kY) && !has(kI) && !has(kJ)) {
    letters_ = {};
    return false;
  }
  if (incremental_) {
    if (has(kX)) x_ += Coordinate(letters_[kX], 0);
    if (has(kY)) y_ += Coordinate(letters_[kY], 1);
  } else {
    if (has(kX)) x_ = Position(letters_[kX], 0);
    if (has(kY)) y_ = Position(letters_[kY], 1);
  }
  i_ = has(kI) ? Coordinate(letters_[kI], 0) : 0;
  j_ = has(kJ) ? Coordinate(letters_[kJ], 1) : 0;
  if (has(kD)) {
    const double d = rt::Val(letters_[kD]);
    if (d > 9) {
      SelectAperture(d);
      state_ = kSelected;
    } else if (d >= 1) {
      state_ = static_cast<int32_t>(d);
      lastAction_ = state_;
    }
  } else if (state_ == kSelected) {
    state_ = lastAction_ = kMove;
  } else if (state_ < 0) {
    // After SR, IP or LP the block repeats the last D action.
    state_ = lastAction_ != 0 ? lastAction_ : kMove;
  }
  letters_ = {};
  return true;
}

void GerberReader::SelectAperture(double dcode) {
  dcode_ = static_cast<int32_t>(std::min(dcode, 2147483647.0));
  drawLooked_ = flashLooked_ = false;
}

double GerberReader::Scale(int axis) const {
  const double scale = settings_.scale[static_cast<size_t>(axis)];
  return scale > 0 ? scale : 1;
}

double GerberReader::Coordinate(const std::string& text, int axis) const {
  double sign = 1;
  std::string digits = text;
  const size_t at = text.find_last_of("+-");
  if (at != std::string::npos) {
    sign = text[at] == '-' ? -1 : 1;
    digits = text.substr(at + 1);
  }
  const auto a = static_cast<size_t>(axis);
  const int32_t integer = std::clamp(settings_.integerDigits[a], 0, 9);
  const int32_t decimal = std::clamp(settings_.decimals[a], 0, 9);
  // With trailing zeros omitted the text starts with the integer digits;
  // digits beyond the format are kept, not cut.
  const int64_t shift = settings_.zeroOmission == 0 ? static_cast<int64_t>(digits.size()) - integer : decimal;
  if (digits.empty()) return 0;
  const double value = std::strtod((digits + "e" + std::to_string(-shift)).c_str(), nullptr);
  return value / UnitFactor(settings_.unit) / Scale(axis) * kUnitsPerMm * sign;
}

// A point of the film: the board is divided by the scale, the film offset
// it lies at is not.
double GerberReader::Position(const std::string& text, int axis) const {
  const double offset = filmOffset_[static_cast<size_t>(axis)];
  return Coordinate(text, axis) + offset - offset / Scale(axis);
}

int32_t GerberReader::ParameterBlock() {
  int32_t result = 0;
  for (size_t at = 0; at < parameters_.size(); ++at) {
    const std::string& text = parameters_[at];
    if (text.size() < 2) continue;
    if (text.compare(0, 2, "AM") == 0) {
      // The block's other texts are the macro's body.
      macros_[text.substr(2)].assign(parameters_.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                     parameters_.end());
      break;
    }
    const std::string code = text.substr(0, 2);
    const std::string value = text.substr(2);
    if (code == "MO") {
      if (value == "IN") settings_.unit = 0;
      if (value == "MM") settings_.unit = 1;
    } else if (code == "FS") {
      if (value.find('L') != std::string::npos) settings_.zeroOmission = 1;
      if (value.find('T') != std::string::npos) settings_.zeroOmission = 0;
      // Absolute or incremental notation comes before the formats.
      const size_t notation = value.find_first_of("AI");
      if (notation != std::string::npos && notation < value.find_first_of("XY"))
        incremental_ = value[notation] == 'I';
      for (size_t axis = 0; axis < 2; ++axis) {
        const size_t at = value.find(axis == 0 ? 'X' : 'Y');
        if (at == std::string::npos) continue;
        auto digit = [&](size_t k) {
          return k < value.size() ? static_cast<int32_t>(rt::Val(std::string(1, value[k]))) : 0;
        };
        settings_.integerDigits[axis] = digit(at + 1);
        settings_.decimals[axis] = digit(at + 2);
      }
    } else if (TransformsImage(code, value)) {
      ShowPostMessage(93, "%" + text + "*%");
      return kRefused;
    } else if (code == "SF" || code == "OF" || code == "SR") {
      bool present[6];
      const std::array<std::string, 6> f = LetterFields(value, present);
      const double factor = UnitFactor(settings_.unit);
      // A file that gives its own scale or offset says where its image lies.
      if (code != "SR") filmOffset_ = {0, 0};
      if (code == "SF") {
        // A scale of 0 or below would divide by it.
        for (size_t k = 0; k < 2; ++k)
          if (present[4 + k] && rt::Val(f[4 + k]) > 0) settings_.scale[k] = rt::Val(f[4 + k]);
      } else if (code == "OF") {
        for (size_t k = 0; k < 2; ++k)
          if (present[4 + k]) settings_.offset[k] = rt::Val(f[4 + k]);
      } else {
        result = kStepRepeat;
        if (value.empty()) {
          repeatX_ = repeatY_ = 1;
          stepX_ = stepY_ = 0;
        }
        if (present[0]) repeatX_ = rt::Val(f[0]);
        if (present[1]) repeatY_ = rt::Val(f[1]);
        if (present[2]) stepX_ = Whole(rt::Val(f[2]) / factor * kUnitsPerMm);
        if (present[3]) stepY_ = Whole(rt::Val(f[3]) / factor * kUnitsPerMm);
      }
    } else if (code == "AD") {
      ApertureDefinition(value);
    } else if (code == "IP") {
      result = kImagePolarity;
      if (value == "POS") imagePolarity_ = 0;
      if (value == "NEG") imagePolarity_ = 1;
    } else if (code == "LP") {
      result = kLayerPolarity;
      if (value == "D") layerPolarity_ = 0;
      if (value == "C") layerPolarity_ = 1;
    }
  }
  return result;
}

void GerberReader::ApertureDefinition(const std::string& value) {
  size_t end = 1;
  while (end < value.size() && std::isdigit(static_cast<unsigned char>(value[end]))) ++end;
  if (end == 1) return;
  const double d = rt::Val(value.substr(1, end - 1));
  const size_t comma = value.size() > 2 ? value.find(',', 2) : std::string::npos;
  const std::string type = value.substr(end, comma == std::string::npos ? std::string::npos : comma - end);
  if (type.empty()) return;
  const auto dcode = static_cast<int32_t>(std::min(d, 2147483647.0));
  ForgetShape(dcode);
  // A superimposed file's apertures are its own: a D-code that a file before
  // it drew with, or that stands for another one here, is listed under a
  // new number beyond all.
  listed_.erase(dcode);
  bool taken = usedBefore_.count(dcode) != 0;
  int32_t top = dcode;
  for (const auto& [from, to] : listed_) {
    taken = taken || to == dcode;
    top = std::max(top, to);
  }
  for (int32_t kind = 0; kind <= 2; ++kind)
    for (const ArtApertureEntry& e : ArtApertures(kind)) top = std::max(top, e.dcode);
  if (taken && top < 2147483647) listed_[dcode] = top + 1;
  // An entry of its D-code that nothing has drawn with yet is the one this
  // definition replaces (it was found first, with its old size).
  const int32_t code = Listed(dcode);
  for (int32_t kind = 0; kind <= 2; ++kind) {
    ArtApertureList& list = ArtApertures(kind);
    list.erase(std::remove_if(list.begin() + 1, list.end(),
                              [code](const ArtApertureEntry& e) { return e.dcode == code && e.uses == 0; }),
               list.end());
  }
  drawLooked_ = flashLooked_ = false;  // the entries found for the current D-code move
  const double factor = UnitFactor(settings_.unit);
  std::vector<double> given;  // in the file's unit
  if (comma != std::string::npos && comma + 1 < value.size()) {
    const std::string rest = value.substr(comma + 1);
    for (size_t from = 0;;) {
      const size_t x = rest.find('X', from);
      given.push_back(rt::Val(rest.substr(from, x - from)));
      if (x == std::string::npos) break;
      from = x + 1;
    }
  }
  if (type != "C" && type != "R") {
    Shape shape = OtherShape(type, given);
    size_t corners = 0;
    for (const Outline& o : shape.outlines) corners += o.size();
    // A file of many large macro apertures would hold them all: those
    // beyond the limit are left out and named as those that cannot be read.
    if (heldCorners_ + corners > kMostHeldCorners)
      shape = Shape{false, false, 0, 0, type, 0, {}};
    else
      heldCorners_ += corners;
    shapes_[dcode] = std::move(shape);
  }
  if (given.empty()) return;
  std::vector<int32_t> modifiers;
  for (const double v : given) modifiers.push_back(Whole(v / factor * kUnitsPerMm));
  if (!aperturesReplaced_) {
    // The file's apertures replace the table's, but for those it has drawn
    // with already (they keep their sizes and uses).
    for (int32_t kind = 0; kind <= 2; ++kind) {
      ArtApertureList& list = ArtApertures(kind);
      list.erase(
          std::remove_if(list.begin() + 1, list.end(), [](const ArtApertureEntry& e) { return e.uses == 0; }),
          list.end());
    }
    aperturesReplaced_ = true;
  }
  // Size 0 in a list is an aperture the file never defined: one defined
  // with no size (a hairline for outlines) is listed with the least.
  const int32_t size = std::max(modifiers[0], 1);
  if (type == "C" || ((type == "O" || type == "P") && shapes_[dcode].drawn)) {
    ArtApertures(0).push_back({code, size, 0});
    if (type != "C") return;
    ArtApertures(1).push_back({code, size, 0});
    if (modifiers.size() > 1 && modifiers[1] > 0)
      shapes_[dcode] = Shape{true,
                             true,
                             static_cast<double>(modifiers[0]),
                             static_cast<double>(modifiers[0]),
                             type,
                             static_cast<double>(modifiers[1]),
                             {}};
  } else if (type == "R") {
    ArtApertures(0).push_back({code, size, 0});
    ArtApertures(2).push_back({code, size, 0});
    const int32_t height = modifiers.size() > 1 ? modifiers[1] : modifiers[0];
    const double hole = modifiers.size() > 2 ? std::max(modifiers[2], 0) : 0;
    shapes_[dcode] = Shape{true,
                           true,
                           static_cast<double>(modifiers[0]),
                           static_cast<double>(height),
                           type,
                           static_cast<double>(hole),
                           {}};
  }
}

bool GerberReader::Act() {
  switch (state_) {
    case kSelected: drawLooked_ = flashLooked_ = false; return true;
    case kDraw:
      if (!Draw()) return false;
      break;
    case kMove:
      // A move inside a region starts a new outline; the one drawn so far is closed.
      if (inRegion_ && !CloseContour()) return false;
      penX_ = x_;
      penY_ = y_;
      strokePending_ = true;
      break;
    case kFlash: Flash(); break;
    case kStepRepeat:
      if (!Write(50, 1, repeatX_, repeatY_) || !Write(50, 2, stepX_, stepY_)) return false;
      stepRepeatGiven_ = true;
      return true;
    case kImagePolarity: polarityWord_ |= imagePolarity_ == 0 ? 1 : 2; return Write(51, imagePolarity_);
    case kLayerPolarity: polarityWord_ |= layerPolarity_ == 0 ? 4 : 8; return Write(52, layerPolarity_);
    case kInputEnd:
      // A file that ends before its end code is cut off: what it holds is not
      // the whole image. A failed read has said so itself.
      if (inputOpen_) ShowPostMessage(94, inputPath_);
      return false;
    case kRefused: return false;
    default: return true;
  }
  if (!artOpen_) return false;
  UpdateExtents(x_, y_);
  return true;
}

bool GerberReader::Draw() {
  // A single-quadrant arc turns a quarter at most: one that ends where it
  // starts is the point, not a whole circle.
  const bool circular = circular_ && !(quadrant_ == 74 && x_ == penX_ && y_ == penY_);
  const auto shape = shapes_.find(dcode_);
  if (!inRegion_ && shape != shapes_.end()) {
    if (!shape->second.drawn) return Skipped();
    // A rectangle sweeps its own shape, square at the ends; an arc with it
    // (not allowed in RS-274-X) stays a round stroke. A hole is a flash's.
    if (shape->second.type == "R" && !circular)
      return DrawWithRectangle(shape->second.x / 2, shape->second.y / 2);
  }
  if (!drawLooked_) {
    int32_t kind = 0;
    FindOrAddArtAperture(Listed(dcode_), false, kind, drawIndex_);
    drawLooked_ = true;
  }
  if (circular) {
    // Single-quadrant offsets are unsigned: the signs are those that put
    // the end on the circle through the start. Where two centres do (the
    // ends level or plumb), the arc turns a quarter at most in its
    // direction: the other centre would turn it three quarters.
    // A file that names no quadrant mode reads as single quadrant where its
    // offsets as given do not put the end on the circle (older files write
    // them unsigned, single quadrant being their default).
    double i = i_, j = j_;
    const bool fits = std::fabs(std::hypot(x_ - penX_ - i_, y_ - penY_ - j_) - std::hypot(i_, j_)) <=
                      0.01 * std::hypot(i_, j_) + 1;
    if (quadrant_ == 74 || (quadrant_ == 0 && !fits)) {
      struct Centre {
        double i, j, miss, sweep;
      };
      std::vector<Centre> centres;
      for (const double si : {1.0, -1.0})
        for (const double sj : {1.0, -1.0}) {
          const double ci = si * std::fabs(i_), cj = sj * std::fabs(j_);
          const double from = std::atan2(-cj, -ci), to = std::atan2(y_ - penY_ - cj, x_ - penX_ - ci);
          double sweep = mode_ == 2 ? from - to : to - from;
          if (sweep < 0) sweep += 2 * std::numbers::pi;
          centres.push_back(
              {ci, cj, std::fabs(std::hypot(x_ - penX_ - ci, y_ - penY_ - cj) - std::hypot(i_, j_)), sweep});
        }
      double least = centres[0].miss;
      for (const Centre& c : centres) least = std::min(least, c.miss);
      // Within the rounding of the end's coordinates, both lie on the circle.
      const double near = least + 0.01 * std::hypot(i_, j_) + 1;
      double sweep = -1;
      for (const Centre& c : centres)
        if (c.miss <= near && (sweep < 0 || c.sweep < sweep)) {
          sweep = c.sweep;
          i = c.i;
          j = c.j;
        }
    }
    const double radius = std::hypot(i, j);
    if (radius > kRadiusLimit) {
      ShowPostMessage(88, "");
      return false;
    }
    CoverArc(penX_ + i, penY_ + j, radius);
    if (inRegion_) {
      if (!RegionArc(penX_ + i, penY_ + j)) return false;
    } else if (!Write(8, Whole(radius), penX_ + i, penY_ + j) || !Write(6, mode_, penX_, penY_) ||
               !Write(7, Listed(dcode_), x_, y_)) {
      return false;
    }
  } else {
    if (strokePending_) {
      if (!Write(6, inRegion_ ? 36 : 1, penX_, penY_)) return false;
      if (inRegion_) contourOpen_ = true;
    }
    if (!Write(7, Listed(dcode_), x_, y_)) return false;
  }
  if (!inRegion_) ArtApertures(0)[static_cast<size_t>(drawIndex_)].uses += repeatX_ * repeatY_;
  strokePending_ = false;
  penX_ = x_;
  penY_ = y_;
  return true;
}

// The outline a rectangle of half sizes a, b covers from the pen to the
// point: the hull of its corners at both ends.
bool GerberReader::DrawWithRectangle(double a, double b) {
  if (!drawLooked_) {
    int32_t kind = 0;
    FindOrAddArtAperture(Listed(dcode_), false, kind, drawIndex_);
    drawLooked_ = true;
  }
  std::vector<std::array<double, 2>> corners;
  for (const std::array<double, 2>& end :
       {std::array<double, 2>{penX_, penY_}, std::array<double, 2>{x_, y_}})
    for (const double sx : {-a, a})
      for (const double sy : {-b, b}) corners.push_back({end[0] + sx, end[1] + sy});
  std::sort(corners.begin(), corners.end());
  corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
  // Monotone chain, counter-clockwise.
  const auto turn = [](const std::array<double, 2>& o, const std::array<double, 2>& p,
                       const std::array<double, 2>& q) {
    return (p[0] - o[0]) * (q[1] - o[1]) - (p[1] - o[1]) * (q[0] - o[0]);
  };
  std::vector<std::array<double, 2>> hull;
  for (int pass = 0; pass < 2; ++pass) {
    const size_t start = hull.size();
    for (size_t k = 0; k < corners.size(); ++k) {
      const std::array<double, 2>& c = corners[pass == 0 ? k : corners.size() - 1 - k];
      while (hull.size() >= start + 2 && turn(hull[hull.size() - 2], hull.back(), c) <= 0) hull.pop_back();
      hull.push_back(c);
    }
    hull.pop_back();
  }
  // A rectangle without area covers nothing.
  if (hull.size() >= 3 && !FillOutline(hull)) return false;
  ArtApertures(0)[static_cast<size_t>(drawIndex_)].uses += repeatX_ * repeatY_;
  penX_ = x_;
  penY_ = y_;
  strokePending_ = true;
  return true;
}

// A filled outline through the points, closed.
bool GerberReader::FillOutline(const std::vector<std::array<double, 2>>& points) {
  // The image reaches the outline's corners, not only the point it lies about.
  for (const std::array<double, 2>& p : points) UpdateExtents(p[0], p[1]);
  if (!Write(6, 36, points[0][0], points[0][1])) return false;
  for (size_t k = 1; k <= points.size(); ++k)
    if (!Write(7, Listed(dcode_), points[k % points.size()][0], points[k % points.size()][1])) return false;
  strokePending_ = true;  // the next draw starts a stroke of its own
  return Write(8, -1);
}

// A rectangle, or a circle, at the point, with its hole: one outline that
// goes round the shape, in to the hole, round it the other way and back,
// so that the hole stays open.
bool GerberReader::FlashOutline(const Shape& shape) {
  if (shape.type != "C" && shape.type != "R") {
    for (Outline o : shape.outlines) {
      for (OutlinePoint& p : o) p = {x_ + p[0], y_ + p[1]};
      if (!FillOutline(o)) return false;
    }
    return true;
  }
  const double a = shape.x / 2, b = shape.y / 2;
  Outline points;
  if (shape.type == "R") {
    points = {{x_ - a, y_ - b}, {x_ + a, y_ - b}, {x_ + a, y_ + b}, {x_ - a, y_ + b}};
  } else {
    points = CircleOutline(x_, y_, a);
  }
  return FillOutline(WithHole(points, shape.hole / 2));
}

// An obround, polygon or macro aperture: the outlines it flashes (none for
// a macro all of whose parts are clear), and whether a draw with it is a
// round stroke of its first size. What cannot be read is left out.
GerberReader::Shape GerberReader::OtherShape(const std::string& type,
                                             const std::vector<double>& given) const {
  Shape shape{false, false, 0, 0, type, 0, {}};
  const double scale = kUnitsPerMm / UnitFactor(settings_.unit);
  const auto at = [&](size_t k) { return k < given.size() ? given[k] * scale : 0.0; };
  if (type == "O" && at(0) > 0) {
    shape.outlines = {WithHole(ObroundOutline(at(0), given.size() > 1 ? at(1) : at(0)), at(2) / 2)};
    shape.drawn = shape.flashed = true;
  } else if (type == "P" && at(0) > 0 && given.size() > 1 && given[1] >= 3 && given[1] <= 12) {
    shape.outlines = {
        WithHole(RegularPolygonOutline(at(0), static_cast<int>(given[1]), given.size() > 2 ? given[2] : 0),
                 at(3) / 2)};
    shape.drawn = shape.flashed = true;
  } else if (const auto macro = macros_.find(type); macro != macros_.end()) {
    std::string why;
    shape.flashed = MacroOutlines(macro->second, given, scale, shape.outlines, why);
  }
  // An outline beyond any image is no shape.
  for (const Outline& o : shape.outlines)
    for (const OutlinePoint& p : o)
      if (!(std::fabs(p[0]) <= kExtentLimit && std::fabs(p[1]) <= kExtentLimit))
        return Shape{false, false, 0, 0, type, 0, {}};
  return shape;
}

void GerberReader::ForgetShape(int32_t dcode) {
  const auto it = shapes_.find(dcode);
  if (it == shapes_.end()) return;
  for (const Outline& o : it->second.outlines) heldCorners_ -= o.size();
  shapes_.erase(it);
}

// A flash or draw with a shape the display file cannot show moves the pen.
bool GerberReader::Skipped() {
  const std::string name = "D" + std::to_string(dcode_) + " (" + shapes_[dcode_].type + ")";
  if (std::find(skipped_.begin(), skipped_.end(), name) == skipped_.end()) skipped_.push_back(name);
  penX_ = x_;
  penY_ = y_;
  strokePending_ = true;
  return true;
}

// An arc of a region's outline as vertices (an outline holds no arcs).
bool GerberReader::RegionArc(double cx, double cy) {
  if (strokePending_) {
    if (!Write(6, 36, penX_, penY_)) return false;
    contourOpen_ = true;
  }
  const double from = std::atan2(penY_ - cy, penX_ - cx), to = std::atan2(y_ - cy, x_ - cx);
  double sweep = to - from;
  if (mode_ == 2) {
    if (sweep >= 0) sweep -= 2 * std::numbers::pi;
  } else if (sweep <= 0) {
    sweep += 2 * std::numbers::pi;
  }
  const double radius = std::hypot(penX_ - cx, penY_ - cy);
  const int steps = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / kRegionArcStep)), 1, 72);
  for (int s = 1; s < steps; ++s) {
    const double a = from + sweep * s / steps;
    if (!Write(7, Listed(dcode_), cx + radius * std::cos(a), cy + radius * std::sin(a))) return false;
  }
  return Write(7, Listed(dcode_), x_, y_);
}

// The image reaches as far as an arc from the pen to the point bulges: the
// points of its circle furthest left, right, down and up that it passes (a
// round board's outline, one whole circle, starts and ends at one point).
void GerberReader::CoverArc(double cx, double cy, double radius) {
  constexpr double kTurn = 2 * std::numbers::pi;
  const double from = std::atan2(penY_ - cy, penX_ - cx), to = std::atan2(y_ - cy, x_ - cx);
  // The angle turned in the arc's direction; an arc ending where it starts turns once round.
  const auto turned = [&](double a) {
    const double d = std::fmod(mode_ == 2 ? from - a : a - from, kTurn);
    return d < 0 ? d + kTurn : d;
  };
  double sweep = turned(to);
  if (sweep <= 0) sweep = kTurn;
  for (int k = 0; k < 4; ++k) {
    const double a = k * kTurn / 4;
    if (turned(a) <= sweep) UpdateExtents(cx + radius * std::cos(a), cy + radius * std::sin(a));
  }
}

void GerberReader::Flash() {
  const auto shape = shapes_.find(dcode_);
  if (shape != shapes_.end() && !shape->second.flashed) {
    Skipped();
    return;
  }
  if (!flashLooked_) {
    FindOrAddArtAperture(Listed(dcode_), true, flashKind_, flashIndex_);
    flashLooked_ = true;
  }
  if (shape != shapes_.end() && (shape->second.x != shape->second.y || shape->second.hole > 0 ||
                                 (shape->second.type != "C" && shape->second.type != "R"))) {
    // The display file's pads are round or square and whole: other shapes
    // are their outlines.
    if (!FlashOutline(shape->second)) return;
  } else if (!Write(5, Listed(dcode_), x_, y_)) {
    return;
  }
  ArtApertures(flashKind_)[static_cast<size_t>(flashIndex_)].uses += repeatX_ * repeatY_;
  // A draw after a flash starts at the flash.
  penX_ = x_;
  penY_ = y_;
  strokePending_ = true;
}

void GerberReader::Extents::Add(double x, double y) {
  if (!started) {
    minX = maxX = x;
    minY = maxY = y;
    started = true;
  }
  minX = std::min(minX, x);
  maxX = std::max(maxX, x);
  minY = std::min(minY, y);
  maxY = std::max(maxY, y);
}

void GerberReader::UpdateExtents(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) {
    outside_ = true;
    return;
  }
  const double nx = std::nearbyint(repeatX_), ny = std::nearbyint(repeatY_);
  if (nx < 1 || ny < 1) {
    // No copies: only a first point counts.
    for (Extents* e : {&extents_, &files_.back().extents})
      if (!e->started) e->Add(x, y);
    return;
  }
  // The copies lie on a grid: its corners bound them all.
  for (const double cx : {x, x + (nx - 1) * stepX_})
    for (const double cy : {y, y + (ny - 1) * stepY_}) {
      extents_.Add(cx, cy);
      files_.back().extents.Add(cx, cy);
    }
}

double GerberReader::ImageOffset(int axis) const {
  return Whole(settings_.offset[static_cast<size_t>(axis)] / UnitFactor(settings_.unit) * kUnitsPerMm);
}

// The display file holds one image offset, the last file's (header record
// 3): its points lie about it, and the image lies where the offset moves
// them. A file read before the last with another offset of its own has its
// points moved by the difference, so that each image lies where its own
// offset puts it.
bool GerberReader::PlaceOnLastFilesOffset() {
  const std::array<double, 2> last = files_.back().offset;
  bool moved = false;
  Extents all;
  for (const FileImage& f : files_) {
    const double dx = f.offset[0] - last[0], dy = f.offset[1] - last[1];
    if (f.extents.started) {
      all.Add(f.extents.minX + dx, f.extents.minY + dy);
      all.Add(f.extents.maxX + dx, f.extents.maxY + dy);
    }
    if (dx == 0 && dy == 0) continue;
    moved = true;
    for (int32_t n = f.firstRecord; n < f.endRecord; ++n) {
      ArtFileRecord r;
      int32_t error = 0;
      ReadArtRecord(error, art_, r, n);
      if (error != 0) {
        artOpen_ = false;  // the reader closed the file; the run drops it
        return false;
      }
      // Flashes, stroke starts, draws and arc centres are points; the end of
      // a region is not.
      const bool point = r.code == 5 || r.code == 6 || r.code == 7 || (r.code == 8 && r.value >= 0);
      if (!point) continue;
      r.x += dx;
      r.y += dy;
      if (!Write(r.code, r.value, r.x, r.y, n)) return false;
    }
  }
  if (moved) extents_ = all;
  return true;
}

}  // namespace

GerberRunOutcome PreprocessGerberFiles(int32_t fileCount, const GerberProgress& progress) {
  GerberReader reader(fileCount, progress);
  return reader.Run();
}

}  // namespace layps
