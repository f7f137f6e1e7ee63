// Pictures from and to BMP files.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/runtime/basic/errors.h"
#include "platform/runtime/files/files.h"
#include "platform/runtime/forms/forms.h"
#include "platform/runtime/surface/surface.h"

namespace rt {

Picture LoadPicture(std::string_view path) {
  // An empty path gives an empty picture, not an error.
  if (path.empty()) return Picture();
  std::string linux = MapPath(path);
  std::error_code ec;
  // The error_code overload keeps a failed lookup from throwing a filesystem exception. A missing
  // path or a folder raises 53, a file that cannot be opened 75, and bytes that do not decode 481.
  if (!std::filesystem::is_regular_file(linux, ec)) Raise(53);
  std::ifstream in(linux, std::ios::binary);
  if (!in) Raise(75);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto img = gdi::DecodeBmp(bytes);
  if (!img) Raise(481);
  return Picture::FromPixels(img->width, img->height, std::move(img->pixels));
}

void SavePicture(const Picture& picture, std::string_view path) {
  // A picture without pixels is refused before the path is looked at.
  if (picture.Empty() || picture.WidthPx() <= 0 || picture.HeightPx() <= 0) Raise(380);
  std::string linux = MapPath(path);
  gdi::Image img;
  img.width = picture.WidthPx();
  img.height = picture.HeightPx();
  img.pixels = picture.Pixels();
  std::vector<uint8_t> bytes = gdi::EncodeBmp24(img);
  std::filesystem::path target(linux);
  std::error_code ec;
  // A bare file name has an empty parent path, so "." is tested in its place.
  if (!std::filesystem::is_directory(target.parent_path().empty() ? "." : target.parent_path(), ec))
    Raise(76);
  // A nonzero result is itself the error number to raise.
  if (int32_t error = ReplaceFile(linux, {reinterpret_cast<const char*>(bytes.data()), bytes.size()})) {
    Raise(error);
  }
}

}  // namespace rt
