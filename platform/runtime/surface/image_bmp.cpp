// BMP files and device-independent bitmaps: the system's one BMP decoder, its
// measure from the headers alone, and its 24-bit encoder. Compressed bitmaps,
// sides outside 1..32,767, more pixels than a surface may have and missing
// pixel bits are refused.
#include <bit>
#include <cstring>
#include <utility>

#include "platform/runtime/surface/surface.h"

namespace rt::gdi {

namespace {

uint32_t U16(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }
uint32_t U32(const uint8_t* p) { return U16(p) | (U16(p + 2) << 16); }

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// One channel of a bit-field pixel scaled to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;
  explicit Channel(uint32_t m = 0) : mask(m) {
    if (!m) return;
    shift = std::countr_zero(m);
    max = (m >> shift);
  }
  uint32_t Get(uint32_t px) const {
    if (!mask || max == 0) return 0;
    const uint32_t v = (px & mask) >> shift;
    return static_cast<uint32_t>((uint64_t(v) * 255 + max / 2) / max);
  }
};

bool ContiguousMask(uint32_t m) {
  if (m == 0) return true;
  const uint32_t s = m >> std::countr_zero(m);
  return (s & (s + 1)) == 0;
}

// Where and how the pixels of a picture lie, read from its headers.
struct Layout {
  int64_t width = 0, height = 0;
  bool topDown = false;
  uint32_t bits = 0;
  uint32_t masks[3] = {0, 0, 0};
  std::vector<COLORREF> palette;  // 2^bits entries for bits <= 8
  size_t offset = 0, stride = 0;
};

// Reads the header at data[0] and checks that the pixels are all there;
// pixelOffset is the bits' position, or 0 when they follow the header, masks
// and palette (a DIB). A picture it takes always decodes.
std::optional<Layout> ReadLayout(const uint8_t* data, size_t size, size_t pixelOffset) {
  if (size < 12) return std::nullopt;
  const uint32_t headerSize = U32(data);
  Layout l;
  uint32_t compression = 0, colours = 0;
  size_t paletteEntry = 4;
  bool bitFields = false;
  size_t after = headerSize;  // where masks or palette start
  if (headerSize == 12) {
    l.width = U16(data + 4);
    l.height = U16(data + 6);
    l.bits = U16(data + 10);
    paletteEntry = 3;
  } else if (headerSize >= 40 && headerSize <= size) {
    l.width = static_cast<int32_t>(U32(data + 4));
    l.height = static_cast<int32_t>(U32(data + 8));
    l.bits = U16(data + 14);
    compression = U32(data + 16);
    colours = U32(data + 32);
    if (compression == 3) {
      bitFields = true;
      if (headerSize >= 52) {
        for (int i = 0; i < 3; ++i) l.masks[i] = U32(data + 40 + 4 * i);
      } else {
        if (size < 52) return std::nullopt;
        for (int i = 0; i < 3; ++i) l.masks[i] = U32(data + 40 + 4 * i);
        after = 52;
      }
    } else if (compression != 0) {
      return std::nullopt;  // run-length, JPEG or PNG inside: refused
    }
  } else {
    return std::nullopt;
  }
  if (U16(data + (headerSize == 12 ? 8 : 12)) != 1) return std::nullopt;  // planes
  l.topDown = l.height < 0;
  if (l.topDown) l.height = -l.height;
  if (l.width < 1 || l.width > kMaxSurfaceSide || l.height < 1 || l.height > kMaxSurfaceSide)
    return std::nullopt;
  // A picture no surface could hold is refused before its pixels are made.
  if (l.width * l.height > kMaxSurfacePixels) return std::nullopt;
  const uint32_t bits = l.bits;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return std::nullopt;
  if (bitFields && bits != 16 && bits != 32) return std::nullopt;
  for (uint32_t m : l.masks)
    if (!ContiguousMask(m)) return std::nullopt;
  if (bits <= 8) {
    const uint32_t count = colours ? colours : (1u << bits);
    if (count > 256 || after + size_t(count) * paletteEntry > size) return std::nullopt;
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* e = data + after + size_t(i) * paletteEntry;
      l.palette.push_back(COLORREF(e[2]) | (COLORREF(e[1]) << 8) | (COLORREF(e[0]) << 16));
    }
    // An index beyond a short palette is black.
    l.palette.resize(size_t{1} << bits, 0);
    after += size_t(count) * paletteEntry;
  } else if (headerSize >= 40 && colours && colours <= 256) {
    after += size_t(colours) * 4;  // an optional palette before true-colour bits
  }
  l.offset = pixelOffset ? pixelOffset : after;
  l.stride = ((size_t(bits) * size_t(l.width) + 31) / 32) * 4;
  if (l.offset > size || (size - l.offset) / l.stride < size_t(l.height)) return std::nullopt;
  if (!bitFields) {
    if (bits == 16) l.masks[0] = 0x7C00, l.masks[1] = 0x03E0, l.masks[2] = 0x001F;
    if (bits == 32) l.masks[0] = 0xFF0000, l.masks[1] = 0x00FF00, l.masks[2] = 0x0000FF;
  }
  return l;
}

Image DecodePixels(const uint8_t* data, const Layout& l) {
  const Channel red(l.masks[0]), green(l.masks[1]), blue(l.masks[2]);
  const uint32_t bits = l.bits;
  Image img;
  img.width = static_cast<int32_t>(l.width);
  img.height = static_cast<int32_t>(l.height);
  img.pixels.resize(size_t(l.width) * size_t(l.height));
  for (int64_t row = 0; row < l.height; ++row) {
    const uint8_t* src = data + l.offset + size_t(row) * l.stride;
    const int64_t y = l.topDown ? row : l.height - 1 - row;
    COLORREF* dst = img.pixels.data() + size_t(y) * size_t(l.width);
    for (int64_t x = 0; x < l.width; ++x) {
      switch (bits) {
        case 1:
        case 4:
        case 8: {
          const size_t bit = size_t(x) * bits;
          dst[x] = l.palette[(src[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1)];
          break;
        }
        case 16:
        case 32: {
          const uint32_t px = bits == 16 ? U16(src + x * 2) : U32(src + x * 4);
          dst[x] = red.Get(px) | (green.Get(px) << 8) | (blue.Get(px) << 16);
          break;
        }
        case 24:
          dst[x] = COLORREF(src[x * 3 + 2]) | (COLORREF(src[x * 3 + 1]) << 8) | (COLORREF(src[x * 3]) << 16);
          break;
      }
    }
  }
  return img;
}

std::optional<Image> DecodeInfo(const uint8_t* data, size_t size, size_t pixelOffset) {
  const std::optional<Layout> l = ReadLayout(data, size, pixelOffset);
  if (!l) return std::nullopt;
  return DecodePixels(data, *l);
}

// The info header's place in a BMP file and the bits' offset from it.
bool FileHeader(const std::vector<uint8_t>& bytes, size_t& pixelOffset) {
  if (bytes.size() < 14 + 12 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  const uint32_t offset = U32(bytes.data() + 10);
  if (offset < 14 + 12 || offset > bytes.size()) return false;
  pixelOffset = offset - 14;
  return true;
}

}  // namespace

std::optional<Image> DecodeBmp(const std::vector<uint8_t>& bytes) {
  size_t pixelOffset = 0;
  if (!FileHeader(bytes, pixelOffset)) return std::nullopt;
  return DecodeInfo(bytes.data() + 14, bytes.size() - 14, pixelOffset);
}

std::optional<std::pair<int32_t, int32_t>> MeasureBmp(const std::vector<uint8_t>& bytes) {
  size_t pixelOffset = 0;
  if (!FileHeader(bytes, pixelOffset)) return std::nullopt;
  const std::optional<Layout> l = ReadLayout(bytes.data() + 14, bytes.size() - 14, pixelOffset);
  if (!l) return std::nullopt;
  return std::pair{static_cast<int32_t>(l->width), static_cast<int32_t>(l->height)};
}

std::optional<Image> DecodeDib(const std::vector<uint8_t>& bytes) {
  return DecodeInfo(bytes.data(), bytes.size(), 0);
}

std::vector<uint8_t> EncodeDib24(const Image& image) {
  std::vector<uint8_t> out;
  if (image.Empty()) return out;
  const size_t stride = ((size_t(image.width) * 24 + 31) / 32) * 4;
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(image.width));
  Put32(out, static_cast<uint32_t>(image.height));
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, static_cast<uint32_t>(stride * image.height));
  Put32(out, 3780);
  Put32(out, 3780);
  Put32(out, 0);
  Put32(out, 0);
  for (int32_t y = image.height - 1; y >= 0; --y) {
    const size_t start = out.size();
    for (int32_t x = 0; x < image.width; ++x) {
      const COLORREF c = image.At(x, y);
      out.push_back(uint8_t(c >> 16));
      out.push_back(uint8_t(c >> 8));
      out.push_back(uint8_t(c));
    }
    out.resize(start + stride, 0);
  }
  return out;
}

std::vector<uint8_t> EncodeBmp24(const Image& image) {
  std::vector<uint8_t> dib = EncodeDib24(image);
  if (dib.empty()) return dib;
  std::vector<uint8_t> out;
  out.reserve(14 + dib.size());
  out.push_back('B');
  out.push_back('M');
  Put32(out, static_cast<uint32_t>(14 + dib.size()));
  Put32(out, 0);
  Put32(out, 14 + 40);
  out.insert(out.end(), dib.begin(), dib.end());
  return out;
}

}  // namespace rt::gdi
