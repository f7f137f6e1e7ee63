// Picture boxes, image controls, shapes and picture strips.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/runtime/controls/controls_common.h"

namespace rt {

// Declares the picture-bearing controls and the shape, each keeping its properties in a private p_
// struct. Ordinary accessors call LoadFormOnTouch first, while the Raw getters and BorderPx read
// p_ directly and so load nothing. PictureBox has its own window surface, scale and drawing
// position, and changes to its client size go through ClientSizeChanged before Resize is raised.
// PictureClip cuts its picture into a grid and remembers the cells it has cut.
class PictureBox : public Control {
  RT_APPEARANCE
  RT_KIND_STATE_A(Control)
 public:
  using Control::Control;
  const char* Kind() const override { return "PictureBox"; }
  bool Focusable() const override { return true; }
  bool Windowed() const override { return true; }
  bool HasScale() const override { return true; }
  int32_t BorderPx() const override { return p_.borderStyle == 1 ? 2 : 0; }

  bool AutoRedraw() const {
    LoadFormOnTouch();
    return p_.autoRedraw;
  }
  void SetAutoRedraw(bool v);
  void AppearanceChanged() override;
  const Picture& GetPicture() const {
    LoadFormOnTouch();
    return p_.picture;
  }
  void SetPicture(Picture p);
  Picture Image() const;
  int16_t BorderStyle() const {
    LoadFormOnTouch();
    return p_.borderStyle;
  }
  void SetBorderStyle(int16_t v);
  float CurrentX() const {
    LoadFormOnTouch();
    return p_.currentX;
  }
  // Kept as a float, so the value read back can differ in its last digits from the double passed
  // in.
  void SetCurrentX(double v) {
    LoadFormOnTouch();
    p_.currentX = static_cast<float>(v);
  }
  float CurrentY() const {
    LoadFormOnTouch();
    return p_.currentY;
  }
  void SetCurrentY(double v) {
    LoadFormOnTouch();
    p_.currentY = static_cast<float>(v);
  }
  void Cls();
  void Refresh() override;
  void SetVisible(bool v) override;

  RT_SCALE_MEMBERS

  Event<> Paint{this, "Paint"};
  Event<> Resize{this, "Resize"};
  RT_CLICK_EVENT
  RT_DBLCLICK_EVENT
  RT_MOUSE_EVENTS
  RT_KEY_EVENTS
  RT_FOCUS_EVENTS

  // --- for the runtime
  double UnitsToTwipsX(double v, bool position) const override { return ScaleToTwipsX(v, position); }
  double UnitsToTwipsY(double v, bool position) const override { return ScaleToTwipsY(v, position); }
  double TwipsToUnitsX(double t, bool position) const override { return TwipsToScaleX(t, position); }
  double TwipsToUnitsY(double t, bool position) const override { return TwipsToScaleY(t, position); }
  // Reads the flag without loading the form, for runtime code that must look at the box without
  // that side effect. RawPicture does the same for the picture.
  bool RawAutoRedraw() const { return p_.autoRedraw; }
  const Picture& RawPicture() const { return p_.picture; }
  void CreateSurfaceNow();
  // Applies a sizing frame added through the style word.
  void ApplyFrameChange();

 protected:
  // Takes a call made through Control to this class's own Resize event.
  void RaiseResize() override { Resize.raise(); }
  // Deals with the surface and the repaint only. SetBorderStyle and ApplyFrameChange raise Resize
  // themselves afterwards, so a handler finds the surface already resized.
  void ClientSizeChanged() override;
  const Font& MetricsFont() const override { return a_.font; }

 private:
  struct P {
    bool autoRedraw = false;
    Picture picture;
    // A new box therefore starts with the 2 pixel border that BorderPx reports for style 1.
    int16_t borderStyle = 1;
    float currentX = 0;
    float currentY = 0;
  } p_, d_;
};

// A picture control that sizes itself: assigning a picture while Stretch is off makes the control
// as large as the picture.
class Image : public Control {
  RT_KIND_STATE(Control)
 public:
  using Control::Control;
  const char* Kind() const override { return "Image"; }
  const Picture& GetPicture() const {
    LoadFormOnTouch();
    return p_.picture;
  }
  void SetPicture(Picture p);
  bool Stretch() const {
    LoadFormOnTouch();
    return p_.stretch;
  }
  // Only stores the flag. SetPicture reads it at the moment a picture is assigned, so set Stretch
  // first if the control is to keep its own size.
  void SetStretch(bool v) {
    LoadFormOnTouch();
    p_.stretch = v;
  }
  int16_t BorderStyle() const {
    LoadFormOnTouch();
    return p_.borderStyle;
  }
  void SetBorderStyle(int16_t v) {
    LoadFormOnTouch();
    p_.borderStyle = v;
  }
  RT_CLICK_EVENT
  RT_MOUSE_EVENTS

 private:
  struct P {
    Picture picture;
    bool stretch = false;
    int16_t borderStyle = 0;
  } p_, d_;
};

// Keeps the drawing properties of one shape. The setters store any value as given, so code that
// reads shape, fillStyle or borderWidth cannot assume a range.
class Shape : public Control {
  RT_KIND_STATE(Control)
 public:
  using Control::Control;
  const char* Kind() const override { return "Shape"; }
  int16_t GetShape() const {
    LoadFormOnTouch();
    return p_.shape;
  }
  void SetShape(int16_t v) {
    LoadFormOnTouch();
    p_.shape = v;
  }
  int32_t FillColor() const {
    LoadFormOnTouch();
    return p_.fillColor;
  }
  void SetFillColor(int32_t v) {
    LoadFormOnTouch();
    p_.fillColor = v;
  }
  int16_t FillStyle() const {
    LoadFormOnTouch();
    return p_.fillStyle;
  }
  void SetFillStyle(int16_t v) {
    LoadFormOnTouch();
    p_.fillStyle = v;
  }
  int32_t BackColor() const {
    LoadFormOnTouch();
    return p_.backColor;
  }
  void SetBackColor(int32_t v) {
    LoadFormOnTouch();
    p_.backColor = v;
  }
  int16_t BackStyle() const {
    LoadFormOnTouch();
    return p_.backStyle;
  }
  void SetBackStyle(int16_t v) {
    LoadFormOnTouch();
    p_.backStyle = v;
  }
  int32_t BorderColor() const {
    LoadFormOnTouch();
    return p_.borderColor;
  }
  void SetBorderColor(int32_t v) {
    LoadFormOnTouch();
    p_.borderColor = v;
  }
  int16_t BorderWidth() const {
    LoadFormOnTouch();
    return p_.borderWidth;
  }
  void SetBorderWidth(int16_t v) {
    LoadFormOnTouch();
    p_.borderWidth = v;
  }

 private:
  struct P {
    int16_t shape = 0;
    int32_t fillColor = 0;
    int16_t fillStyle = 1;
    // White: all three colour bytes are full, so their order does not matter here.
    int32_t backColor = 0xFFFFFF;
    int16_t backStyle = 0;
    int32_t borderColor = 0;
    int16_t borderWidth = 1;
  } p_, d_;
};

// A strip of pictures cut into cells.
class PictureClip : public Control {
  RT_KIND_STATE(Control)
 public:
  using Control::Control;
  const char* Kind() const override { return "PictureClip"; }
  // The reference points into p_ and shows the new picture after SetPicture; GraphicCell, by
  // contrast, returns its cell by value.
  const Picture& GetPicture() const {
    LoadFormOnTouch();
    return p_.picture;
  }
  void SetPicture(Picture p);
  int16_t Rows() const {
    LoadFormOnTouch();
    return p_.rows;
  }
  void SetRows(int16_t v);
  int16_t Cols() const {
    LoadFormOnTouch();
    return p_.cols;
  }
  void SetCols(int16_t v);
  // The cell sizes are worked out on each call from the picture and the grid, so they need no
  // update when either changes. With no picture both are 16.
  int32_t CellWidth() const;
  int32_t CellHeight() const;
  Picture GraphicCell(int32_t i) const;

 private:
  struct P {
    Picture picture;
    // One row and one column make the whole picture cell 0 until the grid is set.
    int16_t rows = 1;
    int16_t cols = 1;
  } p_, d_;
  // Cells already cut, as pairs of index and picture in the order they were first asked for.
  // Mutable because GraphicCell is const yet fills it. The key is the index alone, so the list
  // must be emptied whenever the picture, the rows or the columns change.
  mutable std::vector<std::pair<int32_t, Picture>> cells_;
  // Handle of the picture that cells_ was cut from. A new grid on the same picture leaves the
  // handle as it is, which is why SetRows and SetCols clear the cells themselves.
  mutable int32_t cellsOf_ = 0;
};

}  // namespace rt
