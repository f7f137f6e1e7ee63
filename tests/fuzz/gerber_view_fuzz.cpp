// The Gerber viewer's reader on any file, alone and superimposed on a copy
// of itself: it ends, either with a display file whose records the Gerber
// view can walk (the header, drawing records up to the end record, the three
// aperture sections where the header says, extents within the limits) or
// with no display file and its path cleared.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/library.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "post/print/viewer/gerber_reader.h"
#include "post/print/viewer/gerber_viewer_settings.h"
#include "post/services/art_file.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr double kExtentLimit = 440000000;

void CheckDisplayFile(const std::string& path) {
  const std::string bytes = fuzz::ReadWhole(path);
  if (bytes.size() % layps::kArtRecordLength != 0) fuzz::Finding("a display file of partial records");
  std::vector<layps::ArtFileRecord> r;
  for (size_t at = 0; at + layps::kArtRecordLength <= bytes.size(); at += layps::kArtRecordLength)
    r.push_back(layps::DecodeArtRecord(bytes.data() + at));
  if (r.size() < 9) fuzz::Finding("a display file without header, end and sections");
  for (size_t k = 0; k < 5; ++k)
    if (r[k].code != 1) fuzz::Finding("a header record of another code");
  if (!std::isfinite(r[0].x) || !std::isfinite(r[1].x) || r[1].x - r[0].x > kExtentLimit ||
      r[1].y - r[0].y > kExtentLimit)
    fuzz::Finding("extents beyond the limits");
  size_t k = 5;
  for (; k < r.size() && r[k].code != 9; ++k) {
    const uint8_t c = r[k].code;
    if (c != 5 && c != 6 && c != 7 && c != 8 && c != 50 && c != 51 && c != 52)
      fuzz::Finding("a drawing record of code " + std::to_string(c));
    if (!std::isfinite(r[k].x) || !std::isfinite(r[k].y)) fuzz::Finding("a drawing record off any number");
  }
  if (k == r.size()) fuzz::Finding("no end record");
  const double starts[3] = {r[3].x, r[3].y, r[4].x};
  for (int kind = 0; kind < 3; ++kind) {
    auto at = static_cast<size_t>(starts[kind]);
    if (starts[kind] < 1 || at > r.size()) fuzz::Finding("a section start outside the file");
    const auto code = static_cast<uint8_t>(10 * (kind + 1));
    for (--at; at < r.size() && r[at].code == code; ++at) {}
    if (at == r.size() || r[at].code != code + 9) fuzz::Finding("a section without its end record");
  }
}

// Reads the file alone (`files` 1) or superimposed on a copy of itself.
void Preprocess(const std::string& input, const std::string& copy, const std::string& art, int32_t files) {
  layps::GerberViewer() = layps::GerberViewerSettings{};
  layps::GerberViewer().backgroundPath = input;
  layps::GerberViewer().superimposedPath = copy;
  layps::GerberViewer().superimpose = files == 2;
  layps::CurrentArtFile().path = art;
  const layps::GerberRunOutcome outcome = layps::PreprocessGerberFiles(files);
  if (outcome == layps::GerberRunOutcome::Completed) {
    if (layps::CurrentArtFile().path != art) fuzz::Finding("a completed run without its display file path");
    CheckDisplayFile(art);
  } else {
    if (std::filesystem::exists(art)) fuzz::Finding("a refused run left its display file");
    if (!layps::CurrentArtFile().path.empty()) fuzz::Finding("a refused run kept the display file path");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rt::testing::detail::BeginFixture();
  frame::UseLibrary(frame::kPostProcessor);
  const std::string root = rt::testing::Fixture::TempRoot();
  const std::string input = root + "/INPUT.GBR", copy = root + "/COPY.GBR", art = root + "/VIEW.ART";
  fuzz::WriteWhole(input, {reinterpret_cast<const char*>(data), size});
  fuzz::WriteWhole(copy, {reinterpret_cast<const char*>(data), size});
  rt::TheUser().AnswerBox(1, "Coordinates outside limits", true);
  rt::TheUser().AnswerBox(1, "Apertures not shown", true);
  rt::TheUser().AnswerBox(1, "ends before its end code", true);
  rt::TheUser().AnswerBox(1, "The Gerber file's block ", true);
  Preprocess(input, "", art, 1);
  // The second file's apertures are listed apart from those the first drew with.
  Preprocess(input, copy, art, 2);
  rt::testing::detail::EndFixture();
  return 0;
}
