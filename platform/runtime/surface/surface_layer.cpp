// Metafile handles (the numbers of the kernel's display lists) and XOR layers,
// the short-lived surfaces through which a display list is played so that a
// second play restores every pixel.
#include <set>

#include "platform/runtime/surface/surface_internal.h"

namespace rt::gdi::detail {

namespace {

// Hands out metafile handles and runs XOR layers. OpenXorLayer makes a temporary surface with the
// target's mapping and clip, drawing goes there, and CloseXorLayer combines the result with the
// target and destroys the layer. A raster target gets the touched pixels XORed in, while a printer
// page gets the kept operations as one group. A target has at most one open layer.
constexpr int32_t kFirstMetafile = 0x00040000;

struct Metafiles {
  std::set<int32_t> alive;
  int32_t next = kFirstMetafile;
};

Metafiles& Meta() {
  static Metafiles m;
  return m;
}

}  // namespace

// Numbering starts over, so handles from before the reset can be given out again.
void ResetMetafileHandles() {
  Meta().alive.clear();
  Meta().next = kFirstMetafile;
}

}  // namespace rt::gdi::detail

namespace rt::gdi {

using namespace detail;

int32_t NewMetafileHandle() {
  // A released number is not reused before a reset.
  const int32_t h = Meta().next++;
  Meta().alive.insert(h);
  return h;
}

int32_t ReleaseMetafileHandle(int32_t h) { return Meta().alive.erase(h) ? 1 : 0; }

bool MetafileHandleAlive(int32_t h) { return Meta().alive.count(h) != 0; }

std::vector<int32_t> LiveMetafileHandles() { return {Meta().alive.begin(), Meta().alive.end()}; }

HDC OpenXorLayer(HDC target, int32_t tag) {
  Surface* t = Find(target);
  // Layers are refused as targets, so they do not nest.
  if (!t || (t->kind != kWindowSurface && t->kind != kMemorySurface && t->kind != kPrinterPage)) return 0;
  if (t->openLayer) CloseXorLayer(t->openLayer);  // a layer left open is finished first
  const bool onPage = t->kind == kPrinterPage;
  // Filled with 0, which leaves the target unchanged under XOR wherever nothing is drawn.
  Surface& layer = CreateSurface(kXorLayer, onPage ? 0 : t->width, onPage ? 0 : t->height, 0);
  layer.width = t->width;
  layer.height = t->height;
  layer.onPage = onPage;
  layer.target = target;
  layer.tag = tag;
  layer.st.map = t->st.map;
  layer.st.clipped = t->st.clipped;
  layer.st.clip = t->st.clip;
  layer.log = false;
  t->openLayer = layer.handle;
  return layer.handle;
}

int32_t CloseXorLayer(HDC layerHandle) {
  Surface* layer = FindQuiet(layerHandle);
  if (!layer || layer->kind != kXorLayer) {
    // Called just for its stale handle note.
    if (!layer) Find(layerHandle);
    return 0;
  }
  Surface* t = FindQuiet(layer->target);
  if (t) {
    DrawLogRecord rec = MakeRecord(*t, "XORLAYER");
    rec.tag = layer->tag;
    if (layer->onPage) {
      // An empty layer must not call PrinterOutput, which may start a document and page.
      if (!layer->group.empty()) {
        if (std::vector<DeviceOp>* page = PrinterOutput()) {
          DeviceOp group;
          group.kind = OpKind::Group;
          group.clip = Box{0, 0, int64_t(t->width) - 1, int64_t(t->height) - 1};
          group.group = std::move(layer->group);
          page->push_back(std::move(group));
        }
      }
    } else {
      const Box& b = layer->touched;
      for (int64_t y = b.t; y <= b.b; ++y) {
        COLORREF* dst = t->raster.Row(y);
        const COLORREF* src = layer->raster.Row(y);
        // A second identical play undoes the first: 00FF00 ^ 0000FF = 00FFFF, and 00FFFF ^ 0000FF
        // = 00FF00.
        for (int64_t x = b.l; x <= b.r; ++x) dst[x] ^= src[x];
      }
      // The box is inclusive but the log takes exclusive ends: columns 2 to 5 give 2 and 6.
      if (!b.Empty()) rec.device = {DevicePoint{b.l, b.t}, DevicePoint{b.r + 1, b.b + 1}};
    }
    AppendLog(*t, std::move(rec));
    t->openLayer = 0;
  }
  DestroySurface(layerHandle);
  return 1;
}

}  // namespace rt::gdi
