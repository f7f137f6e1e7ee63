/*
 * Copies the kernel's numbered tables into two shared structures, picks each list's current value,
 * and edits the layer-visibility mask in place. LoadSystemTables and LoadLayerTable take
 * snapshots. SetLayerVisibility changes the kernel's mask but not the snapshot's Shown, so a later
 * ApplyLayerVisibility overwrites that change unless Shown was updated too.
 */
#include "frame/system_tables.h"

#include <cstring>

#include "frame/text_routines.h"
#include "platform/kernel.h"

namespace frame {

namespace {
SystemTables systemTables;
std::array<LayerTableEntry, 32> layerTable;
uint16_t savedVisibility[2] = {0, 0};

// The byte count comes from the array's type, so changing a table's element type or length changes
// how much kernel memory is read.
template <class T, size_t N>
void CopyTable(int32_t n, std::array<T, N>& into) {
  E_MemCopy(into.data(), E_SysTable(n), static_cast<int32_t>(sizeof(T) * N));
}

// The list value at the table's index (value 0). An index that lies outside
// the list, or on an unused slot, falls back to the kernel's default index.
template <size_t N>
int32_t Current(const std::array<int32_t, N>& list, int32_t defaultIndex, int32_t unusedSlot) {
  // For the 14-element grid list, indices 1 to 13 are accepted except 7, which falls back to 4.
  // Passing -1 as unusedSlot excludes nothing, since indices below 1 are already replaced.
  int32_t i = list[0];
  if (i < 1 || i >= static_cast<int32_t>(N) || i == unusedSlot) i = defaultIndex;
  return list[static_cast<size_t>(i)];
}

void ReadVisibility(uint16_t (&words)[2]) { E_MemCopy(words, E_SysTable(11), 4); }
void WriteVisibility(const uint16_t (&words)[2]) { E_MemCopy(E_SysTable(11), words, 4); }

// Needs a layer in 0..31: layer 18 is bit 2 of word 1, mask 0x0004.
void SetBit(uint16_t (&words)[2], int32_t layer, bool on) {
  const auto bit = static_cast<uint16_t>(1u << (layer & 15));
  uint16_t& w = words[layer < 16 ? 0 : 1];
  w = on ? static_cast<uint16_t>(w | bit) : static_cast<uint16_t>(w & ~bit);
}
}  // namespace

SystemTables& Tables() { return systemTables; }
std::array<LayerTableEntry, 32>& LayerTable() { return layerTable; }

void LoadSystemTables() {
  SystemTables& t = systemTables;
  std::array<uint8_t, 64> elements{};
  CopyTable(1, elements);
  CopyTable(0, t.paletteColours);
  for (size_t e = 0; e < 64; ++e) {
    const int32_t index = elements[e] & 31;
    // The low five bits pick the colour while the whole byte is kept: element 37 takes palette
    // entry 5 but stores 37.
    t.displayColours[e] = {elements[e], t.paletteColours[static_cast<size_t>(index)]};
  }
  E_MemCopy(t.textSizeTable.data(), DB_TextSizeTable(), static_cast<int32_t>(sizeof(t.textSizeTable)));
  CopyTable(5, t.gridList);
  t.gridStep = Current(t.gridList, 4, 7);
  CopyTable(6, t.snapList);
  t.snapStep = Current(t.snapList, 3, 7);
  CopyTable(7, t.angleSnapList);
  t.angleSnap = Current(t.angleSnapList, 1, -1);
  CopyTable(8, t.pickApertureList);
  t.pickAperture = Current(t.pickApertureList, 2, -1);
  CopyTable(10, t.defaultGaps);
  // The table holds 16 groups of three numbers; the first of each group is the width kept.
  std::array<int32_t, 48> widths{};
  CopyTable(9, widths);
  for (size_t i = 0; i < 16; ++i) t.lineWidthList[i] = widths[i * 3];
  t.highlightColour = 223;
  CopyTable(21, t.zoomList);
  const int32_t zoom = Current(t.zoomList, 8, 16);
  t.defaultZoom = zoom == 0 ? 12700 : zoom;
}

void LoadLayerTable() {
  for (LayerTableEntry& e : layerTable) e = LayerTableEntry{};
  std::array<uint8_t, 32> codes{};
  CopyTable(2, codes);
  uint16_t words[2];
  ReadVisibility(words);
  const int32_t layers = DB_LayerArray();
  for (int32_t n = 0; n < 32; ++n) {
    LayerTableEntry& e = layerTable[static_cast<size_t>(n)];
    // The kernel's layer array counts from 1, this table from 0.
    e.Name = ReadCString(O_GetName(OA_Object(layers, n + 1)));
    e.Shown = (words[n < 16 ? 0 : 1] >> (n & 15)) & 1;
    e.ColourCode = codes[static_cast<size_t>(n)];
  }
}

void ApplyLayerVisibility() {
  uint16_t words[2] = {0, 0};
  for (int32_t n = 0; n < 32; ++n) SetBit(words, n, layerTable[static_cast<size_t>(n)].Shown != 0);
  WriteVisibility(words);
}

void SetLayerVisibility(int32_t layer, int32_t on) {
  if (layer < 0 || layer > 31) return;
  uint16_t words[2];
  ReadVisibility(words);
  SetBit(words, layer, on == 1);
  WriteVisibility(words);
}

bool IsLayerVisible(int32_t layer) {
  if (layer < 0 || layer > 31) return false;
  uint16_t words[2];
  ReadVisibility(words);
  return ((words[layer < 16 ? 0 : 1] >> (layer & 15)) & 1) != 0;
}

// Mode -1 saves the mask and shows layers 0 and 2, or 29 and 31 when flag bit 2 is set; mode 0
// restores it. Pair the calls: a second -1 saves the temporary mask over the real one.
void SetComponentSideLayers(int32_t mode, int32_t componentFlags) {
  if (mode == -1) {
    ReadVisibility(savedVisibility);
    const uint16_t solder[2] = {0, 0xA000};
    const uint16_t component[2] = {5, 0};
    WriteVisibility((componentFlags & 2) != 0 ? solder : component);
  } else if (mode == 0) {
    WriteVisibility(savedVisibility);
  }
}

}  // namespace frame
