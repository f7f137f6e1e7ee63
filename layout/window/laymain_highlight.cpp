// The two overlays of the view, the prompt highlight and the net highlight:
// kernel metafiles played onto the view (and the view port when shown), a
// second play taking them off again.
#include "layout/window/laymain.h"
#include "platform/kernel.h"

namespace layed {

namespace {

// Plays the overlay onto the view, and onto the view port when shown; the
// view's context is open afterwards.
void ShowOverlay(LAYMAIN& w, int32_t metafile) {
  G_PlayEnhMetaFile(w.ViewPicture.hDC(), metafile);
  if (w.ViewPortShown == 0) return;
  w.CloseViewContext();
  w.OpenViewPortContext();
  G_PlayEnhMetaFile(w.F_PicView.hDC(), metafile);
  w.CloseViewPortContext();
  w.OpenViewContext();
}

// Erases the overlay where drawing is open and forgets it.
void RemoveOverlay(LAYMAIN& w, int32_t& metafile) {
  if (metafile == 0) return;
  const int32_t depth = w.ViewContextDepth;
  if (depth != 0) {
    G_PlayEnhMetaFile(w.ViewPicture.hDC(), metafile);
    w.CloseViewContext();
    if (w.ViewPortShown != 0) {
      w.OpenViewPortContext();
      G_PlayEnhMetaFile(w.F_PicView.hDC(), metafile);
      w.CloseViewPortContext();
    }
  }
  G_DeleteEnhMetaFile(metafile);
  metafile = 0;
  if (depth != 0) w.OpenViewContext();
}

}  // namespace

void LAYMAIN::ShowHighlight() { ShowOverlay(*this, HighlightMetafile); }

void LAYMAIN::ShowNetHighlight() { ShowOverlay(*this, NetHighlightMetafile); }

void LAYMAIN::RemoveHighlight() { RemoveOverlay(*this, HighlightMetafile); }

void LAYMAIN::RemoveNetHighlight() { RemoveOverlay(*this, NetHighlightMetafile); }

void LAYMAIN::ClearHighlight() {
  if (HighlightMetafile == 0) return;
  OpenViewContext();
  G_PlayEnhMetaFile(ViewPicture.hDC(), HighlightMetafile);
  CloseViewContext();
  OpenViewPortContext();
  G_PlayEnhMetaFile(F_PicView.hDC(), HighlightMetafile);
  CloseViewPortContext();
  G_DeleteEnhMetaFile(HighlightMetafile);
  HighlightMetafile = 0;
}

void LAYMAIN::DiscardHighlight() {
  if (HighlightMetafile == 0) return;
  if (ViewPortShown != 0) {
    const bool open = ViewContextDepth > 0;
    if (open) CloseViewContext();
    OpenViewPortContext();
    G_PlayEnhMetaFile(F_PicView.hDC(), HighlightMetafile);
    CloseViewPortContext();
    if (open) OpenViewContext();
  }
  G_DeleteEnhMetaFile(HighlightMetafile);
  HighlightMetafile = 0;
}

}  // namespace layed
