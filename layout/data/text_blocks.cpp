/*
 * Turns multi-line text into one text item per line, measures such blocks, and fills, marks or
 * deletes related items and lists. Placing and measuring split the text with the same BlockLines
 * and derive the line pitch as character height plus gap, so their results agree. CreateTextBlock
 * and MeasureTextBlock take their text from the shared TextBlockText, which must be set before
 * either is called.
 */
#include "layout/data/text_blocks.h"

#include <cmath>
#include <vector>

#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/items.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/controls/controls_list.h"

namespace layed {

namespace {

constexpr int32_t kLayoutTextSizes = 15;
constexpr int32_t kFirstLayoutTextSize = 16;  // layout size k is entry 16 + k

// The lines of a block; the part after the last CR LF is the last line.
std::vector<std::string> BlockLines(const std::string& text) {
  // The result has at least one line: empty text gives one empty line, and text ending in CR LF
  // gives an empty last line. A lone LF does not split.
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", start)) {
    lines.push_back(text.substr(start, at - start));
    start = at + 2;
  }
  lines.push_back(text.substr(start));
  return lines;
}

int32_t CharacterHeight(int32_t sizeA, int32_t sizeB) {
  int32_t size[2] = {0, 0};
  G_GetTextSize(sizeA, sizeB, 1, size);
  return size[1];
}

// The lines of `text` as items like `item`, each `step` from the one before.
void PlaceLines(int32_t& error, int32_t ownerKind, int32_t ownerId, int32_t& x, int32_t& y, ItemRecord item,
                const std::string& text, double angle, const std::array<double, 2>& step,
                const std::function<void(int32_t index)>& draw) {
  error = 0;
  // The item's own rotation is replaced; angles are stored in thousandths of a degree, so 90
  // becomes 90000.
  item.rotation = G_AngleAdj(rt::CLng(angle * 1000));
  const auto advance = [&] {
    y = rt::CLng(y + step[1]);
    x = rt::CLng(x + step[0]);
  };
  // The first line lies one step past the given point. Since x and y are the caller's variables
  // and advance after each line, they end one step beyond the last line, ready for more text.
  advance();
  for (const std::string& line : BlockLines(text)) {
    // An empty line makes no item but still takes up its step.
    if (!line.empty()) {
      item.x = x;
      item.y = y;
      int32_t index = 0;
      CreateItemInOwner(error, ownerKind, ownerId, item, line, index);
      // Lines already created stay, and x and y are left at the line that failed.
      if (error != 0) return;
      draw(index);
    }
    advance();
  }
}

}  // namespace

// Both bits of 0x60 and a layer of 16 to 31 are needed: 0x60 + 29 qualifies, 29 alone does not.
bool SeenFromSolderSide(int32_t layerByte) { return (layerByte & 0x60) == 0x60 && (layerByte & 31) > 15; }

std::array<double, 2> TextLineStep(int32_t layerByte, double angle, double pitch) {
  const double a = angle * frame::DegToRad();
  // With pitch 100, angle 0 steps by (0, -100), or (0, 100) seen from the solder side; angle 90
  // steps by (100, 0) for both.
  return {pitch * std::sin(a), (SeenFromSolderSide(layerByte) ? pitch : -pitch) * std::cos(a)};
}

// One buffer for the whole program, handed out by reference: what a caller writes stays until the
// next write.
std::string& TextBlockText() {
  static std::string text;
  return text;
}

void CreateTextBlock(int32_t& error, int32_t ownerKind, int32_t ownerId, int32_t& x, int32_t& y,
                     int32_t sizeA, int32_t sizeB, int32_t width, int32_t gap, double angle,
                     int32_t layerByte) {
  ItemRecord r;
  r.kind = KRN_ITEM_TEXT;
  r.status = 1;
  // One free link of the owner's items for all lines of the block.
  r.link = IA_FindFreeLink(OwnerItemArray(ownerKind, ownerId));
  r.layerByte = static_cast<uint8_t>(layerByte);
  r.width = width;
  r.gap = gap;
  r.shape1 = sizeA;
  r.shape2 = sizeB;
  // Read from its own side, a block seen from the solder side keeps its
  // lines in order.
  const double pitch = static_cast<double>(CharacterHeight(sizeA, sizeB)) + frame::Defaults().textLineGap;
  // Only a symbol's id is passed on for drawing; for other owners the draw call gets 0.
  PlaceLines(error, ownerKind, ownerId, x, y, r, TextBlockText(), angle,
             TextLineStep(layerByte, angle, pitch),
             [&](int32_t index) { DrawItemOrText(ownerKind == kOwnerSymbol ? ownerId : 0, index); });
}

void MeasureTextBlock(int32_t& error, double& width, double& height, int32_t sizeA, int32_t sizeB) {
  MeasureTextLines(error, width, height, TextBlockText(), frame::Defaults().textLineGap, sizeA, sizeB);
}

void PlaceTextLines(int32_t& error, int32_t ownerKind, int32_t ownerId, int32_t& x, int32_t& y,
                    ItemRecord item, const std::string& text, double lineGap, double angle,
                    const std::function<void(int32_t index)>& draw) {
  // The character size comes from the item's shape1 and shape2, so these must be set beforehand,
  // as must its link.
  const double pitch = static_cast<double>(CharacterHeight(item.shape1, item.shape2)) + lineGap;
  PlaceLines(error, ownerKind, ownerId, x, y, item, text, angle, TextLineStep(item.layerByte, angle, pitch),
             draw);
}

void MeasureTextLines(int32_t& error, double& width, double& height, const std::string& text, double lineGap,
                      int32_t sizeA, int32_t sizeB) {
  error = 0;
  width = 0;
  height = 0;
  const double pitch = static_cast<double>(CharacterHeight(sizeA, sizeB)) + lineGap;
  for (const std::string& line : BlockLines(text)) {
    if (!line.empty()) {
      int32_t size[2] = {0, 0};
      if (G_GetTextSize(sizeA, sizeB, static_cast<int32_t>(line.size()), size) == 0) {
        // A failed measurement stops at once, leaving width and height as they stood after the
        // lines before it.
        error = 1;
        return;
      }
      width = std::max(width, static_cast<double>(size[0]));
    }
    // Height runs negative, as lines go downwards, and empty lines count: three lines at pitch 100
    // give -300.
    height -= pitch;
  }
}

void FillTextSizeList(rt::ListControl& list) {
  FillTextSizeList(list, frame::FormatLength, frame::Startup().textSize);
}

void FillTextSizeList(rt::ListControl& list, const std::function<std::string(double)>& format,
                      int32_t current) {
  list.Clear();
  const auto& sizes = frame::Tables().textSizeTable;
  for (int32_t k = 1; k <= kLayoutTextSizes; ++k)
    list.AddItem(format(6.0 * sizes[static_cast<size_t>(kFirstLayoutTextSize + k)].B));
  // Sizes count from 1 but list rows from 0, so size 1 selects row 0.
  list.SetListIndex(current - 1);
}

void MarkSymbolItems(int32_t value, int32_t symbolId) {
  const int32_t items = S_SymbolItemArray(symbolId);
  // Marking removes nothing, so the search can always go on at i + 1, unlike in DeleteLinkedItems.
  for (int32_t i = OA_SearchMask(items, 1, 72); i > 0; i = OA_SearchMask(items, i + 1, 72))
    O_Mask(OA_Object(items, i), value, 1);
}

void DeleteLinkedItems(int32_t symbolId, int32_t link, int32_t width) {
  const int32_t items = S_SymbolItemArray(symbolId);
  int32_t i = OA_SearchMask(items, 1, 5);
  while (i > 0) {
    // Reads into the shared current item, so whatever the caller had there is overwritten.
    ItemRecord& item = CurrentItem();
    const int32_t count = OA_GetCount(items);
    if (I_ReadItem(OA_Object(items, i), item) != 0 && item.link == link && item.width == width) {
      EraseItemOrText(true, symbolId, i);
      // The next item has moved down into this index; a refused removal
      // goes on past it.
      if (OA_GetCount(items) == count) ++i;
    } else {
      ++i;
    }
    i = OA_SearchMask(items, i, 5);
  }
  // Set even when no item matched.
  View().viewChanged = -1;
}

}  // namespace layed
