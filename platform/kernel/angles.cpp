// Angles in 1/1000 degree and the fixed text cells.
#include "kernel.h"

extern "C" {

int32_t G_AngleAdj(int32_t angle) {
    int32_t a = angle % 360000;
    if (a < 0) a += 360000;
    return a;
}

int32_t G_ArcNormalize(int32_t& start, int32_t& sweep) {
    int64_t s = start;
    int64_t w = sweep;
    if (w < 0) {
        s += w;
        w = -w;
    }
    if (w > 360000) w = 360000;
    int64_t a = s % 360000;
    if (a < 0) a += 360000;
    start = static_cast<int32_t>(a);
    sweep = static_cast<int32_t>(w);
    return 1;
}

int32_t G_GetTextSize(int32_t a, int32_t b, int32_t n, int32_t* size) {
    if (size == nullptr) return 0;
    // Every byte is one cell 6a wide and 6b high, whatever its glyph.
    const int64_t width = n > 0 ? static_cast<int64_t>(n) * 6 * a : 0;
    const int64_t height = static_cast<int64_t>(6) * b;
    auto clamp = [](int64_t v) {
        return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v));
    };
    size[0] = clamp(width);
    size[1] = clamp(height);
    return 1;
}

}  // extern "C"
