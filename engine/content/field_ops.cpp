/*
 * Converts field values between JSON and raw component memory through one constant table, with a
 * read, a write and a dump function for each field kind. Reading checks the JSON and returns a
 * Value without touching a component, writing copies a Value to an address, and dumping turns the
 * storage back into JSON. References to objects leave the reader as a path and reach the writer as
 * a node index, so the path has to be resolved between the two steps. Lists and records call back
 * into the same table for their parts. Bad input ends in an exception raised through the
 * ParseScope, so a returned Value has passed its checks.
 */
#include "engine/content/field_ops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>

#include <fmt/format.h>

#include "engine/content/content_error.h"
#include "engine/scene/game_object.h"
#include "engine/storage/json_file.h"

namespace engine::content {

using nlohmann::json;

std::string Excerpt(const json& j) {
  return ShortJson(j);
}

// The type test comes first because get<double>() throws on a non-number. The bound keeps later
// narrowing to float defined: 1e39 is refused, as the largest float is about 3.4e38.
bool FitsFloat(const json& j) {
  return j.is_number() && std::abs(j.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
}

// n may be at most 4, the size of the result. Components past n stay 0, so [1, 2] with n = 2 gives
// (1, 2, 0, 0).
glm::vec4 ReadNumbers(const json& j, size_t n, const ParseScope& scope, const std::string& label) {
  if (!j.is_array() || j.size() != n || !std::all_of(j.begin(), j.end(), FitsFloat))
    scope.Fail(label, "expected a list of " + std::to_string(n) + " numbers, got " + Excerpt(j));
  // Reached only with a well-formed list, since Fail throws.
  glm::vec4 v(0.f);
  for (size_t i = 0; i < n; ++i) v[static_cast<int>(i)] = j[i].get<float>();
  return v;
}

namespace {

// Accepts both letter cases; -1 marks a character that is no hex digit, which the caller tests
// before combining two digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// out is assigned only after every digit has been checked, so a false return leaves the caller's
// value as it was.
bool ParseHexColor(const std::string& s, glm::vec4& out) {
  // Fixing the length at 7 or 9 also guarantees that s[0] exists and that the digits after it form
  // whole pairs.
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  // Alpha starts at 1, so the six-digit form comes out opaque.
  float c[4] = {1.f, 1.f, 1.f, 1.f};
  // i steps over digit pairs, which start at s[i + 1], and i / 2 is the channel. "#FF8000" runs i
  // = 0, 2, 4 and gives 255, 128 and 0, each divided by 255.
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
    if (hi < 0 || lo < 0) return false;
    c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
  }
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

namespace {

// Being noreturn, it lets the readers below carry on after a failed check as if the value were
// good, with no return of their own.
[[noreturn]] void Expected(const ParseScope& scope, const std::string& label, const std::string& what,
                           const json& j) {
  scope.Fail(label, "expected " + what + ", got " + Excerpt(j));
}

// A number written with a decimal point still counts when it has no fraction: 3.0 passes, 3.5 does
// not.
bool IsInteger(const json& e) {
  return e.is_number_integer() || (e.is_number_float() && std::floor(e.get<double>()) == e.get<double>());
}

// Both bounds are inclusive. Comparing as double happens before any narrowing, so 5000000000 is
// seen as too large instead of being wrapped into an int first.
bool InRange(const FieldType& type, const json& e) {
  return IsInteger(e) && e.get<double>() >= static_cast<double>(type.min) &&
         e.get<double>() <= static_cast<double>(type.max);
}

// "integers from 1 to 16"; just `what` for a field that takes any int
// unless `always`.
std::string RangeText(const FieldType& type, const std::string& what = "an integer", bool always = true) {
  // The full int range stands for a field without limits of its own. The integer vector reader
  // passes always = false and then says just "integers", while the single integer reader keeps the
  // bounds in its message.
  const bool any = type.min == std::numeric_limits<int>::min() && type.max == std::numeric_limits<int>::max();
  if (any && !always) return what;
  return what + " from " + std::to_string(type.min) + " to " + std::to_string(type.max);
}

// Shortest decimal that reads back as the same float, so dumps stay readable.
double Tidy(float f) {
  // fmt's shortest form: libc++ before 14 has no floating-point to_chars.
  char buf[32];
  // Writes at most 31 characters, which leaves room for the terminator placed at written.out.
  const auto written = fmt::format_to_n(buf, sizeof buf - 1, "{}", f);
  *written.out = '\0';
  // Going through text drops the float's binary tail: 0.1f widened directly would dump as
  // 0.10000000149011612, but by way of "0.1" it becomes the double 0.1.
  return std::strtod(buf, nullptr);
}

// v must point at n floats that lie next to each other in memory.
json TidyArray(const float* v, int n) {
  json a = json::array();
  for (int i = 0; i < n; ++i) a.push_back(Tidy(v[i]));
  return a;
}

// Node -1 means no object and gives null. An entry inside the range can be null too, when the
// template build skipped that object.
GameObject* ObjectAt(const std::vector<GameObject*>& objects, int node) {
  return node >= 0 && static_cast<size_t>(node) < objects.size() ? objects[static_cast<size_t>(node)]
                                                                 : nullptr;
}

// A reference to another object of the file: its path, resolved once the
// whole file is read; null or "" for none.
Value ReadPath(const json& j, const ParseScope& scope, const std::string& label) {
  Value v;
  // The default Value has node -1 and unresolved false, so it is later written as an empty
  // reference.
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return v;
  if (!j.is_string()) Expected(scope, label, "an object path", j);
  v.path = j.get<std::string>();
  // node stays at -1 here; the flag tells that path still has to be looked up and turned into an
  // index.
  v.unresolved = true;
  return v;
}

// --- one row per kind ------------------------------------------------------

template <typename T>
const T& At(const void* p) {
  // Nothing checks the cast. The address must really hold a T, which rests on the field's kind
  // having been set to match its C++ type.
  return *static_cast<const T*>(p);
}
template <typename T>
T& At(void* p) {
  return *static_cast<T*>(p);
}

// Float vectors of N components.
template <typename V, int N>
constexpr FieldOps VectorOps(FieldKind kind) {
  // The lambdas capture nothing, so they convert to plain function pointers and the row can be a
  // compile-time constant; N is usable inside them as a template parameter. V(v.vec) keeps the
  // leading N components, and the dump reads N floats starting at x.
  return {
      kind,
      [](const FieldType&, const json& j, const ParseScope& scope, const std::string& label) {
        Value v;
        v.vec = ReadNumbers(j, N, scope, label);
        return v;
      },
      [](const FieldType&, void* p, const Value& v, const std::vector<GameObject*>&) { At<V>(p) = V(v.vec); },
      [](const FieldType&, const void* p, const DumpScope&) { return TidyArray(&At<V>(p).x, N); }};
}

// Integer vectors of N components.
template <typename V, int N>
constexpr FieldOps IntVectorOps(FieldKind kind) {
  // Works like the float version, but each component is also held to the field's own min and max.
  // N may be at most 3, the size of Value::ivec.
  return {kind,
          [](const FieldType& type, const json& j, const ParseScope& scope, const std::string& label) {
            if (!j.is_array() || j.size() != N ||
                !std::all_of(j.begin(), j.end(), [&](const json& e) { return InRange(type, e); }))
              Expected(scope, label,
                       "a list of " + std::to_string(N) + " " + RangeText(type, "integers", false), j);
            Value v;
            // The range check above is what makes get<int>() fit, also for a component written as
            // 2.0.
            for (int i = 0; i < N; ++i) v.ivec[i] = j[static_cast<size_t>(i)].get<int>();
            return v;
          },
          [](const FieldType&, void* p, const Value& v, const std::vector<GameObject*>&) {
            At<V>(p) = V(v.ivec);
          },
          [](const FieldType&, const void* p, const DumpScope&) {
            json a = json::array();
            // Integers go out as they are, with no need for the rounding that floats get.
            for (int i = 0; i < N; ++i) a.push_back(At<V>(p)[i]);
            return a;
          }};
}

constexpr FieldOps kInt{
    FieldKind::Int,
    [](const FieldType& type, const json& j, const ParseScope& scope, const std::string& label) {
      // Two checks give two messages: with limits 1 to 16, 2.5 is told "an integer" and 20 is told
      // "an integer from 1 to 16".
      if (!IsInteger(j)) Expected(scope, label, "an integer", j);
      if (!InRange(type, j)) Expected(scope, label, RangeText(type), j);
      Value v;
      // A double holds every 32-bit int exactly, so the cast back in the writer loses nothing.
      v.number = j.get<double>();
      return v;
    },
    [](const FieldType&, void* p, const Value& v, const std::vector<GameObject*>&) {
      At<int>(p) = static_cast<int>(v.number);
    },
    [](const FieldType&, const void* p, const DumpScope&) { return json(At<int>(p)); }};

constexpr FieldOps kFloat{
    FieldKind::Float,
    [](const FieldType&, const json& j, const ParseScope& scope, const std::string& label) {
      if (!FitsFloat(j)) Expected(scope, label, "a number", j);
      Value v;
      // Kept as a double and narrowed only when written; FitsFloat has already ruled out values
      // beyond the float range.
      v.number = j.get<double>();
      return v;
    },
    [](const FieldType&, void* p, const Value& v, const std::vector<GameObject*>&) {
      At<float>(p) = static_cast<float>(v.number);
    },
    [](const FieldType&, const void* p, const DumpScope&) { return json(Tidy(At<float>(p))); }};

constexpr FieldOps kBool{
    FieldKind::Bool,
    [](const FieldType&, const json& j, const ParseScope& scope, const std::string& label) {
      // Strict on purpose of type: 0, 1 and "true" are refused, because is_boolean() accepts only
      // the JSON literals.
      if (!j.is_boolean()) Expected(scope, label, "true or false", j);
      Value v;
      v.flag = j.get<bool>();
      return v;
    },
    [](const FieldType&, void* p, const Value& v, const std::vector<GameObject*>&) { At<bool>(p) = v.flag; },
    [](const FieldType&, const void* p, const DumpScope&) { return json(At<bool>(p)); }};

constexpr FieldOps kString{
    FieldKind::String,
    [](const FieldType&, const json& j, const ParseScope& scope, const std::string& label) {
      // An empty string is an ordinary value here, whereas reference fields take it to mean none.
      if (!j.is_string()) Expected(scope, label, "a string", j);
      Value v;
      v.text = j.get<std::string>();
      return v;
    },
    [](const FieldType&, void* p, const Value& v, const std::vector<GameObject*>&) {
      At<std::string>(p) = v.text;
    },
    [](const FieldType&, const void* p, const DumpScope&) { return json(At<std::string>(p)); }};

constexpr FieldOps kColor{
    FieldKind::Color,
    [](const FieldType&, const json& j, const ParseScope& scope, const std::string& label) {
      Value v;
      // Text has to be the hex form, while a list gives the channels directly. List channels are
      // not clamped, so a value above 1 is kept.
      if (j.is_string()) {
        if (!ParseHexColor(j.get<std::string>(), v.vec))
          Expected(scope, label, "a colour \"#RRGGBB\" or \"#RRGGBBAA\"", j);
      } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        v.vec = ReadNumbers(j, j.size(), scope, label);
        // ReadNumbers leaves the fourth component at 0 for a three-number list, which would make
        // the colour fully transparent.
        if (j.size() == 3) v.vec.w = 1.f;
      } else {
        Expected(scope, label, "a colour \"#RRGGBB(AA)\" or [r, g, b(, a)]", j);
      }
      return v;
    },
    [](const FieldType&, void* p, const Value& v, const std::vector<GameObject*>&) {
      At<Color>(p) = Color{v.vec.x, v.vec.y, v.vec.z, v.vec.w};
    },
    // "#RRGGBB" (alpha only when not opaque) when every channel is a byte
    // exactly, else the four numbers.
    [](const FieldType&, const void* p, const DumpScope&) {
      const Color& c = At<Color>(p);
      const float ch[4] = {c.r, c.g, c.b, c.a};
      std::string hex = "#";
      for (float f : ch) {
        // Finds the nearest byte, then divides it by 255 just as ParseHexColor does. Only an exact
        // match may be written as hex, or reading it back would change the colour. 0.5 scales to
        // 127.5, rounds to 128 and comes back as about 0.502, so it fails, and one failing channel
        // sends the whole colour out as four numbers.
        const float scaled = std::round(f * 255.f);
        if (scaled < 0.f || scaled > 255.f || scaled / 255.f != f) return TidyArray(ch, 4);
        static const char* digits = "0123456789ABCDEF";
        const int v = static_cast<int>(scaled);
        hex += digits[v / 16];
        hex += digits[v % 16];
      }
      // The text is always '#' and four pairs at this point, with alpha starting at position 7.
      // "#FF8000FF" shrinks to "#FF8000", which reads back with alpha 1.
      if (hex.size() == 9 && hex.substr(7) == "FF") hex.resize(7);
      return json(hex);
    }};

constexpr FieldOps kRotation{
    FieldKind::Rotation,
    [](const FieldType&, const json& j, const ParseScope& scope, const std::string& label) {
      Value v;
      // Files hold three Euler angles and components hold a quaternion. The conversion is done
      // once while reading, so each write is a plain copy.
      v.rotation = EulerToQuat(glm::vec3(ReadNumbers(j, 3, scope, label)));
      return v;
    },
    [](const FieldType&, void* p, const Value& v, const std::vector<GameObject*>&) {
      At<glm::quat>(p) = v.rotation;
    },
    [](const FieldType&, const void* p, const DumpScope&) {
      glm::vec3 e = QuatToEuler(At<glm::quat>(p));
      for (int i = 0; i < 3; ++i) {
        // Rounded so that a load-dump-load cycle settles instead of drifting.
        e[i] = std::round(e[i] * 1e4f) / 1e4f;
        // Rounding can lift an angle just below a full turn, such as 359.99997, to 360, which is
        // written as 0 instead.
        if (e[i] >= 360.f) e[i] -= 360.f;
      }
      return TidyArray(&e.x, 3);
    }};

constexpr FieldOps kLayerMask{
    FieldKind::LayerMask,
    [](const FieldType&, const json& j, const ParseScope& scope, const std::string& label) {
      if (!j.is_array()) Expected(scope, label, "a list of layer numbers or names", j);
      Value v;
      // Each entry sets one bit, so [0, 3] gives 1 | 8 = 9, a repeated layer changes nothing and
      // an empty list gives 0. The shift relies on Layer returning 0 to 31.
      for (const json& e : j) v.mask |= 1u << scope.Layer(e, label);
      return v;
    },
    [](const FieldType&, void* p, const Value& v, const std::vector<GameObject*>&) {
      At<LayerMask>(p) = LayerMask{v.mask};
    },
    [](const FieldType&, const void* p, const DumpScope& scope) {
      json a = json::array();
      const LayerMask m = At<LayerMask>(p);
      // Layers come out in ascending order, whatever order the file listed them in.
      for (int i = 0; i < 32; ++i)
        if (m.Contains(i)) a.push_back(scope.Layer(i));
      return a;
    }};

// Enums are stored as int (checked where the field is declared) and written by name.
constexpr FieldOps kEnum{
    FieldKind::Enum,
    [](const FieldType& type, const json& j, const ParseScope& scope, const std::string& label) {
      if (!j.is_string()) Expected(scope, label, "one of " + json(type.enumNames).dump(), j);
      // The position in enumNames is the stored value, so the names must be listed in the order of
      // enum values that count up from 0.
      auto it = std::find(type.enumNames.begin(), type.enumNames.end(), j.get<std::string>());
      if (it == type.enumNames.end())
        scope.Fail(label, "unknown name " + Excerpt(j) + ", expected one of " + json(type.enumNames).dump());
      Value v;
      v.number = static_cast<double>(it - type.enumNames.begin());
      return v;
    },
    [](const FieldType&, void* p, const Value& v, const std::vector<GameObject*>&) {
      const int i = static_cast<int>(v.number);
      // The storage has the enum's own type, so the bytes are copied; going through an int
      // reference would break the aliasing rules.
      std::memcpy(p, &i, sizeof i);
    },
    [](const FieldType& type, const void* p, const DumpScope&) {
      int i = 0;
      std::memcpy(&i, p, sizeof i);
      // Memory can hold a number that no name stands for, and it must not be used as an index.
      if (i < 0 || static_cast<size_t>(i) >= type.enumNames.size())
        throw ContentError("value " + std::to_string(i) + " has no name");
      return json(type.enumNames[static_cast<size_t>(i)]);
    }};

constexpr FieldOps kObjectRef{
    FieldKind::ObjectRef,
    [](const FieldType&, const json& j, const ParseScope& scope, const std::string& label) {
      return ReadPath(j, scope, label);
    },
    [](const FieldType&, void* p, const Value& v, const std::vector<GameObject*>& objects) {
      // Uses v.node, not the path; a reference that was left at -1 is written as null.
      At<Ref<GameObject>>(p) = ObjectAt(objects, v.node);
    },
    [](const FieldType&, const void* p, const DumpScope& scope) {
      return scope.Path(At<Ref<GameObject>>(p).get());
    }};

constexpr FieldOps kComponentRef{
    FieldKind::ComponentRef,
    [](const FieldType&, const json& j, const ParseScope& scope, const std::string& label) {
      return ReadPath(j, scope, label);
    },
    [](const FieldType& type, void* p, const Value& v, const std::vector<GameObject*>& objects) {
      GameObject* o = ObjectAt(objects, v.node);
      // The file names only the object, and the field's type picks the component on it. That
      // component must already exist, so all components have to be created before any field is
      // written.
      type.setComponent(p, o ? type.findOn(*o) : nullptr);
    },
    [](const FieldType& type, const void* p, const DumpScope& scope) {
      Component* c = type.getComponent(p);
      // Dumps the path of the owning object, the same form the reader takes.
      return scope.Path(c ? &c->gameObject() : nullptr);
    }};

constexpr FieldOps kAssetRef{
    FieldKind::AssetRef,
    [](const FieldType& type, const json& j, const ParseScope& scope, const std::string& label) {
      Value v;
      if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return v;
      if (!j.is_string()) Expected(scope, label, "an asset name", j);
      // The lookup happens while reading, so the Value holds the asset itself and repeated writes
      // need no further search.
      v.asset = scope.RequireAsset(type.assetType, j.get<std::string>(), label);
      return v;
    },
    [](const FieldType& type, void* p, const Value& v, const std::vector<GameObject*>&) {
      type.setAsset(p, v.asset);
    },
    [](const FieldType& type, const void* p, const DumpScope&) {
      auto a = type.getAsset(p);
      // An empty reference becomes null, which the reader takes as none.
      return a ? json(a->name()) : json(nullptr);
    }};

// {"target": path, "component": type, "method": name}; null for none.
constexpr FieldOps kBinding{
    FieldKind::Binding,
    [](const FieldType&, const json& j, const ParseScope& scope, const std::string& label) {
      Value v;
      if (j.is_null()) return v;
      static const std::set<std::string> keys = {"target", "component", "method"};
      const char* form = "{\"target\": path, \"component\": type, \"method\": name}";
      if (!j.is_object()) Expected(scope, label, form, j);
      // Since target is optional, a misspelt "taget" would otherwise pass as a binding without a
      // target.
      for (const auto& [key, value] : j.items())
        if (!keys.count(key)) scope.Fail(label, "unknown key \"" + key + "\" in a method binding");
      // contains() has to come before operator[], because looking up a missing key in a const json
      // is undefined.
      if (!j.contains("component") || !j["component"].is_string() || !j.contains("method") ||
          !j["method"].is_string())
        Expected(scope, label, form, j);
      v.text = j["component"].get<std::string>();
      v.method = j["method"].get<std::string>();
      // Type and method are both looked up now, so a wrong name is reported with its label when
      // the file is read, not when the binding is used.
      const TypeInfo* target = scope.FindType(v.text);
      if (!target) scope.Fail(label, "unknown component type \"" + v.text + "\" in a method binding");
      if (!target->FindMethod(v.method)) scope.Fail(label, v.text + " has no method \"" + v.method + "\"");
      // A target that is missing, null or "" means the same: the binding keeps its names but has
      // no object.
      const json t = j.value("target", json());
      if (!t.is_null() && !t.is_string())
        scope.Fail(label, "expected an object path as target, got " + Excerpt(t));
      if (t.is_string() && !t.get<std::string>().empty()) {
        v.path = t.get<std::string>();
        v.unresolved = true;
      }
      return v;
    },
    [](const FieldType&, void* p, const Value& v, const std::vector<GameObject*>& objects) {
      At<MethodBinding>(p) = MethodBinding{ObjectAt(objects, v.node), v.text, v.method};
    },
    [](const FieldType&, const void* p, const DumpScope& scope) {
      const auto& b = At<MethodBinding>(p);
      // Only a wholly empty binding dumps as null. One that has names but no target keeps its
      // object form, with target null.
      if (b.component.empty() && b.method.empty() && !b.target) return json(nullptr);
      return json{{"target", scope.Path(b.target.get())}, {"component", b.component}, {"method", b.method}};
    }};

constexpr FieldOps kList{
    FieldKind::List,
    [](const FieldType& type, const json& j, const ParseScope& scope, const std::string& label) {
      if (!j.is_array()) Expected(scope, label, "a list", j);
      Value v;
      // Elements are read by the list's element type, and the index goes into the label, so an
      // error in the third entry of "clips" names "clips[2]".
      for (size_t i = 0; i < j.size(); ++i)
        v.items.push_back(ReadValue(*type.element, j[i], scope, label + "[" + std::to_string(i) + "]"));
      return v;
    },
    [](const FieldType& type, void* p, const Value& v, const std::vector<GameObject*>& objects) {
      // The resize must come before the loop, which asks for the address of each element. The list
      // takes the file's length, so an empty list in the file leaves it empty.
      type.listResize(p, v.items.size());
      for (size_t i = 0; i < v.items.size(); ++i)
        WriteValue(*type.element, type.listAt(p, i), v.items[i], objects);
    },
    [](const FieldType& type, const void* p, const DumpScope& scope) {
      json a = json::array();
      // listAt hands out element storage; a dump only reads it.
      void* list = const_cast<void*>(p);
      for (size_t i = 0; i < type.listSize(p); ++i)
        a.push_back(DumpValue(*type.element, type.listAt(list, i), scope));
      return a;
    }};

constexpr FieldOps kRecord{
    FieldKind::Record,
    [](const FieldType& type, const json& j, const ParseScope& scope, const std::string& label) {
      if (!j.is_object()) Expected(scope, label, "an object of fields", j);
      Value v;
      const auto& fields = *type.recordFields;
      // Walks the keys of the file, not the fields of the record, so that unknown keys are noticed
      // and absent fields produce no item.
      for (const auto& [key, value] : j.items()) {
        const std::string& name = key;  // lambdas may not capture a structured binding in clang 14
        auto it =
            std::find_if(fields.begin(), fields.end(), [&](const RecordField& f) { return f.name == name; });
        if (it == fields.end()) scope.Fail(label + "." + key, "unknown field");
        v.items.push_back(ReadValue(it->type, value, scope, label + "." + key));
        // items and fields grow together: entry k of fields tells which record field items[k]
        // belongs to. For fields a, b, c and a file with only "c", items has one value and fields
        // is {2}.
        v.fields.push_back(static_cast<size_t>(it - fields.begin()));
      }
      return v;
    },
    // Sub-fields the file leaves out keep the struct's own defaults.
    [](const FieldType& type, void* p, const Value& v, const std::vector<GameObject*>& objects) {
      for (size_t i = 0; i < v.items.size(); ++i) {
        const RecordField& f = (*type.recordFields)[v.fields[i]];
        WriteValue(f.type, f.address(p), v.items[i], objects);
      }
    },
    [](const FieldType& type, const void* p, const DumpScope& scope) {
      json o = json::object();
      void* record = const_cast<void*>(p);  // address() hands out field storage; a dump only reads it
      for (const RecordField& f : *type.recordFields) {
        try {
          o[f.name] = DumpValue(f.type, f.address(record), scope);
        } catch (const ContentError& e) {
          // Each record level puts its field name in front while the exception travels up, so a
          // deep failure tells the route to the bad value.
          throw ContentError(f.name + ": " + e.detail());
        }
      }
      return o;
    }};

// In FieldKind order.
constexpr std::array<FieldOps, kFieldKindCount> kTable = {
    kInt,
    kFloat,
    kBool,
    kString,
    VectorOps<glm::vec2, 2>(FieldKind::Vec2),
    VectorOps<glm::vec3, 3>(FieldKind::Vec3),
    VectorOps<glm::vec4, 4>(FieldKind::Vec4),
    IntVectorOps<glm::ivec2, 2>(FieldKind::IVec2),
    IntVectorOps<glm::ivec3, 3>(FieldKind::IVec3),
    kColor,
    kRotation,
    kLayerMask,
    kEnum,
    kObjectRef,
    kComponentRef,
    kAssetRef,
    kBinding,
    kList,
    kRecord,
};

// OpsOf indexes the table by the kind's number, so a row out of place would treat a field's memory
// as another type. A forgotten last row is caught too: it would be zero-filled, and its kind 0
// would not match its index.
constexpr bool InKindOrder() {
  for (size_t i = 0; i < kTable.size(); ++i)
    if (kTable[i].kind != static_cast<FieldKind>(i)) return false;
  return true;
}
static_assert(InKindOrder(), "one row per FieldKind, in FieldKind order");

}  // namespace

// A plain index without a bounds check; kind must be one of the enumerators the table covers.
const FieldOps& OpsOf(FieldKind kind) {
  return kTable[static_cast<size_t>(kind)];
}

}  // namespace engine::content
