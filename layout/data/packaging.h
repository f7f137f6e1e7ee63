// Packaging a schematic gate into its layout component: the gate's name,
// its pack information and the texts the packaging preferences ask for
// (name, description, gate name and one text per pin).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "layout/data/components.h"

namespace layed {

// The attribute values of the part last split: fields 1..n (element 0
// unused) and values 0..n with value 0 = n.
struct PartAttributes {
  std::vector<std::string> fields{std::string()};
  std::vector<double> values{0.0};
};
PartAttributes& PartAttributeData();

// Creates the gate the row describes (a new id when the row's id is 0) and
// packages it; a gate that cannot be packaged is deleted again.
void CreateSchematicComponent(int32_t& error, GateInfoRecord& row);
void PackageSchematicGate(int32_t& error, const GateInfoRecord& gate);
void SplitPartAttributes(int32_t partId);

}  // namespace layed
