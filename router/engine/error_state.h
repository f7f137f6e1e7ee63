// The engine-wide error state: the location code (which step failed) and the
// reason code (why). A failing step sets both and fails; its callers fail at
// once, so the caller of the export reads the first failure.
#pragma once

#include <cstdint>

namespace lrt {

// Location codes: the step that failed.
enum Location : int32_t {
  kLocProbeShape = 1,            // clearance probe: the probe shape is invalid
  kLocProbePads = 2,             // clearance probe: collecting pads
  kLocProbePaths = 3,            // clearance probe: collecting path segments
  kLocConflictBuffers = 4,       // conflict buffers, conflict-node pool, node list
  kLocPreloadTables = 6,         // preload work tables
  kLocGridAlloc = 8,             // bucket grid pools and cells
  kLocVertexStoreAlloc = 9,      // the vertex store
  kLocViaTypeTable = 10,         // the via-type table
  kLocWorkBuffers = 11,          // the route work buffers
  kLocNodeTable = 101,           // building the node table
  kLocMovedOrthogonal = 106,     // moved paths must be orthogonal
  kLocProbedSegmentsFull = 107,  // set of probed path segments full
  kLocProbedPadsFull = 108,      // set of probed pads full
  kLocPointListAppend = 112,     // appending points to a point list
  kLocPolylineJoin = 114,        // appending or joining point lists
  kLocPolylineJoinReversed = 115,
  kLocObstacleBoxes = 116,
  kLocObstacleSegments = 117,
  kLocPreloadCrossings = 118,
  kLocBListItem = 200,
  kLocAcceptProfile = 204,
  kLocPadObstacleScan = 205,
  kLocPListItem = 206,
  kLocPreloadSearchNodes = 207,
  kLocDetourBuilder1 = 208,
  kLocDetourBuilder2 = 209,
  kLocVertexStoreGrow = 210,
  kLocPreloadLoadTree = 223,
  kLocMovedPinAdd = 224,
  kLocPreloadEndPoints = 225,
  kLocPreloadViaType = 226,
  kLocLoadNets = 300,
  kLocSecondProbe = 302,
  kLocPreloadEnterPaths = 304,
  kLocLoadFootprint = 305,
  kLocFootprintTables = 306,
  kLocGetURBuffer = 312,
  kLocBuildSortTree = 314,
  kLocKernelReads = 315,
  kLocLoadComponents = 316,
  kLocWriteBack = 317,
  kLocPushPlan = 318,
  kLocClassifyConflicts = 320,
  kLocLegalise = 322,
  kLocBoardCopper = 323,
  kLocParameterValues = 324,  // a parameter export refused a value out of range
  kLocPreloadingTraces = 400,
  kLocPrepareBoxes = 401,
  kLocPreloadTraceNet = 402,
  kLocCandidateLegs = 404,
  kLocLineFree = 405,
  kLocProbeWindowObjects = 409,
  kLocPushPaths = 410,
  kLocMoveJogs = 411,
  kLocViaCheckList = 412,
  kLocSecondProbeSegmentsFull = 413,
  kLocSecondProbePadsFull = 414,
  kLocOneBendOutline = 1000,
  kLocStraightOutline = 1001,
};

// Reason codes: why it failed.
enum Reason : uint32_t {
  kReasonNone = 0,
  kReasonAlloc = 1,            // a moveable block could not be allocated
  kReasonLock = 2,             // ... locked
  kReasonGrow = 3,             // ... grown
  kReasonNotOrthogonal = 100,  // a segment neither horizontal nor vertical
  kReasonBadProbeShape = 103,
  kReasonPushOutline = 105,
  kReasonCrossesSegment = 106,  // not fatal
  kReasonPushFixed = 107,
  kReasonPushPad = 109,
  kReasonProbedSegmentsFull = 110,
  kReasonProbedPadsFull = 111,
  kReasonConflictBufferFull = 112,
  kReasonMovedPinsFull = 113,
  kReasonProfileFull = 115,
  kReasonConflictListFull = 116,
  kReasonPushTooFar = 117,
  kReasonNoRoutedPath = 118,
  kReasonRunBackwardStart = 119,
  kReasonRunStart = 120,
  kReasonRunBackwardEnd = 121,
  kReasonRunEnd = 122,
  kReasonTurnsBack = 200,
  kReasonPadItemShape = 201,
  kReasonSlantedSegment = 203,
  kReasonNoPathFirst = 204,  // 204..214: no path within the current strategy
  kReasonNoCandidate = 206,  // none on this layer: the shape routines go on with the next
  kReasonPointListFull = 209,
  kReasonNoPathLast = 214,
  kReasonVertexStoreFull = 300,
  kReasonBListEmpty = 301,
  kReasonTooManyCells = 302,
  kReasonComponentId = 303,
  kReasonFootprintEntries = 304,
  kReasonProbeObjectsFull = 305,
  kReasonNetId = 306,
  kReasonNodeTableFull = 307,
  kReasonPadStacks = 308,
  kReasonPadStackItems = 309,
  kReasonPListEmpty = 310,
  kReasonPreloadEndPoints = 311,
  kReasonPreloadCrossings = 312,
  kReasonPreloadTraces = 313,
  kReasonFootprintId = 314,
  kReasonViaCheckListFull = 315,
  kReasonUnknownTraceRecord = 400,
  kReasonNotViaPadStack = 401,
  kReasonNoPlacedComponent = 402,
  kReasonReadComponent = 403,
  kReasonMergedNets = 404,
  kReasonLoadTree = 405,
  kReasonOutsideBoard = 406,
  kReasonReadNet = 407,
  kReasonReadNode = 408,
  kReasonReadPadStack = 409,
  kReasonCreateBendPoint = 410,
  kReasonCreateTrace = 411,
  kReasonInsertTraceRecord = 414,
  kReasonReadBendPoint = 415,
  kReasonReadRecordNode = 416,
  kReasonReadTraceRecord = 417,
  kReasonReadTrace = 418,
  kReasonTraceId = 419,
  kReasonCreateVia = 420,
  kReasonReadVia = 421,
  kReasonValueOutOfRange = 422,  // the detail names the object and value
  kReasonPreloadEnter = 500,
  kReasonSearchNodes = 503,
  kReasonObstacleListFull = 5000,
  kReasonObstacleListFull2 = 5001,
};

struct ErrorState {
  int32_t location = 0;
  uint32_t reason = 0;
  // What the reason is about, where it needs naming; plain characters, so
  // that the state stays valid for the library's unload at process exit.
  char detail[128] = {};

  // Sets both codes and forgets the detail; false, the failure result of
  // every step.
  bool Fail(int32_t newLocation, uint32_t newReason);
  // Sets only the reason code (the location stays); false.
  bool FailReason(uint32_t newReason);
  // False when the current reason only leaves a connection unrouted (106,
  // 204..214); true for every other value, 0 included.
  bool IsFatalReason() const;
  // True when the push plan refused a push (a pad, the outline, fixed copper
  // or too far in its way): that push cannot be made, the run goes on.
  bool IsPushRefusal() const;
  // Forgets a refusal: with reason 300 or 301 both codes stay and false is
  // returned, otherwise both codes become 0 and true is returned.
  bool ClearNonFatalError();
};

}  // namespace lrt
