// The repeated trace: one copy of the trace template per click at the
// origin the band keeps in the template's element 0, joined to the pins of
// its net and, at its first point, to a trace there.
#pragma once

namespace layed {

// A copy that fails leaves no trace, no pin node made for it and no empty
// net behind ("Can't create Trace").
void CreateRepeatedTrace();

}  // namespace layed
