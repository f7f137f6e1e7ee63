// The objects of a design as JSON values: the one reader and writer used by
// design files and library files.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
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
// designs, its maps), checking every value; Fail() throws LoadError with
// the JSON path of the value being read.
class JsonReader {
 public:
  explicit JsonReader(Design& target) : d(target) {}

  class Scope {
   public:
    Scope(JsonReader& r, std::string step) : r_(r) { r_.path_.push_back(std::move(step)); }
    Scope(JsonReader& r, size_t index) : Scope(r, std::to_string(index)) {}
    ~Scope() { r_.path_.pop_back(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    JsonReader& r_;
  };

  [[noreturn]] void Fail(const std::string& message) const;
  // Fail() with the key (or index) appended to the path.
  [[noreturn]] void FailAt(const std::string& step, const std::string& message);
  std::string Where() const;

  const Json& ExpectObject(const Json& v);
  const Json& Member(const Json& obj, const char* key);
  const Json* OptionalMember(const Json& obj, const char* key);
  const Json& ArrayMember(const Json& obj, const char* key);
  int32_t Integer(const Json& v);
  int32_t IntMember(const Json& obj, const char* key);
  std::string Bytes(const Json& v);  // a string value as bytes

  // The symbol or part of a library item.
  std::unique_ptr<Symbol> ReadSymbol(const Json& v);
  std::unique_ptr<Part> ReadPart(const Json& v);

  Design& d;
  std::vector<std::string> repairs;

 private:
  std::vector<std::string> path_;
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
