// A copper pour area of a net on a layer in the open design's pour symbol:
// the closed run of line items through the corners; the artwork list of a
// poured artwork; its Gerber run in every form of output.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "layout/data/item_groups.h"
#include "platform/kernel.h"
#include "platform/runtime/testing/testing.h"
#include "post/gerber/gerber_run.h"
#include "post/services/artworks.h"
#include "post/services/design_context.h"
#include "post/services/output_settings.h"

namespace layps::testing {

inline void AddPourArea(int32_t net, int32_t layer, const std::vector<std::array<double, 2>>& corners) {
  std::vector<layed::PolygonVertexRecord> points;
  for (const auto& c : corners) points.push_back({0, c[0], c[1]});
  points.push_back(points.front());
  ItemRecord line;
  line.kind = KRN_ITEM_LINE;
  line.status = 0x48;  // a polyline line of a pour outline
  line.link = net;
  line.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + layer);
  line.width = 25400;
  int32_t error = 0, first = 0, last = 0;
  layed::CreatePolylineItems(error, SpecialSymbolId(SpecialSymbol::kCopperPour), line, points, first, last);
  ASSERT_EQ(error, 0);
}

// The artwork list becomes one poured artwork of `layer`: its pour areas,
// pads, vias and traces, with `nets` as its reference nets (heat relief of
// every pad).
inline ArtworkRecord& UsePouredArtwork(int32_t layer, const std::string& name,
                                       std::initializer_list<const char*> nets) {
  ArtworkRecord a = NewArtwork(layer, name);
  a.copperPourAreas = -1;
  a.pmdPads = a.smdPads = a.viaPads = a.traceSegments = -1;
  a.boardOutline = a.graphicPrimitives = a.copperPlanes = a.texts = 0;
  for (const char* net : nets) a.referenceNets[++a.referenceNetCount] = {-1, -1, net};
  Artworks().assign(1, ArtworkRecord{});
  Artworks().push_back(a);
  return Artworks().back();
}

// The Gerber run of the design named BOARD into drive C, with region fill
// and without, each as one mixed-polarity file and as a negative and a
// positive file; `check` gets the files of the poured artwork of layer 29
// in each form, a picture name for them and whether a negative file is
// among them.
template <class Check>
void InEveryPouredForm(Check check) {
  GerberSettings& g = OutputSettings().gerber;
  const std::string c = rt::testing::Fixture::DriveC() + "/";
  for (const int32_t autofill : {-1, 0}) {
    SCOPED_TRACE(autofill);
    g.Autofill = autofill;
    g.PosNegSingle = -1;
    RunGerberOutput();
    check(std::vector<std::string>{c + "BOARD-29.GBR"}, std::string("single.png"), false);
    g.PosNegSingle = 0;
    RunGerberOutput();
    check(std::vector<std::string>{c + "BOARD-79.GBR", c + "BOARD-29.GBR"}, std::string("apart.png"), true);
  }
}

}  // namespace layps::testing
