// O_ generic objects: status, names, positions and pages through handles.
#include "platform/kernel.h"
#include "platform/kernel/index/spatial_index.h"
#include "platform/kernel/store/kernel_state.h"

using namespace krn;

namespace {

// An object of the open design (or one of its layers, gates, items) by handle.
Handled* Live(int32_t handle) { return Open() ? FindHandle(handle) : nullptr; }

// Returns the address of the status so O_Mask can write through it and O_GetStatus can read it.
// Item keeps the field in its own type and needs its own cast; the kinds listed with nullptr have
// none to offer. The default branch casts to Object, so a new kind not derived from Object has to
// be listed before it.
int32_t* StatusWord(Handled* h) {
  if (h == nullptr) return nullptr;
  switch (h->GetKind()) {
    case Kind::Item: return &static_cast<Item*>(h)->status;
    case Kind::Map:
    case Kind::Array:
    case Kind::Library:
    case Kind::LibraryItem: return nullptr;
    default: return &static_cast<Object*>(h)->status;
  }
}

// Guards the cast to Object in O_GetName and O_Rename: a kind outside this list reads as an empty
// name and refuses a rename.
bool HasName(Kind k) {
  switch (k) {
    case Kind::Design:
    case Kind::Hierarchy:
    case Kind::Page:
    case Kind::Part:
    case Kind::Gate:
    case Kind::Symbol:
    case Kind::LayoutComponent:
    case Kind::SchematicComponent:
    case Kind::Net:
    case Kind::Bus:
    case Kind::File:
    case Kind::Layer: return true;
    default: return false;
  }
}

}  // namespace

extern "C" {

int32_t O_Mask(int32_t handle, int32_t value, int32_t mask) {
  int32_t* status = StatusWord(Live(handle));
  if (status == nullptr) return 0;
  const int32_t before = *status;
  *status = ApplyMask(*status, value, mask);
  // XOR leaves just the bits that changed, so rewriting the same side does no geometry work. A
  // flipped side mirrors the component's placed pins although x and y stay the same.
  if (((before ^ *status) & KRN_COMP_SOLDER_SIDE) != 0)
    if (auto* c = HandleAs<LayoutComponent>(handle)) GeometryMoved(*c);
  return 1;
}

// A result of 0 can mean a status of zero, a kind without a status or a dead handle.
int32_t O_GetStatus(int32_t handle) {
  int32_t* status = StatusWord(Live(handle));
  return status ? *status : 0;
}

const char* O_GetName(int32_t handle) {
  Handled* h = Live(handle);
  if (h == nullptr || !HasName(h->GetKind())) return "";
  return static_cast<Object*>(h)->name;
}

int32_t O_Rename(int32_t handle, const char* name) {
  return Guard(0, [&] {
    Handled* h = Live(handle);
    if (h == nullptr || !HasName(h->GetKind())) return 0;
    auto* o = static_cast<Object*>(h);
    Design& d = *Open();
    // Normalized before the duplicate test, so the test and the stored name use the same form.
    const std::string n = NormalizeName(name);
    if (o->map != nullptr) {
      // Tested before SetName, so a refused name leaves the object as it was.
      if (o->map->uniqueNames && o->map->NameTaken(n, o)) return 0;
      o->map->SetName(*o, d.Intern(n));
    } else {
      o->name = d.Intern(n);
    }
    return 1;
  });
}

int32_t O_ChangePosition(int32_t handle, int32_t x, int32_t y) {
  Handled* h = Live(handle);
  if (h == nullptr) return 0;
  auto move = [&](auto* o) {
    o->x = x;
    o->y = y;
    // Called after both coordinates are written, so it works from the new position.
    GeometryMoved(*o);
    return 1;
  };
  switch (h->GetKind()) {
    case Kind::LayoutComponent: return move(static_cast<LayoutComponent*>(h));
    case Kind::SchematicComponent: return move(static_cast<SchematicComponent*>(h));
    case Kind::BendPoint: return move(static_cast<BendPoint*>(h));
    case Kind::Via: return move(static_cast<Via*>(h));
    case Kind::Junction: return move(static_cast<Junction*>(h));
    default: return 0;
  }
}

int32_t O_ChangePage(int32_t handle, int32_t page) {
  // A handle that Live rejects becomes 0, so without an open design nothing is found and the
  // Open() call below is not reached.
  auto* c = HandleAs<SchematicComponent>(Live(handle) ? handle : 0);
  if (c == nullptr || Open()->pages.Find(page) == nullptr) return 0;
  c->page = page;
  return 1;
}

// Gives 0 both for an object on another page and for a kind that is not compared by page.
int32_t O_TestPage(int32_t handle, int32_t page) {
  Handled* h = Live(handle);
  if (h == nullptr) return 0;
  if (h->GetKind() == Kind::SchematicComponent)
    return static_cast<SchematicComponent*>(h)->page == page ? 1 : 0;
  if (h->GetKind() == Kind::Branch) return static_cast<Branch*>(h)->page == page ? 1 : 0;
  return 0;
}

}  // extern "C"
