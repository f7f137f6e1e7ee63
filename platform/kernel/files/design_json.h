// The objects of a design as JSON values: the one reader and writer used by
// design files and library files.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/files/json_text.h"
#include "platform/kernel/store/design_store.h"

namespace krn {

// A file that cannot be taken: the text names the place (JSON path) and the fault.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads values into a target design (its string pool and, for whole
// designs, its maps), keeping the JSON path of the value being read as a
// stack of keys and indices; Fail() throws LoadError naming it.
class JsonReader {
 public:
  explicit JsonReader(Design& target) : d(target) {}

  // A step into a member (the key outlives the scope) or an element.
  class Scope {
   public:
    Scope(JsonReader& r, std::string_view key) : r_(r) { r_.path_.push_back({key, 0}); }
    Scope(JsonReader& r, size_t index) : r_(r) { r_.path_.push_back({{}, index}); }
    ~Scope() { r_.path_.pop_back(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    JsonReader& r_;
  };

  [[noreturn]] void Fail(const std::string& message) const;
  // Fail() with the key appended to the path.
  [[noreturn]] void FailAt(std::string_view key, const std::string& message);
  std::string Where() const;

  // The symbol or part of a library item.
  std::unique_ptr<Symbol> ReadSymbol(const Json& v);
  std::unique_ptr<Part> ReadPart(const Json& v);

  Design& d;
  std::vector<std::string> repairs;

 private:
  struct Step {
    std::string_view key;  // none: an element
    size_t index;
  };
  std::vector<Step> path_;
};

// A symbol as a library item's value (without its id).
Json SymbolValue(const Symbol& s);

// The text of the design file: the open design with the tables of the
// process-wide blocks, written straight into one buffer.
std::string WriteDesign(const Design& d);

// Tables read from a design file, copied into the blocks when the design opens.
struct StagedTables {
  std::map<int32_t, std::vector<uint8_t>> tables;  // every table, defaults for missing ones
  std::vector<uint8_t> textSizes;
};

// Reads the text of a design file into an empty design as it streams in;
// throws LoadError.
StagedTables ReadDesign(std::string_view text, JsonReader& r);

constexpr int32_t kDesignFormatVersion = 1;
constexpr int32_t kLibraryFormatVersion = 1;

}  // namespace krn
