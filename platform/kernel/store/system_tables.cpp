/*
 * Keeps the system tables and text sizes in one process-wide allocation and fills them with
 * defaults. The list of numbers and sizes drives everything: lookups check a number against it,
 * and the default routines take their byte counts from it. The blocks are filled when first used,
 * and SetDefaultTables later rewrites them in place, so pointers to them stay valid while their
 * contents change. DefaultTable and RepairTableIndex also work on a caller's buffer, which must
 * hold the table's full size.
 */
#include "platform/kernel/store/system_tables.h"

#include <cmath>
#include <cstring>

#include "platform/kernel_records.h"

namespace krn {

namespace {

// A number listed here must stay below 22 and its size within 2048 bytes, the dimensions of the
// array in Blocks.
const std::vector<TableInfo> kTables = {
    {KRN_TABLE_PALETTE, 128},      {KRN_TABLE_ELEMENTS, 64},     {KRN_TABLE_LAYER_COLOURS, 32},
    {KRN_TABLE_DISPLAY_GRID, 56},  {KRN_TABLE_SNAP_GRID, 56},    {KRN_TABLE_ANGLE_SNAP, 28},
    {KRN_TABLE_PICK_APERTURE, 20}, {KRN_TABLE_LINE_WIDTHS, 192}, {KRN_TABLE_GAPS, 12},
    {KRN_TABLE_LAYER_SHOWN, 4},    {KRN_TABLE_HELP, 2048},       {KRN_TABLE_VIEW_LOCK, 16},
    {KRN_TABLE_ZOOM, 128},
};

// The table number is the row index, so unlisted numbers such as 3 leave a row unused. The
// constructor fills its own members directly; going through SystemTableBlock would re-enter
// TheBlocks while its static is still being initialised.
struct Blocks {
  // One contiguous store; each table at its own fixed offset.
  alignas(8) uint8_t tables[22][2048] = {};
  alignas(8) uint8_t textSizes[KRN_TEXT_SIZE_TABLE_BYTES] = {};
  Blocks() {
    for (const TableInfo& t : kTables) DefaultTable(t.number, tables[t.number]);
    DefaultTextSizes(textSizes);
  }
};

Blocks& TheBlocks() {
  static Blocks* blocks = new Blocks();  // never moves, never freed
  return *blocks;
}

// Relies on the default floating-point rounding mode, in which nearbyint takes a tie to the even
// neighbour: 7937.5 becomes 7938 and 2.5 becomes 2.
int32_t RoundHalfEven(double x) { return static_cast<int32_t>(std::nearbyint(x)); }

// Index word range of the tables that have one: first and last valid index.
bool IndexRange(int32_t n, int32_t& first, int32_t& last, int32_t& fallback) {
  // The bounds count the words after word 0, and each fallback equals the index DefaultTable
  // writes there, so the two have to change together.
  switch (n) {
    case KRN_TABLE_DISPLAY_GRID:
      first = 1;
      last = 13;
      fallback = 4;
      return true;
    case KRN_TABLE_SNAP_GRID:
      first = 1;
      last = 13;
      fallback = 3;
      return true;
    case KRN_TABLE_ANGLE_SNAP:
      first = 1;
      last = 6;
      fallback = 1;
      return true;
    case KRN_TABLE_PICK_APERTURE:
      first = 1;
      last = 4;
      fallback = 2;
      return true;
    case KRN_TABLE_ZOOM:
      first = 1;
      last = 31;
      fallback = 8;
      return true;
    default: return false;
  }
}

}  // namespace

const std::vector<TableInfo>& SystemTables() { return kTables; }

int32_t SystemTableSize(int32_t n) {
  for (const TableInfo& t : kTables)
    if (t.number == n) return t.bytes;
  return 0;
}

uint8_t* SystemTableBlock(int32_t n) {
  // This check also keeps negative and too large numbers from indexing outside the array.
  if (SystemTableSize(n) == 0) return nullptr;
  return TheBlocks().tables[n];
}

uint8_t* TextSizeBlock() { return TheBlocks().textSizes; }

int32_t ReadWord(const uint8_t* block, int32_t word) {
  const uint8_t* p = block + 4 * word;
  // Building the value from single bytes gives the same result on any host byte order and needs no
  // alignment of the block.
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

void WriteWord(uint8_t* block, int32_t word, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  uint8_t* p = block + 4 * word;
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

void DefaultTable(int32_t n, uint8_t* out) {
  const int32_t size = SystemTableSize(n);
  if (size == 0) return;
  // Whatever the switch leaves alone stays zero; the help and view lock tables have no case and
  // remain entirely zero.
  std::memset(out, 0, static_cast<size_t>(size));
  auto words = [&](int32_t start, std::initializer_list<int32_t> values) {
    int32_t w = start;
    for (int32_t v : values) WriteWord(out, w++, v);
  };
  switch (n) {
    case KRN_TABLE_PALETTE:
      words(0, {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
                0x0080FF, 0x004080, 0xC0C0FF, 0xFFC080, 0x80FF80, 0xC0FFFF, 0xFF80C0, 0x404040,
                0x0040C0, 0xC08040, 0x40A040, 0x00C0FF, 0x8080FF, 0xC00080, 0xE0E0E0, 0x000060});
      break;
    case KRN_TABLE_ELEMENTS:
      std::memset(out, 7, 64);
      out[0] = 15;
      out[1] = 7;
      out[2] = 14;
      out[3] = 11;
      out[28] = 15;
      out[29] = 16;
      out[31] = 1;
      out[45] = 8;
      out[61] = 2;
      out[62] = 15;
      out[63] = 0;
      break;
    case KRN_TABLE_LAYER_COLOURS:
      out[0] = 15;
      out[1] = 13;
      out[2] = 12;
      // Fourteen values repeat: layers 3..16 get 16..29, layer 17 starts again at 16 and layer 28
      // gets 27.
      for (int32_t layer = 3; layer <= 28; ++layer) out[layer] = static_cast<uint8_t>(16 + (layer - 3) % 14);
      out[29] = 9;
      out[30] = 5;
      out[31] = 7;
      break;
    case KRN_TABLE_DISPLAY_GRID:
    case KRN_TABLE_SNAP_GRID:
      // Word 0 is the index of the chosen entry, and the 13 values after it fill words 1..13. The
      // zero in word 7 is the slot RepairTableIndex refuses as an index.
      words(0, {n == KRN_TABLE_DISPLAY_GRID ? 4 : 3, 25400, 63500, 127000, 254000, 12700, 5080, 0, 10000,
                25000, 50000, 100000, 20000, 200000});
      break;
    case KRN_TABLE_ANGLE_SNAP: words(0, {1, 45000, 90000, 30000, 15000, 5000, 1000}); break;
    case KRN_TABLE_PICK_APERTURE: words(0, {2, 1, 2, 3, 5}); break;
    case KRN_TABLE_LINE_WIDTHS: {
      const int32_t mils[16] = {10, 8, 12, 15, 20, 25, 30, 40, 50, 60, 80, 100, 5, 6, 150, 200};
      // Each entry is three words, of which only the first is set: 10 mils becomes 25400 in word
      // 0, 8 mils becomes 20320 in word 3.
      for (int32_t i = 0; i < 16; ++i) WriteWord(out, 3 * i, mils[i] * 2540);
      break;
    }
    case KRN_TABLE_GAPS: words(0, {20320, 25400, 0}); break;
    case KRN_TABLE_LAYER_SHOWN: std::memset(out, 0xFF, 4); break;
    case KRN_TABLE_ZOOM:
      // Words 1..31 are the list and word 0 its index, here 8, which selects 12700. Word 16 is the
      // unused slot.
      words(0, {8,      100,    127,    254,     508,     1270,   2540,   5080,    12700,   25400,  50800,
                127000, 254000, 508000, 1270000, 2540000, 0,      100,    200,     500,     1000,   2000,
                5000,   10000,  20000,  50000,   100000,  200000, 500000, 1000000, 2000000, 5000000});
      break;
    default: break;
  }
}

void DefaultTextSizes(uint8_t* out) {
  static const int32_t kMils[15] = {20, 25, 30, 40, 50, 60, 70, 80, 100, 120, 150, 200, 250, 300, 400};
  std::memset(out, 0, KRN_TEXT_SIZE_TABLE_BYTES);
  auto entry = [&](int32_t e, int32_t a, int32_t b, int32_t c) {
    WriteWord(out, 3 * e, a);
    WriteWord(out, 3 * e + 1, b);
    WriteWord(out, 3 * e + 2, c);
  };
  for (int32_t k = 1; k <= 15; ++k) {
    // At 2540 units per mil, k = 5 gives 50 mils or 127000 units, so entry 21 holds 21167, 21167
    // and 15875.
    const double h = kMils[k - 1] * 2540.0;
    const int32_t b = RoundHalfEven(h / 6.0);
    entry(16 + k, b, b, RoundHalfEven(h / 8.0));
  }
  // The loop above filled entries 17..31. Entry 16 repeats 17, entries 1..15 repeat 17..31, and
  // entry 0 comes last because it copies entry 1, which must be filled by then.
  std::memcpy(out + 16 * 12, out + 17 * 12, 12);
  for (int32_t i = 1; i <= 15; ++i) std::memcpy(out + i * 12, out + (16 + i) * 12, 12);
  std::memcpy(out, out + 12, 12);
}

void SetDefaultTables() {
  for (const TableInfo& t : kTables) DefaultTable(t.number, SystemTableBlock(t.number));
  DefaultTextSizes(TextSizeBlock());
}

std::vector<std::string> RepairTableIndex(int32_t n, uint8_t* image) {
  std::vector<std::string> repairs;
  int32_t first = 0, last = 0, fallback = 0;
  if (!IndexRange(n, first, last, fallback)) return repairs;
  const int32_t index = ReadWord(image, 0);
  // Word 7 of the grids and word 16 of the zoom list are unused slots, not presets.
  const bool unusedSlot = ((n == KRN_TABLE_DISPLAY_GRID || n == KRN_TABLE_SNAP_GRID) && index == 7) ||
                          (n == KRN_TABLE_ZOOM && index == 16);
  // Only the index word is checked and changed, never the list itself. A snap grid index of 0 or 7
  // becomes 3, and a zoom index of 16 becomes 8.
  if (index < first || index > last || unusedSlot) {
    WriteWord(image, 0, fallback);
    repairs.push_back("system table " + std::to_string(n) + ": index " + std::to_string(index) +
                      " is outside its list and was set to " + std::to_string(fallback));
  }
  return repairs;
}

}  // namespace krn
