/*
 * Builds the texts a schematic gate carries once it is tied to a layout component.
 * CreateSchematicComponent makes the component and passes it to PackageSchematicGate, which
 * renames and links it, then works through name, description, gate and pin texts in that order. A
 * text starts from the symbol's suggestion or a default, may take over the place of an existing
 * text, and replaces that text only after its own creation succeeded. SplitPartAttributes refills
 * the shared PartAttributeData(), so its content belongs to the part split last.
 */
#include "layout/data/packaging.h"

#include <algorithm>
#include <cmath>

#include "frame/error_table.h"
#include "frame/settings.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "layout/data/grid_names.h"
#include "layout/data/items.h"
#include "platform/kernel.h"

namespace layed {

PartAttributes& PartAttributeData() {
  static PartAttributes attributes;
  return attributes;
}

namespace {

constexpr int32_t kMadeByPackaging = 128;
// One status bit per kind of text, by which a later packaging finds the text it has to replace. A
// name text is stored with 128 | 2 = 130, but the searches pass the kind bit alone.
constexpr int32_t kNameBit = 2, kDescriptionBit = 4, kGateBit = 8, kPinBit = 16;

// A size index of the settings held to the kernel's text-size table.
void SetTextSize(ItemRecord& r, int32_t index) {
  const auto& table = frame::Tables().textSizeTable;
  // An index outside the table moves to its nearest end, so -1 takes entry 0. The table must have
  // at least one entry.
  const frame::TextSizeEntry& e = table[static_cast<size_t>(std::clamp<int32_t>(index, 0, table.size() - 1))];
  r.shape1 = e.A;
  r.shape2 = e.B;
  r.width = e.C;
}

void CopySize(ItemRecord& to, const ItemRecord& from) {
  to.shape1 = from.shape1;
  to.shape2 = from.shape2;
  to.width = from.width;
}

// A (the symbol's suggestion): its first item with the bit, or a default
// text at the centre of its drawn items.
void ReadSymbolText(ItemRecord& a, int32_t symbolId, int32_t bit, bool resetRotation) {
  if (I_ReadItem(S_SymbolItem(symbolId, OA_SearchMask(S_SymbolItemArray(symbolId), 1, bit)), a) ==
      KRN_ITEM_TEXT)
    return;
  // Reached when the symbol has no text with this bit. If the symbol yields no frame either, the
  // zeroed box puts the text at (0, 0).
  int32_t box[4] = {0, 0, 0, 0};
  if (S_FrameSymbolItems(symbolId, 1, box) == 0) std::fill(box, box + 4, 0);
  a.kind = KRN_ITEM_TEXT;
  // The halving is done in floating point and then rounded: a box from 10 to 21 gives 15.5 and so
  // 16.
  a.x = static_cast<int32_t>(std::nearbyint(box[0] + (box[2] - box[0]) / 2.0));
  a.y = static_cast<int32_t>(std::nearbyint(box[1] + (box[3] - box[1]) / 2.0));
  a.style = 0;
  // Without the reset the record keeps the rotation it came with. In the description call that is
  // the one left from the name text, because both calls share a record.
  if (resetRotation) a.rotation = 0;
  SetTextSize(a, 1);
}

// Filled by position from the settings elements 1, 4, 2 and 3, so changing the field order would
// silently swap the preferences. putBack matters only where an old text exists.
struct TextPrefs {
  int32_t make = 0;
  int32_t putBack = 0;
  int32_t fixedSize = 0;
  int32_t sizeIndex = 0;
};

// The gate's text with `bit` made anew from `a`: an old one keeps its place
// unless put back, and is removed only once the new one exists (or when no
// text is wanted). `made` receives the record created.
void RenewGateText(int32_t& error, int32_t gateId, int32_t bit, const TextPrefs& prefs, const ItemRecord& a,
                   int32_t status, int32_t layerByte, const std::string& text, ItemRecord& made) {
  const int32_t texts = C_CompTextArray(gateId);
  const int32_t old = OA_SearchMask(texts, 1, bit);
  ItemRecord b;
  const bool hasOld = old > 0 && I_ReadItem(C_CompText(gateId, old), b) != 0;
  bool keepOld = false;
  if (prefs.make != 0 && !text.empty()) {
    if (!hasOld) {
      b = a;
    } else if (prefs.putBack != 0) {
      b.x = a.x;
      b.y = a.y;
      b.rotation = a.rotation;
    }
    // The size is renewed even when the old place is kept: it comes from the preferences or from
    // the suggestion, not from the old text.
    if (prefs.fixedSize != 0)
      SetTextSize(b, prefs.sizeIndex);
    else
      CopySize(b, a);
    b.kind = KRN_ITEM_TEXT;
    b.status = status;
    b.layerByte = static_cast<uint8_t>(layerByte);
    int32_t index = 0;
    CreateItemInOwner(error, kOwnerSchematicComponent, gateId, b, text, index);
    keepOld = error != 0;
    made = b;
  }
  // Also reached when the text is switched off or empty; the old text then goes without a
  // successor and `made` stays as the caller passed it.
  if (old > 0 && !keepOld) OA_Delete(texts, old);
}

std::string Field(const std::vector<std::string>& fields, size_t k) {
  // A part with fewer attributes than asked for yields empty strings here, which the description
  // leaves out.
  return k < fields.size() ? rt::Trim(fields[k]) : std::string();
}

}  // namespace

// Takes what follows the first blank of the package text and cuts it at each 0x80 byte, so "X a",
// 0x80, "b" gives fields 1 = "a" and 2 = "b". The data is reset first, so an unreadable part or a
// text without a blank leaves a count of 0 and not the previous part's values.
void SplitPartAttributes(int32_t partId) {
  PartAttributes& p = PartAttributeData();
  p = {};
  DeviceRecord part;
  if (D_ReadDevice(partId, part) == 0) return;
  const std::string text = rt::Trim(frame::ReadCString(part.packageText));
  const size_t blank = text.find(' ');
  if (blank == std::string::npos) return;
  const std::string rest = text.substr(blank + 1);
  size_t start = 0;
  for (;;) {
    const size_t sep = rest.find('\x80', start);
    const std::string piece = rest.substr(start, sep == std::string::npos ? std::string::npos : sep - start);
    p.fields.push_back(piece);
    p.values.push_back(frame::ValLocale(piece));
    if (sep == std::string::npos) break;
    start = sep + 1;
  }
  // Element 0 is counted in the size but is no attribute: two pieces make three elements and a
  // count of 2.
  p.values[0] = static_cast<double>(p.fields.size() - 1);
}

void CreateSchematicComponent(int32_t& error, GateInfoRecord& row) {
  const std::string name = frame::GetFirstWord(row.name.view());
  // An incomplete row creates nothing and leaves error as the caller set it.
  if (name.empty() || row.partId == 0 || row.layoutComponentId == 0 || row.gateNumber == 0) return;
  const int32_t id = C_CreateComponent(row.id, name.c_str(), row.status, row.partId, row.symbolId,
                                       row.itemMask, row.x, row.y, row.rotation);
  if (id == 0) {
    frame::ReportError(15, name);
    error = 1;
    return;
  }
  // PackageSchematicGate reaches the component through this id, so it must be stored before the
  // call.
  row.id = id;
  // The packaging alone decides whether the new gate stays.
  error = 0;
  PackageSchematicGate(error, row);
  if (error != 0) OM_Delete(DB_SchCompMap(), id);
}

void PackageSchematicGate(int32_t& error, const GateInfoRecord& gate) {
  const frame::SettingsValues& s = frame::Settings();
  const std::string n = frame::GetFirstWord(gate.name.view());
  const int32_t id = gate.id;
  // Gate 2 of "U1" becomes component "U1/2", while the name text made below shows only "U1".
  O_Rename(C_Component(id), (n + "/" + std::to_string(gate.gateNumber)).c_str());
  C_ChangeCompPackInfo(id, gate.layoutComponentId, gate.gateNumber);

  // Name text.
  ItemRecord a, b;
  ReadSymbolText(a, gate.symbolId, kNameBit, true);
  RenewGateText(error, id, kNameBit,
                {s.prefCompName[1], s.prefCompName[4], s.prefCompName[2], s.prefCompName[3]}, a,
                kMadeByPackaging | kNameBit, 33, n, b);

  // Description text, then the gate text after it.
  ReadSymbolText(a, gate.symbolId, kDescriptionBit, false);
  a.layerByte = 34;
  const auto& d = s.prefDescription;
  DeviceGroupRecord group;
  const std::string gateName = D_ReadGroup(gate.partId, gate.gateNumber, group) != 0
                                   ? rt::Trim(frame::ReadCString(group.gateName))
                                   : "";
  std::string t;
  if (d[1] != 0) {
    // The chosen pieces are joined by commas: part name "R" with attributes "10k" and "5%" gives
    // "R,10k,5%". Setting 5 + k switches attribute k.
    std::vector<std::string> parts;
    if (d[5] != 0) parts.push_back(rt::Trim(gate.partName.view()));
    if (d[6] != 0 || d[7] != 0 || d[8] != 0) {
      SplitPartAttributes(gate.partId);
      for (size_t k = 1; k <= 3; ++k) {
        const std::string value = Field(PartAttributeData().fields, k);
        if (d[5 + k] != 0 && !value.empty()) parts.push_back(value);
      }
    }
    if (d[9] != 0) parts.push_back(gateName);
    for (size_t k = 0; k < parts.size(); ++k) t += (k == 0 ? "" : ",") + parts[k];
  }
  // Cleared so that the gate text below does not take its place and size from the name text when
  // no description is made.
  b = {};
  RenewGateText(error, id, kDescriptionBit, {d[1], d[4], d[2], d[3]}, a, kMadeByPackaging | kDescriptionBit,
                34, rt::Trim(t), b);
  if (d[1] != 0 && d[10] != 0) {
    const int32_t texts = C_CompTextArray(id);
    const int32_t old = OA_SearchMask(texts, 1, kGateBit);
    ItemRecord g = b;
    if (old > 0 && I_ReadItem(C_CompText(id, old), g) != 0) {
      // made again as it was, with the new text
    } else {
      // With no earlier gate text to follow, it starts behind the description, measured one
      // character longer to leave a gap. The offset runs along the text's rotation: at 90000 (90
      // degrees) a length of 300 moves y by 300 and leaves x alone.
      int32_t size[2] = {0, 0};
      G_GetTextSize(b.shape1, b.shape2, static_cast<int32_t>(t.size()) + 1, size);
      const double r = b.rotation / 1000.0 * frame::DegToRad();
      g.x = static_cast<int32_t>(std::nearbyint(b.x + size[0] * std::cos(r)));
      g.y = static_cast<int32_t>(std::nearbyint(b.y + size[0] * std::sin(r)));
    }
    g.kind = KRN_ITEM_TEXT;
    g.status = kMadeByPackaging | kGateBit;
    g.layerByte = 35;
    int32_t index = 0;
    CreateItemInOwner(error, kOwnerSchematicComponent, id, g, gateName, index);
    // The old gate text stays in this case, and no pin texts are made.
    if (error != 0) return;
    if (old > 0) OA_Delete(texts, old);
  }

  // Pin texts.
  ItemRecord pinDefault;
  pinDefault.kind = KRN_ITEM_TEXT;
  SetTextSize(pinDefault, 1);
  const std::string partName = rt::Trim(gate.partName.view());
  const std::string partGate = rt::Trim(gate.partGateText.view());
  // The earlier read only supplied the gate name and could fail quietly; without the group there
  // is no pin count, so packaging ends here.
  if (D_ReadGroup(gate.partId, gate.gateNumber, group) == 0) {
    frame::ReportError(18, partName + "/" + partGate);
    error = 1;
    return;
  }
  const auto& p = s.prefPinout;
  const int32_t pins = D_GroupPinArray(gate.partId, gate.gateNumber);
  const int32_t texts = C_CompTextArray(id);
  bool pinTextFailed = false;
  for (int32_t i = 1; i <= group.pinCount; ++i) {
    DevicePinRecord pin;
    if (D_ReadPin(pins, i, pin) == 0) {
      // A pin that cannot be read, or has no matching symbol entry, is reported and skipped
      // without setting error, so it does not cost the gate.
      frame::ReportError(19, partName + "/" + partGate + "/ " + std::to_string(i));
      continue;
    }
    const std::string pinName = frame::ReadCString(pin.pinName);
    int32_t e = 0;
    FindEntryByExactName(e, gate.symbolId, pinName);
    SymbolEntryRecord entry;
    if (e == 0 || S_ReadEntry(gate.symbolId, e, entry) <= 0) {
      frame::ReportError(20, rt::Trim(gate.symbolName.view()) + "/" + pinName);
      continue;
    }
    a = pinDefault;
    a.x = entry.x + entry.padStackIndex;  // the pin-number text's offset
    a.y = entry.y + entry.textOffsetY;
    a.rotation = entry.textRotation;
    // The link ties the text to its symbol entry; the search below uses it to tell this pin's text
    // from those of other pins.
    a.link = e;
    const int32_t old = IA_SearchMaskLink(texts, 1, kPinBit, e);
    b = a;
    if (old > 0) I_ReadItem(C_CompText(id, old), b);
    // Stays empty when p[1] is on but p[2] off, or when p[1] is off and the entry lacks flag 2. An
    // existing pin text is then just removed.
    std::string text;
    if (p[1] != 0 && p[2] != 0) {
      if (p[5] != 0) {
        b.x = a.x;
        b.y = a.y;
        b.rotation = a.rotation;
      }
      if (p[3] != 0)
        SetTextSize(b, p[4]);
      else
        CopySize(b, a);
      const std::string pad = PinGridName(1, gate.layoutComponentId, pin.pinNumber);
      // With pad "3" and pin name "A", mode 1 gives "A", mode 2 gives "3 A" and other values give
      // "3".
      text = p[6] == 1 ? rt::Trim(pinName) : (p[6] == 2 ? pad + " " + rt::Trim(pinName) : pad);
    } else if (p[1] == 0 && (entry.flags & 2) != 0) {
      b = a;
      text = std::to_string(pin.pinNumber);
    }
    bool keepOld = false;
    if (!text.empty()) {
      b.kind = KRN_ITEM_TEXT;
      b.status = kMadeByPackaging | kPinBit;
      b.layerByte = 38;
      b.link = e;
      int32_t index = 0, pinError = 0;
      CreateItemInOwner(pinError, kOwnerSchematicComponent, id, b, text, index);
      keepOld = pinError != 0;
      pinTextFailed = pinTextFailed || keepOld;
      error = pinError;
    }
    if (old > 0 && !keepOld) OA_Delete(texts, old);
  }
  // error holds the result of the last text created, so a failure at pin 2 followed by a success
  // at pin 3 would be lost without this.
  if (pinTextFailed) error = 1;
}

}  // namespace layed
