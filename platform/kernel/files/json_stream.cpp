#include "platform/kernel/files/json_stream.h"

#include <vector>

#include "platform/kernel/files/design_json.h"

namespace krn {

namespace {

constexpr size_t kTypicalMembers = 16;
constexpr size_t kTypicalElements = 8;

// The parser's explanation without its own prefix and position, a long
// token shortened.
std::string Explanation(const std::string& what) {
  std::string text = what;
  if (text.starts_with("[json.exception.")) {
    const size_t end = text.find("] ");
    if (end != std::string::npos) text.erase(0, end + 2);
  }
  if (text.starts_with("parse error")) {
    const size_t colon = text.find(": ");
    if (colon != std::string::npos) text.erase(0, colon + 2);
  }
  constexpr size_t kLongestToken = 40;
  const std::string lead = "last read: '";
  const size_t token = text.find(lead);
  if (token != std::string::npos) {
    const size_t from = token + lead.size();
    const size_t to = text.rfind('\'');
    if (to != std::string::npos && to > from && to - from > kLongestToken) {
      const size_t cut = to - from - kLongestToken;
      text.replace(from + kLongestToken, to - from - kLongestToken,
                   "... (" + std::to_string(cut) + " more bytes)");
    }
  }
  return text;
}

// The SAX handler: tracks the path, builds the values handed over and
// nothing else.
class Stream {
 public:
  Stream(std::string_view text, const JsonMembers* members) : text_(text), members_(members) {}

  Json whole;  // the document, when not split into members

  bool null() { return recording_ ? Record(Type::Null) : Scalar(Json(nullptr)); }
  bool boolean(bool v) { return recording_ ? Record(Type::Bool, v ? 1 : 0) : Scalar(Json(v)); }
  bool number_integer(Json::number_integer_t v) {
    return recording_ ? Record(Type::Integer, static_cast<uint64_t>(v)) : Scalar(Json(v));
  }
  bool number_unsigned(Json::number_unsigned_t v) {
    return recording_ ? Record(Type::Unsigned, v) : Scalar(Json(v));
  }
  bool number_float(Json::number_float_t v, const std::string&) {
    if (!recording_) return Scalar(Json(v));
    Record(Type::Float);
    record_.tokens.back().real = v;
    return true;
  }
  bool string(std::string& v) {
    if (!recording_) return Scalar(Json(std::move(v)));
    record_.AddText(Type::String, v);
    ValueDone();
    return true;
  }
  bool binary(Json::binary_t&) { return true; }  // never in a JSON text
  bool start_object(size_t) { return Open(true); }
  bool start_array(size_t) { return Open(false); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(std::string& k) {
    frames_.back().key = k;
    if (recording_)
      record_.AddText(Type::Key, k);
    else if (!build_.empty())
      slot_ = &(*build_.back())[k];
    return true;
  }
  bool parse_error(size_t position, const std::string&, const nlohmann::detail::exception& e) {
    const auto [line, column] = LineAndColumn(text_, position > 0 ? position - 1 : 0);
    throw LoadError("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
                    Explanation(e.what()));
  }

 private:
  struct Frame {
    bool object;
    size_t index = 0;  // of the next element
    std::string key;   // of the current member
  };
  enum class Unit { None, Whole, Member, Element };
  using Type = JsonRecording::Type;

  std::string Path() const {
    std::string p;
    for (const Frame& f : frames_) p += "/" + (f.object ? f.key : std::to_string(f.index));
    return p.empty() ? "/" : p;
  }
  // What a value starting here is handed over as.
  Unit UnitHere() const {
    if (members_ == nullptr) return frames_.empty() ? Unit::Whole : Unit::None;
    if (frames_.size() == 1) return Unit::Member;
    if (frames_.size() == 2 && !frames_[1].object) return Unit::Element;
    return Unit::None;
  }
  void Start(Unit unit) {
    unit_ = unit;
    unitKey_ = frames_.empty() ? std::string() : frames_[0].key;
    unitIndex_ = frames_.size() == 2 ? frames_[1].index : 0;
  }
  Json* Place(Json&& v) {
    if (build_.empty()) {
      value_ = std::move(v);
      return &value_;
    }
    Json& parent = *build_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(v));
      return &parent.back();
    }
    *slot_ = std::move(v);
    return slot_;
  }
  void Deliver() {
    switch (unit_) {
      case Unit::Whole: whole = std::move(value_); break;
      case Unit::Member: members_->member(unitKey_, value_); break;
      case Unit::Element: members_->element(unitKey_, unitIndex_, value_); break;
      case Unit::None: break;
    }
    unit_ = Unit::None;
    value_ = Json();
  }
  void ValueDone() {
    if (!frames_.empty() && !frames_.back().object) ++frames_.back().index;
  }
  void RootIsObject(bool object) const {
    if (members_ != nullptr && frames_.empty() && !object) throw LoadError("/: an object is expected");
  }
  bool Scalar(Json&& v) {
    RootIsObject(false);
    if (build_.empty()) {
      const Unit unit = UnitHere();
      if (unit != Unit::None) {
        Start(unit);
        Place(std::move(v));
        Deliver();
      }
    } else {
      Place(std::move(v));
    }
    ValueDone();
    return true;
  }
  bool Record(Type type, uint64_t number = 0) {
    record_.Add(type);
    record_.tokens.back().number = number;
    ValueDone();
    return true;
  }
  bool Open(bool object) {
    if (frames_.size() >= kMaxJsonDepth) {
      throw LoadError(Path() + ": the values are nested more than " + std::to_string(kMaxJsonDepth) +
                      " levels deep");
    }
    if (recording_) {
      record_.Add(object ? Type::Object : Type::Array);
      frames_.push_back(Frame{object, 0, {}});
      return true;
    }
    const Unit unit = build_.empty() ? UnitHere() : Unit::None;
    // Arrays of the root object whose elements are recorded.
    if (unit == Unit::Member && !object) recordArray_ = members_->record && members_->record(frames_[0].key);
    if (unit == Unit::Element && recordArray_) {
      Start(unit);
      record_.Clear();
      record_.Add(object ? Type::Object : Type::Array);
      recording_ = true;
      frames_.push_back(Frame{object, 0, {}});
      return true;
    }
    // Arrays of the root object are handed over element by element.
    if (!build_.empty() || (unit != Unit::None && !(unit == Unit::Member && !object))) {
      if (build_.empty()) Start(unit);
      Json* container = Place(object ? Json::object() : Json::array());
      // Room for the values of a typical container of the files at once.
      if (object)
        container->get_ref<Json::object_t&>().reserve(kTypicalMembers);
      else
        container->get_ref<Json::array_t&>().reserve(kTypicalElements);
      build_.push_back(container);
    }
    RootIsObject(object);
    frames_.push_back(Frame{object, 0, {}});
    return true;
  }
  bool Close() {
    const Frame f = std::move(frames_.back());
    frames_.pop_back();
    if (recording_) {
      record_.Add(Type::End);
      if (frames_.size() == 2) {
        recording_ = false;
        unit_ = Unit::None;
        if (!members_->recorded(unitKey_, unitIndex_, record_)) {
          Json value = record_.ToJson();
          members_->element(unitKey_, unitIndex_, value);
        }
      }
    } else if (!build_.empty()) {
      build_.pop_back();
      if (build_.empty()) Deliver();
    } else if (members_ != nullptr && frames_.size() == 1 && !f.object) {
      members_->arrayEnd(frames_[0].key, f.index);
    }
    ValueDone();
    return true;
  }

  std::string_view text_;
  const JsonMembers* members_;
  std::vector<Frame> frames_;
  std::vector<Json*> build_;  // the containers being built, innermost last
  Json* slot_ = nullptr;      // where the next member of the innermost object goes
  Json value_;                // the value being built
  Unit unit_ = Unit::None;
  std::string unitKey_;
  size_t unitIndex_ = 0;
  bool recordArray_ = false;  // the elements of the current array of the root are recorded
  bool recording_ = false;    // within such an element
  JsonRecording record_;
};

// The value of tokens from i on, built as the stream builds documents (a
// key given twice keeps its first place and its last value).
Json Build(const JsonRecording& r, size_t& i) {
  using Type = JsonRecording::Type;
  const JsonRecording::Token& t = r.tokens[i++];
  switch (t.type) {
    case Type::Object: {
      Json object = Json::object();
      while (r.tokens[i].type != Type::End) {
        Json& slot = object[std::string(r.Text(r.tokens[i++]))];
        slot = Build(r, i);
      }
      ++i;
      return object;
    }
    case Type::Array: {
      Json array = Json::array();
      while (r.tokens[i].type != Type::End) array.push_back(Build(r, i));
      ++i;
      return array;
    }
    case Type::Null: return Json(nullptr);
    case Type::Bool: return Json(t.number != 0);
    case Type::Integer: return Json(static_cast<Json::number_integer_t>(t.number));
    case Type::Unsigned: return Json(static_cast<Json::number_unsigned_t>(t.number));
    case Type::Float: return Json(t.real);
    case Type::String: return Json(std::string(r.Text(t)));
    case Type::End:
    case Type::Key: break;
  }
  return Json();
}

}  // namespace

Json JsonRecording::ToJson() const {
  size_t i = 0;
  return Build(*this, i);
}

bool JsonCursor::Int(int32_t& v) {
  if (Next(JsonRecording::Type::Unsigned)) {
    if (r_.tokens[i_].number > static_cast<uint64_t>(INT32_MAX)) return false;
  } else if (Next(JsonRecording::Type::Integer)) {
    const auto i = static_cast<int64_t>(r_.tokens[i_].number);
    if (i < INT32_MIN || i > INT32_MAX) return false;
  } else {
    return false;
  }
  v = static_cast<int32_t>(static_cast<int64_t>(r_.tokens[i_++].number));
  return true;
}

void StreamJson(std::string_view text, const JsonMembers& members) {
  Stream s(text, &members);
  Json::sax_parse(text.begin(), text.end(), &s);
}

Json ParseDocument(std::string_view text) {
  Stream s(text, nullptr);
  Json::sax_parse(text.begin(), text.end(), &s);
  return std::move(s.whole);
}

}  // namespace krn
