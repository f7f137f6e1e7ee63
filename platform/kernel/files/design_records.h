// The records of the design file and of library items, each as the list of
// its fields in the order the file has them.
#pragma once

#include <bit>
#include <string>

#include "platform/kernel/families/trace_links.h"
#include "platform/kernel/files/record_fields.h"
#include "platform/kernel_arc_radius.h"

namespace krn::records {

constexpr int32_t kMaxRotation = 359999;

// Marks the editor puts on for the screen alone, so neither written nor
// taken from a file: a highlighted node, and the mark a highlight leaves on
// a net, its nodes, traces and trace records for their redraw. Bit 1 of a
// net (also its dialog class) and of a trace or record (also their drawn
// bit) is design data and kept.
constexpr int32_t kRedrawMark = 0x80;
// The marks 0x100, 0x200 and 0x400 of a node or net belong to one running
// command (the pins of a route in progress, which a cancelled route
// deletes, and its net; a moved or exchanged part's pins and nets; a block's
// nets; the net test's and the integrity check's working marks) and are not
// written or read either: a mark left over in a file would make a later
// command take the node or net for one of its own (the integrity check
// would take a net left with 0x400 for a second holder of the pin it
// examines, and remove a sound node).
constexpr int32_t kCommandMarks = 0x100 | 0x200 | 0x400;
constexpr int32_t kNodeTemporaryMarks = 0x01 | kRedrawMark | kCommandMarks;

// An object of the design: its id, name (for named kinds) and status (the
// bits of `kStatus`, or those it gives for the object), then the fields.
template <class T, int32_t kStatus = -1, class... F>
constexpr auto Named(F... fields) {
  return ObjectRecord<T>(Int("id", &Object::id), Name("name", &Object::name),
                         Kept(Int("status", &Object::status), kStatus), fields...);
}
template <class T, auto kStatus = -1, class... F>
constexpr auto Unnamed(F... fields) {
  return ObjectRecord<T>(Int("id", &Object::id), Kept(Int("status", &Object::status), kStatus), fields...);
}

template <class C>
constexpr auto Pair(int32_t C::*a, int32_t C::*b) {
  return Words<C>("two numbers are expected", a, b);
}

inline constexpr auto kItem = Checked(
    ObjectRecord<Item>(
        Int("kind", &Item::itemKind, KRN_ITEM_LINE, KRN_ITEM_TEXT), Int("status", &Item::status),
        Int("link", &Item::link), Int("x", &Item::x), Int("y", &Item::y), Int("layer", &Item::layer, 0, 255),
        Int("style", &Item::style, 0, 255), Int("width", &Item::width), Int("gap", &Item::gap),
        Int("rotation", &Item::rotation, 0, kMaxRotation),
        Inline("shape", Words<Item>("four shape words are expected", &Item::shape1, &Item::shape2,
                                    &Item::shape3, &Item::shape4)),
        Optional(Text("text", &Item::text, [](const Item& i) { return i.itemKind == KRN_ITEM_TEXT; }))),
    [](JsonReader& r, Item& i) {
      if (i.itemKind != KRN_ITEM_TEXT && i.text[0] != '\0')
        r.FailAt("text", "only a text item carries a text");
    });

inline constexpr auto kEntry = ObjectRecord<Entry>(
    Int("flags", &Entry::flags), Int("x", &Entry::x), Int("y", &Entry::y),
    Int("rotation", &Entry::rotation, 0, kMaxRotation), Optional(Text("pinName", &Entry::pinName)),
    Int("w5", &Entry::padStackIndex), Int("w6", &Entry::textOffsetY), Int("w7", &Entry::textRotation),
    Int("type", &Entry::type), Optional(Text("simName", &Entry::simName)));

inline constexpr auto kPadStack =
    ObjectRecord<PadStack>(Int("number", &Object::id, 1, INT32_MAX), Int("status", &Object::status),
                           Int("hole", &PadStack::hole, 0, INT32_MAX), Int("category", &PadStack::category),
                           List("items", &PadStack::items, kItem));

// A symbol as a library item holds it (without its id).
inline constexpr auto kSymbol =
    ObjectRecord<Symbol>(Name("name", &Object::name), Int("status", &Object::status),
                         Optional(Int("roundSize", &Symbol::roundSize)),
                         List("entries", &Symbol::entries, kEntry), List("items", &Symbol::items, kItem),
                         List("padStacks", &Symbol::padStacks, kPadStack,
                              [](JsonReader& r, Symbol& s, std::unique_ptr<PadStack> ps) {
                                if (s.padStacks.Find(ps->id) != nullptr)
                                  r.Fail("pad stack number " + std::to_string(ps->id) + " appears twice");
                                s.padStacks.Insert(std::move(ps));
                              }));

inline constexpr auto kPin =
    ArrayRecord<Pin>("a pin is [number, \"name\"]", Int(nullptr, &Pin::number), Name(nullptr, &Pin::name));

inline constexpr auto kGate = ObjectRecord<Gate>(
    Name("name", &Object::name), Name("symbol", &Gate::symbolName), List("pins", &Gate::pins, kPin));

// A part as a library item holds it (without its id).
inline constexpr auto kPart =
    ObjectRecord<Part>(Name("name", &Object::name), Int("status", &Object::status),
                       Text("prefix", &Part::prefix), Text("packageText", &Part::packageText),
                       List("gates", &Part::gates, kGate), List("supplyPins", &Part::supplyPins, kPin));

inline constexpr auto kDesignSymbol = Prefixed(Int("id", &Object::id), kSymbol);
inline constexpr auto kDesignPart = Prefixed(Int("id", &Object::id), kPart);

// The design's own name, a member of the file's root.
inline constexpr auto kName = Name(nullptr, &Object::name);

inline constexpr auto kHierarchy = Named<Hierarchy>();

inline constexpr auto kPage =
    Named<Page>(Int("number", &Page::number), Inline("centre", Pair(&Page::centreX, &Page::centreY)),
                Inline("size", Pair(&Page::width, &Page::height)));

inline constexpr auto kLayer = ObjectRecord<Layer>(Name("name", &Object::name), Int("type", &Object::status));

// The mark 0x1000 of a layout component belongs to one running command (a
// component of the area the clearance check takes), and so does 4 (erased
// for a move or a placement, its drawn bit 1 cleared till it is drawn
// again): neither is written or read, and a component erased for an edit is
// written and read as drawn. A save can run while such a command waits (a
// job's save during a check, the temporary backup while a moved component
// follows the pointer), and a component left without its bit 1 is drawn by
// no view and left out of the post-processor's walks of drawn components.
constexpr int32_t kComponentErased = 4;
constexpr int32_t kLayoutComponentMarks = kComponentErased | 0x1000;
constexpr int32_t ComponentAtRest(int32_t status) {
  return (status & ~kLayoutComponentMarks) | ((status & kComponentErased) != 0 ? 1 : 0);
}

inline constexpr auto kLayoutComponent = ObjectRecord<LayoutComponent>(
    Int("id", &Object::id), Name("name", &Object::name),
    StatusField<LayoutComponent>{
        {"status"},
        [](LayoutComponent& c, int32_t status) { c.status = ComponentAtRest(status); },
        [](const LayoutComponent& c) { return ComponentAtRest(c.status); }},
    Int("x", &LayoutComponent::x), Int("y", &LayoutComponent::y),
    Int("rotation", &LayoutComponent::rotation, 0, kMaxRotation), Int("package", &LayoutComponent::package),
    Int("part", &LayoutComponent::part), Int("itemMask", &LayoutComponent::itemMask),
    List("gates", &LayoutComponent::gates, IntValue{}), List("texts", &LayoutComponent::texts, kItem));

inline constexpr auto kSchematicComponent = Named<SchematicComponent>(
    Int("x", &SchematicComponent::x), Int("y", &SchematicComponent::y),
    Int("symbol", &SchematicComponent::symbol), Int("part", &SchematicComponent::part),
    Int("layoutComponent", &SchematicComponent::layoutComponent), Int("gate", &SchematicComponent::gate),
    Int("page", &SchematicComponent::page), Int("reserved9", &SchematicComponent::reserved9),
    Int("rotation", &SchematicComponent::rotation, 0, kMaxRotation),
    Int("itemMask", &SchematicComponent::itemMask), List("texts", &SchematicComponent::texts, kItem));

inline constexpr auto kNode =
    Unnamed<Node, ~kNodeTemporaryMarks>(Inline("sch", Pair(&Node::schComp, &Node::schEntry)),
                                        Inline("layout", Pair(&Node::layComp, &Node::layEntry)));

// Node ids are positive and unique in the whole design; the design file's
// reader enters a net's nodes into the design's index once it takes the net.
inline constexpr auto kNet = Named<Net, ~(kRedrawMark | kCommandMarks)>(
    List("nodes", &Net::nodes, kNode, [](JsonReader& r, Net& n, std::unique_ptr<Node> node) {
      if (node->id <= 0) r.FailAt("id", "the id " + std::to_string(node->id) + " is not allowed here");
      if (r.d.nodesById.count(node->id) != 0 || n.nodes.Find(node->id) != nullptr)
        r.FailAt("id", "the node id " + std::to_string(node->id) + " is used twice");
      node->net = &n;
      n.nodes.Insert(std::move(node));
    }));

inline constexpr auto kBus = Named<Bus>(List("members", &Bus::members, IntValue{}));

inline constexpr auto kBranchVertex = Checked(
    Words<BranchVertexRecord>("a wire vertex is four numbers", &BranchVertexRecord::status,
                              &BranchVertexRecord::refId, &BranchVertexRecord::x, &BranchVertexRecord::y),
    [](JsonReader& r, BranchVertexRecord& v) {
      if ((v.status & 6) == 6) r.Fail("the vertex carries two kind bits");
    });

inline constexpr auto kBranch =
    Unnamed<Branch>(Int("net", &Branch::net), Int("page", &Branch::page),
                    List("vertices", &Branch::vertices, kBranchVertex), List("texts", &Branch::texts, kItem));

template <class T>
constexpr auto kPoint = Unnamed<T>(Int("x", &T::x), Int("y", &T::y));

// The marks 0x100, 0x200, 0x2000 and 0x4000 of a via's status word belong
// to one running command (the via a trace edit picks or drags, the vias a
// block selection, a trace edit or the trace under construction has taken,
// those of a pour a film run cuts out; the clearance check's vias of the
// checked area and those whose pads it has still to write) and are not
// written or read either: a save can run while such a command waits (a
// job's save between two pumps of a check), and a mark left over in a file
// would make a later block check take a via outside its window for one of
// the checked area. Bit 256 of a via in the file is its automatic setting
// (made at a layer change), which the kernel keeps apart from the marks.
constexpr int32_t kViaCommandMarks = 0x100 | 0x200 | 0x2000 | 0x4000;

inline constexpr auto kVia = Checked(
    ObjectRecord<Via>(Int("id", &Object::id),
                      StatusField<Via>{{"status"},
                                       [](Via& v, int32_t status) {
                                         v.TakeReported(status);
                                         v.status &= ~kViaCommandMarks;
                                       },
                                       [](const Via& v) { return v.Reported(v.status & ~kViaCommandMarks); }},
                      Int("x", &Via::x), Int("y", &Via::y), Int("layerMask", &Via::layerMask),
                      Int("padStack", &Via::padStack)),
    [](JsonReader& r, Via& v) {
      if (v.layerMask == -1) v.layerMask = KRN_VIA_THROUGH_MASK;
      // A via on no copper layer 1..30 (an older block load could make one)
      // would go to the buried-via spans and the drill file as a hole
      // through nothing; it opens as the editor's through via.
      if ((v.layerMask & KRN_VIA_THROUGH_MASK) == 0) {
        r.repairs.push_back(r.Where() + ": a via on no copper layer made a through via");
        v.layerMask = KRN_VIA_THROUGH_MASK;
      }
    });

// The marks 0x100 and 0x200 of a trace and of its records belong to one
// running command (the trace a route builds, its records and those it has
// made; a trace edit's; a block's partly and wholly selected traces and
// their records; a moved component's records; a width change's), and so
// does 0x1000 of a trace (one the clearance check takes); they are not
// written or read either: a save can run while such a command waits (a
// job's save in the middle of a route or of a check), and a trace left with
// 256 is taken for the one under edit (a click on its segments never picks
// it). Bit 256 of the board outline in the file is its no-datum-marks
// setting, which the kernel keeps apart from the outline's marks.
constexpr int32_t kTraceRecordMarks = kRedrawMark | 0x100 | 0x200;
constexpr int32_t kTraceMarks = kTraceRecordMarks | 0x1000;

// Exactly one of the kinds 2, 4, 8, 0x10 (or none on a vertex record); arcs
// need a radius of at least 1 that agrees with their centre offset; 0x20
// only on arcs.
inline constexpr auto kTraceRecord = Checked(
    Words<TraceVertexRecord>("a trace record is seven numbers", &TraceVertexRecord::flags,
                             &TraceVertexRecord::ref, &TraceVertexRecord::layer, &TraceVertexRecord::width,
                             &TraceVertexRecord::gap, &TraceVertexRecord::x, &TraceVertexRecord::y),
    [](JsonReader& r, TraceVertexRecord& rec) {
      rec.flags &= ~kTraceRecordMarks;
      const int32_t kinds = rec.flags & KRN_REC_KIND_MASK;
      if (std::popcount(static_cast<uint32_t>(kinds)) > 1) r.Fail("the record carries two kind bits");
      if (rec.IsArc()) {
        if (rec.Radius() < 1) r.Fail("the arc record has a radius below 1");
        if (!ArcRadiusFitsCentre(rec.CentreDx(), rec.CentreDy(), rec.Radius()))
          r.Fail("the arc record's radius disagrees with its centre offset");
        return;
      }
      if ((rec.flags & KRN_REC_CLOCKWISE) != 0) {
        rec.flags &= ~KRN_REC_CLOCKWISE;
        r.repairs.push_back(r.Where() + ": bit 0x20 dropped from a vertex record");
      }
      if (rec.layer < 0 || rec.layer > 31) r.Fail("the layer is outside 0..31");
    });

// A record's position is written as last known (that of the object it refers to).
inline constexpr auto kTrace =
    Checked(ObjectRecord<Trace>(
                Int("id", &Object::id),
                StatusField<Trace>{{"status"},
                                   [](Trace& t, int32_t status) {
                                     t.TakeReported(status);
                                     t.status &= ~kTraceMarks;
                                   },
                                   [](const Trace& t) { return t.Reported(t.status & ~kTraceMarks); }},
                Int("net", &Trace::net),
                WrittenAs(List("records", &Trace::records, kTraceRecord),
                          [](const Trace& t, const TraceVertexRecord& rec, size_t i, const Design* d) {
                            TraceVertexRecord written = rec;
                            written.flags &= ~kTraceRecordMarks;
                            const Point2 at = RecordPosition(*d, t, i);
                            written.x = at.x;
                            written.y = at.y;
                            return written;
                          })),
            [](JsonReader& r, Trace& t) {
              if (t.net < 0) r.FailAt("net", "the net id " + std::to_string(t.net) + " is negative");
            });

inline constexpr auto kFile = ObjectRecord<FileObject>(Int("id", &Object::id), Name("name", &Object::name),
                                                       Data("data", &FileObject::data));

// The id heaps (bend points, junctions, nodes) as the file holds them: the
// high-water mark and the free ids, each alone or as a run [first, last].
using FreeRun = std::pair<int32_t, int32_t>;
struct Heap {
  int32_t high = 0;
  std::vector<FreeRun> free;
};
struct Heaps {
  Heap bendPoints, junctions, nodes;
};
inline constexpr const char* kHeapKeys[3] = {"bendPoints", "junctions", "nodes"};
inline constexpr Heap Heaps::*kHeapOf[3] = {&Heaps::bendPoints, &Heaps::junctions, &Heaps::nodes};

inline constexpr auto kFreeRun =
    Checked(Words<FreeRun>("a run of free ids is [first, last]", &FreeRun::first, &FreeRun::second),
            [](JsonReader& r, FreeRun& run) {
              if (run.first > run.second) r.Fail("a run of free ids is [first, last]");
            });

struct FreeIdsField : FieldPlace {
  void Read(const Source& s, Heap& h) const {
    s.List([&](const Source& e) {
      FreeRun run;
      if (e.Is(Source::Type::Array)) {
        ReadRecord(e, kFreeRun, run);
      } else {
        run.first = run.second = e.Int();
      }
      h.free.push_back(run);
    });
  }
  void Write(JsonWriter& w, const Heap& h, const Design* d) const {
    w.BeginArray();
    for (const FreeRun& run : h.free)
      run.first == run.second ? w.Int(run.first) : WriteRecord(w, run, kFreeRun, d);
    w.End();
  }
};

inline constexpr auto kHeap =
    ObjectRecord<Heap>(Int("high", &Heap::high, 0, INT32_MAX), FreeIdsField{{"free"}});
inline constexpr auto kHeaps =
    ObjectRecord<Heaps>(Nested("bendPoints", &Heaps::bendPoints, kHeap),
                        Nested("junctions", &Heaps::junctions, kHeap), Nested("nodes", &Heaps::nodes, kHeap));

}  // namespace krn::records
