// Picture boxes, image controls and picture strips.
#include "platform/runtime/controls/controls_picture.h"

#include "platform/runtime/basic/errors.h"
#include "platform/runtime/forms/forms_internal.h"

namespace rt {

// ---------------------------------------------------------------------------
// PictureBox

void PictureBox::CreateSurfaceNow() {
  SetRawHDC(CreateWindowSurfaceFor(*this, ClientWidthPx(), ClientHeightPx()));
}

void PictureBox::ClientSizeChanged() {
  // The surface gets its new size before the repaint is asked for, so painting does not meet the
  // old dimensions.
  ResizeWindowSurfaceFor(*this, ClientWidthPx(), ClientHeightPx());
  // Until the form is loaded, only the surface follows the new size.
  if (OwnerForm().Loaded()) Desktop::Get().Invalidate(this, true);
}

void PictureBox::SetAutoRedraw(bool v) {
  LoadFormOnTouch();
  // The old value is kept because only the change from on to off asks for a repaint.
  bool was = p_.autoRedraw;
  p_.autoRedraw = v;
  if (was && !v) Desktop::Get().Invalidate(this, true);
}

void PictureBox::AppearanceChanged() { EraseWindowSurface(*this); }

void PictureBox::SetPicture(Picture p) {
  LoadFormOnTouch();
  // Stored before the erase, so whatever the erase reads from the control is already current.
  p_.picture = std::move(p);
  EraseWindowSurface(*this);
}

void PictureBox::SetBorderStyle(int16_t v) {
  LoadFormOnTouch();
  // Checked before anything is stored, so a bad value leaves the old border in place.
  if (v < 0 || v > 1) Raise(380);
  // BorderPx depends on the style, so the client size is taken before and after the change.
  // Setting the same style again gives equal sizes and raises no Resize.
  int64_t w = ClientWidthPx(), h = ClientHeightPx();
  p_.borderStyle = v;
  if (w != ClientWidthPx() || h != ClientHeightPx()) {
    ClientSizeChanged();
    Resize.raise();
  }
}

void PictureBox::ApplyFrameChange() {
  // Bit 0x40000 of the style word asks for 4 extra frame pixels; without it the frame goes back to
  // 0.
  int32_t want = (StyleWord() & 0x40000) ? 4 : 0;
  if (want == ExtraFramePx()) return;
  int64_t w = ClientWidthPx(), h = ClientHeightPx();
  SetExtraFramePx(want);
  if (w != ClientWidthPx() || h != ClientHeightPx()) {
    ClientSizeChanged();
    Resize.raise();
  }
}

void PictureBox::Cls() {
  LoadFormOnTouch();
  p_.currentX = p_.currentY = 0;
  EraseWindowSurface(*this);
}

void PictureBox::Refresh() {
  LoadFormOnTouch();
  // With AutoRedraw on, nothing is invalidated and no paint is delivered.
  if (p_.autoRedraw) return;
  auto& d = Desktop::Get();
  d.Invalidate(this, true);
  d.DeliverPaint(this);
}

void PictureBox::SetVisible(bool v) { Control::SetVisible(v); }

Picture PictureBox::Image() const {
  LoadFormOnTouch();
  return SurfacePicture(*this);
}

// ---------------------------------------------------------------------------
// Image

void Image::SetPicture(Picture p) {
  LoadFormOnTouch();
  p_.picture = std::move(p);
  // An unstretched control takes the picture's size at 15 twips to the pixel, its top left corner
  // staying put: 100 by 40 pixels becomes 1500 by 600 twips. An empty picture leaves the size
  // alone.
  if (!p_.stretch && !p_.picture.Empty())
    ApplyGeometry(LeftTwips(), TopTwips(), static_cast<float>(p_.picture.WidthPx() * 15),
                  static_cast<float>(p_.picture.HeightPx() * 15));
}

// ---------------------------------------------------------------------------
// PictureClip

void PictureClip::SetPicture(Picture p) {
  LoadFormOnTouch();
  p_.picture = std::move(p);
  cells_.clear();
}

void PictureClip::SetRows(int16_t v) {
  LoadFormOnTouch();
  // CellHeight divides by this count, so it must not reach zero.
  if (v < 1) Raise(380);
  p_.rows = v;
  cells_.clear();
}

void PictureClip::SetCols(int16_t v) {
  LoadFormOnTouch();
  // CellWidth and GraphicCell divide by this count, so it must not reach zero.
  if (v < 1) Raise(380);
  p_.cols = v;
  cells_.clear();
}

int32_t PictureClip::CellWidth() const {
  LoadFormOnTouch();
  // Whole-number division: 100 pixels in 3 columns gives cells of 33, and the last pixel column
  // belongs to no cell.
  return p_.picture.Empty() ? 16 : p_.picture.WidthPx() / p_.cols;
}

int32_t PictureClip::CellHeight() const {
  LoadFormOnTouch();
  return p_.picture.Empty() ? 16 : p_.picture.HeightPx() / p_.rows;
}

Picture PictureClip::GraphicCell(int32_t i) const {
  LoadFormOnTouch();
  // Cells cut from another picture are dropped before the cache is searched.
  if (cellsOf_ != p_.picture.Handle()) {
    cells_.clear();
    cellsOf_ = p_.picture.Handle();
  }
  bool strip = !p_.picture.Empty();
  // With 3 rows and 4 columns, 0 to 11 are valid. Without a picture, any index from 0 up is
  // accepted and gives a blank cell of 16 by 16.
  if (strip && (i < 0 || i >= p_.rows * p_.cols)) Raise(380);
  if (!strip && i < 0) Raise(380);
  for (auto& [k, pic] : cells_)
    if (k == i) return pic;
  int32_t w = CellWidth(), h = CellHeight();
  // Starts out white, and stays so when there is no picture to copy from.
  std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h), 0xFFFFFF);
  if (strip) {
    // Cells count from left to right, then down. With 4 columns and cells of 20 by 10, index 6
    // starts at cx 40, cy 10.
    int32_t cx = (i % p_.cols) * w, cy = (i / p_.cols) * h;
    const auto& src = p_.picture.Pixels();
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        px[static_cast<size_t>(y * w + x)] =
            src[static_cast<size_t>((cy + y) * p_.picture.WidthPx() + cx + x)];
  }
  Picture pic = Picture::FromPixels(w, h, std::move(px));
  cells_.emplace_back(i, pic);
  return pic;
}

}  // namespace rt
