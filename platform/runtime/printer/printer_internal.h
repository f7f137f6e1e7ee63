// The printer's documents as kept for the PDF writer and the page renderer.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/printer/printer.h"
#include "platform/runtime/surface/surface_internal.h"

namespace rt::printing {

// Paper at 300 dots per inch, portrait.
struct Paper {
  int32_t sheetWidth = 0, sheetHeight = 0;   // pixels
  double pointsWidth = 0, pointsHeight = 0;  // PDF points
};
Paper PaperOf(int32_t paperSize);

constexpr int32_t kDotsPerInch = 300;
constexpr int32_t kPageOffset = 50;  // the unprintable margin on every side, pixels

struct Document {
  PrintJob record;
  int32_t sheetWidth = 0, sheetHeight = 0;   // pixels, oriented
  double pointsWidth = 0, pointsHeight = 0;  // oriented
  std::vector<std::vector<gdi::detail::DeviceOp>> pages;
};

// Writes the document as PDF at path (under a temporary name, then renamed).
bool WritePdf(const Document& doc, const std::string& path);

}  // namespace rt::printing
