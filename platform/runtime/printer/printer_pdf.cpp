// A printed document as PDF with cairo: one PDF page per page at the sheet's
// size, the page placed at the unprintable margin on white paper. A PDF has no
// raster operations: inverting operations print in their plain colours.
#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <filesystem>

#include "platform/runtime/printer/printer_internal.h"

namespace rt::printing {

namespace {

using gdi::detail::DeviceOp;
using gdi::detail::OpKind;

// Replays recorded device operations through cairo to make a PDF. WritePdf sets up each page so
// that one unit is one printer pixel counted from the printable corner, then passes every
// operation to DrawOp. DrawOp clips, builds a path and leaves painting to FillThenOutline and
// Stroke, or paints pixels and images itself. Colours arrive with red in the low byte, and
// PrintColour first reduces the raster operation to a plain colour or to nothing.
void SetColour(cairo_t* cr, gdi::COLORREF c) {
  cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}

// The colour an operation prints in, or false when it prints nothing.
bool PrintColour(int32_t rop, gdi::COLORREF colour, gdi::COLORREF& out) {
  switch (rop) {
    case gdi::R2_NOP: return false;
    case gdi::R2_BLACK: out = 0; return true;
    case gdi::R2_WHITE: out = 0xFFFFFF; return true;
    // Inverts the three colour bytes and keeps the top byte clear: 0x0000FF becomes 0xFFFF00.
    case gdi::R2_NOTCOPYPEN: out = ~colour & 0xFFFFFFu; return true;
    default: out = colour & 0xFFFFFFu; return true;
  }
}

// Pixel centres are integer device coordinates; a shape is drawn where it
// was mapped, before rounding to pixels, when the page kept that.
struct At {
  double x, y;
};
// Adding 0.5 moves from a pixel's index to its centre, so pixel 10 is drawn at 10.5. Without an
// exact position the rounded point serves.
At Point(const DeviceOp& op, size_t i) {
  if (i < op.exact.size()) return {op.exact[i].x + 0.5, op.exact[i].y + 0.5};
  return {double(op.pts[i].x) + 0.5, double(op.pts[i].y) + 0.5};
}
double Radius(const DeviceOp& op) { return op.exact.empty() ? double(op.radius) : op.exactRadius; }

void Stroke(cairo_t* cr, const gdi::Pen& pen) {
  // A pen of width 0 or less still draws one pixel, which is 0.24 point on paper.
  const double w = std::max(1, pen.width);
  cairo_set_line_width(cr, w);
  cairo_set_line_cap(cr, pen.cap == gdi::PenCap::Flat ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  static const double kDash[] = {18, 6}, kDot[] = {3, 3}, kDashDot[] = {9, 6, 3, 6},
                      kDashDotDot[] = {9, 3, 3, 3, 3, 3};
  // Only pens up to one pixel wide are dashed; wider ones print solid whatever their style. Dash
  // lengths count in pixels.
  if (pen.width <= 1) {
    switch (pen.style) {
      case gdi::PS_DASH: cairo_set_dash(cr, kDash, 2, 0); break;
      case gdi::PS_DOT: cairo_set_dash(cr, kDot, 2, 0); break;
      case gdi::PS_DASHDOT: cairo_set_dash(cr, kDashDot, 4, 0); break;
      case gdi::PS_DASHDOTDOT: cairo_set_dash(cr, kDashDotDot, 6, 0); break;
      default: cairo_set_dash(cr, nullptr, 0, 0); break;
    }
  } else {
    cairo_set_dash(cr, nullptr, 0, 0);
  }
  cairo_stroke(cr);
}

void FillThenOutline(cairo_t* cr, const DeviceOp& op, bool hasFill, bool hasOutline) {
  gdi::COLORREF c;
  if (hasFill && PrintColour(op.rop, op.brush.colour, c)) {
    SetColour(cr, c);
    cairo_set_fill_rule(cr, op.fillMode == gdi::WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    // The path is preserved because the outline is stroked along it afterwards.
    cairo_fill_preserve(cr);
  }
  if (hasOutline && PrintColour(op.rop, op.pen.colour, c)) {
    SetColour(cr, c);
    Stroke(cr, op.pen);
  }
  // Drops the path when nothing was stroked. cairo_restore does not reset it, so it would
  // otherwise join the next shape.
  cairo_new_path(cr);
}

void DrawOp(cairo_t* cr, const DeviceOp& op) {
  if (op.clip.Empty()) return;
  cairo_save(cr);
  // The clip's right and bottom edges are inclusive, hence the 1: l = 10 and r = 19 cover 10
  // pixels.
  cairo_rectangle(cr, double(op.clip.l), double(op.clip.t), double(op.clip.r - op.clip.l + 1),
                  double(op.clip.b - op.clip.t + 1));
  cairo_clip(cr);
  const bool penOn = op.pen.style != gdi::PS_NULL;
  gdi::COLORREF c;
  switch (op.kind) {
    case OpKind::Polyline:
    case OpKind::Polygon: {
      if (op.pts.empty()) break;
      const At first = Point(op, 0);
      cairo_move_to(cr, first.x, first.y);
      for (size_t i = 1; i < op.pts.size(); ++i) {
        const At p = Point(op, i);
        cairo_line_to(cr, p.x, p.y);
      }
      const bool polygon = op.kind == OpKind::Polygon;
      if (polygon) cairo_close_path(cr);
      FillThenOutline(cr, op, polygon && !op.brush.hollow, penOn);
      break;
    }
    case OpKind::Circle: {
      const At c = Point(op, 0);
      cairo_new_sub_path(cr);
      cairo_arc(cr, c.x, c.y, Radius(op), 0, 2 * M_PI);
      FillThenOutline(cr, op, !op.brush.hollow, penOn);
      break;
    }
    case OpKind::Arc: {
      const At c = Point(op, 0), s = Point(op, 1), e = Point(op, 2);
      const double a1 = std::atan2(s.y - c.y, s.x - c.x);
      double a2 = std::atan2(e.y - c.y, e.x - c.x);
      // Start and end of one direction on the page's pixels: the whole circle.
      const auto direction = [&op](size_t i) {
        return std::atan2(double(op.pts[i].y - op.pts[0].y), double(op.pts[i].x - op.pts[0].x));
      };
      // Equal directions would give an arc of no length, so the end is moved a full turn back. The
      // test uses rounded pixels because exact points may differ slightly where the pixels agree.
      if (direction(1) == direction(2)) a2 = a1 - 2 * M_PI;
      cairo_new_sub_path(cr);
      cairo_arc_negative(cr, c.x, c.y, Radius(op), a1, a2);  // counter-clockwise on the page
      FillThenOutline(cr, op, false, penOn);
      break;
    }
    case OpKind::Dot:
      if (PrintColour(op.rop, op.pen.colour, c)) {
        SetColour(cr, c);
        // Fills the pixel's whole square from its corner, so no half-pixel shift is added here.
        cairo_rectangle(cr, double(op.pts[0].x), double(op.pts[0].y), 1, 1);
        cairo_fill(cr);
      }
      break;
    case OpKind::SetPixel:
      SetColour(cr, op.colour);
      cairo_rectangle(cr, double(op.pts[0].x), double(op.pts[0].y), 1, 1);
      cairo_fill(cr);
      break;
    case OpKind::FillRect:
      SetColour(cr, op.colour);
      // Paints everything inside the clip, which alone bounds the rectangle.
      cairo_paint(cr);
      break;
    case OpKind::Blit: {
      if (op.rop3 == gdi::DSTINVERT) break;
      const int32_t w = op.image.width, h = op.image.height;
      cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
      unsigned char* data = cairo_image_surface_get_data(img);
      const int stride = cairo_image_surface_get_stride(img);
      for (int32_t y = 0; y < h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
        for (int32_t x = 0; x < w; ++x) {
          const size_t k = size_t(y) * w + x;
          if (!op.valid[k]) {
            row[x] = 0;
            continue;
          }
          // The destination cannot be read back, so the operation is computed against white paper.
          // Pixels not marked valid stay transparent.
          const gdi::COLORREF px = gdi::detail::ApplyRop3(op.rop3, op.image.pixels[k], 0xFFFFFF, op.colour);
          // Swaps red and blue for cairo's opaque ARGB: 0x0000FF becomes 0xFFFF0000.
          row[x] = 0xFF000000u | ((px & 0xFF) << 16) | (px & 0xFF00) | ((px >> 16) & 0xFF);
        }
      }
      // cairo must be told that the pixels were written directly, or it may use stale contents.
      cairo_surface_mark_dirty(img);
      cairo_set_source_surface(cr, img, double(op.pts[0].x), double(op.pts[0].y));
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
      cairo_paint(cr);
      cairo_surface_destroy(img);
      break;
    }
    case OpKind::Group:
      // Each member's clip is intersected with the group's, which is still in force.
      for (const DeviceOp& sub : op.group) DrawOp(cr, sub);
      break;
  }
  cairo_restore(cr);
}

}  // namespace

bool WritePdf(const Document& doc, const std::string& path) {
  const std::string temp = path + ".partial";
  cairo_surface_t* surface = cairo_pdf_surface_create(temp.c_str(), doc.pointsWidth, doc.pointsHeight);
  bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  if (ok) {
    cairo_t* cr = cairo_create(surface);
    // 72 / 300 = 0.24 point per pixel, so a letter sheet of 2550 pixels spans 612 points.
    const double scale = 72.0 / kDotsPerInch;
    for (const auto& page : doc.pages) {
      cairo_save(cr);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_paint(cr);
      cairo_scale(cr, scale, scale);
      // Comes after the scale, so the offset is in pixels: 50 of them are 12 points.
      cairo_translate(cr, kPageOffset, kPageOffset);
      for (const DeviceOp& op : page) DrawOp(cr, op);
      // Undoes scale and offset, which would otherwise build up from page to page.
      cairo_restore(cr);
      cairo_show_page(cr);
    }
    ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
  }
  // Finishing writes out the remaining output, so errors can still appear here. The status is
  // therefore checked again before the rename gives the file its final name.
  cairo_surface_finish(surface);
  ok = ok && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  std::error_code ec;
  if (ok) std::filesystem::rename(temp, path, ec);
  if (!ok || ec) {
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace rt::printing
