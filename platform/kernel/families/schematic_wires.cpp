// B_ schematic wires (branches) and their vertices, J_ junctions.
#include "platform/kernel.h"
#include "platform/kernel/families/trace_links.h"
#include "platform/kernel/store/kernel_state.h"
#include "platform/kernel/store/lookup.h"

using namespace krn;

namespace {

// The bits that tell what a vertex's refId names. B_MaskRecord refuses to leave both set.
constexpr int32_t kBranchKinds = KRN_BREC_NODE | KRN_BREC_JUNCTION;

Branch* BranchOf(int32_t id) { return Member<Branch>(&Design::branches, id); }

// Indexes start at 1, and a null branch passes through, so callers can nest BranchOf inside. The
// pointer goes into the vector and does not outlive an erase.
BranchVertexRecord* VertexOf(Branch* b, int32_t index) {
  if (b == nullptr || index < 1 || index > static_cast<int32_t>(b->vertices.size())) return nullptr;
  return &b->vertices[static_cast<size_t>(index - 1)];
}

Junction* JunctionOf(int32_t id) { return Member<Junction>(&Design::junctions, id); }

// Decides whether the wire's net number is looked up among the buses or the nets.
bool IsBusWire(const Branch& b) { return (b.status & KRN_BRANCH_BUS) != 0; }

// Takes the kind bits out of the mask, so marking many vertices cannot change what their refId
// means.
void MaskMarks(BranchVertexRecord& v, int32_t value, int32_t mask) {
  v.status = ApplyMask(v.status, value, mask & ~kBranchKinds);
}

// Marks the wires with ends of kind on ref, those ends and their neighbours.
void MaskSelected(Design& d, int32_t kind, int32_t ref, int32_t wv, int32_t wm, int32_t rv, int32_t rm,
                  int32_t v3, int32_t m3) {
  d.branches.ForEach([&](Object& o) {
    auto& b = static_cast<Branch&>(o);
    const size_t n = b.vertices.size();
    // Collects the ends and their neighbours first, so the third mask is applied once per vertex
    // even when two ends share a neighbour.
    std::vector<char> touched(n, 0);
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
      BranchVertexRecord& v = b.vertices[i];
      // Compares both kind bits, so a junction with the same id number as the wanted node does not
      // match.
      if ((v.status & kBranchKinds) != kind || v.refId != ref) continue;
      any = true;
      MaskMarks(v, rv, rm);
      touched[i] = 1;
      // In a wire of five vertices a match at i = 2 flags 1, 2 and 3; a match at i = 0 flags only
      // 0 and 1.
      if (i > 0) touched[i - 1] = 1;
      if (i + 1 < n) touched[i + 1] = 1;
    }
    // Leaves the lambda for this wire only; the loop goes on with the next branch.
    if (!any) return;
    b.status = ApplyMask(b.status, wv, wm);
    // Runs after the ends got their own marks, so where the two masks overlap on an end, v3 wins
    // over rv.
    for (size_t i = 0; i < n; ++i)
      if (touched[i]) MaskMarks(b.vertices[i], v3, m3);
  });
}

}  // namespace

extern "C" {

int32_t B_Branch(int32_t id) { return HandleOf(BranchOf(id)); }

int32_t B_ReadBranch(int32_t id, BranchRecord& r) {
  const Branch* b = BranchOf(id);
  if (b == nullptr) return 0;
  r.status = b->status;
  r.netId = b->net;
  r.pageId = b->page;
  // Also the highest index the record functions accept.
  r.recordCount = static_cast<int32_t>(b->vertices.size());
  return 1;
}

int32_t B_ReadRecord(int32_t branch, int32_t index, BranchVertexRecord& r) {
  const BranchVertexRecord* v = VertexOf(BranchOf(branch), index);
  if (v == nullptr) return 0;
  r = *v;
  return 1;
}

int32_t B_SearchRecordMaskRef(int32_t branch, int32_t start, int32_t mask, int32_t ref,
                              BranchVertexRecord& r) {
  Branch* b = BranchOf(branch);
  if (b == nullptr) return 0;
  // start is itself searched, so pass the last hit plus 1 to continue.
  for (int32_t i = std::max(start, 1); i <= static_cast<int32_t>(b->vertices.size()); ++i) {
    const BranchVertexRecord& v = b->vertices[static_cast<size_t>(i - 1)];
    // A ref of 0 drops the reference test and leaves the status mask alone to decide.
    if (!MatchAnyPerGroup(v.status, mask, kBranchKinds) || (ref != 0 && v.refId != ref)) continue;
    r = v;
    return i;
  }
  return 0;
}

int32_t B_DeleteRecord(int32_t branch, int32_t index) {
  Branch* b = BranchOf(branch);
  if (VertexOf(b, index) == nullptr) return 0;
  // Later vertices move down by one: after deleting 2, the old 3 is the new 2. To delete several,
  // go from the highest index to the lowest.
  b->vertices.erase(b->vertices.begin() + (index - 1));
  return 1;
}

int32_t B_ChangeRecordRef(int32_t branch, int32_t index, int32_t id) {
  BranchVertexRecord* v = VertexOf(BranchOf(branch), index);
  // Only refId changes here; the kind bits stay, so the new id is read as the same kind as the old
  // one.
  if (v == nullptr || id == 0) return 0;
  v->refId = id;
  return 1;
}

int32_t B_MaskRecord(int32_t branch, int32_t index, int32_t value, int32_t mask) {
  BranchVertexRecord* v = VertexOf(BranchOf(branch), index);
  if (v == nullptr) return 0;
  // Worked out in a local and stored only when valid. Adding the junction bit to a node vertex
  // would set both kinds and is refused; to switch kinds, put both bits in mask and only the new
  // one in value.
  const int32_t status = ApplyMask(v->status, value, mask);
  if ((status & kBranchKinds) == kBranchKinds) return 0;
  v->status = status;
  return 1;
}

int32_t B_ChangeBranchNet(int32_t branch, int32_t net) {
  Branch* b = BranchOf(branch);
  if (b == nullptr) return 0;
  const Design& d = *Open();
  // A net of 0 disconnects the wire. Otherwise the number must exist in the table that fits the
  // wire, as buses and nets are kept apart.
  if (net != 0 && (IsBusWire(*b) ? d.buses.Find(net) : d.nets.Find(net)) == nullptr) return 0;
  b->net = net;
  return 1;
}

// A kind of -1 asks for bus wires and other values for net wires. A net of 0 or a page of -1
// leaves out that test. The cursor has already passed the returned branch, so the next call goes
// on behind it.
int32_t B_SearchNetPage(int32_t& cursor, int32_t kind, int32_t net, int32_t page) {
  Design* d = Open();
  if (d == nullptr) return 0;
  const bool bus = kind == -1;
  while (Object* o = d->branches.Next(cursor)) {
    const auto& b = static_cast<const Branch&>(*o);
    if (IsBusWire(b) != bus) continue;
    if (net != 0 && b.net != net) continue;
    if (page != -1 && b.page != page) continue;
    return b.id;
  }
  return 0;
}

// Starts a fresh cursor on each call and so gives the first match every time.
int32_t B_FindNetPage(int32_t kind, int32_t net, int32_t page) {
  int32_t cursor = 0;
  return B_SearchNetPage(cursor, kind, net, page);
}

int32_t B_BranchTextArray(int32_t branch) {
  Branch* b = BranchOf(branch);
  return b ? b->texts.Handle() : 0;
}

int32_t B_BranchText(int32_t branch, int32_t index) {
  Branch* b = BranchOf(branch);
  return b ? b->texts.Element(index) : 0;
}

int32_t B_MaskNodeRecords(int32_t comp, int32_t entry, int32_t wv, int32_t wm, int32_t rv, int32_t rm,
                          int32_t v3, int32_t m3) {
  return Guard(0, [&] {
    Design* d = Open();
    if (d == nullptr) return 0;
    // A pin can carry several nodes, so each one is handled in turn. The result is 1 even when no
    // wire ends on them.
    for (int32_t node : NodesOnPin(*d, KRN_VIEW_SCHEMATIC, comp, entry))
      MaskSelected(*d, KRN_BREC_NODE, node, wv, wm, rv, rm, v3, m3);
    return 1;
  });
}

int32_t B_MaskSelRecords(int32_t kind, int32_t id, int32_t wv, int32_t wm, int32_t rv, int32_t rm, int32_t v3,
                         int32_t m3) {
  return Guard(0, [&] {
    Design* d = Open();
    if (d == nullptr) return 0;
    // 0 is accepted as a short form for node. The test below then refuses other values, including
    // both kind bits together.
    if (kind == 0) kind = KRN_BREC_NODE;
    if (kind != KRN_BREC_NODE && kind != KRN_BREC_JUNCTION) return 0;
    MaskSelected(*d, kind, id, wv, wm, rv, rm, v3, m3);
    return 1;
  });
}

int32_t J_CreateJunction(int32_t id, int32_t status, int32_t x, int32_t y) {
  return Guard(0, [&] {
    Design* d = Open();
    if (d == nullptr) return 0;
    // The id is settled before the junction is built, so a result of 0 leaves the design without a
    // new object.
    id = TakeHeapId(*d, KRN_HEAP_JUNCTIONS, id);
    if (id == 0) return 0;
    auto j = std::make_unique<Junction>();
    j->id = id;
    j->status = status;
    j->x = x;
    j->y = y;
    d->junctions.Insert(std::move(j));
    return id;
  });
}

int32_t J_Junction(int32_t id) { return HandleOf(JunctionOf(id)); }

int32_t J_ReadJunction(int32_t id, JunctionRecord& r) {
  const Junction* j = JunctionOf(id);
  if (j == nullptr) return 0;
  r.status = j->status;
  r.x = j->x;
  r.y = j->y;
  // Written so that the caller's record does not keep an old value in this field.
  r.reserved3 = 0;
  return 1;
}

}  // extern "C"
