// The virtual printer all libraries share: the Basic Printer and Printers
// objects, documents of pages kept as display lists, written as PDF (cairo)
// at EndDoc, and the record of printed documents with exact page renderings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class PrinterObject {
 public:
  // The surface of the current page; one handle for the printer's lifetime.
  int32_t hDC();

  int32_t Copies() const;
  void SetCopies(int32_t n);  // 1..99, else error 380
  int32_t Orientation() const;
  void SetOrientation(int32_t v);  // 1 portrait, 2 landscape; 396 within a page
  int32_t PaperSize() const;
  void SetPaperSize(int32_t v);  // 9 A4, 1 letter, 8 A3; 396 within a page
  bool TrackDefault() const;
  void SetTrackDefault(bool v);

  // Scale: 0 user, 1 twips (default), 2 points, 3 pixels, 4 characters,
  // 5 inches, 6 millimetres, 7 centimetres. The scale covers the page.
  int32_t ScaleMode() const;
  void SetScaleMode(int32_t mode);
  float ScaleLeft() const;
  float ScaleTop() const;
  float ScaleWidth() const;
  float ScaleHeight() const;
  void SetScaleLeft(float v);
  void SetScaleTop(float v);
  void SetScaleWidth(float v);
  void SetScaleHeight(float v);
  float Width() const;   // the paper, twips
  float Height() const;  // the paper, twips
  float TwipsPerPixelX() const { return 4.8f; }
  float TwipsPerPixelY() const { return 4.8f; }
  float CurrentX() const;
  float CurrentY() const;
  void SetCurrentX(float v);
  void SetCurrentY(float v);
  int32_t Page() const;  // the number of the current (or last) page of the document
  std::string FontName() const;
  void SetFontName(std::string name);
  float FontSize() const;
  void SetFontSize(float size);
  float TextWidth(std::string_view text) const;
  float TextHeight(std::string_view text) const;
  std::string DeviceName() const;

  // Print draws no text: it starts the document and page and moves CurrentY.
  void Print(std::string_view text = "");
  void NewPage();
  void EndDoc();
  void KillDoc();
};

PrinterObject& Printer();

class PrinterInfo {
 public:
  std::string DeviceName() const { return "Qarto32 Virtual Printer"; }
};

class PrintersObject {
 public:
  int32_t Count() const;
  PrinterInfo Item(int32_t index) const;
};

PrintersObject& Printers();

// One document as it was written (or thrown away).
struct PrintJob {
  std::string file;  // the PDF, "" when aborted
  int32_t pages = 0;
  int32_t copies = 1;
  int32_t orientation = 1;
  int32_t paperSize = 9;
  bool aborted = false;
};
const std::vector<PrintJob>& PrintJobs();

// Rasterises page `page` (1 = first) of document `job` (1 = first of
// PrintJobs()) exactly onto white and writes it as PNG. 1, or 0.
int32_t RenderPagePng(int32_t job, int32_t page, const std::string& path);

// The number of installed printers (QARTO32_PRINTERS, default 1) and the
// folder documents are written to (QARTO32_PRINT_DIR, default drive C: \PRINT).
void SetInstalledPrinters(int32_t n);
void SetPrintFolder(std::string linuxFolder);  // "" for the default
// Back to a fresh printer: no document, default properties, no records.
void ResetPrinter();

}  // namespace rt

namespace win {
// Throws the document away unwritten; 1, or 0 for a handle that is not the printer's.
int32_t AbortDoc(int32_t hdc);
}  // namespace win
