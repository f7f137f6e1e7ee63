// Drawing state of a surface and the GDI objects (pens, brushes, fonts) that
// select into it.
#include <map>
#include <optional>

#include "platform/runtime/surface/surface_internal.h"

namespace rt::gdi::detail {

namespace {

// Created objects count up from here; 0 is left to signal failure.
constexpr HGDIOBJ kFirstObject = 0x00030000;
// Stock objects are no created objects: their handles lie apart from the counter.
constexpr HGDIOBJ kStockBase = 0x7FFF0000;
constexpr int32_t kWhitePen = 6, kBlackPen = 7;

enum class ObjType { Pen, Brush, Font };

// One record for all three types: type tells which of pen, brush and face is meaningful.
// deletePending marks an object deleted while still selected somewhere.
struct GdiObject {
  ObjType type = ObjType::Brush;
  Pen pen;
  Brush brush;
  std::string face;
  bool deletePending = false;
};

struct Objects {
  std::map<HGDIOBJ, GdiObject> created;
  HGDIOBJ next = kFirstObject;
};

Objects& Objs() {
  static Objects o;
  return o;
}

// Builds the object anew on each call, and nothing is registered. Codes 0 to 32 are considered,
// and gaps among them give nullopt. For example kStockBase + 7 yields the black pen.
std::optional<GdiObject> Stock(HGDIOBJ h) {
  if (h < kStockBase || h > kStockBase + 32) return std::nullopt;
  GdiObject o;
  switch (h - kStockBase) {
    case WHITE_BRUSH: o.type = ObjType::Brush, o.brush = Brush{0xFFFFFF, false}; break;
    case 1: o.type = ObjType::Brush, o.brush = Brush{0xC0C0C0, false}; break;
    case 2: o.type = ObjType::Brush, o.brush = Brush{0x808080, false}; break;
    case 3: o.type = ObjType::Brush, o.brush = Brush{0x404040, false}; break;
    case BLACK_BRUSH: o.type = ObjType::Brush, o.brush = Brush{0x000000, false}; break;
    case NULL_BRUSH: o.type = ObjType::Brush, o.brush = Brush{0, true}; break;
    case kWhitePen: o.type = ObjType::Pen, o.pen = Pen{0xFFFFFF, 1, PS_SOLID, PenCap::Round}; break;
    case kBlackPen: o.type = ObjType::Pen, o.pen = Pen{0x000000, 1, PS_SOLID, PenCap::Round}; break;
    case NULL_PEN: o.type = ObjType::Pen, o.pen = Pen{0, 1, PS_NULL, PenCap::Round}; break;
    case ANSI_VAR_FONT: o.type = ObjType::Font, o.face = "Arial"; break;
    case SYSTEM_FONT: o.type = ObjType::Font, o.face = "System"; break;
    case DEFAULT_GUI_FONT: o.type = ObjType::Font, o.face = "MS Sans Serif"; break;
    default: return std::nullopt;
  }
  return o;
}

// A stock object has no stored home, so it is copied into the caller's slot to give the pointer
// something to refer to. The result is good while that slot lives or, for a created object, until
// it is erased.
const GdiObject* Lookup(HGDIOBJ h, GdiObject& stockSlot) {
  if (auto s = Stock(h)) {
    stockSlot = *s;
    return &stockSlot;
  }
  auto it = Objs().created.find(h);
  return it == Objs().created.end() ? nullptr : &it->second;
}

// Erases an object once it is both marked deleted and selected in no current or saved state. Call
// it after the state has let go of the handle, or the object is kept.
void DropIfPending(HGDIOBJ h) {
  auto it = Objs().created.find(h);
  if (it != Objs().created.end() && it->second.deletePending && !ObjectSelected(h)) Objs().created.erase(it);
}

}  // namespace

// Sets just the handles; the pen and brush values are those State starts with.
State DefaultState() {
  State st;
  st.penObj = kStockBase + kBlackPen;
  st.brushObj = kStockBase + WHITE_BRUSH;
  st.fontObj = kStockBase + SYSTEM_FONT;
  return st;
}

void ResetGdiObjects() {
  Objs().created.clear();
  Objs().next = kFirstObject;
}

}  // namespace rt::gdi::detail

namespace rt::gdi {

using namespace detail;

int32_t SetROP2(HDC hdc, int32_t rop) {
  Surface* s = Find(hdc);
  // Valid codes start at 1, so a return of 0 can only mean failure.
  if (!s || rop < 1 || rop > 16) return 0;
  const int32_t prev = s->st.rop;
  s->st.rop = rop;
  return prev;
}

int32_t GetROP2(HDC hdc) {
  Surface* s = Find(hdc);
  return s ? s->st.rop : 0;
}

// Changes the pen value but not penObj, so a later SelectObject still reports the handle selected
// before.
int32_t SetPen(HDC hdc, const Pen& pen) {
  Surface* s = Find(hdc);
  if (!s) return 0;
  s->st.pen = pen;
  s->st.pen.colour &= 0xFFFFFFu;
  return 1;
}

Pen GetPen(HDC hdc) {
  Surface* s = Find(hdc);
  // An unknown handle gives a default pen, which the result alone does not distinguish from a real
  // one.
  return s ? s->st.pen : Pen{};
}

int32_t SetBrush(HDC hdc, const Brush& brush) {
  Surface* s = Find(hdc);
  if (!s) return 0;
  s->st.brush = brush;
  s->st.brush.colour &= 0xFFFFFFu;
  return 1;
}

Brush GetBrush(HDC hdc) {
  Surface* s = Find(hdc);
  return s ? s->st.brush : Brush{};
}

int32_t SetPolyFillMode(HDC hdc, int32_t mode) {
  Surface* s = Find(hdc);
  if (!s || (mode != ALTERNATE && mode != WINDING)) return 0;
  const int32_t prev = s->st.fillMode;
  s->st.fillMode = mode;
  return prev;
}

int32_t GetPolyFillMode(HDC hdc) {
  Surface* s = Find(hdc);
  return s ? s->st.fillMode : 0;
}

int32_t SetClipRect(HDC hdc, const Rect* rect) {
  Surface* s = Find(hdc);
  if (!s) return 0;
  // Null removes the clip. A zero-sized rectangle is different: it stays in force and leaves
  // nothing drawable.
  s->st.clipped = rect != nullptr;
  s->st.clip = rect ? *rect : Rect{};
  return 1;
}

// Copies the whole state, mapping and clip included, and returns the new depth: 1 after the first
// save.
int32_t SaveState(HDC hdc) {
  Surface* s = Find(hdc);
  if (!s) return 0;
  s->saved.push_back(s->st);
  return static_cast<int32_t>(s->saved.size());
}

int32_t RestoreState(HDC hdc) {
  Surface* s = Find(hdc);
  if (!s || s->saved.empty()) return 0;
  // The outgoing state is kept so that its objects can be checked after the switch. Checked
  // earlier, they would still count as selected and a pending one would stay behind.
  const State old = s->st;
  s->st = s->saved.back();
  s->saved.pop_back();
  for (HGDIOBJ h : {old.penObj, old.brushObj, old.fontObj}) DropIfPending(h);
  return 1;
}

HGDIOBJ CreateSolidBrush(COLORREF colour) {
  GdiObject o;
  o.type = ObjType::Brush;
  o.brush = Brush{colour & 0xFFFFFFu, false};
  const HGDIOBJ h = Objs().next++;
  Objs().created.emplace(h, o);
  return h;
}

// An unknown style becomes solid. The width is stored as given; BaseOp raises values below 1 when
// drawing.
HGDIOBJ CreatePen(int32_t style, int32_t width, COLORREF colour) {
  GdiObject o;
  o.type = ObjType::Pen;
  o.pen = Pen{colour & 0xFFFFFFu, width, (style >= PS_SOLID && style <= PS_NULL) ? style : PS_SOLID,
              PenCap::Round};
  const HGDIOBJ h = Objs().next++;
  Objs().created.emplace(h, o);
  return h;
}

HGDIOBJ CreateFontObject(const std::string& face) {
  GdiObject o;
  o.type = ObjType::Font;
  o.face = face;
  const HGDIOBJ h = Objs().next++;
  Objs().created.emplace(h, o);
  return h;
}

// Looks the code up first, so a code without a stock object gives 0 rather than a dead handle.
HGDIOBJ GetStockObject(int32_t code) { return Stock(kStockBase + code) ? kStockBase + code : 0; }

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
  Surface* s = Find(hdc);
  if (!s) return 0;
  GdiObject slot;
  const GdiObject* o = Lookup(obj, slot);
  // An object already marked deleted cannot be selected again, even while another surface still
  // holds it.
  if (!o || o->deletePending) return 0;
  HGDIOBJ prev = 0;
  // The type picks the slot, so callers need not say which one. Pen and brush values are copied
  // into the state for drawing; a font leaves just its handle.
  switch (o->type) {
    case ObjType::Pen: prev = s->st.penObj, s->st.penObj = obj, s->st.pen = o->pen; break;
    case ObjType::Brush: prev = s->st.brushObj, s->st.brushObj = obj, s->st.brush = o->brush; break;
    case ObjType::Font: prev = s->st.fontObj, s->st.fontObj = obj; break;
  }
  // Runs after the slot was replaced, so a deleted object that was selected nowhere else goes now.
  // The returned handle may therefore already be dead.
  DropIfPending(prev);
  return prev;
}

// Deleting a selected pen returns 1 at once, but the pen lives on until the last state holding it
// lets go. Stock objects report success and stay.
int32_t DeleteObject(HGDIOBJ obj) {
  if (Stock(obj)) return 1;
  auto it = Objs().created.find(obj);
  if (it == Objs().created.end()) return 0;
  it->second.deletePending = true;
  DropIfPending(obj);
  return 1;
}

std::string SelectedFontFace(HDC hdc) {
  Surface* s = Find(hdc);
  if (!s) return "";
  GdiObject slot;
  // The state holds no face name, so it is looked up through the font handle on each call.
  const GdiObject* o = Lookup(s->st.fontObj, slot);
  return o && o->type == ObjType::Font ? o->face : "";
}

}  // namespace rt::gdi
