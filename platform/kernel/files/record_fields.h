// Records of the design and library files, each described once as the list
// of its fields: the key (none for a place in an array record), the member
// it fills, its kind, the allowed range, and whether a file may leave it
// out. The one description drives the reader of JSON documents (refusing
// with the JSON path), the reader of recorded elements (which only says
// whether an element has the shape the writer gives it) and the writer.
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

// Where a field is and whether a file may leave it out.
struct FieldPlace {
  const char* key = nullptr;  // nullptr: the field's place in an array record
  bool optional = false;
  template <class T>
  bool Written(const T&) const {
    return true;
  }
};

// A 32-bit integer within lo..hi, into a member of type M.
template <class C, class M>
struct IntField : FieldPlace {
  M C::*member;
  int32_t lo = INT32_MIN, hi = INT32_MAX;

  bool InRange(int32_t v) const { return v >= lo && v <= hi; }
  template <class T>
  void Read(JsonReader& r, const Json& v, T& t) const {
    const int32_t x = r.Integer(v);
    if (!InRange(x))
      r.Fail("the value " + std::to_string(x) + " is outside " + std::to_string(lo) + ".." +
             std::to_string(hi));
    t.*member = static_cast<M>(x);
  }
  template <class T>
  bool Take(JsonCursor& c, JsonReader&, T& t) const {
    int32_t x = 0;
    if (!c.Int(x) || !InRange(x)) return false;
    t.*member = static_cast<M>(x);
    return true;
  }
  template <class T>
  void Write(JsonWriter& w, const T& t, const Design*) const {
    w.Int(t.*member);
  }
};

template <class C, class M>
constexpr IntField<C, M> Int(const char* key, M C::*member, int32_t lo = INT32_MIN, int32_t hi = INT32_MAX) {
  return {{key}, member, lo, hi};
}
template <class C, class M>
constexpr IntField<C, M> Int(M C::*member) {
  return {{}, member};
}

// An object's id where every id but 0 (and the end cursor) is allowed.
template <class C>
struct NonZeroIdField : FieldPlace {
  int32_t C::*member;
  template <class T>
  void Read(JsonReader& r, const Json& v, T& t) const {
    const int32_t id = r.Integer(v);
    if (id == 0 || id == KRN_END_CURSOR) r.Fail("the id " + std::to_string(id) + " is not allowed");
    t.*member = id;
  }
  template <class T>
  bool Take(JsonCursor& c, JsonReader&, T& t) const {
    return c.Int(t.*member) && t.*member != 0 && t.*member != KRN_END_CURSOR;
  }
  template <class T>
  void Write(JsonWriter& w, const T& t, const Design*) const {
    w.Int(t.*member);
  }
};

template <class C>
constexpr NonZeroIdField<C> NonZeroId(const char* key, int32_t C::*member) {
  return {{key}, member};
}

// A pooled byte string: a name (normalized, at most 255 bytes) or a text
// (at most 1,023 bytes); a text may be written only when written(t) says so.
template <class C>
struct StringField : FieldPlace {
  const char* C::*member;
  bool name = true;
  bool (*written)(const C&) = nullptr;

  template <class T>
  bool Written(const T& t) const {
    return written == nullptr || written(t);
  }
  template <class T>
  void Read(JsonReader& r, const Json& v, T& t) const {
    t.*member = name ? r.Name(v) : r.Text(v);
  }
  template <class T>
  bool Take(JsonCursor& c, JsonReader& r, T& t) const {
    std::string_view text;
    return c.String(text) && (t.*member = r.Pooled(text, name)) != nullptr;
  }
  template <class T>
  void Write(JsonWriter& w, const T& t, const Design*) const {
    w.Bytes(t.*member ? t.*member : "");
  }
};

template <class C>
constexpr StringField<C> Name(const char* key, const char* C::*member) {
  return {{key}, member, true};
}
template <class C>
constexpr StringField<C> Name(const char* C::*member) {
  return {{}, member, true};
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
  template <class T>
  void Read(JsonReader& r, const Json& v, T& t) const {
    if (!v.is_array()) r.Fail("an array is expected");
    for (size_t i = 0; i < v.size(); ++i) {
      JsonReader::Scope e(r, i);
      (t.*member).push_back(r.Integer(v[i]));
    }
  }
  template <class T>
  bool Take(JsonCursor& c, JsonReader&, T& t) const {
    if (!c.Begin(false)) return false;
    for (int32_t x = 0; !c.AtEnd(); (t.*member).push_back(x))
      if (!c.Int(x)) return false;
    return c.End();
  }
  template <class T>
  void Write(JsonWriter& w, const T& t, const Design*) const {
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
  template <class T>
  void Read(JsonReader& r, const Json& v, T& t) const {
    if (!v.is_string()) r.Fail("a base64 string is expected");
    auto bytes = Base64Decode(v.get_ref<const std::string&>());
    if (!bytes) r.Fail("the data is no valid base64");
    t.*member = std::move(*bytes);
  }
  template <class T>
  bool Take(JsonCursor& c, JsonReader&, T& t) const {
    std::string_view text;
    if (!c.String(text)) return false;
    auto bytes = Base64Decode(text);
    if (!bytes) return false;
    t.*member = std::move(*bytes);
    return true;
  }
  template <class T>
  void Write(JsonWriter& w, const T& t, const Design*) const {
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
  record.check = check;
  return record;
}
// The record with one more field in front.
template <class G, class T, class... F>
constexpr Record<T, G, F...> Prefixed(G field, const Record<T, F...>& record) {
  return {std::tuple_cat(std::tuple<G>(field), record.fields), record.arrayMessage, record.check};
}

template <class T, class... F>
void ReadRecord(JsonReader& r, const Json& v, const Record<T, F...>& record, T& t) {
  if (record.arrayMessage == nullptr) {
    r.ExpectObject(v);
    auto member = [&](const auto& f) {
      const Json* m = f.optional ? r.OptionalMember(v, f.key) : &r.Member(v, f.key);
      if (m == nullptr) return;
      JsonReader::Scope s(r, f.key);
      f.Read(r, *m, t);
    };
    std::apply([&](const auto&... f) { (member(f), ...); }, record.fields);
  } else {
    if (!v.is_array() || v.size() != sizeof...(F)) r.Fail(record.arrayMessage);
    size_t k = 0;
    auto place = [&](const auto& f) {
      JsonReader::Scope s(r, k);
      f.Read(r, v[k++], t);
    };
    std::apply([&](const auto&... f) { (place(f), ...); }, record.fields);
  }
  if (record.check != nullptr) record.check(r, t);
}

// Takes the record from the cursor when it has the written shape; false
// otherwise. A fault the check finds throws LoadError.
template <class T, class... F>
bool TakeRecord(JsonCursor& c, JsonReader& r, const Record<T, F...>& record, T& t) {
  const bool object = record.arrayMessage == nullptr;
  auto field = [&](const auto& f) {
    if (object && !c.Key(f.key)) return f.optional;
    return f.Take(c, r, t);
  };
  if (!c.Begin(object) || !std::apply([&](const auto&... f) { return (field(f) && ...); }, record.fields) ||
      !c.End())
    return false;
  if (record.check != nullptr) record.check(r, t);
  return true;
}

template <class T, class... F>
void WriteRecord(JsonWriter& w, const T& t, const Record<T, F...>& record, const Design* d) {
  const bool object = record.arrayMessage == nullptr;
  object ? w.BeginObject() : w.BeginArray();
  auto field = [&](const auto& f) {
    if (!f.Written(t)) return;
    if (object) w.Key(f.key);
    f.Write(w, t, d);
  };
  std::apply([&](const auto&... f) { (field(f), ...); }, record.fields);
  w.End();
}

// An array record over members of the record that holds it (a point, the
// words of a shape).
template <class R>
struct InlineField : FieldPlace {
  R record;
  template <class T>
  void Read(JsonReader& r, const Json& v, T& t) const {
    if (!v.is_array()) r.Fail("an array is expected");
    ReadRecord(r, v, record, static_cast<typename R::Object&>(t));
  }
  template <class T>
  bool Take(JsonCursor& c, JsonReader& r, T& t) const {
    return TakeRecord(c, r, record, static_cast<typename R::Object&>(t));
  }
  template <class T>
  void Write(JsonWriter& w, const T& t, const Design* d) const {
    WriteRecord(w, static_cast<const typename R::Object&>(t), record, d);
  }
};

template <class R>
constexpr InlineField<R> Inline(const char* key, R record) {
  return {{key}, record};
}

// The containers of record lists: how an element is added and walked.
inline void Append(JsonReader&, ItemArray& a, std::unique_ptr<Item> item) { a.Add(std::move(item)); }
inline void Append(JsonReader&, GateArray& a, std::unique_ptr<Gate> gate) {
  gate->id = a.Count() + 1;
  a.gates.push_back(std::move(gate));
}
inline void Append(JsonReader&, PinArray& a, Pin pin) { a.pins.push_back(pin); }
template <class E>
void Append(JsonReader&, std::vector<E>& v, E e) {
  v.push_back(std::move(e));
}

template <class E, class F>
void Each(const std::vector<E>& v, F&& f) {
  for (size_t i = 0; i < v.size(); ++i) f(v[i], i);
}
template <class E, class F>
void Each(const std::vector<std::unique_ptr<E>>& v, F&& f) {
  for (size_t i = 0; i < v.size(); ++i) f(*v[i], i);
}
template <class E, class F>
void Each(const ItemArray& a, F&& f) {
  Each(a.items, f);
}
template <class E, class F>
void Each(const GateArray& a, F&& f) {
  Each(a.gates, f);
}
template <class E, class F>
void Each(const PinArray& a, F&& f) {
  Each(a.pins, f);
}
template <class E, class F>
void Each(const ObjMap& m, F&& f) {
  size_t i = 0;
  m.ForEachUnchanged([&](Object& o) { f(static_cast<const E&>(o), i++); });
}

// A list of records of kind R::Object in a member of kind L. add, when set,
// takes each element instead of Append (checks, links); writtenAs, when
// set, gives the element as written (values the file keeps up to date).
template <class C, class L, class R>
struct ListField : FieldPlace {
  using E = typename R::Object;
  static constexpr bool kOwned = std::is_base_of_v<Handled, E>;
  using Element = std::conditional_t<kOwned, std::unique_ptr<E>, E>;

  L C::*member;
  R record;
  void (*add)(JsonReader& r, C& owner, Element e) = nullptr;
  E (*writtenAs)(const C& owner, const E& e, size_t index, const Design* d) = nullptr;

  static Element New() {
    if constexpr (kOwned) {
      return std::make_unique<E>();
    } else {
      return E{};
    }
  }
  static E& Of(Element& e) {
    if constexpr (kOwned) {
      return *e;
    } else {
      return e;
    }
  }
  void Add(JsonReader& r, C& owner, Element e) const {
    if constexpr (requires { Append(r, owner.*member, std::move(e)); }) {
      if (add == nullptr) return Append(r, owner.*member, std::move(e));
    }
    add(r, owner, std::move(e));
  }
  template <class T>
  void Read(JsonReader& r, const Json& v, T& t) const {
    if (!v.is_array()) r.Fail("an array is expected");
    for (size_t i = 0; i < v.size(); ++i) {
      JsonReader::Scope s(r, i);
      Element e = New();
      ReadRecord(r, v[i], record, Of(e));
      Add(r, t, std::move(e));
    }
  }
  template <class T>
  bool Take(JsonCursor& c, JsonReader& r, T& t) const {
    if (!c.Begin(false)) return false;
    while (!c.AtEnd()) {
      Element e = New();
      if (!TakeRecord(c, r, record, Of(e))) return false;
      Add(r, t, std::move(e));
    }
    return c.End();
  }
  template <class T>
  void Write(JsonWriter& w, const T& t, const Design* d) const {
    w.BeginArray();
    Each<E>(t.*member, [&](const E& e, size_t i) {
      if (writtenAs != nullptr) {
        WriteRecord(w, writtenAs(t, e, i, d), record, d);
      } else {
        WriteRecord(w, e, record, d);
      }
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
  list.writtenAs = as;
  return list;
}

// A field a file may leave out: its member keeps its default.
template <class F>
constexpr F Optional(F field) {
  field.optional = true;
  return field;
}

}  // namespace krn
