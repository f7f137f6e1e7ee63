// The Block Edit mode's operations that the block states' steps call, and
// the block file of the running command. The mode fills them when the main
// window loads; one left empty does nothing and reports failure.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace layed {

// The kinds of objects of a block operation (options 0..4 of a delete).
inline constexpr int32_t kBlockComponents = 1;
inline constexpr int32_t kBlockWholeTraces = 2;
inline constexpr int32_t kBlockTraceParts = 4;
inline constexpr int32_t kBlockTexts = 8;
inline constexpr int32_t kBlockFreeVias = 16;
inline constexpr int32_t kBlockAllKinds = 31;

// Operations of ApplyBlockOperation.
inline constexpr int32_t kBlockMove = 1;
inline constexpr int32_t kBlockDelete = 2;
inline constexpr int32_t kBlockLock = 3;
inline constexpr int32_t kBlockUnlock = 4;

struct BlockCommand {
  int32_t BlockCopyMode = 0;  // -1: the block goes through the temporary copy file
  std::string BlockFileName;
  // The last lock or unlock message, kept on the message line after the
  // command ends.
  std::string LockMessage;
};
BlockCommand& Block();

// The selection marks of a block file's write cleared: mark 256 of the
// layout components, nets, net nodes, trace records and layout texts, 768
// of the traces and vias.
void ClearBlockSelection();

// The temporary block file of a copy: the job folder's "$LBCOPY$.$$$".
std::string BlockCopyFile();

struct BlockOperations {
  // touched: -1 when an object was handled, else 0.
  std::function<void(int32_t operation, int32_t kinds, int32_t& touched)> applyBlockOperation;
  // kinds: the kinds written (1 components, 4 traces, 8 free vias, 16
  // texts); 0 when nothing was selected and no file was written.
  std::function<void(int32_t& kinds)> writeBlockFile;
  // The header placed around AnchorPoint, the turn reset; error 0 read.
  std::function<void(int32_t& error, const std::string& fileName)> readBlockFileHeader;
  // mergeNets -1: the block's nets join the design's nets of those names.
  std::function<void(int32_t& error, int32_t mergeNets)> loadBlockFile;
  std::function<void(int32_t& cancelled, std::string& fileName)> askSaveBlockFile;
  std::function<void()> editSelectedComponentsAsText;
};
BlockOperations& BlockOps();

}  // namespace layed
