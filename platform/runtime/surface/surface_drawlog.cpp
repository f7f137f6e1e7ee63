// The draw log: one record per primitive executed on a surface, notes, and
// the text form tests compare.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/runtime/surface/surface_internal.h"

namespace rt::gdi::detail {

namespace {

// Records what is drawn on each surface and turns it into text. MakeRecord captures the drawing
// state, the caller adds the geometry, and AppendLog numbers the record and stores it with the
// surface that owns the log. A layer's records go to its target, so both appear in one list in the
// order drawn. The sequence counter and the default switch here are shared by all surfaces.
struct LogConfig {
  bool initialised = false;
  bool allOn = false;
  int64_t sequence = 0;
};

LogConfig& Config() {
  static LogConfig c;
  // The environment is read once, at the first use; a later change to the variable has no effect,
  // and just the exact text 1 turns logging on.
  if (!c.initialised) {
    c.initialised = true;
    const char* env = std::getenv("QARTO32_DRAWLOG");
    c.allOn = env && std::strcmp(env, "1") == 0;
  }
  return c;
}

const char* StyleName(int32_t style) {
  switch (style) {
    case PS_SOLID: return "solid";
    case PS_DASH: return "dash";
    case PS_DOT: return "dot";
    case PS_DASHDOT: return "dashdot";
    case PS_DASHDOTDOT: return "dashdotdot";
    case PS_NULL: return "null";
    default: return "solid";
  }
}

}  // namespace

bool DrawLogDefault() { return Config().allOn; }

// Restarts the numbering; the on/off default stays as it is.
void ResetDrawLogDefault() { Config().sequence = 0; }

Surface& LogOwner(Surface& s) {
  if (s.kind == kXorLayer)
    if (Surface* t = FindQuiet(s.target)) return *t;
  // A layer whose target is gone keeps its own records.
  return s;
}

DrawLogRecord MakeRecord(const Surface& s, const char* operation) {
  DrawLogRecord r;
  r.operation = operation;
  r.rop = s.st.rop;
  r.pen = s.st.pen;
  r.brush = s.st.brush;
  if (s.kind == kXorLayer) r.tag = s.tag;
  return r;
}

void AppendLog(Surface& s, DrawLogRecord rec) {
  Surface& owner = LogOwner(s);
  // The owner's switch decides, since a layer is opened with its own set to false. Numbers are
  // taken after this test, so unlogged drawing leaves no gaps.
  if (!owner.log) return;
  rec.sequence = ++Config().sequence;
  owner.records.push_back(std::move(rec));
}

}  // namespace rt::gdi::detail

namespace rt::gdi {

using namespace detail;

void EnableDrawLog(HDC hdc, bool on) {
  if (hdc == kAllSurfaces) {
    Config().allOn = on;
    // The default alone would not reach surfaces that already exist.
    ForEachSurface([on](Surface& s) { s.log = on; });
    return;
  }
  if (Surface* s = Find(hdc)) s->log = on;
}

// Returns 1 for a live surface even when its log is off and the note is dropped.
int32_t DrawLogNote(HDC hdc, const std::string& text) {
  Surface* s = Find(hdc);
  if (!s) return 0;
  DrawLogRecord r = MakeRecord(*s, "NOTE");
  r.text = text;
  AppendLog(*s, std::move(r));
  return 1;
}

std::vector<DrawLogRecord> DrawLog(HDC hdc) {
  Surface* s = Find(hdc);
  // Reads the list of this very handle: a layer's handle does not lead to its target's records
  // here.
  return s ? s->records : std::vector<DrawLogRecord>{};
}

std::string FormatDrawLogRecord(const DrawLogRecord& r) {
  if (r.operation == "NOTE") return "NOTE " + r.text;
  char buf[160];
  std::string out = r.operation;
  if (r.operation == "XORLAYER") {
    std::snprintf(buf, sizeof buf, " tag=%08X", static_cast<unsigned>(r.tag));
    out += buf;
  } else {
    std::snprintf(buf, sizeof buf, " rop=%d pen=%06X/%d/%s/%s", r.rop, static_cast<unsigned>(r.pen.colour),
                  r.pen.width, StyleName(r.pen.style), r.pen.cap == PenCap::Round ? "round" : "flat");
    out += buf;
    if (r.brush.hollow) {
      out += " brush=hollow";
    } else {
      std::snprintf(buf, sizeof buf, " brush=%06X", static_cast<unsigned>(r.brush.colour));
      out += buf;
    }
    // Zero fields are left out, so DrawImage, which passes handle 0, shows no src.
    if (r.tag) {
      std::snprintf(buf, sizeof buf, " tag=%08X", static_cast<unsigned>(r.tag));
      out += buf;
    }
    if (r.source) {
      std::snprintf(buf, sizeof buf, " src=%08X", static_cast<unsigned>(r.source));
      out += buf;
    }
  }
  auto points = [&](const auto& pts) {
    for (size_t i = 0; i < pts.size(); ++i) {
      // Points are joined by dashes after one leading space, as in " (3,4)-(10,12)".
      std::snprintf(buf, sizeof buf, "%s(%lld,%lld)", i ? "-" : " ", static_cast<long long>(pts[i].x),
                    static_cast<long long>(pts[i].y));
      out += buf;
    }
  };
  points(r.logical);
  if (r.radius) {
    std::snprintf(buf, sizeof buf, " r=%lld", static_cast<long long>(r.radius));
    out += buf;
  }
  if (!r.device.empty()) {
    out += " dev";
    points(r.device);
  }
  return out;
}

std::string DrawLogText(HDC hdc) {
  std::string out;
  for (const DrawLogRecord& r : DrawLog(hdc)) out += FormatDrawLogRecord(r) + "\n";
  return out;
}

void ClearDrawLog(HDC hdc) {
  // Logging stays on and the numbering carries on from where it was.
  if (Surface* s = Find(hdc)) s->records.clear();
}

}  // namespace rt::gdi
