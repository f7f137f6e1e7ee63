// The artwork list: one record per photoplot layer, kept in the design as
// the file object "PLAYER@32".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "layout/automation/joined_pour_nets.h"

namespace layps {

inline constexpr const char* kArtworkObjectName = "PLAYER@32";
inline constexpr int32_t kStoredArtworkBytes = 458;
// Rows 1..15 are stored whole; row 16 loses its name (see StoredArtwork).
inline constexpr int32_t kStoredReferenceNets = layed::kMostJoinedPourNets;

// The characters of a reference net's name the stored record keeps.
inline constexpr size_t kStoredNetNameLength = 15;

// Texts are "" until assigned, then blank-padded to 15 characters. A row
// holds its net's whole name; the stored record keeps its first
// kStoredNetNameLength characters.
struct ReferenceNetEntry {
  int32_t hrPads = 0;   // flag: heat-relief connections of through-hole pads
  int32_t smdPads = 0;  // flag: the same for surface pads
  std::string netName;
  // Of a row read back whose name the stored record cut: NetNameTag of the
  // whole name, which tells apart nets that begin alike. 0 otherwise.
  int32_t cutNameTag = 0;
  bool operator==(const ReferenceNetEntry&) const = default;
};

// What the stored record keeps of a name longer than kStoredNetNameLength
// besides its first characters, in its row's spare byte: a check value of
// the whole name, 1..255. 0 for a name the record holds whole.
int32_t NetNameTag(const std::string& name);

// Flags are 0 or -1.
struct ArtworkRecord {
  int32_t layer = 0;
  int32_t mirror = 0;
  int32_t copperPourAreas = 0;
  int32_t referenceNetCount = 0;  // rows 1..count used
  int32_t boardOutline = 0;
  int32_t fullBoardOutline = 0;
  int32_t smdPads = 0;
  int32_t viaPads = 0;
  int32_t graphicPrimitives = 0;
  int32_t copperPlanes = 0;
  int32_t traceSegments = 0;
  int32_t texts = 0;
  int32_t pmdPads = 0;
  std::string layerName;
  std::array<ReferenceNetEntry, 17> referenceNets{};  // row 0 unused
  bool operator==(const ArtworkRecord&) const = default;
};

// Elements 1..n are the artworks in plot order; element 0 is always there,
// empty.
std::vector<ArtworkRecord>& Artworks();
int32_t ArtworkCount();

// A new artwork of a layer with the defaults of the Define Artworks dialog.
ArtworkRecord NewArtwork(int32_t layer, const std::string& layerName);

// The 458 bytes of a record as stored, and back.
std::string StoreArtwork(const ArtworkRecord& a);
ArtworkRecord RestoreArtwork(const char* bytes);

// Replaces the list by the stored one (whole records only) and brings each
// record's reference nets in step with the design's pour areas.
void LoadArtworkList();
// Replaces the stored list by the list. The new object is written whole
// before the old one goes; a failed write keeps the old list and shows
// message 86.
void SaveArtworkList();
std::string GetYesNoLiteral(int32_t flag);

// The reference nets of an artwork rebuilt from the pour areas of its layer
// in the pour symbol: rows of nets still poured there kept with their
// flags, then nets newly poured added with both flags on, at most
// kStoredReferenceNets rows. A row whose name the stored record cut takes
// the one net poured there whose name begins so, and its whole name.
void SyncReferenceNets(int32_t pourSymbol, ArtworkRecord& artwork);

}  // namespace layps
