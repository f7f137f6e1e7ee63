// The surfaces of windows: a form's client area and each picture box.
#include <algorithm>
#include <climits>

#include "platform/runtime/controls/controls_misc.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/forms/forms_internal.h"
#include "platform/runtime/surface/surface.h"

namespace rt {

static gdi::COLORREF BackOf(const Window& w) {
  if (auto* f = dynamic_cast<const Form*>(&w))
    return static_cast<gdi::COLORREF>(ResolveColor(f->RawBackColor()));
  if (auto* pb = dynamic_cast<const PictureBox*>(&w))
    return static_cast<gdi::COLORREF>(ResolveColor(pb->RawAppearance().backColor));
  // Windows of other kinds have no background of their own here and count as white.
  return 0xFFFFFF;
}

static const Picture* PictureOf(const Window& w) {
  if (auto* f = dynamic_cast<const Form*>(&w)) return &f->RawPicture();
  if (auto* pb = dynamic_cast<const PictureBox*>(&w)) return &pb->RawPicture();
  return nullptr;
}

// The cap is applied in 64 bits, before narrowing, so a huge side becomes the largest allowed one
// instead of wrapping.
static int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::min<int64_t>(v, gdi::kMaxSurfaceSide)); }

int32_t CreateWindowSurfaceFor(Window& w, int64_t widthPx, int64_t heightPx) {
  gdi::HDC h = gdi::CreateWindowSurface(w.RawHWnd(), Clamp32(widthPx), Clamp32(heightPx), BackOf(w));
  // The handle must be stored before the erase, which does nothing for a window whose handle is 0.
  w.SetRawHDC(h);
  EraseWindowSurface(w);
  return h;
}

void ResizeWindowSurfaceFor(Window& w, int64_t widthPx, int64_t heightPx) {
  if (!w.RawHDC()) return;
  gdi::ResizeWindowSurface(w.RawHDC(), Clamp32(widthPx), Clamp32(heightPx), BackOf(w));
  // Resizing drops back to background and picture; what was drawn on the surface before is painted
  // over.
  EraseWindowSurface(w);
}

void DeleteWindowSurfaceFor(Window& w) {
  if (w.RawHDC()) gdi::DeleteSurface(w.RawHDC());
  // With the handle at 0, later resize, erase and delete calls on this window do nothing.
  w.SetRawHDC(0);
}

// Fills the raster with the background, then draws the picture unscaled at
// the top-left corner.
void EraseWindowSurface(Window& w) {
  if (!w.RawHDC()) return;
  gdi::ClearSurface(w.RawHDC(), BackOf(w));
  const Picture* p = PictureOf(w);
  if (p && !p->Empty()) {
    gdi::Image img;
    img.width = p->WidthPx();
    img.height = p->HeightPx();
    img.pixels = p->Pixels();
    gdi::DrawImage(w.RawHDC(), img, 0, 0, img.width, img.height, gdi::SRCCOPY);
  }
}

namespace {

gdi::Rect ToRect(const Window::RectPx& r) {
  auto c = [](int64_t v) {
    // Half the range on each side lets a width be taken safely in 32 bits: the widest case,
    // 1073741823 - (-1073741824), is exactly INT32_MAX.
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2));
  };
  return {c(r.left), c(r.top), c(r.right), c(r.bottom)};
}

gdi::Rect Intersect(gdi::Rect a, const gdi::Rect& b) {
  // Rectangles that do not meet give an inverted result: 0..10 with 20..30 yields left 20 and
  // right 10.
  a.left = std::max(a.left, b.left);
  a.top = std::max(a.top, b.top);
  a.right = std::min(a.right, b.right);
  a.bottom = std::min(a.bottom, b.bottom);
  return a;
}

// A ribbon button's face: grey, darker while it is down, with a light and a
// dark edge (swapped while down) and its picture centred.
gdi::Image RibbonFace(const SSRibbon& r, int32_t width, int32_t height) {
  const bool down = r.Value();
  gdi::Image face{width, height,
                  std::vector<gdi::COLORREF>(size_t(width) * size_t(height), down ? 0xA8A8A8 : 0xC0C0C0)};
  // Swapping the two colours is what makes the button look pressed in.
  const gdi::COLORREF light = down ? 0x404040 : 0xFFFFFF, dark = down ? 0xFFFFFF : 0x404040;
  for (int32_t x = 0; x < width; ++x) {
    face.pixels[size_t(x)] = light;
    face.pixels[size_t(height - 1) * width + x] = dark;
  }
  // Runs after the rows, so the columns decide two corners: bottom left takes the first colour and
  // top right the second.
  for (int32_t y = 0; y < height; ++y) {
    face.pixels[size_t(y) * width] = light;
    face.pixels[size_t(y) * width + width - 1] = dark;
  }
  // The picture for the down state is used only when there is one; otherwise the normal picture
  // serves both states.
  const Picture& p = down && !r.PictureDn().Empty() ? r.PictureDn() : r.GetPicture();
  if (p.Empty()) return face;
  // The picture moves one pixel right and down while the button is down: 16 pixels in a width of
  // 24 start at 4, or at 5 when down.
  const int32_t left = (width - p.WidthPx()) / 2 + (down ? 1 : 0),
                top = (height - p.HeightPx()) / 2 + (down ? 1 : 0);
  // A picture larger than the face starts at a negative offset. The bounds test cuts it and also
  // keeps the one-pixel edge from being overwritten.
  for (int32_t y = 0; y < p.HeightPx(); ++y)
    for (int32_t x = 0; x < p.WidthPx(); ++x)
      if (left + x > 0 && left + x < width - 1 && top + y > 0 && top + y < height - 1)
        face.pixels[size_t(top + y) * width + left + x] = p.Pixels()[size_t(y) * p.WidthPx() + x];
  return face;
}

gdi::Rect ClipToContainers(const Control& c, const Form& f, gdi::Rect clip) {
  // Walks outwards and stops at the form, whose client area the caller passes in as the first
  // clip. Containers that are not windows do not narrow it.
  for (Object* o = c.ContainerObject(); o && o != &f; o = o->ContainerObject())
    if (auto* w = dynamic_cast<Window*>(o)) clip = Intersect(clip, ToRect(w->ClientRectPx()));
  return clip;
}

// The screen as the visible forms show it, bottom to top: each form's client
// area with its background, then its visible picture boxes in z-order and
// its ribbon buttons, clipped to their containers.
std::vector<gdi::ScreenWindow> ComposeScreen() {
  std::vector<gdi::ScreenWindow> out;
  for (Form* f : Desktop::Get().StackingOrder()) {
    gdi::Rect client = ToRect(f->ClientRectPx());
    out.push_back({client, client, BackOf(*f), f->RawHDC(), {}});
    std::vector<PictureBox*> pics;
    for (Control* c : f->AllControls())
      if (auto* pb = dynamic_cast<PictureBox*>(c))
        if (pb->EffectivelyVisible()) pics.push_back(pb);
    // The arguments are swapped so that a lower box sorts first; boxes of which neither lies above
    // the other keep their order in AllControls.
    std::stable_sort(pics.begin(), pics.end(),
                     [](PictureBox* a, PictureBox* b) { return ControlAbove(b, a); });
    for (PictureBox* pb : pics) {
      gdi::Rect place = ToRect(pb->ClientRectPx());
      out.push_back(
          {place, Intersect(ClipToContainers(*pb, *f, client), place), BackOf(*pb), pb->RawHDC(), {}});
    }
    // Ribbon buttons follow all picture boxes of the form, whatever the z-order between the two
    // kinds.
    for (Control* c : f->AllControls()) {
      auto* r = dynamic_cast<SSRibbon*>(c);
      if (r == nullptr || !r->EffectivelyVisible()) continue;
      gdi::Rect place = ToRect(r->OuterRectPx());
      const int32_t width = place.right - place.left, height = place.bottom - place.top;
      // Skips buttons with no room inside their edges and those over the pixel limit. The product
      // is formed in 64 bits so that it cannot overflow before the comparison.
      if (width <= 2 || height <= 2 || int64_t(width) * height > gdi::kMaxSurfacePixels) continue;
      // A ribbon button is listed with handle 0 and brings its face as an image, drawn anew for
      // each composition.
      out.push_back({place, Intersect(ClipToContainers(*r, *f, client), place), 0xC0C0C0, 0,
                     RibbonFace(*r, width, height)});
    }
  }
  return out;
}

// "stale handle" notes of the surfaces go into the event trace.
const bool kHooks = [] {
  // Runs during static initialisation, so no set-up call is needed to connect the surfaces to the
  // windows and the trace.
  gdi::SetScreenComposer(ComposeScreen);
  gdi::SetTraceSink([](const std::string& text) { TraceLine(text); });
  return true;
}();

}  // namespace

Picture SurfacePicture(const Window& w) {
  auto img = gdi::SurfaceImage(w.RawHDC());
  // A window without a usable surface image gives a picture of 0 by 0 pixels.
  if (!img || img->Empty()) return Picture::FromPixels(0, 0, {});
  return Picture::FromPixels(img->width, img->height, std::move(img->pixels));
}

}  // namespace rt
