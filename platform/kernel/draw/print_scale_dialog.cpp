// The print scale dialog: the kernel's modal form KRNPSCAL, and the sheets,
// zoom and steps of a printout computed from its answer and the printer page.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/kernel.h"
#include "platform/kernel/store/kernel_state.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/forms/forms.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/surface/surface.h"

// The form's OK button is named F_OK; the C library's access() constant of
// that name is not used here.
#ifdef F_OK
#undef F_OK
#endif

RT_PROJECT("QRTKernel32", "QRTKernel32")

namespace krn {

// What the form leaves for E_PrintScaleSetupDialog: set by OK only.
struct PrintScaleAnswer {
  bool accepted = false;
  int32_t num = 1, den = 1;
  bool fit = false;
};

namespace {

// A typed scale word: a whole number 1..1,000, else 0.
int32_t ScaleWord(const std::string& text) {
  const std::string digits = rt::Trim(text);
  if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos)
    return 0;
  const int32_t v = std::stoi(digits);
  return v >= 1 && v <= 1000 ? v : 0;
}

}  // namespace

class KRNPSCAL : public rt::Form {
 public:
  KRNPSCAL();
  rt::TextBox F_Num{this, "F_Num"};
  rt::TextBox F_Den{this, "F_Den"};
  rt::CheckBox F_Fit{this, "F_Fit"};
  rt::CommandButton F_OK{this, "F_OK"};
  rt::CommandButton F_Cancel{this, "F_Cancel"};
  rt::Label F_Msg{this, "F_Msg"};
  PrintScaleAnswer answer;
};

KRNPSCAL::KRNPSCAL() : rt::Form("KRNPSCAL") {
  SetBorderStyle(3);
  Move(0, 0, 4200, 2100);
  F_Num.Move(120, 120, 1200, 315);
  F_Den.Move(1560, 120, 1200, 315);
  F_Fit.Move(120, 600, 2640, 315);
  F_Fit.SetCaption("Fit to page");
  F_OK.Move(2880, 120, 1095, 375);
  F_OK.SetCaption("OK");
  F_OK.SetDefault(true);
  F_Cancel.Move(2880, 600, 1095, 375);
  F_Cancel.SetCaption("Cancel");
  F_Cancel.SetCancel(true);
  F_Msg.Move(120, 1080, 3855, 600);
  // A scale that is not what was typed would print at the wrong size: the
  // form stays open until the words are whole numbers it can use.
  F_OK.Click.connect([this] {
    const bool fit = F_Fit.Value() == 1;
    const int32_t num = ScaleWord(F_Num.Text()), den = ScaleWord(F_Den.Text());
    if (!fit && (num == 0 || den == 0)) {
      F_Msg.SetCaption("Scale: type whole numbers from 1 to 1000");
      return;
    }
    answer = PrintScaleAnswer{true, fit ? 1 : num, fit ? 1 : den, fit};
    Unload();
  });
  F_Cancel.Click.connect([this] { Unload(); });
}

namespace {

int32_t Held(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

int64_t ZoomOf(int64_t unitsPerInch, int64_t num, int64_t den, int64_t dpi) {
  const double z = std::nearbyint(static_cast<double>(unitsPerInch) * den / (static_cast<double>(dpi) * num));
  return std::max<int64_t>(1, static_cast<int64_t>(std::min(z, 2e9)));
}

int64_t Ceil(int64_t a, int64_t b) { return a <= 0 ? 0 : (a + b - 1) / b; }

}  // namespace

}  // namespace krn

using namespace krn;

extern "C" {

int32_t E_PrintScaleSetupDialog(int32_t printerDC, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                int32_t unitsPerInch, PrintScaleRecord& r, int32_t) {
  return Guard(0, [&] {
    KRNPSCAL& form = rt::Default<KRNPSCAL>();
    form.answer = PrintScaleAnswer{};
    form.F_Num.SetText(std::to_string(r.numerator != 0 ? r.numerator : 1));
    form.F_Den.SetText(std::to_string(r.denominator != 0 ? r.denominator : 1));
    form.F_Fit.SetValue(0);
    form.F_Msg.SetCaption("");
    form.Show(1);
    // The default instance outlives its unloading: the answer stays readable.
    const PrintScaleAnswer answer = std::exchange(form.answer, PrintScaleAnswer{});
    if (!answer.accepted) return 0;
    const bool fit = answer.fit;
    int64_t num = answer.num, den = answer.den;
    const int64_t pageW = rt::gdi::GetDeviceCaps(printerDC, rt::gdi::HORZRES);
    const int64_t pageH = rt::gdi::GetDeviceCaps(printerDC, rt::gdi::VERTRES);
    const int64_t dpi = rt::gdi::GetDeviceCaps(printerDC, rt::gdi::LOGPIXELSX);
    if (pageW < 1 || pageH < 1 || dpi < 1) return 0;
    const int64_t areaW = int64_t{x2} - x1, areaH = int64_t{y2} - y1;
    if (fit) {
      // Scales from 1,000/1 down to 1/1,000: the largest that fits one page.
      num = 1;
      den = 1000;
      for (int64_t k = 1000 * 2 - 1; k >= 1; --k) {
        const int64_t n = k >= 1000 ? k - 999 : 1, d = k >= 1000 ? 1 : 1001 - k;
        const int64_t zoom = ZoomOf(unitsPerInch, n, d, dpi);
        if (areaW <= pageW * zoom && areaH <= pageH * zoom) {
          num = n;
          den = d;
          break;
        }
      }
    }
    const int64_t zoom = ZoomOf(unitsPerInch, num, den, dpi);
    r.numerator = static_cast<int32_t>(num);
    r.denominator = static_cast<int32_t>(den);
    r.view.zoom = Held(zoom);
    r.view.width = static_cast<int32_t>(pageW);
    r.view.height = static_cast<int32_t>(pageH);
    r.view.centreX = Held(x1 + pageW * zoom / 2);
    r.view.centreY = Held(y1 + pageH * zoom / 2);
    r.sheetsAcross = Held(std::max<int64_t>(1, Ceil(areaW, pageW * zoom)));
    r.sheetsDown = Held(std::max<int64_t>(1, Ceil(areaH, pageH * zoom)));
    r.xStep = Held(pageW * zoom);
    r.yStep = Held(pageH * zoom);
    return 1;
  });
}

}  // extern "C"
