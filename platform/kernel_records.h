// Records and constants of the design-database kernel (libQRTKernel32.so).
//
// Every integer field is int32_t unless noted. Pointer fields point to text
// owned by the kernel (valid until the open design is replaced or discarded).
// Records without pointers keep the 32-bit layout their callers copy byte-wise.
#pragma once

#include <climits>
#include <cstdint>

// ---------------------------------------------------------------------------
// Results, cursors, limits

constexpr int32_t KRN_END_CURSOR = INT32_MIN;  // cursor after the last member of a walk
constexpr int32_t KRN_MAX_NAME = 255;          // names are cut to this many bytes
constexpr int32_t KRN_MAX_TEXT = 1023;         // texts and string-setting values
constexpr int32_t KRN_NAME_BUFFER = 1024;      // caller buffer of OM_FindNextFreeNumSuffix
constexpr int64_t KRN_FILE_OBJECT_LIMIT = 64LL * 1024 * 1024;
constexpr uint32_t KRN_CLR_INVALID = 0xFFFFFFFFu;  // G_GetPixel: no colour

// ---------------------------------------------------------------------------
// Status bits the kernel itself gives a meaning

constexpr int32_t KRN_COMP_SHOWN = 1;        // layout component: shown/present (callers')
constexpr int32_t KRN_COMP_SOLDER_SIDE = 2;  // layout component: mirrored
constexpr int32_t KRN_SYMBOL_KIND_MASK = 3;
constexpr int32_t KRN_SYMBOL_SCHEMATIC = 1;  // value 1 under mask 3
constexpr int32_t KRN_SYMBOL_PACKAGE = 2;    // value 2 under mask 2
constexpr int32_t KRN_PART_IN_DESIGN = 1;
constexpr int32_t KRN_NET_CLASS_MASK = 15;  // 1 dialog-made, 2 power, 4 named, 8 bus member
constexpr int32_t KRN_NODE_HIGHLIGHT = 1;
constexpr int32_t KRN_NODE_TRACE_END = 4;
constexpr int32_t KRN_PAD_ITEM = 1;  // pad-stack item that forms the pad
constexpr int32_t KRN_BRANCH_BUS = 2;
constexpr int32_t KRN_SELECTED = 256;

// Trace vertex and arc record flags
constexpr int32_t KRN_REC_NODE = 2;
constexpr int32_t KRN_REC_BEND = 4;
constexpr int32_t KRN_REC_VIA = 8;
constexpr int32_t KRN_REC_ARC = 0x10;
constexpr int32_t KRN_REC_CLOCKWISE = 0x20;
constexpr int32_t KRN_REC_VERTEX_KINDS = KRN_REC_NODE | KRN_REC_BEND | KRN_REC_VIA;
constexpr int32_t KRN_REC_KIND_MASK = 0x1E;

// Branch vertex kinds
constexpr int32_t KRN_BREC_NODE = 2;
constexpr int32_t KRN_BREC_JUNCTION = 4;

// Item kinds, layer bytes, style bits
constexpr int32_t KRN_ITEM_LINE = 1;
constexpr int32_t KRN_ITEM_TRIANGLE = 2;
constexpr int32_t KRN_ITEM_RECTANGLE = 3;
constexpr int32_t KRN_ITEM_CIRCLE = 4;
constexpr int32_t KRN_ITEM_ARC = 5;
constexpr int32_t KRN_ITEM_TEXT = 6;
constexpr int32_t KRN_LAYOUT_LAYER_BYTE = 96;  // layout items: 96 + layer (96..127)
constexpr int32_t KRN_RELIEF_LAYER_BYTE = 0xBF;
constexpr int32_t KRN_ITEM_FILLED = 0x10;

// Layers
constexpr int32_t KRN_LAYER_COUNT = 32;
constexpr int32_t KRN_LAYER_TOP_SILK = 0;
constexpr int32_t KRN_LAYER_COMPONENT_SIDE = 2;
constexpr int32_t KRN_LAYER_SOLDER_SIDE = 29;
constexpr int32_t KRN_LAYER_ALL = 63;  // selector of T_FrameTraceLines
constexpr int32_t KRN_LAYER_TYPE_OTHER = 0;
constexpr int32_t KRN_LAYER_TYPE_COPPER = 1;
constexpr int32_t KRN_LAYER_TYPE_SILK = 2;
constexpr int32_t KRN_LAYER_TYPE_MASK = 3;
constexpr int32_t KRN_VIA_THROUGH_MASK = 0x7FFFFFFE;

// Id heaps
constexpr int32_t KRN_HEAP_BEND_POINTS = 1;
constexpr int32_t KRN_HEAP_JUNCTIONS = 2;
constexpr int32_t KRN_HEAP_NODES = 3;

// Node views
constexpr int32_t KRN_VIEW_SCHEMATIC = 0;
constexpr int32_t KRN_VIEW_LAYOUT = 1;

// Library kinds
#define KRN_LIBRARY_PARTS "QartoDLL00"
#define KRN_LIBRARY_SYMBOLS "QartoSLL00"
constexpr int32_t KRN_LIB_READ = 0;
constexpr int32_t KRN_LIB_WRITE = -1;

// System tables (E_SysTable) and their sizes in bytes
constexpr int32_t KRN_TABLE_PALETTE = 0;            // 128
constexpr int32_t KRN_TABLE_ELEMENTS = 1;           // 64
constexpr int32_t KRN_TABLE_LAYER_COLOURS = 2;      // 32
constexpr int32_t KRN_TABLE_DISPLAY_GRID = 5;       // 56
constexpr int32_t KRN_TABLE_SNAP_GRID = 6;          // 56
constexpr int32_t KRN_TABLE_ANGLE_SNAP = 7;         // 28
constexpr int32_t KRN_TABLE_PICK_APERTURE = 8;      // 20
constexpr int32_t KRN_TABLE_LINE_WIDTHS = 9;        // 192
constexpr int32_t KRN_TABLE_GAPS = 10;              // 12
constexpr int32_t KRN_TABLE_LAYER_SHOWN = 11;       // 4
constexpr int32_t KRN_TABLE_HELP = 12;              // 2048
constexpr int32_t KRN_TABLE_VIEW_LOCK = 17;         // 16
constexpr int32_t KRN_TABLE_ZOOM = 21;              // 128
constexpr int32_t KRN_TEXT_SIZE_TABLE_BYTES = 384;  // 32 entries of (A, B, C)

// ---------------------------------------------------------------------------
// Drawing: draw-mode bits, styles, colour codes

constexpr int32_t KRN_DRAW_MIRRORED = 0x001;
constexpr int32_t KRN_DRAW_ERASE = 0x002;
constexpr int32_t KRN_DRAW_DRAW = 0x004;
constexpr int32_t KRN_DRAW_SINGLE_COLOUR = 0x008;
constexpr int32_t KRN_DRAW_THIN = 0x020;
constexpr int32_t KRN_DRAW_PRINT = 0x040;
constexpr int32_t KRN_DRAW_PAD_FRAMES = 0x080;
constexpr int32_t KRN_DRAW_GROWN = 0x100;

constexpr int32_t KRN_STYLE_PATTERN_MASK = 15;  // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot
constexpr int32_t KRN_STYLE_FILLED = 16;
constexpr int32_t KRN_STYLE_BOLD = 32;

constexpr int32_t KRN_COLOUR_ELEMENTS = 32;      // 32..63: display element c
constexpr int32_t KRN_COLOUR_ELEMENTS_ALT = 64;  // 64..127: display element c - 64
constexpr int32_t KRN_COLOUR_INVERTED = 128;     // +128: the inverse colour
constexpr int32_t KRN_COLOUR_RATSNEST = 66;
constexpr int32_t KRN_COLOUR_RELIEF = 92;
constexpr int32_t KRN_COLOUR_OUTLINE = 93;
constexpr int32_t KRN_COLOUR_HIGHLIGHT = 223;

// ---------------------------------------------------------------------------
// Records

struct LayoutComponentRecord {
  int32_t status = 0;
  const char* name = nullptr;
  int32_t x = 0, y = 0;
  int32_t rotation = 0;
  int32_t packageId = 0;
  int32_t partId = 0;
  int32_t itemMask = 0;
  int32_t gateCount = 0;
};

struct SchematicComponentRecord {
  int32_t status = 0;
  const char* name = nullptr;
  int32_t x = 0, y = 0;
  int32_t symbolId = 0;
  int32_t partId = 0;
  int32_t layoutComponentId = 0;
  int32_t gateNumber = 0;
  int32_t pageId = 0;
  int32_t reserved9 = 0;
  int32_t rotation = 0;
  int32_t itemMask = 0;
};

struct DeviceRecord {
  int32_t status = 0;
  const char* name = nullptr;
  const char* prefix = nullptr;
  const char* packageText = nullptr;  // package name, then attribute values separated by byte 128
  int32_t supplyPinCount = 0;
  int32_t gateCount = 0;
};

struct DeviceGroupRecord {
  const char* gateName = nullptr;
  const char* symbolName = nullptr;
  int32_t pinCount = 0;
};

struct DevicePinRecord {
  int32_t pinNumber = 0;
  const char* pinName = nullptr;  // supply pin: its net's name
};

struct SymbolRecord {
  int32_t status = 0;
  int32_t entryCount = 0;
  int32_t reserved2 = 0, reserved3 = 0, reserved4 = 0;
  int32_t roundSize = 0;
};

// Word 4 is two fields: packages use rotation, schematic symbols and the
// heat-relief symbol use pinName. Words 5..7 mean per symbol kind:
// package pad-stack number / pin-number text offset / owner component, pin, net.
struct SymbolEntryRecord {
  int32_t status = 0;
  int32_t flags = 0;
  int32_t x = 0, y = 0;
  int32_t rotation = 0;
  const char* pinName = nullptr;
  int32_t padStackIndex = 0;  // word 5
  int32_t textOffsetY = 0;    // word 6
  int32_t textRotation = 0;   // word 7
  int32_t type = 0;           // word 8
  int32_t reserved9 = 0;
};

struct PadStackRecord {
  int32_t status = 0;
  int32_t holeDiameter = 0;
  int32_t holeCategory = 0;
};

struct ItemRecord {
  int32_t kind = 0;
  int32_t status = 0;
  int32_t link = 0;
  int32_t x = 0, y = 0;
  uint8_t layerByte = 0;
  uint8_t style = 0;
  uint16_t reserved = 0;
  int32_t width = 0;
  int32_t gap = 0;
  int32_t rotation = 0;
  int32_t shape1 = 0, shape2 = 0, shape3 = 0, shape4 = 0;
  const char* text = nullptr;
};

struct NetRecord {
  int32_t status = 0;  // the class bits only
  const char* name = nullptr;
  int32_t nodeCount = 0;
};

struct NodeRecord {
  int32_t status = 0;
  int32_t schComponentId = 0;
  int32_t schEntry = 0;
  int32_t layoutComponentId = 0;
  int32_t layoutEntry = 0;
  int32_t x = 0, y = 0;
};

struct BusRecord {
  int32_t status = 0;
  const char* name = nullptr;
  int32_t memberCount = 0;
};

struct TraceRecord {
  int32_t status = 0;
  int32_t netId = 0;
  int32_t recordCount = 0;
};

// A vertex record (kind 2, 4 or 8 in flags) or an arc record (0x10, plus 0x20
// when clockwise); an arc record holds the centre offset and radius in words 1..3.
struct TraceVertexRecord {
  int32_t flags = 0;
  int32_t ref = 0;
  int32_t layer = 0;
  int32_t width = 0;
  int32_t gap = 0;
  int32_t x = 0, y = 0;

  int32_t Kind() const { return flags & KRN_REC_KIND_MASK; }
  bool IsArc() const { return (flags & KRN_REC_ARC) != 0; }
  int32_t CentreDx() const { return ref; }
  int32_t CentreDy() const { return layer; }
  int32_t Radius() const { return width; }
};

struct BendPointRecord {
  int32_t status = 0;
  int32_t x = 0, y = 0;
  int32_t reserved3 = 0, reserved4 = 0;
};

struct ViaRecord {
  int32_t status = 0;
  int32_t x = 0, y = 0;
  int32_t layerMask = 0;
  int32_t padStack = 0;
};

struct JunctionRecord {
  int32_t status = 0;
  int32_t x = 0, y = 0;
  int32_t reserved3 = 0;
};

struct BranchRecord {
  int32_t status = 0;
  int32_t netId = 0;
  int32_t pageId = 0;
  int32_t recordCount = 0;
};

struct BranchVertexRecord {
  int32_t status = 0;
  int32_t refId = 0;
  int32_t x = 0, y = 0;
};

struct PageRecord {
  int32_t status = 0;
  int32_t number = 0;
  int32_t centreX = 0, centreY = 0;
  int32_t width = 0, height = 0;
};

struct ViewRecord {
  int32_t zoom = 0;  // database units per pixel
  int32_t width = 0, height = 0;
  int32_t centreX = 0, centreY = 0;  // world point at the picture's centre, y up
  int32_t drawMode = 0;
};

struct PrintScaleRecord {
  int32_t numerator = 0;
  int32_t denominator = 0;
  ViewRecord view;
  int32_t sheetsAcross = 0, sheetsDown = 0;
  int32_t xStep = 0, yStep = 0;
};

// One record of the pen streams G_EnumerateText writes into file objects.
struct PenRecord {
  uint8_t pen = 0;  // 0 move, 1 draw
  uint8_t zero[3] = {0, 0, 0};
  int32_t x = 0, y = 0;
};

struct BitmapIndexEntry {
  int32_t fileObject = 0;
  int32_t x = 0, y = 0;  // left, top
  int32_t layer = 0;     // -1 all layers (layout) or page, 0 all pages
  int32_t hierarchy = 0;
  int32_t viewKind = 0;  // 1 layout, 0 schematic, -1 preview
  int32_t reserved[7] = {0, 0, 0, 0, 0, 0, 0};
};

static_assert(sizeof(ViewRecord) == 24);
static_assert(sizeof(SymbolRecord) == 24);
static_assert(sizeof(TraceRecord) == 12);
static_assert(sizeof(TraceVertexRecord) == 28);
static_assert(sizeof(BendPointRecord) == 20);
static_assert(sizeof(ViaRecord) == 20);
static_assert(sizeof(PadStackRecord) == 12);
static_assert(sizeof(NodeRecord) == 28);
static_assert(sizeof(BranchRecord) == 16);
static_assert(sizeof(BranchVertexRecord) == 16);
static_assert(sizeof(JunctionRecord) == 16);
static_assert(sizeof(PageRecord) == 24);
static_assert(sizeof(PrintScaleRecord) == 48);
static_assert(sizeof(PenRecord) == 12);
static_assert(sizeof(BitmapIndexEntry) == 52);
