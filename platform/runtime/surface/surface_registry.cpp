// Surface handles and kinds: creation, lookup, deletion, window surfaces,
// device capabilities and the reset the test fixture uses.
#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/runtime/surface/surface_internal.h"

namespace rt::gdi::detail {

namespace {

// Starting above zero leaves 0 free to mean "no surface" in results.
constexpr HDC kFirstSurface = 0x00020000;

// Owns the surfaces. Each sits behind a unique_ptr, so its address holds while others come and go.
// The counter just rises until ResetSurfaces, so a deleted handle is not given to a new surface in
// between.
struct Registry {
  std::map<HDC, std::unique_ptr<Surface>> surfaces;
  HDC next = kFirstSurface;
  TraceSink trace;
};

// Built on first use, so it does not depend on the initialisation order of other static objects.
Registry& Reg() {
  static Registry r;
  return r;
}

}  // namespace

void TraceNote(const std::string& text) {
  if (Reg().trace) Reg().trace(text);
}

// For callers to whom a missing surface is an ordinary answer; Find also reports it to the trace.
Surface* FindQuiet(HDC h) {
  auto it = Reg().surfaces.find(h);
  return it == Reg().surfaces.end() ? nullptr : it->second.get();
}

Surface* Find(HDC h) {
  Surface* s = FindQuiet(h);
  if (!s) {
    char text[32];
    std::snprintf(text, sizeof text, "stale handle %08X", static_cast<unsigned>(h));
    TraceNote(text);
  }
  return s;
}

// The drawable area as an inclusive box: the surface cut by its clip rectangle, whose right and
// bottom are exclusive. Width 0 gives r = -1, which counts as empty.
Box SurfaceBox(const Surface& s) {
  Box b{0, 0, int64_t(s.width) - 1, int64_t(s.height) - 1};
  if (s.st.clipped)
    b = b.Intersect(
        Box{s.st.clip.left, s.st.clip.top, int64_t(s.st.clip.right) - 1, int64_t(s.st.clip.bottom) - 1});
  return b;
}

// Does not check the size; that is left to the callers.
Surface& CreateSurface(int32_t kind, int32_t w, int32_t h, COLORREF fill) {
  auto s = std::make_unique<Surface>();
  s->handle = Reg().next++;
  s->kind = kind;
  s->width = w;
  s->height = h;
  // A printer page collects operations instead of pixels, so it gets no raster.
  if (kind != kPrinterPage) s->raster = Raster(w, h, fill & 0xFFFFFFu);
  s->st = DefaultState();
  s->log = DrawLogDefault();
  // Taken before the pointer is moved into the map; the object itself stays where it is.
  Surface& ref = *s;
  Reg().surfaces.emplace(ref.handle, std::move(s));
  return ref;
}

void DestroySurface(HDC h) {
  Surface* s = FindQuiet(h);
  if (!s) return;
  // The open layer goes first, while its target can still be found. Its own destruction then
  // clears the target's openLayer.
  if (s->openLayer) DestroySurface(s->openLayer);
  if (s->kind == kXorLayer) {
    if (Surface* t = FindQuiet(s->target)) t->openLayer = 0;
  }
  if (s->kind == kPrinterPage) PrinterSurfaceGone();
  Reg().surfaces.erase(h);
}

// The callback must not destroy the surface it is given: that would invalidate the iterator of
// this loop.
void ForEachSurface(const std::function<void(Surface&)>& f) {
  for (auto& [h, s] : Reg().surfaces) f(*s);
}

// Saved states count as well, because RestoreState can bring their handles back into use.
bool ObjectSelected(HGDIOBJ h) {
  auto holds = [h](const State& st) { return st.penObj == h || st.brushObj == h || st.fontObj == h; };
  for (auto& [handle, s] : Reg().surfaces) {
    if (holds(s->st)) return true;
    for (const State& st : s->saved)
      if (holds(st)) return true;
  }
  return false;
}

}  // namespace rt::gdi::detail

namespace rt::gdi {

using namespace detail;

HDC CreateMemorySurface(int32_t w, int32_t h, COLORREF fill) {
  if (w < 1 || h < 1 || w > kMaxSurfaceSide || h > kMaxSurfaceSide) return 0;
  // Both sides may be within their limit and still give too many pixels; the product is formed in
  // 64 bits so that it cannot overflow.
  if (int64_t(w) * h > kMaxSurfacePixels) return 0;
  return CreateSurface(kMemorySurface, w, h, fill).handle;
}

int32_t DeleteSurface(HDC hdc) {
  Surface* s = Find(hdc);
  if (!s || s->kind == kPrinterPage) return 0;
  DestroySurface(hdc);
  return 1;
}

int32_t SurfaceKind(HDC hdc) {
  Surface* s = FindQuiet(hdc);
  return s ? s->kind : kNoSurface;
}

int32_t SurfaceWidth(HDC hdc) {
  Surface* s = Find(hdc);
  return s ? s->width : 0;
}

int32_t SurfaceHeight(HDC hdc) {
  Surface* s = Find(hdc);
  return s ? s->height : 0;
}

// Unlike a memory surface, a window may have no area, so negative sizes become 0 instead of
// failing.
HDC CreateWindowSurface(int32_t hwnd, int32_t w, int32_t h, COLORREF fill) {
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  Surface& s = CreateSurface(kWindowSurface, w, h, fill);
  s.hwnd = hwnd;
  return s.handle;
}

// Handle and drawing state survive, but the raster is replaced, so earlier drawing is lost and the
// area is filled anew. An open layer is destroyed first.
int32_t ResizeWindowSurface(HDC hdc, int32_t w, int32_t h, COLORREF fill) {
  Surface* s = Find(hdc);
  if (!s || s->kind != kWindowSurface) return 0;
  if (s->openLayer) DestroySurface(s->openLayer);
  s->width = w < 0 ? 0 : w;
  s->height = h < 0 ? 0 : h;
  s->raster = Raster(s->width, s->height, fill & 0xFFFFFFu);
  return 1;
}

HDC SurfaceOfWindow(int32_t hwnd) {
  if (hwnd == 0) return 0;
  // If several surfaces carried the same window, the lowest handle would win, as the map is
  // ordered.
  for (auto& [h, s] : Reg().surfaces)
    if (s->kind == kWindowSurface && s->hwnd == hwnd) return h;
  return 0;
}

int32_t WindowOfSurface(HDC hdc) {
  Surface* s = FindQuiet(hdc);
  return s && s->kind == kWindowSurface ? s->hwnd : 0;
}

int32_t GetDeviceCaps(HDC hdc, int32_t index) {
  Surface* s = Find(hdc);
  if (!s) return 0;
  if (s->kind == kPrinterPage || (s->kind == kXorLayer && s->onPage)) {
    // Starts at 0, so an index for which no value is written reports 0.
    int32_t v = 0;
    PrinterPageCaps(index, v);
    return v;
  }
  switch (index) {
    case HORZRES: return s->width;
    case VERTRES: return s->height;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    default: return 0;
  }
}

// Returns the previous sink so that the caller can put it back.
TraceSink SetTraceSink(TraceSink sink) {
  TraceSink old = std::move(Reg().trace);
  Reg().trace = std::move(sink);
  return old;
}

std::vector<HDC> LiveMemorySurfaces() {
  std::vector<HDC> out;
  for (auto& [h, s] : Reg().surfaces)
    if (s->kind == kMemorySurface) out.push_back(h);
  return out;
}

void ResetSurfaces() {
  while (!Reg().surfaces.empty()) DestroySurface(Reg().surfaces.begin()->first);
  // Restarting the counter makes handles repeat from run to run. The GDI objects are cleared after
  // the surfaces, so no live surface still names them.
  Reg().next = kFirstSurface;
  ResetMetafileHandles();
  ResetGdiObjects();
  ResetDrawLogDefault();
}

}  // namespace rt::gdi
