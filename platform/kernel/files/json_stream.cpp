#include "platform/kernel/files/json_stream.h"

#include <vector>

#include "platform/kernel/files/design_json.h"

namespace krn {

namespace {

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

// The SAX handler: tracks the path and records the values handed over.
class Stream {
 public:
  Stream(std::string_view text, const JsonMembers* members) : text_(text), members_(members) {}

  JsonRecording record;  // the value being recorded; the whole text without members

  bool null() { return Scalar(Type::Null); }
  bool boolean(bool v) { return Scalar(Type::Bool, v ? 1 : 0); }
  bool number_integer(Json::number_integer_t v) { return Scalar(Type::Integer, static_cast<uint64_t>(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return Scalar(Type::Unsigned, v); }
  bool number_float(Json::number_float_t v, const std::string&) {
    if (Recorded(false)) {
      record.Add(Type::Float);
      record.tokens.back().real = v;
    }
    return ValueEnds();
  }
  bool string(std::string& v) {
    if (Recorded(false)) record.AddText(Type::String, v);
    return ValueEnds();
  }
  bool binary(Json::binary_t&) { return true; }  // never in a JSON text
  bool start_object(size_t) { return Open(true); }
  bool start_array(size_t) { return Open(false); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(std::string& k) {
    frames_.back().key = k;
    if (recording_) record.AddText(Type::Key, k);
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
    size_t open;       // its token in the recording
    size_t index = 0;  // of the next element
    std::string key;   // of the current member
  };
  using Type = JsonRecording::Type;

  std::string Path() const {
    std::string p;
    for (const Frame& f : frames_) p += "/" + (f.object ? f.key : std::to_string(f.index));
    return p.empty() ? "/" : p;
  }
  // Whether a value starting here is recorded: it is handed over or lies
  // within one. The root of members is an object that is not, nor are the
  // arrays streamed element by element.
  bool Recorded(bool array, bool object = false) {
    if (recording_) return true;
    if (members_ != nullptr && frames_.empty()) {
      if (!object) throw LoadError("/: an object is expected");
      return false;
    }
    if (members_ != nullptr && frames_.size() == 1 && array && members_->streamed(frames_[0].key))
      return false;
    record.Clear();
    handOver_ = frames_.size();
    return recording_ = true;
  }
  bool Scalar(Type type, uint64_t number = 0) {
    if (Recorded(false)) record.Add(type, number);
    return ValueEnds();
  }
  // Hands over the value recorded when it ends here.
  bool ValueEnds() {
    if (recording_ && frames_.size() == handOver_) {
      recording_ = false;
      if (handOver_ == 1) members_->member(frames_[0].key, record);
      if (handOver_ == 2) members_->element(frames_[0].key, frames_[1].index, record);
    }
    if (!frames_.empty() && !frames_.back().object) ++frames_.back().index;
    return true;
  }
  bool Open(bool object) {
    if (frames_.size() >= kMaxJsonDepth) {
      throw LoadError(Path() + ": the values are nested more than " + std::to_string(kMaxJsonDepth) +
                      " levels deep");
    }
    if (Recorded(!object, object)) record.Add(object ? Type::Object : Type::Array);
    frames_.push_back(Frame{object, record.tokens.size() - 1, 0, {}});
    return true;
  }
  bool Close() {
    const Frame f = std::move(frames_.back());
    frames_.pop_back();
    if (recording_) {
      record.Add(Type::End);
      record.tokens[f.open].number = record.tokens.size();
    } else if (members_ != nullptr && frames_.size() == 1) {
      members_->arrayEnd(frames_[0].key, f.index);
    }
    return ValueEnds();
  }

  std::string_view text_;
  const JsonMembers* members_;
  std::vector<Frame> frames_;
  bool recording_ = false;  // within a value handed over
  size_t handOver_ = 0;     // its depth
};

// The document of the tokens from i on (a key given twice keeps its first
// place and its last value, as in the library's own documents).
Json Build(const JsonRecording& r, size_t& i) {
  using Type = JsonRecording::Type;
  const size_t at = i++;
  const JsonRecording::Token& t = r.tokens[at];
  switch (t.type) {
    case Type::Object: {
      Json object = Json::object();
      while (r.tokens[i].type != Type::End) {
        Json& slot = object[std::string(r.Text(i++))];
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
    case Type::String: return Json(std::string(r.Text(at)));
    case Type::End:
    case Type::Key: break;
  }
  return Json();
}

}  // namespace

Json JsonRecording::ToJson(size_t i) const { return Build(*this, i); }

void StreamJson(std::string_view text, const JsonMembers& members) {
  Stream s(text, &members);
  Json::sax_parse(text.begin(), text.end(), &s);
}

JsonRecording RecordJson(std::string_view text) {
  Stream s(text, nullptr);
  Json::sax_parse(text.begin(), text.end(), &s);
  return std::move(s.record);
}

}  // namespace krn
