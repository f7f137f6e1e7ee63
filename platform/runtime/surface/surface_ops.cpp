// Executing device operations on a raster: the fill set first, then the
// outline set, each pixel of a set changed once; blits; layer groups.
#include <algorithm>

#include "platform/runtime/surface/surface_internal.h"

namespace rt::gdi::detail {

// Either pointer may be null to skip that set, and both may name the same set, as RenderOp does
// for single colour operations. Normalizing at the end merges overlaps, so a pixel crossed twice
// by one outline is changed once.
void OpSets(const DeviceOp& op, SpanSet* fill, SpanSet* outline) {
  const Box& clip = op.clip;
  const bool penOn = op.pen.style != PS_NULL;
  switch (op.kind) {
    case OpKind::Polyline:
      if (outline && penOn) PolylineSet(op.pts, op.pen, clip, *outline);
      break;
    case OpKind::Polygon:
      if (fill && !op.brush.hollow) PolygonFill(op.pts, op.fillMode, clip, *fill);
      // The outline is drawn as a polyline, so the first point is repeated to close it: A B C
      // becomes A B C A. The copy leaves the operation's own points as they were.
      if (outline && penOn && !op.pts.empty()) {
        std::vector<DevicePoint> closed = op.pts;
        closed.push_back(op.pts.front());
        PolylineSet(closed, op.pen, clip, *outline);
      }
      break;
    case OpKind::Circle:
      if (fill && !op.brush.hollow) CircleFill(op.pts[0], op.radius, clip, *fill);
      if (outline && penOn) CircleOutline(op.pts[0], op.radius, op.pen.width, clip, *outline);
      break;
    case OpKind::Arc:
      // The points are centre, start direction and end direction, in the order Arc builds them.
      if (outline && penOn)
        ArcOutline(op.pts[0], op.radius, op.pen.width, op.pts[1], op.pts[2], clip, *outline);
      break;
    case OpKind::Dot:
    case OpKind::SetPixel:
      // SpanSet::Add does no clipping, so the single pixel is tested against the clip here.
      if (outline && clip.Contains(op.pts[0].x, op.pts[0].y))
        outline->Add(op.pts[0].y, op.pts[0].x, op.pts[0].x);
      break;
    case OpKind::FillRect:
      // The operation carries no points: its clip box is the rectangle, already narrowed by the
      // caller.
      if (fill)
        for (int64_t y = clip.t; y <= clip.b; ++y) fill->Add(y, clip.l, clip.r);
      break;
    case OpKind::Blit:
    case OpKind::Group: break;
  }
  if (fill) fill->Normalize();
  if (outline) outline->Normalize();
}

// These are the codes ApplyRop3 implements; for others it returns the destination unchanged.
bool KnownRop3(uint32_t rop3) {
  switch (rop3) {
    case SRCCOPY:
    case SRCPAINT:
    case SRCAND:
    case SRCINVERT:
    case NOTSRCCOPY:
    case DSTINVERT:
    case PATCOPY:
    case PATINVERT:
    case BLACKNESS:
    case WHITENESS: return true;
    default: return false;
  }
}

// The remaining known codes compute their result without reading s.
bool Rop3NeedsSource(uint32_t rop3) {
  return rop3 == SRCCOPY || rop3 == SRCPAINT || rop3 == SRCAND || rop3 == SRCINVERT || rop3 == NOTSRCCOPY;
}

COLORREF ApplyRop3(uint32_t rop3, COLORREF s, COLORREF d, COLORREF p) {
  switch (rop3) {
    case SRCCOPY: return s;
    case SRCPAINT: return s | d;
    case SRCAND: return s & d;
    case SRCINVERT: return s ^ d;
    // The complement also sets the top byte, so it is masked back to 24 bits: 0x0000FF becomes
    // 0xFFFF00.
    case NOTSRCCOPY: return ~s & 0xFFFFFFu;
    case DSTINVERT: return ~d & 0xFFFFFFu;
    case PATCOPY: return p;
    case PATINVERT: return p ^ d;
    case BLACKNESS: return 0;
    case WHITENESS: return 0xFFFFFFu;
    default: return d;
  }
}

void RenderOp(const DeviceOp& op, Raster& raster, Box* touched) {
  // Raster::At does no bounds check, so the clip is first cut down to the raster.
  const Box clip = op.clip.Intersect(raster.Bounds());
  if (clip.Empty()) return;
  switch (op.kind) {
    case OpKind::SetPixel:
    case OpKind::FillRect: {
      SpanSet set;
      // OpSets clips to the operation's own box, hence a copy with the narrowed one. The pixels
      // are then stored with R2_COPYPEN, whatever raster operation the surface has selected.
      DeviceOp local = op;
      local.clip = clip;
      OpSets(local, &set, &set);
      ApplySpans(raster, set, R2_COPYPEN, op.colour, touched);
      return;
    }
    case OpKind::Blit: {
      const int64_t x0 = op.pts[0].x, y0 = op.pts[0].y;
      for (int32_t j = 0; j < op.image.height; ++j) {
        const int64_t y = y0 + j;
        if (y < clip.t || y > clip.b) continue;
        // A negative runL means that no pixel of this row was drawn yet; real x values are at
        // least 0 because the clip lies inside the raster.
        int64_t runL = -1, runR = -2;
        for (int32_t i = 0; i < op.image.width; ++i) {
          const int64_t x = x0 + i;
          const size_t k = static_cast<size_t>(j) * op.image.width + i;
          if (x < clip.l || x > clip.r || !op.valid[k]) continue;
          COLORREF& d = raster.At(x, y);
          d = ApplyRop3(op.rop3, op.image.pixels[k], d, op.colour) & 0xFFFFFFu;
          if (runL < 0) runL = x;
          runR = x;
        }
        // The run reaches from the first to the last drawn pixel and may include skipped ones,
        // which is enough for a bounding box.
        if (touched && runL >= 0) touched->Grow(runL, runR, y);
      }
      return;
    }
    case OpKind::Group: {
      // A layer kept on a printer page: drawn into a zero raster, then combined by exclusive-or.
      Raster layer(raster.Width(), raster.Height(), 0);
      // The layer has the full raster size so that its operations keep their device coordinates.
      // Pixels they leave at 0 do not alter the raster under exclusive-or, and the box they
      // touched limits the work.
      Box used;
      for (const DeviceOp& sub : op.group) RenderOp(sub, layer, &used);
      used = used.Intersect(clip);
      for (int64_t y = used.t; y <= used.b; ++y) {
        for (int64_t x = used.l; x <= used.r; ++x) raster.At(x, y) ^= layer.At(x, y);
        if (touched) touched->Grow(used.l, used.r, y);
      }
      return;
    }
    default: {
      // Fill and outline are applied one after the other, so a pixel in both sets goes through the
      // raster operation twice, first with the brush colour and then with the pen colour.
      SpanSet fill, outline;
      OpSets(op, &fill, &outline);
      ApplySpans(raster, fill, op.rop, op.brush.colour, touched);
      ApplySpans(raster, outline, op.rop, op.pen.colour, touched);
      return;
    }
  }
}

}  // namespace rt::gdi::detail
