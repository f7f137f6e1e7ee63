/*
 * Builds the heat-relief patterns of drilled pads and adds them to the pad stacks. The generator
 * walks the package symbols and their stacks, measures each drilled pad, has the pattern made as
 * plain item records and then turns these into kernel items. Making the records touches no design
 * data, so the geometry can be used by itself. Relief items are told from the pad's own copper by
 * the electrical status bit alone.
 */
#include "post/services/heat_relief_items.h"

#include <cmath>
#include <string>

#include "frame/text_routines.h"
#include "layout/automation/pad_stack_measure.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "post/services/post_messages.h"

namespace layps {

namespace {

constexpr int32_t kElectrical = 1;
constexpr int32_t kPackageMark = 2;
constexpr int32_t kMinimumGap = 2540;

int32_t ToLong(double v) { return static_cast<int32_t>(rt::Round(v)); }

ItemRecord ReliefItem(int32_t kind, int32_t width) {
  ItemRecord r;
  r.kind = kind;
  r.layerByte = kReliefLayerByte;
  r.width = width;
  return r;
}

// For a line, shape1 and shape2 hold the vector from its start to its end, not the end point.
ItemRecord ReliefLine(double x, double y, double dx, double dy, int32_t width) {
  ItemRecord r = ReliefItem(KRN_ITEM_LINE, width);
  r.x = ToLong(x);
  r.y = ToLong(y);
  r.shape1 = ToLong(dx);
  r.shape2 = ToLong(dy);
  return r;
}

// The pattern of a rectangular pad with its long side along the first axis
// (a across, b along): lines for x and y swapped by `swap`.
void RectangularRelief(std::vector<ItemRecord>& items, double along, double across, double ca, double cb,
                       int32_t w, int32_t& g, bool swap) {
  auto line = [&](double a, double b, double da, double db) {
    items.push_back(swap ? ReliefLine(b, a, db, da, w) : ReliefLine(a, b, da, db, w));
  };
  // The two end lines lie half a line width outside the pad, so that their inner edges run along
  // its short sides.
  line(ca - (along + w) / 2, cb - (across - w) / 2, 0, across - w);
  line(ca + (along + w) / 2, cb - (across - w) / 2, 0, across - w);
  if (g == 0) g = ToLong(along / 4);
  // Shortened in a copy, so that the caller's gap stays as given when a small pad cannot hold it.
  int32_t shortened = g;
  while (2.0 * shortened + w >= along) --shortened;
  // With too little gap left the long sides get no lines, and the pattern is the two end lines
  // alone.
  if (shortened <= kMinimumGap) return;
  // Half a line width is left at each end for the line's own thickness. A pad 40000 long with
  // lines of 2000 and gap 0 takes a gap of 10000: the long lines start 9000 before the centre and
  // are 18000 long.
  const double start = ca - along / 2 + shortened + w / 2.0;
  line(start, cb - (across + w) / 2, along - 2.0 * shortened - w, 0);
  line(start, cb + (across + w) / 2, along - 2.0 * shortened - w, 0);
}

bool IsReliefItem(const ItemRecord& r) { return (r.status & kElectrical) == 0; }

}  // namespace

std::vector<ItemRecord> MakeHeatReliefItems(double width, double height, double centreX, double centreY,
                                            int32_t ringWidth, int32_t& gap) {
  std::vector<ItemRecord> items;
  const int32_t w = ringWidth;
  if (height != 0) {
    if (width > height) {
      RectangularRelief(items, width, height, centreX, centreY, w, gap, false);
    } else {
      // Height and width, and the centre's axes, change places here and `swap` turns the lines
      // back; a square pad also comes this way.
      RectangularRelief(items, height, width, centreY, centreX, w, gap, true);
    }
    return items;
  }
  // A gap of half the width or more is held at half the width. Unlike the rectangular default,
  // this one is not written back.
  double g = gap == 0 ? width / 4 : (2.0 * gap >= width ? width / 2 : gap);
  const double radius = (w + width) / 2;
  if (radius <= 0) return items;
  // The gap and one line width are taken off each quarter turn as an angle at the ring's radius.
  // Width 20000, lines of 2000 and gap 0 give a gap of 5000, a radius of 11000 and a sweep of
  // about 53.5 degrees.
  const double sweep = 90 - (w + g) * 180 / (M_PI * radius);
  if (sweep <= 0) return items;
  // The arcs are centred on the axes, which leaves the openings on the diagonals. 360 stands for 0
  // so that the start angle is not negative; angles are in thousandths of a degree.
  for (const double middle : {360.0, 90.0, 180.0, 270.0}) {
    ItemRecord r = ReliefItem(KRN_ITEM_ARC, w);
    r.shape1 = ToLong(radius);
    r.shape2 = G_AngleAdj(ToLong((middle - sweep / 2) * 1000));
    r.shape3 = ToLong(sweep * 1000);
    items.push_back(r);
  }
  return items;
}

// A text record is passed over with error 0 and item 0, so a caller that needs the item must test
// `item` as well as `error`.
void AddPadStackItem(int32_t& error, int32_t padStack, const ItemRecord& record, int32_t& item) {
  error = 0;
  item = 0;
  if (record.kind == KRN_ITEM_TEXT) return;
  const int32_t made = I_MakeItem(record);
  if (made == 0) {
    error = 1;
    return;
  }
  I_ChangeItemLink(made, record.link);
  I_ChangeItemGap(made, record.gap);
  if (OA_Add(S_PadStackItemArray(padStack), made) == 0) {
    error = 1;
    return;
  }
  item = made;
}

void CreateHeatReliefPattern(int32_t& error, int32_t padStack, double width, double height, double centreX,
                             double centreY, int32_t ringWidth, int32_t& gap) {
  error = 0;
  for (const ItemRecord& r : MakeHeatReliefItems(width, height, centreX, centreY, ringWidth, gap)) {
    int32_t item = 0;
    AddPadStackItem(error, padStack, r, item);
    // Items added before the failure stay in the stack.
    if (error != 0) return;
  }
}

void GenerateHeatReliefItems(bool regenerate, int32_t ringWidth, int32_t& gap) {
  const int32_t symbols = DB_SymbMap();
  int32_t cursor = OM_GetFirst(symbols);
  for (int32_t s = OM_SearchMask(symbols, cursor, kPackageMark, kPackageMark); s != 0;
       s = OM_SearchMask(symbols, cursor, kPackageMark, kPackageMark)) {
    if (s < 0) continue;
    // With component and pad at the origin, the measure below is in the pad stack's own
    // coordinates.
    S_SetCompLocation(0, 0, 0, 0);
    S_SetPadLocation(0, 0, 0);
    const int32_t stacks = S_SymbolPadStackMap(s);
    int32_t stackCursor = OM_GetFirst(stacks);
    for (int32_t k = OM_SearchMask(stacks, stackCursor, 0, 0); k != 0;
         k = OM_SearchMask(stacks, stackCursor, 0, 0)) {
      if (k < 0) continue;
      const int32_t stack = OM_Object(stacks, k);
      PadStackRecord record;
      if (S_ReadPadStack(stack, record) == 0 || record.holeDiameter == 0) continue;
      const int32_t items = S_PadStackItemArray(stack);
      bool hasRelief = false;
      // The index moves on only past an item that is kept: after a deletion the next item has
      // taken its place.
      for (int32_t i = 1;;) {
        ItemRecord r;
        if (I_ReadItem(OA_Object(items, i), r) == 0) break;
        if (!IsReliefItem(r)) {
          ++i;
        } else if (regenerate) {
          OA_Delete(items, i);
        } else {
          hasRelief = true;
          break;
        }
      }
      if (hasRelief) continue;
      layed::PadStackMeasure m;
      m.firstLayer = 2;
      m.lastLayer = 29;
      m.padStack = stack;
      layed::MeasurePadStackOnLayers(m);
      // Equal sides mean a round pad only when it is centred, since the arcs are made without a
      // centre offset.
      if (m.width == m.height && m.centreX == 0 && m.centreY == 0) m.height = 0;
      // No copper on the measured layers leaves nothing to put a pattern around.
      if (!(m.width > 0)) continue;
      int32_t error = 0;
      CreateHeatReliefPattern(error, stack, m.width, m.height, m.centreX, m.centreY, ringWidth, gap);
      if (error != 0) {
        ShowPostMessage(17, frame::ReadCString(O_GetName(OM_Object(symbols, s))));
      }
    }
  }
}

}  // namespace layps
