// Board texts measured and stroked with the kernel's stroke font, without a
// drawing context: text sizes, the text mode, and pen streams in file objects.
#include "platform/kernel.h"
#include "platform/kernel/font/stroke_font.h"
#include "platform/kernel/store/kernel_state.h"

using namespace krn;

extern "C" {

int32_t G_GetTextSize(int32_t a, int32_t b, int32_t n, int32_t* size) {
  if (size == nullptr) return 0;
  const font::Size s = font::TextSize(a, b, n);
  size[0] = s.width;
  size[1] = s.height;
  return 1;
}

int32_t G_SetTextMode(int32_t rotation, int32_t a, int32_t b) {
  // The angle goes through G_AngleAdj before it is stored, while a and b are kept as given;
  // G_EnumerateText later reads all three together with the mirror flag.
  State().textMode.rotation = G_AngleAdj(rotation);
  State().textMode.a = a;
  State().textMode.b = b;
  return 1;
}

int32_t G_SetTextMirror(int32_t flag) {
  State().textMode.mirrored = flag != 0;
  return 1;
}

int32_t G_EnumerateText(int32_t x, int32_t y, const char* text) {
  return Guard(0, [&] {
    Design* d = Open();
    if (d == nullptr) return 0;
    const TextMode& mode = State().textMode;
    const font::Placement placement{x, y, mode.rotation, mode.a, mode.b, mode.mirrored};
    const std::vector<font::Polyline> strokes = font::TextStrokes(placement, text ? text : "");
    // Without strokes the call ends here, before a sequence number is used or a file object
    // created.
    if (strokes.empty()) return 0;
    const std::vector<uint8_t> records = font::PenRecords(strokes);
    const std::string name = "@@PEN" + std::to_string(++State().penObjectSequence);
    const int32_t id = F_CreateFile(0, name.c_str());
    if (id == 0) return 0;
    if (F_Write(id, records.data(), static_cast<int32_t>(records.size())) !=
        static_cast<int32_t>(records.size())) {
      // A short write would leave a truncated pen stream under a valid id, so the new file object
      // is deleted and 0 returned.
      OM_Delete(DB_FileMap(), id);
      return 0;
    }
    // Writing moves the position to the end; going back to 0 lets the caller read from the first
    // record.
    F_Seek(id, 0, 0);
    return id;
  });
}

}  // extern "C"
