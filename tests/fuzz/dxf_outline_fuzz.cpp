// The DXF reader and the outline chaining on any text: every corner of the
// outline stays within the board limit unless the chaining stopped at its
// size error, and each arc covers corners that exist.
#include <cstdint>
#include <string_view>

#include "layout/dialogs/dxf_outline.h"
#include "layout/dialogs/dxf_reader.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/user/user.h"
#include "tests/fuzz/fuzz_support.h"

RT_PROJECT("DxfFuzz", "Qarto32 - DXF Fuzz")

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const layed::DxfDrawing drawing =
      layed::ReadDxf(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const double scale : {100000.0, 2540000.0}) {
    layed::DxfOutlineChain chain(scale);
    chain.Chain(drawing);
    const std::vector<layed::Corner> corners = chain.Corners();
    if (!chain.SizeError()) {
      const layed::CornerBox box = layed::BoxOfCorners(corners);
      if (box.Width() > layed::kBoardLimit || box.Height() > layed::kBoardLimit)
        fuzz::Finding("an outline larger than the board limit without a size error");
    }
    for (const layed::OutlineArc& arc : chain.Arcs())
      if (arc.firstCorner < 0 || arc.lastCorner < arc.firstCorner ||
          arc.lastCorner >= static_cast<int32_t>(corners.size()))
        fuzz::Finding("an arc over corners the outline does not have");
  }
  rt::TheUser().Beeps().Clear();
  return 0;
}
