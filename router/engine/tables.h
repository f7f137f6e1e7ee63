// The engine's tables: flat, 1-based arrays of 32-bit entries in moveable,
// zero-filled blocks. Entry 0 exists but is never used; an index of 0 means
// none in every link field.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "platform/kernel_records.h"
#include "router/engine/geometry.h"

namespace lrt {

constexpr int32_t kCompCapacity = 6000;    // component ids 1..5999
constexpr int32_t kNodeCapacity = 32000;   // nodes 1..31999
constexpr int32_t kNetCapacity = 4000;     // net ids 1..3999
constexpr int32_t kSymbCapacity = 1000;    // footprint ids 1..999
constexpr int32_t kSEntryCapacity = 2000;  // footprint entries, at most 1998
constexpr int32_t kSEntryLimit = 1998;
constexpr int32_t kPadStackCapacity = 1000;      // pad stacks 1..999
constexpr int32_t kPadStackItemCapacity = 8000;  // item 1 is the point item
constexpr int32_t kPadStackMapWords = 1000;
constexpr int32_t kViaTypeEntries = 8;  // via types 1..7
constexpr int32_t kFirstCopperLayer = KRN_LAYER_COMPONENT_SIDE;
constexpr int32_t kLastCopperLayer = KRN_LAYER_SOLDER_SIDE;

struct CompEntry {
  int32_t x, y;
  int32_t angle;         // whole degrees 0..359
  int32_t mirrored;      // 1 on the solder side
  int32_t footprint;     // kernel symbol id, index into the footprint table
  int32_t firstNode;     // its pads follow consecutively in footprint order
  int32_t turnFraction;  // 1/1000 degree of its turn beyond the whole degrees, 0..999
};

// Node flags (bit values).
enum NodeFlag : int32_t {
  kNodeOutline = 1,
  kNodeFixed = 2,
  kNodeCandidate = 8,  // routed path stored from a candidate, awaiting acceptance
  kNodeMirrored = 0x10,
  kNodeSmd = 0x20,
  kNodeFanout = 0x40,
  kNodeBoardCopper = 0x200,
  kNodeAreaOutlinePoint = 0x400,
  kNodeTouchesArea1 = 0x800,
  kNodeTouchesArea2 = 0x1000,
};

struct NodeEntry {
  int32_t x, y;
  int32_t angle;
  int32_t flags;
  int32_t component;    // kernel component id; 0 for copper items and the outline
  int32_t pinNumber;    // 1-based within the footprint; 1 for copper items
  int32_t net;          // kernel net id; 0 when in no routed net
  int32_t partner;      // the node to connect to
  int32_t nextInOrder;  // routing order
  int32_t padStack;     // PadStackEntry index
  int32_t routedPath;   // first vertex of the routed path
  int32_t nextInNet;
  int32_t group;         // PinGroup number
  int32_t fanoutPath;    // first vertex of the fanout path
  int32_t hardLink;      // group of nodes joined by copper areas
  int32_t turnFraction;  // 1/1000 degree its owner turns beyond angle: its pad lies turned so
};

// A counted array on the heap, grown by re-allocation one element at a time.
// Plain data, so that it can live inside a zero-filled table entry.
template <class T>
struct CountedArray {
  int32_t count;
  T* items;
};

// Appends one element; false (count unchanged, old array valid) when the
// array cannot grow.
template <class T>
bool Append(CountedArray<T>& a, const T& value) {
  auto* grown = static_cast<T*>(std::realloc(a.items, sizeof(T) * (static_cast<std::size_t>(a.count) + 1)));
  if (!grown) return false;
  a.items = grown;
  a.items[a.count++] = value;
  return true;
}

template <class T>
void Destroy(CountedArray<T>& a) {
  std::free(a.items);
  a.items = nullptr;
  a.count = 0;
}

struct AreaEdge {
  int32_t node;  // node of the outline line's start point
  int32_t item;  // the line's PadStackItemEntry
};

struct CopperArea {
  int32_t hardLink;
  int32_t layer;
  BoundingBox box;
  CountedArray<AreaEdge> edges;
};

// Net flags.
enum NetFlag : int32_t {
  kNetPower = 1,
  kNetLeftOut = 4,
  kNetFanout = 0x10,
};

struct NetEntry {
  const char* name;  // kernel-owned, valid while the design is open
  int32_t pinCount;  // 0: not routed (fewer than two pins)
  int32_t viaType;   // 1..7
  int32_t firstPin;
  int32_t width;
  int32_t layerMask;  // bit n: copper layer n may be used
  int32_t flags;
  CountedArray<CopperArea*> copperAreas;
  // The largest gap of the net's saved copper, 0 when it has none: its
  // copper keeps at least this from other nets' (and theirs from it).
  int32_t clearance;
};

struct SymbEntry {
  int32_t entryCount;  // 0: not loaded yet
  int32_t firstEntry;
};

struct SEntry {
  int32_t dx, dy;
  int32_t angle;
  int32_t padStack;  // 0: the pad has no copper item
};

// Words 2..29: first item on copper layer n; word 32: drill size.
struct PadStackEntry {
  int32_t word[33];
};
constexpr int32_t kPadStackDrillWord = 32;

enum ItemShape : int32_t {
  kShapeCircle = 1,
  kShapeRectangle = 2,
  kShapeSquare = 4,
  kShapeLine = 8,
  kShapeAreaLine = 0x20,
  kShapeAreaFirstLine = 0x40,
  kShapeAreaLastLine = 0x80,
};

struct PadStackItemEntry {
  int32_t a, b, c, d;
  int32_t e;  // line width, or rotation of a rectangle
  int32_t shape;
  int32_t next;
};
constexpr int32_t kPointItem = 1;

// Word n (2..29): diameter on layer n; word 31: the drill; word 32: the
// largest diameter; word 33: the kernel pad-stack id.
struct ViaTypeEntry {
  int32_t word[34];
  bool pads;           // the pad stack holds pad items: no bare hole
  uint32_t padLayers;  // bit n: a pad item on copper layer n
};
constexpr int32_t kViaDrillWord = 31;
constexpr int32_t kViaDiameterWord = 32;
constexpr int32_t kViaPadStackWord = 33;

struct PinGroup {
  int32_t component;  // 0 for a copper item group
  BoundingBox box;
  int32_t layers;
  int32_t pitchDx, pitchDy;
  CountedArray<int32_t> nodes;  // sorted by x, then y
};

struct PairEntry {
  int32_t a, b;
};

// Appends (a, b) unless present; true also when present, false when the
// array cannot grow.
bool AddPairOnce(CountedArray<PairEntry>& list, int32_t a, int32_t b);
// Inserts a value unless present: at the 1-based position when it is non-zero
// and not beyond the new count, else at the end. True also when present, false
// when the array cannot grow.
bool InsertValueOnce(CountedArray<int32_t>& list, int32_t value, int32_t position);

// The process-wide container of pin groups.
void DestroyGroups(CountedArray<PinGroup*>& groups);
// A net's copper-area list.
void DestroyCopperAreas(CountedArray<CopperArea*>& areas);

// A row of the front end's nets dialog (net_rows.h): the net's settings
// as the dialog edits them.
struct NetsRow {
  const char* name;  // kernel-owned, from the net table
  int32_t order;
  int32_t pinCount;
  int32_t net;  // kernel net id
  int32_t viaType;
  int32_t firstPin;
  int32_t width;
  int32_t layerMask;
  int32_t status;  // the net's flags
};

constexpr int32_t kNetRowCapacity = 4000;

}  // namespace lrt
