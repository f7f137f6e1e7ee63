// The bundled example fitted into the view (zoom mode "Board"), as README's
// main job writes it: the whole outline in the outline colour inside the
// picture, the top mask's openings, and under them the component side's pads
// in that layer's colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "frame/system_tables.h"
#include "layout/data/board.h"
#include "layout/data/editor_options.h"
#include "layout/window/laymain.h"
#include "platform/kernel.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/surface/surface.h"
#include "tests/layout/window/example_editor.h"

namespace {

// The editor on the bundled example, fitted into the view.
class ExampleView : public layedtest::ExampleEditor {
 protected:
  layed::LAYMAIN& StartFitted() {
    layed::LAYMAIN& main = StartOnExample();
    rt::TheUser().Choose(main.ZoomMode, "Board");
    return main;
  }
};

TEST_F(ExampleView, TheFittedBoardShowsItsWholeOutlineAndPads) {
  layed::LAYMAIN& main = StartFitted();

  const int32_t dc = main.ViewPicture.hDC();
  const rt::gdi::Image image = rt::gdi::SurfaceImage(dc).value();
  const auto& f = layed::Board().boardFrame;
  ASSERT_EQ(f[2] - f[0], 10000000);  // 100 x 80 mm
  ASSERT_EQ(f[3] - f[1], 8000000);
  const int32_t outline = frame::Tables().displayColours[29].colour;
  const int32_t midX = (f[0] + f[2]) / 2, midY = (f[1] + f[3]) / 2;
  for (rt::gdi::Point p : {rt::gdi::Point{midX, f[1]}, {midX, f[3]}, {f[0], midY}, {f[2], midY}}) {
    rt::gdi::LPtoDP(dc, &p, 1);
    ASSERT_TRUE(p.x >= 0 && p.x < image.width && p.y >= 0 && p.y < image.height) << p.x << "," << p.y;
    EXPECT_EQ(image.At(p.x, p.y), static_cast<uint32_t>(outline)) << p.x << "," << p.y;
  }
  const auto colourOf = [](size_t layer) {
    const int32_t code = frame::LayerTable()[layer].ColourCode & 31;
    return static_cast<uint32_t>(frame::Tables().paletteColours[static_cast<size_t>(code)]);
  };
  // The top mask's openings lie over the pads; without the masks the pads
  // show in their own layer's colour.
  EXPECT_GT(std::count(image.pixels.begin(), image.pixels.end(), colourOf(1)), 100);
  frame::LayerTable()[1].Shown = frame::LayerTable()[30].Shown = 0;
  frame::ApplyLayerVisibility();
  main.RedrawView();
  const rt::gdi::Image bare = rt::gdi::SurfaceImage(dc).value();
  EXPECT_GT(std::count(bare.pixels.begin(), bare.pixels.end(), colourOf(2)), 100);
}

// A construction marker snapped to a pin of the example sits on that pin;
// away from every pin it stays where it was.
TEST_F(ExampleView, AMarkerSnappedToAPinTakesThePinsPlace) {
  layed::LAYMAIN& main = StartFitted();
  const int32_t r1 = OM_FindName(DB_LayCompMap(), "R1");
  SymbolEntryRecord pin;
  ASSERT_NE(L_ReadEntry(r1, 1, pin), 0);
  main.PlaceMarker(pin.x + 1000, pin.y - 1000, 6, 1);
  const layed::Marker& m = layed::Options().markers[1];
  EXPECT_EQ(m.set, -1);
  EXPECT_EQ(m.x, pin.x);
  EXPECT_EQ(m.y, pin.y);
  main.PlaceMarker(-5000000, -5000000, 6, 1);
  EXPECT_EQ(m.x, pin.x);
  EXPECT_EQ(m.y, pin.y);
  layed::Options() = {};
}

}  // namespace
