// D_ parts: records, gates and their pins, supply pins and pin searches.
#include "platform/kernel.h"
#include "platform/kernel/store/kernel_state.h"
#include "platform/kernel/store/lookup.h"

using namespace krn;

namespace {

Part* PartOf(int32_t id) { return Member<Part>(&Design::parts, id); }

// Gate numbers start at 1 while the vector starts at 0: gate 1 is gates[0], and gate 0 or Count()
// + 1 gives nullptr. The part keeps ownership of the gate.
Gate* GateOf(int32_t part, int32_t gate) {
  Part* p = PartOf(part);
  if (p == nullptr || gate < 1 || gate > p->gates.Count()) return nullptr;
  return p->gates.gates[static_cast<size_t>(gate - 1)].get();
}

// The kind is tested before the cast, because a handle to an array of another kind would otherwise
// be read as pins.
PinArray* PinsOf(int32_t handle) {
  Array* a = ArrayOfHandle(handle);
  return a != nullptr && a->arrayKind == ArrayKind::Pins ? static_cast<PinArray*>(a) : nullptr;
}

}  // namespace

extern "C" {

int32_t D_Device(int32_t id) { return HandleOf(PartOf(id)); }

int32_t D_ReadDevice(int32_t id, DeviceRecord& r) {
  const Part* p = PartOf(id);
  if (p == nullptr) return 0;
  r.status = p->status;
  r.name = p->name;
  r.prefix = p->prefix;
  r.packageText = p->packageText;
  r.supplyPinCount = p->supplyPins.Count();
  // Also the highest gate number that D_ReadGroup and D_GroupPinArray accept for this part.
  r.gateCount = p->gates.Count();
  return 1;
}

// When the part or gate is not found, r keeps its former contents.
int32_t D_ReadGroup(int32_t part, int32_t gate, DeviceGroupRecord& r) {
  const Gate* g = GateOf(part, gate);
  if (g == nullptr) return 0;
  r.gateName = g->name;
  r.symbolName = g->symbolName;
  r.pinCount = g->pins.Count();
  return 1;
}

int32_t D_GroupArray(int32_t part) {
  Part* p = PartOf(part);
  return p ? p->gates.Handle() : 0;
}

int32_t D_GroupPinArray(int32_t part, int32_t gate) {
  Gate* g = GateOf(part, gate);
  return g ? g->pins.Handle() : 0;
}

int32_t D_SupplyPinArray(int32_t part) {
  Part* p = PartOf(part);
  return p ? p->supplyPins.Handle() : 0;
}

// The index runs from 1 to the array's count, the same numbering the two pin searches return.
int32_t D_ReadPin(int32_t pinArray, int32_t index, DevicePinRecord& r) {
  const PinArray* a = PinsOf(pinArray);
  if (a == nullptr || index < 1 || index > a->Count()) return 0;
  const Pin& pin = a->pins[static_cast<size_t>(index - 1)];
  r.pinNumber = pin.number;
  r.pinName = pin.name;
  return 1;
}

// The first match wins when a number occurs twice; 0 can mean "not found" because indexes start at
// 1.
int32_t D_SearchPinNo(int32_t pinArray, int32_t pinNumber) {
  const PinArray* a = PinsOf(pinArray);
  if (a == nullptr) return 0;
  for (int32_t i = 1; i <= a->Count(); ++i)
    if (a->pins[static_cast<size_t>(i - 1)].number == pinNumber) return i;
  return 0;
}

// The start index is itself searched, so to go on after a hit at 3 pass 4. Values below 1 begin at
// the first pin. Both names are normalized, so spellings with the same normal form match.
int32_t D_SearchPinName(int32_t pinArray, int32_t start, const char* name) {
  return Guard(0, [&] {
    const PinArray* a = PinsOf(pinArray);
    if (a == nullptr) return 0;
    const std::string key = NormalizeName(name);
    for (int32_t i = std::max(start, 1); i <= a->Count(); ++i)
      if (NormalizeName(a->pins[static_cast<size_t>(i - 1)].name) == key) return i;
    return 0;
  });
}

}  // extern "C"
