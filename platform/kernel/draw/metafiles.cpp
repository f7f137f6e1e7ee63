// Metafiles: the kernel's display lists. A recording keeps every shape in
// world coordinates with its colour resolved; a play draws the list through
// the runtime's XOR layer, so a second play restores every pixel.
#include <map>

#include "platform/kernel.h"
#include "platform/kernel/draw/draw.h"

namespace krn::draw {

namespace {

struct Metafiles {
  bool recording = false;
  std::vector<Prim> current;
  std::map<int32_t, std::vector<Prim>> lists;
};

Metafiles& M() {
  static Metafiles* m = new Metafiles();  // lives as long as the process
  return *m;
}

}  // namespace

bool Recording() { return M().recording; }

void Record(const Prim& p) { M().current.push_back(p); }

void ResetMetafiles() {
  Metafiles& m = M();
  for (const auto& [handle, list] : m.lists) rt::gdi::ReleaseMetafileHandle(handle);
  m.lists.clear();
  m.current.clear();
  m.recording = false;
}

}  // namespace krn::draw

using namespace krn::draw;

extern "C" {

int32_t G_OpenMF(int32_t) {
  Metafiles& m = M();
  if (m.recording) return 0;
  m.recording = true;
  m.current.clear();
  return 1;
}

int32_t G_CloseMF() {
  Metafiles& m = M();
  if (!m.recording) return 0;
  m.recording = false;
  const int32_t handle = rt::gdi::NewMetafileHandle();
  if (handle <= 0) {
    m.current.clear();
    return 0;
  }
  m.lists[handle] = std::move(m.current);
  m.current.clear();
  return handle;
}

int32_t G_PlayEnhMetaFile(int32_t hDC, int32_t metafile) {
  Metafiles& m = M();
  const auto it = m.lists.find(metafile);
  if (it == m.lists.end()) return 0;
  const Context* c = Current();
  const ViewRecord* view = c != nullptr && c->hdc == hDC ? &c->view : SurfaceView(hDC);
  if (view == nullptr) return 0;
  const ViewRecord v = *view;
  if (c != nullptr && c->hdc == hDC) ApplyMapping(hDC, v);
  rt::gdi::DrawLogNote(hDC, Note("G_PlayEnhMetaFile", {hDC, metafile}));
  const int32_t layer = rt::gdi::OpenXorLayer(hDC, metafile);
  if (layer == 0) return 0;
  for (Prim p : it->second) {
    if (p.colour == 0) p.colour = 0xFFFFFF;
    if (p.fill == 0) p.fill = 0xFFFFFF;
    p.rop = rt::gdi::R2_COPYPEN;
    DrawOnSurface(layer, p, v.zoom);
  }
  rt::gdi::CloseXorLayer(layer);
  return 1;
}

int32_t G_DeleteEnhMetaFile(int32_t metafile) {
  Metafiles& m = M();
  if (m.lists.erase(metafile) == 0) return 0;
  rt::gdi::ReleaseMetafileHandle(metafile);
  return 1;
}

}  // extern "C"
