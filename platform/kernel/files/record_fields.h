// Records of the design and library files, each described once as the list
// of its fields: the key (none for a place in an array record), the member
// it fills, its kind, the allowed range, and whether a file may leave it
// out. The one description reads a recorded value and writes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/kernel/files/design_json.h"
#include "platform/kernel/files/json_stream.h"

namespace krn {

struct FieldPlace {
  const char* key = nullptr;  // nullptr: the field's place in an array record
  bool optional = false;      // a file may leave it out: the member keeps its default
  bool Written(const void*) const { return true; }
};

// A recorded value being read: each step checks the value's shape and
// refuses what does not fit through the reader, which names the JSON path.
class Source {
 public:
  using Type = JsonRecording::Type;
  Source(JsonReader& reader, const JsonRecording& recording, size_t at = 0)
      : r(reader), rec_(recording), at_(at) {}

  bool Is(Type type) const { return rec_.tokens[at_].type == type; }
  int32_t Int() const {
    const uint64_t n = rec_.tokens[at_].number;
    if (!Is(Type::Integer) && !Is(Type::Unsigned)) r.Fail("an integer is expected");
    if (Is(Type::Unsigned) ? n > INT32_MAX : static_cast<int64_t>(n) != static_cast<int32_t>(n))
      r.Fail("the number is outside the 32-bit range");
    return static_cast<int32_t>(n);
  }
  std::string_view String(const char* notString = "a string is expected") const {
    if (!Is(Type::String)) r.Fail(notString);
    return rec_.Text(at_);
  }
  std::string Bytes() const {
    auto bytes = Utf8ToBytes(String());
    if (!bytes) r.Fail("the string holds a character outside U+0001..U+00FF");
    return std::move(*bytes);
  }
  Json Value() const { return rec_.ToJson(at_); }

  // each(p) for the place of each element of an array, or of each member's
  // key of an object (its value follows); otherShape refuses another value.
  template <class F>
  void Walk(Type type, const char* otherShape, F each) const {
    if (!Is(type)) r.Fail(otherShape);
    for (size_t p = at_ + 1; rec_.tokens[p].type != Type::End; p = rec_.Next(p + (type == Type::Object)))
      each(p);
  }
  // read(element) for each element, under its index.
  template <class F>
  void List(F read, const char* notArray = "an array is expected") const {
    size_t i = 0;
    Walk(Type::Array, notArray, [&](size_t p) { At(i++, p, read); });
  }
  // The places of the N elements of an array; wrongSize refuses another count.
  template <size_t N>
  std::array<size_t, N> Elements(const char* notArray, const char* wrongSize) const {
    std::array<size_t, N> at{};
    size_t n = 0;
    Walk(Type::Array, notArray, [&](size_t p) {
      if (n < N) at[n] = p;
      ++n;
    });
    if (n != N) r.Fail(wrongSize);
    return at;
  }
  // each(key, place of its value) for each member.
  template <class F>
  void Members(F each) const {
    Walk(Type::Object, "an object is expected", [&](size_t p) { each(rec_.Text(p), p + 1); });
  }
  // The places of the keys' values (0: not given; a key given twice: its
  // last value). Members in the keys' order match at the first comparison.
  template <size_t N>
  std::array<size_t, N> Find(const std::array<const char*, N>& keys) const {
    std::array<size_t, N> at{};
    size_t i = 0;
    Members([&](std::string_view key, size_t v) {
      for (size_t k = 0; k < N; ++k, i = (i + 1) % N) {
        if (key != keys[i]) continue;
        at[i] = v;
        i = (i + 1) % N;
        return;
      }
    });
    return at;
  }
  // p, refused when 0: the key is missing.
  size_t Given(const char* key, size_t p) const {
    if (p == 0) r.Fail(std::string("missing key \"") + key + "\"");
    return p;
  }
  template <class F>
  void Member(const char* key, F read) const {
    At(key, Given(key, Find<1>({key})[0]), read);
  }
  template <class Step, class F>
  void At(Step step, size_t p, F read) const {
    JsonReader::Scope s(r, step);
    read(Source(r, rec_, p));
  }

  JsonReader& r;

 private:
  const JsonRecording& rec_;
  size_t at_;
};

// ---------------------------------------------------------------------------
// Fields: each reads its value from a source into its member and writes it.

// A 32-bit integer within lo..hi, into a member of type M; only the bits of
// `kept` are read and written, or, when keptOf is set, the bits it gives for
// the record (whose fields before this one are read).
template <class C, class M>
struct IntField : FieldPlace {
  M C::*member;
  int32_t lo = INT32_MIN, hi = INT32_MAX;
  int32_t kept = -1;
  int32_t (*keptOf)(const C&) = nullptr;
  int32_t Kept(const C& t) const { return keptOf != nullptr ? keptOf(t) : kept; }
  void Read(const Source& s, C& t) const {
    const int32_t x = s.Int();
    if (x < lo || x > hi)
      s.r.Fail("the value " + std::to_string(x) + " is outside " + std::to_string(lo) + ".." +
               std::to_string(hi));
    t.*member = static_cast<M>(x & Kept(t));
  }
  void Write(JsonWriter& w, const C& t, const Design*) const {
    w.Int(static_cast<int32_t>(t.*member) & Kept(t));
  }
};

template <class C, class M>
constexpr IntField<C, M> Int(const char* key, M C::*member, int32_t lo = INT32_MIN, int32_t hi = INT32_MAX) {
  return {{key}, member, lo, hi};
}
template <class C, class M>
constexpr IntField<C, M> Kept(IntField<C, M> field, int32_t bits) {
  return field.kept = bits, field;
}
template <class C, class M>
constexpr IntField<C, M> Kept(IntField<C, M> field, std::type_identity_t<int32_t (*)(const C&)> bitsOf) {
  return field.keptOf = bitsOf, field;
}

// A pooled byte string: a name (normalized, at most 255 bytes) or a text
// (at most 1,023 bytes), written only where written(t) says so.
template <class C>
struct StringField : FieldPlace {
  const char* C::*member;
  bool name = true;
  bool (*written)(const C&) = nullptr;
  bool Written(const C* t) const { return written == nullptr || written(*t); }
  void Read(const Source& s, C& t) const {
    const std::string b = s.Bytes();
    if (b.size() > static_cast<size_t>(name ? KRN_MAX_NAME : KRN_MAX_TEXT))
      s.r.Fail(name ? "the name is longer than 255 bytes" : "the text is longer than 1,023 bytes");
    t.*member = s.r.d.Intern(name ? NormalizeName(b) : b);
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

// A status the file holds as the object is at rest: `taken` reads it into
// the object, `written` gives it from the object.
template <class C>
struct StatusField : FieldPlace {
  void (*taken)(C&, int32_t) = nullptr;
  int32_t (*written)(const C&) = nullptr;
  void Read(const Source& s, C& t) const { taken(t, s.Int()); }
  void Write(JsonWriter& w, const C& t, const Design*) const { w.Int(written(t)); }
};

// Bytes as a base64 string.
template <class C>
struct DataField : FieldPlace {
  std::vector<uint8_t> C::*member;
  void Read(const Source& s, C& t) const {
    auto bytes = Base64Decode(s.String("a base64 string is expected"));
    if (!bytes) s.r.Fail("the data is no valid base64");
    t.*member = std::move(*bytes);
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
// An array record of integers.
template <class T, class... M>
constexpr auto Words(const char* message, M T::*... members) {
  return ArrayRecord<T>(message, Int(nullptr, members)...);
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

// Reads the record, its fields in their order: a fault throws LoadError.
template <class T, class... F>
void ReadRecord(const Source& s, const Record<T, F...>& record, T& t, const char* notArray = nullptr) {
  const auto at =
      record.arrayMessage == nullptr
          ? s.Find(std::apply([](const auto&... f) { return std::array{f.key...}; }, record.fields))
          : s.Elements<sizeof...(F)>(notArray ? notArray : record.arrayMessage, record.arrayMessage);
  size_t i = 0;
  auto read = [&](const auto& f, size_t k) {
    if (f.optional && at[k] == 0) return;
    auto value = [&](const Source& v) { f.Read(v, t); };
    f.key != nullptr ? s.At(std::string_view(f.key), s.Given(f.key, at[k]), value) : s.At(k, at[k], value);
  };
  std::apply([&](const auto&... f) { (read(f, i++), ...); }, record.fields);
  if (record.check != nullptr) record.check(s.r, t);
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

// An integer standing alone as an element of a list.
struct IntValue {
  using Object = int32_t;
};
inline void ReadRecord(const Source& s, IntValue, int32_t& x) { x = s.Int(); }
inline void WriteRecord(JsonWriter& w, int32_t x, IntValue, const Design*) { w.Int(x); }

// A record in a member, or (without a member) an array record over members
// of the record that holds it (a point, the words of a shape).
template <class C, class R>
struct RecordField : FieldPlace {
  using T = typename R::Object;
  T C::*member = nullptr;
  R record;
  auto& Of(auto& t) const {
    if constexpr (std::is_same_v<T, C>) {
      return t;
    } else {
      return t.*member;
    }
  }
  void Read(const Source& s, C& t) const { ReadRecord(s, record, Of(t), "an array is expected"); }
  void Write(JsonWriter& w, const C& t, const Design* d) const { WriteRecord(w, Of(t), record, d); }
};

template <class R>
constexpr RecordField<typename R::Object, R> Inline(const char* key, R record) {
  return {{key}, nullptr, record};
}
template <class C, class R>
constexpr RecordField<C, R> Nested(const char* key, typename R::Object C::*member, R record) {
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

  void Read(const Source& s, C& t) const {
    s.List([&](const Source& e) { ReadElement(e, t); });
  }
  void ReadElement(const Source& e, C& t) const {
    Element x{};
    if constexpr (!std::is_same_v<Element, E>) x = std::make_unique<E>();
    ReadRecord(e, record, Deref(x));
    if constexpr (requires { Append(t.*member, std::move(x)); }) {
      if (add == nullptr) return Append(t.*member, std::move(x));
    }
    add(e.r, t, std::move(x));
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
