// The layout editor's component operations: reading, asking for, picking and
// selecting components, creating them with their gates and name text,
// renaming, placing, the side and layer checks, deleting with everything
// that hangs on them, and erasing and redrawing around a change.
#pragma once

#include <cstdint>
#include <string>

#include "layout/data/components.h"

namespace layed {

// Kind 1 reads the layout component into the current record, kind 0 the
// schematic component; each keeps a saved copy.
void ReadComponentRecord(int32_t& error, int32_t kind, int32_t id, std::string& name);
void AskForComponent(int32_t& error, const std::string& promptSuffix, int32_t& id, int32_t& entry,
                     std::string& name);
void PickComponent(int32_t& error, int32_t x, int32_t y, int32_t& id, int32_t& entry, std::string& name);
void PickComponentText(int32_t& error, int32_t x, int32_t y, int32_t& id, int32_t& textIndex,
                       std::string& name);
// Marks 256 the components under the point whose origin stands in the
// block rectangle.
void SelectComponentsInRect(int32_t& error, int32_t x, int32_t y, int32_t aperture);

void CreateLayoutComponent(int32_t& error, ComponentInfoRecord& info, int32_t createNodes);
// Creates and links to the component one new gate per row of the gate
// list, named `name`, at the current page's wiring corner; a gate that
// cannot be linked is reported (17). The number of gates linked.
int32_t CreateComponentGates(int32_t id, const std::string& name);
void RenewCompNameText(int32_t& error, int32_t id, int32_t packageId, const std::string& name);
// The extent of a grid of copies; columns and rows are cut where the grid
// would reach beyond 220,000,000.
void SizeComponentArray(int32_t& error, int32_t id, int32_t& columns, int32_t& rows, int32_t gapX,
                        int32_t gapY, int32_t arraySize[2], int32_t componentSize[2]);

void RenameComponent(int32_t& error, int32_t id, const std::string& newName);
void SetComponentPlacement(int32_t id, const LayoutComponentRecord& record);
// A board point into the component's own coordinates, the component turned
// to `rotation`, and back. The kernel's placement is unset again afterwards:
// its item frames, covers and absolute reads all go by it, and the next
// command would find its texts and pads moved with this component.
void PointToComponent(const LayoutComponentRecord& c, int32_t rotation, int32_t* point);
void PointToBoard(const LayoutComponentRecord& c, int32_t rotation, int32_t* point);
void UpdateComponentText(int32_t id, int32_t textIndex);

void CheckEntryIndex(int32_t& error, int32_t id, int32_t entry);
void CheckSurfacePadTraces(int32_t& result, int32_t id, int32_t mask);
void CheckCrossSideSwap(int32_t& result, int32_t componentA, int32_t componentB);

void DeleteComponent(int32_t id, const LayoutComponentRecord& record);
void EraseComponent(int32_t id);
void RedrawComponent(int32_t id);

}  // namespace layed
