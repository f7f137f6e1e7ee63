// The fanout parameters dialog's illustration as the screen shows it: the
// filled pad, its short trace to a via, the two outlined via positions, and
// the min, max and dev marks between them with their buttons on them.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/runtime/surface/surface.h"
#include "platform/runtime/win32/screen.h"
#include "platform/runtime/win32/win32.h"
#include "router/strategies/dialogs/fanout_illustration.h"
#include "router/strategies/dialogs/rtfanout.h"
#include "tests/router/strategies/dialogs/dialog_fixture.h"

namespace {

using layrt_test::RouterDialogs;
namespace g = rt::gdi;

// The illustration's part of the screen, in its own pixels.
struct Shown {
  g::Image image;
  int32_t left = 0, top = 0;  // its screen place

  g::COLORREF At(int32_t x, int32_t y) const {
    EXPECT_TRUE(x >= 0 && x < image.width && y >= 0 && y < image.height) << x << "," << y;
    return x >= 0 && x < image.width && y >= 0 && y < image.height ? image.At(x, y) : g::CLR_INVALID;
  }
  // First and last pixel of the run of one colour through (x, y), along a
  // row (dx 1) or a column (dy 1).
  std::pair<int32_t, int32_t> Run(int32_t x, int32_t y, int32_t dx, int32_t dy) const {
    const g::COLORREF c = At(x, y);
    int32_t a = 0, b = 0;
    while (Inside(x + (a - 1) * dx, y + (a - 1) * dy) && image.At(x + (a - 1) * dx, y + (a - 1) * dy) == c)
      --a;
    while (Inside(x + (b + 1) * dx, y + (b + 1) * dy) && image.At(x + (b + 1) * dx, y + (b + 1) * dy) == c)
      ++b;
    return dx != 0 ? std::pair{x + a, x + b} : std::pair{y + a, y + b};
  }
  // The runs of one colour met going from (x, y) in the direction (dx, dy)
  // to the edge; their ends are columns along a row, rows along a column.
  struct Span {
    g::COLORREF colour;
    int32_t first, last;
    int32_t Middle() const { return (first + last) / 2; }
  };
  std::vector<Span> Walk(int32_t x, int32_t y, int32_t dx, int32_t dy) const {
    std::vector<Span> spans;
    for (; Inside(x, y); x += dx, y += dy) {
      const int32_t at = dx != 0 ? x : y;
      if (spans.empty() || spans.back().colour != image.At(x, y)) spans.push_back({image.At(x, y), at, at});
      spans.back().last = at;
    }
    return spans;
  }
  bool Inside(int32_t x, int32_t y) const { return x >= 0 && x < image.width && y >= 0 && y < image.height; }
};

Shown Capture(rt::PictureBox& p) {
  win::POINT origin{0, 0};
  win::ClientToScreen(p.hWnd(), &origin);
  win::RECT client{};
  win::GetClientRect(p.hWnd(), &client);
  const std::optional<g::Image> image =
      g::CaptureScreen(origin.x, origin.y, origin.x + client.right, origin.y + client.bottom);
  EXPECT_TRUE(image.has_value());
  return Shown{image.value_or(g::Image{}), origin.x, origin.y};
}

// A button's rectangle in the illustration's pixels.
win::RECT OnPicture(rt::Control& button, const Shown& s) {
  win::RECT r{};
  win::GetWindowRect(button.hWnd(), &r);
  return {r.left - s.left, r.top - s.top, r.right - s.left, r.bottom - s.top};
}

TEST_F(RouterDialogs, FanoutIllustrationShowsPadViaPositionsAndTheMarksUnderTheirButtons) {
  OpenDialog<layrt::RTFANOUT>("RTFANOUT", 4, [](layrt::RTFANOUT& d) {
    const Shown s = Capture(d.FP_Picture);
    ASSERT_EQ(s.image.width, layrt::kFanoutPictureWidth);
    ASSERT_EQ(s.image.height, layrt::kFanoutPictureHeight);
    const int32_t line = layrt::kFanoutLineY;
    const g::COLORREF paper = s.At(0, 0);

    // The pad: a filled block, taller than the trace, which starts at its
    // edge and runs on along the line into the via, whose hole is its centre.
    const std::vector<Shown::Span> aboveTrace = s.Walk(0, line - 10, 1, 0);
    ASSERT_GE(aboveTrace.size(), 2u);
    const g::COLORREF copper = aboveTrace[1].colour;
    const int32_t padEdge = aboveTrace[1].last;
    ASSERT_NE(copper, paper);
    EXPECT_GE(padEdge - aboveTrace[1].first, 12);
    for (int32_t y = line - 10; y <= line + 10; ++y)
      for (int32_t x = aboveTrace[1].first; x <= padEdge; ++x) ASSERT_EQ(s.At(x, y), copper) << x << "," << y;
    const std::vector<Shown::Span> onLine = s.Walk(0, line, 1, 0);
    ASSERT_GE(onLine.size(), 4u);
    EXPECT_EQ(onLine[1].colour, copper);
    EXPECT_EQ(onLine[1].first, aboveTrace[1].first);
    EXPECT_EQ(onLine[2].colour, paper) << "the via's hole";
    EXPECT_EQ(onLine[3].colour, copper);
    const int32_t via = onLine[2].Middle();
    EXPECT_GT(via - padEdge, 20) << "a trace, not a point";
    for (int32_t dy : {-6, 6}) {
      EXPECT_EQ(s.At(via, line + dy), copper) << "a filled via";
      for (int32_t x = padEdge + 1; x < via - layrt::kFanoutViaRadius - 1; ++x)
        EXPECT_EQ(s.At(x, line + dy), paper) << "a narrow trace at " << x;
    }

    // The outlined positions: the second on the line to the right, the third
    // below it; rings, hollow inside.
    const std::vector<Shown::Span> fromRight = s.Walk(s.image.width - 1, line, -1, 0);
    ASSERT_GE(fromRight.size(), 4u);
    const g::COLORREF outline = fromRight[1].colour;
    EXPECT_NE(outline, copper);
    EXPECT_EQ(fromRight[2].colour, paper);
    EXPECT_EQ(fromRight[3].colour, outline);
    const int32_t far = fromRight[2].Middle();
    EXPECT_GT(far, via + 2 * layrt::kFanoutViaRadius);
    const std::vector<Shown::Span> down = s.Walk(far, line, 0, 1);
    ASSERT_GE(down.size(), 6u);
    for (size_t k : {1u, 3u, 5u}) EXPECT_EQ(down[k].colour, outline) << k;
    for (size_t k : {0u, 2u, 4u}) EXPECT_EQ(down[k].colour, paper) << k;
    const int32_t side = down[4].Middle();
    EXPECT_NEAR(down[4].last - side, down[0].last - line, 1) << "a ring of the second's size";
    EXPECT_EQ(s.Walk(far, side, 1, 0)[1].colour, outline);

    // Each button sits on its mark, which shows beyond the button at both
    // ends and spans what it measures.
    struct Case {
      const char* what;
      rt::CommandButton& button;
      bool vertical;
      int32_t from, to;
    };
    const Case cases[] = {
        {"min: pad edge to via", d.FP_Min, false, padEdge + 1, via},
        {"max: pad edge to the farthest position", d.FP_Max, false, padEdge + 1, far},
        {"dev: between the two positions", d.FP_Dev, true, line, side},
    };
    const g::COLORREF mark =
        s.At(layrt::kFanoutMarks[layrt::kMinMark].MiddleX(), layrt::kFanoutMarks[layrt::kMinMark].MiddleY());
    for (const Case& c : cases) {
      const win::RECT b = OnPicture(c.button, s);
      const int32_t cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
      EXPECT_EQ(s.At(cx, cy), mark) << c.what << ": no mark under the button";
      const auto [from, to] = c.vertical ? s.Run(cx, cy, 0, 1) : s.Run(cx, cy, 1, 0);
      EXPECT_NEAR(from, c.from, 1) << c.what;
      EXPECT_NEAR(to, c.to, 1) << c.what;
      EXPECT_LT(from, c.vertical ? b.top : b.left) << c.what;
      EXPECT_GE(to, c.vertical ? b.bottom : b.right) << c.what;
    }
    EXPECT_NE(mark, paper);
    EXPECT_NE(mark, copper);

    // The buttons stay clickable over the picture.
    const std::pair<rt::CommandButton*, int32_t> fields[] = {{&d.FP_Min, 0}, {&d.FP_Max, 1}, {&d.FP_Dev, 2}};
    for (const auto& [button, field] : fields) {
      U().Click(*button);
      EXPECT_EQ(rt::Screen().ActiveControl(), &d.FP_DimCombo(field)) << button->Name();
    }
    U().Click(d.FP_Cancel);
  });
}

}  // namespace
