// The vertex store: every path the engine holds is a doubly linked chain of
// vertices in one store that grows in blocks, with a free list. Paths are
// changed provisionally (vertices marked new or deleted) and then committed
// or reverted; pins whose paths were pushed aside are listed as moved.
#pragma once

#include <cstdint>

namespace lrt {

struct Vertex {
  int32_t x, y;
  uint8_t viaType;  // 0 plain bend point; 1..7 a via of that type
  uint8_t flags;
  uint8_t layer;  // layer of the segment leaving this vertex
  uint8_t spare;
  int32_t width;  // width of the segment leaving this vertex
  int32_t next, prev;
  int32_t linkVertex, linkPiece;
};

enum VertexFlag : uint8_t {
  kVertexNew = 1,
  kVertexDeleted = 2,
  kVertexProtected = 0x40,
};

constexpr int32_t kVertexBlock = 4000;
constexpr int32_t kVertexMaxBlocks = 100;
constexpr int32_t kMovedPinsCapacity = 199;

// Allocates the store anew with one block (location 9 on failure).
int32_t AllocVertexStore();

int32_t AllocVertex();
void FreeVertex(int32_t v);
void FreePinPath(int32_t pin);
void FreeFanoutPath(int32_t pin);

int32_t StartPinPath(int32_t pin, int32_t x, int32_t y, int32_t viaType, int32_t width, int32_t layer);
int32_t InsertVertexAfter(int32_t v, int32_t x, int32_t y, int32_t viaType, int32_t width, int32_t layer);
int32_t InsertVertexBefore(int32_t v, int32_t x, int32_t y, int32_t viaType, int32_t width, int32_t layer);
void RemoveVertex(int32_t v, int32_t pin);

int32_t NextLiveVertex(int32_t v);
int32_t PrevLiveVertex(int32_t v);
int32_t NextOldVertex(int32_t v);
int32_t KeptVertexAtOrBefore(int32_t v);
void UnmarkPathEnds(int32_t pin);
int64_t SegmentLength(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

int32_t CommitPinPaths(int32_t pin);
int32_t RevertPinPaths(int32_t pin);

int32_t AddMovedPin(int32_t pin);
void ClearMovedPins();
int32_t RevertMovedPins();
int32_t MovedPathsInsideBoard(int32_t pin);
int32_t MovedPathsOrthogonal(int32_t pin);

}  // namespace lrt
