// The virtual printer: properties, the document rules (the first output
// starts a document and a page, NewPage ends the page, EndDoc writes the PDF,
// KillDoc and AbortDoc throw it away) and the record of documents.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/runtime/basic/errors.h"
#include "platform/runtime/files/files.h"
#include "platform/runtime/forms/metrics.h"
#include "platform/runtime/printer/printer_internal.h"

namespace rt::printing {

// Keeps one printer's whole state in the PrinterState behind S(), which the Basic objects, the
// device layer and AbortDoc all share. Drawing reaches the document through PrinterOutput, which
// opens document and page on demand and hands out the page's operation list. CloseDocument then
// turns the collected pages into a kept Document and a record, with a PDF only when asked to
// write. Positions are held in twips and sheet sizes in pixels at 300 dots per inch, so 1440 / 300
// = 4.8 twips per pixel links the two throughout.
Paper PaperOf(int32_t paperSize) {
  switch (paperSize) {
    case 1: return Paper{2550, 3300, 612.0, 792.0};     // letter
    case 8: return Paper{3508, 4961, 841.89, 1190.55};  // A3
    default: return Paper{2480, 3508, 595.28, 841.89};  // A4
  }
}

namespace {

struct PrinterState {
  bool configured = false;
  int32_t installed = 1;
  std::string folder;  // "" for the default
  gdi::HDC hdc = 0;
  int32_t copies = 1, orientation = 1, paper = 9;
  bool trackDefault = true;
  int32_t scaleMode = 1;
  double userLeft = 0, userTop = 0, userWidth = 0, userHeight = 0;
  double currentX = 0, currentY = 0;  // twips from the page's top left
  std::string fontName = "MS Sans Serif";
  float fontSize = 8;
  bool docOpen = false, pageOpen = false;
  // When pageOpen is set, the last entry is the page being drawn; otherwise every entry is a
  // finished page.
  std::vector<std::vector<gdi::detail::DeviceOp>> pages;
  std::vector<Document> documents;
  std::vector<PrintJob> records;
};

// An unset or empty variable means one printer. Text that is no number parses as 0 and so means
// none, as does a negative count.
int32_t ConfiguredPrinters() {
  const char* env = std::getenv("QARTO32_PRINTERS");
  return env && *env ? std::max(0, std::atoi(env)) : 1;
}

// The environment is read on the first call only, so a count set later by SetInstalledPrinters is
// not overwritten by it.
PrinterState& S() {
  static PrinterState s;
  if (!s.configured) {
    s.configured = true;
    s.installed = ConfiguredPrinters();
  }
  return s;
}

int32_t SheetWidth() {
  const Paper p = PaperOf(S().paper);
  return S().orientation == 2 ? p.sheetHeight : p.sheetWidth;
}
int32_t SheetHeight() {
  const Paper p = PaperOf(S().paper);
  return S().orientation == 2 ? p.sheetWidth : p.sheetHeight;
}
// The printable page is the sheet less the margin on both sides: A4 portrait is 2480 - 100 = 2380
// pixels wide.
int32_t PageWidth() { return SheetWidth() - 2 * kPageOffset; }
int32_t PageHeight() { return SheetHeight() - 2 * kPageOffset; }

void ResizeSurface() {
  // Only the dimensions of a live surface change, so a handle already given out stays valid.
  if (gdi::detail::Surface* s = gdi::detail::FindQuiet(S().hdc)) {
    s->width = PageWidth();
    s->height = PageHeight();
  }
}

// Twips per scale unit on each axis.
double TwipsPerUnit(bool xAxis) {
  switch (S().scaleMode) {
    case 0: {
      // The user's extent is spread over the printable page. A4 portrait is 2380 * 4.8 = 11424
      // twips wide, so a scale width of 100 makes a unit 114.24 twips. A negative extent gives a
      // negative factor, which reverses the axis.
      const double extent = xAxis ? S().userWidth : S().userHeight;
      const double twips = (xAxis ? PageWidth() : PageHeight()) * 4.8;
      return extent != 0 ? twips / extent : 1;
    }
    case 2: return 20;
    case 3: return 4.8;
    case 4: return xAxis ? 120 : 240;
    case 5: return 1440;
    case 6: return 1440 / 25.4;
    case 7: return 1440 / 2.54;
    default: return 1;
  }
}

std::string PrintFolder() {
  if (!S().folder.empty()) return S().folder;
  if (const char* env = std::getenv("QARTO32_PRINT_DIR"); env && *env) return MapPath(env);
  return DriveRoot('C') + "/PRINT";
}

// Everything about the open document is captured and the printer reset before any file is touched,
// so a failed write still leaves the printer ready for a new document and the failed one on
// record.
void CloseDocument(bool write) {
  PrinterState& s = S();
  Document doc;
  doc.record.copies = s.copies;
  doc.record.orientation = s.orientation;
  doc.record.paperSize = s.paper;
  doc.record.pages = static_cast<int32_t>(s.pages.size());
  doc.record.aborted = !write;
  doc.sheetWidth = SheetWidth();
  doc.sheetHeight = SheetHeight();
  const Paper p = PaperOf(s.paper);
  doc.pointsWidth = s.orientation == 2 ? p.pointsHeight : p.pointsWidth;
  doc.pointsHeight = s.orientation == 2 ? p.pointsWidth : p.pointsHeight;
  doc.pages = std::move(s.pages);
  s.pages.clear();
  s.docOpen = s.pageOpen = false;
  s.currentX = s.currentY = 0;
  bool failed = false;
  if (write) {
    std::error_code ec;
    const std::string folder = PrintFolder();
    std::filesystem::create_directories(folder, ec);
    // Takes the first free number, counting a name as used while its partial file exists. Only one
    // write is tried: the loop ends whether or not it succeeds, and an empty record.file then
    // marks the failure.
    for (int n = 1; n <= 9999; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "/print-%04d.pdf", n);
      const std::string path = folder + name;
      if (std::filesystem::exists(path, ec) || std::filesystem::exists(path + ".partial", ec)) continue;
      if (WritePdf(doc, path)) doc.record.file = path;
      break;
    }
    failed = doc.record.file.empty();
  }
  // Both lists grow together, so a job number means the same document in PrintJobs() and in
  // RenderPagePng. The record is copied before doc is moved away.
  s.records.push_back(doc.record);
  s.documents.push_back(std::move(doc));
  if (failed) Raise(482);
}

void RequirePrinter() {
  if (S().installed <= 0) Raise(482);
}

}  // namespace

}  // namespace rt::printing

namespace rt::gdi::detail {

using namespace rt::printing;

// The pointer leads into the pages vector, so it must not be kept across a call that may add a
// page. Null means no printer is installed.
std::vector<DeviceOp>* PrinterOutput() {
  PrinterState& s = S();
  if (s.installed <= 0) return nullptr;
  if (!s.docOpen) {
    s.docOpen = true;
    s.pages.clear();
  }
  if (!s.pageOpen) {
    s.pages.emplace_back();
    s.pageOpen = true;
  }
  return &s.pages.back();
}

void PrinterSurfaceGone() { S().hdc = 0; }

void PrinterPageCaps(int32_t index, int32_t& value) {
  switch (index) {
    case HORZRES: value = PageWidth(); break;
    case VERTRES: value = PageHeight(); break;
    case LOGPIXELSX:
    case LOGPIXELSY: value = kDotsPerInch; break;
    case PHYSICALWIDTH: value = SheetWidth(); break;
    case PHYSICALHEIGHT: value = SheetHeight(); break;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: value = kPageOffset; break;
    default: value = 0;
  }
}

}  // namespace rt::gdi::detail

namespace rt {

using namespace rt::printing;

int32_t PrinterObject::hDC() {
  PrinterState& s = S();
  // A handle whose surface is gone is replaced by a new one sized to the current page.
  if (!s.hdc || !gdi::detail::FindQuiet(s.hdc))
    s.hdc = gdi::detail::CreateSurface(gdi::kPrinterPage, PageWidth(), PageHeight(), 0).handle;
  return s.hdc;
}

int32_t PrinterObject::Copies() const { return S().copies; }
void PrinterObject::SetCopies(int32_t n) {
  if (n < 1 || n > 99) Raise(380);
  S().copies = n;
}

int32_t PrinterObject::Orientation() const { return S().orientation; }
void PrinterObject::SetOrientation(int32_t v) {
  // Operations already recorded on an open page were mapped to its present size, so the sheet may
  // turn only between pages.
  if (S().pageOpen) Raise(396);
  if (v != 1 && v != 2) Raise(380);
  S().orientation = v;
  ResizeSurface();
}

int32_t PrinterObject::PaperSize() const { return S().paper; }
void PrinterObject::SetPaperSize(int32_t v) {
  if (S().pageOpen) Raise(396);
  if (v != 1 && v != 8 && v != 9) Raise(380);
  S().paper = v;
  ResizeSurface();
}

bool PrinterObject::TrackDefault() const { return S().trackDefault; }
void PrinterObject::SetTrackDefault(bool v) { S().trackDefault = v; }

int32_t PrinterObject::ScaleMode() const { return S().scaleMode; }
void PrinterObject::SetScaleMode(int32_t mode) {
  if (mode < 0 || mode > 7) Raise(380);
  if (mode == 0) {
    // The four getters still work in the old mode here, so the mode must change last. Going from
    // inches on portrait letter paper freezes a width of 2450 * 4.8 / 1440, about 8.17.
    S().userLeft = ScaleLeft();
    S().userTop = ScaleTop();
    S().userWidth = ScaleWidth();
    S().userHeight = ScaleHeight();
  }
  S().scaleMode = mode;
}

float PrinterObject::ScaleLeft() const { return S().scaleMode == 0 ? float(S().userLeft) : 0.0f; }
float PrinterObject::ScaleTop() const { return S().scaleMode == 0 ? float(S().userTop) : 0.0f; }
float PrinterObject::ScaleWidth() const { return float(PageWidth() * 4.8 / TwipsPerUnit(true)); }
float PrinterObject::ScaleHeight() const { return float(PageHeight() * 4.8 / TwipsPerUnit(false)); }

namespace {
// Switches to user mode with the present extents and a zero origin, so setting one scale property
// leaves the others as they read before. In user mode already, it changes nothing.
void ToUserScale() {
  if (S().scaleMode == 0) return;
  PrinterObject& p = Printer();
  const double w = p.ScaleWidth(), h = p.ScaleHeight();
  S().userLeft = 0;
  S().userTop = 0;
  S().userWidth = w;
  S().userHeight = h;
  S().scaleMode = 0;
}
}  // namespace

// The conversion has to run first, because it resets userLeft to 0.
void PrinterObject::SetScaleLeft(float v) { ToUserScale(), S().userLeft = v; }
void PrinterObject::SetScaleTop(float v) { ToUserScale(), S().userTop = v; }
void PrinterObject::SetScaleWidth(float v) {
  if (v == 0) Raise(380);
  ToUserScale(), S().userWidth = v;
}
void PrinterObject::SetScaleHeight(float v) {
  if (v == 0) Raise(380);
  ToUserScale(), S().userHeight = v;
}

float PrinterObject::Width() const { return float(SheetWidth() * 4.8); }
float PrinterObject::Height() const { return float(SheetHeight() * 4.8); }

// The stored position is in twips, so it stays put on the paper when the scale changes: 2 set in
// inches is kept as 2880 and reads as 144 in points.
float PrinterObject::CurrentX() const { return float(ScaleLeft() + S().currentX / TwipsPerUnit(true)); }
float PrinterObject::CurrentY() const { return float(ScaleTop() + S().currentY / TwipsPerUnit(false)); }
void PrinterObject::SetCurrentX(float v) { S().currentX = (v - ScaleLeft()) * TwipsPerUnit(true); }
void PrinterObject::SetCurrentY(float v) { S().currentY = (v - ScaleTop()) * TwipsPerUnit(false); }

int32_t PrinterObject::Page() const {
  const PrinterState& s = S();
  if (!s.docOpen) return 1;
  // Between pages the number is that of the page to come: after one finished page the list holds 1
  // and the result is 2.
  return static_cast<int32_t>(s.pages.size()) + (s.pageOpen ? 0 : 1);
}

std::string PrinterObject::FontName() const { return S().fontName; }
void PrinterObject::SetFontName(std::string name) { S().fontName = std::move(name); }
float PrinterObject::FontSize() const { return S().fontSize; }
void PrinterObject::SetFontSize(float size) {
  if (size <= 0) Raise(380);
  S().fontSize = size;
}

// Pixels become twips, then scale units: 300 pixels are 1440 twips, or 1 in inch mode.
float PrinterObject::TextWidth(std::string_view text) const {
  return float(double(TextWidthPx(text, S().fontSize)) * 4.8 / TwipsPerUnit(true));
}

float PrinterObject::TextHeight(std::string_view text) const {
  return float(double(TextHeightPx(text, S().fontSize)) * 4.8 / TwipsPerUnit(false));
}

std::string PrinterObject::DeviceName() const { return PrinterInfo().DeviceName(); }

void PrinterObject::Print(std::string_view text) {
  RequirePrinter();
  // Called only for its effect of opening document and page; the returned list stays unused.
  gdi::detail::PrinterOutput();
  S().currentY += double(TextHeightPx(text, S().fontSize)) * 4.8;
  S().currentX = 0;
}

void PrinterObject::NewPage() {
  RequirePrinter();
  PrinterState& s = S();
  // Ending an open page adds no entry; the next output does that. With no page open a blank one is
  // added and left closed, so two calls after some drawing give the drawn page and one blank page.
  if (s.pageOpen) {
    s.pageOpen = false;
  } else {
    // Nothing drawn since the last page: the sheet comes out blank.
    s.docOpen = true;
    s.pages.emplace_back();
  }
  s.currentX = s.currentY = 0;
}

void PrinterObject::EndDoc() {
  // With no document open nothing is recorded or written, and no error is raised.
  if (S().installed <= 0 || !S().docOpen) {
    S().docOpen = S().pageOpen = false;
    return;
  }
  CloseDocument(true);
}

void PrinterObject::KillDoc() {
  if (S().installed <= 0 || !S().docOpen) return;
  CloseDocument(false);
}

PrinterObject& Printer() {
  static PrinterObject p;
  return p;
}

int32_t PrintersObject::Count() const { return S().installed; }

PrinterInfo PrintersObject::Item(int32_t index) const {
  if (index < 0 || index >= S().installed) Raise(9);
  return PrinterInfo();
}

PrintersObject& Printers() {
  static PrintersObject p;
  return p;
}

const std::vector<PrintJob>& PrintJobs() { return S().records; }

int32_t RenderPagePng(int32_t job, int32_t page, const std::string& path) {
  const PrinterState& s = S();
  if (job < 1 || job > static_cast<int32_t>(s.documents.size())) return 0;
  const Document& doc = s.documents[size_t(job) - 1];
  if (page < 1 || page > static_cast<int32_t>(doc.pages.size())) return 0;
  // Size comes from the document's own sheet, not from the printer's present settings. The margin
  // is left out, as operations count from the printable corner.
  const int32_t w = doc.sheetWidth - 2 * kPageOffset, h = doc.sheetHeight - 2 * kPageOffset;
  gdi::detail::Raster raster(w, h, 0xFFFFFF);
  for (const gdi::detail::DeviceOp& op : doc.pages[size_t(page) - 1])
    gdi::detail::RenderOp(op, raster, nullptr);
  gdi::Image img;
  img.width = w;
  img.height = h;
  // Copies all pixels in one run, which relies on the raster's rows lying back to back.
  img.pixels.assign(raster.Row(0), raster.Row(0) + size_t(w) * h);
  return gdi::WritePng(img, path);
}

void SetInstalledPrinters(int32_t n) { S().installed = n < 0 ? 0 : n; }
void SetPrintFolder(std::string linuxFolder) { S().folder = std::move(linuxFolder); }

void ResetPrinter() {
  PrinterState& s = S();
  // The handle is saved before the state is replaced and kept if its surface still lives;
  // ResizeSurface then fits that surface to the default paper. The printer count is read from the
  // environment again.
  const gdi::HDC hdc = s.hdc;
  s = PrinterState{};
  s.configured = true;
  s.installed = ConfiguredPrinters();
  s.hdc = gdi::detail::FindQuiet(hdc) ? hdc : 0;
  ResizeSurface();
}

}  // namespace rt

namespace win {

int32_t AbortDoc(int32_t hdc) {
  // The zero test matters because the stored handle is 0 until hDC() is first called. The
  // printer's own handle returns 1 even when no document is open.
  if (hdc == 0 || hdc != rt::printing::S().hdc) return 0;
  rt::Printer().KillDoc();
  return 1;
}

}  // namespace win
