// A strategy file on any bytes: its import refuses it or gives words whose
// file text reads back to the same words; those words are read command by
// command as a run reads them and whole as the designer reads them, and a
// record read whole writes back to words that read to the same record. The
// record loaded into the designer's lines and accepted gives words that,
// loaded and accepted again, are the same bytes.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "router/strategies/strategy_file.h"
#include "router/strategies/strategy_lines.h"
#include "router/strategies/strategy_record.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto words = layrt::StrategyFileWords(text);
  if (!words) return 0;
  const std::string bytes = layrt::StrategyBytes(*words);
  if (layrt::StrategyFileWords(layrt::StrategyFileText(bytes)) != words)
    fuzz::Finding("the exported file imports to other words");

  layrt::StrategyRecordReader run = layrt::BytesStrategyReader(bytes);
  if (run.Start() == layrt::kStrategyRead) {
    layrt::StrategyCommand c;
    while (run.Next(c) == layrt::kStrategyRead && c.code != layrt::kStrategyEnd)
      if (c.block.size() != static_cast<size_t>(layrt::StrategyBlockWords(c.code)))
        fuzz::Finding("a block of the wrong size");
  }

  layrt::RouterStrategyRecord record;
  if (layrt::ReadStrategyRecord(layrt::BytesStrategyReader(bytes), record) != layrt::kStrategyRead) return 0;
  const std::string accepted = layrt::StrategyBytes(record.Words());
  layrt::RouterStrategyRecord again;
  if (layrt::ReadStrategyRecord(layrt::BytesStrategyReader(accepted), again) != layrt::kStrategyRead ||
      layrt::StrategyBytes(again.Words()) != accepted)
    fuzz::Finding("the accepted record reads back differently");
  if (layrt::StrategyFileWords(layrt::StrategyFileText(accepted)) != record.Words())
    fuzz::Finding("the accepted record exports and imports differently");

  layrt::StrategyLayers router;
  router.direction[2] = 1;
  router.direction[29] = 2;
  router.power[2] = router.signal[29] = 1;
  const std::string designed =
      layrt::StrategyBytes(layrt::StrategyWordsOfLines(layrt::StrategyLines(record), router));
  layrt::RouterStrategyRecord reloaded;
  if (layrt::ReadStrategyRecord(layrt::BytesStrategyReader(designed), reloaded) != layrt::kStrategyRead)
    fuzz::Finding("the designer's record does not read");
  else if (layrt::StrategyBytes(layrt::StrategyWordsOfLines(layrt::StrategyLines(reloaded), router)) !=
           designed)
    fuzz::Finding("the designer's record accepted again changes");
  return 0;
}
