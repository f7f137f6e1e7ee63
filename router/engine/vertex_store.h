// The vertex store: every path the engine holds is a doubly linked chain of
// vertices in one store that grows in blocks, with a free list. Paths are
// changed provisionally (vertices marked new or deleted) and then committed
// or reverted; pins whose paths were pushed aside are listed as moved.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "router/engine/error_state.h"
#include "router/engine/global_memory.h"
#include "router/engine/parameters.h"
#include "router/engine/tables.h"

namespace lrt_test {
class EngineState;
}

namespace lrt {

struct Vertex {
  int32_t x, y;
  uint8_t viaType;  // 0 plain bend point; 1..7 a via of that type
  uint8_t flags;
  uint8_t layer;      // layer of the segment leaving this vertex
  uint8_t zeroWidth;  // 1: copper read with width 0, held as kZeroWidth
  int32_t width;      // width of the segment leaving this vertex
  int32_t next, prev;
  int32_t linkVertex, linkPiece;
  // Clearance the segment leaving this vertex was laid at; 0 for copper the
  // engine took over from the design as it was drawn.
  int32_t clearance;
};

enum VertexFlag : uint8_t {
  kVertexNew = 1,
  kVertexDeleted = 2,
  kVertexProtected = 0x40,
};

// The width the engine gives copper read with width 0. Such copper is
// written back with width 0 again, as long as its width was not changed.
constexpr int32_t kZeroWidth = 254;
inline int32_t WrittenWidth(const Vertex& v) { return v.zeroWidth && v.width == kZeroWidth ? 0 : v.width; }

constexpr int32_t kVertexBlock = 4000;
constexpr int32_t kVertexMaxBlocks = 100;
constexpr int32_t kMovedPinsCapacity = 199;

int64_t SegmentLength(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// The store and the moved-path list. Failures are recorded in the engine's
// error state, given at construction. The paths' heads are the pins' node
// entries, which the path operations take.
class VertexStore {
 public:
  // New vertices are laid at the clearance `laying` points to (none when
  // null).
  explicit VertexStore(ErrorState& error, const int32_t* laying = nullptr) : error_(error), laying_(laying) {}
  VertexStore(const VertexStore&) = delete;
  VertexStore& operator=(const VertexStore&) = delete;

  // Allocates the store anew with one block (location 9 on failure).
  bool AllocVertexStore();
  // Frees the store and empties the moved-path list.
  void Release();

  bool Allocated() const { return table_.Allocated(); }
  int32_t Capacity() const { return table_.Capacity(); }
  int32_t Blocks() const { return blocks_; }
  int32_t FreeHead() const { return freeHead_; }
  Vertex& operator[](int32_t v) const { return table_[v]; }

  // The clearance new vertices are laid at, 0 when none.
  int32_t LayingClearance() const { return laying_ && *laying_ > 0 ? *laying_ : 0; }
  const int32_t* Laying() const { return laying_; }
  void SetLaying(const int32_t* laying) { laying_ = laying; }

  // Copper laid at a clearance, new or in place, keeps only that much from
  // the copper laid before it: every vertex laid at a larger clearance is
  // lowered to it, so that no label the save writes promises more than its
  // copper keeps. Copper taken over from the design keeps its clearance 0.
  // A vertex laid at the laying clearance.
  int32_t AllocVertex();
  // The routing step now running moved, widened or rejoined copper in place
  // at the laying clearance.
  void LaidInPlace() { Lay(); }
  void FreeVertex(int32_t v);
  void FreePinPath(NodeEntry& pin);
  void FreeFanoutPath(NodeEntry& pin);
  // Gives the chain, followed by its next links, back to the store.
  void FreeChain(int32_t first);
  // The chain's vertices as values without its provisional changes: new
  // vertices left out, deleted ones kept.
  std::vector<Vertex> CommittedValues(int32_t first) const;
  // The chain's live vertices as values, as a commit would leave them.
  std::vector<Vertex> LiveValues(int32_t first) const;
  // A committed chain of the values (their protection, zero-width mark,
  // kernel links and clearance kept, no clearance above the one copper was
  // last laid at); its head, or 0 (nothing held) when the store is full or
  // there are no values.
  int32_t NewChain(const std::vector<Vertex>& values);

  int32_t StartPinPath(NodeEntry& pin, int32_t x, int32_t y, int32_t viaType, int32_t width, int32_t layer);
  int32_t InsertVertexAfter(int32_t v, int32_t x, int32_t y, int32_t viaType, int32_t width, int32_t layer);
  int32_t InsertVertexBefore(int32_t v, int32_t x, int32_t y, int32_t viaType, int32_t width, int32_t layer);
  void RemoveVertex(int32_t v, NodeEntry& pin);

  int32_t NextLiveVertex(int32_t v) const;
  int32_t PrevLiveVertex(int32_t v) const;
  int32_t NextOldVertex(int32_t v) const;
  int32_t KeptVertexAtOrBefore(int32_t v) const;
  void UnmarkPathEnds(const NodeEntry& pin);

  // False when the pin has neither path.
  bool CommitPinPaths(NodeEntry& pin);
  bool RevertPinPaths(NodeEntry& pin);

  bool AddMovedPin(int32_t pin);
  void ClearMovedPins() { movedCount_ = 0; }
  int32_t MovedCount() const { return movedCount_; }
  // Entry i (0-based) of the moved-path list, as its absolute value.
  int32_t MovedPin(int32_t i) const { return movedPins_[i] < 0 ? -movedPins_[i] : movedPins_[i]; }
  // Reverts the paths of every listed pin; returns the count.
  int32_t RevertMovedPins(const Table<NodeEntry>& nodes);
  bool MovedPathsInsideBoard(const Table<NodeEntry>& nodes, int32_t pin, const BoardFrame& board,
                             int32_t clearance) const;
  bool MovedPathsOrthogonal(const Table<NodeEntry>& nodes, int32_t pin);

 private:
  friend class lrt_test::EngineState;  // sets the block count to reach the limit

  void ChainFree(int32_t first, int32_t last);
  // Copper laid at the laying clearance: the vertices laid at a larger one
  // are lowered to it.
  void Lay();
  bool GrowStore();
  int32_t NewVertex(int32_t x, int32_t y, int32_t viaType, int32_t width, int32_t layer);
  void LinkBetween(int32_t prev, int32_t n, int32_t next);
  int32_t LastOf(int32_t v) const;
  void SpliceToFreeList(int32_t first);
  template <class F>
  void ForEachPathVertex(const NodeEntry& pin, F f);
  template <class F>
  bool AllMovedPaths(const Table<NodeEntry>& nodes, int32_t pin, F f) const;

  ErrorState& error_;
  const int32_t* laying_;
  int32_t lastLaid_ = 0;  // the clearance copper was last laid at; no vertex carries more
  Table<Vertex> table_;
  int32_t freeHead_ = 0;
  int32_t blocks_ = 1;
  int32_t movedCount_ = 0;
  std::array<int32_t, kMovedPinsCapacity> movedPins_{};
};

// While it lives, the store lays no copper: new vertices carry no
// clearance and lower none. Copper read from the design was laid by no
// routing of the engine; the save only splits what is there.
class LayingNoCopper {
 public:
  explicit LayingNoCopper(VertexStore& s) : s_(s), kept_(s.Laying()) { s.SetLaying(nullptr); }
  ~LayingNoCopper() { s_.SetLaying(kept_); }
  LayingNoCopper(const LayingNoCopper&) = delete;
  LayingNoCopper& operator=(const LayingNoCopper&) = delete;

 private:
  VertexStore& s_;
  const int32_t* kept_;
};

}  // namespace lrt
