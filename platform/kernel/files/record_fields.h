// Records of the design and library files, each described once as the list
// of its fields: the key (none for a place in an array record), the member
// it fills, its kind, the allowed range, and whether a file may leave it
// out. The one description reads from either source below and writes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/kernel/files/design_json.h"
#include "platform/kernel/files/json_stream.h"

namespace krn {

// Where a record is read from. A document refuses what does not fit with
// the JSON path (each step succeeds or throws LoadError); recorded events
// only say whether they have the shape the writer gives them.
class DocumentSource {
 public:
  DocumentSource(JsonReader& reader, const Json& value) : r(reader), v(value) {}
  bool Int(int32_t& x) { return x = r.Integer(v), true; }
  bool Bytes(std::string& b) { return b = r.Bytes(v), true; }
  bool String(std::string_view& text, const char* notString) {
    if (!v.is_string()) r.Fail(notString);
    return text = v.get_ref<const std::string&>(), true;
  }
  template <class M>
  bool Check(bool ok, M message) {
    return ok || (r.Fail(message()), false);
  }
  template <class F>
  bool Object(F members) {
    return r.ExpectObject(v), members();
  }
  template <class F>
  bool Member(const char* key, bool optional, F read) {
    const Json* m = optional ? r.OptionalMember(v, key) : &r.Member(v, key);
    return m == nullptr || At(key, *m, read);
  }
  template <class F>
  bool List(F each) {
    if (!v.is_array()) r.Fail("an array is expected");
    for (size_t i = 0; i < v.size(); ++i) At(std::to_string(i), v[i], each);
    return true;
  }
  // An array of n values: notArray or wrongSize refuses another shape.
  template <class F>
  bool Tuple(size_t n, const char* notArray, const char* wrongSize, F places) {
    if (!v.is_array()) r.Fail(notArray);
    if (v.size() != n) r.Fail(wrongSize);
    return places();
  }
  template <class F>
  bool At(size_t k, F read) {
    return At(std::to_string(k), v[k], read);
  }

  JsonReader& r;
  const Json& v;

 private:
  template <class F>
  bool At(std::string step, const Json& value, F read) {
    JsonReader::Scope s(r, std::move(step));
    DocumentSource place(r, value);
    return read(place);
  }
};

class RecordingSource {
 public:
  RecordingSource(JsonReader& reader, JsonCursor& c) : r(reader), c_(c) {}
  bool Int(int32_t& x) { return c_.Int(x); }
  bool Bytes(std::string& b) {
    std::string_view text;
    auto bytes = c_.String(text) ? Utf8ToBytes(text) : std::nullopt;
    return bytes && (b = std::move(*bytes), true);
  }
  bool String(std::string_view& text, const char*) { return c_.String(text); }
  bool Check(bool ok, auto) { return ok; }
  bool Object(auto members) { return c_.Begin(true) && members() && c_.End(); }
  bool Member(const char* key, bool optional, auto read) { return c_.Key(key) ? read(*this) : optional; }
  bool List(auto each) {
    if (!c_.Begin(false)) return false;
    while (!c_.AtEnd())
      if (!each(*this)) return false;
    return c_.End();
  }
  bool Tuple(size_t, const char*, const char*, auto places) {
    return c_.Begin(false) && places() && c_.End();
  }
  bool At(size_t, auto read) { return read(*this); }

  JsonReader& r;

 private:
  JsonCursor& c_;
};

// ---------------------------------------------------------------------------
// Fields: each reads its value from a source into its member and writes it.

struct FieldPlace {
  const char* key = nullptr;  // nullptr: the field's place in an array record
  bool optional = false;      // a file may leave it out: the member keeps its default
  bool Written(const void*) const { return true; }
};

// A 32-bit integer within lo..hi, into a member of type M.
template <class C, class M>
struct IntField : FieldPlace {
  M C::*member;
  int32_t lo = INT32_MIN, hi = INT32_MAX;
  template <class S>
  bool Read(S& s, C& t) const {
    int32_t x = 0;
    return s.Int(x) && s.Check(x >= lo && x <= hi, [&] {
      return "the value " + std::to_string(x) + " is outside " + std::to_string(lo) + ".." +
             std::to_string(hi);
    }) && (t.*member = static_cast<M>(x), true);
  }
  void Write(JsonWriter& w, const C& t, const Design*) const { w.Int(t.*member); }
};

template <class C, class M>
constexpr IntField<C, M> Int(const char* key, M C::*member, int32_t lo = INT32_MIN, int32_t hi = INT32_MAX) {
  return {{key}, member, lo, hi};
}
template <class C, class M>
constexpr IntField<C, M> Int(M C::*member) {
  return {{}, member};
}

// A pooled byte string: a name (normalized, at most 255 bytes) or a text
// (at most 1,023 bytes), written only where written(t) says so.
template <class C>
struct StringField : FieldPlace {
  const char* C::*member;
  bool name = true;
  bool (*written)(const C&) = nullptr;
  bool Written(const C* t) const { return written == nullptr || written(*t); }
  template <class S>
  bool Read(S& s, C& t) const {
    std::string b;
    return s.Bytes(b) && s.Check(b.size() <= static_cast<size_t>(name ? KRN_MAX_NAME : KRN_MAX_TEXT), [&] {
      return std::string(name ? "the name is longer than 255 bytes" : "the text is longer than 1,023 bytes");
    }) && (t.*member = s.r.d.Intern(name ? NormalizeName(b) : b), true);
  }
  void Write(JsonWriter& w, const C& t, const Design*) const { w.Bytes(t.*member ? t.*member : ""); }
};

template <class C>
constexpr StringField<C> Name(const char* key, const char* C::*member) {
  return {{key}, member, true};
}
template <class C>
constexpr StringField<C> Text(const char* key, const char* C::*member,
                              std::type_identity_t<bool (*)(const C&)> written = nullptr) {
  return {{key}, member, false, written};
}

// A list of integers.
template <class C>
struct IntsField : FieldPlace {
  std::vector<int32_t> C::*member;
  template <class S>
  bool Read(S& s, C& t) const {
    return s.List([&](S& e) {
      int32_t x = 0;
      return e.Int(x) && ((t.*member).push_back(x), true);
    });
  }
  void Write(JsonWriter& w, const C& t, const Design*) const {
    w.BeginArray();
    for (const int32_t x : t.*member) w.Int(x);
    w.End();
  }
};

template <class C>
constexpr IntsField<C> Ints(const char* key, std::vector<int32_t> C::*member) {
  return {{key}, member};
}

// Bytes as a base64 string.
template <class C>
struct DataField : FieldPlace {
  std::vector<uint8_t> C::*member;
  template <class S>
  bool Read(S& s, C& t) const {
    std::string_view text;
    if (!s.String(text, "a base64 string is expected")) return false;
    auto bytes = Base64Decode(text);
    return s.Check(bytes.has_value(), [] { return std::string("the data is no valid base64"); }) &&
           (t.*member = std::move(*bytes), true);
  }
  void Write(JsonWriter& w, const C& t, const Design*) const {
    w.String(Base64Encode((t.*member).data(), (t.*member).size()));
  }
};

template <class C>
constexpr DataField<C> Data(const char* key, std::vector<uint8_t> C::*member) {
  return {{key}, member};
}

// ---------------------------------------------------------------------------
// Records

// The fields of a record of kind T: a JSON object of keyed fields, or (with
// arrayMessage, what a value of another shape is told) an array of the
// fields in their order. check, when set, runs after the fields: relations
// between them, repairs; it refuses through r.Fail.
template <class T, class... F>
struct Record {
  using Object = T;
  std::tuple<F...> fields;
  const char* arrayMessage = nullptr;
  void (*check)(JsonReader& r, T& t) = nullptr;
};

template <class T, class... F>
constexpr Record<T, F...> ObjectRecord(F... fields) {
  return {{fields...}};
}
template <class T, class... F>
constexpr Record<T, F...> ArrayRecord(const char* message, F... fields) {
  return {{fields...}, message};
}
template <class T, class... F>
constexpr Record<T, F...> Checked(Record<T, F...> record,
                                  std::type_identity_t<void (*)(JsonReader&, T&)> check) {
  return record.check = check, record;
}
// The record with one more field in front.
template <class G, class T, class... F>
constexpr Record<T, G, F...> Prefixed(G field, const Record<T, F...>& record) {
  return {std::tuple_cat(std::tuple<G>(field), record.fields), record.arrayMessage, record.check};
}

// Reads the record; false when a recording has another shape. A fault the
// check finds throws LoadError from either source.
template <class S, class T, class... F>
bool ReadRecord(S& s, const Record<T, F...>& record, T& t, const char* notArray = nullptr) {
  auto fields = [&](auto read) {
    return std::apply([&](const auto&... f) { return (read(f) && ...); }, record.fields);
  };
  size_t k = 0;
  const bool ok =
      record.arrayMessage == nullptr
          ? s.Object([&] {
              return fields([&](const auto& f) {
                return s.Member(f.key, f.optional, [&](S& m) { return f.Read(m, t); });
              });
            })
          : s.Tuple(sizeof...(F), notArray ? notArray : record.arrayMessage, record.arrayMessage, [&] {
              return fields([&](const auto& f) { return s.At(k++, [&](S& p) { return f.Read(p, t); }); });
            });
  if (ok && record.check != nullptr) record.check(s.r, t);
  return ok;
}

template <class R, class T>
void ReadDocument(JsonReader& r, const Json& v, const R& record, T& t) {
  DocumentSource s(r, v);
  ReadRecord(s, record, t);
}

template <class T, class... F>
void WriteRecord(JsonWriter& w, const T& t, const Record<T, F...>& record, const Design* d) {
  record.arrayMessage == nullptr ? w.BeginObject() : w.BeginArray();
  auto field = [&](const auto& f) {
    if (!f.Written(&t)) return;
    if (f.key != nullptr) w.Key(f.key);
    f.Write(w, t, d);
  };
  std::apply([&](const auto&... f) { (field(f), ...); }, record.fields);
  w.End();
}

// An array record over members of the record that holds it (a point, the
// words of a shape).
template <class R>
struct InlineField : FieldPlace {
  using C = typename R::Object;
  R record;
  template <class S>
  bool Read(S& s, C& t) const {
    return ReadRecord(s, record, t, "an array is expected");
  }
  void Write(JsonWriter& w, const C& t, const Design* d) const { WriteRecord(w, t, record, d); }
};

template <class R>
constexpr InlineField<R> Inline(const char* key, R record) {
  return {{key}, record};
}

// An object record in a member.
template <class C, class R>
struct NestedField : FieldPlace {
  typename R::Object C::*member;
  R record;
  template <class S>
  bool Read(S& s, C& t) const {
    return ReadRecord(s, record, t.*member);
  }
  void Write(JsonWriter& w, const C& t, const Design* d) const { WriteRecord(w, t.*member, record, d); }
};

template <class C, class R>
constexpr NestedField<C, R> Nested(const char* key, typename R::Object C::*member, R record) {
  return {{key}, member, record};
}

// The containers of record lists: how an element is added and walked.
inline void Append(ItemArray& a, std::unique_ptr<Item> item) { a.Add(std::move(item)); }
inline void Append(GateArray& a, std::unique_ptr<Gate> gate) {
  gate->id = a.Count() + 1;
  a.gates.push_back(std::move(gate));
}
inline void Append(PinArray& a, Pin pin) { a.pins.push_back(pin); }
template <class E>
void Append(std::vector<E>& v, E e) {
  v.push_back(std::move(e));
}

inline const auto& Elements(const ItemArray& a) { return a.items; }
inline const auto& Elements(const GateArray& a) { return a.gates; }
inline const auto& Elements(const PinArray& a) { return a.pins; }
template <class E>
const auto& Elements(const std::vector<E>& v) {
  return v;
}
// An element, owned or held in place.
template <class E>
auto& Deref(E& e) {
  if constexpr (requires { *e; }) {
    return *e;
  } else {
    return e;
  }
}

template <class E, class L, class F>
void Each(const L& list, F&& f) {
  size_t i = 0;
  if constexpr (std::is_same_v<L, ObjMap>) {
    list.ForEachUnchanged([&](Object& o) { f(static_cast<const E&>(o), i++); });
  } else {
    for (const auto& e : Elements(list)) f(Deref(e), i++);
  }
}

// A list of records of kind R::Object in a member of kind L. add, when set,
// takes each element instead of Append (checks, links); writtenAs, when
// set, gives the element as written (values the file keeps up to date).
template <class C, class L, class R>
struct ListField : FieldPlace {
  using E = typename R::Object;
  using Element = std::conditional_t<std::is_base_of_v<Handled, E>, std::unique_ptr<E>, E>;

  L C::*member;
  R record;
  void (*add)(JsonReader& r, C& owner, Element e) = nullptr;
  E (*writtenAs)(const C& owner, const E& e, size_t index, const Design* d) = nullptr;

  template <class S>
  bool Read(S& s, C& t) const {
    return s.List([&](S& e) {
      Element x{};
      if constexpr (!std::is_same_v<Element, E>) x = std::make_unique<E>();
      if (!ReadRecord(e, record, Deref(x))) return false;
      if constexpr (requires { Append(t.*member, std::move(x)); }) {
        if (add == nullptr) return Append(t.*member, std::move(x)), true;
      }
      return add(e.r, t, std::move(x)), true;
    });
  }
  void Write(JsonWriter& w, const C& t, const Design* d) const {
    w.BeginArray();
    Each<E>(t.*member, [&](const E& e, size_t i) {
      if (writtenAs == nullptr) return WriteRecord(w, e, record, d);
      WriteRecord(w, writtenAs(t, e, i, d), record, d);
    });
    w.End();
  }
};

template <class C, class L, class R>
constexpr ListField<C, L, R> List(
    const char* key, L C::*member, R record,
    std::type_identity_t<void (*)(JsonReader&, C&, typename ListField<C, L, R>::Element)> add = nullptr) {
  return {{key}, member, record, add};
}
template <class C, class L, class R>
constexpr ListField<C, L, R> WrittenAs(
    ListField<C, L, R> list,
    std::type_identity_t<typename R::Object (*)(const C&, const typename R::Object&, size_t, const Design*)>
        as) {
  return list.writtenAs = as, list;
}

template <class F>
constexpr F Optional(F field) {
  return field.optional = true, field;
}

}  // namespace krn
