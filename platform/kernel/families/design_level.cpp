// DB_ design level: the open design, hierarchies, pages and the map handles.
#include "platform/kernel.h"
#include "platform/kernel/store/kernel_state.h"

using namespace krn;

namespace {

// The pointer to member lets one function serve all the map calls below, and keeps the test for an
// open design in one place: without one they return 0.
int32_t MapHandle(ObjMap Design::*member) {
  Design* d = Open();
  return d ? (d->*member).Handle() : 0;
}

}  // namespace

extern "C" {

int32_t DB_DataBase() {
  Design* d = Open();
  return d ? d->self.Handle() : 0;
}

int32_t DB_CreateDataBase(const char* name, const char* hierarchy, const char* page) {
  return Guard(0, [&] {
    // The new design is fully set up before it replaces the open one, so an exception thrown by
    // InitNew leaves the open design in place.
    auto next = std::make_unique<Design>();
    next->InitNew(name, hierarchy, page);
    ReplaceDesign(std::move(next));
    return 1;
  });
}

int32_t DB_DiscardDataBase() {
  return Guard(0, [&] {
    // Replacing with null leaves no design open. The result is 1 even when none was open before.
    ReplaceDesign(nullptr);
    return 1;
  });
}

// The pointer leads into the kernel state's own string, so callers must copy the text if they need
// it after lastError changes.
const char* DB_GetLastError() { return State().lastError.c_str(); }

int32_t DB_CurHier() {
  Design* d = Open();
  return d ? d->currentHierarchy : 0;
}

// Returns the page's id as stored in the design, not an object handle; DB_Page turns such an id
// into a handle.
int32_t DB_CurPage() {
  Design* d = Open();
  return d ? d->currentPage : 0;
}

int32_t DB_SetCurPage(int32_t page) {
  Design* d = Open();
  // Only a page found in the open design can become current. Otherwise the call returns 0 and the
  // current page stays as it was.
  if (d == nullptr || d->pages.Find(page) == nullptr) return 0;
  d->currentPage = page;
  return 1;
}

int32_t DB_Page(int32_t page) {
  Design* d = Open();
  Object* p = d ? d->pages.Find(page) : nullptr;
  return p ? p->Handle() : 0;
}

int32_t DB_ReadPage(int32_t page, PageRecord& r) {
  Design* d = Open();
  Page* p = d ? As<Page>(d->pages.Find(page)) : nullptr;
  // The record is filled only after the page is found, so on 0 the caller's record is unchanged.
  if (p == nullptr) return 0;
  r.status = p->status;
  r.number = p->number;
  r.centreX = p->centreX;
  r.centreY = p->centreY;
  r.width = p->width;
  r.height = p->height;
  return 1;
}

int32_t DB_HierarchyMap() { return MapHandle(&Design::hierarchies); }
int32_t DB_PageMap() { return MapHandle(&Design::pages); }
int32_t DB_NetMap() { return MapHandle(&Design::nets); }
int32_t DB_BusMap() { return MapHandle(&Design::buses); }
int32_t DB_BranchMap() { return MapHandle(&Design::branches); }
int32_t DB_JunctMap() { return MapHandle(&Design::junctions); }
int32_t DB_TraceMap() { return MapHandle(&Design::traces); }
int32_t DB_ViaMap() { return MapHandle(&Design::vias); }
int32_t DB_BendPointMap() { return MapHandle(&Design::bendPoints); }
int32_t DB_LayCompMap() { return MapHandle(&Design::layoutComponents); }
int32_t DB_SchCompMap() { return MapHandle(&Design::schematicComponents); }
int32_t DB_DeviceMap() { return MapHandle(&Design::parts); }
int32_t DB_SymbMap() { return MapHandle(&Design::symbols); }
int32_t DB_PadStackMap() { return MapHandle(&Design::padStacks); }
int32_t DB_FileMap() { return MapHandle(&Design::files); }

// The layout texts and layers are arrays and not ObjMap members, so these two calls cannot go
// through MapHandle and test for the open design themselves.
int32_t DB_LayoutTextArray() {
  Design* d = Open();
  return d ? d->layoutTexts.Handle() : 0;
}

int32_t DB_LayerArray() {
  Design* d = Open();
  return d ? d->layers.Handle() : 0;
}

}  // extern "C"
