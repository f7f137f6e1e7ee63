/*
 * Keeps the artwork list in memory and converts it to and from the fixed 458-byte records of a
 * file object in the design. Loading reads record after record, drops those with an impossible
 * layer and brings the reference nets of the others in step with the pour areas; saving joins all
 * records and replaces the object in one go. Both directions share one table of field order, so
 * that they cannot drift apart.
 */
#include "post/services/artworks.h"

#include <cstring>
#include <string>

#include "frame/error_table.h"
#include "frame/message_box.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "post/services/design_context.h"
#include "post/services/file_objects.h"
#include "post/services/post_messages.h"
#include "post/services/text_helpers.h"

namespace layps {

namespace {

#pragma pack(push, 1)
// Packed to 24 bytes: two flags of 4, a name of 15 and the tag in the byte left over.
struct StoredReferenceNet {
  int32_t hrPads;
  int32_t smdPads;
  char netName[kStoredNetNameLength];
  uint8_t nameTag;  // NetNameTag of the whole name
};
// 13 fields make 52 bytes, the layer name and padding 16, the sixteen whole rows 384, and the cut
// last row 6: 458 in all. The sizes are the stored format, so a change here makes existing designs
// unreadable.
struct StoredArtwork {
  int32_t fields[13];
  char layerName[15];
  char padding;
  StoredReferenceNet rows[16];
  int32_t row16HrPads;
  uint16_t row16SmdPadsLow;
};
#pragma pack(pop)
static_assert(sizeof(StoredReferenceNet) == 24);
static_assert(sizeof(StoredArtwork) == kStoredArtworkBytes);

// Starts with the empty element 0, which must stay: ArtworkCount takes it off the size.
std::vector<ArtworkRecord> g_artworks(1);

// A name never assigned is stored as zeros, an assigned one with its blanks.
void StoreText(char (&field)[15], const std::string& text) {
  if (text.empty()) {
    std::memset(field, 0, sizeof field);
  } else {
    rt::PadField(field, text);
  }
}

// Undoes StoreText: a field of zeros alone gives "", while one nonzero character brings back all
// 15, blanks included.
std::string RestoreText(const char (&field)[15]) {
  for (char c : field) {
    if (c != 0) return std::string(field, sizeof field);
  }
  return std::string();
}

// The layers an artwork can plot (the Define Artworks list).
constexpr int32_t kLastArtworkLayer = 31;

// The position in this table is the position in the stored record: index 3 is the reference net
// count. Reordering it would misread stored designs.
int32_t* Fields(ArtworkRecord& a, int32_t i) {
  int32_t* f[13] = {&a.layer,
                    &a.mirror,
                    &a.copperPourAreas,
                    &a.referenceNetCount,
                    &a.boardOutline,
                    &a.fullBoardOutline,
                    &a.smdPads,
                    &a.viaPads,
                    &a.graphicPrimitives,
                    &a.copperPlanes,
                    &a.traceSegments,
                    &a.texts,
                    &a.pmdPads};
  return f[i];
}

}  // namespace

int32_t NetNameTag(const std::string& name) {
  if (name.size() <= kStoredNetNameLength) return 0;
  uint32_t h = 2166136261u;  // FNV-1a
  for (const char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  // The remainder runs from 0 to 254, so the tag is 1 to 255: it fits one byte and never equals
  // the 0 of an uncut name. Different names can still share a tag.
  return static_cast<int32_t>(1 + h % 255);
}

std::vector<ArtworkRecord>& Artworks() { return g_artworks; }
int32_t ArtworkCount() { return static_cast<int32_t>(g_artworks.size()) - 1; }

ArtworkRecord NewArtwork(int32_t layer, const std::string& layerName) {
  ArtworkRecord a;
  a.layer = layer;
  a.layerName = rt::PadField(layerName, 15);
  a.boardOutline = a.smdPads = a.viaPads = a.graphicPrimitives = a.copperPlanes = a.traceSegments = a.texts =
      a.pmdPads = -1;
  return a;
}

std::string StoreArtwork(const ArtworkRecord& a) {
  StoredArtwork s;
  // Zeroing first gives the padding byte a fixed value, so equal artworks give equal bytes.
  std::memset(&s, 0, sizeof s);
  ArtworkRecord copy = a;
  for (int32_t i = 0; i < 13; ++i) s.fields[i] = rt::ToLE(*Fields(copy, i));
  StoreText(s.layerName, a.layerName);
  for (int32_t r = 0; r < 16; ++r) {
    const ReferenceNetEntry& e = a.referenceNets[static_cast<size_t>(r)];
    s.rows[r].hrPads = rt::ToLE(e.hrPads);
    s.rows[r].smdPads = rt::ToLE(e.smdPads);
    StoreText(s.rows[r].netName, e.netName);
    // The tag is taken from the whole name, without surrounding blanks, as the field above may
    // have cut it.
    s.rows[r].nameTag = static_cast<uint8_t>(NetNameTag(rt::Trim(e.netName)));
  }
  s.row16HrPads = rt::ToLE(a.referenceNets[16].hrPads);
  // Only the low 16 bits of this flag fit the record.
  s.row16SmdPadsLow = rt::ToLE(static_cast<uint16_t>(a.referenceNets[16].smdPads & 0xFFFF));
  return std::string(reinterpret_cast<const char*>(&s), sizeof s);
}

ArtworkRecord RestoreArtwork(const char* bytes) {
  StoredArtwork s;
  std::memcpy(&s, bytes, sizeof s);
  ArtworkRecord a;
  for (int32_t i = 0; i < 13; ++i) *Fields(a, i) = rt::FromLE(s.fields[i]);
  a.layerName = OneLine(RestoreText(s.layerName));
  for (int32_t r = 0; r < 16; ++r) {
    ReferenceNetEntry& e = a.referenceNets[static_cast<size_t>(r)];
    e.hrPads = rt::FromLE(s.rows[r].hrPads);
    e.smdPads = rt::FromLE(s.rows[r].smdPads);
    e.netName = RestoreText(s.rows[r].netName);
    e.cutNameTag = s.rows[r].nameTag;
  }
  a.referenceNets[16].hrPads = rt::FromLE(s.row16HrPads);
  a.referenceNets[16].smdPads = rt::FromLE(s.row16SmdPadsLow);
  return a;
}

void LoadArtworkList() {
  // The old list goes first, so a design without a stored object ends with no artworks.
  g_artworks.assign(1, ArtworkRecord{});
  const int32_t id = OM_FindName(DB_FileMap(), kArtworkObjectName);
  if (id < 1) return;
  F_Seek(id, 0, 0);
  const int32_t pourSymbol = SpecialSymbolId(SpecialSymbol::kCopperPour);
  char buffer[kStoredArtworkBytes];
  // A short read ends the loop, so an incomplete last record is ignored. The number counts
  // left-out records too, so the message names the place in the stored list.
  for (int32_t n = 1; F_Read(id, buffer, kStoredArtworkBytes) == kStoredArtworkBytes; ++n) {
    ArtworkRecord a = RestoreArtwork(buffer);
    // A damaged record would name and plot a layer the board does not have.
    if (a.layer < 0 || a.layer > kLastArtworkLayer) {
      frame::ShowMessageBox("Artwork " + std::to_string(n) + " (" + rt::Trim(a.layerName) + "): layer " +
                                std::to_string(a.layer) +
                                " is not a layer of the board; the artwork is left out",
                            frame::kButtonsOk + frame::kIconExclamation, PostMessageTitle());
      continue;
    }
    g_artworks.push_back(std::move(a));
    // Works on the element in the list, since the local record has just been moved from.
    SyncReferenceNets(pourSymbol, g_artworks.back());
  }
}

void SaveArtworkList() {
  if (ArtworkCount() == 0) {
    const int32_t old = OM_FindName(DB_FileMap(), kArtworkObjectName);
    // An empty list is stored as no object at all.
    if (old >= 1) OM_Delete(DB_FileMap(), old);
    return;
  }
  std::string bytes;
  for (int32_t i = 1; i <= ArtworkCount(); ++i) bytes += StoreArtwork(g_artworks[static_cast<size_t>(i)]);
  if (!ReplaceFileObject(kArtworkObjectName, bytes)) ShowPostMessage(86, kArtworkObjectName);
}

// The blank after "No" makes both texts three characters long.
std::string GetYesNoLiteral(int32_t flag) { return flag != 0 ? "Yes" : "No "; }

}  // namespace layps
